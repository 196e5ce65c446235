// The encoding guess over small files, the change decision under three code-page settings, and
// re-encoded copies compared with iconv's bytes.
#include "MVECodePage.h"
#include "MVEProcess.h"
#include "TempFolder.h"
#include "TestFolder.h"
#include "TextEncodings.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Checks how a file's encoding is guessed, when two encoding names call for a conversion, and what
// a converted copy holds or leaves behind when it fails. Fixture files supply the inputs for
// guessing, and the successful conversions are compared with the output of the iconv program, so
// the expected bytes come from a separate implementation. Tests that depend on the process-wide
// ANSI code page set it through a scoped object. The copy tests write into temporary folders, and
// those that expect failure fill the target first to see that it survives.
const std::string kFixtures = MV_TEST_DIR "/tests/encodings/";

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// iconv's bytes for a file.
std::string Iconv(const char* from, const char* to, const std::string& path)
{
    std::string out;
    const Mve::MVProcessStatus status =
        Mve::RunProcessCapture({"iconv", "-f", from, "-t", to, path}, {}, &out, nullptr);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(status.Succeeded()) << "iconv " << from << " " << to;
    return out;
}

// Holds the process-wide code page for one scope. The destructor sets the empty name again even
// when an ASSERT leaves the test early, so the page does not leak into later tests.
class CodePageSetting
{
public:
    explicit CodePageSetting(const char* name) { SetAnsiCodePage(name); }
    ~CodePageSetting() { SetAnsiCodePage(""); }
};

TEST(TextEncodingsTest, IdentifyEncodingByMarkThenByteStatistics)
{
    // A byte order mark decides where there is one. Without it, UTF-16 and UTF-8 are recognised
    // from the bytes alone, and what fits neither, plain ASCII included, is reported as "System".
    const struct
    {
        const char* file;
        const char* encoding;
    } cases[] = {
        {"utf8-bom.sql", "UTF-8"},       {"utf32be-bom.sql", "UTF-32BE"}, {"utf32le-bom.sql", "UTF-32LE"},
        {"utf16be-bom.sql", "UTF-16BE"}, {"utf16le-bom.sql", "UTF-16LE"}, {"utf16be.sql", "UTF-16BE"},
        {"utf16le.sql", "UTF-16LE"},     {"ascii.sql", "System"},         {"utf8.sql", "UTF-8"},
        {"utf8-cut.sql", "UTF-8"},       {"cp1251.sql", "System"},        {"cp932.sql", "System"},
        {"one-byte.sql", "System"}};
    for (const auto& c : cases)
        EXPECT_EQ(QString(c.encoding), identifyEncoding(QString::fromStdString(kFixtures + c.file)))
            << c.file;
    // A file that cannot be read gives an empty name, which differs from "System", the answer for
    // a readable file of no recognised encoding.
    EXPECT_EQ(QString(), identifyEncoding(""));
    EXPECT_EQ(QString(), identifyEncoding("/nonexistent/file.sql"));
}

TEST(TextEncodingsTest, ByteTestsOverSamples)
{
    // Plain ASCII is not reported as UTF-8: at least one multi-byte character is needed, though
    // empty input passes. A character cut off at the very end is accepted, as "x\xe2\x82" shows,
    // but the same two bytes followed by "z" are not. The "\x80" literal is split from "abc"
    // because a hex escape would take in the letters a, b and c as digits.
    const struct
    {
        QByteArray bytes;
        bool utf8;
    } cases[] = {{"", true},
                 {"a", false},
                 {"abc", false},
                 {"\xc3\xa9", true},
                 {"\x80"
                  "abc",
                  false},
                 {"x\xe2\x82\xac", true},
                 {"x\xc3\xa9\xa9z", false},         // two continuations after a two-byte lead
                 {"x\xe2\x82", true},               // cut at the end
                 {"x\xe2\x82z", false},             // cut inside
                 {"x\xf0\x80\x80\x80\x80", false}}; // a run of four
    for (const auto& c : cases)
        EXPECT_EQ(c.utf8, isUtf8Text(c.bytes)) << c.bytes.toHex().constData();
    int even = 0;
    int odd = 0;
    // The length is given because the data starts with a zero byte. Offsets 0, 2 and 4 hold 00, 08
    // and 01, so even is 3; of offsets 1, 3 and 5 only the last counts, since neither the letter
    // nor the tab (09) is a low byte here.
    countLowBytesByParity(QByteArray("\x00"
                                     "a\x08\x09\x01\x01",
                                     6),
                          even, odd);
    EXPECT_EQ(3, even);
    EXPECT_EQ(1, odd);
}

TEST(TextEncodingsTest, ChangeNeededUnderEachCodePageSetting)
{
    // An empty name on the first side never asks for a change. "System" stands for the page set:
    // under CP1251 it equals windows-1251 in either order and differs from Shift_JIS, and under
    // CP932 it is the other way round.
    const struct
    {
        const char* page;
        const char* first;
        const char* second;
        bool needed;
    } cases[] = {{"", "System", "windows-1251", true},
                 {"", "System", "System", false},
                 {"", "UTF-8", "UTF-8", false},
                 {"", "", "UTF-8", false},
                 {"", "UTF-8", "System", true},
                 {"CP1251", "System", "windows-1251", false},
                 {"CP1251", "windows-1251", "System", false},
                 {"CP1251", "System", "Shift_JIS", true},
                 {"CP932", "System", "Shift_JIS", false},
                 {"CP932", "System", "windows-1251", true},
                 {"CP932", "", "System", false}};
    for (const auto& c : cases)
    {
        // Lives for one pass of the loop, so each row is judged under its own page.
        const CodePageSetting setting(c.page);
        EXPECT_EQ(c.needed, encodingsDiffer(c.first, c.second))
            << c.page << " " << c.first << " " << c.second;
    }
}

TEST(TextEncodingsTest, CopiesEqualIconvsBytes)
{
    const MvTest::CTempFolder folder("mvenc.");
    const std::string utf8 = (folder.Path() / "utf8.sql").string();
    ASSERT_TRUE(createEncodedCopyFile(QString::fromStdString(kFixtures + "cp1251.sql"),
                                      QString::fromStdString(utf8), "windows-1251", "UTF-8"));
    EXPECT_EQ(Iconv("CP1251", "UTF-8", kFixtures + "cp1251.sql"), MvTest::ReadFileBytes(utf8));

    const std::string japanese = (folder.Path() / "ja.sql").string();
    // Mixes full-width text with half-width katakana, which Shift_JIS stores as two bytes and one
    // byte per character.
    WriteAll(japanese, "select '日本語テキスト', 'ｶﾀｶﾅ';\n");
    const std::string sjis = (folder.Path() / "sjis.sql").string();
    ASSERT_TRUE(createEncodedCopyFile(QString::fromStdString(japanese), QString::fromStdString(sjis), "UTF-8",
                                      "Shift_JIS"));
    EXPECT_EQ(Iconv("UTF-8", "SHIFT_JIS", japanese), MvTest::ReadFileBytes(sjis));

    // "System" is the code-page setting's codec.
    const CodePageSetting setting("CP1251");
    const std::string back = (folder.Path() / "back.sql").string();
    ASSERT_TRUE(
        createEncodedCopyFile(QString::fromStdString(utf8), QString::fromStdString(back), "UTF-8", "System"));
    // A round trip: the windows-1251 fixture became UTF-8 above and must now return to its
    // original bytes.
    EXPECT_EQ(MvTest::ReadFileBytes(kFixtures + "cp1251.sql"), MvTest::ReadFileBytes(back));
}

TEST(TextEncodingsTest, RefusedCopiesLeaveTheTargetAsItWas)
{
    const MvTest::CTempFolder folder("mvenc.");
    const std::string target = (folder.Path() / "target.sql").string();
    WriteAll(target, "kept");
    const QString source = QString::fromStdString(kFixtures + "utf8.sql");
    // Three separate reasons to refuse: an unknown target codec, an unknown source codec and a
    // missing source file. One check afterwards covers the target for all three.
    EXPECT_FALSE(createEncodedCopyFile(source, QString::fromStdString(target), "UTF-8", "no-such-codec"));
    EXPECT_FALSE(createEncodedCopyFile(source, QString::fromStdString(target), "no-such-codec", "UTF-8"));
    EXPECT_FALSE(createEncodedCopyFile("/nonexistent.sql", QString::fromStdString(target), "UTF-8", "UTF-8"));
    EXPECT_EQ("kept", MvTest::ReadFileBytes(target));
}

// With a problem asked for, a byte the source codec cannot read or a character the target codec
// lacks fails the copy by its line and column and leaves the target as it was; without, '?' stays.
TEST(TextEncodingsTest, CopiesThatWouldLoseACharacterFailByLineAndColumn)
{
    const MvTest::CTempFolder folder("mvenc.");
    const std::string source = (folder.Path() / "source.sql").string();
    const std::string target = (folder.Path() / "target.sql").string();
    // Columns count characters from 1. "select '" takes eight, so the Cyrillic letter is at column
    // 9, and "select 'caf" takes eleven, so the stray byte is at 12. In the second row the euro
    // sign exists in windows-1251, so only the emoji is reported. The byte that is invalid as
    // UTF-8 in the third row is a normal letter in windows-1252, and that copy succeeds.
    const struct
    {
        std::string bytes;
        const char* from;
        const char* to;
        const char* problem; // empty when the copy is made
    } cases[] = {
        {"select 1;\nselect '\xD0\x9C\xD0\xB8\xD1\x80';\n", "UTF-8", "ISO-8859-1",
         "line 2, column 9: \"\xD0\x9C\" (U+041C) has no form in ISO-8859-1"},
        {"a\nb\xF0\x9F\x98\x80 c\xE2\x82\xAC\n", "UTF-8", "windows-1251",
         "line 2, column 2: \"\xF0\x9F\x98\x80\" (U+1F600) has no form in windows-1251"},
        {"select 'caf\xE9';\n", "UTF-8", "UTF-16LE", "line 1, column 12: a byte sequence that is not UTF-8"},
        {"select 'caf\xE9';\n", "windows-1252", "UTF-8", ""},
        {"select '\xCC\xE8\xF0';\n", "windows-1251", "windows-1251", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        WriteAll(source, c.bytes);
        // Refilled on each pass, because a successful row overwrites the target and would spoil
        // the check of the next one.
        WriteAll(target, "kept");
        QString problem;
        const bool copied = createEncodedCopyFile(QString::fromStdString(source),
                                                  QString::fromStdString(target), c.from, c.to, &problem);
        // An empty expected problem means that the copy must succeed, and the message must then be
        // empty too.
        EXPECT_EQ(*c.problem == '\0', copied);
        EXPECT_EQ(QString::fromUtf8(c.problem), problem);
        if (!copied)
        {
            EXPECT_EQ("kept", MvTest::ReadFileBytes(target));
        }
    }
    // The old form still substitutes.
    WriteAll(source, "\xD0\x9C\n");
    // Without a problem pointer the call reports success, and the letter that ISO-8859-1 lacks is
    // written as "?".
    ASSERT_TRUE(createEncodedCopyFile(QString::fromStdString(source), QString::fromStdString(target), "UTF-8",
                                      "ISO-8859-1"));
    EXPECT_EQ("?\n", MvTest::ReadFileBytes(target));
}

// In place in a folder the user cannot write: the copy fails and the file keeps its bytes (the
// check drops root's rights in a child, where root would write anyway).
TEST(TextEncodingsTest, InPlaceCopyInAWriteProtectedFolderFailsAndKeepsTheFile)
{
    const MvTest::CTempFolder folder("mvenc.");
    const std::filesystem::path locked = folder.Path() / "locked";
    std::filesystem::create_directory(locked);
    const std::string file = (locked / "a.sql").string();
    WriteAll(file, MvTest::ReadFileBytes(kFixtures + "utf8.sql"));
    const bool root = geteuid() == 0;
    if (root)
    {
        // The child will run as this user, so it is made the owner of the file, and the outer
        // folder is opened so that the child can reach it. Only the inner folder is locked.
        ASSERT_EQ(0, chown(file.c_str(), 65534, 65534));
        ASSERT_EQ(0, chmod(folder.Path().c_str(), 0755));
    }
    // Entries can be listed and opened but not created, renamed or removed.
    ASSERT_EQ(0, chmod(locked.c_str(), 0555));
    // Rights given up with setuid cannot be taken back, so this happens in a child and the test
    // process keeps its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The group goes first: after setuid the process would no longer have the right to change
        // it. Exit code 2 keeps a failure here apart from a copy that was made.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        const QString path = QString::fromStdString(file);
        // The result is turned round: 0 means that the copy was refused, as expected, and 1 that
        // it went through. _exit skips the exit handlers and output buffers that the child
        // inherited from the test runner.
        _exit(createEncodedCopyFile(path, path, "UTF-8", "windows-1251") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // The folder is made writable again before the checks, so that its contents can be removed
    // whatever they find.
    chmod(locked.c_str(), 0755);
    // The exit code means something only if the child ended by itself and not by a signal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(MvTest::ReadFileBytes(kFixtures + "utf8.sql"), MvTest::ReadFileBytes(file));
}

} // namespace
