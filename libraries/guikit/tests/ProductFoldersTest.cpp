// The product folder under a temporary home, and the INI file copied once from the program's
// folder, never over an existing one and never from the working folder.
#include "MVECodePage.h"
#include "ProductFolders.h"
#include "TempFolder.h"
#include "TestFolder.h"
#include "UserFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Gives each test its own temporary home with the user folders set up over it, then checks where
// the product folder and its INI file land and how the ANSI code page is read from an INI file.
// The home is declared first because the user folders are built from its path. Files written by
// one test therefore stay out of the next, but the working directory and the code page belong to
// the whole process, so the first test puts its directory back itself.
class ProductFoldersTest : public ::testing::Test
{
protected:
    MvTest::CTempFolder m_home{"mvhome."};
    MvTest::CUserFolders m_user{m_home.Path()};
};

TEST_F(ProductFoldersTest, IniFileIsCopiedOnceFromTheProgramsFolderOnly)
{
    const fs::path product = m_home.Path() / "Corvane" / "Migrava 6.0";
    EXPECT_EQ(QString::fromStdString(product.string() + "/"), documentsFolder());
    EXPECT_TRUE(fs::is_directory(product));
    EXPECT_EQ(QString::fromStdString((product / "migrava.ini").string()), iniFilePath());

    // A migrava.ini in the working folder is never taken.
    const MvTest::CTempFolder work("mvwork.");
    std::ofstream(work.Path() / "migrava.ini") << "[COMMON]\nplanted=1\n";
    char here[4096];
    // chdir acts on the whole process, so the old directory is kept and restored at the end; later
    // tests would otherwise start in the temporary folder.
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    ASSERT_EQ(0, chdir(work.Path().c_str()));
    const MvTest::CTempFolder program("mvprog.");
    // The program's folder is still empty while the working folder holds an INI file, so a true
    // here would mean that the wrong folder had been searched.
    EXPECT_FALSE(ensureIniFile(QString::fromStdString(program.Path().string())));
    EXPECT_FALSE(iniFileExists());

    std::ofstream(program.Path() / "migrava.ini") << "[COMMON]\ndefault=1\n";
    EXPECT_TRUE(ensureIniFile(QString::fromStdString(program.Path().string())));
    EXPECT_EQ("[COMMON]\ndefault=1\n", MvTest::ReadFileBytes(product / "migrava.ini"));

    // The text differs from the default one, so an overwrite would show. The call still returns
    // true, because a file is in place.
    std::ofstream(product / "migrava.ini") << "[COMMON]\nmine=1\n";
    EXPECT_TRUE(ensureIniFile(QString::fromStdString(program.Path().string())));
    EXPECT_EQ("[COMMON]\nmine=1\n", MvTest::ReadFileBytes(product / "migrava.ini"));
    ASSERT_EQ(0, chdir(here));

    // section drops the last path component, so a MV_BIN_DIR of /b/bin gives /b/tests.
    EXPECT_EQ(QString(MV_BIN_DIR).section('/', 0, -2) + "/tests", programFolder());
}

TEST_F(ProductFoldersTest, TheAnsiCodePageComesFromTheIniFile)
{
    const fs::path ini = m_home.Path() / "migrava.ini";
    std::ofstream(ini) << "[COMMON]\nansi_codepage=1251\n";
    const QString path = QString::fromStdString(ini.string());
    EXPECT_TRUE(readAnsiCodePage(path));
    EXPECT_EQ("CP1251", GetAnsiCodePage());
    std::ofstream(ini) << "[common]\nansi_codepage=cyrillic\n";
    // A refused value leaves the page of the earlier read in force.
    EXPECT_FALSE(readAnsiCodePage(path));
    EXPECT_EQ("CP1251", GetAnsiCodePage());
    // A missing file counts as success and sets the page to UTF-8; CP1251 does not linger.
    EXPECT_TRUE(readAnsiCodePage(QString::fromStdString((m_home.Path() / "none.ini").string())));
    EXPECT_EQ("UTF-8", GetAnsiCodePage());
}

} // namespace
