// The wizard program's start, run and end.
#include "MigravaWzdApp.h"

#include <unistd.h>

#include <QMessageBox>
#include <QShortcut>

#include <climits>
#include <cstdio>

#include "CMVDBDatabaseInfo.h"
#include "DataExchangeManager.h"
#include "MVDBModule.h"
#include "MVDBResources.h"
#include "MVEFile.h"
#include "MVELog.h"
#include "MVEProcess.h"
#include "MVEProfiler.h"
#include "MigravaWzdDlg.h"
#include "OptionStorage.h"
#include "RecentProjects.h"
#include "WzdOptionStore.h"

namespace
{

// Starts the wizard, runs its dialog and takes everything down again. InitInstance sets up the
// log, the preview converter, the database manager library and the ODBC environment in that order,
// then reads the options and shows the sheet until it closes. Other code reaches several of these
// objects through global pointers, so the destructor first withdraws the pointers and then
// releases the objects. The options file path follows the project folder, which is why the folder
// is set before options are read.
constexpr const char* kCaption = "Migrava Brevant Wizard";
constexpr const char* kManagerLibrary = "mvdbodbc.dll";

// Reads the Linux link to the running program and cuts the last part, so "/opt/app/wizard" gives
// "/opt/app". The result is empty when the link can't be read.
std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no closing null; the size passed above leaves room for it.
    path[n] = '\0';
    std::string text(path);
    return text.substr(0, text.rfind('/'));
}

// The format must take exactly one string. Results longer than 1023 characters are cut.
std::string Format(const char* format, const std::string& argument)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), format, argument.c_str());
    return buffer;
}

} // namespace

CMigravaWzdApp::CMigravaWzdApp(std::vector<std::string> args, std::string programFolder)
    : m_args(std::move(args)), m_programFolder(std::move(programFolder))
{
}

CMigravaWzdApp::~CMigravaWzdApp()
{
    CDataExchangeManager::Instance().SetTargetDatabaseInfo(nullptr);
    CDataExchangeManager::Instance().ClearOptionHandlers();
    // Only this object's own converter is withdrawn; one installed by other code in the meantime
    // stays.
    if (GetPreviewConverter() == &m_preview)
        SetPreviewConverter(nullptr);
    m_preview.ObsoleteConverter();
    if (m_targetInfo != nullptr)
        m_targetInfo->Release();
    // The pointer is set only after the environment was fully set up, so it tells whether there is
    // a handle to free.
    if (m_environmentPtr != nullptr)
        m_environment.Free();
    // The global pointers go first, so that nothing can reach the profiler or the log through them
    // once they are released.
    SetGlobalProfiler(nullptr);
    SetGlobalLog(nullptr);
    if (m_profiler != nullptr)
        m_profiler->Release();
    if (m_log != nullptr)
        m_log->Release();
    // This gives back the application's own reference. The source loader holds another, which ends
    // when that member is destroyed after this body.
    if (m_manager != nullptr)
        m_manager->Release();
}

// Returns false on every path, also after the wizard has run normally, so the result doesn't tell
// success from failure.
bool CMigravaWzdApp::InitInstance()
{
    m_workingFolder = GetProductWorkingFolder();
    m_log = new CLog(m_workingFolder, "migrava_wzd.log", "migrava_wzd.trc", false);
    // This reference is the one the destructor gives back.
    m_log->AddRef();
    m_log->SetTraceEnabled(true);
    m_profiler = new CProfiler();
    m_profiler->AddRef();
    SetGlobalLog(m_log);
    SetGlobalProfiler(m_profiler);
    ProfilerSaveSnapshot("WizardAll");

    m_targetInfo = new CMVDBDatabaseInfo(DB_VERSION_INFO());
    m_targetInfo->AddRef();
    CDataExchangeManager::Instance().SetTargetDatabaseInfo(m_targetInfo);
    // The session is asked for at each call because none exists before the first load and every
    // later load replaces it.
    m_preview.SetSourceInfo([this] { return static_cast<IMVDBDatabaseInfo2*>(m_sourceLoader.GetSession()); });
    m_preview.SetLog(m_log);
    m_preview.SetProfiler(m_profiler);
    SetPreviewConverter(&m_preview);

    // A folder given to the constructor wins over the program's own location.
    if (m_programFolder.empty())
        m_programFolder = ExecutableFolder();
    m_consoleProgram = m_programFolder + "/Migrava";
    // The preview's converter is the one beside the console program the wizard runs.
    m_preview.SetLibraryFolder(m_programFolder);
    if (!CreateCPM())
        return false;
    std::string error;
    if (!CreateMVDBManager(error))
    {
        QMessageBox::critical(nullptr, kCaption, QString::fromStdString(Format("Error: %s\n", error)));
        return false;
    }
    if (!CreateODBCEnv())
        return false;
    m_environmentPtr = &m_environment;
    m_sourceLoader.SetManager(m_manager);

    // Starts at 1 to skip the program name. The first argument that doesn't begin with a dash
    // names the options file: with "-x my.ini" it is "my.ini".
    for (size_t i = 1; i < m_args.size(); ++i)
        if (!m_args[i].empty() && m_args[i][0] != '-')
        {
            m_iniFileName = m_args[i];
            break;
        }
    m_startFolder = m_workingFolder;
    // Has to come after the argument loop, since it joins the folder with the options file name,
    // and before ReadOptions, which uses the joined path.
    SetProjectFolder(m_startFolder);
    m_helpPath = m_programFolder + "/Doc/index.html";

    ReadOptions();
    RunWizard();

    LogTrace(ProfilerReportSinceSnapshot("WizardAll").c_str());
    m_sourceLoader.Disconnect();
    return false;
}

bool CMigravaWzdApp::CreateCPM()
{
    m_runner.Create();
    return true;
}

bool CMigravaWzdApp::CreateMVDBManager(std::string& error)
{
    IMVDBManager* manager = nullptr;
    IMVDBErrorInfo* errorInfo = nullptr;
    const std::string library = m_programFolder + "/" + kManagerLibrary;
    const int result = CreateLibraryInstance(library.c_str(), IMVDBManager::GetIDI(),
                                             reinterpret_cast<void**>(&manager), &errorInfo);
    if (result == 0 && manager != nullptr)
    {
        manager->Reserved1();
        // The old manager is given up only once a new one exists, so a failed call leaves it in
        // use.
        if (m_manager != nullptr)
            m_manager->Release();
        m_manager = manager;
        return true;
    }
    if (errorInfo != nullptr)
    {
        // Room for 256 characters and the closing null.
        char text[257] = {0};
        unsigned length = 0;
        errorInfo->get_Description(text, sizeof(text), &length);
        error = text;
        errorInfo->Release();
    }
    else if (result == -10)
        error = Format("Database manager library %s couldn't be loaded", kManagerLibrary);
    else
        error = Format("Database manager library %s unexpected loading error", kManagerLibrary);
    return false;
}

bool CMigravaWzdApp::CreateODBCEnv()
{
    if (!m_environment.Allocate(SQL_NULL_HANDLE))
        return false;
    // ODBC wants the version declared before any connection handle is allocated from the
    // environment. The value is an integer passed in the pointer argument, so the length is 0.
    const SQLRETURN r =
        m_environment.SetAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO)
        return true;
    // Freed here because m_environmentPtr isn't set yet and the destructor would skip it.
    m_environment.Free();
    return false;
}

void CMigravaWzdApp::RunWizard()
{
    // The sheet lives on the stack, so m_sheet is valid only while this method runs and is reset
    // after exec returns.
    CMigravaWzdDlg sheet(kCaption, this);
    m_sheet = &sheet;
    auto* help = new QShortcut(QKeySequence::HelpContents, &sheet);
    QObject::connect(help, &QShortcut::activated, &sheet, [this] { OnHelp(); });
    // The hook gets the finished sheet before it is shown, as exec blocks until it closes.
    if (m_sheetHook)
        m_sheetHook(sheet);
    sheet.exec();
    m_sheet = nullptr;
    // Handlers are dropped while the sheet still exists, so none outlives it.
    CDataExchangeManager::Instance().ClearOptionHandlers();
}

// Works on the current options path, so SetProjectFolder must have run first.
void CMigravaWzdApp::ReadOptions()
{
    ::ReadOptions({m_iniPath, m_workingFolder, GetScrambleKey()});
}

bool CMigravaWzdApp::SaveOptions()
{
    std::string error;
    if (::SaveOptions({m_iniPath, m_workingFolder, GetScrambleKey()}, *GetOptionExchange(), m_outputFolder,
                      error))
        return true;
    // The user sees the failure as well as the log, and false lets the caller react.
    LogTraceF("\nThe options could not be saved: %s", error.c_str());
    QMessageBox::warning(m_sheet, kCaption,
                         QString::fromStdString("The options could not be saved: " + error));
    return false;
}

void CMigravaWzdApp::SetProjectFolder(const std::string& folder)
{
    m_projectFolder = folder;
    m_iniPath = MakeAbsolutePath(folder, m_iniFileName);
}

void CMigravaWzdApp::SwitchProjectFolder(const std::string& folder)
{
    // Unlike SetProjectFolder alone, this also moves the working folder and the process's current
    // directory, and reads the options of the new folder.
    m_workingFolder = folder;
    CreateDirectoryPath(folder);
    // A folder that can't be entered is only logged; the switch goes on with the new paths.
    if (chdir(folder.c_str()) != 0)
        LogTraceF("\nCannot enter the project folder %s", folder.c_str());
    SetProjectFolder(folder);
    ReadOptions();
}

void CMigravaWzdApp::OnHelp()
{
    Mve::MVProcessStatus status;
    // Blocks the wizard until xdg-open returns. The message below appears only when that command
    // didn't succeed.
    Mve::RunProcessAndWait({"xdg-open", m_helpPath}, std::string(), &status);
    if (status.Succeeded())
        return;
    QMessageBox::warning(m_sheet, kCaption, "Can't open default Web Browser");
}
