// The wizard driven under a real X server: a run from the build's program folder in a temporary
// HOME, and answers to its modal dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MVEFile.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "TempFolder.h"
#include "TestConnection.h"
#include "FixtureScript.h"
#include "OwnPgDatabase.h"
#include "TestFolder.h"
#include "WizardGuiSupport.h"
#include "WzdOptionStore.h"

// A temporary HOME and XDG folders for each test.
class WizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("HOME", m_home.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home.Path() / ".config").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        CWzdOptionStore::Instance().Reset();
        m_working = GetProductWorkingFolder();
    }
    void TearDown() override { CWzdOptionStore::Instance().Reset(); }

    // Runs the wizard from the build's program folder; drive gets the sheet once it shows.
    bool Run(std::function<void(CMigravaWzdDlg&, CMigravaWzdApp&)> drive,
             std::vector<std::string> args = {"MigravaWzd"}, const std::string& folder = MV_BIN_DIR)
    {
        CMigravaWzdApp app(std::move(args), folder);
        bool shown = false;
        app.SetSheetHook(
            [&](CMigravaWzdDlg& sheet)
            {
                shown = true;
                QTimer::singleShot(0, &sheet, [&] { drive(sheet, app); });
            });
        app.InitInstance();
        m_ini = app.GetIniPath();
        return shown;
    }
    // Closes through the exit question with the given button.
    static void Exit(CMigravaWzdDlg& sheet, const char* button, bool anotherLocation = false)
    {
        OnModal("CExitConfirm",
                [button, anotherLocation](QWidget* dialog)
                {
                    if (anotherLocation)
                        dialog->findChild<QCheckBox*>("1452")->setChecked(true);
                    Click(dialog, button);
                });
        sheet.reject();
    }

    MvTest::CTempFolder m_home{"wzd_home"};
    std::string m_working;
    std::string m_ini;
};

// A copy of the test servers' odbc.ini and odbcinst.ini (ODBCINI, ODBCSYSINI point at it while it
// lives) with the SQLite driver registered again under three other products' names, a data
// source for each, and one with a 40-character name.
class CTestOdbcIni
{
public:
    static constexpr const char* kLongName = "mv_sqlite_long_name_0123456789_abcdefghi";

    CTestOdbcIni() : m_folder("wzd_odbc")
    {
        const char* ini = std::getenv("ODBCINI");
        const char* sysIni = std::getenv("ODBCSYSINI");
        if (ini == nullptr || sysIni == nullptr)
            return;
        m_oldIni = ini;
        m_oldSysIni = sysIni;
        std::string drivers = ReadFile(m_oldSysIni + "/odbcinst.ini");
        std::string sources = ReadFile(m_oldIni);
        const std::string sqlite = Value(drivers, "SQLite3", "Driver");
        const std::string database = Value(sources, "mv_sqlite", "Database");
        const struct
        {
            const char* Driver;
            const char* Dsn;
        } copies[] = {{"Microsoft ACCESS Driver", "mv_access_copy"},
                      {"Pervasive ODBC", "mv_pervasive"},
                      {"ANTS ODBC", "mv_ants"},
                      {"SQLite3", kLongName}};
        for (const auto& copy : copies)
        {
            if (std::string(copy.Driver) != "SQLite3")
                drivers += "\n[" + std::string(copy.Driver) + "]\nDriver=" + sqlite + "\n";
            sources +=
                "\n[" + std::string(copy.Dsn) + "]\nDriver=" + copy.Driver + "\nDatabase=" + database + "\n";
        }
        WriteFile(Folder() + "/odbcinst.ini", drivers);
        WriteFile(Folder() + "/odbc.ini", sources);
        setenv("ODBCSYSINI", Folder().c_str(), 1);
        setenv("ODBCINI", (Folder() + "/odbc.ini").c_str(), 1);
    }
    ~CTestOdbcIni()
    {
        if (m_oldIni.empty())
            return;
        setenv("ODBCINI", m_oldIni.c_str(), 1);
        setenv("ODBCSYSINI", m_oldSysIni.c_str(), 1);
    }
    std::string Folder() const { return m_folder.Path().string(); }
    bool Ready() const { return !m_oldIni.empty(); }

    static std::string ReadFile(const std::string& path) { return MvTest::ReadFileBytes(path); }
    static void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // The value of key in [section] of an INI text.
    static std::string Value(const std::string& text, const std::string& section, const std::string& key)
    {
        size_t at = text.find("[" + section + "]");
        if (at == std::string::npos)
            return std::string();
        const size_t end = text.find("\n[", at);
        at = text.find("\n" + key + "=", at);
        if (at == std::string::npos || at > end)
            return std::string();
        at += key.size() + 2;
        return text.substr(at, text.find('\n', at) - at);
    }

private:
    MvTest::CTempFolder m_folder;
    std::string m_oldIni;
    std::string m_oldSysIni;
};

// One copy for the whole test program (the driver manager keeps what it read of an INI path);
// null without the test servers' INI files.
inline CTestOdbcIni* SharedTestOdbcIni()
{
    static CTestOdbcIni odbc;
    return odbc.Ready() ? &odbc : nullptr;
}

// A PostgreSQL database of the test's own holding the source fixture, reached through a data source
// of its own (a copy of mv_pg's): other tests' schemas come and go in the shared one.
class OwnPgDatabase : public MvTest::COwnPgDatabase
{
public:
    OwnPgDatabase(std::string database, std::string dsn)
        : MvTest::COwnPgDatabase(std::move(database)), Database(Name), Dsn(std::move(dsn))
    {
    }

    std::string Create()
    {
        const std::string error =
            MvTest::COwnPgDatabase::Create(MvTest::FixtureScriptStatements("mv_pg", "Source"));
        return error.empty() ? UseInDataSources(Dsn) : error;
    }

    const std::string& Database;
    const std::string Dsn;
};
