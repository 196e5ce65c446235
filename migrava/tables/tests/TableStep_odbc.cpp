// The program's table step on mv_pg: each selected table's data file, its DDL files from the
// converter and its log block; data files that exist already are kept with the skip setting; a
// run without the rule set fails at the converter and writes no DDL file.
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "CatalogSummary.h"
#include "ProgramRunner.h"
#include "ScriptAudit.h"
#include "OwnName.h"
#include "OwnPgDatabase.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;

class TableStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_tablestep_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_own.Create(), "");
        ASSERT_EQ(m_own.UseInDataSources(), "");
        ASSERT_EQ(m_connection.ConnectWith(m_own.ConnectionString()), "");
        ASSERT_EQ(
            m_connection.Execute(
                "drop schema if exists mv_tstep cascade; create schema mv_tstep; "
                "create table mv_tstep.dept (id int primary key, name varchar(30) not null unique); "
                "create table mv_tstep.emp (id int primary key, dept_id int references mv_tstep.dept(id) "
                "on delete cascade, salary numeric(10,2) default 0 check (salary >= 0), hired date); "
                "create index emp_hired on mv_tstep.emp (hired); "
                "insert into mv_tstep.dept values (1, 'Sales'), (2, 'R&D, \"labs\"'); "
                "insert into mv_tstep.emp values (1, 1, 100.5, '2020-01-02'), (2, 2, 0, null);"),
            "");
    }
    void TearDown() override
    {
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }

    MvMigravaTest::ProgramResult Run(const std::string& program, std::vector<std::string> args)
    {
        args.insert(args.begin(), {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), "/T=mv_tstep.%",
                                   "/TARGET=MySQL", "/DIR=out"});
        return RunProgram(
            program, m_folder, args,
            {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    }
    std::string Out(const std::string& name) const { return ReadWhole(m_folder / "out" / name); }

    fs::path m_folder;
    MvTest::COwnPgDatabase m_own{MvTest::OwnName("mv_tablestep")};
    MvTest::CTestConnection m_connection;
};

TEST_F(TableStepTest, EachTableGetsItsDataAndDdlFilesAndLogBlock)
{
    const auto result = Run(kBin + "/Migrava", {"/TRACE"});
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Generating DDL...Ok")) << result.output;
    EXPECT_EQ("1\tSales\n2\t\"R&D, \"\"labs\"\"\"\n", Out("dept.txt"));
    const std::string rows = Out("emp.txt");
    EXPECT_EQ(2, std::count(rows.begin(), rows.end(), '\n')) << rows;

    // The table and its parts, each converted from the source's own script.
    const std::string dept = Out("dept_ddl.sql");
    EXPECT_EQ(0u, dept.find("-- DDL script for table ")) << dept;
    for (const char* part : {"CREATE TABLE", "dept_pkey", "dept_name_key"})
        EXPECT_NE(std::string::npos, dept.find(part)) << part << "\n" << dept;
    EXPECT_LT(dept.find("CREATE TABLE"), dept.find("dept_pkey")) << dept;
    const std::string emp = Out("emp_ddl.sql") + Out("emp_cns.sql");
    for (const char* part : {"CREATE TABLE", "emp_pkey", "emp_salary_check", "emp_dept_id_fkey"})
        EXPECT_NE(std::string::npos, emp.find(part)) << part << "\n" << emp;
    EXPECT_NE(std::string::npos, Out("emp_idx.sql").find("emp_hired"));
    for (const char* file : {"emp_ddl.sql", "emp_cns.sql", "emp_idx.sql"})
        EXPECT_EQ(std::string::npos, Out(file).find("SCRIPT DELIMITER")) << file;

    const std::string log = Out("migrava.log");
    EXPECT_TRUE(
        std::regex_search(log, std::regex("\nSource table: +mv_tstep\\.dept\nOutput table: +\\S*dept\\S*\n"
                                          "Output data file: out/dept\\.txt\n"
                                          "Output format: \\S")))
        << log;
    // The trace shows the parser of the source's grammar (PostgreSQL, 7) made, then each part of each table
    // converted on its own: parsed, then run through every stage of the rule set.
    const std::string trace = Out("migrava.trc");
    EXPECT_NE(std::string::npos,
              trace.find("Converter: set source database info...INFORMATION: CreateParser dbinfo = 7\nOK"))
        << trace.substr(0, 3000);
    std::vector<std::string> blocks;
    for (size_t at = trace.find("Commented source:"); at != std::string::npos;)
    {
        const size_t next = trace.find("Commented source:", at + 1);
        blocks.push_back(trace.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    for (const char* part : {"CREATE TABLE \"mv_tstep\".\"dept\"", "\"dept_pkey\"", "\"dept_name_key\"",
                             "CREATE TABLE \"mv_tstep\".\"emp\"", "\"emp_pkey\"", "\"emp_salary_check\"",
                             "\"emp_dept_id_fkey\"", "\"emp_hired\""})
    {
        // Each part is converted once, on its own: not again in the container of the table's scripts.
        int converted = 0;
        for (const std::string& block : blocks)
        {
            // The source text the block converts comes before the converter's first line.
            const size_t converter = block.find("ConvertDBObject>");
            if (converter == std::string::npos || block.substr(0, converter).find(part) == std::string::npos)
                continue;
            EXPECT_NE(std::string::npos, block.find("ConvertDBObject> DB object type: Table\nParsing...OK"))
                << part;
            ++converted;
            for (const char* stage :
                 {"CRS_DB_DDL_MySQL", "CODE_PGSQL_TO_MYSQL", "SCRIPT_NAMES", "SCRIPT_NAMES_LAYOUT"})
                EXPECT_NE(std::string::npos, block.find(std::string(" - ") + stage + "..."))
                    << part << ": " << stage;
        }
        EXPECT_EQ(1, converted) << part;
    }
}

// A schema-only run reads no rows and no column target types; its DDL files are those of a run
// that exports the data, byte for byte but the time stamps.
TEST_F(TableStepTest, ASchemaOnlyRunWritesTheDdlFilesOfAFullRun)
{
    const auto stamps = [](std::string text)
    { return std::regex_replace(text, std::regex("Timestamp: [^\n]*"), "Timestamp:"); };
    ASSERT_EQ(0, Run(kBin + "/Migrava", {}).exitCode);
    // Each file with a statement it holds.
    std::map<std::string, std::pair<std::string, std::string>> full = {
        {"dept_ddl.sql", {"CREATE TABLE `dept`", ""}},
        {"emp_ddl.sql", {"CREATE TABLE `emp`", ""}},
        {"emp_cns.sql", {"FOREIGN KEY (`dept_id`)", ""}},
        {"emp_idx.sql", {"CREATE INDEX `emp_hired`", ""}}};
    for (auto& [file, expected] : full)
        expected.second = stamps(Out(file));
    fs::remove_all(m_folder / "out");
    const auto result = Run(kBin + "/Migrava", {"/DDL"});
    ASSERT_EQ(0, result.exitCode) << result.output;
    EXPECT_FALSE(fs::exists(m_folder / "out" / "emp.txt"));
    for (const auto& [file, expected] : full)
    {
        EXPECT_NE(std::string::npos, expected.second.find(expected.first)) << file << "\n" << expected.second;
        EXPECT_EQ(expected.second, stamps(Out(file))) << file;
    }
}

TEST_F(TableStepTest, ExistingDataFilesAreKeptWithTheSkipSetting)
{
    fs::create_directories(m_folder / "out");
    std::ofstream(m_folder / "migrava.ini") << "[data]\nskip_export_if_datafiles_exist=yes\n";
    for (const char* name : {"dept.txt", "dept2.txt", "dept3.txt"})
        std::ofstream(m_folder / "out" / name) << "kept\n";
    const auto result = Run(kBin + "/Migrava", {"/INI=" + (m_folder / "migrava.ini").string()});
    EXPECT_NE(std::string::npos, result.output.find(" (Skipped)")) << result.output;
    EXPECT_EQ("kept\n", Out("dept.txt"));
    EXPECT_EQ("kept\n", Out("dept2.txt"));
    EXPECT_EQ("kept\n", Out("dept3.txt"));
    const std::string log = Out("migrava.log");
    EXPECT_NE(std::string::npos, log.find("\nData file was divided into 3 files of ")) << log;
    EXPECT_NE(std::string::npos, log.find("\nOutput data file: out/dept3.txt")) << log;
    // The other table is exported; both get their DDL files.
    EXPECT_NE("kept\n", Out("emp.txt"));
    EXPECT_NE(std::string::npos, Out("dept_ddl.sql").find("CREATE TABLE"));
}

TEST_F(TableStepTest, WithoutTheRuleSetTheRunFailsAndWritesNoDdl)
{
    // An installation of the program without its rules folder.
    const fs::path install = m_folder / "install";
    fs::create_directories(install);
    fs::copy_file(kBin + "/Migrava", install / "Migrava");
    for (const auto& entry : fs::directory_iterator(kBin))
        if (entry.path().filename() != "rules" && entry.path().filename() != "Migrava")
            fs::create_symlink(entry.path(), install / entry.path().filename());
    const auto result = Run((install / "Migrava").string(), {});
    EXPECT_NE(0, result.exitCode);
    EXPECT_NE(std::string::npos, result.output.find("MVDBSQLConverter initialization failed."))
        << result.output;
    if (fs::exists(m_folder / "out"))
    {
        for (const auto& entry : fs::directory_iterator(m_folder / "out"))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find("_ddl.sql")) << entry.path();
    }
}

TEST_F(TableStepTest, AFailedTableFailsTheRunAndStopsTheWalkWithoutNonStop)
{
    // dept's data file cannot be made (a folder stands in its place); emp comes after it.
    for (const bool nonStop : {false, true})
    {
        fs::remove_all(m_folder / "out");
        fs::create_directories(m_folder / "out" / "dept.txt");
        const auto result =
            Run(kBin + "/Migrava", nonStop ? std::vector<std::string>{"/NSTOP"} : std::vector<std::string>{});
        EXPECT_NE(0, result.exitCode) << nonStop << result.output;
        EXPECT_NE(std::string::npos, result.output.find("1 Failed")) << result.output;
        EXPECT_EQ(nonStop, fs::exists(m_folder / "out" / "emp.txt")) << nonStop << result.output;
        EXPECT_EQ(!nonStop, result.output.find("Use the /NSTOP option") != std::string::npos)
            << result.output;
    }
}

TEST_F(TableStepTest, TableNamesWithSlashesDotsAndDollarsGiveSafeAndDistinctFileNames)
{
    ASSERT_EQ(
        m_connection.Execute(
            "create table mv_tstep.\"A/b$..\" (id int primary key); insert into "
            "mv_tstep.\"A/b$..\" values (7); create table mv_tstep.\"..\" (id int); "
            "insert into mv_tstep.\"..\" values (8); create table mv_tstep.\"A B\" (id int); insert into "
            "mv_tstep.\"A B\" values (3); create table mv_tstep.a_b (id int); insert into "
            "mv_tstep.a_b values (4);"),
        "");
    const auto result = Run(kBin + "/Migrava", {});
    EXPECT_EQ(0, result.exitCode) << result.output;
    // Every table's file lies in the output folder itself (beside the run's reports folder),
    // under a name a shell takes as it stands.
    std::multiset<std::string> rows;
    int ddlFiles = 0;
    for (const auto& entry : fs::directory_iterator(m_folder / "out"))
    {
        const std::string name = entry.path().filename().string();
        if (name == "reports")
            continue;
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        EXPECT_NE('.', name[0]) << name;
        EXPECT_EQ(std::string::npos, name.find_first_of("$`\"'\\ ")) << name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".txt")
            rows.insert(ReadWhole(entry.path()));
        ddlFiles += name.size() > 8 && name.substr(name.size() - 8) == "_ddl.sql";
    }
    EXPECT_EQ(6, ddlFiles) << "one per table";
    EXPECT_EQ(1u, rows.count("7\n")) << result.output;
    EXPECT_EQ(1u, rows.count("8\n")) << result.output;
    // "A B" and a_b meet in one file name: each keeps its own file.
    EXPECT_EQ(1u, rows.count("3\n")) << result.output;
    EXPECT_EQ(1u, rows.count("4\n")) << result.output;
}

TEST_F(TableStepTest, TableListModeWritesTheSelectedTablesParentsFirstAndConvertsNothing)
{
    // A table whose name needs quotes depends on emp, which depends on dept.
    ASSERT_EQ(
        m_connection.Execute("create table mv_tstep.\"A/b$..\" (emp_id int references mv_tstep.emp(id))"),
        "");
    const auto result = Run(kBin + "/Migrava", {"/TABLST"});
    EXPECT_EQ(0, result.exitCode) << result.output;
    const std::string list = Out("migrava.lst");
    EXPECT_EQ(0u, list.find(";List of tables for template: mv_tstep.%\n;Generated by ")) << list;
    EXPECT_NE(std::string::npos, list.find("\n;Timestamp: ")) << list;
    const std::string tables = "mv_tstep.dept\nmv_tstep.emp\nmv_tstep.\"A/b$..\"\n";
    ASSERT_GE(list.size(), tables.size()) << list;
    EXPECT_EQ(tables, list.substr(list.size() - tables.size())) << list;
    // Nothing was exported or converted.
    for (const auto& entry : fs::directory_iterator(m_folder / "out"))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(std::string::npos, name.find(".txt")) << name;
        EXPECT_EQ(std::string::npos, name.find(".sql")) << name;
    }
}

TEST_F(TableStepTest, TheMySqlDdlFilesRunWithMariadbIntoAFreshDatabase)
{
    const auto result = Run(kBin + "/Migrava", {});
    ASSERT_EQ(0, result.exitCode) << result.output;
    MvTest::CTestConnection mysql;
    ASSERT_EQ(mysql.Connect("mv_mysql"), "");
    ASSERT_EQ(mysql.Execute("drop database if exists mv_tstep_target"), "");
    ASSERT_EQ(mysql.Execute("create database mv_tstep_target"), "");
    const std::vector<std::string> client = {"--protocol=TCP",
                                             "-h",
                                             "127.0.0.1",
                                             "-P",
                                             MvTest::EnvText("MV_MYSQL_PORT"),
                                             "-u",
                                             MvTest::EnvText("MV_TEST_USER"),
                                             "mv_tstep_target"};
    // Tables first, then their indexes and constraints, as the import scripts run them; with -e
    // the client exits non-zero on a failing statement ("source" does not).
    for (const char* file : {"dept_ddl.sql", "emp_ddl.sql", "emp_idx.sql", "emp_cns.sql"})
    {
        ASSERT_TRUE(fs::exists(m_folder / "out" / file)) << file;
        std::vector<std::string> args = client;
        args.push_back("-e");
        args.push_back(Out(file));
        const auto run = RunProgram("/usr/bin/mariadb", m_folder / "out", args,
                                    {"MYSQL_PWD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
        EXPECT_EQ(0, run.exitCode) << file << "\n" << run.output << Out(file);
    }
    std::string kinds;
    ASSERT_EQ(
        mysql.QueryValue("select group_concat(constraint_type order by constraint_type) from "
                         "information_schema.table_constraints where constraint_schema = 'mv_tstep_target'",
                         kinds),
        "");
    EXPECT_EQ("CHECK,FOREIGN KEY,PRIMARY KEY,PRIMARY KEY,UNIQUE", kinds);
    std::string index;
    ASSERT_EQ(mysql.QueryValue("select count(*) from information_schema.statistics where table_schema = "
                               "'mv_tstep_target' and index_name = 'emp_hired'",
                               index),
              "");
    EXPECT_EQ("1", index);
    mysql.Execute("drop database if exists mv_tstep_target");
}

TEST_F(TableStepTest, AQueryIsParsedByTheConverterAndExportsItsRows)
{
    // The query's table comes from the converter's parse tree; the rows are the query's.
    auto result =
        RunProgram(kBin + "/Migrava", m_folder,
                   {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"),
                    "/S=select * from mv_tstep.emp where salary > 1", "/TARGET=MySQL", "/DIR=out"},
                   {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    EXPECT_EQ(std::string::npos, result.output.find("Unable to parse query")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Executing query... mv_tstep.emp Ok")) << result.output;
    EXPECT_EQ("1\t1\t100.50\t2020-01-02\n", Out("emp.txt"));
    EXPECT_NE(std::string::npos, Out("emp_ddl.sql").find("CREATE TABLE `emp`")) << Out("emp_ddl.sql");
    // The table read is the source's own: its parts come with their columns.
    const std::string parts = Out("emp_ddl.sql") + Out("emp_cns.sql");
    EXPECT_NE(std::string::npos, parts.find("ADD PRIMARY KEY (`id`)")) << parts;
    EXPECT_NE(std::string::npos, parts.find("FOREIGN KEY (`dept_id`) REFERENCES `dept` (`id`)")) << parts;
    EXPECT_EQ(std::string::npos, parts.find("()")) << parts;
}

TEST_F(TableStepTest, AQueryTableKeepsOnlyTheKeysOverItsResultColumns)
{
    // The query leaves out id and dept_id: neither the primary nor the foreign key comes along.
    const auto result =
        RunProgram(kBin + "/Migrava", m_folder,
                   {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"),
                    "/S=select salary, hired from mv_tstep.emp", "/TARGET=MySQL", "/DIR=out"},
                   {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    const std::string ddl = Out("emp_ddl.sql") + Out("emp_cns.sql") + Out("emp_idx.sql");
    for (const char* part : {"CREATE TABLE `emp`", "`salary`", "`hired`"})
        EXPECT_NE(std::string::npos, ddl.find(part)) << part << "\n" << result.output << ddl;
    for (const char* part : {"PRIMARY KEY", "FOREIGN KEY", "`id`", "`dept_id`"})
        EXPECT_EQ(std::string::npos, ddl.find(part)) << part << "\n" << ddl;
    // The check is over salary, which the query keeps.
    EXPECT_NE(std::string::npos, ddl.find("CHECK (salary >= 0)")) << ddl;
}

TEST_F(TableStepTest, AQueryTableTheSourceLacksIsCreatedWithTheResultColumns)
{
    // A join is "unknown", a second statement over emp is emp2: neither is a source table, so
    // their DDL has only the result set's columns and types. emp is the source's table: its key
    // stays, its check over the left-out salary does not.
    const auto result = RunProgram(
        kBin + "/Migrava", m_folder,
        {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"),
         "/S=select e.id, d.name, e.salary * 2 as twice from mv_tstep.emp e, mv_tstep.dept d "
         "where e.dept_id = d.id; select id from mv_tstep.emp; select hired, salary from mv_tstep.emp",
         "/TARGET=MySQL", "/DIR=out"},
        {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    ASSERT_EQ(0, result.exitCode) << result.output;
    MvTest::CTestConnection mysql;
    ASSERT_EQ(mysql.Connect("mv_mysql"), "");
    ASSERT_EQ(mysql.Execute("drop database if exists mv_tstep_query"), "");
    ASSERT_EQ(mysql.Execute("create database mv_tstep_query"), "");
    // The statements go in with -e, whose exit code reports a failing one ("source" does not).
    for (const char* file : {"unknown_ddl.sql", "emp_ddl.sql", "emp2_ddl.sql"})
    {
        const auto run =
            RunProgram("/usr/bin/mariadb", m_folder / "out",
                       {"--protocol=TCP", "-h", "127.0.0.1", "-P", MvTest::EnvText("MV_MYSQL_PORT"), "-u",
                        MvTest::EnvText("MV_TEST_USER"), "mv_tstep_query", "-e", Out(file)},
                       {"MYSQL_PWD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
        EXPECT_EQ(0, run.exitCode) << file << "\n" << run.output << Out(file);
    }
    const auto columns = [&mysql](const std::string& table)
    {
        std::string text;
        mysql.QueryValue(
            "select group_concat(concat(column_name, ' ', column_type) order by ordinal_position) "
            "from information_schema.columns where table_schema = 'mv_tstep_query' and "
            "table_name = '" +
                table + "'",
            text);
        return text;
    };
    EXPECT_EQ("id int(11),name varchar(30),twice decimal(28,2)", columns("unknown"))
        << Out("unknown_ddl.sql");
    EXPECT_EQ("id int(11)", columns("emp")) << Out("emp_ddl.sql");
    std::string kinds;
    mysql.QueryValue("select group_concat(constraint_type) from information_schema.table_constraints where "
                     "constraint_schema = 'mv_tstep_query'",
                     kinds);
    EXPECT_EQ("PRIMARY KEY", kinds);
    EXPECT_EQ("hired date,salary decimal(10,2)", columns("emp2")) << Out("emp2_ddl.sql");
    mysql.Execute("drop database if exists mv_tstep_query");
}

TEST_F(TableStepTest, TheProjectsColumnTypeIsTracedVerbatimAndAQueryTracesOnlyTheCatalogType)
{
    // A column whose name holds an apostrophe finds its project type too.
    ASSERT_EQ(m_connection.Execute("alter table mv_tstep.emp add column \"it's\" varchar(10)"), "");
    const fs::path project = m_folder / "project.xml";
    std::ofstream(project)
        << "<DatabaseInfo><SelectedObjects><Tables><Table schema=\"mv_tstep\" name=\"emp\">"
           "<Columns><Column name=\"salary\"><DataType target=\"DECIMAL(30,6)\"/></Column>"
           "<Column name=\"it&apos;s\"><DataType target=\"CHAR(3) BINARY\"/></Column>"
           "</Columns></Table></Tables></SelectedObjects></DatabaseInfo>";
    const auto shown = [](const std::string& trace)
    {
        const size_t at = trace.rfind("Trace info");
        return at == std::string::npos ? trace.substr(0, 2000) : trace.substr(at, 3000);
    };
    auto result = Run(kBin + "/Migrava", {"/TRACE", "/PRJF=" + project.string()});
    EXPECT_EQ(0, result.exitCode) << result.output;
    std::string trace = Out("migrava.trc");
    EXPECT_TRUE(std::regex_search(trace, std::regex("column: \"salary\"[^\n]*default mapping: "
                                                    "\"NUMERIC\\(10,2\\)\" project file mapping: "
                                                    "\"DECIMAL\\(30,6\\)\"")))
        << shown(trace);
    EXPECT_NE(std::string::npos, trace.find("column: \"it's\"")) << shown(trace);
    EXPECT_NE(std::string::npos, trace.find("project file mapping: \"CHAR(3) BINARY\""));
    // Without a project entry the rules' mapping of the source type stands.
    EXPECT_TRUE(std::regex_search(trace, std::regex("column: \"hired\"[^\n]*project file "
                                                    "mapping: \"DATE\"")))
        << shown(trace);

    // A query's columns have no project entry: the trace shows only the catalog type.
    fs::remove_all(m_folder / "out");
    result =
        RunProgram(kBin + "/Migrava", m_folder,
                   {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), "/S=select * from mv_tstep.emp",
                    "/TARGET=MySQL", "/DIR=out", "/TRACE", "/PRJF=" + project.string()},
                   {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    trace = Out("migrava.trc");
    EXPECT_TRUE(std::regex_search(trace, std::regex("column: \"salary\"[^\n]*project file mapping: \"\"")))
        << shown(trace);
    EXPECT_EQ(std::string::npos, trace.find("\nLibrary info:")) << shown(trace);
}

TEST_F(TableStepTest, TheRunWideScriptImportsEveryTableIntoAFreshMySqlDatabase)
{
    // Values that trouble a load file: delimiters, quotes, backslashes, line ends, 4-byte UTF-8.
    ASSERT_EQ(
        m_connection.Execute(
            "create table mv_tstep.notes (id int generated by default as identity primary key, "
            "body text); insert into mv_tstep.notes values (1, E'tab\\there, \"q\" \\\\ back'), "
            "(2, E'line\\r\\nend'), (3, ''), (4, null), (5, 'caf\u00e9 \U0001F600 it''s'); "
            "create table mv_tstep.times (id int primary key, at time(3), seen timestamp(3), ratio real, "
            "pic bytea); insert into mv_tstep.times values (1, '08:30:00.125', '2020-01-02 03:04:05.123', "
            "1.2345678, '\\x00ff5c2c22'), (2, '23:59:59.999', null, 0.1, '\\x80'), (3, null, null, null, "
            "null); "
            "comment on table mv_tstep.dept is 'departments'; "
            "comment on column mv_tstep.emp.hired is 'first day';"),
        "");
    // Two views, one on the other, and a trigger whose function the conversion inlines.
    ASSERT_EQ(m_connection.Execute(
                  "create view mv_tstep.v_emp as select id, dept_id, salary, hired from mv_tstep.emp where "
                  "salary >= 0; create view mv_tstep.v_rich as select v.id, v.salary * 2 as doubled, d.name "
                  "as dept from mv_tstep.v_emp v join mv_tstep.dept d on d.id = v.dept_id; "
                  "create function mv_tstep.dept_upper() returns trigger language plpgsql as $$ begin "
                  "new.name := upper(new.name); return new; end $$; create trigger dept_upper before insert "
                  "on mv_tstep.dept for each row execute function mv_tstep.dept_upper();"),
              "");
    MvTest::CTestConnection mysql;
    ASSERT_EQ(mysql.Connect("mv_mysql"), "");
    ASSERT_EQ(mysql.Execute("drop database if exists mv_tstep_all"), "");
    ASSERT_EQ(mysql.Execute("create database mv_tstep_all character set utf8mb4"), "");
    std::ofstream(m_folder / "migrava.ini")
        << "[common]\nimport_system=UNIX\n[mysql]\nhost=127.0.0.1\nport=" << MvTest::EnvText("MV_MYSQL_PORT")
        << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=mv_tstep_all\n";
    const auto result = Run(kBin + "/Migrava", {"/INI=" + (m_folder / "migrava.ini").string(),
                                                "/V=mv_tstep.%", "/TG=mv_tstep.%"});
    ASSERT_EQ(0, result.exitCode) << result.output;
    for (const char* file : {"dept.sh", "emp.sh", "notes.sh", "migrava_all.sh"})
        EXPECT_TRUE(fs::exists(m_folder / "out" / file)) << file;

    // The password only in MYSQL_PWD: no command line of the run holds it, nor any file.
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    ASSERT_EQ("", MvMigravaTest::ImportAllAudited(m_folder / "out", "MYSQL_PWD", password));
    MvMigravaTest::CatalogSummary source, target;
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(m_connection, MvMigravaTest::CatalogServer::PostgreSql,
                                                "mv_tstep", source),
              "");
    ASSERT_EQ(
        MvMigravaTest::ReadCatalogSummary(mysql, MvMigravaTest::CatalogServer::MySql, "mv_tstep_all", target),
        "");
    MvMigravaTest::ExpectSameCatalog(source, target,
                                     {"table", "column", "primary key", "index", "foreign key", "check",
                                      "default", "comment", "checksum"});
    // The identity goes on after the source's largest value.
    ASSERT_EQ(mysql.Execute("insert into mv_tstep_all.notes (body) values ('next')"), "");
    std::string next;
    ASSERT_EQ(mysql.QueryValue("select id from mv_tstep_all.notes where body = 'next'", next), "");
    EXPECT_EQ("6", next);

    // The views return the source's rows.
    const std::vector<std::pair<std::string, std::vector<MvMigravaTest::CatalogColumn>>> views = {
        {"v_emp", {{"id", "integer"}, {"dept_id", "integer"}, {"salary", "exact"}, {"hired", "date"}}},
        // The product of a numeric cast arrives as DECIMAL(65,30): its value is compared, not its scale.
        {"v_rich", {{"id", "integer"}, {"doubled", "approximate"}, {"dept", "string"}}}};
    for (const auto& view : views)
    {
        std::string expected, actual;
        ASSERT_EQ(MvMigravaTest::CatalogChecksum(m_connection, MvMigravaTest::CatalogServer::PostgreSql,
                                                 "mv_tstep", view.first, view.second, expected),
                  "");
        ASSERT_EQ(MvMigravaTest::CatalogChecksum(mysql, MvMigravaTest::CatalogServer::MySql, "mv_tstep_all",
                                                 view.first, view.second, actual),
                  "")
            << view.first;
        EXPECT_EQ(expected, actual) << view.first;
        EXPECT_NE(expected.rfind("0 ", 0), 0u) << view.first << " returns rows";
    }
    // The trigger came along and fires. Under AddressSanitizer the MariaDB ODBC driver reads past a
    // buffer on this insert, so the client runs it.
    const auto insert = RunProgram("/usr/bin/mariadb", m_folder,
                                   {"--protocol=TCP", "-h", "127.0.0.1", "-P",
                                    MvTest::EnvText("MV_MYSQL_PORT"), "-u", MvTest::EnvText("MV_TEST_USER"),
                                    "-e", "insert into mv_tstep_all.dept values (9, 'late')"},
                                   {"MYSQL_PWD=" + password});
    ASSERT_EQ(0, insert.exitCode) << insert.output;
    std::string name;
    ASSERT_EQ(mysql.QueryValue("select name from mv_tstep_all.dept where id = 9", name), "");
    EXPECT_EQ("LATE", name);
    mysql.Execute("drop database if exists mv_tstep_all");
}

} // namespace

namespace
{

// A rule stage that hands three view texts to a nested batch while the table dept is converted.
const char kNestedStage[] = R"XSL(<?xml version="1.0"?>
<xslt:stylesheet version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" exclude-result-prefixes="dbinfo">
  <xslt:param name="tr_object"/>
  <xslt:template match="@*|node()">
    <xslt:copy><xslt:apply-templates select="@*|node()"/></xslt:copy>
  </xslt:template>
  <xslt:template match="/*">
    <xslt:choose>
      <xslt:when test="$tr_object = 'dept' and dbinfo:GetConvertStrNum('nv1') = ''"><xslt:call-template name="nested"/></xslt:when>
      <xslt:otherwise><xslt:copy><xslt:apply-templates select="@*|node()"/></xslt:copy></xslt:otherwise>
    </xslt:choose>
  </xslt:template>
  <xslt:template name="nested">
    <xslt:variable name="a" select="dbinfo:CollectConvertXml('CREATE VIEW nv1 AS SELECT id, name FROM dept WHERE id &gt; 1', 'nv1')"/>
    <xslt:variable name="b" select="dbinfo:CollectConvertXml('CREATE VIEW nv2 AS SELECT count(*) AS n FROM emp', 'nv2')"/>
    <xslt:variable name="c" select="dbinfo:CollectConvertXml('CREATE VIEW nv3 AS SELECT e.id, d.name FROM emp e JOIN dept d ON d.id = e.dept_id', 'nv3')"/>
    <xslt:variable name="report" select="dbinfo:ConvertStrQueryFromXml('PostgreSQL', 'MySQL', 'nested')"/>
    <xslt:copy>
      <xslt:apply-templates select="@*"/>
      <xslt:if test="concat($a, $b, $c, $report) = '?'"><never/></xslt:if>
      <xslt:apply-templates select="node()"/>
    </xslt:copy>
  </xslt:template>
</xslt:stylesheet>
)XSL";

// A text as compared: line ends and blanks at both ends dropped.
std::string Trimmed(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    const size_t begin = text.find_first_not_of(" \n\t");
    return begin == std::string::npos ? std::string()
                                      : text.substr(begin, text.find_last_not_of(" \n\t") - begin + 1);
}

} // namespace

// A nested batch: the real program runs as the child for the texts a rule stage collects; the
// texts it gives back equal the program's own conversion of the same scripts, and the password
// reaches it only in its environment.
TEST_F(TableStepTest, ANestedBatchConvertsCollectedTextsInTheRealProgram)
{
    const fs::path install = m_folder / "install";
    fs::create_directories(install);
    fs::copy_file(kBin + "/Migrava", install / "Migrava");
    for (const auto& entry : fs::directory_iterator(kBin))
        if (entry.path().filename() != "rules" && entry.path().filename() != "Migrava")
            fs::create_symlink(entry.path(), install / entry.path().filename());
    fs::copy(kBin + "/rules", install / "rules", fs::copy_options::recursive);
    std::ofstream(install / "rules/.Precompiled/NestedFixture.xslt") << kNestedStage;
    std::string map = ReadWhole(install / "rules/.dat/rules.dat");
    const size_t at = map.find("  <Stage name=\"CodeObjects\">");
    ASSERT_NE(at, std::string::npos) << map;
    map.insert(at, "  <Stage name=\"NestedFixture\">\n    <XSLT id=\"2901\" type=\"Precompiled\" "
                   "name=\"NESTED_FIXTURE\" path=\"NestedFixture.xslt\"/>\n  </Stage>\n");
    std::ofstream(install / "rules/.dat/rules.dat") << map;
    fs::remove(install / "rules/.dat/rules.dat_");
    std::ofstream(m_folder / "migrava.ini") << "[common]\nimport_system=UNIX\n";

    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    const auto result =
        Run((install / "Migrava").string(), {"/TRACE", "/INI=" + (m_folder / "migrava.ini").string()});
    ASSERT_EQ(0, result.exitCode) << result.output;
    const std::string trace = Out("migrava.trc");
    const size_t run = trace.find("run separate process: " + (install / "Migrava").string());
    ASSERT_NE(std::string::npos, run) << trace.substr(0, 4000);
    const std::string line = trace.substr(run, trace.find('\n', run) - run);
    EXPECT_NE(std::string::npos, line.find(" /D=mv_pg /U=" + MvTest::EnvText("MV_TEST_USER") + " ")) << line;
    EXPECT_NE(std::string::npos, line.find(" /SOURCE=PostgreSQL /TARGET=MySQL ")) << line;
    EXPECT_EQ(std::string::npos, trace.find("separate process FAILED")) << trace.substr(run, 2000);

    // The child's texts, kept under /TRACE in the work folder.
    // The work folder is in the output folder the translator was given, else beside the program.
    fs::path work;
    for (const fs::path& base : {m_folder / "out" / "tmp_convert_sql", install / "tmp_convert_sql"})
        if (fs::is_directory(base))
            for (const auto& entry : fs::directory_iterator(base))
                work = entry.path();
    ASSERT_FALSE(work.empty());
    // The same scripts converted by the program itself, without a nested run.
    const fs::path direct = m_folder / "direct";
    fs::create_directories(direct);
    std::string project = "<?xml version=\"1.0\" ?><DatabaseInfo><SelectedObjects><Scripts>\n";
    for (const char* name : {"nv1", "nv2", "nv3"})
    {
        fs::copy_file(work / ("Src_" + std::string(name) + ".sql"),
                      direct / ("Src_" + std::string(name) + ".sql"));
        project += std::string("<Script name=\"Src_") + name + "\" file=\"Src_" + name +
                   ".sql\" DDLFile=\"Trg_" + name + "\" />\n";
    }
    std::ofstream(direct / "sqlsource.xml") << project << "</Scripts></SelectedObjects></DatabaseInfo>";
    const auto own = RunProgram((install / "Migrava").string(), direct,
                                {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), "/SOURCE=PostgreSQL",
                                 "/TARGET=MySQL", "/DIR=.", "/PRJF=sqlsource.xml",
                                 "/INI=" + (m_folder / "migrava.ini").string(), "/NODDL", "/NOCMD", "/NSTOP"},
                                {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + password});
    ASSERT_EQ(0, own.exitCode) << own.output;
    for (const char* name : {"nv1", "nv2", "nv3"})
    {
        const std::string nested = Trimmed(ReadWhole(work / ("Trg_" + std::string(name) + ".sql")));
        EXPECT_NE(std::string::npos, nested.find("VIEW")) << name << ": " << nested;
        EXPECT_EQ(Trimmed(ReadWhole(direct / ("Trg_" + std::string(name) + ".sql"))), nested) << name;
    }
    // No file of either run holds the password: the child read it from MIGRAVA_PASSWORD.
    std::string leaked;
    for (const fs::path& folder : {m_folder / "out", direct})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && ReadWhole(entry.path()).find(password) != std::string::npos)
                leaked += entry.path().string() + " ";
    EXPECT_EQ("", leaked);
}
