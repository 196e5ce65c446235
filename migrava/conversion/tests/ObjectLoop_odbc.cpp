// The object loop of real PostgreSQL -> MySQL runs on mv_pg: a query run makes one pass, a
// selection that stays marked stops at the pass limit, the stop event set during the run ends it
// at the next object kind, and a run without the converter library ends before any conversion.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "MVNamedEvent.h"
#include "ProgramRunner.h"
#include "OwnName.h"
#include "OwnPgDatabase.h"
#include "TestConnection.h"
#include "SkipWhenMissing.h"

using MvMigravaTest::ProgramResult;
using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;
constexpr int kViews = 12;

class ObjectLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_oloop_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "out");
        ASSERT_EQ(m_own.Create(), "");
        ASSERT_EQ(m_own.UseInDataSources(), "");
        ASSERT_EQ(m_connection.ConnectWith(m_own.ConnectionString()), "");
        std::string views;
        for (int i = 0; i < kViews; ++i)
            views += "create view mv_oloop.v" + std::to_string(i) +
                     " as select d.id, d.name, e.salary from mv_oloop.dept d join mv_oloop.emp e on "
                     "e.dept_id = d.id where d.id > " +
                     std::to_string(i) + "; ";
        ASSERT_EQ(
            m_connection.Execute("drop schema if exists mv_oloop cascade; create schema mv_oloop; "
                                 "create table mv_oloop.dept (id int primary key, name varchar(30)); "
                                 "create table mv_oloop.emp (id int primary key, dept_id int references "
                                 "mv_oloop.dept(id), salary numeric(10,2)); "
                                 "insert into mv_oloop.dept values (1, 'Sales'), (2, 'R&D'); "
                                 "insert into mv_oloop.emp values (1, 1, 10.5), (2, 2, 20); " +
                                 views +
                                 "create function mv_oloop.twice(n int) returns int language plpgsql as "
                                 "$$ begin return n * 2; end $$;"),
            "");
    }
    void TearDown() override
    {
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }

    std::vector<std::string> Args(std::vector<std::string> extra) const
    {
        extra.insert(extra.begin(), {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), "/TARGET=MySQL",
                                     "/DIR=out", "/TRACE"});
        return extra;
    }
    std::vector<std::string> Env() const
    {
        return {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")};
    }
    ProgramResult Run(const std::string& program, const std::vector<std::string>& extra)
    {
        return RunProgram(program, m_folder, Args(extra), Env());
    }
    std::string Trace() const { return ReadWhole(m_folder / "out" / "migrava.trc"); }

    fs::path m_folder;
    MvTest::COwnPgDatabase m_own{MvTest::OwnName("mv_oloop")};
    MvTest::CTestConnection m_connection;
};

const char* const kLimitLine =
    "FAILED Count of conversion iterations reaches maximum allowed value in 10. Break conversion.\n";

TEST_F(ObjectLoopTest, AQueryRunMakesOnePass)
{
    const auto run = Run(kBin + "/Migrava", {"/S=select id, name from mv_oloop.dept", "/V=mv_oloop.%"});
    EXPECT_EQ(0, run.exitCode) << run.output;
    const std::string trace = Trace();
    EXPECT_NE(std::string::npos, trace.find("\nConverting 1 stage...")) << trace.substr(0, 3000);
    EXPECT_EQ(std::string::npos, trace.find("\nConverting 2 stage..."));
    EXPECT_EQ(std::string::npos, trace.find(kLimitLine));
}

TEST_F(ObjectLoopTest, ATableLeftMarkedStopsThePassesAtTheLimit)
{
    // dept's data file cannot be written: without /NSTOP every pass stops at dept, so emp stays
    // marked for conversion.
    fs::create_directories(m_folder / "out" / "dept.txt");
    const auto run = Run(kBin + "/Migrava", {"/T=mv_oloop.%"});
    const std::string trace = Trace();
    EXPECT_NE(std::string::npos, trace.find(kLimitLine)) << run.output;
    EXPECT_NE(std::string::npos, trace.find("\nConverting 10 stage..."));
    EXPECT_EQ(std::string::npos, trace.find("\nConverting 11 stage..."));
    EXPECT_FALSE(fs::exists(m_folder / "out" / "emp.txt"));
    // The run goes on with its reports after the limit.
    EXPECT_TRUE(fs::exists(m_folder / "out" / "migrava.log"));
}

// Runs the program in a mount namespace of its own with a private /dev/shm, where the run's stop
// event is created and posted once the program's output holds `marker`; the exit code (1000 + signal,
// or 120-125 when the set-up failed) and the output.
ProgramResult RunAndStopAt(const fs::path& folder, std::vector<std::string> args,
                           const std::vector<std::string>& env, const std::string& marker)
{
    const fs::path outFile = folder / "stdout.txt";
    std::vector<char*> argv;
    for (std::string& text : args)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") != 0)
            _exit(120);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0)
            _exit(122);
        const pid_t program = fork();
        if (program == 0)
        {
            if (dup2(out, STDOUT_FILENO) < 0 || chdir(folder.c_str()) != 0)
                _exit(123);
            for (const std::string& entry : env)
                putenv(const_cast<char*>(entry.c_str()));
            execv(argv[0], argv.data());
            _exit(124);
        }
        // The event of this run, as a controlling program makes it once the run has started.
        MVNamedEvent event(MigravaStopEventName(program));
        if (!event.Create())
            _exit(121);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int status = 0;
        bool posted = false;
        while (waitpid(program, &status, WNOHANG) == 0)
        {
            if (!posted && ReadWhole(outFile).find(marker) != std::string::npos)
                posted = event.Post();
            if (std::chrono::steady_clock::now() > deadline)
                kill(program, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!posted)
            _exit(125);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ProgramResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    result.output = ReadWhole(outFile);
    return result;
}

TEST_F(ObjectLoopTest, TheStopEventSetDuringTheViewsEndsTheRunBeforeTheNextView)
{
    if (geteuid() != 0)
        MV_SKIP_MISSING("needs root for a private /dev/shm");
    std::vector<std::string> args = Args({"/T=mv_oloop.%", "/V=mv_oloop.%", "/FN=mv_oloop.%"});
    args.insert(args.begin(), kBin + "/Migrava");
    // The run's leak check at exit is not what this test is about: LeakSanitizer's tracer can crash
    // in the private mount namespace.
    std::vector<std::string> env = Env();
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                  "detect_leaks=0");
    const ProgramResult run = RunAndStopAt(m_folder, args, env, "(mv_oloop.v0");
    ASSERT_FALSE(run.exitCode >= 120 && run.exitCode <= 125) << run.exitCode << "\n" << run.output;
    EXPECT_EQ(255, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("\nTerminated by user\n")) << run.output;
    // The tables were exported; the run ends before the next view, and the functions never start.
    EXPECT_TRUE(fs::exists(m_folder / "out" / "dept.txt"));
    EXPECT_EQ(std::string::npos, run.output.find("mv_oloop.v" + std::to_string(kViews - 1))) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("twice")) << run.output;
}

// CONVERT_VIEW2TABLE in the INI file's COMMON section: the selected view is written as a table
// with its rows.
TEST_F(ObjectLoopTest, ViewsBecomeTablesThroughTheIniFile)
{
    std::ofstream(m_folder / "migrava.ini") << "[COMMON]\nCONVERT_VIEW2TABLE=Yes\n";
    const auto run = Run(kBin + "/Migrava", {"/V=mv_oloop.v0"});
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ("1\tSales\t10.50\n2\tR&D\t20.00\n", ReadWhole(m_folder / "out" / "v0.txt")) << run.output;
    const std::string ddl = ReadWhole(m_folder / "out" / "v0_ddl.sql");
    EXPECT_NE(std::string::npos, ddl.find("CREATE TABLE `v0` (\n  `id` INT")) << ddl;
    EXPECT_EQ(std::string::npos, ddl.find("not converted")) << ddl;
}

TEST_F(ObjectLoopTest, WithoutTheConverterLibraryTheRunEndsBeforeAnyConversion)
{
    const fs::path install = m_folder / "install";
    fs::create_directories(install);
    fs::copy_file(kBin + "/Migrava", install / "Migrava");
    for (const auto& entry : fs::directory_iterator(kBin))
        if (entry.path().filename() != "MVDBSQLConverter.so" && entry.path().filename() != "Migrava")
            fs::create_symlink(entry.path(), install / entry.path().filename());
    const auto run = Run((install / "Migrava").string(), {"/T=mv_oloop.%", "/V=mv_oloop.%"});
    EXPECT_EQ(255, run.exitCode) << run.output;
    const std::string message = "SQL converter library MVDBSQLConverter.dll couldn't be loaded.";
    EXPECT_NE(std::string::npos, Trace().find(message)) << run.output;
    EXPECT_FALSE(fs::exists(m_folder / "out" / "v0.sql"));
}

} // namespace
