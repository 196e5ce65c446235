// A folder of C-ISAM files migrated into a fresh PostgreSQL database by the program and its
// run-wide import script: every value of every column type arrives equal, deleted records stay
// behind, and damaged system files stop the run naming the file.
#include <fstream>
#include <sstream>

#include "../../../odbc/cisam/tests/CisamFixture.h"
#include "ProgramRunner.h"
#include "ScriptAudit.h"
#include "TestConnection.h"

using MvMigravaTest::RunProgram;
using namespace CisamFixture;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;
constexpr const char* kTarget = "mv_cisam_target";

Table Items()
{
    Table items{"alice",
                "items",
                "items100",
                {{"id", SERIAL, 4},
                 {"code", CHARACTER, 6},
                 {"label", NCHAR, 12},
                 {"qty", SMALLINT, 2},
                 {"stock", INTEGER, 4},
                 {"ratio", FLOAT, 8},
                 {"weight", SMALLFLOAT, 4},
                 {"price", DECIMAL, 8 * 256 + 2},
                 {"big", DECIMAL, 20 * 256 + 2},
                 {"cash", MONEY, 6 * 256 + 2},
                 {"since", DATE, 4}},
                {}};
    const auto row = [](int id, const char* code, const char* label, int16_t qty, int32_t stock, double ratio,
                        float weight, const char* price, const char* big, const char* cash, int32_t since)
    {
        return Record{{Int4(id), Char(code, 6), Char(label, 12), Int2(qty), Int4(stock), Double(ratio),
                       Float(weight), DecimalText(price, 5), DecimalText(big, 11), DecimalText(cash, 4),
                       Date(since)}};
    };
    items.records = {
        row(1, "A-1", "caf\xC3\xA9 noir", 3, 70000, 0.1 + 0.2, 1.1f, "123.45", "123456789012345678.91",
            "9999.99", 36524),
        row(2, "gone", "deleted", 1, 1, 1, 1, "1", "1", "1", 1),
        // Nulls of every kind that has one; blanks only make the empty text.
        {{Int4(3), Char("", 6), Char("", 12), Null2(), Null4(), NullFloat(8), NullFloat(4),
          Decimal({0, 0}, 5), Decimal({0, 0}, 11), Decimal({0, 0}, 4), Null4()}},
        row(4, "Z,\"q\"", "it's", -32767, -2147483647, -1e300, -3.5e-7f, "-0.01", "-98765432109876543.21",
            "-1234.05", 0),
    };
    items.records[1].terminator = 0x00;
    return items;
}

Table Notes()
{
    // A keyword as a column name.
    Table notes{"bob", "notes", "notes101", {{"n", INTEGER, 4}, {"order", CHARACTER, 20}}, {}};
    notes.records = {{{Int4(1), Char("first line", 20)}}, {{Int4(2), Char("second", 20)}}};
    return notes;
}

// Dates and times with their qualifiers, 64-bit integers and varying texts; each value's storage
// form written from the storage rules: a DATETIME is a DECIMAL of its digits with the point after
// the seconds.
Table Events()
{
    Table events{"alice",
                 "events",
                 "events102",
                 {{"id", INTEGER, 4},
                  {"at", DATETIME, 14 * 256 + 0x0A},    // YEAR TO SECOND
                  {"stamp", DATETIME, 17 * 256 + 0x0D}, // YEAR TO FRACTION(3)
                  {"clock", DATETIME, 4 * 256 + 0x68},  // HOUR TO MINUTE
                  {"serial_no", INT8, 8},
                  {"note", VARCHAR, 20},
                  {"tag", NVARCHAR, 2 * 256 + 10},
                  {"wait", INTERVAL, 9 * 256 + 0x4A}, // DAY(7) TO SECOND
                  {"span", INTERVAL, 6 * 256 + 0x02}, // YEAR(4) TO MONTH
                  {"photo", CisamFixture::BYTE, 56},
                  {"body", TEXT, 56}},
                 {}};
    // The blob file (EventBlobs) holds "line 1\nline 'two'\\" (18 bytes), 00 FF 0A 5C 80, then
    // values longer than a piece of a long value: 70,000 bytes 00 FF ... and 150,000 digits.
    events.records = {
        {{Int4(1), DecimalText("20240315102030", 8), DecimalText("20240315102030.123", 10),
          DecimalText("102000", 3), Int8(INT64_MAX), Varchar("caf\xC3\xA9 'x'", 20), Varchar("ab", 10),
          DecimalText("123000001", 6), DecimalText("1011", 4), Blob(18, 5), Blob(0, 18)}},
        {{Int4(2), DecimalText("19000101000000", 8), DecimalText("19991231235959.009", 10),
          DecimalText("235900", 3), Int8(INT64_MIN + 1), Varchar("", 20), Varchar("0123456789", 10),
          DecimalText("-5102030", 6), DecimalText("-7", 4), Blob(0, 0), Blob(0, 0)}},
        {{Int4(3), Decimal({0, 0}, 8), Decimal({0, 0}, 10), Decimal({0, 0}, 3), Int8(INT64_MIN),
          NullVarchar(20), NullVarchar(10), Decimal({0, 0}, 6), Decimal({0, 0}, 4), NullBlob(), NullBlob()}},
        {{Int4(4), DecimalText("1", 8), Decimal({}, 10), Decimal({}, 3), Int8(0), Varchar("gone", 20),
          Varchar("", 10), Decimal({}, 6), Decimal({}, 4), Blob(0, 1), Blob(0, 1)},
         0x00},
        {{Int4(5), Decimal({0, 0}, 8), Decimal({0, 0}, 10), Decimal({0, 0}, 3), Int8(5), NullVarchar(20),
          NullVarchar(10), Decimal({0, 0}, 6), Decimal({0, 0}, 4), Blob(23, 70000), Blob(70023, 150000)}},
    };
    return events;
}

Bytes EventBlobs()
{
    const std::string text = "line 1\nline 'two'\\";
    Bytes bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), {0x00, 0xFF, 0x0A, 0x5C, 0x80});
    for (int i = 0; i < 35000; ++i)
        bytes.insert(bytes.end(), {0x00, 0xFF});
    for (int i = 0; i < 150000; ++i)
        bytes.push_back(static_cast<uint8_t>('0' + i % 10));
    return bytes;
}

class CisamToPgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() / ("mv_c2p_" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "data");
        Write((m_folder / "data").string(), {Items(), Notes(), Events()});
        WriteFile((m_folder / "data" / "events102.blb").string(), EventBlobs());
        std::ofstream(m_folder / "src.dsn")
            << "[ODBC]\nDRIVER=none\n[MIGRAVA]\nSOURCE_FOLDER=" << (m_folder / "data").string() << "\n";
        std::ofstream(m_folder / "migrava.ini")
            << "[common]\nimport_system=UNIX\n[postgre]\nhost=127.0.0.1\nport="
            << MvTest::EnvText("MV_PG_PORT") << "\nuser=" << MvTest::EnvText("MV_TEST_USER")
            << "\ndatabase=" << kTarget << "\n";
    }
    void TearDown() override
    {
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }

    MvMigravaTest::ProgramResult Run(const std::vector<std::string>& more = {},
                                     const std::string& out = "out")
    {
        fs::remove_all(m_folder / out);
        std::vector<std::string> arguments = {"/D=" + (m_folder / "src.dsn").string(), "/T=%",
                                              "/TARGET=PostgreSQL", "/DIR=" + out,
                                              "/INI=" + (m_folder / "migrava.ini").string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(kBin + "/Migrava", m_folder, arguments, {"HOME=" + m_folder.string()});
    }

    fs::path m_folder;
};

TEST_F(CisamToPgTest, EveryValueOfEveryColumnTypeArrivesInPostgreSql)
{
    MvTest::CTestConnection pg;
    ASSERT_EQ(pg.Connect("mv_pg"), "");
    ASSERT_EQ(pg.Execute(std::string("drop database if exists ") + kTarget), "");
    ASSERT_EQ(pg.Execute(std::string("create database ") + kTarget + " encoding 'UTF8' template template0"),
              "");
    const auto result = Run();
    ASSERT_EQ(0, result.exitCode) << result.output;
    MvTest::CTestConnection target;
    ASSERT_EQ(target.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                                 "Database=" + kTarget + ";"),
              "");
    // The owners become schemas, which the import expects to find.
    ASSERT_EQ(target.Execute("create schema alice"), "");
    ASSERT_EQ(target.Execute("create schema bob"), "");
    ASSERT_EQ("", MvMigravaTest::ImportAllAudited(m_folder / "out", "PGPASSWORD",
                                                  MvTest::EnvText("MV_TEST_PASSWORD")));

    // Each row as PostgreSQL writes it: floating-point values in their shortest exact form.
    const std::string rows =
        "select string_agg(concat_ws('|', id, code::text, label::text, coalesce(qty::text, 'NULL'),"
        " coalesce(stock::text, 'NULL'), coalesce(ratio::float8::text, 'NULL'),"
        " coalesce(weight::float4::text, 'NULL'), coalesce(price::numeric::text, 'NULL'),"
        " coalesce(big::numeric::text, 'NULL'), coalesce(cash::numeric::text, 'NULL'),"
        " coalesce(since::text, 'NULL')), chr(10) order by id) from alice.items";
    std::string text;
    ASSERT_EQ(target.QueryValue(rows, text), "");
    EXPECT_EQ(text, "1|A-1|caf\xC3\xA9 noir|3|70000|0.30000000000000004|1.1|123.45|"
                    "123456789012345678.91|9999.99|1999-12-31\n"
                    "3|||NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
                    "4|Z,\"q\"|it's|-32767|-2147483647|-1e+300|-3.5e-07|-0.01|"
                    "-98765432109876543.21|-1234.05|1899-12-31");
    // MONEY is the target's exact decimal of the same size (PostgreSQL's money takes no size).
    ASSERT_EQ(target.QueryValue("select format_type(atttypid, atttypmod) from pg_attribute"
                                " where attrelid = 'alice.items'::regclass and attname = 'cash'",
                                text),
              "");
    EXPECT_EQ(text, "numeric(6,2)");
    ASSERT_EQ(
        target.QueryValue("select string_agg(n || ':' || \"order\", ',' order by n) from bob.notes", text),
        "");
    EXPECT_EQ(text, "1:first line,2:second");

    ASSERT_EQ(
        target.QueryValue("select string_agg(concat_ws('|', id, coalesce(at::text, 'NULL'),"
                          " coalesce(stamp::text, 'NULL'), coalesce(clock::text, 'NULL'),"
                          " coalesce(serial_no::text, 'NULL'), coalesce(note, 'NULL'), coalesce(tag, 'NULL'),"
                          " coalesce(wait::text, 'NULL'), coalesce(span::text, 'NULL'),"
                          " coalesce(encode(photo, 'hex'), 'NULL'), coalesce(body, 'NULL')),"
                          " chr(10) order by id) from alice.events where id < 5",
                          text),
        "");
    EXPECT_EQ(text,
              "1|2024-03-15 10:20:30|2024-03-15 10:20:30.123|10:20|9223372036854775807|caf\xC3\xA9 'x'|ab|"
              "123 days 00:00:01|10 years 11 mons|00ff0a5c80|line 1\nline 'two'\\\n"
              "2|1900-01-01 00:00:00|1999-12-31 23:59:59.009|23:59|-9223372036854775807||0123456789|"
              "-5 days -10:20:30|-7 mons||\n"
              "3|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL");
    // Long values arrive whole, in every piece.
    ASSERT_EQ(
        target.QueryValue("select concat_ws('|', length(photo), photo = decode(repeat('00ff', 35000), 'hex'),"
                          " length(body), body = repeat('0123456789', 15000)) from alice.events where id = 5",
                          text),
        "");
    EXPECT_EQ(text, "70000|t|150000|t");
    ASSERT_EQ(
        target.QueryValue("select string_agg(attname || ' ' || format_type(atttypid, atttypmod), ', '"
                          " order by attnum) from pg_attribute where attrelid = 'alice.events'::regclass"
                          " and attnum > 0",
                          text),
        "");
    // The target's types for each qualifier come from the type catalog.
    EXPECT_EQ(text, "id integer, at character varying(19), stamp timestamp without time zone,"
                    " clock character varying(5), serial_no bigint, note character varying(20),"
                    " tag character varying(10), wait interval day to second, span interval year to month,"
                    " photo bytea, body text");
}

TEST_F(CisamToPgTest, DamagedSystemFilesStopTheRunNamingTheFile)
{
    struct Case
    {
        const char* name;
        const char* file;
        size_t keep; // bytes kept; garbage when npos
    } cases[] = {
        {"cut inside a record", "systables.dat", 300},
        {"empty", "systables.dat", 0},
        {"empty columns", "syscolumns.dat", 0},
        {"garbage", "syscolumns.dat", std::string::npos},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write((m_folder / "data").string(), {Items(), Notes()});
        const fs::path path = m_folder / "data" / c.file;
        if (c.keep == std::string::npos)
            WriteFile(path.string(), Bytes(280, 'G'));
        else
            fs::resize_file(path, c.keep);
        const auto result = Run();
        EXPECT_EQ(255, result.exitCode) << result.output;
        EXPECT_NE(result.output.find(path.string() + ": "), std::string::npos) << result.output;
    }
}

} // namespace

// A table whose file cannot be copied (a value past the end of its blob file) fails alone: no
// data file or load script of it, the other tables go on.
TEST_F(CisamToPgTest, ATableThatCannotBeCopiedFailsAlone)
{
    WriteFile((m_folder / "data" / "events102.blb").string(), Bytes(10, 'x'));
    const auto result = Run();
    EXPECT_NE(result.output.find("Total: 3 table(s), 2 Ok, 1 Failed"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("events102.blb (10 bytes)"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(m_folder / "out" / "alice_events.sh"));
    EXPECT_FALSE(fs::exists(m_folder / "out" / "alice_events.txt"));
    EXPECT_TRUE(fs::exists(m_folder / "out" / "alice_items.sh"));
}

// A fact of the run that differs between two runs: the time stamps.
std::string WithoutTimestamps(const std::string& text)
{
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Timestamp") == std::string::npos)
            kept += line + "\n";
    return kept;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(CisamToPgTest, ACachedRunReadsTheCatalogFromCopiesFilledOnce)
{
    // A traced run writes its source DDL into each script: both runs are traced.
    const auto plain = Run({"/TRACE"});
    ASSERT_EQ(0, plain.exitCode) << plain.output;
    // The object count from which the catalog is cached, from the command line or the INI file.
    for (const auto& how : std::vector<std::vector<std::string>>{{"/CNCACHE=1"}, {}})
    {
        if (how.empty())
        {
            const std::string ini = ReadText(m_folder / "migrava.ini");
            std::ofstream(m_folder / "migrava.ini") << "[common]\ncache_objects_count=0\n" << ini.substr(9);
        }
        const auto cached =
            Run(how.empty() ? std::vector<std::string>{"/TRACE"} : std::vector<std::string>{how[0], "/TRACE"},
                "cached");
        ASSERT_EQ(0, cached.exitCode) << cached.output;
        const std::string log = ReadText(m_folder / "cached" / "migrava.trc");
        for (const char* table : {"systables", "syscolumns"})
        {
            const std::string line = std::string("Caching system table (") + table + ")";
            const size_t at = log.find(line);
            EXPECT_NE(at, std::string::npos) << log;
            EXPECT_EQ(log.find(line, at + 1), std::string::npos) << table << " cached twice";
        }
        // Every table's columns come from the cached script, none from the back-end's catalog call.
        EXPECT_EQ(log.find("ColumnList (SQLColumns)"), std::string::npos) << log;
        for (const char* table :
             {"t.OWNER = 'alice' and t.TABNAME = 'items'", "t.OWNER = 'bob' and t.TABNAME = 'notes'",
              "t.OWNER = 'alice' and t.TABNAME = 'events'"})
            EXPECT_NE(log.find(std::string("foreach t in systables where key ") + table +
                               "         foreach c in syscolumns"),
                      std::string::npos)
                << table;
        // The same tables, columns and rows as the run that asks the back-end's catalog.
        for (const char* file :
             {"alice_items_ddl.sql", "alice_events_ddl.sql", "bob_notes_ddl.sql", "alice_items.txt",
              "alice_events.txt", "alice_events_del.txt", "bob_notes.txt"})
            EXPECT_EQ(WithoutTimestamps(ReadText(m_folder / "cached" / file)),
                      WithoutTimestamps(ReadText(m_folder / "out" / file)))
                << file;
    }
    const auto refused = Run({"/CNCACHE=many"}, "cached");
    EXPECT_NE(0, refused.exitCode);
    EXPECT_NE(refused.output.find("many"), std::string::npos) << refused.output;
}
