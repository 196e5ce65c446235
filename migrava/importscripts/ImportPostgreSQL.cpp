// PostgreSQL import commands, \COPY load files and the psql session of a table script.
#include "ImportPostgreSQL.h"
#include "ImportToolText.h"
#include "ObjectNames.h"

#include <cctype>

using namespace importtext;

namespace
{

// A qualified PostgreSQL name whose quoted parts hold no control character: such a part is
// written in the U&"..." form, the character as a \XXXX escape.
std::string PostgresOneLineName(const std::string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size();)
    {
        if (name[i] != '"')
        {
            out += name[i++];
            continue;
        }
        size_t end = i + 1;
        while (end < name.size() && !(name[end] == '"' && (end + 1 >= name.size() || name[end + 1] != '"')))
            end += name[end] == '"' ? 2 : 1;
        const std::string part = name.substr(i, end + 1 - i);
        i = end + 1;
        if (OneLine(part) == part)
        {
            out += part;
            continue;
        }
        static const char digits[] = "0123456789ABCDEF";
        out += "U&";
        for (const char c : part)
        {
            const unsigned char u = static_cast<unsigned char>(c);
            if (c == '\\')
                out += "\\\\";
            else if (u < 0x20 || u == 0x7f)
                out += std::string("\\00") + digits[u >> 4] + digits[u & 15];
            else
                out += c;
        }
    }
    return out;
}

} // namespace

// The psql command before its file option: the password comes from PGPASSWORD, psql never
// prompts (-w) and stops at the first error.
std::string PsqlCommand(const WriterSettings& s, bool withPort)
{
    std::string command = ToolPath(s, "psql") + " -w -v ON_ERROR_STOP=1";
    if (!s.host.empty())
        command += " -h " + Word(s.host, s.form);
    if (!s.user.empty())
        command += " -U " + Word(s.user, s.form);
    if (withPort && !s.port.empty())
        command += " -p " + Word(s.port, s.form);
    if (!s.database.empty())
        command += " -d " + Word(s.database, s.form);
    return command;
}

std::string PostgresLoadFileText(const WriterSettings& s, const std::string& dataFile, bool csv)
{
    const std::string end = s.form == ScriptForm::Shell ? "\n" : "\r\n";
    const std::string encoding = VersionAtLeast(s.targetMajor, s.targetMinor, 8, 1) ? "UTF8" : "UNICODE";
    std::string text = "\\encoding " + encoding + end;
    // An interval's leading minus sign covers all its fields ("-5 10:20:30"), as the SQL standard
    // writes it; PostgreSQL's own form signs each field that differs, so it reads the same
    // (targets 7, PostgreSQL, and 8, EnterpriseDB, from version 8.4, and 32, vPostgres).
    if (((s.targetId == 7 || s.targetId == 8) && VersionAtLeast(s.targetMajor, s.targetMinor, 8, 4)) ||
        s.targetId == 32)
        text += "SET IntervalStyle TO sql_standard;" + end;
    // The data path and the delimiter are literals; \copy keeps the command on one line. A table
    // whose name holds a line break, which no \copy line can carry, is loaded under a name of one
    // line for the time of the load, in one transaction.
    std::string table = s.tableName;
    std::string qualifier, last, rename;
    if (OneLine(table) != table)
    {
        const std::string oneLine = PostgresOneLineName(table);
        SplitName(oneLine, qualifier, last);
        if (last.size() != oneLine.size())
            qualifier += '.';
        std::string base = dataFile.substr(0, dataFile.find('.'));
        for (char& c : base)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        const std::string loading = "\"mv_load_" + base + "\"";
        text += "BEGIN;" + end + "ALTER TABLE " + qualifier + last + " RENAME TO " + loading + ";" + end;
        table = qualifier + loading;
        rename = "ALTER TABLE " + table + " RENAME TO " + last + ";" + end + "COMMIT;" + end;
    }
    text += "\\COPY " + table + " FROM " +
            SqlLiteral(OneLine(JoinFolder(s.importDir, dataFile, s.form)), false) +
            "     WITH      DELIMITER AS " + SqlLiteral(s.columnDelimiter, false);
    if (csv)
        text += "    NULL AS ''        CSV QUOTE AS '\"'             ESCAPE AS '\"'";
    return text + end + rename;
}

// A file name as one psql meta-command argument: single-quoted, so that nothing in it is
// interpolated or run; quotes doubled, backslashes and control characters escaped.
std::string PsqlFileWord(const std::string& name)
{
    std::string out = "'";
    for (const char c : name)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\'')
            out += "''";
        else if (u < 0x20 || u == 0x7f)
        {
            const char octal[5] = {'\\', static_cast<char>('0' + (u >> 6)),
                                   static_cast<char>('0' + ((u >> 3) & 7)), static_cast<char>('0' + (u & 7)),
                                   '\0'};
            out += octal;
        }
        else
            out += c;
    }
    return out + "'";
}

// The shell functions of a table script whose psql steps share one session: mv_step adds a step
// file, mv_run runs the steps added so far in one psql that stops at the first error and names
// the step that failed from the markers it writes to the log. Each step after the first starts
// from the session's defaults, as it would in a session of its own.
std::string ShellSessionFunctions(const WriterSettings& s, const std::string& log)
{
    const std::string logWord = ShellQuote(log);
    return "\n# The chosen steps run in one psql session, which stops at the first error.\n"
           "mv_steps=\n"
           "mv_step() {\n"
           "    if test -n \"$mv_steps\"; then mv_steps=\"${mv_steps}RESET ALL;\n"
           "\"; else mv_first=$1; fi\n"
           "    mv_steps=\"${mv_steps}\\\\echo mv_step: $2\n"
           "\\\\i $2\n"
           "\"\n"
           "}\n"
           "mv_run() {\n"
           "    test -n \"$mv_steps\" || return 0\n"
           "    mv_mark " +
           logWord +
           "\n"
           "    printf '%s' \"$mv_steps\" | PGCLIENTENCODING=UTF8 " +
           PsqlCommand(s, true) + " --file - >> " + logWord +
           " 2>&1\n"
           "    mv_rc=$?\n"
           "    mv_steps=\n"
           "    if test \"$mv_rc\" -ne 0; then\n"
           "        mv_failed=$(tail -c +\"$mv_from\" " +
           logWord +
           " | sed -n 's/^mv_step: //p' | tail -n 1)\n"
           "        echo \"Failed: ${mv_failed:-$mv_first} (log: \"" +
           logWord +
           "\")\" >&2\n"
           "        exit 1\n"
           "    fi\n"
           "}\n";
}

// The shell function of a table script whose data parts load side by side: mv_parts runs the
// steps added so far, then loads each part (pairs of step name and psql file word) in a psql of
// its own, at most MV_LOAD_SESSIONS (default 8, at least 1) at a time. Each part writes its own
// log, added to the table's log in part order; when a part fails, the parts already started end,
// no later part starts, and the script stops naming the first part that failed.
std::string ShellPartFunctions(const WriterSettings& s, const std::string& log)
{
    const std::string logWord = ShellQuote(log);
    return "\n# The data parts load side by side, each in a psql session of its own.\n"
           "mv_parts() {\n"
           "    mv_run\n"
           "    mv_max=${MV_LOAD_SESSIONS:-8}\n"
           "    case $mv_max in '' | *[!0-9]*) mv_max=8 ;; esac\n"
           "    test \"$mv_max\" -gt 0 || mv_max=1\n"
           "    mv_failed=\n"
           "    while test $# -gt 1 && test -z \"$mv_failed\"; do\n"
           "        mv_n=0\n"
           "        mv_pids=\n"
           "        while test $# -gt 1 && test \"$mv_n\" -lt \"$mv_max\"; do\n"
           "            mv_n=$((mv_n + 1))\n"
           "            printf '\\\\echo mv_step: %s\\n\\\\i %s\\n' \"$2\" \"$2\" | PGCLIENTENCODING=UTF8 " +
           PsqlCommand(s, true) + " --file - > " + logWord +
           ".$mv_n 2>&1 &\n"
           "            mv_pids=\"$mv_pids $!\"\n"
           "            eval \"mv_part_$mv_n=\\$1\"\n"
           "            shift 2\n"
           "        done\n"
           "        mv_n=0\n"
           "        for mv_pid in $mv_pids; do\n"
           "            mv_n=$((mv_n + 1))\n"
           "            wait \"$mv_pid\" || test -n \"$mv_failed\" || eval \"mv_failed=\\$mv_part_$mv_n\"\n"
           "            cat " +
           logWord + ".$mv_n >> " + logWord + " && rm -f " + logWord +
           ".$mv_n\n"
           "        done\n"
           "    done\n"
           "    if test -n \"$mv_failed\"; then\n"
           "        echo \"Failed: $mv_failed (log: \"" +
           logWord +
           "\")\" >&2\n"
           "        exit 1\n"
           "    fi\n"
           "}\n";
}
