// The C-ISAM data-file reader over an in-memory SQLite database: field conversions, column
// layouts, record terminators and the all-or-nothing load.
#include "CisamDataFile.h"
#include "CisamFixture.h"

#include "MVDBModule.h"
#include "../../builder/tests/BuilderTestSupport.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace CisamFixture;

namespace
{

// The pointer closes its database by itself. SQLite refuses to close while a statement is still
// open, so tests finalize theirs first.
struct DbCloser
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Each ":memory:" database is separate and empty, so opening a new one is also the way to start
// over.
Db OpenMemory()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    return Db(db);
}

// Every row of a query as "a|b|c" (NULL for a null).
std::vector<std::string> Rows(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    // A failed prepare is returned as a row, so the comparison in the test prints SQLite's reason
    // instead of an unexplained empty list.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return {"prepare failed: " + std::string(sqlite3_errmsg(db))};
    while (sqlite3_step(statement) == SQLITE_ROW)
    {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
        {
            if (i > 0)
                row += "|";
            // SQLite gives a null pointer for a null value but a valid pointer for an empty text,
            // so the two stay distinct.
            const unsigned char* text = sqlite3_column_text(statement, i);
            row += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

// Each test starts with an empty database and no table; it creates the table it needs, since the
// reader only inserts.
class DataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log = new CKeptLog();
        SetGlobalLog(log.Get());
        char folder[] = "/tmp/cisam_reader_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        db = OpenMemory();
    }
    void TearDown() override
    {
        SetGlobalLog(nullptr);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // Writes records to a file and loads it into table t with the given "-t" column layouts.
    int Load(const Bytes& bytes, long length, const std::vector<std::string>& columnLayouts,
             const char* table = "t")
    {
        // Builds the argument list the reader takes, with the program name in front. The length is
        // that of the data without the terminator byte.
        const std::string path = dir + "/data.dat";
        WriteFile(path, bytes);
        std::vector<std::string> args = {"reader", "-i", path, "-L", std::to_string(length)};
        for (const std::string& s : columnLayouts)
        {
            args.push_back("-t");
            args.push_back(s);
        }
        // The pointers are collected only after args is complete, because adding a string could
        // move the earlier ones. args has to outlive the call.
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        return LoadDatFile(static_cast<int>(argv.size()), argv.data(), db.get(), table);
    }

    // Loads one live record of one field into a fresh table t (v).
    int LoadField(const std::string& fieldText, const Bytes& field)
    {
        // A new database for each field allows the same table name in each case, and the log is
        // emptied so that an earlier reason cannot satisfy a later search.
        db = OpenMemory();
        log->trace.clear();
        if (sqlite3_exec(db.get(), "create table t (v)", nullptr, nullptr, nullptr) != SQLITE_OK)
            return -2;
        // The record is the field and the live mark 0x0A: a date of 4 bytes makes a file of 5
        // bytes with a length of 4.
        Bytes record = field;
        record.push_back(0x0A);
        return Load(record, static_cast<long>(field.size()), {fieldText});
    }

    IMVDBPtr<CKeptLog> log;
    std::string dir;
    Db db;
};

// Asks the system's date program, so that the expected value does not come from the code under
// test. The plus sign is written out because the program needs a signed offset, and UTC keeps
// changes of daylight time out of the count.
std::string DateOf(int32_t days)
{
    const std::string command = "date -u -d '1899-12-31 " + std::string(days < 0 ? "" : "+") +
                                std::to_string(days) + " days' +%Y-%m-%d";
    FILE* pipe = popen(command.c_str(), "r");
    char text[64] = {0};
    if (pipe != nullptr)
    {
        if (fgets(text, sizeof text, pipe) == nullptr)
            text[0] = 0;
        pclose(pipe);
    }
    std::string result = text;
    while (!result.empty() && result.back() == '\n')
        result.pop_back();
    return result;
}

TEST_F(DataFileTest, FieldsConvertFromTheirStorageForms)
{
    // A decimal's first byte has the sign in its top bit and the exponent plus 64 below it. 0xBF
    // 0x0A is exponent -1 and digit 10, so 0.10 / 100 = 0.001. 0x3E 0x5D is inverted to 0xC1, with
    // 100 - 93 = 7, so -7. 0xF3 gives exponent 51, so 0.01 * 100^51 = 1e100.
    struct Case
    {
        // The storage type, its first and last byte, and for times the qualifier. For example 2378
        // = 9 * 256 + 4 * 16 + 10: nine digits from day to second, six for the time and three left
        // for the days.
        const char* fieldText;
        Bytes field;
        const char* expected;
    } cases[] = {
        {"date=0-3", Date(36524), "1999-12-31"},
        {"date=0-3", Bytes{0x80, 0, 0, 0}, "NULL"},
        {"decimal=0-3", Bytes{0xC2, 0x01, 0x17, 0x2D}, "123.45"},
        {"decimal=0-3", Bytes{0x3D, 0x62, 0x4C, 0x37}, "-123.45"},
        {"decimal=0-1", Bytes{0xC0, 0x32}, "0.5"},
        {"decimal=0-1", Bytes{0xBF, 0x0A}, "0.001"},
        {"decimal=0-1", Bytes{0x00, 0x00}, "NULL"},
        {"decimal=0-2", Bytes{0xC0, 0x00, 0x00}, "0"},
        {"decimal=0-1", Bytes{0xC2, 0x01}, "100"},
        {"decimal=0-1", Bytes{0x3E, 0x5D}, "-7"},
        {"decimal=0-1", Bytes{0xF3, 0x01}, "1e100"},
        {"int2=0-1", Bytes{0x80, 0x00}, "NULL"},
        {"int2=0-1", Bytes{0xFF, 0xFF}, "-1"},
        {"uint2=0-1", Bytes{0xFF, 0xFF}, "65535"},
        {"int4=0-3", Bytes{0x80, 0, 0, 0}, "NULL"},
        {"uint4=0-3", Bytes{0xFF, 0xFF, 0xFF, 0xFE}, "-2"},
        {"int8=0-7", BigEndian(uint64_t(1) << 40, 8), "1099511627776"},
        {"int1=0-0", Bytes{0xFF}, "-1"},
        {"uint1=0-0", Bytes{0xFF}, "255"},
        {"char=0-4", Char("", 5), ""},
        {"char=0-4", Bytes{'a', 'b', 0, 'c', ' '}, "ab"},
        {"char=0-4", Char(" x", 5), " x"},
        {"double=0-7", Double(2.5), "2.5"},
        {"double=0-7", NullFloat(8), "NULL"},
        {"float=0-3", NullFloat(4), "NULL"},
        // Qualifiers: digits * 256 + first unit * 16 + last unit.
        {"datetime=0-7 3594", DecimalText("20240315102030", 8), "2024-03-15 10:20:30"},
        {"datetime=0-9 4365", DecimalText("20240315102030.007", 10), "2024-03-15 10:20:30.007"},
        {"datetime=0-4 2052", DecimalText("20240315000000", 5), "2024-03-15"},
        {"datetime=0-2 1128", DecimalText("000500", 3), "00:05"},
        {"datetime=0-3 1642", DecimalText("5", 4), "00:00:05"},
        {"datetime=0-7 3594", Bytes(8, 0), "NULL"},
        {"interval=0-5 2378", DecimalText("123000001", 6), "123 00:00:01"},
        {"interval=0-5 2378", DecimalText("-5102030", 6), "-5 10:20:30"},
        {"interval=0-3 1538", DecimalText("1011", 4), "10-11"},
        {"interval=0-3 1538", DecimalText("-7", 4), "-0-07"},
        {"interval=0-2 1196", DecimalText("1.25", 3), "1.25"},
        {"varchar=0-5", Varchar("ab", 5), "ab"},
        {"varchar=0-5", Varchar("", 5), ""},
        {"varchar=0-5", NullVarchar(5), "NULL"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fieldText);
        ASSERT_EQ(LoadField(c.fieldText, c.field), 0) << log->trace;
        // A text ends at a zero byte and loses its trailing blanks, but keeps leading ones; a
        // blank field gives an empty text, not a null.
        EXPECT_EQ(Rows(db.get(), "select v from t"), std::vector<std::string>{c.expected});
    }
}

TEST_F(DataFileTest, TimesAndTextsThatBreakTheirColumnAreRefused)
{
    // The qualifiers are wrong in different ways: 3600 = 14 * 256 + 16 has its first unit after
    // its last, and 3338 = 13 * 256 + 10 claims 13 digits where year to second takes 14. Year to
    // second is fine for a DATETIME but not for an INTERVAL, as months have no fixed number of
    // days.
    struct Case
    {
        const char* fieldText;
        Bytes field;
        const char* reason;
    } cases[] = {
        {"datetime=0-7 3594", DecimalText("120240315102030", 8), "more digits than DATETIME YEAR TO SECOND"},
        {"datetime=0-7 3594", DecimalText("-20240315102030", 8), "negative value"},
        {"interval=0-3 1538", DecimalText("1000000", 4), "more digits than INTERVAL YEAR(4) TO MONTH"},
        {"datetime=0-7 3600", Bytes(8, 0), "qualifier 3600 names no units"},
        {"datetime=0-7 3338", Bytes(8, 0), "has 13 digits"},
        {"interval=0-7 3594", Bytes(8, 0), "mixes months and days"},
        {"datetime=0-7", Bytes(8, 0), "no qualifier"},
        {"varchar=0-3", Bytes{4, 'a', 'b', 'c'}, "VARCHAR length 4 above its 3 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fieldText);
        EXPECT_EQ(LoadField(c.fieldText, c.field), -1);
        EXPECT_NE(log->trace.find(c.reason), std::string::npos) << log->trace;
        EXPECT_EQ(Rows(db.get(), "select count(*) from t"), std::vector<std::string>{"0"});
    }
}

TEST_F(DataFileTest, ByteAndTextValuesComeFromTheBlobFile)
{
    // Values of the blob file: a text, bytes no text could hold, and nothing between them.
    const std::string text = "line 1\nline 'two'\n";
    // Includes a zero byte and 0x0A, the value of the live mark, so the bytes must be copied by
    // length and not up to some ending.
    const Bytes bytes = {0x00, 0xFF, 0x0A, 0x80};
    // The text takes offsets 0 to 17 and the bytes 18 to 21, so the file is 22 bytes long.
    Bytes blobs(text.begin(), text.end());
    blobs.insert(blobs.end(), bytes.begin(), bytes.end());
    WriteFile(dir + "/data.blb", blobs);
    // A record is 114 bytes: 2 for the number and 56 for each of the two blob descriptors.
    const auto load = [&](const std::vector<Record>& records, bool withBlobFile = true)
    {
        db = OpenMemory();
        log->trace.clear();
        sqlite3_exec(db.get(), "create table t (n, b, x)", nullptr, nullptr, nullptr);
        WriteFile(dir + "/data.dat", Records(records));
        const std::string path = dir + "/data.dat";
        const std::string blobPath = dir + "/data.blb";
        std::vector<const char*> argv = {"reader",   "-i", path.c_str(), "-l", "114",        "-t",
                                         "int2=0-1", "-t", "byte=2-57",  "-t", "text=58-113"};
        if (withBlobFile)
            argv.insert(argv.end(), {"-b", blobPath.c_str()});
        return LoadDatFile(static_cast<int>(argv.size()), argv.data(), db.get(), "t");
    };
    // Blob takes the offset and then the size, so Blob(size, 4) is the 4 bytes after the text. A
    // size of 0 must give an empty value of the right type, unlike a null descriptor, and the
    // fourth record is skipped as deleted.
    const auto size = static_cast<uint32_t>(text.size());
    ASSERT_EQ(load({{{Int2(1), Blob(size, 4), Blob(0, size)}},
                    {{Int2(2), NullBlob(), NullBlob()}},
                    {{Int2(3), Blob(2, 0), Blob(size, 0)}},
                    {{Int2(4), Blob(0, 1), Blob(0, 1)}, 0x00}}),
              0)
        << log->trace;
    EXPECT_EQ(Rows(db.get(), "select n, hex(b), x, typeof(b), typeof(x) from t order by n"),
              (std::vector<std::string>{"1|00FF0A80|" + text + "|blob|text", "2||NULL|null|null",
                                        "3|||blob|text"}));

    // A value outside the blob file, or no blob file, refuses the whole file naming the cause.
    struct Case
    {
        // The first case asks for bytes 18 to 22 of a 22-byte file, one too many. 0x80000000 is
        // one more than a signed 32-bit length can hold, so it is refused for its size alone.
        Record record;
        bool withBlobFile;
        std::string reason;
    } refused[] = {
        {{{Int2(1), Blob(size, 5), NullBlob()}},
         true,
         "column 2: 5 bytes at offset " + std::to_string(size) + " reach past the end of " + dir +
             "/data.blb"},
        {{{Int2(1), NullBlob(), Blob(0xFFFFFFF0, 1)}}, true, "reach past the end of " + dir + "/data.blb"},
        {{{Int2(1), NullBlob(), Blob(0, 0x80000000)}}, true, "column 3: value of 2147483648 bytes too large"},
        {{{Int2(1), Blob(0, 1), NullBlob()}}, false, "no blob file"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.reason);
        // A good record comes first, so the count of 0 below proves that it was rolled back and
        // not that nothing was tried.
        EXPECT_EQ(load({{{Int2(0), NullBlob(), NullBlob()}}, c.record}, c.withBlobFile), -1);
        EXPECT_NE(log->trace.find("data.dat: record 2: column "), std::string::npos) << log->trace;
        EXPECT_NE(log->trace.find(c.reason), std::string::npos) << log->trace;
        EXPECT_EQ(Rows(db.get(), "select count(*) from t"), std::vector<std::string>{"0"});
    }
}

TEST_F(DataFileTest, DatesMatchTheCalendarOfTheDateTool)
{
    // Days 59 and 60 are 1900-02-28 and 1900-03-01, since 1900 was no leap year. The negative
    // values lie before the base date.
    for (const int32_t days : {0, 1, 59, 60, 61, 36524, 45000, -1, -693593, 2958465})
    {
        SCOPED_TRACE(days);
        EXPECT_EQ(CisamDayCountToText(days), DateOf(days));
    }
}

TEST_F(DataFileTest, SmallFloatKeepsItsDoubleValue)
{
    ASSERT_EQ(sqlite3_exec(db.get(), "create table t (v)", nullptr, nullptr, nullptr), SQLITE_OK);
    // 1e-7f widened to a double is not the same as the double 1e-7. The value is compared exactly,
    // so a detour through rounded text would fail.
    Bytes record = Float(1e-7f);
    record.push_back(0x0A);
    ASSERT_EQ(Load(record, 4, {"float=0"}), 0);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.get(), "select v from t", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_double(statement, 0), static_cast<double>(1e-7f));
    sqlite3_finalize(statement);
}

TEST_F(DataFileTest, ColumnLayoutsGiveOffsetsAndSizes)
{
    // Types of fixed size ignore the last byte, so "int4=10-20" has 4 bytes. For char a missing
    // first byte means 0, so "char=-5" covers bytes 0 to 5; a comma does not form a range, and a
    // reversed range is refused. Type names must match in case.
    struct Case
    {
        const char* fieldText;
        bool ok;
        size_t first;
        size_t size;
    } cases[] = {
        {"decimal=10-14", true, 10, 5}, {"int4=10-20", true, 10, 4}, {" char = 3-3", true, 3, 1},
        {"char=7", true, 7, 1},         {"char=7,9", true, 7, 1},    {"char=-5", true, 0, 6},
        {"char", true, 0, 1},           {"date 2", true, 2, 4},      {"MONEY=0-5", false, 0, 0},
        {"int3=0-2", false, 0, 0},      {"Char=0-1", false, 0, 0},   {"char=5-2", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fieldText);
        CisamColumn column;
        EXPECT_EQ(ParseCisamColumnLayout(c.fieldText, column, nullptr), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(column.first, c.first);
            EXPECT_EQ(column.size, c.size);
        }
    }
}

TEST_F(DataFileTest, LiveRecordsLoadAndDeletedOnesAreSkipped)
{
    ASSERT_EQ(sqlite3_exec(db.get(), "create table t (a, b)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Each record is 7 bytes: 2 for the number, 4 for the text and 1 for the mark.
    Bytes bytes = Records({{{Int2(1), Char("one", 4)}, 0x0A},
                           {{Int2(2), Char("two", 4)}, 0x00},
                           {{Int2(3), Char("", 4)}, 0x0A}});
    ASSERT_EQ(Load(bytes, 6, {"int2=0-1", "char=2-5"}), 0) << log->trace;
    EXPECT_EQ(Rows(db.get(), "select a, b from t"), (std::vector<std::string>{"1|one", "3|"}));

    // a file cut inside a record has lost data: nothing of it loads, the record is named
    bytes.insert(bytes.end(), {0x00, 0x04, 'f'});
    EXPECT_EQ(Load(bytes, 6, {"int2=0-1", "char=2-5"}), -1);
    EXPECT_NE(log->trace.find("record 4: cut short: 3 of 7 bytes"), std::string::npos) << log->trace;
    // The two rows come from the first load. The second one read the same good records again
    // before it met the cut, and must not have added them.
    EXPECT_EQ(Rows(db.get(), "select count(*) from t"), std::vector<std::string>{"2"});

    // an empty file commits no rows
    ASSERT_EQ(Load(Bytes(), 6, {"int2=0-1", "char=2-5"}), 0);
    // The reader accepts a file without records; it is the back-end that refuses empty system
    // files.
    EXPECT_EQ(Rows(db.get(), "select count(*) from t"), std::vector<std::string>{"2"});
}

TEST_F(DataFileTest, AFailureRollsBackTheWholeFile)
{
    // The check lets the database itself refuse a row: 9 breaks it only at the insert, after the
    // record was read without an error.
    ASSERT_EQ(
        sqlite3_exec(db.get(), "create table t (a integer check (a < 5), d)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The cases fail at different stages: at the record mark, while decoding a field and at the
    // insert. In the last two a good row has already gone in.
    struct Case
    {
        const char* name;
        std::vector<Record> records;
        const char* logged;
    } cases[] = {
        {"corrupt terminator after a deleted record",
         {{{Int2(2), Decimal({0xC0, 0x32}, 2)}, 0x00}, {{Int2(3), Decimal({0xC0, 0x32}, 2)}, 0x0B}},
         "record 2"},
        {"digit byte above 99",
         {{{Int2(1), Decimal({0xC0, 0x32}, 2)}, 0x0A}, {{Int2(2), Decimal({0xC0, 100}, 2)}, 0x0A}},
         "record 2: column 2: DECIMAL digit byte 100 above 99"},
        {"failed insert",
         {{{Int2(1), Decimal({0xC0, 0x32}, 2)}, 0x0A}, {{Int2(9), Decimal({0xC0, 0x32}, 2)}, 0x0A}},
         "record 2: insert failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log->trace.clear();
        EXPECT_EQ(Load(Records(c.records), 4, {"int2=0-1", "decimal=2-3"}), -1);
        EXPECT_NE(log->trace.find(dir + "/data.dat: " + c.logged), std::string::npos) << log->trace;
        EXPECT_EQ(Rows(db.get(), "select count(*) from t"), std::vector<std::string>{"0"});
    }
    // the database is usable afterwards: a good file loads
    ASSERT_EQ(Load(Records({{{Int2(4), Decimal({0xC0, 0x32}, 2)}, 0x0A}}), 4, {"int2=0-1", "decimal=2-3"}),
              0);
    // The same connection is used after three failed loads, so a transaction left open by one of
    // them would show here.
    EXPECT_EQ(Rows(db.get(), "select a, d from t"), std::vector<std::string>{"4|0.5"});
}

TEST_F(DataFileTest, LayoutsThatDoNotFitAreRefusedBeforeReading)
{
    ASSERT_EQ(sqlite3_exec(db.get(), "create table t (a)", nullptr, nullptr, nullptr), SQLITE_OK);
    const Bytes record = Records({{{Int4(7)}, 0x0A}});
    // The first two layouts reach past the 4 data bytes and the third names an unknown type. The
    // last two have a valid layout, so only the record length, 32768 or -1, can be the reason.
    struct Case
    {
        long length;
        const char* fieldText;
    } cases[] = {{4, "int8=0-7"}, {4, "char=2-9"}, {4, "MONEY=0-3"}, {32768, "int4=0-3"}, {-1, "int4=0-3"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fieldText);
        EXPECT_EQ(Load(record, c.length, {c.fieldText}), -1);
    }
    EXPECT_EQ(Rows(db.get(), "select count(*) from t"), std::vector<std::string>{"0"});
    // a missing file, and a table the insert cannot reach
    const char* missing[] = {"reader", "-i", "/nonexistent/x.dat", "-l", "4", "-t", "int4=0-3"};
    EXPECT_EQ(LoadDatFile(7, missing, db.get(), "t"), -1);
    EXPECT_EQ(Load(record, 4, {"int4=0-3"}, "nosuch"), -1);
    // SQLite answers 1 outside a transaction, so the failures above must have ended theirs, even
    // the one where the insert could not be prepared.
    EXPECT_EQ(sqlite3_get_autocommit(db.get()), 1); // no transaction left open
}

TEST_F(DataFileTest, DecimalTextCoversTheFixedAndExponentForms)
{
    // The first byte 0xFF has exponent 63, so the digits 99 and 99 give 0.9999 * 100^63 =
    // 9.999e125. In the last case the zero digits in the middle must each fill two places: 0.01 00
    // 00 05.
    struct Case
    {
        Bytes bytes;
        const char* text;
    } cases[] = {
        {{0xC1, 0x0C, 0x22}, "12.3400"},   {{0xC1, 0x01}, "1.0"},
        {{0x81, 0x01}, "1e-128"}, // 0.01 * 100^-63
        {{0xFF, 0x63, 0x63}, "9.999e125"}, {{0xC0, 0x01, 0x00, 0x00, 0x05}, "0.01000005"},
    };
    for (const Case& c : cases)
    {
        CisamDecimal value;
        ASSERT_TRUE(DecodeCisamDecimal(c.bytes.data(), c.bytes.size(), value, nullptr));
        const std::string text = CisamDecimalToText(value);
        EXPECT_EQ(text, c.text);
        // The bound holds for the fixed and the exponent form alike, so a caller can rely on a
        // largest text length.
        EXPECT_LE(text.size(), 89u);
    }
}

} // namespace
