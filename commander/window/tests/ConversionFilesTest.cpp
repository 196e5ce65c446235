// The files of a conversion of selected files: a folder's files in order, masks, the run folder,
// and where the converted files are expected; and the option text of a run from its option map.
#include "ConversionFiles.h"
#include "RunOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Checks the file helpers of a conversion against real trees in temporary folders, and the option
// text and its storage against literal values. The file tests build their trees with small
// scripts, links and a pipe, then compare paths, order and what is left on disk. The option tests
// need no tree: they compose text from example maps, or pass a map through a temporary INI file
// and compare what comes back.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("CREATE VIEW v AS SELECT 1 AS a;\n");
}

// Keeps the order of the files, so a comparison checks the sorting as well as the selection.
QStringList Relatives(const QList<FolderFile>& files)
{
    QStringList out;
    for (const FolderFile& file : files)
        out << file.relative;
    return out;
}

TEST(ConversionFiles, AFoldersFilesComeSubFoldersFirstByNameAndNoLinkIsEntered)
{
    QTemporaryDir temp;
    const QString root = temp.path() + "/src";
    // The mixed names pin the order down: ".hidden.sql", "B.sql", "a.sql" puts capitals before
    // small letters, which a comparison ignoring case would not.
    for (const char* name :
         {"a.sql", "B.sql", "b/x.sql", "b/deep/y.sql", "c/z.txt", ".hidden.sql", "note.txt"})
        Touch(root + "/" + name);
    // The link leads back to the folder that holds it, so a walk that entered it would list the
    // same files again below "loop".
    ASSERT_EQ(0, symlink(root.toLocal8Bit().constData(), (root + "/loop").toLocal8Bit().constData()));
    // The target is never made. The name fits the mask, so the entry can be left out only for what
    // it is.
    ASSERT_EQ(0, symlink((temp.path() + "/elsewhere").toLocal8Bit().constData(),
                         (root + "/dangling.sql").toLocal8Bit().constData()));
    // Also fits the mask, but is no regular file; opening a pipe without a writer for reading
    // would normally block.
    ASSERT_EQ(0, mkfifo((root + "/pipe.sql").toLocal8Bit().constData(), 0600));

    // At each level the sub-folders come before the files, so "b/deep/y.sql" precedes "b/x.sql".
    // The given prefix is put before each relative path.
    EXPECT_EQ(QStringList({"src/b/deep/y.sql", "src/b/x.sql", "src/.hidden.sql", "src/B.sql", "src/a.sql"}),
              Relatives(collectFolderFiles(root, "src/", {"*.sql"})));
    // An empty mask list takes each regular file, whatever its extension.
    const QList<FolderFile> all = collectFolderFiles(root, QString(), {});
    EXPECT_EQ(
        QStringList({"b/deep/y.sql", "b/x.sql", "c/z.txt", ".hidden.sql", "B.sql", "a.sql", "note.txt"}),
        Relatives(all));
    EXPECT_EQ(root + "/b/deep/y.sql", all.first().path);
    // The mask is in capitals and the files are not: matching ignores case.
    EXPECT_EQ(QStringList({"c/z.txt", "note.txt"}),
              Relatives(collectFolderFiles(root, QString(), {"*.TXT"})));
}

TEST(ConversionFiles, MasksSplitAtBarsWithTheirBlanks)
{
    // Empty pieces vanish, so "|" gives no mask. Blanks go only beside a bar: " a b |" keeps its
    // leading and inner blanks and loses the one before the bar.
    const struct
    {
        const char* text;
        QStringList masks;
    } cases[] = {
        {"*.sql|*.pls", {"*.sql", "*.pls"}},
        {"*.sql  |  *.pls", {"*.sql", "*.pls"}},
        {"|", {}},
        {"", {}},
        {"*.*", {"*.*"}},
        {" a b |", {" a b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.masks, splitMasks(c.text)) << c.text;
}

TEST(ConversionFiles, RunFoldersAreNewPrivateFoldersAndGoWithoutFollowingLinks)
{
    QTemporaryDir temp;
    const QString first = makeRunFolder(temp.path());
    const QString second = makeRunFolder(temp.path());
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(temp.path() + "/"));
    struct stat info = {};
    ASSERT_EQ(0, stat(first.toLocal8Bit().constData(), &info));
    // Only the owner may enter; the mask cuts the file type bits off the mode.
    EXPECT_EQ(0700u, info.st_mode & 0777u);

    // Inside the run folder a link to an outside folder goes, the folder it names stays.
    const QString outside = temp.path() + "/keep";
    Touch(outside + "/kept.sql");
    Touch(first + "/sub/copy.sql");
    ASSERT_EQ(0, symlink(outside.toLocal8Bit().constData(), (first + "/sub/link").toLocal8Bit().constData()));
    EXPECT_TRUE(removeRunFolderTree(first));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(outside + "/kept.sql"));
    // An empty path and a folder that is already gone both count as removed, so a repeated cleanup
    // does not fail.
    EXPECT_TRUE(removeRunFolderTree(QString()));
    EXPECT_TRUE(removeRunFolderTree(first));
}

TEST(ConversionFiles, ANameTakenInAnyFormGetsAnUnderscore)
{
    QTemporaryDir temp;
    const QString made = makeRunFolder(temp.path());
    ASSERT_FALSE(made.isEmpty());
    // A dangling link under the next name: the folder is made beside it, never through it.
    ASSERT_TRUE(QDir().rmdir(made));
    // The folder made and removed above supplied the name to occupy.
    ASSERT_EQ(0,
              symlink((temp.path() + "/nowhere").toLocal8Bit().constData(), made.toLocal8Bit().constData()));
    const QString path = makeRunFolder(temp.path());
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "/nowhere"));
    // isDir() follows links, so the second check is needed to tell a real folder from a link to
    // one.
    EXPECT_TRUE(QFileInfo(path).isDir() && !QFileInfo(path).isSymLink());
    // Missing parent folders are not created; the call reports failure with an empty string.
    EXPECT_EQ(QString(), makeRunFolder(temp.path() + "/missing/base"));
}

TEST(ConversionFiles, ResultsAreNamedAsTheProgramNamesThemAndFoundUnderTheTargetsExtensions)
{
    QTemporaryDir temp;
    const QString src = temp.path() + "/src";
    for (const char* name : {"a.sql", "a.txt", "sub/deep/b.sql", "other/b.sql", "logo.gif"})
        Touch(src + "/" + name);
    const QString out = temp.path() + "/out";
    const QStringList files{src + "/a.sql", src + "/sub/deep/b.sql", src + "/other/b.sql", src + "/a.txt",
                            src + "/logo.gif"};
    // "a.sql" and "a.txt" differ only in extension, so it moves into the name: "a_sql.sql" and
    // "a_txt.sql". The two "b.sql" share their whole name and so one result. The image gets an
    // empty entry, which keeps the list in step with the inputs.
    EXPECT_EQ(
        QStringList({out + "/a_sql.sql", out + "/b.sql", out + "/b.sql", out + "/a_txt.sql", QString()}),
        expectedOutputs(files, out));

    Touch(out + "/a.xml");
    // The expected "a.sql" does not exist yet and there is no "a.txt", so the search goes on to
    // "xml".
    EXPECT_EQ(out + "/a.xml", findResultFile(out + "/a.sql", {"txt", "xml"}));
    Touch(out + "/a.sql");
    // "a.xml" is still there, but the file of the expected name comes first.
    EXPECT_EQ(out + "/a.sql", findResultFile(out + "/a.sql", {"xml"}));
    EXPECT_EQ(QString(), findResultFile(out + "/none.sql", {"xml"}));
    EXPECT_EQ(QString(), findResultFile(out + "/none.sql", {}));
}

TEST(RunOptions, TheOptionTextFollowsTheMapsOrder)
{
    // "SD", "SDC" and "FD" must not show up in the text, and the map's own INI file must displace
    // the default one passed below.
    const RunOptionMap example{
        {"/D", "pg src"},   {"/U", "joe"},   {"/P", ""},   {"/INI=", "/home/j/my ini.ini"},
        {" ", "/TRACE /X"}, {"SD", "mv_pg"}, {"SDC", "1"}, {"FD", "/f.dsn"}};
    EXPECT_EQ("cmd /TRACE /X /D=\"pg src\" /INI=\"/home/j/my ini.ini\" /P=\"\" /U=\"joe\"",
              composeOptionText("cmd", example, "/docs/migrava.ini", QString()));
    RunOptionMap noSource = example;
    // Without the data source the user and password go as well, though both are still in the map.
    noSource.remove("/D");
    EXPECT_EQ("cmd /TRACE /X /INI=\"/home/j/my ini.ini\"",
              composeOptionText("cmd", noSource, QString(), QString()));
    // An empty "/TBLDDL=" stays as a bare key without quotes; the default INI and the extra text
    // follow the map's options.
    EXPECT_EQ(" /TBLDDL= /INI=\"/docs/my.ini\" extra",
              composeOptionText(QString(), {{"/TBLDDL=", ""}}, "/docs/my.ini", "extra"));
    EXPECT_EQ(" /D=\"a\"\"b\" /P=\"p\"\"w\"",
              composeOptionText(QString(), {{"/D", "a\"b"}, {"/P", "p\"w"}}, QString(), QString()));
}

TEST(RunOptions, ThePasswordIsNeverStoredAndAnEmptyTablesDdlGoes)
{
    QTemporaryDir temp;
    QSettings settings(temp.path() + "/c.conf", QSettings::IniFormat);
    settings.setValue("/P", "clear");
    settings.setValue("/TBLDDL=", "/old.sql");
    RunOptionMap options;
    readRunOptions(settings, options);
    EXPECT_EQ("clear", options.value("/P"));
    // The empty value replaces the path just read, so the save has to remove the stored key, not
    // merely skip it.
    options.insert("/TBLDDL=", "");
    options.insert(" ", "/X");
    writeRunOptions(settings, options);
    settings.sync();
    EXPECT_FALSE(settings.contains("/P"));
    EXPECT_FALSE(settings.contains("/TBLDDL="));
    RunOptionMap back;
    readRunOptions(settings, back);
    // Only the additional options survive the round trip.
    EXPECT_EQ(RunOptionMap({{" ", "/X"}}), back);
}

} // namespace
