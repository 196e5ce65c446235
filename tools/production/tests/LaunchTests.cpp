// The import launcher with fixture scripts: output on the console and in the log beside the script,
// typed input forwarded, the script's status as its own, and SIGINT or a controller on the loopback
// ports killing the whole tree.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "MVEProcess.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace
{

const std::string kLaunch = std::string(MV_BIN_DIR) + "/MVDBLaunch";

// Writes a script into one folder shared by all tests of this program and returns its path. A
// second call with the same name overwrites the first script. The stream is a temporary that
// closes at the end of its statement, so the file is complete before a launcher opens it.
fs::path Fixture(const std::string& name, const std::string& body)
{
    // The test program's own folder, removed when it ends.
    static const MvTest::CTempFolder folder("mvdblaunch_");
    // Created on each call, because tests remove the whole folder when they finish while the
    // static object stays alive.
    fs::create_directories(folder.Path());
    std::ofstream(folder.Path() / name) << body;
    return folder.Path() / name;
}

// A file that cannot be opened gives an empty string. Reading the stream buffer to its end also
// works for /proc entries, which report a size of zero.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// No stat entry means the process is gone. A zombie counts as gone too: it has been killed and
// only waits for its parent to reap it.
bool Gone(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return true;
    // The program name stands in parentheses and may itself hold spaces or parentheses, so the
    // last one is the anchor. In "123 (sleep) Z 1" it is at index 10 and the state letter at index
    // 12.
    const size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

// The arguments come back separated by NUL bytes, so a search finds text within one argument but
// not across two. An ended process gives an empty string.
std::string CommandLine(pid_t pid)
{
    return Read("/proc/" + std::to_string(pid) + "/cmdline");
}

} // namespace

TEST(Launcher, OutputLogTypedInputAndTheScriptsStatus)
{
    // Two statuses, so that neither a launcher that always reports success nor one that always
    // reports failure could pass.
    for (int status : {0, 3})
    {
        const fs::path script = Fixture("imp.sh", "echo hello\nread line\necho \"got $line\"\nexit " +
                                                      std::to_string(status) + "\n");
        Mve::MVProcessOptions options;
        options.input = Mve::MVStream::Pipe;
        // This line satisfies the script's "read line"; without it the script would have nothing
        // to put after "got".
        options.inputText = "typed\n";
        std::string out;
        const auto result =
            Mve::RunProcessCapture({kLaunch, "/BAT=" + script.string()}, options, &out, nullptr);
        EXPECT_EQ(status, result.exitCode);
        EXPECT_NE(std::string::npos, out.find("Timestamp: "));
        // The two lines must be adjacent: the typed text goes to the script and is not echoed on
        // the console between them.
        EXPECT_NE(std::string::npos, out.find("hello\ngot typed\n")) << out;
        // The log name is derived from the script's: imp.sh gives migrava_imp.log in the same
        // folder.
        const std::string log = Read(script.parent_path() / "migrava_imp.log");
        EXPECT_NE(std::string::npos, log.find("Timestamp: "));
        // Typed input and the script's output meet in the log in the order they happened.
        for (const char* piece : {"hello\n", "typed\n", "got typed\n"})
            EXPECT_NE(std::string::npos, log.find(piece)) << log;
    }
    std::string out;
    // A script that cannot be opened is the launcher's own failure, reported with status 1 and the
    // path as it was given.
    const auto missing =
        Mve::RunProcessCapture({kLaunch, "/BAT=/nonexistent/imp.sh"}, Mve::MVProcessOptions(), &out, nullptr);
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_NE(std::string::npos, out.find("Error: Opening bat file - /nonexistent/imp.sh")) << out;
    // The usage text ends in a key prompt, yet the call has to return, so the launcher must not
    // wait for ever on that key.
    const auto usage = Mve::RunProcessCapture({kLaunch, "/help"}, Mve::MVProcessOptions(), &out, nullptr);
    EXPECT_EQ(1, usage.exitCode);
    EXPECT_NE(std::string::npos, out.find("Press any key to continue...")) << out;
}

namespace
{

// A launcher running a three-level tree, one member in a session of its own; the script reads its
// password from the environment only.
struct TreeRun
{
    Mve::MVEProcess launcher;
    fs::path script;
    std::string out;
    std::vector<pid_t> pids; // the script, its child and the setsid grandchild

    // Starts the tree and returns once its three process ids are known. The assertions here only
    // leave this method, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void Start(const std::vector<std::string>& extra = {})
    {
        // The inner shell prints the id of the setsid process, the script then prints the inner
        // shell's id and its own. The inner shell runs in the background, so its line may come
        // before or after "ready". Without the password the script exits with 9 and "ready" never
        // appears.
        script = Fixture("tree.sh", "test -n \"$PGPASSWORD\" || exit 9\n"
                                    "sh -c 'setsid sleep 311 & echo $!; sleep 312' & echo $!; echo $$; "
                                    "echo ready; sleep 313\n");
        // Streams and environment have to be set before Start, which creates the process with
        // them.
        launcher.SetStreams(Mve::MVStream::Pipe, Mve::MVStream::Pipe, Mve::MVStream::Null);
        launcher.SetEnvironment("PGPASSWORD", "launch-secret-7");
        std::vector<std::string> command = {kLaunch, "/BAT=" + script.string()};
        command.insert(command.end(), extra.begin(), extra.end());
        launcher.Start(command);
        char buffer[4096];
        // Both conditions are needed because "ready" can arrive before the last id. The deadline
        // keeps a silent launcher from blocking the test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((out.find("ready") == std::string::npos || Numbers() < 3) &&
               std::chrono::steady_clock::now() < until)
        {
            // Waiting in slices of 100 ms lets the loop look at the deadline again even when no
            // output comes.
            pollfd p{launcher.GetOutputFd(), POLLIN, 0};
            if (poll(&p, 1, 100) > 0)
            {
                // End of output or an error leaves the loop early; the assertions after it then
                // fail and show what was received.
                const ssize_t n = read(launcher.GetOutputFd(), buffer, sizeof buffer);
                if (n <= 0)
                    break;
                out.append(buffer, static_cast<size_t>(n));
            }
        }
        ASSERT_NE(std::string::npos, out.find("ready")) << out;
        ASSERT_EQ(3u, Numbers()) << out;
        // Any user can normally read a command line in /proc, so the password must appear in none
        // of them, neither the script's nor the launcher's.
        for (pid_t pid : pids)
            EXPECT_EQ(std::string::npos, CommandLine(pid).find("launch-secret-7"));
        EXPECT_EQ(std::string::npos, CommandLine(launcher.GetPid()).find("launch-secret-7"));
    }

    // Rebuilds pids from all output so far, since a single read may end in the middle of the text.
    // Counting starts after the "Timestamp: " line, whose own digits could pass for ids; until
    // that line is complete the result is 0. With "4101", "4100", "4099" and "ready" on the lines
    // after it, the result is 3.
    size_t Numbers()
    {
        pids.clear();
        const size_t stamp = out.find("Timestamp: ");
        const size_t from = stamp == std::string::npos ? std::string::npos : out.find('\n', stamp);
        std::istringstream words(from == std::string::npos ? std::string() : out.substr(from + 1));
        // Only words made of digits count, and at most eight of them, which keeps the value within
        // the range of pid_t.
        for (std::string word; words >> word;)
            if (word.find_first_not_of("0123456789") == std::string::npos && word.size() < 9)
                pids.push_back(static_cast<pid_t>(std::stol(word)));
        return pids.size();
    }

    // Waits for the launcher's end: its status and the rest of its output.
    int Finish(std::string* rest)
    {
        // Start has already consumed the output up to the ids, so rest receives only what the
        // launcher printed later. Nothing is typed to the script.
        return launcher.Communicate("", [&](int, const char* data, size_t length)
                                    { rest->append(data, length); });
    }

    // Whether every process of the tree is gone within 2 s.
    bool TreeGone()
    {
        // Killed processes do not vanish at once, so the state is polled: 200 rounds of 10 ms.
        for (int i = 0; i < 200; ++i)
        {
            bool all = true;
            for (pid_t pid : pids)
                all = all && Gone(pid);
            if (all)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits first, then checks each process separately so that a failure names the survivor. It
    // also removes the script folder, so it has to be the last step of a test.
    void ExpectTreeGone()
    {
        TreeGone();
        for (pid_t pid : pids)
            EXPECT_TRUE(Gone(pid)) << pid;
        fs::remove_all(script.parent_path());
    }
};

// Binding with port 0 makes the kernel choose a free port, and getsockname reads the choice back.
// The socket is closed before returning, so that the launcher can bind the port itself.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Connects as soon as the port listens (within 10 s); -1 otherwise.
int Connect(int port)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;)
    {
        // Each attempt uses a new socket, because the state of a socket is unspecified after a
        // failed connect. The caller owns the descriptor that is returned.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        close(fd);
        if (std::chrono::steady_clock::now() > until)
            return -1;
        usleep(10000);
    }
}

// What arrives within 5 s; "" at end of connection, "<nothing>" when nothing came.
std::string Receive(int fd)
{
    // Makes one recv of at most 256 bytes, enough for the short messages used here. The marker for
    // silence keeps an open but quiet connection distinct from a closed one; a failed recv counts
    // as closed.
    pollfd waitFor = {fd, POLLIN, 0};
    if (poll(&waitFor, 1, 5000) <= 0)
        return "<nothing>";
    char buffer[256];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// As uid 65534 in a forked child: connects to the port and exits 0 when the peer closes it.
pid_t ConnectAsNobody(int port)
{
    // The child leaves through _exit in every case, so it does not run the test program's static
    // destructors, which would delete the shared script folder. The parent has to reap it with
    // waitpid.
    const pid_t child = fork();
    if (child != 0)
        return child;
    // The group is changed first, because after setuid the process may no longer have the right to
    // change it.
    if (setgid(65534) != 0 || setuid(65534) != 0)
        _exit(2);
    const int fd = Connect(port);
    if (fd < 0)
        _exit(3);
    pollfd waitFor = {fd, POLLIN, 0};
    char c = 0;
    // Exit status 1 means that the peer sent something or kept the connection open for 5 s; 2 and
    // 3 mark a failed change of user and a failed connection.
    _exit(poll(&waitFor, 1, 5000) == 1 && recv(fd, &c, 1, 0) <= 0 ? 0 : 1);
}

} // namespace

TEST(Launcher, SigintKillsTheWholeTreeAndTheLauncherReports)
{
    TreeRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    ASSERT_TRUE(run.launcher.Kill(SIGINT));
    std::string rest;
    EXPECT_NE(0, run.Finish(&rest));
    // "CtrlHandler" directly before the report marks an end by signal; an end requested by a
    // controller lacks it.
    EXPECT_NE(std::string::npos, rest.find("CtrlHandler\r\nTerminate Process Complete\r\n")) << rest;
    run.ExpectTreeGone();
}

TEST(Launcher, ControllerOnTheLoopbackPortsTerminatesTheWholeTree)
{
    const int requestPort = FreePort();
    const int eventPort = FreePort();
    TreeRun run;
    // The log lies outside the script folder, so it is removed separately. The process id in its
    // name keeps test programs running at the same time apart.
    const fs::path log = fs::temp_directory_path() / ("mvdblaunch_ctl_" + std::to_string(getpid()) + ".log");
    ASSERT_NO_FATAL_FAILURE(run.Start({"/LOG=" + log.string(), "/REQPORT=" + std::to_string(requestPort),
                                       "/EVENTPORT=" + std::to_string(eventPort)}));
    // Only root can switch to another uid, so other users skip this part.
    if (geteuid() == 0)
    {
        // Another user's connection is closed and the launcher goes on accepting.
        const pid_t nobody = ConnectAsNobody(requestPort);
        // Reaped before the test connects itself, so the connection below proves that the launcher
        // still accepts after turning one away.
        int status = 0;
        ASSERT_EQ(nobody, waitpid(nobody, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status)) << "the connection of uid 65534 was served";
    }
    const int request = Connect(requestPort);
    ASSERT_GE(request, 0);
    const int event = Connect(eventPort);
    ASSERT_GE(event, 0);
    EXPECT_EQ("started\n", Receive(event));
    // Words after "terminate" do not stop the request from being recognised.
    const std::string terminate = "terminate now";
    ASSERT_EQ(static_cast<ssize_t>(terminate.size()),
              send(request, terminate.data(), terminate.size(), MSG_NOSIGNAL));
    EXPECT_EQ("ok", Receive(request));
    // Checked before Finish, which waits for the launcher: if the request had no effect, that wait
    // would last as long as the script's "sleep 313".
    const bool gone = run.TreeGone();
    if (!gone)
        run.launcher.Kill(SIGINT); // ends the run all the same
    EXPECT_TRUE(gone) << "the terminate request did not kill the tree";

    std::string rest;
    EXPECT_NE(0, run.Finish(&rest));
    EXPECT_NE(std::string::npos, rest.find("\r\nTerminate Process Complete\r\n")) << rest;
    EXPECT_EQ(std::string::npos, rest.find("CtrlHandler")) << rest;
    // Nothing more on either connection; both close with the launcher.
    EXPECT_EQ("", Receive(event));
    EXPECT_EQ("", Receive(request));
    close(request);
    close(event);
    EXPECT_NE(std::string::npos, Read(log).find("ready")) << "the log argument names the log";
    fs::remove(log);
    run.ExpectTreeGone();
}

TEST(Launcher, ControlPortsNobodyUsesLeaveTheRunAlone)
{
    // A controller that never connects, and a /REQPORT= that is not a number: the script's end ends the run.
    const fs::path script = Fixture("quick.sh", "echo quick\nexit 4\n");
    // The script's status 4 differs from the launcher's own failure status 1, so a refused
    // argument could not pass for a normal end.
    for (const std::string& reqport :
         {"/REQPORT=" + std::to_string(FreePort()), std::string("/REQPORT=none")})
    {
        std::string out;
        const auto result = Mve::RunProcessCapture({kLaunch, "/BAT=" + script.string(),
                                                    "/LOG=" + (script.parent_path() / "q.log").string(),
                                                    reqport, "/EVENTPORT=" + std::to_string(FreePort())},
                                                   Mve::MVProcessOptions(), &out, nullptr);
        EXPECT_EQ(4, result.exitCode) << reqport;
        EXPECT_NE(std::string::npos, out.find("quick\n")) << out;
    }
    fs::remove_all(script.parent_path());
}

TEST(Launcher, AnotherFirstRequestIsAnsweredAndTheScriptRunsOn)
{
    // The script blocks on "read line" until Communicate types to it, which keeps the run alive
    // during the whole exchange with the controller.
    const fs::path script = Fixture("waits.sh", "read line\necho \"got $line\"\nexit 4\n");
    const int requestPort = FreePort();
    const int eventPort = FreePort();
    Mve::MVEProcess launcher;
    launcher.SetStreams(Mve::MVStream::Pipe, Mve::MVStream::Pipe, Mve::MVStream::Null);
    launcher.Start({kLaunch, "/BAT=" + script.string(), "/LOG=" + (script.parent_path() / "w.log").string(),
                    "/REQPORT=" + std::to_string(requestPort), "/EVENTPORT=" + std::to_string(eventPort)});
    const int request = Connect(requestPort);
    ASSERT_GE(request, 0);
    const int event = Connect(eventPort);
    ASSERT_GE(event, 0);
    EXPECT_EQ("started\n", Receive(event));
    // One letter short of "terminate": the request is still answered with "ok", but nothing may be
    // killed.
    ASSERT_EQ(8, send(request, "terminat", 8, MSG_NOSIGNAL));
    EXPECT_EQ("ok", Receive(request));
    std::string out;
    // Only now does the script get its line, and it ends by itself with status 4.
    EXPECT_EQ(4, launcher.Communicate("go\n", [&](int, const char* data, size_t length)
                                      { out.append(data, length); }));
    EXPECT_NE(std::string::npos, out.find("got go\n")) << out;
    EXPECT_EQ(std::string::npos, out.find("Terminate")) << out;
    close(request);
    close(event);
    fs::remove_all(script.parent_path());
}
