// The user's folders of a test: HOME and XDG_CONFIG_HOME under a folder the test owns, no
// XDG_DOCUMENTS_DIR, the previous values back when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace MvTest
{

class CUserFolders
{
public:
    explicit CUserFolders(const std::filesystem::path& home)
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
        {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
    }
    ~CUserFolders()
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    CUserFolders(const CUserFolders&) = delete;
    CUserFolders& operator=(const CUserFolders&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace MvTest
