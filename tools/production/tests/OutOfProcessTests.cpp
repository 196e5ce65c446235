// Child runs of the parser library: every kind of child failure is reported, without a hang, a
// zombie or a lost result.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "CMVDBSQLParser.h"
#include "MVDBOptionAccess.h"
#include "MVEProcess.h"
#include "TestSupport.h"

using namespace sqlparsertest;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;

// A threshold of 0 leaves EXT_PARSER_SIZE unset, so the library's own limit applies; it does not
// mean a limit of zero. A value of 1 << 30 is far above any text used here and keeps the parse in
// this process.
IMVDBPtr<CMVDBDatabaseInfo> InfoWithThreshold(int threshold, bool parentTool = false)
{
    auto info = MakeInfo(11);
    if (threshold > 0)
        SetParam(info.Get(), "EXT_PARSER_SIZE", &threshold);
    if (parentTool)
    {
        bool on = true;
        SetParam(info.Get(), "RavantorIsParent", &on);
    }
    return info;
}

std::string Serial(IMVDBSQLParser* parser)
{
    std::string text;
    parser->get_SerialText(text);
    return text;
}

// Children of this process that have ended and were not reaped.
int Zombies()
{
    // Walks /proc and counts entries in state Z whose parent is this process. If /proc cannot be
    // opened, the loop ends at once and the count is 0.
    int count = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc != nullptr ? readdir(proc) : nullptr)
    {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        // Most names in /proc that are not process ids have no stat file below them and are passed
        // over here, as is a process that ends during the walk.
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // The fields after the program name are the state and the parent's id: from "77 (x) Z 50"
        // the stream reads Z and 50. Cutting at the last parenthesis keeps a name with spaces from
        // shifting them.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        count += state == 'Z' && parent == getpid();
    }
    if (proc != nullptr)
        closedir(proc);
    return count;
}

} // namespace

namespace
{

// One row of the table. MV_MISBEHAVE is a single variable inherited by both children, so a row
// sets a mode for the parser program or for the translator, not for both.
struct FailureCase
{
    const char* name;
    const char* parserMode;     // MV_MISBEHAVE for the parser program; null: the real one
    const char* translatorMode; // the same for the translator program
    const char* missing;        // "missing", "noexec" or null
    const char* trace;          // what the trace must name
};

class ChildFailures : public ::testing::TestWithParam<FailureCase>
{
};

} // namespace

// Parses once in process to have a good result, then repeats the parse with a folder of broken
// programs. The second parse must return a negative value, name the cause in the trace, leave the
// first serial text in place and leave no unreaped child.
TEST_P(ChildFailures, GiveANegativeResultAndKeepThePreviousOne)
{
    const FailureCase& c = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("oop_fail_" + std::to_string(getpid()) + "_" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Links either the misbehaving program or the real one under the name the library looks for,
    // so the library needs no knowledge of the test.
    auto place = [&](const char* program, const char* mode)
    {
        if (mode != nullptr)
            fs::create_symlink(MV_MISBEHAVE, dir / program);
        else
            fs::create_symlink(kBin + "/" + program, dir / program);
    };
    // A file written this way has no execute permission, so it exists but cannot be started. For
    // "missing" nothing is placed at all.
    if (c.missing != nullptr && std::string(c.missing) == "noexec")
        std::ofstream(dir / "MVParser") << "#!/bin/sh\nexit 0\n";
    else if (c.missing == nullptr)
        place("MVParser", c.parserMode);
    place("MVTranslator", c.translatorMode);
    const char* mode = c.parserMode != nullptr ? c.parserMode : c.translatorMode;
    setenv("MV_MISBEHAVE", mode != nullptr ? mode : "", 1);
    const std::string pidFile = (dir / "pid").string();
    setenv("MV_MISBEHAVE_PID", pidFile.c_str(), 1);

    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", kBin));
    IMVDBPtr<CCaptureLog> log(new CCaptureLog);
    parser->set_Log(log.Get());
    ASSERT_EQ(0, parser->set_Mode(""));
    // Long enough to go to the child under the default limit, and larger than the usual 64 KiB
    // pipe buffer on Linux. A child that exits without reading therefore makes the write fail
    // instead of leaving the text unnoticed in the pipe.
    const std::string query = "SELECT '" + std::string(150000, 'x') + "' FROM t;";
    parser->set_Query(query.c_str());
    auto inProcess = InfoWithThreshold(1 << 30);
    ASSERT_EQ(0, parser->set_DatabaseInfo(inProcess.Get()));
    ASSERT_EQ(0, parser->Parse(true));
    const std::string previous = Serial(parser.Get());

    // The folder is a static setting shared by all parsers of the process, so it is put back right
    // after the run, before any assertion can leave the test.
    CMVDBSQLParser::SetChildProgramFolder(dir.string());
    auto child = InfoWithThreshold(0);
    ASSERT_EQ(0, parser->set_DatabaseInfo(child.Get()));
    // Drops the trace of the in-process parse, so the search for the cause sees only the child
    // run.
    log->traced.clear();
    std::thread killer;
    // The hanging child never ends by itself, so a second thread kills it with signal 9 while
    // Parse waits. It looks for the pid file for up to 6000 rounds of 10 ms, or 60 s. The child
    // writes a temporary file and renames it, so the file holds a whole number as soon as it
    // exists.
    if (std::string(mode != nullptr ? mode : "") == "hang")
        killer = std::thread(
            [&]
            {
                for (int i = 0; i < 6000 && !fs::exists(pidFile); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                std::ifstream in(pidFile);
                pid_t pid = 0;
                if (in >> pid && pid > 0)
                    kill(pid, SIGKILL);
            });
    // Run on another thread so that a hang shows up as a timeout with a message.
    auto run = std::async(std::launch::async, [&] { return parser->Parse(true); });
    const bool ended = run.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    // Joined before the first assertion that can return, because destroying a thread that is still
    // joinable terminates the program.
    if (killer.joinable())
        killer.join();
    CMVDBSQLParser::SetChildProgramFolder("");
    unsetenv("MV_MISBEHAVE");
    ASSERT_TRUE(ended) << "the parse hangs";
    EXPECT_GT(0, run.get());
    EXPECT_NE(std::string::npos, log->traced.find(c.trace)) << log->traced.substr(0, 3000);
    EXPECT_EQ(previous, Serial(parser.Get()));
    EXPECT_EQ(0, Zombies());
    fs::remove_all(dir);
}

// "flood" writes 256 blocks of 64 KiB to standard error before it reads, so the parent has to
// drain that stream while it is still sending the query, or both would block. "huge" does the same
// to standard output with 64 MiB. In the rows starting with "tr_" the real parser program succeeds
// first and the translator fails.
INSTANTIATE_TEST_SUITE_P(
    Table, ChildFailures,
    ::testing::Values(
        FailureCase{"missing", nullptr, nullptr, "missing", "MVParser could not be started"},
        FailureCase{"noexec", nullptr, nullptr, "noexec", "MVParser could not be started"},
        FailureCase{"exit255", "exit255", nullptr, nullptr, "MVParser ended with exit code 255"},
        FailureCase{"records", "records", nullptr, nullptr, "MVParser ended with exit code 255"},
        FailureCase{"killed", "hang", nullptr, nullptr, "MVParser was ended by signal 9"},
        FailureCase{"segv", "segv", nullptr, nullptr, "MVParser was ended by signal 11"},
        FailureCase{"early", "early", nullptr, nullptr, "MVParser did not read its input"},
        FailureCase{"flood", "flood", nullptr, nullptr, "MVParser ended with exit code 255"},
        FailureCase{"huge", "huge", nullptr, nullptr, "MVParser ended with exit code 255"},
        FailureCase{"tr_exit255", nullptr, "exit255", nullptr, "MVTranslator ended with exit code 255"},
        FailureCase{"tr_segv", nullptr, "segv", nullptr, "MVTranslator was ended by signal 11"},
        FailureCase{"tr_early", nullptr, "early", nullptr, "MVTranslator did not read its input"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(OutOfProcess, DefinesReachTheParserProgramThroughAPrivateFileThatIsRemoved)
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Common", kBin));
    IMVDBPtr<CCaptureLog> log(new CCaptureLog);
    parser->set_Log(log.Get());
    CMVDBSQLParser::SetChildProgramFolder(kBin);
    auto info = MakeInfo(55);
    // Set explicitly, unlike a 0 given to InfoWithThreshold, so even the nine characters of
    // "SELECT 1;" go to the child.
    int zero = 0;
    std::string defines = "DEBUG;WIN32";
    SetParam(info.Get(), "EXT_PARSER_SIZE", &zero);
    SetParam(info.Get(), "DEFINES", &defines);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    parser->set_Query("SELECT 1;");
    const int rc = parser->Parse(true);
    // Reset before the checks, since a failed ASSERT below would otherwise leave the folder set
    // for later tests.
    CMVDBSQLParser::SetChildProgramFolder("");
    EXPECT_EQ(0, rc) << log->traced;
    const size_t at = log->traced.find(" /CFGNAME=");
    ASSERT_NE(std::string::npos, at) << log->traced;
    // The marker is 10 characters long, so the file name starts at at + 10 and runs to the end of
    // the traced line.
    const std::string file = log->traced.substr(at + 10, log->traced.find('\n', at) - at - 10);
    EXPECT_NE(std::string::npos, file.find("MVParserCmd.")) << file;
    // The file has to be gone by the time Parse returns, and no file with the fixed name may
    // appear in the working directory either.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists("MVParserCmd.cfg"));
}

TEST(OutOfProcess, ColouringAndCommentSearchInTheChildEqualTheInProcessOutput)
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", kBin));
    const std::vector<std::string> queries = {"/* a */ SELECT 1; -- b\nSELECT 'x' FROM t;", "SELECT 1;"};
    for (const char* mode : {"-cl", "-cb"})
        for (const std::string& query : queries)
        {
            SCOPED_TRACE(std::string(mode) + " " + query);
            std::string results[2];
            for (int child = 0; child < 2; ++child)
            {
                auto info = InfoWithThreshold(child ? 0 : 1 << 30);
                // For the in-process run the folder does not exist, so an attempt to start a child
                // would make the parse fail instead of passing unnoticed.
                CMVDBSQLParser::SetChildProgramFolder(child ? kBin : "/nonexistent");
                ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
                ASSERT_EQ(0, parser->set_Mode(mode));
                parser->set_Query(query.c_str());
                EXPECT_EQ(0, parser->Parse(true));
                parser->get_ParseResult(results[child]);
            }
            CMVDBSQLParser::SetChildProgramFolder("");
            EXPECT_EQ(results[0], results[1]);
        }
}

TEST(OutOfProcess, AStoppedChildIsEndedAtItsTimeoutWithAnErrorNamingIt)
{
    const fs::path dir = fs::temp_directory_path() / ("oop_stop_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_symlink(MV_MISBEHAVE, dir / "MVParser");
    setenv("MV_MISBEHAVE", "stop", 1);
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", kBin));
    IMVDBPtr<CCaptureLog> log(new CCaptureLog);
    parser->set_Log(log.Get());
    // The query has nine characters, which is above a limit of 1.
    auto info = InfoWithThreshold(1);
    int seconds = 1;
    SetParam(info.Get(), "EXT_PARSER_TIMEOUT", &seconds);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    parser->set_Query("SELECT 1;");
    CMVDBSQLParser::SetChildProgramFolder(dir.string());
    const auto started = std::chrono::steady_clock::now();
    auto run = std::async(std::launch::async, [&] { return parser->Parse(true); });
    const bool ended = run.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    CMVDBSQLParser::SetChildProgramFolder("");
    unsetenv("MV_MISBEHAVE");
    ASSERT_TRUE(ended) << "the parse hangs";
    EXPECT_GT(0, run.get());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    const std::string expected = "MVParser did not answer within 1 s (EXT_PARSER_TIMEOUT) and was ended";
    EXPECT_NE(std::string::npos, log->traced.find(expected)) << log->traced;
    // The message must reach callers through the error object as well as the trace, word for word.
    IMVDBPtr<IMVDBErrorInfo> error;
    parser->get_LastError(error.GetAddressOf());
    char text[512] = {};
    unsigned length = 0;
    error->get_Description(text, sizeof text, &length);
    EXPECT_EQ(expected, std::string(text));
    EXPECT_EQ(0, Zombies());
    // Without the option the limit grows with the text.
    auto plain = InfoWithThreshold(0);
    ASSERT_EQ(0, parser->set_DatabaseInfo(plain.Get()));
    // Both values fit 60 s plus one second for each 10000 of text size: 100 adds nothing, 1000000
    // adds 100.
    EXPECT_EQ(60, parser->ChildTimeout(100));
    EXPECT_EQ(160, parser->ChildTimeout(1000000));
    fs::remove_all(dir);
}
