// The Common catalog and the generic SQL target catalogs as this deliverable registers them.
#include "GenericTargetTypes.h"
#include "TypeMapping.h"

#include <gtest/gtest.h>

namespace
{

// Goes through the twelve-value constructor, with only the first four values open to the caller.
DB_VERSION_INFO Key(int32_t dbms, int32_t sub = -1, int32_t major = -1, int32_t minor = -1)
{
    return DB_VERSION_INFO(dbms, sub, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}

// The same ids stand with 50 rows each in ExpectedTargetCatalogRows; a change to one list needs
// the other.
const int32_t GenericTargetIds[] = {11, 33, 34, 47, 75, 53, 76, 63, 66};

} // namespace

TEST(CommonTargetCatalog, AnswersEveryProductWithoutACatalog)
{
    // Covers ids beyond the known products and a negative one, so the fallback cannot depend on
    // the id being in range.
    for (const int32_t dbms : {36, 85, -1, 1000})
    {
        const TargetTypeCatalog* catalog = FindTargetTypeCatalog(Key(dbms, 2, 11, 2));
        ASSERT_NE(catalog, nullptr) << dbms;
        EXPECT_EQ(catalog->Key.primary.DbmsType, 40) << dbms;
        ASSERT_EQ(catalog->List.size(), 1u);
        EXPECT_EQ(GetTargetDataType(Key(dbms), 31, 10, 0, 0), "VARCHAR") << dbms;
        // Length 300 exceeds the row's MaxSize of 255, yet VARCHAR is still the answer: the last
        // row of an id takes whatever did not fit before it.
        EXPECT_EQ(GetTargetDataType(Key(dbms), 1, 300, 0, 0), "VARCHAR") << dbms;
        EXPECT_EQ(GetTargetDataType(Key(dbms), -1, -1, 0, 3), "VARCHAR") << dbms;
    }
    const TargetTypeRecord& row = GetTargetTypeList(Key(36)).front();
    EXPECT_EQ(row.TypeId, 1);
    EXPECT_EQ(row.MaxSize, 255);
    EXPECT_STREQ(row.Name, "VARCHAR");
}

TEST(GenericTargetCatalog, RowsAreComplete)
{
    for (const TargetTypeRecord& row : GenericTargetTypeRows)
        ASSERT_NE(row.Name, nullptr);
    // Reads the last row through the count, so a count that no longer matches the table shows up
    // here.
    EXPECT_STREQ(GenericTargetTypeRows[GenericTargetTypeRowsCount - 1].Name, "BIT");
    EXPECT_EQ(GenericTargetTypeRows[GenericTargetTypeRowsCount - 1].TypeId, 99);
}

TEST(GenericTargetCatalog, NineTargetsAnswerAlikeForAnySubtypeAndVersion)
{
    // Most rows sit on a limit. CHAR holds 255, while 256 and -1 both go on to CLOB, and so does a
    // length of 10 with scale 2, because the CHAR row admits no scale. Ids 2, 20, 25, 64 and -1
    // answer by length as VARCHAR does: 255 gives VARCHAR, 256 gives CLOB.
    const struct
    {
        int32_t typeId, length, scale;
        const char* expected;
    } cases[] = {
        {0, 255, 0, "CHAR"},
        {0, 256, 0, "CLOB"},
        {0, -1, 0, "CLOB"},
        {0, 10, 2, "CLOB"},
        {1, 255, 0, "VARCHAR"},
        {1, 256, 0, "CLOB"},
        {1, 10, 2, "CLOB"},
        {6, 255, 0, "NCHAR"},
        {6, 256, 0, "NCLOB"},
        {7, 255, 0, "NVARCHAR"},
        {7, -1, 0, "NCLOB"},
        {3, 1, 0, "CLOB"},
        {8, 1, 0, "NCLOB"},
        {18, 5, 0, "BLOB"},
        {14, 99999, 0, "BIT"},
        {15, 1, 0, "BIT VARYING"},
        {22, 38, 2, "DECIMAL"},
        {23, 38, 30, "NUMERIC"},
        {48, 10, 4, "DECIMAL"},
        {49, 19, 4, "DECIMAL"},
        {32, 19, 0, "DOUBLE PRECISION"},
        {36, 20, 0, "DOUBLE PRECISION"},
        {34, 5, 0, "SMALLINT"},
        {35, 10, 0, "INTEGER"},
        {45, 16, 0, "TIMESTAMP"},
        {46, 26, 3, "TIMESTAMP"},
        {47, 10, 0, "TIMESTAMP"},
        {51, 9, 0, "CHAR"},
        {57, 28, 0, "CHAR"},
        {63, 12, 0, "CHAR"},
        {91, 36, 0, "CHAR"},
        {93, 1, 0, "BIT VARYING"},
        {99, 8, 0, "BIT"},
        {2, 255, 0, "VARCHAR"},
        {20, 256, 0, "CLOB"},
        {20, 10, 0, "VARCHAR"},
        {25, 1, 0, "VARCHAR"},
        {64, 300, 0, "CLOB"},
        {-1, 255, 7, "VARCHAR"},
    };
    for (const int32_t dbms : GenericTargetIds)
    {
        // The catalogs are registered with subtype -1 and version 0.0, so asking for subtype 3 and
        // version 11.2 shows that neither has to match.
        const TargetTypeCatalog* catalog = FindTargetTypeCatalog(Key(dbms, 3, 11, 2));
        ASSERT_NE(catalog, nullptr);
        // Proves that the product's own catalog answered and not the Common one, whose id is 40.
        EXPECT_EQ(catalog->Key.primary.DbmsType, dbms);
        EXPECT_EQ(catalog->List.size(), GenericTargetTypeRowsCount);
        for (const auto& c : cases)
            EXPECT_EQ(GetTargetDataType(Key(dbms, 3, 11, 2), c.typeId, c.length, 0, c.scale), c.expected)
                << dbms << ": " << c.typeId << " " << c.length << " " << c.scale;
    }
}
