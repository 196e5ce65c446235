// The usage text of the program.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "Migrava.h"

namespace
{

// Builds the program's help text from fixed tables and prints it. GetUsageText puts it together in
// a set order: the synopsis, the options up to the target type, the list of targets, the remaining
// options and an example. FormatLine lays out the option tables, while the target table has its
// own layout because a target may lack a description. The target table also serves
// GetKnownTargetNames, which lists the names a caller's test accepts. PrintUsage writes the whole
// text to standard output and can wait for input afterwards.
struct UsageLine
{
    bool value; // a value line under the option before it
    // For an option this is the switch with its slash, for a value the word given after the equals
    // sign. Both strings are literals, so the struct owns nothing.
    const char* name;
    const char* text;
};

std::string FormatLine(const UsageLine& line)
{
    // snprintf never writes past the buffer but cuts a longer line at 511 characters, and the
    // newline at its end would be lost with the rest. Keep name and text together well below that.
    char buffer[512];
    // Name and text are passed as arguments and not as the format, so a percent sign in a table
    // text would print as it stands.
    if (line.value)
        std::snprintf(buffer, sizeof buffer, "\t\t   %s - %s\n", line.name, line.text);
    else
        std::snprintf(buffer, sizeof buffer, "\t%-11s - %s\n", line.name, line.text);
    return buffer;
}

// Each entry is one printed line. GetUsageText adds the line breaks and the indent between them,
// so an entry carries neither.
const char* const kSynopsis[] = {
    "Usage: Migrava /D=DataSourceName [/U=UserName][/P=Password]",
    "[/T=TableName][/V=ViewName]",
    "[/S=SelectClause][/SF=SelectClauseFile]",
    "[/SP=StoredProcName][/FN=FunctionName][/TG=TriggerName]",
    "[/PKG=PackageName][/UA=UserAccount][/SQ=SequenceName][/SN=SynonymName][/EX=ExpressionName]",
    "[/SROW=StartRow][/CNROWS=NumRows]",
    "[/TARGET=TargetDB][/TPROD=TargetProduct]",
    "[/TVER=TargetDBVersion][/TH=TargetHost][/TD=TargetDBName][/TU=TargetUser]",
    "[/TP=TargetUserPwd][/MIGS=MigSequence][/IMPS=ImportSystem]",
    "[/DIR=ExportDir][/LOBDIR=LOBDir][/IMPDIR=ImportDir]",
    "[/IMPLOB=ImpLOBDir][/OSN=OutSchemaName][OTN=OutTableName]",
    "[/OFN=OutFilesName][/OTF=OutTextFileName][/EMPS][/DDL]",
    "[/OF=OutFormat][/CDEL=ColDel][/LDEL=LineDel]",
    "[/DECPT=DecPoint][/STDEL=StDel][/LOBIN][/TABLST=ListFile]",
    "[/R=RowsPrefetch][/INI=IniFile][/PRJF=ProjectFile]",
    "[/NSTOP][/NODDL][/NOCMD][/RC][/GCMD=GenCmdFile]",
    "[/RPT=ReportFile][/TRACE]",
    "[/RPT=ReportFile][/LOG=LogFile]",
    "[/TRACE] [/PROFILE]",
    "[/HELP]",
};

// Target values: the value and its description (null: the value followed by " database").
const char* const kTargets[][2] = {
    {"Access", nullptr},
    {"Advantage", nullptr},
    {"ANSI", "Ansi SQL"},
    {"ANTS", nullptr},
    {"ASPNET", "ASP.NET"},
    {"CPP", "C++"},
    {"C#", "C#"},
    {"DB2", nullptr},
    {"SAP HANA", nullptr},
    {"HiRDB", nullptr},
    {"Excel", "Excel"},
    {"Foxpro", nullptr},
    {"Informix", nullptr},
    {"Informix 4GL", "Informix 4GL"},
    {"Informix 4GL form", "Informix 4GL form"},
    {"Ingres", nullptr},
    {"Interbase", nullptr},
    {"Java", "Java"},
    {"JPL", "JPL"},
    {"SQR", "SQR"},
    {"Crystal", "Crystal"},
    {"VBForCrystal", "VBForCrystal"},
    {"KSH", "Korn Shell"},
    {"Lotus", nullptr},
    {"MSSQL", "Microsoft SQL Server database"},
    {"MySQL", nullptr},
    {"MySQL API", "MySQL API"},
    {"Neoview", nullptr},
    {"Object Pal", "Object Pal"},
    {"Oracle", nullptr},
    {"Oracle OCI", "Oracle OCI"},
    {"Paradox", nullptr},
    {"Paradox FSL", "Paradox FSL"},
    {"Paradox RSL", "Paradox RSL"},
    {"Pascal", "Pascal"},
    {"Pascal FRM", "Pascal FRM"},
    {"PB", "PowerBuilder"},
    {"Perl", "Perl"},
    {"Pervasive", "Pervasive.SQL database"},
    {"PostgreSQL", nullptr},
    {"Greenplum", nullptr},
    {"vPostgres", "vFabric Postgres (vPostgres) database"},
    {"CACHE", nullptr},
    {"EnterpriseDBPPSS", "EnterpriseDB Postgres Plus Standart Server database"},
    {"EnterpriseDBPPSS", "EnterpriseDB Postgres Plus Advanced Server database"},
    {"Progress", nullptr},
    {"Progress 4GL", "Progress 4GL"},
    {"Python", "Python"},
    {"RDL", "Report Definition Language"},
    {"SAS", "SAS"},
    {"Solid", nullptr},
    {"Sybase", nullptr},
    {"Sybase API", "Sybase API"},
    {"SybaseASA", "Sybase Adaptive Server Anywhere database"},
    {"SybaseASE", "Sybase Adaptive Server Enterprise database"},
    {"Teradata", nullptr},
    {"VB", "Visual Basic"},
    {"VBNET", "Visual Basic.NET"},
};

} // namespace

// Stands outside the unnamed namespace, which is closed above and opened again below, so that
// other source files can link to it. The function passed in must not be empty: calling an empty
// std::function throws.
std::string GetKnownTargetNames(const std::function<bool(const char*)>& known)
{
    // Holds only accepted names. A name that was refused is not remembered, so a second row with
    // the same name is put to the test again.
    std::vector<std::string> seen;
    std::string names;
    for (const auto& target : kTargets)
    {
        // The list is searched before the test is called, so an accepted name is neither asked
        // about nor listed twice. EnterpriseDBPPSS, for example, has two rows in the table with
        // different descriptions, yet appears once here.
        if (std::find(seen.begin(), seen.end(), target[0]) != seen.end() || !known(target[0]))
            continue;
        seen.push_back(target[0]);
        // The parentheses matter: without them the comma and the name would both belong to the
        // second branch, the first name would be dropped, and names would stay empty in every
        // round. As written, Access and then Oracle give "Access, Oracle", in the order of the
        // table.
        names += (names.empty() ? "" : ", ") + seen.back();
    }
    return names;
}

namespace
{

// "/TARGET" has to remain the last row, because GetUsageText prints the target names directly
// after this table and they read as the values of the row above them.
const UsageLine kHeaderLines[] = {
    {false, "/D", "Data source name (ODBC alias)"},
    {false, "/U", "User name"},
    {false, "/P", "Password"},
    {false, "/O", "Convert all objects according to template"},
    {false, "/T", "Table name, list of tables or table template (like *.*)"},
    {false, "/V", "View name, list or template (like *.*)"},
    {false, "/SP", "Stored procedure name, list or template (like *.*)"},
    {false, "/FN", "Function name, list or template (like *.*)"},
    {false, "/TG", "Trigger name, list or template (like *.*)"},
    {false, "/PKG", "Package name, list or template (like *.*)"},
    {false, "/UA", "User account name, list or template (like *.*)"},
    {false, "/SQ", "Sequence name, list or template (like *.*)"},
    {false, "/SN", "Synonym name, list or template (like *.*)"},
    {false, "/EX", "Expression name, list or template (like *.*)"},
    {false, "/EV", "Event name, list or template (like *.*)"},
    {false, "/F", "Script files path, name, list or template (like *.sql, ?.* etc.)"},
    {false, "/S", "SELECT statement"},
    {false, "/SF", "File containing SELECT statement"},
    {false, "/SROW", "Start row (default 1)"},
    {false, "/CNROWS", "Number of rows to be exported (default all rows)"},
    {false, "/SOURCE", "Type of source database/application:"},
    {false, "/TARGET", "Type of target database/application (default /SOURCE):"},
};

// Rows marked true belong to the nearest option row above them, and nothing but their position
// says so: "Clean", "Fast" and "Ready" are values of "/MIGS". An option that is moved must take
// its value rows along.
const UsageLine kTailLines[] = {
    {false, "/SOURCE_DB", "Type of source database in application:"},
    {false, "/TARGET_DB", "Type of target database in application (default /SOURCE_DB):"},
    {false, "/SOURCE_API", "Type of source database API in application:"},
    {false, "/TARGET_API", "Type of target database API in application (default /SOURCE_API):"},
    {false, "/TPROD", "Product of the target database (default none):"},
    {true, "DB2LUW", "IBM DB2"},
    {true, "DB2zOS", "IBM DB2 for z/OS and OS/390"},
    {true, "DB2iSeries", "IBM DB2 for iSeries"},
    {true, "SybaseASE", "Sybase Adaptive Server Enterprise"},
    {true, "SybaseASA", "Sybase Adaptive Server Anywhere"},
    {false, "/TVER", "Target database version"},
    {false, "/TH", "Target host/server name"},
    {false, "/TD", "Target database name"},
    {false, "/TU", "User name for the target database"},
    {false, "/TP", "User password for the target database"},
    {false, "/MIGS", "Migration sequence (default Clean):"},
    {true, "Clean", "Create constraints before importing data"},
    {true, "Fast", "Import data before creating constraints and indexes"},
    {true, "Ready", "Create constraints and indexes before importing data"},
    {false, "/IMPS", "Import system (default Unix)"},
    {true, "Windows", "Microsoft Windows"},
    {true, "Unix", "Unix family"},
    {false, "/DIR", "Directory for export files (default current)"},
    {false, "/LOBDIR", "Directory for LOB files (default subdirectory LOBS of /DIR)"},
    {false, "/IMPDIR", "Directory where import will be executed (default /DIR)"},
    {false, "/IMPLOB", "Import directory for LOBs (default subdir LOBS of /IMPDIR)"},
    {false, "/OSN", "Output schema (owner) name (default the source schema)"},
    {false, "/OTN", "Output table name (default name of the source table)"},
    {false, "/OFN", "Output files name (default name of the output table)"},
    {false, "/OTF", "Output text file name (possibly with an extension)"},
    {false, "/EMPS", "Omit the schema (owner) name in the DDL statements"},
    {false, "/DDL", "Generate DDL statements only"},
    {false, "/OF", "Output format (default depends on /TARGET):"},
    {true, "CSV", "Column-delimited (CSV) output format"},
    {true, "FIX", "Fixed positions output format"},
    {true, "TAB", "TAB-delimited format"},
    {true, "INS", "SQL INSERT statements"},
    {true, "XML", "XML output format"},
    {true, "BTR", "Btrieve output format"},
    {false, "/CDEL", "Column delimiter (default comma)"},
    {false, "/LDEL", "Line delimiter (default carriage return and new line symbols)"},
    {false, "/DECPT", "Decimal point character (default period)"},
    {false, "/STDEL", "Statement termination string (default semicolon)"},
    {false, "/LOBIN", "Write the LOB data inside the text file"},
    {false, "/TABLST", "Generate list of tables available by using template /T only"},
    {false, "/R", "Rows prefetch count (default 1000)"},
    {false, "/CNCACHE", "Object count from which the system tables are cached (default 1000000)"},
    {false, "/INI", "Initialization file (default migrava.ini)"},
    {false, "/PRJF", "Project file"},
    {false, "/NSTOP", "Continue when an error occurs"},
    {false, "/GCMD", "General command file name (default depends on /IMPS)"},
    {false, "/NODDL", "Not generate DDL scripts"},
    {false, "/NOCMD", "Not generate OS command files"},
    {false, "/RC", "Generate replication scripts"},
    {false, "/GENRPT", "Generate report file (yes/no)"},
    {false, "/RPT", "Report files directory name (default reports)"},
    {false, "/LOG", "Log file name (default migrava.log)"},
    {false, "/TRACE", "Run in trace mode"},
    {false, "/PROFILE", "Run in trace mode with profiling"},
    {false, "/HELP", "Show help information"},
};

} // namespace

std::string GetUsageText()
{
    std::string text = "\n\n";
    bool first = true;
    for (const char* line : kSynopsis)
    {
        // The break goes before each line but the first, so the synopsis ends without a trailing
        // indent. Two tabs and three blanks are the same indent that value lines get.
        if (!first)
            text += "\n\t\t   ";
        text += line;
        first = false;
    }
    text += "\n";
    text += "\nOptions can be specified in any order:\n\n";
    for (const UsageLine& line : kHeaderLines)
        text += FormatLine(line);
    // Unlike GetKnownTargetNames, this prints each row of the table, so a name that has two rows
    // shows up with both descriptions.
    for (const auto& target : kTargets)
    {
        // A null description is filled in from the name: "DB2" becomes "DB2 database", while "PB"
        // prints its own text, "PowerBuilder". The test must come first, since building a
        // std::string from a null pointer is undefined.
        const std::string description =
            target[1] != nullptr ? target[1] : std::string(target[0]) + " database";
        // Repeats the indent of the value lines in FormatLine by hand; a change to one has to be
        // made in the other to keep the columns together.
        text += "\t\t   " + std::string(target[0]) + " - " + description + " \n";
    }
    for (const UsageLine& line : kTailLines)
        text += FormatLine(line);
    text += "\n Migrava Example  (see the documentation for more information).\n";
    text += "\n Exporting all tables of some schema:\n\n\n";
    text += "\tMigrava /d=dsn /u=usr /p=pwd /t=schema1.*\n";
    return text;
}

void Migrava::PrintUsage(bool pause)
{
    // fputs takes the text as it is, with no format to interpret, and adds no newline of its own.
    std::fputs(GetUsageText().c_str(), stdout);
    if (!pause)
    {
        std::fflush(stdout);
        return;
    }
    std::fputs("\nPress any key to continue...", stdout);
    // The prompt does not end in a newline, so a line-buffered terminal would hold it back while
    // the program already waits; the flush makes it visible first.
    std::fflush(stdout);
    // Only a place for the byte to land; its value is not used.
    char key = 0;
    // One byte, or the end of the input.
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR)
    {
    }
}
