// Value tables of the options schema (allowed values of choice options) and the symbolic
// defaults that the schema writes in place of numbers.
#include "OptionValueTables.h"

#include <cstdio>
#include <cstring>

namespace
{

// In this and the following tables a row holds its number, a short text and a second wording. The
// numbers start at 0 and equal the row's position. Inserting a row in the middle shifts the later
// numbers, which g_symbols repeats by hand; adding or removing one also changes the count in
// g_tables.
const OptionValue g_CheckValidValues[] = {
    {0, "No", "No"},
    {1, "Yes", "Yes"},
};

const OptionValue g_OutputFilesRules[] = {
    {0, "Windows", "Windows"},
    {1, "Unix", "Unix"},
};

const OptionValue g_MigrationSequence[] = {
    {0, "Clean", "Constraints, data, indexes"},
    {1, "Fast", "Data, constraints, indexes"},
    {2, "Ready", "Constraints, indexes, data"},
};

const OptionValue g_OutputCmdFiles[] = {
    {0, "migrava_all.bat", "migrava_all.bat"},
    {1, "migrava_all.sh", "migrava_all.sh"},
};

const OptionValue g_IDENTIFIER_QUOTEValues[] = {
    {0, "", "Default"},
    {1, "Always", "Always"},
};

const OptionValue g_TextFilesFormat[] = {
    {0, "CSV", "Column delimited (CSV)"},
    {1, "FIX", "Fixed length"},
    {2, "TAB", "TAB delimited"},
    {3, "INS", "INSERT statements"},
    {4, "XML", "XML"},
    {5, "BTR", "Btrieve data file"},
    {6, "IXF", "PC/IXF"},
};

// Default is number 2 here but number 1 in g_CheckDefYesValidValues, so a number from one table
// must not be used with the other.
const OptionValue g_CheckDefValidValues[] = {
    {0, "No", "No"},
    {1, "Yes", "Yes"},
    {2, "", "Default"},
};

const OptionValue g_BooleanRepresentation[] = {
    {0, "Default", "Default"},
    {1, "Y/N", "Y/N"},
    {2, "1/0", "1/0"},
};

const OptionValue g_CheckDefYesValidValues[] = {
    {0, "Yes", "Yes"},
    {1, "", "Default"},
};

const OptionValue g_ColumnNameCase[] = {
    {0, "Upper", "Upper"},
    {1, "Lower", "Lower"},
};

const OptionValue g_PK_Unique_Indexes[] = {
    {0, "No", "No"},
    {1, "ALWAYS", "ALWAYS"},
};

// Unlike the Yes/No tables, 0 does not mean none here: it selects unique indexes, and None is 2.
const OptionValue g_ConvertIndexes[] = {
    {0, "Unique", "Unique"},
    {1, "All", "All"},
    {2, "None", "None"},
};

// The short text does not identify a row: DB2 stands in rows 2 to 4, EnterpriseDB in 17 and 18,
// and Sybase in 19 to 21. Use the number where the products must be told apart. These numbers are
// not the DbmsType codes of the name normaliser: SAP HANA is 5 here, while QuoteSapHanaIdentifiers
// tests for 30.
const OptionValue g_TargetDBType[] = {
    {0, "MSSQL", "Microsoft SQL Server"},
    {1, "Oracle", "Oracle"},
    {2, "DB2", "IBM DB2 for Linux, Unix and Windows"},
    {3, "DB2", "IBM DB2 for z/OS and OS/390"},
    {4, "DB2", "IBM DB2 for iSeries and AS/400"},
    {5, "SAPHANA", "SAP HANA"},
    {6, "CACHE", "CACHE"},
    {7, "VPOSTGRES", "vFabric Postgres (vPostgres)"},
    {8, "HiRDB", "HiRDB"},
    {9, "Neoview", "Neoview"},
    {10, "NonStopSQLMX", "NonStopSQLMX"},
    {11, "VerticaAnalyticDatabase", "VerticaAnalyticDatabase"},
    {12, "Teradata", "Teradata"},
    {13, "MySQL", "MySQL"},
    {14, "Postgre", "PostgreSQL"},
    {15, "Netezza", "Netezza"},
    {16, "Greenplum", "Greenplum"},
    {17, "EnterpriseDB", "EnterpriseDB PPSS"},
    {18, "EnterpriseDB", "EnterpriseDB PPAS"},
    {19, "Sybase", "Sybase Adaptive Server Enterprise"},
    {20, "Sybase", "Sybase Adaptive Server Anywhere"},
    {21, "Sybase", "Sybase IQ"},
    {22, "Informix", "Informix"},
    {23, "Pervasive", "Pervasive.SQL"},
    {24, "ANTS", "ANTS"},
    {25, "Solid", "Solid"},
    {26, "Ingres", "Ingres"},
    {27, "ADABAS", "ADABAS"},
    {28, "SQL4D", "SQL4D"},
    {29, "Odbc", "Odbc"},
    {30, "Access", "Access"},
};

// Gives distinct texts to the products that share one in g_TargetDBType. The numbering is
// separate: DB2 for z/OS is 3 there and 2 here.
const OptionValue g_TargetDBSubType[] = {
    {0, "", "Default"},
    {1, "DB2LUW", "IBM DB2"},
    {2, "DB2zOS", "IBM DB2 for z/OS and OS/390"},
    {3, "DB2iSeries", "IBM DB2 for iSeries and AS/400"},
    {4, "SybaseASE", "Sybase Adaptive Server Enterprise"},
    {5, "SybaseASA", "Sybase Adaptive Server Anywhere"},
    {6, "SybaseIQ", "Sybase IQ"},
    {7, "EnterpriseDBPPSS", "EnterpriseDB PPSS"},
    {8, "EnterpriseDBPPAS", "EnterpriseDB PPAS"},
};

// Newest first, so a larger number means an older version. A newer version added at the top would
// shift every row, and MSSQL_2005 in g_symbols would no longer be 2.
const OptionValue g_TargetMSSQLVersions[] = {
    {0, "11.x", "2012"}, {1, "10.x", "2008"}, {2, "9.x", "2005"},
    {3, "8.x", "2000"},  {4, "7.0", "7.0"},   {5, "6.5", "6.5"},
};

const OptionValue g_OracleLoadOption[] = {
    {0, "Insert", "Insert"},
    {1, "Append", "Append"},
    {2, "Replace", "Replace"},
    {3, "Truncate", "Truncate"},
};

const OptionValue g_OraUnicodeSetOption[] = {
    {0, "", ""},
    {1, "UTF8", "UTF8"},
    {2, "UTF16", "UTF16"},
};

const OptionValue g_DB2ImportMode[] = {
    {0, "INSERT", "Insert"},
    {1, "INSERT_UPDATE", "Insert_Update"},
    {2, "REPLACE", "Replace"},
};

// Load has no INSERT_UPDATE, so REPLACE is 1 here but 2 in g_DB2ImportMode. The SAPHANA and HIRDB
// pairs differ in the same way.
const OptionValue g_DB2LoadMode[] = {
    {0, "INSERT", "Insert"},
    {1, "REPLACE", "Replace"},
};

const OptionValue g_DB2TimestampFormat[] = {
    {0, "DB2", "DB2"},
    {1, "ISO", "ISO"},
};

const OptionValue g_SAPHANAImportMode[] = {
    {0, "INSERT", "Insert"},
    {1, "INSERT_UPDATE", "Insert_Update"},
    {2, "REPLACE", "Replace"},
};

const OptionValue g_SAPHANALoadMode[] = {
    {0, "INSERT", "Insert"},
    {1, "REPLACE", "Replace"},
};

const OptionValue g_SAPHANATimestampFormat[] = {
    {0, "SAPHANA", "SAPHANA"},
    {1, "ISO", "ISO"},
};

const OptionValue g_HIRDBImportMode[] = {
    {0, "INSERT", "Insert"},
    {1, "INSERT_UPDATE", "Insert_Update"},
    {2, "REPLACE", "Replace"},
};

const OptionValue g_HIRDBLoadMode[] = {
    {0, "INSERT", "Insert"},
    {1, "REPLACE", "Replace"},
};

const OptionValue g_HIRDBTimestampFormat[] = {
    {0, "HIRDB", "HIRDB"},
    {1, "ISO", "ISO"},
};

const OptionValue g_TargetBLDBType[] = {
    {0, "Default", "Default"},
    {1, "Java", "Java"},
};

const OptionValue g_DataMigratorTraceOption[] = {
    {0, "0", "0"}, {1, "1", "1"}, {2, "2", "2"}, {3, "3", "3"}, {4, "4", "4"},
};

// Connects a table's name, as text, with its rows. The pointer refers to a constant array of this
// file, which lives as long as the program, so nobody frees it.
struct NamedTable
{
    const char* name;
    const OptionValue* table;
    // Written by hand, because the pointer no longer carries the array's size. It must equal the
    // number of rows: too large and a caller reads past the end, too small and the last rows
    // cannot be found.
    int count;
};

// In the order FindValueTable compares them.
const NamedTable g_tables[] = {
    {"g_CheckValidValues", g_CheckValidValues, 2},
    {"g_OutputFilesRules", g_OutputFilesRules, 2},
    {"g_MigrationSequence", g_MigrationSequence, 3},
    {"g_OutputCmdFiles", g_OutputCmdFiles, 2},
    {"g_IDENTIFIER_QUOTEValues", g_IDENTIFIER_QUOTEValues, 2},
    {"g_TextFilesFormat", g_TextFilesFormat, 7},
    {"g_CheckDefValidValues", g_CheckDefValidValues, 3},
    {"g_BooleanRepresentation", g_BooleanRepresentation, 3},
    {"g_CheckDefYesValidValues", g_CheckDefYesValidValues, 2},
    {"g_ColumnNameCase", g_ColumnNameCase, 2},
    {"g_PK_Unique_Indexes", g_PK_Unique_Indexes, 2},
    {"g_ConvertIndexes", g_ConvertIndexes, 3},
    {"g_TargetDBType", g_TargetDBType, 31},
    {"g_TargetDBSubType", g_TargetDBSubType, 9},
    {"g_TargetMSSQLVersions", g_TargetMSSQLVersions, 6},
    {"g_OracleLoadOption", g_OracleLoadOption, 4},
    {"g_OraUnicodeSetOption", g_OraUnicodeSetOption, 3},
    {"g_DB2ImportMode", g_DB2ImportMode, 3},
    {"g_DB2LoadMode", g_DB2LoadMode, 2},
    {"g_DB2TimestampFormat", g_DB2TimestampFormat, 2},
    {"g_SAPHANAImportMode", g_SAPHANAImportMode, 3},
    {"g_SAPHANALoadMode", g_SAPHANALoadMode, 2},
    {"g_SAPHANATimestampFormat", g_SAPHANATimestampFormat, 2},
    {"g_HIRDBImportMode", g_HIRDBImportMode, 3},
    {"g_HIRDBLoadMode", g_HIRDBLoadMode, 2},
    {"g_HIRDBTimestampFormat", g_HIRDBTimestampFormat, 2},
    {"g_TargetBLDBType", g_TargetBLDBType, 2},
    {"g_DataMigratorTraceOption", g_DataMigratorTraceOption, 5},
};

// A default written as a word, with the number it stands for.
struct SymbolicDefault
{
    const char* name;
    int value;
};

// One list serves all options, so a name must occur once; the first match wins. Each value repeats
// a row number by hand: TDBT_SAPHANA is 5 and MSSQL_2005 is 2, as in their tables.
const SymbolicDefault g_symbols[] = {
    {"OFR_WINDOWS", 0},
    {"MIGS_CLEAN", 0},
    {"DSN_TYPE_USERSYSTEM", 0},
    {"IDENTIFIER_QUOTE_DEFAULT", 0},
    {"CHDVV_DEFAULT", 2},
    {"TFF_CSV", 0},
    {"BR_DEFAULT", 0},
    {"CLMNNC_UPPER", 0},
    {"PKUI_NO", 0},
    {"CHDYVV_DEFAULT", 1},
    {"CNUI_ALL", 1},
    {"TDBT_DB2LUW", 2},
    {"TDBT_SAPHANA", 5},
    {"TDBT_HIRDB", 8},
    {"TDBST_UNKNOWN", 0},
    {"MSSQL_2005", 2},
    {"ORACLE_LO_INSERT", 0},
    {"ORA_NONE", 0},
    {"DB2_IM_INSERT", 0},
    {"DB2_LM_INSERT", 0},
    {"DB2_TSF_DB2", 0},
    {"SAPHANA_IM_INSERT", 0},
    {"SAPHANA_LM_INSERT", 0},
    {"SAPHANA_TSF_SAPHANA", 0},
    {"HIRDB_IM_INSERT", 0},
    {"HIRDB_LM_INSERT", 0},
    {"HIRDB_TSF_HIRDB", 0},
    // The import system and the command file of a Linux build default to UNIX.
    {"OFR_UNIX", 1},
};

} // namespace

// Finds a table by its exact name, case included, and returns its row count. The pointer goes out
// through table, which may be null when only the count is wanted. An unknown name gives 0 and a
// null pointer.
int FindValueTable(const char* name, const OptionValue** table)
{
    // Cleared before any return, so a failed search cannot leave the caller with the pointer of an
    // earlier one.
    if (table != nullptr)
        *table = nullptr;
    // strcmp must not be given a null pointer.
    if (name == nullptr)
        return 0;
    for (const NamedTable& t : g_tables)
    {
        if (std::strcmp(t.name, name) != 0)
            continue;
        if (table != nullptr)
            *table = t.table;
        return t.count;
    }
    return 0;
}

// Replaces a symbolic default by its number in decimal text: TDBT_HIRDB gives "8". On false, text
// is untouched, so a caller can keep the value it already had there.
bool ResolveSymbolicDefault(const char* name, std::string& text)
{
    if (name == nullptr)
        return false;
    for (const SymbolicDefault& s : g_symbols)
    {
        if (std::strcmp(s.name, name) != 0)
            continue;
        // A 32-bit int needs at most 11 characters, as in -2147483648, plus the terminator, so 16
        // is enough.
        char number[16];
        std::snprintf(number, sizeof number, "%d", s.value);
        text = number;
        return true;
    }
    // A default already written as a number also ends here, since only the listed words match.
    return false;
}
