// Tests of the INI profile functions: reads with defaults, quotes and case-insensitive names,
// lists of sections and keys with the buffer rules, and writes that keep every other line.
#include "MVProfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace
{
class IniFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[] = "/tmp/mv_profileXXXXXX";
        const int fd = mkstemp(name);
        close(fd);
        path = name;
    }
    void TearDown() override { std::remove(path.c_str()); }
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Read() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path;
};

const char* const kSample = "; settings\n"
                            "[Main]\n"
                            "Name = Migrava \n"
                            "Quoted=\"  spaced  \"\n"
                            "Single='x'\n"
                            "Half=\"open\n"
                            "Count=42\n"
                            "Hex=0x1F\n"
                            "Bad=abc\n"
                            ";Hidden=1\n"
                            "\n"
                            "[ Other ]\n"
                            "name=second\n"
                            "[main]\n"
                            "Name=duplicate\n";
} // namespace

TEST_F(IniFixture, SingleReads)
{
    Write(kSample);
    struct
    {
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* expected;
    } const cases[] = {
        {"Main", "Name", "d", "Migrava"},
        {"MAIN", "name", "d", "Migrava"}, // first section of that name wins
        {"Main", "Quoted", "d", "  spaced  "},
        {"Main", "Single", "d", "x"},
        {"Main", "Half", "d", "\"open"},
        {"Main", "Hidden", "d", "d"},
        {"Main", "Missing", "dflt  ", "dflt"},
        {"Main", "Missing", nullptr, ""},
        {"Other", "NAME", "d", "second"},
        {"Nowhere", "Name", "d", "d"},
    };
    for (const auto& c : cases)
    {
        char buffer[64];
        const unsigned int n =
            GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, sizeof(buffer), path.c_str());
        EXPECT_STREQ(buffer, c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(n, std::strlen(c.expected));
    }

    char small[4];
    EXPECT_EQ(GetPrivateProfileString("Main", "Name", "", small, sizeof(small), path.c_str()), 3u);
    EXPECT_STREQ(small, "Mig");

    char missing[16];
    EXPECT_EQ(
        GetPrivateProfileString("Main", "Name", "fallback", missing, sizeof(missing), "/nonexistent/x.ini"),
        8u);
    EXPECT_STREQ(missing, "fallback");

    EXPECT_EQ(GetPrivateProfileInt("main", "count", 7, path.c_str()), 42);
    EXPECT_EQ(GetPrivateProfileInt("Main", "Hex", 7, path.c_str()), 31);
    EXPECT_EQ(GetPrivateProfileInt("Main", "Bad", 7, path.c_str()), 0);
    EXPECT_EQ(GetPrivateProfileInt("Main", "None", 7, path.c_str()), 7);
}

TEST_F(IniFixture, ListsOfSectionsAndKeys)
{
    Write(kSample);
    char buffer[128];
    unsigned int n = GetPrivateProfileSectionNames(buffer, sizeof(buffer), path.c_str());
    EXPECT_EQ(std::string(buffer, n + 1), std::string("Main\0Other\0main\0", 17));
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof(buffer), path.c_str()), n);

    n = GetPrivateProfileString("Other", nullptr, "", buffer, sizeof(buffer), path.c_str());
    EXPECT_EQ(std::string(buffer, n + 1), std::string("name\0\0", 6));

    n = GetPrivateProfileSection("other", buffer, sizeof(buffer), path.c_str());
    EXPECT_EQ(std::string(buffer, n + 1), std::string("name=second\0\0", 13));

    // A list that does not fit is cut to size - 2 and ends in two zeros.
    char small[8];
    n = GetPrivateProfileSectionNames(small, sizeof(small), path.c_str());
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(small, 8), std::string("Main\0O\0\0", 8));
}

TEST_F(IniFixture, WritesKeepOtherLines)
{
    struct
    {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } const cases[] = {
        // Replacing keeps the key as written and every other line, comments included.
        {"; c\n[A]\nKey = old\nOther=1\n", "a", "KEY", "new", "; c\n[A]\nKey=new\nOther=1\n"},
        // A new key goes after the section's last entry, before blank lines.
        {"[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        // A new section is appended after a blank line.
        {"[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"", "B", "k", "v", "[B]\nk=v\n"},
        // A null value removes the key, a null key the section.
        {"[A]\nx=1\ny=2\n", "A", "x", nullptr, "[A]\ny=2\n"},
        {"[A]\nx=1\n[B]\ny=2\n", "a", nullptr, nullptr, "[B]\ny=2\n"},
        // CR LF files stay CR LF.
        {"[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
    };
    for (const auto& c : cases)
    {
        Write(c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, path.c_str())) << c.before;
        EXPECT_EQ(Read(), c.after) << c.before;
    }

    std::remove(path.c_str());
    EXPECT_TRUE(WritePrivateProfileString("New", "Key", "quoted \"v\"", path.c_str()));
    EXPECT_EQ(ReadProfileString("new", "key", "", path), "quoted \"v\"");
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", "/nonexistent/dir/x.ini"));
}

TEST_F(IniFixture, CrOnlyAndCrLfFilesReadLikeTheirLfTwin)
{
    // Everything a reader can ask of the file, as one text.
    const auto everything = [this]
    {
        std::string all;
        for (const std::string& section : ReadProfileSectionNames(path))
        {
            all += "[" + section + "]";
            char entries[512];
            const unsigned int n =
                GetPrivateProfileSection(section.c_str(), entries, sizeof entries, path.c_str());
            all += std::string(entries, n);
            for (const std::string& key : ReadProfileKeys(section, path))
                all += key + ":" + ReadProfileString(section, key, "<none>", path) + "|";
        }
        return all + std::to_string(GetPrivateProfileInt("main", "hex", 7, path.c_str()));
    };
    Write(kSample);
    const std::string lf = everything();
    ASSERT_NE(lf.find("Half:\"open|Count:42|"), std::string::npos) << lf;
    for (const char* newline : {"\r", "\r\n"})
    {
        std::string text = kSample;
        for (size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + std::strlen(newline)))
            text.replace(at, 1, newline);
        Write(text);
        EXPECT_EQ(everything(), lf) << (newline[1] ? "CR LF" : "CR");
    }

    // A write keeps the file's CR line ends, and a last line without one stays so.
    Write("[A]\rx=1\r[B]\ry=2");
    EXPECT_TRUE(WritePrivateProfileString("A", "z", "3", path.c_str()));
    EXPECT_EQ(Read(), "[A]\rx=1\rz=3\r[B]\ry=2");
    EXPECT_EQ(ReadProfileString("B", "y", "", path), "2");
}

TEST_F(IniFixture, ABatchWritesTheFileOnceWithEveryValue)
{
    Write("[A]\nkeep=1\n");
    {
        ProfileBatch batch(path);
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(WritePrivateProfileString("B", ("k" + std::to_string(i)).c_str(),
                                                  std::to_string(i).c_str(), path.c_str()));
        ASSERT_TRUE(WritePrivateProfileString("A", "keep", nullptr, path.c_str()));
        EXPECT_EQ(Read(), "[A]\nkeep=1\n");                       // nothing on disk yet
        EXPECT_EQ(ReadProfileString("B", "k49", "", path), "49"); // reads see the pending values
        EXPECT_EQ(ReadProfileString("A", "keep", "gone", path), "gone");
    } // the end of the batch commits
    EXPECT_EQ(ReadProfileString("B", "k7", "", path), "7");
    EXPECT_EQ(ReadProfileKeys("B", path).size(), 50u);
    EXPECT_EQ(ReadProfileString("A", "keep", "gone", path), "gone");

    // After the commit writes go straight to the file again.
    ProfileBatch batch(path);
    EXPECT_TRUE(batch.Commit());
    ASSERT_TRUE(WritePrivateProfileString("C", "x", "1", path.c_str()));
    EXPECT_NE(Read().find("[C]\nx=1"), std::string::npos);
}

// The rewrite goes through a file of its own: a link planted under a temporary name is never
// written through, a new INI is 0600 and an existing one keeps its mode.
TEST_F(IniFixture, AWriteNeverFollowsAPlantedLinkAndKeepsTheFilePrivate)
{
    const std::string victim = path + ".victim";
    Write("[S]\nold=1\n");
    {
        std::ofstream(victim) << "untouched";
    }
    const std::string stem = path + ".mvtmp" + std::to_string(getpid());
    std::vector<std::string> links = {stem};
    for (int i = 1; i <= 30; ++i)
        links.push_back(stem + "." + std::to_string(i));
    for (const std::string& link : links)
        ASSERT_EQ(0, symlink(victim.c_str(), link.c_str())) << link;
    chmod(path.c_str(), 0640);
    EXPECT_TRUE(WritePrivateProfileString("S", "password", "secret", path.c_str()));
    EXPECT_EQ(ReadProfileString("S", "password", "", path), "secret");
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
    struct stat st = {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    for (const std::string& link : links)
        std::remove(link.c_str());
    std::remove(victim.c_str());

    const std::string fresh = path + ".new.ini";
    EXPECT_TRUE(WritePrivateProfileString("S", "password", "secret", fresh.c_str()));
    ASSERT_EQ(0, stat(fresh.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    std::remove(fresh.c_str());
}

TEST_F(IniFixture, ABatchThatCannotWriteSaysSoAtCommit)
{
    const std::string missing = "/tmp/mv_profile_no_such_folder_" + std::to_string(getpid()) + "/x.ini";
    ProfileBatch batch(missing);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", missing.c_str()));
    EXPECT_FALSE(batch.Commit());
    ProfileBatch untouched(missing); // nothing changed: nothing to write
    EXPECT_TRUE(untouched.Commit());
}
