// MicroKernel load files: field formatters, the record layout, long values appended to a record,
// and the file framing, read back by the test reader.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BtrieveTypeFormat.h"
#include "CODBCManager.h"
#include "DataOutputer.h"
#include "MicroKernelRecord.h"
#include "ExportTestSupport.h"

namespace
{

using ExportTest::Column;
using ExportTest::Hex;

using ExportTest::RunText;

// The reader's error output is merged into the text, so a failed run shows its message in the
// test. The path stands in single quotes on the shell command line and must not contain one
// itself.
std::string ReadBtr(const std::string& path)
{
    int status = 0;
    std::string text =
        RunText("python3 " MV_TEST_DIR "/tests/tools/btr_reader.py '" + path + "' 2>&1", &status);
    EXPECT_EQ(0, status) << text;
    return text;
}

// The field bytes of one value through a formatter of the type.
std::string FieldHex(const char* type, int size, int scale, bool nullable, const char* value)
{
    auto format = CreateBtrieveTypeFormat(type, size, scale, "C");
    if (format == nullptr)
        return "none";
    // The 0xAA filling exposes any byte the formatter fails to write, since it would appear as aa
    // in the result. FieldBytes takes the nullable flag because the null byte is part of the
    // field: a nullable INTEGER takes 5 bytes.
    std::vector<unsigned char> field(static_cast<size_t>(format->FieldBytes(nullable)), 0xAA);
    format->SetDestination(field.data());
    Column column(0, 0, nullable);
    column.Set(value);
    EXPECT_EQ(1, format->Convert(&column.desc));
    return Hex(field.data(), field.size());
}

// Writes rows of one layout to a file through the file sink and reads it back.
struct LoadFile
{
    // The process id in the name keeps test processes running at the same time from writing to one
    // file.
    LoadFile() : path(::testing::TempDir() + "/mk_" + std::to_string(getpid()) + ".dat")
    {
        out.reset(DataOutputer::Factory(DataOutputer::TypeFile));
        EXPECT_TRUE(out->CreateOutputer(path.c_str(), MVOutput::kGenericWrite, MVOutput::kShareNone, nullptr,
                                        MVOutput::kCreateAlways, 0, nullptr));
    }
    ~LoadFile() { std::remove(path.c_str()); }

    // BuildRow assembles the record in memory and WriteRow then sends it to the sink. The columns
    // come in the order of the AddColumn calls, and the lob callback is needed only for layouts
    // with long values.
    void Row(CMicroKernelRecord& record, const std::vector<RSColumnDesc*>& columns,
             const std::function<std::string(RSColumnDesc*)>& lob = nullptr)
    {
        record.BuildRow(columns, lob);
        std::string error;
        EXPECT_TRUE(record.WriteRow(*out, error)) << error;
    }

    // The end mark has to be the last write, and the sink must be closed before the reader runs,
    // because another process cannot see bytes still in the sink's buffer.
    std::string Close()
    {
        std::string error;
        EXPECT_TRUE(CMicroKernelRecord::WriteEnd(*out, error)) << error;
        EXPECT_TRUE(out->Destroy());
        return ReadBtr(path);
    }

    std::string path;
    std::unique_ptr<DataOutputer> out;
};

} // namespace

TEST(MicroKernelFormat, EachTypeWritesItsFieldBytes)
{
    // DATE 1d02e807 is day 29, month 2 and year 0x07e8 = 2024, low byte first. TIME 320f0e0d runs
    // from hundredths (0x32 = 50) up to the hour 13. DECIMAL -12.34 packs the digits 01234 and a
    // sign digit d, where f marks a positive value. An INTEGER of "010" is decimal ten, not octal.
    // BFLOAT8 10 is 1.25 * 2^3: exponent byte 3 + 129 = 0x84, with 0x20 before it for the .25.
    struct Case
    {
        const char* type;
        int size;
        int scale;
        bool nullable;
        const char* value;
        const char* field;
    } cases[] = {
        {"CHAR(5)", 5, 0, false, "ab", "6162202020"},
        {"char", 3, 0, true, nullptr, "01000000"},
        {"VARCHAR(4)", 4, 0, false, "ab", "6162000000"},
        {"BINARY(3)", 3, 0, true, "ab", "00616200"},
        {"UBIGINT", 8, 0, false, "18446744073709551615", "ffffffffffffffff"},
        {"BIGINT", 8, 0, false, "-2", "feffffffffffffff"},
        {"UINTEGER", 4, 0, false, "4294967295", "ffffffff"},
        {"INTEGER", 4, 0, true, "010", "000a000000"},
        {"INTEGER", 4, 0, true, nullptr, "0100000000"},
        {"IDENTITY", 4, 0, false, "08", "08000000"},
        {"USMALLINT", 2, 0, false, "65535", "ffff"},
        {"SMALLINT", 2, 0, false, "-300", "d4fe"},
        {"SMALLIDENTITY", 2, 0, false, "7", "0700"},
        {"UTINYINT", 1, 0, false, "255", "ff"},
        {"TINYINT", 1, 0, false, "-1", "ff"},
        {"REAL", 4, 0, false, "1.5", "0000c03f"},
        {"FLOAT", 8, 0, false, "-2.25", "00000000000002c0"},
        {"DOUBLE", 8, 0, false, "-2.25", "00000000000002c0"},
        // Microsoft's binary floats, worked out from the form: mantissa bytes, sign bit, exponent + 129.
        {"BFLOAT8", 8, 0, false, "1", "0000000000000081"},
        {"BFLOAT8", 8, 0, false, "-1.5", "000000000000c081"},
        {"BFLOAT8", 8, 0, false, "10", "0000000000002084"},
        {"BFLOAT8", 8, 0, false, "0", "0000000000000000"},
        {"BFLOAT8", 8, 0, true, nullptr, "010000000000000000"},
        {"BFLOAT4", 4, 0, false, "1.5", "00004081"},
        {"BFLOAT4", 4, 0, false, "0.1", "cdcc4c7d"},
        {"DATE", 4, 0, false, "2024-02-29", "1d02e807"},
        {"TIME", 4, 0, false, "13:14:15.5", "320f0e0d"},
        {"TIME", 4, 0, false, "13:14:15.123", "0c0f0e0d"},
        {"TIME", 4, 0, false, "00:00:01", "00010000"},
        {"DECIMAL(5,2)", 3, 2, false, "-12.34", "01234d"},
        {"DECIMAL", 3, 2, false, "12.3", "01230f"},
        {"MONEY", 4, 2, true, "7", "0000700f"},
        {"LONGVARCHAR", 0, 0, false, "x", "0000000000000000"},
        {"BLOB", 0, 0, false, "x", "none"},
    };
    // A LONGVARCHAR field stays eight zero bytes here, because its length and offset are known
    // only when a record appends the value. A type without a formatter gives "none".
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + (c.value != nullptr ? c.value : "NULL"));
        EXPECT_EQ(c.field, FieldHex(c.type, c.size, c.scale, c.nullable, c.value));
    }
}

TEST(MicroKernelFormat, ValuesTheFieldCannotHoldFailNamingTheColumn)
{
    // A null value stands for the 301-byte text made below. DECIMAL(5,2) leaves 5 - 2 = 3 integer
    // digits, so 1234.5 has one too many, and excess fraction digits are refused, not rounded. A
    // magnitude too small for BFLOAT4 is an error as well and does not become zero.
    struct Case
    {
        const char* type;
        int size;
        int scale;
        const char* value;
        const char* reason;
    } cases[] = {
        {"CHAR(3)", 3, 0, "abcd", "Column AMOUNT: a text of 4 bytes is longer than its field of 3 bytes"},
        {"VARCHAR(300)", 300, 0, nullptr, "a text of 301 bytes is longer than its field of 300 bytes"},
        {"DECIMAL(5,2)", 3, 2, "1234.5", "more than 3 integer digits"},
        {"DECIMAL(5,2)", 3, 2, "1.239", "more than 2 fraction digits"},
        {"DECIMAL(5,2)", 3, 2, "12a", "not a decimal number"},
        {"DECIMAL", 0, 4, "1", "holds no digits"},
        {"UINTEGER", 4, 0, "-1", "out of range"},
        {"SMALLINT", 2, 0, "40000", "out of range"},
        {"UBIGINT", 8, 0, "18446744073709551616", "out of range"},
        {"DATE", 4, 0, "2023-02-29", "is not a date"},
        {"TIME", 4, 0, "24:00:00", "is not a time"},
        {"TIMESTAMP", 8, 0, "10000-01-01 00:00:00", "is not a timestamp"},
        {"BFLOAT8", 8, 0, "1e300", "is beyond the range of BFLOAT8"},
        {"BFLOAT4", 4, 0, "1e-320", "is beyond the range of BFLOAT4"},
    };
    const std::string longText(301, 'v');
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        auto format = CreateBtrieveTypeFormat(c.type, c.size, c.scale, "AMOUNT");
        ASSERT_NE(nullptr, format);
        std::vector<unsigned char> field(static_cast<size_t>(format->FieldBytes(false)));
        format->SetDestination(field.data());
        Column column;
        column.Set(c.value != nullptr ? c.value : longText.c_str());
        try
        {
            format->Convert(&column.desc);
            // Reached only when Convert returns normally, which would mean that a value the field
            // cannot hold was accepted.
            ADD_FAILURE() << "no failure";
        }
        catch (const CBtrieveFormatError& e)
        {
            // The message has to begin with the column's name; the reason may follow anywhere
            // after it.
            EXPECT_EQ(0u, std::string(e.what()).find("Column AMOUNT: ")) << e.what();
            EXPECT_NE(nullptr, std::strstr(e.what(), c.reason)) << e.what();
        }
    }
}

TEST(MicroKernelFormat, TimestampCountsHundredNanosecondsSinceYearOne)
{
    const char* texts[] = {"2024-03-05 06:07:08.123", "2024-03-05 06:07:08.123456", "1601-01-01 00:00:00",
                           "0001-01-01 00:00:00.500", "9999-12-31 23:59:59.999999", "1970-01-01 00:00:00"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        // Python counts whole microseconds since year one and multiplies by 10, giving units of
        // 100 nanoseconds. It works in integers throughout, so the comparison is exact even for
        // the year 9999.
        const std::string python =
            std::string("python3 -c \"import datetime as d; t=d.datetime.fromisoformat('") + text +
            "'); print((t - d.datetime(1, 1, 1)) // d.timedelta(microseconds=1) * 10)\"";
        std::string expected = RunText(python);
        // Python's print ends its output with a newline, which would break the text comparison.
        expected.erase(expected.find_last_not_of('\n') + 1);
        uint64_t ticks = 0;
        ASSERT_TRUE(MicroKernelTimestamp(text, ticks));
        EXPECT_EQ(expected, std::to_string(ticks));
    }
    uint64_t ticks = 0;
    ASSERT_TRUE(MicroKernelTimestamp("1601-01-01 00:00:00", ticks));
    // A fixed value that does not depend on Python: 584388 days of 864000000000 units each.
    EXPECT_EQ(504911232000000000ULL, ticks);
}

TEST(MicroKernelRecord, SmallintRecordIsPaddedToFourBytesAndTheFileEndsWith1A)
{
    CMicroKernelRecord record;
    ASSERT_TRUE(record.AddColumn("SMALLINT", 2, 0, false, "S"));
    // Ends the layout, so it comes after the last AddColumn and before the length is read or a row
    // is built. The 2-byte field is padded to the minimum of 4; longer records are not rounded up,
    // as the 10-byte record of the BIT test shows.
    record.Finish();
    EXPECT_EQ(4u, record.FixedLength());
    Column s;
    LoadFile file;
    for (const char* v : {"1", "-2"})
    {
        s.Set(v);
        file.Row(record, {&s.desc});
    }
    EXPECT_EQ("4 01000000\n4 feff0000\nEND\n", file.Close());
    std::ifstream in(file.path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each row is its decimal length, a comma, the record and CR LF, here 8 bytes, and one 1A byte
    // ends the file: 2 * 8 + 1 = 17. The explicit length is needed because the text contains zero
    // bytes.
    EXPECT_EQ(std::string("4,\x01\0\0\0\r\n4,\xfe\xff\0\0\r\n\x1a", 17), bytes);
}

TEST(MicroKernelRecord, BitColumnsShareBytesAndANullableBitKeepsItsNullByte)
{
    CMicroKernelRecord record;
    // The columns are held by pointer because descs keeps the address of each descriptor, which
    // must not move when this vector grows.
    std::vector<std::unique_ptr<Column>> columns;
    std::vector<RSColumnDesc*> descs;
    // Nine BIT columns, an INTEGER, three BIT, a nullable BIT, then one more BIT.
    std::vector<std::pair<const char*, bool>> layout;
    for (int i = 0; i < 9; ++i)
        layout.push_back({"BIT", false});
    layout.push_back({"INTEGER", false});
    for (int i = 0; i < 3; ++i)
        layout.push_back({"BIT", false});
    layout.push_back({"BIT", true});
    layout.push_back({"BIT", false});
    for (auto& [type, nullable] : layout)
    {
        ASSERT_TRUE(record.AddColumn(type, 1, 0, nullable, "B" + std::to_string(columns.size())));
        columns.push_back(std::make_unique<Column>(0, 0, nullable));
        descs.push_back(&columns.back()->desc);
    }
    record.Finish();
    // Eight BITs fill byte 0 and the ninth opens byte 1. The INTEGER takes bytes 2 to 5 and ends
    // the sharing, so the next three BITs start byte 6. The nullable BIT has byte 7 for its null
    // mark and byte 8 for its value, and the last BIT starts anew at 9.
    const size_t offsets[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 6, 6, 6, 7, 9};
    for (size_t i = 0; i < layout.size(); ++i)
        EXPECT_EQ(offsets[i], record.FieldOffset(i)) << i;
    EXPECT_EQ(10u, record.FixedLength());

    LoadFile file;
    // Bits 0, 2, 7 and 8 set; the integer 5; the second and third of the next BITs; the nullable BIT
    // NULL; then the nullable BIT set and every other BIT clear.
    const char* first[] = {"1", "0", "1", "0", "0", "0", "0", "1", "1", "5", "0", "1", "1", nullptr, "0"};
    // Raw bytes and truth words, as some drivers hand bits over.
    const char* second[] = {"\x00", "f", "0", "0", "0", "0",    "0",   "0",
                            "0",    "0", "0", "0", "0", "\x01", "true"};
    for (auto* row : {first, second})
    {
        for (size_t i = 0; i < layout.size(); ++i)
            columns[i]->Set(row[i]);
        file.Row(record, descs);
    }
    // In the first row 85 is bits 0, 2 and 7, the 01 after it is the ninth BIT, 06 is the second
    // and third of the later group, and the next 01 marks the NULL. In the second row the last two
    // bytes are 01: the nullable BIT from a raw byte and the final BIT from the word true.
    EXPECT_EQ("10 8501050000000601"
              "0000\n10 00000000000000000101\nEND\n",
              file.Close());
}

TEST(MicroKernelRecord, LongValuesFollowTheRecordAndTheirFilesAreDeleted)
{
    CMicroKernelRecord record;
    ASSERT_TRUE(record.AddColumn("LONGVARCHAR", 0, 0, false, "L1"));
    ASSERT_TRUE(record.AddColumn("LONGVARBINARY", 0, 0, true, "L2"));
    // The refused column gets no field, yet its descriptor still has its place in the list given
    // to BuildRow, where its value is passed over.
    ASSERT_FALSE(record.AddColumn("GEOMETRY", 0, 0, false, "G"));
    ASSERT_TRUE(record.AddColumn("CHAR(7)", 7, 0, false, "C"));
    record.Finish();
    // L1 takes 8 bytes for length and offset, L2 takes 9 with its null byte and C takes 7.
    ASSERT_EQ(24u, record.FixedLength());

    const std::string dir = ::testing::TempDir();
    std::vector<std::string> written;
    // Plays the exporter's part: it writes the value to a file and returns the path. The record
    // takes the bytes from that file and deletes it, so each call needs a new name.
    auto writeLob = [&](RSColumnDesc* column)
    {
        const std::string path = dir + "/mk_lob_" + std::to_string(written.size());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(column->Buffer), column->Indicator);
        written.push_back(path);
        return path;
    };
    Column l1, l2(0, 0, true), g, c;
    LoadFile file;
    l1.Set("0123456789");
    l2.Set("abcdefghijklmnopqrst");
    g.Set("ignored");
    c.Set("x");
    file.Row(record, {&l1.desc, &l2.desc, &g.desc, &c.desc}, writeLob);
    // 24 fixed bytes plus the long values of 10 and 20.
    EXPECT_EQ(54, record.RowLength());
    l2.Set(nullptr);
    file.Row(record, {&l1.desc, &l2.desc, &g.desc, &c.desc}, writeLob);
    for (const std::string& path : written)
        EXPECT_NE(0, access(path.c_str(), F_OK)) << path;
    // L1 has length 10 at offset 0x18 = 24, and L2 has length 20 at offset 0x22 = 34, right behind
    // it. In the second row the NULL leaves a null byte of 01, zero length and zero offset, and
    // adds nothing after the record: 24 + 10 = 34 bytes.
    EXPECT_EQ("54 0a00000018000000"
              "00"
              "1400000022000000"
              "78202020202020" +
                  Hex("0123456789", 10) + Hex("abcdefghijklmnopqrst", 20) +
                  "\n34 0a00000018000000"
                  "01"
                  "0000000000000000"
                  "78202020202020" +
                  Hex("0123456789", 10) + "\nEND\n",
              file.Close());
}

TEST(MicroKernelRecord, TwoLongValuesAfterASixteenByteRecord)
{
    CMicroKernelRecord record;
    ASSERT_TRUE(record.AddColumn("LONGVARCHAR", 0, 0, false, "A"));
    ASSERT_TRUE(record.AddColumn("LONGVARBINARY", 0, 0, false, "B"));
    record.Finish();
    ASSERT_EQ(16u, record.FixedLength());
    const std::string dir = ::testing::TempDir();
    int n = 0;
    auto writeLob = [&](RSColumnDesc* column)
    {
        const std::string path = dir + "/mk_two_" + std::to_string(n++);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(column->Buffer), column->Indicator);
        return path;
    };
    Column a, b;
    a.Set(std::string(10, 'a').c_str());
    b.Set(std::string(20, 'b').c_str());
    LoadFile file;
    file.Row(record, {&a.desc, &b.desc}, writeLob);
    // Offsets count from the start of the record: the first value is at 16 (0x10), the second at
    // 16 + 10 = 26 (0x1a), and the record ends at 46.
    EXPECT_EQ("46 0a00000010000000"
              "140000001a000000" +
                  Hex(std::string(10, 'a').data(), 10) + Hex(std::string(20, 'b').data(), 20) + "\nEND\n",
              file.Close());
}

TEST(MicroKernelRecord, RowFailuresLeaveNoLongValueFiles)
{
    CMicroKernelRecord record;
    ASSERT_TRUE(record.AddColumn("LONGVARCHAR", 0, 0, false, "L"));
    ASSERT_TRUE(record.AddColumn("CHAR(2)", 2, 0, false, "NAME"));
    record.Finish();
    const std::string path = ::testing::TempDir() + "/mk_fail_lob";
    auto writeLob = [&](RSColumnDesc*)
    {
        std::ofstream(path) << "long";
        return path;
    };
    Column l, name;
    l.Set("long");
    // Eight bytes for a field of 2, so BuildRow throws in a row that also has a long value. The
    // caller never learns of that value's file, so BuildRow has to remove it itself.
    name.Set("too long");
    EXPECT_THROW(record.BuildRow({&l.desc, &name.desc}, writeLob), CBtrieveFormatError);
    EXPECT_NE(0, access(path.c_str(), F_OK));

    // A sparse long value past the 32-bit length field; its low 32 bits alone would read as 1 byte.
    auto writeHuge = [&](RSColumnDesc*)
    {
        std::ofstream(path) << "x";
        // Lengthens the file to 2^32 + 1 bytes without writing them, so the test needs almost no
        // disk space.
        EXPECT_EQ(0, truncate(path.c_str(), 4294967297LL));
        return path;
    };
    // Now fits its field, which leaves the long value as the only cause of failure.
    name.Set("ok");
    try
    {
        record.BuildRow({&l.desc, &name.desc}, writeHuge);
        ADD_FAILURE() << "no failure";
    }
    catch (const CBtrieveFormatError& e)
    {
        // Column gives the bare name and Reason the text, so a caller can use either without
        // taking the message apart.
        EXPECT_EQ("L", e.Column());
        EXPECT_NE(std::string::npos, e.Reason().find("of 4294967297 bytes does not fit a record"))
            << e.what();
    }
    EXPECT_NE(0, access(path.c_str(), F_OK));
}
