// SAP HANA hdbsql commands and IMPORT control files; Neoview commands and Transporter control files.
#include "ImportHana.h"

#include <cctype>

#include "ImportToolText.h"

using namespace importtext;

namespace
{

// Writes a reference, not the value; the double quotes keep a value with blanks together as one
// argument.
std::string Expanded(const std::string& variable, ScriptForm form)
{
    return form == ScriptForm::Shell ? "\"$" + variable + "\"" : "\"%" + variable + "%\"";
}

std::string Lower(std::string text)
{
    // The cast to unsigned char is required: tolower is undefined for negative values, which a
    // signed char above 127 would give.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A value inside '...' of a control file.
std::string Quoted(const std::string& text)
{
    // Doubling keeps the quote from ending the literal: it's becomes it''s.
    std::string out;
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out;
}

std::string BaseOf(const std::string& dataFile)
{
    // Cuts at the last dot, so t.1.txt gives t.1. A name whose only dot comes first is returned
    // whole, since its base would otherwise be empty.
    const size_t dot = dataFile.rfind('.');
    return dot == std::string::npos || dot == 0 ? dataFile : dataFile.substr(0, dot);
}

// A file in the import folder as hdbsql reads it: "." when no folder is set.
std::string ImportPath(const std::string& folder, const std::string& name)
{
    // Never empty, which makes the back() calls below valid. t.ldi becomes ./t.ldi without a
    // folder, and a folder that already ends in a slash or backslash gets no second separator.
    const std::string base = folder.empty() ? std::string(".") : folder;
    return base.back() == '/' || base.back() == '\\' ? base + name : base + "/" + name;
}

std::string PasswordOption(const WriterSettings& s, const char* option)
{
    // Both callers append the result directly, so it is either empty or starts with its own blank.
    if (!s.passwordGiven || s.trustedConnection)
        return std::string();
    return std::string(" ") + option + " " + Expanded(PasswordVariable(s.targetId), s.form);
}

} // namespace

std::string HanaCommand(const WriterSettings& s)
{
    std::string command = ToolPath(s, "hdbsql");
    // Host and port count only as a pair; one without the other adds nothing. The instance number
    // is independent of them.
    if (!s.host.empty() && !s.port.empty())
        command += " -n " + Word(s.host + ":" + s.port, s.form);
    if (!s.instanceNumber.empty())
        command += " -i " + Word(s.instanceNumber, s.form);
    // The password option depends on the user: without a user name no password is passed, even if
    // one was given.
    if (!s.user.empty())
        command += " -u " + Word(s.user, s.form) + PasswordOption(s, "-p");
    // HanaLoad tests the same condition to choose the terminator of its IMPORT statements. Change
    // both together, or hdbsql will not find the end of the statement.
    if (!s.statementDelimiter.empty() && s.useStatementDelimiter)
        command += " -c " + Word(s.statementDelimiter, s.form);
    return command;
}

ToolText HanaDDL(const WriterSettings& s, const std::string& name, const std::string& suffix, bool printTool)
{
    ToolText text;
    if (printTool)
        text.description = "the SAPHANA hdbsql utility\n\n";
    ToolCommand command;
    command.step = name + suffix + ".sql";
    // The log takes the bare name while the SQL file carries the suffix.
    command.log = name + ".log";
    command.command = HanaCommand(s) + " -I " + Word(ImportPath(s.importDir, command.step), s.form);
    text.commands.push_back(command);
    return text;
}

std::string HanaControlFileText(const WriterSettings& s, const std::string& dataFile, bool conflict)
{
    std::string table = s.tableName;
    const size_t dot = table.rfind('.');
    // An existing qualifier is dropped first, so the output schema replaces it: A.T with schema B
    // becomes B.T, and with emptySchema set it is just T.
    if (dot != std::string::npos)
        table = table.substr(dot + 1);
    if (!s.emptySchema && !s.outSchema.empty())
        table = s.outSchema + "." + table;
    // Rows of the conflict file end with the line placeholder instead of the normal line
    // delimiter.
    const std::string record =
        conflict ? importtext::EscapedLineEnds(s.linePlaceholder) : s.lineDelimiterText;
    return "import data\ninto table " + table + "\nfrom '" + Quoted(dataFile) + "'\n\trecord delimited by '" +
           Quoted(record) + "'\n\tfield delimited by '" + Quoted(s.columnDelimiterText) +
           "'\n\toptionally enclosed by '" + std::string(1, s.quoteChar) + "'\nerror log '" +
           Quoted(BaseOf(dataFile) + ".err") + "'";
}

// Works through a chain for each data file: the script command makes hdbsql run the .ldi file, its
// IMPORT statement names the .ctl file, and that names the data file. The three must agree on base
// and folder, so they are built together here.
ToolText HanaLoad(const WriterSettings& s, std::vector<GeneratedFile>& files)
{
    ToolText text;
    text.description = "the SAPHANA IMPORT command\n\n";
    std::vector<std::string> data = s.dataFiles;
    data.insert(data.end(), s.conflictFiles.begin(), s.conflictFiles.end());
    const std::string terminator =
        !s.statementDelimiter.empty() && s.useStatementDelimiter ? s.statementDelimiter : std::string(";");
    for (const std::string& file : data)
    {
        // t.txt gives t.ldi and t.ctl. A data file called t.ldi would be overwritten by its own
        // command file, so its whole name becomes the base and the results are t.ldi.ldi and
        // t.ldi.ctl.
        std::string base = BaseOf(file);
        if (base + ".ldi" == file || base + ".ctl" == file)
            base = file; // never the data file's own name
        ToolCommand command;
        command.step = base + ".ldi";
        command.log = base + ".log";
        command.command = HanaCommand(s) + " -I " + Word(ImportPath(s.importDir, command.step), s.form);
        text.commands.push_back(command);
        files.push_back(
            {base + ".ldi",
             "IMPORT FROM CONTROL FILE '" +
                 Quoted(s.importDir.empty() ? "/" + base + ".ctl" : ImportPath(s.importDir, base + ".ctl")) +
                 "'" + terminator});
        files.push_back({base + ".ctl", HanaControlFileText(s, file, IsConflictFile(s, file))});
    }
    return text;
}

ToolText NeoviewDDL(const WriterSettings& s, const std::string& name, const std::string& suffix,
                    bool printTool)
{
    ToolText text;
    if (printTool)
        text.description = "the Neoview command line utility\n\n";
    ToolCommand command;
    command.step = name + suffix + ".sql";
    command.log = name + ".log";
    // The two script forms call different programs but share the options below.
    command.command = ToolPath(s, s.form == ScriptForm::Shell ? "hpnvs.sh" : "solsql");
    if (!s.host.empty())
        command.command += " -h " + Word(s.host, s.form);
    if (!s.user.empty())
        command.command += " -u " + Word(s.user, s.form);
    // Unlike in HanaCommand, the password is added whether or not a user is set.
    command.command += PasswordOption(s, "-p");
    if (!s.database.empty())
        command.command += " -dsn " + Word(s.database, s.form);
    command.command += " -s " + Word(command.step, s.form);
    text.commands.push_back(command);
    return text;
}

std::string NeoviewControlFileName(const std::string& dataFile)
{
    const std::string tail = ".txt";
    // The strict comparison leaves a file named just .txt with a non-empty base: it becomes
    // .txt.ctl. The match is case-sensitive, so T.TXT gives T.TXT.ctl.
    if (dataFile.size() > tail.size() &&
        dataFile.compare(dataFile.size() - tail.size(), tail.size(), tail) == 0)
        return dataFile.substr(0, dataFile.size() - tail.size()) + ".ctl";
    return dataFile + ".ctl";
}

std::string NeoviewControlFileText(const WriterSettings& s, const std::string& dataFile,
                                   const std::string& recordDelimiter)
{
    // lineDelimiterIsDefault describes the normal delimiter only, so the second test is needed: a
    // conflict file with a different record delimiter must have that one written out instead of
    // "nl".
    const std::string separator = s.lineDelimiterIsDefault && recordDelimiter == s.lineDelimiterText
                                      ? std::string("nl")
                                      : recordDelimiter;
    // With map false it lists "name type" for a data format, with map true "name = name" for the
    // map section. A comma follows every entry but the last.
    auto list = [&](bool map)
    {
        std::string text = "\t(\n";
        for (size_t i = 0; i < s.columns.size(); ++i)
        {
            const LoadColumn& c = s.columns[i];
            std::string type = Lower(c.type);
            // Drops the length: varchar(20) becomes varchar. Without a parenthesis find returns
            // npos and the type stays whole.
            type = type.substr(0, type.find('('));
            text += "\t\t" + c.name + (map ? " = " + c.name : " " + type) +
                    (i + 1 < s.columns.size() ? ",\n" : "\n");
        }
        return text + "\t)\n";
    };
    // The sections refer to each other by name: dataformat1, dataformat2, src1, tgt1 and map1
    // recur in the maps and jobs sections, so a rename has to reach all of them. Both formats list
    // the same columns, which lets the map pair them by equal names.
    std::string text =
        "version 1.0;\n\noptions\n{\n\terrors\t=\t1000,\n\tdiscards\t=\t100,\n\trowsetsize\t=\t5000,\n"
        "\tparallelstreams\t=\t1\n}\n\ndataformats\n{\n\tdataformat1 delimited\n\trecords separated by <" +
        separator + ">\n\tfields delimited by <" +
        (s.columnDelimiterText.empty() ? std::string(",") : s.columnDelimiterText) +
        ">\n\toptionally qualified by <\">\n" + list(false) + "\n\tdataformat2 sql fields\n" + list(false) +
        "}\n\nsources\n{\n\tsrc1 file \"" + (s.form == ScriptForm::Shell ? "./" : "") + dataFile +
        "\"\n\n\ttgt1 jdbc table NEO." + s.tableName + "\n\t\t(\n";
    // The host and user lines may be missing; their closing commas stay valid because datasource
    // and url always follow.
    if (!s.host.empty())
        text += "\t\t\tsystem = \"" + s.host + "\",\n";
    if (!s.user.empty())
        text += "\t\t\tuser = \"" + s.user + "\",\n";
    // The password is left out: the Transporter reads it from its own encrypted password store.
    text += "\t\t\tdatasource = \"Admin_Load_DataSource\",\n\t\t\turl = \"jdbc:hpt4jdbc://" + s.loaderHost +
            ":18650/\"\n\t\t)\n}\nmaps\n{\n\tmap1 from dataformat1 to dataformat2\n" + list(true) +
            "}\njobs\n{\n\tload1 load options ( parallel = \"false\" )\n\t(\n\t\tsource src1 target tgt1 map "
            "map1\n\t)\n}\n";
    return text;
}

// In shell form the Transporter runs a generated control file. In the other form solload gets the
// data file itself and files stays unchanged.
ToolText NeoviewLoad(const WriterSettings& s, std::vector<GeneratedFile>& files)
{
    ToolText text;
    text.description = "the Neoview load tool\n\n";
    std::vector<std::string> data = s.dataFiles;
    data.insert(data.end(), s.conflictFiles.begin(), s.conflictFiles.end());
    const bool shell = s.form == ScriptForm::Shell;
    for (const std::string& file : data)
    {
        const bool conflict = IsConflictFile(s, file);
        const std::string control = NeoviewControlFileName(file);
        ToolCommand command;
        command.step = shell ? control : file;
        command.log = BaseOf(file) + ".log";
        command.command = ToolPath(s, shell ? "jtrans.sh" : "solload") + " -run " +
                          Word(shell ? "./" + control : file, s.form);
        text.commands.push_back(command);
        if (shell)
            files.push_back(
                {control, NeoviewControlFileText(s, file,
                                                 conflict ? importtext::EscapedLineEnds(s.linePlaceholder)
                                                          : s.lineDelimiterText)});
    }
    // The note is for shell scripts with a password; the batch form passes this test but gets no
    // note below.
    if (shell && !s.passwordGiven)
        return text;
    if (shell)
        text.note = "# The control files hold no password: the Transporter reads the [neoview] password from "
                    "its encrypted password store.\n";
    return text;
}
