// A controlling program and the real Migrava program: the loopback control channel and the stop
// event.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <poll.h>
#include <semaphore.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// Who left the stop event that a run finds posted at its start.
enum class Poster
{
    Run,     // made for this run once it started
    Foreign, // made for this run by another user
    Stale,   // left, posted, by a program that has gone, before this run's process existed
};

// Runs the program as process 2 of a pid and mount namespace of its own, with a private /dev/shm
// that holds the run's stop event "/MigravaStopEvent.2", posted; the exit code (or 1000 + signal)
// and the output.
ProgramResult RunWithPrivateStopEvent(const std::filesystem::path& folder,
                                      const std::vector<std::string>& args, Poster poster)
{
    const std::filesystem::path outFile = folder / "stdout.txt";
    std::vector<std::string> texts = args;
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const auto postEvent = [poster]()
    {
        // Left in place, as by a requester that ended without removing it.
        sem_t* event = sem_open(MigravaStopEventName(2).c_str(), O_CREAT | O_EXCL, 0600, 0);
        if (event == SEM_FAILED || sem_post(event) != 0)
            _exit(121);
        sem_close(event);
        const uid_t owner = poster == Poster::Foreign ? 65534 : geteuid();
        if (owner != geteuid() && chown("/dev/shm/sem.MigravaStopEvent.2", owner, owner) != 0)
            _exit(122);
    };
    const pid_t child = fork();
    if (child == 0)
    {
        if (unshare(CLONE_NEWNS | CLONE_NEWPID) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") != 0)
            _exit(120);
        if (poster == Poster::Stale)
        {
            postEvent();
            // Older than the run by more than the slack the run allows its clocks.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        }
        const pid_t init = fork();
        if (init == 0)
        {
            const pid_t program = fork();
            if (program == 0)
            {
                if (getpid() != 2)
                    _exit(125);
                if (poster != Poster::Stale)
                    postEvent();
                const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || chdir(folder.c_str()) != 0)
                    _exit(123);
                setenv("HOME", folder.c_str(), 1);
                execv(argv[0], argv.data());
                _exit(124);
            }
            int status = 0;
            waitpid(program, &status, 0);
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
        }
        int status = 0;
        waitpid(init, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ProgramResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    result.output = ReadWhole(outFile);
    return result;
}

TEST_F(ControlTest, ARunHeedsOnlyItsOwnFreshStopEvent)
{
    if (geteuid() != 0)
        MV_SKIP_MISSING("needs root for a private pid namespace and /dev/shm");
    const struct
    {
        Poster poster;
        bool stops;
    } cases[] = {{Poster::Run, true}, {Poster::Foreign, false}, {Poster::Stale, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.poster));
        const ProgramResult run = RunWithPrivateStopEvent(m_folder, FailingRun({}), c.poster);
        ASSERT_FALSE(run.exitCode >= 120 && run.exitCode <= 125) << "no private stop event " << run.exitCode;
        EXPECT_EQ(c.stops, run.output.find("\nTerminated by user\n") != std::string::npos) << run.output;
        EXPECT_EQ(c.stops, run.output.find("Connecting to") == std::string::npos) << run.output;
        if (c.stops)
        {
            EXPECT_EQ(255, run.exitCode);
        }
        // The run's log names the event a user's script posts to stop it.
        EXPECT_NE(std::string::npos,
                  ReadWhole(m_folder / "migrava.log").find("\nStop event: /MigravaStopEvent.2\n"));
    }
}

} // namespace
