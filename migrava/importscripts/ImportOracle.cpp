// Oracle import commands and SQL*Loader control files.
#include "ImportOracle.h"
#include "ImportToolText.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace importtext;

namespace
{

// Only the variable's name reaches the generated text: ConnectString writes a reference to it, so
// the password stays out of scripts and control files.
const char* const kPasswordVariable = "MIGRAVA_ORACLE_PWD";

// The cast to unsigned char is needed because toupper is undefined for negative char values, which
// bytes above 0x7f can be.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Text inside double quotes of a shell word: $, `, \ and " escaped.
std::string ShellInDoubleQuotes(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '$' || c == '`' || c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// Text of a command file: % doubled, quotes and line breaks made "_".
std::string BatchText(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // cmd reads %% in a command file as one literal %. A quote or line break would end the
        // double-quoted word that ConnectString builds, so it is replaced.
        if (c == '%')
            out += "%%";
        else if (c == '"' || c == '\n' || c == '\r')
            out += '_';
        else
            out += c;
    }
    return out;
}

// The connect string user[/password][@service][ AS SYSDBA]; the password is the run-time value of
// the variable. SYS connects AS SYSDBA, the whole string in the given quote.
std::string ConnectString(const WriterSettings& s, const OracleWriterSettings& o, char sysdbaQuote)
{
    const bool sysdba = strcasecmp(s.user.c_str(), "SYS") == 0;
    const bool shell = s.form == ScriptForm::Shell;
    // User and service go through this escaping, but the password reference is added without it,
    // since its $ or % must stay live for the script to expand.
    auto text = [&](const std::string& part) { return shell ? ShellInDoubleQuotes(part) : BatchText(part); };
    std::string inner = text(s.user);
    if (o.hasPassword)
        inner += shell ? std::string("/${") + kPasswordVariable + "}"
                       : std::string("/%") + kPasswordVariable + "%";
    if (!o.service.empty())
        inner += "@" + text(o.service);
    // For user sys with a password and service ORCL, a shell script gets
    // "'sys/${MIGRAVA_ORACLE_PWD}@ORCL AS SYSDBA'" for sqlldr, and the same without the single
    // quotes for sqlplus.
    if (sysdba)
        inner += " AS SYSDBA";
    // One double-quoted word, so that the password expands as one word in either script form; a
    // quote the tool must see itself (sqlldr's) stays inside it.
    if (sysdba && sysdbaQuote == '\'')
        return "\"'" + inner + "'\"";
    return "\"" + inner + "\"";
}

// An empty setting gives the fallback, and a trailing .exe is cut in either letter case:
// "sqlldr.EXE" becomes "sqlldr". A name that is just ".exe" is kept, so the result does not become
// empty that way.
std::string ToolName(const std::string& configured, const char* fallback)
{
    std::string name = configured.empty() ? fallback : configured;
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

// Four characters are the least that hold "0x" and one byte, as in "0x09". The digits themselves
// are not checked. OraControlFileText relies on the two-character prefix when it cuts it off.
bool IsHexTerminator(const std::string& t)
{
    return t.size() >= 4 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
}

// Without an import folder the file name stays relative. A folder that already ends in either kind
// of slash gets no second one; otherwise the script form picks the separator: "/data" and "t.txt"
// give "/data/t.txt" for a shell script.
std::string JoinImportPath(const WriterSettings& s, const std::string& file)
{
    if (s.importDir.empty())
        return file;
    const char separator = s.form == ScriptForm::Shell ? '/' : '\\';
    const char last = s.importDir.back();
    return s.importDir + (last == '/' || last == '\\' ? "" : std::string(1, separator)) + file;
}

std::string Number(long value)
{
    return std::to_string(value);
}

// Both codes get the same treatment in FieldDefinition: the width cap, the choice of date clause
// and the per-field enclosure.
bool IsTimestamp(int type)
{
    return type == 11 || type == 93;
}

// Decimal codes are left out on purpose of this test: FieldDefinition checks them separately, and
// the sign narrowing of fixed-width columns applies to integers alone.
bool IsInteger(int type)
{
    return type == -6 || type == 5 || type == 4 || type == -5;
}

bool IsCharacter(int type)
{
    return type == 1 || type == -8 || type == 12 || type == -9 || type == -1 || type == -10;
}

// The text follows directly after the column name, hence the leading blank. Type 0 describes
// point, element info and ordinates, type 1 the point without the arrays, and other values the
// arrays without the point. Each array in the data must end with "/".
const char* GeometryText(int geometryType)
{
    switch (geometryType)
    {
    case 0:
        return " COLUMN OBJECT\n(\nSDO_GTYPE INTEGER EXTERNAL,\nSDO_SRID INTEGER EXTERNAL,\nSDO_POINT COLUMN "
               "OBJECT\n(X            FLOAT EXTERNAL,\n Y            FLOAT EXTERNAL,\n Z            FLOAT "
               "EXTERNAL),\nSDO_ELEM_INFO VARRAY TERMINATED BY '/'\n(elements FLOAT "
               "EXTERNAL),\nSDO_ORDINATES VARRAY TERMINATED BY '/'\n(ordinates FLOAT EXTERNAL)\n)";
    case 1:
        return " COLUMN OBJECT\n(\nSDO_GTYPE INTEGER EXTERNAL,\nSDO_SRID INTEGER EXTERNAL,\nSDO_POINT COLUMN "
               "OBJECT\n(X            FLOAT EXTERNAL,\n Y            FLOAT EXTERNAL,\n Z            FLOAT "
               "EXTERNAL)\n)";
    default:
        return " COLUMN OBJECT\n(\nSDO_GTYPE INTEGER EXTERNAL,\nSDO_SRID INTEGER "
               "EXTERNAL,\nSDO_ELEM_INFO VARRAY TERMINATED BY '/'\n(elements FLOAT "
               "EXTERNAL),\nSDO_ORDINATES VARRAY TERMINATED BY '/'\n(ordinates FLOAT EXTERNAL)\n)";
    }
}

// A date mask clause; a mask left empty lets SQL*Loader use the session's default.
std::string Mask(const std::string& mask)
{
    return mask.empty() ? std::string() : " \"" + mask + "\"";
}

// The quoting characters are removed wherever they stand, not just at the ends: "[My Col]" gives
// "My Col".
std::string StripQuotes(const std::string& name)
{
    std::string out;
    for (char c : name)
        if (c != '"' && c != '[' && c != ']' && c != '`')
            out += c;
    return out;
}

// The length between the first "(" and ")" of a type text: its leading digits ("300 CHAR" gives
// "300"); empty when there are none.
std::string TypeLength(const std::string& type)
{
    const size_t open = type.find('(');
    const size_t close = type.find(')');
    // This also rejects "()" and a ")" that comes before the "(". A text such as "(MAX)" passes
    // here but yields no digits, so the caller falls back to the column size in both cases.
    if (open == std::string::npos || close == std::string::npos || close <= open + 1)
        return std::string();
    std::string digits;
    for (size_t i = open + 1; i < close && std::isdigit(static_cast<unsigned char>(type[i])); ++i)
        digits += type[i];
    return digits;
}

// State carried from column to column of one control file. The settings are held by reference and
// must outlive it.
struct FieldContext
{
    const OraControlSettings& s;
    bool perField = false;
    long position = 1;
};

// Builds one column's entry by appending clauses in a fixed order: name with size or SQL
// expression, position, raw or long length, date mask, null handling, enclosure. It advances
// f.position, so call it once per written column, in file order; excluded columns must not reach
// it.
std::string FieldDefinition(FieldContext& f, const OraControlColumn& c)
{
    const OraControlSettings& s = f.s;
    const std::string type = Upper(c.targetType);
    const bool fix = s.outputFormat == 1;
    const bool raw = Contains(type, "RAW");
    const bool clob = Contains(type, "CLOB");
    const bool blob = Contains(type, "BLOB");
    const bool anyChar = Contains(type, "CHAR") && type != "NVARCHAR(MAX)";
    const bool longType = Contains(type, "LONG");
    const bool postgresFamily = s.sourceId == 7 || s.sourceId == 8 || s.sourceId == 9 || s.sourceId == 32;

    // A date-time without fractional seconds needs 19 characters, as in "2024-01-31 10:20:30", so
    // a display size of 26 is cut to 19. The width must match what the fixed-width data file
    // holds, or the columns after it shift.
    long width = c.displaySize;
    if (IsTimestamp(c.sqlType) && !c.fraction)
        width = std::min(width, 19L);
    if (fix && s.fixSpaceForSign == 1 && IsInteger(c.sqlType))
        --width;
    const long start = f.position;
    // Positions count from 1 and include both ends. A width of 10 at position 1 gives 1:10, and
    // with a gap of 2 the next column starts at 13.
    const long end = start + width - 1;
    f.position = end + 1 + s.fixColumnGaps;

    std::string definition;
    // The LOB lies in a file of its own and the data file holds that file's name. The filler field
    // reads the name without loading it, and LOBFILE loads the whole file: PHOTO becomes
    // "PHOTO_FILE FILLER" followed by "PHOTO LOBFILE (PHOTO_FILE) TERMINATED BY EOF".
    if (c.lob && !s.lobInside && !raw && (clob || c.lobKind == 2))
    {
        // The filler name is derived from the translated column name because it may be shortened.
        // The column name itself is written untranslated here and is translated with the whole
        // text at the end of OraControlFileText.
        const std::string filler = OraFillerName(s.translate ? s.translate(c.targetName) : c.targetName);
        definition = filler + " FILLER";
        if (f.perField)
            definition += " OPTIONALLY ENCLOSED BY '\"'";
        definition += ",\n " + c.targetName + " LOBFILE (" + filler + ") TERMINATED BY EOF";
        // An empty file name in the CSV row stands for a null LOB.
        if (s.outputFormat == 0 && c.nullable)
            definition += " NULLIF " + filler + "=''";
    }
    else
    {
        definition = c.targetName;
        const bool db2Like = s.sourceId == 0 || s.sourceId == 30;
        // A decimal of size 15 without decimals that goes into NUMBER(15,2) is divided by 100
        // while loading, so 12345 arrives as 123.45. A number that goes into a DATE column is
        // passed to MGF_Num2Date, which must exist in the target database.
        const bool decimal = c.sqlType == 2 || c.sqlType == 3;
        // The branches exclude each other and the first match wins, so a LOB gets its length here
        // before the test on wide character columns is reached.
        if (c.lob && (clob || blob) && !raw && !c.longRawToBlob)
        {
            // SQL*Loader takes a character field as 255 long unless told otherwise, so LOB data
            // kept inside the data file needs an explicit length. The configured length counts
            // only when lobsInfile is not "yes".
            std::string length = "65535";
            if (strcasecmp(s.lobsInfile.c_str(), "yes") != 0 && !s.lobsInfileLength.empty())
                length = s.lobsInfileLength;
            definition += " CHAR(" + length + ")";
        }
        else if ((db2Like || s.sourceId == 10) && decimal && c.columnSize == 15 && c.decimalDigits == 0 &&
                 type == "NUMBER(15,2)")
            definition += " \"TO_NUMBER(:" + c.targetName + "/100,'9999999999999D99')\"";
        else if (db2Like && (IsInteger(c.sqlType) || decimal) && Contains(type, "DATE"))
            definition += " \"MGF_Num2Date(:" + c.targetName + ")\"";
        else if (c.columnSize > 250 && (c.sqlType == 1 || c.sqlType == -8 || c.sqlType == 12 ||
                                        (c.sqlType == -9 && c.columnSize <= 2000) ||
                                        (c.sqlType == -1 && c.columnSize <= 4000) || anyChar))
        {
            // An array column is loaded as a nested table whose elements are separated by "/"; for
            // other source ids the type falls through to a plain CHAR length.
            if (Contains(type, "TEXT[]") && postgresFamily)
                definition += " NESTED TABLE TERMINATED BY '/'\n\t(\n\t\t" + c.name + " CHAR\n\t)";
            else
            {
                // The target's own length wins over the source size: "VARCHAR2(300 CHAR)" gives
                // CHAR(300), while a type without digits takes the column size.
                const std::string length = TypeLength(c.targetType);
                definition += " CHAR(" + (length.empty() ? Number(c.columnSize) : length) + ")";
            }
        }
    }

    if (fix)
        definition += " POSITION (" + Number(start) + ":" + Number(end) + ")";
    if ((c.lob && raw) || (c.longRawToBlob && s.lobInside))
    {
        // The length is kept at 1 or more, so a column whose longest value is 0 still gets a valid
        // clause.
        definition += " LONG VARRAW(" + Number(std::max(c.maxLobLength, 1L)) + ")";
        if (c.nullable)
            definition += " NULLIF " + c.targetName + "=BLANKS";
    }
    else if (longType && c.longLength != 0)
        definition += " CHAR(" + Number(c.longLength) + ")";

    // For an Informix DATETIME the mask follows the column's own qualifier, since "HOUR TO MINUTE"
    // data would not fit the run's general mask.
    const bool informixDateTime = s.sourceId == 6 && Contains(Upper(c.informixType), "DATETIME");
    auto format = [&](const std::string& mask)
    { return informixDateTime ? InformixDateTimeFormat(Upper(c.informixType)) : mask; };
    if (c.sqlType == 9 || c.sqlType == 91)
        definition += " DATE" + Mask(format(s.dateFormat));
    else if (c.sqlType == 10 || c.sqlType == 92)
        definition += " DATE" + Mask(format(s.timeFormat));
    else if (IsTimestamp(c.sqlType) && !Contains(type, "TIMESTAMP"))
    {
        // The target type here has no fractional seconds, so their mask elements are dropped:
        // "YYYY-MM-DD HH24:MI:SS.FF" becomes "YYYY-MM-DD HH24:MI:SS".
        std::string mask;
        for (char ch : format(s.datetimeFormat))
            if (ch != 'F' && ch != '.')
                mask += ch;
        definition += " " + c.targetType + Mask(mask);
    }
    else if (c.specialKind == 1 || IsTimestamp(c.sqlType))
        definition += " TIMESTAMP" + Mask(format(s.datetimeFormat));
    else if (c.specialKind == 5)
        definition += GeometryText(s.geometryType);

    // SQL*Loader turns an all-blank fixed-width character field into null, which a NOT NULL column
    // would reject. The expression puts one blank back.
    if (fix && !c.nullable && (c.sqlType == 1 || c.sqlType == -8) && s.decodeNullChar)
        definition += " \"DECODE (:" + c.targetName + ",NULL,' ',:" + c.targetName + ")\"";
    // With perField set, the FIELDS clause carries no enclosure, so character and date-time
    // columns must each name it here. LOB columns get it just in the listed cases.
    if (f.perField && (!c.lob || longType || (s.lobInside && clob) || anyChar) &&
        (IsCharacter(c.sqlType) || IsTimestamp(c.sqlType)))
        definition += " OPTIONALLY ENCLOSED BY '\"'";
    return definition;
}

std::string ToCrLf(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A line feed that already follows a carriage return is left alone, so converting a text
        // twice changes nothing.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

std::string OraControlBaseName(const std::string& dataFile)
{
    return EndsWith(dataFile, ".txt") ? dataFile.substr(0, dataFile.size() - 4) : dataFile;
}

// Rows narrower than 65536 get 65535, wider ones their own width up to 1048576. A longer long
// value lifts the result past that cap, with 1024 to spare: a row width of 200000 gives 200000,
// but with a long value of 2000000 it gives 2001024.
long OraBufferSize(long rowWidth, long maxLongData)
{
    long size = 65535;
    if (rowWidth >= 65536)
        size = std::min(rowWidth, 1048576L);
    if (size < maxLongData)
        size = maxLongData + 1024;
    return size;
}

std::string OraFillerName(const std::string& targetName)
{
    std::string name = Upper(StripQuotes(targetName));
    std::replace(name.begin(), name.end(), ' ', '_');
    name += "_FILE";
    // Underscores are given up before letters. CUSTOMER_CONTRACT_DOCUMENT_SCAN with its suffix has
    // 36 characters, 32 without underscores, and is then cut to CUSTOMERCONTRACTDOCUMENTSCANFI, so
    // the suffix is not guaranteed to survive whole.
    if (name.size() > 30)
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    if (name.size() > 30)
        name.resize(30);
    return name;
}

// Cuts the wanted range out of the full mask, so the separators between the elements come along.
// The unit names are matched in upper case, which the caller must provide.
std::string InformixDateTimeFormat(const std::string& typeText)
{
    static const char* const units[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "FRACTION"};
    static const char* const elements[] = {"SYYYY", "MM", "DD", "HH24", "MI", "SS", "FF"};
    const std::string full = "SYYYY-MM-DD HH24:MI:SS.FF";
    int first = -1, last = -1;
    for (int i = 0; i < 7; ++i)
    {
        // "DATETIME HOUR TO MINUTE" matches "HOUR TO" as the start and "TO MINUTE" as the end. "TO
        // FRACTION(3)" matches too, as the digits come after the unit.
        if (Contains(typeText, (std::string(units[i]) + " TO").c_str()))
            first = i;
        if (Contains(typeText, ("TO " + std::string(units[i])).c_str()))
            last = i;
    }
    if (first < 0 || last < 0)
        return full;
    const size_t from = full.find(elements[first]);
    const size_t to = full.find(elements[last]) + std::string(elements[last]).size();
    // A range that runs backwards, such as MINUTE TO HOUR, gets the full mask, just like a text
    // without a qualifier.
    if (to <= from)
        return full;
    return full.substr(from, to - from);
}

std::string OraPlaceholderTerminator(const std::string& placeholder)
{
    std::string out;
    for (char c : placeholder)
    {
        if (c == '\r')
            continue;
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Appends the clauses in the order of the control file's syntax. Translation and line-end
// conversion come last, on the finished text, so that they cover the clauses and the column list
// alike.
std::string OraControlFileText(const OraControlSettings& s, const std::string& dataFile,
                               const std::string& columnTerminator, const std::string& recordTerminator,
                               bool append)
{
    std::string text = "-- Control file for Oracle SQL Loader\n";
    if (s.banner)
        text += "-- File generated by Migrava " + s.versionText + "\n-- Timestamp: " + s.timeText + "\n";

    std::string options;
    const bool fix = s.outputFormat == 1;
    // Auto (2) means direct path, except for fixed-width data with decodeNullChar, where the
    // columns may carry DECODE expressions. With -1 no direct option is written and SQL*Loader's
    // default applies.
    if (s.direct == 1)
        options = "direct=false";
    else if (s.direct == 2 && fix)
        options = s.decodeNullChar ? "direct=false" : "direct=true";
    else if (s.direct == 0 || s.direct == 2)
        options = "direct=true";
    if (!s.optionsClause.empty())
        options += (options.empty() ? "" : ",") + s.optionsClause;
    if (!options.empty())
        text += "OPTIONS(" + options + ")\n";
    if (s.unrecoverable)
        text += "UNRECOVERABLE\n";
    text += "LOAD DATA\n";
    // Other character set names are not written; the utf8Data flag then decides whether a clause
    // appears.
    const std::string characterSet = Upper(s.characterSet);
    if (characterSet == "UTF16" || characterSet == "UTF8")
        text += "CHARACTERSET " + characterSet + "\n";
    else if (s.utf8Data)
        text += "CHARACTERSET UTF8\n";
    if (!s.lengthSemantics.empty())
    {
        std::string semantics = Upper(s.lengthSemantics);
        if (semantics == "CHARACTER")
            semantics = "CHAR";
        text += "LENGTH SEMANTICS " + semantics + "\n";
    }
    text += "INFILE '" + dataFile + "'";
    // Without a "str" clause SQL*Loader ends records at line ends. That suffices when the run uses
    // the standard delimiter and this file uses it too; a conflict file with its own record
    // terminator still needs the clause.
    if (!(s.standardLineDelimiter && recordTerminator == s.escapedLineDelimiter))
        text += " \"str '" + recordTerminator + "'\"";
    text += "\n";
    text += "INTO TABLE " + s.tableName + "\n";
    std::string method = s.loadOption;
    // A second or later data file must add to the rows of the first, since REPLACE or TRUNCATE
    // would delete them. A table that this run does not create is appended to as well.
    if (append || !s.needCreateDDL)
        method = "APPEND";
    if (!method.empty())
        text += Upper(method) + "\n";

    text += "FIELDS ";
    std::string terminator = columnTerminator;
    // A tab goes the hexadecimal way, so the control file shows x'09' instead of an invisible
    // character.
    if (s.outputFormat == 2 && terminator == "\t")
        terminator = "0x09";
    if (!fix)
    {
        if (IsHexTerminator(terminator))
            text += "TERMINATED BY x'" + terminator.substr(2) + "'";
        else
            text += "TERMINATED BY '" + terminator + "'";
    }
    FieldContext field{s};
    // A copy, because the lob flag may be changed below while the settings stay const.
    std::vector<OraControlColumn> columns = s.columns;
    if (s.outputFormat == 0)
    {
        bool lobs = false;
        for (OraControlColumn& c : columns)
        {
            if (s.sourceId == 7 && Upper(c.targetType) == "CLOB")
                c.lob = true;
            // Excluded columns do not count, as they get no entry in the column list.
            lobs = lobs || (c.lob && !c.excluded);
        }
        if (lobs)
            field.perField = true;
        else
            text += " OPTIONALLY ENCLOSED BY '\"'";
    }
    // Lets columns missing at the end of a record load as null instead of rejecting the row.
    if (!fix)
        text += " TRAILING NULLCOLS\n";
    else
        text += "\n";
    text += "(";
    bool first = true;
    for (const OraControlColumn& c : columns)
    {
        if (c.excluded)
            continue;
        if (!first)
            text += ",\n ";
        first = false;
        text += FieldDefinition(field, c);
    }
    text += ")\n";
    if (s.translate)
        text = s.translate(text);
    return s.crlf ? ToCrLf(text) : text;
}

ToolText OraDDLCommand(const WriterSettings& s, const OracleWriterSettings& o, const std::string& name,
                       const std::string& suffix, bool printTool)
{
    ToolText text;
    if (printTool)
        text.description = "the Oracle SQL*Plus utility\n\n";
    ToolCommand command;
    // The suffix goes into the script's name but not the log's, so steps that share a name also
    // share a log.
    command.step = name + suffix + ".sql";
    command.log = name + ".log";
    command.command = ToolPath(s, ToolName(o.sqlplus, "sqlplus"));
    if (!s.user.empty())
        command.command += " " + ConnectString(s, o, '"');
    // SQL*Plus exits 0 after failed statements: its log is scanned for "ERROR" lines.
    command.command += " " + Word("@" + command.step, s.form);
    command.scanLog = true;
    text.commands.push_back(command);
    return text;
}

// Makes one command and one control file per data file, adding the control files to the caller's
// list. The order matters: the first part uses the configured load method and the later ones
// append.
ToolText OraLoadCommands(const WriterSettings& s, const OracleWriterSettings& o,
                         std::vector<GeneratedFile>& files)
{
    ToolText text;
    text.description = "the Oracle SQL*Loader utility\n\n";
    const long buffer = OraBufferSize(o.rowWidth, o.maxLongData);
    struct Part
    {
        std::string file, column, record;
    };
    std::vector<Part> parts;
    for (const std::string& file : s.dataFiles)
        parts.push_back({file, s.columnDelimiter, o.control.escapedLineDelimiter});
    // Conflict files always take their own record terminator, but a column terminator of their own
    // only for source id 1.
    for (const std::string& conflict : s.conflictFiles)
        parts.push_back({conflict, o.control.sourceId == 1 ? o.conflictColumnTerminator : s.columnDelimiter,
                         o.conflictRecordTerminator});
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const Part& part = parts[i];
        const std::string base = OraControlBaseName(part.file);
        ToolCommand command;
        command.step = base + ".ctl";
        // sqlldr writes its own log; the script keeps the tool's screen output beside it.
        command.log = base + "_sqlldr.log";
        std::string line = ToolPath(s, ToolName(o.sqlloader, "sqlldr"));
        if (!s.user.empty())
            line += " userid=" + ConnectString(s, o, '\'');
        // These are bare file names, so they resolve against the directory the script runs in,
        // whereas INFILE carries the import folder.
        line += " " + Word("control=" + command.step, s.form) + " " + Word("log=" + base + ".log", s.form);
        // In these options -1 means not set, which leaves the tool's own default in force.
        if (o.maxErrors != -1)
            line += " errors=" + std::to_string(o.maxErrors);
        if (o.streamSize != -1)
            line += " streamsize=" + std::to_string(o.streamSize);
        // Unlike the options above, an unset read or bind size is written out with the buffer
        // computed from row width and longest value.
        line += " rows=" + Number(o.prefetchRows) +
                " readsize=" + Number(o.rowSize != -1 ? o.rowSize : buffer) +
                " bindsize=" + Number(o.bindSize != -1 ? o.bindSize : buffer);
        command.command = line;
        text.commands.push_back(command);
        OraControlSettings control = o.control;
        // The line ends follow the script form, whatever the caller's control settings say.
        control.crlf = s.form == ScriptForm::Batch;
        files.push_back({command.step, OraControlFileText(control, JoinImportPath(s, part.file), part.column,
                                                          part.record, i > 0)});
    }
    return text;
}
