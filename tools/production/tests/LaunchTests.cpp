// The import launcher with fixture scripts: output on the console and in the log beside the script,
// typed input forwarded, the script's status as its own, and SIGINT killing the whole tree.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "MVEProcess.h"

namespace fs = std::filesystem;

namespace
{

const std::string kLaunch = std::string(MV_BIN_DIR) + "/MVDBLaunch";

fs::path Fixture(const std::string& name, const std::string& body)
{
    const fs::path dir = fs::temp_directory_path() / ("mvdblaunch_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / name) << body;
    return dir / name;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Gone(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

std::string CommandLine(pid_t pid)
{
    return Read("/proc/" + std::to_string(pid) + "/cmdline");
}

} // namespace

TEST(Launcher, OutputLogTypedInputAndTheScriptsStatus)
{
    for (int status : {0, 3})
    {
        const fs::path script = Fixture("imp.sh", "echo hello\nread line\necho \"got $line\"\nexit " +
                                                      std::to_string(status) + "\n");
        Mve::MVProcessOptions options;
        options.input = Mve::MVStream::Pipe;
        options.inputText = "typed\n";
        std::string out;
        const auto result =
            Mve::RunProcessCapture({kLaunch, "/BAT=" + script.string()}, options, &out, nullptr);
        EXPECT_EQ(status, result.exitCode);
        EXPECT_NE(std::string::npos, out.find("Timestamp: "));
        EXPECT_NE(std::string::npos, out.find("hello\ngot typed\n")) << out;
        const std::string log = Read(script.parent_path() / "migrava_imp.log");
        EXPECT_NE(std::string::npos, log.find("Timestamp: "));
        // Typed input and the script's output meet in the log in the order they happened.
        for (const char* piece : {"hello\n", "typed\n", "got typed\n"})
            EXPECT_NE(std::string::npos, log.find(piece)) << log;
    }
    std::string out;
    const auto missing =
        Mve::RunProcessCapture({kLaunch, "/BAT=/nonexistent/imp.sh"}, Mve::MVProcessOptions(), &out, nullptr);
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_NE(std::string::npos, out.find("Error: Opening bat file - /nonexistent/imp.sh")) << out;
    const auto usage = Mve::RunProcessCapture({kLaunch, "/help"}, Mve::MVProcessOptions(), &out, nullptr);
    EXPECT_EQ(1, usage.exitCode);
    EXPECT_NE(std::string::npos, out.find("Press any key to continue...")) << out;
}

TEST(Launcher, SigintKillsTheWholeTreeAndTheLauncherReports)
{
    // Three levels, one member in a session of its own; the script reads its password from the
    // environment only.
    const fs::path script =
        Fixture("tree.sh",
                "test -n \"$PGPASSWORD\" || exit 9\n"
                "sh -c 'setsid sleep 311 & echo $!; sleep 312' & echo $!; echo $$; echo ready; sleep 313\n");
    Mve::MVEProcess launcher;
    launcher.SetStreams(Mve::MVStream::Pipe, Mve::MVStream::Pipe, Mve::MVStream::Null);
    launcher.SetEnvironment("PGPASSWORD", "launch-secret-7");
    launcher.Start({kLaunch, "/BAT=" + script.string()});
    std::string out;
    char buffer[4096];
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<pid_t> pids;
    auto numbers = [&]
    {
        pids.clear();
        const size_t stamp = out.find("Timestamp: ");
        const size_t from = stamp == std::string::npos ? std::string::npos : out.find('\n', stamp);
        std::istringstream words(from == std::string::npos ? std::string() : out.substr(from + 1));
        for (std::string word; words >> word;)
            if (word.find_first_not_of("0123456789") == std::string::npos && word.size() < 9)
                pids.push_back(static_cast<pid_t>(std::stol(word)));
        return pids.size();
    };
    while ((out.find("ready") == std::string::npos || numbers() < 3) &&
           std::chrono::steady_clock::now() < until)
    {
        pollfd p{launcher.GetOutputFd(), POLLIN, 0};
        if (poll(&p, 1, 100) > 0)
        {
            const ssize_t n = read(launcher.GetOutputFd(), buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    ASSERT_NE(std::string::npos, out.find("ready")) << out;
    ASSERT_EQ(3u, numbers()) << out;
    for (pid_t pid : pids)
        EXPECT_EQ(std::string::npos, CommandLine(pid).find("launch-secret-7"));
    EXPECT_EQ(std::string::npos, CommandLine(launcher.GetPid()).find("launch-secret-7"));

    ASSERT_TRUE(launcher.Kill(SIGINT));
    std::string rest;
    const int code =
        launcher.Communicate("", [&](int, const char* data, size_t length) { rest.append(data, length); });
    EXPECT_NE(0, code);
    EXPECT_NE(std::string::npos, rest.find("\r\nTerminate Process Complete\r\n")) << rest;
    for (int i = 0; i < 200; ++i)
    {
        bool all = true;
        for (pid_t pid : pids)
            all = all && Gone(pid);
        if (all)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (pid_t pid : pids)
        EXPECT_TRUE(Gone(pid)) << pid;
    fs::remove_all(script.parent_path());
}
