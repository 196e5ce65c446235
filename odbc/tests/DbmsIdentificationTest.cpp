// Product identification from driver texts: DBMS ids, editions, version numbers and the text
// clean-up of procedure parameter names.
#include "DbmsIdentification.h"

#include "DbmsCatalog.h"

#include <gtest/gtest.h>

namespace
{

// The longer text decides: "SQL Server" alone gives Sybase, while the same words inside "Microsoft
// SQL Server" or "SQL Server Native Client 11.0" give MSSQL. A looser match on the bare words
// would mix the two up. An unknown or empty name gives MVDB_DB_UNKNOWN.
TEST(DbmsIdentificationTest, ProductAndDriverNamesGiveTheDbmsId)
{
    struct Case
    {
        const char* product;
        const char* driver;
        int32_t id;
    } cases[] = {
        {"SQL Server", "", MVDB_DB_SYBASE}, // some Sybase drivers report this
        {"Microsoft SQL Server", "", MVDB_DB_MSSQL},
        {"SQL Server Native Client 11.0", "", MVDB_DB_MSSQL},
        {"PostgreSQL", "PostgreSQL Unicode", MVDB_DB_POSTGRESQL},
        {"MySQL", "", MVDB_DB_MySQL},
        {"MariaDB", "MariaDB Unicode", MVDB_DB_MySQL},
        {"Oracle", "", MVDB_DB_ORA},
        {"DB2/NT", "", MVDB_DB_DB2},
        {"Adaptive Server Enterprise", "", MVDB_DB_SYBASE},
        {"Informix Dynamic Server", "", MVDB_DB_INFORMIX},
        {"EnterpriseDB", "", MVDB_DB_ENTERPRISEDB},
        {"Progress OpenEdge", "", MVDB_DB_PROGRESS},
        {"ACCESS", "", MVDB_DB_ACCESS},
        {"MDBTOOLS", "libmdbodbc.so", MVDB_DB_ACCESS},
        {"Teradata", "", MVDB_DB_TERADATA},
        {"sap hana", "", MVDB_DB_SAP_HANA},
        // only InterBase and Firebird look into the driver text
        {"X", "Firebird ODBC", MVDB_DB_FIREBIRD},
        {"X", "InterBase", MVDB_DB_INTERBASE},
        {"X", "Oracle", MVDB_DB_UNKNOWN},
        {"SQLite", "SQLite3", MVDB_DB_UNKNOWN},
        {"", "", MVDB_DB_UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDbmsTypeFromName(c.product, c.driver), c.id) << c.product << " / " << c.driver;
}

// A subtype number has a meaning only together with its product: 1 occurs for Sybase, EnterpriseDB
// and DB2. -1 means that no edition was recognised.
TEST(DbmsIdentificationTest, EditionRules)
{
    // The driver text counts too: "SQL Anywhere" gives 2 with driver "SQL Anywhere 11" but 0 with
    // "SQL Anywhere 9".
    struct SybaseCase
    {
        const char* product;
        const char* driver;
        int32_t subType;
    } sybase[] = {
        {"SQL Anywhere", "SQL Anywhere 11", 2},
        {"SQL Anywhere", "SQL Anywhere 9", 0},
        {"Adaptive Server Anywhere", "", 2},
        {"Sybase IQ", "", 3},
        {"Sybase ASE", "", 1},
        {"SQL Server", "Adaptive Server Enterprise", 1},
        {"SQL Server", "", -1},
    };
    for (const SybaseCase& c : sybase)
        EXPECT_EQ(GetSybaseSubType(c.product, c.driver), c.subType) << c.product << " / " << c.driver;

    EXPECT_EQ(GetEdbSubType("EnterpriseDB", ""), 1);
    EXPECT_EQ(GetEdbSubType("PostgreSQL", "EDB driver"), -1);

    // Name length limits tell DB2 editions apart where the product text does not. "DB2" 7 with
    // limits 8 and 18 gives 1, but with 128 and 128 gives 0; the same 128 and 128 at major version
    // 8 give 1. Limits that fit no edition, such as 64 and 128, give -1.
    struct Db2Case
    {
        const char* product;
        int32_t major;
        int schemaLength;
        int tableLength;
        int32_t subType;
    } db2[] = {
        {"DB2/NT", 9, 30, 128, 0}, {"DB2/400 SQL", 5, 10, 128, 2}, {"DB2", 7, 8, 18, 1},
        {"DB2", 8, 128, 128, 1},   {"DB2", 7, 128, 128, 0},        {"DB2/NT", 9, 128, 128, 0},
        {"DB2/NT", 9, 10, 128, 2}, {"DB2/NT", 9, 64, 128, -1},     {"DB2/NT", 9, 30, 64, -1},
    };
    for (const Db2Case& c : db2)
        EXPECT_EQ(GetDb2SubType(c.product, c.major, 0, 0, c.schemaLength, c.tableLength, 0), c.subType)
            << c.product << " " << c.major << " " << c.schemaLength << " " << c.tableLength;
}

// CutVersionText strips the words in front, then ParseVersionText reads the numbers from what is
// left. A missing part is -1: "5" gives 5, -1, -1. MySQL 5.1.49 reports its third number, while
// Sybase 15.0.3 and PostgreSQL 8.4.2 report -1 for it.
TEST(DbmsIdentificationTest, VersionTextsGiveVersionNumbers)
{
    struct Case
    {
        int32_t dbms;
        const char* answer;
        const char* cut;
        int32_t major;
        int32_t minor;
        int32_t release;
    } cases[] = {
        {MVDB_DB_SYBASE, "Adaptive Server Enterprise/15.0.3/EBF 16548 ESD#1/P/NT (IX86)", "15.0.3", 15, 0,
         -1},
        {MVDB_DB_POSTGRESQL, "PostgreSQL 8.4.2 on i686-pc-mingw32", "8.4.2 on i686-pc-mingw32", 8, 4, -1},
        {MVDB_DB_POSTGRESQL, "PostgreSQL 15.5 (Debian 15.5-0+deb12u1) on x86_64",
         "15.5 (Debian 15.5-0+deb12u1) on x86_64", 15, 5, -1},
        {MVDB_DB_MySQL, "5.1.49-community", "5.1.49-community", 5, 1, 49},
        {MVDB_DB_MySQL, "10.11.6-MariaDB-0+deb12u1", "10.11.6-MariaDB-0+deb12u1", 10, 11, 6},
        {MVDB_DB_MySQL, "5", "5", 5, -1, -1},
        {MVDB_DB_INGRES, "II 10.1.0", "10.1.0", 10, 1, 0},
        {MVDB_DB_ORA, "no digits", "no digits", -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        const std::string cut = CutVersionText(c.dbms, c.answer);
        EXPECT_EQ(cut, c.cut);
        // A new descriptor per row keeps numbers of the row before from filling a part that this
        // text lacks.
        DbmsDescriptor d;
        d.DbmsType = c.dbms;
        ParseVersionText(cut, d);
        EXPECT_EQ(d.MajorVersion, c.major) << c.answer;
        EXPECT_EQ(d.MinorVersion, c.minor) << c.answer;
        EXPECT_EQ(d.Spare1, c.release) << c.answer;
    }
}

// Product and subtype must both match: 12.5 becomes 12.50 for Sybase with subtype 1, but stays for
// Sybase with subtype 0 and for other products with subtype 1.
TEST(DbmsIdentificationTest, MinorFiveBecomesFiftyForSybaseAseOnly)
{
    struct Case
    {
        int32_t dbms;
        int32_t subType;
        int32_t minor;
    } cases[] = {
        {MVDB_DB_SYBASE, 1, 50},
        {MVDB_DB_SYBASE, 0, 5},
        {MVDB_DB_DB2, 1, 5}, // DB2 for z/OS 9.5 stays 9.5
        {MVDB_DB_ENTERPRISEDB, 1, 5},
    };
    for (const Case& c : cases)
    {
        DbmsDescriptor d{c.dbms, c.subType, 12, 5, -1, -1};
        AdjustSybaseMinorVersion(d);
        EXPECT_EQ(d.MinorVersion, c.minor) << c.dbms;
    }
}

TEST(DbmsIdentificationTest, RemoveSpecialCharsDropsMarkupAndQuotes)
{
    EXPECT_EQ(RemoveSpecialChars("@p_name"), "p_name");
    // Here \f is a form feed, which is dropped, and the f after it is a letter that stays. The @
    // goes at the end as well as at the front.
    EXPECT_EQ(RemoveSpecialChars("a&b<c>'d\"e\ff@"), "abcdef");
    EXPECT_EQ(RemoveSpecialChars("plain"), "plain");
}

} // namespace
