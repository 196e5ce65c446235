// Import scripts: tool commands, load files and the script frames.
#include "ImportScripts.h"
#include "ObjectNames.h"

#include "ImportToolText.h"

#include "ImportDb2.h"
#include "ImportSqlServer.h"
#include "ImportBatch.h"
#include "ImportHana.h"
#include "ImportSolid.h"
#include "ImportTeradata.h"
#include "ImportOracle.h"
#include "ImportMySQL.h"
#include "ImportPostgreSQL.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace importtext;

namespace
{

// The shell frames put one more "#" before this rule, which makes 40 characters; the batch frames
// put "rem " before the dashes. Both are comment lines in the scripts.
const std::string kHash(39, '#');
const std::string kDash(62, '-');

// One row per target id: the DDL writer's name, the load writer's name, the family that picks the
// code path, and whether a shell script can be written. A null load name, as for 11, makes
// Frame::HasLoad false unless the data migrator is used. Rows 23 and 27 have the last flag false,
// so their shell table script is a bare frame. Ids without a row, such as 15 or 20, get a bare
// frame in both forms.
const TargetWriterEntry kWriters[] = {
    {0, "DDLGenerator::WriteDB2DDLScript", "DDLGenerator::WriteDB2LoadScript", WriterFamily::DB2, true},
    {1, "DDLGenerator::WriteOraDDLScript", "DDLGenerator::WriteOraLoadScript", WriterFamily::Oracle, true},
    {2, "DDLGenerator::WriteMSSQLDDLScript", "DDLGenerator::WriteMSSQLCmdScript", WriterFamily::SqlServer,
     true},
    {3, "DDLGenerator::WriteSybaseDDLScript", "DDLGenerator::WriteSybaseCmdScript", WriterFamily::Sybase,
     true},
    {4, "DDLGenerator::WriteMySQLDDLScript", "DDLGenerator::WriteMySQLLoadScript", WriterFamily::MySQL, true},
    {5, "DDLGenerator::WritePervasiveDDLScript", "DDLGenerator::WritePervasiveCmdScript", WriterFamily::Batch,
     true},
    {6, "DDLGenerator::WriteINFORMIXDDLScript", "DDLGenerator::WriteINFORMIXCmdScript",
     WriterFamily::Informix, true},
    {7, "DDLGenerator::WritePostgreSQLDDLScript", "DDLGenerator::WritePostgreSQLLoadScript",
     WriterFamily::Postgres, true},
    {8, "DDLGenerator::WriteEnterpriseDBDDLScript", "DDLGenerator::WriteEnterpriseDBLoadScript",
     WriterFamily::Postgres, true},
    {9, "DDLGenerator::WriteGreenplumDDLScript", "DDLGenerator::WriteGreenplumLoadScript",
     WriterFamily::Postgres, true},
    {10, "DDLGenerator::WriteHiRDBDDLScript", "DDLGenerator::WriteHiRDBLoadScript", WriterFamily::HiRDB,
     true},
    {11, "DDLGenerator::WriteAnsiDDLScript", nullptr, WriterFamily::Batch, true},
    {12, "DDLGenerator::WriteAnsiDDLScript", "DDLGenerator::WriteAccessCmdScript", WriterFamily::Batch, true},
    {13, "DDLGenerator::WriteANTSDDLScript", "DDLGenerator::WriteANTSLoadScript", WriterFamily::Ants, true},
    {14, "DDLGenerator::WriteSolidDDLScript", "DDLGenerator::WriteSolidLoadScript", WriterFamily::Solid,
     true},
    {19, "DDLGenerator::WriteNeoviewDDLScript", "DDLGenerator::WriteNeoviewLoadScript", WriterFamily::Neoview,
     true},
    {23, "DDLGenerator::WriteNetezzaDDLScript", "DDLGenerator::WriteNetezzaLoadScript", WriterFamily::Netezza,
     false},
    {24, "DDLGenerator::WriteHPNonStopDDLScript", "DDLGenerator::WriteHPNonStopLoadScript",
     WriterFamily::NonStop, true},
    {25, "DDLGenerator::WriteNeoviewDDLScript", "DDLGenerator::WriteNeoviewLoadScript", WriterFamily::Neoview,
     true},
    {27, "DDLGenerator::WriteTeradataDDLScript", "DDLGenerator::WriteTeradataCmdScript",
     WriterFamily::Teradata, false},
    {30, "DDLGenerator::WriteSAPHANADDLScript", "DDLGenerator::WriteSAPHANALoadScript", WriterFamily::Hana,
     true},
    {32, "DDLGenerator::WriteVPostgresDDLScript", "DDLGenerator::WriteVPostgresLoadScript",
     WriterFamily::Postgres, true},
    {35, "DDLGenerator::WriteINGRESDDLScript", "DDLGenerator::WriteINGRESLoadScript", WriterFamily::Ingres,
     true},
};

// Accepts words that can stand unquoted in a script. An empty word is refused because, left bare,
// it would vanish from the command line. A backslash or a space is not in the list, so such a path
// gets quotes. The cast keeps bytes above 127 from reaching isalnum as negative values, which is
// undefined.
bool PlainWord(const std::string& word)
{
    if (word.empty())
        return false;
    for (char c : word)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '/' || c == '-' ||
              c == '+' || c == ',' || c == ':' || c == '@' || c == '='))
            return false;
    return true;
}

// Adds a carriage return only where a line feed lacks one, so running it twice changes nothing:
// "a\r\nb\n" becomes "a\r\nb\r\n". Load files that are already written with CRLF rely on this when
// BuildTableScript converts them again.
std::string ToCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// A data file's name without its extension.
std::string BaseOf(const std::string& dataFile)
{
    const size_t dot = dataFile.rfind('.');
    // Only the last dot counts, so "orders.v2.txt" gives "orders.v2". A name that begins with its
    // only dot is returned whole, since cutting there would leave nothing.
    return dot == std::string::npos || dot == 0 ? dataFile : dataFile.substr(0, dot);
}

// The phrase completes an echo line that the caller has begun with "using ". Its first line feed
// ends that echo and the second leaves a blank line before the commands, so a phrase without them
// would pull the first command into the echo.
const char* ToolDescription(WriterFamily family, int targetId, bool load)
{
    switch (family)
    {
    case WriterFamily::Postgres:
        switch (targetId)
        {
        case 32:
            return load ? "the vPostgres COPY command\n\n" : "the vPostgres command line utility\n\n";
        case 8:
            return load ? "the EnterpriseDB COPY command\n\n" : "the EnterpriseDB command line utility\n\n";
        case 9:
            return load ? "the Greenplum COPY command\n\n" : "the Greenplum command line utility\n\n";
        default:
            return load ? "the PostgreSQL COPY command\n\n" : "the PostgreSQL command line utility\n\n";
        }
    case WriterFamily::Netezza:
        return load ? "the Netezza COPY command\n\n" : "the Netezza command line utility\n\n";
    case WriterFamily::MySQL:
        return load ? "the MySQL LOAD DATA INFILE command\n\n" : "the MySQL command line utility\n\n";
    case WriterFamily::Ingres:
        return load ? "the INGRES LOAD DATA INFILE command\n\n" : "the INGRES command line utility\n\n";
    case WriterFamily::Informix:
        return "the Informix DBACCESS utility\n\n";
    default:
        return "";
    }
}

// Options with empty values are left out, which leaves the choice to the client's own defaults.
// The password is not among the options; PasswordVariable names the environment variable for it.
std::string NzsqlCommand(const WriterSettings& s)
{
    std::string command = ToolPath(s, "nzsql");
    if (!s.host.empty())
        command += " -host " + Word(s.host, s.form);
    if (!s.user.empty())
        command += " -u " + Word(s.user, s.form);
    if (!s.port.empty())
        command += " -p " + Word(s.port, s.form);
    if (!s.database.empty())
        command += " -d " + Word(s.database, s.form);
    return command;
}

// Builds one of three call shapes. Without a user, a database alone gives "dbaccess db file", and
// otherwise "dbaccess - file" leaves the database to the file's statements. With a user, a CONNECT
// statement and the file are piped together into "dbaccess - -", so both run in the same session.
std::string InformixCommand(const WriterSettings& s, const std::string& file)
{
    const std::string tool = ToolPath(s, "dbaccess");
    if (s.user.empty())
    {
        if (!s.database.empty() && s.host.empty())
            return tool + " " + Word(s.database, s.form) + " " + Word(file, s.form);
        return tool + " - " + Word(file, s.form);
    }
    // The login goes to dbaccess on its input, the password from its variable.
    std::string target = s.database;
    // Database "stores" on host "srv1" becomes the connect target "stores@srv1".
    if (!s.host.empty())
        target += "@" + s.host;
    const std::string variable = PasswordVariable(6);
    // The target and user have their quotes doubled for SQL first and are then quoted for the
    // shell; the order matters, as the shell removes its layer before dbaccess reads the text. The
    // password is expanded when the script runs, and sed doubles its quotes, so o'k arrives as
    // o''k. The braces join printf and cat into one input stream.
    if (s.form == ScriptForm::Shell)
        return "{ printf \"CONNECT TO '%s' USER '%s' USING '%s';\\n\" " +
               ShellQuote(Replace(target, "'", "''")) + " " + ShellQuote(Replace(s.user, "'", "''")) +
               " \"$(printf '%s' \"$" + variable + "\" | sed \"s/'/''/g\")\"; cat " + ShellQuote(file) +
               "; } | " + tool + " - -";
    // cmd puts in the variable's value when it reads the line. The parentheses send the output of
    // echo and then of type through one pipe, so CONNECT comes before the file's statements.
    return "(echo CONNECT TO '" + Replace(target, "'", "''") + "' USER '" + Replace(s.user, "'", "''") +
           "' USING '%" + variable + "%'; & type " + BatchQuote(file) + ") | " + tool + " - -";
}

} // namespace

// The entry is overwritten in both cases. For an id without a row it is reset to the defaults but
// keeps the id asked for, so a caller can go on with it after a false result, as BuildTableScript
// does.
bool FindTargetWriters(int targetId, TargetWriterEntry& entry)
{
    for (const TargetWriterEntry& row : kWriters)
        if (row.targetId == targetId)
        {
            entry = row;
            return true;
        }
    entry = TargetWriterEntry();
    entry.targetId = targetId;
    return false;
}

// Other is the one family that counts as not built. None passes this test, which is why DDLCommand
// and LoadCommands check for it separately.
bool WritersBuilt(WriterFamily family)
{
    return family != WriterFamily::Other;
}

// Maps a target id to its settings section name; an unknown id gives the empty string. Ids 11 and
// 12 share "odbc", and 19 and 25 share "neoview", so these pairs also share a password variable.
std::string TargetSection(int targetId)
{
    switch (targetId)
    {
    case 7:
        return "postgre";
    case 32:
        return "vpostgres";
    case 8:
        return "enterprisedb";
    case 9:
        return "greenplum";
    case 23:
        return "netezza";
    case 4:
        return "mysql";
    case 35:
        return "ingres";
    case 6:
        return "informix";
    case 0:
        return "db2";
    case 2:
        return "mssql";
    case 3:
        return "sybase";
    case 10:
        return "hirdb";
    case 5:
        return "pervasive";
    case 11:
    case 12:
        return "odbc";
    case 24:
        return "hpnonstop";
    case 27:
        return "teradata";
    case 30:
        return "saphana";
    case 13:
        return "ants";
    case 14:
        return "solid";
    case 19:
    case 25:
        return "neoview";
    case 1:
        return "oracle";
    default:
        return std::string();
    }
}

// Three families use the variable their own client reads. The rest get a name built from the
// section in capitals: id 1 gives MIGRAVA_ORACLE_PWD and id 6 gives MIGRAVA_INFORMIX_PWD. The
// scripts and their header notes both take the name from here, so they agree.
std::string PasswordVariable(int targetId)
{
    switch (FamilyOf(targetId))
    {
    case WriterFamily::Postgres:
        return "PGPASSWORD";
    case WriterFamily::MySQL:
        return "MYSQL_PWD";
    case WriterFamily::Netezza:
        return "NZ_PASSWORD";
    default:
        break;
    }
    std::string section = TargetSection(targetId);
    for (char& c : section)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "MIGRAVA_" + section + "_PWD";
}

// Between single quotes the shell expands nothing, so just the single quote itself needs care: it
// closes the quotes, adds an escaped quote and opens them again. The word it's becomes 'it'\''s',
// and an empty word becomes ''.
std::string ShellQuote(const std::string& word)
{
    if (PlainWord(word))
        return word;
    return "'" + Replace(word, "'", "'\\''") + "'";
}

// cmd expands % even between quotes, so it is doubled. A double quote or line break has no form
// inside a quoted cmd word and is replaced by "_", so the result can name something other than the
// input. For example, 50% off becomes "50%% off" with its quotes.
std::string BatchQuote(const std::string& word)
{
    std::string text = Replace(word, "%", "%%");
    for (char& c : text)
        if (c == '"' || c == '\n' || c == '\r')
            c = '_';
    if (PlainWord(text))
        return text;
    return "\"" + text + "\"";
}

// With backslashes true the text goes through MySQLEscape; otherwise the single quote is the one
// character changed, by doubling, as in standard SQL.
std::string SqlLiteral(const std::string& text, bool backslashes)
{
    return "'" + (backslashes ? MySQLEscape(text) : Replace(text, "'", "''")) + "'";
}

// The batch form adds ".exe"; the shell form turns the folder's backslashes into slashes. Only the
// joined path is quoted: the prefix goes in front exactly as given, so it can hold a command of
// several words but must bring its own quotes and trailing space.
std::string ToolPath(const WriterSettings& settings, const std::string& tool)
{
    const std::string file = settings.form == ScriptForm::Shell ? tool : tool + ".exe";
    std::string folder = settings.toolFolder;
    if (settings.form == ScriptForm::Shell)
        for (char& c : folder)
            if (c == '\\')
                c = '/';
    return settings.toolPrefix + Word(JoinFolder(folder, file, settings.form), settings.form);
}

// For callers that want no extra files. The list is handed on to the Teradata writer alone, so for
// the other families this gives the same result as the longer form.
ToolText DDLCommand(const WriterSettings& s, const std::string& name, const std::string& suffix,
                    bool printTool, int objectKind)
{
    std::vector<GeneratedFile> files;
    return DDLCommand(s, name, suffix, printTool, objectKind, files);
}

// Works in two stages. The first switch returns directly for families that have a DDL writer of
// their own; the second builds a single client command that runs name + suffix + ".sql". An empty
// ToolText means there is no command for this target, and it renders as nothing.
ToolText DDLCommand(const WriterSettings& s, const std::string& name, const std::string& suffix,
                    bool printTool, int objectKind, std::vector<GeneratedFile>& files)
{
    ToolText text;
    const WriterFamily family = FamilyOf(s.targetId);
    if (!WritersBuilt(family) || family == WriterFamily::None)
        return text;
    switch (family)
    {
    case WriterFamily::SqlServer:
        return SqlServerDDLCommand(s, name, suffix, printTool);
    case WriterFamily::Sybase:
        return SybaseDDLCommand(s, name, suffix, printTool);
    case WriterFamily::DB2:
        return Db2DDLCommand(s, name, suffix, printTool, objectKind);
    case WriterFamily::HiRDB:
        return HiRDBDDLCommand(s, name, suffix, printTool);
    case WriterFamily::Batch:
        // Id 5 has its own writer; the other ids of this family go through the general batch
        // writer with the "odbc" section.
        if (s.targetId == 5)
            return PervasiveDDL(s, name, suffix, printTool);
        return MigravaBatchDDL(s, name, suffix, printTool, "odbc", s.statementDelimiter);
    case WriterFamily::Teradata:
        // Teradata steps exist in the batch form alone, so a shell request gets the empty text.
        // This matches the false flag of row 27 in kWriters.
        return s.form == ScriptForm::Batch ? TeradataDDL(s, name, suffix, files) : text;
    case WriterFamily::NonStop:
        return NonStopDDL(s, name, suffix);
    case WriterFamily::Hana:
        return HanaDDL(s, name, suffix, printTool);
    case WriterFamily::Neoview:
        return NeoviewDDL(s, name, suffix, printTool);
    case WriterFamily::Solid:
        return SolidDDL(s, name, suffix, printTool);
    case WriterFamily::Ants:
        return AntsDDL(s, name, suffix, printTool, objectKind);
    default:
        break;
    }
    if (printTool)
        text.description = ToolDescription(family, s.targetId, false);
    ToolCommand command;
    // The suffix goes into the step's file but not into the log: "orders" with "_idx" runs
    // orders_idx.sql and logs to orders.log. The DDL steps of one table thus share a log, and
    // commands must append to it.
    command.step = name + suffix + ".sql";
    command.log = name + ".log";
    switch (family)
    {
    case WriterFamily::Postgres:
        // Only targets 7 and 32 get the port here, while load steps pass it for the whole family.
        // BuildTableScript depends on this difference when it decides whether DDL and load can
        // share a session; change both together.
        command.command =
            PsqlCommand(s, s.targetId == 7 || s.targetId == 32) + " --file " + Word(command.step, s.form);
        command.utf8Client = true;
        break;
    case WriterFamily::Netezza:
        command.command = NzsqlCommand(s) + " -f " + Word(command.step, s.form);
        break;
    case WriterFamily::MySQL:
    case WriterFamily::Ingres:
        command.command = MySQLCommand(s, family, true, objectKind) + " < " + Word(command.step, s.form);
        // The exit code alone is not enough for this client, so RenderCommands also searches the
        // log for error lines.
        command.scanLog = true;
        break;
    case WriterFamily::Informix:
        command.command = InformixCommand(s, command.step);
        break;
    case WriterFamily::Oracle:
        // Without Oracle settings the writer runs on a default-built object, so a null pointer is
        // not an error here.
        return OraDDLCommand(s, s.oracle ? *s.oracle : OracleWriterSettings(), name, suffix, printTool);
    default:
        return text;
    }
    text.commands.push_back(command);
    return text;
}

// A ".txt" ending is replaced and anything else is kept: "orders2.txt" gives "orders2.ldi" but
// "orders.csv" gives "orders.csv.ldi". LoadCommands cuts the last four characters to form the log
// name, so the new extension must stay four characters long.
std::string LoadFileName(const std::string& dataFile)
{
    if (EndsWith(dataFile, ".txt"))
        return dataFile.substr(0, dataFile.size() - 4) + ".ldi";
    return dataFile + ".ldi";
}

// "orders.txt" becomes "orders_load.sql" and "orders.csv" becomes "orders.csv_load.sql". The
// ending keeps the load statement apart from the table's own DDL file, "orders.sql".
std::string InformixLoadFileName(const std::string& dataFile)
{
    if (EndsWith(dataFile, ".txt"))
        return dataFile.substr(0, dataFile.size() - 4) + "_load.sql";
    return dataFile + "_load.sql";
}

// Writes a SET line and a COPY line, both ended with CRLF whatever the script form. OneLine keeps
// a table name with a line break from splitting the COPY statement. Version 8.1 and later names
// the encoding UTF8, earlier ones UNICODE.
std::string NetezzaLoadFileText(const WriterSettings& s, const std::string& dataFile, bool csv)
{
    const std::string end = "\r\n";
    const std::string encoding = VersionAtLeast(s.targetMajor, s.targetMinor, 8, 1) ? "UTF8" : "UNICODE";
    std::string text = "SET nz_encoding= " + encoding + end;
    text += "COPY " + OneLine(s.tableName) + " FROM " +
            SqlLiteral(JoinFolder(s.importDir, dataFile, s.form), false) + "       DELIMITERS " +
            SqlLiteral(s.columnDelimiter, false);
    // With csv set, an empty field is read as NULL. LoadCommands sets it for data parts and clears
    // it for conflict files.
    if (csv)
        text += "  WITH  NULL AS ''";
    return text + end;
}

// The path and the delimiter become SQL literals; the table name and the statement delimiter go in
// as they stand. The header comes first in the same file, so its statements take effect before
// LOAD FROM runs.
std::string InformixLoadFileText(const WriterSettings& s, const std::string& dataFile)
{
    return s.sqlHeader + "LOAD FROM " + SqlLiteral(JoinFolder(s.importDir, dataFile, s.form), false) +
           " DELIMITER " + SqlLiteral(s.columnDelimiter, false) + " INSERT INTO " + s.tableName +
           s.statementDelimiter + "\n";
}

// Returns the commands and, for loaders that need one, adds the text of each load file to files.
// The two belong together: a command names its file by the same step name, so the caller has to
// write out the list for the script to work. Families with their own loader return from the first
// switch; Postgres, Netezza, MySQL, Ingres and Informix go on to the common part.
ToolText LoadCommands(const WriterSettings& s, std::vector<GeneratedFile>& files)
{
    ToolText text;
    const WriterFamily family = FamilyOf(s.targetId);
    if (family == WriterFamily::None || !WritersBuilt(family))
        return text;
    if (family == WriterFamily::Oracle)
        return OraLoadCommands(s, s.oracle ? *s.oracle : OracleWriterSettings(), files);
    switch (family)
    {
    case WriterFamily::SqlServer:
        return SqlServerLoadCommands(s, files);
    case WriterFamily::Sybase:
        return SybaseLoadCommands(s, files);
    case WriterFamily::DB2:
    case WriterFamily::HiRDB:
        return Db2LoadCommands(s);
    case WriterFamily::Batch:
        // Id 12 handles its whole file list itself. Id 5 takes the base name of the first data
        // file, and with no data file there is nothing to load, so the text stays empty. Id 11 has
        // no loader and gets the empty text too.
        if (s.targetId == 12)
            return AccessLoadCommands(s, files);
        if (s.targetId == 5 && !s.dataFiles.empty())
            return PervasiveLoad(s, BaseOf(s.dataFiles.front()));
        return text;
    case WriterFamily::Teradata:
        // The emptiness test has to come before front(), which is undefined on an empty list. The
        // shell form gets no command, as with the DDL step.
        return s.form == ScriptForm::Batch && !s.dataFiles.empty()
                   ? TeradataLoad(s, BaseOf(s.dataFiles.front()), files)
                   : text;
    case WriterFamily::NonStop:
        return s.dataFiles.empty() ? text : NonStopLoad(s, BaseOf(s.dataFiles.front()));
    case WriterFamily::Hana:
        return HanaLoad(s, files);
    case WriterFamily::Neoview:
        return NeoviewLoad(s, files);
    case WriterFamily::Solid:
        return SolidLoad(s, files);
    case WriterFamily::Ants:
        return AntsLoad(s);
    default:
        break;
    }
    // A form the target's loader cannot read gets no load step, which would load junk or fail.
    const bool xml = s.outputFormat == 5;
    const bool fixed = s.outputFormat == 1;
    // XML stops both families, fixed-width just PostgreSQL: MySQL goes on to the common part with
    // it.
    if ((family == WriterFamily::Postgres && (xml || fixed)) || (family == WriterFamily::MySQL && xml))
    {
        const std::string message =
            "Failed: " + std::string(family == WriterFamily::Postgres ? "PostgreSQL" : "MySQL") +
            " has no loader for " + (xml ? "XML" : "fixed-width") +
            " data files: the script loads no rows of " + OneLine(s.tableName);
        // The warning list is optional. Without one, the message still reaches the user through
        // the script's own echo.
        if (s.warnings != nullptr)
            s.warnings->push_back(message);
        // The script stops there: its rows are not in the target.
        text.description = ToolDescription(family, s.targetId, true);
        // The text carries no commands, just this note, and the note ends the script with status
        // 1. In a session script Frame::Render puts mv_run before it, so the DDL steps gathered so
        // far are still carried out.
        text.note = s.form == ScriptForm::Shell ? "\necho " + ShellQuote(message) + " >&2\nexit 1\n"
                                                : "\necho " + BatchQuote(message) + "\nexit /b 1\n";
        return text;
    }
    text.description = ToolDescription(family, s.targetId, true);
    // Every data part, then every conflict file (second: false).
    std::vector<std::pair<std::string, bool>> parts;
    // The order of this list is the order of the steps. The flag is true for a data part and false
    // for a conflict file, and decides how the load file describes its fields.
    for (const std::string& file : s.dataFiles)
        parts.emplace_back(file, true);
    if (family != WriterFamily::Informix)
        for (const std::string& file : s.conflictFiles)
            parts.emplace_back(file, false);
    for (const auto& part : parts)
    {
        if (family == WriterFamily::Informix)
        {
            const std::string& data = part.first;
            ToolCommand command;
            command.step = InformixLoadFileName(data);
            // Each part gets a log of its own: "orders2.txt" is loaded by orders2_load.sql and
            // logged to orders2.log.
            command.log = (EndsWith(data, ".txt") ? data.substr(0, data.size() - 4) : data) + ".log";
            command.command = InformixCommand(s, command.step);
            text.commands.push_back(command);
            files.push_back({command.step, InformixLoadFileText(s, data)});
            continue;
        }
        ToolCommand command;
        command.step = LoadFileName(part.first);
        // LoadFileName ends each step in ".ldi", so cutting four characters turns "orders2.ldi"
        // into "orders2.log".
        command.log = command.step.substr(0, command.step.size() - 4) + ".log";
        switch (family)
        {
        case WriterFamily::Postgres:
            // The load passes the port for every target of the family, unlike the DDL step.
            command.command = PsqlCommand(s, true) + " --file " + Word(command.step, s.form);
            command.utf8Client = true;
            files.push_back({command.step, PostgresLoadFileText(s, part.first, part.second)});
            break;
        case WriterFamily::Netezza:
            command.command = NzsqlCommand(s) + " -f " + Word(command.step, s.form);
            files.push_back({command.step, NetezzaLoadFileText(s, part.first, part.second)});
            break;
        default: // MySQL, Ingres
            command.command = MySQLCommand(s, family, false, -1) + " < " + Word(command.step, s.form);
            command.scanLog = true;
            // LOAD DATA LOCAL turns a value it cannot take into a warning and loads another.
            command.scanWarnings = family == WriterFamily::MySQL;
            // The last argument has the opposite sense of the one the PostgreSQL and Netezza
            // writers get: here true marks a conflict file.
            files.push_back({command.step, MySQLLoadFileText(s, part.first, !part.second)});
            break;
        }
        text.commands.push_back(command);
    }
    // LOAD FROM takes a one-character delimiter: the script names each conflict file it leaves.
    if (family == WriterFamily::Informix)
        for (const std::string& file : s.conflictFiles)
        {
            const std::string message = "Warning: the delimiter-conflict file " + file +
                                        " is not loaded: LOAD FROM takes a one-character delimiter";
            // Appended to the note, so the warnings appear after the load commands. Unlike the
            // note for an unreadable format it has no exit, and the script goes on.
            text.note +=
                "\necho " + (s.form == ScriptForm::Shell ? ShellQuote(message) : BatchQuote(message)) + "\n";
        }
    return text;
}

// mv_mark stores where a step's own output will begin: a log of 120 bytes sets mv_from to 121, and
// tail then skips what earlier steps wrote. mv_check takes the exit code, step, log and an
// optional mode. Without a mode only the code counts; "scan" also looks for error lines;
// "warnings" also fails on a line such as "Query OK, 5 rows affected, 2 warnings". mv_mark has to
// run before the step, on the same log, or mv_check reads from an old position.
std::string ShellStepFunctions()
{
    // The client writes its errors unbuffered, so an error can land in the middle of a statement
    // it echoes: "ERROR 1064 (42000) at line" is found anywhere in a line.
    return "\n# A step that fails (or, for tools that go on after errors, logs \"ERROR\") stops the script.\n"
           "mv_mark() {\n"
           "    if test -f \"$1\"; then mv_from=$(($(wc -c <\"$1\") + 1)); else mv_from=1; fi\n"
           "}\n"
           "mv_check() {\n"
           "    mv_also='^ERROR'\n"
           "    if test \"$4\" = warnings; then mv_also='^Query OK, .* affected, [1-9][0-9]* warning'; fi\n"
           "    if test \"$1\" -ne 0 || { test -n \"$4\" && test -f \"$3\" &&\n"
           "        tail -c +\"$mv_from\" \"$3\" | grep -q -e '^ERROR' -e 'ERROR [0-9][0-9]* ([0-9A-Z]*) at "
           "line' \\\n"
           "        -e \"$mv_also\"; }; then\n"
           "        echo \"Failed: $2 (log: $3)\" >&2\n"
           "        exit 1\n"
           "    fi\n"
           "}\n";
}

// Puts out the description, then the commands in order, then the note. For an ordinary command it
// adds the log redirection and a check that stops the script. A ToolText without content gives the
// empty string.
std::string RenderCommands(const ToolText& text, ScriptForm form)
{
    std::string out = text.description;
    for (size_t i = 0; i < text.commands.size(); ++i)
    {
        const ToolCommand& c = text.commands[i];
        // Consecutive verbatim lines stay together; commands are set apart by a blank line.
        if (i > 0 && !(c.verbatim && text.commands[i - 1].verbatim))
            out += "\n";
        if (c.verbatim)
        {
            // A verbatim line gets neither a log redirection nor a check, so it must deal with its
            // own failure.
            out += c.command + "\n";
            continue;
        }
        if (form == ScriptForm::Shell)
        {
            // Only a check that reads the log needs to know where this step's lines begin.
            if (c.scanLog)
                out += "mv_mark " + ShellQuote(c.log) + "\n";
            // The output is appended, since several steps can share a log. The encoding assignment
            // in front holds for this one command in the shell form; the batch form uses set,
            // which stays in force for the steps after it.
            out += (c.utf8Client ? "PGCLIENTENCODING=UTF8 " : "") + c.command + " >> " + ShellQuote(c.log) +
                   " 2>&1\n";
            // Some tools use low exit codes for mere notes. With failFrom 4, a code of 3 is passed
            // on as 0 and a code of 5 stays 5. The check must directly follow the tool's line,
            // because $? holds the status of the last command run.
            const std::string code =
                c.failFrom > 1 ? "$(($? >= " + std::to_string(c.failFrom) + " ? $? : 0))" : "$?";
            out += "mv_check " + code + " " + ShellQuote(c.step) + " " + ShellQuote(c.log) +
                   (c.scanLog ? (c.scanWarnings ? " warnings" : " scan") : "") + "\n";
        }
        else
        {
            if (c.utf8Client)
                out += "set PGCLIENTENCODING=UTF8\n";
            out += c.command + " >> " + BatchQuote(c.log) + " 2>&1\n";
            // The message stands inside a parenthesised group, where a closing parenthesis would
            // end the group early, so it says ", log" where the shell message has parentheses.
            const std::string fail =
                "(echo Failed: " + BatchQuote(c.step) + ", log " + BatchQuote(c.log) + " & exit /b 1)";
            // "if errorlevel n" is true for n and above, so one test covers the whole failing
            // range. A failFrom of 0 or 1 means that any code from 1 up fails.
            out += "if errorlevel " + std::to_string(c.failFrom > 1 ? c.failFrom : 1) + " " + fail + "\n";
            if (c.scanLog)
            {
                // findstr succeeds when it finds a match, so the part after && runs just when the
                // log holds an error line. The two searches cover "ERROR" at the start of a line
                // and a numbered MySQL error anywhere in it, like the patterns of mv_check.
                out += "findstr /r /b /c:\"ERROR\" " + BatchQuote(c.log) + " >nul && " + fail + "\n";
                out += "findstr /r /c:\"ERROR [0-9]* ([0-9A-Z]*) at line\" " + BatchQuote(c.log) +
                       " >nul && " + fail + "\n";
            }
            if (c.scanLog && c.scanWarnings)
                out += "findstr /r /b /c:\"Query OK, .* affected, [1-9][0-9]* warning\" " +
                       BatchQuote(c.log) + " >nul && " + fail + "\n";
        }
    }
    // The note comes last because it may end the script; placed earlier, it would cut off the
    // commands.
    return out + text.note;
}

// --- table frames ---------------------------------------------------------------------------

namespace
{

// A word that stays one word through a second reading by eval.
std::string EvalWord(const std::string& text)
{
    // A plain word needs nothing. Otherwise the first reading has to leave the quoted word intact
    // for eval: 'a b' is wrapped as "'a b'", and the shell strips the outer pair. If the word
    // holds a character that stays active between double quotes, it is shell-quoted a second time
    // instead.
    const std::string word = ShellQuote(text);
    if (word == text)
        return word;
    return word.find_first_of("\"$`\\!") == std::string::npos ? "\"" + word + "\"" : ShellQuote(word);
}

// Holds what ShellTable and BatchTable need while they assemble one table script. The settings and
// the file list are references, so they must outlive the frame. Calls leave traces: rendering a
// step can add to files, Load can set parts, and Connect sets disconnect, so the methods have to
// be called once each in script order.
struct Frame
{
    const TableScriptSettings& t;
    const WriterSettings& w;
    std::vector<GeneratedFile>& files;
    TargetWriterEntry entry;
    std::string out;
    // The psql steps are gathered by mv_step and run in one session by mv_run.
    bool session = false;
    // The mysql steps likewise, sent as texts to one mysql by mv_run.
    bool mysqlSession = false;
    // The data parts of a session script load side by side (mv_parts).
    mutable bool parts = false;

    // Turns each command into an mv_step call with a printable name, the file word, the delimiter
    // and a kind. The command line built by DDLCommand or LoadCommands is not used here, since
    // mv_run starts the client itself; a new option there does not reach session scripts.
    std::string RenderMySQL(const ToolText& text, bool load) const
    {
        std::string o = text.description;
        // Load files end their statements with ";". DDL files use the configured delimiter, unless
        // MySQLDelimiterOption is empty for it, and then ";" serves as well.
        const std::string delimiter =
            load || MySQLDelimiterOption(w, -1).empty() ? std::string(";") : w.statementDelimiter;
        for (const ToolCommand& c : text.commands)
        {
            const char* kind = load ? "guard" : c.scanWarnings ? "warnings" : "scan";
            o += "mv_step " + ShellQuote(OneLine(c.step)) + " " + EvalWord(c.step) + " " +
                 EvalWord(delimiter) + " " + kind + "\n";
            // A step that has to be judged by its warnings gets an mv_run of its own, so no later
            // step is gathered into the same run.
            if (!load && c.scanWarnings)
                o += "mv_run\n";
        }
        // The note may exit, so the gathered steps must run first or they would be lost.
        if (!text.note.empty())
            o += "mv_run\n" + text.note;
        return o;
    }
    // Chooses how steps are written: mv_step texts for a mysql session, plain commands when there
    // is no session, or else psql steps by file name. load marks the text from LoadCommands, which
    // may run its parts in parallel.
    std::string Render(const ToolText& text, bool load = false) const
    {
        if (mysqlSession)
            return RenderMySQL(text, load);
        if (!session)
            return RenderCommands(text, w.form);
        std::string o = text.description;
        // Two or more load files each take a session of their own, but for a table whose name
        // holds a line break: its load renames the table for the time of the load.
        const bool sideBySide = load && text.commands.size() > 1 && OneLine(w.tableName) == w.tableName;
        if (sideBySide)
        {
            // Tells ShellTable that the mv_parts function is needed. That is known only now, after
            // the place for the functions has been passed. The member is mutable because this
            // method is const.
            parts = true;
            o += "mv_parts";
        }
        // Parallel parts become arguments of one call, two words each: parts orders.ldi and
        // orders2.ldi give mv_parts orders.ldi "'orders.ldi'" orders2.ldi "'orders2.ldi'".
        // Otherwise each file gets an mv_step line of its own. The inner single quotes are for
        // psql, the outer quotes for the shell.
        for (const ToolCommand& c : text.commands)
        {
            // The psql word in double quotes where the shell leaves it as it is.
            const std::string word = PsqlFileWord(c.step);
            o +=
                (sideBySide ? " " : "mv_step ") + ShellQuote(OneLine(c.step)) + " " +
                (word.find_first_of("\"$`\\!") == std::string::npos ? "\"" + word + "\"" : ShellQuote(word)) +
                (sideBySide ? "" : "\n");
        }
        if (sideBySide)
            o += "\n";
        // A step that stops the script lets the steps before it run first.
        if (!text.note.empty())
            o += "mv_run\n" + text.note;
        return o;
    }
    // Asks for the tool description, so the result completes an echo line ending in "using ". The
    // suffix picks the file, such as "_idx" for name_idx.sql.
    std::string DDLStep(const std::string& suffix)
    {
        return Render(DDLCommand(w, t.name, suffix, true, -1, files));
    }
    bool HasLoad() const { return entry.loadWriter != nullptr || t.useDataMigrator; }
    // An INS export runs each part's SQL file in turn (t.sql, t2.sql ...).
    std::string InsertStep()
    {
        ToolText all;
        // The first round runs even with no data files, so there is at least the step for
        // name.sql.
        for (size_t i = 0; i < w.dataFiles.size() || i == 0; ++i)
        {
            std::string suffix;
            if (i < w.dataFiles.size())
            {
                const std::string& file = w.dataFiles[i];
                const size_t end = file.size() >= 4 ? file.size() - 4 : 0;
                // The suffix is what stands between the table name and ".sql": for table "orders",
                // "orders2.sql" gives "2". "orders.sql" is not longer than the name plus four
                // characters and keeps the empty suffix.
                if (file.size() > t.name.size() + 4 && file.compare(0, t.name.size(), t.name) == 0 &&
                    file.compare(end, 4, ".sql") == 0)
                    suffix = file.substr(t.name.size(), end - t.name.size());
            }
            // A later file that does not follow the naming pattern would resolve to name.sql and
            // insert the first part's rows again, so it is skipped.
            if (i > 0 && suffix.empty())
                continue;
            // Only the first part asks for the tool description, as it may appear just once, right
            // after the echo text.
            ToolText text = DDLCommand(w, t.name, suffix, i == 0, -1, files);
            if (i == 0)
                all.description = text.description;
            // A row the server changed on the way fails the step as an error does.
            for (ToolCommand& command : text.commands)
                command.scanWarnings = FamilyOf(w.targetId) == WriterFamily::MySQL;
            all.commands.insert(all.commands.end(), text.commands.begin(), text.commands.end());
            all.note += text.note;
        }
        return Render(all);
    }
    // Oracle: the SQL*Plus call of the table's identity script after the table is created.
    std::string Identity()
    {
        // Without the Oracle settings or their identity flag this adds nothing, so the callers
        // append it for every target. It must follow the table step, since the trigger it creates
        // needs the table.
        if (!w.oracle || !w.oracle->identityScript)
            return std::string();
        return "\n\necho Creating a sequence and trigger to implement the identity column\n\n" +
               RenderCommands(DDLCommand(w, t.name, "_id", false, -1), w.form);
    }
    std::string Load()
    {
        // The data migrator takes the place of the target's own loader. Its command is rendered
        // directly; BuildTableScript turns sessions off in this case, so no gathered steps are
        // waiting.
        if (t.useDataMigrator)
        {
            ToolText text;
            text.description = "the MVDRAV data migrator\n\n";
            ToolCommand command;
            command.step = "MVDRAV";
            command.log = t.name + "_mvdrav.log";
            command.command = DataMigratorCommand(w);
            text.commands.push_back(command);
            return RenderCommands(text, w.form);
        }
        return Render(LoadCommands(w, files), true);
    }
    // DB2: the connect command; the disconnect follows at the end when it was written.
    bool disconnect = false;
    // Writes the DB2 connect step and remembers whether there was one. Disconnect reads that flag,
    // so this must be called first; for other families both give the empty string.
    std::string Connect()
    {
        if (FamilyOf(w.targetId) != WriterFamily::DB2)
            return std::string();
        ToolText text;
        disconnect = Db2ConnectCommand(w, t.name + ".log", text);
        return disconnect ? RenderCommands(text, w.form) : std::string();
    }
    std::string Disconnect() const
    {
        return disconnect ? RenderCommands(Db2DisconnectCommand(w, t.name + ".log"), w.form) : std::string();
    }
    // The data migrator loads the table whatever the export format.
    std::string StepA()
    {
        // Used where the data section stands by itself. A target with a loader uses it, an INSERT
        // export (format 4) runs its SQL files, and a target without a loader falls back to the
        // plain name.sql.
        if ((t.outputFormat != 4 || t.useDataMigrator) && HasLoad())
            return Load();
        return t.outputFormat == 4 ? InsertStep() : DDLStep("");
    }
    std::string StepB()
    {
        // Differs from StepA in the last case: a target without a loader gets an empty step here
        // instead of name.sql.
        if (t.useDataMigrator)
            return Load();
        return t.outputFormat == 4 ? InsertStep() : (HasLoad() ? Load() : std::string());
    }

    // Test("idx", "ddl") opens a section that runs with no argument, "all", "idx" or "ddl". The
    // caller has to close it with "fi".
    static std::string Test(const std::string& x, const std::string& y = std::string())
    {
        std::string text = "\nif test \"$1\" = \"\" -o \"$1\" = \"all\" -o \"$1\" = \"" + x + "\"";
        if (!y.empty())
            text += " -o \"$1\" = \"" + y + "\"";
        return text + ";\nthen\n";
    }
};

// The usage text with the script's name for every "%s".
std::string Usage(const char* format, const std::string& name, const char* extension)
{
    // OneLine matters because the name lands in comment lines: a line break in it would put the
    // rest of the name on a line the shell or cmd would run. The format goes through Replace, not
    // printf, so "%s" can occur as often as needed.
    return Replace(format, "%s", OneLine(name) + extension);
}

// Nothing is added after the time but timestampTail, so the line end must come from the time text
// or from that tail. The version text is kept to one line so that it cannot leave the comment.
std::string Banner(const std::string& marker, const std::string& versionText, const std::string& timeText,
                   const std::string& timestampTail)
{
    return marker + "File generated by Migrava " + OneLine(versionText) + "\n" + marker +
           "Timestamp: " + timeText + timestampTail;
}

// The header line naming the variable the target password is read from.
std::string PasswordNote(int targetId, const std::string& marker, bool batch)
{
    const WriterFamily family = FamilyOf(targetId);
    // These families get no header line about a password variable.
    if (family == WriterFamily::None || family == WriterFamily::Other || family == WriterFamily::NonStop)
        return std::string();
    const std::string variable = PasswordVariable(targetId);
    return marker + "The target password is read from " + (batch ? "%" + variable + "%" : variable) +
           (family == WriterFamily::Postgres ? " (or a password file)" : "") + "\n";
}

// A text for an echo line of a command file: % doubled, the command characters escaped.
std::string BatchEcho(const std::string& text)
{
    // The text is echoed without quotes, so cmd's own characters need escaping: R&D 50% becomes
    // R^&D 50%%. Without the caret, cmd would take what follows & as a new command.
    std::string out;
    for (char c : OneLine(text))
    {
        if (c == '%')
            out += '%';
        else if (c == '&' || c == '|' || c == '<' || c == '>' || c == '^')
            out += '^';
        out += c;
    }
    return out;
}

// Assembles the shell script from top to bottom: header, usage, helper functions, connect, then
// sections that each test $1. The sequence decides which sections exist and in what order: kReady
// builds everything before the data, kClean creates indexes and constraints after it, and kFast
// splits table, indexes and constraints into steps of their own. With no argument or "all", the
// sections run in the order written.
void ShellTable(Frame& f)
{
    const TableScriptSettings& t = f.t;
    std::string& o = f.out;
    o += "#!" + t.shellLocation + "\n";
    if (t.banner)
        o += Banner("# ", t.versionText, t.timeText, "");
    o += PasswordNote(f.w.targetId, "# ", false);
    o += "echo " + ShellQuote(OneLine("Importing table " + t.tableTargetName + " to " + t.targetName)) +
         "\n\n";
    o += "#" + kHash + "\n# How to use this script:\n#\n";
    const char* ext = ".sh";
    if (t.noDDL)
        o += Usage("# To import data into the table run:\n# \t%s import\n#\n", t.name, ext);
    else if (t.sequence == kReady && t.ddlOnly)
        o += Usage("# To execute DDL statements run:\n# \t%s ddl\n#\n", t.name, ext);
    else if (t.sequence == kReady)
        o += Usage(
            "# To execute DDL statements and import data into the table run:\n# \t%s all\n#\n# To execute "
            "DDL "
            "statements for the table only run:\n# \t%s ddl\n#\n# To create indexes for the table run:\n# "
            "\t%s idx\n#\n# To import data into the table run:\n# \t%s import\n#\n",
            t.name, ext);
    else if (t.sequence == kClean)
        o += Usage(
            "# To create table, constraints, import data and create indexes run:\n# \t%s all\n#\n# To "
            "create table and its constraints run:\n# \t%s table\n#\n# To import data into the table "
            "run:\n# \t%s import\n#\n# To create indexes for the table run:\n# \t%s idx\n#\n# To execute "
            "all DDL statements for the table run:\n# \t%s ddl\n#\n",
            t.name, ext);
    else if (t.sequence == kFast)
        o += Usage(
            "# To create table, import data, create constraints and indexes run:\n# \t%s all\n#\n# To "
            "create table only run:\n# \t%s table\n#\n# To import data into the table run:\n# \t%s "
            "import\n#\n# To create table constraints run:\n# \t%s cns\n#\n# To create indexes for the "
            "table run:\n# \t%s idx\n#\n# To execute all DDL statements for the table run:\n# \t%s ddl\n#\n",
            t.name, ext);
    o += "#" + kHash + "\n";
    o += ShellStepFunctions();
    if (f.session)
        o += ShellSessionFunctions(f.w, t.name + ".log");
    // Remembers the place after the helper functions, where mv_parts may be inserted at the end.
    // Text before this point must not change length afterwards, or the insertion would land in the
    // middle of a line.
    const size_t functionsEnd = o.size();
    if (f.mysqlSession)
        o += ShellMySQLSessionFunctions(f.w, t.name + ".log");
    // Stands outside the sections, so the connection is made whatever argument the script gets.
    o += f.Connect();
    const std::string fi = "\nfi\n";
    if (t.noDDL)
    {
        // With both noDDL and ddlOnly set there is nothing left to do, and no section is written.
        if (!t.ddlOnly)
            o += Frame::Test("import") + "echo Importing data using " + f.StepA() + fi;
    }
    else if (t.sequence == kReady)
    {
        // Constraints and indexes stand before the data comes: the DDL section runs the constraints
        // file too, the index section runs with "idx" and with every argument that runs the DDL.
        o += Frame::Test("ddl") + "echo Executing DDL statements using " + f.DDLStep("_ddl") + f.Identity();
        // Written before the closing "fi", so the constraints belong to the same section as the
        // table and also run with "ddl".
        if (t.hasConstraints)
            o += "\necho Creating table constraints using " + f.DDLStep("_cns");
        o += fi + "\n#" + kHash + "\n" + Frame::Test("idx", "ddl");
        o += t.hasIndexes ? "echo Creating indexes using " + f.DDLStep("_idx")
                          : "\necho The table has no indexes";
        o += fi;
        if (!t.ddlOnly)
            o += "\n#" + kHash + "\n" + Frame::Test("import") + "echo Importing data using " + f.StepA() + fi;
    }
    else if (t.sequence == kClean)
    {
        o += Frame::Test("table", "ddl") + "echo Creating table and its constraints using " +
             f.DDLStep("_ddl") + f.Identity() + fi;
        if (!t.ddlOnly)
            o += "\n#" + kHash + "\n" + Frame::Test("import") + "echo Importing data using " + f.StepB() + fi;
        o += "\n#" + kHash + "\n" + Frame::Test("idx", "ddl");
        o += t.hasIndexes ? "echo Creating indexes using " + f.DDLStep("_idx")
                          : "\necho The table has no indexes";
        o += fi;
        // In this sequence the constraints come after the data and the indexes, so rows are loaded
        // without constraint checks. "table" and "ddl" run this section too, though it stands
        // apart from the table section.
        if (t.hasConstraints)
            o += Frame::Test("table", "ddl") + "echo Creating table constraints using " + f.DDLStep("_cns") +
                 fi;
    }
    else if (t.sequence == kFast)
    {
        // Uses the "_tab" file, which this sequence keeps separate from the "_cns" and "_idx"
        // files, so that the data can be loaded between them.
        o += Frame::Test("table", "ddl") + "echo Creating table using " + f.DDLStep("_tab") + f.Identity() +
             fi;
        if (!t.ddlOnly)
            o += "\n#" + kHash + "\n" + Frame::Test("import") + "echo Importing data using " + f.StepB() + fi;
        o += "\n#" + kHash + "\n" + Frame::Test("idx", "ddl");
        o += t.hasIndexes ? "echo Creating indexes using " + f.DDLStep("_idx")
                          : "\necho The table has no indexes";
        o += fi + Frame::Test("cns", "ddl");
        o += t.hasConstraints ? "echo Creating table constraints using " + f.DDLStep("_cns")
                              : "\necho The table has no constraints";
        o += fi + "\n#" + kHash + "\n";
    }
    // mv_step merely gathers steps. This last mv_run carries out those still waiting; without it
    // the script would end with them undone. For psql sessions it returns at once when nothing is
    // gathered.
    if (f.session || f.mysqlSession)
        o += "\nmv_run\n";
    // f.parts is known only after the load section is rendered, so the function is put back in
    // above it. A shell function must be defined before the line that calls it is reached.
    if (f.parts)
        o.insert(functionsEnd, ShellPartFunctions(f.w, t.name + ".log"));
    o += f.Disconnect();
    o += "\n";
}

// Does the work of ShellTable with labels: the argument picks an entry label, and after each
// section further tests decide whether to go on or jump to "end". name is the script's name
// without ".bat". It is the group's name, not the table's, when tables are grouped.
void BatchTable(Frame& f, const std::string& name)
{
    const TableScriptSettings& t = f.t;
    std::string& o = f.out;
    const bool grouping = t.grouping;
    // In a grouped run the table's own index and constraint steps are left out.
    const bool hasIndexes = t.hasIndexes && !grouping;
    const bool hasConstraints = t.hasConstraints && !grouping;
    o += "@echo off\necho.\necho " +
         BatchEcho("Importing table " + t.tableTargetName + " to " + t.targetName) + "\n";
    if (t.banner)
        o += Banner("rem ", t.versionText, t.timeText, "\n");
    o += PasswordNote(f.w.targetId, "rem ", true);
    o += "rem " + kDash + "\nrem How to use this command file:\n\n";
    const char* ext = ".bat";
    // Data alone is imported when DDL is switched off or the table needs no creation; the second
    // condition is tested in this form only.
    const bool dataOnly = t.noDDL || !t.needCreateDDL;
    if (dataOnly)
        o += Usage("rem To import data into the table run:\nrem \t%s import\n\n", name, ext);
    else if (t.sequence == kReady)
        o += Usage(
            "rem To execute DDL statements and import data into the table run:\nrem \t%s all\n\nrem To "
            "execute DDL statements for the table only run:\nrem \t%s ddl\n\nrem To create indexes for the "
            "table run:\nrem \t%s idx\n\nrem To import data into the table run:\nrem \t%s import\n\n",
            name, ext);
    else if (t.sequence == kClean)
        o += Usage(
            "rem To create table, constraints, import data and create indexes run:\nrem \t%s all\n\nrem To "
            "create table and its constraints run:\nrem \t%s table\n\nrem To import data into the table "
            "run:\nrem \t%s import\n\nrem To create indexes for the table run:\nrem \t%s idx\n\nrem To "
            "execute all DDL statements for the table run:\nrem \t%s ddl\n\n",
            name, ext);
    else if (t.sequence == kFast)
        o += Usage(
            "rem To create table, import data, create constraints and indexes run:\nrem \t%s all\n\nrem To "
            "create table only run:\nrem \t%s table\n\nrem To import data into the table run:\nrem \t%s "
            "import\n\nrem To create table constraints run:\nrem \t%s cns\n\nrem To create indexes for the "
            "table run:\nrem \t%s idx\n\nrem To execute all DDL statements for the table run:\nrem \t%s "
            "ddl\n\n",
            name, ext);
    o += f.Connect();
    o += "rem " + kDash + "\nrem Define a task to perform\n\n";
    auto label = [&](const char* x) { o += "rem " + kDash + "\n:" + x + "\n"; };
    // The step text is built before this test, as an argument. So the load files and warnings it
    // adds are kept even when the echo and the commands are not written.
    auto import = [&](const std::string& step)
    {
        if (!t.ddlOnly && t.needConvert)
            o += "echo Importing data using " + step;
    };
    if (dataOnly)
    {
        // The quoted test for an empty argument must come first. With no argument "if %1==all"
        // would read as "if ==all", a syntax error that ends the command file, and the first goto
        // jumps past it.
        o += "if \"%1\"==\"\" goto import_data\nif %1==all goto import_data\nif %1==import goto "
             "import_data\ngoto "
             "end\n\n";
        label("import_data");
        import(f.StepA());
    }
    else if (t.sequence == kReady)
    {
        o += "if \"%1\"==\"\" goto execute_ddl\nif %1==all goto execute_ddl\nif %1==ddl goto execute_ddl\nif "
             "%1==idx goto create_idx\nif %1==import goto import_data\ngoto end\n\n";
        label("execute_ddl");
        o += "echo Executing DDL statements using " + f.DDLStep("_ddl") + f.Identity();
        // Constraints and indexes stand before the data comes.
        if (hasConstraints)
            o += "\necho Creating table constraints using " + f.DDLStep("_cns");
        // No argument, "all" and "ddl" go on to the indexes. The label follows directly, but the
        // goto lines are needed so that any other argument stops here.
        o += "\n\nif \"%1\"==\"\" goto create_idx\nif %1==all goto create_idx\nif %1==ddl goto "
             "create_idx\ngoto "
             "end\n\n";
        label("create_idx");
        if (hasIndexes)
            o += "echo Creating indexes using " + f.DDLStep("_idx");
        // Only a full run continues to the data: "ddl" and "idx" end here.
        o += "\n\nif \"%1\"==\"\" goto import_data\nif %1==all goto import_data\ngoto end\n\n";
        label("import_data");
        import(f.StepA());
    }
    else if (t.sequence == kClean)
    {
        o += "if \"%1\"==\"\" goto create_table\nif %1==all goto create_table\nif %1==table goto "
             "create_table\nif "
             "%1==import goto import_data\nif %1==idx goto create_idx\nif %1==ddl goto create_table\ngoto "
             "end\n\n";
        label("create_table");
        o += "echo Creating table and its constraints using ";
        // The group's command file gets the same argument. "call" is needed so that control comes
        // back here, and the errorlevel test passes its failure on.
        if (grouping)
            o += "\ncall  \"" + t.groupFileBase + ".bat\" %1\nif errorlevel 1 exit /b 1";
        else
            o += f.DDLStep("_ddl") + f.Identity();
        if (f.w.targetId != 27)
        {
            // After the table step "ddl" skips the data and goes straight to the indexes, while
            // "table" matches none of the tests and ends.
            o += "\n\nif \"%1\"==\"\" goto import_data\nif %1==all goto import_data\nif %1==ddl goto "
                 "create_idx\ngoto end\n\n";
            label("import_data");
            import(f.StepB());
            o += "\n\nif \"%1\"==\"\" goto create_idx\nif %1==all goto create_idx\ngoto end\n\n";
            label("create_idx");
            if (hasIndexes)
                o += "echo Creating indexes using " + f.DDLStep("_idx");
            // The constraints belong to the index section here, so "idx" and "ddl" create them as
            // well, after the indexes.
            if (hasConstraints)
                o += "\necho Creating table constraints using " + f.DDLStep("_cns");
        }
        else
        {
            // The BTEQ file of the DDL step loads the data and creates the indexes.
            label("import_data");
            // Both labels are written although their sections are empty, because the tests at the
            // top jump to them and cmd aborts a command file at a goto whose label does not exist.
            label("create_idx");
        }
    }
    else if (t.sequence == kFast)
    {
        o += "if \"%1\"==\"\" goto create_table\nif %1==all goto create_table\nif %1==table goto "
             "create_table\nif "
             "%1==import goto import_data\nif %1==cns goto create_cns\nif %1==idx goto create_idx\nif "
             "%1==ddl goto "
             "create_table\ngoto end\n\n";
        label("create_table");
        o += "echo Creating table using " + f.DDLStep("_tab") + f.Identity();
        o += "\n\nif \"%1\"==\"\" goto import_data\nif %1==all goto import_data\nif %1==ddl goto "
             "create_idx\ngoto "
             "end\n\n";
        label("import_data");
        import(f.StepB());
        // After the data only the full run goes on; "import" alone matches none of these tests and
        // ends.
        o += "\n\nif \"%1\"==\"\" goto create_idx\nif %1==all goto create_idx\nif %1==ddl goto "
             "create_idx\ngoto "
             "end\n\n";
        label("create_idx");
        o += hasIndexes ? "echo Creating indexes using " + f.DDLStep("_idx")
                        : "\necho The table has no indexes";
        o += "\n\nif \"%1\"==\"\" goto create_cns\nif %1==all goto create_cns\ngoto end\n\n";
        label("create_cns");
        o += hasConstraints ? "echo Creating table constraints using " + f.DDLStep("_cns")
                            : "\necho The table has no constraints";
    }
    // The disconnect is written after this label, so each path that jumps to "end" still closes a
    // DB2 connection. A failed step leaves through "exit /b 1" and does not reach it.
    o += "\n\nrem " + kDash + "\n:end\n\n";
    o += f.Disconnect();
}

} // namespace

std::string TableScriptFileName(const TableScriptSettings& table, ScriptForm form)
{
    if (form == ScriptForm::Batch && table.grouping)
    {
        // The group's command file keeps the ".bat" its name already has.
        const std::string name =
            table.generalCmdName.empty() ? std::string("Migrava_All.bat") : table.generalCmdName;
        // A group named "run1" gives "run1.bat", and "run1.bat" stays as it is. BuildTableScript
        // cuts the last four characters off this result, so the batch name must end in ".bat".
        return EndsWith(name, ".bat") ? name : name + ".bat";
    }
    return table.name + (form == ScriptForm::Shell ? ".sh" : ".bat");
}

// Builds one table's script into text and adds its load files to files. Returns false, with text
// empty, for an id above 35 or a family that is not built. A target without a writer in the
// requested form still returns true and yields a frame.
bool BuildTableScript(const TableScriptSettings& table, const WriterSettings& settings, std::string& text,
                      std::vector<GeneratedFile>& files)
{
    text.clear();
    // The copy takes the table's sequence without touching the caller's settings. The frame refers
    // to this copy, so it has to stay alive until the text is finished.
    WriterSettings writer = settings;
    writer.sequence = table.sequence;
    if (writer.targetId > 35)
        return false;
    Frame frame{table, writer, files, TargetWriterEntry(), std::string()};
    const bool listed = FindTargetWriters(writer.targetId, frame.entry);
    if (listed && !WritersBuilt(frame.entry.family))
        return false;
    if (!listed || (writer.form == ScriptForm::Shell && !frame.entry.shell))
    {
        // The frame only: no writer for this target in this form.
        frame.entry.family = WriterFamily::None;
        frame.entry.loadWriter = nullptr;
    }
    WriterSettings noWriters = writer;
    if (frame.entry.family == WriterFamily::None)
    {
        // The id -1 matches no row of kWriters and no case of TargetSection, so the bare frame is
        // not tied to the real target. The real id stays in writer, which the tests for the script
        // form still read.
        noWriters.targetId = -1;
        Frame bare{table, noWriters, files, frame.entry, std::string()};
        if (writer.form == ScriptForm::Shell)
            ShellTable(bare);
        else
            BatchTable(bare, TableScriptFileName(table, ScriptForm::Batch)
                                 .substr(0, TableScriptFileName(table, ScriptForm::Batch).size() - 4));
        text = writer.form == ScriptForm::Batch ? ToCrLf(bare.out) : bare.out;
        return true;
    }
    // EnterpriseDB and Greenplum DDL steps go without the port the load steps take: one session
    // only where both connect alike.
    frame.session = writer.form == ScriptForm::Shell && frame.entry.family == WriterFamily::Postgres &&
                    !table.useDataMigrator &&
                    (writer.targetId == 7 || writer.targetId == 32 || writer.port.empty());
    // MySQL itself (not INGRES, which shares its writers); a delimiter the session cannot set keeps
    // a client a step.
    frame.mysqlSession =
        writer.form == ScriptForm::Shell && writer.targetId == 4 && !table.useDataMigrator &&
        (MySQLDelimiterOption(writer, -1).empty() || SessionDelimiter(writer.statementDelimiter));
    if (writer.form == ScriptForm::Shell)
        ShellTable(frame);
    else
    {
        // The usage lines add ".bat" themselves, so it is cut off here: "orders.bat" is passed as
        // "orders".
        const std::string file = TableScriptFileName(table, ScriptForm::Batch);
        BatchTable(frame, file.substr(0, file.size() - 4));
    }
    text = writer.form == ScriptForm::Batch ? ToCrLf(frame.out) : frame.out;
    // Load files for a batch script get CRLF as well. Files already in that form, including those
    // added before this call, pass through ToCrLf unchanged.
    for (GeneratedFile& file : files)
        if (writer.form == ScriptForm::Batch)
            file.text = ToCrLf(file.text);
    return true;
}

namespace
{

// The object's DDL command; DB2 connects first and disconnects after it.
std::string ObjectCommands(const ObjectScriptSettings& object, const WriterSettings& writer,
                           std::vector<GeneratedFile>& files)
{
    // No tool description is asked for, since the heading here is a plain echo without "using".
    const std::string command =
        RenderCommands(DDLCommand(writer, object.fileName, "", false, object.kind, files), writer.form);
    if (FamilyOf(writer.targetId) != WriterFamily::DB2)
        return command;
    // The connect, the command and the disconnect share one log and one DB2 session. When
    // Db2ConnectCommand writes nothing, the command stands alone and no disconnect is added.
    ToolText connect;
    const std::string log = object.fileName + ".log";
    if (!Db2ConnectCommand(writer, log, connect))
        return command;
    return RenderCommands(connect, writer.form) + "\n" + command + "\n\n" +
           RenderCommands(Db2DisconnectCommand(writer, log), writer.form);
}

} // namespace

// For callers that do not need the extra files. The list is dropped, so a target whose object
// script refers to generated files has to use the longer form.
bool BuildObjectScript(const ObjectScriptSettings& object, const WriterSettings& writer, std::string& text)
{
    std::vector<GeneratedFile> files;
    return BuildObjectScript(object, writer, text, files);
}

// Writes the script of one object other than a table: header, heading, then the DDL command. It
// has no sections, so it takes no argument. The same ids are refused as in BuildTableScript, with
// false and an empty text.
bool BuildObjectScript(const ObjectScriptSettings& object, const WriterSettings& writer, std::string& text,
                       std::vector<GeneratedFile>& files)
{
    text.clear();
    if (writer.targetId > 35)
        return false;
    TargetWriterEntry entry;
    const bool listed = FindTargetWriters(writer.targetId, entry);
    if (listed && !WritersBuilt(entry.family))
        return false;
    // Without commands the function still returns true, and the script then prints its heading and
    // does nothing else. This happens for an id without a row, and in the shell form for rows 23
    // and 27.
    const bool commands = listed && (writer.form == ScriptForm::Batch || entry.shell);
    std::string o;
    const std::string message =
        "Importing " + object.kindText + " " + object.objectName + " to " + object.targetName;
    if (writer.form == ScriptForm::Shell)
    {
        o += "#!" + object.shellLocation + "\n";
        if (object.banner)
            o += Banner("# ", object.versionText, object.timeText, "");
        o += PasswordNote(writer.targetId, "# ", false);
        o += "echo " + ShellQuote(OneLine(message)) + "\n\n#" + kHash + "\n";
        o += ShellStepFunctions() + "\n";
        // An account the target has already is kept: the note its statements leave in the log
        // (a psql NOTICE, a mysql result row) is shown.
        const bool accountNotes =
            commands && object.kind == 4 &&
            (entry.family == WriterFamily::Postgres || entry.family == WriterFamily::MySQL);
        const std::string log = Word(object.fileName + ".log", ScriptForm::Shell);
        // Marks the end of the log before the object's commands, so that the tail below shows
        // notes of this run and not those of an earlier one in the same log.
        if (accountNotes)
            o += "mv_mark " + log + "\n";
        if (commands)
            o += ObjectCommands(object, writer, files);
        // sed prints just the matching lines, cut to the note. The first pattern drops what psql
        // puts in front, so "NOTICE:  Migrava: app kept" gives "Migrava: app kept"; the second
        // drops the bars of a mysql result row.
        if (accountNotes)
            o += "\ntail -c +\"$mv_from\" " + log +
                 " | sed -n -e 's/^.*:  \\(Migrava: .* kept\\)$/\\1/p' -e 's/^| \\(Migrava: .* kept\\) "
                 "*|$/\\1/p'\n";
        o += "\n\n#" + kHash + "\n";
    }
    else
    {
        o += "@echo off\necho " + BatchEcho(message) + "\n";
        if (object.banner)
            o += Banner("rem ", object.versionText, object.timeText, "");
        o += PasswordNote(writer.targetId, "rem ", true);
        o += "rem " + kDash + "\n\n";
        // Teradata has a writer of its own for the whole body and may add files. The "end" label
        // follows it, as a place for jumps in that body.
        if (commands && entry.family == WriterFamily::Teradata)
            o += TeradataObjectBody(writer, object.fileName, object.kind, object.kindText, files) +
                 "\n\nrem " + kDash + "\n:end\n\n";
        else if (commands)
            o += ObjectCommands(object, writer, files);
        o += "\n\nrem " + kDash + "\n\n\n";
        // The conversion runs once over the finished text, so the parts above can be written with
        // plain line feeds.
        o = ToCrLf(o);
        for (GeneratedFile& file : files)
            file.text = ToCrLf(file.text);
    }
    text = o;
    return true;
}

// --- run-wide script ---------------------------------------------------------------------------

std::string GeneralScriptName(const GeneralScriptSettings& s)
{
    // A given name is used unchanged, with no extension added; the defaults fit the script form.
    if (!s.name.empty())
        return s.name;
    return s.form == ScriptForm::Shell ? "migrava_all.sh" : "migrava_all.bat";
}

// The program reads its password from MIGRAVA_PASSWORD, so the second database's password is moved
// there when the script runs and is not written to the file. In the shell form the assignment
// holds for this one program, and the cd makes relative names work from any starting folder.
std::string ComparisonPatchScript(ScriptForm form, const std::string& program, const std::string& dsn,
                                  const std::string& user, const std::string& patch)
{
    if (form == ScriptForm::Batch)
        return "set \"MIGRAVA_PASSWORD=%MIGRAVA_PASSWORD2%\" & \"" + program + "\" /D=" + dsn +
               " /U=" + user + " /SF=\"" + patch + "\"\r\n";
    return "#!/bin/sh\n# The comparison's patch on the second database.\ncd \"$(dirname \"$0\")\" || exit 1\n"
           "MIGRAVA_PASSWORD=\"$MIGRAVA_PASSWORD2\" exec ./" +
           ShellQuote(program) + " " + ShellQuote("/D=" + dsn) + " " + ShellQuote("/U=" + user) + " " +
           ShellQuote("/SF=" + patch) + "\n";
}

// Writes the script that runs the whole import: header and usage, language and password steps for
// PostgreSQL, the sections prepared by the caller, then each table script in turn and the grants.
// Each table script gets this script's argument, so "ddl" or "import" means the same at both
// levels. Returns false for an id above 35 and for a shell run without objects, table scripts or a
// given name.
bool BuildGeneralScript(const GeneralScriptSettings& s, std::string& text)
{
    text.clear();
    if (s.targetId > 35)
        return false;
    const bool shell = s.form == ScriptForm::Shell;
    // One table gets its run-wide script as a whole run does (the batch form always had it); a
    // run with nothing to import (its one table failed) gets none.
    if (shell && s.objectCount + static_cast<int>(s.tableScripts.size()) < 1 && !s.nameGiven)
        return false;
    const std::string name = OneLine(GeneralScriptName(s));
    // From here the usage text is shared by both forms; these few strings hold the differences.
    // The gap is a lone "#" in the shell form, to keep the comment block unbroken, and an empty
    // line in the batch form.
    const std::string m = shell ? "# " : "rem ";
    const std::string gap = shell ? "#\n" : "\n";
    const std::string separator = shell ? kHash : kDash;
    const std::string sepLine = (shell ? "#" : "rem ") + separator + "\n";
    std::string o;
    if (shell)
    {
        o += "#!" + s.shellLocation + "\n";
        if (s.banner)
            o += Banner("# ", s.versionText, s.timeText, "");
        o += PasswordNote(s.targetId, "# ", false);
        o += "echo " + ShellQuote(OneLine("Importing database objects to " + s.targetName)) + "\n\n";
        o += sepLine + "# How to use this script:\n#\n";
    }
    else
    {
        o += "@echo off\necho.\necho " + BatchEcho("Importing database objects to " + s.targetName) + "\n";
        if (s.banner)
            o += Banner("rem ", s.versionText, s.timeText, "");
        o += PasswordNote(s.targetId, "rem ", true);
        o += sepLine + "rem How to use this command file:\n\n";
    }
    // Writes one usage entry: the explanation, then the script's name with its argument on a
    // tabbed comment line. An empty argument leaves no trailing space.
    auto line = [&](const std::string& what, const std::string& argument)
    { o += m + what + "\n" + m + "\t" + name + (argument.empty() ? "" : " " + argument) + "\n" + gap; };
    // The order of the tests matters: a data-only run offers just "import" whatever its sequence,
    // and a run without tables has no steps to choose from.
    if (s.dataOnly)
        line("To import data into all tables run:", "import");
    else if (s.tableCount == 0)
        line("To import all database objects run:", "");
    else if (s.sequence == kReady)
    {
        line("To import all database objects and data run:", "all");
        line("To import all database objects without data run:", "ddl");
        line("To create indexes for all tables run:", "idx");
        line("To import data into all tables run:", "import");
    }
    else if (s.sequence == kClean)
    {
        line("To import all database objects and data run:", "all");
        line("To import tables without data run:", "table");
        line("To import data into all tables run:", "import");
        line("To create indexes for all tables run:", "idx");
        line("To import all database objects without data run:", "ddl");
    }
    else if (s.sequence == kFast)
    {
        line("To import all database objects and data run:", "all");
        line("To import tables without constraints and data run:", "table");
        line("To import data into all tables run:", "import");
        line("To create constraints for all tables run:", "cns");
        line("To create indexes for all tables run:", "idx");
        line("To import all database objects without data run:", "ddl");
    }
    o += sepLine;
    // A code object that fails is named and the other objects and steps still run; the script
    // fails at its end. A failed table, key or type step stops it at once.
    if (shell)
        o += "\n# A code object (view, routine, trigger ...) that fails is named and the others still run;\n"
             "# the script then fails at its end, naming each. Any other failed step stops it at once.\n"
             "mv_failures=\n"
             "mv_code_failed() {\n"
             "    mv_failures=\"$mv_failures    $1: $2\n"
             "\"\n"
             "}\n"
             "mv_end() {\n"
             "    if test -n \"$mv_failures\"; then\n"
             "        echo 'Failed: code objects not created (step: object):' >&2\n"
             "        printf '%s' \"$mv_failures\" >&2\n"
             "        exit 1\n"
             "    fi\n"
             "    exit \"${1:-0}\"\n"
             "}\n\n";
    else
        o += "set mv_failures=\n";
    if (!s.initSection.empty())
        o += "echo Import initialization\n" + s.initSection;
    const bool pg = FamilyOf(s.targetId) == WriterFamily::Postgres;
    if (pg && shell)
    {
        // The password check comes first: the language script needs the password too.
        if (s.passwordStep)
            o += "echo Specifies Password\n\n. ./password_info.sh\n\n" + sepLine;
        // The language script runs as a child, so its failure has to be passed on by "|| exit 1".
        // password_info.sh, by contrast, is read with ".", so its own exit ends this script. The
        // separator needs no extra "#" because in this form it consists of them.
        o += "echo Create plpgsql language\n./create_lang.sh || exit 1\n" + separator + "\n\n";
    }
    else if (pg)
    {
        if (s.passwordStep)
            o += "echo Specifies Password\n\ncall  \"password_info.bat\"\nif errorlevel 1 exit /b 1\n\n" +
                 sepLine;
        o += "echo Create plpgsql language\ncall \"create_lang.bat\"\nif errorlevel 1 exit /b 1\n\n";
    }
    o += s.kindSections;
    bool endLabel = false;
    if (s.tableCount != 0)
    {
        // The note about referential order is left out for a single table and for a data-only run.
        const bool ordered = !s.dataOnly && s.convertedCount != 1;
        // Gives "1 table" but "0 tables" and "3 tables".
        const std::string count =
            std::to_string(s.convertedCount) + " table" + (s.convertedCount == 1 ? "" : "s");
        // The shell line is not quoted, so its parentheses are escaped; bare ones would be a
        // syntax error. cmd takes them as plain text here.
        if (shell)
            o += std::string("echo Importing tables") +
                 (ordered ? " ordered by referential constraints" : "") + " \\(" + count + "\\)\n\n";
        else
            o += std::string("echo Importing tables") +
                 (ordered ? " ordered by referential constraints" : "") + " (" + count + ")\n\n";
        for (size_t i = 0; i < s.tableScripts.size(); ++i)
        {
            const std::string& table = s.tableScripts[i];
            // Entry i is written before table i. The list may be shorter than the table list or
            // hold empty entries, and both mean that nothing comes before that table.
            if (i < s.beforeTableSteps.size() && !s.beforeTableSteps[i].empty())
                o += "\n" + s.beforeTableSteps[i];
            // A failed table stops the run through mv_end, not a plain exit, so code objects that
            // failed earlier are still listed. The quoted "$1" passes an empty argument when none
            // was given, which the table script treats as a full run.
            if (shell)
                o += ShellQuote("./" + table + ".sh") + " \"$1\" || mv_end 1\n";
            else
            {
                // Without "call" cmd would hand control over to the table's command file and not
                // come back for the next table.
                o += "call " + BatchQuote(table + ".bat") + " %1\nif errorlevel 1 exit /b 1\n";
                if (!s.afterImport.empty())
                    o += s.afterImport + "\n";
                if (i < s.tableReferences.size())
                    o += s.tableReferences[i];
            }
        }
        // A list longer than the tables has a step for after the last one: with 3 tables, a fourth
        // entry is written here.
        if (s.beforeTableSteps.size() > s.tableScripts.size() && !s.beforeTableSteps.back().empty())
            o += "\n" + s.beforeTableSteps.back();
        // What follows are code objects such as views and triggers. They are not part of the
        // single table steps, so the script can end here for those arguments.
        if (s.viewTriggerProcedureCount > 0)
        {
            if (shell)
                o += "\nif test \"$1\" = \"\" -o \"$1\" = \"table\" -o \"$1\" = \"import\" -o \"$1\" = "
                     "\"cns\" -o "
                     "\"$1\" = \"idx\";\nthen\nmv_end\nfi\n";
            else
            {
                // The empty argument is tested first and in quotes, because the unquoted
                // comparisons after it would be syntax errors without a word.
                o += "\nif \"%1\"==\"\" goto continue\nif %1==table goto end\nif %1==import goto end\n";
                if (s.sequence == kFast)
                    o += "if %1==cns goto end\nif %1==idx goto end\n";
                o += ":continue\n";
                // Records that a "goto end" was written, so the label is put at the end. Without
                // such a jump the label is left out.
                endLabel = true;
            }
        }
        o += "\n" + sepLine;
    }
    o += s.allSection;
    // The single table steps skip the grants; a full run and "ddl" carry them out. They come after
    // allSection so that the objects they name have been created by then.
    if (shell && !s.grantsScript.empty())
        o += "case \"$1\" in\ntable | import | cns | idx) ;;\n*)\n    echo Granting privileges on objects\n  "
             "  " +
             ShellQuote("./" + s.grantsScript) + " || mv_end 1\n    ;;\nesac\n";
    else if (!s.grantsScript.empty())
    {
        // "%~1" removes quotes around the argument before the comparison, and an empty argument
        // compares without error. Each listed step jumps over the grants.
        for (const char* step : {"table", "import", "cns", "idx"})
            o += std::string("if \"%~1\"==\"") + step + "\" goto grants_done\n";
        o += "echo Granting privileges on objects\ncall " + BatchQuote(s.grantsScript) +
             "\nif errorlevel 1 exit /b 1\n:grants_done\n";
    }
    // Called without a status, mv_end exits with 0 if no code object failed, and otherwise lists
    // the failures and exits with 1.
    if (shell)
        o += "mv_end\n";
    else
    {
        if (endLabel)
            o += ":end\n";
        o += "if defined mv_failures (echo Failed: code objects not created in:%mv_failures% & exit /b 1)\n";
    }
    text = shell ? o : ToCrLf(o);
    return true;
}

// Compares part by part as numbers, not as text: "9.6" is below "9.10" because 6 is less than 10.
// A part that is absent counts as 0, so "15" equals "15.0". Returns -1, 0 or 1.
int CompareVersions(const std::string& left, const std::string& right)
{
    const char* a = left.c_str();
    const char* b = right.c_str();
    while (*a || *b)
    {
        char* endA = nullptr;
        char* endB = nullptr;
        const long x = *a ? std::strtol(a, &endA, 10) : 0;
        const long y = *b ? std::strtol(b, &endB, 10) : 0;
        if (x != y)
            return x < y ? -1 : 1;
        // The comparison goes on only past a dot. Any other character ends that side, so "16beta1"
        // counts as 16. An end pointer that is still null means the side was already used up.
        a = endA && *endA == '.' ? endA + 1 : "";
        b = endB && *endB == '.' ? endB + 1 : "";
    }
    return 0;
}

// Server versions from 9 on accept OR REPLACE, which does not fail when the language is already
// there. Older ones get the plain statement. A negative major version, meaning unknown, is treated
// as a new server.
std::string LanguageSqlText(int major, int minor)
{
    (void)minor;
    return major >= 0 && major < 9 ? "CREATE LANGUAGE plpgsql;\n" : "CREATE OR REPLACE LANGUAGE plpgsql;\n";
}

std::string LanguageScriptText(const WriterSettings& settings)
{
    WriterSettings s = settings;
    s.database = settings.database;
    // The same rule as in DDLCommand: just ids 7 and 32 get the port, so this step reaches the
    // same server as the DDL steps.
    const bool port = s.targetId == 7 || s.targetId == 32;
    const std::string command = PsqlCommand(s, port) + " --file create_lang.sql";
    if (s.form == ScriptForm::Shell)
        return "#!/bin/sh\nPGCLIENTENCODING=UTF8 " + command +
               " >> crt_plpgsql.log 2>&1 || { echo \"Failed: create_lang.sql (log: crt_plpgsql.log)\" >&2; "
               "exit 1; "
               "}\n";
    // The failure message avoids parentheses because it stands inside a cmd group, where a closing
    // one would end the group; the shell message can have them, being quoted.
    return ToCrLf(
        "@echo off\n" + command +
        " >> crt_plpgsql.log 2>&1\nif errorlevel 1 (echo Failed: create_lang.sql, log crt_plpgsql.log & "
        "exit /b 1)\n");
}

// The batch grants script opens the statements by this name, so the file has to be written under
// it in the folder where the script runs.
const char kGrantsStatementsFile[] = "migrava_grants.sql";

// Puts one statement on each line, without a semicolon, which the command file adds. The reader
// takes a line at a time, so a statement must not hold a line break.
std::string GrantsStatementsText(const std::vector<std::string>& statements)
{
    std::string text;
    for (const std::string& statement : statements)
        text += statement + "\r\n";
    return text;
}

namespace
{

// The command file reads one statement a line into a file of its own and runs it; a FOR variable's
// value is not parsed again, so the statement's quotes, parentheses and % stay as they are.
std::string BatchGrantsScriptText(const WriterSettings& s)
{
    // The statement goes through a small file that is rewritten in each round, so each grant runs
    // in a client call of its own and one failure does not stop the others. The MySQL family also
    // gets a second file with the mode setting.
    const bool postgres = FamilyOf(s.targetId) == WriterFamily::Postgres;
    const std::string client =
        postgres ? PsqlCommand(s, s.targetId == 7 || s.targetId == 32) + " --file migrava_grants_one.sql"
                 : MySQLCommand(s, FamilyOf(s.targetId), false, -1, false) + " < migrava_grants_one.sql";
    // Delayed expansion is off so that "!" in a statement stays as it is. "type nul" empties the
    // log, which the rounds then append to.
    std::string o = "@echo off\n"
                    "rem Grants the privileges on the run's objects, one statement of " +
                    std::string(kGrantsStatementsFile) +
                    " at a time; run by migrava_all.bat after them.\n"
                    "setlocal DisableDelayedExpansion\n"
                    "set mv_total=0\nset mv_failed=0\ntype nul > migrava_grants.log\n";
    if (postgres)
        o += "set PGCLIENTENCODING=UTF8\n";
    else
        // A MariaDB grant to a missing account must not create it (without a password).
        o += "> migrava_grants_mode.sql echo SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@sql_mode, ''), "
             "'NO_AUTO_CREATE_USER');\n";
    // "usebackq" makes the quoted word a file name and not a literal text; the empty "delims="
    // keeps a line whole instead of cutting it at spaces.
    o += std::string("for /f \"usebackq delims=\" %%g in (\"") + kGrantsStatementsFile +
         "\") do (\n"
         "    set /a mv_total+=1\n";
    // In the MySQL branch the mode statement is copied in first and the grant appended, because
    // each client call is a new session that knows nothing of the one before.
    o += postgres ? "    > migrava_grants_one.sql echo(%%g;\n"
                  : "    copy /y migrava_grants_mode.sql migrava_grants_one.sql > nul\n    >> "
                    "migrava_grants_one.sql echo(%%g;\n";
    // Inside the loop "%name%" would be replaced once, before the first round. "if errorlevel" and
    // "set /a" look up their values as they run, so they count correctly; the totals are printed
    // with % after the loop has ended.
    o += "    " + client +
         " >> migrava_grants.log 2>&1\n"
         "    if errorlevel 1 (\n"
         "        set /a mv_failed+=1\n"
         "        echo Failed: %%g, log migrava_grants.log\n"
         "    )\n"
         ")\n"
         "del migrava_grants_one.sql" +
         std::string(postgres ? "" : " migrava_grants_mode.sql") +
         "\n"
         "set /a mv_ok=mv_total-mv_failed\n"
         "echo Grants: %mv_total%, %mv_ok% Ok, %mv_failed% Failed\n"
         "if not \"%mv_failed%\"==\"0\" exit /b 1\n"
         "exit /b 0\n";
    return ToCrLf(o);
}

} // namespace

// The batch form ignores statements and reads them from the statements file; the shell form writes
// them into the script as mv_grant calls. Both try each grant on its own, count the failures and
// end with a failing status if there was one. In the printf format \047 stands for a single quote,
// which could not be written directly because the format itself is in single quotes.
std::string GrantsScriptText(const WriterSettings& s, const std::vector<std::string>& statements)
{
    if (s.form == ScriptForm::Batch)
        return BatchGrantsScriptText(s);
    const WriterFamily family = FamilyOf(s.targetId);
    const std::string client =
        family == WriterFamily::Postgres
            ? "PGCLIENTENCODING=UTF8 " + PsqlCommand(s, s.targetId == 7 || s.targetId == 32)
            : MySQLCommand(s, family, false, -1, false);
    // A MariaDB grant to a missing account must not create it (without a password).
    const std::string first = family == WriterFamily::Postgres
                                  ? std::string()
                                  : "SET SESSION sql_mode = CONCAT_WS(\\047,\\047, NULLIF(@@sql_mode, "
                                    "\\047\\047), \\047NO_AUTO_CREATE_USER\\047);\\n";
    // Every grant is tried on its own: one whose grantee or object is missing fails alone.
    std::string o = "#!/bin/sh\n"
                    "# Grants the privileges on the run's objects; run by migrava_all.sh after them.\n"
                    "mv_total=0\nmv_failed=0\n: > migrava_grants.log\n"
                    "mv_grant() {\n"
                    "    mv_total=$((mv_total + 1))\n"
                    "    if ! printf '" +
                    first + "%s;\\n' \"$1\" | " + client +
                    " >> migrava_grants.log 2>&1; then\n"
                    "        mv_failed=$((mv_failed + 1))\n"
                    "        echo \"Failed: $1 (log: migrava_grants.log)\"\n"
                    "    fi\n"
                    "}\n";
    // Each statement becomes one shell word, so its quotes and dollar signs reach mv_grant
    // unchanged. There it is an argument of printf's %s, not part of the format, so a % in it is
    // harmless.
    for (const std::string& statement : statements)
        o += "mv_grant " + ShellQuote(statement) + "\n";
    // The final test sets the script's exit status: 0 when no grant failed. The run-wide script
    // reads it with "|| mv_end 1".
    o += "echo \"Grants: $mv_total, $((mv_total - mv_failed)) Ok, $mv_failed Failed\"\n"
         "test \"$mv_failed\" -eq 0\n";
    return o;
}

// Checks that a password source exists without reading its content. The shell form looks at
// PGPASSWORD and then for a readable password file. As it is read with ".", its exit ends the
// calling script, and on success it must not call exit. The batch form is called, so it returns a
// status for the caller to test.
std::string PasswordScriptText(const WriterSettings& s)
{
    const std::string section = TargetSection(s.targetId);
    if (s.form == ScriptForm::Shell)
        return "#!/bin/sh\n"
               "# Reads PGPASSWORD, PGPASSFILE or ~/.pgpass; holds no password. Run by migrava_all.sh with "
               "\".\".\n"
               "if test -z \"${PGPASSWORD:-}\" && ! test -r \"${PGPASSFILE:-${HOME:-}/.pgpass}\"; then\n"
               "    echo \"Failed: set PGPASSWORD (or a password file) for the [" +
               section +
               "] target\" >&2\n"
               "    exit 1\n"
               "fi\n";
    return ToCrLf(
        "@echo off\nrem Reads PGPASSWORD or %APPDATA%\\postgresql\\pgpass.conf; holds no password.\n"
        "if not \"%PGPASSWORD%\"==\"\" exit /b 0\n"
        "if exist \"%APPDATA%\\postgresql\\pgpass.conf\" exit /b 0\n"
        "echo Failed: set PGPASSWORD (or a password file) for the [" +
        section + "] target\nexit /b 1\n");
}

// Writes to a temporary name and renames it at the end, so a file under the final name is complete
// and a failed write leaves the old one in place. The folder must exist; returns false on any
// failed step.
bool WriteScriptFile(const std::string& folder, const std::string& name, const std::string& text)
{
    const std::string path =
        folder.empty() ? name : (folder.back() == '/' ? folder + name : folder + "/" + name);
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose writes out what is still buffered, so a full disk may show up only here. It is called
    // after a short write too, which releases the file handle.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        // std::remove can change errno, so the cause of the failure is kept and put back for the
        // caller to report.
        const int error = errno;
        std::remove(temporary.c_str());
        errno = error;
        return false;
    }
    // The mode is set before the rename, so a shell script is executable from the moment it
    // appears under its final name.
    if (EndsWith(name, ".sh") && chmod(temporary.c_str(), 0755) != 0)
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int error = errno;
        std::remove(temporary.c_str());
        errno = error;
        return false;
    }
    return true;
}

// Names the next output file. The count is of parts already begun, so 0 adds no number and 1 adds
// 2: orders.txt, then orders2.txt. Frame::InsertStep relies on this pattern to find the parts of
// an INSERT export.
std::string OutputDataFileName(const DataFileNaming& n, int selector)
{
    if (!n.outTextFileName.empty())
    {
        // A given output name is used without an extension. Selector -1 asks for the conflict
        // file, which gets "_del" and, in this branch, no part number.
        if (selector == -1)
            return n.outTextFileName + "_del";
        return n.partCount > 0 ? n.outTextFileName + std::to_string(n.partCount + 1) : n.outTextFileName;
    }
    std::string name = n.outName;
    if (selector == -1)
    {
        name += "_del";
        // Conflict files count separately from data files: the first is orders_del and the second
        // orders_del2, whatever the number of data parts.
        if (n.conflictParts > 0)
            name += std::to_string(n.conflictParts + 1);
    }
    else if (n.partCount > 0)
        name += std::to_string(n.partCount + 1);
    switch (n.outputFormat)
    {
    case 4:
        return name + ".sql";
    case 5:
        return name + ".xml";
    case 7:
        return name + ".ixf";
    default:
        // Targets 13 and 30 get ".csv", the others ".txt". LoadFileName and BaseOf work from this
        // ending.
        return name + (n.targetId == 13 || n.targetId == 30 ? ".csv" : ".txt");
    }
}

// Quotes are added just for a space. Other special characters, and a quote already in the path,
// are left as they are.
std::string NormalizedPath(const std::string& path, char quote)
{
    if (path.find(' ') == std::string::npos)
        return path;
    return std::string(1, quote) + path + quote;
}

// Copies the launcher into the output folder under the name migrava_imp and replaces an older
// copy. The error-code overloads report file system failures as false instead of throwing.
bool CopyLauncher(const std::string& programFolder, const std::string& outputFolder)
{
    namespace fs = std::filesystem;
    const fs::path from = fs::path(programFolder) / "MVDBLaunch";
    std::error_code error;
    if (!fs::is_regular_file(from, error))
        return false;
    return fs::copy_file(from, fs::path(outputFolder) / "migrava_imp", fs::copy_options::overwrite_existing,
                         error) &&
           !error;
}

// Looks up psql along the search path as the shell would. If the entry found is a link to a
// program of another name, such as a wrapper, it returns the bin folder of the highest version
// below versionsRoot. An empty result means that nothing has to replace the psql on the path, or
// that no other was found.
std::string PackagedPsqlFolder(const std::string& path, const std::string& versionsRoot)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path found;
    // The bound includes path.size() so that an empty last element is tried too. An empty element
    // means the current folder, as in the shell: "/usr/bin:" looks in /usr/bin and then in ".".
    for (size_t from = 0; from <= path.size() && found.empty();)
    {
        size_t end = path.find(':', from);
        if (end == std::string::npos)
            end = path.size();
        const fs::path candidate = fs::path(end > from ? path.substr(from, end - from) : ".") / "psql";
        // access alone would also accept a folder named psql, since folders carry the execute bit,
        // so the type is checked as well.
        if (access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate, error))
            found = candidate;
        from = end + 1;
    }
    if (found.empty())
        return std::string();
    // canonical follows every link to the real file. If that is still called psql, it is the
    // client itself and no other folder is needed.
    const fs::path real = fs::canonical(found, error);
    if (error || real.filename() == "psql")
        return std::string();
    std::string best;
    std::string bestVersion;
    // The error code makes a versionsRoot that cannot be opened end the loop at once, which leaves
    // the result empty.
    for (fs::directory_iterator it(versionsRoot, error), end; !error && it != end; it.increment(error))
    {
        const std::string version = it->path().filename().string();
        // Version folders begin with a digit; the cast keeps isdigit defined for bytes above 127.
        if (version.empty() || !std::isdigit(static_cast<unsigned char>(version[0])))
            continue;
        const fs::path bin = it->path() / "bin";
        if (access((bin / "psql").c_str(), X_OK) != 0)
            continue;
        // Compared as versions, 16 beats 9.6, where a text comparison would pick 9.6. On a tie the
        // folder found first stays.
        if (best.empty() || CompareVersions(version, bestVersion) > 0)
        {
            best = bin.string();
            bestVersion = version;
        }
    }
    return best;
}
