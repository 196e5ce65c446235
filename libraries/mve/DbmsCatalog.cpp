// The DBMS catalogue's rows and its lookups. Every lookup is a linear scan in table order,
// because the first matching row is the answer.
#include "DbmsCatalog.h"

#include <stdexcept>

namespace
{

// Holds a fixed table of database and language products and answers lookups by version, by exact
// id and subtype, by code and by product name. The catalogue's constructor turns each row into an
// entry with a version range and texts, and the entries are not changed afterwards. Searches that
// return an entry fall back to a separate unknown entry, while the index search returns -1. The
// free functions at the end all go through one shared catalogue built on first use, and the text
// getters pack their numbers into a version record, look it up and copy out one field.
struct CatalogRow
{
    int32_t dbmsType;
    int32_t subType;
    int32_t rangeSubType; // -2: any subtype
    int32_t code;
    const char* codeName;
    const char* productName;
    const char* familyName;
    const char* displayName;
    const char* fileExtension;
};

// The rows in catalogue order: DBMS id, subtype, range subtype, code, the five texts.
const CatalogRow kRows[] = {
    {0, -1, -2, 0, "DB2", "DB2", "DB2", "DB2", "sql"},
    {1, -1, -2, 1, "ORA", "Oracle", "Oracle", "Oracle", "sql"},
    {2, -1, -2, 2, "MSSQL", "MSSQLServer", "MSSQL", "Microsoft SQL Server", "sql"},
    {3, 3, 3, 57, "SybaseIQ", "SybaseIQ", "Sybase", "SybaseIQ", "sql"},
    {3, 1, 1, 5, "SYBASE_ASE", "Adaptive Server Enterprise", "Sybase", "Sybase Adaptive Server Enterprise",
     "sql"},
    {3, 0, -2, 4, "SYBASE_ASA", "Adaptive Server Anywhere", "Sybase", "Sybase Adaptive Server Anywhere",
     "sql"},
    {3, -1, -2, 3, "SYBASE", "Sybase", "Sybase", "Sybase", "sql"},
    {4, -1, -2, 6, "MySQL", "MySQL", "MySQL", "MySQL", "sql"},
    {5, -1, -2, 7, "PERVASIVE", "Pervasive", "Pervasive", "Pervasive.SQL", "sql"},
    {36, -1, -2, 8, "UNKNOWN", "Unknown", "Unknown", "Unknown", "sql"},
    {6, -1, -2, 9, "INFORMIX", "Informix", "Informix", "Informix", "sql"},
    {12, -1, -2, 10, "ACCESS", "Access", "Access", "Access", "sql"},
    {37, -1, -2, 11, "ADVANTAGE", "Advantage", "Advantage", "Advantage", "sql"},
    {35, -1, -2, 12, "INGRES", "Ingres", "Ingres", "Ingres", "sql"},
    {38, -1, -2, 13, "EXCEL", "Excel", "Excel", "Excel", "sql"},
    {39, -1, -2, 14, "FOXPRO", "Foxpro", "Foxpro", "Foxpro", "sql"},
    {40, -1, -2, 15, "COMMON", "Common SQL", "Common", "Common", "sql"},
    {41, -1, -2, 16, "LOTUS", "Lotus", "Lotus", "Lotus", "sql"},
    {28, -1, -2, 17, "INTERBASE", "Interbase", "Interbase", "Interbase", "sql"},
    {7, -1, -2, 18, "POSTGRESQL", "PostgreSQL", "Postgre", "PostgreSQL", "sql"},
    {42, -1, -2, 19, "JAVA", "Java", "Java", "Java", "java"},
    {43, -1, -2, 20, "CPP", "CPP", "CPP", "C++", "cpp"},
    {15, -1, -2, 21, "VB", "VB", "VB", "Visual Basic", "vb"},
    {16, -1, -2, 22, "VBNET", "VBNET", "VBNET", "Visual Basic.NET", "vb"},
    {17, -1, -2, 23, "CS", "CS", "C#", "C#", "cs"},
    {45, 0, 0, 24, "4GL_INFORMIX", "Informix 4GL", "Informix 4GL", "Informix 4GL", "4gl"},
    {45, 1, 1, 25, "4GL_INFORMIX_FORM", "Informix 4GL form", "Informix 4GL form", "Informix 4GL form", "per"},
    {18, -1, -2, 26, "RDL", "Report Definition Language", "RDL", "Report Definition Language", "rdl"},
    {11, -1, -2, 27, "ANSI", "ANSI", "ANSI", "Ansi SQL", "sql"},
    {46, -1, -2, 28, "PROGRESS", "Progress", "Progress", "Progress", "sql"},
    {47, -1, -2, 29, "4GL_PROGRESS", "PROGRESS 4GL", "Progress 4GL", "Progress 4GL", "p"},
    {13, -1, -2, 30, "ANTS", "ANTS", "ANTS", "ANTS", "sql"},
    {14, -1, -2, 31, "SOLID", "Solid", "Solid", "Solid", "sql"},
    {48, -1, -2, 32, "PARADOX", "Paradox", "Paradox", "Paradox", "sql"},
    {49, -1, -2, 33, "OBJECT_PAL", "Object Pal", "Object Pal", "Object Pal", "sql"},
    {50, -1, -2, 34, "PARADOX_RSL", "Paradox RSL", "Paradox RSL", "Paradox RSL", "sql"},
    {51, -1, -2, 35, "PARADOX_FSL", "Paradox FSL", "Paradox FSL", "Paradox FSL", "sql"},
    {52, -1, -2, 36, "ASPNET", "ASPNET", "ASPNET", "ASPNET", "aspx"},
    {19, -1, -2, 37, "NEOVIEW", "Neoview", "Neoview", "Neoview", "sql"},
    {27, -1, -2, 38, "TERADATA", "Teradata", "Teradata", "Teradata", "sql"},
    {20, -1, -2, 39, "PERL", "Perl", "Perl", "Perl", "pl"},
    {21, -1, -2, 40, "PYTHON", "Python", "Python", "Python", "py"},
    {22, -1, -2, 41, "KSH", "KSH", "KSH", "KSH", "sh"},
    {54, -1, -2, 42, "SAS", "SAS", "SAS", "SAS", "sql"},
    {55, -1, -2, 43, "PASCAL", "Pascal", "Pascal", "Pascal", "pas"},
    {56, -1, -2, 44, "PASCAL_FRM", "Pascal FRM", "Pascal FRM", "Pascal FRM", "dfm"},
    {86, -1, -2, 45, "SYBASE_API", "Sybase API", "Sybase API", "Sybase API", "cpp"},
    {87, -1, -2, 46, "ORACLE_OCI", "Oracle OCI", "Oracle OCI", "Oracle OCI", "cpp"},
    {88, -1, -2, 47, "COMMON_API", "Common API", "Common API", "Common API", "cpp"},
    {89, -1, -2, 48, "MYSQL_API", "MySQL API", "MySQL API", "MySQL API", "cpp"},
    {57, -1, -2, 49, "PBScripts", "PBScripts", "PBScripts", "PBScripts", "sra"},
    {58, -1, -2, 50, "OracleCTL", "OracleCTL", "OracleCTL", "OracleCTL", "ctl"},
    {59, -1, -2, 51, "OracleUtilCL", "OracleUtilCL", "OracleUtilCL", "OracleUtilCL", "sh"},
    {60, -1, -2, 52, "ProgressDF", "ProgressDF", "ProgressDF", "ProgressDF", "df"},
    {61, -1, -2, 53, "SQLBase", "SQLBase", "SQLBase", "SQLBase", "sql"},
    {62, -1, -2, 54, "HTML", "HTML", "HTML", "HTML", "asp"},
    {23, -1, -2, 55, "NETEZZA", "Netezza", "Netezza", "Netezza", "sql"},
    {63, -1, -2, 56, "COBOL", "COBOL", "COBOL", "COBOL", "cob"},
    {0, 1, 1, 58, "DB2 OS390", "DB2 OS390", "DB2", "DB2 OS390", "sql"},
    {0, 2, 2, 59, "DB2 AS400", "DB2 AS400", "DB2", "DB2 AS400", "sql"},
    {24, -1, -2, 60, "HPNonStop", "HPNonStop", "HPNonStop", "HPNonStop", "sql"},
    {68, -1, -2, 61, "WSDL", "WSDL", "WSDL", "WSDL", "wsdl"},
    {70, -1, -2, 62, "ProgressWSM", "ProgressWSM", "ProgressWSM", "ProgressWSM", "wsm"},
    {26, -1, -2, 63, "PHP", "PHP", "PHP", "PHP", "php"},
    {25, -1, -2, 64, "VerticaAnalyticDatabase", "VerticaAnalyticDatabase", "VerticaAnalyticDatabase",
     "VerticaAnalyticDatabase", "sql"},
    {69, -1, -2, 65, "XML", "XML", "XML", "XML", "XML"},
    {9, -1, -2, 66, "GREENPLUM", "Greenplum", "Greenplum", "Greenplum", "sql"},
    {8, 0, 0, 67, "ENTERPRISEDB_PPSS", "EnterpriseDB PPSS", "EnterpriseDB", "EnterpriseDB PPSS", "sql"},
    {8, 1, 1, 68, "ENTERPRISEDB_PPAS", "EnterpriseDB PPAS", "EnterpriseDB", "EnterpriseDB PPAS", "sql"},
    {8, -1, -2, 69, "ENTERPRISEDB", "EnterpriseDB", "EnterpriseDB", "EnterpriseDB", "sql"},
    {10, -1, -2, 70, "HiRDB", "HiRDB", "HiRDB", "HiRDB", "sql"},
    {71, -1, -2, 71, "JPL", "JPL", "JPL", "JPL", "jpl"},
    {72, -1, -2, 72, "SQR", "SQR", "SQR", "SQR", "sqr"},
    {74, -1, -2, 73, "CRYSTAL", "Crystal", "Crystal", "Crystal", "rpt"},
    {73, -1, -2, 74, "VBFORCRYSTAL", "VBForCrystal", "VBForCrystal", "VBForCrystal", "vb"},
    {67, -1, -2, 75, "JCL", "JCL", "JCL", "Job Control Language", "jcl"},
    {30, -1, -2, 76, "SAPHANA", "SAPHANA", "SAPHANA", "SAP HANA", "sql"},
    {31, -1, -2, 77, "CACHE", "CACHE", "CACHE", "CACHE", "sql"},
    {32, -1, -2, 78, "VPOSTGRES", "vPostgres", "vPostgres", "vFabric Postgres (vPostgres)", "sql"},
    {44, -1, -2, 79, "C", "C", "C", "C", "c"},
    {66, -1, -2, 80, "ABAP4", "ABAP4", "ABAP4", "ABAP4", "abap"},
    {64, -1, -2, 81, "NATURAL", "NATURAL", "NATURAL", "Natural", "nat"},
    {65, -1, -2, 82, "PLI", "PLI", "PLI", "PL/I", "pli"},
    {33, -1, -2, 83, "ADABAS", "ADABAS", "ADABAS", "ADABAS", "sql"},
    {34, -1, -2, 84, "SQL4D", "SQL4D", "SQL4D", "SQL4D", "4d"},
    {76, -1, -2, 85, "WEB4D", "WEB4D", "WEB4D", "WEB4D", "4d"},
    {75, -1, -2, 86, "BL4D", "BL4D", "BL4D", "BL4D", "4d"},
    {53, -1, -2, 87, "ASP", "ASP", "ASP", "ASP", "asp"},
    {29, -1, -2, 88, "FIREBIRD", "FIREBIRD", "FIREBIRD", "FIREBIRD", "sql"},
    {78, -1, -2, 89, "ORACLE_SQL_FORMS", "ORACLE SQL FORMS", "ORACLESQLFORMS", "ORACLE SQL FORMS", "sql"},
    {77, -1, -2, 90, "ORACLE_FORMS", "ORACLE FORMS", "ORACLEFORMS", "ORACLE FORMS", "sql"},
    {79, -1, -2, 91, "ObjectiveC", "ObjectiveC", "ObjectiveC", "ObjectiveC", "m"},
    {80, -1, -2, 92, "iPhone", "iPhone", "iPhone", "iPhone", "m"},
    {81, -1, -2, 93, "Android", "Android", "Android", "Android", "java"},
    {82, -1, -2, 94, "Windows_Phone_XNA", "Windows Phone XNA", "WindowsPhoneXNA", "Windows Phone XNA", "cs"},
    {83, -1, -2, 95, "Windows_Phone_Silverlight", "Windows Phone Silverlight", "WindowsPhoneSilverlight",
     "Windows Phone Silverlight", "cs"},
    {84, -1, -2, 96, "Telon_COBOL", "Telon COBOL", "TelonCOBOL", "Telon COBOL", "cob"},
};

// Compares without regard to the case of ASCII letters, whatever the locale; other bytes must be
// equal. The second text must not be null, which FindDbmsByName checks before calling.
bool EqualsNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
    {
        // The bytes are passed as unsigned char so that those above 127 do not turn negative where
        // char is signed.
        auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both texts must end together. "Oracle" against "Oracle 9" leaves the loop at i = 6 with text
    // remaining in the second, so they differ.
    return i == a.size() && b[i] == '\0';
}

// Only the first four values vary. The others are the same constants that the catalogue's
// constructor uses, and they do not affect the lookup, which reads nothing but info.primary.
DB_VERSION_INFO MakeVersion(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor)
{
    return DB_VERSION_INFO(dbmsType, subType, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}

} // namespace

CDbmsCatalog::CDbmsCatalog()
{
    entries.reserve(sizeof(kRows) / sizeof(kRows[0]));
    for (const CatalogRow& row : kRows)
    {
        entries.emplace_back();
        DbmsCatalogEntry& e = entries.back();
        e.code = row.code;
        // The range is open at both ends, so a catalogue lookup by version is decided by DBMS id
        // and subtype alone. It uses rangeSubType, where -2 accepts every subtype, and not the
        // row's own subtype.
        e.range = Ver(row.dbmsType, row.rangeSubType, "*-*", false);
        // The row's own subtype is stored here, and FindDbmsIndex compares against it exactly. The
        // two subtypes can differ: Oracle has -1 here and -2 in its range.
        e.version = DB_VERSION_INFO(row.dbmsType, row.subType, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
        e.codeName = row.codeName;
        e.productName = row.productName;
        e.familyName = row.familyName;
        e.displayName = row.displayName;
        e.fileExtension = row.fileExtension;
    }
    // This entry stays outside the vector, so no index reaches it. It shares code 8 with the
    // table's "Unknown" row but has other names, so a caller has to compare the names, not the
    // code, to tell a failed lookup from that row. The display name and file extension are not set
    // here.
    unknownEntry.code = 8;
    unknownEntry.codeName = "UNKDB";
    unknownEntry.productName = "UNKNOWN_DB";
    unknownEntry.familyName = "UNKNOWN_DB";
}

const DbmsCatalogEntry& CDbmsCatalog::GetEntry(size_t index) const
{
    // A -1 from FindDbmsIndex passed straight on becomes the largest size_t and ends in this
    // exception.
    if (index >= entries.size())
        throw std::invalid_argument("DBMS catalogue index out of range");
    return entries[index];
}

const DbmsCatalogEntry& CDbmsCatalog::FindDbmsByVersion(const DB_VERSION_INFO& info) const
{
    const DbmsDescriptor& d = info.primary;
    // The order of the rows decides. For id 3 with subtype 1, the SybaseIQ row wants subtype 3 and
    // fails, and the next row wants 1 and matches: Adaptive Server Enterprise. A row that accepts
    // every subtype also answers for all rows of the same id below it, so moving or inserting rows
    // can change results.
    for (const DbmsCatalogEntry& e : entries)
    {
        if (e.range.IsValid(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion))
            return e;
    }
    return unknownEntry;
}

// Looks for the exact pair, with no wildcard: subtype -1 finds only rows that store -1. For
// example (3, -1) gives index 6, the plain Sybase row, whereas (1, 0) gives -1 although the
// version lookup would answer Oracle. The result is a position in the table and not a code; that
// Sybase row has code 3.
int CDbmsCatalog::FindDbmsIndex(int32_t dbmsType, int32_t subType) const
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const DbmsDescriptor& d = entries[i].version.primary;
        if (d.DbmsType == dbmsType && d.SubType == subType)
            return static_cast<int>(i);
    }
    return -1;
}

const DbmsCatalogEntry& CDbmsCatalog::FindDbmsByCode(int32_t code) const
{
    // The number of rows serves as the upper limit for codes. This works because the table uses
    // each code from 0 to 96 once in its 97 rows; a new row whose code is not below the new row
    // count would never be found here.
    if (code < 0 || static_cast<size_t>(code) >= entries.size())
        return unknownEntry;
    // Codes are not positions, since SybaseIQ with code 57 stands fourth, so the entries are
    // searched and not indexed.
    for (const DbmsCatalogEntry& e : entries)
    {
        if (e.code == code)
            return e;
    }
    return unknownEntry;
}

// Compares the product name only, ignoring case. "mssqlserver" finds Microsoft SQL Server, but its
// code name "MSSQL" gives the unknown entry.
const DbmsCatalogEntry& CDbmsCatalog::FindDbmsByName(const char* name) const
{
    // Null is treated as an error by the caller and throws, unlike a name that is merely not
    // found.
    if (name == nullptr)
        throw std::runtime_error("DBMS catalogue lookup by a null name");
    for (const DbmsCatalogEntry& e : entries)
    {
        if (EqualsNoCase(e.productName, name))
            return e;
    }
    return unknownEntry;
}

// Returns the one catalogue shared by the whole program. C++ makes threads that arrive during the
// first call wait until it is built, and entry references obtained from it stay valid until the
// static is destroyed at exit.
const CDbmsCatalog& GetDbmsCatalog()
{
    // Built on first use; a failed construction propagates and the next call tries again.
    static const CDbmsCatalog catalog;
    return catalog;
}

// Does not fail for an unlisted DBMS: the reference then leads to the unknown entry. The same
// holds for the code and name lookups below.
const DbmsCatalogEntry& FindDbmsByVersion(const DB_VERSION_INFO& info)
{
    return GetDbmsCatalog().FindDbmsByVersion(info);
}

int FindDbmsIndex(int32_t dbmsType, int32_t subType)
{
    return GetDbmsCatalog().FindDbmsIndex(dbmsType, subType);
}

const DbmsCatalogEntry& FindDbmsByCode(int32_t code)
{
    return GetDbmsCatalog().FindDbmsByCode(code);
}

const DbmsCatalogEntry& FindDbmsByName(const char* name)
{
    return GetDbmsCatalog().FindDbmsByName(name);
}

// Returns a copy of the text. Id 1 gives "ORA" whatever the subtype and version, and an id that is
// not in the table gives "UNKDB".
std::string GetDbmsCodeName(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor)
{
    return FindDbmsByVersion(MakeVersion(dbmsType, subType, major, minor)).codeName;
}

// The product name is the text that FindDbmsByName searches, so the result can be used for a
// lookup in the other direction. An unlisted id gives "UNKNOWN_DB".
std::string GetDbmsProductName(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor)
{
    return FindDbmsByVersion(MakeVersion(dbmsType, subType, major, minor)).productName;
}

std::string GetDbmsProductName(const DB_VERSION_INFO& info)
{
    // Only the primary descriptor is passed on. The record is rebuilt from its four numbers, which
    // gives the same answer because the lookup reads nothing else.
    const DbmsDescriptor& d = info.primary;
    return GetDbmsProductName(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
}

// The text can differ from the product name: id 43 is "C++" here and "CPP" there.
std::string GetDbmsDisplayName(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor)
{
    return FindDbmsByVersion(MakeVersion(dbmsType, subType, major, minor)).displayName;
}

// The extension comes without a dot and in the table's own case, so id 42 gives "java" but id 69
// gives "XML" in capitals.
std::string GetDbmsFileExtension(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor)
{
    return FindDbmsByVersion(MakeVersion(dbmsType, subType, major, minor)).fileExtension;
}
