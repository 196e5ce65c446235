// Shape of the source catalogs: every key registered once with its row table and row count,
// the field rules every row keeps, and the row sets that are variants of one another.
#include "CatalogDefs.h"
#include "../source/SourceTypeTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Checks the catalogs as they are defined, without going through the registry's look-ups.
// Registered collects the definitions from AppendSourceCatalogs, and kExpected lists the keys, row
// tables and counts they must match. DistinctTables cuts the definitions down to one entry per
// table for the field rules, while NonSynonyms and SameRow work on the row arrays themselves. Many
// keys share a table, and some tables repeat another one with small differences, so the last test
// compares those position by position.
struct ExpectedCatalog
{
    int32_t DbmsType;
    // -1 is the entry for the type as a whole. 3/1 beside 3/-1 gives one edition its own table,
    // while 8/0 and 8/1 use the same rows as 8/-1.
    int32_t SubType;
    // Compared as an address, so a key bound to another table fails even if the rows are equal.
    const SourceTypeRecord* Rows;
    size_t Count;
};

// Every registered key with its rows; the counts are those the catalogs are defined with.
const ExpectedCatalog kExpected[] = {
    {0, -1, Db2SourceTypes, 29},
    {1, -1, OracleSourceTypes, 70},
    {2, -1, MssqlSourceTypes, 38},
    {3, 1, SybaseAseSourceTypes, 39},
    {3, -1, SybaseSourceTypes, 39},
    {4, -1, MysqlSourceTypes, 42},
    {5, -1, PervasiveSourceTypes, 30},
    {6, -1, InformixSourceTypes, 76},
    {7, -1, PostgresSourceTypes, 52},
    {8, -1, PostgresFamilySourceTypes, 41},
    {8, 0, PostgresFamilySourceTypes, 41},
    {8, 1, PostgresFamilySourceTypes, 41},
    {9, -1, PostgresFamilySourceTypes, 41},
    {10, -1, HirdbSourceTypes, 40},
    {11, -1, AnsiSourceTypes, 60},
    {12, -1, AccessSourceTypes, 60},
    {13, -1, PostgresStyleSourceTypes, 39},
    {14, -1, PostgresStyleSourceTypes, 39},
    {15, -1, VbSourceTypes, 8},
    {16, -1, VbNetSourceTypes, 8},
    {17, -1, CSharpSourceTypes, 9},
    {19, -1, NeoviewSourceTypes, 57},
    {20, -1, GenericSqlSourceTypes, 47},
    {21, -1, GenericSqlSourceTypes, 47},
    {22, -1, GenericSqlSourceTypes, 47},
    {23, -1, NetezzaSourceTypes, 40},
    {24, -1, HpNonStopSourceTypes, 47},
    {25, -1, VerticaSourceTypes, 47},
    {26, -1, GenericSqlSourceTypes, 47},
    {27, -1, TeradataSourceTypes, 45},
    {28, -1, InterbaseFirebirdSourceTypes, 29},
    {29, -1, InterbaseFirebirdSourceTypes, 29},
    {30, -1, SapHanaSourceTypes, 36},
    {31, -1, MssqlSourceTypes, 38},
    {32, -1, PostgresFamilySourceTypes, 41},
    {33, -1, ProgressSqlSourceTypes, 21},
    {34, -1, ProgressSqlSourceTypes, 21},
    {35, -1, MysqlSourceTypes, 42},
    {42, -1, JavaSourceTypes, 17},
    {43, -1, CppSourceTypes, 12},
    {45, -1, Informix4glSourceTypes, 75},
    {46, -1, ProgressSqlSourceTypes, 21},
    {47, -1, FourDSourceTypes, 25},
    {48, -1, PostgresStyleSourceTypes, 39},
    {53, -1, GenericSqlSourceTypes, 47},
    {54, -1, SasSourceTypes, 41},
    {57, -1, GenericSqlSourceTypes, 47},
    {58, -1, GenericSqlSourceTypes, 47},
    {59, -1, GenericSqlSourceTypes, 47},
    {60, -1, GenericSqlSourceTypes, 47},
    {61, -1, SqlBaseSourceTypes, 54},
    {62, -1, GenericSqlSourceTypes, 47},
    {63, -1, GenericSqlSourceTypes, 47},
    {64, -1, GenericSqlSourceTypes, 47},
    {66, -1, GenericSqlSourceTypes, 47},
    {67, -1, GenericSqlSourceTypes, 47},
    {68, -1, GenericSqlSourceTypes, 47},
    {69, -1, GenericSqlSourceTypes, 47},
    {70, -1, GenericSqlSourceTypes, 47},
    {71, -1, JavaSourceTypes, 17},
    {72, -1, SqrSourceTypes, 21},
    {73, -1, VbSourceTypes, 8},
    {75, -1, FourDSourceTypes, 25},
    {76, -1, GenericSqlSourceTypes, 47},
    {77, -1, GenericSqlSourceTypes, 47},
    {79, -1, CppSourceTypes, 12},
    {80, -1, CppSourceTypes, 12},
    {81, -1, JavaSourceTypes, 17},
    {82, -1, CSharpSourceTypes, 9},
    {83, -1, CSharpSourceTypes, 9},
    {84, -1, GenericSqlSourceTypes, 47},
};

// Starts from an empty vector on each call, so each test works on its own list.
std::vector<SourceCatalogDef> Registered()
{
    std::vector<SourceCatalogDef> defs;
    AppendSourceCatalogs(defs);
    return defs;
}

// Each distinct row table once, for the row-level checks.
std::vector<RowTable<SourceTypeRecord>> DistinctTables()
{
    std::vector<RowTable<SourceTypeRecord>> out;
    // The address of the first row identifies a table. Keys 8/-1, 8/0, 8/1, 9/-1 and 32/-1 share
    // one, so a bad row in it is reported once and not five times.
    std::set<const SourceTypeRecord*> seen;
    for (const SourceCatalogDef& def : Registered())
        if (seen.insert(def.Rows.rows).second)
            out.push_back(def.Rows);
    return out;
}

// Texts are compared by content, since equal strings in two tables may have different addresses;
// none of them may be null. A field added to the record has to be added here too, or the variant
// test will not notice a difference in it.
bool SameRow(const SourceTypeRecord& a, const SourceTypeRecord& b)
{
    return a.TypeId == b.TypeId && std::strcmp(a.Name, b.Name) == 0 && a.MaxSize == b.MaxSize &&
           a.SizeKind == b.SizeKind && a.MaxLeadingPrecision == b.MaxLeadingPrecision &&
           a.HasLeadingPrecision == b.HasLeadingPrecision && a.MinScale == b.MinScale &&
           a.MaxScale == b.MaxScale && a.HasScale == b.HasScale && a.FixedPrecScale == b.FixedPrecScale &&
           std::strcmp(a.CreateParams, b.CreateParams) == 0 && a.IsSynonym == b.IsSynonym;
}

// Takes the array by reference so that N is its real length; a plain pointer to rows would not fit
// the parameter.
template <size_t N> size_t NonSynonyms(const SourceTypeRecord (&rows)[N])
{
    size_t n = 0;
    for (const SourceTypeRecord& r : rows)
        n += r.IsSynonym ? 0 : 1;
    return n;
}
} // namespace

TEST(SourceCatalogTables, EveryKeyRegisteredOnceWithItsRows)
{
    const std::vector<SourceCatalogDef> defs = Registered();
    // Holds pointers into defs, so defs must stay alive and unchanged while the map is used.
    std::map<std::pair<int32_t, int32_t>, const SourceCatalogDef*> byKey;
    for (const SourceCatalogDef& def : defs)
        EXPECT_TRUE(byKey.emplace(std::make_pair(def.DbmsType, def.SubType), &def).second)
            << "key registered twice: " << def.DbmsType << "/" << def.SubType;

    // When no key is registered twice and each expected key is found, equal counts also rule out a
    // registered key that kExpected lacks.
    EXPECT_EQ(std::size(kExpected), defs.size());
    for (const ExpectedCatalog& e : kExpected)
    {
        const auto it = byKey.find({e.DbmsType, e.SubType});
        // Ends the test on a missing key, because the two checks below dereference the iterator.
        ASSERT_NE(it, byKey.end()) << "missing catalog " << e.DbmsType << "/" << e.SubType;
        EXPECT_EQ(e.Rows, it->second->Rows.rows) << e.DbmsType << "/" << e.SubType;
        EXPECT_EQ(e.Count, it->second->Rows.count) << e.DbmsType << "/" << e.SubType;
    }
}

TEST(SourceCatalogTables, IdsWithoutCatalogStayUnregistered)
{
    std::set<int32_t> ids;
    for (const SourceCatalogDef& def : Registered())
        ids.insert(def.DbmsType);
    // A selection of ids. Another gap that gets filled, such as 44, shows up in the key count of
    // the test above.
    for (int32_t id : {18, 36, 40, 65, 74, 78})
        EXPECT_EQ(0u, ids.count(id)) << id;
}

TEST(SourceCatalogTables, RowsKeepTheFieldRules)
{
    // A comma separates values inside one pair of parentheses and a semicolon moves on to the next
    // pair: "LEADING PRECISION;SCALE" fills both pairs of INTERVAL DAY() TO FRACTION().
    const std::set<std::string> patterns = {"",
                                            "LENGTH",
                                            "PRECISION",
                                            "PRECISION,SCALE",
                                            "SCALE",
                                            "LEADING PRECISION",
                                            "LEADING PRECISION;SCALE"};
    for (const RowTable<SourceTypeRecord>& t : DistinctTables())
    {
        for (size_t i = 0; i < t.count; ++i)
        {
            const SourceTypeRecord& r = t.rows[i];
            // A null name is replaced first, since building a std::string from a null pointer is
            // undefined.
            SCOPED_TRACE(std::string(r.Name ? r.Name : "(null)") + " at " + std::to_string(i + 1));
            // Fatal, unlike the checks further down, because those read the texts through these
            // pointers.
            ASSERT_NE(nullptr, r.Name);
            ASSERT_NE(nullptr, r.CreateParams);
            EXPECT_NE('\0', r.Name[0]);
            EXPECT_TRUE(r.SizeKind == 0 || r.SizeKind == 1);
            EXPECT_GE(r.MaxSize, 0);
            // The look-ups answer -1 for a type they do not find, so no row may use a negative id.
            EXPECT_GE(r.TypeId, 0);
            EXPECT_EQ(1u, patterns.count(r.CreateParams)) << r.CreateParams;
            // Holds in one direction only: a row with the flag set may still have a maximum of 0,
            // as INTERVAL() does.
            if (!r.HasLeadingPrecision)
            {
                EXPECT_EQ(0, r.MaxLeadingPrecision);
            }
            if (!r.HasScale)
            {
                EXPECT_EQ(0, r.MinScale);
                EXPECT_EQ(0, r.MaxScale);
                EXPECT_FALSE(r.FixedPrecScale);
            }
            // The interval row of the PostgreSQL spellings keeps its empty scale range 6..0.
            else if (std::strcmp(r.Name, "INTERVAL()") != 0)
            {
                // SampleValue in the column tests passes both limits to std::clamp, which needs
                // them in this order. INTERVAL() can do without it there, because its parameter
                // pattern is empty and no scale is sampled.
                EXPECT_LE(r.MinScale, r.MaxScale);
            }
        }
    }
}

// Each number is the row count of a table less its synonyms: the 70 Oracle rows leave 38, so 32
// are synonyms, while all 12 C++ rows count.
TEST(SourceCatalogTables, DataTypeListSizesLeaveSynonymsOut)
{
    EXPECT_EQ(38u, NonSynonyms(OracleSourceTypes));
    EXPECT_EQ(36u, NonSynonyms(MysqlSourceTypes));
    EXPECT_EQ(73u, NonSynonyms(InformixSourceTypes));
    EXPECT_EQ(41u, NonSynonyms(PostgresSourceTypes));
    EXPECT_EQ(38u, NonSynonyms(GenericSqlSourceTypes));
    EXPECT_EQ(42u, NonSynonyms(SqlBaseSourceTypes));
    EXPECT_EQ(53u, NonSynonyms(AnsiSourceTypes));
    EXPECT_EQ(54u, NonSynonyms(AccessSourceTypes));
    EXPECT_EQ(28u, NonSynonyms(PostgresStyleSourceTypes));
    EXPECT_EQ(22u, NonSynonyms(FourDSourceTypes));
    EXPECT_EQ(18u, NonSynonyms(SqrSourceTypes));
    EXPECT_EQ(15u, NonSynonyms(JavaSourceTypes));
    EXPECT_EQ(14u, NonSynonyms(InterbaseFirebirdSourceTypes));
    EXPECT_EQ(12u, NonSynonyms(CppSourceTypes));
}

TEST(SourceCatalogTables, VariantRowSetsDifferOnlyWhereDefined)
{
    // HP NonStop and Vertica: the generic rows with other exact numeric limits in rows 12 to 14.
    for (size_t i = 0; i < std::size(GenericSqlSourceTypes); ++i)
    {
        if (i >= 11 && i <= 13)
            continue;
        EXPECT_TRUE(SameRow(GenericSqlSourceTypes[i], HpNonStopSourceTypes[i])) << i + 1;
        EXPECT_TRUE(SameRow(GenericSqlSourceTypes[i], VerticaSourceTypes[i])) << i + 1;
    }
    for (size_t i = 11; i <= 13; ++i)
    {
        EXPECT_EQ(128, HpNonStopSourceTypes[i].MaxSize);
        EXPECT_EQ(5, HpNonStopSourceTypes[i].MaxScale);
        EXPECT_EQ(18, VerticaSourceTypes[i].MaxSize);
        EXPECT_EQ(31, VerticaSourceTypes[i].MaxScale);
    }
    EXPECT_EQ(1000, GenericSqlSourceTypes[13].MaxSize);

    // The EnterpriseDB/Greenplum rows are the PostgreSQL rows without NVARCHAR, XML, OID and the arrays.
    size_t k = 0;
    for (size_t i = 0; i < std::size(PostgresSourceTypes); ++i)
    {
        // Leaves out positions 6, 7 and 43 to 51, which are 11 of the 52 rows, so 41 remain for
        // the comparison.
        if (i == 6 || i == 7 || i >= 43)
            continue;
        // k advances only when a row is compared, so after the first gap position 8 is matched
        // with position 6.
        EXPECT_TRUE(SameRow(PostgresSourceTypes[i], PostgresFamilySourceTypes[k++])) << i + 1;
    }
    // Shows that the shorter table was compared up to its last row and has none left over.
    EXPECT_EQ(std::size(PostgresFamilySourceTypes), k);

    // Netezza: the same rows with TEXT as a 32000 VARCHAR and without TIME (row 39).
    k = 0;
    for (size_t i = 0; i < std::size(PostgresFamilySourceTypes); ++i)
    {
        // From here on the tables are one position apart: 39 is compared with 38, and the 41 rows
        // become 40.
        if (i == 38)
            continue;
        // The expected row is built from a copy in which two fields may change; all the others
        // still have to match.
        SourceTypeRecord want = PostgresFamilySourceTypes[i];
        if (i == 4)
        {
            want.TypeId = 1;
            want.MaxSize = 32000;
        }
        EXPECT_TRUE(SameRow(want, NetezzaSourceTypes[k++])) << i + 1;
    }

    // Access: the ANSI rows with NUMBER in place of DECIMAL/DEC/NUMERIC, BYTE as SMALLINT and
    // CURRENCY narrowed with a DECIMAL row after it; both tables keep 60 rows.
    EXPECT_STREQ("NUMBER", AccessSourceTypes[25].Name);
    // Together with the lines around it this fixes NUMBER at rows 26, 27 and 52, the ends of the
    // span 26 to 52 that the look-up tests expect for product 12.
    EXPECT_STREQ("NUMBER", AccessSourceTypes[26].Name);
    EXPECT_STREQ("NUMBER", AccessSourceTypes[51].Name);
    EXPECT_STREQ("DECIMAL", AnsiSourceTypes[25].Name);
}
