// SQL Server and Sybase import commands and the bcp format file.
#include "ImportSqlServer.h"

#include <cctype>
#include <cstdio>

#include "ImportToolText.h"

using namespace importtext;

namespace
{

// The second argument is a set of characters, not a substring: " -." matches a blank, a dash or a
// dot.
bool Holds(const std::string& text, const char* characters)
{
    return text.find_first_of(characters) != std::string::npos;
}

// A negative value stands for an unknown version, so a test for old versions needs a lower bound
// of 0 as well.
int Major(const WriterSettings& s)
{
    return s.targetMajor;
}

// The position of the first "." outside "[...]" and "\"...\""; npos when none.
size_t SchemaDot(const std::string& name)
{
    // Holds the character that opened the current quoted part, 0 outside. For "[a.b].c" the dot at
    // 2 is passed over and 5 is returned. A part that is never closed hides all later dots.
    char open = 0;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        if (open != 0)
        {
            if ((open == '[' && c == ']') || (open == '"' && c == '"'))
                open = 0;
        }
        else if (c == '[' || c == '"')
            open = c;
        else if (c == '.')
            return i;
    }
    return std::string::npos;
}

// "[]" does not count, so cutting off both ends leaves at least one character.
bool Bracketed(const std::string& name)
{
    return name.size() > 2 && name.front() == '[' && name.back() == ']';
}

// A terminator written between double quotes with C escapes.
std::string CEscape(const std::string& text)
{
    std::string out;
    // A backslash is doubled, so it cannot join the next character into an escape when the format
    // file is read. A real tab becomes the two characters \t.
    for (char c : text)
        switch (c)
        {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    return out;
}

// Left-aligned in a field of width, always followed by at least one blank.
std::string Field(const std::string& text, size_t width)
{
    // The blank after an overlong text matters: bcp splits the format file's lines at blanks, so
    // without it two entries would run together.
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text + " ";
}

// Line ends count as blanks, so the skipping loops in DeclaredLength can run on into the next
// line. The plain comparisons also work for negative char values, which the cctype functions do
// not accept.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Searches the DDL for a line "NAME <type>(<digits or MAX>)": the name literally, as a whole
// word at the line start. Answers the text in the parentheses, or false.
bool DeclaredLength(const std::string& ddl, const std::string& name, bool maxForm, std::string& value)
{
    // An empty name would match at the start of every line.
    if (name.empty())
        return false;
    // Each round tests one line of the DDL. The first line that yields a complete "(value)" wins;
    // a line that matches the name but has no such value lets the search go on.
    for (size_t line = 0; line <= ddl.size();)
    {
        size_t p = line;
        while (p < ddl.size() && IsSpace(ddl[p]))
            ++p;
        // The blank required after the name makes it a whole word: "ID" does not match a line that
        // starts with "IDX". The comparison is case-sensitive and takes brackets as they stand, so
        // the name must be spelled as in the DDL.
        if (ddl.compare(p, name.size(), name) == 0 && p + name.size() < ddl.size() &&
            IsSpace(ddl[p + name.size()]))
        {
            p += name.size();
            while (p < ddl.size() && IsSpace(ddl[p]))
                ++p;
            // The token reaches to the next blank and may include the parentheses: in "NAME
            // VARCHAR(20)," it is "VARCHAR(20),".
            size_t tokenEnd = p;
            while (tokenEnd < ddl.size() && !IsSpace(ddl[tokenEnd]))
                ++tokenEnd;
            // A date or time type's number is its fractional-seconds precision, not a length.
            std::string word = ddl.substr(p, tokenEnd - p);
            for (char& c : word)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // This ends the whole search, not only this line: the column has been found and has no
            // length to give.
            if (word.find("TIME") != std::string::npos)
                return false;
            // The type word ends at some split inside the token; the longest first.
            for (size_t split = tokenEnd; split > p; --split)
            {
                // For the token "VARCHAR(20)," the splits from the end fail until one lies right
                // before "(", where the digits 20 are read. For "VARCHAR (20)" the first split
                // already works, because blanks before the parenthesis are skipped.
                size_t q = split;
                while (q < ddl.size() && IsSpace(ddl[q]))
                    ++q;
                if (q >= ddl.size() || ddl[q] != '(')
                    continue;
                ++q;
                while (q < ddl.size() && IsSpace(ddl[q]))
                    ++q;
                size_t start = q;
                if (maxForm)
                {
                    // MAX is matched in capitals only.
                    if (ddl.compare(q, 3, "MAX") != 0)
                        continue;
                    q += 3;
                }
                else
                    while (q < ddl.size() && std::isdigit(static_cast<unsigned char>(ddl[q])))
                        ++q;
                // No digits were read, as in "( )", so there is no value at this split.
                if (q == start)
                    continue;
                const std::string found = ddl.substr(start, q - start);
                while (q < ddl.size() && IsSpace(ddl[q]))
                    ++q;
                // The closing parenthesis must follow at once: "NUMBER(10,2)" stops at the comma
                // and gives no length.
                if (q < ddl.size() && ddl[q] == ')')
                {
                    value = found;
                    return true;
                }
            }
        }
        // The line end is sought from the start of the line, not from p, which may have moved past
        // it while skipping blanks.
        const size_t next = ddl.find('\n', line);
        if (next == std::string::npos)
            break;
        line = next + 1;
    }
    return false;
}

// Without a limit the option is left out and bcp applies its own default.
std::string MaxErrorsText(const WriterSettings& s)
{
    return s.maxErrors.empty() ? std::string() : " -m " + Word(s.maxErrors, s.form);
}

// The load files' parts: each data file, then the conflict file (true).
std::vector<std::pair<std::string, bool>> DataParts(const WriterSettings& s)
{
    // The flag decides which delimiters, and for SQL Server which format file, go with a part.
    // Data files come first, so they are loaded before the conflict rows.
    std::vector<std::pair<std::string, bool>> parts;
    for (const std::string& file : s.dataFiles)
        parts.emplace_back(file, false);
    for (const std::string& file : s.conflictFiles)
        parts.emplace_back(file, true);
    return parts;
}

} // namespace

// Builds one command for the script name + suffix + ".sql". The tool is chosen first, since isql
// and sqlcmd take the password in different ways.
ToolText SqlServerDDLCommand(const WriterSettings& s, const std::string& name, const std::string& suffix,
                             bool printTool)
{
    ToolText text;
    if (printTool)
        text.description = "the Microsoft ISQL utility\n\n";
    // isql left the product with version 9; every later (or unknown) version runs sqlcmd.
    const bool isql = Major(s) >= 0 && Major(s) < 9;
    // A user or a password alone is enough for a login with credentials, but a trusted connection
    // overrides both and leads to -E.
    const bool login = (!s.user.empty() || s.passwordGiven) && !s.trustedConnection;
    ToolCommand command;
    command.step = name + suffix + ".sql";
    command.log = name + ".log";
    std::string c;
    // sqlcmd reads the password from the environment, so it stays off the command line. The
    // assignment must come before the tool: a shell script sets it for this one command on the
    // same line, a batch file in a line of its own.
    if (!isql && login && s.passwordGiven)
        c += s.form == ScriptForm::Shell ? "SQLCMDPASSWORD=" + PasswordWord(2, s.form) + " "
                                         : "set \"SQLCMDPASSWORD=" + PasswordReference(2, s.form) + "\"\n";
    // -b: a failed statement ends the run with a non-zero exit code (both tools exit 0 otherwise).
    c += ToolPath(s, isql ? "isql" : "sqlcmd") + " -i " + Word(command.step, s.form) + (isql ? " -n" : "") +
         " -b";
    if (login)
    {
        if (!s.user.empty())
            c += " -U " + Word(s.user, s.form);
        // isql gets the password as an option here; for sqlcmd the variable set above serves.
        if (s.passwordGiven && isql)
            c += " -P " + PasswordWord(2, s.form);
    }
    else
        c += " -E";
    if (!s.database.empty())
    {
        // For isql a name with a blank, a dash or a dot is bracketed, so "my-db" becomes
        // "[my-db]"; sqlcmd gets the name as it is.
        if (isql && Holds(s.database, " -."))
            c += " -d " + Word(s.targetVersionText == "9.x" ? s.database : "[" + s.database + "]", s.form);
        else
            c += " -d " + Word(s.database, s.form);
    }
    if (!s.host.empty())
        c += " -S " + Word(s.host, s.form);
    // A user without a password gets a bare -P. It stands last, so no later option can be taken
    // for its value.
    if (!s.user.empty() && !s.passwordGiven && !s.trustedConnection)
        c += " -P";
    command.command = c;
    text.commands.push_back(command);
    return text;
}

// SqlServerLoadCommands builds the same names for its -f option, so a change here must be made
// there too: "t" gives t.fmt for data files and t_del.fmt for conflict files.
std::string BcpFormatFileName(const std::string& outputName, bool conflict)
{
    return outputName + (conflict ? "_del.fmt" : ".fmt");
}

// Starts from the display size and lets each later step override the earlier ones; the length
// declared in the table's DDL comes last and wins. The result 0 means that no length limit is
// written.
long BcpColumnLength(const WriterSettings& s, const LoadColumn& column)
{
    long length = column.displaySize;
    const std::string& type = column.targetType;
    // Long types and character columns wider than 8000 get 0. NVARCHAR(MAX) is exempt from the
    // width test and left to the search in the DDL below.
    if (column.sqlType == -1 || column.sqlType == -10 || column.sqlType == -4 ||
        (column.sqlType == -98 && (s.sourceId == 0 || s.sourceId == 10 || s.sourceId == 30)) ||
        type.compare(0, 4, "TEXT") == 0 ||
        (type.find("CHAR") != std::string::npos && type.find("NVARCHAR(MAX)") == std::string::npos &&
         column.columnSize > 8000))
        length = 0;
    // Geometry written as text can be far longer than its display size, so the configured limit
    // for long data applies.
    if (column.geometryText)
        length = s.maxLongData;
    // A column with display size 40 but declared VARCHAR(20) ends up with 20. Only when no number
    // is found is the MAX form tried, and only for target 2.
    if (type.find("DATETIME") == std::string::npos)
    {
        std::string value;
        if (DeclaredLength(s.tableDDL, column.name, false, value))
            length = std::strtol(value.c_str(), nullptr, 10);
        else if (s.targetId == 2 && DeclaredLength(s.tableDDL, column.name, true, value))
            length = 0;
    }
    return length;
}

// The file has a version line, the number of columns, then exactly that many column lines.
// lineTerminator must arrive already escaped, since it is written as it is, while columnTerminator
// is escaped here.
std::string BcpFormatFileText(const WriterSettings& s, const std::string& columnTerminator,
                              const std::string& lineTerminator, bool conflict)
{
    std::string text = "6.0\n" + std::to_string(s.columns.size()) + "\n";
    std::string terminator;
    // Conflict files always use the terminator passed in, whatever the output format. Format 2
    // separates by tabs; format 1 has an empty terminator, so its fields are told apart by length
    // alone.
    if (s.outputFormat == 0 || conflict)
        terminator = "\"" + CEscape(columnTerminator) + "\"";
    else if (s.outputFormat == 2)
        terminator = "\"\\t\"";
    else if (s.outputFormat == 1)
        terminator = "\"\"";
    for (size_t i = 0; i < s.columns.size(); ++i)
    {
        const LoadColumn& column = s.columns[i];
        std::string name = column.name;
        // The name is written without brackets and with underscores for blanks, because a blank
        // would split it into two entries. The column number before it still identifies the table
        // column: "[my col]" becomes my_col.
        if (Bracketed(name))
            name = name.substr(1, name.size() - 2);
        for (char& c : name)
            if (c == ' ')
                c = '_';
        const std::string position = std::to_string(i + 1);
        // The last column ends at the row's end, so it carries the line terminator in place of the
        // column terminator.
        const std::string end = i + 1 == s.columns.size() ? "\"" + lineTerminator + "\"" : terminator;
        // The entries are the position in the data file, the type, a prefix length of 0, the data
        // length, the terminator, the table column's number and its name: 1 SQLCHAR 0 20 ";" 1 ID.
        // Both positions are equal because the file keeps the table's column order.
        text += Field(position, 7) + "SQLCHAR      0       " +
                Field(std::to_string(BcpColumnLength(s, column)), 7) + Field(end, 30) + Field(position, 17) +
                name + "\n";
    }
    return text;
}

// Writes one bcp command per data or conflict file, then the format files these commands share.
ToolText SqlServerLoadCommands(const WriterSettings& s, std::vector<GeneratedFile>& files)
{
    ToolText text;
    text.description = "the Microsoft BCP utility\n\n";
    std::string columnOption;
    if (s.outputFormat == 0)
        columnOption = "-t" + s.columnDelimiterText;
    else if (s.outputFormat == 2)
        columnOption = "-t\\t";
    // The -r option gets "\n" where the format file keeps "\r\n", because bcp itself puts the
    // carriage return before a newline.
    const std::string rowText = Replace(s.lineDelimiterText, "\\r\\n", "\\n");
    const std::string placeholderRow = EscapedLineEnds(s.linePlaceholder);

    // quote asks for double quotes around the object in a batch file; quotedIdentifiers asks for
    // -q and a table name without brackets.
    bool quote = false, quotedIdentifiers = false;
    std::string database = s.database;
    // A dash or a dot needs brackets, so "my-db" becomes "[my-db]"; this test comes first and also
    // covers names that hold a blank as well. A blank alone is handled by -q without brackets.
    if (Holds(database, "-."))
    {
        database = "[" + database + "]";
        quote = true;
    }
    else if (Holds(database, " "))
        quote = quotedIdentifiers = true;
    std::string table = s.tableName;
    // One bracketed column is enough to switch on -q for the whole load.
    for (const LoadColumn& column : s.columns)
        if (Bracketed(column.name))
            quotedIdentifiers = true;
    if (table.find('[') != std::string::npos)
        quote = true;
    if (quotedIdentifiers)
    {
        // With -q the brackets go: "[dbo].[my t]" becomes "dbo.my t".
        table = Replace(Replace(table, "[", ""), "]", "");
    }
    std::string object = table;
    // The two dots leave the schema to the server's default: "sales" and "orders" give
    // "sales..orders", while "dbo.orders" gives "sales.dbo.orders". The original table name is
    // examined because, once the brackets are gone, a dot inside a name looks like a separator.
    if (!database.empty())
        object = database + (SchemaDot(s.tableName) == std::string::npos ? ".." : ".") + table;
    const std::string objectWord =
        s.form == ScriptForm::Shell ? Word(object, s.form)
                                    : (quote ? "\"" + InQuotes(object, s.form) + "\"" : Word(object, s.form));

    // Missing credentials lead to a trusted connection as well; one of the two is enough to avoid
    // it.
    const bool trusted = (s.user.empty() && !s.passwordGiven) || s.trustedConnection;
    for (const auto& part : DataParts(s))
    {
        ToolCommand command;
        command.step = part.first;
        command.log = WithoutTxt(part.first) + ".log";
        // All data files share one format file and all conflict files the other, so the name comes
        // from the output name and not from the part.
        const std::string formatBase = s.outputName + (part.second ? "_del" : "");
        std::string c = ToolPath(s, "bcp") + " " + objectWord + " in " + Word(part.first, s.form) + " -f " +
                        Word(formatBase + ".fmt", s.form) + " -e " +
                        Word(WithoutTxt(part.first) + ".err", s.form) + MaxErrorsText(s);
        // Conflict rows were written with placeholders for both delimiters, so the column and the
        // row option must change together.
        const std::string column = part.second ? "-t" + s.columnPlaceholder : columnOption;
        if (!column.empty())
            c += " " + Word(column, s.form);
        // -E loads the identity values of the file instead of letting the server number the rows
        // anew.
        c += " " + Word("-r" + (part.second ? placeholderRow : rowText), s.form) + " -E";
        if (!s.codePage.empty())
            c += " -C " + Word(s.codePage, s.form);
        if (quotedIdentifiers)
            c += " -q";
        if (trusted)
            c += " -T";
        else
        {
            if (!s.user.empty())
                c += " -U " + Word(s.user, s.form);
            if (s.passwordGiven)
                c += " -P " + PasswordWord(2, s.form);
        }
        if (!s.host.empty())
            c += " -S " + Word(s.host, s.form);
        // A batch size that is zero or negative falls back to 1000 rows.
        c += " -b" + std::to_string(s.batchSize > 0 ? s.batchSize : 1000);
        if (!s.user.empty() && !s.passwordGiven && !s.trustedConnection)
            c += " -P";
        // -k keeps empty fields as nulls; otherwise the table's default values would be filled in.
        c += " -k";
        command.command = c;
        text.commands.push_back(command);
    }
    // Added once after the loop, since the format does not depend on the single file. The conflict
    // format file follows only when there are conflict files to use it.
    files.push_back({BcpFormatFileName(s.outputName, false),
                     BcpFormatFileText(s, s.columnDelimiter, s.lineDelimiterText, false)});
    if (!s.conflictFiles.empty())
        files.push_back(
            {BcpFormatFileName(s.outputName, true),
             BcpFormatFileText(s, s.columnPlaceholder, Replace(placeholderRow, "\\n", "\\r\\n"), true)});
    return text;
}

// --- Sybase ------------------------------------------------------------------------------------

namespace
{

// Values of targetSubType; every other value takes the plain isql and bcp branches.
const int kAnywhere = 2, kIQ = 3;

// The database item of a connection string.
std::string DatabaseItem(const std::string& database)
{
    if (database.empty())
        return std::string();
    // A name with ".db" in it is taken for a database file and passed as dbf, any other as the
    // database name dbn: "sales" gives "dbn=sales;". An empty name adds no item, so the other
    // items still form a valid string.
    const std::string key = database.find(".db") != std::string::npos ? "dbf" : "dbn";
    if (database.find(' ', 1) != std::string::npos)
        return key + "=\"[" + database + "]\";";
    return key + "=" + database + ";";
}

// " -c \"uid=...;pwd=...;...\"": the password is expanded when the script runs.
std::string ConnectionOption(const WriterSettings& s, bool engine)
{
    // The whole string is one quoted argument. The fixed parts pass through InQuotes, but the
    // password reference does not, so that the script can still expand it.
    std::string c = " -c \"";
    if (!s.user.empty())
        c += InQuotes("uid=" + s.user + ";", s.form);
    if (s.passwordGiven)
        c += "pwd=" + PasswordReference(3, s.form) + ";";
    c += InQuotes(DatabaseItem(s.database), s.form);
    // The server item is for callers that do not name the server elsewhere: the IQ branches pass
    // false and use -host.
    if (engine && !s.host.empty())
        c += InQuotes("eng=" + s.host, s.form);
    if (Major(s) == 9)
        c += ";CommLinks=tcpip";
    return c + "\"";
}

// dbisql's run, or for Adaptive Server Anywhere before 9 isql with the dbclient and the server.
std::string AnywhereTool(const WriterSettings& s, const std::string& second)
{
    // The caller names a tool only for version 9; an empty second falls back to dbisql. The rest
    // of the connection comes from ConnectionOption, which the callers append.
    if (s.host.empty() || Major(s) == 9)
        return ToolPath(s, second.empty() ? "dbisql" : second) + " -q -nogui";
    return ToolPath(s, "isql") + " -q -s \"" +
           InQuotes(s.form == ScriptForm::Shell ? "dbclient" : "dbclient.exe", s.form) + " " +
           InQuotes(s.host, s.form) + "\"";
}

} // namespace

// The subtype picks the tool: dbisql with host and port for IQ, AnywhereTool for Anywhere, isql
// with single options for the rest. In the first two, user, password and database travel in the
// connection string.
ToolText SybaseDDLCommand(const WriterSettings& s, const std::string& name, const std::string& suffix,
                          bool printTool)
{
    ToolText text;
    if (printTool)
        text.description = "the Sybase ISQL utility\n\n";
    ToolCommand command;
    command.step = name + suffix + ".sql";
    command.log = name + ".log";
    const std::string file = Word(command.step, s.form);
    std::string c;
    if (s.targetSubType == kIQ)
    {
        c = ToolPath(s, "dbisql") + " -q -host " + Word(s.iqHost, s.form);
        if (!s.port.empty())
            c += " -port " + Word(s.port, s.form);
        // -d GO sets the statement delimiter, so semicolons inside routine bodies do not end a
        // statement. The script goes last, after all options.
        c += ConnectionOption(s, false) + " -d GO -onerror continue -nogui " + file;
    }
    else if (s.targetSubType == kAnywhere)
        c = AnywhereTool(s, Major(s) == 9 ? "dbisql" : "") + ConnectionOption(s, true) + " -d GO " + file;
    else
    {
        c = ToolPath(s, "isql") + " -i " + file;
        if (!s.user.empty())
            c += " -U " + Word(s.user, s.form);
        if (s.passwordGiven)
            c += " -P " + PasswordWord(3, s.form);
        // A database name with a blank is bracketed, so "my db" becomes "[my db]".
        if (!s.database.empty())
            c +=
                " -D " +
                Word(s.database.find(' ') != std::string::npos ? "[" + s.database + "]" : s.database, s.form);
        if (!s.host.empty())
            c += " -S " + Word(s.host, s.form);
    }
    command.command = c;
    text.commands.push_back(command);
    return text;
}

namespace
{

// A delimiter inside a LOAD statement's quotes: line ends and quotes as hexadecimal escapes.
std::string LoadDelimiter(const std::string& delimiter)
{
    std::string out;
    for (char c : delimiter)
    {
        // A raw line end or quote would break the literal and a lone backslash would start an
        // escape. A carriage return and line feed become \x0d\x0a; a semicolon passes unchanged.
        if (c == '\r' || c == '\n' || c == '\t' || c == '\'' || c == '\\')
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        }
        else
            out += c;
    }
    return out;
}

} // namespace

std::string SybaseLoadFileText(const WriterSettings& s, const std::string& dataFile,
                               const std::string& columnDelimiter, const std::string& lineDelimiter)
{
    // INPUT takes no line delimiter here, so lineDelimiter is ignored in this branch;
    // SybaseLoadCommands therefore leaves conflict files out for this subtype.
    if (s.targetSubType == kAnywhere)
    {
        // INPUT reads commas unless told otherwise.
        std::string text =
            "INPUT INTO " + s.tableName + " \n FROM  " + SqlLiteral(dataFile, false) + " \n FORMAT ASCII";
        if (columnDelimiter != ",")
            text += " \n DELIMITED BY '" + LoadDelimiter(columnDelimiter) + "'";
        return text;
    }
    // Each column but the last ends at the column delimiter, the last at the line delimiter.
    std::string columns;
    // Columns a and b with the delimiter ";" give (a ';' NULL ('null'),b NULL ('null')). The NULL
    // clause turns the text null in a field into a null value. Without known columns the list is
    // left out.
    if (!s.columns.empty())
    {
        columns = "(";
        for (size_t i = 0; i < s.columns.size(); ++i)
            columns += s.columns[i].name + (i + 1 < s.columns.size()
                                                ? " '" + LoadDelimiter(columnDelimiter) + "' NULL ('null'),"
                                                : " NULL ('null'))");
    }
    std::string path = JoinPath(s.importDir, dataFile, s.form);
    // Backslashes start escapes inside the statement's literal, so "C:\in\t.txt" is written as
    // "C:\\in\\t.txt"; otherwise the \t would be read as a tab.
    if (s.form == ScriptForm::Batch)
        path = Replace(path, "\\", "\\\\");
    return "LOAD INTO TABLE " + s.tableName + " " + columns + " \n USING CLIENT FILE " +
           SqlLiteral(path, false) + " \n FORMAT ASCII\n ESCAPES OFF\nDELIMITED BY '" +
           LoadDelimiter(lineDelimiter) + "'\n;";
}

// Anywhere and IQ run a generated statement file per data file, so files grows with the commands.
// The remaining subtypes call bcp directly and add nothing to files.
ToolText SybaseLoadCommands(const WriterSettings& s, std::vector<GeneratedFile>& files)
{
    ToolText text;
    if (s.targetSubType == kAnywhere || s.targetSubType == kIQ)
    {
        text.description =
            s.targetSubType == kIQ ? "the Sybase LOAD INTO command\n\n" : "the Sybase INPUT INTO command\n\n";
        const std::string second = Major(s) == 9 ? "dbisql" : "isql";
        for (const auto& part : DataParts(s))
        {
            // INPUT ends every row at a line end: the conflict file's rows end at a placeholder.
            if (s.targetSubType == kAnywhere && part.second)
            {
                const std::string message = "Warning: the delimiter-conflict file " + part.first +
                                            " is not loaded: INPUT INTO reads rows ended by line ends";
                if (s.warnings != nullptr)
                    s.warnings->push_back(message.substr(9)); // without "Warning: "
                text.note += "\necho " +
                             (s.form == ScriptForm::Shell ? ShellQuote(message) : BatchQuote(message)) + "\n";
                continue;
            }
            ToolCommand command;
            // The command runs the generated statement file, not the data file. The same name is
            // used for the entry in files below, so the command finds it.
            command.step = LoadFileName(part.first);
            command.log = WithoutTxt(part.first) + ".log";
            std::string c;
            if (s.targetSubType == kIQ)
            {
                c = ToolPath(s, "dbisql");
                if (!s.host.empty())
                    c += " -host " + Word(s.host, s.form);
                if (!s.port.empty())
                    c += " -port " + Word(s.port, s.form);
            }
            else
                c = AnywhereTool(s, Major(s) == 9 ? second : "");
            // The server goes into the connection string for Anywhere only; for IQ it was given as
            // -host above.
            c += ConnectionOption(s, s.targetSubType != kIQ) + " -d GO";
            if (s.targetSubType == kIQ)
                c += " -onerror continue -nogui";
            command.command = c + " " + Word(command.step, s.form);
            text.commands.push_back(command);
            // The delimiters must match those the part was written with: placeholders for the
            // conflict file, the real delimiters otherwise.
            files.push_back(
                {command.step, part.second
                                   ? SybaseLoadFileText(s, part.first, s.columnPlaceholder, s.linePlaceholder)
                                   : SybaseLoadFileText(s, part.first, s.columnDelimiter, s.lineDelimiter)});
        }
        return text;
    }
    text.description = "the Sybase BCP utility\n\n";
    // Both delimiter options are built once, ahead of the loop. A format other than 0 or 2 gets no
    // -t and only the row terminator.
    std::string delimiters;
    if (s.outputFormat == 0)
        delimiters = Word("-t" + s.columnDelimiterText, s.form) + " ";
    else if (s.outputFormat == 2)
        delimiters = Word("-t\\t", s.form) + " ";
    delimiters += Word("-r" + s.lineDelimiterText, s.form);
    const std::string conflictDelimiters = Word("-t" + s.columnPlaceholder, s.form) + " " +
                                           Word("-r" + EscapedLineEnds(s.linePlaceholder), s.form);
    // The given schema and object name are used when there is a name. Otherwise the table name is
    // split at its first dot outside quotes: "dbo.orders" gives "dbo" and "orders", and a name
    // without such a dot has no schema.
    std::string schema = s.targetObjectSchema, name = s.targetObjectName;
    if (name.empty())
    {
        const size_t dot = SchemaDot(s.tableName);
        schema = dot == std::string::npos ? std::string() : s.tableName.substr(0, dot);
        name = dot == std::string::npos ? s.tableName : s.tableName.substr(dot + 1);
    }
    std::string object = schema.empty() ? name : schema + "." + name;
    // Without a schema two dots follow the database, as in "sales..orders"; without a database the
    // object stands alone.
    if (!s.database.empty())
        object = s.database + (schema.empty() ? ".." : ".") + object;
    const std::string objectWord = Word(object, s.form);
    for (const auto& part : DataParts(s))
    {
        ToolCommand command;
        command.step = part.first;
        command.log = WithoutTxt(part.first) + ".log";
        // -c loads plain character data, so no format file is needed and the delimiters on the
        // command line describe the rows completely. Rejected rows go to a .err file named after
        // the part.
        std::string c = ToolPath(s, "bcp") + " " + objectWord + " in " + Word(part.first, s.form) + " -c " +
                        (part.second ? conflictDelimiters : delimiters) + " -e " +
                        Word(WithoutTxt(part.first) + ".err", s.form);
        if (s.database.find(' ') != std::string::npos)
            c += " -q";
        // -E takes the identity values from the file; it is given only for a table that has an
        // identity column.
        if (s.hasIdentity)
            c += " -E";
        if (!s.dateFormatsSet)
            c += " -J iso_1";
        if (!s.user.empty())
            c += " -U " + Word(s.user, s.form);
        if (s.passwordGiven)
            c += " -P " + PasswordWord(3, s.form);
        if (!s.host.empty())
            c += " -S " + Word(s.host, s.form);
        // The batch size comes from the prefetch setting here, with 1000 rows when that is not
        // positive.
        c += " -b" + std::to_string(s.prefetchRows > 0 ? s.prefetchRows : 1000);
        command.command = c;
        text.commands.push_back(command);
    }
    return text;
}
