// The editor wrapper: links to lines, linked scroll bars, the stored font size, save-as, languages and
// the panels with their connections.
#include "CodeEditWrap.h"

#include "QCodeEdit.h"
#include "QEditor.h"
#include "QEditorPanels.h"

#include <gtest/gtest.h>

#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexersql.h>

#include <QFile>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

namespace
{

// The lines are joined without a final newline, so a count of 20 gives exactly rows 0 to 19.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// The small fixed size leaves long texts more lines than fit, which the scroll bar test needs. The
// window is declared first because the wrapper is built on it.
struct Wrapped
{
    QWidget window;
    CodeEditWrap wrap{&window};

    explicit Wrapped(int lines = 20)
    {
        wrap.editor()->setText(numberedLines(lines));
        wrap.editor()->resize(300, 150);
        window.resize(300, 150);
        window.show();
    }
};

TEST(CodeEditWrap, OpenUrlPutsTheCursorOnTheLineOrTheNearestOne)
{
    Wrapped w;
    const struct
    {
        const char* text;
        // Links count lines from 1 and the cursor from 0, so 12 lands on row 11. Numbers below 1
        // and text that is no number go to row 0, and 99999 stops at row 19, the last of the 20
        // lines.
        int line;
    } cases[] = {{"12", 11}, {"1", 0}, {" 3 ", 2}, {"0", 0}, {"-4", 0}, {"abc", 0}, {"", 0}, {"99999", 19}};
    for (const auto& c : cases)
    {
        // Moves away from row 0 and column 0 first, so a link that did nothing would be noticed.
        w.wrap.editor()->setCursorPosition(5, 3);
        w.wrap.openUrl(QString::fromLatin1(c.text));
        EXPECT_EQ(w.wrap.editor()->cursor().line, c.line) << c.text;
        EXPECT_EQ(w.wrap.editor()->cursor().column, 0) << c.text;
    }
    // For a whole URL the fragment holds the line number; without one the cursor goes to the first
    // line.
    w.wrap.openUrl(QUrl(QStringLiteral("file:///tmp/a.sql#12")));
    EXPECT_EQ(w.wrap.editor()->cursor().line, 11);
    w.wrap.openUrl(QUrl(QStringLiteral("file:///tmp/a.sql")));
    EXPECT_EQ(w.wrap.editor()->cursor().line, 0);
}

TEST(CodeEditWrap, LinkedScrollBarsFollowBothWaysAndPartAfterDesynchronizing)
{
    Wrapped left(300);
    Wrapped right(300);
    // The positions used below go up to 90, so the range has to reach beyond them or the bars
    // would clamp the values.
    ASSERT_GT(left.wrap.editor()->verticalScrollBar()->maximum(), 100);
    left.wrap.synchronizeWith(&right.wrap);
    left.wrap.setScrollPosition(40);
    EXPECT_EQ(right.wrap.scrollPosition(), 40);
    right.wrap.setScrollPosition(90);
    EXPECT_EQ(left.wrap.scrollPosition(), 90);
    left.wrap.desynchronizeFrom(&right.wrap);
    // Each side now keeps its own place: the right stays at 90 while the left goes to 10, then the
    // left stays at 10 while the right goes to 60.
    left.wrap.setScrollPosition(10);
    EXPECT_EQ(right.wrap.scrollPosition(), 90);
    right.wrap.setScrollPosition(60);
    EXPECT_EQ(left.wrap.scrollPosition(), 10);
}

TEST(CodeEditWrap, FontStepsStoreTheSizeInTheHostSettings)
{
    QTemporaryDir config;
    // The variable and the two names must be set before settings are used: together they lead
    // QSettings to Migrava/mvide.conf inside the temporary folder.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Migrava"));
    QCoreApplication::setApplicationName(QStringLiteral("mvide"));
    Wrapped w;
    w.wrap.editor()->SetSizeFont(11);
    w.wrap.increaseFont();
    EXPECT_EQ(QSettings().value(QStringLiteral("SizeFont")).toInt(), 12);
    w.wrap.decreaseFont();
    EXPECT_EQ(QSettings().value(QStringLiteral("SizeFont")).toInt(), 11);
    EXPECT_EQ(w.wrap.editor()->GetSizeFont(), 11);
    EXPECT_TRUE(QFile::exists(config.filePath(QStringLiteral("Migrava/mvide.conf"))));
}

TEST(CodeEditWrap, SaveAsWritesTheTextUnderTheNewName)
{
    QTemporaryDir dir;
    Wrapped w(3);
    const QString path = dir.filePath(QStringLiteral("out.sql"));
    ASSERT_TRUE(w.wrap.saveAs(path));
    EXPECT_EQ(w.wrap.editor()->fileName(), path);
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("line 1\nline 2\nline 3"));
    EXPECT_FALSE(w.wrap.saveAs(dir.filePath(QStringLiteral("no/such/folder/out.sql"))));
}

TEST(CodeEditWrap, SetLanguageGivesTheDirectionsLexerAndTheFallbackScheme)
{
    Wrapped w;
    QFormatScheme fallback(QFont(QStringLiteral("Monospace"), 15));
    const struct
    {
        const char* name;
        const char* lexer; // QScintilla's language name, null for plain text
    } cases[] = {
        {"Oracle", "SQL"}, {"Java", "Java"}, {"C#", "C#"}, {"ProgressWSM", nullptr}, {"Oracle", "SQL"}};
    // One wrapper goes through all the cases, so the last Oracle entry also covers the return from
    // plain text, where no lexer is set, to SQL.
    for (const auto& c : cases)
    {
        w.wrap.setLanguage(QLanguageFactory::languageData(QString::fromLatin1(c.name)), &fallback);
        QsciLexer* lexer = w.wrap.editor()->lexer();
        if (!c.lexer)
            EXPECT_EQ(lexer, nullptr) << c.name;
        else
        {
            ASSERT_NE(lexer, nullptr) << c.name;
            EXPECT_STREQ(lexer->language(), c.lexer);
        }
        EXPECT_EQ(w.wrap.editor()->GetSizeFont(), 15) << c.name;
    }
}

// Records the calls that addPanels() connects, in the order they come in.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<QDocumentSearch*> searches;
    QList<bool> modified;
public slots:
    void search(QDocumentSearch* found) { searches << found; }
    void setContentModified(bool on) { modified << on; }
};

TEST(CodeEditWrap, PanelsInOrderWithSearchAndModifiedForwarded)
{
    for (const bool withSearch : {true, false})
    {
        Wrapped w(2);
        Receiver receiver;
        // Starts from an unmodified document, so that the insertion below is a change of state and
        // gets signalled.
        w.wrap.editor()->setModified(false);
        w.wrap.addPanels(withSearch, &receiver);
        QStringList kinds;
        for (QPanel* panel : w.wrap.codeEdit()->panels())
            kinds << QString::fromLatin1(panel->metaObject()->className());
        // The flag decides about forwarding the search, not about the panels: the search bar is
        // there in both rounds.
        EXPECT_EQ(kinds, QStringList({"QLineNumberPanel", "QStatusPanel", "QFoldPanel", "QLineChangePanel",
                                      "QSearchReplacePanel"}));
        EXPECT_TRUE(w.wrap.codeEdit()->panel<QLineNumberPanel>()->isVerboseMode());
        auto* bar = w.wrap.codeEdit()->panel<QSearchReplacePanel>();
        bar->setSearchText(QStringLiteral("line"));
        bar->find();
        EXPECT_EQ(receiver.searches.size(), withSearch ? 1 : 0);
        w.wrap.editor()->insert(QStringLiteral("x"));
        w.wrap.editor()->undo();
        // The insertion reports true and the undo, back at the unmodified text, reports false.
        EXPECT_EQ(receiver.modified, QList<bool>({true, false}));
    }
}

} // namespace

#include "CodeEditWrap_gui.moc"
