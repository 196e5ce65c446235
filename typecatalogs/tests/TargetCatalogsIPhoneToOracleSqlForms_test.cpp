// Target catalogs from iPhone to Oracle SQL Forms: keys and registration order, shared row sets,
// the versioned differences, and the type text the reading rule chooses from each catalog.
#include "CatalogDefs.h"
#include "GenericTargetTypes.h"
#include "TypeMapping.h"
#include "../target/TargetTablesIPhoneToOracleSqlForms.h"
#include "SkipWhenMissing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Checks one group of target type catalogs at three levels: the list that registration appends,
// the rows inside the catalogs, and the type text that the library picks from them. The structural
// tests build a fresh catalog list, find entries in it by builder name and compare keys, counts
// and row pointers. The choice test takes keys from that list but puts its questions to the
// library's own lookup, driven by tables of type id, length, scale and expected text. The last two
// tests use no such list: one asks which catalog a versioned key reaches, the other has javac
// compile the Java type names.
std::vector<TargetCatalogDef> GroupDefs()
{
    std::vector<TargetCatalogDef> defs;
    AppendTargetCatalogsIPhoneToOracleSqlForms(defs);
    return defs;
}

// Searches linearly for the entry whose Builder text equals the given name. The result refers into
// the caller's vector, so that vector has to outlive it and must not grow while the reference is
// in use.
const TargetCatalogDef& DefOf(const std::vector<TargetCatalogDef>& defs, const std::string& builder)
{
    for (const TargetCatalogDef& d : defs)
        if (builder == d.Builder)
            return d;
    // A misspelt builder name ends the test with a message that contains the name, rather than
    // handing back a reference to nothing.
    throw std::runtime_error("no catalog built by " + builder);
}

// One line of the registration table. The key parts that vary between catalogs are stored here;
// the test fills in the remaining key arguments with the same values for each catalog.
struct Expected
{
    const char* builder;
    int32_t dbmsType;
    int32_t major;
    int32_t minor;
    // Exact row count, so adding or removing a row in a catalog means changing this number too.
    size_t rows;
};

} // namespace

// Pins the order of registration as well as its content: entry i of the list is compared with line
// i of the table, so two swapped catalogs fail even when both are present and correct.
TEST(TargetCatalogsIPhoneToOracleSqlForms, RegistersEveryCatalogInOrderUnderItsKey)
{
    const Expected expected[] = {
        {"RegisterMssql8TargetTypes", 2, 8, 0, 69},       {"RegisterMssql9TargetTypes", 2, 9, 0, 72},
        {"RegisterMssql10TargetTypes", 2, 10, 0, 91},     {"RegisterMssql11TargetTypes", 2, 11, 0, 91},
        {"RegisterMySql40TargetTypes", 4, 4, 0, 84},      {"RegisterMySql41TargetTypes", 4, 4, 1, 84},
        {"RegisterMySql50TargetTypes", 4, 5, 0, 86},      {"RegisterMySql51TargetTypes", 4, 5, 1, 86},
        {"RegisterNetezzaTargetTypes", 23, 0, 0, 52},     {"RegisterJavaTargetTypes", 42, 0, 0, 35},
        {"RegisterJplTargetTypes", 71, 0, 0, 35},         {"RegisterObjectiveCTargetTypes", 79, 0, 0, 9},
        {"RegisterIPhoneTargetTypes", 80, 0, 0, 9},       {"RegisterOracleSqlFormsTargetTypes", 78, 0, 0, 1},
        {"RegisterNeoviewTargetTypes", 19, 0, 0, 48},     {"RegisterKshTargetTypes", 22, 0, 0, 46},
        {"RegisterNaturalTargetTypes", 64, 0, 0, 50},     {"RegisterJclTargetTypes", 67, 0, 0, 50},
        {"RegisterOracleFormsTargetTypes", 77, 0, 0, 50},
    };
    // The list starts empty, so its size and positions come from this group's registration alone.
    const std::vector<TargetCatalogDef> defs = GroupDefs();
    // Fatal on purpose: the loop below indexes the expected table with positions from defs, and a
    // longer list would read past the end of the table.
    ASSERT_EQ(defs.size(), std::size(expected));
    for (size_t i = 0; i < defs.size(); ++i)
    {
        SCOPED_TRACE(expected[i].builder);
        EXPECT_STREQ(defs[i].Builder, expected[i].builder);
        // For RegisterMySql41TargetTypes this builds type 4, sub type -1, version 4.1. The
        // arguments after the minor version are equal for all catalogs of the group, so a
        // registration that sets one of them differently can show up as a key mismatch.
        const DB_VERSION_INFO want(expected[i].dbmsType, -1, expected[i].major, expected[i].minor, -1, -1, 36,
                                   -1, -1, -1, -1, -1);
        EXPECT_TRUE(defs[i].Key == want);
        EXPECT_EQ(defs[i].Rows.count, expected[i].rows);
    }
}

// Compares addresses, not contents. Catalogs with the same types must point at one array, so a
// duplicated table fails here even if its rows are identical, and a change to the shared array
// reaches all its users.
TEST(TargetCatalogsIPhoneToOracleSqlForms, SharedRowSetsExistOnce)
{
    const std::vector<TargetCatalogDef> defs = GroupDefs();
    // Returns the row pointer by value, which makes the comparisons below tests of identity.
    const auto rowsOf = [&](const char* b) { return DefOf(defs, b).Rows.rows; };
    EXPECT_EQ(rowsOf("RegisterJplTargetTypes"), rowsOf("RegisterJavaTargetTypes"));
    EXPECT_EQ(rowsOf("RegisterObjectiveCTargetTypes"), rowsOf("RegisterIPhoneTargetTypes"));
    EXPECT_EQ(rowsOf("RegisterMssql11TargetTypes"), rowsOf("RegisterMssql10TargetTypes"));
    for (const char* b :
         {"RegisterJclTargetTypes", "RegisterNaturalTargetTypes", "RegisterOracleFormsTargetTypes"})
        EXPECT_EQ(rowsOf(b), GenericTargetTypeRows) << b;
}

// The rows every catalog of the group must keep for the reading rule to hold.
TEST(TargetCatalogsIPhoneToOracleSqlForms, EveryCatalogKeepsTheRowInvariants)
{
    const std::vector<TargetCatalogDef> defs = GroupDefs();
    // The inner loop over o looks at earlier catalogs only, so each pair of keys is compared once.
    // Two equal keys would leave a lookup by key unable to tell the catalogs apart.
    for (size_t c = 0; c < defs.size(); ++c)
    {
        const TargetCatalogDef& d = defs[c];
        SCOPED_TRACE(d.Builder);
        for (size_t o = 0; o < c; ++o)
            EXPECT_FALSE(defs[o].Key == d.Key) << "same key as " << defs[o].Builder;
        // Holds the ids whose run of rows has ended. With ids 0, 0, 1, 0 the third row closes id 0
        // and the fourth finds it closed, which reports the split.
        std::set<int32_t> closed;
        bool hasVarchar = false;
        for (size_t i = 0; i < d.Rows.count; ++i)
        {
            const TargetTypeRecord& r = d.Rows.rows[i];
            SCOPED_TRACE("row " + std::to_string(i + 1));
            // Type id 1 must be present because it is the fallback: an id that has no rows of its
            // own is answered from the rows of id 1.
            hasVarchar = hasVarchar || r.TypeId == 1;
            // Equal bounds are allowed and admit a single scale; reversed bounds would describe a
            // range that no scale can meet.
            EXPECT_LE(r.MinScale, r.MaxScale);
            // Fatal, because the next check reads the first character through this pointer.
            ASSERT_NE(r.Name, nullptr);
            EXPECT_NE(r.Name[0], '\0');
            // Same id as the row before, so the run continues. Sizes within a run may repeat but
            // not shrink, since the rows form a ladder from small to large: SQL Server 8.0 answers
            // id 0 with CHAR at length 8000 and with TEXT at 8001.
            if (i > 0 && d.Rows.rows[i - 1].TypeId == r.TypeId)
            {
                EXPECT_GE(r.MaxSize, d.Rows.rows[i - 1].MaxSize);
                continue;
            }
            // The id has changed, so the previous one is closed before the current one is looked
            // up. The first row has no predecessor and closes nothing.
            if (i > 0)
                closed.insert(d.Rows.rows[i - 1].TypeId);
            EXPECT_EQ(closed.count(r.TypeId), 0u) << "rows of id " << r.TypeId << " split";
        }
        EXPECT_TRUE(hasVarchar);
    }
}

namespace
{

// Positions (from 1) where two row tables of equal length differ, and whether only Name differs.
std::vector<size_t> DifferingRows(const RowTable<TargetTypeRecord>& a, const RowTable<TargetTypeRecord>& b,
                                  bool& onlyNames)
{
    // Walks both tables in step and stops at the end of the shorter one, so surplus rows of a
    // longer table are not reported. An inserted row shows up as a difference at each following
    // position whose content has shifted, not as one insertion.
    std::vector<size_t> out;
    // Reset on each call, and still true when no row differs; a caller therefore reads it together
    // with the returned positions.
    onlyNames = true;
    for (size_t i = 0; i < a.count && i < b.count; ++i)
    {
        const TargetTypeRecord& x = a.rows[i];
        const TargetTypeRecord& y = b.rows[i];
        // Covers the numeric fields that are compared, apart from the name, so that a pure
        // renaming can be told from a change of id, size, precision or scale.
        const bool sameNumbers = x.TypeId == y.TypeId && x.MaxSize == y.MaxSize &&
                                 x.MaxLeadingPrecision == y.MaxLeadingPrecision && x.MinScale == y.MinScale &&
                                 x.MaxScale == y.MaxScale;
        // Compares the text of the names, as equal names in two tables may well be stored at
        // different addresses.
        if (sameNumbers && std::strcmp(x.Name, y.Name) == 0)
            continue;
        // Positions count from 1, so a reported 33 is rows[32].
        out.push_back(i + 1);
        // Reached for differing rows only; a single numeric difference makes the flag false for
        // the rest of the call.
        onlyNames = onlyNames && sameNumbers;
    }
    return out;
}

} // namespace

// Fixes the exact positions at which neighbouring versions differ. Inserting, removing or
// reordering rows in one of these catalogs shifts the positions, and the lists have to be worked
// out again.
TEST(TargetCatalogsIPhoneToOracleSqlForms, VersionedCatalogsDifferOnlyWhereTheirVersionsDo)
{
    const std::vector<TargetCatalogDef> defs = GroupDefs();
    // Returns the small table object by value, so its count can be changed below without touching
    // the entry in defs.
    const auto rows = [&](const char* b) { return DefOf(defs, b).Rows; };
    bool onlyNames = false;

    // The three positions are pure renamings. They belong to ids 14, 15 and 24, for which kCases
    // expects CHAR() BINARY against BINARY, VARCHAR() BINARY against VARBINARY, and BOOLEAN
    // against BIT.
    EXPECT_EQ(
        DifferingRows(rows("RegisterMySql40TargetTypes"), rows("RegisterMySql41TargetTypes"), onlyNames),
        (std::vector<size_t>{26, 30, 41}));
    EXPECT_TRUE(onlyNames);

    // 5.0 lists BLOB before LONG VARBINARY and keeps DECIMAL/NUMERIC up to 31.
    EXPECT_EQ(
        DifferingRows(rows("RegisterMySql50TargetTypes"), rows("RegisterMySql51TargetTypes"), onlyNames),
        (std::vector<size_t>{33, 34, 35, 36, 37, 38, 39, 40, 41}));
    // Index 32 is position 33, the first entry of the list above. The row of id 20 stands there in
    // 5.0 and at position 37 in 5.1, which shows that the difference includes a change of order.
    const TargetTypeRecord& blob50 = rows("RegisterMySql50TargetTypes").rows[32];
    const TargetTypeRecord& blob51 = rows("RegisterMySql51TargetTypes").rows[36];
    EXPECT_EQ(blob50.TypeId, 20);
    EXPECT_EQ(blob51.TypeId, 20);

    // 9.0 against 8.0: long rows renamed, NUMBER moved, three rows added at the end.
    const RowTable<TargetTypeRecord> ms8 = rows("RegisterMssql8TargetTypes");
    // A copy that is not const, because its count is cut down before the comparison.
    RowTable<TargetTypeRecord> ms9 = rows("RegisterMssql9TargetTypes");
    // 9.0 has 72 rows and 8.0 has 69. Trimming to 69 gives the helper two tables of equal length
    // and leaves the added rows out of the comparison; the registration test covers them by count.
    ms9.count = ms8.count;
    EXPECT_EQ(DifferingRows(ms8, ms9, onlyNames),
              (std::vector<size_t>{4, 5, 10, 11, 15, 16, 17, 24, 25, 26, 27, 28, 56}));
    // Id 12 sits at position 24 in 8.0 and at position 28 in 9.0. Moving it displaces the rows
    // between, which accounts for the unbroken run from 24 to 28 in the list.
    EXPECT_EQ(ms8.rows[23].TypeId, 12);
    EXPECT_EQ(ms9.rows[27].TypeId, 12);
}

namespace
{

// One question to a single catalog and the answer it must give. There is no precision field, since
// the helper passes 0 for it.
struct Case
{
    const char* builder;
    int32_t typeId;
    // A length of -1 goes past the sized rows of a ladder: for id 1 in SQL Server 8.0 it gives
    // TEXT, the same as a length of 9000.
    int32_t length;
    int32_t scale;
    const char* name;
    // Needed where several rows carry the same name. Java's id 6 gives String at both 10485760 and
    // 10485761, and only the row's size, 10485760 against 1073741823, shows that the next row was
    // taken.
    int32_t maxSize; // 0: not checked
};

// Many entries come in pairs at a limit and one past it, such as 255 and 256 for the generic CHAR
// and CLOB, which proves that the limit is inclusive. Others go beyond the last row: Oracle SQL
// Forms still answers VARCHAR of size 255 for a length of 4000. When a limit in a catalog changes,
// both entries of its pair need to move.
const Case kCases[] = {
    // iPhone and Objective-C: single rows; every id without a row becomes "char".
    {"RegisterIPhoneTargetTypes", 1, 5000, 0, "char", 0},
    {"RegisterIPhoneTargetTypes", 0, -1, 0, "char", 255},
    {"RegisterIPhoneTargetTypes", 3, -1, 0, "char", MV_UNLIMITED},
    {"RegisterIPhoneTargetTypes", 29, 3, 0, "int", 0},
    {"RegisterIPhoneTargetTypes", 31, 10, 0, "int", 0},
    {"RegisterIPhoneTargetTypes", 32, 40, 0, "LONG", 0},
    {"RegisterIPhoneTargetTypes", 40, 15, 5, "double", 0},
    {"RegisterIPhoneTargetTypes", 38, 15, 0, "float", 0},
    {"RegisterIPhoneTargetTypes", 24, 1, 0, "bool", 0},
    {"RegisterIPhoneTargetTypes", 30, 5, 0, "char", 254},
    {"RegisterIPhoneTargetTypes", 22, 10, 2, "char", 254},
    {"RegisterIPhoneTargetTypes", 46, 26, 6, "char", 254},
    {"RegisterObjectiveCTargetTypes", 1, 5000, 0, "char", 0},
    {"RegisterObjectiveCTargetTypes", 41, 10, 0, "char", 0},
    {"RegisterObjectiveCTargetTypes", 32, 20, 0, "LONG", 0},

    // Java and JPL: Java class names.
    {"RegisterJavaTargetTypes", 0, 1000, 0, "String", 0},
    {"RegisterJavaTargetTypes", 1, -1, 0, "String", 0},
    {"RegisterJavaTargetTypes", 6, 10485760, 0, "String", 10485760},
    {"RegisterJavaTargetTypes", 6, 10485761, 0, "String", 1073741823},
    {"RegisterJavaTargetTypes", 6, -1, 0, "String", 1073741823},
    {"RegisterJavaTargetTypes", 7, 10, 2, "String", 1073741823},
    {"RegisterJavaTargetTypes", 14, 16, 0, "byte[]", 0},
    {"RegisterJavaTargetTypes", 29, 3, 0, "Byte", 0},
    {"RegisterJavaTargetTypes", 33, 3, 0, "Byte", 0},
    {"RegisterJavaTargetTypes", 36, 20, 0, "Long", 0},
    {"RegisterJavaTargetTypes", 37, 24, 0, "Double", 0},
    {"RegisterJavaTargetTypes", 38, 15, 0, "Float", 0},
    {"RegisterJavaTargetTypes", 40, 15, 0, "Double", 0},
    {"RegisterJavaTargetTypes", 91, 36, 0, "String", 0},
    {"RegisterJavaTargetTypes", 48, 10, 4, "BigDecimal", 0},
    {"RegisterJavaTargetTypes", 49, 19, 4, "BigDecimal", 0},
    {"RegisterJavaTargetTypes", 22, 38, 40, "BigDecimal", 0},
    {"RegisterJavaTargetTypes", 24, 1, 0, "Boolean", 0},
    {"RegisterJavaTargetTypes", 25, 1, 0, "String", 254},
    {"RegisterJavaTargetTypes", 41, 10, 0, "Date", 0},
    {"RegisterJavaTargetTypes", 47, 10, 0, "Timestamp", 0},
    {"RegisterJavaTargetTypes", 99, 8, 0, "Timestamp", 0},
    {"RegisterJavaTargetTypes", 55, 12, 0, "String", 254},
    {"RegisterJavaTargetTypes", 97, -1, 0, "String", 254},
    {"RegisterJplTargetTypes", 46, 26, 6, "Timestamp", 0},

    // JCL, Natural and Oracle Forms: the generic rows.
    {"RegisterJclTargetTypes", 0, 255, 0, "CHAR", 0},
    {"RegisterJclTargetTypes", 0, 256, 0, "CLOB", 0},
    {"RegisterJclTargetTypes", 1, 10, 2, "CLOB", 0},
    {"RegisterJclTargetTypes", 12, 10, 2, "VARCHAR", 0},
    {"RegisterJclTargetTypes", 97, -1, 0, "CLOB", 0},
    {"RegisterNaturalTargetTypes", 1, 255, 0, "VARCHAR", 0},
    {"RegisterNaturalTargetTypes", 1, 256, 0, "CLOB", 0},
    {"RegisterNaturalTargetTypes", 25, 1000, 0, "CLOB", 0},
    {"RegisterOracleFormsTargetTypes", 1, 256, 0, "CLOB", 0},
    {"RegisterOracleFormsTargetTypes", 49, 19, 4, "DECIMAL", 0},
    {"RegisterOracleFormsTargetTypes", 99, 8, 0, "BIT", 0},

    // KSH.
    {"RegisterKshTargetTypes", 6, 32708, 0, "NCHAR", 0},
    {"RegisterKshTargetTypes", 6, 32709, 0, "TEXT", 0},
    {"RegisterKshTargetTypes", 6, 2000000000, 0, "TEXT", 0},
    {"RegisterKshTargetTypes", 7, -1, 0, "TEXT", 0},
    {"RegisterKshTargetTypes", 8, 100, 2, "TEXT", 0},
    {"RegisterKshTargetTypes", 15, 100000, 0, "BYTEA", 0},
    {"RegisterKshTargetTypes", 22, 40, 35, "DECIMAL", 0},
    {"RegisterKshTargetTypes", 32, 20, 0, "LARGEINT", 0},
    {"RegisterKshTargetTypes", 36, 20, 0, "BIGINT", 0},
    {"RegisterKshTargetTypes", 46, 26, 3, "TIMESTAMP", 0},
    {"RegisterKshTargetTypes", 47, 10, 0, "DATE", 0},
    {"RegisterKshTargetTypes", 51, 9, 0, "INTERVAL YEAR()", 0},
    {"RegisterKshTargetTypes", 57, 28, 6, "INTERVAL DAY() TO SECOND", 0},
    {"RegisterKshTargetTypes", 63, 99, 9, "INTERVAL SECOND()", 0},
    {"RegisterKshTargetTypes", 12, -1, 0, "VARCHAR", 32708},
    {"RegisterKshTargetTypes", 91, 36, 0, "VARCHAR", 0},
    {"RegisterKshTargetTypes", 25, 1, 0, "VARCHAR", 0},

    // SQL Server 8.0.
    {"RegisterMssql8TargetTypes", 0, 8000, 0, "CHAR", 0},
    {"RegisterMssql8TargetTypes", 0, 8001, 0, "TEXT", 0},
    {"RegisterMssql8TargetTypes", 1, 9000, 0, "TEXT", 0},
    {"RegisterMssql8TargetTypes", 1, -1, 0, "TEXT", 0},
    {"RegisterMssql8TargetTypes", 6, 4001, 0, "NTEXT", 0},
    {"RegisterMssql8TargetTypes", 7, 4001, 0, "NTEXT", 0},
    {"RegisterMssql8TargetTypes", 15, 9000, 0, "IMAGE", 0},
    {"RegisterMssql8TargetTypes", 49, 5, 4, "SMALLMONEY", 0},
    {"RegisterMssql8TargetTypes", 49, 6, 4, "MONEY", 0},
    {"RegisterMssql8TargetTypes", 49, 15, 2, "DECIMAL", 0},
    {"RegisterMssql8TargetTypes", 49, 10, 6, "DECIMAL", 0},
    {"RegisterMssql8TargetTypes", 49, 40, 2, "DECIMAL", 0},
    {"RegisterMssql8TargetTypes", 48, 19, 0, "SMALLMONEY", 0},
    {"RegisterMssql8TargetTypes", 22, 40, 0, "DECIMAL", 0},
    {"RegisterMssql8TargetTypes", 46, 23, 6, "DATETIME", 0},
    {"RegisterMssql8TargetTypes", 12, 9, 0, "INT", 0},
    {"RegisterMssql8TargetTypes", 66, 10, 0, "DATETIME", 0},
    {"RegisterMssql8TargetTypes", 67, 13, 0, "VARCHAR", 0},
    {"RegisterMssql8TargetTypes", 97, 8000, 0, "VARCHAR", 0},
    {"RegisterMssql8TargetTypes", 97, 8001, 0, "TEXT", 0},
    {"RegisterMssql8TargetTypes", 2, 10000, 0, "TEXT", 0},
    {"RegisterMssql8TargetTypes", 2, 4000, 0, "VARCHAR", 0},

    // SQL Server 9.0.
    {"RegisterMssql9TargetTypes", 0, 8001, 0, "TEXT", 0},
    {"RegisterMssql9TargetTypes", 1, 9000, 0, "VARCHAR(MAX)", 0},
    {"RegisterMssql9TargetTypes", 1, -1, 0, "VARCHAR(MAX)", 0},
    {"RegisterMssql9TargetTypes", 6, 4001, 0, "NTEXT", 0},
    {"RegisterMssql9TargetTypes", 7, 4001, 0, "NVARCHAR(MAX)", 0},
    {"RegisterMssql9TargetTypes", 20, 10, 0, "VARBINARY(MAX)", 0},
    {"RegisterMssql9TargetTypes", 49, 6, 4, "MONEY", 0},
    {"RegisterMssql9TargetTypes", 12, 9, 0, "INT", 0},
    {"RegisterMssql9TargetTypes", 66, 10, 0, "DATE", 0},
    {"RegisterMssql9TargetTypes", 95, 100, 0, "GEOGRAPHY", 0},
    {"RegisterMssql9TargetTypes", 97, -1, 0, "XML", 0},
    {"RegisterMssql9TargetTypes", 2, 10000, 0, "VARCHAR(MAX)", 0},

    // MySQL 4.0 and 4.1.
    {"RegisterMySql40TargetTypes", 14, 16, 0, "CHAR() BINARY", 0},
    {"RegisterMySql40TargetTypes", 15, 255, 0, "VARCHAR() BINARY", 0},
    {"RegisterMySql40TargetTypes", 24, 1, 0, "BOOLEAN", 0},
    {"RegisterMySql40TargetTypes", 14, 300, 0, "BLOB", 0},
    {"RegisterMySql41TargetTypes", 14, 16, 0, "BINARY", 0},
    {"RegisterMySql41TargetTypes", 15, 255, 0, "VARBINARY", 0},
    {"RegisterMySql41TargetTypes", 24, 1, 0, "BIT", 0},
    {"RegisterMySql41TargetTypes", 14, 300, 0, "BLOB", 0},

    // MySQL 5.0 and 5.1 where they differ.
    {"RegisterMySql50TargetTypes", 22, 32, 2, "DOUBLE", 0},
    {"RegisterMySql51TargetTypes", 22, 32, 2, "DECIMAL", 0},
    {"RegisterMySql50TargetTypes", 23, 65, 65, "DOUBLE", 0},
    {"RegisterMySql51TargetTypes", 23, 65, 65, "NUMERIC", 0},

    // Neoview.
    {"RegisterNeoviewTargetTypes", 6, 32708, 0, "NCHAR", 0},
    {"RegisterNeoviewTargetTypes", 6, 32709, 0, "TEXT", 0},
    {"RegisterNeoviewTargetTypes", 6, 2000000000, 0, "TEXT", 0},
    {"RegisterNeoviewTargetTypes", 7, -1, 0, "TEXT", 0},
    {"RegisterNeoviewTargetTypes", 8, 100, 2, "TEXT", 0},
    {"RegisterNeoviewTargetTypes", 14, 100, 0, "CHAR", 0},
    {"RegisterNeoviewTargetTypes", 22, 40, 35, "NUMERIC", 0},
    {"RegisterNeoviewTargetTypes", 57, 99, 9, "INTERVAL DAY() TO SECOND", 0},
    {"RegisterNeoviewTargetTypes", 51, 18, 0, "INTERVAL YEAR()", 0},
    {"RegisterNeoviewTargetTypes", 12, 99, 0, "INTEGER", 0},
    {"RegisterNeoviewTargetTypes", 32, 99, 0, "LARGEINT", 0},
    {"RegisterNeoviewTargetTypes", 47, 19, 0, "TIMESTAMP", 0},
    {"RegisterNeoviewTargetTypes", 25, -1, 0, "VARCHAR", 32708},
    {"RegisterNeoviewTargetTypes", 97, 40000, 0, "VARCHAR", 32708},
    {"RegisterNeoviewTargetTypes", 91, 36, 0, "VARCHAR", 36},

    // Netezza.
    {"RegisterNetezzaTargetTypes", 1, 10485760, 0, "VARCHAR", 0},
    {"RegisterNetezzaTargetTypes", 1, 10485761, 0, "TEXT", 0},
    {"RegisterNetezzaTargetTypes", 0, -1, 0, "TEXT", 0},
    {"RegisterNetezzaTargetTypes", 0, 10, 2, "TEXT", 0},
    {"RegisterNetezzaTargetTypes", 7, 2000000000, 0, "TEXT", 0},
    {"RegisterNetezzaTargetTypes", 6, 100, 0, "CHAR", 0},
    {"RegisterNetezzaTargetTypes", 3, 100, 0, "VARCHAR", 0},
    {"RegisterNetezzaTargetTypes", 22, 38, 40, "DECIMAL", 0},
    {"RegisterNetezzaTargetTypes", 48, 10, 4, "MONEY", 0},
    {"RegisterNetezzaTargetTypes", 49, 19, 4, "NUMERIC", 0},
    {"RegisterNetezzaTargetTypes", 47, 10, 0, "TIMESTAMP", 0},
    {"RegisterNetezzaTargetTypes", 45, 16, 0, "TIMESTAMP", 0},
    {"RegisterNetezzaTargetTypes", 91, 36, 0, "UUID", 0},
    {"RegisterNetezzaTargetTypes", 93, 100, 0, "CHAR", 0},
    {"RegisterNetezzaTargetTypes", 99, 8, 0, "BYTEA", 0},
    {"RegisterNetezzaTargetTypes", 25, 1, 0, "VARCHAR", 0},
    {"RegisterNetezzaTargetTypes", 20, MV_UNLIMITED, 0, "TEXT", 0},
    {"RegisterNetezzaTargetTypes", 97, -1, 0, "TEXT", 0},

    // Oracle SQL Forms: everything is VARCHAR.
    {"RegisterOracleSqlFormsTargetTypes", 31, 10, 0, "VARCHAR", 255},
    {"RegisterOracleSqlFormsTargetTypes", 41, 10, 0, "VARCHAR", 255},
    {"RegisterOracleSqlFormsTargetTypes", 20, 100000, 0, "VARCHAR", 255},
    {"RegisterOracleSqlFormsTargetTypes", 1, 4000, 0, "VARCHAR", 255},
    {"RegisterOracleSqlFormsTargetTypes", 1, -1, 3, "VARCHAR", 255},
};

// Cases that hold for both catalogs of a pair sharing its ladders.
struct PairCase
{
    // No builder and no size here: the test supplies both builders of the pair in turn and leaves
    // the row size unchecked.
    int32_t typeId;
    int32_t length;
    int32_t scale;
    const char* name;
};

// Length and scale decide together. For id 63, length 4 gives SMALLINT and length 12 gives BIGINT,
// but length 6 with scale 3 gives NUMERIC, because digits after the point rule out the integer
// rows. For id 49, length 10 changes from MONEY to DECIMAL when the scale goes from 4 to 5.
const PairCase kMssql10And11[] = {
    {0, 8000, 0, "CHAR"},
    {0, -1, 0, "TEXT"},
    {0, 10, 2, "TEXT"},
    {1, 9000, 0, "VARCHAR(MAX)"},
    {7, 4001, 0, "NVARCHAR(MAX)"},
    {6, 4001, 0, "NTEXT"},
    {49, 5, 2, "SMALLMONEY"},
    {49, 10, 4, "MONEY"},
    {49, 10, 5, "DECIMAL"},
    {49, 19, 4, "DECIMAL"},
    {48, 19, 0, "SMALLMONEY"},
    {63, 2, 0, "TINYINT"},
    {63, 4, 0, "SMALLINT"},
    {63, 12, 0, "BIGINT"},
    {63, 6, 3, "NUMERIC"},
    {63, 19, 0, "NUMERIC"},
    {54, 30, 0, "BIGINT"},
    {51, 9, 0, "INT"},
    {22, 10, 40, "DECIMAL"},
    {46, 27, 7, "DATETIME2"},
    {41, 10, 0, "DATE"},
    {42, 8, 0, "TIME"},
    {29, 3, 0, "SMALLINT"},
    {33, 3, 0, "TINYINT"},
    {69, 19, 0, "DATETIME2"},
    {85, 14, 0, "TIME"},
    {66, 10, 0, "DATE"},
    {92, 36, 0, "VARCHAR"},
    {2, 10000, 0, "VARCHAR(MAX)"},
};

// The lengths for id 1 step just over each limit: 256 leaves VARCHAR for TEXT, 65536 leads to
// MEDIUMTEXT and 16777216 to LONGTEXT. Types on which 4.0 and 4.1 disagree, such as id 14, cannot
// stand here and are listed per catalog in kCases.
const PairCase kMySql40And41[] = {
    {1, 255, 0, "VARCHAR"},
    {1, 256, 0, "TEXT"},
    {1, 65536, 0, "MEDIUMTEXT"},
    {1, 16777216, 0, "LONGTEXT"},
    {1, -1, 0, "LONGTEXT"},
    {3, 10, 0, "TINYTEXT"},
    {8, 10, 0, "TEXT"},
    {6, 127, 0, "NATIONAL CHAR"},
    {6, 128, 0, "TEXT"},
    {9, 1000, 0, "NATIONAL CHAR"},
    {18, 10, 0, "TINYBLOB"},
    {20, 10, 0, "LONGBLOB"},
    {31, 8, 0, "MEDIUMINT"},
    {31, 10, 0, "INT"},
    {31, 12, 0, "INT"},
    {35, 8, 0, "INT UNSIGNED"},
    {36, 20, 0, "BIGINT UNSIGNED"},
    {33, 3, 0, "TINYINT UNSIGNED"},
    {12, 5, 0, "MEDIUMINT"},
    {12, 5, 2, "INT"},
    {22, 40, 35, "DECIMAL"},
    {97, 70000, 0, "MEDIUMTEXT"},
    {92, 10, 0, "VARCHAR"},
};

const PairCase kMySql50And51[] = {
    {0, 255, 0, "CHAR"},
    {0, 256, 0, "TEXT"},
    {0, 65536, 0, "MEDIUMTEXT"},
    {0, 16777216, 0, "LONGTEXT"},
    {0, -1, 0, "LONGTEXT"},
    {1, 65535, 0, "VARCHAR"},
    {1, 65536, 0, "MEDIUMTEXT"},
    {6, 255, 0, "NATIONAL CHAR"},
    {6, 256, 0, "TEXT"},
    {6, 32768, 0, "MEDIUMTEXT"},
    {7, 65535, 0, "NATIONAL VARCHAR"},
    {22, 31, 31, "DECIMAL"},
    {22, 66, 0, "DOUBLE"},
    {22, 10, -2, "DOUBLE"},
    {22, -1, 0, "DOUBLE"},
    {24, 1, 0, "BOOLEAN"},
    {24, 8, 0, "BIT"},
    {24, -1, 0, "BIT"},
    {25, 1, 0, "BOOLEAN"},
    {31, 8, 0, "MEDIUMINT"},
    {31, 10, 0, "INT"},
    {12, 5, 2, "INT"},
    {35, 99, 0, "INT UNSIGNED"},
    {36, 20, 0, "BIGINT UNSIGNED"},
    {46, 26, 3, "DATETIME"},
    {66, 10, 0, "DATE"},
    {97, 4000, 0, "VARCHAR"},
    {97, 70000, 0, "MEDIUMTEXT"},
    {97, -1, 0, "LONGTEXT"},
    {18, 300, 0, "BLOB"},
    {20, 10, 0, "LONGBLOB"},
    {98, 10, 0, "LONGTEXT"},
    {55, 12, 0, "CHAR"},
};

// Asks the deliverable's registry as the type mapping does, under the catalog's own key.
void ExpectChoice(const std::vector<TargetCatalogDef>& defs, const char* builder, int32_t typeId,
                  int32_t length, int32_t scale, const char* name, int32_t maxSize)
{
    // The case tables are run in loops, so the trace names the entry that failed; without it a
    // failure would point only at the shared check below.
    SCOPED_TRACE(std::string(builder) + " id " + std::to_string(typeId) + " length " +
                 std::to_string(length) + " scale " + std::to_string(scale));
    // The list supplies just the key. The answer comes from whatever catalog the library finds
    // under it, so a catalog that is listed but not reachable by its key fails here too.
    const DB_VERSION_INFO key = DefOf(defs, builder).Key;
    EXPECT_EQ(GetTargetDataType(key, typeId, length, 0, scale), name);
    // Zero marks an unchecked size, so a row whose MaxSize really is 0 could not be expressed in
    // the tables.
    if (maxSize == 0)
        return;
    std::vector<const TargetTypeRecord*> rows;
    // Asks for the candidate rows behind the text, because the text alone does not tell which row
    // was used.
    FindTargetTypes(key, typeId, length, 0, scale, rows, false);
    // Repeats the fallback to id 1 with the scale set to 0. The scale matters: in the generic rows
    // id 1 with length 10 and scale 2 gives CLOB, whereas scale 0 keeps a short length on VARCHAR.
    // iPhone's id 22 with length 10 and scale 2 ends up this way on the char row of size 254.
    if (rows.empty())
        FindTargetTypes(key, 1, length, 0, 0, rows, false);
    // Protects front() from an empty vector. A fatal assertion leaves this helper only, so the
    // caller goes on with its next case.
    ASSERT_FALSE(rows.empty());
    // The first candidate is taken as the chosen row.
    EXPECT_EQ(rows.front()->MaxSize, maxSize);
}

} // namespace

TEST(TargetCatalogsIPhoneToOracleSqlForms, ReadingRuleChoosesTheTypeTexts)
{
    const std::vector<TargetCatalogDef> defs = GroupDefs();
    for (const Case& c : kCases)
        ExpectChoice(defs, c.builder, c.typeId, c.length, c.scale, c.name, c.maxSize);

    // Runs parallel to the tables array below: index p must name the two catalogs whose shared
    // cases are in tables[p]. A new pair needs an entry at the same position in both.
    const std::pair<const char*, const char*> pairs[] = {
        {"RegisterMssql10TargetTypes", "RegisterMssql11TargetTypes"},
        {"RegisterMySql40TargetTypes", "RegisterMySql41TargetTypes"},
        {"RegisterMySql50TargetTypes", "RegisterMySql51TargetTypes"},
    };
    // The element counts are stored next to the pointers because the array sizes are lost once the
    // tables decay to pointers.
    const std::pair<const PairCase*, size_t> tables[] = {
        {kMssql10And11, std::size(kMssql10And11)},
        {kMySql40And41, std::size(kMySql40And41)},
        {kMySql50And51, std::size(kMySql50And51)},
    };
    for (size_t p = 0; p < std::size(pairs); ++p)
        for (const char* builder : {pairs[p].first, pairs[p].second})
            for (size_t i = 0; i < tables[p].second; ++i)
            {
                const PairCase& c = tables[p].first[i];
                // The final 0 turns the row size check off, as the pair tables carry no sizes.
                ExpectChoice(defs, builder, c.typeId, c.length, c.scale, c.name, 0);
            }
}

// Which catalog a versioned key finds, with the whole system's catalogs registered.
TEST(TargetCatalogsIPhoneToOracleSqlForms, VersionedLookupsFindTheNearestCatalog)
{
    struct Lookup
    {
        int32_t dbmsType;
        int32_t subType;
        int32_t major;
        int32_t minor;
        const char* builder;
    };
    // A version below the oldest catalog takes the oldest (7.0 gives 8.0), and one between two
    // catalogs takes the lower (10.50 gives 10, MySQL 4.5 gives 4.1). Versions past the newest, or
    // of -1, take the newest. With a sub type other than -1 the versioned systems also end at the
    // newest catalog, so type 2, sub type 3, version 8.0 gives 11. Systems with a single catalog
    // are found whatever version is asked.
    const Lookup lookups[] = {
        {2, -1, 7, 0, "RegisterMssql8TargetTypes"},
        {2, -1, 8, 0, "RegisterMssql8TargetTypes"},
        {2, -1, 9, 0, "RegisterMssql9TargetTypes"},
        {2, -1, 10, 0, "RegisterMssql10TargetTypes"},
        {2, -1, 10, 50, "RegisterMssql10TargetTypes"},
        {2, -1, 11, 0, "RegisterMssql11TargetTypes"},
        {2, -1, 12, 0, "RegisterMssql11TargetTypes"},
        {2, -1, -1, -1, "RegisterMssql11TargetTypes"},
        {2, 3, 8, 0, "RegisterMssql11TargetTypes"},
        {2, 3, 10, 50, "RegisterMssql11TargetTypes"},
        {4, -1, 3, 23, "RegisterMySql40TargetTypes"},
        {4, -1, 4, 0, "RegisterMySql40TargetTypes"},
        {4, -1, 4, 1, "RegisterMySql41TargetTypes"},
        {4, -1, 4, 5, "RegisterMySql41TargetTypes"},
        {4, -1, 5, 0, "RegisterMySql50TargetTypes"},
        {4, -1, 5, 1, "RegisterMySql51TargetTypes"},
        {4, -1, 5, 5, "RegisterMySql51TargetTypes"},
        {4, -1, 6, 0, "RegisterMySql51TargetTypes"},
        {4, -1, -1, -1, "RegisterMySql51TargetTypes"},
        {4, 2, 4, 0, "RegisterMySql51TargetTypes"},
        {80, 5, 3, 0, "RegisterIPhoneTargetTypes"},
        {79, 1, 2, 0, "RegisterObjectiveCTargetTypes"},
        {78, 7, 9, 9, "RegisterOracleSqlFormsTargetTypes"},
        {42, -1, 17, 0, "RegisterJavaTargetTypes"},
        {71, 0, 0, 0, "RegisterJplTargetTypes"},
        {64, -1, 0, 0, "RegisterNaturalTargetTypes"},
        {67, -1, 0, 0, "RegisterJclTargetTypes"},
        {77, -1, 0, 0, "RegisterOracleFormsTargetTypes"},
        {19, -1, 2, 4, "RegisterNeoviewTargetTypes"},
        {22, -1, 0, 0, "RegisterKshTargetTypes"},
        {23, -1, 7, 0, "RegisterNetezzaTargetTypes"},
    };
    for (const Lookup& l : lookups)
    {
        SCOPED_TRACE(std::to_string(l.dbmsType) + "/" + std::to_string(l.subType) + " " +
                     std::to_string(l.major) + "." + std::to_string(l.minor));
        // The spare fields and the second descriptor take no part.
        const TargetTypeCatalog* found = FindTargetTypeCatalog(
            DB_VERSION_INFO(l.dbmsType, l.subType, l.major, l.minor, 5, 6, 1, 2, 3, 4, 5, 6));
        // Stops before the pointer is used if no catalog is found; the trace above then tells
        // which key was asked.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->Builder, l.builder);
    }
}

// The Java catalog's texts must be Java types: declare one field per row and let javac judge.
TEST(TargetCatalogsIPhoneToOracleSqlForms, JavaTypeTextsCompile)
{
    // Checked before anything is created, so a machine without a Java compiler skips the test and
    // leaves no directory behind.
    if (std::system("command -v javac >/dev/null 2>&1") != 0)
        MV_SKIP_MISSING("javac not installed");
    // A writable array, since mkdtemp replaces the trailing X characters in place; the returned
    // pointer refers to this same array.
    char dirTemplate[] = "/tmp/tgt12_javaXXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    ASSERT_NE(dir, nullptr);
    const std::string base(dir);
    {
        // The inner block closes the stream, which flushes the source to disk before javac reads
        // it. The file name has to match the public class declared in it.
        std::ofstream java(base + "/TargetRows.java");
        // BigDecimal and the java.sql types need imports, while names such as String, Long and
        // Boolean come from java.lang. A catalog name from another package would need its import
        // added here.
        java << "import java.math.BigDecimal;\nimport java.sql.Date;\nimport java.sql.Time;\n"
                "import java.sql.Timestamp;\n\npublic class TargetRows {\n";
        // The row number makes the field names unique, so repeated type names still compile: a row
        // named byte[] at index 4 becomes a field called row5. A compiler message that mentions
        // rowN leads straight to the table row. JPL points at the same rows and is covered as
        // well.
        for (size_t i = 0; i < std::size(JavaTargetTypeRows); ++i)
            java << "    " << JavaTargetTypeRows[i].Name << " row" << (i + 1) << ";\n";
        java << "}\n";
    }
    const std::string log = base + "/javac.log";
    // Both output streams go to the log, so the compiler's messages can be shown with the failure
    // instead of being lost in the test output.
    const int rc =
        std::system(("javac -d '" + base + "' '" + base + "/TargetRows.java' >'" + log + "' 2>&1").c_str());
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Not fatal, so that the directory is still removed at the end after a failed compilation.
    EXPECT_EQ(rc, 0) << output;
    // Confirms that the compiler really produced the class file, beyond returning a zero status.
    std::ifstream cls(base + "/TargetRows.class");
    EXPECT_TRUE(cls.good());
    (void)std::system(("rm -rf '" + base + "'").c_str());
}
