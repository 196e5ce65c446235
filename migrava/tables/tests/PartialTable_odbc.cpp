// A table whose export does not end leaves nothing that loads part of it: a source session ended in
// the middle of the table and a full output device each leave only "<data file>.partial", no load
// script or load file of the table, a console line naming it and exit 255.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "FixtureScript.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

class PartialTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_partial_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "out");
        ASSERT_EQ(m_pg.Connect("mv_pg"), "");
        ASSERT_EQ(MvTest::RunFixtureScript(m_pg, "mv_pg", "PartialTable"), "");
    }
    void TearDown() override
    {
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }
    MvMigravaTest::ProgramResult Run(const std::string& dsn, const std::string& table)
    {
        return RunProgram(
            MV_BIN_DIR "/Migrava", m_folder,
            {"/D=" + dsn, "/U=" + MvTest::EnvText("MV_TEST_USER"), "/T=mv_partial." + table, "/TARGET=MySQL",
             "/DIR=out", "/IMPS=UNIX"},
            {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    }
    // Only the data file set aside remains of the table's data and load files.
    void ExpectOnlyPartial(const std::string& table, const MvMigravaTest::ProgramResult& run)
    {
        EXPECT_EQ(255, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("Table mv_partial." + table +
                                                     " was not exported whole: its "
                                                     "rows so far are kept in " +
                                                     table + ".txt.partial; no script loads it"))
            << run.output;
        const fs::path out = m_folder / "out";
        EXPECT_TRUE(fs::is_symlink(out / (table + ".txt.partial")) ||
                    fs::exists(out / (table + ".txt.partial")));
        for (const std::string& file :
             {table + ".txt", table + ".sh", table + ".ldi", std::string("migrava_all.sh")})
            EXPECT_FALSE(fs::exists(out / file)) << file;
    }

    fs::path m_folder;
    MvTest::CTestConnection m_pg;
};

TEST_F(PartialTableTest, ASourceSessionEndedInTheMiddleOfTheTableLeavesOnlyThePartialFile)
{
    // The streaming data source reads the rows in blocks: the session ends between two of them.
    std::atomic<bool> finished{false};
    std::string stopped;
    std::thread stopper(
        [&]
        {
            MvTest::CTestConnection control;
            if (!control.Connect("mv_pg").empty())
                return;
            const fs::path data = m_folder / "out" / "big.txt";
            while (!finished)
            {
                std::error_code ec;
                if (fs::file_size(data, ec) > 300000 && !ec)
                {
                    control.QueryValue(
                        "select count(pg_terminate_backend(l.pid)) from pg_locks l where "
                        "l.relation = 'mv_partial.big'::regclass and l.pid <> pg_backend_pid()",
                        stopped);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    const auto run = Run("mv_pg_stream", "big");
    finished = true;
    stopper.join();
    ASSERT_EQ("1", stopped) << run.output;
    ExpectOnlyPartial("big", run);
    // Fewer rows than the table's arrived in the file set aside.
    const std::string kept = MvMigravaTest::ReadWhole(m_folder / "out" / "big.txt.partial");
    EXPECT_LT(std::count(kept.begin(), kept.end(), '\n'), 300000);
}

TEST_F(PartialTableTest, AFullOutputDeviceLeavesOnlyThePartialFile)
{
    fs::create_symlink("/dev/full", m_folder / "out" / "small.txt");
    ExpectOnlyPartial("small", Run("mv_pg", "small"));
}

// A report file the disk cannot take is not left behind empty, and the line saying so stands alone.
TEST_F(PartialTableTest, AReportTheDiskCannotTakeLeavesNoEmptyFile)
{
    const fs::path reports = m_folder / "out" / "reports";
    fs::create_directories(reports);
    fs::create_symlink("/dev/full", reports / "migrava_report.html");
    const auto run = Run("mv_pg", "small");
    const size_t line = run.output.find("\nError: Can't create report file ");
    ASSERT_NE(std::string::npos, line) << run.output;
    EXPECT_EQ(run.output.find("migrava_report.html: No space left on device\n", line),
              run.output.find('\n', line + 1) -
                  std::string("migrava_report.html: No space left on device").size())
        << run.output;
    EXPECT_FALSE(fs::exists(fs::symlink_status(reports / "migrava_report.html")));
    for (const auto& entry : fs::directory_iterator(reports))
        EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
}

} // namespace
