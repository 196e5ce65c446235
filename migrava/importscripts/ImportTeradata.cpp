// Teradata BTEQ files, HP NonStop mxci and import commands, Pervasive batch and butil commands.
#include "ImportTeradata.h"
#include "ImportToolText.h"

#include <algorithm>
#include <cctype>

#include "ImportBatch.h"

using namespace importtext;

namespace
{

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps bytes above 0x7F within the range tolower accepts; passing a
    // negative char would be undefined.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Text of a command file's echo: the command characters escaped, no line breaks.
std::string EchoText(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // A raw line break would end the echo command and make the rest of the text a command of
        // its own, so each CR or LF becomes "_".
        if (c == '\n' || c == '\r')
            c = '_';
        // In a command file "%%" yields one percent sign, while the operators take a caret.
        // "a%b&c" is written "a%%b^&c".
        if (c == '%')
            out += '%';
        else if (c == '&' || c == '|' || c == '<' || c == '>' || c == '^' || c == '(' || c == ')')
            out += '^';
        out += c;
    }
    return out;
}

std::string BaseOf(const std::string& dataFile)
{
    // The last dot counts: "orders.1.txt" gives "orders.1". A name whose only dot comes first,
    // such as ".txt", is returned whole, so the log and error names built from it never start from
    // an empty base.
    const size_t dot = dataFile.rfind('.');
    return dot == std::string::npos || dot == 0 ? dataFile : dataFile.substr(0, dot);
}

// The bteq command: the logon line piped in front of the file. The line is echoed by a command
// processor of its own with delayed expansion, which puts the password in after the line is
// parsed: "&", "|", "<", ">", quotes and parentheses in it stay text.
ToolCommand BteqCommand(const WriterSettings& s, const std::string& bteqFile, const std::string& log)
{
    ToolCommand command;
    command.step = bteqFile;
    command.log = log;
    // The echo and the type share one pipe, and their order matters: bteq must read the logon line
    // before the statements of the file. /d skips the AutoRun commands of the inner processor,
    // whose output would otherwise reach bteq as input, and /v:on makes "!variable!" expand.
    command.command = "cmd /d /v:on /c \"echo(.logon " + EchoText(s.serverName) + "/" + EchoText(s.user) +
                      ",!" + PasswordVariable(s.targetId) + "!;& type " + BatchQuote(bteqFile) + "\" | " +
                      ToolPath(s, "bteq");
    return command;
}

std::string ImportBlock(const WriterSettings& s, const std::string& dataFile)
{
    // An empty delimiter falls back to a tab. A single quote in it is doubled below, because the
    // delimiter is written as a quoted literal.
    std::string delimiter = s.columnDelimiter.empty() ? std::string("\t") : s.columnDelimiter;
    std::string quoted;
    for (char c : delimiter)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    // ".repeat*" runs the request that follows once per input record until the file ends, so the
    // USING list and the INSERT have to come directly after it.
    std::string text = "\n\n.import VARTEXT '" + quoted +
                       "' FILE = " + JoinPath(s.importDir, dataFile, s.form) +
                       ";\n\n.quiet on\n\n.repeat*\n\nUSING\n\n\t(";
    // Fields are named by position, col1 to colN, and the INSERT pairs them with the columns in
    // the same order, so s.columns must follow the field order of the data file. The closing
    // parenthesis is written with the last column, hence the list must not be empty;
    // TeradataBteqText checks that before calling.
    for (size_t i = 0; i < s.columns.size(); ++i)
        text += "col" + std::to_string(i + 1) + " " + TeradataUsingType(s.columns[i]) +
                (i + 1 < s.columns.size() ? ",\n\t" : ")\n\n\n");
    text += "INSERT INTO " + Lower(s.tableName) + " (\n";
    for (size_t i = 0; i < s.columns.size(); ++i)
        text += "\t" + s.columns[i].name + (i + 1 < s.columns.size() ? ",\n" : "");
    text += "\n)\n\nvalues(";
    for (size_t i = 0; i < s.columns.size(); ++i)
        text += (i > 0 ? ", :col" : ":col") + std::to_string(i + 1);
    return text + ");\n\n.quiet off\n\n";
}

// Without the columns no USING list can be formed: the script says the data is not loaded.
std::string NoColumnsNote(const WriterSettings& s, const std::string& name)
{
    // An empty result means there is nothing to warn about: no export, known columns or no data
    // files. TeradataLoad also uses a non-empty result as its signal to write no import step. Each
    // call that yields a note also adds a warning when a warning list is set.
    if (!s.exportData || !s.columns.empty() || s.dataFiles.empty())
        return std::string();
    if (s.warnings != nullptr)
        s.warnings->push_back("The data of " + name +
                              " is not loaded by its BTEQ file: its columns are not known");
    return "echo Warning: the data of " + EchoText(name) + " is not loaded: its columns are not known\n";
}

} // namespace

std::string TeradataUsingType(const LoadColumn& column)
{
    // A VARTEXT import takes its fields as VARCHAR, so numbers and dates are declared as text too
    // and converted on insert. A CHAR of length 20 gives VARCHAR (20), a DECIMAL of length 10
    // gives VARCHAR (12), and a length of zero or less gives 255.
    if (column.type == "CHAR" || column.type == "VARCHAR")
        return "VARCHAR (" + std::to_string(column.length > 0 ? column.length : 255) + ")";
    // Other types as text: their digits or characters, a sign and a decimal point; at most the
    // largest VARCHAR.
    return "VARCHAR (" + std::to_string(column.length > 0 ? std::min(column.length + 2, 64000) : 255) + ")";
}

std::string TeradataBteqText(const WriterSettings& s, const std::string& name, const std::string& suffix)
{
    const bool load = suffix == "_imp";
    // Just this case puts load, constraints and indexes into one file. TeradataDDL repeats the
    // same condition for its note, so the two must change together.
    const bool full = suffix == "_ddl" && (s.sequence == kClean || s.sequence == 0);
    std::string text = "DATABASE " + s.database + ";\n";
    // The "_imp" file runs no SQL file, since it only loads rows into a table that must already
    // exist.
    if (!load)
        text += ".run FILE=" + name + suffix + ".sql;\n";
    if ((full || load) && s.exportData && !s.columns.empty())
    {
        std::vector<std::string> data = s.dataFiles;
        data.insert(data.end(), s.conflictFiles.begin(), s.conflictFiles.end());
        for (const std::string& file : data)
            text += ImportBlock(s, file);
    }
    // Constraints and indexes run after the import blocks, so the rows are inserted before either
    // is added.
    if (full && s.tableHasConstraints)
        text += ".run FILE=" + name + "_cns.sql;\n\n";
    if (full && s.tableHasIndexes)
        text += ".run FILE=" + name + "_idx.sql;\n\n";
    return text + ".logoff;\n";
}

ToolText TeradataDDL(const WriterSettings& s, const std::string& name, const std::string& suffix,
                     std::vector<GeneratedFile>& files)
{
    ToolText text;
    text.description = "\n\n";
    const std::string bteq = name + suffix + ".bteq";
    // The log is named without the suffix, so the steps of one table share NAME.log. The command
    // and the generated file must use the same bteq name, or the type in the pipe finds nothing.
    text.commands.push_back(BteqCommand(s, bteq, name + ".log"));
    files.push_back({bteq, TeradataBteqText(s, name, suffix)});
    if (suffix == "_ddl" && (s.sequence == kClean || s.sequence == 0))
        text.note = NoColumnsNote(s, name);
    return text;
}

ToolText TeradataLoad(const WriterSettings& s, const std::string& name, std::vector<GeneratedFile>& files)
{
    ToolText text;
    if (!s.exportData)
        return text;
    text.description = "\n\n";
    text.note = NoColumnsNote(s, name);
    // Without columns only the note is returned, with neither a command nor a BTEQ file. If there
    // are no data files either, the note is empty and the file written below holds just the
    // DATABASE and .logoff lines.
    if (!text.note.empty())
        return text;
    const std::string bteq = name + "_imp.bteq";
    text.commands.push_back(BteqCommand(s, bteq, name + ".log"));
    files.push_back({bteq, TeradataBteqText(s, name, "_imp")});
    return text;
}

std::string TeradataObjectBody(const WriterSettings& s, const std::string& fileName, int kind,
                               const std::string& kindText, std::vector<GeneratedFile>& files)
{
    std::string label;
    // A label has to be a single word for goto, so "Package Body" becomes "package_body". The same
    // label is used in both goto lines and in the ":import_" line.
    for (char c : Lower(kindText))
        label += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    const std::string dash(62, '-');
    std::string text = "rem How to use this command file:\n\nrem To import " + EchoText(kindText) +
                       ", run:\nrem " + EchoText(fileName) + ".bat\n\nrem " + dash +
                       "\nrem Define a task to perform\n\n" + "if \"%1\"==\"\" goto import_" + label +
                       "\nif %1==all goto import_" + label + "\ngoto end\n\nrem " + dash + "\n:import_" +
                       label + "\necho Importing " + EchoText(kindText) + " using\n\n";
    // The form is fixed to Batch, whatever s.form says, because BteqCommand writes cmd syntax.
    ToolText command;
    command.commands.push_back(BteqCommand(s, fileName + ".bteq", fileName + ".log"));
    text += RenderCommands(command, ScriptForm::Batch);
    // Kinds 6, 7 and 9 are submitted with ".compile", any other with ".run"; both read fileName +
    // ".sql".
    const bool compiled = kind == 6 || kind == 7 || kind == 9;
    files.push_back({fileName + ".bteq", "DATABASE " + s.database + ";\n\n" +
                                             (compiled ? ".compile" : ".run") + " FILE=" + fileName +
                                             ".sql;\n\n.logoff;\n"});
    return text;
}

ToolText NonStopDDL(const WriterSettings& s, const std::string& name, const std::string& suffix)
{
    ToolText text;
    text.description = "\n\n"; // the frame's echo line ends here
    ToolCommand command;
    command.step = name + suffix + ".sql";
    command.log = name + ".log";
    const std::string log = "log " + name + suffix + ".log clear;";
    const std::string obey = "obey " + name + suffix + ".sql;";
    // mxci takes its commands from standard input: open the log, obey the SQL file, exit. printf
    // writes each argument on its own line; in the batch form the parentheses send the output of
    // the three echo commands through one pipe.
    if (s.form == ScriptForm::Shell)
        command.command = "printf '%s\\n' " + ShellQuote(log) + " " + ShellQuote(obey) + " 'exit;' | " +
                          ToolPath(s, "mxci");
    else
        command.command =
            "(echo " + EchoText(log) + "& echo " + EchoText(obey) + "& echo exit;) | " + ToolPath(s, "mxci");
    text.commands.push_back(command);
    return text;
}

std::string NonStopTableName(const WriterSettings& s)
{
    if (s.outSchema.empty())
        return Lower(s.tableName);
    // Only the part after the last dot is kept, so table "Sales.Orders" with output schema "PROD"
    // becomes "prod.orders". Without an output schema the table's own qualifier stays.
    const size_t dot = s.tableName.rfind('.');
    return Lower(s.outSchema + "." + (dot == std::string::npos ? s.tableName : s.tableName.substr(dot + 1)));
}

ToolText NonStopLoad(const WriterSettings& s, const std::string& name)
{
    ToolText text;
    text.description = "the HPNonStop load tool\n\n";
    const std::string input = s.form == ScriptForm::Shell ? " -I " : " \\-I ";
    // One format file, NAME.for, serves each data file of the table.
    const std::string format = JoinPath(s.importDir, name + ".for", s.form);
    // Shared by the real commands and the commented ones for conflict files, so both show the same
    // options. Data file "orders.txt" gets the error file "orders.err".
    auto command = [&](const std::string& data)
    {
        return ToolPath(s, "import") + " " + Word(NonStopTableName(s), s.form) + input +
               Word(JoinPath(s.importDir, data, s.form), s.form) + " -E " +
               Word(JoinPath(s.importDir, BaseOf(data) + ".err", s.form), s.form) + " -U " +
               Word(format, s.form) + " -W DELIM -T 500 -L 1000";
    };
    for (const std::string& data : s.dataFiles)
    {
        ToolCommand c;
        c.step = data;
        c.log = BaseOf(data) + ".log";
        c.command = command(data);
        text.commands.push_back(c);
    }
    for (const std::string& conflict : s.conflictFiles)
    {
        // The format file describes the main delimiters only.
        const std::string comment = s.form == ScriptForm::Shell ? "# " : "rem ";
        const std::string message =
            "Warning: " + conflict + " holds the rows whose values contain the delimiters; load it by hand";
        if (s.warnings != nullptr)
            s.warnings->push_back(message.substr(9)); // without "Warning: "
        // The command goes into the note behind a comment sign and not into text.commands, so the
        // script shows it without running it.
        text.note += "\n" + comment + command(conflict) + "\necho " +
                     (s.form == ScriptForm::Shell ? ShellQuote(message) : EchoText(message)) + "\n";
    }
    return text;
}

ToolText PervasiveDDL(const WriterSettings& s, const std::string& name, const std::string& suffix,
                      bool printTool)
{
    // The DDL goes through the shared batch program, told the target "pervasive" and the statement
    // delimiter of the settings.
    return MigravaBatchDDL(s, name, suffix, printTool, "pervasive", s.statementDelimiter);
}

ToolText PervasiveLoad(const WriterSettings& s, const std::string& name)
{
    ToolText text;
    if (s.outputFormat != 6)
        return text;
    text.description = "the Pervasive BUTIL utility\n\n";
    // Each data file is loaded into this one target: name "orders" in folder "C:\db" gives
    // "C:\db\orders.mkd".
    const std::string target = JoinPath(s.dataDir, name, s.form) + ".mkd";
    for (const std::string& data : s.dataFiles)
    {
        ToolCommand c;
        c.step = data;
        c.log = BaseOf(data) + ".log";
        c.command = ToolPath(s, "butil") + " -load " + Word(data, s.form) + " " + Word(target, s.form);
        text.commands.push_back(c);
    }
    return text;
}
