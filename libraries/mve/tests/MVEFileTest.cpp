// Tests of path and folder functions on real temporary trees, the documents folder, the file
// version of the system's own binaries and the pattern matcher.
#include "CRegex.h"
#include "MVEFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "MVVersion.h"

namespace
{
// A folder of its own for each instance. mkdtemp writes the unique suffix over the X characters,
// so the pattern has to be a writable array. The destructor removes the whole tree with
// DeletePath, which is itself under test here.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/mve_fileXXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { DeletePath(path, true); }
    std::string path;
};

// The stream is a temporary, so the file is written and closed when the statement ends.
void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// lstat looks at the entry itself, so a link counts as existing even when its target is gone.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Sets a variable, or removes it when the value is null, and puts the former state back at the end
// of the scope. Instances for the same name may be nested, since they are undone in reverse order.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change because setenv may invalidate the pointer from
        // getenv. m_had tells a variable that was unset from one that was empty.
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};
} // namespace

TEST(Paths, TextFunctions)
{
    // With true the result uses "/" throughout, with false it ends in "\". Several closing
    // separators shrink to one, spaces are kept, and an empty path stays empty, since "/" would
    // turn it into the root folder.
    EXPECT_EQ(IncludePathSeparator("c:\\a", true), "c:/a/");
    EXPECT_EQ(IncludePathSeparator("c:\\a", false), "c:\\a\\");
    EXPECT_EQ(IncludePathSeparator("c:\\a\\\\", false), "c:\\a\\");
    EXPECT_EQ(IncludePathSeparator("/x/", true), "/x/");
    EXPECT_EQ(IncludePathSeparator("", true), "");
    EXPECT_EQ(IncludePathSeparator(" /x ", true), "/x /");
    EXPECT_EQ(CombinePath("/out", "a.sql", true), "/out/a.sql");

    EXPECT_EQ(ExtractFileName("/a/b.txt"), "b.txt");
    EXPECT_EQ(ExtractFileName("c:\\a\\b.txt"), "b.txt");
    EXPECT_EQ(ExtractFileName("b.txt"), "b.txt");
    EXPECT_EQ(ExtractFileDir("c:\\a\\b.txt"), "c:\\a\\");
    EXPECT_EQ(ExtractFileDir("/a/b.txt"), "/a/");
    // Only a dot after the last separator starts an extension, so the one in the folder "a.d" is
    // left alone.
    EXPECT_EQ(RemoveFileExtension("/a.d/b.txt"), "/a.d/b");
    EXPECT_EQ(RemoveFileExtension("/a.d/b"), "/a.d/b");

    EXPECT_EQ(GetFolderOfPath("/a/b.txt"), "/a/");
    EXPECT_EQ(GetFolderOfPath("C:\\a\\b.txt"), "C:\\a\\");
    // A bare name lies in the current folder, and a path that ends in a separator is its own
    // folder.
    EXPECT_EQ(GetFolderOfPath("b.txt"), "./");
    EXPECT_EQ(GetFolderOfPath("a/b/"), "a/b/");

    // A relative name is joined with exactly one separator and otherwise unchanged. A name that
    // starts with "/" or a drive letter is already absolute and ignores the base.
    EXPECT_EQ(MakeAbsolutePath("/data", "t.dat"), "/data/t.dat");
    EXPECT_EQ(MakeAbsolutePath("/data/", "sub\\t.dat"), "/data/sub\\t.dat");
    EXPECT_EQ(MakeAbsolutePath("/data", "/abs/t.dat"), "/abs/t.dat");
    EXPECT_EQ(MakeAbsolutePath("/data", "c:\\t.dat"), "c:\\t.dat");
    // The result has 3003 characters, 3001 of the base and 2 for "/f", and must not be cut.
    const std::string longBase = "/" + std::string(3000, 'b');
    EXPECT_EQ(MakeAbsolutePath(longBase, "f"), longBase + "/f");
}

TEST(Paths, CurrentDirIsReadOnce)
{
    // This call has to come before chdir: the folder read first is the one answered later.
    const std::string first = GetCurrentDir();
    TempFolder tmp;
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
    ASSERT_EQ(chdir(tmp.path.c_str()), 0);
    EXPECT_EQ(GetCurrentDir(), first);
    // The working folder belongs to the whole process, so it is restored for the other tests and
    // before the temporary folder is deleted.
    ASSERT_EQ(chdir(before), 0);
}

TEST(Folders, CreateAndDeleteRealTrees)
{
    TempFolder tmp;
    EXPECT_EQ(CreateDirectoryPath(tmp.path + "/x/y/z/"), 1);
    EXPECT_TRUE(Exists(tmp.path + "/x/y/z"));
    EXPECT_EQ(CreateDirectoryPath(tmp.path + "\\w\\v"), 1); // "\" read as a separator
    EXPECT_TRUE(Exists(tmp.path + "/w/v"));
    // A plain file in the middle of a path makes the creation fail, here with 0 and below with
    // false.
    Touch(tmp.path + "/file");
    EXPECT_EQ(CreateDirectoryPath(tmp.path + "/file/sub"), 0);

    EXPECT_TRUE(MakeFolderPath((tmp.path + "/p/q/r").c_str()));
    EXPECT_TRUE(Exists(tmp.path + "/p/q/r"));
    EXPECT_TRUE(MakeFolderPath((tmp.path + "/p/q/r").c_str())); // exists already
    EXPECT_FALSE(MakeFolderPath((tmp.path + "/file/sub").c_str()));
    // MakeFolder reports an existing folder as a failure, while MakeFolderPath accepts one.
    EXPECT_FALSE(MakeFolder((tmp.path + "/p").c_str()));
    EXPECT_TRUE(MakeFolder((tmp.path + "/single").c_str()));

    // A tree holding a read-only file, a read-only folder and a link that must not be followed.
    const std::string tree = tmp.path + "/tree";
    ASSERT_EQ(CreateDirectoryPath(tree + "/inner"), 1);
    Touch(tree + "/inner/ro.txt");
    chmod((tree + "/inner/ro.txt").c_str(), 0444);
    Touch(tmp.path + "/outside.txt");
    ASSERT_EQ(symlink((tmp.path + "/outside.txt").c_str(), (tree + "/link").c_str()), 0);
    // Without write permission on the folder an ordinary user cannot remove the file in it, so
    // DeletePath has to change the mode first. The mode is set last because the file could not be
    // created afterwards.
    chmod((tree + "/inner").c_str(), 0555);
    EXPECT_EQ(DeletePath(tree, true), 1);
    EXPECT_FALSE(Exists(tree));
    // The link was removed but not the file it points to.
    EXPECT_TRUE(Exists(tmp.path + "/outside.txt"));
    // Deleting something that does not exist counts as success.
    EXPECT_EQ(DeletePath(tmp.path + "/missing", true), 1);
    EXPECT_EQ(DeletePath(tmp.path + "/outside.txt", false), 1);
    EXPECT_FALSE(Exists(tmp.path + "/outside.txt"));
}

TEST(Folders, FinderListsMatchingEntries)
{
    TempFolder tmp;
    Touch(tmp.path + "/a.sql");
    Touch(tmp.path + "/b.SQL");
    Touch(tmp.path + "/c.txt");
    CFileFinder finder;
    finder.SetFolder(tmp.path + "/");
    // The mask ignores case, so "*.sql" also finds "b.SQL". With "*.*" the count of 3 shows that
    // the entries "." and ".." are not listed.
    finder.SetMask("*.sql");
    EXPECT_EQ(finder.GetPattern(), tmp.path + "/*.sql");
    const auto found = finder.Find();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].GetFileName(), "a.sql");
    EXPECT_EQ(found[1].GetFileName(), "b.SQL");
    finder.SetMask("*.*");
    EXPECT_EQ(finder.Find().size(), 3u);
}

TEST(Folders, DocumentsFolderFromXdgOrHome)
{
    // The sources are tried from weakest to strongest: with nothing set up HOME itself is the
    // answer, then the entry in user-dirs.dirs wins, and last the environment variable wins over
    // that file. The user's real settings are hidden first so that they cannot affect the result.
    TempFolder tmp;
    ScopedEnv home("HOME", tmp.path.c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv direct("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(GetDocumentsFolder(), tmp.path);

    ASSERT_EQ(CreateDirectoryPath(tmp.path + "/.config"), 1);
    // The comment line is skipped, $HOME is replaced and the closing "/" is dropped.
    std::ofstream(tmp.path + "/.config/user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs/\"\n";
    EXPECT_EQ(GetDocumentsFolder(), tmp.path + "/Docs");

    ScopedEnv set("XDG_DOCUMENTS_DIR", "/srv/docs");
    EXPECT_EQ(GetDocumentsFolder(), "/srv/docs");
}

TEST(CFileVersionInfo, OwnBinariesAnswerTheBuildVersion)
{
    // Revision starts at 9 so that the expected 0 proves it was written.
    uint16_t major = 0, minor = 0, build = 0, revision = 9;
    EXPECT_TRUE(CFileVersionInfo("/proc/self/exe").GetFileVersion(major, minor, build, revision));
    EXPECT_EQ(major, MV_VERSION_MAJOR);
    EXPECT_EQ(minor, MV_VERSION_MINOR);
    EXPECT_EQ(build, MV_VERSION_PATCH);
    EXPECT_EQ(revision, 0);
    EXPECT_FALSE(CFileVersionInfo("/bin/sh").GetFileVersion(major, minor, build, revision));
    EXPECT_FALSE(CFileVersionInfo("/nonexistent/Migrava").GetFileVersion(major, minor, build, revision));
}

TEST(CRegex, GroupsAndWrongGroup)
{
    CRegex words("(\\w+)\\s(\\d+)");
    ASSERT_TRUE(words.Match("count 42"));
    EXPECT_EQ(words.GetGroup(0), "count 42");
    EXPECT_EQ(words.GetGroup(1), "count");
    EXPECT_EQ(words.GetGroup(2), "42");
    // The pattern has two groups, so 0 to 2 are valid. The error is thrown as a plain const char*,
    // which a handler for std::exception would not catch.
    for (int bad : {3, -1, 200})
    {
        try
        {
            words.GetGroup(bad);
            ADD_FAILURE() << "group " << bad;
        }
        catch (const char* text)
        {
            EXPECT_STREQ(text, "Wrong group.");
        }
    }

    CRegex dsn("FILEDSN=([^;]+).*");
    // The match may begin anywhere in the text, and the group ends before the next ";".
    ASSERT_TRUE(dsn.Match("DRIVER=x;FILEDSN=/data/src.dsn;UID=a"));
    EXPECT_EQ(dsn.GetGroup(1), "/data/src.dsn");

    // A group that took no part in the match gives "" and the later groups keep their numbers.
    CRegex optional("a(b)?(c)");
    ASSERT_TRUE(optional.Match("ac"));
    EXPECT_EQ(optional.GetGroup(1), "");
    EXPECT_EQ(optional.GetGroup(2), "c");

    CRegex like("^.N.*$");
    // After a failed match even group 0 throws, but the same object can be used for the next text.
    EXPECT_FALSE(like.Match("ABC"));
    EXPECT_THROW(like.GetGroup(0), const char*);
    EXPECT_TRUE(like.Match("INFO"));

    // A pattern that cannot be compiled does not throw in the constructor; IsCompiled reports it
    // and matching simply fails.
    CRegex broken("(");
    EXPECT_FALSE(broken.IsCompiled());
    EXPECT_FALSE(broken.Match("("));
    EXPECT_THROW(broken.GetGroup(0), const char*);
}
