// The folder and flat listings of a panel's file list on real trees.
#include "CommanderTestHome.h"
#include "FileSystemView.h"
#include "FileViews.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace
{

// Drives a FileSystemView in a bare widget and reads the rows of its tree back as text. The folder
// view has its rows when setPath returns, while the flat view adds them from the event loop, so
// its tests wait for rows or for isListingFinished. A mask or a view is chosen before setPath,
// which makes the listing. The default locale belongs to the whole process and decides how dates
// look, so it is set before each test and put back afterwards.
class FileViewsTest : public CommanderTestHome
{
protected:
    void SetUp() override
    {
        CommanderTestHome::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // The widget owns the layout it is given, so m_layout is not deleted here.
        m_layout = new QVBoxLayout(&m_widget);
        m_view.init(m_layout, nullptr, nullptr);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        CommanderTestHome::TearDown();
    }
    static void sh(const QString& script)
    {
        ASSERT_EQ(QProcess::execute("/bin/sh", {"-c", script}), 0) << script.toStdString();
    }
    // Reads one column from top to bottom. Column 0 holds the name in the folder view but the
    // folder path in the flat view, where the name is in column 1.
    QStringList rows(int column) const
    {
        QStringList out;
        for (int i = 0; i < m_view.tree()->topLevelItemCount(); ++i)
            out << m_view.tree()->topLevelItem(i)->text(column);
        return out;
    }
    // Gives the first row with exactly this name, or null when there is none. Most callers use the
    // result unchecked, so the name must be in the listing.
    QTreeWidgetItem* row(const QString& name) const
    {
        const auto found =
            m_view.tree()->findItems(name, Qt::MatchExactly, m_view.currentView()->nameColumn());
        return found.isEmpty() ? nullptr : found.first();
    }
    // The tree of the listing cases, in its own folder.
    QString fixtureTree()
    {
        // The path from makeFolder ends in a slash, so the tests append names directly.
        const QString t = makeFolder("t");
        // The date is set after truncate, which would otherwise renew it. touch reads it as local
        // time.
        sh("cd '" + t +
           "' && mkdir Sub aux && touch b.txt A.sql README .hidden archive.tar.gz abc.sql"
           " && truncate -s 1234567 b.txt && touch -d '2014-03-05 21:07' b.txt");
        return t;
    }

    // Declared before m_view and therefore destroyed after it.
    QWidget m_widget;
    QVBoxLayout* m_layout = nullptr;
    FileSystemView m_view;
};

TEST_F(FileViewsTest, FolderViewListsUpFoldersThenFilesWithSizesDatesAndNoHiddenEntries)
{
    const QString t = fixtureTree();
    m_view.setPath(t);
    // Sorting ignores case within folders and within files: by character code README would stand
    // before abc. The suffix begins at the last dot, so archive.tar.gz splits into "archive.tar"
    // and "gz".
    EXPECT_EQ(rows(0), (QStringList{"..", "aux", "Sub", "A", "abc", "archive.tar", "b", "README"}));
    EXPECT_EQ(rows(1), (QStringList{"", "", "", "sql", "sql", "gz", "txt", ""}));
    EXPECT_EQ(row("aux")->text(2), "<Dir>");
    EXPECT_EQ(row("b")->text(2), "1,234,567");
    EXPECT_EQ(row("b")->text(3), "05.03.2014 21:07");
    EXPECT_EQ(row("..")->text(3), "");
    EXPECT_EQ(m_view.tree()->currentItem(), row(".."));
    // The name may be just a beginning, but the suffix must fit: "ab" with "sql" passes over A.sql
    // and finds abc.sql.
    EXPECT_EQ(m_view.currentView()->findItem(m_view.tree(), "ab", "sql"), row("abc"));
    EXPECT_EQ(itemKey(row("b")), t + "b.txt");

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_view.refresh();
    // The locale only switches between 24 and 12 hours, so 21:07 becomes 09:07 pm; the order of
    // day, month and year stays.
    EXPECT_EQ(row("b")->text(3), "05.03.2014 09:07 pm");
}

TEST_F(FileViewsTest, MasksMatchWithoutCaseAndStarDotStarMeansEveryFile)
{
    const QString t = fixtureTree();
    // Masks filter files alone, so ".." and the folders are in every list. "*.*" also takes
    // README, which has no dot.
    struct Case
    {
        const char* mask;
        QStringList names;
    } cases[] = {
        {"*.*", {"..", "aux", "Sub", "A", "abc", "archive.tar", "b", "README"}},
        {"*.SQL", {"..", "aux", "Sub", "A", "abc"}},
        {"read*", {"..", "aux", "Sub", "README"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        m_view.setMask(c.mask);
        m_view.setPath(t);
        EXPECT_EQ(rows(0), c.names);
    }
}

TEST_F(FileViewsTest, FlatViewListsEachFolderFromTheLastEntryAndNeverEntersALink)
{
    const QString t = makeFolder("flat");
    const QString outside = makeFolder("outside");
    // s/loop points back to the listed folder, so following it would never end.
    sh("cd '" + t + "' && mkdir s && touch s/x.sql a.sql && ln -s '" + outside +
       "' link && ln -s .. s/loop"
       " && touch '" +
       outside + "/secret.sql'");
    m_view.switchView(true);
    m_view.setPath(t);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.isListingFinished(); }, 5000));
    // Gives rows that arrive after the reported end a chance to show up.
    QTest::qWait(50);
    // Each folder is read backwards, and a subfolder's rows follow its own row at once: s, then x,
    // loop and ".." from inside it, then link, a and ".." of the top folder. Both links are rows
    // without contents.
    EXPECT_EQ(rows(1), (QStringList{"s", "x", "loop", "..", "link", "a", ".."}));
    EXPECT_EQ(rows(0).value(1), t + "s/");
    EXPECT_EQ(row("s")->text(3), "");
    EXPECT_FALSE(rows(1).contains("secret"));
}

TEST_F(FileViewsTest, ALargeFlatListingArrivesInBatchesAndStopsWhenAsked)
{
    const QString t = makeFolder("large");
    // 100 folders of 1000 files each.
    sh("cd '" + t + "' && for d in $(seq 100); do mkdir d$d; (cd d$d && seq 1000 | xargs touch); done");
    QPushButton button("answer");
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    m_view.switchView(true);
    m_view.setPath(t);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.tree()->topLevelItemCount() > 0; }, 10000));
    // The tree has to be big enough to be still listing at this point, or the checks below would
    // show nothing.
    EXPECT_FALSE(m_view.isListingFinished());
    const int before = m_view.tree()->topLevelItemCount();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.tree()->topLevelItemCount() > before; }, 10000));

    m_view.stopListing();
    EXPECT_TRUE(m_view.isListingFinished());
    const int stopped = m_view.tree()->topLevelItemCount();
    // A batch still waiting in the event loop would be delivered in this time.
    QTest::qWait(200);
    EXPECT_EQ(m_view.tree()->topLevelItemCount(), stopped);
    // 100 folders and 100,000 files make 100100 rows even before the ".." rows, so fewer means
    // that the listing was cut short.
    EXPECT_LT(stopped, 100100);
}

TEST_F(FileViewsTest, KeypadEnterOpensTheOneSelectedRowAndOtherKeysComeBackUnchanged)
{
    const QString t = fixtureTree();
    m_view.setPath(t);
    QSignalSpy folder(&m_view, &FileSystemView::changeFolder);
    QSignalSpy path(&m_view, &FileSystemView::changeCurrentPath);
    // Opening needs exactly one selected row, and setPath has already made ".." the current one.
    m_view.tree()->clearSelection();
    row("Sub")->setSelected(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    // Enter is acted on and its code is returned all the same; the signals carry the path without
    // a closing slash.
    EXPECT_EQ(m_view.keyCode(m_view.tree(), &enter), Qt::Key_Enter);
    ASSERT_EQ(folder.count(), 1);
    EXPECT_EQ(folder.at(0).at(0).toString(), t + "Sub");
    EXPECT_EQ(path.at(0).at(0).toString(), t + "Sub");
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(m_view.keyCode(m_view.tree(), &f5), Qt::Key_F5);
    // The same key sent with an object other than the tree gives this value instead of its code.
    EXPECT_EQ(m_view.keyCode(&m_widget, &f5), 0x1ffffff);
}

} // namespace
