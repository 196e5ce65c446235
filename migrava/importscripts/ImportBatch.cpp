// SQL batch program commands, the Access load files and the data-migrator command.
#include "ImportBatch.h"
#include "ImportToolText.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <strings.h>

using namespace importtext;

namespace
{

// Builds the command lines that import scripts run, the SQL files for Access loads, and the copy
// of the batch program those scripts call. MigravaBatchCommand makes the batch call for both the
// DDL step and the Access load steps, so program name, password handling and options are the same
// in both. DataMigratorCommand builds its own command from the migrator settings. CopyBatchProgram
// puts the program into the output folder, where the shell form of the batch command expects it.
// Text is quoted for either a shell or a Windows batch script, depending on the script form.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A variable expanded when the script runs, as one word.
std::string Expanded(const std::string& variable, ScriptForm form)
{
    // The quotes keep a value with blanks together as one argument.
    return form == ScriptForm::Shell ? "\"$" + variable + "\"" : "\"%" + variable + "%\"";
}

const char kBatchProgram[] = "MigravaBatch";

// The file of a folder whose name is the batch program's, compared without case; empty when none.
std::string FindBatchProgram(const std::string& folder)
{
    // An empty folder means the current one, here and in the path returned.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return std::string();
    std::string found;
    while (dirent* entry = readdir(dir))
        if (strcasecmp(entry->d_name, kBatchProgram) == 0)
        {
            found = (folder.empty() ? std::string() : folder + "/") + entry->d_name;
            // An exactly spelled name ends the search; a name differing in case is only kept until
            // something better turns up.
            if (std::string(entry->d_name) == kBatchProgram)
                break;
        }
    closedir(dir);
    return found;
}

bool CopyFile(const std::string& from, const std::string& to)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr)
        return false;
    // The copy is written beside the target and renamed at the end, so a failed copy leaves no
    // half-written program under the real name.
    const std::string temporary = to + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr)
    {
        std::fclose(in);
        return false;
    }
    char buffer[65536];
    size_t n = 0;
    bool ok = true;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = std::fwrite(buffer, 1, n, out) == n;
    // fread returns 0 both at the end of the file and on an error, so the two are told apart here.
    ok = ok && !std::ferror(in);
    std::fclose(in);
    // fclose stands first so that the file is closed even after a failure, and because buffered
    // data may only fail to be written at this point.
    ok = std::fclose(out) == 0 && ok;
    // Mode 0755 lets the script execute the copy.
    ok = ok && chmod(temporary.c_str(), 0755) == 0 && std::rename(temporary.c_str(), to.c_str()) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

} // namespace

std::string MigravaBatchCommand(const WriterSettings& s, const std::string& base, const std::string& suffix,
                                const std::string& section, const std::string& statementDelimiter)
{
    std::string command;
    if (s.passwordGiven && !s.trustedConnection)
    {
        // The variable name comes from the section: "odbc" gives MIGRAVA_ODBC_PWD. The script
        // reads the password from it at run time, so the command text holds only the variable's
        // name.
        const std::string variable = "MIGRAVA_" + Upper(section) + "_PWD";
        // The shell form sets the variable for this one command. The batch form needs a separate
        // set command joined by "&", with quotes around the assignment so that the blank before
        // "&" does not become part of the value.
        command = s.form == ScriptForm::Shell ? "MIGRAVA_PASSWORD=\"$" + variable + "\" "
                                              : "set \"MIGRAVA_PASSWORD=%" + variable + "%\" & ";
    }
    // The program lies in the output folder, where the script runs.
    command += s.toolPrefix + (s.form == ScriptForm::Shell ? std::string("./") + kBatchProgram
                                                           : std::string("migravabatch.exe"));
    // The file name must match the one the caller writes or names as its step: base, suffix and
    // ".sql".
    command += " " + Word("/SF=" + base + suffix + ".sql", s.form);
    command += " " + Word("/STDEL=" + statementDelimiter, s.form);
    if (!s.user.empty())
        command += " " + Word("/U=" + s.user, s.form);
    if (!s.database.empty())
        command += " " + Word("/D=" + s.database, s.form);
    return command;
}

ToolText MigravaBatchDDL(const WriterSettings& s, const std::string& name, const std::string& suffix,
                         bool printTool, const std::string& section, const std::string& statementDelimiter)
{
    ToolText text;
    if (printTool)
        text.description = "the Migrava SQL Batch Utility\n\n";
    ToolCommand command;
    // The step is the same file name that MigravaBatchCommand builds from name and suffix, while
    // the log leaves the suffix out.
    command.step = name + suffix + ".sql";
    command.log = name + ".log";
    command.command = MigravaBatchCommand(s, name, suffix, section, statementDelimiter);
    text.commands.push_back(command);
    return text;
}

std::string AccessLoadFileName(const std::string& dataFile)
{
    const std::string tail = ".txt";
    // Only a lower-case ".txt" with something before it is replaced: "orders.txt" gives
    // "orders_load.sql", but "orders.csv" gives "orders.csv_load.sql".
    if (dataFile.size() > tail.size() &&
        dataFile.compare(dataFile.size() - tail.size(), tail.size(), tail) == 0)
        return dataFile.substr(0, dataFile.size() - tail.size()) + "_load.sql";
    return dataFile + "_load.sql";
}

std::string AccessLoadFileText(const WriterSettings& s, const std::string& dataFile)
{
    // "$" ends the statement for the batch program's delimiter "$".
    return "INSERT INTO " + s.tableName +
           " SELECT * FROM [Text;FMT=Delimited;HDR=" + (s.columnNamesFirstRow ? "YES" : "NO") +
           ";DATABASE=" + s.importDir + ";].[" + dataFile + "]$\n";
}

ToolText AccessLoadCommands(const WriterSettings& s, std::vector<GeneratedFile>& files)
{
    ToolText text;
    text.description = "the Migrava SQL Batch Utility\n\n";
    std::vector<std::string> data = s.dataFiles;
    // Conflict files are loaded after the data files, each with a load file and a command of its
    // own.
    data.insert(data.end(), s.conflictFiles.begin(), s.conflictFiles.end());
    for (const std::string& file : data)
    {
        const std::string load = AccessLoadFileName(file);
        // The nine characters cut off are put back by MigravaBatchCommand as "_load" and ".sql",
        // so "orders" leads to "orders_load.sql" again, the name stored in files below.
        const std::string base = load.substr(0, load.size() - 9); // without "_load.sql"
        ToolCommand command;
        command.step = load;
        command.log = base + ".log";
        // The "$" has to match the statement end that AccessLoadFileText writes.
        command.command = MigravaBatchCommand(s, base, "_load", "odbc", "$");
        text.commands.push_back(command);
        files.push_back({load, AccessLoadFileText(s, file)});
    }
    return text;
}

namespace
{

const char* ProductName(int dbmsId)
{
    switch (dbmsId)
    {
    case 0:
        return "DB2";
    case 1:
        return "ORACLE";
    case 2:
        return "MSSQL";
    case 4:
        return "MYSQL";
    case 7:
        return "POSTGRESQL";
    // An id without a name gives empty text, which makes DataMigratorCommand leave the option out.
    default:
        return "";
    }
}

} // namespace

std::string DataMigratorCommand(const WriterSettings& s)
{
    const DataMigratorSettings& m = s.migrator;
    const ScriptForm form = s.form;
    const std::string program = form == ScriptForm::Shell ? "MVDRAV" : "MVDRAV.exe";
    std::string command;
    if (!m.programFolder.empty())
    {
        std::string folder = m.programFolder;
        // Backslashes become slashes only for the shell form; a batch script keeps the folder as
        // given.
        if (form == ScriptForm::Shell)
            for (char& c : folder)
                if (c == '\\')
                    c = '/';
        command = Word(JoinPath(folder, program, form), form);
    }
    else
        command = program;
    // Adds an option only when it has a value, so unset settings do not appear as empty switches.
    // The name stays outside the quoting done by Word.
    auto option = [&](const char* name, const std::string& value)
    {
        if (!value.empty())
            command += std::string(" ") + name + Word(value, form);
    };
    option("/DIR=", m.dir);
    option("/SOURCE=", ProductName(m.sourceId));
    option("/TARGET=", ProductName(m.targetId));
    option("/H=", m.sourceHost);
    option("/D=", m.sourceDatabase);
    option("/U=", m.sourceUser);
    // Only a reference to the variable is written. The source side has a fixed variable name,
    // while the target's name comes from the settings.
    if (m.sourcePasswordSet)
        command += " /P=" + Expanded("MIGRAVA_PASSWORD", form);
    option("/PORT=", m.sourcePort);
    option("/TH=", m.targetHost);
    option("/TD=", m.targetDatabase);
    option("/TU=", m.targetUser);
    if (m.targetPasswordSet)
        command += " /TP=" + Expanded(m.targetPasswordVariable, form);
    option("/TPORT=", m.targetPort);
    option("/TENCODING=", m.encoding);
    option("/T=", m.table);
    option("/PRJF=", m.projectFile);
    // These two are written even when zero, unlike the rows per insert, which need a positive
    // value.
    command += " /CHUNK=" + std::to_string(m.prefetch) + " /COMMIT=" + std::to_string(m.commit);
    if (m.rowsPerInsert > 0)
        command += " /BULK=" + std::to_string(m.rowsPerInsert);
    if (m.truncate)
        command += " /TRUNCATE";
    if (m.disableTriggers)
        command += " /DISABLE_TRIGGERS";
    if (m.disableConstraints)
        command += " /DISABLE_CONSTRAINTS";
    return command + " /TRACE=4";
}

std::string RunningProgramFolder()
{
    char path[4096];
    // readlink adds no terminating zero, so its return value is used as the length of the path.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    const std::string program(path, static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool CopyBatchProgram(const std::string& programFolder, const std::string& outputFolder)
{
    const std::string source = FindBatchProgram(programFolder);
    if (source.empty())
        return false;
    struct stat from = {};
    if (stat(source.c_str(), &from) != 0)
        return false;
    // The search ignores case, so a copy under another spelling counts as present too.
    const std::string present = FindBatchProgram(outputFolder);
    struct stat there = {};
    if (!present.empty() && stat(present.c_str(), &there) == 0)
    {
        // Seconds are compared first and nanoseconds only when they are equal. With equal times
        // the present copy is kept and the call succeeds without copying.
        const bool older =
            there.st_mtim.tv_sec < from.st_mtim.tv_sec ||
            (there.st_mtim.tv_sec == from.st_mtim.tv_sec && there.st_mtim.tv_nsec < from.st_mtim.tv_nsec);
        if (!older)
            return true;
    }
    const std::string target = (outputFolder.empty() ? std::string() : outputFolder + "/") + kBatchProgram;
    // A copy spelled differently would not be replaced by the rename in CopyFile, so it is removed
    // to leave one program in the folder.
    if (!present.empty() && present != target)
        std::remove(present.c_str());
    return CopyFile(source, target);
}
