// A folder of its own for each test that runs programs: emptied before the test, removed after it,
// with copies of programs that write beside themselves.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace MvTest
{

// The file's bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CTestFolderTest : public ::testing::Test
{
protected:
    // mv_<suite>_<process>_<test> in the temporary folder.
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("mv_") + test->test_suite_name() + "_" + std::to_string(getpid()) +
                           "_" + test->name();
        for (char& c : name)
        {
            if (c == '/')
                c = '_';
        }
        m_folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // A copy of the program in the folder, so that what it writes beside itself lands there.
    std::string CopyProgram(const std::string& program)
    {
        const std::filesystem::path copy = m_folder / std::filesystem::path(program).filename();
        std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
        return copy.string();
    }

    // Writes the file name in the folder; its path.
    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_folder / name, std::ios::binary) << text;
        return (m_folder / name).string();
    }

    std::filesystem::path m_folder;
};

} // namespace MvTest
