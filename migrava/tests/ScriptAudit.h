// Checks of a real run's output folder and of its run-wide script while it runs: every shell script
// parses (sh -n, shellcheck -S error), is mode 0755 and ends its lines with LF alone, every command
// file ends them with CR LF, and neither a file of the folder nor the command line of a process
// working in it holds the password.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BatchFileCheck.h"
#include "ProgramRunner.h"

namespace MvMigravaTest
{

inline std::string AuditQuote(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Every fault of the folder's scripts and files, one a line; empty when there is none.
inline std::string AuditOutputFolder(const std::filesystem::path& folder, const std::string& password)
{
    std::string faults;
    size_t scripts = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        const std::string text = ReadWhole(entry.path());
        if (!password.empty() && text.find(password) != std::string::npos)
            faults += path + ": holds the password\n";
        const std::string extension = entry.path().extension().string();
        if (extension == ".sh")
        {
            ++scripts;
            struct stat info = {};
            if (stat(path.c_str(), &info) != 0 || (info.st_mode & 0777) != 0755)
                faults += path + ": not mode 0755\n";
            if (text.find('\r') != std::string::npos)
                faults += path + ": holds a CR\n";
            for (const char* check : {"sh -n ", "shellcheck -S error -s sh "})
            {
                std::string output;
                if (RunShell(check + AuditQuote(path) + " 2>&1", &output) != 0)
                    faults += path + ": " + check + "failed: " + output + "\n";
            }
        }
        else if (extension == ".bat")
        {
            ++scripts;
            const std::string fault = batchcheck::Check(text);
            if (!fault.empty())
                faults += path + ": " + fault + "\n";
        }
    }
    if (scripts == 0)
        faults += folder.string() + ": no script\n";
    return faults;
}

// Runs the program like RunProgram and, while it runs, reads the command line of every process
// working in the folder: leaked gets the first that holds the password, seen the number read.
inline ProgramResult RunWatchingCommandLines(const std::string& program, const std::filesystem::path& folder,
                                             const std::vector<std::string>& args,
                                             const std::vector<std::string>& env, const std::string& password,
                                             std::string& leaked, size_t& seen)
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
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    ProgramResult result;
    pid_t pid = 0;
    const std::string where = std::filesystem::canonical(folder).string();
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
    {
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0)
        {
            if (DIR* proc = opendir("/proc"))
            {
                while (dirent* entry = readdir(proc))
                {
                    char cwd[4096] = {};
                    const std::string base = std::string("/proc/") + entry->d_name;
                    const ssize_t n = readlink((base + "/cwd").c_str(), cwd, sizeof cwd - 1);
                    if (n <= 0 || std::string(cwd, static_cast<size_t>(n)) != where)
                        continue;
                    const std::string line = ReadProcFile(base + "/cmdline");
                    ++seen;
                    if (leaked.empty() && !password.empty() && line.find(password) != std::string::npos)
                        leaked = line;
                }
                closedir(proc);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.output = ReadWhole(outFile);
    return result;
}

} // namespace MvMigravaTest
