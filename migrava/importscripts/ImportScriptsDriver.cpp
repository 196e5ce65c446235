// The driver's side of the import scripts: the writers' view of the run, the per-table and
// per-object scripts, the data file names and the run-wide scripts.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <strings.h>
#include <stdexcept>

#include "CODBCManager.h"
#include "DatabaseComparison.h"
#include "IMVDataExporter.h"
#include "ImportDb2.h"
#include "IdentifierRules.h"
#include "ImportBatch.h"
#include "ImportOracle.h"
#include "ImportScriptsDriver.h"
#include "ImportSections.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "NormalizeName.h"
#include "Migrava.h"
#include "ObjectGrants.h"
#include "ObjectKinds.h"
#include "ObjectNames.h"
#include "ObjectOutput.h"
#include "ObjectTexts.h"
#include "ObjectWriter.h"
#include "OptionRecordList.h"
#include "TableStatistics.h"
#include "PartialTable.h"
#include "TableStructure.h"

namespace
{

// Reads the parameter as a string first and, if it is not held as one, asks for its text form, so
// numbers and flags can be compared as text too. A null object gives the empty string, the same
// answer as a parameter without a value, so callers can't tell the two apart.
std::string Text(IMVDBObjectInfo* object, const char* name)
{
    std::string value;
    if (object != nullptr && !::GetParam<IMVDBObjectInfo, std::string>(object, name, &value))
        ::GetParamAsStr<IMVDBObjectInfo>(object, name, &value);
    return value;
}

// Prefers a parameter stored as a bool, whichever value it has; the text is looked at when the
// typed read fails. There exactly "1", "true" and "TRUE" mean set. A null object ends up as false,
// because Text gives it the empty string.
bool Flag(IMVDBObjectInfo* object, const char* name)
{
    bool flag = false;
    if (object != nullptr && ::GetParam<IMVDBObjectInfo, bool>(object, name, &flag))
        return flag;
    const std::string value = Text(object, name);
    return value == "1" || value == "true" || value == "TRUE";
}

// A missing status counts as a failure: the read itself must succeed and give 0. An object that
// was not converted is therefore treated like one whose conversion failed.
bool ConvertedOk(IMVDBObjectInfo* object)
{
    int status = -1;
    return object != nullptr && ::GetParam<IMVDBObjectInfo, int>(object, "ConvertStatus", &status) &&
           status == 0;
}

// The text is in local time and keeps the newline that ctime_r puts at its end, as in "Thu Jan  1
// 00:00:00 1970\n". A caller that builds its own line ends has to strip it first, as
// CreateGeneralCmd does.
std::string TimeText(time_t when)
{
    char text[64] = {};
    ctime_r(&when, text);
    return text;
}

// Runs a writer of the driver that writes into a FILE and answers its text.
template <class F> std::string Captured(F&& write)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    // A stream that can't be opened gives the same empty text as a writer that wrote nothing.
    if (file == nullptr)
        return std::string();
    write(file);
    // The stream must be closed before the buffer is read: open_memstream settles the pointer and
    // the size at a flush or close. After that the memory belongs to this function, which copies
    // it into the string and then frees it.
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The characters a value of the column takes as text (ODBC's display size).
long DisplaySize(int sqlType, long size, int digits)
{
    switch (sqlType)
    {
    case 2:
    case 3:
        return size + 2; // sign and decimal point
    case -7:
        return 1;
    case -6:
        return 4;
    case 5:
        return 6;
    case 4:
        return 11;
    case -5:
        return 20;
    case 7:
        return 14;
    case 6:
    case 8:
        return 24;
    case -2:
    case -3:
    case -4:
        // Two characters for each byte, as in hexadecimal: size 16 gives 32.
        return 2 * size;
    case 9:
    case 91:
        return 10;
    case 10:
    case 92:
        // The added 1 in 9 is the point before the fraction, so it falls away when there are no
        // digits: 0 digits give 8, 3 digits give 9 + 3 = 12.
        return digits > 0 ? 9 + digits : 8;
    case 11:
    case 93:
        // Same rule as the case above: 0 digits give 19, 6 digits give 20 + 6 = 26.
        return digits > 0 ? 20 + digits : 19;
    case -11:
        return 36;
    default:
        return size;
    }
}

// The folder of the running program.
std::string ProgramFolder()
{
    char path[4096];
    // readlink does not end its result with a zero byte, so the string below is built from the
    // returned length and not from the buffer alone.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string text(path, static_cast<size_t>(length));
    const size_t slash = text.rfind('/');
    // Cuts the program's own name off: "/opt/tool/prog" gives "/opt/tool". For a program directly
    // under the root the slash is at 0 and one character is kept, giving "/" where a plain cut
    // would give an empty string.
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash == 0 ? 1 : slash);
}

// A script of the tables that worked would import a part of a failed run as if it were whole, and
// an older run's script beside the new files would load them too: neither is left. True when the
// run failed for a table.
bool RefuseGeneralScriptOfFailedRun(const std::string& folder, const GeneralScriptSettings& g)
{
    if (g.failedTables.empty())
        return false;
    // The name comes from the same settings the caller would write the script with, so the file
    // removed here is the one that call would have replaced.
    const std::string name = GeneralScriptName(g);
    const std::string path = PathManager::JoinPath(folder, name);
    // A script that was not there is the normal case and is not reported. Another error is logged,
    // and the function still answers true, so the caller does not write a new script either.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        LogPrint(("\nRemoving general import script (" + path + "): " + std::strerror(errno)).c_str());
    std::string names;
    for (const std::string& table : g.failedTables)
        names += (names.empty() ? "" : ", ") + table;
    LogPrint(("\nGeneral import script (" + name + ") not written: " + std::to_string(g.failedTables.size()) +
              " of " + std::to_string(g.tableCount) + " table(s) failed: " + names)
                 .c_str());
    return true;
}

} // namespace

// Gathers what the script writers need from the run's members, the INI sections, the session's
// parameters and the current ODBC columns. It is built afresh on every call and follows members
// that change from table to table, such as m_currentOutputFileName, so settings taken for one
// table must not be kept for the next.
WriterSettings Migrava::GetImportWriterSettings()
{
    WriterSettings s;
    const DbmsDescriptor target = get_TargetDbms().primary;
    s.targetId = target.DbmsType;
    s.targetMajor = target.MajorVersion;
    s.targetMinor = target.MinorVersion;
    s.form = m_importSystem == 1 ? ScriptForm::Batch : ScriptForm::Shell;
    const std::string section = TargetSection(s.targetId);
    // For a target without an INI section, the login, host, port and tool folder keep the defaults
    // of the structure.
    if (!section.empty())
    {
        std::string password;
        GetTargetDBLoginInfo(section.c_str(), &s.database, &s.user, &password);
        // Only whether it is set: the script reads the password from its variable.
        s.passwordGiven = !password.empty();
        GetTargetServerName(section.c_str(), &s.host);
        GetTargetPort(section.c_str(), &s.port);
        // The comparisons differ on purpose of default: a test with == 0 needs a definite 0 to
        // turn the setting on, while != 1 leaves it on for every answer but 1. Changing one form
        // into the other changes what an unset key means.
        s.trustedConnection = GetIniValueLogic(section.c_str(), "trusted_connection") == 0;
        s.preserveComments = GetIniValueLogic(section.c_str(), "preserve_comments") == 0;
        s.importFromClient = GetIniValueLogic(section.c_str(), "import_from_client") != 1;
        std::string folder = IniText(section.c_str(), "bin");
        // Without a folder, psql itself rather than a wrapper that starts it: a session each step.
        if (folder.empty() && s.form == ScriptForm::Shell && PasswordVariable(s.targetId) == "PGPASSWORD")
        {
            // getenv gives a null pointer when PATH is not set, which can't be turned into a
            // string, so an empty path is passed instead.
            const char* path = std::getenv("PATH");
            folder = PackagedPsqlFolder(path != nullptr ? path : "");
        }
        s.toolFolder = folder;
    }
    s.importDir = m_importDir;
    // When the run has no delimiters object, the delimiter fields keep the defaults of
    // WriterSettings.
    if (m_delimiters)
    {
        s.columnDelimiter = m_delimiters->columnDelimiter;
        s.lineDelimiter = m_delimiters->lineDelimiter;
        s.columnDelimiterText = m_delimiters->columnDelimiterText;
        s.lineDelimiterText = m_delimiters->lineDelimiterText;
        s.lineDelimiterIsDefault = m_delimiters->lineDelimiterIsDefault;
        s.quoteChar = m_delimiters->quoteChar;
        s.columnPlaceholder = m_delimiters->columnPlaceholder;
        s.linePlaceholder = m_delimiters->linePlaceholder;
    }
    if (s.targetId == 4 || s.targetId == 35)
    {
        // The MYSQL and INGRES options.
        const std::string options = s.targetId == 4 ? "MYSQL" : "INGRES";
        // The session's own parameter wins; the option list of the target is asked when there is
        // no session or the session doesn't have the name.
        auto option = [&](const char* name)
        {
            std::string value;
            if (!m_session || !GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), name, &value))
                value = OptionRecordList::GetValue(options, name);
            return value;
        };
        const std::string local = option("ENABLE_LOCAL_LOAD");
        // "1" and "true" must be the whole value, but "YES" is compared over its first three
        // characters, so "yes" and "Yes, local" both turn the option on.
        s.enableLocalLoad = local == "1" || strncasecmp(local.c_str(), "YES", 3) == 0 ||
                            strcasecmp(local.c_str(), "true") == 0;
        s.characterSet = option("CHARACTER_SET");
    }
    s.outputFormat = m_outputFormat;
    s.statementDelimiter = m_statementDelimiter;
    s.loadOption = s.targetId == 4 ? m_mysqlLoadOption : std::string();
    s.objectHoldsRoutine = m_mysqlDelimiter;
    // SQL Server, Sybase, DB2 and HiRDB
    s.targetSubType = target.SubType;
    s.targetVersionText = m_targetVersionText;
    s.outputName = m_currentOutputFileName;
    s.prefetchRows = m_prefetchRows;
    s.dateFormatsSet = !m_dateFormat.empty() || !m_timeFormat.empty() || !m_dateTimeFormat.empty();
    s.sourceId = m_sourceVersion.primary.DbmsType;
    s.decimalPoint = m_decimalPoint;
    s.importLobDir = m_importLobDir;
    if (s.targetId == 2)
    {
        s.maxErrors = IniText("mssql", "max_errors");
        s.codePage = IniText("mssql", "code_page");
        // atol gives 0 for an empty or non-numeric text, and the check below turns that and
        // negative numbers into 1000: "500" stays 500, "" and "abc" become 1000.
        s.batchSize = std::atol(IniText("mssql", "batch_size").c_str());
        if (s.batchSize <= 0)
            s.batchSize = 1000;
    }
    if (s.targetId == 3)
        s.iqHost = IniText("sybase", "iq_host", "localhost");
    if (s.targetId == 0 || s.targetId == 10)
    {
        // Cut to 1023 characters; a shorter value passes through whole, and an empty one is fine
        // because position 0 is valid in an empty string.
        s.modifiedByOptions = IniText(section.c_str(), "modifiedby_options").substr(0, 1023);
        s.useLoadCommand = GetIniValueLogic(section.c_str(), "use_load_command") == 0;
        s.importOption = IniText(section.c_str(), "import_option", "insert");
        s.db2LoadOption = IniText(section.c_str(), "load_option", "insert");
        s.loadFromClient = GetIniValueLogic(section.c_str(), "load_from_client") != 1;
        s.loadNonrecoverable = GetIniValueLogic(section.c_str(), "load_nonrecoverable") == 0;
        s.columnGap = std::atoi(IniText("data", "fixfmt_column_gaps", "0").c_str());
    }
    if (m_odbcManager)
    {
        // The columns belong to the table being exported at the time of the call. Skipped ones are
        // left out, so a position in s.columns is not an index into the manager's Columns.
        for (const RSColumnDesc& column : m_odbcManager->Columns)
        {
            if (column.Skipped)
                continue;
            LoadColumn c;
            c.name = column.Name;
            c.sqlType = column.SqlType;
            c.columnSize = static_cast<long>(column.ColumnSize);
            // The exporter pads fixed-width values to the driver's display size.
            c.displaySize =
                column.BufferLength > 0
                    ? column.BufferLength
                    : DisplaySize(column.SqlType, static_cast<long>(column.ColumnSize), column.DecimalDigits);
            c.type = column.TypeName;
            // The limit is applied while the size is still unsigned. A reported size of 4294967295
            // becomes 64000 here; cast to int first, it would turn negative. columnSize above
            // keeps the size without this limit.
            c.length = static_cast<int>(std::min<uint32_t>(column.ColumnSize, 64000));
            c.geometryText = column.SourceKind == 5 && std::string(column.TypeName) == "SDO_GEOMETRY";
            if (column.ColumnInfo != nullptr)
            {
                // Read into a local first, so that c.targetType is changed just when the option
                // exists.
                std::string type;
                if (::GetOption<std::string>(column.ColumnInfo, "TargetType", &type))
                    c.targetType = type;
            }
            // One LOB column is enough to set the flag for the whole table. Skipped columns don't
            // count, since the loop has already moved past them.
            if (column.IsLob && !m_lobInside)
                s.lobFiles = true;
            s.columns.push_back(c);
        }
        s.hasIdentity = m_odbcManager->GetIdentityColumn(true) != nullptr;
    }
    s.columnNamesFirstRow = m_columnNamesFirstRow;
    if (s.targetId == 27)
    {
        s.serverName = IniText("teradata", "server_name");
        // Data is exported unless the session says otherwise, so a run without a session keeps
        // true.
        bool exportData = true;
        if (m_session)
            ::GetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "EXPORT_DATA", &exportData);
        s.exportData = exportData;
    }
    if (s.targetId == 24)
        s.outSchema = IniText("ddl", "outschema");
    if (s.targetId == 30 && m_session)
    {
        std::string text;
        ::GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "INSTANCE_NUMBER", &s.instanceNumber);
        ::GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "USE_STATEMENT_DELIMITER", &text);
        s.useStatementDelimiter = text == "1";
        ::GetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "EMPTY_SCHEMA", &s.emptySchema);
        ::GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "OUTSCHEMA", &s.outSchema);
    }
    if (s.targetId == 19 || s.targetId == 25)
        s.loaderHost = IniText("neoview", "loader_host", "localhost");
    if (s.targetId == 5)
        s.dataDir = IniText("pervasive", "data_dir");
    // The session's parameter is asked first and the INI value can turn the tool on when the
    // session does not. It can't turn it off: once the session has said yes, the INI is not read.
    bool migrator = false;
    if (m_session)
        ::GetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "USE_DATA_MIGRATION_TOOL", &migrator);
    if (!migrator)
    {
        // Also read from the INI section of the data migrator's other settings.
        const std::string value = IniText("data_migrator", "USE_DATA_MIGRATION_TOOL");
        // Accepts "1" as the whole value or a text that begins with y in either case, so "Yes" and
        // "y" count and "true" does not.
        migrator = value == "1" || (!value.empty() && (value[0] == 'y' || value[0] == 'Y'));
    }
    if (migrator)
    {
        DataMigratorSettings& m = s.migrator;
        m.on = true;
        m.programFolder = IniText("data_migrator", "BIN_DIRECTORY_DATA_MIGRATOR").substr(0, 511);
        m.dir = IniText("common", "dir");
        m.sourceId = m_sourceVersion.primary.DbmsType;
        m.targetId = s.targetId;
        std::string password;
        GetSourceDBConnectionInfo(GetDataMigratorDbmsName(m_sourceVersion.primary).c_str(), &m.sourceHost,
                                  &m.sourceDatabase, &m.sourcePort, &m.sourceUser, &password);
        // As with the target login above, the password stays in a local and the settings carry
        // just the fact that there is one.
        m.sourcePasswordSet = !password.empty();
        const std::string targetSection = GetDataMigratorDbmsName(target);
        // The same string serves both logins. It is emptied in between so that a source password
        // can't make the target look as if it had one.
        password.clear();
        GetTargetDBLoginInfo(targetSection.c_str(), &m.targetDatabase, &m.targetUser, &password);
        m.targetPasswordSet = !password.empty();
        m.targetPasswordVariable = PasswordVariable(s.targetId);
        m.targetHost = IniText(targetSection.c_str(), "host");
        m.targetPort = IniText(targetSection.c_str(), "port");
        // The fallback applies to an empty value alone. A text that is not a number goes through
        // atoi and gives 0, not the fallback.
        auto number = [&](const char* key, int fallback)
        {
            const std::string text = IniText("data_migrator", key);
            return text.empty() ? fallback : std::atoi(text.c_str());
        };
        // These switches are on by default: a missing value counts as on, and a text beginning
        // with N or n turns the switch off.
        auto on = [&](const char* key)
        {
            const std::string text = IniText("data_migrator", key);
            return text.empty() || (text[0] != 'N' && text[0] != 'n');
        };
        m.prefetch = number("NBR_OF_ROWS_PREFETCHED", 1000);
        m.commit = number("COMMIT_SIZE", 1000);
        m.rowsPerInsert = number("NBR_OF_ROWS_LOADED_PER_INSERT", 0);
        m.truncate = on("TRUNCATE_TARGET_TABLES");
        m.disableTriggers = on("DISABLE_TRIGGERS");
        m.disableConstraints = on("DISABLE_CONSTRAINTS");
        m.encoding = IniText("data_migrator", "TENCODING");
        m.projectFile = GetReportFilePath("detailed");
    }
    // Comes last because the Oracle settings are derived from s, which has to be filled by then.
    if (s.targetId == 1)
        s.oracle = GetOracleWriterSettings(s);
    return s;
}

// Fills the caller's string and returns that same string, so the call can be used inside an
// expression. The name depends on m_dataFilePartCount as it stands at the call; GetTableDataFiles
// relies on this to get the name of each part. A selector of -1 asks for the delimiter-conflict
// file.
std::string& Migrava::GetOutputDataFileName(std::string& out, int partSelector)
{
    MV_PROFILE_SCOPE("Migrava::GetOutputDataFileName");
    DataFileNaming naming;
    naming.outTextFileName = m_hasOutTextFile ? m_outTextFileName : std::string();
    naming.outName = m_currentOutputFileName;
    naming.outputFormat = m_outputFormat;
    naming.targetId = get_TargetDbms().primary.DbmsType;
    naming.partCount = m_dataFilePartCount;
    // The delimiter-conflict file carries the exporter's part number when it was split.
    IMVDBPtr<IMVDataExporter> exporter;
    if (m_exporter)
        m_exporter->QueryInterface(IMVDataExporter::GetIDI(), exporter.GetVoidAddressOf());
    // The exporter hands out a pointer to its part number. Without an exporter, or when the
    // pointer is null, the number is 0.
    const int* conflictParts = exporter ? exporter->get_DataFilePartNumber() : nullptr;
    naming.conflictParts = conflictParts != nullptr ? *conflictParts : 0;
    out = OutputDataFileName(naming, partSelector);
    return out;
}

std::string Migrava::GetOutputDataFileFullName(int partMode)
{
    std::string name;
    return PathManager::JoinPath(m_outputFolder, GetOutputDataFileName(name, partMode));
}

// The result is left in m_priKeyScript, not in the return value, which is 0 on every path. Both
// scripts are emptied first, so a table without a key, or one that is not eligible, leaves them
// empty and not with the text of the table before.
int Migrava::CreatePriKeyScriptBuild(IMVDBObjectInfo* object, const char*)
{
    MV_PROFILE_SCOPE("Migrava::CreatePriKeyScriptBuild");
    m_priKeyScript.clear();
    m_priKeyScript2.clear();
    if (m_notSupportedKinds.count(21) != 0)
        return 0;
    LogTrace("\nEntered CreatePriKeyScriptBuild");
    IMVDBPtr<IMVDBTableInfo> table;
    // An export of queries has no keys unless m_exportConstraintsForQueries asks for them. The
    // object must also answer to the table interface; one that doesn't is passed over without an
    // error.
    if ((!m_hasSelect || m_exportConstraintsForQueries) && get_TargetDbms().primary.DbmsType < 36 &&
        object != nullptr &&
        object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()) == 0 && table)
    {
        // Each primary key among the table's objects, converted for the target.
        const MVDBObjectInfoList objects = CreateTableObjectList(table.Get());
        for (auto at = objects.cbegin(); at != objects.cend(); ++at)
        {
            if (Text(at->Get(), "XMLName") != "PrimaryKey")
                continue;
            // ConvertObjects takes a range, so at and at + 1 convert this one key. A key that
            // fails to convert adds nothing, and the loop goes on with the next.
            if (ConvertObjects(at, at + 1) == 0)
                m_priKeyScript += Text(at->Get(), "TargetScript");
        }
    }
    LogTrace("\nLeft CreatePriKeyScriptBuild - OK");
    return 0;
}

void Migrava::GetNormalizedPath(const std::string& path, std::string& buffer, char quote)
{
    MV_PROFILE_SCOPE("Migrava::GetNormalizedPath");
    buffer = NormalizedPath(path, quote);
}

// Hands the open file to the caller, who has to close it. On failure the error has already been
// logged with the given context, and the caller just has to test for null.
FILE* Migrava::CreateOutFile(const std::string& path, const std::string& context)
{
    MV_PROFILE_SCOPE("Migrava::CreateOutFile");
    LogTrace("\nEntered CreateOutFile");
    FILE* file = CreateObjectFile(path);
    if (file == nullptr)
    {
        // errno is saved before anything is logged, because the logging calls may change it.
        const int code = errno;
        LogPrint("Failed");
        LogCompilerMessage(3, "", 0, 0, "%s", m_systemError.GetErrorMessage(context.c_str(), code));
        LogTrace("\nLeft CreateOutFile - Error");
    }
    return file;
}

// Works in two modes. With names null it writes the table's script and its helper files. With
// names given it goes through the same settings and build but just lists the file names, which is
// how SetAsideFailedTable learns what a table's load files are called. The answer is -1 when the
// script itself can't be written and 0 otherwise, including when the target has no script to
// write.
int Migrava::WriteTableImportScript(IMVDBObjectInfo* table, bool hasIndexes, bool hasConstraints,
                                    std::vector<std::string>* names)
{
    MV_PROFILE_SCOPE("Migrava::WriteTableImportScript");
    if (!m_commandFiles)
        return 0;
    WriterSettings writer = GetImportWriterSettings();
    TargetWriterEntry entry;
    // A target that is known but whose writers were left out of the build is traced and answered
    // with 0, so the export goes on without a script for the table.
    if (FindTargetWriters(writer.targetId, entry) && !WritersBuilt(entry.family))
    {
        LogTraceF("\nNo import script for the table: the writers of target %d are not part of this build",
                  writer.targetId);
        return 0;
    }
    TableScriptSettings settings;
    settings.sequence = m_migrationSequence;
    // The comparison is with "0", so a parameter that is missing and read as empty text counts as
    // wanting DDL. The same holds for needConvert and needCreateDDL below.
    settings.noDDL = !m_ddlScripts || Text(table, "NeedCreateDDL") == "0";
    settings.ddlOnly = m_ddlOnly;
    settings.outputFormat = m_outputFormat;
    settings.name = m_currentOutputFileName;
    // The table's name as its DDL creates it (the converter's translation), else the target name.
    settings.tableTargetName = m_currentTargetTableName;
    if (settings.tableTargetName.empty())
        settings.tableTargetName =
            table != nullptr ? GetTargetTableName(table, false) : m_currentOutputFileName;
    settings.targetName = m_targetDisplayName;
    settings.shellLocation = m_shellLocation;
    settings.banner = m_versionTimestamps;
    settings.versionText = GetProgramVersion();
    settings.timeText = TimeText(m_startTime);
    settings.hasIndexes = hasIndexes;
    settings.hasConstraints = hasConstraints;
    settings.grouping = m_pathManager.IsGroupingOn();
    settings.generalCmdName = m_generalCommandFile;
    m_pathManager.GetGroupName(settings.groupFileBase);
    settings.needConvert = Text(table, "NeedConvert") != "0";
    settings.needCreateDDL = Text(table, "NeedCreateDDL") != "0";
    settings.useDataMigrator = writer.migrator.on;
    writer.tableHasIndexes = hasIndexes;
    writer.tableHasConstraints = hasConstraints;
    IMVDBPtr<IMVDataExporter> exporter;
    const bool neoview = writer.targetId == 19 || writer.targetId == 25;
    // The exporter is consulted for these target types alone. For the others columnCount stays
    // null and the columns found by GetImportWriterSettings are kept.
    if ((writer.targetId == 27 || neoview) && m_exporter)
        m_exporter->QueryInterface(IMVDataExporter::GetIDI(), exporter.GetVoidAddressOf());
    const short* columnCount = exporter ? exporter->get_ColumnCount() : nullptr;
    // The list already holds the ODBC columns; without clearing it, the loop would append the
    // exported columns after them and the table would have each twice.
    if (columnCount != nullptr)
        writer.columns.clear();
    for (int i = 0; columnCount != nullptr && i < *columnCount; ++i)
    {
        // The exported columns as the BTEQ USING list and Neoview's lists read them.
        const RSColumnDesc* column = exporter->GetColumnDesc(i);
        if (column == nullptr || column->Skipped)
            continue;
        LoadColumn load;
        // An exported column may have a name of its own; an empty one means the source's name is
        // used.
        load.name = column->OutputName[0] != '\0' ? column->OutputName : column->Name;
        load.type = column->TypeName;
        if (neoview)
            GetTableColumnType(load.type, writer.tableName.c_str(), column);
        load.length = static_cast<int>(std::min<uint32_t>(column->ColumnSize, 64000));
        writer.columns.push_back(load);
    }
    if (table != nullptr)
    {
        // The migrator's table name is set when the source name could be read; otherwise it keeps
        // its default.
        char name[1024] = {};
        unsigned length = 0;
        if (table->get_Name(name, sizeof name, &length) == 0)
            writer.migrator.table = name;
    }
    if (entry.family == WriterFamily::Batch)
        CopyBatchProgram(RunningProgramFolder(), m_outputFolder);

    writer.tableName = settings.tableTargetName;
    writer.tableDDL = Text(table, "TargetScript");
    writer.loadColumnList = Text(table, "LoadColumnList");
    writer.targetObjectName = Text(table, "TargetObjectName");
    writer.targetObjectSchema = Text(table, "TargetObjectSchema");
    // The list holds the data parts first and the conflict files after them, and the two
    // assignments below cut it at that border. With m_dataFilePartCount at 2, entries 0, 1 and 2
    // are data files and whatever follows is a conflict file. The split depends on the order
    // GetTableDataFiles builds.
    const std::vector<std::string> written = GetTableDataFiles();
    writer.dataFiles.assign(written.begin(), written.begin() + m_dataFilePartCount + 1);
    writer.conflictFiles.assign(written.begin() + m_dataFilePartCount + 1, written.end());
    if (!writer.conflictFiles.empty() && entry.family == WriterFamily::Informix)
        LogCompilerMessage(
            2, "", 0, 0,
            "Warning: the delimiter-conflict file %s is not loaded: LOAD FROM takes a one-character "
            "delimiter",
            writer.conflictFiles.front().c_str());

    if ((entry.family == WriterFamily::DB2 || entry.family == WriterFamily::HiRDB) &&
        !writer.conflictFiles.empty() && !Db2CanLoadConflictFile(writer))
        LogCompilerMessage(
            2, "", 0, 0,
            "The delimiter-conflict file %s is not loaded: its delimiters are longer than one byte",
            writer.conflictFiles.front().c_str());
    if (writer.oracle)
    {
        // The table's identity script is written beside it and run after the table is created.
        auto oracle = std::make_shared<OracleWriterSettings>(*GetOracleWriterSettings(writer));
        // For a source of type 1 the && stops before WriteOraIdentityColumn, so no identity script
        // is written. The text is cleared right after, which keeps it from reaching the next
        // table.
        oracle->identityScript = m_sourceVersion.primary.DbmsType != 1 && WriteOraIdentityColumn();
        m_oraIdentityScript.clear();
        writer.oracle = oracle;
    }
    std::string text;
    std::vector<GeneratedFile> files;
    std::vector<std::string> warnings;
    // The writer gets the address of a local list, so it must not be used for building after this
    // call has ended.
    writer.warnings = &warnings;
    const bool built = BuildTableScript(settings, writer, text, files);
    // In the listing mode nothing is logged or written from here on: the warnings belong to the
    // run that really writes the script.
    if (names != nullptr)
    {
        for (const GeneratedFile& file : files)
            names->push_back(file.name);
        // A group's command file serves every table of the group.
        if (built && !settings.grouping)
            names->push_back(TableScriptFileName(settings, writer.form));
        return 0;
    }
    for (const std::string& warning : warnings)
        LogCompilerMessage(2, "", 0, 0, "%s", warning.c_str());
    // A table for which the builder has nothing to write is not an error.
    if (!built)
        return 0;
    const std::string name = TableScriptFileName(settings, writer.form);
    // With grouping every table names the same command file: it is written once per run.
    if (settings.grouping && writer.form == ScriptForm::Batch &&
        !m_groupScriptFiles.insert(PathManager::JoinPath(m_outputFolder, name)).second)
        return 0;
    // A helper file that can't be written is logged and the loop goes on; the return value depends
    // on the main script below.
    for (const GeneratedFile& file : files)
    {
        // Just selects the wording of the error. The size test comes first because the offset
        // size() - 4 must not go below zero.
        const bool format = file.name.size() > 4 && file.name.compare(file.name.size() - 4, 4, ".fmt") == 0;
        if (!WriteScriptFile(m_outputFolder, file.name, file.text))
            LogCompilerMessage(3, "", 0, 0, "%s",
                               m_systemError.GetErrorMessage(format ? "Creating format file for the BCP"
                                                                    : "Creating LOAD DATA command file",
                                                             errno));
    }
    if (!WriteScriptFile(m_outputFolder, name, text))
    {
        LogCompilerMessage(
            3, "", 0, 0, "%s",
            m_systemError.GetErrorMessage(
                writer.form == ScriptForm::Shell ? "Creating shell script" : "Creating command file", errno));
        return -1;
    }
    return 0;
}

// Answers the names in a fixed order, first the parts 0 to m_dataFilePartCount and then the
// conflict files found on disk; WriteTableImportScript splits the list by that count. The data
// parts are named without looking whether they exist.
std::vector<std::string> Migrava::GetTableDataFiles()
{
    std::vector<std::string> files;
    // The data files the export wrote: each part, then the delimiter-conflict files when present.
    const int parts = m_dataFilePartCount;
    for (int part = 0; part <= parts; ++part)
    {
        // GetOutputDataFileName reads the part number from the member, so the member is moved
        // through the parts and put back after the loop. A count of 2 gives three names, for 0, 1
        // and 2. Leaving it changed would alter the names the rest of the run uses.
        m_dataFilePartCount = part;
        std::string name;
        files.push_back(GetOutputDataFileName(name, 0));
    }
    m_dataFilePartCount = parts;
    // The delimiter-conflict files: the exporter numbers them as it splits them.
    DataFileNaming naming;
    naming.outTextFileName = m_hasOutTextFile ? m_outTextFileName : std::string();
    naming.outName = m_currentOutputFileName;
    naming.outputFormat = m_outputFormat;
    naming.targetId = get_TargetDbms().primary.DbmsType;
    std::string last;
    // The conflict file name with the exporter's current part number marks where the search below
    // ends.
    GetOutputDataFileName(last, -1);
    for (int part = 0;; ++part)
    {
        naming.conflictParts = part;
        const std::string conflict = OutputDataFileName(naming, -1);
        // The test for the file comes before the test for the end, so the last name is included
        // when its file exists. A number without a file is skipped and does not stop the search.
        if (access(PathManager::JoinPath(m_outputFolder, conflict).c_str(), F_OK) == 0)
            files.push_back(conflict);
        // The limit ends the loop if no generated name ever equals the last one.
        if (conflict == last || part > 100000)
            break;
    }
    return files;
}

// Keeps the rows of a table whose export broke off from being loaded as if they were complete. It
// collects the names of the table's data files and load files, hands both to SetAsidePartialTable,
// and reports which files are kept.
void Migrava::SetAsideFailedTable(IMVDBObjectInfo* table)
{
    MV_PROFILE_SCOPE("Migrava::SetAsideFailedTable");
    PartialTableFiles files;
    files.folder = m_outputFolder;
    files.dataFiles = GetTableDataFiles();
    // The names argument switches this call to listing, so no load script is written for the
    // failed table; its file names land in files.loadFiles.
    WriteTableImportScript(table, false, false, &files.loadFiles);
    std::string errors;
    const std::vector<std::string> kept = SetAsidePartialTable(files, errors);
    std::string text = "Table " + GetOutTableName(table, 0, true) + " was not exported whole: ";
    if (kept.empty())
        text += "no data file is left";
    else
    {
        text += "its rows so far are kept in ";
        for (size_t i = 0; i < kept.size(); ++i)
            text += (i == 0 ? "" : ", ") + kept[i];
    }
    text += "; no script loads it";
    LogCompilerMessage(3, "", 0, 0, "%s", text.c_str());
    // Trouble while setting files aside is reported apart, after the message about the table
    // itself.
    if (!errors.empty())
        LogCompilerMessage(3, "", 0, 0, "%s", errors.c_str());
}

// Builds one remark line for a command file, such as "rem\tReferences: A, B\n", from the foreign
// keys of the tables in the list. The set drops a table referenced twice and sorts the names, so
// the line doesn't depend on the order of the keys. Objects that are not tables are passed over.
std::string& Migrava::GetRefTablesString(std::string& out, const MVDBObjectInfoList& objects)
{
    MV_PROFILE_SCOPE("Migrava::GetRefTablesString");
    std::set<std::string> names;
    for (const IMVDBPtr<IMVDBObjectInfo>& object : objects)
    {
        IMVDBPtr<IMVDBTableInfo> table;
        if (!object || object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()) != 0 ||
            !table)
            continue;
        for (const IMVDBPtr<IMVDBObjectInfo>& key : CreateTableObjectList(table.Get()))
        {
            if (Text(key.Get(), "XMLName") != "ForeignKey")
                continue;
            // A key that points back at its own table is left out, since a table does not have to
            // be loaded before itself. Schema and table must both match for that; a table of the
            // same name in another schema is listed.
            const std::string refSchema = GetXMLAttribute(key.Get(), "ref_schema");
            const std::string refTable = GetXMLAttribute(key.Get(), "ref_table");
            if (refSchema == GetXMLAttribute(key.Get(), "fk_schema") &&
                refTable == GetXMLAttribute(key.Get(), "fk_table"))
                continue;
            names.insert(NormalizedObjectFullName(GetTargetDatabase(), 0, refSchema, refTable));
        }
    }
    // The caller's string is emptied first, so a table without references gives an empty string
    // and no remark line.
    out.clear();
    if (names.empty())
        return out;
    out = "rem\tReferences:";
    size_t i = 0;
    for (const std::string& name : names)
        out += " " + name + (++i < names.size() ? "," : "");
    out += "\n";
    return out;
}

// Writes one step per object that calls the script made from its DDL file and stops the whole
// import if that script fails. Objects without a DDL file, excluded ones and those not converted
// are passed over. For "ddl/start.sql" with ".sh" and "./", the step runs "./start.sh".
int Migrava::WriteObjectsImportInitializationShellSection(
    const MVDBObjectInfoList& objects, FILE* file, const std::string& replacement, const std::string& prefix,
    const std::string& afterLine, const std::string& closing, const std::string& closingPrefix)
{
    MV_PROFILE_SCOPE("Migrava::WriteObjectsImportInitializationShellSection");
    if (objects.empty())
        return 0;
    // The form is taken from the extension; there is no separate argument for it, so a value other
    // than ".sh" gives command file syntax.
    const bool shell = replacement == ".sh";
    for (const IMVDBPtr<IMVDBObjectInfo>& object : objects)
    {
        std::string path;
        if (!GetDDLFileParam(object.Get(), path) || path.empty() || Flag(object.Get(), "Exclude") ||
            !ConvertedOk(object.Get()))
            continue;
        // The last ".sql" in the path is replaced. A path without one is kept, and its own name is
        // called.
        const size_t at = path.rfind(".sql");
        if (at != std::string::npos)
            path.replace(at, 4, replacement);
        // Either kind of slash ends the folder part. Just the file name is used, so the scripts
        // are expected in the folder the calling script runs in.
        const size_t slash = path.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // In a shell script the prefix is part of the path and is quoted with the name. In a
        // command file the prefix can be a command such as "call ", so it has to stay outside the
        // quotes.
        if (shell)
            std::fprintf(file, "%s || exit 1\n", ShellQuote(prefix + name).c_str());
        else
            std::fprintf(file, "%s%s\nif errorlevel 1 exit /b 1\n", prefix.c_str(), BatchQuote(name).c_str());
        if (!afterLine.empty())
            std::fprintf(file, "%s\n", afterLine.c_str());
    }
    // The closing line is written even if every object was passed over; just an empty list leaves
    // the section out.
    std::fprintf(file, "\n%s%s\n", closingPrefix.c_str(), closing.c_str());
    return 0;
}

// The last step for scripts in a run: first the password file where a Postgres target needs one,
// then the general script in the form of the import system. The password file comes before the
// grouping test, so a grouped run, which gets no general script, still has it.
void Migrava::CreateGeneralScripts()
{
    MV_PROFILE_SCOPE("Migrava::CreateGeneralScripts");
    if (!m_commandFiles)
        return;
    WriterSettings writer = GetImportWriterSettings();
    TargetWriterEntry entry;
    FindTargetWriters(writer.targetId, entry);
    if (entry.family == WriterFamily::Postgres && !writer.trustedConnection)
    {
        const std::string name = writer.form == ScriptForm::Shell ? "password_info.sh" : "password_info.bat";
        if (!WriteScriptFile(m_outputFolder, name, PasswordScriptText(writer)))
            LogCompilerMessage(3, "", 0, 0, "%s",
                               m_systemError.GetErrorMessage("Creating password file", errno));
    }
    // The next run writes its own group command files.
    m_groupScriptFiles.clear();
    if (m_pathManager.IsGroupingOn())
        return;
    // Building the general script can throw, for example when a converted table has no script
    // name. The error ends here with a trace line, so a run whose data has been exported is not
    // broken off by it.
    try
    {
        if (m_importSystem == 1)
            CreateGeneralCmd();
        else
            CreateGeneralShellScript();
    }
    catch (...)
    {
        LogTraceF(m_importSystem == 1 ? "\nERROR: CreateGeneralCmd() is completed uncorrectly"
                                      : "\nERROR: CreateGeneralShellScript() is completed uncorrectly");
    }
}

// Collects everything the general script is built from, in the order the import needs:
// initialization objects, the object kinds that go before tables, early functions, then the tables
// with the functions that must be made right before each. It is also where failed tables are
// found, which CreateGeneralShellScript and CreateGeneralCmd check before they write.
GeneralScriptSettings Migrava::GetGeneralScriptSettings(ScriptForm form)
{
    GeneralScriptSettings g;
    g.form = form;
    g.nameGiven = !m_generalCommandFile.empty();
    g.name = m_generalCommandFile;
    g.shellLocation = m_shellLocation;
    g.banner = m_versionTimestamps;
    g.versionText = GetProgramVersion();
    g.timeText = TimeText(m_startTime);
    g.targetName = m_targetDisplayName;
    const DbmsDescriptor target = get_TargetDbms().primary;
    g.targetId = target.DbmsType;
    g.sequence = m_migrationSequence;
    g.dataOnly = !m_ddlScripts;
    g.viewTriggerProcedureCount =
        static_cast<int>(GetOutObjectCount(2) + GetOutObjectCount(6) + GetOutObjectCount(8));
    g.objectCount = g.viewTriggerProcedureCount;
    // Accounts are counted when the script that imports everything takes them. In the opposite
    // case a command file gets them as a section of their own, added to kinds further down.
    if (ImportAllTakesAccounts(m_sourceVersion.primary.DbmsType, g.targetId))
        g.objectCount += static_cast<int>(GetOutObjectCount(4));
    const MVDBTableInfoList tables = GetTableLists(m_tableWalk.GetTableList());
    g.tableCount = static_cast<int>(tables.size());
    // The functions that read tables and that a table uses: made right before that table's step.
    std::map<IMVDBObjectInfo*, MVDBObjectInfoList> amongTables;
    const MVDBObjectInfoList early = FunctionsBeforeTables(&amongTables);
    // Runs in step with g.tableScripts: both get one entry for the same table, and the leftover
    // functions add one entry at the end. Two tables to import therefore give three entries, and
    // entry i holds what must exist before table i.
    std::vector<MVDBObjectInfoList> beforeTables;
    MVDBObjectInfoList carried; // those of a table the import does not make go with the next one
    for (const IMVDBPtr<IMVDBTableInfo>& table : tables)
    {
        IMVDBObjectInfo* object = table.Get();
        const auto functions = amongTables.find(object);
        // Done before the table is checked. If table A failed and its function f were dropped with
        // it, a later table B could lack f; carried keeps f and hands it over to B.
        if (functions != amongTables.end())
            carried.insert(carried.end(), functions->second.begin(), functions->second.end());
        if (!ConvertedOk(object))
        {
            const std::string base = GetOutputFileBaseName(object);
            LogTraceF("%s conversion failed\n", base.empty() ? "Table" : base.c_str());
            g.failedTables.push_back(GetOutTableName(object, 0, true));
            continue;
        }
        // Counted before the test for exclusion, so convertedCount can be larger than the number
        // of table scripts.
        ++g.convertedCount;
        if (Flag(object, "Exclude"))
            continue;
        const std::string base = GetOutputFileBaseName(object);
        if (base.empty())
            throw std::runtime_error("a converted table has no script name");
        g.tableScripts.push_back(base);
        beforeTables.push_back(carried);
        carried.clear();
        // Each table is asked for alone, which gives one remark per table in the same order as
        // g.tableScripts. An empty string stands for a table without references and keeps the two
        // lists aligned.
        if (form == ScriptForm::Batch)
        {
            std::string references;
            MVDBObjectInfoList one{IMVDBPtr<IMVDBObjectInfo>(object)};
            g.tableReferences.push_back(GetRefTablesString(references, one));
        }
    }
    const WriterSettings writer = GetImportWriterSettings();
    TargetWriterEntry entry;
    FindTargetWriters(g.targetId, entry);
    g.passwordStep = entry.family == WriterFamily::Postgres && !writer.trustedConnection;
    g.afterImport = form == ScriptForm::Batch ? IniText("windows", "gcmd_after_imp_cmd") : std::string();

    const bool shell = form == ScriptForm::Shell;
    // A failed object step stops the command file, as a failed table step does.
    const std::string batchAfterCall =
        "if errorlevel 1 exit /b 1" + (g.afterImport.empty() ? std::string() : "\n" + g.afterImport);
    // The prefix matters in a command file: a batch file started without "call" does not return to
    // its caller, and db2cmd.exe with /w waits for the script to finish, so that the errorlevel
    // test after it has a result to look at.
    const ShellSectionStyle style{shell ? ".sh" : ".bat",
                                  shell ? "./" : (g.targetId == 0 ? "db2cmd.exe /w /c /i " : "call "),
                                  shell ? std::string() : batchAfterCall,
                                  shell ? std::string(39, '#') : std::string(62, '-'),
                                  shell ? "#" : "rem ",
                                  g.afterImport};
    // Initialization objects of every kind, in dependency order.
    MVDBObjectInfoList init;
    // The kinds are gathered in numeric order, but that is not the order of the script:
    // SortByDepend arranges the mixed list so that an object follows what it depends on.
    for (int kind = 0; kind <= 15; ++kind)
        for (const IMVDBPtr<IMVDBObjectInfo>& object : GetOutObjects(kind))
            if (Flag(object.Get(), "IsInitImportObject"))
                init.push_back(object);
    if (!init.empty())
    {
        init = DependencySort::SortByDepend(init);
        g.initSection = Captured(
            [&](FILE* file)
            {
                WriteObjectsImportInitializationShellSection(init, file, style.extension, style.prefix,
                                                             style.afterLine, style.trailer, style.marker);
            });
    }
    const int source = m_sourceVersion.primary.DbmsType;
    const int sourceSub = m_sourceVersion.primary.SubType;
    const int targetSub = target.SubType;
    // The order in which kinds are added here is the order of their sections in the script.
    std::vector<int> kinds;
    if (!shell && !ImportAllTakesAccounts(source, g.targetId))
        kinds.push_back(4);
    if ((source == 3 && sourceSub == 1 && g.targetId == 2) ||
        (g.targetId == 3 && targetSub == 1 && source == 2))
        kinds.push_back(11);
    if (g.targetId == 3 || g.targetId == 2)
        kinds.push_back(10);
    kinds.push_back(12);
    // Sequences before the tables, whose column defaults may draw from them.
    kinds.push_back(5);
    for (int kind : kinds)
    {
        MVDBObjectInfoList list;
        // Initialization objects are already in the section built above; taking them again would
        // create them twice.
        for (const IMVDBPtr<IMVDBObjectInfo>& object : GetOutObjects(kind))
            if (!Flag(object.Get(), "IsInitImportObject"))
                list.push_back(object);
        list = DependencySort::SortByDepend(list);
        const std::string name = MVDBIdentifierTypeToString(kind);
        // Looks backwards for the last object of this kind that is not excluded, and ends the
        // range just after it, so the section has no idle tail. With S1, S2 and an excluded S3 the
        // range is S1 and S2. If none qualifies, last becomes begin and the range is empty; for an
        // empty list begin and end are the same already.
        auto last = list.end();
        for (auto at = list.end(); at != list.begin();)
        {
            --at;
            if (Text(at->Get(), "XMLName") == name && !Flag(at->Get(), "Exclude"))
            {
                last = at + 1;
                break;
            }
            if (at == list.begin())
                last = list.begin();
        }
        g.kindSections +=
            Captured([&](FILE* file) { WriteObjectsShellSection(kind, list.cbegin(), last, file, style); });
    }
    const auto functionStep = [&](const MVDBObjectInfoList& functions)
    {
        // The count leaves out excluded functions although the whole range is passed on, so it can
        // be smaller than the length of the list.
        ShellSectionRun section;
        section.sourceId = source;
        section.targetId = g.targetId;
        section.targetSubType = targetSub;
        for (const IMVDBPtr<IMVDBObjectInfo>& function : functions)
            if (!Flag(function.Get(), "Exclude"))
                ++section.count;
        section.references = [this, &style](IMVDBObjectInfo* object)
        {
            std::string text;
            GetReferenceString(text, object, style.marker);
            return text;
        };
        return BuildShellSection(7, functions.cbegin(), functions.cend(), style, section);
    };
    // The functions the tables' checks, defaults and indexes call come before the tables; those
    // that read tables, right before the first table that may use them.
    g.kindSections += functionStep(early);
    // The functions still carried after the last table, for instance those of a failed last table,
    // get a final step behind all the tables.
    beforeTables.push_back(carried);
    for (const MVDBObjectInfoList& functions : beforeTables)
        g.beforeTableSteps.push_back(functionStep(functions));
    g.allSection = Captured([&](FILE* file) { WriteObjectsShellSectionAll(file, style); });
    return g;
}

// Writes the script that prepares a Postgres database and the SQL file for it. The parts of the
// SQL have an order: the language first, then the source's extensions, then the schemas the tables
// and code will be created in.
void Migrava::WriteLanguageScript(const WriterSettings& writer)
{
    const std::string name = writer.form == ScriptForm::Shell ? "create_lang.sh" : "create_lang.bat";
    if (!WriteScriptFile(m_outputFolder, name, LanguageScriptText(writer)))
        LogCompilerMessage(3, "", 0, 0, "%s", m_systemError.GetErrorMessage("Creating language file", errno));
    std::string sql =
        LanguageSqlText(writer.targetMajor, writer.targetMinor) + SourceExtensionsSql() + TargetSchemasSql();
    if (writer.form == ScriptForm::Batch)
        sql.insert(sql.size() - 1, "\r");
    if (!WriteScriptFile(m_outputFolder, "create_lang.sql", sql))
        LogCompilerMessage(3, "", 0, 0, "%s",
                           m_systemError.GetErrorMessage("Creating language sql file", errno));
}

std::string Migrava::SourceExtensionsSql()
{
    // A PostgreSQL source's extensions, which its tables' types, operator classes and defaults may
    // use, go first on a PostgreSQL target; the server quotes their names.
    IMVDBDatabaseSession* session = m_session.Get();
    if (m_sourceVersion.primary.DbmsType != 7 || get_TargetDbms().primary.DbmsType != 7 || session == nullptr)
        return std::string();
    // A run without tables (accounts, code alone) needs none, and its user may not make them.
    int tables = 0;
    // A list that is missing or whose length can't be read is treated like a run without tables.
    if (!m_objectLists[0] || m_objectLists[0]->get_Length(&tables) != 0 || tables == 0)
        return std::string();
    std::string answer;
    // Builds the statements in the server itself. Ordering by oid follows the order the extensions
    // were made in, so one that needs another comes after it. An extension "e" in schema "x" gives
    // CREATE SCHEMA IF NOT EXISTS x and then CREATE EXTENSION IF NOT EXISTS e WITH SCHEMA x; for
    // public the first is left out. coalesce turns the null of a source without extensions into an
    // empty text.
    if (session->ExecuteDatabaseQueryCached(
            "SELECT coalesce(string_agg(CASE WHEN n.nspname <> 'public' THEN format('CREATE SCHEMA IF"
            " NOT EXISTS %I;' || chr(10), n.nspname) ELSE '' END || format('CREATE EXTENSION IF NOT"
            " EXISTS %I WITH SCHEMA %I;', e.extname, n.nspname) || chr(10), '' ORDER BY e.oid), '') AS g"
            " FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname <>"
            " 'plpgsql'",
            answer, true) < 0)
    {
        LogPrint("\nReading extensions...Failed: the target must have the source's extensions");
        return std::string();
    }
    return FirstRowValue(answer, "g");
}

std::string Migrava::TargetSchemasSql()
{
    // A fresh database has only public: the tables' and code's schemas come first, as their DDL
    // names them.
    if (get_TargetDbms().primary.DbmsType != 7)
        return std::string();
    // A set, so a schema used by many objects is created once.
    std::set<std::string> schemas;
    const auto add = [&](IMVDBObjectInfo* object, int kind)
    {
        if (object == nullptr || Flag(object, "Exclude"))
            return;
        const std::string schema = GetObjectSchemaText(object);
        if (schema.empty())
            return;
        // The schema is not taken from the source as it stands: the object's qualified name goes
        // through the same translation as a script, and the schema part of the result is used. A
        // renaming rule therefore reaches both the DDL and this statement.
        const std::string on = TranslateScript(CNormalizeName::BuildXMLQualifiedIdentifier(
            schema, 33, GetObjectNameText(object), kind, std::string(), 0));
        std::string target, name;
        SplitQualifiedName(on, target, name, m_sourceVersion);
        // The comparison ignores case, while the name is kept as the translation spelled it. An
        // object that comes out without a schema needs no statement.
        if (!target.empty() && LowerCaseText(target) != "public")
            schemas.insert(target);
    };
    // Tables that failed to convert are not created by the import, so their schemas are not asked
    // for.
    for (const IMVDBPtr<IMVDBTableInfo>& table : GetTableLists(m_tableWalk.GetTableList()))
        if (ConvertedOk(table.Get()))
            add(table.Get(), 0);
    for (int kind : {2, 5, 6, 7, 12})
        for (const IMVDBPtr<IMVDBObjectInfo>& object : GetOutObjects(kind))
            add(object.Get(), kind);
    std::string sql;
    for (const std::string& schema : schemas)
        sql += "CREATE SCHEMA IF NOT EXISTS " + schema + ";\n";
    return sql;
}

// Answers the name of the grants script for the general script to call, or an empty string when
// there is none, which covers unsuitable runs, no matching grants and failures to read or write.
// It indexes the objects the run writes, reads the source's grants, and keeps those whose object
// is in the index under its name on the target.
std::string Migrava::WriteGrantsScript(const WriterSettings& writer)
{
    const int source = m_sourceVersion.primary.DbmsType;
    const DbmsDescriptor& version = m_sourceVersion.primary;
    // True from version 10.4 on: 10.3 gives false, 10.4 and 11.0 give true. The minor number
    // matters just within major version 10.
    const bool globalPrivileges =
        version.MajorVersion > 10 || (version.MajorVersion == 10 && version.MinorVersion >= 4);
    const std::string query = ObjectGrantsQuery(source, globalPrivileges);
    IMVDBDatabaseSession* session = m_session.Get();
    // Grants are carried over between databases of the same type alone, and just when the run
    // writes DDL and has a session to ask.
    if (query.empty() || source != get_TargetDbms().primary.DbmsType || !m_ddlScripts || session == nullptr)
        return std::string();
    // The objects the run writes: only their grants are made again. MariaDB's are those of the
    // database read, named without it; PostgreSQL's take the name the run's DDL gives them (another
    // schema with /OSN), and a schema holding one of them the schema of that one's name.
    const bool oneDatabase = source == 4;
    struct Written
    {
        std::string schema, name;
        int kind = 0;
        bool schemaOnly = false;
        // Tells a name that was worked out and came out empty from one not looked up yet, so
        // targetName does the translation at most once per entry.
        bool named = false;
        std::string on;                             // the name on the target; empty: the source's
        std::string table;                          // a table's or view's name as its DDL's columns name it
        std::map<std::string, std::string> columns; // a column as the source names it: on the target
    };
    std::map<std::string, Written> objects;
    // Keys are made of the kind letter, the schema and the name with tabs between, as in
    // "r\tsales\torders". Every object but an account also adds its schema as "s\tsales\t".
    // emplace keeps the first entry, so the first object found in a schema is the one whose
    // translated name gives that schema's name.
    const auto add = [&](char kind, IMVDBObjectInfo* object, int identifierKind)
    {
        if (object == nullptr || Flag(object, "Exclude"))
            return;
        Written written;
        written.schema = GetObjectSchemaText(object);
        written.name = GetObjectNameText(object);
        written.kind = identifierKind;
        if (kind == 'r')
            written.table = GetOutTableName(object, 1, false);
        const std::string schema = oneDatabase ? std::string() : written.schema;
        objects.emplace(std::string(1, kind) + "\t" + schema + "\t" + written.name, written);
        if (kind == 'u')
            return;
        Written holder = written;
        holder.schemaOnly = true;
        objects.emplace("s\t" + schema + "\t", holder);
    };
    // Named when a grant needs it, as the DDL names it.
    const auto targetName = [&](Written& w)
    {
        if (!w.named && !oneDatabase)
        {
            w.on = TranslateScript(
                CNormalizeName::BuildXMLQualifiedIdentifier(w.schema, 33, w.name, w.kind, std::string(), 0));
            // The entry stands for a schema, so just the schema part of the translated object name
            // is kept.
            if (w.schemaOnly)
            {
                std::string schema, name;
                SplitQualifiedName(w.on, schema, name, m_sourceVersion);
                w.on = schema;
            }
        }
        w.named = true;
        return w.on;
    };
    // A column as the table's DDL names it on the target (the name rules may rename it).
    const auto targetColumn = [&](Written& w, const ObjectGrant& grant)
    {
        // Found names are remembered per table, the empty ones too, so a column that could not be
        // translated is not tried again for the next grant.
        const auto known = w.columns.find(grant.column);
        if (known != w.columns.end())
            return known->second;
        std::string on;
        if (GetTranslatedName(on, grant.ColumnName().c_str(), w.table.c_str(), 17) != 0)
            on.clear();
        return w.columns[grant.column] = on;
    };
    for (const IMVDBPtr<IMVDBTableInfo>& table : GetTableLists(m_tableWalk.GetTableList()))
        if (ConvertedOk(table.Get()))
            add('r', table.Get(), 0);
    // The letters must match the kinds the grants are read with: 6 and 7 share "f", 12 has "t",
    // and the others are filed with the tables under "r".
    for (int kind : {2, 5, 6, 7, 12})
        for (const IMVDBPtr<IMVDBObjectInfo>& object : GetOutObjects(kind))
            add(kind == 6 || kind == 7 ? 'f' : kind == 12 ? 't' : 'r', object.Get(), kind);
    // An account's privileges on every database go with the account, where the run writes it.
    for (const IMVDBPtr<IMVDBObjectInfo>& account : GetOutObjects(4))
        add('u', account.Get(), 4);
    // Only the kinds of grant the run's objects take are read (every kind when it writes none).
    std::string kinds;
    for (const auto& object : objects)
        if (kinds.find(object.first[0]) == std::string::npos)
            kinds += object.first[0];
    std::string answer;
    if (session->ExecuteDatabaseQueryCached(ObjectGrantsQuery(source, globalPrivileges, kinds).c_str(),
                                            answer, true) < 0)
    {
        LogPrint("\nReading grants on objects...Failed: grants on objects are not migrated");
        return std::string();
    }
    std::vector<std::string> statements;
    for (const ObjectGrant& grant : ParseObjectGrants(FirstRowValue(answer, "g")))
    {
        // A sequence owned by a column goes with the column's table.
        const auto object = objects.find(std::string(1, grant.kind == 'q' ? 'r' : grant.kind) + "\t" +
                                         (oneDatabase ? std::string() : grant.schema) + "\t" + grant.name);
        // A grant on an object the run doesn't write is dropped, as its statement would fail on
        // the target.
        if (object != objects.end())
            statements.push_back(
                grant.Statement(targetName(object->second),
                                grant.column.empty() ? std::string() : targetColumn(object->second, grant)));
    }
    if (statements.empty())
        return std::string();
    const bool batch = writer.form == ScriptForm::Batch;
    const std::string name = batch ? "migrava_grants.bat" : "migrava_grants.sh";
    LogPrint(
        ("\nCreating grants script (" + name + ", " + std::to_string(statements.size()) + " grant(s))...")
            .c_str());
    // A command file needs a second file with the statements. If either can't be written the
    // answer is empty, so the general script does not call a step that is incomplete.
    if (!WriteScriptFile(m_outputFolder, name, GrantsScriptText(writer, statements)) ||
        (batch && !WriteScriptFile(m_outputFolder, kGrantsStatementsFile, GrantsStatementsText(statements))))
    {
        LogCompilerMessage(3, "", 0, 0, "%s", m_systemError.GetErrorMessage("Creating grants script", errno));
        return std::string();
    }
    LogPrint("Ok");
    return name;
}

void Migrava::CreateGeneralShellScript()
{
    MV_PROFILE_SCOPE("Migrava::CreateGeneralShellScript");
    // A comparison's script, in either form, is written by the command file's writer.
    if (HasCommand("/D2"))
    {
        CreateGeneralCmd();
        return;
    }
    GeneralScriptSettings g = GetGeneralScriptSettings(ScriptForm::Shell);
    // Checked before the grants and language files are made. A refused script also clears
    // m_generalCommandFile, so the run no longer names a file that doesn't exist.
    if (RefuseGeneralScriptOfFailedRun(m_outputFolder, g))
    {
        m_generalCommandFile.clear();
        return;
    }
    const WriterSettings writer = GetImportWriterSettings();
    // Has to come before BuildGeneralScript, which takes the name of the grants script from g.
    g.grantsScript = WriteGrantsScript(writer);
    std::string text;
    if (!BuildGeneralScript(g, text))
        return;
    const std::string name = GeneralScriptName(g);
    m_generalCommandFile = name;
    LogPrint(("\nCreating general shell script (" + name + ")...").c_str());
    TargetWriterEntry entry;
    FindTargetWriters(g.targetId, entry);
    if (entry.family == WriterFamily::Postgres)
        WriteLanguageScript(writer);
    if (!WriteScriptFile(m_outputFolder, name, text))
    {
        LogCompilerMessage(3, "", 0, 0, "%s",
                           m_systemError.GetErrorMessage("Creating general shell script", errno));
        return;
    }
    LogPrint("Ok");
}

// Writes the general command file of an import, or, for a comparison, the script that applies its
// patch in the form of the import system. An import also gets the language files for Postgres, the
// launcher, and a command file that repeats the export and then starts the import; a comparison
// stops once its own script is written.
void Migrava::CreateGeneralCmd()
{
    MV_PROFILE_SCOPE("Migrava::CreateGeneralCmd");
    if (HasCommand("/D") && CommandValue("/D") == "FIXED")
        return;
    // A comparison's script takes the run's import system: a shell script on UNIX.
    const bool compare = HasCommand("/D2");
    const ScriptForm form = compare && m_importSystem != 1 ? ScriptForm::Shell : ScriptForm::Batch;
    GeneralScriptSettings g = GetGeneralScriptSettings(form);
    const std::string name = GeneralScriptName(g);
    m_generalCommandFile = name;
    std::string text;
    if (compare)
    {
        // The patch the comparison wrote beside its page.
        const std::string patch =
            std::filesystem::path(ComparisonReportPath(m_outputFolder)).replace_extension(".sql").string();
        char cwd[4096] = {};
        const std::string here = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
        if (form == ScriptForm::Batch)
            text = ComparisonPatchScript(form, PathManager::JoinPath(here, "MigravaBatch.exe"),
                                         CommandValue("/D2"), CommandValue("/U2"), patch);
        else
        {
            // The shell script names the patch by its file name alone and runs a program of the
            // same folder, which is why MigravaBatch is copied there. If the copy fails, the
            // script is still written and a warning is logged.
            text = ComparisonPatchScript(form, "MigravaBatch", CommandValue("/D2"), CommandValue("/U2"),
                                         std::filesystem::path(patch).filename().string());
            if (!CopyBatchProgram(RunningProgramFolder(), m_outputFolder))
                LogPrint("\nWARNING: MigravaBatch could not be copied beside the comparison's script");
        }
    }
    else
    {
        // Comparisons don't reach this check; it concerns scripts that import exported tables.
        if (RefuseGeneralScriptOfFailedRun(m_outputFolder, g))
        {
            m_generalCommandFile.clear();
            return;
        }
        g.grantsScript = WriteGrantsScript(GetImportWriterSettings());
        if (!BuildGeneralScript(g, text))
            return;
    }
    LogPrint(("\nCreating general import script (" + name + ")...").c_str());
    if (!HasCommand("/D2"))
    {
        const WriterSettings writer = GetImportWriterSettings();
        TargetWriterEntry entry;
        FindTargetWriters(g.targetId, entry);
        if (entry.family == WriterFamily::Postgres)
            WriteLanguageScript(writer);
    }
    if (!WriteScriptFile(m_outputFolder, name, text))
    {
        LogPrintF("%s", m_systemError.GetErrorMessage("Creating general import script", errno));
        return;
    }
    if (!HasCommand("/D2"))
    {
        // The launcher, unless "uselaunch" says otherwise; a failed copy is ignored.
        const std::string use = IniText("common", "uselaunch", "Yes");
        // The launcher is copied for the value "Yes" in any case, which is also the default;
        // another text, "1" included, leaves it out.
        if (strcasecmp(use.c_str(), "Yes") == 0)
            CopyLauncher(ProgramFolder(), m_outputFolder);
    }
    LogPrint("Ok");
    if (HasCommand("/D2"))
        return;
    // The export-and-import command file repeats the run without its passwords, which Migrava
    // then reads from its environment variables.
    std::string command;
    GetCmdLineString(command, true);
    // Takes out each masked password option with the blank before it, so "/U=a /P=***** /T=b"
    // becomes "/U=a /T=b". The leading blank keeps " /P=" from matching inside " /TP=". Left in,
    // the asterisks would be passed on as the password itself.
    for (const char* option : {" /P=*****", " /P2=*****", " /TP=*****"})
        for (size_t at = command.find(option); at != std::string::npos; at = command.find(option))
            command.erase(at, std::strlen(option));
    char cwd[4096] = {};
    const std::string here = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    std::string file;
    if (m_versionTimestamps)
    {
        // The time text ends with its own LF; a command file's lines end with CR LF.
        std::string stamp = TimeText(m_startTime);
        while (!stamp.empty() && stamp.back() == '\n')
            stamp.pop_back();
        file += "rem File generated by " + GetProgramBanner() + "\r\nrem Timestamp: " + stamp + "\r\n";
    }
    // The file first returns to the folder the run was started in, because relative paths on the
    // command line depend on it, then repeats the export and starts the general script.
    file += "cd \"" + here + "\"\r\nMigrava.exe" + command + "\r\n\"" +
            PathManager::JoinPath(m_outputFolder, name) + "\"";
    if (!WriteScriptFile(m_outputFolder, "migrava_exp_imp.bat", file))
        LogPrintF("%s", m_systemError.GetErrorMessage("Creating command file", errno));
}

// Finds the name shown for the object in its script. The converted target name comes first, then
// the schema and name the run noted for the object, and the plain file name stands in when there
// is no object or no name.
std::string Migrava::GetScriptObjectName(const std::string& baseName, int kind, bool batch)
{
    if (m_scriptObject == nullptr)
        return baseName;
    std::string name = Text(m_scriptObject, "TargetObjectName");
    std::string schema;
    if (name.empty())
    {
        schema = m_scriptObjectSchema;
        name = m_scriptObjectName;
    }
    else
        schema = Text(m_scriptObject, "TargetObjectSchema");
    // In command files an object of kind 10 or 11 without a schema is named after the table its
    // constraint is on; both parts are replaced, so the object's own name is given up here.
    if (batch && schema.empty() && (kind == 10 || kind == 11))
    {
        schema = GetXMLAttribute(m_scriptObject, "constraint_schema_name");
        name = GetXMLAttribute(m_scriptObject, "constraint_table_name");
    }
    if (name.empty())
        return baseName;
    return schema.empty() ? name : schema + "." + name;
}

std::string Migrava::GetStartTimeText() const
{
    return TimeText(m_startTime);
}

// Installs the default frame just when none is set, so a frame given from elsewhere stays in
// force. m_importScriptFrame keeps the object alive while m_scriptFrame is a plain pointer to it,
// so the first must not be reset while the second is in use.
void Migrava::UseImportScriptFrame()
{
    if (m_scriptFrame != nullptr)
        return;
    m_importScriptFrame = std::make_shared<ImportScriptFrame>(*this);
    m_scriptFrame = m_importScriptFrame.get();
}

ImportScriptFrame::ImportScriptFrame(Migrava& run) : m_run(run) {}

// The callback is optional; without it the SQL files get no header commands.
std::string ImportScriptFrame::GetHeaderCommandsForSQLfiles()
{
    return m_headerCommands ? m_headerCommands() : std::string();
}

int ImportScriptFrame::CreateCmdFileForDatabaseObject(const std::string& baseName, int kind)
{
    return Write(baseName, kind, ScriptForm::Batch);
}

int ImportScriptFrame::CreateBourneShellScriptForDatabaseObject(const std::string& baseName, int kind)
{
    return Write(baseName, kind, ScriptForm::Shell);
}

// Writes the script of one database object and the files it needs into the export folder. Errors
// in writing are logged and not returned: the answer is 0 for them too, and -1 is kept for a
// command file asked of a target type above 35.
int ImportScriptFrame::Write(const std::string& baseName, int kind, ScriptForm form)
{
    WriterSettings writer = m_run.GetImportWriterSettings();
    // The caller decides the form here, not the run's import system, so one object can get a shell
    // script and a command file in turn.
    writer.form = form;
    if (writer.targetId > 35)
        return form == ScriptForm::Batch ? -1 : 0;
    ObjectScriptSettings object;
    object.fileName = baseName;
    object.kind = kind;
    object.kindText = GetObjectTypeDisplayName(kind);
    // A callback, if set, names the object; otherwise the run does, and it treats command files
    // differently for some kinds.
    object.objectName = m_objectName ? m_objectName(baseName, kind)
                                     : m_run.GetScriptObjectName(baseName, kind, form == ScriptForm::Batch);
    object.targetName = m_run.GetTargetDisplayName();
    object.banner = m_run.GetVersionTimestamps();
    object.versionText = GetProgramVersion();
    object.timeText = m_run.GetStartTimeText();
    object.shellLocation = m_run.GetShellLocation();
    std::string text;
    std::vector<GeneratedFile> files;
    // The builder answers false when the object has no script for this target, and then no file is
    // written.
    if (!BuildObjectScript(object, writer, text, files))
        return 0;
    TargetWriterEntry entry;
    if (FindTargetWriters(writer.targetId, entry) && entry.family == WriterFamily::Batch)
        CopyBatchProgram(RunningProgramFolder(), m_run.get_ExportDir());
    for (const GeneratedFile& file : files)
        if (!WriteScriptFile(m_run.get_ExportDir(), file.name, file.text))
        {
            CSystemError error;
            LogCompilerMessage(3, "", 0, 0, "%s", error.GetErrorMessage("Creating command file", errno));
        }
    const std::string name = baseName + (form == ScriptForm::Shell ? ".sh" : ".bat");
    if (!WriteScriptFile(m_run.get_ExportDir(), name, text))
    {
        const std::string context = std::string(form == ScriptForm::Shell ? "Creating shell script for "
                                                                          : "Creating command file for ") +
                                    object.kindText + " object";
        CSystemError error;
        LogCompilerMessage(3, "", 0, 0, "%s", error.GetErrorMessage(context.c_str(), errno));
    }
    return 0;
}
