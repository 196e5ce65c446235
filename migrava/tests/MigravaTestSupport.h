// Helpers of the driver tests: a driver over an argument list, and a scratch folder that holds
// the INI file and stands in for the user's home.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Migrava.h"
#include "OptionRecordList.h"
#include "ProgramRunner.h"

namespace MvMigravaTest
{

// An argument vector that outlives the driver built over it.
class CArguments
{
public:
    explicit CArguments(std::vector<std::string> args) : m_texts(std::move(args))
    {
        m_texts.insert(m_texts.begin(), "Migrava");
        for (std::string& text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(m_texts.size()); }
    char** Vector() { return m_pointers.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_pointers;
};

class DriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("mv_driver_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        setenv("HOME", m_folder.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        for (const char* name : {"MIGRAVA_PASSWORD", "MIGRAVA_PASSWORD2", "MIGRAVA_TARGET_PASSWORD"})
            unsetenv(name);
        OptionRecordList::Clear();
    }
    void TearDown() override
    {
        m_driver.reset();
        m_args.reset();
        OptionRecordList::Clear();
        std::filesystem::remove_all(m_folder);
    }

    std::string IniPath() const { return (m_folder / "test.ini").string(); }
    void WriteIni(const std::string& text) { std::ofstream(IniPath()) << text; }

    // A driver over the arguments plus /INI of the test's INI file; answers SetParams' result.
    int Read(std::vector<std::string> args)
    {
        args.push_back("/INI=" + IniPath());
        if (!std::filesystem::exists(IniPath()))
            WriteIni("");
        m_args = std::make_unique<CArguments>(args);
        m_driver = std::make_unique<Migrava>(m_args->Count(), m_args->Vector());
        return m_driver->SetParams();
    }
    Migrava& Driver() { return *m_driver; }

    std::filesystem::path m_folder;
    std::unique_ptr<CArguments> m_args;
    std::unique_ptr<Migrava> m_driver;
};

} // namespace MvMigravaTest
