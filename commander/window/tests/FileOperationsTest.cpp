// Folder creation and removal on real folders: names that would land elsewhere, existing entries of
// every kind, links to outside trees and dangling ones, hidden files and a write-protected folder.
#include "FileOperations.h"
#include "ShellOutput.h"
#include "WithoutRootRights.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Apart from the name check, the tests build a tree in a fresh temporary folder with a shell
// script, call FileOperations on it, and read the disk back mainly with outside tools such as
// find, cat, readlink and diff. Results come as a bool with an error text, as "path: reason" lines
// for what stayed or failed, or as a CopyResult. The scripts put paths between single quotes, so
// the temporary path must not hold one itself.
QString tempPath(const MvTest::CTempFolder& temp)
{
    return QString::fromStdString(temp.Path().string());
}

// ASSERT_EQ leaves only this function, so the calling test runs on after a failed script. Commands
// are joined with && to let the first failure decide the exit code.
void sh(const QString& script)
{
    ASSERT_EQ(QProcess::execute("/bin/sh", {"-c", script}), 0) << script.toStdString();
}

// Uses lstat because a check that follows links would call a dangling link absent.
bool exists(const QString& path)
{
    struct stat status;
    return lstat(QFile::encodeName(path).constData(), &status) == 0;
}

TEST(FileOperations, NamesThatWouldLandElsewhereAreRefused)
{
    // Only the exact names "." and ".." are refused, not names that merely begin with dots. A
    // backslash is an ordinary character here. The name with QChar(0) is refused because a C
    // string path would end there and make "a" instead of "a", NUL, "b".
    const struct
    {
        QString name;
        bool refused;
    } cases[] = {{"", true},
                 {".", true},
                 {"..", true},
                 {"a/b", true},
                 {"../x", true},
                 {"/", true},
                 {QString("a") + QChar(0) + "b", true},
                 {"report", false},
                 {"a b", false},
                 {"x\\y", false},
                 {"Übersicht", false},
                 {"..hidden", false},
                 {".hidden", false}};
    for (const auto& c : cases)
        EXPECT_EQ(!FileOperations::entryNameError(c.name).isEmpty(), c.refused) << c.name.toStdString();
}

TEST(FileOperations, MakeFolderMakesOneLevelAndNeverReplacesAnEntry)
{
    MvTest::CTempFolder temp("mvfileops.");
    const QString t = tempPath(temp);
    sh("cd '" + t + "' && mkdir sub && echo keep > file && ln -s nowhere dangling");
    QString error;
    EXPECT_TRUE(FileOperations::makeFolder(t, "new folder", error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(t + "/new folder").isDir());
    // A folder, a file and a link without a target all count as taken. The folder path ends in a
    // slash here and has none above; both forms must work.
    for (const char* name : {"sub", "file", "dangling"})
    {
        EXPECT_FALSE(FileOperations::makeFolder(t + "/", name, error)) << name;
        EXPECT_EQ(error, "File exists");
    }
    EXPECT_EQ(shellOutput("cat '" + t + "/file'"), "keep\n");
    // symLinkTarget gives an absolute path, so the stored text "nowhere" reads as t + "/nowhere".
    EXPECT_EQ(QFileInfo(t + "/dangling").symLinkTarget(), t + "/nowhere");
    // Seen from sub, "../x" would be x in the temporary folder itself, which is why t + "/x" is
    // looked for below.
    EXPECT_FALSE(FileOperations::makeFolder(t + "/sub", "../x", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(FileOperations::makeFolder(t, "a/b", error));
    EXPECT_FALSE(exists(t + "/x"));
    EXPECT_FALSE(exists(t + "/a"));
    // A missing parent is reported, not created on the way.
    EXPECT_FALSE(FileOperations::makeFolder(t + "/missing", "x", error));
    EXPECT_EQ(error, "No such file or directory");
}

TEST(FileOperations, RemovalTakesLinksAsEntriesAndHiddenFilesKeepTheirFolder)
{
    MvTest::CTempFolder temp("mvfileops.");
    const QString t = tempPath(temp);
    sh("cd '" + t +
       "' && mkdir -p outside/deep tree/sub tree/keeps && echo a > outside/a.sql && "
       "echo b > outside/deep/b.sql && echo 1 > 'tree/one file.sql' && echo 2 > 'tree/sub/x\\y.txt' && "
       "echo h > tree/keeps/.hidden && echo v > tree/keeps/visible && ln -s ../outside tree/sub/out && "
       "ln -s gone tree/dangling && ln -s ../outside linkToOutside");
    // Lists the names and the checksums of the contents, so a lost, added or changed entry in
    // outside alters the text.
    const QString outsideSum =
        "cd '" + t + "/outside' && find . | sort && find . -type f | sort | xargs sha256sum";
    const QString before = shellOutput(outsideSum);
    ASSERT_FALSE(before.isEmpty());

    QStringList stayed;
    EXPECT_TRUE(FileOperations::removeObject(t + "/linkToOutside", stayed));
    // Removal goes on past what it cannot take: visible, sub and both links go, .hidden is left,
    // and so keeps is not empty. Only keeps is named, although tree has to stay as well.
    EXPECT_FALSE(FileOperations::removeObject(t + "/tree", stayed));
    EXPECT_EQ(stayed, QStringList{t + "/tree/keeps: Directory not empty"});
    EXPECT_EQ(shellOutput("cd '" + t + "' && find tree linkToOutside 2>/dev/null | sort"),
              "tree\ntree/keeps\ntree/keeps/.hidden\n");
    EXPECT_EQ(shellOutput(outsideSum), before);

    stayed.clear();
    EXPECT_FALSE(FileOperations::removeObject(t + "/tree/missing", stayed));
    EXPECT_EQ(stayed, QStringList{t + "/tree/missing: No such file or directory"});
    stayed.clear();
    // This path means the temporary folder itself, so the call has to fail.
    EXPECT_FALSE(FileOperations::removeObject(t + "/tree/..", stayed));
    EXPECT_TRUE(exists(t + "/tree/keeps/.hidden"));
}

TEST(FileOperations, ACopiedTreeEqualsWhatCpRMakesLinksIncluded)
{
    MvTest::CTempFolder temp("mvfileops.");
    const QString t = tempPath(temp);
    sh("cd '" + t +
       "' && mkdir -p outside tree/sub/deeper 'tree/with blank' to ref && echo o > outside/o.sql && "
       "echo r > tree/README && echo h > tree/.hidden && echo s > 'tree/sub/a\\b c.sql' && "
       "printf 'ä' > 'tree/sub/deeper/Übersicht.txt' && ln -s ../outside tree/out && ln -s gone "
       "tree/sub/dangling && "
       "echo x > 'tree/with blank/x.y.sql' && cp -R tree ref/");
    const FileOperations::CopyResult result = FileOperations::copyEntry(t + "/tree", t + "/to/");
    EXPECT_TRUE(result.ok()) << result.failed.join("\n").toStdString();
    // Four folders (tree, sub, deeper, "with blank"), five files and two links make 11; the top
    // folder counts too.
    EXPECT_EQ(result.copied, 11);
    // Without --no-dereference diff would follow the links, and the dangling one could not be
    // compared.
    EXPECT_EQ(QProcess::execute("diff", {"-r", "--no-dereference", t + "/to/tree", t + "/ref/tree"}), 0);
    // The link text is copied as it stands. From to/tree it leads to to/outside, which does not
    // exist.
    EXPECT_EQ(shellOutput("readlink '" + t + "/to/tree/out'"), "../outside\n");
    EXPECT_EQ(shellOutput("cd '" + t + "/outside' && ls -A"), "o.sql\n");

    // One file keeps its name without a suffix; an existing destination of any kind stays as it is.
    EXPECT_TRUE(FileOperations::copyEntry(t + "/tree/README", t + "/to").ok());
    EXPECT_EQ(shellOutput("cat '" + t + "/to/README'"), "r\n");
    // tree/dangling is an ordinary file, made now as the source whose name meets the dangling link
    // in other.
    sh("cd '" + t +
       "' && mkdir -p other/sub && echo keep > other/README && ln -s nowhere other/dangling && "
       "echo d > tree/dangling");
    for (const char* name : {"README", "sub", "dangling"})
    {
        const FileOperations::CopyResult again = FileOperations::copyEntry(t + "/tree/" + name, t + "/other");
        EXPECT_TRUE(again.exists) << name;
        EXPECT_EQ(again.copied, 0) << name;
    }
    EXPECT_EQ(shellOutput("cat '" + t + "/other/README'"), "keep\n");
    EXPECT_EQ(QFileInfo(t + "/other/dangling").symLinkTarget(), t + "/other/nowhere");
    // A folder that is already there is not merged with the source: deeper and the files of
    // tree/sub must not turn up in it.
    EXPECT_EQ(shellOutput("cd '" + t + "/other' && find sub"), "sub\n");
}

TEST(FileOperations, AFolderIsNeverCopiedIntoItselfAndAStopEndsAfterTheCurrentEntry)
{
    MvTest::CTempFolder temp("mvfileops.");
    const QString t = tempPath(temp);
    sh("cd '" + t +
       "' && mkdir -p tree/sub to && for i in $(seq 10); do echo $i > tree/f$i; done && "
       "ln -s tree link");
    // The last path does not begin with t + "/tree" but ends up inside it through the link, so
    // comparing path texts would not be enough.
    for (const QString& into : {t + "/tree", t + "/tree/sub", t + "/link/sub"})
    {
        const FileOperations::CopyResult result = FileOperations::copyEntry(t + "/tree", into);
        ASSERT_EQ(result.failed.size(), 1) << into.toStdString();
        EXPECT_EQ(result.failed.first(), t + "/tree: a folder cannot be copied into itself");
    }
    // The folder itself, sub and ten files give 12 lines, so the refused copies left nothing
    // behind.
    EXPECT_EQ(shellOutput("cd '" + t + "/tree' && find . | wc -l"), "12\n");

    int asked = 0;
    // The callback says no four times and yes at the fifth call, so four entries are copied, tree
    // being one of them. They stay in place after the stop.
    const FileOperations::CopyResult stopped =
        FileOperations::copyEntry(t + "/tree", t + "/to", [&] { return ++asked > 4; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.copied, 4);
    EXPECT_EQ(shellOutput("cd '" + t + "/to' && find tree | wc -l"), "4\n");
}

TEST(FileOperations, WithoutRootsRightsProtectedEntriesStayAndAreNamed)
{
    // Root is not held back by permission bits, so the expectations below hold only for an
    // ordinary user.
    if (ranAgainWithoutRootRights())
        return;
    MvTest::CTempFolder temp("mvfileops.");
    const QString t = tempPath(temp);
    // Deleting a file needs write permission on its folder, not on the file, so mode 555 on locked
    // protects a and b.
    sh("cd '" + t +
       "' && mkdir -p tree/locked tree/open && echo 1 > tree/locked/a && echo 2 > tree/locked/b && "
       "echo 3 > tree/open/c && chmod 555 tree/locked && mkdir to && echo secret > unreadable && "
       "chmod 000 unreadable");
    const FileOperations::CopyResult copy = FileOperations::copyEntry(t + "/unreadable", t + "/to");
    EXPECT_EQ(copy.failed, QStringList{t + "/unreadable: Permission denied"});
    // A source that cannot be opened must not leave an empty file at the destination.
    EXPECT_FALSE(exists(t + "/to/unreadable"));
    QStringList stayed;
    EXPECT_FALSE(FileOperations::removeObject(t + "/tree", stayed));
    // Until write permission is back, this user can delete nothing inside locked.
    sh("chmod 755 '" + t + "/tree/locked'");
    // The order in which a folder's entries are read is not fixed.
    stayed.sort();
    // Only the files that refused are named; locked and tree stay because of them and get no line
    // of their own.
    EXPECT_EQ(stayed, (QStringList{t + "/tree/locked/a: Permission denied",
                                   t + "/tree/locked/b: Permission denied"}));
    EXPECT_EQ(shellOutput("cd '" + t + "' && find tree | sort"),
              "tree\ntree/locked\ntree/locked/a\ntree/locked/b\n");
}

} // namespace
