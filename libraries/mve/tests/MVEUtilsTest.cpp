// Tests of the small services: OS error texts, CSV decoding, character-buffer edits, delimiters
// and code-page conversions.
#include "MVECodePage.h"
#include "MVEUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Pins the exact results of small text services: error messages, CSV values, escapes, word lists,
// export delimiters and code-page conversion. Most checks are tables or single calls with the
// expected text beside them, and null, empty and very long input is covered along with the plain
// cases. The code page is a setting shared by later calls, so the test that changes it puts it
// back.
TEST(CSystemError, AppendsTheSystemTextOfTheCode)
{
    CSystemError error;
    EXPECT_STREQ(error.GetErrorMessage("Opening /nonexistent/x", 2),
                 "Opening /nonexistent/x\nOS Error: 2 - No such file or directory");
    // A context this long shows that the message is not cut to a fixed size.
    const std::string longContext(2000, 'c');
    const std::string message = error.GetErrorMessage(longContext.c_str(), 13);
    EXPECT_EQ(message, longContext + "\nOS Error: 13 - Permission denied");
}

TEST(CCSVString, DecodesQuotedValues)
{
    // Blanks before an opening quote are dropped, but without a quote they are part of the value.
    // A doubled quote stands for one, a single quote ends the value so that cd is lost, and a
    // missing closing quote lets the value run to the end.
    struct
    {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"", ""},           {"  abc", "  abc"},         {"   ", "   "}, {"  \"a\"\"b\"", "a\"b"},
        {"\"ab\"cd", "ab"}, {"\"unclosed", "unclosed"}, {"\"\"", ""},
    };
    // One object serves all the cases, so a result must not carry anything over from the call
    // before.
    CCSVString csv;
    EXPECT_EQ(csv.ConvertFromCSV(nullptr), nullptr);
    for (const auto& c : cases)
        EXPECT_STREQ(csv.ConvertFromCSV(c.text), c.expected) << c.text;
    const std::string big = "\"" + std::string(40000, 'q') + "\"";
    EXPECT_EQ(std::strlen(csv.ConvertFromCSV(big.c_str())), 40000u);
}

TEST(CharBuffers, ParseCharValueAndUnescape)
{
    EXPECT_EQ(ParseCharValue(nullptr), 0);
    EXPECT_EQ(ParseCharValue("0x09"), '\t');
    EXPECT_EQ(ParseCharValue("0X7c"), '|');
    // Only the low byte is kept: 0x141 becomes 0x41, the letter A.
    EXPECT_EQ(ParseCharValue("0x141"), 'A');
    EXPECT_EQ(ParseCharValue(","), ',');
    EXPECT_EQ(ParseCharValue("0"), '0');
    // With no hex digits after the prefix, the text counts as plain and its first character is the
    // answer.
    EXPECT_EQ(ParseCharValue("0xZZ"), '0');

    // A hex escape needs two digits and may stand inside a word. Whatever is not a known escape
    // stays as written, the lone backslash at the end included.
    struct
    {
        const char* source;
        const char* expected;
    } const cases[] = {
        {"a\\tb\\r\\n", "a\tb\r\n"}, {"\\\\", "\\"}, {"\\q", "\\q"},
        {"x0x41y", "xAy"},           {"0x4", "0x4"}, {"0xZZ", "0xZZ"},
        {"end\\", "end\\"},
    };
    for (const auto& c : cases)
    {
        char out[64];
        EXPECT_STREQ(UnescapeControlChars(c.source, out), c.expected) << c.source;
    }
    char untouched[4] = "abc";
    // A null source hands back the caller's buffer and writes nothing into it, not even a
    // terminator.
    EXPECT_EQ(UnescapeControlChars(nullptr, untouched), untouched);
    EXPECT_STREQ(untouched, "abc");
}

TEST(CharBuffers, WordListsAndEdits)
{
    // Commas and blanks both separate words, and case is ignored.
    EXPECT_TRUE(IsWordInList("A, B,C", "b"));
    EXPECT_FALSE(IsWordInList("AB,B", "B"));
    EXPECT_TRUE(IsWordInList("x y z", "Z"));
    EXPECT_FALSE(IsWordInList("", "a"));
    EXPECT_FALSE(IsWordInList(nullptr, "a"));

    // Starts at -1 so that a length left unwritten would show. Eight characters with three quotes
    // give 11.
    int length = -1;
    EXPECT_EQ(DoubleCharInText("it's 'x'", '\'', &length), "it''s ''x''");
    EXPECT_EQ(length, 11);
    EXPECT_EQ(DoubleCharInText(nullptr, '\'', &length), "");
    EXPECT_EQ(length, 0);

    // The replacement holds the pattern: each replacement is made once, no endless loop.
    std::string text = "a.b.c";
    EXPECT_EQ(ReplaceAllInPlace(text, ".", ".."), "a..b..c");
    text = std::string(5000, 'x');
    EXPECT_EQ(ReplaceAllInPlace(text, "x", "yy").size(), 10000u);
    text = "abc";
    // An empty pattern is found at any position, so the text has to come back as it was.
    EXPECT_EQ(ReplaceAllInPlace(text, "", "z"), "abc");

    char chars[] = "a-b-c";
    EXPECT_STREQ(ReplaceChar(chars, '-', '_'), "a_b_c");
    EXPECT_EQ(ReplaceChar(static_cast<char*>(nullptr), '-', '_'), nullptr);
}

TEST(CExportDelimiters, PlaceholdersFollowTheTarget)
{
    const CExportDelimiters iq(DB_VERSION_INFO(3, 3, 16, 0, -1, -1, 36, -1, -1, -1, -1, -1));
    EXPECT_STREQ(iq.columnPlaceholder, "CDEL");
    EXPECT_STREQ(iq.linePlaceholder, "LDEL");
    // Differs from the version above only in the second number, and that alone changes the
    // placeholders.
    const CExportDelimiters other(DB_VERSION_INFO(3, 1, 16, 0, -1, -1, 36, -1, -1, -1, -1, -1));
    EXPECT_STREQ(other.columnPlaceholder, "__MIGRAVA_CDEL__");
    EXPECT_STREQ(other.linePlaceholder, "__MIGRAVA_LDEL__");
    EXPECT_EQ(other.columnDelimiter, " ");
    EXPECT_EQ(other.lineDelimiter, "\r\n");
    EXPECT_EQ(other.lineDelimiterText, "\\r\\n");
    // Counts the real characters, CR and LF; the text form above spells them out in four.
    EXPECT_EQ(other.lineDelimiterLength, 2);
    EXPECT_TRUE(other.lineDelimiterIsDefault);
    EXPECT_EQ(other.quoteChar, '"');
}

TEST(CodePage, ConvertsThroughTheAnsiSetting)
{
    std::string out;
    EXPECT_EQ(Utf8ToAnsi(nullptr, out), "");
    EXPECT_EQ(Utf8ToAnsi("h\xC3\xA9", out), "h\xC3\xA9"); // UTF-8 is the default page

    // Stays in force for the conversions that follow, so the order of these lines matters.
    SetAnsiCodePage("CP1251");
    EXPECT_EQ(Utf8ToAnsi("\xD0\x96x", out), "\xC6x"); // Cyrillic Zhe
    EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD", out), "?");  // not in the page
    EXPECT_EQ(AnsiToUtf8("\xC6", out), "\xD0\x96");
    EXPECT_EQ(AnsiToWide("\xC6"), L"\x0416");
    EXPECT_EQ(WideToAnsi(L"\x0416\x4E2D"), "\xC6?");

    // A double-byte page needs more bytes than UTF-16 units: nothing is cut.
    SetAnsiCodePage("CP932");
    // Two characters are two UTF-16 units but four bytes in this page, so a buffer sized by units
    // would cut the text in half. The caller owns the block and releases it with free.
    char* block = Utf8ToAnsiAlloc("\xE6\x97\xA5\xE6\x9C\xAC");
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "\x93\xFA\x96\x7B");
    std::free(block);
    // Puts the shared setting back, or later tests would convert through CP932.
    SetAnsiCodePage("");
    EXPECT_EQ(GetAnsiCodePage(), "UTF-8");

    EXPECT_TRUE(HasUtf8Bom("\xEF\xBB\xBFx"));
    EXPECT_TRUE(HasUtf8Bom("\xEF\xBB\xBF"));
    // Two of the three bytes are not a mark, while the three alone, with no text after them, are.
    EXPECT_FALSE(HasUtf8Bom("\xEF\xBB"));
    EXPECT_FALSE(HasUtf8Bom(nullptr));
}
