// Lookups of the DBMS catalogue: by descriptor (first match), by exact descriptor, by code
// and by product name, the fallback entry, and the row table's own invariants.
#include "DbmsCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace
{

// Checks the catalogue rows themselves and then the ways of reaching them: by version descriptor,
// by exact type and subtype, by code and by product name. The descriptors built here vary only in
// type, subtype, major and minor number; the remaining fields are fixed. The lookups return
// references into one shared catalogue, so several tests compare addresses to prove which row was
// chosen. A search that finds nothing ends at the fallback entry, not at an error, except that a
// null name throws.
DB_VERSION_INFO Product(int32_t type, int32_t sub, int32_t major = -1, int32_t minor = -1)
{
    return DB_VERSION_INFO(type, sub, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}

// The codes are checked to lie in 0 to 96 and to be 97 different ones, so together the checks
// prove that each code is used exactly once. A new row needs a new code and a change of these
// limits.
TEST(DbmsCatalog, HoldsNinetySevenRowsWithUniqueCodes)
{
    const CDbmsCatalog& cat = GetDbmsCatalog();
    ASSERT_EQ(97u, cat.GetCount());
    std::set<int32_t> codes;
    for (size_t i = 0; i < cat.GetCount(); ++i)
    {
        const DbmsCatalogEntry& e = cat.GetEntry(i);
        EXPECT_TRUE(e.code >= 0 && e.code <= 96) << i;
        codes.insert(e.code);
        EXPECT_EQ(DbmsDescriptor{}, e.version.secondary) << i;
        EXPECT_EQ(-1, e.version.primary.MajorVersion);
    }
    EXPECT_EQ(97u, codes.size());
    EXPECT_THROW(cat.GetEntry(97), std::invalid_argument);
    EXPECT_EQ(&cat, &GetDbmsCatalog());
}

// Row order decides the result, because a row with subtype -1 accepts other subtypes too. Type 3
// with subtype 2 has no row of its own, yet it finds SYBASE_ASA.
TEST(DbmsCatalog, FindByVersionTakesTheFirstAcceptingRow)
{
    struct Case
    {
        int32_t type, sub;
        const char* codeName;
    } cases[] = {
        {0, 1, "DB2"},
        {0, 2, "DB2"},
        {3, 3, "SybaseIQ"},
        {3, 1, "SYBASE_ASE"},
        {3, 0, "SYBASE_ASA"},
        {3, 2, "SYBASE_ASA"},
        {3, -1, "SYBASE_ASA"},
        {8, 0, "ENTERPRISEDB_PPSS"},
        {8, 1, "ENTERPRISEDB_PPAS"},
        {8, 5, "ENTERPRISEDB"},
        {8, -1, "ENTERPRISEDB"},
        {36, -1, "UNKNOWN"},
        {45, 0, "4GL_INFORMIX"},
        {45, 1, "4GL_INFORMIX_FORM"},
        {45, -1, "UNKDB"},
        {85, -1, "UNKDB"},
        {90, -1, "UNKDB"},
        {-1, -1, "UNKDB"},
        {7, 3, "POSTGRESQL"},
        {89, -1, "MYSQL_API"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.codeName, FindDbmsByVersion(Product(c.type, c.sub)).codeName) << c.type << "/" << c.sub;
        // The same row must be found for version 11.5, since the rows leave the major version at
        // -1 and so do not restrict it.
        EXPECT_EQ(c.codeName, FindDbmsByVersion(Product(c.type, c.sub, 11, 5)).codeName)
            << c.type << "/" << c.sub;
    }
    // Row 58 describes 0/1 exactly, but the general DB2 row 0 comes first and wins. Moving row 0
    // behind it would change this answer.
    EXPECT_EQ(&GetDbmsCatalog().GetEntry(0), &FindDbmsByVersion(Product(0, 1)));
    EXPECT_EQ("UNKNOWN", FindDbmsByVersion(DB_VERSION_INFO()).codeName);
}

// The fallback is not one of the rows: it shares code 8 with the "UNKNOWN" row, and codes are
// unique among rows. Code 8 alone therefore cannot tell an unmatched product from a matched
// "UNKNOWN"; the code name can.
TEST(DbmsCatalog, UnknownProductsGiveTheFallbackEntry)
{
    const DbmsCatalogEntry& unknown = GetDbmsCatalog().GetUnknownEntry();
    EXPECT_EQ(&unknown, &FindDbmsByVersion(Product(85, -1)));
    EXPECT_EQ(8, unknown.code);
    EXPECT_EQ("UNKDB", unknown.codeName);
    EXPECT_EQ("UNKNOWN_DB", unknown.productName);
    EXPECT_EQ("UNKNOWN_DB", unknown.familyName);
    EXPECT_EQ("", unknown.displayName);
    EXPECT_EQ("", unknown.fileExtension);
    EXPECT_EQ(DB_VERSION_INFO(), unknown.version);
    EXPECT_EQ(8, FindDbmsByVersion(DB_VERSION_INFO()).code); // the "UNKNOWN" row shares code 8
}

// Here -1 is an ordinary value to compare, not a wildcard. So 0/1 gives row 58 where the search by
// version gives row 0, and 3/2 gives -1 where that search finds a row.
TEST(DbmsCatalog, FindIndexComparesTheRowsOwnDescriptor)
{
    struct Case
    {
        int32_t type, sub;
        int index;
    } cases[] = {{0, 1, 58}, {0, 2, 59},   {0, -1, 0},  {0, 3, -1},  {3, -1, 6},   {3, 0, 5},
                 {3, 2, -1}, {45, -1, -1}, {45, 1, 26}, {36, -1, 9}, {84, -1, 96}, {85, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, FindDbmsIndex(c.type, c.sub)) << c.type << "/" << c.sub;
}

TEST(DbmsCatalog, FindByCodeAndByName)
{
    // A code is not a row index: code 57 sits in row 3.
    EXPECT_EQ(&GetDbmsCatalog().GetEntry(3), &FindDbmsByCode(57));
    EXPECT_EQ("Telon_COBOL", FindDbmsByCode(96).codeName);
    EXPECT_EQ("SYBASE_ASA", FindDbmsByCode(4).codeName);
    EXPECT_EQ("UNKDB", FindDbmsByCode(-1).codeName);
    EXPECT_EQ("UNKDB", FindDbmsByCode(97).codeName);

    EXPECT_EQ("ANSI", FindDbmsByName("ansi").codeName);
    EXPECT_EQ("SYBASE", FindDbmsByName("Sybase").codeName);
    EXPECT_EQ("MSSQL", FindDbmsByName("mssqlserver").codeName);
    EXPECT_EQ("ENTERPRISEDB_PPAS", FindDbmsByName("EnterpriseDB PPAS").codeName);
    // Names are compared whole and without regard to case, against the product name and not the
    // code name. That is why "mssqlserver" finds the row whose code name is MSSQL, while "MSSQL"
    // itself finds nothing.
    EXPECT_EQ("UNKDB", FindDbmsByName("ORA").codeName);
    EXPECT_EQ("UNKDB", FindDbmsByName("MSSQL").codeName);
    EXPECT_EQ("UNKDB", FindDbmsByName("Oracl").codeName);
    EXPECT_EQ("UNKDB", FindDbmsByName("").codeName);
    EXPECT_THROW(FindDbmsByName(nullptr), std::runtime_error);
}

TEST(DbmsCatalog, TextGettersCopyTheMatchingRowsTexts)
{
    EXPECT_EQ("XML", GetDbmsFileExtension(MVDB_DB_XML, -1, -1, -1));
    EXPECT_EQ("vb", GetDbmsFileExtension(MVDB_DB_VB, -1, -1, -1));
    EXPECT_EQ("vb", GetDbmsFileExtension(MVDB_DB_VBFORCRYSTAL, -1, -1, -1));
    // The loop relies on the API kinds having consecutive numbers from the first to the last; a
    // kind inserted between them must also use "cpp".
    for (int32_t api = MVDB_DB_SYBASE_API; api <= MVDB_DB_MYSQL_API; ++api)
        EXPECT_EQ("cpp", GetDbmsFileExtension(api, -1, -1, -1)) << api;
    EXPECT_EQ("sql", GetDbmsFileExtension(MVDB_DB_UNKNOWN, -1, -1, -1));
    // Type 45 has rows only for particular subtypes, so -1 falls through to the fallback and its
    // empty extension.
    EXPECT_EQ("", GetDbmsFileExtension(45, -1, -1, -1));
    EXPECT_EQ("", GetDbmsDisplayName(85, -1, -1, -1));
    EXPECT_EQ("Microsoft SQL Server", GetDbmsDisplayName(MVDB_DB_MSSQL, -1, 9, 0));
    EXPECT_EQ("SYBASE_ASE", GetDbmsCodeName(3, 1, 15, 0));
    EXPECT_EQ("Adaptive Server Anywhere", GetDbmsProductName(3, 2, -1, -1));
    EXPECT_EQ("UNKNOWN_DB", GetDbmsProductName(Product(85, -1)));
    EXPECT_EQ("PostgreSQL", GetDbmsProductName(Product(MVDB_DB_POSTGRESQL, -1, 15, 2)));
}

// Rows of one family need not be neighbours, as 0, 58 and 59 show. The numbers are positions in
// the table, so a row inserted before them shifts them.
TEST(DbmsCatalog, FamilyNamesGroupProductLines)
{
    for (int idx : {0, 58, 59})
        EXPECT_EQ("DB2", GetDbmsCatalog().GetEntry(idx).familyName);
    for (int idx : {3, 4, 5, 6})
        EXPECT_EQ("Sybase", GetDbmsCatalog().GetEntry(idx).familyName);
    for (int idx : {67, 68, 69})
        EXPECT_EQ("EnterpriseDB", GetDbmsCatalog().GetEntry(idx).familyName);
}

} // namespace
