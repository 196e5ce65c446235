// Tables exported as the driver exports them: the library loaded by its factory and wired in the
// driver's order, the driver's own options from a command line, rows read from the test servers
// and loaded back by the servers' own tools.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "CODBCDatabaseSession.h"
#include "CODBCManager.h"
#include "FixtureScript.h"
#include "IMVDataExporter.h"
#include "ExportData.h"
#include "ExportFixture.h"
#include "MVDBFactory.h"
#include "MVDBOptionAccess.h"
#include "MigravaTestSupport.h"
#include "ReportTestObjects.h"
#include "TestConnection.h"
#include "OwnName.h"

namespace
{

using ExportTest::CRecordLog;
using ExportTest::ReadFile;

// The driver with the data-file naming of the run: <dir>/<name>[_<part>].txt and the conflict
// parts <name>_del_<n>.txt; table and column names are kept as they are.
class CTestDriver : public Migrava
{
public:
    using Migrava::Migrava;
    // Data parts and conflict parts are numbered apart. For the output name t, a part count of 0
    // gives t.txt and a count of 1 gives t_1.txt, while a partMode of -1 gives t_del_1.txt on the
    // first call and t_del_2.txt on the next.
    std::string GetOutputDataFileFullName(int partMode) override
    {
        // The override is tested first and replaces data and conflict names alike, so a test that
        // sets it must clear it before it expects files in the output folder again.
        if (!fileOverride.empty())
            return fileOverride;
        const std::string base = std::string(get_ExportDir()) + get_OutFilesName();
        // The post-increment uses up a number on each call, so asking for a conflict name twice
        // gives two different names.
        if (partMode == -1)
            return base + "_del_" + std::to_string(conflictParts++) + ".txt";
        const int part = *get_DataFilePartCount();
        return base + (part == 0 ? std::string() : "_" + std::to_string(part)) + ".txt";
    }
    // A null name becomes an empty text and still returns 0, so the caller sees no failure for it.
    int GetTranslatedName(std::string& text, const char* name, const char*, int) override
    {
        text = name ? name : "";
        return 0;
    }
    // A column named here gets this target type text instead of the type rules' one.
    int GetTableColumnType(std::string& text, const char* tableName, const RSColumnDesc* column) override
    {
        // A null column takes the same path as a column without an entry: both end at the base
        // class rules. The lookup is by the exact column name, so the case of the letters must
        // match.
        const auto at = column ? targetTypes.find(column->Name) : targetTypes.end();
        if (at == targetTypes.end())
            return Migrava::GetTableColumnType(text, tableName, column);
        text = at->second;
        return 0;
    }
    // The table walk is not run: the /OFN name is the table's output name.
    using Migrava::GetOutputFileBaseName;
    std::string GetOutputFileBaseName() override { return get_OutFilesName(); }
    std::string fileOverride;
    // Starts at 1 and is only counted up in this class, so a second export by the same driver goes
    // on with the next number.
    int conflictParts = 1;
    std::map<std::string, std::string> targetTypes;
};

// The test parameter is the ODBC data source name. SetUp connects to it and fills mv_types there,
// and the tests then call Wire before their first export, because the options differ from test to
// test.
class ExportTable : public ExportTest::ExporterFixture<CTestDriver, ::testing::TestWithParam<std::string>>
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        Open(GetParam(), "mv_export_");
        // A fatal assertion inside a helper returns only from that helper. Without this check the
        // fixture script would still run after a failed Open.
        if (HasFatalFailure())
            return;
        // The script runner reports success as an empty text, so a failure prints the error
        // itself. The tests below rely on mv_types holding exactly four rows, with ids 1 to 4.
        ASSERT_EQ(MvTest::RunFixtureScript(connection, GetParam(), "TypeData"), "");
    }

    void Wire(std::vector<std::string> arguments, const std::string& ini = "")
    {
        WireExporter(arguments, ini);
    }

    std::string Out(const std::string& name) const { return ReadFile((m_folder / "out" / name).string()); }
    std::string OutPath(const std::string& name) const { return (m_folder / "out" / name).string(); }
};

// Cases that need a server's loader, or one source's own behaviour, run on those sources only;
// one source is enough for cases about the written files.
class ExportTableOnServers : public ExportTable
{
};
class ExportTableOnPg : public ExportTable
{
};
class ExportTableOnMariaDb : public ExportTable
{
};

// Every name other than mv_mysql maps to PostgreSQL, so a further source would need its own case
// here.
std::string Target(const std::string& dsn)
{
    return dsn == "mv_mysql" ? "MySQL" : "PostgreSQL";
}

// Runs a shell command; its exit status.
int Shell(const std::string& command)
{
    // std::system returns a wait status, not the exit code: on Linux an exit code of 3 arrives as
    // 768. A child ended by a signal, or a shell that could not be started, gives -1, which no
    // caller can take for the 0 of success.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ON_ERROR_STOP makes psql leave with a non-zero code at the first failing statement of a script.
// Without it a failed \copy would still end in 0 and the callers' check of the exit status would
// pass. -X keeps a user's own psqlrc from changing the output or the settings. The database has
// the same name as the user.
std::string Psql()
{
    // The password goes through the environment, which the shell and psql inherit, so that psql
    // does not stop to prompt for it. The last argument overwrites a value that is already set.
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    return "psql -q -X -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + MvTest::EnvText("MV_PG_PORT") + " -U " + user +
           " -d " + user;
}

// LOAD DATA LOCAL is refused unless the client allows it, hence --local-infile. The numeric host
// makes the client use TCP and the given port; with localhost it would take the Unix socket and
// pass over the port.
std::string Mariadb()
{
    setenv("MYSQL_PWD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    return "mariadb --local-infile=1 -h 127.0.0.1 -P " + MvTest::EnvText("MV_MYSQL_PORT") + " -u " + user +
           " " + user;
}

// Every row of a query as one text.
std::string Rows(MvTest::CTestConnection& connection, const std::string& query)
{
    // Values stand in brackets and NULL stands bare, so the row (1, NULL, empty text) becomes
    // [1]|NULL|[]| and a NULL that was loaded as an empty text shows up as a difference. An error
    // text is put in front of the rows, so it is seen in the output of the failed comparison.
    std::vector<MvTest::TestRow> rows;
    const std::string error = connection.QueryRows(query, rows);
    std::string text = error;
    for (const MvTest::TestRow& row : rows)
    {
        for (const auto& cell : row)
            text += (cell ? "[" + *cell + "]" : std::string("NULL")) + "|";
        text += "\n";
    }
    return text;
}

// The loaders fill columns by position, so this order must stay the order of the columns in
// mv_types and in the tables that the cross-server test creates by hand.
const char kTypeColumns[] = "id, c_small, c_int, c_big, c_dec, c_real, c_double, c_char, c_varchar, c_text, "
                            "c_date, c_time, c_ts, c_bool, c_bin";

// SQLite has no loader.
TEST_P(ExportTableOnServers, TypeFixtureLoadsBackEqualThroughTheTargetsLoader)
{
    // The round trip: mv_types is exported for the same kind of server it came from, loaded into
    // an empty copy by that server's client, and both tables are then read through the same
    // connection and compared as text.
    const std::string dsn = GetParam();
    const bool pg = dsn == "mv_pg";
    std::string hex = "HEX";
    ::SetParam(session.Get(), "DATA_LOAD_FORMAT", &hex);
    Wire({"/D=x", "/TARGET=" + Target(dsn), "/OF=CSV"});
    ASSERT_EQ(0, Export("mv_types", std::string("select ") + kTypeColumns + " from mv_types order by id"))
        << log->printed;
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Ok (4 rows exported")) << log->printed;
    const std::string loaded = MvTest::OwnName("mv_types_in");
    ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS " + loaded));
    if (pg)
    {
        // LIKE copies the column names, types and order, so the rows load by position and both
        // tables print their values in the same way.
        ASSERT_EQ("", connection.Execute("CREATE TABLE " + loaded + " (LIKE mv_types)"));
        // \copy has psql read the file, so the server needs no access to the test folder. The two
        // files need different formats: the data file is CSV, while the side file uses
        // PostgreSQL's text format, where a backslash followed by n stands for a line feed inside
        // a value.
        std::string script = "\\copy " + loaded + " from '" + OutPath("t.txt") + "' with (format csv)\n";
        if (std::filesystem::exists(OutPath("t_del.txt")))
            script += "\\copy " + loaded + " from '" + OutPath("t_del.txt") + "' with (delimiter ',')\n";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before psql opens it.
        std::ofstream(m_folder / "load.sql") << script;
        ASSERT_EQ(0, Shell(Psql() + " -f " + (m_folder / "load.sql").string())) << Out("t.txt");
    }
    else
    {
        ASSERT_EQ("", connection.Execute("CREATE TABLE " + loaded + " LIKE mv_types"));
        // ESCAPED BY '' makes a backslash an ordinary character, so the values load as they stand,
        // and the bare word NULL is then read as a null. The line delimiter has to appear in the
        // SQL as an escape and not as a real line break, so a line feed is written as \n, and any
        // other delimiter is taken to be \r\n.
        std::ofstream(m_folder / "load.sql")
            << "LOAD DATA LOCAL INFILE '" << OutPath("t.txt") << "' INTO TABLE " << loaded
            << " FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '' LINES TERMINATED BY '"
            << (driver->get_ExportDelimiters()->lineDelimiter == "\n" ? "\\n" : "\\r\\n") << "';\n";
        ASSERT_EQ(0, Shell(Mariadb() + " < " + (m_folder / "load.sql").string())) << Out("t.txt");
    }
    const std::string columns = pg ? std::string(kTypeColumns) : std::string(kTypeColumns);
    // Ordering by id makes the comparison independent of the load order, since rows from a side
    // file are loaded after those of the data file.
    EXPECT_EQ(Rows(connection, "select " + columns + " from mv_types order by id"),
              Rows(connection, "select " + columns + " from " + loaded + " order by id"))
        << Out("t.txt");
    connection.Execute("DROP TABLE IF EXISTS " + loaded);
}

// Checks that no row is lost or doubled where one data file ends and the next begins: the parts
// are loaded one after the other into one table, which must then equal the source.
TEST_P(ExportTableOnPg, TheTypeFixtureSplitIntoPartsLoadsBackEqual)
{
    std::string hex = "HEX";
    ::SetParam(session.Get(), "DATA_LOAD_FORMAT", &hex);
    // A part size of 3 is smaller than any row of mv_types, so each row that goes to the data
    // files closes its part.
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"}, "[data]\ndatafile_part_size=3\n");
    ASSERT_EQ(0, Export("mv_types", std::string("select ") + kTypeColumns + " from mv_types order by id"))
        << log->printed;
    const std::string loaded = MvTest::OwnName("mv_types_in");
    ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS " + loaded));
    ASSERT_EQ("", connection.Execute("CREATE TABLE " + loaded + " (LIKE mv_types)"));
    std::string script;
    int parts = 0;
    // The names follow GetOutputDataFileFullName: no suffix for the first part, then _1, _2 and so
    // on. The list goes beyond the four parts that four rows can fill, and names without a file
    // are passed over.
    for (const std::string name : {"t.txt", "t_1.txt", "t_2.txt", "t_3.txt", "t_4.txt"})
        if (std::filesystem::exists(OutPath(name)))
        {
            ++parts;
            script += "\\copy " + loaded + " from '" + OutPath(name) + "' with (format csv)\n";
        }
    if (std::filesystem::exists(OutPath("t_del.txt")))
        script += "\\copy " + loaded + " from '" + OutPath("t_del.txt") + "' with (delimiter ',')\n";
    // Three and not four, because row 1 has line breaks in c_text and is written to the side file,
    // which leaves rows 2, 3 and 4 for the data parts.
    EXPECT_GE(parts, 3);
    std::ofstream(m_folder / "load.sql") << script;
    ASSERT_EQ(0, Shell(Psql() + " -f " + (m_folder / "load.sql").string())) << script;
    EXPECT_EQ(Rows(connection, std::string("select ") + kTypeColumns + " from mv_types order by id"),
              Rows(connection, std::string("select ") + kTypeColumns + " from " + loaded + " order by id"));
    connection.Execute("DROP TABLE IF EXISTS " + loaded);
}

// One query carries all the cases: each case selects a source column under its own alias, and the
// driver answers that alias with the case's type text. The traits are then read from the column
// descriptors left after Execute.
TEST_P(ExportTableOnPg, TargetTypeTextsSetTheColumnTraits)
{
    struct Case
    {
        // Serves both as the alias in the query and as the key in the driver's targetTypes. It has
        // to be unique and in lower case, since PostgreSQL folds unquoted aliases to lower case.
        const char* name;
        const char* source;
        const char* target;
        std::vector<RSTargetTrait> on;
        // An empty list checks nothing on that side; it does not say that the column has no other
        // traits.
        std::vector<RSTargetTrait> off;
    };
    using namespace MVTrait;
    // Several texts differ only in one detail that must decide the trait. NUMBER(15, 2) sets
    // kTargetNumber15_2 in spite of its blank, and NUMBER(15,3) does not. TEXT[] sets the array
    // trait as well as the text trait, while TEXT sets the text trait alone. NVARCHAR(40) asks for
    // the minimum text buffer and NVARCHAR(MAX) does not.
    const std::vector<Case> cases = {
        {"ts", "c_ts", "TIMESTAMP(6)", {kTargetTimestamp}, {kTargetDateDb2, kTimestampToBigint}},
        {"ts_big", "c_ts", "BIGINT", {kTimestampToBigint}, {kTargetTimestamp}},
        {"d", "c_date", "DATE", {kTargetDateDb2, kTargetDateHirdb, kTargetDateHana}, {kTargetDatetime}},
        {"dt", "c_ts", "DATETIME", {kTargetDatetime, kTargetDateDb2}, {}},
        {"cl", "c_varchar", "CLOB", {kTargetClob}, {kNotClob}},
        {"lr", "c_varchar", "LONG RAW", {kTargetRaw}, {kTargetLong}},
        {"lg", "c_varchar", "LONG", {kTargetLong, kNotClob}, {kTargetRaw}},
        {"vb", "c_varchar", "VARBINARY(MAX)", {kTargetVarbinaryMax}, {kTargetBlob}},
        {"tx", "c_varchar", "TEXT", {kTargetText}, {kTargetTextArray}},
        {"ta", "c_varchar", "TEXT[]", {kTargetTextArray, kTargetText}, {}},
        {"nv", "c_varchar", "NVARCHAR(40)", {kTargetNvarchar, RS_TRAIT_MIN_TEXT_BUFFER}, {kTargetNchar}},
        {"nvm", "c_varchar", "NVARCHAR(MAX)", {kTargetNvarchar}, {RS_TRAIT_MIN_TEXT_BUFFER}},
        {"nc", "c_char", "NCHAR(5)", {kTargetNchar, RS_TRAIT_MIN_TEXT_BUFFER}, {kTargetNvarchar}},
        {"bt", "c_bool", "BIT", {kTargetBit}, {}},
        {"bl", "c_varchar", "BLOB", {kTargetBlob}, {kTargetVarbinaryMax}},
        {"nm", "c_dec", "NUMBER(15, 2)", {kTargetNumber15_2}, {}},
        {"nm2", "c_dec", "NUMBER(15,3)", {}, {kTargetNumber15_2}},
        {"gu", "c_int", "UNIQUEIDENTIFIER", {RS_TRAIT_GUID_TEXT}, {}},
    };
    Wire({"/D=x", "/TARGET=Oracle", "/OF=CSV"});
    std::string query = "select ";
    for (const Case& c : cases)
    {
        driver->targetTypes[c.name] = c.target;
        // "select " is seven characters long, so the length is above 7 only once a first column is
        // in the query, and the first one gets no comma in front.
        query += std::string(query.size() > 7 ? ", " : "") + c.source + " as " + c.name;
    }
    query += " from mv_types";
    table = new MvReportTest::CTestTable("", "mv_types");
    ASSERT_EQ(0, exporter->Execute(table.Get(), &query)) << log->printed;
    std::map<std::string, const RSColumnDesc*> byName;
    // The descriptors are walked by index until a null pointer marks the end.
    for (int i = 0; const RSColumnDesc* column = exporter->GetColumnDesc(i); ++i)
        byName[column->Name] = column;
    for (const Case& c : cases)
    {
        // This has to be a fatal check before the lookups below: operator[] on a missing name
        // would insert a null pointer, and the call to Trait would then go through it.
        ASSERT_EQ(1u, byName.count(c.name)) << c.name;
        for (RSTargetTrait t : c.on)
            EXPECT_TRUE(byName[c.name]->Trait(t))
                << c.name << " " << c.target << " trait " << static_cast<int>(t);
        for (RSTargetTrait t : c.off)
            EXPECT_FALSE(byName[c.name]->Trait(t))
                << c.name << " " << c.target << " trait " << static_cast<int>(t);
    }
}

// Each column's canonical text as the server computes it, NULL kept apart.
std::string CanonicalTypeRows(bool pg, const std::string& table)
{
    // The two forms must give the same text for the same value. A boolean becomes 1 or 0 through
    // the cast to int, as MariaDB stores it. The time is added to a fixed date so that it can be
    // formatted as a timestamp with six decimals, which matches %f: half past ten is
    // 10:30:00.000000 on both sides. The binary column is in lower-case hex on both.
    if (pg)
        return "select id, c_small::text, c_int::text, c_big::text, c_dec::text, c_real::text, "
               "c_double::text, "
               "c_char::text, c_varchar, c_text, to_char(c_date, 'YYYY-MM-DD'), to_char(date '2000-01-01' + "
               "c_time, 'HH24:MI:SS.US'), to_char(c_ts, 'YYYY-MM-DD HH24:MI:SS.US'), c_bool::int::text, "
               "encode(c_bin, 'hex') from " +
               table + " order by id";
    return "select id, cast(c_small as char), cast(c_int as char), cast(c_big as char), cast(c_dec as char), "
           "cast(c_real as char), cast(c_double as char), c_char, c_varchar, c_text, date_format(c_date, "
           "'%Y-%m-%d'), time_format(c_time, '%H:%i:%s.%f'), date_format(c_ts, '%Y-%m-%d %H:%i:%s.%f'), "
           "cast(c_bool as char), lower(hex(c_bin)) from " +
           table + " order by id";
}

// SQLite has no loader.
TEST_P(ExportTableOnServers, TheTypeFixtureCrossesToTheOtherServerWithEqualCanonicalTexts)
{
    // The export is written for the server it did not come from, so the literals and null marks of
    // the file must suit a foreign loader. The comparison then goes through CanonicalTypeRows,
    // because the two servers print the same value differently.
    const std::string dsn = GetParam();
    const bool fromPg = dsn == "mv_pg";
    std::string hex = "HEX";
    ::SetParam(session.Get(), "DATA_LOAD_FORMAT", &hex);
    Wire({"/D=x", "/TARGET=" + Target(fromPg ? "mv_mysql" : "mv_pg"), "/OF=CSV"});
    ASSERT_EQ(0, Export("mv_types", std::string("select ") + kTypeColumns + " from mv_types order by id"))
        << log->printed;
    MvTest::CTestConnection target;
    ASSERT_EQ(target.Connect(fromPg ? "mv_mysql" : "mv_pg"), "");
    const std::string loaded = MvTest::OwnName("mv_cross_in");
    ASSERT_EQ("", target.Execute("DROP TABLE IF EXISTS " + loaded));
    if (fromPg)
    {
        // LIKE cannot reach across servers, so the table is spelled out, in the column order of
        // kTypeColumns. Sizes and decimals must be wide enough for the source's values, or a
        // rounded or cut value would show as a difference. The character set is named so that the
        // umlauts and the euro sign do not depend on the server's default.
        ASSERT_EQ("",
                  target.Execute("CREATE TABLE " + loaded +
                                 " (id int PRIMARY KEY, c_small smallint, c_int int, c_big bigint, c_dec "
                                 "decimal(12,3), c_real float, c_double double, c_char char(5), c_varchar "
                                 "varchar(40), c_text text, c_date date, c_time time(3), c_ts datetime(6), "
                                 "c_bool boolean, c_bin varbinary(10)) CHARACTER SET utf8mb4"));
        std::ofstream(m_folder / "load.sql")
            << "LOAD DATA LOCAL INFILE '" << OutPath("t.txt") << "' INTO TABLE " << loaded
            << " FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '' LINES TERMINATED BY '"
            << (driver->get_ExportDelimiters()->lineDelimiter == "\n" ? "\\n" : "\\r\\n") << "';\n";
        ASSERT_EQ(0, Shell(Mariadb() + " < " + (m_folder / "load.sql").string())) << Out("t.txt");
    }
    else
    {
        ASSERT_EQ("", target.Execute("CREATE TABLE " + loaded +
                                     " (id int PRIMARY KEY, c_small smallint, c_int int, c_big bigint, c_dec "
                                     "numeric(12,3), c_real real, c_double double precision, c_char char(5), "
                                     "c_varchar varchar(40), c_text text, c_date date, c_time time(3), c_ts "
                                     "timestamp(6), c_bool boolean, c_bin bytea)"));
        std::string script = "\\copy " + loaded + " from '" + OutPath("t.txt") + "' with (format csv)\n";
        if (std::filesystem::exists(OutPath("t_del.txt")))
            script += "\\copy " + loaded + " from '" + OutPath("t_del.txt") + "' with (delimiter ',')\n";
        std::ofstream(m_folder / "load.sql") << script;
        ASSERT_EQ(0, Shell(Psql() + " -f " + (m_folder / "load.sql").string())) << Out("t.txt");
    }
    // Each side is asked in its own dialect: the flag is turned round for the target, since it is
    // always the other server.
    EXPECT_EQ(Rows(connection, CanonicalTypeRows(fromPg, "mv_types")),
              Rows(target, CanonicalTypeRows(!fromPg, loaded)))
        << Out("t.txt");
    target.Execute("DROP TABLE IF EXISTS " + loaded);
}

// /DDL sends the source's one-row form of the query (a LIMIT on both servers): the server takes it and
// no row is written.
TEST_P(ExportTableOnServers, DdlOnlyRunsTheSourcesOneRowQueryAndWritesNoRows)
{
    Wire({"/D=x", "/TARGET=" + Target(GetParam()), "/OF=CSV", "/DDL"});
    // The query ends with a blank and a semicolon. A LIMIT simply put behind them would not be
    // part of the statement, so the Ok below also covers the handling of that ending.
    ASSERT_EQ(0, Export("mv_types", "select id, c_varchar from mv_types order by id ;")) << log->printed;
    // Both outcomes are accepted, no file at all or an empty one; only written content fails the
    // check.
    EXPECT_EQ("", std::filesystem::exists(OutPath("t.txt")) ? Out("t.txt") : std::string());
    EXPECT_NE(std::string::npos, log->printed.find("Executing query... mv_types Ok")) << log->printed;
    EXPECT_EQ(std::string::npos, log->printed.find("Failed")) << log->printed;
}

TEST_P(ExportTable, StartRowAndMaximumPickRowsThreeAndFour)
{
    // The start row counts from 1: rows 1 and 2 are passed over, and the maximum counts the rows
    // written, not those passed over. With ids 1 to 4 this leaves 3 and 4.
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV", "/SROW=3", "/CNROWS=2"});
    ASSERT_EQ(0, Export("mv_types", "select id from mv_types order by id"));
    EXPECT_EQ("3\n4\n", Out("t.txt")) << driver->get_ExportDelimiters()->lineDelimiterText;
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Ok (2 rows exported")) << log->printed;
    int rows = -1;
    // The inner parentheses are needed because the comma between the template arguments would
    // otherwise split the macro's argument in two. The same form is used wherever a property is
    // read inside an assertion.
    ASSERT_TRUE((::GetParam<IMVDBObjectInfo, int>(table.Get(), "RowsCount", &rows)));
    EXPECT_EQ(2, rows);
}

TEST_P(ExportTable, AFailedQuerySkipsItsTableAndTheNextExportsWithItsOwnColumns)
{
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"});
    ASSERT_EQ(0, Export("mv_types", "select id, c_int from mv_types where id = 1"));
    EXPECT_EQ("1,2147483647\n", Out("t.txt"));
    // The first table's file is removed so that the check after the failed query proves that no
    // file was created by it.
    std::filesystem::remove(OutPath("t.txt"));
    EXPECT_EQ(-1, Export("missing", "select nothing from mv_no_such_table"));
    EXPECT_FALSE(std::filesystem::exists(OutPath("t.txt")));
    // One column of another name follows a table of two: descriptors left over from the first
    // export would show as extra values in the row.
    ASSERT_EQ(0, Export("mv_types", "select c_small from mv_types where id = 3"));
    EXPECT_EQ("0\n", Out("t.txt"));
}

TEST_P(ExportTable, AFullDeviceFailsTheTableWithTheSystemsText)
{
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"});
    // /dev/full can be opened like a file, but writes to it fail with ENOSPC, which is error 28 on
    // Linux. This gives a full disk without filling one.
    driver->fileOverride = "/dev/full";
    EXPECT_NE(0, Export("mv_types", "select id from mv_types"));
    EXPECT_NE(std::string::npos, log->printed.find("OS Error: 28 - No space left on device")) << log->printed;
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Failed")) << log->printed;
    EXPECT_EQ(std::string::npos, log->printed.find("Exporting rows... Ok")) << log->printed;
}

TEST_P(ExportTable, APartSizeBelowOneRowGivesOneRowPerPart)
{
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"}, "[data]\ndatafile_part_size=3\n");
    // Multiplying by 1000 makes each row five bytes with its line feed, above the part size of 3.
    // The id alone would be two bytes and would stay below it.
    ASSERT_EQ(0, Export("mv_types", "select id * 1000 from mv_types order by id"));
    EXPECT_EQ("1000\n", Out("t.txt"));
    EXPECT_EQ("2000\n", Out("t_1.txt"));
    EXPECT_EQ("3000\n", Out("t_2.txt"));
    EXPECT_EQ("4000\n", Out("t_3.txt"));
    // A new part is opened for a row and not after one, so the last row leaves no empty file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(OutPath("t_4.txt")));
}

TEST_P(ExportTable, InsertStatementsCommitEverySecondRowAndOnceAtTheEnd)
{
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=INS"}, "[ddl]\ninsert_commit_count=2\n");
    ASSERT_EQ(0, Export("mv_ins", "select id, c_varchar from mv_types where id < 4 order by id"));
    const std::string text = Out("t.txt");
    // Row 2 completes a pair and is followed by its COMMIT, and row 3 is left over and gets the
    // closing one. The two differ: the COMMIT between rows comes after \r\n and ends with a line
    // feed, the closing one comes after \n and ends the file. NULL and the empty text stay apart,
    // and a quote inside a value is doubled.
    EXPECT_EQ("INSERT INTO mv_ins (id, c_varchar)\n   VALUES (1,'Grüße, €; \"q\" ''a''');\n"
              "INSERT INTO mv_ins (id, c_varchar)\n   VALUES (2,NULL);\r\nCOMMIT;\n"
              "INSERT INTO mv_ins (id, c_varchar)\n   VALUES (3,'');\nCOMMIT;",
              text);
    // The statements replay in the server's own client (psql, mariadb).
    if (GetParam() == "mv_sqlite")
        return;
    // The replay needs a real table under the name used in the statements; the export itself used
    // mv_ins only as a name and read from mv_types.
    ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS mv_ins"));
    ASSERT_EQ("", connection.Execute("CREATE TABLE mv_ins (id int, c_varchar varchar(40))"));
    ASSERT_EQ(0, Shell(GetParam() == "mv_pg" ? Psql() + " -f " + OutPath("t.txt")
                                             : Mariadb() + " < " + OutPath("t.txt")));
    EXPECT_EQ(Rows(connection, "select id, c_varchar from mv_types where id < 4 order by id"),
              Rows(connection, "select id, c_varchar from mv_ins order by id"));
    // A last row that ends with its COMMIT gets no second one.
    ASSERT_EQ(0, Export("mv_ins", "select id from mv_types where id < 3 order by id"));
    // Two rows with a commit count of 2: the COMMIT after row 2 is also the end, so the file
    // closes with its line feed. The text also shows that a second export replaces the file
    // instead of adding to it.
    EXPECT_EQ("INSERT INTO mv_ins (id)\n   VALUES (1);\nINSERT INTO mv_ins (id)\n   VALUES (2);\r\nCOMMIT;\n",
              Out("t.txt"));
}

// Row 1 repeats six characters 375000 times, which is 2250000 characters, and doubling its quotes
// for CSV makes them 3000000. Row 2 repeats three characters a million times, one a line feed and
// one a backslash. Both values have to pass through the write buffer in several pieces.
TEST_P(ExportTableOnPg, LongValuesAreWrittenWholeOrFailTheTable)
{
    // 3 MB long values (the write buffer holds about 1 MB): one in the data file, one with line
    // feeds in the conflict file.
    ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS mv_big; CREATE TABLE mv_big (id int, t text, v "
                                     "varchar); INSERT INTO mv_big SELECT 1, repeat('a,\"b\" ', 375000), "
                                     "repeat('x', 3000000) UNION ALL SELECT 2, repeat(E'l\\n\\\\', 1000000), "
                                     "'y'"));
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"});
    ASSERT_EQ(0, Export("mv_big", "select id, t from mv_big order by id")) << log->printed.substr(0, 2000);
    ASSERT_EQ("",
              connection.Execute("DROP TABLE IF EXISTS mv_big_in; CREATE TABLE mv_big_in (id int, t text)"));
    // Here the side file is loaded without a check that it exists: the line feeds of row 2 must
    // have sent it there, and a missing file makes psql fail.
    std::ofstream(m_folder / "load.sql")
        << "\\copy mv_big_in from '" << OutPath("t.txt") << "' with (format csv)\n"
        << "\\copy mv_big_in from '" << OutPath("t_del.txt") << "' with (delimiter ',')\n";
    ASSERT_EQ(0, Shell(Psql() + " -f " + (m_folder / "load.sql").string()));
    // Comparing a hash and a length finds any cut or changed character and keeps megabytes of text
    // out of a failure message.
    const std::string sums = "select id, md5(t), length(t) from ";
    EXPECT_EQ(Rows(connection, sums + "mv_big order by id"),
              Rows(connection, sums + "mv_big_in order by id"));
    // A varchar without a length is no long column: a value its buffer cannot hold fails the
    // table instead of being written cut.
    log->printed.clear();
    // Only row 1 has the 3000000 characters in v, and it comes first in the order, so the table
    // fails before any row is counted.
    EXPECT_NE(0, Export("mv_big", "select id, v from mv_big order by id"));
    EXPECT_NE(std::string::npos,
              log->printed.find("Column v, row 1: the value of 3000000 bytes does not fit"))
        << log->printed.substr(0, 2000);
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Failed (0 rows exported"));
    connection.Execute("DROP TABLE mv_big; DROP TABLE mv_big_in");
}

TEST_P(ExportTable, XmlRowsetIsWellFormedForAwkwardColumnNames)
{
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=XML"});
    // MariaDB reads double quotes as string delimiters by default and needs backticks around
    // names; the other two sources take double quotes.
    const std::string q = GetParam() == "mv_mysql" ? "`" : "\"";
    // None of the three aliases is a legal XML element name: one has a blank, one a less-than sign
    // and one starts with a digit.
    ASSERT_EQ(0, Export("mv_types", "select c_varchar as " + q + "a b" + q + ", id as " + q + "<x" + q +
                                        ", c_int as " + q + "1st" + q +
                                        " from mv_types where id <= 2 order by id"));
    const std::string text = Out("t.txt");
    EXPECT_NE(std::string::npos, text.find("<a_b>Grüße, €; \"q\" 'a'</a_b>")) << text;
    // xmllint parses the whole file and leaves with a non-zero code if it is not well formed, so
    // the two other names are checked without fixing how they are spelled.
    EXPECT_EQ(0, Shell("xmllint --noout " + OutPath("t.txt"))) << text;
}

// A row whose long text needs the escape form is written to the side file alone, whether its text
// or an earlier short value sends it there; the data size counts each row once.
TEST_P(ExportTableOnPg, RowsMovedToTheSideFileLeaveNothingInTheDataFileAndCountOnce)
{
    ASSERT_EQ(
        "", connection.Execute("DROP TABLE IF EXISTS mv_moved; CREATE TABLE mv_moved (id int, v varchar(9), "
                               "t text); INSERT INTO mv_moved VALUES (1, 'a', 'p'), (2, 'b', E'q\\\\r'), "
                               "(3, E'c\\nd', 's'), (4, NULL, NULL)"));
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"});
    ASSERT_EQ(0, Export("mv_moved", "select id, v, t from mv_moved order by id"))
        << log->printed.substr(0, 2000);
    // Row 1 shows the long column quoted and the short one bare, and the nulls of row 4 are empty
    // fields.
    EXPECT_EQ("1,a,\"p\"\n4,,\n", Out("t.txt"));
    // Row 2 moves because of the backslash in its long text, which is doubled here. Row 3 moves
    // because of the line feed in its short value, which is written as a backslash and n.
    EXPECT_EQ("2,b,q\\\\r\n3,c\\nd,s\n", Out("t_del.txt"));
    // The data file's bytes, and of the moved rows their short values, delimiters and row ends:
    // "2", "b" and three for row 2; "3", "c\nd" and three for row 3.
    int64_t size = -1;
    ASSERT_TRUE((::GetParam<IMVDBObjectInfo, int64_t>(table.Get(), "TableDataSize", &size)));
    // The data file has 8 bytes for row 1 and 4 for row 4, so the expected size is 12 + 5 + 7 =
    // 24. A row that was counted in the data file first and again when it moved would give more.
    EXPECT_EQ(static_cast<int64_t>(Out("t.txt").size() + 5 + 7), size);
    connection.Execute("DROP TABLE mv_moved");
}

TEST_P(ExportTable, RowsWithTheDelimiterMoveToTheConflictFileWithPlaceholders)
{
    Wire({"/D=x", "/TARGET=MSSQL", "/OF=CSV", "/CDEL=;"});
    ASSERT_EQ(0, Export("mv_types", "select id, c_varchar from mv_types where id in (1, 3) order by id"));
    // Row 3 has an empty text, which is written as a single blank for this target.
    EXPECT_EQ("3; \n", Out("t.txt"));
    // Row 1 moves because its value contains the delimiter itself. In the conflict file the column
    // and line ends are spelled as placeholders, so the semicolon and the comma inside the value
    // can stay as they are.
    EXPECT_EQ("1__MIGRAVA_CDEL__Grüße, €; \"q\" 'a'__MIGRAVA_LDEL__", Out("t_del.txt"));
}

TEST_P(ExportTableOnPg, AnOracleTargetKeepsTheColumnDelimitersOfAMovedRow)
{
    Wire({"/D=x", "/TARGET=Oracle", "/OF=CSV", "/CDEL=;"});
    // The cast makes a short column out of the text, which would otherwise be a long column on
    // PostgreSQL. The value has 20 characters, so 40 do not cut it.
    ASSERT_EQ(0, Export("mv_types", "select id, cast(c_text as varchar(40)) as v, c_int from mv_types "
                                    "where id in (1, 3) order by id"));
    EXPECT_EQ("3;\"\";0\n", Out("t.txt"));
    // Row 1 moves because of its line break. Only the row end becomes a placeholder here, so the
    // line break inside the value cannot be taken for the end of the row.
    EXPECT_EQ("1;line1\r\nline2\\tab\tend;2147483647__MIGRAVA_LDEL__", Out("t_del.txt"));
}

// The rows read are counted in a MariaDB session variable.
TEST_P(ExportTableOnMariaDb, AMariaDbTableWithALongColumnNotLastIsReadOnce)
{
    // Each row read by the server adds one to the session's @mv_read.
    connection.Execute("DROP VIEW IF EXISTS mv_counted");
    connection.Execute("DROP FUNCTION IF EXISTS mv_tick");
    // The first call finds the variable unset and returns 1, and each further row adds one. NOT
    // DETERMINISTIC tells the server that it may not reuse one result for all rows.
    ASSERT_EQ("", connection.Execute("CREATE FUNCTION mv_tick() RETURNS int NOT DETERMINISTIC NO SQL "
                                     "BEGIN SET @mv_read = ifnull(@mv_read, 0) + 1; RETURN @mv_read; END"));
    ASSERT_EQ(
        "", connection.Execute("CREATE VIEW mv_counted AS SELECT id, c_text, mv_tick() AS k FROM mv_types"));
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"});
    ASSERT_EQ(0, Export("mv_counted", "select id, c_text, k from mv_counted")) << log->printed;
    // The long column goes last: the query is run once, in that order, and read by no other.
    ASSERT_EQ(0, manager->SQLExecDirect("select @mv_read"));
    ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0);
    ASSERT_EQ(0, manager->BindColumnsToChar(nullptr, false, nullptr, nullptr, nullptr));
    ASSERT_EQ(SQL_SUCCESS, manager->SQLFetch());
    // Four rows read once leave 4; a second reading of the view would leave 8. The question goes
    // through the exporter's manager because the variable belongs to one session, and the
    // fixture's own connection would not see it.
    EXPECT_STREQ("4", reinterpret_cast<const char*>(manager->Columns[0].Buffer));
    manager->CloseStatement();
    manager->FreeStatementResources(false);
    // Its rows keep their column order and the counts of that one reading (row 1 has line breaks).
    EXPECT_EQ("2,,2\n3,\"\",3\n4,,4\n", Out("t.txt"));
    connection.Execute("DROP VIEW mv_counted");
    connection.Execute("DROP FUNCTION mv_tick");
}

TEST_P(ExportTable, CountingOnlyStoresTheRowCount)
{
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"});
    // With false as the last argument the query's single value becomes the table's row count: 4 is
    // stored, not the one row that the query returns.
    ASSERT_EQ(0, Export("mv_types", "select count(*) from mv_types", false));
    int64_t rows = -1;
    ASSERT_TRUE((::GetParam<IMVDBObjectInfo, int64_t>(table.Get(), "RowsCount", &rows)));
    EXPECT_EQ(4, rows);
    EXPECT_FALSE(std::filesystem::exists(OutPath("t.txt")));
}

// The streaming data source is PostgreSQL's.
TEST_P(ExportTableOnPg, AFetchThatFailsAfterSomeRowsFailsTheTableWithTheDriversText)
{
    // Rows come 10000 at a time: the third block fails on the server.
    session = new CODBCDatabaseSession();
    session->SetDataSourceName("mv_pg_stream");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(session->Connect(), 0);
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"});
    // The divisor is zero only for g = 20001, the first row of the third block. Rows 1 to 20000
    // have already been fetched and written by then, which is why 20000 appears in the messages
    // below.
    EXPECT_NE(0, Export("mv_div", "select 1 / (20001 - g) from generate_series(1, 30000) g"));
    EXPECT_NE(std::string::npos, log->printed.find("division by zero")) << log->printed.substr(0, 2000);
    EXPECT_NE(std::string::npos, log->printed.find("20000 rows exported\n")) << log->printed.substr(0, 2000);
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Failed (20000 rows exported"));
    EXPECT_EQ(std::string::npos, log->printed.find("Exporting rows... Ok"));
}

// Text is a long column on PostgreSQL.
TEST_P(ExportTableOnPg, ALongColumnInTheMiddleIsSelectedLastWhileTheFileKeepsTheTablesOrder)
{
    const std::string dsn = GetParam();
    Wire({"/D=x", "/TARGET=MySQL", "/OF=CSV"});
    // The star leaves it to the exporter to find the column names and put them in an order of its
    // own. All 15 fields must come out in the table's order, with the two 0.1 values of c_real and
    // c_double in sixth and seventh place.
    ASSERT_EQ(0, Export("mv_types", "select * from mv_types where id = 4"));
    // id, c_small .. c_varchar, then c_text (moved to the end of the query), c_date .. c_bin.
    EXPECT_EQ("4,NULL,NULL,NULL,NULL,0.1,0.1,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL\n", Out("t.txt"));
}

// SQLite's casts carry no size.
TEST_P(ExportTableOnServers, AutoBecomesFixedForAnOracleTargetWithALongVarcharAndStays)
{
    Wire({"/D=x", "/TARGET=Oracle", "/OF=AUTO"});
    ASSERT_EQ(0, Export("mv_types", "select cast(c_varchar as varchar(2500)) from mv_types where id = 3"));
    // The wide varchar of the first table turns the format to 1, and the next table keeps it
    // although it has only a number. Only a new Wire starts again from AUTO, after which a varchar
    // of 40 leaves the format at 0.
    EXPECT_EQ(1, *driver->get_OutputFormat());
    ASSERT_EQ(0, Export("mv_types", "select id from mv_types where id = 3"));
    EXPECT_EQ(1, *driver->get_OutputFormat());
    Wire({"/D=x", "/TARGET=Oracle", "/OF=AUTO"});
    ASSERT_EQ(0, Export("mv_types", "select cast(c_varchar as varchar(40)) from mv_types where id = 3"));
    EXPECT_EQ(0, *driver->get_OutputFormat());
}

TEST_P(ExportTable, TheNamesRowIsWrittenForAnEmptyTable)
{
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"}, "[data]\ncolumn_names_first_row=yes\n");
    ASSERT_EQ(0, Export("mv_types", "select id, c_int from mv_types where id < 0"));
    EXPECT_EQ("id,c_int\n", Out("t.txt"));
    // The row of names is not counted as an exported row.
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Ok (0 rows exported")) << log->printed;
}

TEST_P(ExportTableOnPg, LobFilesHoldTheirValuesAndTheTenThousandthGoesToItsSubfolder)
{
    Wire({"/D=x", "/TARGET=Oracle", "/OF=CSV"});
    // Each value is its own number as four bytes, the highest first, so a file's content tells
    // which row it came from: 10000 is hex 2710. The row with the null is ordered to the front.
    ASSERT_EQ(0, Export("mv_lobs",
                        "select g, decode(lpad(to_hex(g), 8, '0'), 'hex') from generate_series(1, 10001) g "
                        "union all select 0, null order by 1"));
    const std::string text = Out("t.txt");
    // The NULL value of a nullable column is the quoted blank and has no file.
    EXPECT_EQ(0u, text.find("0,\" \"\n1,./lobs/t/t.0\n")) << text.substr(0, 200);
    // Files are numbered from 0, so row 10001 gets number 10000, the first one that goes to a
    // subfolder.
    EXPECT_NE(std::string::npos, text.find("10001,./lobs/t/10000/t.10000\n"));
    // The length is given because the bytes begin with zeros; without it the string would end at
    // the first of them.
    EXPECT_EQ(std::string("\0\0\0\x01", 4), Out("lobs/t/t.0"));
    EXPECT_EQ(std::string("\0\0\x27\x10", 4), Out("lobs/t/t.9999"));
    EXPECT_EQ(std::string("\0\0\x27\x11", 4), Out("lobs/t/10000/t.10000"));
    EXPECT_FALSE(std::filesystem::exists(OutPath("lobs/t/t.10000")));
    // 10002 rows give 10001 files: the null value neither has a file nor uses up a number.
    EXPECT_EQ(10001, *exporter->get_LobFileCount());
}

TEST_P(ExportTable, InNonStopModeAFailingWriterReturnsItsCodeAndTheNextTableExports)
{
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV", "/NSTOP"});
    driver->fileOverride = "/dev/full";
    table = new MvReportTest::CTestTable("", "mv_types");
    std::string query = "select id from mv_types";
    int r = 0;
    // ExportData is called directly here, to see both that no exception leaves it and which code
    // it returns.
    EXPECT_NO_THROW(r = exporter->ExportData(table.Get(), true, &query));
    EXPECT_EQ(-1, r);
    // Without this the next table would also go to the full device.
    driver->fileOverride.clear();
    ASSERT_EQ(0, Export("mv_types", "select id from mv_types where id = 2"));
    EXPECT_EQ("2\n", Out("t.txt"));
}

// The streaming data source is PostgreSQL's.
TEST_P(ExportTableOnPg, AnInvalidDatetimeFormatReExportsOnceWithTheTablesOwnColumns)
{
    // The server raises the driver's datetime error in the second block of rows.
    ASSERT_EQ(
        connection.Execute(
            "create or replace function mv_export_dt(g int) returns text language plpgsql as $$ begin "
            "if g > 10000 then raise exception 'Invalid datetime format'; end if; return g::text; end $$; "
            "drop table if exists mv_export_dt_ok; drop view if exists mv_export_dt_bad; "
            "create table mv_export_dt_ok as select g as id, g::text as d from generate_series(1, 3) g; "
            "create view mv_export_dt_bad as select g as id, mv_export_dt(g) as d from "
            "generate_series(1, 10005) g"),
        "");
    session = new CODBCDatabaseSession();
    session->SetDataSourceName("mv_pg_stream");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(session->Connect(), 0);
    // Counts how often the message was printed since the log was last cleared, which tells one
    // repeated export from a loop of them.
    const auto reExports = [this]()
    {
        size_t n = 0;
        for (size_t at = log->printed.find("Re-exporting rows"); at != std::string::npos;
             at = log->printed.find("Re-exporting rows", at + 1))
            ++n;
        return n;
    };
    // The second export reads the table by its own columns and succeeds.
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"});
    // The table's name and the query point to different relations on purpose. The query reads the
    // failing view, and the repeated export goes by the table's name and finds the three good
    // rows. The 10000 rows of the first block must be gone from the file.
    EXPECT_EQ(0, Export("mv_export_dt_ok", "select * from mv_export_dt_bad"));
    EXPECT_EQ(1u, reExports()) << log->printed.substr(0, 3000);
    EXPECT_EQ("1,\"1\"\n2,\"2\"\n3,\"3\"\n", Out("t.txt"));
    // When that export fails the same way, the table fails: no third export.
    log->printed.clear();
    Wire({"/D=x", "/TARGET=PostgreSQL", "/OF=CSV"});
    // Name and query both lead to the failing view now, so the repeated export meets the same
    // error. The log was cleared before, so a count of 1 here is this table's own.
    EXPECT_NE(0, Export("mv_export_dt_bad", "select id, d from mv_export_dt_bad"));
    EXPECT_EQ(1u, reExports()) << log->printed.substr(0, 3000);
}

// A derived fixture is a test suite of its own and does not take over the sources of ExportTable,
// so each one needs its own line. A fixture without one would have its tests left out of the run
// or reported as an error, depending on the GoogleTest version.
INSTANTIATE_TEST_SUITE_P(Sources, ExportTable, ::testing::Values("mv_pg", "mv_mysql", "mv_sqlite"));
INSTANTIATE_TEST_SUITE_P(Sources, ExportTableOnServers, ::testing::Values("mv_pg", "mv_mysql"));
INSTANTIATE_TEST_SUITE_P(Sources, ExportTableOnPg, ::testing::Values("mv_pg"));
INSTANTIATE_TEST_SUITE_P(Sources, ExportTableOnMariaDb, ::testing::Values("mv_mysql"));

} // namespace
