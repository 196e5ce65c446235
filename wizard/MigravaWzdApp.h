// The wizard program: log and trace, profiler, the database manager library, the ODBC environment,
// the target database info, the console-process runner and the option store around one modal run
// of the wizard sheet.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CConsoleProcessManager.h"
#include "DataSources.h"
#include "DatabaseInfo.h"
#include "IMVDBDatabaseInfo.h"
#include "MVDBMain.h"
#include "MVDBManager.h"
#include "ODBCEnv.h"
#include "PreviewConverter.h"

class CLog;
class CProfiler;
class CMigravaWzdDlg;

class CMigravaWzdApp
{
public:
    // programFolder: where the libraries, the console program and Doc/ are (empty: the
    // executable's own folder).
    explicit CMigravaWzdApp(std::vector<std::string> args, std::string programFolder = std::string());
    ~CMigravaWzdApp();

    // The whole run; false always (the program ends after the wizard).
    bool InitInstance();
    bool CreateCPM();
    bool CreateMVDBManager(std::string& error);
    bool CreateODBCEnv();
    void RunWizard();
    void ReadOptions();
    // Writes INI, project and query files; a file that cannot be written is shown with its path
    // and reason, and false comes back.
    bool SaveOptions();
    void SetProjectFolder(const std::string& folder);
    // Another project chosen on the welcome page: working folder, current directory, options.
    void SwitchProjectFolder(const std::string& folder);
    // F1: Doc/index.html opened by xdg-open; string 201 when that fails.
    void OnHelp();

    const std::string& GetProjectFolder() const { return m_projectFolder; }
    const std::string& GetIniPath() const { return m_iniPath; }
    const std::string& GetWorkingFolder() const { return m_workingFolder; }
    const std::string& GetHelpPath() const { return m_helpPath; }
    const std::string& GetConsoleProgram() const { return m_consoleProgram; }
    const std::string& GetOutputFolder() const { return m_outputFolder; }
    CLog* GetLog() const { return m_log; }
    CProfiler* GetProfiler() const { return m_profiler; }
    // The user and system data sources, listed on the wizard's ODBC environment.
    CDataSources& GetDataSources() { return m_dataSources; }
    CDatabaseInfo& GetSourceLoader() { return m_sourceLoader; }
    CConsoleProcessManager& GetRunner() { return m_runner; }
    // The converter session the previews and the target names go through.
    CPreviewConverterSession& GetPreviewSession() { return m_preview; }
    IMVDBManager* GetManager() const { return m_manager; }
    // The sheet while it runs (null otherwise).
    CMigravaWzdDlg* GetSheet() const { return m_sheet; }
    // Called once the sheet exists, before its modal run (tests drive the wizard from here).
    void SetSheetHook(std::function<void(CMigravaWzdDlg&)> hook) { m_sheetHook = std::move(hook); }

private:
    std::vector<std::string> m_args;
    std::string m_programFolder;
    std::string m_consoleProgram;
    std::string m_workingFolder;
    std::string m_startFolder;
    std::string m_projectFolder;
    std::string m_iniFileName = "migrava_wzd.ini";
    std::string m_iniPath;
    std::string m_helpPath;
    std::string m_outputFolder;
    CLog* m_log = nullptr;
    CProfiler* m_profiler = nullptr;
    IMVDBManager* m_manager = nullptr;
    IMVDBDatabaseInfo2* m_targetInfo = nullptr;
    CConsoleProcessManager m_runner;
    CDatabaseInfo m_sourceLoader;
    CPreviewConverterSession m_preview;
    CODBCEnv m_environment;
    CODBCEnv* m_environmentPtr = nullptr;
    CDataSources m_dataSources{&m_environment};
    CMigravaWzdDlg* m_sheet = nullptr;
    std::function<void(CMigravaWzdDlg&)> m_sheetHook;
};
