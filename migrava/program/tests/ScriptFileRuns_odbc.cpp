// Script files (/F) between PostgreSQL and MySQL: a schema dump's routines convert and load into
// the other server through its own client; its table statements and session settings, which the
// run has no table facts for, are marked and named in the report, and never reach the target as
// the source's dialect. Between other products the code has no rules: each object is marked with
// the pair, reported, and the run goes on.
#include <fstream>

#include "ClientScript.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;

class ScriptFileRunsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_scriptf_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "src");
    }
    void TearDown() override
    {
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }

    fs::path m_folder;
};

TEST_F(ScriptFileRunsTest, ASchemaDumpLoadsIntoTheOtherServerWithWhatItCannotConvertMarked)
{
    const struct
    {
        const char* source;
        const char* target;
        const char* dump;
        const char* call;
        const char* comments[3];
    } cases[] = {
        {"MySQL",
         "PostgreSQL",
         "SET NAMES utf8mb4;\n"
         "CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, qty SMALLINT UNSIGNED NOT NULL) "
         "ENGINE=InnoDB;\n"
         "DELIMITER //\n"
         "CREATE FUNCTION mv_next(a INT) RETURNS INT DETERMINISTIC\nBEGIN\n  # the next one\n"
         "  --# as the client reads it\n  RETURN a + 1; -- after the last statement\nEND//\nDELIMITER ;\n",
         "SELECT mv_next(41);\n",
         {"-- the next one", "--# as the client reads it", "-- after the last statement"}},
        {"PostgreSQL",
         "MySQL",
         "SET client_encoding = 'UTF8';\nSET search_path = public;\n"
         "CREATE TABLE items (id serial PRIMARY KEY, qty int);\n"
         "CREATE DOMAIN positive AS int CHECK (VALUE > 0);\n"
         "CREATE FUNCTION mv_next(a integer) RETURNS integer AS $$\nBEGIN\n  -- the next one\n"
         "  RETURN a + 1;\nEND;\n$$ LANGUAGE plpgsql;\n",
         "SELECT mv_next(41);\n",
         {"-- the next one", nullptr, nullptr}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        const bool toPostgres = std::string(c.target) == "PostgreSQL";
        fs::remove_all(m_folder / "out");
        std::ofstream(m_folder / "src" / "dump.sql") << c.dump;
        const auto run =
            RunProgram(kBin + "/Migrava", m_folder,
                       {"/D=FIXED", std::string("/SOURCE=") + c.source, std::string("/TARGET=") + c.target,
                        "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"},
                       {"HOME=" + m_folder.string()});
        ASSERT_EQ(0, run.exitCode) << run.output;
        const size_t report = run.output.find("Not converted: ");
        ASSERT_NE(std::string::npos, report) << run.output;
        for (const char* construct : {"session setting", "table statement"})
            EXPECT_NE(std::string::npos, run.output.find(construct, report)) << run.output;
        const std::string converted = ReadWhole(m_folder / "out" / "dump.sql");
        EXPECT_NE(std::string::npos,
                  converted.find("/* Migrava: not converted (table statement): CREATE TABLE items"))
            << converted;
        EXPECT_NE(std::string::npos, converted.find("/* Migrava: not converted (session setting): SET "))
            << converted;
        // Every comment of the routine reaches the other server in a form it reads ("#" as "--").
        for (const char* comment : c.comments)
        {
            if (comment != nullptr)
            {
                EXPECT_NE(std::string::npos, converted.find(comment)) << comment << "\n" << converted;
            }
        }

        // A fresh database of the other server takes the file as written, then the function runs.
        MvTest::CTestConnection admin;
        ASSERT_EQ(admin.Connect(toPostgres ? "mv_pg" : "mv_mysql"), "");
        ASSERT_EQ(admin.Execute("drop database if exists mv_scriptf"), "");
        ASSERT_EQ(admin.Execute("create database mv_scriptf"), "");
        const std::string client =
            toPostgres ? MvTest::PsqlCommand("mv_scriptf") : MvTest::MariaDbCommand("mv_scriptf");
        const char* password = toPostgres ? "PGPASSWORD" : "MYSQL_PWD";
        std::string output;
        EXPECT_EQ(0, MvTest::RunClientScript(client, converted, password, &output)) << output << converted;
        output.clear();
        EXPECT_EQ(0, MvTest::RunClientScript(client + (toPostgres ? " -A -t" : " -N -B"), c.call, password,
                                             &output))
            << output;
        EXPECT_EQ("42\n", output) << converted;
        admin.Execute("drop database if exists mv_scriptf");
    }
}

TEST_F(ScriptFileRunsTest, CodeBetweenProductsWithoutRulesIsMarkedWithThePair)
{
    std::ofstream(m_folder / "src" / "code.sql") << "CREATE VIEW v_two AS SELECT 7 / 2 AS half;\n"
                                                    "CREATE FUNCTION f_next(a integer) RETURNS integer AS $$ "
                                                    "BEGIN RETURN a + 1; END $$ LANGUAGE plpgsql;\n";
    const auto run = RunProgram(kBin + "/Migrava", m_folder,
                                {"/D=FIXED", "/SOURCE=PostgreSQL", "/TARGET=Oracle",
                                 "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"},
                                {"HOME=" + m_folder.string()});
    ASSERT_EQ(0, run.exitCode) << run.output;
    const size_t report = run.output.find("Not converted: ");
    ASSERT_NE(std::string::npos, report) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("code from PostgreSQL to Oracle", report)) << run.output;
    const std::string converted = ReadWhole(m_folder / "out" / "code.sql");
    for (const char* marked :
         {"/* Migrava: not converted (code from PostgreSQL to Oracle): CREATE VIEW v_two",
          "/* Migrava: not converted (code from PostgreSQL to Oracle): CREATE FUNCTION f_next"})
        EXPECT_NE(std::string::npos, converted.find(marked)) << marked << "\n" << converted;
}

} // namespace
