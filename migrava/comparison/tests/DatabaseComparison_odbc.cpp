// The program comparing two PostgreSQL databases: the comparison page in a browser, the patch
// that psql runs on the second database, and the comparison after it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "ClientScript.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;

namespace
{

// The built program is run as a separate process on pairs of freshly created databases, and its
// report, patch and shell script are read back from the output folder. The fixture creates each
// database together with a data source in a private odbc.ini, which the compared program is
// pointed to through its environment. The tests follow one cycle: create two databases, compare
// them, apply the patch to the second and compare again. ComparisonOnServers repeats this for
// PostgreSQL and MariaDB with the UNIX import system.
const std::string kProgram = MV_BIN_DIR "/Migrava";

// Holds the folder, the credentials and the server connection of one test. Databases are created
// through MakeDatabase, which also records them for TearDown and adds their data source, so
// Compare can only be given names that went through it.
class ComparisonOdbc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = std::filesystem::temp_directory_path() /
                   ("mv_compare_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        // Process ids are reused, so a folder of the same name may be left from an earlier run.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_user = MvTest::EnvText("MV_TEST_USER");
        m_password = MvTest::EnvText("MV_TEST_PASSWORD");
        // This connection stays open for the whole test: MakeDatabase creates databases through it
        // and TearDown drops them.
        ASSERT_EQ("", m_server.Connect("mv_pg"));
    }
    void TearDown() override
    {
        // A name is recorded before its database is created, so one of them may not exist; IF
        // EXISTS covers that case.
        for (const std::string& name : m_databases)
            m_server.Execute("DROP DATABASE IF EXISTS " + name);
        std::filesystem::remove_all(m_folder);
    }

    // A fresh database on the test server with the statements run in it; it gets a data source
    // of the same name in the folder's odbc.ini.
    void MakeDatabase(const std::string& name, const std::vector<std::string>& statements)
    {
        // Recorded first, so that a database whose statements fail halfway is still dropped at the
        // end.
        m_databases.push_back(name);
        ASSERT_EQ("", MvTest::CreatePgDatabase(m_server, name, statements));
        // The sections collect in m_ini and the file is written anew each time, so after the
        // second call it holds both data sources.
        m_ini += "[" + name + "]\n" + PgSection() + "Database=" + name + "\n\n";
        std::ofstream(m_folder / "odbc.ini") << m_ini;
    }

    // The mv_pg data source's lines but its database.
    static std::string PgSection()
    {
        // Copying the lines of the existing data source gives the new ones the same driver and
        // server settings.
        std::istringstream in(ReadWhole(MvTest::EnvText("ODBCINI")));
        std::string line, lines;
        bool inside = false;
        while (std::getline(in, line))
        {
            // A line starting with a bracket opens a section, and lines are taken only while that
            // section is [mv_pg]. "Database=" lines are dropped because MakeDatabase appends its
            // own; rfind with position 0 tests only the start of the line.
            if (!line.empty() && line[0] == '[')
                inside = line == "[mv_pg]";
            else if (inside && !line.empty() && line.rfind("Database=", 0) != 0)
                lines += line + "\n";
        }
        return lines;
    }

    MvMigravaTest::ProgramResult Compare(const std::string& first, const std::string& second)
    {
        // The passwords go through the environment and not through the arguments. Both sides use
        // the same user, and each run writes to the same "out" folder, so a page must be read
        // before the next comparison.
        return RunProgram(kProgram, m_folder,
                          {"/D=" + first, "/U=" + m_user, "/D2=" + second, "/U2=" + m_user, "/T=public.*",
                           "/V=public.*", "/DIR=out"},
                          {"ODBCINI=" + (m_folder / "odbc.ini").string(), "MIGRAVA_PASSWORD=" + m_password,
                           "MIGRAVA_PASSWORD2=" + m_password, "HOME=" + m_folder.string()});
    }

    // The summary row of a kind: Equal, Different, Omitted in First, Omitted in Second.
    static std::string Row(const std::string& page, const std::string& kind)
    {
        // The kind goes into the pattern unescaped, so it must not contain characters special to a
        // regular expression.
        std::smatch match;
        const std::regex row("<tr><td>" + kind +
                             "</td><td>(\\d+)</td><td>(\\d+)</td><td>(\\d+)</td><td>(\\d+)</td>");
        // A missing row gives "none", so the comparison in the test fails with a readable value.
        if (!std::regex_search(page, match, row))
            return "none";
        return match[1].str() + " " + match[2].str() + " " + match[3].str() + " " + match[4].str();
    }

    std::filesystem::path m_folder;
    std::string m_user, m_password, m_ini;
    MvTest::CTestConnection m_server;
    std::vector<std::string> m_databases;
};

TEST_F(ComparisonOdbc, PatchGivesTheSecondDatabaseTheFirstOnesColumns)
{
    // Together the two databases give one case for each column of the summary: dept is equal, emp
    // differs, and each side has one table of its own. The view differs by its column list.
    MakeDatabase("mv_cmp_first",
                 {"CREATE TABLE emp (id integer NOT NULL, name varchar(20), qty integer NOT NULL)",
                  "CREATE TABLE dept (id integer, title text)", "CREATE TABLE only_first (x integer)",
                  "CREATE VIEW v_emp AS SELECT id, name FROM emp"});
    MakeDatabase("mv_cmp_second",
                 {"CREATE TABLE emp (id integer NOT NULL, name varchar(20), \"Old Col\" integer)",
                  "CREATE TABLE dept (id integer, title text)", "CREATE TABLE only_second (y integer)",
                  "CREATE VIEW v_emp AS SELECT id FROM emp"});
    const auto run = Compare("mv_cmp_first", "mv_cmp_second");
    ASSERT_EQ(0, run.exitCode) << run.output;
    const std::string page = ReadWhole(m_folder / "out" / "migrava_report.html");
    // One each: dept equal, emp different, only_second omitted in the first, only_first omitted in
    // the second.
    EXPECT_EQ("1 1 1 1", Row(page, "Tables")) << page;
    EXPECT_EQ("0 1 0 0", Row(page, "Views")) << page;
    const std::string patch = ReadWhole(m_folder / "out" / "migrava_report.sql");
    // qty exists only in the first database, so the second has to gain it.
    EXPECT_NE(std::string::npos, patch.find("ALTER TABLE \"public\".\"emp\" ADD \"qty\" INTEGER NOT NULL;\n"))
        << patch;
    // "Old Col" exists only in the second database, so it is dropped; the blank and capitals in
    // its name need the quotes.
    EXPECT_NE(std::string::npos, patch.find("ALTER TABLE \"public\".\"emp\" DROP COLUMN \"Old Col\";\n"))
        << patch;
    // The general script repeats the comparison's patch on the second database, with no password.
    const std::string command = ReadWhole(m_folder / "out" / "migrava_all.sh");
    // The line end is part of the expected text, so nothing, such as a password option, can follow
    // the last argument.
    EXPECT_NE(std::string::npos,
              command.find("./MigravaBatch /D=mv_cmp_second /U=" + m_user + " /SF=migrava_report.sql\n"))
        << command;
    // Only the program's output folder is searched. The odbc.ini beside it is made by the test
    // from the machine's own data source.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder / "out"))
    {
        if (entry.is_regular_file())
        {
            EXPECT_EQ(std::string::npos, ReadWhole(entry.path()).find(m_password)) << entry.path();
        }
    }

    // What a browser builds from the page.
    if (std::filesystem::exists("/usr/bin/chromium"))
    {
        // --dump-dom prints the document after its scripts have run, so this checks the built
        // table and not just the page's source. The profile lies in the test's folder and is
        // removed with it.
        const auto dom =
            RunProgram("/usr/bin/chromium", m_folder,
                       {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                        "--no-first-run", "--user-data-dir=" + (m_folder / "profile").string(), "--dump-dom",
                        "file://" + (m_folder / "out" / "migrava_report.html").string()});
        EXPECT_EQ(0, dom.exitCode);
        EXPECT_NE(std::string::npos, dom.output.find("Comparison Results")) << dom.output;
        EXPECT_NE(std::string::npos,
                  dom.output.find("<td>Tables</td><td>1</td><td>1</td><td>1</td><td>1</td>"));
    }

    // The patch runs on the second database; then only the view differs among the pairs.
    const auto psql = RunProgram("/usr/bin/psql", m_folder,
                                 {"-h", "127.0.0.1", "-p", MvTest::EnvText("MV_PG_PORT"), "-U", m_user, "-d",
                                  "mv_cmp_second", "-v", "ON_ERROR_STOP=1", "-f",
                                  (m_folder / "out" / "migrava_report.sql").string()},
                                 {"PGPASSWORD=" + m_password});
    // ON_ERROR_STOP makes psql end with an error at the first failing statement; without it a
    // script with failed statements could still exit with 0.
    ASSERT_EQ(0, psql.exitCode) << psql.output;
    const auto again = Compare("mv_cmp_first", "mv_cmp_second");
    ASSERT_EQ(0, again.exitCode) << again.output;
    const std::string after = ReadWhole(m_folder / "out" / "migrava_report.html");
    // emp has joined dept as equal. only_first and only_second are still counted, so the patch
    // neither creates nor drops whole tables.
    EXPECT_EQ("2 0 1 1", Row(after, "Tables")) << after;
    // The view still differs, because the patch does not replace its definition.
    EXPECT_EQ("0 1 0 0", Row(after, "Views")) << after;
}

TEST_F(ComparisonOdbc, IdenticalDatabasesHaveNoDifferences)
{
    // A blank, capitals and a reserved word as a column name must come through both reads
    // unchanged; a difference in quoting would show up as a difference between the databases.
    const std::vector<std::string> schema = {"CREATE TABLE \"Order Items\" (id integer, \"select\" text)",
                                             "CREATE VIEW v AS SELECT id FROM \"Order Items\""};
    MakeDatabase("mv_cmp_same1", schema);
    MakeDatabase("mv_cmp_same2", schema);
    const auto run = Compare("mv_cmp_same1", "mv_cmp_same2");
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, ReadWhole(m_folder / "out" / "migrava_report.html").find("No differences"));
    // Even without differences the patch file is written, as a single line end.
    EXPECT_EQ("\n", ReadWhole(m_folder / "out" / "migrava_report.sql"));
}

// Differences on each server, written with the UNIX import system: the general
// script runs the patch through MigravaBatch with the second database's password.
struct ServerCase
{
    const char* dsn;
};

// Runs the fixture's steps on the server named by the parameter. MariaDB databases are kept in a
// list of their own, because the inherited connection is to PostgreSQL and cannot drop them.
class ComparisonOnServers : public ComparisonOdbc, public ::testing::WithParamInterface<ServerCase>
{
protected:
    bool Maria() const { return std::string(GetParam().dsn) == "mv_mysql"; }

    // A fresh database with the statements run in it, and a data source of the same name.
    void MakeServerDatabase(const std::string& name, const std::vector<std::string>& statements)
    {
        // PostgreSQL uses the inherited method, which already records the database and writes its
        // data source.
        if (!Maria())
        {
            MakeDatabase(name, statements);
            return;
        }
        MvTest::CTestConnection server;
        ASSERT_EQ("", server.Connect("mv_mysql"));
        // The database names are fixed, so one left by an interrupted run would make the CREATE
        // fail.
        ASSERT_EQ("", server.Execute("DROP DATABASE IF EXISTS " + name));
        ASSERT_EQ("", server.Execute("CREATE DATABASE " + name));
        m_mariaDatabases.push_back(name);
        // Table names qualified with the database (the driver's USE is not asked).
        for (std::string statement : statements)
        {
            // The name goes in after the first match of each word. With mv_cmpu_first, "CREATE
            // TABLE emp" becomes "CREATE TABLE mv_cmpu_first.emp", and "CREATE INDEX dept_title ON
            // dept" becomes "CREATE INDEX dept_title ON mv_cmpu_first.dept". The loop takes each
            // statement by value so that it can be changed.
            for (const std::string word : {"TABLE ", " ON "})
                if (const size_t at = statement.find(word); at != std::string::npos)
                    statement.insert(at + word.size(), name + ".");
            ASSERT_EQ("", server.Execute(statement)) << statement;
        }
        m_ini += "[" + name + "]\n" + Section("mv_mysql") + "Database=" + name + "\n\n";
        std::ofstream(m_folder / "odbc.ini") << m_ini;
    }
    void TearDown() override
    {
        MvTest::CTestConnection server;
        // Connect returns an empty text on success. The order of the conditions avoids connecting
        // to MariaDB when the test made no database there.
        if (!m_mariaDatabases.empty() && server.Connect("mv_mysql").empty())
            for (const std::string& name : m_mariaDatabases)
                server.Execute("DROP DATABASE IF EXISTS " + name);
        // The inherited part comes last; it drops the PostgreSQL databases and removes the folder.
        ComparisonOdbc::TearDown();
    }
    static std::string Section(const std::string& dsn)
    {
        std::istringstream in(ReadWhole(MvTest::EnvText("ODBCINI")));
        std::string line, lines;
        bool inside = false;
        while (std::getline(in, line))
        {
            // The same filter as in PgSection with the section's name as a parameter: for
            // "mv_mysql" only lines below [mv_mysql] are kept, without its database.
            if (!line.empty() && line[0] == '[')
                inside = line == "[" + dsn + "]";
            else if (inside && !line.empty() && line.rfind("Database=", 0) != 0)
                lines += line + "\n";
        }
        return lines;
    }
    MvMigravaTest::ProgramResult CompareOnUnix(const std::string& first, const std::string& second)
    {
        // MariaDB gets the pattern "%" and PostgreSQL "public.*". No /V option is passed, so only
        // the table pattern is given here.
        return RunProgram(kProgram, m_folder,
                          {"/D=" + first, "/U=" + m_user, "/D2=" + second, "/U2=" + m_user,
                           Maria() ? "/T=%" : "/T=public.*", "/DIR=out", "/IMPS=unix"},
                          {"ODBCINI=" + (m_folder / "odbc.ini").string(), "MIGRAVA_PASSWORD=" + m_password,
                           "MIGRAVA_PASSWORD2=" + m_password, "HOME=" + m_folder.string()});
    }
    std::vector<std::string> m_mariaDatabases;
};

TEST_P(ComparisonOnServers, AnAddedColumnAChangedTypeAndAMissingTableAreDifferencesAndThePatchApplies)
{
    // Each server has its own names, which also keeps the two parameter runs apart in the server's
    // list of databases.
    const std::string first = Maria() ? "mv_cmpu_first" : "mv_cmpu_pg_first";
    const std::string second = Maria() ? "mv_cmpu_second" : "mv_cmpu_pg_second";
    // Each table stands for one case: emp for a column, dept for a type and an index, gone for a
    // table missing in the second database, ix for uniqueness and column order, and renamed for an
    // index that differs only in its name.
    MakeServerDatabase(first,
                       {"CREATE TABLE emp (id integer NOT NULL, name varchar(20), qty integer)",
                        "CREATE TABLE dept (id integer, title varchar(40))",
                        "CREATE INDEX dept_title ON dept (title)", "CREATE TABLE gone (x integer)",
                        "CREATE TABLE ix (a integer, b integer)", "CREATE UNIQUE INDEX ix_ab ON ix (a, b)",
                        "CREATE TABLE renamed (a integer)", "CREATE INDEX renamed_a ON renamed (a)"});
    const std::vector<std::string> secondSchema = {"CREATE TABLE emp (id integer NOT NULL, name varchar(20))",
                                                   "CREATE TABLE dept (id integer, title varchar(10))",
                                                   "CREATE TABLE ix (a integer, b integer)",
                                                   "CREATE INDEX ix_ba ON ix (b, a)",
                                                   "CREATE TABLE renamed (a integer)",
                                                   "CREATE INDEX other_name ON renamed (a)"};
    MakeServerDatabase(second, secondSchema);
    // The server's client needs a copy of its own: if it patched the second database, the
    // generated script would then try to add a column that is already there.
    const std::string third = second + "_client";
    MakeServerDatabase(third, secondSchema);
    const auto run = CompareOnUnix(first, second);
    ASSERT_EQ(0, run.exitCode) << run.output;
    const std::string page = ReadWhole(m_folder / "out" / "migrava_report.html");
    // emp (a column added), dept (a type changed, an index missing) and ix (its index neither unique
    // nor in the same column order) differ; gone is missing; an index of another name is the same.
    EXPECT_EQ("1 3 0 1", Row(page, "Tables")) << page;
    const std::string script = ReadWhole(m_folder / "out" / "migrava_all.sh");
    EXPECT_EQ(0u, script.find("#!/bin/sh\n")) << script;
    // The script holds only the names of the variables. MigravaBatch gets its password from
    // MIGRAVA_PASSWORD, so the script fills that from the second database's variable for this one
    // command.
    EXPECT_NE(std::string::npos,
              script.find("MIGRAVA_PASSWORD=\"$MIGRAVA_PASSWORD2\" exec ./MigravaBatch /D=" + second +
                          " /U=" + m_user + " /SF=migrava_report.sql\n"))
        << script;
    EXPECT_EQ(std::string::npos, script.find(m_password)) << script;
    // The script starts ./MigravaBatch, so the program has to lie in the output folder too.
    ASSERT_TRUE(std::filesystem::exists(m_folder / "out" / "MigravaBatch"));

    // The patch as written applies with the server's own client too (on a copy of the second database).
    const std::string patch = ReadWhole(m_folder / "out" / "migrava_report.sql");
    std::string clientOutput;
    // Each client reads its password from a variable of its own, so the variable's name is chosen
    // together with the command.
    EXPECT_EQ(0, MvTest::RunClientScript(Maria() ? MvTest::MariaDbCommand(third) : MvTest::PsqlCommand(third),
                                         patch, Maria() ? "MYSQL_PWD" : "PGPASSWORD", &clientOutput))
        << clientOutput << patch;

    // The script applies the patch from another folder (env sets the variables over the test's own);
    // the patch adds the column, so emp is equal after it; it mends no type or index.
    const auto patched =
        RunProgram("/usr/bin/env", m_folder,
                   {"ODBCINI=" + (m_folder / "odbc.ini").string(), "MIGRAVA_PASSWORD2=" + m_password,
                    "MIGRAVA_PASSWORD=", "/bin/sh", (m_folder / "out" / "migrava_all.sh").string()});
    // MIGRAVA_PASSWORD was passed empty, so the password could reach MigravaBatch only through the
    // script's use of MIGRAVA_PASSWORD2.
    ASSERT_EQ(0, patched.exitCode) << patched.output << ReadWhole(m_folder / "out" / "migrava_report.sql");
    const auto again = CompareOnUnix(first, second);
    ASSERT_EQ(0, again.exitCode) << again.output;
    const std::string after = ReadWhole(m_folder / "out" / "migrava_report.html");
    // emp now counts as equal beside renamed, dept and ix still differ, and gone is still missing
    // from the second database.
    EXPECT_EQ("2 2 0 1", Row(after, "Tables")) << after << ReadWhole(m_folder / "out" / "migrava_report.sql");
    // This overwrites the page of the previous comparison, whose text is already held in a
    // variable.
    const auto viaClient = CompareOnUnix(first, third);
    ASSERT_EQ(0, viaClient.exitCode) << viaClient.output;
    // The same counts as above show that the client and MigravaBatch brought their copies to the
    // same result.
    EXPECT_EQ("2 2 0 1", Row(ReadWhole(m_folder / "out" / "migrava_report.html"), "Tables"));
}

// Cutting off the first three characters turns "mv_pg" into "pg" and "mv_mysql" into "mysql". The
// result becomes part of the test's name, so it must be unique and made of characters GoogleTest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Servers, ComparisonOnServers,
                         ::testing::Values(ServerCase{"mv_pg"}, ServerCase{"mv_mysql"}),
                         [](const ::testing::TestParamInfo<ServerCase>& info)
                         { return std::string(info.param.dsn).substr(3); });

} // namespace
