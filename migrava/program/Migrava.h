// The driver of a migration run: one object per process holding the run's settings and state;
// Make runs the whole migration and answers the program's exit code.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CMVDBDatabaseInfo.h"
#include "DependencySort.h"
#include "MigravaOptionNames.h"
#include "IMVDBDatabaseSession.h"
#include "IMigrava.h"
#include "ILog.h"
#include "MVDBManager.h"
#include "IProfiler.h"
#include "MVDBMain.h"
#include "MVECommandLine.h"
#include "MVEUtils.h"
#include "MVXslt.h"
#include "MVNamedEvent.h"
#include "TableWalk.h"
#include "OutputNaming.h"
#include "ImportSections.h"
#include "ImportScripts.h"
#include "ObjectOutput.h"
#include "ObjectWalk.h"
#include "ProjectFile.h"
#include "DDLGenerator.h"
#include "RunContext.h"

namespace Mve
{
class MVControlChannel;
}
class IMVDBSQLConverter2;
class IMVDBSQLTranslatorInfo;
struct _xmlDoc;

// The usage text that PrintUsage writes.
std::string GetUsageText();
// The /TARGET values of the usage text that known() accepts, joined by ", ".
std::string GetKnownTargetNames(const std::function<bool(const char*)>& known);
// "Unknown value 'Oracel' for /TARGET; known: ...": a value the run does not know.
std::string UnknownValueText(const std::string& value, const std::string& where, const std::string& known);
// A one-line failure on a named file: "<what> - <path> - OS Error: <code> - <reason>".
std::string FileFailureText(const std::string& what, const std::string& path, int code);
// The first header line's banner ("Migrava Brevant 1.0 Build 0 64bit").
std::string GetProgramBanner();
// The banner's description ("Database and Application Migration Software. ...").
std::string GetProgramDescription();
// The version alone ("1.0 Build 0 64bit"), for frames that name the program themselves.
std::string GetProgramVersion();
// The connection description with the elapsed time in its closing parenthesis.
std::string TimedConnectInfo(const std::string& info, long long elapsedMs);
// Writes the process's memory figures to the trace when on is true.
void PrintMemoryStatus(bool on, const char* label);
// The process's resident memory and swapped memory in bytes.
uint64_t ProcessWorkingSetSize();
uint64_t ProcessPagefileUsage();
// Traces that an operation of a later part of the run does not exist yet; answers -1.
int TraceNotBuilt(const char* operation);
// Writes to the log file and the trace (not the console).
void LogWriteText(const char* text);

// The run's stop event "/MigravaStopEvent.<pid>": a controlling program creates and posts it to
// stop this run. An event made before the run started is stale and not heeded.
class StopEvent
{
public:
    StopEvent();
    // Ends the watcher.
    ~StopEvent();
    StopEvent(const StopEvent&) = delete;
    StopEvent& operator=(const StopEvent&) = delete;

    // True once a stop was asked for or a stop signal came (a run that saw a stop stays stopped);
    // opens the event while it is missing.
    bool IsSet();
    const std::string& GetName() const { return m_event.GetName(); }

    // Starts a thread that looks for a stop every 100 ms; when the run has not ended `grace` after
    // one, it calls `end` (true for a stop signal) for the run's last line, unless the run claimed
    // its end itself (ClaimRunEnd), and ends the process with the run's exit code.
    void StartWatch(std::function<void(bool bySignal)> end, std::chrono::milliseconds grace);
    // Ends the watcher (the run has ended).
    void StopWatch();

private:
    bool Poll();
    void Watch(std::function<void(bool bySignal)> end, std::chrono::milliseconds grace);

    MVNamedEvent m_event;
    struct timespec m_notBefore = {};
    std::mutex m_lock; // the event, polled by the run and by the watcher
    std::atomic<bool> m_seen{false};
    std::mutex m_quitLock;
    std::condition_variable m_quitSignal;
    bool m_quit = false;
    std::thread m_watcher;
};

// Prints "\nTerminated by user\n" and traces it once more; nothing when a stop signal came (the
// run then ends with "Stopped by signal N").
void PrintTerminatedByUser();

class Comparison;
class RunReports;
class SourceStructureReader;

class Migrava : public IMigravaCallback, public IMigrava, public RunContext
{
public:
    Migrava(int argc, char** argv);
    ~Migrava() override;
    Migrava(const Migrava&) = delete;
    Migrava& operator=(const Migrava&) = delete;

    // The process's driver, created from the arguments of the first call.
    static Migrava* GetInstance(int argc, char** argv);

    // Appended to IMigravaCallback: -8 for UTF-8 data files, else a code page.
    virtual int GetCharCodepage();

    // Runs the whole migration; the process's exit code.
    int Make();

    // Command line and INI file: 0 read, 1 /HELP, 2 no argument, -1 failure.
    int SetParams();
    void PrintUsage(bool pause);
    // Resolves "Product" or "Product\Database" into the version info and the display names.
    void SetDBVersionInfo(const char* product, DB_VERSION_INFO* info, std::string* displayName,
                          std::string* innerDisplayName);
    void SetOut(const std::string& name, DB_VERSION_INFO* info, std::string* displayName);
    // The known options present on the command line, " /NAME=value" each; passwords as "*****" when masked.
    std::string& GetCmdLineString(std::string& text, bool mask);

    void InitLogSystem();
    void WriteLogHeader();

    int WindowsVersion();
    std::string WindowsVersionName();

    int CreateDatabaseSession(IMVDBDatabaseSession** session);
    // The run parameters that the session reads by name.
    void SetSessionParams(IMVDBOptionSet* session);
    // The output schema and empty-schema options (ids 115, 116) of the option store.
    void StoreOutputSchemaOptions();
    int Connect(IMVDBDatabaseSession* session, const char* dataSource, const char* user,
                const char* password);
    std::string GetConnectInfo(IMVDBDatabaseSession* session);
    int SetParamsAfterConnect();
    void Disconnect(IMVDBDatabaseSession* session);
    void OnDatabaseSessionError(IMVDBObjectInfo* object);
    bool WithoutDatabaseP();

    // Operations of later steps of the run.
    int BuildOptions();
    int InitTransformHelpers();
    // The source structure (see SourceStructureReader.h).
    SourceStructureReader& GetStructureReader() { return *m_structure; }
    int ReadDataSourceStructure() override;
    int MakeDepend();
    int CreateConverter(const char* text);
    // Right after the connect: starts, beside the structure read, what CreateConverter's in-process
    // converter will load for this source (its grammar tables). Writes nothing.
    void PreloadConverter();
    int CreateDataExporter();
    // The run's result-set reader (owned by the driver); 0.
    int CreateResultSetReader();
    int RunObjectLoop(int passLimit);
    // The object's qualified target name: "schema.name" normalised by the session, or the name
    // alone without a schema. The IMigrava form takes the kind from the object's "XMLName".
    std::string GetObjectFullName(int kind, const std::string& schema, const std::string& name);
    std::string GetObjectFullName(int kind, IMVDBObjectInfo* object);
    void ReadTableObjects(IMVDBListT<IMVDBUnknown>* list, bool unknownList);
    // The kinds a structure read found unsupported by the source.
    const std::set<int>& GetNotSupportedKinds() const { return m_notSupportedKinds; }
    // Appends the DDL section text of the objects [first, last) (see AppendObjectScripts); 0.
    int ExportObject(std::string& text, MVDBObjectInfoList::const_iterator first,
                     MVDBObjectInfoList::const_iterator last);
    // The C# and Java helper sources of a converted application, written into the output folder
    // when the products ask for them; -1 when a file cannot be written.
    int WriteHelperSources(int sourceId, int targetId, const std::string& targetDb,
                           const std::string& sourceDb);
    // With /START_IMPORT, runs the general command file of the output folder through the [unix]
    // shell and waits for it; -1 when it ended with a non-zero exit code or by a signal, else 0.
    int StartImport(CMVCommandLineParser* parser, const char* generalCommandFile, const char* outputFolder);

    // Run reports (see RunReports.h).
    RunReports& GetReports() { return *m_reports; }
    std::string GetReportFilePath(const std::string& type);

    // SQL texts for a table of the source; empty for a null table.
    void GetSelectQuery(IMVDBTableInfo* table, bool bareName, std::string& text);
    void GetCountQuery(IMVDBTableInfo* table, bool bareName, std::string& text);
    void GetSizeQuery(IMVDBTableInfo* table, std::string& text);
    std::string GetSelectList(IMVDBTableInfo* table);
    void GetTableNames(IMVDBTableInfo* table, std::string& schema, std::string& name);

    // The control channel of a controlling program (both ports given, else nothing): the bytes of
    // "started\n" sent, or 0 when no channel was opened.
    int OpenControlSockets(int32_t requestPort, int32_t eventPort);
    // Handles the first request of the controller (on the listener thread).
    static void ListenRequestSocketThread(Migrava* driver, const char* data, size_t length);
    // Sends "terminated\n" and closes the channel; nothing when none is open.
    void CloseControlSockets();
    StopEvent& GetStopEvent() { return m_stopEvent; }
    // Whether a controlling program had the control channel open during the run.
    bool HadControlChannel() const { return m_hadControlChannel; }
    // The run's profiler with one more reference (the caller releases it), or null.
    IProfiler* GetProfiler();

    // IMigravaCallback
    std::string GetOutTableName(IMVDBObjectInfo* object, int nameOnly, bool withSchema) override;
    std::string GetSchemaName(IMVDBObjectInfo* object) override;

    // IMigrava
    CExportDelimiters* get_ExportDelimiters() override { return m_delimiters.get(); }
    char get_DecimalPoint() override { return m_decimalPoint; }
    const char* get_LobDir() override { return m_lobDir.c_str(); }
    const char* get_SelectClause() override { return m_hasSelect ? m_selectClause.c_str() : nullptr; }
    const char* get_IniFilePath() override { return m_iniPath.c_str(); }
    const char* get_OutFilesName() override { return m_outFilesName.c_str(); }
    const char* get_OutTextFileName() override
    {
        return m_hasOutTextFile ? m_outTextFileName.c_str() : nullptr;
    }
    const char* get_ImportLobDir() override { return m_importLobDir.c_str(); }
    const char* get_ExportDir() override { return m_outputFolder.c_str(); }
    const char* get_DateFormat() override { return m_dateFormat.c_str(); }
    const char* get_TimeFormat() override { return m_timeFormat.c_str(); }
    const char* get_DateTimeFormat() override { return m_dateTimeFormat.c_str(); }
    const char* get_ReplaceNewline() override { return m_replaceNewline.c_str(); }
    const char* get_StatementDelimiter() override { return m_statementDelimiter.c_str(); }
    const char* get_BooleanRepresentation() override { return m_booleanRepresentation.c_str(); }
    const char* get_ExcludedColumns() override
    {
        return m_hasExcludedColumns ? m_excludedColumns.c_str() : nullptr;
    }
    bool get_OdbcFloatConversion() override { return m_odbcFloatConversion; }
    int get_PrefetchRows() override { return m_prefetchRows; }
    int get_InsertCommitCount() override { return m_insertCommitCount; }
    bool get_DDLOnly() override { return m_ddlOnly; }
    bool get_NonStop() override { return m_nonStop; }
    bool get_ResolveDelimiterConflicts() override { return m_resolveDelimiterConflicts; }
    bool get_ConvertEmptyStringsToNull() override { return m_convertEmptyStringsToNull; }
    bool get_ColumnNamesFirstRow() override { return m_columnNamesFirstRow; }
    bool get_LobInside() override { return m_lobInside; }
    bool get_RemoveTrailSpacesVarchar() override { return m_removeTrailSpacesVarchar; }
    bool get_SqlplusToDate() override { return m_sqlplusToDate; }
    bool get_RemoveNewline() override { return m_removeNewline; }
    bool get_SqlplusExitCmd() override { return m_sqlplusExitCmd; }
    bool get_Db2TimestampFormat() override { return m_db2TimestampFormat; }
    int16_t* get_OutputFormat() override { return &m_outputFormat; }
    int get_ImportSystem() override { return m_importSystem; }
    int64_t get_DataFilePartSize() override { return m_dataFilePartSize; }
    int64_t get_DataFilePartSize2() override { return m_dataFilePartSize2; }
    int get_StartRow() override { return m_startRow; }
    int get_RowCount() override { return m_rowCount; }
    int get_FixFmtColumnGaps() override { return m_fixFmtColumnGaps; }
    void set_HasLastDataFilePart(bool value) override { m_hasLastDataFilePart = value; }
    int* get_DataFilePartCount() override { return &m_dataFilePartCount; }
    IMVDBObjectInfo** get_CurrentTableInfo() override { return &m_currentTable; }
    CODBCManager* get_ODBCManager() override { return m_odbcManager.get(); }
    IMVDBDatabaseSession* get_DatabaseSession() override;
    DB_VERSION_INFO* get_SourceDBVersionInfo() override { return &m_sourceVersion; }
    DB_VERSION_INFO get_TargetDbms() override;
    int CreatePriKeyScriptBuild(IMVDBObjectInfo* table, const char* tableName) override;
    std::string GetOutputDataFileFullName(int partMode) override;
    int GetIniValueLogic(const char* section, const char* key) override;
    std::string GetObjectFullName(IMVDBObjectInfo* object) override;
    int GetTranslatedName(std::string& text, const char* name, const char* parentName, int kind) override;
    int GetTableColumnType(std::string& text, const char* tableName, const RSColumnDesc* column) override;

    // Connection facts for the generated scripts: command line first, then the session, then the
    // product's INI section; a null output is skipped, an unknown section leaves it as it was.
    void GetSourceDBConnectionInfo(const char* section, std::string* host, std::string* database,
                                   std::string* port, std::string* user, std::string* password);
    void GetTargetDBLoginInfo(const char* section, std::string* database, std::string* user,
                              std::string* password);
    void GetTargetPort(const char* section, std::string* port);
    void GetTargetServerName(const char* section, std::string* server);
    // Appends the tool's command path to the command: one shell word for UNIX, double quotes
    // around a path with a blank for Windows.
    void GetBinDirectory(const char* section, std::string& command, const char* tool, const char* subfolder);
    // The folder of the target's tools: looked up once per run on PATH; empty, so that scripts
    // call the tool by its name.
    std::string GetBINOption(DB_VERSION_INFO target);

    // Output names: the same given name gives the same file name for the whole run.
    std::string NormalizeFileName(const std::string& name, bool keepCase);
    // A file name no earlier output name of the run has (numbered when the name was given before).
    std::string NewFileName(const std::string& name, bool keepCase);
    PathManager& GetPathManager() { return m_pathManager; }

    // Project file, /F and /FF: the project XML text and the options document.
    void BuildProjFile(const std::string& scriptList, std::string& project, CopyList& copyList);
    bool NeedConvertInList(IMVDBListT<IMVDBObjectInfo>* list);
    bool NeedConvertInList(IMVDBListT<IMVDBUnknown>* list);
    bool NeedConvertIteration();
    const std::string& GetProjectXml() const { return m_projectXml; }
    const CopyList& GetCopyList() const { return m_copyList; }
    // The options XML the transformers see as "Options"; empty when there is none.
    const std::string& GetOptionsXml() const { return m_optionsXml; }

    // Transformers of the run's stylesheets, and the dependency document.
    int InitTransformHelper(int resourceId, const std::shared_ptr<xml::XMLTransformer>& transformer);
    static int LoadTransformHelper(int resourceId, const std::shared_ptr<xml::XMLTransformer>& transformer,
                                   const std::shared_ptr<xmlDoc>& options);
    std::shared_ptr<xml::XMLTransformer> GetTransformHelper(int resourceId) const;
    int MakeDepend(IMVDBDatabaseSession* session, int objectId);
    static const std::string& GetDependencyText();

    int SetObjectTransformParams(IMVDBObjectInfo* object, std::string& out);
    static std::string MakeFolderEntry(const std::string& path);
    IMVDBListT<IMVDBObjectInfo>* GetObjectList(int kind) const { return m_objectLists[kind].Get(); }
    int DataTypeMapping();
    void TraceTabInfo();
    // The current table's result columns: the descriptor of the i-th exported column (throws -1
    // when the reader has none), how many the exporter exports, the catalog type of a column, the
    // project's or the type rules' type (empty when the source does not describe the column).
    RSColumnDesc& GetColumnDesc(int i);
    int GetExportedColumnCount();
    std::string GetColumnType(const RSColumnDesc& column);
    std::string GetTableColumnTypeFromPrj(const std::string& qualifiedName, const RSColumnDesc& column,
                                          xml::XMLTransformer& transformer);
    // A query table's column list becomes the result set's columns; the source's columns it left
    // out are kept upper-cased until the next call.
    void SetTableColumns(IMVDBObjectInfo* table);
    const std::set<std::string>& GetLeftOutQueryColumns() const { return m_leftOutQueryColumns; }
    // The /OTN name as the current table's target name; then the table's output file base name.
    void SetOutTableName(IMVDBObjectInfo* table);
    std::string SetOutPutTableInfo(IMVDBObjectInfo* table);
    const std::string& GetMessage() const { return m_message; }

    // Read-only views of the run settings.
    CMVCommandLineParser* GetParser() { return m_parser.get(); }
    const std::string& GetDataSource() const { return m_dataSource; }
    const std::string& GetUser() const { return m_user; }
    const std::string& GetPassword() const { return m_password; }
    const std::string& GetTargetDisplayName() const { return m_targetDisplayName; }
    const std::string& GetTargetVersionText() const { return m_targetVersionText; }
    const std::string& GetLogName() const { return m_logName; }
    const std::string& GetMigrationSequenceName() const { return m_migrationSequenceName; }
    int GetMigrationSequence() const { return m_migrationSequence; }
    int GetStatisticsMode() const { return m_statisticsMode; }
    bool GetTrace() const { return m_trace; }
    bool GetProfile() const { return m_profile; }
    bool GetGenerateReports() const { return m_generateReports; }
    bool GetDdlScripts() const { return m_ddlScripts; }
    bool GetCommandFiles() const { return m_commandFiles; }
    const std::string& GetObjectFilter(int kind) const { return m_objectFilters[kind]; }
    const std::string& GetImportDir() const { return m_importDir; }
    const std::string& GetDataFilePartSizeText() const { return m_dataFilePartSizeText; }
    const std::string& GetMySqlLoadOption() const { return m_mysqlLoadOption; }
    bool GetVersionTimestamps() const { return m_versionTimestamps; }
    bool GetSourceIsC() const { return m_sourceIsC; }
    bool GetTargetIsC() const { return m_targetIsC; }
    IMVDBDatabaseInfo2* GetTargetDatabase() const;
    ILog* GetLog() const { return m_log.Get(); }
    // Every password the run knows (command line, environment, INI keys PWD and PWD2).
    std::vector<std::string> GetSecrets() const;

    // The tables of the run (see TableWalk.h): ExportTables forms the set and walks it once.
    void ExportTables();
    int SetAllTables();
    // List mode: the current table's name into the table list file; 0, or -1.
    int WriteToListFile();
    // Closes the table list file after the walk; -1 when its writes failed.
    int CloseListFile();
    CTableWalk& GetTableWalk() { return m_tableWalk; }
    IMVDBTableInfo* GetCurrentTable() const { return m_tableWalk.GetCurrentTable(); }
    // The table's target-side SQL name.
    std::string GetTargetTableName(IMVDBObjectInfo* table, bool omitSchema);
    // Records the table's output file base name from its translated target name (the /OFN value
    // for the first table).
    void SetOutputFilename(IMVDBObjectInfo* table, const std::string& targetName);
    const std::string& GetCurrentOutputFileName() const { return m_currentOutputFileName; }
    std::string GetOutputFileBaseName() override { return m_currentOutputFileName; }
    bool get_StopRequested() override;
    // Prints "Stopped by signal N" (with the table it cut) and answers the run's exit code.
    int PrintStoppedBySignal();
    // Removes the current table's load script and the load files of its data files, as an older
    // run may have left them.
    void RemoveTableLoadFiles();
    // The output file base name recorded for a table; empty when none.
    std::string GetOutputFileBaseName(IMVDBObjectInfo* table) const;
    // The row searches of the table list; -1 when a search has no operator.
    int ProcessRowSearch(const MVDBObjectInfoList& tables);

    // The SQL converter: made once per process (0), -1 when it cannot be loaded or set up.
    // InitConverter throws "MVDBSQLConverter initialization failed." when its Init fails.
    void InitConverter(const char* text);
    // The object's schema, name and ObjectID as the translator's parameters for its conversion.
    void SetTranslator(IMVDBObjectInfo* object);
    IMVDBSQLConverter2* GetConverter() const { return m_converter.Get(); }
    // Per-object conversion: 0 with the target text in out, or -1.
    int ConvertDBObject(IMVDBObjectInfo* object, const std::string& source, std::string& out);
    int ConvertDBObject(const std::string& source, std::string& out);
    int ConvertDBObject(const std::shared_ptr<_xmlDoc>& document, std::string& out);
    int GetTargetText(std::string& out);
    // The text with its marked names in their target form; empty when the conversion fails.
    std::string TranslateScript(const std::string& text);
    void OnConvertError(IMVDBObjectInfo* object);
    // The SELECT text of a table's export: its "SelectClause" option, else the default select; the
    // row count instead when statistics are collected.
    std::string SelectClause(IMVDBTableInfo* table);
    // Distinct unexpected tokens of failed conversions, for the run's parser-error summary.
    const std::set<std::string>& GetParserErrors() const { return m_parserErrors; }
    bool GetDeveloperMode() const { return m_developerMode; }
    // The Java framework of converted JSF screens under src/ of the output folder.
    void WriteJsfFramework();
    // Copies the copy list's files into the output folder.
    void CopyUnchangedFiles();
    // The settings XML the converter's Init receives: options, the source objects' DatabaseInfo
    // and the extra text; throws the int -1 when the DatabaseInfo cannot be built.
    std::string GetConverterSettingsXml(const char* text);
    // Another session for the run (tests) and another converter library file (a path with "/").
    void SetDatabaseSession(IMVDBDatabaseSession* session) { m_session = session; }
    void SetConverterLibrary(const std::string& path) { m_converterLibrary = path; }
    // Written objects (see ObjectOutput.h): the run's set, per kind and counted without excluded ones.
    OutputObjectSet& GetOutputObjectSet() { return m_outputObjects; }
    MVDBObjectInfoList GetOutObjects(int kind);
    unsigned GetOutObjectCount(int kind);
    // The identifier XML of a schema-qualified name for the translator; kept in the run's map.
    std::string GetTranslatedObjectName(const std::string& name, int kind);
    // The table as its DDL files' headers name it: where the target has no schemas, by the name
    // its schema's table got there (s2.t may arrive as t2).
    std::string GetTranslatedTableHeaderName(IMVDBObjectInfo* table);
    // That name resolved now and made safe for a comment line of the target's DDL files.
    std::string GetTableHeaderCommentName(IMVDBObjectInfo* table);
    // Between PostgreSQL and MySQL: the schemas of the objects the run reads, noted before they are
    // written; a source schema's target as the DDL writes it, empty when it stays; from PostgreSQL
    // to PostgreSQL, a text with the names of those the run moves elsewhere (/OSN) in their target
    // schema; and the line a script starts with so that its objects, and names the source wrote
    // without a schema, reach the target's: "USE x;" for MySQL, "SET search_path TO x, public;"
    // for PostgreSQL (from PostgreSQL only when public moves), else empty.
    void NoteRunSchemas();
    std::string TargetSchema(const std::string& schema);
    std::string MoveSchemaNames(const std::string& text);
    std::string MovedSearchPath();
    // Between PostgreSQL servers, the line a routine's script starts with so that the names its
    // body writes without a schema (a type, a table) reach its own schema's objects, which the
    // server looks up when it creates the routine: "SET search_path TO s, public;"; else empty.
    std::string RoutineSearchPath(IMVDBObjectInfo* object, int kind);
    // The list's objects in output order (see FlattenObjectList); out is replaced.
    MVDBObjectInfoList& CreateFlatObjectList(MVDBObjectInfoList& out, IMVDBListT<IMVDBObjectInfo>* list);
    // Opens an object's output file in the target's and the grouping's mode; null on failure.
    FILE* CreateObjectFile(const std::string& path);
    // The text as a comment block of the target, headed by header (see ObjectConversion.h).
    void CommentSQLCode(std::string& text, int kind, bool isJava, const std::string& header);
    // The database comparison (see Comparison.h).
    Comparison& GetComparison() { return *m_comparison; }
    std::vector<std::string>& CreateTemplateListsForCompare(std::vector<std::string>& out, bool first,
                                                            const std::string& projectXml);
    MVDBObjectInfoList& GetObjects(MVDBObjectInfoList& out, IMVDBPtr<IMVDBDatabaseSession>& session,
                                   bool first,
                                   IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> (&lists)[kObjectKindCount],
                                   const std::string& dataSource, const std::string& user,
                                   const std::string& password);
    // Converts the objects [first, last) into their "TargetScript" (see ObjectConversion.h); 0, or
    // -1 when the converter failed for one.
    int ConvertObjects(std::vector<IMVDBObjectInfo*>::const_iterator first,
                       std::vector<IMVDBObjectInfo*>::const_iterator last);
    int ConvertObjects(MVDBObjectInfoList::const_iterator first, MVDBObjectInfoList::const_iterator last);
    // Extracts, converts and writes every changed object of the list (see ObjectWalk.h); 0.
    int ExtractObjects(const MVDBObjectInfoList& list);
    // Project-only: the converter side of the loop and the walk.
    void SetObjectConverterHooks(const ObjectConverterHooks& hooks) { m_converterHooks = hooks; }
    // Fills the hooks no caller set with this run's converter (ConvertDBObject, OnConvertError,
    // SetTranslator, TranslateScript).
    void UseConverterInObjectWalk();
    std::string MultiprocessingOption();
    // Writes the object's "TargetScript" into its own file (or the group file) with the header lines
    // and the target's terminator, then makes its import script; 0, or -1 when the file cannot be
    // written. Extension empty for the default.
    int WriteObject(IMVDBObjectInfo* object, const std::string& baseName, const std::string& schema,
                    const std::string& name, const std::string& extension);
    // Project-only: the generator of per-object import scripts (none: no header commands, no scripts).
    void SetObjectScriptFrame(class ObjectScriptFrame* frame) { m_scriptFrame = frame; }
    bool GetMySqlDelimiter() const { return m_mysqlDelimiter; }
    // The base name of the object's output file (see MakeObjectFileName).
    std::string GetObjectFileName(const std::string& schema, const std::string& name, int kind,
                                  IMVDBObjectInfo* object);
    std::string GetObjectFileName(int kind, IMVDBObjectInfo* object);
    // The names of the written objects that depend on the object, ten to a line.
    void GetReferenceString(std::string& text, IMVDBObjectInfo* object, const std::string& indent);
    // The per-kind section of the import script for [first, last) into file; -1 when the write fails.
    int WriteObjectsShellSection(int kind, MVDBObjectInfoList::const_iterator first,
                                 MVDBObjectInfoList::const_iterator last, FILE* file,
                                 const ShellSectionStyle& style);
    // The import-all section into file; -1 when a write fails.
    int WriteObjectsShellSectionAll(FILE* file, const ShellSectionStyle& style);
    // The written functions the run's tables use (see TieTableRoutines) with the functions they use,
    // in dependency order: the import makes them before the tables. One that uses a table of the
    // run, or uses such a function, goes into amongTables under the table it is made before (right
    // after the last table it reads); one that uses a view, or comes after every table, is left to
    // its own step.
    MVDBObjectInfoList
    FunctionsBeforeTables(std::map<IMVDBObjectInfo*, MVDBObjectInfoList>* amongTables = nullptr);
    // Project-only: the group files of a two-step run.
    void SetScriptGroups(const std::vector<ScriptGroup>& groups);
    // The file of a converted script or application source: name and extension by the products,
    // the text as it is (a bitmap resource as its bytes); 0, or -1 when it cannot be written.
    int WriteScriptObject(IMVDBObjectInfo* object, const std::string& baseName, const std::string& name,
                          const std::string& text);

    // The table step of the walk: the table's export, DDL files, import script and log block; 0,
    // or -1 when a step failed (or the value of an int thrown inside it).
    int Convert(IMVDBTableInfo* table, MVDBObjectInfoList::const_iterator first,
                MVDBObjectInfoList::const_iterator last);
    void WriteLogForTable();
    // Header lines of a table's constraints file.
    void WriteConstraintsFileHeader(std::string& out, const std::string& target, time_t time);
    // Commands that head every SQL file of the target; possibly empty.
    std::string GetHeaderCommandsForSQLfiles();
    // Statistics statements after a table's indexes (DB2 only).
    void WriteAnalyzeStats(std::string& out);
    // Project-only: the run's import script generator and the settings it reads and switches off.
    DDLGenerator& GetDDLGenerator();
    time_t GetRunStartTime() const { return m_startTime; }
    void SetVersionTimestamps(bool on) { m_versionTimestamps = on; }
    void SetSqlplusExitCmd(bool on) { m_sqlplusExitCmd = on; }
    bool GetExportConstraintsForQueries() const { return m_exportConstraintsForQueries; }
    bool GetSkipExportIfDataFilesExist() const { return m_skipExportIfDataFilesExist; }
    // Asks the converter for its translator information again and names the query (none: the name
    // stays); the development mode of the translator.
    void SetTranslatorQueryName(const char* name);
    void SetTranslatorDevelopmentMode(bool on);
    // Import scripts (see ImportScripts.h): the writers' view of the run, the data file names,
    // the output files and the run-wide scripts.
    WriterSettings GetImportWriterSettings();
    std::shared_ptr<const OracleWriterSettings> GetOracleWriterSettings(const WriterSettings& writer);
    // Oracle identity columns (OraIdentity.h): the current table's kept "_id.sql" text, the
    // PostgreSQL sequence a serial column of schema.table draws from, and the script's file.
    std::string& OraIdentityScript() { return m_oraIdentityScript; }
    std::string CreateOraSequenceName(const std::string& schema, const std::string& table);
    // The identity column of a DB2 source table, read through its query set; empty when none.
    std::string CreateOraIdentityName(const std::string& schema, const std::string& table);
    bool WriteOraIdentityColumn();
    // A PostgreSQL serial column's trigger, kept until the pass's tables are done and then
    // written and called like a converted trigger.
    void AddIdentityTrigger(const std::string& schema, const std::string& name, const std::string& text);
    void WriteIdentityTriggers();
    std::string& GetOutputDataFileName(std::string& out, int partSelector);
    void GetNormalizedPath(const std::string& path, std::string& buffer, char quote);
    FILE* CreateOutFile(const std::string& path, const std::string& context);
    std::string& GetRefTablesString(std::string& out, const MVDBObjectInfoList& objects);
    int WriteObjectsImportInitializationShellSection(const MVDBObjectInfoList& objects, FILE* file,
                                                     const std::string& replacement,
                                                     const std::string& prefix, const std::string& afterLine,
                                                     const std::string& closing,
                                                     const std::string& closingPrefix);
    void CreateGeneralScripts();
    void CreateGeneralShellScript();
    void CreateGeneralCmd();
    // Project-only: the current table's import script and load files, written after its DDL
    // files (output name and data part counter as the export left them); 0, or -1.
    // With names, nothing is written: the names of the files the script would be and run are given.
    int WriteTableImportScript(IMVDBObjectInfo* table, bool hasIndexes, bool hasConstraints,
                               std::vector<std::string>* names = nullptr);
    // Project-only: the current table's data files as its export named them (each part, then the
    // delimiter-conflict files that exist).
    std::vector<std::string> GetTableDataFiles();
    // Project-only: the table whose export did not end leaves nothing that loads part of it: its
    // data files become "<file>.partial", its load script and load files are removed, and the
    // console names the table. Also for a run that a signal stops in the middle of a table.
    void SetAsideFailedTable(IMVDBObjectInfo* table);
    GeneralScriptSettings GetGeneralScriptSettings(ScriptForm form);
    void WriteLanguageScript(const WriterSettings& writer);
    // Project-only: the statements that make a PostgreSQL source's extensions (and their schemas) on a
    // PostgreSQL target, one a line; empty for other runs.
    std::string SourceExtensionsSql();
    // Project-only: the statements that make, on a PostgreSQL target, the schemas other than public
    // that the run's objects are written into, one a line.
    std::string TargetSchemasSql();
    // A same-product run's grants on its objects as their own script; its name, or empty for none.
    std::string WriteGrantsScript(const WriterSettings& writer);
    const std::string& GetShellLocation() const { return m_shellLocation; }
    std::string GetStartTimeText() const;
    // The current table's primary-key script (CreatePriKeyScriptBuild) and the text cleared with it.
    const std::string& GetPriKeyScript() const { return m_priKeyScript; }
    // Makes the run's per-object import scripts unless a frame was set.
    void UseImportScriptFrame();

    // RunContext
    Migrava* Driver() override { return this; }
    bool HasCommand(const char* name) const override;
    const std::string& OutputFolder() const override { return m_outputFolder; }
    const std::string& ReportFolder() const override { return m_reportFolder; }
    const std::string& GetDataSource2() const override { return m_dataSource2; }
    const std::string& GetUser2() const override { return m_user2; }
    const std::string& GetPassword2() const override { return m_password2; }
    const std::string& TargetHost() const override { return m_targetHost; }
    const std::string& TargetDatabaseName() const override { return m_targetDatabaseName; }
    bool& GenerateReports() override { return m_generateReports; }
    std::vector<std::string>& ObjectFilters() override { return m_objectFilters; }
    IMVDBPtr<IMVDBDatabaseSession>& SourceSession() override { return m_session; }
    bool SessionConnected() const override { return m_sessionConnected; }
    DB_VERSION_INFO& SourceVersion() override { return m_sourceVersion; }
    ObjectListArray& ObjectLists() override { return m_objectLists; }
    std::string CommandValue(const char* name) const override;
    bool HasSelect() const override { return m_hasSelect; }
    const std::string& SelectFileName() const override { return m_selectFileName; }
    bool TwoSteps() const override { return m_twoSteps; }
    std::string& ProjectXml() override { return m_projectXml; }
    const std::shared_ptr<xmlDoc>& OptionsDocument() const override { return m_optionsDocument; }
    std::set<int>& NotSupportedKinds() override { return m_notSupportedKinds; }

private:
    // The option's value, else the INI key's (when the option is absent), else the default.
    std::string ValueOrIni(const char* option, const char* section, const char* key, const std::string& def);
    // Where ValueOrIni took its value: the option's name, or "[section] key".
    std::string ValueSource(const char* option, const char* section, const char* key) const;
    // Reports a value the run does not know through the log and answers -1.
    int RejectValue(const std::string& value, const std::string& where, const std::string& known);
    std::string IniText(const char* section, const char* key, const std::string& def = std::string());
    bool IniYes(const char* section, const char* key);
    bool IniNo(const char* section, const char* key);
    void DisconnectOnce();
    int SetParamsBody();
    // Creates the output folder and tries the log file; answers the one-line failure or "".
    std::string ProbeOutputFiles();
    // Reports what makes the run fail before it connects (the output folder, the log file, the
    // project file): one line, answers -1; 0 when all is well.
    int CheckRunInputs();
    // The project file the run reads (the current folder, then the output folder) and its text;
    // answers 0, an OS error code, or -1 when the file is no project document.
    int ReadProjectFile(std::string& path, std::string& text);

    // Command line
    std::unique_ptr<CMVCommandLineParser> m_parser;
    int m_argc = 0;
    char** m_argv = nullptr;
    CSystemError m_systemError;

    // Components
    IMVDBPtr<IMVDBManager2> m_manager;
    IMVDBPtr<IMVDBDatabaseSession> m_session;
    bool m_sessionConnected = false;
    IMVDBPtr<ILog> m_log;
    IMVDBPtr<IProfiler> m_profiler;
    IMVDBPtr<CMVDBDatabaseInfo> m_targetDatabase;
    std::unique_ptr<CExportDelimiters> m_delimiters;
    IMVDBObjectInfo* m_currentTable = nullptr;

    // Connection
    std::string m_dataSource, m_user, m_password;
    std::string m_dataSource2, m_user2, m_password2;
    std::string m_targetHost, m_targetDatabaseName, m_targetUser, m_targetPassword;
    std::string m_pdqPriority;

    // Products
    DB_VERSION_INFO m_sourceVersion;
    DB_VERSION_INFO m_targetVersion;
    std::string m_targetDisplayName;
    std::string m_targetVersionText;
    bool m_sourceIsC = false;
    bool m_targetIsC = false;

    // Objects and query
    std::vector<std::string> m_objectFilters = std::vector<std::string>(kObjectKindCount);
    std::string m_selectClause;
    bool m_hasSelect = false;
    std::set<std::string> m_leftOutQueryColumns;
    std::string m_selectFileName;
    std::string m_tableListFilter;

    // Folders and files
    std::string m_iniPath;
    std::string m_outputFolder, m_lobDir, m_importDir, m_importLobDir;
    std::string m_outFilesName, m_outTextFileName;
    bool m_hasOutTextFile = false;
    std::string m_logName = "migrava.log";
    std::string m_outputFailure; // the output folder or log file cannot be written
    std::string m_reportFolder = "reports";
    std::string m_tableListFile, m_generalCommandFile, m_errorFile;
    std::string m_shellLocation = "/bin/sh";

    // Formats
    int m_importSystem = 2;
    int m_migrationSequence = 1;
    std::string m_migrationSequenceName = "Clean";
    int16_t m_outputFormat = 0;
    char m_decimalPoint = 0;
    std::string m_statementDelimiter = ";";
    std::string m_dateFormat, m_timeFormat, m_dateTimeFormat;
    std::string m_replaceNewline, m_booleanRepresentation = "Default";
    std::string m_excludedColumns;
    bool m_hasExcludedColumns = false;
    std::string m_dataFilePartSizeText;
    int64_t m_dataFilePartSize = 0, m_dataFilePartSize2 = 0;
    std::string m_mssqlCodePage;
    int m_mssqlBatchSize = 1000;
    std::string m_mysqlLoadOption;
    std::string m_replaceNotAllowed, m_replaceNotAllowedFirst;
    bool m_removeNotAllowed = false, m_removeNotAllowedFirst = false;

    // Numbers and flags
    int m_cacheObjectsCount = -1; // /CNCACHE or [common] cache_objects_count; -1: the session's own
    int m_startRow = 1, m_rowCount = -1, m_prefetchRows = 1000, m_insertCommitCount = 0,
        m_fixFmtColumnGaps = 0;
    int m_dataFilePartCount = 0;
    bool m_hasLastDataFilePart = false;
    bool m_ddlOnly = false, m_nonStop = false, m_resolveDelimiterConflicts = true;
    bool m_convertEmptyStringsToNull = false, m_columnNamesFirstRow = false, m_lobInside = false;
    bool m_removeTrailSpacesVarchar = false, m_sqlplusToDate = true, m_removeNewline = false;
    bool m_sqlplusExitCmd = true, m_db2TimestampFormat = true, m_odbcFloatConversion = true;
    bool m_convertIdentity = true, m_convertIndexes = true, m_exportConstraintsForQueries = true;
    bool m_skipExportIfDataFilesExist = false;
    bool m_ddlScripts = true, m_commandFiles = true, m_replicationConvert = false, m_versionTimestamps = true;
    bool m_generateReports = true, m_trace = false, m_profile = false;
    bool m_developerMode = false, m_parseOnly = false, m_twoSteps = false;
    int m_statisticsMode = 0;
    std::string m_outputSchema;
    bool m_emptySchema = false;

    // Objects of a MySQL source whose DEFINER or SQL SECURITY another target leaves out: one
    // report line for the run.
    int m_definersLeftOut = 0;

    // Control of the run by another program
    StopEvent m_stopEvent;
    std::string m_stoppedTable; // the table a stop signal cut
    std::unique_ptr<Mve::MVControlChannel> m_controlChannel;
    bool m_hadControlChannel = false;

    // Output naming, connection facts and libraries
    PathManager m_pathManager;
    bool m_binOptionKnown = false;
    std::string m_binOption;
    IMVDBPtr<IMVDBUnknown> m_exporter;
    std::unique_ptr<CODBCManager> m_odbcManager;
    // The options document (m_optionsXml parsed once) for every transformer that takes the options.
    std::shared_ptr<xmlDoc> m_optionsDocument;
    std::string m_message;

    // Project, options and the run's transformers (by stylesheet resource id)
    std::string m_projectXml;
    CopyList m_copyList;
    std::string m_optionsXml;
    // Loaded at first use, with the options document of InitTransformHelpers' time.
    struct TransformHelperRow
    {
        int id = 0;
        std::shared_ptr<xml::XMLTransformer> transformer;
        bool tried = false;
    };
    mutable std::vector<TransformHelperRow> m_transformers;
    std::shared_ptr<xmlDoc> m_transformOptions;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> m_objectLists[kObjectKindCount];

    std::set<int> m_notSupportedKinds;
    int m_selectedTableCount = 0;
    // A table of the walk failed or was not reached: the run's result is a failure.
    bool m_tableFailed = false;
    time_t m_startTime = 0;
    int m_conversionPass = 0;

    // The tables of the run, the list file of list mode and the output file base names.
    CTableWalk m_tableWalk;
    std::unique_ptr<CTableListFile> m_listFile;
    std::string m_currentOutputFileName;
    // The current table's name as the converter translated it; empty without a translation.
    std::string m_currentTargetTableName;
    bool m_tablesWalked = false;
    std::map<int32_t, std::string> m_outputFileBaseNames;
    std::map<std::string, int32_t> m_outputFileBaseNameOwners; // which table holds each base name
    // The file name each code object got, by kind and ObjectID: objects of one name stay apart.
    std::map<std::pair<int, int32_t>, std::string> m_objectFileNames;
    std::unique_ptr<class CRowSearch> m_rowSearch;

    // The SQL converter, its translator settings and the conversion's state.
    IMVDBPtr<IMVDBSQLConverter2> m_converter;
    IMVDBPtr<IMVDBSQLConverter2> m_preloadedConverter; // made by PreloadConverter, taken once
    IMVDBPtr<IMVDBSQLTranslatorInfo> m_translatorInfo;
    std::set<std::string> m_parserErrors;
    bool m_progressLine = false;
    std::string m_currentFileName;
    int m_extractionPass = 0;
    std::string m_converterLibrary;
    // Written objects and the translated-name map.
    OutputObjectSet m_outputObjects;
    std::string m_oraIdentityScript;
    struct IdentityTrigger
    {
        std::string schema, name, text;
    };
    std::vector<IdentityTrigger> m_identityTriggers;
    std::map<std::string, std::string> m_translatedObjectNames;
    // The last table header name translated (its name text, the comment text), until the next
    // objects are converted: the DDL, constraint and index files of a table name it alike.
    std::pair<std::string, std::string> m_tableHeaderName;
    // The run's schemas, each with its target schema as the DDL writes it once asked.
    std::map<std::string, std::string> m_runSchemas;
    // The run's objects code may name by (schema, name), each with its kind and its target name once
    // asked (empty: the name stays, its schema moving as the schema does).
    std::map<std::pair<std::string, std::string>, std::pair<int, std::string>> m_runObjects;
    // Access views converted so far, each with the names its statement uses (upper case).
    std::vector<std::pair<IMVDBPtr<IMVDBObjectInfo>, std::set<std::string>>> m_accessViewNames;
    ObjectConverterHooks m_converterHooks;
    // The target's grammar reading each converted view, routine and trigger back (MySQL and
    // PostgreSQL targets), loaded on first use.
    std::shared_ptr<class TargetReadBack> m_targetReadBack;
    class ObjectScriptFrame* m_scriptFrame = nullptr;
    // The rooms' own classes.
    std::unique_ptr<Comparison> m_comparison;
    std::unique_ptr<RunReports> m_reports;
    std::unique_ptr<SourceStructureReader> m_structure;
    bool m_mysqlDelimiter = false;
    std::vector<ScriptGroup> m_scriptGroups;
    std::unique_ptr<DDLGenerator> m_ddlGenerator;
    time_t m_generationTime = 0;
    std::shared_ptr<class ObjectScriptFrame> m_importScriptFrame;
    std::string m_priKeyScript, m_priKeyScript2;
    // The group command files this run has written (grouping writes each once).
    std::set<std::string> m_groupScriptFiles;
    // The object whose import script the frame is writing, with its own schema and name.
    IMVDBObjectInfo* m_scriptObject = nullptr;
    std::string m_scriptObjectSchema, m_scriptObjectName;

public:
    // The name an object's import script shows: its target name, else its own schema and name.
    std::string GetScriptObjectName(const std::string& baseName, int kind, bool batch);
};
