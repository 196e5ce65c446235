// Setting aside the files of a table whose export did not end.
#include "PartialTable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty() || name.empty() || name[0] == '/')
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool Exists(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

void AddError(std::string& errors, const std::string& what, const std::string& path, int code)
{
    errors += what + " " + path + ": " + std::strerror(code) + "\n";
}

} // namespace

std::vector<std::string> SetAsidePartialTable(const PartialTableFiles& files, std::string& errors)
{
    std::vector<std::string> kept;
    // The scripts go first: a script left behind must not find its data under the old name either.
    for (const std::string& name : files.loadFiles)
    {
        const std::string path = Join(files.folder, name);
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
            AddError(errors, "Cannot remove", path, errno);
    }
    for (const std::string& name : files.dataFiles)
    {
        const std::string path = Join(files.folder, name);
        if (!Exists(path))
            continue;
        const std::string partial = path + ".partial";
        if (std::rename(path.c_str(), partial.c_str()) != 0)
        {
            const int code = errno;
            AddError(errors, "Cannot rename", path, code);
            // Data that cannot be renamed must not stay where a script looks for it.
            if (std::remove(path.c_str()) != 0)
                AddError(errors, "Cannot remove", path, errno);
            continue;
        }
        kept.push_back(name + ".partial");
    }
    return kept;
}
