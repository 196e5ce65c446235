// DB2 and HiRDB import commands.
#include "ImportDb2.h"

#include "ImportToolText.h"

using namespace importtext;

namespace
{

// Compared with targetSubType. In Db2LoadCommands, kAs400 and kISeries force IMPORT for a table
// with an identity column, while kZos and kISeries leave out commitcount and reconnect between
// data files.
const int kZos = 1, kAs400 = 2, kISeries = 3;
// The command-line processor's exit codes: 1 no rows, 2 warnings, 4 and 8 errors.
const int kClpFails = 4;

// The CLP tools keep their bare names in both forms.
std::string Tool(const WriterSettings& s, const std::string& name)
{
    std::string path = ToolPath(s, name);
    // rfind takes the last match, so a folder that contains the tool's name is left alone. Four
    // characters go: C:\sql\db2.exe becomes C:\sql\db2, and whatever follows the extension, such
    // as a closing quote, stays.
    const size_t at = path.rfind(name + ".exe");
    if (s.form == ScriptForm::Batch && at != std::string::npos)
        path.erase(at + name.size(), 4);
    return path;
}

bool HiRDB(const WriterSettings& s)
{
    return s.targetId == 10;
}

// A CLP statement as one word of the command line.
std::string Statement(const std::string& text, ScriptForm form)
{
    if (form == ScriptForm::Shell)
        return ShellQuote(text);
    // cmd's own characters are escaped outside double quotes (coldel| stays a modifier).
    std::string out;
    // Mirrors cmd's quote state. Inside double quotes cmd takes a caret literally, so escaping
    // there would change the statement: coldel| becomes coldel^|, while "a|b" stays as it is.
    bool quoted = false;
    for (char c : text)
    {
        // A line break would end the command in a batch file, so it becomes a blank.
        if (c == '\n' || c == '\r')
            c = ' ';
        if (c == '"')
            quoted = !quoted;
        // Tested before the quote state, because a batch file expands percent signs inside double
        // quotes too.
        if (c == '%')
            out += '%';
        else if (!quoted && (c == '&' || c == '|' || c == '<' || c == '>' || c == '^'))
            out += '^';
        out += c;
    }
    return out;
}

std::string CommentPrefix(ScriptForm form)
{
    return form == ScriptForm::Shell ? "# " : "rem ";
}

// Unlike Statement, this escapes without regard to quotes and covers parentheses, since a bare )
// could close a surrounding batch block: "a (b) 5%" is written as "a ^(b^) 5%%".
std::string Echo(const std::string& text, ScriptForm form)
{
    if (form == ScriptForm::Shell)
        return "echo " + ShellQuote(text);
    std::string out = "echo ";
    for (char c : text)
    {
        if (c == '%')
            out += '%';
        else if (c == '&' || c == '|' || c == '<' || c == '>' || c == '^' || c == '(' || c == ')')
            out += '^';
        out += c;
    }
    return out;
}

ToolCommand Clp(const std::string& command, const std::string& step, const std::string& log)
{
    ToolCommand c;
    c.command = command;
    c.step = step;
    c.log = log;
    // Codes 1 and 2 stay below this level, so a run that found no rows or only gave warnings does
    // not count as failed.
    c.failFrom = kClpFails;
    return c;
}

ToolCommand Verbatim(const std::string& text)
{
    ToolCommand c;
    c.command = text;
    c.verbatim = true;
    return c;
}

// Adds a command, active or as a comment.
void Add(ToolText& text, const ToolCommand& command, bool active, ScriptForm form)
{
    // An inactive command keeps its place in the sequence but loses its step, log and failure
    // level, as nothing runs for it.
    if (active)
        text.commands.push_back(command);
    else
        text.commands.push_back(Verbatim(CommentPrefix(form) + command.command));
}

// Shared by Db2ConnectCommand and the reconnects in Db2LoadCommands. The password goes in as a
// reference that is resolved when the script runs.
std::string ConnectText(const WriterSettings& s)
{
    std::string c = Tool(s, "db2") + " connect to " + Word(s.database, s.form);
    if (!s.user.empty())
        c += " user " + Word(s.user, s.form);
    if (s.passwordGiven)
        c += " using " + PasswordWord(s.targetId, s.form);
    return c;
}

// The conflict file's delimiters in the modifier text: an existing coldel or chardel word is
// replaced, a missing one added after "modified by".
std::string SetModifier(std::string text, const std::string& word, const std::string& value)
{
    // The old value runs up to the next blank or the end of the text. With word "coldel" and value
    // "~", "modified by coldel| chardel0x22 " becomes "modified by coldel~ chardel0x22 ".
    const size_t at = text.find(word);
    if (at != std::string::npos)
    {
        size_t end = at + word.size();
        while (end < text.size() && text[end] != ' ')
            ++end;
        return text.replace(at, end - at, word + value);
    }
    // A new word goes directly behind the head, so a later addition stands in front of an earlier
    // one. The blank after it separates it from the next modifier. Text without the head, such as
    // the empty modifier of a plain ixf export, receives the head as well.
    const std::string head = "modified by ";
    if (text.compare(0, head.size(), head) == 0)
        return text.insert(head.size(), word + value + " ");
    return head + word + value + " " + text;
}

} // namespace

bool Db2ConnectCommand(const WriterSettings& s, const std::string& log, ToolText& text)
{
    if (s.database.empty())
        return false;
    text.commands.push_back(Clp(ConnectText(s), "connect", log));
    return true;
}

ToolText Db2DisconnectCommand(const WriterSettings& s, const std::string& log)
{
    // No database is named: the CLP keeps its connection between separate db2 calls of one
    // session, and this ends the current one. It therefore has to run after the commands that use
    // the connection.
    ToolText text;
    text.commands.push_back(Clp(Tool(s, "db2") + " disconnect current", "disconnect", log));
    return text;
}

ToolText Db2DDLCommand(const WriterSettings& s, const std::string& name, const std::string& suffix,
                       bool printTool, int objectKind)
{
    ToolText text;
    if (printTool)
        text.description = "the DB2 CLP utility\n\n";
    // An explicit delimiter other than ";" wins over the object kind: "@" gives -td@ even for kind
    // 7. Without one, kinds 6 to 9 use #, so a semicolon inside their text does not end a
    // statement. -f stands apart from -td because -td takes the character right behind it.
    std::string options;
    if (!s.statementDelimiter.empty() && s.statementDelimiter != ";")
        options = Word("-td" + s.statementDelimiter, s.form) + " -f";
    else if (objectKind >= 6 && objectKind <= 9)
        options = Word("-td#", s.form) + " -f";
    else
        options = "-tf";
    const std::string file = name + suffix + ".sql";
    const std::string log = name + ".log";
    text.commands.push_back(
        Clp(Tool(s, "db2") + " -v " + options + " " + Word(file, s.form) + " -l " + Word(log, s.form), file,
            log));
    return text;
}

std::string Db2MethodText(const WriterSettings& s)
{
    // Widths 11 and 6 without a gap give "1 11,12 17": the first column ends at 1 + 11 - 1, the
    // next starts at 12. The closing blank is needed because Db2LoadCommands appends the next
    // clause directly.
    std::string text = "method L (";
    long start = 1;
    for (size_t i = 0; i < s.columns.size(); ++i)
    {
        // Positions are inclusive: a column of width w ends at start + w - 1.
        const long end = start + s.columns[i].displaySize - 1;
        text += (i > 0 ? "," : "") + std::to_string(start) + " " + std::to_string(end);
        // The gap belongs to no column; with a gap of 1 the second column of the example would be
        // "13 18".
        start = end + s.columnGap + 1;
    }
    return text + ") ";
}

bool Db2CanLoadConflictFile(const WriterSettings& s)
{
    // size() counts bytes, so a single multibyte character fails, and so does an empty
    // placeholder.
    return s.columnPlaceholder.size() == 1 && s.linePlaceholder.size() == 1;
}

ToolText Db2LoadCommands(const WriterSettings& s)
{
    ToolText text;
    const bool hirdb = HiRDB(s);
    const std::string tool = Tool(s, hirdb ? "hirdb" : "db2");
    const std::string fileType = s.outputFormat == 1 ? "asc" : (s.outputFormat == 7 ? "ixf" : "del");
    std::string table = s.tableName;
    // A name that holds double quotes is wrapped in a further pair with the inner ones doubled:
    // S."T" becomes "S.""T""".
    if (table.find('"') != std::string::npos)
        table = "\"" + Replace(table, "\"", "\"\"") + "\"";

    // The comma is DB2's default column delimiter and needs no coldel; format 2 is tab-separated.
    std::string columnDelimiter;
    if (s.outputFormat == 0 && s.columnDelimiter != ",")
        columnDelimiter = " coldel" + s.columnDelimiterText;
    else if (s.outputFormat == 2)
        columnDelimiter = " coldel0x09";
    std::string modifier, method;
    // delprioritychar ranks the character delimiter above the record delimiter, so a line break
    // inside a quoted value does not end the row.
    if (s.outputFormat == 0 || s.outputFormat == 2)
        modifier = "modified by" + columnDelimiter + " chardel0x22 delprioritychar ";
    else if (s.outputFormat == 1)
        method = Db2MethodText(s);
    // Writes "modified by" once, in front of the first word. Callers pass each word with its
    // closing blank, because the clauses are later joined without separators.
    auto addModifier = [&](const std::string& word)
    { modifier += modifier.empty() ? "modified by " + word : word; };
    std::string lobText;
    if (s.lobFiles)
    {
        if (!s.importLobDir.empty())
            lobText = "lobs from " + NormalizedPath(s.importLobDir, '\'') + " ";
        addModifier("lobsinfile ");
    }
    if (s.decimalPoint != 0 && s.decimalPoint != '.')
        addModifier(std::string("decpt") + s.decimalPoint + " ");
    if (!s.modifiedByOptions.empty())
        addModifier(s.modifiedByOptions + " ");

    // With an identity column the setting can be overruled: AS/400 and iSeries get IMPORT, z/OS
    // keeps the setting, and the other subtypes get LOAD from major version 7 or when the version
    // is -1. A major version of 6 keeps the setting.
    bool load = s.useLoadCommand;
    std::string identityText;
    bool identityNote = false;
    if (!hirdb && s.hasIdentity)
    {
        if (s.targetSubType == kAs400 || s.targetSubType == kISeries)
            load = false;
        else if (s.targetSubType != kZos && (s.targetMajor == -1 || s.targetMajor >= 7))
        {
            load = true;
            // Kept out of modifier because the IMPORT text shares that string and identityoverride
            // is a LOAD modifier.
            identityText = modifier.empty() ? "modified by identityoverride " : "identityoverride ";
            identityNote = true;
        }
    }
    const char* product = hirdb ? "HiRDB" : "DB2";
    text.description = std::string("the ") + product + (load ? " LOAD" : " IMPORT") + " command\n\n";

    struct Part
    {
        std::string file;
        bool conflict;
    };
    // Data files come first; the loop relies on this when it compares its index with
    // dataFiles.size().
    std::vector<Part> parts;
    for (const std::string& file : s.dataFiles)
        parts.push_back({file, false});
    for (const std::string& file : s.conflictFiles)
        parts.push_back({file, true});
    const bool splitZos =
        !hirdb && (s.targetSubType == kZos || s.targetSubType == kISeries) && s.dataFiles.size() > 1;
    const bool commitCount = hirdb || !(s.targetSubType == kZos || s.targetSubType == kISeries);
    const std::string client = s.loadFromClient ? " client" : "";
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const Part& part = parts[i];
        const std::string path = NormalizedPath(JoinPath(s.importDir, part.file, s.form), '\'');
        std::string base = part.file;
        if (EndsWith(base, ".txt") || EndsWith(base, ".ixf"))
            base = base.substr(0, base.size() - 4);
        // DB2's messages and the CLP's own output go to different files: t.txt gives t.log and
        // t_clp.log.
        const std::string messages = base + ".log";
        const std::string log = base + "_clp.log";
        // A copy for this part, so the conflict file's delimiters do not carry over to another
        // part.
        std::string partModifier = modifier;
        // The conflict file's placeholders replace the delimiters.
        bool loadable = true;
        if (part.conflict)
        {
            partModifier = SetModifier(partModifier, "coldel", s.columnPlaceholder);
            partModifier = SetModifier(partModifier, "chardel", s.linePlaceholder);
            partModifier = EscapedLineEnds(partModifier);
            loadable = Db2CanLoadConflictFile(s);
            if (!loadable)
                text.commands.push_back(Verbatim(Echo(
                    std::string("The delimiter-conflict file ") + part.file + " cannot be loaded by the " +
                        product + " IMPORT or LOAD command: its delimiters are longer than one byte",
                    s.form)));
        }
        // The clauses stand in the order of the DB2 syntax. Optional ones are either empty or end
        // with their own blank. prefetchRows serves as commitcount here and as savecount in the
        // LOAD text.
        const std::string importText =
            "import from " + path + " of " + fileType + " " + lobText + partModifier + method +
            (commitCount ? "commitcount " + std::to_string(s.prefetchRows) + " " : std::string()) +
            "messages " + messages + " " + s.importOption + " into " + table;
        const std::string loadText =
            "load" + client + " from " + path + " of " + fileType + " " + lobText + partModifier +
            identityText + method + "savecount " + std::to_string(s.prefetchRows) + " messages " + messages +
            " " + s.db2LoadOption + " into " + table + (s.loadNonrecoverable ? " nonrecoverable" : "");
        // At most one of the two is active; for a conflict file with unusable delimiters both
        // become comments and only the echoed message remains.
        const bool importActive = loadable && !load;
        const bool loadActive = loadable && load;
        // The first file uses the connection that is already open. Three files run as file 1,
        // disconnect, connect, file 2, disconnect, connect, file 3; the last connection stays open
        // for a conflict file. When LOAD is active, these steps are comments too.
        if (splitZos && i > 0 && !part.conflict)
            Add(text, Clp(ConnectText(s), "connect", log), importActive, s.form);
        Add(text, Clp(tool + " " + Statement(importText, s.form), part.file, log), importActive, s.form);
        if (splitZos && i + 1 < s.dataFiles.size())
            Add(text, Clp(tool + " disconnect current", "disconnect", log), importActive, s.form);
        // Written once, between the first part's IMPORT and LOAD lines.
        if (i == 0 && identityNote)
        {
            text.commands.push_back(
                Verbatim(Echo("The DB2 LOAD command with the identityoverride option MUST BE used", s.form)));
            text.commands.push_back(Verbatim(Echo("to move the identity column correctly", s.form)));
        }
        Add(text, Clp(tool + " " + Statement(loadText, s.form), part.file, log), loadActive, s.form);
    }
    return text;
}

ToolText HiRDBDDLCommand(const WriterSettings& s, const std::string& name, const std::string& suffix,
                         bool printTool)
{
    ToolText text;
    if (printTool)
        text.description = "the HiRDB CLP utility\n\n";
    // Built without Clp, so failFrom keeps its default instead of the CLP's level.
    ToolCommand command;
    command.step = name + suffix + ".sql";
    command.log = name + suffix + ".log";
    std::string c = Tool(s, "pdsql");
    // pdsql takes the authorization identifier and the password in double quotes.
    if (!s.user.empty() || s.passwordGiven)
    {
        c += " -u ";
        if (s.form == ScriptForm::Shell)
        {
            // Adjacent quoted pieces form one shell word: '"' yields a literal quote and "${...}"
            // the variable's value, so pdsql receives "user"/"password" with the quotes included.
            c += ShellQuote("\"" + s.user + "\"");
            if (s.passwordGiven)
                c += "/'\"'\"${" + PasswordVariable(10) + "}\"'\"'";
        }
        else
        {
            // \" passes a literal double quote through to the program's argument.
            c += "\\\"" + InQuotes(s.user, s.form) + "\\\"";
            if (s.passwordGiven)
                c += "/\\\"" + PasswordReference(10, s.form) + "\\\"";
        }
    }
    if (!s.host.empty())
        c += " -h " + Word(s.host, s.form);
    if (!s.port.empty())
        c += " -n " + Word(s.port, s.form);
    // pdsql reads the SQL from standard input, so the file is redirected rather than named in an
    // option.
    command.command = c + " < " + Word(command.step, s.form);
    text.commands.push_back(command);
    return text;
}
