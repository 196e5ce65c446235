// The files a run's scripts, control and load files name: every name that starts with the run's
// file prefix and ends in an input file's extension must lie in the output folder, and a path in
// front of it may only be the import folder (as the target side sees it) or "./".
#pragma once

#include <filesystem>
#include <regex>
#include <string>

#include "ProgramRunner.h"

namespace MvMigravaTest
{

// The files that read names of others: scripts, control files and load files.
inline bool NamesOtherFiles(const std::string& name)
{
    if (name == "migrava_exp_imp.bat") // names the run's own folder
        return false;
    for (const std::string tail : {".sh", ".bat", ".ctl", ".ctr", ".ldi", ".bteq", "_load.sql"})
        if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}

// Every fault, one a line ("file: names x"); empty when there is none. Output files (logs, error
// and bad files) have other extensions and are not looked at.
inline std::string MissingNamedFiles(const std::filesystem::path& out, const std::string& prefix,
                                     const std::string& importDir = "")
{
    const std::regex named(
        "(^|[^A-Za-z0-9_./\\\\])([^\\s'\"=<>|;,()]*[/\\\\])?(" + prefix +
        "[A-Za-z0-9_.]*\\.(txt|csv|sql|fmt|ldi|ctl|ctr|bteq|for|ixf|sh|bat))(?![A-Za-z0-9_])");
    std::string faults;
    for (const auto& entry : std::filesystem::directory_iterator(out))
    {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !NamesOtherFiles(file))
            continue;
        const std::string text = ReadWhole(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
        {
            // A backslash may come escaped (inside an SQL string).
            std::string folder = (*it)[2].str();
            if (folder.size() >= 2 && folder.compare(folder.size() - 2, 2, "\\\\") == 0)
                folder.pop_back();
            const std::string name = (*it)[3].str();
            const bool placed =
                folder.empty() || folder == "./" || folder == ".\\" ||
                (!importDir.empty() && (folder == importDir + "/" || folder == importDir + "\\"));
            if (!placed)
                faults += file + ": names " + folder + name + " outside the import folder\n";
            if (!std::filesystem::exists(out / name))
                faults += file + ": names " + name + ", which is not in the output folder\n";
        }
    }
    return faults;
}

} // namespace MvMigravaTest
