// The database session of the run: loading the session library, the run's parameters by name,
// connecting and reporting what was connected to, and the session's errors.
#include <langinfo.h>
#include <strings.h>
#include <sys/utsname.h>

#include <chrono>
#include <cstring>
#include <exception>

#include "CODBCManager.h"
#include "DbmsCatalog.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVDBResources.h"
#include "Migrava.h"
#include "OptionRecordList.h"

namespace
{

// Asks for the length first, then fills a buffer one character longer to hold the terminator. The
// text is cut at its first zero byte, so a call that writes nothing yields an empty string.
std::string ErrorNativeText(IMVDBErrorInfo* error)
{
    unsigned length = 0;
    error->get_NativeInfo(nullptr, 0, &length);
    std::string text(length + 1, '\0');
    error->get_NativeInfo(&text[0], static_cast<unsigned>(text.size()), &length);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string DatabaseName(IMVDBDatabaseSession* session)
{
    std::string text;
    session->GetDatabaseNameText(text);
    return text;
}

// Uses the steady clock, so a change of the system time can't distort a measured interval. The
// value is only good for differences, not as a time of day.
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// True if /SOURCE is present, whatever its value, or if /D is exactly FIXED; the comparison minds
// the case.
bool Migrava::WithoutDatabaseP()
{
    MV_PROFILE_SCOPE("Migrava::WithoutDatabaseP");
    return HasCommand("/SOURCE") || CommandValue("/D") == "FIXED";
}

// Loads the manager library, has it create the session, then gives the session its log, profiler
// and target. Returns 0 on success, -1 if the manager can't be had or something throws, and
// otherwise the manager's own nonzero code.
int Migrava::CreateDatabaseSession(IMVDBDatabaseSession** session)
{
    MV_PROFILE_SCOPE("Migrava::CreateDatabaseSession");
    LogTrace("\nEntered CreateDatabaseSession");
    try
    {
        // The old manager is dropped first, so the pointer test below can't pass on one left from
        // an earlier call.
        m_manager.Clear();
        const int created = CreateLibraryInstance("mvdbodbc.dll", IMVDBManager2::GetIDI(),
                                                  m_manager.GetVoidAddressOf(), nullptr);
        if (created != 0 || !m_manager)
        {
            char message[256];
            // Code -10 means the library itself couldn't be loaded. Any other failure, including
            // success with a null pointer, is reported as a manager that couldn't be created.
            if (created == -10)
                std::snprintf(message, sizeof message, "Database manager library %s couldn't be loaded.",
                              "mvdbodbc.dll");
            else
                std::snprintf(message, sizeof message, "Database manager couldn't be created.");
            LogPrint("\n\n");
            LogPrint("Error");
            LogCompilerMessage(1, "", 0, 0, "%s", message);
            LogTrace("\nLeave CreateDatabaseSession");
            return -1;
        }
        m_manager->Reserved1();
        const int result = m_manager->CreateDatabaseSession(session);
        if (result != 0)
            return result;
        (*session)->set_Log(m_log.Get());
        (*session)->set_Profiler(m_profiler.Get());
        DB_VERSION_INFO target;
        if (m_targetDatabase)
            m_targetDatabase->get_DbmsVersion(&target);
        // The session learns the target twice from the same version record: as the full structure
        // and as the code name found for it in the catalog.
        SetParam<IMVDBDatabaseSession, DB_VERSION_INFO>(*session, "TargetDB", &target);
        const std::string code = FindDbmsByVersion(target).codeName;
        SetParam<IMVDBDatabaseSession, std::string>(*session, "targetDbmsName", &code);
    }
    catch (int)
    {
        LogTrace("\nLeave CreateDatabaseSession");
        return -1;
    }
    catch (...)
    {
        LogTrace(" - Error\n");
        LogTraceF("[Migrava] %04dLN Unknown exception.", 373);
        LogTrace("\nLeave CreateDatabaseSession");
        return -1;
    }
    LogTrace("\nLeave CreateDatabaseSession");
    return 0;
}

// Copies command line, ini file and member values into the session's parameters. The order
// matters: later settings override earlier ones of the same name, and the target version is read
// back at the end.
void Migrava::SetSessionParams(IMVDBOptionSet* session)
{
    // SetParam takes a pointer to the value, so the lambdas give the literals and temporary
    // strings passed below an address for the length of the call.
    auto setText = [session](const char* name, const std::string& value)
    { SetParam<IMVDBOptionSet, std::string>(session, name, &value); };
    auto setBool = [session](const char* name, bool value)
    { SetParam<IMVDBOptionSet, bool>(session, name, &value); };
    static const char* const passed[][2] = {{"/PARENT_SOURCE", "PARENT_SOURCE"},
                                            {"/PARENT_TARGET", "PARENT_TARGET"},
                                            {"/INPUT_FOLDER", "INPUT_FOLDER"},
                                            {"/TBLDDL", "TablesDDL"}};
    for (const auto& pair : passed)
    {
        // Presence decides, not content: a switch that isn't on the command line leaves the
        // session's own value alone.
        if (HasCommand(pair[0]))
            setText(pair[1], CommandValue(pair[0]));
    }
    if (!m_reportFolder.empty())
        setText("REPORT_PATH", m_reportFolder);
    setText("CMD_USERNAME", m_user);
    setText("CMD_PASSWORD", m_password);
    setText("CMD_DATASOURCE", m_dataSource);
    setBool("GENRPT", m_generateReports);
    setText("PDQPRIORITY", m_pdqPriority);
    // The report pages read DETAIL_REPORT as "1" or "0".
    const std::string detail = IniText("common", "detail_report");
    // An absent or empty entry leaves the session's setting as it is. Otherwise "1" and a yes
    // become "1", and everything else becomes "0".
    if (!detail.empty())
        setText("DETAIL_REPORT", detail == "1" || IniYes("common", "detail_report") ? "1" : "0");
    // The drop steps of the DDL files ([DDL] generate_drop_table): the dependency stylesheet and
    // the conversion read them from the session as "1" or "0".
    const std::string drop = IniText("ddl", "generate_drop_table");
    // Follows the same scheme as the detail report but also takes "true" in any case, so "TRUE" is
    // stored as "1". An empty entry sets nothing.
    if (!drop.empty())
        setText("GENERATE_DROP_TABLE",
                drop == "1" || IniYes("ddl", "generate_drop_table") || strcasecmp(drop.c_str(), "true") == 0
                    ? "1"
                    : "0");
    bool dataMigrationTool = false;
    GetParam<IMVDBOptionSet, bool>(session, "USE_DATA_MIGRATION_TOOL", &dataMigrationTool);
    // Must come after the ini value of DETAIL_REPORT was stored: with the data migration tool the
    // detailed report is forced on, even if the ini file turned it off, and data export is turned
    // off.
    if (dataMigrationTool)
    {
        setText("DETAIL_REPORT", "1");
        setBool("EXPORT_DATA", false);
    }
    if (!m_targetVersionText.empty())
        setText("TARGET_VERSION", m_targetVersionText);
    if (m_dataSource == "FIXED")
    {
        std::string version;
        // Read back from the session rather than taken from m_targetVersionText, so a version that
        // the session already held is reported even when the run gave none.
        GetParam<IMVDBOptionSet, std::string>(session, "TARGET_VERSION", &version);
        LogWriteText(version.empty() ? "\nTarget version: unknown"
                                     : ("\nTarget version: " + version).c_str());
    }
}

// Builds the text that follows "OK" in the connection message, such as " (NAME LUW 11.5)" and a
// line break for type 0, subtype 0. TimedConnectInfo relies on its closing parenthesis.
std::string Migrava::GetConnectInfo(IMVDBDatabaseSession* session)
{
    MV_PROFILE_SCOPE("Migrava::GetConnectInfo");
    std::string name, version;
    session->GetDbmsNameText(name);
    session->GetDbmsVersionText(version);
    DB_VERSION_INFO info;
    session->get_DbmsVersion(&info);
    std::string platform;
    // Only type 0 gets a platform word. For subtypes 1 and 2 it is left out if the name already
    // contains 390 or 400, so that the platform isn't named twice.
    if (info.primary.DbmsType == 0)
    {
        if (info.primary.SubType == 0)
            platform = "LUW";
        else if (info.primary.SubType == 1 && name.find("390") == std::string::npos)
            platform = "OS390";
        else if (info.primary.SubType == 2 && name.find("400") == std::string::npos)
            platform = "AS400";
    }
    return " (" + name + " " + platform + " " + version + ")\n";
}

// Puts the time before the last closing parenthesis: " (NAME 11.5)" with 35 ms becomes " (NAME
// 11.5, 35 msec )", and whatever follows, such as the line break, is kept. A text without a
// parenthesis is returned unchanged.
std::string TimedConnectInfo(const std::string& info, long long elapsedMs)
{
    // Only the description's own closing parenthesis takes the time; the driver's texts stay literal.
    const size_t close = info.rfind(')');
    if (close == std::string::npos)
        return info;
    return info.substr(0, close) + ", " + std::to_string(elapsedMs) + " msec )" + info.substr(close + 1);
}

// Hands the session its data source, credentials and version hints, connects, then reports what
// was reached. Returns 0, or -1 after printing the driver's diagnostic. On success m_sourceVersion
// holds the version the session reports.
int Migrava::Connect(IMVDBDatabaseSession* session, const char* dataSource, const char* user,
                     const char* password)
{
    MV_PROFILE_SCOPE("Migrava::Connect");
    const bool fixed = std::strcmp(dataSource, "FIXED") == 0;
    if (!fixed)
        LogPrint(("\n\nConnecting to " + std::string(dataSource) + "...").c_str());
    // Taken before the session is configured, so the time shown covers the setup calls as well as
    // the connect itself.
    const int64_t start = NowMs();
    session->SetDataSourceName(dataSource);
    session->SetUserName(user);
    session->SetPassword(password);
    // A source version known in advance is given before connecting; an unknown one is not passed,
    // so it can't overwrite what the session has.
    if (m_sourceVersion.primary.DbmsType != MVDB_DB_UNKNOWN)
        session->set_DbmsVersion(&m_sourceVersion);
    std::string sourceHint = CommandValue("/SOURCE");
    for (char& c : sourceHint)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The hint is upper-cased first, so "db2/400" works too. This is the only /SOURCE value
    // handled here, and it has to be set before the connect call.
    if (sourceHint == "DB2/400")
        session->SetEmulatedDbmsName(sourceHint.c_str());
    if (session->Connect() < 0)
    {
        IMVDBPtr<IMVDBErrorInfo> error;
        session->get_ErrorInfo(error.GetAddressOf());
        if (!error)
        {
            LogPrint("Unknown error");
            LogTrace("\nUnknown error - Connect");
        }
        else
        {
            // The diagnostic on a line of its own: Linux drivers start it with no line break.
            const std::string native = ErrorNativeText(error.Get());
            LogPrint(("Failed" + (native.empty() || native[0] == '\n' ? native : "\n" + native)).c_str());
        }
        return -1;
    }
    // Set only after a successful connect. DisconnectOnce tests this flag, so a failed attempt
    // leads to no disconnect.
    m_sessionConnected = true;
    DB_VERSION_INFO current;
    session->get_DbmsVersion(&current);
    // If the session can't tell its DBMS even when connected, the version known beforehand is put
    // back. Otherwise the version read further down would replace m_sourceVersion with an unknown
    // one.
    if (current.primary.DbmsType == MVDB_DB_UNKNOWN && m_sourceVersion.primary.DbmsType != MVDB_DB_UNKNOWN)
        session->set_DbmsVersion(&m_sourceVersion);
    if (!fixed)
    {
        LogPrint("OK");
        // The description comes from the driver: it is text, never a format.
        LogPrint(TimedConnectInfo(GetConnectInfo(session), NowMs() - start).c_str());
    }
    LogTrace("\n");
    LogTrace(WindowsVersionName().c_str());
    LogTrace("\n");
    struct utsname name;
    // The fields of name are filled only if uname succeeds, so its call stands in the condition
    // and the texts are used only behind it.
    if (WindowsVersion() == 2 && uname(&name) == 0)
        LogTrace(
            (std::string("Platform: \" ") + name.sysname + " " + name.release + " " + name.machine + " \"")
                .c_str());
    else
        LogTrace("Can't determine platform. ");
    LogTrace("\n\n");
    LogTrace("LOCALE_IDEFAULTCODEPAGE: ");
    // Gives the name of the character set of the process's current locale, for example UTF-8.
    LogTrace(nl_langinfo(CODESET));
    LogTrace("\n\n");
    std::string driverName, driverVersion, odbcVersion;
    session->GetDriverName(driverName);
    session->GetDriverVersion(driverVersion);
    session->GetOdbcVersion(odbcVersion);
    if (!fixed)
        LogWriteText(("Database driver info: \n\tDriver name: \"" + driverName +
                      "\"\n\tDriver version: " + driverVersion + "\n\tODBC version: " + odbcVersion + "\n")
                         .c_str());
    else
        LogWriteText("");
    // From here on the member holds the session's version instead of the hint, and the database
    // line below is built from it.
    session->get_DbmsVersion(&m_sourceVersion);
    const std::string database = DatabaseName(session);
    if (!database.empty())
    {
        const DbmsCatalogEntry& entry = FindDbmsByVersion(m_sourceVersion);
        std::string dbmsName, versionText;
        session->GetDbmsNameText(dbmsName);
        session->GetDbmsVersionText(versionText);
        const DbmsDescriptor& d = m_sourceVersion.primary;
        std::string line;
        // The part of the version text before its first dot: "19.3" gives "19". A text without a
        // dot gives an empty string, which selects the numeric form below.
        const std::string cut = versionText.find('.') == std::string::npos
                                    ? std::string()
                                    : versionText.substr(0, versionText.find('.'));
        // For type 27 the major number comes from the version text and only the minor one from the
        // record: "19.3" with MinorVersion 0 is shown as 19.0. Other types, and type 27 without a
        // usable text, show both numbers from the record.
        if (d.DbmsType == 27 && !cut.empty())
            line = "Database " + database + " (" + entry.displayName + " " + cut + "." +
                   std::to_string(d.MinorVersion) + " for " + dbmsName + ")\n";
        else
            line = "Database " + database + " (" + entry.displayName + " " + std::to_string(d.MajorVersion) +
                   "." + std::to_string(d.MinorVersion) + " for " + dbmsName + ")\n";
        LogWriteText(line.c_str());
    }
    if (m_hasSelect)
        SetParam<IMVDBDatabaseSession, std::string>(session, "EXPORTQUERYTEXT", &m_selectClause);
    // Either switch is enough. The value goes over as the text "1", not as a bool, and nothing is
    // set when both are absent.
    if (HasCommand("/S") || HasCommand("/SF"))
    {
        const std::string one = "1";
        SetParam<IMVDBDatabaseSession, std::string>(session, "NOT_GENERATE_INDEX", &one);
    }
    return 0;
}

// Needs an existing session, because m_session is used without a null test. The switches become
// session parameters only if they are present.
int Migrava::SetParamsAfterConnect()
{
    MV_PROFILE_SCOPE("Migrava::SetParamsAfterConnect");
    IMVDBDatabaseSession* session = m_session.Get();
    session->get_DbmsVersion(&m_sourceVersion);
    StoreOutputSchemaOptions();
    auto setText = [session](const char* name, const std::string& value)
    { SetParam<IMVDBDatabaseSession, std::string>(session, name, &value); };
    if (m_replicationConvert)
        setText("REPLICATION_CONVERT", "1");
    // Translates one product name, compared as a whole and without regard to case; any other value
    // passes through unchanged. Both /SOURCE_DB and /TARGET_DB go through it, so the two sides use
    // the same spelling.
    auto product = [](const std::string& value)
    { return strcasecmp(value.c_str(), "Microsoft SQL Server") == 0 ? std::string("MSSQL") : value; };
    if (HasCommand("/SOURCE_DB"))
        setText("SOURCE_DB", product(CommandValue("/SOURCE_DB")));
    if (HasCommand("/TARGET_DB"))
        setText("TARGET_DB", product(CommandValue("/TARGET_DB")));
    if (HasCommand("/SOURCE_API"))
        setText("API_SOURCE_DB", CommandValue("/SOURCE_API"));
    if (HasCommand("/TARGET_API"))
        setText("API_TARGET_DB", CommandValue("/TARGET_API"));
    if (HasCommand("/TEST"))
        setText("TEST", "1");
    // From this many objects of a kind the session reads its catalogs from cached system tables.
    if (m_cacheObjectsCount >= 0)
        SetParam<IMVDBDatabaseSession, int>(session, "CACHE_OBJECTS_COUNT", &m_cacheObjectsCount);
    // Comes last, after options 115 and 116 were recorded and the session parameters were set.
    CXMLOptionsBuilder::Build("");
    return 0;
}

// Works out the output schema and the empty-schema flag and records them as options 115 and 116.
// The two members serve only as working storage and are reset at the end, so later code must read
// the options, not the members.
void Migrava::StoreOutputSchemaOptions()
{
    // If /OSN is present it wins over the ini file, even with an empty value.
    m_outputSchema = HasCommand("/OSN") ? CommandValue("/OSN") : IniText("ddl", "outschema");
    if (HasCommand("/EMPS"))
    {
        m_emptySchema = true;
    }
    else
    {
        const int logic = GetIniValueLogic("ddl", "empty_schema");
        const int target = m_targetVersion.primary.DbmsType;
        // The ini result has three outcomes: 0 turns the flag on, -1 leaves the choice to the
        // target type, and any other value doesn't touch it. With -1, target 12 turns it on, while
        // target 3 leaves it as it was.
        if (logic == 0)
            m_emptySchema = true;
        else if (logic == -1 && (target == 5 || target == 11 || target == 12 || target == 4 || target == 35))
            m_emptySchema = true;
    }
    OptionRecordList::AddOption(115, m_outputSchema);
    // The flag is stored as text, with "-1" for true and "0" for false.
    OptionRecordList::AddOption(116, m_emptySchema ? "-1" : "0");
    m_emptySchema = false;
    m_outputSchema.clear();
}

// Accepts null, but doesn't touch m_sessionConnected; DisconnectOnce is the way that keeps the
// flag right.
void Migrava::Disconnect(IMVDBDatabaseSession* session)
{
    MV_PROFILE_SCOPE("Migrava::Disconnect");
    if (session != nullptr)
        session->Disconnect();
}

void Migrava::DisconnectOnce()
{
    if (!m_sessionConnected || !m_session)
        return;
    // Cleared before the work starts, so a second call returns at the test above and the session
    // is disconnected once per successful connect.
    m_sessionConnected = false;
    // The reader's open statement goes before its connection.
    if (m_odbcManager)
        m_odbcManager->CloseStatement();
    Disconnect(m_session.Get());
}

// Reports the session's last error and, if an object is given, marks that object as failed. Null
// is allowed for errors that belong to no object; they are only logged.
void Migrava::OnDatabaseSessionError(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("Migrava::OnDatabaseSessionError");
    if (object != nullptr)
    {
        LogTrace("OnDatabaseSessionError (Convertion status set to failed)\n");
        const int failed = -1;
        // The status is set before the error is fetched, so the object counts as failed even when
        // the session has no error record and the method returns early.
        SetParam<IMVDBObjectInfo, int>(object, "ConvertStatus", &failed);
    }
    IMVDBPtr<IMVDBErrorInfo> error;
    if (m_session)
        m_session->get_ErrorInfo(error.GetAddressOf());
    if (!error)
    {
        LogPrint("Unknown error");
        LogTrace("\nUnknown error - OnDatabaseSessionError");
        return;
    }
    const std::string native = ErrorNativeText(error.Get());
    if (object != nullptr)
        SetParam<IMVDBObjectInfo, std::string>(object, "ErrorDescription", &native);
    // The driver's text is passed as an argument to "%s", because a percent sign in it would
    // otherwise be read as a format.
    LogCompilerMessage(1, "", 0, 0, "%s", native.c_str());
}
