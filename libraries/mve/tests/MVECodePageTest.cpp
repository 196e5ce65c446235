// Conversions between UTF-8 and the ANSI code page keep every valid character and mark each invalid,
// cut or missing one where it stood; iconv(1) converts the valid parts as the independent check.
#include "MVECodePage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Runs iconv(1) on the text; false when it reports an error (with -c the output still holds what
// it kept).
bool Iconv(const std::string& text, const std::string& from, const std::string& to, bool dropInvalid,
           std::string& out)
{
    char path[] = "/tmp/mv_iconvXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    std::ofstream(path, std::ios::binary) << text;
    const std::string command = std::string("iconv ") + (dropInvalid ? "-c " : "") + "-f " + from + " -t " +
                                to + " " + path + " 2>/dev/null";
    out.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[256];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    std::remove(path);
    return status == 0;
}

std::string Hex(const std::string& text)
{
    std::string out;
    char byte[4];
    for (const unsigned char c : text)
    {
        std::snprintf(byte, sizeof byte, "%02X ", c);
        out += byte;
    }
    return out;
}

struct Piece
{
    const char* bytes;
    bool bad; // one invalid or cut sequence, or one character the target lacks
};

struct Case
{
    const char* page;
    bool toAnsi; // Utf8ToAnsi; otherwise AnsiToUtf8
    std::vector<Piece> pieces;
    bool likeIconv = true; // iconv -c keeps the same characters (it keeps values above U+10FFFF)
};

} // namespace

TEST(CodePage, InvalidAndCutSequencesAreMarkedWhereTheyStandAndTheRestIsKept)
{
    const std::vector<Case> cases = {
        // ANSI to UTF-8: a stray or cut sequence becomes U+FFFD.
        {"UTF-8", false, {{"\xFF", true}, {"ab \xC3\xA9", false}, {"\xE2\x82", true}, {"x", false}}},
        {"UTF-8", false, {{"\xCE\xA9\xCE\xBC", false}, {"\xF0\x9F\x98", true}}},
        // An overlong form and a surrogate: one mark per byte that cannot continue a character.
        {"UTF-8",
         false,
         {{"a", false},
          {"\xC0", true},
          {"\x80", true},
          {"b", false},
          {"\xED", true},
          {"\xA0", true},
          {"\x80", true},
          {"c", false}}},
        // Above U+10FFFF, in four bytes or five: no lead byte reaches there, so each byte is a mark.
        {"UTF-8",
         false,
         {{"a", false}, {"\xF4", true}, {"\x9D", true}, {"\x84", true}, {"\x9E", true}, {"b", false}},
         false},
        {"UTF-8",
         false,
         {{"\xF8", true},
          {"\x88", true},
          {"\x80", true},
          {"\x80", true},
          {"\x80", true},
          {"\xF4\x8F\xBF\xBF", false}},
         false},
        {"CP1252", false, {{"\x81", true}, {"caf\xE9 \x80", false}, {"\x8D", true}, {"b", false}}},
        {"CP1252", false, {{"\xE9t\xE9", false}, {"\x9D", true}}},
        {"CP1251", false, {{"\x98", true}, {"\xC6x", false}, {"\x98", true}, {"\xE6", false}}},
        {"CP1251", false, {{"ab", false}, {"\x98", true}}},
        // Shift-JIS: a lead byte without its second byte is one mark, the byte after it is kept.
        {"CP932", false, {{"\xA0", true}, {"\x83\x41", false}, {"\x81", true}, {" b", false}}},
        {"CP932", false, {{"\x83\x41", false}, {"\xFD", true}, {"\x93\xFA", false}, {"\x96", true}}},
        // UTF-8 to ANSI: a stray or cut sequence, or a character the page lacks, becomes "?".
        {"UTF-8", true, {{"\x80", true}, {"\xC3\xA9", false}, {"\xE2\x82", true}, {"x", false}}},
        {"UTF-8", true, {{"a", false}, {"\xF0\x9F", true}}},
        {"UTF-8",
         true,
         {{"a", false}, {"\xF4", true}, {"\x9D", true}, {"\x84", true}, {"\x9E", true}, {"b", false}},
         false},
        {"CP1252", true, {{"x", false}, {"\xF4", true}, {"\x90", true}, {"\x80", true}, {"\x80", true}}},
        {"CP1252",
         true,
         {{"\xC3", true},
          {"a\xC3\xA9\xE2\x82\xAC", false},
          {"\xCE\xA9", true},
          {"b", false},
          {"\xE2\x82", true}}},
        {"CP1251", true, {{"\xFE", true}, {"\xD0\x96\xD0\xB6", false}, {"\xE2\x82", true}, {"x", false}}},
        {"CP1251", true, {{"\xD0\x96", false}, {"\xD0", true}}},
        {"CP932",
         true,
         {{"\xBF", true}, {"\xE6\x97\xA5\xE6\x9C\xAC", false}, {"\xF0\x9F\x98\x80", true}, {"a", false}}},
        {"CP932", true, {{"\xE3\x82\xA2", false}, {"\xE3\x82", true}}},
    };
    for (const Case& c : cases)
    {
        const std::string from = c.toAnsi ? "UTF-8" : c.page;
        const std::string to = c.toAnsi ? c.page : "UTF-8";
        const std::string mark = c.toAnsi ? "?" : "\xEF\xBF\xBD";
        std::string input;
        std::string expected;
        for (const Piece& piece : c.pieces)
        {
            input += piece.bytes;
            std::string converted;
            if (!piece.bad)
            {
                ASSERT_TRUE(Iconv(piece.bytes, from, to, false, converted)) << Hex(piece.bytes);
            }
            expected += piece.bad ? mark : converted;
        }
        SCOPED_TRACE(std::string(c.page) + (c.toAnsi ? " from " : " to ") + "UTF-8: " + Hex(input));

        SetAnsiCodePage(c.page);
        std::string out;
        if (c.toAnsi)
            Utf8ToAnsi(input.c_str(), out);
        else
            AnsiToUtf8(input, out);
        SetAnsiCodePage("");
        EXPECT_EQ(Hex(out), Hex(expected));
        if (!c.likeIconv)
            continue;

        // Without the marks it is what iconv -c keeps of the whole text.
        std::string kept;
        Iconv(input, from, to, true, kept);
        std::string unmarked = out;
        for (size_t at = unmarked.find(mark); at != std::string::npos; at = unmarked.find(mark, at))
            unmarked.erase(at, mark.size());
        EXPECT_EQ(Hex(unmarked), Hex(kept));
    }
}

TEST(CodePage, StrictConversionRefusesInvalidInputAndSubstitutesOnlyMissingCharacters)
{
    std::string out = "old";
    EXPECT_FALSE(ConvertCodePage("a\xE2\x82", "UTF-8", "CP1252", out, true));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(ConvertCodePage("a\xCE\xA9", "UTF-8", "CP1252", out, false));
    EXPECT_TRUE(ConvertCodePage("a\xCE\xA9\xC3\xA9", "UTF-8", "CP1252", out, true));
    EXPECT_EQ(out, "a?\xE9");
    // A bad byte of the page is refused by the wide form, so case mapping leaves such names alone.
    SetAnsiCodePage("CP932");
    EXPECT_EQ(AnsiToWide("a\x83"), L"");
    EXPECT_EQ(AnsiToWide("a\x83\x41"), L"a\x30A2");
    SetAnsiCodePage("");
    // UTF-8 beyond U+10FFFF is invalid input; such a wide value or a surrogate is a missing character.
    EXPECT_FALSE(ConvertCodePage("a\xF4\x90\x80\x80", "UTF-8", "UTF-16LE", out, true));
    EXPECT_EQ(AnsiToWide("a\xF4\x90\x80\x80"), L"");
    EXPECT_EQ(AnsiToWide("a\xF4\x8F\xBF\xBF"), std::wstring(L"a") + static_cast<wchar_t>(0x10FFFF));
    EXPECT_EQ(
        WideToAnsi(std::wstring{L'a', static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0xD800), L'b'}),
        "a??b");
}

TEST(CodePage, TheSettingNamesAPageByNumberOrUtf8)
{
    const struct
    {
        const char* setting;
        const char* page; // null: refused
    } cases[] = {{"", "UTF-8"},      {"UTF-8", "UTF-8"}, {" utf8 ", "UTF-8"},       {"65001", "UTF-8"},
                 {"1251", "CP1251"}, {"932", "CP932"},   {"windows-1251", nullptr}, {"99999", nullptr},
                 {"-1251", nullptr}, {"1251x", nullptr}};
    for (const auto& c : cases)
    {
        std::string page = "old";
        EXPECT_EQ(c.page != nullptr, AnsiCodePageFromSetting(c.setting, page)) << c.setting;
        EXPECT_EQ(c.page ? c.page : "old", page) << c.setting;
    }
    SetAnsiCodePage("CP1251");
    EXPECT_FALSE(IsAnsiCodePageUtf8());
    SetAnsiCodePage("utf8");
    EXPECT_TRUE(IsAnsiCodePageUtf8());
    SetAnsiCodePage("");
}

// Only text that is not UTF-8 is decoded, and only from a page other than UTF-8.
TEST(CodePage, TextThatIsNotUtf8IsDecodedFromTheAnsiPage)
{
    const std::string cp1251 = "'\xCF\xF0\xE8\xE2\xE5\xF2'";
    const std::string utf8 = "'\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82'";
    const struct
    {
        const char* page;
        std::string text;
        bool decoded;
        std::string result;
    } cases[] = {{"CP1251", cp1251, true, utf8},
                 {"CP1251", utf8, false, utf8},
                 {"UTF-8", cp1251, false, cp1251},
                 {"CP932", "\x83\x41\x83", true, "\xE3\x82\xA2\xEF\xBF\xBD"},
                 {"NO-SUCH-PAGE", cp1251, false, cp1251}};
    for (const auto& c : cases)
    {
        SetAnsiCodePage(c.page);
        std::string text = c.text;
        EXPECT_EQ(c.decoded, DecodeAnsiText(text)) << c.page;
        EXPECT_EQ(c.result, text) << c.page;
    }
    SetAnsiCodePage("");
}
