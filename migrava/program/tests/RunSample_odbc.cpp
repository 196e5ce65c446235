// The bundled sample and scripts/run-sample.sh: the sample database is made from its SQL outside the
// source tree, the real Migrava reads it through its data source file from any folder, and the
// real scripts import it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ProgramRunner.h"
#include "SkipWhenMissing.h"

namespace
{

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

using MvMigravaTest::RunShell;

// With the servers up: the run printed equal counts for the sample's tables; its database is dropped.
void ExpectEqualCountsAndDrop(const std::string& output)
{
    for (const char* line : {"authors               8        8", "books               120      120",
                             "customers            60       60", "order_items         401      401",
                             "orders              200      200", "publishers            6        6"})
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    const size_t at = output.find("Imported into database ");
    ASSERT_NE(at, std::string::npos) << output;
    const std::string database = output.substr(at + 23, output.find(' ', at + 23) - at - 23);
    setenv("PGPASSWORD", Env("MV_TEST_PASSWORD").c_str(), 1);
    RunShell("psql -w -q -h 127.0.0.1 -p " + Env("MV_PG_PORT") + " -U " + Env("MV_TEST_USER") + " -d " +
             Env("MV_TEST_USER") + " -c 'DROP DATABASE " + database + "'");
    unsetenv("PGPASSWORD");
}

const std::string kSamples = std::string(MV_SOURCE_DIR) + "/samples";
const std::string kScript = std::string(MV_SOURCE_DIR) + "/scripts/run-sample.sh";

class RunSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[] = "/tmp/mv_sample_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { RunShell("rm -rf '" + folder + "'"); }
    std::string folder;
};

} // namespace

// Run from the root folder with the servers up: the script makes the sample database from its SQL
// in the output folder, the real program reads it through its data source file, the real scripts
// import every table with equal counts, and nothing is written into the source tree.
TEST_F(RunSample, MigravaReadsTheSampleAndItsScriptsImportIt)
{
    if (Env("MV_PG_PORT").empty())
        MV_SKIP_MISSING("the test databases (MV_PG_PORT is not set)");
    std::string before, after;
    ASSERT_EQ(RunShell("ls -a '" + kSamples + "' '" + std::string(MV_SOURCE_DIR) + "'", &before), 0);
    const std::string out = folder + "/out";
    std::string output;
    const int status = RunShell("cd / && MV_SAMPLE_NO_BUILD=1 MIGRAVA='" + std::string(MV_BIN_DIR) +
                                    "/Migrava' MV_SAMPLE_OUT='" + out + "' '" + kScript + "' 2>&1",
                                &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Connecting to " + kSamples + "/sample.dsn...OK (SQLite"), std::string::npos)
        << output;
    EXPECT_NE(output.find("The migration of the sample database is in " + out), std::string::npos) << output;
    ExpectEqualCountsAndDrop(output);

    std::string fresh, made;
    ASSERT_EQ(RunShell("sqlite3 '" + folder + "/s.db' < '" + kSamples + "/sample.sql' && sqlite3 '" + folder +
                           "/s.db' .dump",
                       &fresh),
              0)
        << fresh;
    ASSERT_EQ(RunShell("sqlite3 '" + out + "/sample.db' .dump", &made), 0) << made;
    EXPECT_EQ(fresh, made) << "the run's sample.db is not made from samples/sample.sql";
    EXPECT_EQ(access((out + "/migrava.log").c_str(), F_OK), 0) << "the log is not in the output folder";
    ASSERT_EQ(RunShell("ls -a '" + kSamples + "' '" + std::string(MV_SOURCE_DIR) + "'", &after), 0);
    EXPECT_EQ(before, after) << "the run wrote into the source tree";
}

// A fresh clone: MV_SAMPLE_NO_IMPORT writes the sample's scripts and data and skips the import;
// once the clone's services file names the running databases, it imports them and prints equal
// counts, a second time too.
TEST_F(RunSample, AFreshCloneWritesTheSampleAndImportsItWhenTheServersRun)
{
    std::string output;
    if (RunShell("git -C '" + std::string(MV_SOURCE_DIR) + "' rev-parse --git-dir >/dev/null 2>&1") != 0)
        MV_SKIP_MISSING("the source tree is not a git clone");
    const std::string clone = folder + "/clone";
    ASSERT_EQ(RunShell("git clone -q '" + std::string(MV_SOURCE_DIR) + "' '" + clone + "' 2>&1", &output), 0)
        << output;
    auto run = [&clone](const std::string& settings)
    {
        return "cd / && env -u MV_SAMPLE_OUT " + settings + "MV_SAMPLE_NO_BUILD=1 MIGRAVA='" +
               std::string(MV_BIN_DIR) + "/Migrava' '" + clone + "/scripts/run-sample.sh' 2>&1";
    };
    const std::string out = clone + "/build/sample-output";
    ASSERT_EQ(RunShell(run("MV_SAMPLE_NO_IMPORT=1 "), &output), 0) << output;
    EXPECT_NE(output.find("The migration of the sample database is in " + out), std::string::npos) << output;
    EXPECT_NE(output.find("skipped the import"), std::string::npos) << output;
    EXPECT_EQ(output.find("starting them"), std::string::npos) << output;
    for (const char* file : {"migrava_all.sh", "books.sh", "books.txt", "order_items.txt"})
        EXPECT_EQ(access((out + "/" + file).c_str(), F_OK), 0) << file;

    const std::string odbcIni = Env("ODBCINI");
    if (Env("MV_PG_PORT").empty() || odbcIni.empty())
        MV_SKIP_MISSING("the test databases (MV_PG_PORT or ODBCINI is not set)");
    // The services file the running databases wrote, as "scripts/services.sh start" in the clone would.
    const std::string services = odbcIni.substr(0, odbcIni.rfind("/odbc/")) + "/env.sh";
    ASSERT_EQ(RunShell("mkdir -p '" + clone + "/build/services' && cp '" + services + "' '" + clone +
                       "/build/services/env.sh'"),
              0);
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(RunShell(run(""), &output), 0) << output;
        EXPECT_EQ(output.find("starting them"), std::string::npos) << output;
        EXPECT_NE(output.find("scripts/services.sh stop stops them"), std::string::npos) << output;
        ExpectEqualCountsAndDrop(output);
    }
}

// A fresh clone on a machine where no test database runs: the script starts them on the ports
// it is given, says so, imports the sample; a second run finds them running.
TEST_F(RunSample, AFreshCloneStartsTheTestDatabasesItself)
{
    std::string output;
    if (RunShell("git -C '" + std::string(MV_SOURCE_DIR) + "' rev-parse --git-dir >/dev/null 2>&1") != 0)
        MV_SKIP_MISSING("the source tree is not a git clone");
    if (geteuid() != 0)
        MV_SKIP_MISSING("the test databases start as root");
    const std::string clone = folder + "/clone";
    ASSERT_EQ(RunShell("git clone -q '" + std::string(MV_SOURCE_DIR) + "' '" + clone + "' 2>&1", &output), 0)
        << output;
    std::string ports;
    ASSERT_EQ(
        RunShell("python3 -c 'import socket\nfor _ in range(2):\n s=socket.socket(); s.bind((\"127.0.0.1\", "
                 "0)); print(s.getsockname()[1])'",
                 &ports),
        0);
    std::istringstream in(ports);
    std::string pgPort, myPort;
    in >> pgPort >> myPort;
    const std::string run = "cd / && env -u MV_SAMPLE_OUT -u ODBCINI -u ODBCSYSINI MV_PG_PORT=" + pgPort +
                            " MV_MYSQL_PORT=" + myPort + " MV_SAMPLE_NO_BUILD=1 MIGRAVA='" +
                            std::string(MV_BIN_DIR) + "/Migrava' '" + clone + "/scripts/run-sample.sh' 2>&1";
    const int first = RunShell(run, &output);
    const std::string firstOutput = output;
    const int second = RunShell(run, &output);
    RunShell("'" + clone + "/scripts/services.sh' clean '" + clone + "/build' >/dev/null 2>&1");
    EXPECT_EQ(first, 0) << firstOutput;
    EXPECT_NE(
        firstOutput.find("The test databases are not running: starting them (scripts/services.sh start)."),
        std::string::npos)
        << firstOutput;
    EXPECT_NE(firstOutput.find("Imported into database "), std::string::npos) << firstOutput;
    EXPECT_EQ(second, 0) << output;
    EXPECT_EQ(output.find("starting them"), std::string::npos) << output;
    for (const std::string& text : {firstOutput, output})
    {
        for (const char* line : {"authors               8        8", "order_items         401      401"})
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        EXPECT_NE(text.find("scripts/services.sh stop stops them"), std::string::npos) << text;
    }
}
