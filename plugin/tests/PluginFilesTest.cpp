// The plug-in's file helpers: a file rewritten in place in another encoding (iconv reads it back),
// an equal encoding leaving it untouched, and the folders under a temporary home.
#include "PluginFiles.h"

#include "MVECodePage.h"
#include "MVEProcess.h"
#include "TempFolder.h"
#include "TestFolder.h"
#include "UserFolders.h"

#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{

const std::string kCyrillic = "select 'Привет, мир' from dual;\n";

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(PluginFilesTest, ConvertFileEncodingRewritesInPlaceOnlyWhenTheEncodingDiffers)
{
    const MvTest::CTempFolder folder("mvpconv.");
    const fs::path file = folder.Path() / "ru.sql";
    const QString path = QString::fromStdString(file.string());
    const QString here = QString::fromStdString(folder.Path().string());

    // Already UTF-8: neither bytes nor modification time change.
    WriteAll(file, kCyrillic);
    const auto past = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, past);
    convertFileEncoding(path, "UTF-8", here);
    EXPECT_EQ(past, fs::last_write_time(file));
    EXPECT_EQ(kCyrillic, MvTest::ReadFileBytes(file));

    convertFileEncoding(path, "windows-1251", here);
    EXPECT_NE(kCyrillic, MvTest::ReadFileBytes(file));
    std::string back;
    ASSERT_TRUE(
        Mve::RunProcessCapture({"iconv", "-f", "CP1251", "-t", "UTF-8", file.string()}, {}, &back, nullptr)
            .Succeeded());
    EXPECT_EQ(kCyrillic, back);

    // Into another folder under the file's own name, the original kept; without a mark the file
    // is read as "System", the code-page setting.
    const std::string cp1251 = MvTest::ReadFileBytes(file);
    const MvTest::CTempFolder other("mvpconv.");
    SetAnsiCodePage("CP1251");
    convertFileEncoding(path, "UTF-8", QString::fromStdString(other.Path().string()));
    SetAnsiCodePage("");
    EXPECT_EQ(kCyrillic, MvTest::ReadFileBytes(other.Path() / "ru.sql"));
    EXPECT_EQ(cp1251, MvTest::ReadFileBytes(file));

    // Nothing found: nothing done, nothing written.
    convertFileEncoding("", "windows-1251", here);
    convertFileEncoding(here + "/missing.sql", "windows-1251", here);
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()));
}

TEST(PluginFilesTest, FoldersUnderTheProductFolderEndWithASlash)
{
    const MvTest::CTempFolder home("mvphome.");
    const MvTest::CUserFolders user(home.Path());
    const QString product = QString::fromStdString((home.Path() / "Corvane" / "Migrava 6.0").string()) + "/";
    EXPECT_EQ(product, userProductFolder());
    EXPECT_EQ(product + "Source/", defaultSourceFolder());
    EXPECT_EQ(product + "Target/", defaultTargetFolder());
    EXPECT_EQ(product + "migrava.ini", iniFilePath());

    // The helpers are linked into this program, so their folder is the program's.
    EXPECT_EQ(programFolder(), pluginFolder());
    EXPECT_FALSE(pluginFolder().isEmpty());
}

} // namespace
