// Migrava's crash report: a fault signal in the middle of a run leaves Migrava.RPT beside the
// program, with no password in it and the driver's own frames in its call stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "CrashReportLines.h"
#include "ProgramRunner.h"
#include "RunningProgram.h"
#include "TestFolder.h"

using namespace MvMigravaTest;
using namespace MvCrashReportTest;

namespace
{

// Kills a running copy of the program with a fault signal and checks the report it leaves behind.
// The test waits until the program listens on its request port, sends the signal, and reads the
// report after the process has ended. It then turns the report's segment and offset pairs back
// into addresses, using the program's own load segments, and has addr2line name the functions.
const std::string kProgram = MV_BIN_DIR "/Migrava";

using CrashReportTest = MvTest::CTestFolderTest;

// The load segments of a program: number (from 1) to virtual address.
std::map<std::string, unsigned long> LoadSegments(const std::string& program)
{
    std::string output;
    Mve::MVProcessOptions options;
    Mve::RunProcessCapture({"readelf", "-lW", program}, options, &output, nullptr);
    std::map<std::string, unsigned long> segments;
    std::istringstream in(output);
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        std::string type, offset, address;
        // Program header lines begin with type, offset and virtual address; other lines fail the
        // extraction or the type test and do not advance the number.
        if (fields >> type >> offset >> address && type == "LOAD")
        {
            char key[16];
            // Four hexadecimal digits, as in the report's frames, so the first segment is found
            // under "0001".
            std::snprintf(key, sizeof key, "%04X", ++number);
            segments[key] = std::stoul(address, nullptr, 16);
        }
    }
    return segments;
}

TEST_F(CrashReportTest, MigravaKilledInItsControlAcceptReportsAccessViolationAndItsOwnFrames)
{
    // The report appears beside the program, so running a copy puts it in the test's own folder.
    const std::string program = CopyProgram(kProgram);
    const int requestPort = FreePort();
    const std::string secret = "Cr4shS3cret";
    RunningProgram run;
    // AddressSanitizer's fault handlers would otherwise take the signal before the program's own.
    run.Start({program, "/D=mv_no_such_source", "/U=u", "/P=" + secret,
               "/REQPORT=" + std::to_string(requestPort), "/EVENTPORT=" + std::to_string(FreePort())},
              m_folder.string(), {{"ASAN_OPTIONS", AsanOptionsWithoutFaultHandlers()}});
    ASSERT_FALSE(WaitListening(requestPort).empty());
    ASSERT_EQ(0, kill(run.GetPid(), SIGSEGV));
    // The process must still end by the signal, not exit normally once the report is written.
    EXPECT_EQ(SIGSEGV, run.Finish().signal);

    const std::string report = ReadWhole(m_folder / "Migrava.RPT");
    EXPECT_NE(std::string::npos, report.find("Exception code: C0000005 ACCESS_VIOLATION\n")) << report;
    EXPECT_EQ(1u, LinesStartingWith(report, "RAX:").size()) << report;
    EXPECT_EQ(std::string::npos, report.find(secret));

    // Frames in the program, named through the segment and offset the report gives.
    const std::map<std::string, unsigned long> segments = LoadSegments(program);
    std::vector<std::string> args = {"addr2line", "-f", "-C", "-e", program};
    for (const FrameLine& frame : Frames(report))
    {
        const size_t colon = frame.logical.find(':');
        if (frame.module != program || colon == std::string::npos ||
            segments.count(frame.logical.substr(0, colon)) == 0)
            continue;
        // With segment 0002 at 0x5000, a frame 0002:00000123 gives 0x5123, and 0x5122 is looked
        // up.
        const unsigned long address = segments.at(frame.logical.substr(0, colon)) +
                                      std::stoul(frame.logical.substr(colon + 1), nullptr, 16);
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", address - 1); // a return address points after its call
        args.push_back(text);
    }
    std::string names;
    Mve::MVProcessOptions options;
    Mve::RunProcessCapture(args, options, &names, nullptr);
    std::set<std::string> functions;
    // addr2line prints a source position after each function name, which the prefix filters out.
    // Cutting at the parenthesis and using a set counts a function once, however many frames it
    // has.
    for (const std::string& line : LinesStartingWith(names, "Migrava::"))
        functions.insert(line.substr(0, line.find('(')));
    EXPECT_GE(functions.size(), 2u) << report << names;
    EXPECT_EQ(1u, functions.count("Migrava::Make")) << names;
}

} // namespace
