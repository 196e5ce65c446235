// The crash report: programs that die by fault signals leave the report beside them and still die
// by the signal; the report's lines, its path rule and the frame walk's stops.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "CrashReportLines.h"
#include "ExceptionReport.h"
#include "MVEProcess.h"
#include "TestFolder.h"

using namespace MvCrashReportTest;

namespace
{

const std::string kProbe = MV_BIN_DIR "/../tests/mv_crash_probe";

class CrashReportTest : public MvTest::CTestFolderTest
{
protected:
    Mve::MVProcessStatus RunToEnd(const std::vector<std::string>& args)
    {
        Mve::MVProcessOptions options;
        options.workingFolder = m_folder.string();
        options.environment = {{"ASAN_OPTIONS", AsanOptionsWithoutFaultHandlers()}};
        return Mve::RunProcessCapture(args, options, nullptr, nullptr);
    }
};

TEST_F(CrashReportTest, EachFaultSignalLeavesOneReportAndStillEndsTheProgram)
{
    const std::string probe = CopyProgram(kProbe);
    const std::string reportPath = probe + ".RPT";
    struct Case
    {
        const char* how;
        int signal;
        const char* codeLine;
        bool inProgram; // the fault lies in the program itself, not a library
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "Exception code: C0000005 ACCESS_VIOLATION", true},
        {"stack", SIGSEGV, "Exception code: C00000FD STACK_OVERFLOW", true},
        {"divide", SIGFPE, "Exception code: C0000094 INT_DIVIDE_BY_ZERO", true},
        {"trap", SIGILL, "Exception code: C000001D ILLEGAL_INSTRUCTION", true},
        {"breakpoint", SIGTRAP, "Exception code: 80000003 BREAKPOINT", true},
        {"bus", SIGBUS, "Exception code: C0000006 IN_PAGE_ERROR", true},
        {"abort", SIGABRT, "Exception code: 40000015 ABORT", false},
        {"library", SIGSEGV, "Exception code: C0000005 ACCESS_VIOLATION", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        const Mve::MVProcessStatus status = RunToEnd({probe, c.how, m_folder.string()});
        EXPECT_EQ(c.signal, status.signal);
        struct stat info = {};
        ASSERT_EQ(0, stat(reportPath.c_str(), &info));
        EXPECT_EQ(0600u, info.st_mode & 0777);
        const std::string report = MvTest::ReadFileBytes(reportPath);
        // The file holds this crash only.
        EXPECT_EQ(std::vector<std::string>{c.codeLine}, LinesStartingWith(report, "Exception code:"))
            << report;
        EXPECT_TRUE(std::regex_search(
            report, std::regex("^//\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d+ =+\n")))
            << report;
        const std::vector<std::string> fault = LinesStartingWith(report, "Fault address:  ");
        ASSERT_EQ(1u, fault.size()) << report;
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(
            fault[0], parts, std::regex("Fault address:  [0-9A-F]{16} ([0-9A-F]{2}):[0-9A-F]{16} (/.+)")))
            << fault[0];
        EXPECT_NE("00", parts[1].str());
        if (c.inProgram)
            EXPECT_EQ(probe, parts[2].str());
        else
            EXPECT_NE(probe, parts[2].str());
        for (const char* name : {"RAX:", "R15:", "CS:RIP:", "SS:RSP:", "Flags:"})
            EXPECT_EQ(1u, LinesStartingWith(report, name).size()) << name;
        const std::vector<FrameLine> frames = Frames(report);
        ASSERT_FALSE(frames.empty()) << report;
        EXPECT_EQ(fault[0].substr(16, 16), frames[0].address);
    }
}

TEST_F(CrashReportTest, AFaultInsideACatchingCallIsReportedAndTheProgramGoesOn)
{
    const std::string probe = CopyProgram(kProbe);
    const std::string reportPath = probe + ".RPT";
    // Two faults caught one after the other, then a call that does not fault: the program ends by
    // itself, with the report of the last fault.
    Mve::MVProcessStatus status = RunToEnd({probe, "caught", m_folder.string()});
    EXPECT_EQ(0, status.signal);
    EXPECT_EQ(3, status.exitCode);
    const std::string report = MvTest::ReadFileBytes(reportPath);
    EXPECT_EQ(std::vector<std::string>{"Exception code: C0000005 ACCESS_VIOLATION"},
              LinesStartingWith(report, "Exception code:"))
        << report;
    // A fault outside such a call still ends the program by its signal.
    status = RunToEnd({probe, "caught-then-segv", m_folder.string()});
    EXPECT_EQ(SIGSEGV, status.signal);
}

TEST_F(CrashReportTest, ReportIsNotWrittenThroughASymbolicLink)
{
    const std::string probe = CopyProgram(kProbe);
    const std::filesystem::path target = m_folder / "elsewhere.txt";
    std::ofstream(target) << "kept";
    std::filesystem::create_symlink(target, probe + ".RPT");
    EXPECT_EQ(SIGSEGV, RunToEnd({probe, "segv"}).signal);
    EXPECT_EQ("kept", MvTest::ReadFileBytes(target));
    EXPECT_TRUE(std::filesystem::is_symlink(probe + ".RPT"));
}

// Beside the program when it can be written there, else in the run's folder, never both.
TEST_F(CrashReportTest, AReportThatCannotLieBesideTheProgramGoesToTheRunFolder)
{
    const std::string probe = CopyProgram(kProbe);
    const std::filesystem::path run = m_folder / "run";
    const std::filesystem::path inRun = run / (std::filesystem::path(probe).filename().string() + ".RPT");
    for (const bool besideBlocked : {false, true})
    {
        SCOPED_TRACE(besideBlocked);
        std::filesystem::remove_all(probe + ".RPT");
        std::filesystem::remove_all(run);
        std::filesystem::create_directories(run);
        // A folder under the report's name: no one, root included, can open it as the report.
        if (besideBlocked)
            std::filesystem::create_directory(probe + ".RPT");
        EXPECT_EQ(SIGSEGV, RunToEnd({probe, "segv", m_folder.string(), run.string()}).signal);
        const std::string report = besideBlocked ? inRun.string() : probe + ".RPT";
        struct stat info = {};
        ASSERT_EQ(0, stat(report.c_str(), &info));
        ASSERT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(0600u, info.st_mode & 0777);
        EXPECT_EQ(std::vector<std::string>{"Exception code: C0000005 ACCESS_VIOLATION"},
                  LinesStartingWith(MvTest::ReadFileBytes(report), "Exception code:"));
        EXPECT_EQ(besideBlocked, std::filesystem::exists(inRun));
    }
}

TEST(CrashReportPathTest, ExtensionOfThreeOrMoreBecomesRptElseRptIsAdded)
{
    const std::map<std::string, std::string> cases = {
        {"/opt/mv/Migrava", "/opt/mv/Migrava.RPT"},       {"/opt/mv/Migrava.exe", "/opt/mv/Migrava.RPT"},
        {"/opt/mv/Migrava.bin64", "/opt/mv/Migrava.RPT"}, {"/opt/mv/a.b", "/opt/mv/a.b.RPT"},
        {"/opt/mv.d/prog", "/opt/mv.d/prog.RPT"},         {"/opt/mv/.hidden", "/opt/mv/.hidden.RPT"},
    };
    for (const auto& [program, expected] : cases)
    {
        char out[256];
        CrashReportPath(program.c_str(), out, sizeof out);
        EXPECT_EQ(expected, out) << program;
    }
}

void CodeOne() {}
void CodeTwo() {}

// A chain of frames on the stack is followed to its end; a frame pointer that is 0, unaligned or
// outside the stack is never followed (the walk goes on only from real frames above the stack
// pointer).
TEST_F(CrashReportTest, FrameWalkFollowsOnlyFramesWithinTheStack)
{
    const uintptr_t one = reinterpret_cast<uintptr_t>(&CodeOne);
    const uintptr_t two = reinterpret_cast<uintptr_t>(&CodeTwo);
    uintptr_t chain[6] = {};
    chain[0] = reinterpret_cast<uintptr_t>(&chain[2]); // next frame
    chain[1] = one;                                    // return address
    chain[2] = reinterpret_cast<uintptr_t>(&chain[4]);
    chain[3] = two;
    chain[4] = 0; // end of the chain
    chain[5] = one;
    const uintptr_t here = reinterpret_cast<uintptr_t>(&chain[0]);
    static uintptr_t outsideStack[2] = {reinterpret_cast<uintptr_t>(&chain[2]), two};
    const std::map<std::string, uintptr_t> broken = {
        {"zero", 0},
        {"unaligned", here + 3},
        {"outside the stack", reinterpret_cast<uintptr_t>(outsideStack)},
    };
    const std::string path = (m_folder / "walk.RPT").string();
    auto walk = [&path](uintptr_t frame, uintptr_t sp)
    {
        ucontext_t context = {};
        context.uc_mcontext.gregs[REG_RIP] = 0x1000;
        context.uc_mcontext.gregs[REG_RBP] = static_cast<greg_t>(frame);
        context.uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(sp);
        {
            ExceptionReport report(path.c_str());
            EXPECT_TRUE(report.IsOpen());
            report.WriteCallStack(&context);
        }
        return Frames(MvTest::ReadFileBytes(path));
    };
    char code[32];
    std::vector<FrameLine> frames = walk(here, here);
    ASSERT_EQ(3u, frames.size()) << MvTest::ReadFileBytes(path);
    EXPECT_EQ("0000000000001000", frames[0].address);
    std::snprintf(code, sizeof code, "%016lX", static_cast<unsigned long>(one));
    EXPECT_EQ(code, frames[1].address);
    std::snprintf(code, sizeof code, "%016lX", static_cast<unsigned long>(two));
    EXPECT_EQ(code, frames[2].address);

    for (const auto& [name, frame] : broken)
    {
        // From above the chain, so that only the test's own frames can follow.
        frames = walk(frame, reinterpret_cast<uintptr_t>(&chain[5]) + sizeof(uintptr_t));
        ASSERT_FALSE(frames.empty()) << name;
        char bad[32];
        std::snprintf(bad, sizeof bad, "%016lX", static_cast<unsigned long>(frame));
        EXPECT_EQ(bad, frames[0].frame) << name;
        for (size_t i = 1; i < frames.size(); ++i)
        {
            EXPECT_NE(code, frames[i].address) << name << "\n" << MvTest::ReadFileBytes(path);
            EXPECT_GT(std::stoul(frames[i].frame, nullptr, 16), here) << name;
        }
    }
}

} // namespace
