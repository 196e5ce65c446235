// Solid and ANTs tool commands and Solid control files.
#include "ImportSolid.h"
#include "ImportToolText.h"

using namespace importtext;

namespace
{

// Database, user and password as the Solid tools take them: plain words, the password expanded
// from its variable when the script runs.
std::string SolidLogin(const WriterSettings& s)
{
    // Each item given adds its own leading blank, so a caller appends the result straight to the
    // command. The words carry no option letters and are told apart by position, so the order
    // database, user, password must stay.
    std::string text;
    if (!s.database.empty())
    {
        // In a batch file the database always stands in double quotes. Word may have quoted it
        // already, and a second pair would break the argument, hence the look at the first
        // character.
        std::string database = Word(s.database, s.form);
        if (s.form == ScriptForm::Batch && database.front() != '"')
            database = "\"" + database + "\"";
        text += " " + database;
    }
    if (!s.user.empty())
        text += " " + Word(s.user, s.form);
    // Only the variable's name, chosen by the target id, is written. The double quotes keep a
    // password with blanks one argument.
    if (s.passwordGiven)
        text += s.form == ScriptForm::Shell ? " \"$" + PasswordVariable(s.targetId) + "\""
                                            : " \"%" + PasswordVariable(s.targetId) + "%\"";
    return text;
}

std::string AntsLogin(const WriterSettings& s)
{
    // Each item has its own option letter, so a missing one shifts nothing, unlike the bare words
    // of SolidLogin.
    std::string text;
    if (!s.database.empty())
        text += " -d " + Word(s.database, s.form);
    if (!s.user.empty())
        text += " -u " + Word(s.user, s.form);
    if (s.passwordGiven)
        text += s.form == ScriptForm::Shell ? " -p \"$" + PasswordVariable(s.targetId) + "\""
                                            : " -p \"%" + PasswordVariable(s.targetId) + "%\"";
    return text;
}

// An ANTs tool lies in its own subfolder of the tool folder.
std::string AntsTool(const WriterSettings& s, const std::string& tool)
{
    // With a tool folder, "impexp" becomes "impexp/impexp" in a shell script and "impexp\impexp"
    // in a batch file; without one no subfolder is added.
    if (s.toolFolder.empty())
        return ToolPath(s, tool);
    return ToolPath(s, tool + (s.form == ScriptForm::Shell ? "/" : "\\") + tool);
}

} // namespace

// Gives one solsql command. For name "t" and suffix "_a" it reads t_a.sql, solsql writes its
// output to t.log, and the step's own log is t_solsql.log, so the two never share a file. Each
// option and its file name form one word and are quoted together.
ToolText SolidDDL(const WriterSettings& s, const std::string& name, const std::string& suffix, bool printTool)
{
    ToolText text;
    if (printTool)
        text.description = "the Solid command line utility\n\n";
    ToolCommand command;
    command.step = name + suffix + ".sql";
    command.log = name + "_solsql.log";
    command.command = ToolPath(s, "solsql") + " " + Word("-f" + command.step, s.form) + " " +
                      Word("-o" + name + ".log", s.form) + SolidLogin(s);
    text.commands.push_back(command);
    return text;
}

// The result always ends in ".ctr", which SolidLoad relies on when it cuts four characters off.
// The test is case-sensitive and wants something before the ending: "T.TXT" gives "T.TXT.ctr" and
// a bare ".txt" gives ".txt.ctr".
std::string SolidControlFileName(const std::string& dataFile)
{
    const std::string tail = ".txt";
    if (dataFile.size() > tail.size() &&
        dataFile.compare(dataFile.size() - tail.size(), tail.size(), tail) == 0)
        return dataFile.substr(0, dataFile.size() - tail.size()) + ".ctr";
    return dataFile + ".ctr";
}

std::string SolidControlFileText(const WriterSettings& s, const std::string& dataFile)
{
    std::string folder = s.importDir;
    std::string path;
    if (s.form == ScriptForm::Batch)
    {
        // The path goes into a quoted literal of the control file, so each backslash of a Windows
        // folder is doubled.
        std::string doubled;
        for (char c : folder)
            doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
        // The separator is doubled too and left out when the folder already ends in one: both
        // "C:\in" and "C:\in\" with "t.txt" give "C:\\in\\t.txt".
        path =
            doubled.empty()
                ? dataFile
                : doubled +
                      (doubled.size() >= 2 && doubled.compare(doubled.size() - 2, 2, "\\\\") == 0 ? ""
                                                                                                  : "\\\\") +
                      dataFile;
    }
    else
        path = folder.empty() ? dataFile : folder + (folder.back() == '/' ? "" : "/") + dataFile;
    std::string text =
        "LOAD DATA NOCNV INFILE " + SqlLiteral(path, false) + "\n INTO TABLE " + s.tableName + "\n";
    // Format 0 uses the configured delimiter and format 2 a tab; any other format gets neither a
    // delimiter nor an enclosure clause.
    if (s.outputFormat == 0)
        text += " FIELDS TERMINATED BY " + SqlLiteral(s.columnDelimiterText, false) + "\n";
    else if (s.outputFormat == 2)
        text += " FIELDS TERMINATED BY '\\t'\n";
    if (s.outputFormat == 0 || s.outputFormat == 2)
        text += " OPTIONALLY ENCLOSED BY '\"' ESCAPED BY ''\n";
    return text;
}

// Conflict files are appended to the data files and treated alike: each gets one control file in
// files and one solload command that names it.
ToolText SolidLoad(const WriterSettings& s, std::vector<GeneratedFile>& files)
{
    ToolText text;
    text.description = "the Solid load tool\n\n";
    std::vector<std::string> data = s.dataFiles;
    data.insert(data.end(), s.conflictFiles.begin(), s.conflictFiles.end());
    for (const std::string& file : data)
    {
        const std::string control = SolidControlFileName(file);
        ToolCommand command;
        command.step = control;
        // The 4 is the length of ".ctr": "t.txt" has the control file "t.ctr" and the log "t.log".
        command.log = control.substr(0, control.size() - 4) + ".log";
        command.command = ToolPath(s, "solload") + SolidLogin(s) + " " + Word(control, s.form);
        text.commands.push_back(command);
        files.push_back({control, SolidControlFileText(s, file)});
    }
    return text;
}

ToolText AntsDDL(const WriterSettings& s, const std::string& name, const std::string& suffix, bool printTool,
                 int objectKind)
{
    ToolText text;
    if (printTool)
        text.description = "the ANTs command line utility\n\n";
    ToolCommand command;
    command.step = name + suffix + ".sql";
    command.log = name + "_antscmd.log";
    // Routine bodies hold semicolons of their own, so these kinds end their statements at GO. The
    // semicolon of the others passes through Word because a shell would end the command there.
    const bool routine = objectKind == 6 || objectKind == 7 || objectKind == 8 || objectKind == 9;
    command.command = AntsTool(s, "antscmd") + AntsLogin(s) +
                      (routine ? " -t GO" : " -t " + Word(";", s.form)) + " -v -k -i " +
                      Word(command.step, s.form) + " -o " + Word(name + ".log", s.form);
    text.commands.push_back(command);
    return text;
}

ToolText AntsLoad(const WriterSettings& s)
{
    ToolText text;
    text.description = "the ANTs import/export utlity\n\n";
    // The command holds the table but no data file, so the same text serves the first file and the
    // commented copies below.
    const std::string command =
        AntsTool(s, "impexp") + AntsLogin(s) + " -K -C -D . -i " + Word(s.tableName, s.form);
    std::vector<std::string> data = s.dataFiles;
    data.insert(data.end(), s.conflictFiles.begin(), s.conflictFiles.end());
    // Without data files there is nothing to run, and data.front() below needs at least one entry.
    if (data.empty())
        return text;
    ToolCommand first;
    first.step = data.front();
    const size_t dot = data.front().rfind('.');
    // Cuts the extension: "t.txt" gives "t_impexp.log". A name without a dot, or with its last dot
    // in front, is kept whole.
    first.log = data.front().substr(0, dot == 0 ? std::string::npos : dot) + "_impexp.log";
    first.command = command;
    text.commands.push_back(first);
    const std::string comment = s.form == ScriptForm::Shell ? "# " : "rem ";
    // Starts at 1 because the first file has its real command. Each further file is reported
    // twice: in the script through note, and to the caller through warnings when that list is
    // given.
    for (size_t i = 1; i < data.size(); ++i)
    {
        const std::string message =
            "Warning: impexp loads the table, not a file: " + data[i] + " is not loaded; load it by hand";
        if (s.warnings != nullptr)
            s.warnings->push_back(message.substr(9)); // without "Warning: "
        text.note += "\n" + comment + command + "\necho " +
                     (s.form == ScriptForm::Shell ? ShellQuote(message) : BatchQuote(message)) + "\n";
    }
    return text;
}
