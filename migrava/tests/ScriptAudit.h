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
#include <functional>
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

// Calls seen with the command line of every process working in folder (canonical path).
inline void ForEachCommandLineIn(const std::string& folder,
                                 const std::function<void(const std::string&)>& seen)
{
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return;
    while (dirent* entry = readdir(proc))
    {
        char cwd[4096] = {};
        const std::string base = std::string("/proc/") + entry->d_name;
        const ssize_t n = readlink((base + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (n > 0 && std::string(cwd, static_cast<size_t>(n)) == folder)
            seen(ReadProcFile(base + "/cmdline"));
    }
    closedir(proc);
}

// Runs the program like RunProgram and, while it runs, reads the command line of every process
// working in the folder: leaked gets the first that holds the password, seen the number read.
inline ProgramResult RunWatchingCommandLines(const std::string& program, const std::filesystem::path& folder,
                                             const std::vector<std::string>& args,
                                             const std::vector<std::string>& env, const std::string& password,
                                             std::string& leaked, size_t& seen)
{
    const std::string where = std::filesystem::canonical(folder).string();
    return RunProgram(program, folder, args, env, true,
                      [&]
                      {
                          ForEachCommandLineIn(where,
                                               [&](const std::string& line)
                                               {
                                                   ++seen;
                                                   if (leaked.empty() && !password.empty() &&
                                                       line.find(password) != std::string::npos)
                                                       leaked = line;
                                               });
                      });
}

// Runs the output folder's migrava_all.sh with LANG=C and the password only in variable; the
// faults, one a line: the script's failure with its output, a command line of the run or a file
// of the folder holding the password, no command line seen. Empty when there is none.
inline std::string ImportAllAudited(const std::filesystem::path& out, const std::string& variable,
                                    const std::string& password)
{
    std::string leaked;
    size_t seen = 0;
    const ProgramResult import =
        RunWatchingCommandLines("/bin/sh", out, {"./migrava_all.sh", "all"},
                                {"LANG=C", variable + "=" + password}, password, leaked, seen);
    if (import.exitCode != 0)
        return "migrava_all.sh ended with " + std::to_string(import.exitCode) + ":\n" + import.output;
    std::string faults = AuditOutputFolder(out, password);
    if (!leaked.empty())
        faults += "a command line holds the password: " + leaked + "\n";
    if (seen == 0)
        faults += "no command line of the run was seen\n";
    return faults;
}

} // namespace MvMigravaTest
