// The program's per-table scripts for a PostgreSQL target, run section by section into a
// PostgreSQL database under each migration sequence, /NODDL and INSERT output: the objects and
// rows after each step; a step that fails (data breaking a foreign key, no password) stops its
// script and the run-wide script with a non-zero status naming the step and its log.
#include <fstream>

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

class PgTableScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_tscr_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_own.Create(), "");
        ASSERT_EQ(m_own.UseInDataSources(), "");
        ASSERT_EQ(m_source.ConnectWith(m_own.ConnectionString()), "");
        ASSERT_EQ(m_source.Execute(
                      "drop schema if exists mv_tscr cascade; create schema mv_tscr; "
                      "create table mv_tscr.parent (id int primary key); "
                      "create table mv_tscr.child (id int primary key, p int constraint child_fk references "
                      "mv_tscr.parent (id), v text); create index child_v on mv_tscr.child (v); "
                      "insert into mv_tscr.parent values (1), (2); insert into mv_tscr.child values "
                      "(1, 1, E'it''s, \"q\"\\r\\nline'), (2, 2, ''), (3, null, null);"),
                  "");
        ASSERT_EQ(m_targetDatabase.Create(), "");
        ASSERT_EQ(m_target.ConnectWith(m_targetDatabase.ConnectionString()), "");
        std::ofstream(m_folder / "migrava.ini")
            << "[common]\nimport_system=UNIX\n[postgre]\nhost=127.0.0.1\nport="
            << MvTest::EnvText("MV_PG_PORT") << "\nuser=" << MvTest::EnvText("MV_TEST_USER")
            << "\ndatabase=" << m_targetDatabase.Name << "\n";
    }
    void TearDown() override
    {
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
        if (m_target.Connected())
            m_target.Execute("drop schema if exists mv_tscr cascade");
    }

    // The program's output for mv_tscr in the folder "out" + name, with these options.
    void Migrate(const std::string& name, std::vector<std::string> options)
    {
        options.insert(options.end(), {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), "/T=mv_tscr.%",
                                       "/TARGET=PostgreSQL", "/DIR=out" + name,
                                       "/INI=" + (m_folder / "migrava.ini").string()});
        const auto result = RunProgram(
            kBin + "/Migrava", m_folder, options,
            {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
        ASSERT_EQ(0, result.exitCode) << name << "\n" << result.output;
    }
    // An empty schema mv_tscr in the target.
    void FreshSchema()
    {
        ASSERT_EQ(m_target.Execute("drop schema if exists mv_tscr cascade; create schema mv_tscr"), "");
    }
    // Runs a script of the output folder with the password in PGPASSWORD, or with none at all.
    MvMigravaTest::ProgramResult Script(const std::string& folder, const std::string& script,
                                        const std::string& argument, bool password = true)
    {
        // Standard error joins the output.
        std::vector<std::string> args = {"-u",         "PGPASSWORD", "PGPASSFILE=/nonexistent",
                                         "/bin/sh",    "-c",         "exec 2>&1; exec /bin/sh \"$0\" \"$@\"",
                                         "./" + script};
        if (!argument.empty())
            args.push_back(argument);
        std::vector<std::string> env = {"LANG=C", "HOME=" + m_folder.string()};
        if (password)
        {
            args.erase(args.begin(), args.begin() + 4);
            env.push_back("PGPASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD"));
        }
        return RunProgram(password ? "/bin/sh" : "/usr/bin/env", m_folder / folder, args, env);
    }
    // The child table, its rows, its index and its foreign key as one text.
    std::string State()
    {
        std::string count;
        m_target.QueryValue("select count(*) from pg_tables where schemaname = 'mv_tscr' and tablename = "
                            "'child'",
                            count);
        if (count != "1")
            return "none";
        std::string rows, index, key, primary;
        m_target.QueryValue("select count(*) from mv_tscr.child", rows);
        m_target.QueryValue("select count(*) from pg_indexes where schemaname = 'mv_tscr' and indexname = "
                            "'child_v'",
                            index);
        m_target.QueryValue("select count(*) from pg_constraint where contype = 'f' and conrelid = "
                            "'mv_tscr.child'::regclass",
                            key);
        m_target.QueryValue("select count(*) from pg_constraint where contype = 'p' and conrelid = "
                            "'mv_tscr.child'::regclass",
                            primary);
        return "table " + rows + " idx " + index + " fk " + key + " pk " + primary;
    }

    fs::path m_folder;
    MvTest::COwnPgDatabase m_own{MvTest::OwnName("mv_tscr")};
    MvTest::COwnPgDatabase m_targetDatabase{MvTest::OwnName("mv_tscr_target")};
    MvTest::CTestConnection m_source;
    MvTest::CTestConnection m_target;
};

TEST_F(PgTableScriptsTest, EachSectionOfEachSequenceBuildsTheTableStepByStep)
{
    struct Step
    {
        const char* argument;
        const char* state;
    };
    struct Case
    {
        const char* output;
        std::vector<Step> steps;
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
        // The password on the command line too: no file of the run repeats it.
        {"clean", {"/MIGS=Clean", "/P=" + MvTest::EnvText("MV_TEST_PASSWORD")}},
        {"fast", {"/MIGS=Fast"}},
        {"ready", {"/MIGS=Ready"}},
        {"noddl", {"/MIGS=Clean", "/NODDL"}},
        {"ins", {"/MIGS=Clean", "/OF=INS"}},
        // Command files end their lines with CR LF and repeat no password either.
        {"windows", {"/MIGS=Clean", "/IMPS=Windows", "/P=" + MvTest::EnvText("MV_TEST_PASSWORD")}}};
    for (const auto& run : runs)
        Migrate(run.first, run.second);
    ASSERT_FALSE(HasFailure());
    for (const auto& run : runs)
        EXPECT_EQ("", MvMigravaTest::AuditOutputFolder(m_folder / ("out" + run.first),
                                                       MvTest::EnvText("MV_TEST_PASSWORD")));
    // CLEAN and READY create the constraints with the table; READY's indexes come before the data.
    // The primary key of CLEAN and FAST comes with the constraints, after the rows.
    const Case cases[] = {
        {"clean",
         {{"table", "table 0 idx 0 fk 1 pk 1"},
          {"import", "table 3 idx 0 fk 1 pk 1"},
          {"idx", "table 3 idx 1 fk 1 pk 1"}}},
        {"clean", {{"ddl", "table 0 idx 1 fk 1 pk 1"}, {"import", "table 3 idx 1 fk 1 pk 1"}}},
        {"clean", {{"all", "table 3 idx 1 fk 1 pk 1"}}},
        {"fast",
         {{"table", "table 0 idx 0 fk 0 pk 0"},
          {"import", "table 3 idx 0 fk 0 pk 0"},
          {"idx", "table 3 idx 1 fk 0 pk 0"},
          {"cns", "table 3 idx 1 fk 1 pk 1"}}},
        {"fast", {{"ddl", "table 0 idx 1 fk 1 pk 1"}}},
        {"fast", {{"all", "table 3 idx 1 fk 1 pk 1"}}},
        {"ready", {{"ddl", "table 0 idx 1 fk 1 pk 1"}, {"import", "table 3 idx 1 fk 1 pk 1"}}},
        {"ready", {{"all", "table 3 idx 1 fk 1 pk 1"}}},
        {"noddl", {{"table", "table 0 idx 0 fk 0 pk 1"}, {"import", "table 3 idx 0 fk 0 pk 1"}}},
        {"ins", {{"table", "table 0 idx 0 fk 1 pk 1"}, {"import", "table 3 idx 0 fk 1 pk 1"}}},
        {"ins", {{"all", "table 3 idx 1 fk 1 pk 1"}}},
    };
    for (const Case& c : cases)
    {
        const std::string folder = std::string("out") + c.output;
        FreshSchema();
        // The parent table first; with /NODDL the target's tables stand already.
        if (std::string(c.output) == "noddl")
            ASSERT_EQ(m_target.Execute("create table mv_tscr.parent (id int primary key); create table "
                                       "mv_tscr.child (id int primary key, p int, v text); insert into "
                                       "mv_tscr.parent values (1), (2)"),
                      "");
        else
        {
            const auto parent = Script(folder, "mv_tscr_parent.sh", "all");
            ASSERT_EQ(0, parent.exitCode)
                << c.output << parent.output << ReadWhole(m_folder / folder / "mv_tscr_parent.log");
        }
        for (const Step& step : c.steps)
        {
            const auto result = Script(folder, "mv_tscr_child.sh", step.argument);
            ASSERT_EQ(0, result.exitCode)
                << c.output << " " << step.argument << "\n"
                << result.output << ReadWhole(m_folder / folder / "mv_tscr_child.log");
            EXPECT_EQ(step.state, State()) << c.output << " after '" << step.argument << "'";
        }
    }
    // The values came through as written: quotes, CR LF, NULL apart from ''.
    std::string value;
    ASSERT_EQ(
        m_target.QueryValue("select v = E'it''s, \"q\"\\r\\nline' and (select count(*) from mv_tscr.child"
                            " where v = '') = 1 and (select count(*) from mv_tscr.child where v is null) = 1"
                            " from mv_tscr.child where id = 1",
                            value),
        "");
    EXPECT_EQ("1", value);
}

TEST_F(PgTableScriptsTest, AFailingStepStopsTheTableAndTheRunWideScript)
{
    Migrate("fast", {"/MIGS=Fast"});
    ASSERT_FALSE(HasFailure());
    // Data that breaks the foreign key: the parent table and its key without its rows.
    FreshSchema();
    ASSERT_EQ(0, Script("outfast", "mv_tscr_parent.sh", "table").exitCode);
    ASSERT_EQ(0, Script("outfast", "mv_tscr_parent.sh", "cns").exitCode);
    auto result = Script("outfast", "mv_tscr_child.sh", "all");
    EXPECT_NE(0, result.exitCode);
    EXPECT_NE(result.output.find("Failed: mv_tscr_child_cns.sql (log: mv_tscr_child.log)"), std::string::npos)
        << result.output;
    EXPECT_NE(ReadWhole(m_folder / "outfast" / "mv_tscr_child.log").find("violates foreign key constraint"),
              std::string::npos);

    FreshSchema();
    std::ofstream(m_folder / "outfast" / "mv_tscr_parent.txt", std::ios::trunc).flush();
    result = Script("outfast", "migrava_all.sh", "all");
    EXPECT_NE(0, result.exitCode);
    EXPECT_NE(result.output.find("Failed: mv_tscr_child_cns.sql (log: mv_tscr_child.log)"), std::string::npos)
        << result.output;

    // No password: psql never prompts; the table script names its step and log, the run-wide script
    // stops at its password check before any step.
    FreshSchema();
    result = Script("outfast", "mv_tscr_child.sh", "table", false);
    EXPECT_NE(0, result.exitCode);
    EXPECT_NE(result.output.find("Failed: mv_tscr_child_tab.sql (log: mv_tscr_child.log)"), std::string::npos)
        << result.output;
    result = Script("outfast", "migrava_all.sh", "all", false);
    EXPECT_NE(0, result.exitCode);
    EXPECT_NE(result.output.find("Failed: set PGPASSWORD"), std::string::npos) << result.output;
    EXPECT_EQ("none", State());
}

} // namespace
