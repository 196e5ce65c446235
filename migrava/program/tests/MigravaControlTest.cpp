// A controlling program and the real Migrava program: the loopback control channel and the stop
// event.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <poll.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MVNamedEvent.h"
#include "ProgramRunner.h"
#include "RunningProgram.h"
#include "SkipWhenMissing.h"

using namespace MvMigravaTest;

namespace
{

const std::string kProgram = MV_BIN_DIR "/Migrava";

class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("mv_control_" + std::to_string(getpid()) + "_" + TestFolderName());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // A run that fails at its connection.
    std::vector<std::string> FailingRun(const std::vector<std::string>& more) const
    {
        std::vector<std::string> args = {kProgram, "/D=mv_no_such_source", "/U=u", "/T=PostgreSQL"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    std::filesystem::path m_folder;
};

// Whether the process is there and not yet a zombie.
bool StillRunning(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return false;
    const std::string rest = line.substr(line.rfind(')') + 1);
    return rest.size() > 1 && rest[1] != 'Z' && rest[1] != 'X';
}

TEST_F(ControlTest, ControllerFollowsARunThatFailsFromStartedToTerminated)
{
    // The first request, and whether the run reports it: only "terminate" in its first nine bytes.
    const std::pair<std::string, bool> requests[] = {
        {"terminate please", true}, {"terminate", true}, {"termin", false}, {"stop now", false}};
    for (const auto& [text, reported] : requests)
    {
        SCOPED_TRACE(text);
        const int requestPort = FreePort();
        const int eventPort = FreePort();
        RunningProgram run;
        run.Start(FailingRun(
                      {"/REQPORT=" + std::to_string(requestPort), "/EVENTPORT=" + std::to_string(eventPort)}),
                  m_folder.string());
        // State, queues, then the local address: loopback only.
        const std::string shown = WaitListening(requestPort);
        std::istringstream listening(shown);
        std::string state, received, sent, local;
        listening >> state >> received >> sent >> local;
        EXPECT_EQ("127.0.0.1:" + std::to_string(requestPort), local) << shown;
        EXPECT_EQ(1, std::count(shown.begin(), shown.end(), '\n')) << "one listening socket only: " << shown;
        EXPECT_TRUE(ListeningOn(eventPort).empty())
            << "the event port listens only after the request connection";

        const int request = ConnectTo(requestPort);
        ASSERT_GE(request, 0);
        // Sent before the event connection: answered however soon the run ends.
        ASSERT_EQ(static_cast<ssize_t>(text.size()), send(request, text.data(), text.size(), MSG_NOSIGNAL));
        const int event = ConnectTo(eventPort);
        ASSERT_GE(event, 0);

        EXPECT_EQ("started\n", ReceiveBytes(event, 8));
        EXPECT_EQ("ok", ReceiveUntilClosed(request));
        EXPECT_EQ("terminated\n", ReceiveUntilClosed(event));
        // The controller still finds the process there after the last event: it waits before it exits.
        EXPECT_TRUE(StillRunning(run.GetPid()));
        const Mve::MVProcessStatus status = run.Finish();
        EXPECT_EQ(-1, status.exitCode);
        const std::string output = run.Output();
        EXPECT_EQ(reported, output.find("terminate recieved") != std::string::npos) << output;
        EXPECT_NE(std::string::npos, output.find("Connecting to mv_no_such_source")) << output;
        close(request);
        close(event);
    }
}

TEST_F(ControlTest, ConnectionOfAnotherUserIsClosedAndTheOwnIsServed)
{
    if (geteuid() != 0)
        MV_SKIP_MISSING("needs root to connect as another user");
    const int requestPort = FreePort();
    const int eventPort = FreePort();
    RunningProgram run;
    run.Start(
        FailingRun({"/REQPORT=" + std::to_string(requestPort), "/EVENTPORT=" + std::to_string(eventPort)}),
        m_folder.string());
    ASSERT_FALSE(WaitListening(requestPort).empty());
    const pid_t child = fork();
    if (child == 0)
    {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = ConnectTo(requestPort);
        pollfd waitFor = {fd, POLLIN, 0};
        char c = 0;
        _exit(fd >= 0 && poll(&waitFor, 1, 10000) == 1 && recv(fd, &c, 1, 0) <= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's connection stayed open";
    const int request = ConnectTo(requestPort);
    const int event = ConnectTo(eventPort);
    EXPECT_EQ("started\n", ReceiveBytes(event, 8));
    EXPECT_EQ("terminated\n", ReceiveUntilClosed(event));
    EXPECT_EQ(-1, run.Finish().exitCode);
    close(request);
    close(event);
}

TEST_F(ControlTest, OnePortAloneOpensNoChannel)
{
    for (const char* option : {"/REQPORT=", "/EVENTPORT="})
    {
        const int port = FreePort();
        RunningProgram run;
        run.Start(FailingRun({option + std::to_string(port)}), m_folder.string());
        const Mve::MVProcessStatus status = run.Finish(std::chrono::seconds(60));
        EXPECT_EQ(-1, status.exitCode) << option;
        EXPECT_NE(std::string::npos, run.Output().find("Connecting to")) << option;
    }
}

// Runs the program in a mount namespace of its own with a private /dev/shm that holds the stop
// event, posted and owned by `owner`; the exit code (or 1000 + signal) and the output.
ProgramResult RunWithPrivateStopEvent(const std::filesystem::path& folder,
                                      const std::vector<std::string>& args, uid_t owner)
{
    const std::filesystem::path outFile = folder / "stdout.txt";
    std::vector<std::string> texts = args;
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") != 0)
            _exit(120);
        MVNamedEvent event(kMigravaStopEventName);
        if (!event.Create() || !event.Post())
            _exit(121);
        if (owner != geteuid() && chown("/dev/shm/sem.MigravaStopEvent", owner, owner) != 0)
            _exit(122);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || chdir(folder.c_str()) != 0)
            _exit(123);
        setenv("HOME", folder.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(124);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ProgramResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    result.output = ReadWhole(outFile);
    return result;
}

TEST_F(ControlTest, StopEventPostedBeforeTheRunEndsItUnlessAnotherUserOwnsIt)
{
    if (geteuid() != 0)
        MV_SKIP_MISSING("needs root for a private /dev/shm");
    const ProgramResult stopped = RunWithPrivateStopEvent(m_folder, FailingRun({}), geteuid());
    ASSERT_FALSE(stopped.exitCode >= 120 && stopped.exitCode <= 124) << "no private stop event";
    EXPECT_EQ(255, stopped.exitCode);
    EXPECT_NE(std::string::npos, stopped.output.find("\nTerminated by user\n")) << stopped.output;
    EXPECT_EQ(std::string::npos, stopped.output.find("Connecting to")) << stopped.output;

    const ProgramResult foreign = RunWithPrivateStopEvent(m_folder, FailingRun({}), 65534);
    ASSERT_FALSE(foreign.exitCode >= 120 && foreign.exitCode <= 124) << "no private stop event";
    EXPECT_EQ(std::string::npos, foreign.output.find("Terminated by user")) << foreign.output;
    EXPECT_NE(std::string::npos, foreign.output.find("Connecting to")) << foreign.output;
}

} // namespace
