// MySQL import commands, LOAD DATA load files and the mysql session of a table script.
#include "ImportMySQL.h"
#include "ImportToolText.h"
#include "MySqlLoadSession.h"

using namespace importtext;

// mysql or INGRES with its login; the MySQL password comes from MYSQL_PWD, Ingres's from its
// variable at run time. Without force the client stops at, and fails for, the first error.
std::string MySQLCommand(const WriterSettings& s, WriterFamily family, bool ddl, int objectKind, bool force,
                         bool session)
{
    std::string command = ToolPath(s, family == WriterFamily::Ingres ? "INGRES" : "mysql");
    if (!s.host.empty())
        command += " --host=" + Word(s.host, s.form);
    if (!s.user.empty())
        command += " --user=" + Word(s.user, s.form);
    if (family == WriterFamily::Ingres && !s.trustedConnection)
    {
        const std::string variable = PasswordVariable(35);
        command += s.form == ScriptForm::Shell ? " --password=\"$" + variable + "\""
                                               : " --password=\"%" + variable + "%\"";
    }
    if ((ddl || session) && s.preserveComments)
        command += " --comments";
    if (!s.port.empty())
        command += " --port=" + Word(s.port, s.form);
    if (family == WriterFamily::MySQL)
        command +=
            " --default-character-set=" + Word(s.characterSet.empty() ? "utf8mb4" : s.characterSet, s.form);
    if (ddl && !session)
    {
        const std::string delimiter = MySQLDelimiterOption(s, objectKind);
        if (!delimiter.empty())
            command += " " + Word(delimiter, s.form);
    }
    else if (s.enableLocalLoad)
        command += " --local-infile";
    command += force ? " --force -vvv" : " -vvv";
    if (!s.database.empty())
        command += " " + Word(s.database, s.form);
    return command;
}

std::string MySQLEscape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\'':
            out += "\\'";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string MySQLDelimiterOption(const WriterSettings& settings, int objectKind)
{
    if (objectKind == 6 || objectKind == 7 || objectKind == 8 || objectKind == 9)
        return std::string();
    if (objectKind == 3 && settings.objectHoldsRoutine && VersionAtLeast(settings.targetMajor, 0, 5, 0))
        return "--delimiter=//";
    if (settings.statementDelimiter != ";" && !settings.statementDelimiter.empty())
        return "--delimiter=" + settings.statementDelimiter;
    return std::string();
}

std::string MySQLLoadFileText(const WriterSettings& s, const std::string& dataFile, bool conflictFile)
{
    const WriterFamily family = FamilyOf(s.targetId);
    const std::string path = JoinFolder(s.importDir, dataFile, s.form);
    std::string text;
    // An AUTO_INCREMENT key of 0 stays 0 instead of taking the next number.
    if (family == WriterFamily::MySQL)
        text += std::string(kMySQLKeepZeroKeys) + ";\n";
    text += std::string("LOAD DATA") + (s.importFromClient ? " LOCAL" : "") + " INFILE " +
            SqlLiteral(path, true) + "\n" + s.loadOption + " INTO TABLE " + s.tableName + "\n";
    std::string characterSet = s.characterSet;
    if (characterSet.empty() && family == WriterFamily::MySQL)
        characterSet = "utf8mb4";
    if (!characterSet.empty())
        text += " CHARACTER SET " + characterSet + "\n";
    if (conflictFile && (s.outputFormat == 0 || s.outputFormat == 2))
        text += " FIELDS TERMINATED BY " + SqlLiteral(s.columnPlaceholder, true) + "\n";
    else if (s.outputFormat == 0)
        text += " FIELDS TERMINATED BY " + SqlLiteral(s.columnDelimiter, true) + "\n";
    else if (s.outputFormat == 2)
        text += " FIELDS TERMINATED BY '\\t'\n";
    if (s.outputFormat == 0 || s.outputFormat == 2)
        text += " OPTIONALLY ENCLOSED BY '\"' ESCAPED BY ''\n";
    text +=
        " LINES TERMINATED BY " + SqlLiteral(conflictFile ? s.linePlaceholder : s.lineDelimiter, true) + "\n";
    if (!s.loadColumnList.empty())
        text += " (" + s.loadColumnList + ")\n";
    // The warnings in the log: the script fails on their count.
    if (family == WriterFamily::MySQL)
        text += ";\nSHOW WARNINGS;\n";
    return text;
}

// The shell functions of a table script whose mysql steps share one session: mv_step adds a step,
// mv_run sends the texts of the steps added so far to one mysql, which stops at the first error (a
// step sent by source would go on after one). Each step text is closed by its delimiter; the
// settings a step makes are put back to the session's defaults after it; a load step that leaves
// warnings fails the statement after it. A step whose statements may leave warnings unseen by the
// session (the INSERT files) ends its session, so that nothing runs after it before its log is read.
std::string ShellMySQLSessionFunctions(const WriterSettings& s, const std::string& log)
{
    const std::string logWord = ShellQuote(log);
    return R"sh(
# The chosen steps run in one mysql session, which stops at the first error.
mv_steps=
mv_count=0
mv_warn=' '
mv_step() {
    mv_count=$((mv_count + 1))
    test -n "$mv_steps" || mv_first=$1
    eval "mv_name_$mv_count=\$1"
    if test "$4" != scan; then mv_warn="$mv_warn$mv_count "; fi
    mv_steps="${mv_steps}mv_send $mv_count $2 $3 $4
"
}
mv_send() {
    printf "\nSELECT 'mv_step %s';\n" "$1"
    if test "$3" != ";"; then printf 'delimiter %s\n' "$3"; fi
    cat "$2" || printf '\nSELECT mv_step_file_unreadable\n'
    printf '\n%s\ndelimiter ;\n' "$3"
    if test "$4" = guard; then
        printf '%s\n' "SELECT (SELECT 'a load with warnings' UNION ALL SELECT 'stops the import' FROM DUAL WHERE @@warning_count > 0) AS mv_warnings;"
    fi
    printf '%s\n' "SET SESSION sql_mode = DEFAULT, foreign_key_checks = DEFAULT, unique_checks = DEFAULT, time_zone = DEFAULT;"
}
mv_run() {
    test -n "$mv_steps" || return 0
    mv_mark )sh" +
           logWord + "\n    { eval \"$mv_steps\"; } 2>> " + logWord + " | " +
           MySQLCommand(s, WriterFamily::MySQL, false, -1, false, true) + " >> " + logWord + R"sh( 2>&1
    mv_rc=$?
    mv_steps=
    mv_failed=$(tail -c +"$mv_from" )sh" +
           logWord + R"sh( | awk -v rc="$mv_rc" -v warn="$mv_warn" '
        /^SELECT .mv_step [0-9]+.$/ { s = $3 + 0; next }
        /^ERROR/ { e = 1 }
        /^Query OK, .* affected, [1-9][0-9]* warning/ && w == "" && index(warn, " " s " ") { w = s }
        END { if (w != "") print w; else if (rc != 0 || e) print s + 0 }')
    if test -n "$mv_failed"; then
        eval "mv_failed=\${mv_name_${mv_failed:-0}:-\$mv_first}"
        echo "Failed: $mv_failed (log: ")sh" +
           logWord + R"sh(")" >&2
        exit 1
    fi
}
)sh";
}

// A delimiter the mysql "delimiter" command takes as it is.
bool SessionDelimiter(const std::string& delimiter)
{
    if (delimiter.empty())
        return false;
    for (const char c : delimiter)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f || c == '\\' ||
            c == '\'' || c == '"' || c == '`' || c == '$')
            return false;
    return true;
}
