// SIGTERM and SIGINT in the middle of a 1,000,000-row export from mv_pg_stream: the cut table
// leaves no data file or script that would load part of it, into a fresh folder and over the
// whole output of an earlier run; the run ends with the signal's line and 128 plus its number.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ProgramRunner.h"
#include "RunningProgram.h"
#include "OwnName.h"
#include "OwnPgDatabase.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;

class StopSignals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_signal_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_own.Create(), "");
        ASSERT_EQ(m_own.UseInDataSources(), "");
        ASSERT_EQ(m_connection.ConnectWith(m_own.ConnectionString()), "");
        ASSERT_EQ(
            m_connection.Execute(
                "drop schema if exists mv_sig cascade; create schema mv_sig; "
                "create table mv_sig.big (id int primary key, name varchar(40), amount numeric(12,2)); "
                "insert into mv_sig.big select i, 'name ' || i, i * 1.25 from generate_series(1, 1000000) i; "
                "create table mv_sig.small (id int primary key); insert into mv_sig.small values (1);"),
            "");
    }
    void TearDown() override
    {
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }

    std::vector<std::string> Args(const std::string& extra = std::string()) const
    {
        std::vector<std::string> args = {
            kBin + "/Migrava",    "/D=mv_pg_stream", "/U=" + MvTest::EnvText("MV_TEST_USER"),
            "/TARGET=PostgreSQL", "/T=mv_sig.%",     "/DIR=out"};
        if (!extra.empty())
            args.push_back(extra);
        return args;
    }
    std::vector<std::pair<std::string, std::string>> Env() const
    {
        return {{"MIGRAVA_PASSWORD", MvTest::EnvText("MV_TEST_PASSWORD")}};
    }
    fs::path Out(const char* name) const { return m_folder / "out" / name; }

    fs::path m_folder;
    MvTest::COwnPgDatabase m_own{MvTest::OwnName("mv_signal")};
    MvTest::CTestConnection m_connection;
};

TEST_F(StopSignals, ASignalInTheMiddleOfAnExportLeavesNoLoadablePartialTable)
{
    struct Case
    {
        int signal;
        bool olderOutput;
    };
    for (const Case c : {Case{SIGTERM, false}, Case{SIGINT, true}})
    {
        SCOPED_TRACE(c.signal);
        fs::remove_all(m_folder / "out");
        if (c.olderOutput)
        {
            // A whole earlier run of ten rows a table: its scripts would load a new data file.
            std::vector<std::string> args = Args("/CNROWS=10");
            args.erase(args.begin());
            const auto older =
                MvMigravaTest::RunProgram(kBin + "/Migrava", m_folder, args,
                                          {"MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
            ASSERT_EQ(0, older.exitCode) << older.output;
            ASSERT_TRUE(fs::exists(Out("mv_sig_big.sh")));
            ASSERT_TRUE(fs::exists(Out("mv_sig_big.txt")));
        }
        MvMigravaTest::RunningProgram run;
        run.Start(Args(), m_folder.string(), Env());
        // The signal comes once the export has written rows for a while.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (run.Output().find("\rExporting rows... ") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(0, kill(run.GetPid(), c.signal)) << run.Output();
        const Mve::MVProcessStatus status = run.Finish(std::chrono::seconds(120));
        const std::string output = run.Output();
        EXPECT_EQ(0, status.signal) << output;
        EXPECT_EQ(128 + c.signal, status.exitCode & 0xFF) << output;
        const std::string line =
            "\nStopped by signal " + std::to_string(c.signal) + ": table mv_sig.big left incomplete\n";
        EXPECT_NE(std::string::npos, output.find(line)) << output;
        const std::string log = ReadWhole(Out("migrava.log"));
        EXPECT_EQ(log.size() - line.size(), log.rfind(line))
            << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
        EXPECT_TRUE(fs::exists(Out("mv_sig_big.txt.partial")));
        EXPECT_GT(fs::file_size(Out("mv_sig_big.txt.partial")), 0u);
        for (const char* file : {"mv_sig_big.txt", "mv_sig_big.sh", "mv_sig_big.ldi"})
            EXPECT_FALSE(fs::exists(Out(file))) << file;
        // The run stopped at the cut table: neither its DDL nor the table after it was written.
        if (!c.olderOutput)
        {
            EXPECT_FALSE(fs::exists(Out("mv_sig_big_ddl.sql")));
            EXPECT_FALSE(fs::exists(Out("mv_sig_small.txt")));
        }
        // Nothing left would load the cut table.
        for (const auto& entry : fs::directory_iterator(m_folder / "out"))
        {
            if (entry.path().extension() == ".sh")
            {
                EXPECT_EQ(std::string::npos, ReadWhole(entry.path()).find("mv_sig_big.txt")) << entry.path();
            }
        }
    }
}

} // namespace
