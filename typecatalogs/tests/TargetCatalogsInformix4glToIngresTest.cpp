// Row choice of the target catalogs from Informix 4GL to Ingres, through this deliverable's registry:
// which catalog serves a product, edition and version, and which row answers an internal type id,
// size and scale.
#include "CatalogDefs.h"
#include "DbmsCatalog.h"
#include "TypeMapping.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Marks a case that leaves MaxSize unchecked. Zero could not serve as the marker, because the
// HiRDB case for id 2, size 0 expects a MaxSize of exactly 0.
constexpr int32_t AnyMaxSize = -2;

// One lookup and the answer it must give. The tables fill it by position, and the first seven
// members are all int32_t, so swapping two of them would still compile while changing the meaning
// of every row.
struct RowCase
{
    int32_t dbms;
    // Edition within the product. With -1, EnterpriseDB gets a catalog of its own and DB2 gets the
    // one that also serves LUW.
    int32_t subType;
    // Both 0.0 and -1.-1 occur as versions. For DB2 for z/OS, -1.-1 must select the same catalog
    // as 8.1.
    int32_t major;
    int32_t minor;
    int32_t typeId;
    // A size of -1 stands past the bounded rows: id 0 in Informix 4GL then expects CLOB, just as
    // 32768 does.
    int32_t size; // length or precision
    int32_t scale;
    // The bare type text, with no numbers filled in: id 46 with scale 3 and with scale 6 both
    // expect "DATETIME YEAR TO FRACTION()", parentheses left empty.
    const char* text;
    int32_t maxSize = AnyMaxSize; // MaxSize of the chosen row, where two rows share a text
};

// Builds the lookup key from the four parts the tests vary. The other eight arguments are fixed,
// so two cases with different answers differ in product, edition, version or the looked-up type,
// and in nothing else.
DB_VERSION_INFO Key(int32_t dbms, int32_t subType, int32_t major, int32_t minor)
{
    return DB_VERSION_INFO(dbms, subType, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}

// Names the failing case. All cases of a table are checked from the same lines in ExpectRows, so
// the file and line that gtest reports cannot tell which row went wrong.
std::string Describe(const RowCase& c)
{
    // For {D, 5, 4, 4, 41, 10, 0, "Date"} the text ends in "sub 5 v4.4 id 41 size 10 scale 0".
    return "dbms " + std::to_string(c.dbms) + " sub " + std::to_string(c.subType) + " v" +
           std::to_string(c.major) + "." + std::to_string(c.minor) + " id " + std::to_string(c.typeId) +
           " size " + std::to_string(c.size) + " scale " + std::to_string(c.scale);
}

// Runs each case through the registry lookup and, where a MaxSize is given, through a second
// lookup that exposes the row itself. A wrong text is recorded and the loop goes on. An empty row
// list leaves this function and skips the remaining cases of the table. The ASSERT macro also
// requires the function to return void.
void ExpectRows(const std::vector<RowCase>& cases)
{
    for (const RowCase& c : cases)
    {
        const DB_VERSION_INFO key = Key(c.dbms, c.subType, c.major, c.minor);
        // The one size of a case is passed for both size arguments, so these tables do not cover
        // lookups where the two differ.
        EXPECT_EQ(GetTargetDataType(key, c.typeId, c.size, c.size, c.scale), c.text) << Describe(c);
        // The text alone settles this case, so the second lookup is skipped.
        if (c.maxSize == AnyMaxSize)
            continue;
        // Declared inside the loop so that the front row belongs to this case and not to an
        // earlier one.
        std::vector<const TargetTypeRecord*> rows;
        FindTargetTypes(key, c.typeId, c.size, c.size, c.scale, rows, false);
        // Must stay fatal: front() on an empty vector is undefined behaviour.
        ASSERT_FALSE(rows.empty()) << Describe(c);
        // The first entry is taken as the chosen row. In HiRDB, id 6 gives "MCHAR" for both 127
        // and 128; only MaxSize 127 against 16336 shows that the second size moved on to the next
        // row.
        EXPECT_EQ(rows.front()->MaxSize, c.maxSize) << Describe(c);
    }
}

// Identifies a catalog by its Builder name, which is how the edition test tells apart catalogs
// that share a product.
std::string BuilderFor(int32_t dbms, int32_t subType, int32_t major, int32_t minor)
{
    const TargetTypeCatalog* catalog = FindTargetTypeCatalog(Key(dbms, subType, major, minor));
    // The lookup returns a pointer that may be null, so a key without a catalog yields a plain
    // text here and the test can go on to its next case.
    return catalog ? catalog->Builder : "";
}
} // namespace

// Edition decides the catalog for two products. DB2 for z/OS has its own at each version tried,
// while the other DB2 editions, including unknown and a bare 7, share one. EnterpriseDB maps 0 to
// Ppss, -1 to the general catalog, and both 1 and 5 to Ppas. The remaining products are probed
// with one key each. The table names twenty different builders, the same number the invariants
// test demands, so a new catalog needs a case here too.
TEST(TargetCatalogsInformix4glToIngres, EditionsSelectTheirCatalog)
{
    struct
    {
        int32_t dbms, subType, major, minor;
        const char* builder;
    } const cases[] = {
        {MVDB_DB_DB2, MVDB_DB2_UDB_FOR_zOS_AND_OS390, 8, 1, "RegisterDb2ZosTargetTypes"},
        {MVDB_DB_DB2, MVDB_DB2_UDB_FOR_zOS_AND_OS390, 9, 7, "RegisterDb2ZosTargetTypes"},
        {MVDB_DB_DB2, MVDB_DB2_UDB_FOR_zOS_AND_OS390, 10, 5, "RegisterDb2ZosTargetTypes"},
        {MVDB_DB_DB2, MVDB_DB2_UDB_FOR_zOS_AND_OS390, -1, -1, "RegisterDb2ZosTargetTypes"},
        {MVDB_DB_DB2, MVDB_DB2_UDB_FOR_LUW, 8, 1, "RegisterDb2TargetTypes"},
        {MVDB_DB_DB2, MVDB_DB2_UDB_FOR_AS400, 9, 7, "RegisterDb2TargetTypes"},
        {MVDB_DB_DB2, MVDB_DB2_UDB_FOR_iSERIES, -1, -1, "RegisterDb2TargetTypes"},
        {MVDB_DB_DB2, MVDB_DB2_UDB_UNKNOWN, 8, 1, "RegisterDb2TargetTypes"},
        {MVDB_DB_DB2, 7, 11, 1, "RegisterDb2TargetTypes"},
        {MVDB_DB_ENTERPRISEDB, 0, 9, 3, "RegisterEnterpriseDbPpssTargetTypes"},
        {MVDB_DB_ENTERPRISEDB, 1, -1, -1, "RegisterEnterpriseDbPpasTargetTypes"},
        {MVDB_DB_ENTERPRISEDB, -1, 0, 0, "RegisterEnterpriseDbTargetTypes"},
        {MVDB_DB_ENTERPRISEDB, -1, 9, 5, "RegisterEnterpriseDbTargetTypes"},
        {MVDB_DB_ENTERPRISEDB, 5, 0, 0, "RegisterEnterpriseDbPpasTargetTypes"},
        {MVDB_DB_GREENPLUM, 3, 4, 2, "RegisterGreenplumTargetTypes"},
        {MVDB_DB_INTERBASE, -1, 7, 5, "RegisterInterbaseTargetTypes"},
        {MVDB_DB_FIREBIRD, -1, 2, 5, "RegisterFirebirdTargetTypes"},
        {MVDB_DB_4GL_INFORMIX, 1, -1, -1, "RegisterInformix4glTargetTypes"},
        {MVDB_DB_ACCESS, 3, 12, 0, "RegisterAccessTargetTypes"},
        {MVDB_DB_ANDROID, 2, 4, 4, "RegisterAndroidTargetTypes"},
        {MVDB_DB_ANTS, 0, 1, 0, "RegisterAntsTargetTypes"},
        {MVDB_DB_CACHE, 1, 2017, 1, "RegisterCacheTargetTypes"},
        {MVDB_DB_CPP, 0, 11, 0, "RegisterCppTargetTypes"},
        {MVDB_DB_CS, 2, 7, 0, "RegisterCSharpTargetTypes"},
        {MVDB_DB_HIRDB, 0, 9, 0, "RegisterHirdbTargetTypes"},
        {MVDB_DB_HPNonStop, 0, 3, 2, "RegisterHpNonStopTargetTypes"},
        {MVDB_DB_HTML, 3, 2, 1, "RegisterHtmlTargetTypes"},
        {MVDB_DB_INFORMIX, 0, 11, 70, "RegisterInformixTargetTypes"},
        {MVDB_DB_INGRES, 4, 10, 2, "RegisterIngresTargetTypes"},
    };
    // A mismatch does not stop the loop, so one run reports each wrong catalog, with the key
    // printed because the cases share this line.
    for (const auto& c : cases)
        EXPECT_EQ(BuilderFor(c.dbms, c.subType, c.major, c.minor), c.builder)
            << "dbms " << c.dbms << " sub " << c.subType << " v" << c.major << "." << c.minor;
}

// The character ids step through bounded rows by length. Id 1 is VARCHAR up to 255, LVARCHAR from
// 256 to 32739 and CLOB from 32740. Id 7 leaves LVARCHAR earlier, after 16350. Id 3 expects
// LVARCHAR where id 1 does. Cases sit on both sides of each limit, so a bound that is off by one
// fails.
TEST(TargetCatalogsInformix4glToIngres, Informix4glRows)
{
    const int32_t F = MVDB_DB_4GL_INFORMIX;
    // Id 46 depends on scale as well as size: 26 with scale 0 gives SECOND, while scale 3, scale 6
    // or size 27 gives FRACTION(). Id 47 keeps SECOND even at size 100 and scale 3. Id 2 follows
    // id 1 here: 255 gives VARCHAR and 4000 gives LVARCHAR.
    ExpectRows({
        {F, 0, 0, 0, 0, 32767, 0, "CHAR"},
        {F, 0, 0, 0, 0, 32768, 0, "CLOB"},
        {F, 0, 0, 0, 0, -1, 0, "CLOB"},
        {F, 0, 0, 0, 6, 32767, 0, "NCHAR"},
        {F, 0, 0, 0, 6, 32768, 0, "CLOB"},
        {F, 0, 0, 0, 6, 1073741824, 0, "CLOB"},
        {F, 0, 0, 0, 1, 255, 0, "VARCHAR"},
        {F, 0, 0, 0, 1, 256, 0, "LVARCHAR"},
        {F, 0, 0, 0, 1, 32739, 0, "LVARCHAR"},
        {F, 0, 0, 0, 1, 32740, 0, "CLOB"},
        {F, 0, 0, 0, 1, -1, 0, "CLOB"},
        {F, 0, 0, 0, 3, 32739, 0, "LVARCHAR"},
        {F, 0, 0, 0, 3, 32740, 0, "CLOB"},
        {F, 1, 0, 0, 7, 255, 0, "NVARCHAR"},
        {F, 1, 0, 0, 7, 256, 0, "LVARCHAR"},
        {F, 1, 0, 0, 7, 16350, 0, "LVARCHAR"},
        {F, 1, 0, 0, 7, 16351, 0, "CLOB"},
        {F, 1, 0, 0, 8, 16350, 0, "LVARCHAR"},
        {F, 1, 0, 0, 8, 16351, 0, "CLOB"},
        {F, 1, 0, 0, 8, 1073741824, 0, "CLOB"},
        {F, 0, 0, 0, 46, 26, 0, "DATETIME YEAR TO SECOND"},
        {F, 0, 0, 0, 46, 26, 6, "DATETIME YEAR TO FRACTION()"},
        {F, 0, 0, 0, 46, 26, 3, "DATETIME YEAR TO FRACTION()"},
        {F, 0, 0, 0, 46, 27, 0, "DATETIME YEAR TO FRACTION()"},
        {F, 0, 0, 0, 42, 8, 0, "DATETIME YEAR TO FRACTION()"},
        {F, 0, 0, 0, 45, 100, 3, "DATETIME YEAR TO FRACTION()"},
        {F, 0, 0, 0, 47, 100, 3, "DATETIME YEAR TO SECOND"},
        {F, 0, 0, 0, 14, 1000, 0, "BLOB"},
        {F, 0, 0, 0, 15, 1000, 0, "BLOB"},
        {F, 0, 0, 0, 93, 10000, 0, "BYTE"},
        {F, 0, 0, 0, 22, 38, 0, "DECIMAL"},
        {F, 0, 0, 0, 12, 20, 5, "INTEGER"},
        {F, 0, 0, 0, 24, 1, 0, "SMALLINT"},
        {F, 0, 0, 0, 32, 19, 0, "INT8"},
        {F, 0, 0, 0, 36, 20, 0, "INT8"},
        {F, 0, 0, 0, 57, 10, 0, "INTERVAL DAY() TO SECOND"},
        {F, 0, 0, 0, 2, 255, 0, "VARCHAR"},
        {F, 0, 0, 0, 2, 4000, 0, "LVARCHAR"},
        {F, 0, 0, 0, 25, 1, 0, "VARCHAR"},
        {F, 0, 0, 0, 64, 40000, 0, "CLOB"},
        {F, 1, -1, -1, 1, 255, 0, "VARCHAR"},
    });
}

// 255 is the limit for ids 0, 6, 1 and 7, and from 256 on they become TEXT. Ids 3 and 8 are TEXT
// even at length 1. National ids get the plain texts, so id 6 answers CHAR just as id 0 does.
TEST(TargetCatalogsInformix4glToIngres, AccessRows)
{
    const int32_t A = MVDB_DB_ACCESS;
    // Ids 2, 25 and 20 expect what id 1 gives at the same length, VARCHAR up to 255 and TEXT
    // beyond. The last case repeats id 1 under edition 3, version 12.0, to show that a specific
    // key reaches the same rows.
    ExpectRows({
        {A, -1, 0, 0, 0, 255, 0, "CHAR"},      {A, -1, 0, 0, 0, 256, 0, "TEXT"},
        {A, -1, 0, 0, 6, 255, 0, "CHAR"},      {A, -1, 0, 0, 6, 256, 0, "TEXT"},
        {A, -1, 0, 0, 1, 255, 0, "VARCHAR"},   {A, -1, 0, 0, 1, 256, 0, "TEXT"},
        {A, -1, 0, 0, 7, 255, 0, "VARCHAR"},   {A, -1, 0, 0, 7, 256, 0, "TEXT"},
        {A, -1, 0, 0, 3, 1, 0, "TEXT"},        {A, -1, 0, 0, 8, 1, 0, "TEXT"},
        {A, -1, 0, 0, 12, 20, 5, "INTEGER"},   {A, -1, 0, 0, 22, 38, 0, "NUMBER"},
        {A, -1, 0, 0, 23, 38, 10, "NUMBER"},   {A, -1, 0, 0, 32, 19, 0, "FLOAT"},
        {A, -1, 0, 0, 36, 20, 0, "FLOAT"},     {A, -1, 0, 0, 91, 36, 0, "UNIQUEIDENTIFIER"},
        {A, -1, 0, 0, 18, 100000, 0, "IMAGE"}, {A, -1, 0, 0, 2, 255, 0, "VARCHAR"},
        {A, -1, 0, 0, 25, 256, 0, "TEXT"},     {A, -1, 0, 0, 20, 100000, 0, "TEXT"},
        {A, 3, 12, 0, 1, 10, 0, "VARCHAR"},
    });
}

// Several ids share the text String, so the text cannot show which row answered. The two id 6
// cases therefore check MaxSize as well: 10485760 still fits the first row, and 10485761 must come
// from the row that reaches 1073741823.
TEST(TargetCatalogsInformix4glToIngres, AndroidRows)
{
    const int32_t D = MVDB_DB_ANDROID;
    ExpectRows({
        {D, -1, 0, 0, 0, 300, 0, "String"},
        {D, -1, 0, 0, 6, 10485760, 0, "String", 10485760},
        {D, -1, 0, 0, 6, 10485761, 0, "String", 1073741823},
        {D, -1, 0, 0, 48, 10, 2, "BigDecimal"},
        {D, -1, 0, 0, 22, 38, 10, "BigDecimal"},
        {D, -1, 0, 0, 29, 3, 0, "Byte"},
        {D, -1, 0, 0, 33, 3, 0, "Byte"},
        {D, -1, 0, 0, 91, 36, 0, "String"},
        {D, -1, 0, 0, 99, 8, 0, "Timestamp"},
        {D, -1, 0, 0, 12, 9, 0, "String"},
        {D, -1, 0, 0, 97, 100000, 0, "String"},
        {D, 5, 4, 4, 41, 10, 0, "Date"},
    });
}

// Plain and binary ids hold 60000, the national ids 6 and 7 hold 30000, and one more turns each
// into CLOB or BLOB. A size of -1 is treated as past the limit.
TEST(TargetCatalogsInformix4glToIngres, AntsRows)
{
    const int32_t N = MVDB_DB_ANTS;
    // Scale can rule out a row that is long enough: id 1 with size 10 fits VARCHAR, but scale 1
    // does not, so CLOB is expected.
    ExpectRows({
        {N, -1, 0, 0, 0, 60000, 0, "CHAR"},    {N, -1, 0, 0, 0, 60001, 0, "CLOB"},
        {N, -1, 0, 0, 1, 60000, 0, "VARCHAR"}, {N, -1, 0, 0, 1, 60001, 0, "CLOB"},
        {N, -1, 0, 0, 3, 60000, 0, "VARCHAR"}, {N, -1, 0, 0, 3, 60001, 0, "CLOB"},
        {N, -1, 0, 0, 6, 30000, 0, "NCHAR"},   {N, -1, 0, 0, 7, 30000, 0, "NVARCHAR"},
        {N, -1, 0, 0, 7, 30001, 0, "CLOB"},    {N, -1, 0, 0, 8, 1073741824, 0, "CLOB"},
        {N, -1, 0, 0, 14, 60000, 0, "BINARY"}, {N, -1, 0, 0, 14, 60001, 0, "BLOB"},
        {N, -1, 0, 0, 15, -1, 0, "BLOB"},      {N, -1, 0, 0, 18, 1, 0, "BLOB"},
        {N, -1, 0, 0, 6, -1, 0, "CLOB"},       {N, -1, 0, 0, 1, 10, 1, "CLOB"},
        {N, -1, 0, 0, 22, 40, 0, "DECIMAL"},   {N, -1, 0, 0, 24, 1, 0, "BOOLEAN"},
        {N, -1, 0, 0, 32, 20, 0, "BIGINT"},    {N, -1, 0, 0, 36, 20, 0, "BIGINT"},
        {N, -1, 0, 0, 38, 53, 0, "DOUBLE"},    {N, -1, 0, 0, 47, 10, 0, "DATE"},
        {N, -1, 0, 0, 51, 9, 0, "CHAR"},       {N, -1, 0, 0, 63, 100, 0, "CHAR"},
        {N, -1, 0, 0, 93, 8000, 0, "CHAR"},    {N, -1, 0, 0, 99, 8, 0, "BLOB"},
        {N, -1, 0, 0, 2, 60000, 0, "VARCHAR"}, {N, -1, 0, 0, 20, 60001, 0, "CLOB"},
        {N, -1, 0, 0, 25, 1, 0, "VARCHAR"},    {N, -1, 0, 0, 12, 5, 0, "VARCHAR"},
    });
}

// Length limits are 8000 for plain and binary ids and 4000 for national ones. What follows the
// limit depends on the id: id 0 goes to TEXT but id 1 to VARCHAR(MAX), and id 14 goes to IMAGE but
// id 15 to VARBINARY(MAX).
TEST(TargetCatalogsInformix4glToIngres, CacheRows)
{
    const int32_t C = MVDB_DB_CACHE;
    // Ids 54 and 63 choose by precision. For id 54, 2 gives TINYINT, 3 SMALLINT, 9 INT and 10
    // BIGINT. Id 63 is BIGINT at 18 and NUMERIC at 19, and precision 2 with scale 3 is NUMERIC
    // too, since the integer row does not take that scale.
    ExpectRows({
        {C, -1, 0, 0, 0, 8000, 0, "CHAR"},         {C, -1, 0, 0, 0, 8001, 0, "TEXT"},
        {C, -1, 0, 0, 1, 8000, 0, "VARCHAR"},      {C, -1, 0, 0, 1, 8001, 0, "VARCHAR(MAX)"},
        {C, -1, 0, 0, 14, 8000, 0, "BINARY"},      {C, -1, 0, 0, 14, 8001, 0, "IMAGE"},
        {C, -1, 0, 0, 15, 8000, 0, "VARBINARY"},   {C, -1, 0, 0, 15, 8001, 0, "VARBINARY(MAX)"},
        {C, -1, 0, 0, 6, 4000, 0, "NCHAR"},        {C, -1, 0, 0, 6, 4001, 0, "NTEXT"},
        {C, -1, 0, 0, 7, 4000, 0, "NVARCHAR"},     {C, -1, 0, 0, 7, 4001, 0, "NVARCHAR(MAX)"},
        {C, -1, 0, 0, 3, 1, 0, "VARCHAR(MAX)"},    {C, -1, 0, 0, 8, 1, 0, "NVARCHAR(MAX)"},
        {C, -1, 0, 0, 18, 1, 0, "VARBINARY(MAX)"}, {C, -1, 0, 0, 20, 1, 0, "VARBINARY(MAX)"},
        {C, -1, 0, 0, 1, -1, 0, "VARCHAR(MAX)"},   {C, -1, 0, 0, 0, -1, 0, "TEXT"},
        {C, -1, 0, 0, 6, -1, 0, "NTEXT"},          {C, -1, 0, 0, 54, 2, 0, "TINYINT"},
        {C, -1, 0, 0, 54, 3, 0, "SMALLINT"},       {C, -1, 0, 0, 54, 9, 0, "INT"},
        {C, -1, 0, 0, 54, 10, 0, "BIGINT"},        {C, -1, 0, 0, 54, 19, 0, "BIGINT"},
        {C, -1, 0, 0, 63, 18, 0, "BIGINT"},        {C, -1, 0, 0, 63, 19, 0, "NUMERIC"},
        {C, -1, 0, 0, 63, 2, 3, "NUMERIC"},        {C, -1, 0, 0, 12, 20, 5, "INT"},
        {C, -1, 0, 0, 22, 50, 0, "DECIMAL"},       {C, -1, 0, 0, 46, 26, 6, "DATETIME2"},
        {C, -1, 0, 0, 99, 8, 0, "TIMESTAMP"},      {C, -1, 0, 0, 29, 3, 0, "SMALLINT"},
        {C, -1, 0, 0, 33, 3, 0, "TINYINT"},        {C, -1, 0, 0, 2, 8000, 0, "VARCHAR"},
        {C, -1, 0, 0, 98, 8000, 0, "VARCHAR"},     {C, -1, 0, 0, 98, 9000, 0, "VARCHAR(MAX)"},
        {C, -1, 0, 0, 64, 10, 0, "VARCHAR"},
    });
}

// Similar ids are not interchangeable here. At the same precision 38 and scale 10, C# gives
// decimal for id 22 but string for id 23. In C++, id 30 is char while ids 29 and 31 are int, and
// decimals and timestamps become char as well.
TEST(TargetCatalogsInformix4glToIngres, CppAndCSharpRows)
{
    const int32_t P = MVDB_DB_CPP;
    const int32_t S = MVDB_DB_CS;
    ExpectRows({
        {P, -1, 0, 0, 0, 300, 0, "char"},
        {P, -1, 0, 0, 32, 19, 0, "LONG"},
        {P, -1, 0, 0, 29, 3, 0, "int"},
        {P, -1, 0, 0, 31, 10, 0, "int"},
        {P, -1, 0, 0, 30, 5, 0, "char"},
        {P, -1, 0, 0, 46, 26, 6, "char"},
        {P, -1, 0, 0, 22, 10, 2, "char"},
        {S, -1, 0, 0, 49, 19, 4, "decimal"},
        {S, -1, 0, 0, 48, 10, 4, "string"},
        {S, -1, 0, 0, 22, 38, 10, "decimal"},
        {S, -1, 0, 0, 23, 38, 10, "string"},
        {S, -1, 0, 0, 46, 26, 3, "System.DateTime"},
        {S, -1, 0, 0, 47, 10, 0, "System.DateTime"},
        {S, -1, 0, 0, 32, 19, 0, "string"},
        {S, -1, 0, 0, 31, 10, 0, "int"},
    });
}

// The two DB2 catalogs agree on most ids, so the shared cases alternate between z/OS and LUW keys.
// Id 0 runs CHAR to 254, VARCHAR to 32672, LONG VARCHAR to 32700, then CLOB. Size 10 with scale 2
// also lands on CLOB, because the bounded rows do not accept that scale.
TEST(TargetCatalogsInformix4glToIngres, Db2Rows)
{
    const int32_t D = MVDB_DB_DB2;
    const int32_t Z = MVDB_DB2_UDB_FOR_zOS_AND_OS390;
    const int32_t L = MVDB_DB2_UDB_FOR_LUW;
    // Ids 20, 32 and 97 separate the editions. Id 20 is BLOB on z/OS, but elsewhere follows the
    // character steps, so 32700 gives LONG VARCHAR and 32701 CLOB. Editions -1 and 2 must side
    // with LUW. An edit to an id outside these three has to be made in both catalogs to keep the
    // shared cases true.
    ExpectRows({
        // both editions
        {D, Z, 8, 1, 0, 254, 0, "CHAR"},
        {D, L, 9, 7, 0, 255, 0, "VARCHAR"},
        {D, Z, 8, 1, 0, 32672, 0, "VARCHAR"},
        {D, L, 8, 1, 0, 32673, 0, "LONG VARCHAR"},
        {D, Z, 8, 1, 0, 32700, 0, "LONG VARCHAR"},
        {D, L, 8, 1, 0, 32701, 0, "CLOB"},
        {D, Z, 8, 1, 0, -1, 0, "CLOB"},
        {D, L, 8, 1, 0, 10, 2, "CLOB"},
        {D, Z, 8, 1, 6, 127, 0, "GRAPHIC"},
        {D, L, 8, 1, 6, 128, 0, "VARGRAPHIC"},
        {D, Z, 8, 1, 6, 16337, 0, "LONG VARGRAPHIC"},
        {D, L, 8, 1, 6, 16351, 0, "DBCLOB"},
        {D, Z, 8, 1, 14, 16, 0, "CHAR() FOR BIT DATA"},
        {D, L, 8, 1, 14, 255, 0, "VARCHAR() FOR BIT DATA"},
        {D, Z, 8, 1, 14, 32673, 0, "BLOB"},
        {D, L, 8, 1, 91, 100, 0, "CHAR() FOR BIT DATA"},
        {D, Z, 8, 1, 93, 100000, 0, "VARCHAR() FOR BIT DATA"},
        {D, L, 8, 1, 36, 20, 0, "BIGINT"},
        {D, Z, 8, 1, 36, 20, 0, "BIGINT"},
        {D, L, 8, 1, 22, 40, 2, "DECIMAL"},
        {D, Z, 8, 1, 43, 0, 0, "TIMESTAMP"},
        {D, L, 8, 1, 44, 30, 0, "TIMESTAMP"},
        {D, Z, 8, 1, 2, 4000, 0, "VARCHAR"},
        {D, L, 8, 1, 51, 9, 0, "CHAR"},
        {D, Z, 8, 1, 99, 8, 0, "CHAR"},
        // the three rows that differ
        {D, Z, 8, 1, 20, 100, 0, "BLOB"},
        {D, L, 8, 1, 20, 32672, 0, "VARCHAR"},
        {D, -1, 8, 1, 20, 32700, 0, "LONG VARCHAR"},
        {D, 2, 8, 1, 20, 32701, 0, "CLOB"},
        {D, Z, -1, -1, 32, 19, 0, "NUMERIC"},
        {D, L, -1, -1, 32, 19, 0, "BIGINT"},
        {D, L, 8, 1, 97, 100, 0, "XML"},
        {D, Z, 8, 1, 97, 100, 0, "VARCHAR"},
        {D, Z, 8, 1, 97, 40000, 0, "CLOB"},
    });
}

// The same character limit, 10485760, is checked through EnterpriseDB editions 0, 1, -1 and 5 and
// through Greenplum, with TEXT from 10485761 on. Since those editions reach three different
// catalogs, a changed limit has to be changed in each of them.
TEST(TargetCatalogsInformix4glToIngres, EnterpriseDbAndGreenplumRows)
{
    const int32_t E = MVDB_DB_ENTERPRISEDB;
    const int32_t G = MVDB_DB_GREENPLUM;
    // Scale 1 pushes a 10-character id 1 to TEXT. Ids 48 and 49 differ, MONEY against NUMERIC,
    // although both cases use scale 4.
    ExpectRows({
        {E, 0, 0, 0, 0, 10485760, 0, "CHAR"},
        {E, 0, 0, 0, 0, 10485761, 0, "TEXT"},
        {E, 1, 0, 0, 6, 10485760, 0, "CHAR"},
        {E, 1, 0, 0, 6, 10485761, 0, "TEXT"},
        {E, -1, 0, 0, 1, 10485760, 0, "VARCHAR"},
        {E, -1, 0, 0, 1, 10485761, 0, "TEXT"},
        {E, 5, 0, 0, 3, 10485760, 0, "VARCHAR"},
        {G, -1, 0, 0, 7, 10485760, 0, "VARCHAR"},
        {G, 3, 4, 2, 8, 10485761, 0, "TEXT"},
        {G, 3, 4, 2, 7, 1073741824, 0, "TEXT"},
        {E, 0, 0, 0, 0, -1, 0, "TEXT"},
        {E, 1, 0, 0, 8, -1, 0, "TEXT"},
        {G, -1, 0, 0, 1, 10, 1, "TEXT"},
        {E, 0, 0, 0, 22, 40, 35, "DECIMAL"},
        {E, 0, 0, 0, 46, 26, 3, "TIMESTAMP"},
        {E, 0, 0, 0, 12, 30, 2, "INTEGER"},
        {E, 1, 0, 0, 48, 10, 4, "MONEY"},
        {E, 1, 0, 0, 49, 19, 4, "NUMERIC"},
        {E, -1, 0, 0, 2, 4000, 0, "VARCHAR"},
        {E, -1, 0, 0, 97, 20000000, 0, "TEXT"},
        {G, -1, 0, 0, 25, 1, 0, "VARCHAR"},
        {G, -1, 0, 0, 91, 36, 0, "CHAR"},
        {G, -1, 0, 0, 93, 8000, 0, "CHAR"},
        {E, 0, 0, 0, 99, 8, 0, "BYTEA"},
        {E, 0, 0, 0, 20, 100, 0, "BYTEA"},
        {E, 0, 0, 0, 24, 1, 0, "BOOLEAN"},
        {E, 0, 0, 0, 38, 53, 0, "DOUBLE PRECISION"},
        {E, 0, 0, 0, 47, 10, 0, "TIMESTAMP"},
        {E, 0, 0, 0, 51, 9, 0, "INTERVAL()"},
        {G, 0, 0, 0, 63, 12, 0, "INTERVAL()"},
        {G, 0, 0, 0, 76, 12, 0, "TIMESTAMP"},
        {G, 0, 0, 0, 64, 9, 0, "VARCHAR"},
    });
}

// The two products are expected to follow the same steps, so a chain may be split between them: id
// 0 is checked at 2000 and 2001 in Firebird (CHAR, then VARCHAR) and at 4000 and 4001 in InterBase
// (VARCHAR, then CLOB).
TEST(TargetCatalogsInformix4glToIngres, FirebirdAndInterbaseRows)
{
    const int32_t F = MVDB_DB_FIREBIRD;
    const int32_t I = MVDB_DB_INTERBASE;
    // National lengths are half the plain ones: id 6 leaves CHAR after 1000, where id 0 leaves it
    // after 2000. Past 2000, id 6 ends in NCLOB but id 7 in CLOB, also when the size is -1. Scale
    // 1 sends a length of 10 to those same last rows.
    ExpectRows({
        {F, -1, 0, 0, 0, 2000, 0, "CHAR"},      {F, -1, 0, 0, 0, 2001, 0, "VARCHAR"},
        {I, -1, 0, 0, 0, 4000, 0, "VARCHAR"},   {I, -1, 0, 0, 0, 4001, 0, "CLOB"},
        {F, -1, 0, 0, 1, 4000, 0, "VARCHAR"},   {F, -1, 0, 0, 1, 4001, 0, "CLOB"},
        {I, -1, 0, 0, 6, 1000, 0, "CHAR"},      {I, -1, 0, 0, 6, 1001, 0, "VARCHAR"},
        {F, -1, 0, 0, 6, 2001, 0, "NCLOB"},     {F, -1, 0, 0, 6, 1073741824, 0, "NCLOB"},
        {F, -1, 0, 0, 7, 2000, 0, "VARCHAR"},   {F, -1, 0, 0, 7, 2001, 0, "CLOB"},
        {F, -1, 0, 0, 14, 1, 0, "BLOB"},        {I, -1, 0, 0, 15, 100000, 0, "BLOB"},
        {F, -1, 0, 0, 0, -1, 0, "CLOB"},        {F, -1, 0, 0, 6, -1, 0, "NCLOB"},
        {I, -1, 0, 0, 7, -1, 0, "CLOB"},        {I, -1, 0, 0, 25, -1, 0, "CLOB"},
        {F, -1, 0, 0, 22, 40, 2, "DECIMAL"},    {F, -1, 0, 0, 29, 3, 0, "SMALLINT"},
        {F, -1, 0, 0, 0, 10, 1, "CLOB"},        {F, -1, 0, 0, 6, 10, 1, "NCLOB"},
        {I, -1, 0, 0, 14, 10, 1, "BLOB"},       {F, -1, 0, 0, 32, 19, 0, "NUMERIC"},
        {F, -1, 0, 0, 49, 19, 4, "NUMERIC"},    {F, -1, 0, 0, 40, 53, 2, "DOUBLE PRECISION"},
        {I, -1, 0, 0, 42, 8, 0, "TIMESTAMP"},   {I, -1, 0, 0, 45, 16, 0, "TIMESTAMP"},
        {F, -1, 0, 0, 46, 26, 12, "TIMESTAMP"}, {F, -1, 0, 0, 25, 1, 0, "VARCHAR"},
        {F, -1, 0, 0, 12, 4000, 0, "VARCHAR"},  {F, -1, 0, 0, 20, 4001, 0, "CLOB"},
        {F, -1, 0, 0, 91, 100, 0, "CHAR"},      {F, -1, 0, 0, 57, 28, 0, "CHAR"},
        {F, -1, 0, 0, 47, 10, 0, "DATE"},       {F, -1, 2, 5, 1, 4000, 0, "VARCHAR"},
        {I, 2, 7, 5, 1, 4001, 0, "CLOB"},
    });
}

// Id 2 has two rows with the same text, told apart by MaxSize 0 and 32672. Size 0 takes the first.
// Size 1 is too long for it, and size 0 with scale 1 fails on scale, so both take the second.
// Sizes 40000 and -1 fit neither row and still get the second, which shows that the last row of an
// id answers when nothing fits.
TEST(TargetCatalogsInformix4glToIngres, HirdbRows)
{
    const int32_t H = MVDB_DB_HIRDB;
    // The last row differs by id: id 1 overflows from LONG VARCHAR to BINARY, id 7 to DBCLOB, and
    // ids 14 and 15 to BLOB. Id 0 has a single row, so 40000 is still MCHAR. Among the integers,
    // ids 12, 29 and 30 are INT but id 31 is DEC.
    ExpectRows({
        {H, -1, 0, 0, 0, 40000, 0, "MCHAR"},
        {H, -1, 0, 0, 1, 32672, 0, "MVARCHAR"},
        {H, -1, 0, 0, 1, 32673, 0, "LONG VARCHAR"},
        {H, -1, 0, 0, 1, 32700, 0, "LONG VARCHAR"},
        {H, -1, 0, 0, 1, 32701, 0, "BINARY"},
        {H, -1, 0, 0, 2, 0, 0, "MVARCHAR", 0},
        {H, -1, 0, 0, 2, 1, 0, "MVARCHAR", 32672},
        {H, -1, 0, 0, 2, 40000, 0, "MVARCHAR", 32672},
        {H, -1, 0, 0, 2, 0, 1, "MVARCHAR", 32672},
        {H, -1, 0, 0, 3, 32700, 0, "LONG VARCHAR"},
        {H, -1, 0, 0, 3, 32701, 0, "BINARY"},
        {H, -1, 0, 0, 6, 127, 0, "MCHAR", 127},
        {H, -1, 0, 0, 6, 128, 0, "MCHAR", 16336},
        {H, -1, 0, 0, 6, 16337, 0, "LONG VARGRAPHIC"},
        {H, -1, 0, 0, 6, 16351, 0, "DBCLOB"},
        {H, -1, 0, 0, 6, 1073741824, 0, "DBCLOB"},
        {H, -1, 0, 0, 7, 16336, 0, "MVARCHAR"},
        {H, -1, 0, 0, 7, 16350, 0, "LONG VARGRAPHIC"},
        {H, -1, 0, 0, 7, 16351, 0, "DBCLOB"},
        {H, -1, 0, 0, 14, 254, 0, "CHAR() FOR BIT DATA"},
        {H, -1, 0, 0, 14, 255, 0, "VARCHAR() FOR BIT DATA"},
        {H, -1, 0, 0, 14, 32673, 0, "BLOB"},
        {H, -1, 0, 0, 15, 32672, 0, "BINARY"},
        {H, -1, 0, 0, 15, 32673, 0, "BLOB"},
        {H, -1, 0, 0, 8, 1, 0, "BINARY"},
        {H, -1, 0, 0, 18, 1, 0, "BINARY"},
        {H, -1, 0, 0, 21, 1, 0, "BINARY"},
        {H, -1, 0, 0, 20, 1, 0, "BLOB"},
        {H, -1, 0, 0, 1, -1, 0, "BINARY"},
        {H, -1, 0, 0, 2, -1, 0, "MVARCHAR", 32672},
        {H, -1, 0, 0, 7, -1, 0, "DBCLOB"},
        {H, -1, 0, 0, 14, -1, 0, "BLOB"},
        {H, -1, 0, 0, 25, -1, 0, "BINARY"},
        {H, -1, 0, 0, 3, 10, 1, "BINARY"},
        {H, -1, 0, 0, 6, 10, 1, "DBCLOB"},
        {H, -1, 0, 0, 15, 10, 1, "BLOB"},
        {H, -1, 0, 0, 22, 60, -100, "DEC"},
        {H, -1, 0, 0, 12, 20, 2, "INT"},
        {H, -1, 0, 0, 29, 3, 0, "INT"},
        {H, -1, 0, 0, 30, 5, 0, "INT"},
        {H, -1, 0, 0, 31, 10, 0, "DEC"},
        {H, -1, 0, 0, 46, 26, 3, "TIMESTAMP"},
        {H, -1, 0, 0, 52, 12, 0, "INTERVAL YEAR TO DAY"},
        {H, -1, 0, 0, 57, 28, 0, "INTERVAL HOUR TO SECOND"},
        {H, -1, 0, 0, 25, 32673, 0, "LONG VARCHAR"},
        {H, -1, 0, 0, 69, 100, 3, "MVARCHAR"},
        {H, 0, 9, 0, 1, 32672, 0, "MVARCHAR"},
    });
}

// Only the national ids change with length here: 6, 7 and 8 turn into TEXT at 32709, one past
// their limit. Ids 0 and 1 keep CHAR and VARCHAR at 40000 and 100000. Ids 32 and 36 look alike but
// expect LARGEINT and BIGINT.
TEST(TargetCatalogsInformix4glToIngres, HpNonStopRows)
{
    const int32_t N = MVDB_DB_HPNonStop;
    ExpectRows({
        {N, -1, 0, 0, 6, 32708, 0, "NCHAR"},
        {N, -1, 0, 0, 6, 32709, 0, "TEXT"},
        {N, -1, 0, 0, 6, 1073741824, 0, "TEXT"},
        {N, -1, 0, 0, 6, -1, 0, "TEXT"},
        {N, -1, 0, 0, 7, 32708, 0, "NCHAR VARYING"},
        {N, -1, 0, 0, 7, 32709, 0, "TEXT"},
        {N, -1, 0, 0, 8, 32708, 0, "NCHAR VARYING"},
        {N, -1, 0, 0, 8, 32709, 0, "TEXT"},
        {N, -1, 0, 0, 7, 10, 1, "TEXT"},
        {N, -1, 0, 0, 0, 40000, 0, "CHAR"},
        {N, -1, 0, 0, 1, 100000, 0, "VARCHAR"},
        {N, -1, 0, 0, 3, 100000, 0, "VARCHAR"},
        {N, -1, 0, 0, 15, 100000, 0, "VARCHAR"},
        {N, -1, 0, 0, 18, 100000, 0, "VARCHAR"},
        {N, -1, 0, 0, 14, 10, 0, "CHAR"},
        {N, -1, 0, 0, 23, 200, 40, "NUMERIC"},
        {N, -1, 0, 0, 22, 10, 2, "NUMERIC"},
        {N, -1, 0, 0, 46, 26, 9, "TIMESTAMP"},
        {N, -1, 0, 0, 49, 19, 2, "NUMERIC"},
        {N, -1, 0, 0, 48, 10, 4, "MONEY"},
        {N, -1, 0, 0, 91, 100, 0, "VARCHAR"},
        {N, -1, 0, 0, 12, 9, 0, "VARCHAR"},
        {N, -1, 0, 0, 20, 100000, 0, "VARCHAR"},
        {N, -1, 0, 0, 93, 10, 0, "VARCHAR"},
        {N, -1, 0, 0, 32, 19, 0, "LARGEINT"},
        {N, -1, 0, 0, 36, 20, 0, "BIGINT"},
        {N, -1, 0, 0, 33, 3, 0, "SMALLINT"},
        {N, -1, 0, 0, 34, 5, 0, "SMALLINT"},
        {N, -1, 0, 0, 47, 19, 0, "TIMESTAMP"},
        {N, -1, 0, 0, 51, 9, 0, "INTERVAL YEAR()"},
        {N, -1, 0, 0, 57, 28, 3, "INTERVAL DAY() TO SECOND"},
        {N, -1, 0, 0, 63, 12, 0, "INTERVAL SECOND()"},
        {N, 0, 3, 2, 6, 32709, 0, "TEXT"},
    });
}

// Bounded character rows end at 255, and from 256 the plain ids give CLOB and the national ones
// NCLOB. Length 0 still counts as bounded and gives CHAR. Ids 3 and 8 are large objects even at
// length 1, while id 20 takes the VARCHAR and CLOB steps of id 1.
TEST(TargetCatalogsInformix4glToIngres, HtmlRowsAreTheGenericRows)
{
    const int32_t H = MVDB_DB_HTML;
    ExpectRows({
        {H, -1, 0, 0, 0, 0, 0, "CHAR"},         {H, -1, 0, 0, 0, 255, 0, "CHAR"},
        {H, -1, 0, 0, 0, 256, 0, "CLOB"},       {H, -1, 0, 0, 1, 255, 0, "VARCHAR"},
        {H, -1, 0, 0, 1, 256, 0, "CLOB"},       {H, -1, 0, 0, 6, 255, 0, "NCHAR"},
        {H, -1, 0, 0, 6, 256, 0, "NCLOB"},      {H, -1, 0, 0, 7, 255, 0, "NVARCHAR"},
        {H, -1, 0, 0, 7, 256, 0, "NCLOB"},      {H, -1, 0, 0, 1, 10, 1, "CLOB"},
        {H, -1, 0, 0, 7, 10, 1, "NCLOB"},       {H, -1, 0, 0, 6, -1, 0, "NCLOB"},
        {H, -1, 0, 0, 12, -1, 0, "CLOB"},       {H, -1, 0, 0, 3, 1, 0, "CLOB"},
        {H, -1, 0, 0, 8, 1, 0, "NCLOB"},        {H, -1, 0, 0, 14, 1, 0, "BIT"},
        {H, -1, 0, 0, 15, 1, 0, "BIT VARYING"}, {H, -1, 0, 0, 18, 1, 0, "BLOB"},
        {H, -1, 0, 0, 22, 38, 30, "DECIMAL"},   {H, -1, 0, 0, 46, 26, 3, "TIMESTAMP"},
        {H, -1, 0, 0, 49, 19, 2, "DECIMAL"},    {H, -1, 0, 0, 32, 20, 0, "DOUBLE PRECISION"},
        {H, -1, 0, 0, 20, 255, 0, "VARCHAR"},   {H, -1, 0, 0, 20, 256, 0, "CLOB"},
        {H, -1, 0, 0, 47, 10, 0, "TIMESTAMP"},  {H, 3, 2, 1, 1, 256, 0, "CLOB"},
    });
}

// The character limits equal those of the Informix 4GL catalog, but the two lists are not copies.
// Id 25 is BOOLEAN here and VARCHAR there, and id 57 ends in FRACTION() here and in SECOND there.
// Carrying a row over from one to the other would break these cases.
TEST(TargetCatalogsInformix4glToIngres, InformixRows)
{
    const int32_t X = MVDB_DB_INFORMIX;
    // For id 46 SECOND needs a size from 0 to 26 and a scale of exactly 0. Size 27 or -1, or scale
    // 1, 9 or -1, gives FRACTION(). Id 2 ignores scale where id 6 does not: 100 with scale 3 stays
    // VARCHAR, while id 6 with 10 and scale 1 becomes CLOB.
    ExpectRows({
        {X, -1, 0, 0, 0, 32767, 0, "CHAR"},
        {X, -1, 0, 0, 0, 32768, 0, "CLOB"},
        {X, -1, 0, 0, 6, 32767, 0, "NCHAR"},
        {X, -1, 0, 0, 6, 32768, 0, "CLOB"},
        {X, -1, 0, 0, 1, 255, 0, "VARCHAR"},
        {X, -1, 0, 0, 1, 256, 0, "LVARCHAR"},
        {X, -1, 0, 0, 1, 32739, 0, "LVARCHAR"},
        {X, -1, 0, 0, 1, 32740, 0, "CLOB"},
        {X, -1, 0, 0, 3, 1, 0, "LVARCHAR"},
        {X, -1, 0, 0, 3, 32740, 0, "CLOB"},
        {X, -1, 0, 0, 7, 255, 0, "NVARCHAR"},
        {X, -1, 0, 0, 7, 256, 0, "LVARCHAR"},
        {X, -1, 0, 0, 7, 16350, 0, "LVARCHAR"},
        {X, -1, 0, 0, 7, 16351, 0, "CLOB"},
        {X, -1, 0, 0, 8, 16350, 0, "LVARCHAR"},
        {X, -1, 0, 0, 8, 16351, 0, "CLOB"},
        {X, -1, 0, 0, 3, -1, 0, "CLOB"},
        {X, -1, 0, 0, 6, 10, 1, "CLOB"},
        {X, -1, 0, 0, 8, 1073741824, 0, "CLOB"},
        {X, -1, 0, 0, 46, 0, 0, "DATETIME YEAR TO SECOND"},
        {X, -1, 0, 0, 46, 26, 0, "DATETIME YEAR TO SECOND"},
        {X, -1, 0, 0, 46, 27, 0, "DATETIME YEAR TO FRACTION()"},
        {X, -1, 0, 0, 46, -1, 0, "DATETIME YEAR TO FRACTION()"},
        {X, -1, 0, 0, 46, 10, 1, "DATETIME YEAR TO FRACTION()"},
        {X, -1, 0, 0, 46, 10, 9, "DATETIME YEAR TO FRACTION()"},
        {X, -1, 0, 0, 46, 10, -1, "DATETIME YEAR TO FRACTION()"},
        {X, -1, 0, 0, 22, 40, 35, "DECIMAL"},
        {X, -1, 0, 0, 12, 20, 3, "INTEGER"},
        {X, -1, 0, 0, 14, 255, 0, "BLOB"},
        {X, -1, 0, 0, 15, 1000, 0, "BLOB"},
        {X, -1, 0, 0, 48, 10, 4, "DECIMAL"},
        {X, -1, 0, 0, 49, 19, 4, "MONEY"},
        {X, -1, 0, 0, 42, 8, 0, "DATETIME YEAR TO FRACTION()"},
        {X, -1, 0, 0, 45, 16, 0, "DATETIME YEAR TO FRACTION()"},
        {X, -1, 0, 0, 47, 10, 0, "DATETIME YEAR TO SECOND"},
        {X, -1, 0, 0, 24, 1, 0, "SMALLINT"},
        {X, -1, 0, 0, 25, 1, 0, "BOOLEAN"},
        {X, -1, 0, 0, 91, 36, 0, "CHAR"},
        {X, -1, 0, 0, 93, 8000, 0, "BYTE"},
        {X, -1, 0, 0, 99, 8, 0, "BYTE"},
        {X, -1, 0, 0, 32, 19, 0, "INT8"},
        {X, -1, 0, 0, 36, 20, 0, "INT8"},
        {X, -1, 0, 0, 40, 53, 0, "DOUBLE PRECISION"},
        {X, -1, 0, 0, 2, 100, 0, "VARCHAR"},
        {X, -1, 0, 0, 2, 100, 3, "VARCHAR"},
        {X, -1, 0, 0, 2, 4000, 0, "LVARCHAR"},
        {X, -1, 0, 0, 20, 2147483647, 0, "CLOB"},
        {X, -1, 0, 0, 97, 2147483647, 0, "CLOB"},
        {X, -1, 0, 0, 39, 7, 0, "VARCHAR"},
        {X, -1, 0, 0, 57, 28, 0, "INTERVAL DAY() TO FRACTION()"},
        {X, -1, 0, 0, 60, 25, 0, "INTERVAL HOUR() TO SECOND"},
        {X, -1, 0, 0, 64, 9, 0, "DATETIME YEAR TO YEAR"},
        {X, -1, 0, 0, 76, 9, 0, "DATETIME YEAR TO FRACTION()"},
        {X, -1, 0, 0, 90, 9, 0, "DATETIME SECOND TO FRACTION()"},
        {X, 0, 11, 70, 1, 256, 0, "LVARCHAR"},
    });
}

// Text ids climb through up to four rows. Id 0 is CHAR to 255, TEXT to 65535, MEDIUMTEXT from
// 65536 and LONGTEXT from 16777216. Ids 6 and 8 switch at half those larger lengths, 32768 and
// 8388608. Id 7 stays NATIONAL VARCHAR up to 65535, then goes straight to MEDIUMTEXT.
TEST(TargetCatalogsInformix4glToIngres, IngresRows)
{
    const int32_t G = MVDB_DB_INGRES;
    // Numeric ids fall to a wider type when either number leaves its range. Id 22 is DECIMAL for
    // precision 65 with scale 0 or 65, and DOUBLE for precision 66 or for scale -1 or 66. Id 12 is
    // MEDIUMINT up to 8 digits, but 5 digits with scale 2 give INT. Id 24 is BOOLEAN for sizes 0
    // and 1 with scale 0, otherwise BOOL.
    ExpectRows({
        {G, -1, 0, 0, 0, 255, 0, "CHAR"},
        {G, -1, 0, 0, 0, 256, 0, "TEXT"},
        {G, -1, 0, 0, 0, 65535, 0, "TEXT"},
        {G, -1, 0, 0, 0, 65536, 0, "MEDIUMTEXT"},
        {G, -1, 0, 0, 0, 16777216, 0, "LONGTEXT"},
        {G, -1, 0, 0, 0, 2147483647, 0, "LONGTEXT"},
        {G, -1, 0, 0, 0, -1, 0, "LONGTEXT"},
        {G, -1, 0, 0, 1, 65535, 0, "VARCHAR"},
        {G, -1, 0, 0, 1, 65536, 0, "MEDIUMTEXT"},
        {G, -1, 0, 0, 1, 16777216, 0, "LONGTEXT"},
        {G, -1, 0, 0, 3, 255, 0, "TINYTEXT"},
        {G, -1, 0, 0, 3, 256, 0, "TEXT"},
        {G, -1, 0, 0, 3, 65536, 0, "MEDIUMTEXT"},
        {G, -1, 0, 0, 3, 16777216, 0, "LONGTEXT"},
        {G, -1, 0, 0, 6, 255, 0, "NATIONAL CHAR"},
        {G, -1, 0, 0, 6, 256, 0, "TEXT"},
        {G, -1, 0, 0, 6, 32767, 0, "TEXT"},
        {G, -1, 0, 0, 6, 32768, 0, "MEDIUMTEXT"},
        {G, -1, 0, 0, 6, 8388607, 0, "MEDIUMTEXT"},
        {G, -1, 0, 0, 6, 8388608, 0, "LONGTEXT"},
        {G, -1, 0, 0, 6, 1073741824, 0, "LONGTEXT"},
        {G, -1, 0, 0, 7, 65535, 0, "NATIONAL VARCHAR"},
        {G, -1, 0, 0, 7, 65536, 0, "MEDIUMTEXT"},
        {G, -1, 0, 0, 7, 8388608, 0, "LONGTEXT"},
        {G, -1, 0, 0, 8, 32767, 0, "TEXT"},
        {G, -1, 0, 0, 8, 32768, 0, "MEDIUMTEXT"},
        {G, -1, 0, 0, 8, 8388608, 0, "LONGTEXT"},
        {G, -1, 0, 0, 14, 255, 0, "BINARY"},
        {G, -1, 0, 0, 14, 256, 0, "BLOB"},
        {G, -1, 0, 0, 14, 65536, 0, "MEDIUMBLOB"},
        {G, -1, 0, 0, 14, 16777216, 0, "LONGBLOB"},
        {G, -1, 0, 0, 15, 255, 0, "VARBINARY"},
        {G, -1, 0, 0, 15, 256, 0, "BLOB"},
        {G, -1, 0, 0, 18, 255, 0, "TINYBLOB"},
        {G, -1, 0, 0, 18, 16777216, 0, "LONGBLOB"},
        {G, -1, 0, 0, 0, 10, 1, "LONGTEXT"},
        {G, -1, 0, 0, 8, 10, 1, "LONGTEXT"},
        {G, -1, 0, 0, 14, 10, 1, "LONGBLOB"},
        {G, -1, 0, 0, 18, 10, 1, "LONGBLOB"},
        {G, -1, 0, 0, 22, 65, 0, "DECIMAL"},
        {G, -1, 0, 0, 22, 65, 65, "DECIMAL"},
        {G, -1, 0, 0, 22, 66, 0, "DOUBLE"},
        {G, -1, 0, 0, 22, 10, -1, "DOUBLE"},
        {G, -1, 0, 0, 22, 10, 66, "DOUBLE"},
        {G, -1, 0, 0, 23, 65, 2, "NUMERIC"},
        {G, -1, 0, 0, 23, 66, 2, "DOUBLE"},
        {G, -1, 0, 0, 24, 0, 0, "BOOLEAN"},
        {G, -1, 0, 0, 24, 1, 0, "BOOLEAN"},
        {G, -1, 0, 0, 24, 2, 0, "BOOL"},
        {G, -1, 0, 0, 24, 1, 1, "BOOL"},
        {G, -1, 0, 0, 25, 1, 0, "VARCHAR"},
        {G, -1, 0, 0, 31, 8, 0, "MEDIUMINT"},
        {G, -1, 0, 0, 31, 9, 0, "INT"},
        {G, -1, 0, 0, 31, 5, 1, "INT"},
        {G, -1, 0, 0, 12, 8, 0, "MEDIUMINT"},
        {G, -1, 0, 0, 12, 9, 0, "INT"},
        {G, -1, 0, 0, 12, 5, 2, "INT"},
        {G, -1, 0, 0, 9, 1000, 0, "NATIONAL CHAR"},
        {G, -1, 0, 0, 10, 1000, 0, "NATIONAL VARCHAR"},
        {G, -1, 0, 0, 20, 1, 0, "LONGBLOB"},
        {G, -1, 0, 0, 98, 1, 0, "LONGTEXT"},
        {G, -1, 0, 0, 29, 5, 0, "TINYINT"},
        {G, -1, 0, 0, 35, 10, 0, "INT UNSIGNED"},
        {G, -1, 0, 0, 46, 26, 3, "DATETIME"},
        {G, -1, 0, 0, 48, 10, 2, "DECIMAL"},
        {G, -1, 0, 0, 49, 19, 2, "DECIMAL"},
        {G, -1, 0, 0, 93, 10000, 0, "BLOB"},
        {G, -1, 0, 0, 91, 36, 0, "CHAR"},
        {G, -1, 0, 0, 99, 8, 0, "BINARY"},
        {G, -1, 0, 0, 41, 10, 0, "DATE"},
        {G, -1, 0, 0, 42, 8, 0, "TIME"},
        {G, -1, 0, 0, 45, 16, 0, "DATETIME"},
        {G, -1, 0, 0, 47, 10, 0, "DATETIME"},
        {G, -1, 0, 0, 66, 16, 0, "DATE"},
        {G, -1, 0, 0, 68, 16, 0, "DATETIME"},
        {G, -1, 0, 0, 69, 16, 0, "DATETIME"},
        {G, -1, 0, 0, 76, 12, 0, "DATETIME"},
        {G, -1, 0, 0, 51, 9, 0, "CHAR"},
        {G, -1, 0, 0, 63, 12, 0, "CHAR"},
        {G, -1, 0, 0, 73, 8, 0, "VARCHAR"},
        {G, -1, 0, 0, 2, 4000, 0, "VARCHAR"},
        {G, -1, 0, 0, 2, 65536, 3, "MEDIUMTEXT"},
        {G, -1, 0, 0, 26, 18, 0, "VARCHAR"},
        {G, -1, 0, 0, 97, 2147483647, 0, "LONGTEXT"},
        {G, 4, 10, 2, 0, 256, 0, "TEXT"},
    });
}

// FirstById and LastById give the list positions where the rows of an id begin and end. HiRDB id 2
// spans 4 to 5, its two MVARCHAR rows. Positions count from the start of the whole list, so
// inserting a row shifts the numbers of each id after it: a new row near the top of Ingres would
// move id 24 away from 41 and 42.
TEST(TargetCatalogsInformix4glToIngres, IdMapsSpanEachIdsRows)
{
    struct
    {
        int32_t dbms, typeId;
        // Both ends are inclusive: HiRDB id 0 has one row, so first and last are both 0.
        size_t first, last; // list positions
    } const cases[] = {
        {MVDB_DB_HIRDB, 2, 4, 5},  {MVDB_DB_HIRDB, 6, 8, 11},    {MVDB_DB_HIRDB, 0, 0, 0},
        {MVDB_DB_INGRES, 0, 0, 3}, {MVDB_DB_INGRES, 24, 41, 42}, {MVDB_DB_HTML, 7, 7, 8},
    };
    for (const auto& c : cases)
    {
        const TargetTypeCatalog* catalog = FindTargetTypeCatalog(Key(c.dbms, -1, 0, 0));
        // Fatal because the next lines dereference the pointer.
        ASSERT_NE(catalog, nullptr);
        // Checked before at(), which throws on a missing id; this way the failure names the
        // product and the id instead.
        ASSERT_EQ(catalog->FirstById.count(c.typeId), 1u) << c.dbms << "/" << c.typeId;
        EXPECT_EQ(catalog->FirstById.at(c.typeId), c.first) << c.dbms << "/" << c.typeId;
        EXPECT_EQ(catalog->LastById.at(c.typeId), c.last) << c.dbms << "/" << c.typeId;
    }
}

// Checks the row lists themselves, without a lookup, for the rules the other tests lean on: the
// rows of an id stand together, they run from small to large MaxSize, their scale range is not
// inverted, and each catalog has a row for id 1.
TEST(TargetCatalogsInformix4glToIngres, RowsKeepTheCatalogInvariants)
{
    std::vector<TargetCatalogDef> defs;
    // Fills the list straight from the definitions, so a catalog that no key selects is still
    // checked.
    AppendTargetCatalogsInformix4glToIngres(defs);
    // Adding or removing a catalog means changing this number. Without it, an empty list would
    // pass, as the loop below would have nothing to check.
    ASSERT_EQ(defs.size(), 20u);
    for (const TargetCatalogDef& def : defs)
    {
        bool hasVarchar = false;
        // Ids whose first row has been seen, including the one being read. With ids 0, 0, 1, 0 the
        // fourth row starts a new run of an id already listed, and that is reported.
        std::vector<int32_t> closedIds;
        for (size_t i = 0; i < def.Rows.count; ++i)
        {
            const TargetTypeRecord& row = def.Rows.rows[i];
            hasVarchar = hasVarchar || row.TypeId == 1;
            // An inverted range would accept no scale at all, leaving a row that cannot be matched
            // by scale.
            EXPECT_LE(row.MinScale, row.MaxScale) << def.Builder << " row " << i;
            EXPECT_NE(row.Name, nullptr) << def.Builder << " row " << i;
            // True at the first row of each run. The test for i == 0 has to come first, since i -
            // 1 would wrap around for an unsigned index.
            if (i == 0 || def.Rows.rows[i - 1].TypeId != row.TypeId)
            {
                // FirstById and LastById can describe an id only as one unbroken span, so a second
                // run of the same id would pull foreign rows into it.
                EXPECT_EQ(std::count(closedIds.begin(), closedIds.end(), row.TypeId), 0)
                    << def.Builder << ": rows of id " << row.TypeId << " do not stand together";
                closedIds.push_back(row.TypeId);
                // The first row of a run has no predecessor of the same id, and sizes of different
                // ids are not comparable.
                continue;
            }
            // Ascending order puts the tightest row first: in HiRDB, id 6 at size 127 must get the
            // 127 row although the 16336 row would hold it too. Compared as unsigned, a MaxSize of
            // -1 becomes 4294967295, so an unbounded row has to come last. Equal sizes are
            // allowed.
            EXPECT_LE(static_cast<uint32_t>(def.Rows.rows[i - 1].MaxSize), static_cast<uint32_t>(row.MaxSize))
                << def.Builder << " row " << i;
        }
        // The row tests expect ids such as 2 in Access to get the texts of id 1, so each catalog
        // must have at least one row for it.
        EXPECT_TRUE(hasVarchar) << def.Builder;
    }
}
