// PC/IXF records: the C and D records of every column writer, the H, T and A records, and files
// split into parts, read back by the test reader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CODBCManager.h"
#include "PCIXFDataWritter.h"
#include "PCIXFFile.h"
#include "ExportTestSupport.h"

namespace
{

using ExportTest::Column;
using ExportTest::Hex;

// Builds the string with an explicit size because the record is raw bytes without a terminator.
// The tests then pick fields out of it by fixed offset with substr.
std::string ColumnRecord(const PCIXFDataWritter& writer)
{
    unsigned char record[PCIXF::kColumnRecordSize];
    writer.GetColumnRecord(record);
    return std::string(reinterpret_cast<char*>(record), sizeof record);
}

using ExportTest::RunText;

// Runs the Python reader over the parts in the order given and returns what it prints. Standard
// error is merged into the text, so a reader that fails leaves its message in the assertion
// output. Paths are put in single quotes, so they must not contain one themselves.
std::string ReadIxf(const std::vector<std::string>& parts, int* status = nullptr)
{
    // The expected texts contain non-ASCII characters such as é, so the reader's output encoding
    // is fixed here instead of depending on the locale of the machine.
    std::string command = "PYTHONIOENCODING=utf-8 python3 " MV_TEST_DIR "/tests/tools/ixf_reader.py";
    for (const std::string& p : parts)
        command += " '" + p + "'";
    return RunText(command + " 2>&1", status);
}

// Empties and recreates a folder of a fixed name, so files left by an earlier run cannot be read
// as parts or LOB files of this one. Two tests must not share a name.
std::string TempFolder(const char* name)
{
    std::string dir = ::testing::TempDir() + "/" + name;
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    return dir;
}

} // namespace

// Checks the C record from its first byte to its last. It starts with a six-digit length that
// leaves out those six digits: 872 + 6 = 878 bytes. Then come 'C', a three-digit name length and
// the name, blank-padded to 256 characters. The name therefore ends at offset 266, where the
// nullable flag stands.
TEST(PCIXFRecords, ColumnRecordsCarryTypeLengthAndCodePagePerWriter)
{
    struct Case
    {
        const char* type;
        uint32_t size;
        int16_t scale;
        const char* code;
        // The five-character length field means something different per type. DECIMAL packs
        // precision and scale, so (5,2) gives "00502", and without parentheses it falls back to
        // "00500". VARCHAR(10) is doubled to 20 in code page 1252, and VARCHAR(30000) is capped at
        // 32767 instead of reaching 60000. Bit data takes 16 from the type text although the
        // column size is 36. INTEGER and DATE leave the field blank.
        const char* length;
        // The context's first code page for character, integer and decimal columns, but zeros for
        // bit data, floating point, graphic, TIME, BLOB and DBCLOB columns.
        const char* sbcp;
    } cases[] = {
        {"INTEGER", 10, 0, "496", "     ", "01252"},
        {"SMALLINT", 5, 0, "500", "     ", "01252"},
        {"BIGINT", 19, 0, "492", "     ", "01252"},
        {"DOUBLE", 15, 0, "480", "00008", "00000"},
        {"REAL", 7, 0, "480", "00008", "00000"},
        {"CHAR(8)", 8, 0, "452", "00008", "01252"},
        {"CHAR(16) FOR BIT DATA", 36, 0, "452", "00016", "00000"},
        {"GRAPHIC(10)", 10, 0, "468", "00010", "00000"},
        {"DECIMAL(5,2)", 5, 2, "484", "00502", "01252"},
        {"NUMERIC(12, 3)", 12, 3, "484", "01203", "01252"},
        {"DECIMAL", 9, 0, "484", "00500", "01252"},
        {"VARCHAR(10)", 10, 0, "448", "00020", "01252"},
        {"VARCHAR(30000)", 30000, 0, "448", "32767", "01252"},
        {"LONG VARCHAR", 0, 0, "456", "32767", "01252"},
        {"VARGRAPHIC(20)", 20, 0, "464", "00020", "00000"},
        {"LONG VARGRAPHIC", 16350, 0, "472", "16350", "00000"},
        {"TIMESTAMP(6)", 26, 6, "392", "00006", "01252"},
        {"TIME", 8, 0, "388", "     ", "00000"},
        {"DATE", 10, 0, "384", "     ", "01252"},
        {"BLOB(1M)", 1048576, 0, "916", "00267", "00000"},
        {"CLOB(1M)", 1048576, 0, "920", "00267", "01252"},
        {"DBCLOB(1M)", 1048576, 0, "924", "00267", "00000"},
    };
    PCIXFContext context(1252, 1200);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Column column(c.size, c.scale, true);
        // The 7 is the column number found at offset 290 as "007". The 3 appears nowhere in the
        // record, which the checks below cover completely.
        auto writer = CreatePCIXFDataWritter(context, &column.desc, 7, 3, c.type, "COL_A");
        ASSERT_NE(nullptr, writer);
        const std::string r = ColumnRecord(*writer);
        EXPECT_EQ("000872C005COL_A", r.substr(0, 15));
        EXPECT_EQ(std::string(251, ' '), r.substr(15, 251));
        EXPECT_EQ("YNYN R", r.substr(266, 6));
        EXPECT_EQ(c.code, r.substr(272, 3));
        EXPECT_EQ(c.sbcp, r.substr(275, 5));
        EXPECT_EQ("00000", r.substr(280, 5));
        EXPECT_EQ(c.length, r.substr(285, 5));
        EXPECT_EQ("007000001", r.substr(290, 9));
        EXPECT_EQ(std::string(30, ' '), r.substr(299, 30));
        // Comparing the codes as text works because they all have three digits. For the LOB codes
        // the real size goes into the 20-digit field at offset 329, while the ordinary length
        // field holds 00267.
        const bool lob = std::string(c.code) >= "916";
        EXPECT_EQ(lob ? "00000000000001048576" : std::string(20, '0'), r.substr(329, 20));
        EXPECT_EQ(std::string(878 - 349, '0'), r.substr(349));
    }
    // Covers the other value of the nullable flag, and also shows that a type name in lower case
    // is recognized.
    Column notNull(4, 0, false);
    auto writer = CreatePCIXFDataWritter(context, &notNull.desc, 1, 0, "integer", "N");
    EXPECT_EQ('N', ColumnRecord(*writer)[266]);
}

// Several type names contain a shorter one: TIMESTAMP contains TIME, LONG VARCHAR contains
// VARCHAR, DBCLOB contains CLOB and VARGRAPHIC contains GRAPHIC. Matching the shorter name first
// would give the wrong code, for example 388 instead of 392 for TIMESTAMP(3). A type without a
// writer yields a null pointer, not an exception.
TEST(PCIXFRecords, WriterFollowsTheFirstTypeTextInTheTypeOrder)
{
    struct Case
    {
        const char* type;
        const char* code; // null: no writer
    } cases[] = {
        {"TIMESTAMP(3)", "392"}, {"DOUBLE PRECISION", "480"}, {"LONG VARCHAR FOR BIT DATA", "456"},
        {"DBCLOB(2K)", "924"},   {"VARGRAPHIC(4)", "464"},    {"XML", nullptr},
        {"BOOLEAN", nullptr},    {"ROWID", nullptr},          {"TIME", "388"},
    };
    PCIXFContext context(1208, 1200);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Column column(10);
        auto writer = CreatePCIXFDataWritter(context, &column.desc, 1, 0, c.type, "C");
        if (c.code == nullptr)
        {
            EXPECT_EQ(nullptr, writer);
            continue;
        }
        ASSERT_NE(nullptr, writer);
        EXPECT_EQ(c.code, ColumnRecord(*writer).substr(272, 3));
    }
}

// Expected bytes follow a few rules. A nullable column puts two bytes first, 0000 for a value and
// ffff for NULL, and a NULL INTEGER still carries its four zero bytes. Integers and length
// prefixes are little-endian, while graphic characters are big-endian UTF-16. Packed decimals end
// in a sign nibble, c or d, so DECIMAL(5,2) turns -12.5 into 01250d, and the even precision of
// DECIMAL(4,0) gains a leading zero: 00007c.
TEST(PCIXFRecords, DataRecordsEncodeEachValue)
{
    struct Case
    {
        const char* type;
        uint32_t size;
        bool nullable;
        const char* value;  // null: NULL
        // CHAR values are padded with blanks, and surplus trailing blanks are dropped, so "ab"
        // followed by three blanks fits CHAR(3). The length prefix of VARCHAR counts converted
        // bytes: "Zoë" is 3 in code page 1252 and 4 in 1208. For VARGRAPHIC it counts characters,
        // not bytes.
        const char* record; // the record after its first 14 bytes, in hexadecimal
        int codePage;
    } cases[] = {
        {"INTEGER", 10, true, nullptr, "ffff00000000", 1252},
        {"INTEGER", 10, false, "-2", "feffffff", 1252},
        {"SMALLINT", 5, true, "300", "00002c01", 1252},
        {"BIGINT", 19, false, "-9223372036854775808", "0000000000000080", 1252},
        {"DECIMAL(5,2)", 5, false, "-12.5", "01250d", 1252},
        {"DECIMAL(4,0)", 4, false, "7", "00007c", 1252},
        {"DECIMAL", 9, false, "-123", "00123d", 1252},
        {"DECIMAL(7,2)", 7, false, "0.10", "0000010c", 1252},
        {"FLOAT", 15, false, "1,5", "000000000000f83f", 1252},
        {"VARCHAR(10)", 10, false, "", "0000", 1252},
        {"VARCHAR(10)", 10, true, nullptr, "ffff0000", 1252},
        {"VARCHAR(10)", 10, true, "Zo\xc3\xab",
         "0000"
         "03005a6feb",
         1252},
        {"VARCHAR(10)", 10, false, "Zo\xc3\xab", "04005a6fc3ab", 1208},
        {"CHAR(5)", 5, false, "ab", "6162202020", 1252},
        {"CHAR(3)", 3, false, "ab   ", "616220", 1252},
        {"CHAR(16) FOR BIT DATA", 36, false, "00112233-4455-6677-8899-aabbccddeeff",
         "00112233445566778899aabbccddeeff", 1252},
        {"GRAPHIC(3)", 3, false, "\xc3\xa9", "00e900200020", 1252},
        {"VARGRAPHIC(20)", 20, false, "a\xc3\xa9", "0200006100e9", 1252},
        {"TIMESTAMP", 26, false, "2024-01-02 03:04:05.123",
         "323032342d30312d30322d30332e30342e30352e313233303030", 1252},
        {"TIMESTAMP", 26, false, "2024-01-02 03:04:05",
         "323032342d30312d30322d30332e30342e30352e303030303030", 1252},
        {"TIME", 8, false, "23:59:58", "32332e35392e3538", 1252},
        {"DATE", 10, true, "2024-02-29", "0000323032342d30322d3239", 1252},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + (c.value != nullptr ? c.value : "NULL"));
        PCIXFContext context(c.codePage, 1200);
        // The column's scale is left at 0 even for DECIMAL(5,2), so the two fraction digits
        // expected there must come from the type text.
        Column column(c.size, 0, c.nullable);
        auto writer = CreatePCIXFDataWritter(context, &column.desc, 12, 0, c.type, "C");
        ASSERT_NE(nullptr, writer);
        column.Set(c.value);
        size_t length = 0;
        const unsigned char* record = writer->GetColumnData(length);
        // Has to stop the test, because length - 14 is unsigned and would wrap around to a huge
        // size for a shorter record.
        ASSERT_GE(length, 14u);
        char head[16];
        // The length printed in the record leaves out its own six digits. A NOT NULL INTEGER takes
        // 14 + 4 = 18 bytes and so starts with 000012. D012 carries the column number 12 passed to
        // the factory.
        std::snprintf(head, sizeof head, "%06zuD012    ", length - 6);
        EXPECT_EQ(head, std::string(reinterpret_cast<const char*>(record), 14));
        EXPECT_EQ(c.record, Hex(record + 14, length - 14));
    }
}

// GetColumnData reports a value it cannot encode by throwing PCIXFError instead of truncating or
// rounding. DECIMAL(5,2) leaves 5 - 2 = 3 integer digits, so 1234.5 is refused, and 1.234 is
// refused for its third fraction digit. Dates are checked against the calendar, which rules out
// 2023-04-31.
TEST(PCIXFRecords, ValuesTheRecordsCannotCarryFailWithTheReason)
{
    const std::string longText(40000, 'x');
    struct Case
    {
        const char* type;
        uint32_t size;
        std::string value;
        // Only a part of the message is compared. Byte positions in it start at 1 and refer to the
        // UTF-8 input: the euro sign takes bytes 1 to 3 and exists in code page 1252, so the
        // character after it is reported at byte 4.
        const char* reason;
        int codePage;
    } cases[] = {
        {"VARCHAR(32000)", 32000, longText, "40000 bytes is longer than the 32767", 1208},
        {"LONG VARCHAR", 0, longText, "40000 bytes is longer than the 32767", 1208},
        {"DECIMAL(5,2)", 5, "1234.5", "more than 3 integer digits", 1252},
        {"DECIMAL(5,2)", 5, "1.234", "more than 2 fraction digits", 1252},
        {"DECIMAL(5,2)", 5, "1e3", "not a decimal number", 1252},
        {"DATE", 10, "10000-01-01", "not a DATE", 1252},
        {"DATE", 10, "2024-01-02 BC", "not a DATE", 1252},
        {"DATE", 10, "1000-00-00", "not a DATE", 1252},
        {"DATE", 10, "2023-04-31", "not a DATE", 1252},
        {"TIMESTAMP", 26, "10000-01-01 00:00:00", "not a TIMESTAMP", 1252},
        {"TIME", 8, "7:00", "not a TIME", 1252},
        {"VARCHAR(10)", 10,
         "a\xc5\x82"
         "b",
         "\"\xc5\x82\" (UTF-8 C582) at byte 2 is not in code page 1252", 1252},
        {"CHAR(4)", 4,
         "\xe2\x82\xac"
         "\xe4\xb8\xad",
         "(UTF-8 E4B8AD) at byte 4 is not in code page 1252", 1252},
        {"CHAR(2)", 2, "abc", "CHAR value of 3 bytes is longer than its 2 bytes", 1252},
        {"INTEGER", 10, "3000000000", "out of range for INTEGER", 1252},
        {"SMALLINT", 5, "-40000", "out of range for SMALLINT", 1252},
        {"CHAR(16) FOR BIT DATA", 16, "not-a-uuid", "not hexadecimal", 1252},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        PCIXFContext context(c.codePage, 1200);
        Column column(c.size, 2, false);
        auto writer = CreatePCIXFDataWritter(context, &column.desc, 1, 0, c.type, "C");
        ASSERT_NE(nullptr, writer);
        column.Set(c.value.data(), c.value.size());
        size_t length = 0;
        try
        {
            writer->GetColumnData(length);
            // Reached only when GetColumnData returns normally, which would otherwise let the case
            // pass unnoticed.
            ADD_FAILURE() << "no failure";
        }
        catch (const PCIXFError& e)
        {
            EXPECT_NE(nullptr, std::strstr(e.what(), c.reason)) << e.what();
        }
    }
}

// Pins the limits set by fixed-width fields: 256 characters for a column or table name and three
// digits for a column number, so 1000 is refused. An unsupported code page is rejected as soon as
// the context is constructed.
TEST(PCIXFRecords, NamesAndNumbersLongerThanTheirFieldsAreRefused)
{
    PCIXFContext context(1252, 1200);
    Column column(4);
    EXPECT_THROW(CreatePCIXFDataWritter(context, &column.desc, 1, 0, "INTEGER", std::string(300, 'n')),
                 PCIXFError);
    EXPECT_NE(nullptr, CreatePCIXFDataWritter(context, &column.desc, 1, 0, "INTEGER", std::string(256, 'n')));
    EXPECT_THROW(CreatePCIXFDataWritter(context, &column.desc, 1000, 0, "INTEGER", "C"), PCIXFError);
    unsigned char table[PCIXF::kTableRecordSize];
    EXPECT_THROW(MakeTableRecord(table, std::string(257, 't'), 1), PCIXFError);
    EXPECT_THROW(PCIXFContext(99, 1200), PCIXFError);
    char digits[8];
    GetDB2Identifier(42, 6, digits);
    // The length is passed explicitly, so the check does not depend on a terminator after the
    // digits. The calls below refuse 100000 in five digits and a negative number.
    EXPECT_EQ("000042", std::string(digits, 6));
    EXPECT_THROW(GetDB2Identifier(100000, 5, digits), PCIXFError);
    EXPECT_THROW(GetDB2Identifier(-1, 5, digits), PCIXFError);
}

// Spells out the fixed records byte by byte. In the header, 00005 after the date and time is the
// number of records before the data: H, T and the three C records. The two code pages follow it as
// 01208 and 01200.
TEST(PCIXFRecords, HeaderTableAndApplicationRecordsFollowTheLayout)
{
    PCIXFContext context(1208, 1200);
    std::tm now{};
    // std::tm counts years from 1900 and months from 0, so these values must come out as 20260105.
    now.tm_year = 2026 - 1900;
    now.tm_mon = 0;
    now.tm_mday = 5;
    now.tm_hour = 7;
    now.tm_min = 8;
    now.tm_sec = 9;
    unsigned char header[PCIXF::kHeaderRecordSize];
    MakePCIXFHeaderRecord(header, 3, now, context);
    EXPECT_EQ("000051HIXF0002DB2    02.0020260105070809000050120801200  ",
              std::string(reinterpret_cast<char*>(header), sizeof header));
    unsigned char table[PCIXF::kTableRecordSize];
    MakeTableRecord(table, "ORDERS", 3);
    const std::string t(reinterpret_cast<char*>(table), sizeof table);
    EXPECT_EQ("001604T006ORDERS", t.substr(0, 16));
    // The name field is 256 wide, so ORDERS leaves 250 blanks. The column count stands near the
    // end of this stretch as 00003.
    EXPECT_EQ(std::string(250, ' ') + "000" + std::string(256 + 12, ' ') + "CMPC   I00003" +
                  std::string(32, ' '),
              t.substr(16, 582 - 16));
    // This tail is made of zero bytes, unlike the '0' characters that fill the end of a C record.
    // It brings the table record to 582 + 1028 = 1610 bytes.
    EXPECT_EQ(std::string(4 * 257, '\0'), t.substr(582));
    unsigned char application[PCIXF::kApplicationRecordSize];
    // The date and time of the A record are taken from the finished header, so the header has to
    // be built first.
    MakeApplicationRecord(application, header);
    EXPECT_EQ("000028ADB2    02.00E20260105070809", std::string(reinterpret_cast<char*>(application), 34));
}

// The writers keep pointers to the column descriptions, so setting a new value and calling
// WriteRow is enough to write the next row. Start comes before the rows and Finish after the last
// one. The file gets plain pointers, while owned keeps the writers alive for as long as the file
// uses them.
TEST(PCIXFFile, PartsRepeatTheLayoutAndHoldWholeRowsTheReaderLoads)
{
    const std::string dir = TempFolder("ixf_parts");
    PCIXFContext context(1252, 1200);
    Column id(10, 0, false), name(20, 0, true), amount(7, 2, true);
    std::vector<std::unique_ptr<PCIXFDataWritter>> owned;
    owned.push_back(CreatePCIXFDataWritter(context, &id.desc, 1, 0, "INTEGER", "ID"));
    owned.push_back(CreatePCIXFDataWritter(context, &name.desc, 2, 1, "VARCHAR(20)", "NAME"));
    owned.push_back(CreatePCIXFDataWritter(context, &amount.desc, 3, 2, "DECIMAL(7,2)", "AMOUNT"));
    std::vector<PCIXFDataWritter*> writers;
    for (auto& w : owned)
        writers.push_back(w.get());
    std::vector<std::string> parts;
    // Each row's data records are 18 + 20 + 22 bytes and more: a part of 100 bytes holds two rows.
    PCIXFFile file(
        context,
        [&](int part)
        {
            // Called when a part is opened, with 0 for the first, giving t.ixf, t.ixf.1 and
            // t.ixf.2. Collecting the paths here gives the reader its parts in writing order.
            parts.push_back(dir + "/t.ixf" + (part == 0 ? std::string() : "." + std::to_string(part)));
            return parts.back();
        },
        100);
    std::tm now{};
    now.tm_year = 126;
    now.tm_mday = 1;
    std::string error;
    ASSERT_TRUE(file.Start("T", now, writers, error)) << error;
    // NULL and the empty string are both present because they must stay distinct in the output, as
    // NULL and ''. The others carry the separator, quotes, a line break and a character that needs
    // conversion.
    const char* names[] = {"a,b", nullptr, "\"q\"\n\xc3\xa9", "", "z"};
    const char* amounts[] = {"1.5", "-0.25", nullptr, "99999.99", "0"};
    for (int row = 0; row < 5; ++row)
    {
        id.Set(std::to_string(row + 1).c_str());
        name.Set(names[row]);
        amount.Set(amounts[row]);
        ASSERT_TRUE(file.WriteRow(error)) << error;
    }
    ASSERT_TRUE(file.Finish(error)) << error;
    // The first row takes 18 + 21 + 20 = 59 bytes and the second 18 + 18 + 20 = 56, which passes
    // the limit of 100, so the next part starts. Five rows split as two, two and one. The H, T and
    // C records, over 4000 bytes in a part, do not count towards the limit, or every row would
    // have had its own part.
    ASSERT_EQ(3u, parts.size());
    int status = 0;
    const std::string text = ReadIxf(parts, &status);
    ASSERT_EQ(0, status) << text;
    // The reader prints the layout once for all parts. VARCHAR(20) appears with the doubled length
    // 00040, and amounts come back with the two digits of their scale, so 0 reads as 0.00.
    EXPECT_EQ("H 000051HIXF0002DB2    02.0020260101000000000050125201200  \n"
              "T T 00003\n"
              "C ID 496 N       01252 00000 001 00000000000000000000\n"
              "C NAME 448 Y 00040 01252 00000 002 00000000000000000000\n"
              "C AMOUNT 484 Y 00702 01252 00000 003 00000000000000000000\n"
              "R 1|'a,b'|1.50\n"
              "R 2|NULL|-0.25\n"
              "R 3|'\"q\"\\né'|NULL\n"
              "R 4|''|99999.99\n"
              "R 5|'z'|0.00\n"
              "A 3\n",
              text);
}

// With no writers WriteRow still succeeds but adds nothing, so the total is the H, T and A records
// alone: 57 + 1610 + 34 bytes. The header's record count is then 2. A part size of 0 leaves the
// file unsplit.
TEST(PCIXFFile, TableWithoutSupportedColumnsHasOnlyHeaderAndTable)
{
    const std::string dir = TempFolder("ixf_empty");
    PCIXFContext context(1252, 1200);
    PCIXFFile file(
        context, [&](int) { return dir + "/e.ixf"; }, 0);
    std::string error;
    ASSERT_TRUE(file.Start("EMPTY", std::tm{}, {}, error)) << error;
    ASSERT_TRUE(file.WriteRow(error));
    ASSERT_TRUE(file.Finish(error));
    int status = 0;
    const std::string text = ReadIxf({dir + "/e.ixf"}, &status);
    ASSERT_EQ(0, status) << text;
    EXPECT_NE(std::string::npos, text.find("00002012520120"));
    EXPECT_NE(std::string::npos, text.find("T EMPTY 00000\nA 1\n")) << text;
    EXPECT_EQ(57 + 1610 + 34, file.TotalBytes());
}

TEST(PCIXFFile, UnwritablePartsAndShortWritesFailWithTheSystemText)
{
    PCIXFContext context(1252, 1200);
    std::string error;
    PCIXFFile missing(
        context, [](int) { return std::string("/nonexistent-folder/t.ixf"); }, 0);
    EXPECT_FALSE(missing.Start("T", std::tm{}, {}, error));
    EXPECT_EQ(0u, error.find("Creating ixf file\nOS Error: 2 - ")) << error;

    Column id(10);
    auto writer = CreatePCIXFDataWritter(context, &id.desc, 1, 0, "INTEGER", "ID");
    PCIXFFile full(
        context, [](int) { return std::string("/dev/full"); }, 0);
    id.Set("1");
    // /dev/full is a Linux device that refuses writes with error 28, no space left. Buffering
    // decides whether Start, WriteRow or Finish notices it first, so any of them may fail, and the
    // chain stops there with its error text intact.
    bool ok = full.Start("T", std::tm{}, {writer.get()}, error) && full.WriteRow(error) && full.Finish(error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(0u, error.find("Writing ixf file\nOS Error: 28 - ")) << error;

    // A value that fails names its writer; the part stays open for the caller to end.
    const std::string dir = TempFolder("ixf_fail");
    Column day(10);
    auto date = CreatePCIXFDataWritter(context, &day.desc, 1, 0, "DATE", "DAY");
    PCIXFFile file(
        context, [&](int) { return dir + "/f.ixf"; }, 0);
    ASSERT_TRUE(file.Start("T", std::tm{}, {date.get()}, error)) << error;
    day.Set("10000-01-01");
    // WriteRow turns the writer's exception into a false result and an error text. FailedWriter
    // then lets the caller find the column at fault.
    EXPECT_FALSE(file.WriteRow(error));
    EXPECT_EQ(date.get(), file.FailedWriter());
    EXPECT_NE(std::string::npos, error.find("10000-01-01")) << error;
}

TEST(PCIXFFile, LobColumnsReferTheirFilesAndTheReaderFindsThem)
{
    const std::string dir = TempFolder("ixf_lob");
    PCIXFContext context(1208, 1200);
    int count = 0;
    // The writers leave storing LOB data to this callback and put the name it returns into the
    // record. The name has no folder, and the reader finds the file beside the PC/IXF file. The
    // callback must be set before the first row is written.
    context.WriteLOB = [&](RSColumnDesc* column, bool)
    {
        const std::string name = "t.ixf.00" + std::to_string(++count) + ".lob";
        // Indicator holds the length of the value in bytes, so embedded zero bytes survive. The
        // temporary stream is closed at the end of the statement, before the reader opens the
        // file.
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(column->Buffer), column->Indicator);
        return name;
    };
    Column blob(1024, 0, true), clob(1024, 0, false);
    auto b = CreatePCIXFDataWritter(context, &blob.desc, 1, 0, "BLOB(1K)", "B");
    auto c = CreatePCIXFDataWritter(context, &clob.desc, 2, 1, "CLOB(1K)", "C");
    PCIXFFile file(
        context, [&](int) { return dir + "/t.ixf"; }, 0);
    std::string error;
    ASSERT_TRUE(file.Start("T", std::tm{}, {b.get(), c.get()}, error)) << error;
    // The value starts with a zero byte, so its length has to be passed; measured as a C string it
    // would be empty.
    blob.Set(std::string("\x00\x01\xff", 3).c_str(), 3);
    clob.Set("long text");
    ASSERT_TRUE(file.WriteRow(error)) << error;
    blob.Set(nullptr);
    clob.Set("");
    ASSERT_TRUE(file.WriteRow(error)) << error;
    ASSERT_TRUE(file.Finish(error)) << error;
    int status = 0;
    const std::string text = ReadIxf({dir + "/t.ixf"}, &status);
    ASSERT_EQ(0, status) << text;
    // The second row shows that a NULL LOB does not call the callback while an empty one does: the
    // empty CLOB gets number 003 and an empty file, with no number spent on the NULL BLOB.
    EXPECT_NE(std::string::npos,
              text.find("R file:t.ixf.001.lob=0001ff|file:t.ixf.002.lob=6c6f6e672074657874\n"
                        "R NULL|file:t.ixf.003.lob=\n"))
        << text;
}

// FileToSingleByte converts a UTF-8 file in place, reading it in pieces. After 65535 letters, C3
// is the last byte of the first 65536 and AB the first byte of the next, so the converter has to
// carry the incomplete character over.
TEST(PCIXFContext, LobFilesAreRewrittenInTheSingleByteCodePageAcrossPieces)
{
    const std::string dir = TempFolder("ixf_lob_text");
    auto readAll = [](const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // "ë" (C3 AB) straddles the first 64 KiB piece; "ł" is missing from code page 1252 far after it.
    const std::string head(65535, 'a');
    const std::string path = dir + "/t.ixf.001.lob";
    std::ofstream(path, std::ios::binary) << head << "\xc3\xab"
                                          << "Zo\xc3\xab";
    PCIXFContext latin(1252, 1200);
    latin.FileToSingleByte(path);
    EXPECT_EQ(head + "\xeb" + "Zo\xeb", readAll(path));

    // Two heads make 131070 bytes and x is byte 131071, so the failing character starts at byte
    // 131072. The position in the message therefore counts from the start of the file, not of the
    // piece.
    std::ofstream(path, std::ios::binary) << head << head << "x\xc5\x82";
    try
    {
        latin.FileToSingleByte(path);
        ADD_FAILURE() << "no error";
    }
    catch (const PCIXFError& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("\"\xc5\x82\" (UTF-8 C582) at byte 131072 "
                                                                "is not in code page 1252"))
            << e.what();
    }
    // A failed conversion must leave the original file untouched and no .cp file beside it.
    EXPECT_EQ(head + head + "x\xc5\x82", readAll(path));
    EXPECT_FALSE(std::ifstream(path + ".cp").good());

    // Code page 1208 is UTF-8 itself, so the same file that failed for 1252 goes through
    // unchanged.
    PCIXFContext utf8(1208, 1200);
    utf8.FileToSingleByte(path);
    EXPECT_EQ(head + head + "x\xc5\x82", readAll(path));
}

// Writes one row of values and one row of NULLs through many column types at once, with a part
// limit so small that the file splits after each row.
TEST(PCIXFFile, EveryWriterReadsBackInEveryPart)
{
    const std::string dir = TempFolder("ixf_every");
    PCIXFContext context(1252, 1200);
    int lobs = 0;
    context.WriteLOB = [&](RSColumnDesc* column, bool)
    {
        const std::string name = "every.ixf.00" + std::to_string(++lobs) + ".lob";
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(column->Buffer), column->Indicator);
        return name;
    };
    struct ColumnCase
    {
        const char* type;
        uint32_t size;
        int16_t scale;
        // Some values are picked for a purpose. 9007199254740993 is 2^53 + 1, which a double
        // cannot hold, so a BIGINT that went through floating point would show. "été" takes 5
        // bytes in UTF-8 but 3 in code page 1252, so it fits CHAR(4) with one blank of padding.
        const char* first;
        // The value as the reader prints it: character data in quotes with its padding, bit data
        // as hexadecimal after x:, and LOBs as the file name with the content in hexadecimal. The
        // CLOB comes before the BLOB in the list, hence 001 and 002.
        const char* firstRead;
    } columnCases[] = {
        {"INTEGER", 10, 0, "-7", "-7"},
        {"SMALLINT", 5, 0, "12", "12"},
        {"BIGINT", 19, 0, "9007199254740993", "9007199254740993"},
        {"DECIMAL(5,2)", 5, 2, "-12.5", "-12.50"},
        {"DECIMAL(4,0)", 4, 0, "7", "7"},
        {"FLOAT", 15, 0, "1,5", "1.5"},
        {"CHAR(4)", 4, 0, "\xc3\xa9t\xc3\xa9", "'\xc3\xa9t\xc3\xa9 '"},
        {"CHAR(16) FOR BIT DATA", 36, 0, "0a1b2c3d-0000-1111-2222-333344445555",
         "x:0a1b2c3d000011112222333344445555"},
        {"VARCHAR(10)", 10, 0, "a,b\n\"c\"", "'a,b\\n\"c\"'"},
        {"LONG VARCHAR", 0, 0, "long", "'long'"},
        {"GRAPHIC(3)", 3, 0, "\xe4\xb8\xad", "'\xe4\xb8\xad  '"},
        {"VARGRAPHIC(20)", 20, 0, "\xe4\xb8\xad\xe6\x96\x87", "'\xe4\xb8\xad\xe6\x96\x87'"},
        {"TIMESTAMP", 26, 6, "2024-01-02 03:04:05.5", "2024-01-02-03.04.05.500000"},
        {"TIME", 8, 0, "03:04:05", "03.04.05"},
        {"DATE", 10, 0, "2024-01-02", "2024-01-02"},
        {"CLOB(1M)", 1048576, 0, "clob", "file:every.ixf.001.lob=636c6f62"},
        {"BLOB(1M)", 1048576, 0, "\x01\x02", "file:every.ixf.002.lob=0102"},
    };
    // Columns are held by pointer because the writers keep the address of desc, which would change
    // if the vector moved its elements while growing.
    std::vector<std::unique_ptr<Column>> columns;
    std::vector<std::unique_ptr<PCIXFDataWritter>> owned;
    std::vector<PCIXFDataWritter*> writers;
    std::string firstRow = "R", nullRow = "R";
    for (const ColumnCase& s : columnCases)
    {
        columns.push_back(std::make_unique<Column>(s.size, s.scale, true));
        owned.push_back(CreatePCIXFDataWritter(context, &columns.back()->desc,
                                               static_cast<int>(owned.size() + 1), 0, s.type,
                                               "C" + std::to_string(owned.size())));
        ASSERT_NE(nullptr, owned.back()) << s.type;
        writers.push_back(owned.back().get());
        // A blank follows the R of the row and a bar separates later values, matching the reader's
        // line format.
        firstRow += std::string(firstRow == "R" ? " " : "|") + s.firstRead;
        nullRow += std::string(nullRow == "R" ? " " : "|") + "NULL";
    }
    std::vector<std::string> parts;
    PCIXFFile file(
        context,
        [&](int part)
        {
            parts.push_back(dir + "/every.ixf" + (part == 0 ? std::string() : "." + std::to_string(part)));
            return parts.back();
        },
        1);
    std::string error;
    ASSERT_TRUE(file.Start("EVERY", std::tm{}, writers, error)) << error;
    for (int row = 0; row < 2; ++row)
    {
        for (size_t i = 0; i < columns.size(); ++i)
            columns[i]->Set(row == 0 ? columnCases[i].first : nullptr);
        ASSERT_TRUE(file.WriteRow(error)) << error;
    }
    ASSERT_TRUE(file.Finish(error)) << error;
    // With a limit of 1 byte each row fills its part and the next one is opened at once. Two rows
    // therefore give three parts, the last with a layout but no data.
    ASSERT_EQ(3u, parts.size());
    int status = 0;
    const std::string text = ReadIxf(parts, &status);
    ASSERT_EQ(0, status) << text;
    EXPECT_NE(std::string::npos, text.find("\n" + firstRow + "\n" + nullRow + "\nA 3\n")) << text;
    // Each part alone is a whole file; the last holds no rows.
    const std::string last = ReadIxf({parts[2]}, &status);
    ASSERT_EQ(0, status) << last;
    EXPECT_EQ(std::string::npos, last.find("\nR ")) << last;
}
