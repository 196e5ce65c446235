// The catalogue of database products and source languages the system knows: DBMS ids,
// edition subtypes, catalogue codes, names and default file extensions, with first-match lookups.
#pragma once

#include "DbmsDescriptor.h"
#include "CDBVersionValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// DBMS ids; 85 is unused, 86 to 89 select outside parser API libraries.
enum MVDB_DB_TYPE : int32_t
{
    MVDB_DB_DB2 = 0,
    MVDB_DB_ORA = 1,
    MVDB_DB_MSSQL = 2,
    MVDB_DB_SYBASE = 3,
    MVDB_DB_MySQL = 4,
    MVDB_DB_PERVASIVE = 5,
    MVDB_DB_INFORMIX = 6,
    MVDB_DB_POSTGRESQL = 7,
    MVDB_DB_ENTERPRISEDB = 8,
    MVDB_DB_GREENPLUM = 9,
    MVDB_DB_HIRDB = 10,
    MVDB_DB_ANSI = 11,
    MVDB_DB_ACCESS = 12,
    MVDB_DB_ANTS = 13,
    MVDB_DB_SOLID = 14,
    MVDB_DB_VB = 15,
    MVDB_DB_VBNET = 16,
    MVDB_DB_CS = 17,
    MVDB_DB_RDL = 18,
    MVDB_DB_NEOVIEW = 19,
    MVDB_DB_PERL = 20,
    MVDB_DB_PYTHON = 21,
    MVDB_DB_KSH = 22,
    MVDB_DB_NETEZZA = 23,
    MVDB_DB_HPNonStop = 24,
    MVDB_DB_VERTICA_ANALYTIC_DATABASE = 25,
    MVDB_DB_PHP = 26,
    MVDB_DB_TERADATA = 27,
    MVDB_DB_INTERBASE = 28,
    MVDB_DB_FIREBIRD = 29,
    MVDB_DB_SAP_HANA = 30,
    MVDB_DB_CACHE = 31,
    MVDB_DB_VPOSTGRES = 32,
    MVDB_DB_ADABAS = 33,
    MVDB_DB_4DSQLSERVER = 34,
    MVDB_DB_INGRES = 35,
    MVDB_DB_UNKNOWN = 36,
    MVDB_DB_ADVANTAGE = 37,
    MVDB_DB_EXCEL = 38,
    MVDB_DB_FOXPRO = 39,
    MVDB_DB_COMMON = 40,
    MVDB_DB_LOTUS_NOTES = 41,
    MVDB_DB_JAVA = 42,
    MVDB_DB_CPP = 43,
    MVDB_DB_C = 44,
    MVDB_DB_4GL_INFORMIX = 45,
    MVDB_DB_PROGRESS = 46,
    MVDB_DB_4GL_PROGRESS = 47,
    MVDB_DB_PARADOX = 48,
    MVDB_DB_OBJECT_PAL = 49,
    MVDB_DB_PARADOX_RSL = 50,
    MVDB_DB_PARADOX_FSL = 51,
    MVDB_DB_ASPNET = 52,
    MVDB_DB_ASP = 53,
    MVDB_DB_SAS = 54,
    MVDB_DB_PASCAL = 55,
    MVDB_DB_PASCAL_FRM = 56,
    MVDB_DB_PBScripts = 57,
    MVDB_DB_OracleCTL = 58,
    MVDB_DB_OracleUtilCL = 59,
    MVDB_DB_ProgressDF = 60,
    MVDB_DB_SQLBase = 61,
    MVDB_DB_HTML = 62,
    MVDB_DB_COBOL = 63,
    MVDB_DB_NATURAL = 64,
    MVDB_DB_PLI = 65,
    MVDB_DB_ABAP4 = 66,
    MVDB_DB_JCL = 67,
    MVDB_DB_WSDL = 68,
    MVDB_DB_XML = 69,
    MVDB_DB_ProgressWSM = 70,
    MVDB_DB_JPL = 71,
    MVDB_DB_SQR = 72,
    MVDB_DB_VBFORCRYSTAL = 73,
    MVDB_DB_CRYSTAL = 74,
    MVDB_DB_4D = 75,
    MVDB_DB_4DWEB = 76,
    MVDB_DB_ORACLE_FORMS = 77,
    MVDB_DB_ORACLE_SQL_FORMS = 78,
    MVDB_DB_OBJECTIVEC = 79,
    MVDB_DB_IPHONE = 80,
    MVDB_DB_ANDROID = 81,
    MVDB_DB_WINDOWS_PHONE_XNA = 82,
    MVDB_DB_WINDOWS_PHONE_SILVERLIGHT = 83,
    MVDB_DB_TELON_COBOL = 84,
    MVDB_DB_SYBASE_API = 86,
    MVDB_DB_ORACLE_OCI = 87,
    MVDB_DB_COMMON_API = 88,
    MVDB_DB_MYSQL_API = 89,
};

// DB2 editions (SubType of DBMS id 0).
enum MVDB_DB2_SUBTYPE : int32_t
{
    MVDB_DB2_UDB_UNKNOWN = -1,
    MVDB_DB2_UDB_FOR_LUW = 0,
    MVDB_DB2_UDB_FOR_zOS_AND_OS390 = 1,
    MVDB_DB2_UDB_FOR_AS400 = 2,
    MVDB_DB2_UDB_FOR_iSERIES = 3,
};

// Sybase editions (SubType of DBMS id 3).
enum MVDB_SYBASE_SUBTYPE : int32_t
{
    MVDB_SYBASE_UNKNOWN = -1,
    MVDB_SYBASE_SQL_ANYWHERE = 0,
    MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE = 1,
    MVDB_SYBASE_ADAPTIVE_SERVER_ANYWHERE = 2,
    MVDB_SYBASE_IQ = 3,
};

// The data of one catalogue row.
struct DbmsInfo
{
    DB_VERSION_INFO version;
    int32_t code = 0;
    std::string codeName;
    std::string productName;
    std::string familyName;
    std::string displayName;
    std::string fileExtension;
};

// A row and the DBMS/version condition that decides which descriptors it answers for.
struct DbmsCatalogEntry : DbmsInfo
{
    Ver range{-1, -2, "*-*", false};
};

// The module's read-only catalogue: 97 rows in fixed order plus a fallback entry.
class CDbmsCatalog
{
public:
    CDbmsCatalog();
    virtual ~CDbmsCatalog() = default;

    // Number of rows (the fallback entry is not one).
    size_t GetCount() const { return entries.size(); }
    // The row at an index; std::invalid_argument when the index is not below GetCount().
    const DbmsCatalogEntry& GetEntry(size_t index) const;
    // The fallback entry ("UNKDB", code 8) that lookups return when nothing matches.
    const DbmsCatalogEntry& GetUnknownEntry() const { return unknownEntry; }

    // First row whose range accepts the primary descriptor's id, subtype and version.
    const DbmsCatalogEntry& FindDbmsByVersion(const DB_VERSION_INFO& info) const;
    // Index of the first row whose own descriptor has exactly this id and subtype; -1 when none.
    int FindDbmsIndex(int32_t dbmsType, int32_t subType) const;
    // First row with this catalogue code.
    const DbmsCatalogEntry& FindDbmsByCode(int32_t code) const;
    // First row whose product name equals the name without regard to ASCII case; throws on null.
    const DbmsCatalogEntry& FindDbmsByName(const char* name) const;

private:
    std::vector<DbmsCatalogEntry> entries;
    DbmsCatalogEntry unknownEntry;
};

// The module's catalogue, created on the first call.
const CDbmsCatalog& GetDbmsCatalog();

const DbmsCatalogEntry& FindDbmsByVersion(const DB_VERSION_INFO& info);
int FindDbmsIndex(int32_t dbmsType, int32_t subType);
const DbmsCatalogEntry& FindDbmsByCode(int32_t code);
const DbmsCatalogEntry& FindDbmsByName(const char* name);

// PostgreSQL and the products that speak its SQL (EnterpriseDB, Greenplum, vPostgres).
inline bool IsPostgresFamilyDbms(int32_t dbms)
{
    return dbms == MVDB_DB_POSTGRESQL || dbms == MVDB_DB_ENTERPRISEDB || dbms == MVDB_DB_GREENPLUM ||
           dbms == MVDB_DB_VPOSTGRES;
}

// Copies of one text of the row FindDbmsByVersion gives for (id, subtype, major, minor).
std::string GetDbmsCodeName(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor);
std::string GetDbmsProductName(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor);
std::string GetDbmsProductName(const DB_VERSION_INFO& info);
std::string GetDbmsDisplayName(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor);
std::string GetDbmsFileExtension(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor);
