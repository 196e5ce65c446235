// Runs the Migrava program as a user would: its own folder, arguments, extra environment, standard
// input closed; gives the exit code and what it wrote to standard output.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace MvMigravaTest
{

// The running test's name as one folder name.
inline std::string TestFolderName()
{
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
    {
        if (c == '/')
            c = '_';
    }
    return name;
}

// Removes the folders under the temporary folder named "<prefix><pid>_..." whose process has
// ended and that nothing changed for a quarter of an hour: a run killed at its timeout never
// reaches its TearDown.
inline void RemoveFoldersOfEndedRuns(const std::string& prefix)
{
    std::error_code error;
    const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(15);
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error))
    {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const size_t end = name.find('_', prefix.size());
        const std::string digits =
            name.substr(prefix.size(), end == std::string::npos ? end : end - prefix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH && entry.last_write_time(error) < before &&
            !error)
            std::filesystem::remove_all(entry.path(), error);
    }
}

struct ProgramResult
{
    int exitCode = -1;
    std::string output;
};

inline std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test data sources (ODBCINI) with every source's database set to database, as folder/odbc.ini;
// its path.
inline std::filesystem::path WriteOdbcIniFor(const std::filesystem::path& folder, const std::string& database)
{
    const char* sources = std::getenv("ODBCINI");
    std::istringstream lines(ReadWhole(sources != nullptr ? sources : ""));
    std::string line, ini;
    while (std::getline(lines, line))
        ini += (line.rfind("Database=", 0) == 0 ? "Database=" + database : line) + "\n";
    std::ofstream(folder / "odbc.ini") << ini;
    return folder / "odbc.ini";
}

// Runs a shell command; its exit code and its output (standard error included).
// A /proc file of a process that may end while it is read: what could be read, else "".
inline std::string ReadProcFile(const std::string& path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

inline int RunShell(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::string text;
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (output != nullptr)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit a finished run's output calls for: 1 (a warning) when a "Total: ..." line counts an
// object Failed, else 0.
inline int ExitForTotals(const std::string& output)
{
    for (size_t at = output.find("Total: "); at != std::string::npos; at = output.find("Total: ", at + 1))
    {
        const size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t failed = line.find(" Failed");
        if (failed == std::string::npos)
            continue;
        const size_t digits = line.find_last_not_of("0123456789", failed - 1);
        if (line.compare(digits + 1, failed - digits - 1, "0") != 0)
            return 1;
    }
    return 0;
}

// Runs program in folder with the arguments; env entries ("NAME=value") are added to the environment.
// With withStandardError its standard error joins the output; whileRunning is called every few
// milliseconds until the program ends.
inline ProgramResult RunProgram(const std::string& program, const std::filesystem::path& folder,
                                const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {}, bool withStandardError = false,
                                const std::function<void()>& whileRunning = {})
{
    const std::filesystem::path outFile = folder / "stdout.txt";
    std::vector<std::string> argTexts = {program};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> envTexts = env;
    for (char** e = environ; *e != nullptr; ++e)
        envTexts.push_back(*e);
    std::vector<char*> envp;
    for (std::string& text : envTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (withStandardError)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    ProgramResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
    {
        int status = 0;
        if (whileRunning)
        {
            while (waitpid(pid, &status, WNOHANG) == 0)
            {
                whileRunning();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        else
            waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.output = ReadWhole(outFile);
    return result;
}

} // namespace MvMigravaTest
