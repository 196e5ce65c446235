// Import scripts of a run: the per-table and per-object scripts with their steps, the commands of
// the target's own tools (psql, mysql, dbaccess ...), the load files those commands read, and the
// run-wide script. Builders answer texts; the caller writes the files.
//
// Passwords never appear in a generated text: psql reads PGPASSWORD, mysql MYSQL_PWD, nzsql
// NZ_PASSWORD, and a tool that takes a password only as an option gets the environment variable
// MIGRAVA_<SECTION>_PWD expanded when the script runs.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

struct OracleWriterSettings;

enum class ScriptForm
{
    Shell, // UNIX import system: ".sh", LF ends
    Batch  // Windows import system: ".bat", CR LF ends
};

// The family of writers a target uses; Other: its writers are not part of this build.
enum class WriterFamily
{
    None,
    Postgres,
    Netezza,
    MySQL,
    Ingres,
    Informix,
    Oracle,
    Other,
    SqlServer,
    Sybase,
    DB2,
    HiRDB,
    Batch,    // the SQL batch program: ANSI, Access, Pervasive
    Teradata, // BTEQ files (command files only)
    NonStop,  // mxci and import
    Hana,     // hdbsql with IMPORT control files
    Neoview,  // the Neoview utility and Transporter control files
    Solid,    // solsql, solload and its control files
    Ants      // antscmd and impexp
};

// One row of the target-to-writer table.
struct TargetWriterEntry
{
    int targetId = -1;
    const char* ddlWriter = nullptr;  // writer names, for the log
    const char* loadWriter = nullptr; // null: the target has no load writer
    WriterFamily family = WriterFamily::None;
    bool shell = true; // writes commands into ".sh" scripts
};

// The row of a target id; false for an id the table does not list.
bool FindTargetWriters(int targetId, TargetWriterEntry& entry);
// True when this build writes the target's tool commands.
bool WritersBuilt(WriterFamily family);
// The INI section of a target ("postgre", "mysql" ...); empty for others.
std::string TargetSection(int targetId);
// The environment variable a generated script reads the target password from.
std::string PasswordVariable(int targetId);

// The data migrator's view of the run (USE_DATA_MIGRATION_TOOL).
struct DataMigratorSettings
{
    bool on = false;           // the import step runs the data migrator
    std::string programFolder; // BIN_DIRECTORY_DATA_MIGRATOR; empty: found on PATH
    std::string dir;           // [common] dir
    int sourceId = -1, targetId = -1;
    std::string sourceHost, sourceDatabase, sourceUser, sourcePort;
    std::string targetHost, targetDatabase, targetUser, targetPort;
    bool sourcePasswordSet = false, targetPasswordSet = false;
    std::string targetPasswordVariable; // the target password's variable
    std::string encoding, table, projectFile;
    int prefetch = 1000, commit = 1000, rowsPerInsert = 0;
    bool truncate = true, disableTriggers = true, disableConstraints = true;
};

// An exported column as the load and format files describe it.
struct LoadColumn
{
    std::string name; // the target name
    int sqlType = 12;
    long displaySize = 0;
    long columnSize = 0;
    std::string targetType;    // the target type's text ("VARCHAR(40)")
    bool geometryText = false; // a geometry value exported as text
    std::string type;          // the type name ("VARCHAR", "INTEGER" ...)
    int length = 0;            // the column size, at most 64000
};

// What the tool writers read of the run.
struct WriterSettings
{
    int targetId = 7;
    int targetMajor = -1, targetMinor = -1; // -1: the newest the catalogs know
    ScriptForm form = ScriptForm::Shell;
    std::string toolFolder; // INI "bin"; empty: the tool is found on PATH
    std::string toolPrefix; // the driver's tool command prefix
    std::string host, user, port, database;
    bool trustedConnection = false; // no password is needed
    std::string importDir;          // where the data files lie when the script runs
    std::string columnDelimiter = ",";
    std::string lineDelimiter = "\n";
    int outputFormat = 0; // 0 CSV, 2 TAB, 4 INS ...
    std::string statementDelimiter = ";";
    // MySQL and Ingres
    bool preserveComments = false;
    bool importFromClient = true;
    bool enableLocalLoad = false;
    std::string characterSet; // CHARACTER_SET; empty: utf8mb4 for MySQL
    std::string loadOption;   // "data_load_option": kept when it holds REPLACE or IGNORE
    bool objectHoldsRoutine = false;
    // The current table: its target name, its data files (parts in order) and its
    // delimiter-conflict files (parts in order, none when no row conflicted).
    std::string tableName;
    std::vector<std::string> dataFiles;
    std::vector<std::string> conflictFiles;
    // What the exporter wrote in a conflict file's rows in place of the delimiters.
    std::string columnPlaceholder = "__MIGRAVA_CDEL__";
    std::string linePlaceholder = "__MIGRAVA_LDEL__";
    // Header commands of generated SQL files (Informix load file).
    std::string sqlHeader;
    // SQL Server, Sybase, DB2 and HiRDB
    int targetSubType = -1;
    std::string targetVersionText;
    bool passwordGiven = false;      // a target password is set: the script reads it from its variable
    std::string outputName;          // the table's output base name (format files)
    std::string maxErrors, codePage; // mssql "max_errors", "code_page"
    long batchSize = 1000;           // mssql "batch_size"
    long prefetchRows = 1000;
    bool dateFormatsSet = false; // a date, time or date-time format is set
    bool hasIdentity = false;
    std::string targetObjectSchema, targetObjectName; // Sybase bcp
    std::string iqHost = "localhost";                 // sybase "iq_host"
    std::vector<LoadColumn> columns;
    std::string tableDDL; // the table's target DDL
    // The columns the data file holds, as the load names them, when it holds fewer than the
    // table (generated columns the target computes); empty: every column.
    std::string loadColumnList;
    int sourceId = -1;
    long maxLongData = 0;
    std::string modifiedByOptions;
    bool useLoadCommand = false, loadFromClient = true, loadNonrecoverable = false;
    std::string importOption = "insert", db2LoadOption = "insert";
    char decimalPoint = 0;
    int columnGap = 0;
    bool lobFiles = false; // LOB values were written to LOB files
    std::string importLobDir;
    bool columnNamesFirstRow = false;
    DataMigratorSettings migrator;
    // Teradata, HP NonStop, Pervasive: the server, the table's columns and objects, whether the
    // BTEQ file loads the data, the output schema and the MicroKernel data folder.
    std::string serverName;
    bool exportData = true;
    bool tableHasIndexes = false, tableHasConstraints = false;
    std::string outSchema;
    std::string dataDir;
    int sequence = 0; // the table frame's migration sequence; 0 outside a table frame
    // SAP HANA and Neoview: the delimiters as control files write them ("\\n"), whether the line
    // delimiter is the standard one, and the enclosing
    // character; the session's INSTANCE_NUMBER, USE_STATEMENT_DELIMITER and EMPTY_SCHEMA; the
    // Transporter's loader host.
    std::string columnDelimiterText = ",";
    std::string lineDelimiterText = "\\n";
    bool lineDelimiterIsDefault = true;
    char quoteChar = '"';
    std::string instanceNumber;
    bool useStatementDelimiter = false;
    bool emptySchema = false;
    std::string loaderHost = "localhost";
    // Where writers report a data file their tool cannot load (null: not reported).
    std::vector<std::string>* warnings = nullptr;
    // Oracle: the SQL*Plus and SQL*Loader settings and the table's control-file columns.
    std::shared_ptr<const OracleWriterSettings> oracle;
};

// Whether file is one of the current table's delimiter-conflict files.
inline bool IsConflictFile(const WriterSettings& s, const std::string& file)
{
    return std::find(s.conflictFiles.begin(), s.conflictFiles.end(), file) != s.conflictFiles.end();
}

// One command of a step: the command, what it runs and the log its output goes to.
struct ToolCommand
{
    std::string command;
    std::string step; // the file the command runs
    std::string log;
    bool scanLog = false;      // the tool may exit 0 after errors: its new log lines are checked
    bool scanWarnings = false; // with scanLog: a statement's warnings (rows changed on the way) fail it too
    bool utf8Client = false;   // psql: the client encoding is UTF8
    int failFrom = 1;          // exit codes from this value fail the step
    bool verbatim = false;     // written as it stands: a comment or an echo line
};

struct ToolText
{
    std::string description; // completes the frame's echo line ("the PostgreSQL COPY command\n\n")
    std::vector<ToolCommand> commands;
    std::string note; // script text after the commands (a file the tool cannot load)
};

// A file that a load writer asks for beside the script.
struct GeneratedFile
{
    std::string name;
    std::string text;
};

// The tool path of a section's tool ("psql", "mysql" ...): the prefix, the folder and the file.
std::string ToolPath(const WriterSettings& settings, const std::string& tool);

// The DDL command that runs name + suffix + ".sql"; printTool adds the description.
ToolText DDLCommand(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                    bool printTool, int objectKind);
// The same with the files the command reads beside the script (Teradata BTEQ files).
ToolText DDLCommand(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                    bool printTool, int objectKind, std::vector<GeneratedFile>& files);
// The load commands of the current table's data files and the load files they read.
ToolText LoadCommands(const WriterSettings& settings, std::vector<GeneratedFile>& files);

// Load-file texts (PostgreSQL's and MySQL's in ImportPostgreSQL.h and ImportMySQL.h).
std::string NetezzaLoadFileText(const WriterSettings& settings, const std::string& dataFile, bool csv);
std::string InformixLoadFileText(const WriterSettings& settings, const std::string& dataFile);
// The load file of a data file: "t.txt" gives "t.ldi", any other name gets ".ldi" added.
std::string LoadFileName(const std::string& dataFile);
// Informix: "t.txt" gives "t_load.sql", any other name gets "_load.sql" added.
std::string InformixLoadFileName(const std::string& dataFile);

// Commands as script text: each command, its log and its failure check.
std::string RenderCommands(const ToolText& text, ScriptForm form);
// The functions a shell script's steps call (mv_mark, mv_check).
std::string ShellStepFunctions();

// Shell and command-file words.
std::string ShellQuote(const std::string& word);
std::string BatchQuote(const std::string& word);
// A literal of SQL text in single quotes: MySQL escapes backslashes too.
std::string SqlLiteral(const std::string& text, bool backslashes);

// Migration sequences.
enum MigrationSequence
{
    kClean = 1,
    kFast = 2,
    kReady = 3,
    kReplication = 4
};

// What the table frames read of the run.
struct TableScriptSettings
{
    int sequence = kClean;
    bool noDDL = false;
    bool ddlOnly = false;
    int outputFormat = 0;
    std::string name;            // the table's output name
    std::string tableTargetName; // the table's target name, shown in the echo line
    std::string targetName;      // the target product's display name
    std::string shellLocation = "/bin/sh";
    bool banner = true;
    std::string versionText;
    std::string timeText; // ctime form, newline included
    bool hasIndexes = false, hasConstraints = false;
    bool grouping = false;
    std::string generalCmdName; // grouping: the command file's name
    std::string groupFileBase = "db_sql_all";
    bool needConvert = true, needCreateDDL = true;
    bool useDataMigrator = false;
};

// The table's import script; false (nothing to write) for a target id above 35 or one whose
// writers this build lacks. files gets the load files of the data step. Batch texts end lines
// with CR LF.
bool BuildTableScript(const TableScriptSettings& table, const WriterSettings& writer, std::string& text,
                      std::vector<GeneratedFile>& files);
// The script's file name: NAME + ".sh" or ".bat" (grouping: the general command file's name).
std::string TableScriptFileName(const TableScriptSettings& table, ScriptForm form);

// What the per-object frames read.
struct ObjectScriptSettings
{
    std::string fileName;   // the object's file base name
    std::string kindText;   // "stored procedure" ...
    std::string objectName; // "schema.name" or the name
    int kind = -1;
    std::string targetName;
    std::string shellLocation = "/bin/sh";
    bool banner = true;
    std::string versionText, timeText;
};
bool BuildObjectScript(const ObjectScriptSettings& object, const WriterSettings& writer, std::string& text);
// The same with the files the script reads beside it.
bool BuildObjectScript(const ObjectScriptSettings& object, const WriterSettings& writer, std::string& text,
                       std::vector<GeneratedFile>& files);

// The run-wide script.
struct GeneralScriptSettings
{
    ScriptForm form = ScriptForm::Shell;
    std::string name; // empty: migrava_all.sh / migrava_all.bat
    bool nameGiven = false;
    std::string shellLocation = "/bin/sh";
    bool banner = true;
    std::string versionText, timeText;
    std::string targetName;
    int targetId = 7;
    int sequence = kClean;
    bool dataOnly = false;
    int tableCount = 0;
    int convertedCount = 0;
    std::vector<std::string> failedTables;    // source names of the tables that failed, in order
    std::vector<std::string> tableScripts;    // base names of converted, not excluded tables in order
    std::vector<std::string> tableReferences; // batch: the reference line of each table
    // The step run before each table's (may be empty), and one more after the last table.
    std::vector<std::string> beforeTableSteps;
    int viewTriggerProcedureCount = 0;
    int objectCount = 0;       // output triggers, procedures and views, for the "below 2" rule
    bool passwordStep = false; // PostgreSQL family: password_info is called
    std::string initSection;   // the initialization objects' calls
    std::string kindSections; // the Default, Rule, UserDefinedType, Sequence (and batch UserAccount) sections
    std::string allSection;   // the remaining objects
    std::string afterImport;  // batch: "gcmd_after_imp_cmd"
    std::string grantsScript; // the grants step's script, run last; empty: none
};
// False when the form writes nothing.
bool BuildGeneralScript(const GeneralScriptSettings& settings, std::string& text);
std::string GeneralScriptName(const GeneralScriptSettings& settings);
// The general script of a comparison: the batch program runs the patch on the second database
// with that database's password (MIGRAVA_PASSWORD2) handed over as MIGRAVA_PASSWORD. The command
// file names the program and the patch as given; the shell script runs from its own folder, where
// the program and the patch lie.
std::string ComparisonPatchScript(ScriptForm form, const std::string& program, const std::string& dsn,
                                  const std::string& user, const std::string& patch);

// PostgreSQL family: the language script and its SQL, and the password check script.
std::string LanguageScriptText(const WriterSettings& settings);
std::string LanguageSqlText(int major, int minor);
std::string PasswordScriptText(const WriterSettings& settings);
// The grants step: each statement run on its own, each failure named, the count at the end; the
// script fails when one did. The command file reads the statements from kGrantsStatementsFile.
std::string GrantsScriptText(const WriterSettings& settings, const std::vector<std::string>& statements);
// The command file's statements, one a line.
std::string GrantsStatementsText(const std::vector<std::string>& statements);
extern const char kGrantsStatementsFile[];
// Dotted versions compared as numbers: negative, 0 or positive.
int CompareVersions(const std::string& left, const std::string& right);

// Writes text to folder/name (CR LF for batch texts already in the text); ".sh" files get mode
// 0755. False with errno set on failure.
bool WriteScriptFile(const std::string& folder, const std::string& name, const std::string& text);

// The folder of the PostgreSQL client itself where the psql found on PATH is a wrapper that picks
// among installed versions (Debian's postgresql-common): the newest version's bin folder that
// holds psql; empty where psql is no wrapper or none is found. versionsRoot: where the versions
// are installed.
std::string PackagedPsqlFolder(const std::string& path,
                               const std::string& versionsRoot = "/usr/lib/postgresql");

// The data file's base name with extension: /OTF unchanged with its part number, else the output
// name with part number or "_del" and the format's extension.
struct DataFileNaming
{
    std::string outTextFileName; // /OTF; empty when not given
    std::string outName;
    int outputFormat = 0;
    int targetId = 7;
    int partCount = 0;     // 0 for the first or only part
    int conflictParts = 0; // the exporter's delimiter-conflict part counter
};
std::string OutputDataFileName(const DataFileNaming& naming, int partSelector);
// A path with a blank enclosed in the quote character.
std::string NormalizedPath(const std::string& path, char quote);
// The launcher copy beside a batch-form run-wide script: programFolder/MVDBLaunch to
// outputFolder/migrava_imp, replacing an old copy. False when there is nothing to copy or the copy
// failed.
bool CopyLauncher(const std::string& programFolder, const std::string& outputFolder);
