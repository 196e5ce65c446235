// The wizard's per-user settings store.
#include "RecentProjects.h"

#include <cstdlib>

#include "MVEFile.h"
#include "MVProfile.h"

namespace
{
// Finds the per-user INI file and reads and writes text values in its single section, the scramble
// key among them.
constexpr const char* kSection = "Values";
}

std::string RegistryIniPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // Only an absolute path counts; an empty or relative XDG_CONFIG_HOME falls through to HOME.
    if (config != nullptr && *config == '/')
        folder = config;
    else if (const char* home = std::getenv("HOME"))
        folder = std::string(home) + "/.config";
    return folder + "/Corvane Systems Ltd./Migrava Brevant 6.0.ini";
}

std::string ReadRegistryString(const std::string& name)
{
    return ReadProfileString(kSection, name, std::string(), RegistryIniPath());
}

int WriteRegistryString(const std::string& name, const std::string& text)
{
    const std::string path = RegistryIniPath();
    // The file's folder may not exist before the first write, so it is created beforehand.
    if (!CreateDirectoryPath(ExtractFileDir(path)))
        return -1;
    return WritePrivateProfileString(kSection, name.c_str(), text.c_str(), path.c_str()) ? 0 : -1;
}

std::string GetScrambleKey()
{
    const std::string key = ReadRegistryString("ScrambleKey");
    return key.empty() ? std::string("MV") : key;
}
