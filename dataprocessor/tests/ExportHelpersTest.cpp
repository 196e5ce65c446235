// Hexadecimal values, doubled characters, file references and file positions of the exporter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "DataOutputer.h"
#include "ExportHelpers.h"

// The buffer is filled with # first: four bytes give eight digits, and the two # left at the end
// prove that no terminator is added. A null source, a null target or a zero length leaves the
// buffer as it was.
TEST(ExportHelpers, EncodeHexWritesUpperCasePairsWithoutTerminator)
{
    const unsigned char bytes[] = {0x00, 0x7F, 0xFF, 0xA5};
    char out[10];
    std::memset(out, '#', sizeof out);
    EncodeHex(bytes, out, 4);
    EXPECT_EQ("007FFFA5##", std::string(out, 10));
    EncodeHex(nullptr, out, 1);
    EncodeHex(bytes, nullptr, 1);
    EncodeHex(bytes, out, 0);
    EXPECT_EQ("007FFFA5##", std::string(out, 10));
}

// The vector starts with one byte to show that decoding appends. Malformed text adds nothing at
// all: in "41 2" the valid first pair is not kept either. Digits of both cases are accepted, and
// empty text is a success that adds nothing.
TEST(ExportHelpers, DecodeHexAppendsBytesAndRefusesMalformedText)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"", true, {0x01}},
        {"4142", true, {0x01, 0x41, 0x42}},
        {"00fFa0", true, {0x01, 0x00, 0xFF, 0xA0}},
        {"414", false, {0x01}},
        {"4g", false, {0x01}},
        {"41 2", false, {0x01}},
    };
    for (const Case& c : cases)
    {
        std::vector<unsigned char> bytes{0x01};
        EXPECT_EQ(c.ok, DecodeHex(c.text, bytes)) << c.text;
        EXPECT_EQ(c.bytes, bytes) << c.text;
    }
    const unsigned char all[] = {0x00, 0x10, 0x9F, 0xFE};
    char hex[8];
    EncodeHex(all, hex, 4);
    std::vector<unsigned char> back;
    // EncodeHex left no terminator, so the string is built from the explicit length of 8.
    ASSERT_TRUE(DecodeHex(std::string(hex, 8), back));
    EXPECT_EQ(std::vector<unsigned char>(all, all + 4), back);
}

// Unlike DecodeHex, this discards what the vector held, here six bytes. A null range gives just
// the two quotes, and a quote inside the value is copied once, not doubled.
TEST(ExportHelpers, QuoteBytesReplacesTheVector)
{
    std::vector<unsigned char> bytes{9, 9, 9, 9, 9, 9};
    QuoteBytes(nullptr, nullptr, bytes);
    EXPECT_EQ(std::vector<unsigned char>({'"', '"'}), bytes);
    const unsigned char value[] = {'a', 0, '"'};
    QuoteBytes(value, value + 3, bytes);
    EXPECT_EQ(std::vector<unsigned char>({'"', 'a', 0, '"', '"'}), bytes);
}

// The target needs room for twice the source length. The result is read by the returned length: 5
// characters with two quotes give 7, and a zero byte in the source counts like any other. A null
// source gives length 0.
TEST(ExportHelpers, DoubleCharacterDoublesEveryOccurrence)
{
    char out[16];
    size_t length = 99;
    EXPECT_EQ(out, DoubleCharacter("a\"b\"c", out, '"', 5, &length));
    EXPECT_EQ("a\"\"b\"\"c", std::string(out, length));
    EXPECT_EQ(7u, length);
    DoubleCharacter("||", out, '|', 2, &length);
    EXPECT_EQ("||||", std::string(out, length));
    DoubleCharacter("a\0|b", out, '|', 4, &length);
    EXPECT_EQ(std::string("a\0||b", 5), std::string(out, length));
    DoubleCharacter(nullptr, out, '"', 5, &length);
    EXPECT_EQ(0u, length);
}

TEST(ExportHelpers, ReplaceBackslashesCountsReplacements)
{
    std::string path = "C:\\data\\lob\\10000";
    EXPECT_EQ(3, ReplaceBackslashes(path));
    EXPECT_EQ("C:/data/lob/10000", path);
    std::string empty;
    EXPECT_EQ(0, ReplaceBackslashes(empty));
    // In UTF-8 the bytes of a multi-byte character are all 0x80 or above, so none can be mistaken
    // for a backslash and both characters survive.
    std::string text = "\xc3\xa4\\\xe2\x82\xac\\";
    EXPECT_EQ(2, ReplaceBackslashes(text));
    EXPECT_EQ("\xc3\xa4/\xe2\x82\xac/", text);
}

TEST(ExportHelpers, FileSizeIsTheCurrentPosition)
{
    FILE* f = tmpfile();
    ASSERT_NE(nullptr, f);
    const int fd = fileno(f);
    // Writes through the descriptor, past the stream's own buffer, so the file position is 6 at
    // once.
    ASSERT_EQ(6, write(fd, "abcdef", 6));
    int64_t value = -1;
    ASSERT_TRUE(MVGetFileSizeEx(fd, &value));
    EXPECT_EQ(6, value);
    int64_t at = -1;
    ASSERT_TRUE(MVSetFilePointerEx(fd, -4, &at, MVOutput::kFileCurrent));
    EXPECT_EQ(2, at);
    ASSERT_TRUE(MVSetFilePointerEx(fd, 0, &at, MVOutput::kFileBegin));
    ASSERT_TRUE(MVGetFileSizeEx(fd, &value));
    EXPECT_EQ(0, value) << "the position, not the length on disk";
    const int64_t far = int64_t{6} << 30;
    // Counts from the 6 bytes on disk, giving 6 GiB + 6; a seek past the end is allowed and needs
    // 64-bit offsets. A negative target, an unknown move method and a bad descriptor are refused
    // below.
    ASSERT_TRUE(MVSetFilePointerEx(fd, far, &at, MVOutput::kFileEnd));
    EXPECT_EQ(far + 6, at);
    EXPECT_FALSE(MVSetFilePointerEx(fd, -1, &at, MVOutput::kFileBegin));
    EXPECT_FALSE(MVSetFilePointerEx(fd, 0, &at, 3));
    EXPECT_FALSE(MVGetFileSizeEx(-1, &value));
    fclose(f);
}

// Entities are decoded in both attributes. An element with another name and a row without a ref
// are skipped without failing the parse.
TEST(ExportHelpers, ValueCorrelationMapsEachCurrentValueToItsReference)
{
    std::map<std::string, std::string> map;
    ASSERT_TRUE(ParseValueCorrelation("<Row cur=\"1\" ref=\"A&amp;B\"/><Row cur=\"a &quot;q&quot; &lt;\" "
                                      "ref=\"x\"/><Other cur=\"9\" ref=\"9\"/><Row cur=\"2\"/>",
                                      map));
    const std::map<std::string, std::string> expected = {{"1", "A&B"}, {"a \"q\" <", "x"}};
    EXPECT_EQ(expected, map);
    // Text that is no row list gives no map; an empty option is an empty map.
    EXPECT_FALSE(ParseValueCorrelation("<Row cur=\"1\"", map));
    // The two entries from the first parse are gone: a failed parse empties the map and does not
    // leave old values behind.
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(ParseValueCorrelation("", map));
}

TEST(ExportHelpers, InformixIntervalsInDays)
{
    // The value becomes seconds over 86400, with ten fraction digits: 1:30:00 is 5400 / 86400 =
    // 0.0625, and 1440 minutes make exactly one day. The type name is matched in either case.
    const struct
    {
        const char* type;
        const char* value;
        const char* days; // nullptr: not a form read in days
    } cases[] = {
        {"INTERVAL DAY(2) TO SECOND", "1 12:00:00", "1.5000000000"},
        {"interval day(3) to minute", "2 06:00", "2.2500000000"},
        {"INTERVAL DAY(2) TO HOUR", "0 12", "0.5000000000"},
        {"INTERVAL HOUR(2) TO SECOND", "1:30:00", "0.0625000000"},
        {"INTERVAL MINUTE(4) TO SECOND", "1440:00", "1.0000000000"},
        {"INTERVAL SECOND(5) TO SECOND", "43200", "0.5000000000"},
        {"INTERVAL YEAR(4) TO MONTH", "1-06", nullptr},
        {"VARCHAR(10)", "5", nullptr},
    };
    for (const auto& c : cases)
    {
        // A refused type, such as a year to month interval, has to leave the output string alone.
        std::string out = "unchanged";
        EXPECT_EQ(c.days != nullptr, IntervalToDays(c.type, c.value, out)) << c.type;
        EXPECT_EQ(c.days != nullptr ? c.days : "unchanged", out) << c.type;
    }
}

// The column list replaces whatever the query selected, and a limit is dropped. ONLY is kept just
// when it stands as a word after the outer FROM, so a quoted name, a subquery or a longer word
// like onlyx does not count. Geometry adds the alias c.
TEST(ExportHelpers, CorrectedSelectReadsTheTableAsItsOwnQueryDoes)
{
    struct Case
    {
        const char* query;
        bool geometry;
        const char* expected;
    };
    const Case cases[] = {
        {"select a, b from ONLY public.parent", false, "select a, b from ONLY public.parent"},
        {"SELECT a FROM only public.parent limit 1;", false, "select a, b from ONLY public.parent"},
        {"select * from public.parent", false, "select a, b from public.parent"},
        {"select \"from only\" from public.parent", false, "select a, b from public.parent"},
        {"select (select 1 from only x) from public.parent", false, "select a, b from public.parent"},
        {"select onlyx from public.parent", false, "select a, b from public.parent"},
        {"select a from public.parent", true, "select a, b from public.parent c"},
        {"", false, "select a, b from public.parent"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CorrectedSelect("a, b", "public.parent", c.query, c.geometry)) << c.query;
}
