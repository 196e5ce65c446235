// Find in files over a generated tree, checked against grep -rn with the same options.
#include "Find.h"
#include "ShellOutput.h"
#include "TempFolder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>

namespace
{

// Runs Find with the options of a Search and turns its hits into the lines grep -rn prints, so
// that both lists can be compared once sorted. Find works in a thread of its own: startSearch
// begins it, wait blocks until it is done, and stopFindThread ends it early. Hits arrive through
// the findFile signal while the thread runs; the count is read after it has ended. The fixture
// makes the same small tree anew for each test, with links that neither side may follow.
struct Search
{
    QString text;
    // 0 is a regular expression, 1 a wildcard pattern and 2 plain text, as the pairing with grep's
    // -E and -F in the cases shows.
    int syntax;
    // False corresponds to grep's -i.
    bool caseSensitive;
    // True corresponds to grep's -w: "id" is then not found in "selectid" or "id_x".
    bool wholeWords;
};

// The hits of one search as "path:line:text" lines, sorted, and the found count.
QStringList runFind(const QString& folder, const QString& masks, const Search& search, int* found = nullptr)
{
    Find find;
    find.setFolder(folder);
    find.setMasks(masks);
    find.setText(search.text);
    find.setPatternSyntax(search.syntax);
    find.setCaseSensitive(search.caseSensitive);
    find.setWholeWords(search.wholeWords);
    std::mutex lock;
    QStringList hits;
    // The direct connection runs the lambda in the thread that emits. A queued one would need this
    // thread's event loop, which does not run while wait blocks, and the hits would be missing.
    QObject::connect(
        &find, &Find::findFile, &find,
        [&](const QString& file, const QString& line, const QString& text)
        {
            // Keeps hits whole even if the signal comes from more than one thread at a time.
            const std::lock_guard<std::mutex> guard(lock);
            QString shown = text;
            // The text can carry its line break, which lines() has already removed from grep's
            // output.
            if (shown.endsWith('\n'))
                shown.chop(1);
            // An empty line number means that the file itself is the hit, as in a search without a
            // text.
            hits << (line.isEmpty() ? file : file + ":" + line + ":" + shown);
        },
        Qt::DirectConnection);
    find.startSearch();
    // Has to come before the count and the hits are read, and before find goes out of scope.
    find.wait();
    if (found != nullptr)
        *found = find.foundCount();
    // Find and grep may visit the folders in different orders.
    hits.sort();
    return hits;
}

// Skipping empty parts drops the piece after the last line break and turns empty output into an
// empty list.
QStringList lines(const QString& output)
{
    QStringList out = output.split('\n', Qt::SkipEmptyParts);
    out.sort();
    return out;
}

class FindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        m_root = QString::fromStdString(m_temp.Path().string());
        // The doubled backslashes leave \n and \t for printf to expand. outside lies next to tree
        // and can be reached only through tree/a/out; link.sql would repeat the hits of one.sql if
        // links were followed.
        const QString script = "cd '" + m_root +
                               "' && mkdir -p tree/a/b 'tree/with blank' outside && "
                               "printf 'select id from t;\\nSELECT name\\nupdate t set id = 1\\n(id) and "
                               "id.x\\nselectid\\nend id\\n' "
                               "> tree/one.sql && "
                               "printf 'no hits here\\nSelect again: select, select\\n' > tree/a/two.txt && "
                               "printf 'id\\tupdate\\nübersicht select\\n' > 'tree/with blank/drei.sql' && "
                               "printf 'select in md\\n' > tree/a/b/skip.md && printf 'select deep\\nid_x "
                               "id\\n' > tree/a/b/deep.sql && "
                               "printf 'select outside\\n' > outside/o.sql && ln -s ../outside tree/a/out && "
                               "ln -s one.sql tree/link.sql";
        ASSERT_EQ(QProcess::execute("/bin/sh", {"-c", script}), 0);
        m_tree = m_root + "/tree";
    }

    MvTest::CTempFolder m_temp{"mvfind."};
    QString m_root;
    QString m_tree;
};

TEST_F(FindTest, HitsAndTheirCountEqualGrepWithTheSameOptions)
{
    // "id.x" is there twice to tell the syntaxes apart: as plain text it hits only "(id) and
    // id.x", as a regular expression also "id_x id" in deep.sql.
    const struct
    {
        Search search;
        QString grepOptions;
        // Needed for wildcards, which grep does not know: "sel*ct" becomes "sel.*ct".
        QString grepPattern; // when not the text itself
    } cases[] = {
        {{"select", 2, true, false}, "-F", {}},
        {{"select", 2, false, false}, "-F -i", {}},
        {{"id", 2, true, true}, "-F -w", {}},
        {{"select", 2, false, true}, "-F -w -i", {}},
        {{"sel[e]ct|upd[a-z]+e", 0, true, false}, "-E", {}},
        {{"id.x", 2, true, false}, "-F", {}},
        {{"id.x", 0, true, false}, "-E", {}},
        {{"no such text", 2, true, false}, "-F", {}},
        // Wildcards: "*" any run of characters, "?" one, anywhere in the line.
        {{"sel*ct", 1, true, false}, "-E", "sel.*ct"},
        {{"upd?te", 1, false, false}, "-E -i", "upd.te"},
        {{"[(]id?", 1, true, false}, "-E", "[(]id."},
    };
    // A semicolon and a comma both separate masks.
    for (const QString masks : {"*.sql;*.txt", "*.sql,*.txt"})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE((masks + " " + c.search.text + " " + c.grepOptions).toStdString());
            // Starts at -1 so that a count never written cannot pass for zero hits.
            int found = -1;
            const QStringList ours = runFind(m_tree, masks, c.search, &found);
            const QStringList grep = lines(shellOutput(
                "grep -rn --include='*.sql' --include='*.txt' " + c.grepOptions + " -e '" +
                (c.grepPattern.isEmpty() ? c.search.text : c.grepPattern) + "' '" + m_tree + "'"));
            EXPECT_EQ(ours, grep);
            // Lines are counted, not matches: "Select again: select, select" counts once.
            EXPECT_EQ(found, grep.size());
            // Two empty lists would also be equal, so every search but one must find something.
            EXPECT_EQ(grep.isEmpty(), c.search.text == "no such text");
        }
    }
}

TEST_F(FindTest, WithoutATextEveryMatchingFileComesOnceAndNoLinkIsFollowed)
{
    int found = -1;
    const QStringList ours = runFind(m_tree, "*.sql;*.txt", {"", 2, false, false}, &found);
    const QStringList files =
        lines(shellOutput("find '" + m_tree + "' -type f \\( -name '*.sql' -o -name '*.txt' \\)"));
    EXPECT_EQ(ours, files);
    // one.sql, two.txt, drei.sql and deep.sql; skip.md fails the masks and link.sql is a link.
    EXPECT_EQ(found, 4);
    // A mask list that is empty takes every file.
    EXPECT_EQ(runFind(m_tree, ";", {"", 2, false, false}).size(), 5);
}

// Masks are case-blind, where grep's --include is not: X.SQL is found as grep finds it only when told
// both cases.
TEST_F(FindTest, MasksTakeNamesInAnyCase)
{
    ASSERT_EQ(QProcess::execute("/bin/sh", {"-c", "printf 'select upper\\n' > '" + m_tree + "/a/X.SQL'"}), 0);
    const QStringList ours = runFind(m_tree, "*.sql;*.txt", {"select", 2, true, false});
    EXPECT_TRUE(ours.contains(m_tree + "/a/X.SQL:1:select upper")) << ours.join('\n').toStdString();
    EXPECT_EQ(ours, lines(shellOutput(
                        "grep -rn -F --include='*.[sS][qQ][lL]' --include='*.[tT][xX][tT]' -e select '" +
                        m_tree + "'")));
}

TEST_F(FindTest, AStopEndsASearchOfAHugeSparseFileWithinASecond)
{
    // The file takes up almost no disk space but reads as 2 GB of zero bytes without a line break,
    // so the stop has to work in the middle of a line.
    ASSERT_EQ(QProcess::execute("truncate", {"-s", "2G", m_root + "/outside/sparse.sql"}), 0);
    Find find;
    find.setFolder(m_root + "/outside");
    find.setMasks("*.sql");
    find.setText("never there");
    find.setPatternSyntax(2);
    find.startSearch();
    // Gives the thread time to get into the file.
    QThread::msleep(300);
    // A search that was already over would make the time measured below meaningless.
    ASSERT_TRUE(find.isRunning());
    QElapsedTimer timer;
    timer.start();
    // Returns only when the thread has ended, as the check of isRunning right after it requires.
    find.stopFindThread();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(find.isRunning());
    // Stopping a search that is not running does nothing.
    find.stopFindThread();
}

} // namespace
