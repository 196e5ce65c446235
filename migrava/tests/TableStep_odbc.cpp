// The program's table step on mv_pg: each selected table's data file, its DDL files from the
// converter and its log block; data files that exist already are kept with the skip setting; a
// run without the rule set fails at the converter and writes no DDL file.
#include <algorithm>
#include <fstream>
#include <regex>

#include "ProgramRunner.h"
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
        // The process id and the test name keep tests that run side by side apart; what an earlier
        // process with the same id left there is removed first.
        m_folder = fs::temp_directory_path() /
                   ("mv_tablestep_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_connection.Connect("mv_pg"), "");
        // The tests of this fixture share their schema: one runs at a time, whatever ctest runs beside it
        // (the lock ends with the connection).
        ASSERT_EQ(m_connection.Execute("select pg_advisory_lock(74061)"), "");
        // The tests rely on these values: the second department's name holds a comma and quotes,
        // the second employee has a null date and a salary of 0. The constraints are unnamed, so
        // PostgreSQL names them itself (dept_pkey, dept_name_key, emp_salary_check,
        // emp_dept_id_fkey), and the tests look for those names. TearDown leaves the schema in
        // place, hence the drop at the start.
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
        // TearDown also runs when SetUp ended before naming the folder; the path is empty then and
        // there is nothing to remove.
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }

    // Puts the options the tests share before the caller's own. The password travels in the
    // environment, not on the command line, and HOME is the test's folder, so the settings of the
    // user who runs the tests stay out of it. The relative /DIR=out lands below m_folder, where
    // Out reads.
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
    // Stays open for the whole test, because its session holds the advisory lock that keeps the
    // other tests off the schema.
    MvTest::CTestConnection m_connection;
};

TEST_F(TableStepTest, EachTableGetsItsDataAndDdlFilesAndLogBlock)
{
    const auto result = Run(kBin + "/Migrava", {"/TRACE"});
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Generating DDL...Ok")) << result.output;
    // Fields are separated by tabs. The plain name stays bare, while R&D, "labs" is put in quotes
    // with each inner quote doubled, which gives three quotes at its end.
    EXPECT_EQ("1\tSales\n2\t\"R&D, \"\"labs\"\"\"\n", Out("dept.txt"));
    const std::string rows = Out("emp.txt");
    // Counts line feeds, so the last row must end with one too.
    EXPECT_EQ(2, std::count(rows.begin(), rows.end(), '\n')) << rows;

    // The table and its parts, each converted from the source's own script.
    const std::string dept = Out("dept_ddl.sql");
    // Position 0: the file has to begin with this heading, not just hold it.
    EXPECT_EQ(0u, dept.find("-- DDL script for table ")) << dept;
    for (const char* part : {"CREATE TABLE", "dept_pkey", "dept_name_key"})
        EXPECT_NE(std::string::npos, dept.find(part)) << part << "\n" << dept;
    EXPECT_LT(dept.find("CREATE TABLE"), dept.find("dept_pkey")) << dept;
    // The two files are searched as one text, so a constraint may stand in either of them; the
    // index below must be in its own file.
    const std::string emp = Out("emp_ddl.sql") + Out("emp_cns.sql");
    for (const char* part : {"CREATE TABLE", "emp_pkey", "emp_salary_check", "emp_dept_id_fkey"})
        EXPECT_NE(std::string::npos, emp.find(part)) << part << "\n" << emp;
    EXPECT_NE(std::string::npos, Out("emp_idx.sql").find("emp_hired"));
    for (const char* file : {"emp_ddl.sql", "emp_cns.sql", "emp_idx.sql"})
        EXPECT_EQ(std::string::npos, Out(file).find("SCRIPT DELIMITER")) << file;

    const std::string log = Out("migrava.log");
    // The lines must follow one another directly, as each \n in the pattern joins two of them. The
    // \S* around dept lets the output name carry a qualifier or quotes.
    EXPECT_TRUE(
        std::regex_search(log, std::regex("\nSource table: +mv_tstep\\.dept\nOutput table: +\\S*dept\\S*\n"
                                          "Output data file: out/dept\\.txt\n"
                                          "Output format: \\S")))
        << log;
    // The trace shows the parts going through the converter.
    const std::string trace = Out("migrava.trc");
    // The file depends on the /TRACE option given above. A failure prints only the size of the
    // trace, not its text.
    EXPECT_NE(std::string::npos, trace.find("ConvertDBObject> DB object type: Table")) << trace.size();
}

// Marker files stand in for an earlier export of dept; emp has none, so one run shows both the
// skipped and the exported case.
TEST_F(TableStepTest, ExistingDataFilesAreKeptWithTheSkipSetting)
{
    fs::create_directories(m_folder / "out");
    std::ofstream(m_folder / "migrava.ini") << "[data]\nskip_export_if_datafiles_exist=yes\n";
    // The three names count as one table's data split into parts: the first has no number, the
    // next ones go on with 2 and 3. The log is expected to report 3 files.
    for (const char* name : {"dept.txt", "dept2.txt", "dept3.txt"})
        std::ofstream(m_folder / "out" / name) << "kept\n";
    const auto result = Run(kBin + "/Migrava", {"/INI=" + (m_folder / "migrava.ini").string()});
    EXPECT_NE(std::string::npos, result.output.find(" (Skipped)")) << result.output;
    // The marker text is no valid export of dept, so finding it unchanged proves that the run did
    // not write the file again.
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
    // The program is copied, not linked: on Linux a process started through a link shows the
    // link's target as its executable, which would lead back to kBin and the rules folder there.
    // Everything else can be a link.
    fs::copy_file(kBin + "/Migrava", install / "Migrava");
    for (const auto& entry : fs::directory_iterator(kBin))
        if (entry.path().filename() != "rules" && entry.path().filename() != "Migrava")
            fs::create_symlink(entry.path(), install / entry.path().filename());
    const auto result = Run((install / "Migrava").string(), {});
    EXPECT_NE(0, result.exitCode);
    EXPECT_NE(std::string::npos, result.output.find("MVDBSQLConverter initialization failed."))
        << result.output;
    // The failed run may end before it makes the folder, and directory_iterator throws on a
    // missing one.
    if (fs::exists(m_folder / "out"))
    {
        for (const auto& entry : fs::directory_iterator(m_folder / "out"))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find("_ddl.sql")) << entry.path();
    }
}

// Proves the DDL by running it: the client must accept each file, then the server's catalog must
// show the constraints and the index.
TEST_F(TableStepTest, TheMySqlDdlFilesRunWithMariadbIntoAFreshDatabase)
{
    const auto result = Run(kBin + "/Migrava", {});
    ASSERT_EQ(0, result.exitCode) << result.output;
    MvTest::CTestConnection mysql;
    ASSERT_EQ(mysql.Connect("mv_mysql"), "");
    // The target has a name of its own and is made anew, so tables left by an earlier run cannot
    // clash with the CREATE TABLE statements.
    ASSERT_EQ(mysql.Execute("drop database if exists mv_tstep_target"), "");
    ASSERT_EQ(mysql.Execute("create database mv_tstep_target"), "");
    // TCP is forced so that the client uses the given port and not a local socket. The password is
    // left out here and handed over as MYSQL_PWD.
    const std::vector<std::string> client = {"--protocol=TCP",
                                             "-h",
                                             "127.0.0.1",
                                             "-P",
                                             MvTest::EnvText("MV_MYSQL_PORT"),
                                             "-u",
                                             MvTest::EnvText("MV_TEST_USER"),
                                             "mv_tstep_target"};
    // Tables first, then their indexes and constraints, as the import scripts run them.
    for (const char* file : {"dept_ddl.sql", "emp_ddl.sql", "emp_idx.sql", "emp_cns.sql"})
    {
        ASSERT_TRUE(fs::exists(m_folder / "out" / file)) << file;
        std::vector<std::string> args = client;
        args.push_back("-e");
        // The client resolves the bare file name against its working folder, which is out.
        args.push_back(std::string("source ") + file);
        const auto run = RunProgram("/usr/bin/mariadb", m_folder / "out", args,
                                    {"MYSQL_PWD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
        EXPECT_EQ(0, run.exitCode) << file << "\n" << run.output << Out(file);
    }
    std::string kinds;
    // Sorting by type makes the text independent of the order of the tables. dept gives a primary
    // key and a unique key; emp gives a primary key, a foreign key and a check.
    ASSERT_EQ(
        mysql.QueryValue("select group_concat(constraint_type order by constraint_type) from "
                         "information_schema.table_constraints where constraint_schema = 'mv_tstep_target'",
                         kinds),
        "");
    EXPECT_EQ("CHECK,FOREIGN KEY,PRIMARY KEY,PRIMARY KEY,UNIQUE", kinds);
    std::string index;
    // The statistics view has one row for each column of an index, and emp_hired has a single
    // column, hence 1.
    ASSERT_EQ(mysql.QueryValue("select count(*) from information_schema.statistics where table_schema = "
                               "'mv_tstep_target' and index_name = 'emp_hired'",
                               index),
              "");
    EXPECT_EQ("1", index);
    // A failed ASSERT returns before this line; the drop at the start of the test then clears the
    // leftover database.
    mysql.Execute("drop database if exists mv_tstep_target");
}

// Calls RunProgram directly, because Run would add the /T option and select the tables by pattern
// instead of by the query.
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
    // Only the first employee passes salary > 1, the second has 0. The value was inserted as 100.5
    // and comes out as 100.50, since the column is numeric(10,2).
    EXPECT_EQ("1\t1\t100.50\t2020-01-02\n", Out("emp.txt"));
    EXPECT_NE(std::string::npos, Out("emp_ddl.sql").find("CREATE TABLE `emp`")) << Out("emp_ddl.sql");
}

// Each table's rows as one text per row (NULL apart from ''), in key order: equal on both servers.
const char* const kPgRows[][2] = {
    {"dept", "select string_agg(concat_ws('|', id, name), '~' order by id) from mv_tstep.dept"},
    {"emp", "select string_agg(concat_ws('|', id, dept_id, salary, coalesce(hired::text, 'NULL')), '~' "
            "order by id) from mv_tstep.emp"},
    {"notes", "select string_agg(concat_ws('|', id, coalesce(body, 'NULL')), '~' order by id) from "
              "mv_tstep.notes"},
};
// Entry i must read the same table, with the same columns and order, as kPgRows[i]: the test pairs
// them by index and takes its count from this array. The coalesce matters because concat_ws leaves
// out nulls: with it an empty note gives "3|" and a null one "4|NULL".
const char* const kMySqlRows[] = {
    "select group_concat(concat_ws('|', id, name) order by id separator '~') from mv_tstep_all.dept",
    "select group_concat(concat_ws('|', id, dept_id, salary, coalesce(hired, 'NULL')) order by id separator "
    "'~') from mv_tstep_all.emp",
    "select group_concat(concat_ws('|', id, coalesce(body, 'NULL')) order by id separator '~') from "
    "mv_tstep_all.notes",
};

// Takes the whole way from export through the generated scripts to the loaded rows and compares
// both servers. The notes get explicit ids from 1 to 5, which does not advance the source's
// identity sequence, so the target can't take its next id from there.
TEST_F(TableStepTest, TheRunWideScriptImportsEveryTableIntoAFreshMySqlDatabase)
{
    // Values that trouble a load file: delimiters, quotes, backslashes, line ends, 4-byte UTF-8.
    ASSERT_EQ(m_connection.Execute(
                  "create table mv_tstep.notes (id int generated by default as identity primary key, "
                  "body text); insert into mv_tstep.notes values (1, E'tab\\there, \"q\" \\\\ back'), "
                  "(2, E'line\\r\\nend'), (3, ''), (4, null), (5, 'caf\u00e9 \U0001F600 it''s');"),
              "");
    MvTest::CTestConnection mysql;
    ASSERT_EQ(mysql.Connect("mv_mysql"), "");
    ASSERT_EQ(mysql.Execute("drop database if exists mv_tstep_all"), "");
    // The emoji in the last note needs four bytes in UTF-8, which MySQL's three-byte utf8 set
    // cannot store.
    ASSERT_EQ(mysql.Execute("create database mv_tstep_all character set utf8mb4"), "");
    // UNIX as import system makes the run write .sh files. The stream is a temporary, closed at
    // the end of this statement, so the file is complete before the program reads it. It names no
    // password; the script gets that from its environment.
    std::ofstream(m_folder / "migrava.ini")
        << "[common]\nimport_system=UNIX\n[mysql]\nhost=127.0.0.1\nport=" << MvTest::EnvText("MV_MYSQL_PORT")
        << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=mv_tstep_all\n";
    const auto result = Run(kBin + "/Migrava", {"/INI=" + (m_folder / "migrava.ini").string()});
    ASSERT_EQ(0, result.exitCode) << result.output;
    for (const char* file : {"dept.sh", "emp.sh", "notes.sh", "migrava_all.sh"})
        EXPECT_TRUE(fs::exists(m_folder / "out" / file)) << file;

    // LANG=C fixes the locale, so the non-ASCII notes must load without help from a UTF-8 locale
    // of the machine.
    const auto import = RunProgram("/bin/sh", m_folder / "out", {"./migrava_all.sh", "all"},
                                   {"LANG=C", "MYSQL_PWD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    ASSERT_EQ(0, import.exitCode) << import.output;
    for (size_t i = 0; i < std::size(kMySqlRows); ++i)
    {
        std::string source, target;
        ASSERT_EQ(m_connection.QueryValue(kPgRows[i][1], source), "");
        ASSERT_EQ(mysql.QueryValue(kMySqlRows[i], target), "") << kPgRows[i][0];
        EXPECT_EQ(source, target) << kPgRows[i][0];
    }
    std::string kinds;
    ASSERT_EQ(
        mysql.QueryValue("select group_concat(constraint_type order by constraint_type) from "
                         "information_schema.table_constraints where constraint_schema = 'mv_tstep_all'",
                         kinds),
        "");
    // One primary key more than emp and dept have, for the added notes table.
    EXPECT_EQ("CHECK,FOREIGN KEY,PRIMARY KEY,PRIMARY KEY,PRIMARY KEY,UNIQUE", kinds);
    // The identity goes on after the source's largest value.
    ASSERT_EQ(mysql.Execute("insert into mv_tstep_all.notes (body) values ('next')"), "");
    std::string next;
    ASSERT_EQ(mysql.QueryValue("select id from mv_tstep_all.notes where body = 'next'", next), "");
    // The largest loaded id is 5. A counter left at its start would collide with the loaded row 1
    // instead.
    EXPECT_EQ("6", next);
    mysql.Execute("drop database if exists mv_tstep_all");
}

} // namespace
