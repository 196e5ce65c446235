// Target catalogs from Oracle to Windows Phone: keys, registration order and shared row sets, the
// whole system's catalog count, the version and edition choice, and the row the reading rule takes.
#include "CatalogDefs.h"
#include "DbmsCatalog.h"
#include "GenericTargetTypes.h"
#include "TypeMapping.h"
#include "../target/TargetTablesIPhoneToOracleSqlForms.h"
#include "../target/TargetTablesInformix4glToIngres.h"
#include "../target/TargetTablesOracleToWindowsPhone.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// The eight arguments after the version are the same in every call, so two keys built here differ
// only in product, SubType and version. The same helper builds the keys that registered
// definitions are compared with and the keys used for look-ups. A change to one of the fixed
// arguments therefore reaches every test in this suite.
DB_VERSION_INFO Key(int32_t dbms, int32_t subType, int32_t major, int32_t minor)
{
    return DB_VERSION_INFO(dbms, subType, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}

// Builds a fresh list on each call, so one test cannot disturb the definitions another one reads.
// The order of the result is the order in which the group appends its catalogs, and the first test
// depends on it.
std::vector<TargetCatalogDef> GroupDefs()
{
    // The append function adds to the list it is given. Starting from an empty one makes index 0
    // the group's first catalog and keeps other groups out of the count.
    std::vector<TargetCatalogDef> defs;
    AppendTargetCatalogsOracleToWindowsPhone(defs);
    return defs;
}

// One line of the expected registration table: the builder name, the four key parts that vary, and
// the row set. Several lines may hold the same row pointer, because catalogs of different products
// can share one table.
struct ExpectedCatalog
{
    const char* builder;
    int32_t dbms;
    int32_t subType;
    int32_t major;
    int32_t minor;
    // Compared by address, not by content. A catalog given its own copy of a shared table would
    // fail even if the copied rows were equal.
    const TargetTypeRecord* rows;
    // A pointer carries no length, so the row count stands beside it. It is written as a number
    // rather than taken from the array, so adding or dropping a row in a table makes the test fail
    // until the number is changed too.
    size_t count;
};

// These short names fill the SubType column of the case tables, where a bare -1 marks the Sybase
// catalogs registered without an edition.
constexpr int32_t Asa = MVDB_SYBASE_ADAPTIVE_SERVER_ANYWHERE;
constexpr int32_t Iq = MVDB_SYBASE_IQ;

} // namespace

// Walks the group's definitions and the expected table side by side by index. Inserting, removing
// or moving a catalog in the append function needs the same change at the same place in the table.
TEST(TargetCatalogsOracleToWindowsPhone, RegistersEveryCatalogInOrderUnderItsKeyWithItsRows)
{
    // Eleven of the entries below use this one table, each with 50 rows. They are the same eleven
    // products that the last test of this suite loops over.
    const TargetTypeRecord* generic = GenericTargetTypeRows;
    // The order is part of what is tested, because a look-up for an edition without a catalog
    // takes the product's last registered one. Sybase 12.5 has to follow the Asa, Iq and 9.0
    // entries, and Oracle 10.2 has to follow 8.3 and 9.2. Sharing is visible in the row column:
    // Perl, Python and PHP use one table, the two Windows Phone products another, and Visual Basic
    // for Crystal uses that of Visual Basic.
    const ExpectedCatalog expected[] = {
        {"RegisterOracle83TargetTypes", 1, -1, 8, 3, Oracle83TargetTypeRows, 88},
        {"RegisterOracle92TargetTypes", 1, -1, 9, 2, Oracle92TargetTypeRows, 89},
        {"RegisterOracle102TargetTypes", 1, -1, 10, 2, Oracle102TargetTypeRows, 90},
        {"RegisterOracleCtlTargetTypes", 58, -1, 0, 0, generic, 50},
        {"RegisterOracleUtilClTargetTypes", 59, -1, 0, 0, generic, 50},
        {"RegisterProgressTargetTypes", 46, -1, 0, 0, generic, 50},
        {"RegisterParadoxTargetTypes", 48, -1, 0, 0, AntsTargetTypeRows, 54},
        {"RegisterPervasiveTargetTypes", 5, -1, 8, 0, PervasiveTargetTypeRows, 51},
        {"RegisterPostgres82TargetTypes", 7, -1, 8, 2, Postgres82TargetTypeRows, 65},
        {"RegisterPostgres84TargetTypes", 7, -1, 8, 4, Postgres84TargetTypeRows, 65},
        {"RegisterSapHanaTargetTypes", 30, -1, 0, 0, SapHanaTargetTypeRows, 67},
        {"RegisterPbScriptsTargetTypes", 57, -1, 0, 0, generic, 50},
        {"RegisterPerlTargetTypes", 20, -1, 0, 0, KshTargetTypeRows, 46},
        {"RegisterPythonTargetTypes", 21, -1, 0, 0, KshTargetTypeRows, 46},
        {"RegisterProgressDfTargetTypes", 60, -1, 0, 0, generic, 50},
        {"RegisterProgressWsmTargetTypes", 70, -1, 0, 0, generic, 50},
        {"RegisterSolidTargetTypes", 14, -1, 0, 0, SolidTargetTypeRows, 46},
        {"RegisterSqlBaseTargetTypes", 61, -1, 0, 0, generic, 50},
        {"RegisterSqrTargetTypes", 72, -1, 0, 0, generic, 50},
        {"RegisterSybaseAsa9TargetTypes", 3, Asa, 9, 0, SybaseAsa9TargetTypeRows, 52},
        {"RegisterSybaseAsa12TargetTypes", 3, Asa, 12, 0, SybaseAsa12TargetTypeRows, 51},
        {"RegisterSybaseIq9TargetTypes", 3, Iq, 9, 0, SybaseIq9TargetTypeRows, 62},
        {"RegisterSybase90TargetTypes", 3, -1, 9, 0, Sybase90TargetTypeRows, 59},
        {"RegisterSybase125TargetTypes", 3, -1, 12, 5, Sybase125TargetTypeRows, 59},
        {"RegisterTelonCobolTargetTypes", 84, -1, 0, 0, generic, 50},
        {"RegisterWsdlTargetTypes", 68, -1, 0, 0, generic, 50},
        {"RegisterXmlTargetTypes", 69, -1, 0, 0, generic, 50},
        {"RegisterTeradataTargetTypes", 27, -1, 0, 0, TeradataTargetTypeRows, 38},
        {"RegisterVisualBasicTargetTypes", 15, -1, 0, 0, VisualBasicTargetTypeRows, 8},
        {"RegisterVbForCrystalTargetTypes", 73, -1, 0, 0, VisualBasicTargetTypeRows, 8},
        {"RegisterVbNetTargetTypes", 16, -1, 0, 0, VbNetTargetTypeRows, 8},
        {"RegisterVerticaTargetTypes", 25, -1, 0, 0, VerticaTargetTypeRows, 53},
        {"RegisterVPostgresTargetTypes", 32, -1, 0, 0, VPostgresTargetTypeRows, 55},
        {"RegisterWindowsPhoneSilverlightTargetTypes", 83, -1, 0, 0, CSharpTargetTypeRows, 16},
        {"RegisterWindowsPhoneXnaTargetTypes", 82, -1, 0, 0, CSharpTargetTypeRows, 16},
        {"RegisterPhpTargetTypes", 26, -1, 0, 0, KshTargetTypeRows, 46},
    };
    const std::vector<TargetCatalogDef> defs = GroupDefs();
    // This must stop the test on a mismatch. The loop runs to defs.size() and indexes the expected
    // table with the same counter, so a longer list would read past the end of the array.
    ASSERT_EQ(defs.size(), std::size(expected));
    for (size_t i = 0; i < defs.size(); ++i)
    {
        const ExpectedCatalog& e = expected[i];
        // Adds the builder name to each failure message below, which would otherwise show only two
        // values and no hint of the catalog.
        SCOPED_TRACE(e.builder);
        // Compares the characters of the two names, since equal literals in different source files
        // need not share an address.
        EXPECT_STREQ(defs[i].Builder, e.builder);
        EXPECT_TRUE(defs[i].Key == Key(e.dbms, e.subType, e.major, e.minor));
        // Pointer equality proves that the definition refers to the named table itself, which is
        // how the sharing between products is checked.
        EXPECT_EQ(defs[i].Rows.rows, e.rows);
        EXPECT_EQ(defs[i].Rows.count, e.count);
    }
}

// The registry is built from one explicit list, so no catalog can be lost to the linker or
// registered twice: all 85 target catalogs of the system are there, each key and builder once,
// each catalog of this group with exactly its rows, and PHP is the last one registered.
TEST(TargetCatalogsOracleToWindowsPhone, SystemRegistersAll85TargetCatalogsEachOnce)
{
    // This is the program-wide registry with the catalogs of all groups, unlike GroupDefs, which
    // holds only this group. The reference avoids copying the list.
    const auto& catalogs = GetTypeCatalogRegistry().TargetCatalogs();
    // Stops the test on a wrong count, which also guarantees that the list is not empty when
    // back() is called further down.
    ASSERT_EQ(catalogs.size(), 85u);
    // The tuple holds the four key parts that tell catalogs apart. Product and version alone would
    // not do: Asa 9.0, Iq 9.0 and plain Sybase 9.0 differ only in SubType.
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> keys;
    std::set<std::string> builders;
    for (const auto& c : catalogs)
    {
        const DbmsDescriptor& k = c->Key.primary;
        // A set refuses a value it already holds and reports that as false in second. EXPECT lets
        // the loop go on, so one run lists every duplicate instead of just the first.
        EXPECT_TRUE(keys.emplace(k.DbmsType, k.SubType, k.MajorVersion, k.MinorVersion).second)
            << c->Builder << ": key registered twice";
        // Builder names must differ even where catalogs share their rows, because the tests
        // identify a chosen catalog by this name.
        EXPECT_TRUE(builders.insert(c->Builder).second) << c->Builder << " runs twice";
    }
    // Depends on this group being appended last. A catalog registered after it would break this
    // line as well as the count of 85.
    EXPECT_STREQ(catalogs.back()->Builder, "RegisterPhpTargetTypes");

    // The list returned by GroupDefs is a temporary, but a range-based for keeps it alive until
    // the loop ends, so the reference stays valid.
    for (const TargetCatalogDef& def : GroupDefs())
    {
        SCOPED_TRACE(def.Builder);
        // Without this counter a definition missing from the registry would pass unnoticed,
        // because the row checks inside the inner loop would simply not run for it.
        size_t found = 0;
        for (const auto& c : catalogs)
        {
            if (!(c->Key == def.Key))
                continue;
            ++found;
            // The row loop reads the registered list up to the definition's count, so a shorter
            // list has to end the test before it is indexed.
            ASSERT_EQ(c->List.size(), def.Rows.count);
            for (size_t i = 0; i < def.Rows.count; ++i)
                EXPECT_EQ(c->List[i].Name, def.Rows.rows[i].Name) << "row " << i + 1;
        }
        EXPECT_EQ(found, 1u);
    }
}

// Sends a product, SubType and version to the system registry and checks which builder's catalog
// answers. The requested versions are mostly ones that have no catalog of their own, so the cases
// pin down the rules for the nearest match and not just exact hits.
TEST(TargetCatalogsOracleToWindowsPhone, VersionAndEditionChooseTheCatalog)
{
    const char* const ora83 = "RegisterOracle83TargetTypes";
    const char* const ora92 = "RegisterOracle92TargetTypes";
    const char* const ora102 = "RegisterOracle102TargetTypes";
    const char* const pg82 = "RegisterPostgres82TargetTypes";
    const char* const pg84 = "RegisterPostgres84TargetTypes";
    // The two "any" names stand for the Sybase catalogs registered with SubType -1. The second is
    // also the last Sybase catalog registered, which is why unknown editions end there.
    const char* const any9 = "RegisterSybase90TargetTypes";
    const char* const any125 = "RegisterSybase125TargetTypes";
    const char* const asa9 = "RegisterSybaseAsa9TargetTypes";
    const char* const asa12 = "RegisterSybaseAsa12TargetTypes";
    const char* const iq9 = "RegisterSybaseIq9TargetTypes";
    // The SubType is settled first, then the version. PostgreSQL 8.0 has no exact match, so the
    // highest minor of major 8 answers, which is 8.4. PostgreSQL 7.4 lies below every registered
    // major, so the lowest version above it answers, 8.2. Sybase with SubType 7 has no catalog of
    // that edition, so the last registered Sybase catalog, 12.5, is taken although version 9.0 was
    // asked for.
    const struct
    {
        // These are the values of the request, not of a registered key. A version of -1.-1 means
        // that none is known and leads to the newest catalog of the edition.
        int32_t dbms, subType, major, minor;
        const char* builder;
    } cases[] = {
        // Oracle: SubType -1 by major version, any other SubType 10.2.
        {1, -1, 7, 3, ora83},
        {1, -1, 0, 0, ora83},
        {1, -1, 8, 3, ora83},
        {1, -1, 8, 0, ora83},
        {1, -1, 9, 0, ora92},
        {1, -1, 9, 5, ora92},
        {1, -1, 10, 1, ora102},
        {1, -1, 11, 2, ora102},
        {1, -1, 12, 1, ora102},
        {1, -1, -1, -1, ora102},
        {1, 0, 8, 3, ora102},
        {1, 3, 9, 2, ora102},
        // PostgreSQL: 8.2 only below 8 or for 8.2 itself.
        {7, -1, 7, 4, pg82},
        {7, -1, 0, 0, pg82},
        {7, -1, 8, 2, pg82},
        {7, -1, 8, 0, pg84},
        {7, -1, 8, 1, pg84},
        {7, -1, 8, 3, pg84},
        {7, -1, 8, 4, pg84},
        {7, -1, 8, -1, pg84},
        {7, -1, 9, 0, pg84},
        {7, -1, 15, 2, pg84},
        {7, -1, -1, -1, pg84},
        {7, 0, 8, 2, pg84},
        // Sybase: five catalogs, chosen by edition, then version.
        {3, -1, 0, 0, any9},
        {3, -1, 9, 0, any9},
        {3, -1, 9, 5, any9},
        {3, -1, 10, 0, any125},
        {3, -1, 12, 0, any125},
        {3, -1, 12, 9, any125},
        {3, -1, 15, 0, any125},
        {3, -1, -1, -1, any125},
        {3, MVDB_SYBASE_SQL_ANYWHERE, 9, 0, any125},
        {3, MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE, 9, 0, any125},
        {3, MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE, 15, 7, any125},
        {3, Asa, 9, 0, asa9},
        {3, Asa, 8, 0, asa9},
        {3, Asa, 12, 0, asa12},
        {3, Asa, 16, 0, asa12},
        {3, Asa, -1, -1, asa12},
        {3, Iq, 9, 0, iq9},
        {3, Iq, 16, 0, iq9},
        {3, Iq, -1, -1, iq9},
        {3, 7, 9, 0, any125},
        // Single catalogs answer every edition and version; Paradox's sister products have none.
        {5, 2, -1, -1, "RegisterPervasiveTargetTypes"},
        {5, -1, 7, 0, "RegisterPervasiveTargetTypes"},
        {30, 2, 2, 0, "RegisterSapHanaTargetTypes"},
        {58, -1, -1, -1, "RegisterOracleCtlTargetTypes"},
        {61, 2, 11, 0, "RegisterSqlBaseTargetTypes"},
        {69, 2, 9, 0, "RegisterXmlTargetTypes"},
        {26, 1, 7, 4, "RegisterPhpTargetTypes"},
        {48, 1, 11, 0, "RegisterParadoxTargetTypes"},
        {49, -1, 0, 0, "RegisterCommonTargetTypes"},
        {50, -1, 0, 0, "RegisterCommonTargetTypes"},
        {51, -1, 0, 0, "RegisterCommonTargetTypes"},
    };
    for (const auto& c : cases)
    {
        const TargetTypeCatalog* catalog = FindTargetTypeCatalog(Key(c.dbms, c.subType, c.major, c.minor));
        // The look-up returns a pointer that can be null, and the next check reads through it, so
        // a miss must end the test here.
        ASSERT_NE(catalog, nullptr);
        EXPECT_STREQ(catalog->Builder, c.builder)
            << "dbms " << c.dbms << " sub " << c.subType << " v" << c.major << "." << c.minor;
    }
}

namespace
{

// One type request with its expected answer: the first four fields choose the catalog, and the
// type id, size and scale choose a row within it.
struct RowCase
{
    int32_t dbms;
    int32_t subType;
    int32_t major;
    int32_t minor;
    int32_t typeId;
    int32_t size; // length or precision; negative: unknown
    // Takes part in choosing the row. A character request with size 10 and scale 2 passes over the
    // Oracle CHAR and VARCHAR2 rows despite its small size and ends at CLOB.
    int32_t scale;
    // The text is expected exactly as the row stores it. Empty parentheses such as those in
    // "INTERVAL YEAR() TO MONTH" stay in the result, because the look-up does not fill in the
    // numbers.
    const char* text;
};

// Shared by all the row tests. A mismatch does not stop the loop, and the message repeats the
// whole request, so a single run shows every wrong row of a table.
void ExpectTexts(const std::vector<RowCase>& cases)
{
    // The size is passed twice, as length and as precision. The case tables thus need only one
    // size column, whichever of the two the row is measured by.
    for (const RowCase& c : cases)
        EXPECT_EQ(
            GetTargetDataType(Key(c.dbms, c.subType, c.major, c.minor), c.typeId, c.size, c.size, c.scale),
            c.text)
            << "dbms " << c.dbms << " sub " << c.subType << " v" << c.major << "." << c.minor << " id "
            << c.typeId << " size " << c.size << " scale " << c.scale;
}

} // namespace

// Checks the same type ids against three Oracle versions to keep their tables apart. Id 38 with
// size 15 is BINARY_FLOAT in 10.2 but NUMBER in 9.2, and id 46 is TIMESTAMP in 9.2 but DATE in
// 8.3.
TEST(TargetCatalogsOracleToWindowsPhone, OracleRows)
{
    // Many cases come in pairs, at a limit and one past it, so a limit that is off by one fails.
    // For id 0 in 10.2 a size of 2000 still fits CHAR, 2001 moves to VARCHAR2, 4000 stays there
    // and 4001 goes to CLOB. An unknown size of -1 fits neither limited row and also ends at CLOB.
    ExpectTexts({
        {1, -1, 10, 2, 0, 2000, 0, "CHAR"},
        {1, -1, 10, 2, 0, 2001, 0, "VARCHAR2"},
        {1, -1, 10, 2, 0, 4000, 0, "VARCHAR2"},
        {1, -1, 10, 2, 0, 4001, 0, "CLOB"},
        {1, -1, 10, 2, 0, -1, 0, "CLOB"},
        {1, -1, 10, 2, 0, 10, 2, "CLOB"},
        {1, -1, 8, 3, 0, 2001, 0, "VARCHAR2"},
        {1, -1, 9, 2, 1, 4001, 0, "CLOB"},
        {1, -1, 10, 2, 6, 1000, 0, "NCHAR"},
        {1, -1, 10, 2, 6, 1001, 0, "NVARCHAR2"},
        {1, -1, 10, 2, 6, 2001, 0, "NCLOB"},
        {1, -1, 10, 2, 6, 2000000000, 0, "NCLOB"},
        {1, -1, 10, 2, 15, 2000, 0, "RAW"},
        {1, -1, 10, 2, 15, 2001, 0, "BLOB"},
        {1, -1, 10, 2, 38, 15, 0, "BINARY_FLOAT"},
        {1, -1, 10, 2, 38, 16, 0, "BINARY_DOUBLE"},
        {1, -1, 10, 2, 38, 15, 2, "BINARY_DOUBLE"},
        {1, -1, 10, 2, 37, 30, 0, "BINARY_FLOAT"},
        {1, -1, 9, 2, 38, 15, 0, "NUMBER"},
        {1, -1, 9, 2, 37, 7, 0, "NUMBER"},
        {1, -1, 8, 3, 40, 53, 0, "NUMBER"},
        {1, -1, 9, 2, 46, 19, 6, "TIMESTAMP"},
        {1, -1, 8, 3, 46, 19, 6, "DATE"},
        {1, -1, 8, 3, 42, 8, 0, "DATE"},
        {1, -1, 8, 3, 76, 9, 0, "TIMESTAMP"},
        {1, -1, 8, 3, 69, 9, 0, "DATE"},
        {1, -1, 10, 2, 97, 5000, 0, "XMLTYPE"},
        {1, -1, 9, 2, 97, 5000, 0, "XMLTYPE"},
        {1, -1, 8, 3, 97, 4000, 0, "VARCHAR2"},
        {1, -1, 8, 3, 97, 4001, 0, "CLOB"},
        {1, -1, 10, 2, 98, 5000, 0, "CLOB"},
        {1, -1, 10, 2, 25, 1, 0, "VARCHAR2"},
        {1, -1, 10, 2, 22, 40, 128, "NUMBER"},
        {1, -1, 10, 2, 49, 19, 2, "NUMBER"},
        {1, -1, 10, 2, 52, 12, 0, "INTERVAL YEAR() TO MONTH"},
        {1, -1, 10, 2, 57, 28, 6, "NUMBER"},
        {1, -1, 10, 2, 94, 100, 0, "MDSYS.SDO_GEOMETRY"},
        {1, -1, 10, 2, 91, 37, 0, "RAW"},
        {1, -1, 10, 2, 27, 19, 0, "UROWID"},
    });

    // Listing mode: the rows before the last that are too small for the length.
    std::vector<const TargetTypeRecord*> rows;
    // The size 5000 is above both 2000 and 4000, so the CHAR and VARCHAR2 rows are listed. CLOB is
    // the last row of the id and is left out.
    FindTargetTypes(Key(1, -1, 10, 2), 0, 5000, 5000, 0, rows, true);
    // Guards the two index accesses that follow. The rows are expected in table order, smallest
    // limit first.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0]->Name, "CHAR");
    EXPECT_STREQ(rows[1]->Name, "VARCHAR2");
}

// Products 7 and 32 have separate tables that agree on the CHAR limit of 10485760 but not
// everywhere else. Id 91 with size 36 gives CHAR on PostgreSQL 8.2 and UUID on vPostgres.
TEST(TargetCatalogsOracleToWindowsPhone, PostgresAndVPostgresRows)
{
    // The array and interval texts are compared in full, including empty parentheses and spacing,
    // as in "TIMESTAMP() WITHOUT TIME ZONE[]".
    ExpectTexts({
        {7, -1, 8, 4, 0, 10485760, 0, "CHAR"},
        {7, -1, 8, 4, 0, 10485761, 0, "TEXT"},
        {7, -1, 8, 2, 0, -1, 0, "TEXT"},
        {7, -1, 8, 4, 1, 10, 2, "TEXT"},
        {7, -1, 8, 4, 6, 2000000000, 0, "TEXT"},
        {7, -1, 8, 4, 7, 10485760, 0, "VARCHAR"},
        // VARCHAR stops at 10485760: longer national text goes to TEXT, not to a cut VARCHAR.
        {7, -1, 8, 2, 7, 10485761, 0, "TEXT"},
        {7, -1, 8, 4, 7, -1, 0, "TEXT"},
        {7, -1, 8, 4, 8, 10485761, 0, "TEXT"},
        {7, -1, 8, 2, 91, 36, 0, "CHAR"},
        {7, -1, 8, 4, 91, 37, 0, "UUID"},
        {7, -1, 8, 4, 97, 2000000000, 0, "XML"},
        {7, -1, 8, 4, 98, -1, 0, "TEXT"},
        {7, -1, 8, 4, 25, 1, 0, "VARCHAR"},
        {7, -1, 8, 4, 24, 1, 0, "BOOLEAN"},
        {7, -1, 8, 2, 12, 38, 2, "INTEGER"},
        {7, -1, 8, 4, 12, 38, 2, "INTEGER"},
        {7, -1, 8, 4, 49, 19, 2, "NUMERIC"},
        {7, -1, 8, 4, 48, 10, 4, "MONEY"},
        {7, -1, 8, 4, 57, 28, 9, "INTERVAL DAY TO SECOND"},
        {7, -1, 8, 4, 51, 9, 0, "INTERVAL"},
        {7, -1, 8, 4, 76, 12, 0, "TIMESTAMP"},
        {7, -1, 8, 4, 103, 40, 25, "NUMERIC()[]"},
        {7, -1, 8, 4, 106, 10, 0, "TIMESTAMP() WITHOUT TIME ZONE[]"},
        {7, -1, 8, 4, 92, 90000000, 0, "OID"},
        {7, -1, 8, 4, 99, 100, 0, "BYTEA"},
        {32, -1, 0, 0, 0, 10485760, 0, "CHAR"},
        {32, -1, 0, 0, 0, 10485761, 0, "TEXT"},
        {32, -1, 0, 0, 1, 10, 2, "TEXT"},
        {32, -1, 0, 0, 7, 10485761, 0, "TEXT"},
        {32, -1, 0, 0, 91, 36, 0, "UUID"},
        {32, -1, 0, 0, 51, 0, 0, "INTERVAL"},
        {32, -1, 0, 0, 60, 25, 0, "INTERVAL HOUR TO SECOND"},
        {32, -1, 0, 0, 20, 100, 0, "BYTEA"},
        {32, -1, 0, 0, 12, 38, 10, "INTEGER"},
        {32, -1, 0, 0, 72, 5, 0, "VARCHAR"},
        {32, -1, 0, 0, 72, 10485761, 0, "TEXT"},
        {32, -1, 0, 0, 93, 9000, 0, "CHAR"},
    });
}

TEST(TargetCatalogsOracleToWindowsPhone, SybaseRows)
{
    // The Iq cases show a choice by digits: for id 31 a size of 9 gives INT and 10 gives BIGINT.
    // For id 32 the step lies between 18, still BIGINT, and 19, which is DECIMAL. Asa changes with
    // its version: id 7 with size 16383 is TEXT in 9.0 and NVARCHAR in 12.0.
    ExpectTexts({
        {3, -1, 12, 5, 0, 1960, 0, "CHAR"},
        {3, -1, 12, 5, 0, 1961, 0, "TEXT"},
        {3, -1, 9, 0, 0, 32767, 0, "CHAR"},
        {3, -1, 9, 0, 0, 32768, 0, "TEXT"},
        {3, -1, 12, 5, 6, 4001, 0, "NTEXT"},
        {3, -1, 9, 0, 6, 4001, 0, "CHAR"},
        {3, -1, 9, 0, 6, 16383, 0, "TEXT"},
        {3, -1, 12, 5, 22, 39, 39, "DECIMAL"},
        {3, -1, 12, 5, 32, 20, 0, "NUMERIC"},
        {3, -1, 9, 0, 36, 20, 0, "BIGINT"},
        {3, -1, 12, 5, 40, 53, 0, "FLOAT"},
        {3, -1, 9, 0, 40, 53, 0, "DOUBLE"},
        {3, -1, 12, 5, 46, 23, 0, "DATETIME"},
        {3, -1, 9, 0, 46, 23, 0, "TIMESTAMP"},
        {3, -1, 12, 5, 12, 4000, 0, "VARCHAR"},
        {3, -1, 12, 5, 20, 4001, 0, "TEXT"},
        {3, -1, 9, 0, 20, 32767, 0, "VARCHAR"},
        {3, Asa, 9, 0, 7, 16382, 0, "VARCHAR"},
        {3, Asa, 9, 0, 7, 16383, 0, "TEXT"},
        {3, Asa, 12, 0, 7, 16383, 0, "NVARCHAR"},
        {3, Asa, 12, 0, 1, 32768, 0, "TEXT"},
        {3, Asa, 9, 0, 14, 32768, 0, "IMAGE"},
        {3, Asa, 12, 0, 36, 20, 0, "UNSIGNED BIGINT"},
        {3, Asa, 12, 0, 33, 3, 0, "TINYINT"},
        {3, Asa, 12, 0, 72, 40000, 0, "TEXT"},
        {3, Asa, 9, 0, 49, 19, 2, "MONEY"},
        {3, Iq, 9, 0, 31, 9, 0, "INT"},
        {3, Iq, 9, 0, 31, 10, 0, "BIGINT"},
        {3, Iq, 9, 0, 12, 9, 0, "INT"},
        {3, Iq, 9, 0, 12, 12, 0, "BIGINT"},
        {3, Iq, 9, 0, 32, 18, 0, "BIGINT"},
        {3, Iq, 9, 0, 32, 19, 0, "DECIMAL"},
        {3, Iq, 9, 0, 32, 50, 0, "DECIMAL"},
        {3, Iq, 9, 0, 6, 16383, 0, "TEXT"},
        {3, Iq, 9, 0, 20, 2147483647, 0, "TEXT"},
        {3, Iq, 9, 0, 25, 1, 0, "VARCHAR"},
    });
}

// Puts a table with long chains of rows, SAP HANA, beside Pervasive and Solid. In Solid even a
// size of 100000 stays CHAR for id 0.
TEST(TargetCatalogsOracleToWindowsPhone, SapHanaPervasiveAndSolidRows)
{
    // SAP HANA id 0 passes through four rows: CHAR to 254, VARCHAR to 32672, LONG VARCHAR to
    // 32700, then CLOB. A size of 10 with scale 2 jumps straight to CLOB, since the scale rules
    // out the three rows before it.
    ExpectTexts({
        {30, -1, 0, 0, 0, 254, 0, "CHAR"},
        {30, -1, 0, 0, 0, 255, 0, "VARCHAR"},
        {30, -1, 0, 0, 0, 32672, 0, "VARCHAR"},
        {30, -1, 0, 0, 0, 32673, 0, "LONG VARCHAR"},
        {30, -1, 0, 0, 0, 32700, 0, "LONG VARCHAR"},
        {30, -1, 0, 0, 0, 32701, 0, "CLOB"},
        {30, -1, 0, 0, 0, 10, 2, "CLOB"},
        {30, -1, 0, 0, 1, 5001, 0, "CLOB"},
        {30, -1, 0, 0, 3, 32701, 0, "TEXT"},
        {30, -1, 0, 0, 6, 127, 0, "NCHAR"},
        {30, -1, 0, 0, 6, 128, 0, "NVARCHAR"},
        {30, -1, 0, 0, 6, 16337, 0, "NCLOB"},
        {30, -1, 0, 0, 11, 2000000000, 0, "NCLOB"},
        {30, -1, 0, 0, 8, 16350, 0, "LONG VARGRAPHIC"},
        {30, -1, 0, 0, 8, 16351, 0, "DBCLOB"},
        {30, -1, 0, 0, 8, -1, 0, "DBCLOB"},
        {30, -1, 0, 0, 15, 5001, 0, "BLOB"},
        {30, -1, 0, 0, 43, 26, 3, "TIMESTAMP"},
        {30, -1, 0, 0, 69, 19, 0, "TIMESTAMP"},
        {30, -1, 0, 0, 91, 16, 0, "CHAR() FOR BIT DATA"},
        {30, -1, 0, 0, 93, 9000, 0, "VARCHAR() FOR BIT DATA"},
        {30, -1, 0, 0, 20, 2147483647, 0, "CLOB"},
        {30, -1, 0, 0, 24, 1, 0, "TINYINT"},
        {5, -1, 8, 0, 6, 127, 0, "CHAR"},
        {5, -1, 8, 0, 6, 128, 0, "LONGVARCHAR"},
        {5, -1, 8, 0, 0, 10, 2, "LONGVARCHAR"},
        {5, -1, 8, 0, 14, -1, 0, "LONGVARBINARY"},
        {5, -1, 8, 0, 15, 10, 0, "LONGVARBINARY"},
        {5, -1, 8, 0, 23, 38, 20, "DECIMAL"},
        {5, -1, 8, 0, 49, 19, 4, "CURRENCY"},
        {5, -1, 8, 0, 51, 20, 0, "CHAR"},
        {5, -1, 8, 0, 63, 20, 0, "CHAR"},
        {5, -1, 8, 0, 47, 10, 0, "DATETIME"},
        {5, -1, 8, 0, 20, 2147483647, 0, "LONGVARCHAR"},
        {14, -1, 0, 0, 0, 100000, 0, "CHAR"},
        {14, -1, 0, 0, 8, -1, 0, "LONG WVARCHAR"},
        {14, -1, 0, 0, 22, 40, 35, "DECIMAL"},
        {14, -1, 0, 0, 24, 1, 0, "TINYINT"},
        {14, -1, 0, 0, 99, 8, 0, "BINARY"},
        {14, -1, 0, 0, 97, 100000, 0, "VARCHAR"},
    });
}

// Covers database tables together with those of programming languages, where letter case matters.
// Visual Basic .NET answers "Integer" for id 31 but "INTEGER" for id 29, and the exact comparison
// keeps the two apart.
TEST(TargetCatalogsOracleToWindowsPhone, TeradataVerticaAndLanguageRows)
{
    // Vertica id 51 has one text without parentheses for size 0 and scale 0. A size of 4, a scale
    // of 2 or an unknown size of -1 each lead to "INTERVAL YEAR()" instead.
    ExpectTexts({
        {27, -1, 0, 0, 8, 64000, 0, "VARCHAR() CHARACTER SET UNICODE"},
        {27, -1, 0, 0, 8, 64001, 0, "CLOB CHARACTER SET UNICODE"},
        {27, -1, 0, 0, 6, 70000, 0, "CHAR() CHARACTER SET UNICODE"},
        {27, -1, 0, 0, 0, 70000, 0, "CHAR"},
        {27, -1, 0, 0, 33, 3, 0, "BYTEINT"},
        {27, -1, 0, 0, 63, 12, 6, "INTERVAL SECOND()"},
        {27, -1, 0, 0, 14, 100, 0, "VARCHAR"},
        {27, -1, 0, 0, 49, 19, 4, "VARCHAR"},
        {25, -1, 0, 0, 51, 0, 0, "INTERVAL YEAR"},
        {25, -1, 0, 0, 51, 0, 2, "INTERVAL YEAR()"},
        {25, -1, 0, 0, 51, 4, 0, "INTERVAL YEAR()"},
        {25, -1, 0, 0, 51, -1, 0, "INTERVAL YEAR()"},
        {25, -1, 0, 0, 63, 0, 0, "INTERVAL SECOND"},
        {25, -1, 0, 0, 57, 0, 0, "INTERVAL DAY() TO SECOND"},
        {25, -1, 0, 0, 6, 32708, 0, "NCHAR"},
        {25, -1, 0, 0, 6, 32709, 0, "TEXT"},
        {25, -1, 0, 0, 14, 100000, 0, "CHAR"},
        {25, -1, 0, 0, 91, 36, 0, "VARCHAR"},
        {25, -1, 0, 0, 76, 10, 0, "VARCHAR"},
        {20, -1, 0, 0, 6, 32708, 0, "NCHAR"},
        {21, 2, 3, 0, 6, 32709, 0, "TEXT"},
        {26, -1, 0, 0, 57, 10, 9, "INTERVAL DAY() TO SECOND"},
        {15, -1, 0, 0, 31, 10, 0, "INTEGER"},
        {73, -1, 0, 0, 31, 10, 2, "INTEGER"},
        {16, -1, 0, 0, 31, 10, 0, "Integer"},
        {16, -1, 0, 0, 29, 3, 0, "INTEGER"},
        {15, -1, 0, 0, 0, 256, 0, "String"},
        {16, -1, 0, 0, 22, 10, 2, "String"},
        {73, -1, 0, 0, 38, 53, 0, "DOUBLE"},
        {15, -1, 0, 0, 24, 1, 0, "BOOLEAN"},
        // Windows Phone code is C#: DECIMAL stays exact.
        {83, -1, 0, 0, 22, 38, 10, "decimal"},
        {82, -1, 0, 0, 22, 38, 10, "decimal"},
        {83, -1, 0, 0, 49, 19, 4, "decimal"},
        {82, -1, 0, 0, 23, 10, 0, "string"},
        {83, -1, 0, 0, 38, 15, 0, "float"},
        {82, -1, 0, 0, 40, 15, 0, "double"},
        {83, -1, 0, 0, 46, 26, 3, "System.DateTime"},
        {82, -1, 0, 0, 31, 10, 0, "int"},
    });
}

// The catalogs holding the generic rows answer alike under any edition and version.
TEST(TargetCatalogsOracleToWindowsPhone, GenericRowCatalogsAnswerAlike)
{
    // These are the product numbers whose definitions point at the generic rows. A product that
    // gets a table of its own has to leave this list, and one that joins the generic rows belongs
    // in it.
    for (const int32_t dbms : {58, 59, 46, 57, 60, 70, 61, 72, 84, 68, 69})
    {
        // The first two cases ask with SubType 2 and version 11.0, the others with SubType -1, and
        // all must reach the product's single catalog. The generic CHAR row ends at 255, so 256
        // gives CLOB.
        ExpectTexts({
            {dbms, 2, 11, 0, 0, 255, 0, "CHAR"},
            {dbms, 2, 11, 0, 0, 256, 0, "CLOB"},
            {dbms, -1, -1, -1, 7, 10, 2, "NCLOB"},
            {dbms, -1, 0, 0, 32, 19, 0, "DOUBLE PRECISION"},
            {dbms, -1, 0, 0, 97, 300, 0, "CLOB"},
            {dbms, -1, 0, 0, 25, 10, 0, "VARCHAR"},
        });
    }
}
