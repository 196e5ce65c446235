// The editor component under a real X server: read-only typing, the modified signal, clamped cursor
// moves, the find/replace bar, selections, marked lines, font sizes, codecs and the language table.
#include "QCodeEdit.h"
#include "QEditor.h"
#include "QEditorInputBinding.h"
#include "QEditorPanels.h"
#include "QLanguageFactory.h"

#include <gtest/gtest.h>

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Drives a real editor widget with synthetic keys and direct calls, and checks its text, cursor,
// signals, marks, files and lexer afterwards. Each test that needs an editor builds this fixture,
// which sets up a window, the editor inside it and three panels, then shows the window and gives
// the editor focus. The window is declared before the component because the component is
// constructed with its address, and so it is also destroyed last. The search panel is kept by
// pointer so that the find and replace test can drive it directly. The language test also checks
// the name table without a widget.
struct Editor
{
    QWidget window;
    QCodeEdit code{&window};
    QEditor* edit = code.editor();
    QSearchReplacePanel* search = new QSearchReplacePanel;

    Editor()
    {
        code.addPanel(new QLineNumberPanel, QCodeEdit::West, true);
        code.addPanel(new QStatusPanel, QCodeEdit::South, true);
        code.addPanel(search, QCodeEdit::South, true);
        window.resize(500, 300);
        edit->resize(500, 300);
        window.show();
        edit->setFocus();
    }
};

TEST(QEditor, ReadOnlyEditorIgnoresTyping)
{
    Editor e;
    e.edit->setText(QStringLiteral("keep"));
    e.edit->setFlag(QEditor::ReadOnly, true);
    QTest::keyClicks(e.edit, QStringLiteral("xyz"));
    QTest::keyClick(e.edit, Qt::Key_Backspace);
    EXPECT_EQ(e.edit->text(), QStringLiteral("keep"));
    // Typing works again once the flag is cleared. The new text lands in front because the cursor
    // is still at the start: "ab" and then "keep".
    e.edit->setFlag(QEditor::ReadOnly, false);
    QTest::keyClicks(e.edit, QStringLiteral("ab"));
    EXPECT_EQ(e.edit->text(), QStringLiteral("abkeep"));
}

TEST(QEditor, ContentModifiedFiresOncePerChangeOfState)
{
    Editor e;
    e.edit->setText(QStringLiteral("x"));
    // The state is cleared before the spy is attached, so nothing that setText emits is counted.
    e.edit->setModified(false);
    QSignalSpy spy(e.edit, &QEditor::contentModified);
    QTest::keyClicks(e.edit, QStringLiteral("abc"));
    // Three keys are typed, but the document goes from unmodified to modified only once, so the
    // count is 1 and not 3.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    // Reverting goes back to the text that was marked unmodified, and the change of state sends
    // the second signal, this time with false.
    e.edit->revertChanges();
    EXPECT_EQ(e.edit->text(), QStringLiteral("x"));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST(QEditor, CursorRequestsClampToTheDocument)
{
    Editor e;
    e.edit->setText(QStringLiteral("first\nsecond line\nend"));
    const struct
    {
        int line, column, wantLine, wantColumn;
    } cases[] = {{-1, 0, 0, 0}, {-5, -3, 0, 0}, {1, 3, 1, 3}, {1, 99, 1, 11}, {99, 0, 2, 0}, {99, 99, 2, 3}};
    for (const auto& c : cases)
    {
        e.edit->setCursorPosition(c.line, c.column);
        const QDocumentCursor at = e.edit->cursor();
        EXPECT_EQ(at.line, c.wantLine) << c.line << "," << c.column;
        EXPECT_EQ(at.column, c.wantColumn) << c.line << "," << c.column;
    }
}

TEST(QEditor, FindBarListsEveryMatchAndReplaceReplacesThem)
{
    Editor e;
    e.edit->setText(QStringLiteral("foo bar Foo\nx foo\nnone"));
    // The spy has to be in place before find() runs, since that call creates the search and the
    // signal is how the test gets hold of it.
    QSignalSpy created(e.search, &QSearchReplacePanel::documentSearchCreated);
    e.edit->action(QStringLiteral("find"))->trigger();
    EXPECT_TRUE(e.search->isVisible());
    EXPECT_FALSE(e.search->isReplaceShown());
    e.search->setSearchText(QStringLiteral("foo"));
    e.search->find();
    ASSERT_EQ(created.count(), 1);
    auto* search = created.at(0).at(0).value<QDocumentSearch*>();
    ASSERT_NE(search, nullptr);
    const QList<QDocumentCursor> hits = search->highlighted();
    ASSERT_EQ(hits.size(), 3);
    // The hits come in document order as zero-based line and column. The lower-case pattern also
    // finds "Foo" at column 8, so the search ignores case unless told otherwise.
    const int want[][2] = {{0, 0}, {0, 8}, {1, 2}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(hits[i].lineNumber(), want[i][0]);
        EXPECT_EQ(hits[i].columnNumber(), want[i][1]);
    }
    // A hit selects the document's own text, so the capital letter shows here although the pattern
    // has none.
    EXPECT_EQ(hits[1].selectedText(), QStringLiteral("Foo"));

    e.edit->action(QStringLiteral("replace"))->trigger();
    EXPECT_TRUE(e.search->isReplaceShown());
    e.search->setSearchText(QStringLiteral("foo"));
    e.search->setReplaceText(QStringLiteral("quux"));
    // The return value is the number of replacements. The replacement is inserted as given, so
    // "Foo" becomes "quux" and does not keep its capital.
    EXPECT_EQ(e.search->replaceAll(), 3);
    EXPECT_EQ(e.edit->text(), QStringLiteral("quux bar quux\nx quux\nnone"));
}

TEST(QEditor, SelectedTextReadsBackExactly)
{
    Editor e;
    e.edit->setText(QString::fromUtf8("да, 日本語 text\nnext"));
    // Columns count characters, not UTF-8 bytes: the first nine characters here take 17 bytes in
    // UTF-8, yet the end column is 9.
    e.edit->setSelection(0, 0, 0, 9);
    EXPECT_EQ(e.edit->cursor().selectedText(), QString::fromUtf8("да, 日本語 t"));
    e.edit->setSelection(0, 11, 1, 2);
    EXPECT_EQ(e.edit->cursor().selectedText(), QString::fromUtf8("t\nne"));
}

TEST(QEditor, LineCountLineTextAndMarkedLines)
{
    Editor e;
    // A closing line break does not open another line: "a\n" is one line and "a\n\n" is two. Empty
    // text has no lines at all.
    const struct
    {
        const char* text;
        int lines;
    } counts[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"a\n\n", 2}};
    for (const auto& c : counts)
    {
        e.edit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(e.edit->GetLineCount(), c.lines) << c.text;
    }
    // Line ends are mixed on purpose; text(0) must come back without its "\r".
    e.edit->setText(QStringLiteral("zero\r\none\ntwo\nthree"));
    EXPECT_EQ(e.edit->text(0), QStringLiteral("zero"));
    EXPECT_EQ(e.edit->text(3), QStringLiteral("three"));
    // A line outside the document reads as an empty string, below zero as well as past the end.
    EXPECT_EQ(e.edit->text(4), QString());
    EXPECT_EQ(e.edit->text(-1), QString());
    e.edit->SelectLine(1);
    e.edit->SelectLine(3);
    e.edit->SelectLine(-1);
    e.edit->SelectLine(9);
    EXPECT_EQ(e.edit->selectedLines(), QList<int>({1, 3}));
    e.edit->ResetHighlight(1);
    EXPECT_EQ(e.edit->selectedLines(), QList<int>({3}));
    e.edit->SelectLine(0);
    e.edit->ResetHighlight();
    EXPECT_TRUE(e.edit->selectedLines().isEmpty());
}

TEST(QEditor, FontSizeFollowsZoomAndSetSize)
{
    Editor e;
    e.edit->SetSizeFont(12);
    EXPECT_EQ(e.edit->GetSizeFont(), 12);
    // zoom is relative and counts into the reported size: 12 + 2 = 14, then 14 - 1 = 13.
    e.edit->zoom(2);
    EXPECT_EQ(e.edit->GetSizeFont(), 14);
    e.edit->zoom(-1);
    EXPECT_EQ(e.edit->GetSizeFont(), 13);
    // SetSizeFont is absolute, so the earlier zoom is not added on top and the size is 9, not 10.
    e.edit->SetSizeFont(9);
    EXPECT_EQ(e.edit->GetSizeFont(), 9);
    // A size of zero is ignored and the last size stays.
    e.edit->SetSizeFont(0);
    EXPECT_EQ(e.edit->GetSizeFont(), 9);
}

TEST(QEditor, LoadsAndSavesThroughItsCodec)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cp.sql"));
    const QByteArray bytes("select '\xcf\xf0\xe8\xe2\xe5\xf2';\n"); // "Привет" in windows-1251
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    Editor e;
    // The codec is chosen before load because the bytes are decoded with it while the file is
    // read.
    e.edit->setCodec("windows-1251");
    ASSERT_TRUE(e.edit->load(path));
    EXPECT_EQ(e.edit->text(0), QString::fromUtf8("select 'Привет';"));
    EXPECT_FALSE(e.edit->isContentModified());
    e.edit->setCursorPosition(0, 0);
    QTest::keyClicks(e.edit, QStringLiteral("-- "));
    ASSERT_TRUE(e.edit->save());
    EXPECT_FALSE(e.edit->isContentModified());
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Three ASCII bytes in front of the original ones: the Cyrillic letters went back to one byte
    // each, which a save in UTF-8 would not give.
    EXPECT_EQ(in.readAll(), QByteArray("-- ") + bytes);
    // With an unknown codec name both directions fail instead of falling back to another codec.
    e.edit->setCodec("no-such-codec");
    EXPECT_FALSE(e.edit->load(path));
    EXPECT_FALSE(e.edit->save());
}

TEST(QEditor, SaveKeepsTheModeAndSavesThroughALinkToItsTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.sql"));
    const QString link = dir.filePath(QStringLiteral("link.sql"));
    {
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("old\n");
    }
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, mode));
    ASSERT_TRUE(QFile::link(target, link));
    Editor e;
    // The editor is given only the link's path. A save that replaced that path with a new file
    // would leave the link a plain file and the target with its old text.
    ASSERT_TRUE(e.edit->load(link));
    e.edit->setText(QStringLiteral("new\n"));
    ASSERT_TRUE(e.edit->save());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The mask leaves out Qt's "User" bits (0x0700), which report the current user's access and
    // are not part of the mode set above.
    EXPECT_EQ(QFileInfo(target).permissions() & 0x7077, mode);
    QFile in(target);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("new\n"));
}

class SwallowX : public QEditorInputBindingInterface
{
public:
    QString id() const override { return QStringLiteral("id"); }
    QString name() const override { return QStringLiteral("name"); }
    bool isExclusive() const override { return true; }
    // Returning true marks the key as handled, so the editor does not insert it; other keys return
    // false and go through as normal typing.
    bool keyPressEvent(QKeyEvent* event, QEditor*) override { return event->key() == Qt::Key_X; }
};

TEST(QEditor, InputBindingConsumesTheKeysItHandles)
{
    Editor e;
    SwallowX binding;
    e.edit->setInputBinding(&binding);
    QTest::keyClicks(e.edit, QStringLiteral("axb"));
    EXPECT_EQ(e.edit->text(), QStringLiteral("ab"));
    // The binding is a local declared after the editor and so is destroyed before it; it is
    // detached here while both still exist. After that "x" types normally.
    e.edit->setInputBinding(nullptr);
    QTest::keyClicks(e.edit, QStringLiteral("x"));
    EXPECT_EQ(e.edit->text(), QStringLiteral("abx"));
}

TEST(QLanguageFactory, NamesReachTheirLexerAndEveryLexerLoads)
{
    using L = QLanguageFactory::Lexer;
    // Names match whatever their case, and an unknown one falls back to Plain. "HiRDB API" and
    // "HiRDB" reach different lexers, so the longer name must not be taken for the shorter.
    const struct
    {
        const char* name;
        L lexer;
    } cases[] = {{"Oracle", L::Sql},        {"oracle", L::Sql},
                 {"Java", L::Java},         {"C#", L::CSharp},
                 {"C++", L::Cpp},           {"CPP", L::Cpp},
                 {"ProgressWSM", L::Plain}, {"Progress WSM", L::Plain},
                 {"NonStopSQLMX", L::Sql},  {"HiRDB API", L::Cpp},
                 {"HiRDB", L::Sql},         {"no such thing", L::Plain}};
    for (const auto& c : cases)
        EXPECT_EQ(QLanguageFactory::languageData(QString::fromLatin1(c.name)).lexer, c.lexer) << c.name;
    // The returned name is the spelling for display, which can differ from the key that was looked
    // up.
    EXPECT_EQ(QLanguageFactory::languageData(QStringLiteral("NonStopSQLMX")).name,
              QStringLiteral("NonStop SQL/MX"));
    EXPECT_EQ(QLanguageFactory::languageData(QStringLiteral("ProgressWSM")).name,
              QStringLiteral("Progress WSM"));

    Editor e;
    // One editor goes through every name, so each definition is also set over the one before it.
    for (const QString& name : QLanguageFactory::knownNames())
    {
        const QLanguageFactory::LangData data = QLanguageFactory::languageData(name);
        e.edit->setLanguageDefinition(data);
        EXPECT_EQ(e.edit->languageLexer(), data.lexer) << name.toStdString();
        // Compares two conditions: the lexer is null exactly when the language is Plain.
        EXPECT_EQ(e.edit->lexer() == nullptr, data.lexer == L::Plain) << name.toStdString();
    }
}

} // namespace
