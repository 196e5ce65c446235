// The driver object, its run sequence and the operations of later parts of the run that are not
// part of this program yet.
#include "Migrava.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "Comparison.h"
#include "ConverterHostProtocol.h"
#include "DbmsCatalog.h"
#include "ExceptionReport.h"
#include "IMVDBSQLConverter.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVEControlChannel.h"
#include "MVEException.h"
#include "MVEFile.h"
#include "MVEProcess.h"
#include "MVEProfiler.h"
#include "MVProfile.h"
#include "MVXslt.h"
#include "ObjectLoop.h"
#include "OptionRecordList.h"
#include "ReportManager.h"
#include "RowSearch.h"
#include "RunReports.h"
#include "SourceStructureReader.h"
#include "StopSignals.h"
#include "TableNames.h"
#include "TransferColumns.h"

namespace
{

// The one driver of the process, created by the first GetInstance call and handed out by later
// ones.
Migrava* g_migrava = nullptr;

// Disconnects the session on every way out of the run once it is connected.
class CDisconnectGuard
{
public:
    // The action must not be empty: the destructor calls it unconditionally, and an exception
    // thrown there would end the program.
    explicit CDisconnectGuard(std::function<void()> action) : m_action(std::move(action)) {}
    ~CDisconnectGuard() { m_action(); }
    // A copy would run the action twice.
    CDisconnectGuard(const CDisconnectGuard&) = delete;
    CDisconnectGuard& operator=(const CDisconnectGuard&) = delete;

private:
    std::function<void()> m_action;
};

} // namespace

// Traces the operation's name and returns -1, so a caller can return the result directly as its
// own failure.
int TraceNotBuilt(const char* operation)
{
    LogTraceF("\nERROR: %s is not built yet", operation);
    return -1;
}

// Writes through WriteLog of the global log; without a log the text is dropped.
void LogWriteText(const char* text)
{
    if (ILog* log = GetGlobalLog())
        log->WriteLog(text);
}

Migrava::Migrava(int argc, char** argv) : m_argc(argc), m_argv(argv)
{
    MV_PROFILE_SCOPE("Migrava::Migrava");
    // Without arguments there is no profiler, and a null one is registered globally.
    if (argc != 0)
        m_profiler = IMVDBPtr<IProfiler>(new CProfiler());
    SetGlobalProfiler(m_profiler.Get());
    std::printf("\n%s - %s", GetProgramBanner().c_str(), GetProgramDescription().c_str());
    // Flushed at once so the banner stands before output that does not go through this buffer.
    std::fflush(stdout);
    m_parser = std::make_unique<CMVCommandLineParser>(argc, argv, nullptr, GetMigravaOptionNames());
    m_startTime = std::time(nullptr);
    // The helpers get the driver while it is still being built, so their constructors can rely
    // only on the members set above.
    m_comparison = std::make_unique<Comparison>(*this);
    m_reports = std::make_unique<RunReports>(*this);
    m_structure = std::make_unique<SourceStructureReader>(*this);
}

// Make runs both steps as well, on its way out, so each has to bear being called again.
Migrava::~Migrava()
{
    CloseControlSockets();
    DisconnectOnce();
}

Migrava* Migrava::GetInstance(int argc, char** argv)
{
    // Only the first call uses argc and argv; later calls ignore them.
    if (g_migrava == nullptr)
        g_migrava = new Migrava(argc, argv);
    return g_migrava;
}

std::vector<std::string>& Migrava::CreateTemplateListsForCompare(std::vector<std::string>& out, bool first,
                                                                 const std::string& projectXml)
{
    return m_comparison->CreateTemplateListsForCompare(out, first, projectXml);
}

MVDBObjectInfoList& Migrava::GetObjects(MVDBObjectInfoList& out, IMVDBPtr<IMVDBDatabaseSession>& session,
                                        bool first,
                                        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> (&lists)[kObjectKindCount],
                                        const std::string& dataSource, const std::string& user,
                                        const std::string& password)
{
    return m_comparison->GetObjects(out, session, first, lists, dataSource, user, password);
}

std::string Migrava::GetReportFilePath(const std::string& type)
{
    return m_reports->GetReportFilePath(type);
}

int Migrava::ReadDataSourceStructure()
{
    return m_structure->ReadDataSourceStructure();
}

void Migrava::ReadTableObjects(IMVDBListT<IMVDBUnknown>* list, bool unknownList)
{
    m_structure->ReadTableObjects(list, unknownList);
}

int Migrava::SetObjectTransformParams(IMVDBObjectInfo* object, std::string& out)
{
    return m_structure->SetObjectTransformParams(object, out);
}

std::string Migrava::MakeFolderEntry(const std::string& path)
{
    // Static in the reader, so it needs no reader object, unlike the forwarding methods above.
    return SourceStructureReader::MakeFolderEntry(path);
}

IMVDBDatabaseInfo2* Migrava::GetTargetDatabase() const
{
    // Lends the pointer without adding a reference, unlike get_DatabaseSession, so the caller must
    // not release it.
    return m_targetDatabase.Get();
}

IMVDBDatabaseSession* Migrava::get_DatabaseSession()
{
    // The caller receives its own reference and has to release it. Without a session the result is
    // null and nothing is counted.
    if (m_session)
        m_session->AddRef();
    return m_session.Get();
}

DB_VERSION_INFO Migrava::get_TargetDbms()
{
    DB_VERSION_INFO info;
    // Without a target database the info keeps its default values, so callers see the product type
    // of a default DB_VERSION_INFO.
    if (m_targetDatabase)
        m_targetDatabase->get_DbmsVersion(&info);
    return info;
}

// Chooses the code page by target product: -8 where the text is to be Unicode, otherwise 1 or the
// session's CHARSET. A product without a case gets 1.
int Migrava::GetCharCodepage()
{
    const int target = get_TargetDbms().primary.DbmsType;
    auto sessionCharset = [this]()
    {
        int charset = 1;
        // Set back to 1 so that the default holds whatever GetParam did to the variable before it
        // failed.
        if (m_session && !GetParam<IMVDBDatabaseSession, int>(m_session.Get(), "CHARSET", &charset))
            charset = 1;
        return charset;
    };
    switch (target)
    {
    case 1:
    {
        std::string set = IniText("oracle", "sqlldr_character_set").substr(0, 1022);
        // Matches whole names without regard to case. Another name, such as AL32UTF8, leaves the
        // decision to the session's CHARSET.
        if (strcasecmp(set.c_str(), "UTF16") == 0 || strcasecmp(set.c_str(), "UTF8") == 0)
            return -8;
        return sessionCharset();
    }
    case 7:
    case 32:
    case 9:
    case 8:
        // These targets take -8 without asking the INI or the session.
        return -8;
    case 4:
    case 35:
    {
        std::string set;
        if (m_session)
            GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "CHARACTER_SET", &set);
        if (strcasecmp(set.c_str(), "utf8") == 0)
            return -8;
        return sessionCharset();
    }
    case 0:
    case 10:
    case 30:
    {
        int page = 1252;
        if (m_session && !GetParam<IMVDBDatabaseSession, int>(m_session.Get(), "IXF_SB_CODE_PAGE", &page))
            page = 1252;
        // Both conditions are needed: output format 7 with page 1208 gives -8, while page 1208 in
        // another format, or format 7 with the default 1252, gives 1.
        return (m_outputFormat == 7 && page == 1208) ? -8 : 1;
    }
    default:
        return 1;
    }
}

// An object with a "Parent" takes the schema of that parent, found by calling itself, so a chain
// of parents ends at the topmost one. If the parent does not offer the object interface, the
// object's own schema is used. A null object gives an empty text.
std::string Migrava::GetSchemaName(IMVDBObjectInfo* object)
{
    if (object == nullptr)
        return std::string();
    IMVDBUnknown* parent = nullptr;
    if (object->HasOption("Parent") && GetParam<IMVDBObjectInfo, IMVDBUnknown*>(object, "Parent", &parent) &&
        parent != nullptr)
    {
        IMVDBPtr<IMVDBObjectInfo> parentInfo;
        if (parent->QueryInterface(IMVDBObjectInfo::GetIDI(), parentInfo.GetVoidAddressOf()) == 0 &&
            parentInfo)
            return GetSchemaName(parentInfo.Get());
    }
    unsigned length = 0;
    // The first call passes no buffer and asks only for the length; a negative result raises,
    // since no size is known then.
    if (object->get_Schema(nullptr, 0, &length) < 0)
        throw std::invalid_argument("schema size");
    std::string schema(length + 1, '\0');
    object->get_Schema(&schema[0], static_cast<unsigned>(schema.size()), &length);
    // Cuts the text at its terminator. For "hr" with length 2 the buffer has 3 characters and ends
    // up with 2; it also comes out right if the length already counted the terminator.
    schema.resize(std::strlen(schema.c_str()));
    return schema;
}

std::string Migrava::GetOutTableName(IMVDBObjectInfo* object, int nameOnly, bool withSchema)
{
    // nameOnly is passed on as omitSchema: any nonzero value leaves the schema out.
    return GetSourceTableName(m_session.Get(), this, object, nameOnly != 0, withSchema);
}

int Migrava::MakeDepend()
{
    return MakeDepend(m_session.Get(), -1);
}

// Runs the generated command file when /START_IMPORT is given and waits for it. Only a script that
// ran and failed gives -1. No request, no file, another import system or a shell that does not
// start give 0, so the run's own result stands and the user can start the import by hand.
int Migrava::StartImport(CMVCommandLineParser* parser, const char* generalCommandFile,
                         const char* outputFolder)
{
    if (parser == nullptr || parser->GetValue("/START_IMPORT") == nullptr)
        return 0;
    MV_PROFILE_SCOPE("Migrava::StartImport");
    LogTrace("\nCreating import process...");
    const std::string folder = outputFolder != nullptr ? outputFolder : "";
    const std::string name = generalCommandFile != nullptr ? generalCommandFile : "";
    // Windows command files do not run here, and without a file there is nothing to run.
    if (m_importSystem != 2 || name.empty())
    {
        LogTrace("Failed");
        LogPrint("Can't start import automatically.");
        return 0;
    }
    // The shell runs in the output folder, so a relative folder must not be joined twice.
    const std::string script = MakeAbsolutePath(GetCurrentDir(), CombinePath(folder, name, true));
    Mve::MVEProcess process;
    process.SetWorkingFolder(folder);
    // Empties the buffer before the child starts, so the script's output does not get ahead of
    // ours.
    std::fflush(stdout);
    try
    {
        // The script's path is an argument of its own, so blanks in it need no quoting.
        process.Start({m_shellLocation, script});
    }
    catch (Mve::MVException* e)
    {
        // The exception is thrown as a pointer; owned takes it over so that it is freed on leaving
        // the handler.
        const Mve::MVExceptionPtr owned(e);
        LogTrace("Failed");
        LogTrace("\nERROR: Creating Import Process is completed uncorrectly");
        LogPrint("Can't start import automatically.");
        return 0;
    }
    LogTrace("OK");
    process.Wait();
    // Read after Wait, because the status is final only once the script has ended.
    const Mve::MVProcessStatus status = process.GetStatus();
    // Tested before the exit code, since a script killed by a signal has no exit code of its own.
    if (status.signal != 0)
    {
        LogPrintF("\nImport process failed (signal %d)", status.signal);
        return -1;
    }
    if (status.exitCode != 0)
    {
        // The status reads 255 as -1; the message shows the code the script ended with.
        LogPrintF("\nImport process failed (exit code %d)", status.exitCode & 0xFF);
        return -1;
    }
    return 0;
}

int Migrava::PrintStoppedBySignal()
{
    const int signal = GetStopSignal();
    // The end of a run is claimed once. If the claim fails, the closing line is left to whoever
    // holds it, and only the exit code is returned.
    if (!ClaimRunEnd())
        return StopSignalExitCode(signal);
    std::string line = "\nStopped by signal " + std::to_string(signal);
    // Names the table whose output was being written at the stop, so the user knows which one to
    // repeat.
    if (!m_stoppedTable.empty())
        line += ": table " + m_stoppedTable + " left incomplete";
    LogPrint((line + "\n").c_str());
    return StopSignalExitCode(signal);
}

// Runs the whole migration: parameters and log, control channel and stop watcher, session and
// connection, source structure, converter and exporter, the object loop, then reports, scripts and
// the optional import. Failures in preparing options, helpers and dependencies are traced and the
// run goes on; most others return -1. A stop by signal returns the signal's exit code, and a run
// in which some objects were merely not converted returns 1. The guards clean up on each return.
int Migrava::Make()
{
    MV_PROFILE_SCOPE("Migrava::Make");
    ProfilerSaveSnapshot("MakeALL");
    // -1 means no port. sscanf leaves it in place when the option's text is not a number.
    long requestPort = -1;
    long eventPort = -1;
    m_conversionPass = 0;
    const time_t started = std::time(nullptr);
    const uint32_t startWorkingSetKb = static_cast<uint32_t>(ProcessWorkingSetSize() / 1024);
    const uint32_t startPagefileKb = static_cast<uint32_t>(ProcessPagefileUsage() / 1024);

    // Step 2: parameters. A failure that raises ends the run like a parse error.
    int paramResult = -1;
    try
    {
        paramResult = SetParams();
    }
    catch (const std::exception& e)
    {
        LogTrace("\nERROR: SetParams() is completed uncorrectly");
        LogPrint(e.what());
        paramResult = -1;
    }
    catch (...)
    {
        LogTrace("\nERROR: SetParams() is completed uncorrectly");
        paramResult = -1;
    }

    // Runs after a failed SetParams too, so that the log gets its header in that case as well.
    InitLogSystem();
    // A program installed in a folder it cannot write leaves its crash report with the run.
    if (char* folder = realpath(m_outputFolder.empty() ? "." : m_outputFolder.c_str(), nullptr))
    {
        // The absolute path stays right even if the current folder changes later.
        SetCrashReportFolder(folder);
        // realpath allocated the text because it was given no buffer, so it is freed here.
        std::free(folder);
    }
    WriteLogHeader();
    if (const int removed = HostProtocol::RemoveDeadSections())
        LogTraceF("\nRemoved %d shared memory section(s) of ended runs", removed);
    PrintMemoryStatus(m_trace, "Migrava::Make: Beginning");

    if (HasCommand("/REQPORT"))
        std::sscanf(CommandValue("/REQPORT").c_str(), "%ld", &requestPort);
    if (HasCommand("/EVENTPORT"))
        std::sscanf(CommandValue("/EVENTPORT").c_str(), "%ld", &eventPort);
    OpenControlSockets(static_cast<int32_t>(requestPort), static_cast<int32_t>(eventPort));
    // Once the channel is open, "terminated\n" goes out on every way out of the run.
    const CDisconnectGuard closeChannel([this]() { CloseControlSockets(); });
    // A run busy inside one step when a stop comes is ended by the watcher.
    m_stopEvent.StartWatch(
        [](bool bySignal)
        {
            // Tells the two ways of stopping apart: a user's request has a fixed line, while a
            // signal is named together with the step it interrupted.
            if (!bySignal)
            {
                LogPrint("\nTerminated by user\n");
                return;
            }
            std::string line = "\nStopped by signal " + std::to_string(GetStopSignal());
            const std::string activity = GetStopActivity();
            if (!activity.empty())
                line += " while " + activity;
            LogPrint((line + "\n").c_str());
        },
        std::chrono::milliseconds(1500));
    const CDisconnectGuard endWatch([this]() { m_stopEvent.StopWatch(); });

    // A stop may have come while parameters were read. get_StopRequested separates a signal, which
    // has its own exit code, from a user's request, which gives -1.
    if (m_stopEvent.IsSet())
    {
        if (get_StopRequested())
            return PrintStoppedBySignal();
        PrintTerminatedByUser();
        return -1;
    }

    // Usage and parameter errors end the run before any library is loaded.
    const bool compare = HasCommand("/D2");
    // A comparison, asked for by /D2, goes on whatever SetParams returned.
    if (!compare)
    {
        if (paramResult > 0)
        {
            // Result 2 is handed to PrintUsage as true; any other positive result as false.
            PrintUsage(paramResult == 2);
            return -1;
        }
        if (paramResult < 0)
            return paramResult;
    }
    if (CheckRunInputs() != 0)
        return -1;

    // The pointer is checked as well as the result, because the code below uses the session
    // without asking again.
    if (CreateDatabaseSession(m_session.GetAddressOf()) != 0 || !m_session)
        return -1;
    // Guards end in reverse order of their declaration: the session is disconnected first, then
    // the watcher stops, and the channel closes last. The watcher thus still covers a disconnect
    // that hangs.
    const CDisconnectGuard disconnect([this]() { DisconnectOnce(); });

    try
    {
        OptionRecordList::ApplyTo(m_session.Get());
    }
    catch (...)
    {
        LogTrace("\nERROR: Reading ini options is completed uncorrectly");
    }
    // Comes after the INI options, so a value it sets replaces the INI's value for the same
    // option.
    SetSessionParams(m_session.Get());

    // A comparison leaves here, before the main connection is made, and its result is the run's.
    if (compare)
        return m_comparison->MakeDiffDatabaseReport();

    // File grouping depends on the session's option and on the DDL-only flag, so both are passed
    // before any output file is named.
    m_pathManager.SetDatabaseSession(m_session.Get(), m_ddlOnly);

    if (Connect(m_session.Get(), m_dataSource.c_str(), m_user.c_str(), m_password.c_str()) != 0)
        return -1;
    if (SetParamsAfterConnect() != 0)
        return -1;
    PreloadConverter();

    try
    {
        BuildOptions();
    }
    catch (...)
    {
        LogTrace("\nERROR: Building options is completed uncorrectly");
    }
    try
    {
        InitTransformHelpers();
    }
    catch (...)
    {
        LogTrace("\nERROR: Transformation helpers initialization is completed uncorrectly");
    }

    bool toSchema = false;
    GetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "CONVERT_DATABASE_TO_SCHEMA", &toSchema);
    LogTraceF("\nINFO: Option CONVERT_DATABASE_TO_SCHEMA = %d", toSchema ? 1 : 0);
    int emptySchema = 0;
    GetParam<IMVDBDatabaseSession, int>(m_session.Get(), "EMPTY_SCHEMA", &emptySchema);
    LogTraceF("\nINFO: Option EMPTY_SCHEMA = %d", emptySchema);

    ProfilerSaveSnapshot("ReadDataSourceStructure");
    try
    {
        // A bad result and an exception both end the run, since nothing below can work without the
        // structure. The profile is logged on the first of these paths as well as after success.
        if (ReadDataSourceStructure() != 0)
        {
            if (ILog* log = GetGlobalLog())
                log->TraceDetail(ProfilerReportSinceSnapshot("ReadDataSourceStructure").c_str());
            return -1;
        }
    }
    catch (...)
    {
        LogPrint("failed");
        return -1;
    }
    try
    {
        // The table routines are tied after the dependencies. If MakeDepend raises, this second
        // step is skipped too.
        MakeDepend();
        m_structure->TieTableRoutines();
    }
    catch (...)
    {
        LogTrace("\nERROR: Building dependencies is completed uncorrectly");
    }
    // A table whose column types the target lacks fails at import: the run stops before export.
    if (m_structure->CheckTableUserTypes() != 0)
        return -1;
    if (ILog* log = GetGlobalLog())
        log->TraceDetail(ProfilerReportSinceSnapshot("ReadDataSourceStructure").c_str());

    // Converter, reader and exporter have to exist before RunObjectLoop starts.
    if (CreateConverter("") != 0)
        return -1;
    CreateResultSetReader();
    if (CreateDataExporter() != 0)
        return -1;
    const bool precache = false;
    SetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "MAIN_PRECACHE_OBJECTS", &precache);
    UseImportScriptFrame();
    const int loopResult = RunObjectLoop(10);
    // Tested before the loop's own result, so a run broken off by a signal returns the signal's
    // exit code and not a plain -1.
    if (get_StopRequested())
        return PrintStoppedBySignal();
    if (loopResult == -1)
        return -1;
    if (m_definersLeftOut > 0)
        LogPrint(("\nINFO: DEFINER and SQL SECURITY of " + std::to_string(m_definersLeftOut) +
                  " MySQL object(s) are left out: on the target the importing user owns them\n")
                     .c_str());

    // The translator report and the skipped objects are handed over before WriteReportHTML, which
    // would otherwise write the report without them.
    m_reports->SetTranslatorReport(m_reports->GetTranslatorReportXML());
    CopyUnchangedFiles();
    // The objects the readers left out go into the report and the summary.
    std::string skipped;
    GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "SkippedObjects", &skipped);
    ReportManager::Factory(this)->AddSkippedObjects(skipped);
    m_reports->WriteReportHTML(0);
    // A trace run keeps the temporary folder for inspection. The name is appended directly, so
    // m_outputFolder has to be empty or end in a separator.
    if (!m_trace)
        DeletePath(m_outputFolder + "tmp_convert_sql", false);

    const int sourceId = m_sourceVersion.primary.DbmsType;
    const int targetId = get_TargetDbms().primary.DbmsType;
    std::string uiType;
    GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "UI_TYPE", &uiType);
    if (sourceId == 57 && targetId == 42 && strcasecmp(uiType.c_str(), "JSF") == 0)
        WriteJsfFramework();
    std::string targetDb, sourceDb;
    GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "TARGET_DB", &targetDb);
    GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "SOURCE_DB", &sourceDb);
    if (WriteHelperSources(sourceId, targetId, targetDb, sourceDb) != 0)
        return -1;

    // General scripts are left out for an unknown target, for product 17, and when the tables came
    // from a list file.
    if (targetId != MVDB_DB_UNKNOWN && targetId != 17 && m_tableListFile.empty())
    {
        if (m_ddlScripts && m_selectedTableCount != 0)
            LogPrint(("\nMigration sequence \"" + m_migrationSequenceName + "\" used.").c_str());
        CreateGeneralScripts();
    }
    if (HasCommand("/ERRFILE"))
    {
        FILE* file = CreateOutFile(m_errorFile, "Creating Error list file");
        // A requested error list that cannot be created fails the run, even though the objects are
        // already done.
        if (file == nullptr)
            return -1;
        std::fprintf(file, "%s", ReportManager::Factory(this)->GetErrorFileList().c_str());
        std::fclose(file);
    }

    if (m_dataSource != "FIXED")
        LogPrint(("\nDisconnected from " + m_dataSource + ".\n").c_str());
    else
        LogPrint("\n\n");
    ReportManager* reports = ReportManager::Factory(this);
    // The totals are cleared before the summaries of the kinds are built; GetTotalsText prints the
    // totals further down, after the import.
    reports->ClearTotals();
    for (int kind = 0; kind < kObjectKindCount; ++kind)
    {
        std::string summary;
        reports->GetSummaryReport(summary, false, kind, true);
        if (!summary.empty())
        {
            LogPrint(summary.c_str());
            LogPrint("\n");
        }
    }
    const std::string notRead = reports->GetNotReadSummary();
    if (!notRead.empty())
        LogPrint((notRead + "\n").c_str());
    PrintParserErrorSummary(m_parserErrors);
    char when[64] = "";
    const time_t now = std::time(nullptr);
    // The text from ctime_r ends with its own line break, so none is added. The call needs at
    // least 26 characters, which the buffer exceeds.
    ctime_r(&now, when);
    LogWriteText((std::string("\nTimestamp: ") + when).c_str());
    // Ends the session before the import starts, so the source is not held while the script runs.
    // The guard calls this again on the way out.
    DisconnectOnce();
    char line[128];
    std::snprintf(line, sizeof line, "Elapsed time: %lu sec\n",
                  static_cast<unsigned long>(static_cast<uint32_t>(now - started)));
    LogWriteText(line);
    // Adds the growth of both figures in unsigned 32-bit arithmetic. If one fell by 10 KB and the
    // other grew by 30, the first difference wraps round, but the sum wraps back to 20.
    const uint32_t used = (static_cast<uint32_t>(ProcessWorkingSetSize() / 1024) - startWorkingSetKb) +
                          (static_cast<uint32_t>(ProcessPagefileUsage() / 1024) - startPagefileKb);
    std::snprintf(line, sizeof line, "Total memory used: %lu KB", static_cast<unsigned long>(used));
    LogWriteText(line);
    LogTrace(ProfilerReportSinceSnapshot("MakeALL").c_str());
    // With both ports given the channel closes here, so its listener hears of the end before a
    // possibly long import. Otherwise the guard closes it.
    if (requestPort != -1 && eventPort != -1)
        CloseControlSockets();
    int importResult = 0;
    // In a statistics mode other than 0 no import is started and importResult stays 0.
    if (m_statisticsMode == 0)
        importResult = StartImport(m_parser.get(), m_generalCommandFile.c_str(), m_outputFolder.c_str());
    if (m_dataSource != "FIXED")
    {
        LogPrint("\n");
        LogPrint(ReportManager::Factory(this)->GetTotalsText(false).c_str());
    }
    // Asked once more, because a signal may have come during the reports or the import.
    if (get_StopRequested())
        return PrintStoppedBySignal();
    // Any table or object that failed fails the run.
    ReportObjectSet failed;
    ReportManager::Factory(this)->IsErrors(failed);
    // A failed import gives -1 in any case. Failed tables or objects do so only when the loop
    // returned 0; another loop result is passed on unchanged at the end.
    if (importResult != 0 || (loopResult == 0 && (m_tableFailed || !failed.empty())))
        return -1;
    // Objects the summary counts Failed because the target has no form for them: a warning (1),
    // so the Total line and the exit code agree.
    ReportObjectSet missing;
    ReportManager::Factory(this)->IsNotConverted(missing);
    // Reached only without failures: a loop result of 0 with one object not converted gives 1, and
    // with none it gives 0.
    if (loopResult == 0 && !missing.empty())
        return 1;
    return loopResult;
}
