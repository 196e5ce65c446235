// Complete type texts: source types with their parameters, and target texts completed with the
// pattern of the target product's own source catalog.
#include <gtest/gtest.h>

#include "TypeMapping.h"

namespace
{

// Parts left at -1 are unspecified. The remaining members keep what the default constructor gives
// them.
DB_VERSION_INFO Key(int32_t type, int32_t subType = -1, int32_t major = -1, int32_t minor = -1)
{
    DB_VERSION_INFO key;
    key.primary.DbmsType = type;
    key.primary.SubType = subType;
    key.primary.MajorVersion = major;
    key.primary.MinorVersion = minor;
    return key;
}

std::string g_traced;
// A plain function, so that its address can be handed to SetTypeMappingTrace. It appends, so a
// test has to clear g_traced before looking for its own message.
void Keep(const char* text)
{
    g_traced += text;
}

} // namespace

// Feeds the formatter limits directly instead of taking them from a catalog, so each row stands
// alone and can use ranges that no catalog needs to have.
TEST(FormatTypeWithParams, FillsThePatternWithinTheRecordLimits)
{
    struct Case
    {
        int32_t dbms;
        int32_t subType;
        const char* name;
        // Each value stands next to its limits. Out-of-range values are pulled to the nearest
        // limit: scale 12 within 0..9 prints 9, and -100 within -84..127 prints -84. A length of
        // -1 prints the maximum.
        int32_t length, maxSize, leading, maxLeading, scale, minScale, maxScale;
        // A comma keeps parameters in one pair of parentheses, as in NUMBER(10,2). A semicolon
        // separates parameters with places of their own, as in INTERVAL DAY(2) TO SECOND(6); a
        // plain NUMERIC then shows only the first.
        const char* pattern;
        const char* expected;
    };
    // Several rows pin product rules. For id 0, large object lengths are printed in units and
    // rounded up: 1048576 gives 1M, 100 gives 1K, while id 30 prints 100 as it is. For id 10, an
    // odd timestamp scale 3 becomes 4, 0 becomes 6, and INT32_MAX goes down to 2147483646 because
    // rounding up would overflow. There too, a negative scale is moved into the precision, 5 and
    // -2 giving DEC(7,0), and the sum stops at 2147483647. Id 3 drops the FLOAT precision for
    // subtype 1 but not for subtype 0.
    const Case cases[] = {
        {1, -1, "VARCHAR", 20, 4000, 0, 0, 0, 0, 0, "LENGTH", "VARCHAR(20)"},
        {1, -1, "varchar2", 20, 4000, 0, 0, 0, 0, 0, "MAX LENGTH", "VARCHAR2(20)"},
        {1, -1, "NUMBER", 10, 38, 0, 0, 2, -84, 127, "PRECISION,SCALE", "NUMBER(10,2)"},
        {1, -1, "decimal(10,2)", 10, 38, 0, 0, 2, 0, 38, "PRECISION,SCALE", "DECIMAL(10,2)"},
        {1, -1, "INTERVAL DAY() TO SECOND", 0, 0, 2, 9, 6, 0, 9, "LEADING PRECISION;SCALE",
         "INTERVAL DAY(2) TO SECOND(6)"},
        {1, -1, "INTERVAL DAY() TO SECOND()", 0, 0, 2, 9, 6, 0, 9, "LEADING PRECISION;SCALE",
         "INTERVAL DAY(2) TO SECOND(6)"},
        {1, -1, "TIMESTAMP() WITH TIME ZONE", 0, 0, 0, 0, 12, 0, 9, "SCALE", "TIMESTAMP(9) WITH TIME ZONE"},
        {1, -1, "NUMBER", 10, 38, 0, 0, -100, -84, 127, "PRECISION,SCALE", "NUMBER(10,-84)"},
        {2, -1, "VARCHAR", -1, 8000, 0, 0, 0, 0, 0, "LENGTH", "VARCHAR(8000)"},
        {2, -1, "VARCHAR", 100000, 8000, 0, 0, 0, 0, 0, "LENGTH", "VARCHAR(8000)"},
        {2, -1, "varchar(20)", 20, 8000, 0, 0, 0, 0, 0, "", "VARCHAR()"},
        {0, -1, "CLOB", 1048576, 2147483647, 0, 0, 0, 0, 0, "LENGTH", "CLOB(1M)"},
        {0, -1, "BLOB", 2147483647, 2147483647, 0, 0, 0, 0, 0, "LENGTH", "BLOB(2G)"},
        {0, -1, "BLOB", 100, 2147483647, 0, 0, 0, 0, 0, "LENGTH", "BLOB(1K)"},
        {0, -1, "BLOB", 0, 2147483647, 0, 0, 0, 0, 0, "LENGTH", "BLOB(1K)"},
        {30, -1, "blob", 100, 2147483647, 0, 0, 0, 0, 0, "LENGTH", "BLOB(100)"},
        {10, -1, "TIMESTAMP", 0, 0, 0, 0, 3, 0, 6, "SCALE", "TIMESTAMP(4)"},
        {10, -1, "TIMESTAMP", 0, 0, 0, 0, 0, 0, 6, "SCALE", "TIMESTAMP(6)"},
        {10, -1, "TIMESTAMP", 0, 0, 0, 0, INT32_MAX, 0, INT32_MAX, "SCALE", "TIMESTAMP(2147483646)"},
        {10, -1, "DEC", 0, 38, 5, 38, -2, -10, 38, "LEADING PRECISION,SCALE", "DEC(7,0)"},
        {10, -1, "DEC", 0, 38, 2147483000, INT32_MAX, -1000, INT32_MIN, 38, "LEADING PRECISION,SCALE",
         "DEC(2147483647,0)"},
        {3, 1, "FLOAT", 15, 48, 0, 0, 0, 0, 0, "PRECISION", "FLOAT"},
        {3, 0, "FLOAT", 15, 48, 0, 0, 0, 0, 0, "PRECISION", "FLOAT(15)"},
        {7, -1, "NUMERIC", 10, 1000, 0, 0, 2, 0, 1000, "PRECISION;SCALE;LENGTH", "NUMERIC(10)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTypeWithParams(Key(c.dbms, c.subType), c.name, c.length, c.maxSize, c.leading,
                                       c.maxLeading, c.scale, c.minScale, c.maxScale, c.pattern),
                  c.expected)
            << c.name << " " << c.pattern;
}

TEST(GetCompleteTypeName, UsesTheRecordOfTheTypeIdOrTheNameAsGiven)
{
    const DB_VERSION_INFO pg = Key(7);
    std::vector<const SourceTypeRecord*> records;
    GetSourceTypeRecords(pg, "character varying", records);
    ASSERT_FALSE(records.empty());
    EXPECT_STREQ(records.front()->Name, "CHARACTER VARYING");
    // Emptied so that the check below reflects the second look-up alone.
    records.clear();
    GetSourceTypeRecords(pg, "no such type", records);
    EXPECT_TRUE(records.empty());

    EXPECT_EQ(GetCompleteTypeName(pg, "character varying", 20, 0, 0, 1), "CHARACTER VARYING(20)");
    // Mind the argument order: here the scale directly follows the length, whereas SourceDataType
    // takes it last.
    EXPECT_EQ(GetCompleteTypeName(pg, "numeric", 10, 2, 0, SourceDataType(pg, "numeric", 10, 0, 2)),
              "NUMERIC(10,2)");
    // INTEGER takes no parameters, so the length 10 is dropped.
    EXPECT_EQ(GetCompleteTypeName(pg, "integer", 10, 0, 0, 31), "INTEGER");
    // With type id -1 there is no record to use, and the name comes back with its own spelling and
    // case.
    EXPECT_EQ(GetCompleteTypeName(pg, "my_domain", 10, 0, 0, -1), "my_domain");
}

TEST(CompleteTargetTypeName, TakesThePatternOfTheTargetsOwnSourceCatalog)
{
    const DB_VERSION_INFO mysql = Key(4, -1, 5, 1);
    // No type id is passed here, so the name alone has to lead to the pattern.
    EXPECT_EQ(CompleteTargetTypeName(mysql, "VARCHAR", 20, 0, 0), "VARCHAR(20)");
    EXPECT_EQ(CompleteTargetTypeName(mysql, "DECIMAL", 10, 0, 2), "DECIMAL(10,2)");
    EXPECT_EQ(CompleteTargetTypeName(mysql, "INT", 10, 0, 0), "INT");
    // The column form starts from type id 1 and finds the target name itself before completing it,
    // and it takes the scale before the last number, unlike CompleteTargetTypeName.
    EXPECT_EQ(GetCompleteTargetColumnType(mysql, "c", 1, 20, 0, 0, false), "VARCHAR(20)");
    // Oracle's first VARCHAR2 and NUMBER records carry no pattern: the record of the column's type
    // that holds the numbers gives it, else another that holds them, else the type's own (cut).
    const DB_VERSION_INFO oracle = Key(1, -1, 10, 2);
    EXPECT_EQ(CompleteTargetTypeName(oracle, "VARCHAR2", 20, 0, 0, 1), "VARCHAR2(20)");
    EXPECT_EQ(CompleteTargetTypeName(oracle, "NUMBER", 10, 0, 2, 23), "NUMBER(10,2)");
    EXPECT_EQ(CompleteTargetTypeName(oracle, "NUMBER", 10, 0, 0, 31), "NUMBER(10,0)");
    // Without a given length the limit of the record for id 32 is used, hence 20.
    EXPECT_EQ(CompleteTargetTypeName(oracle, "NUMBER", -1, 0, 0, 32), "NUMBER(20,0)");
    EXPECT_EQ(CompleteTargetTypeName(oracle, "NUMBER", 5, 0, 0, 30), "NUMBER(5,0)");
    EXPECT_EQ(GetCompleteTargetColumnType(Key(7, -1, 8, 4), "c", 23, 10, 2, 0, false), "NUMERIC(10,2)");
}

TEST(GetCompleteTargetColumnType, AMissingTypeIdBecomesVarcharWithAWarning)
{
    // The trace text is shared by the whole file, so it is emptied before each message that is
    // looked for.
    g_traced.clear();
    SetTypeMappingTrace(&Keep);
    // No target catalog of its own: the Common catalog, which holds VARCHAR only.
    EXPECT_EQ(GetCompleteTargetColumnType(Key(36), "AMOUNT", 31, 10, 0, 0, false), "VARCHAR");
    EXPECT_NE(g_traced.find("WARNING: column AMOUNT: type INTEGER (31) has no target type; VARCHAR is used"),
              std::string::npos)
        << g_traced;
    g_traced.clear();
    EXPECT_EQ(FormatTypeWithParams(Key(2), "VARCHAR", 9000, 8000, 0, 0, 0, 0, 0, "LENGTH"), "VARCHAR(8000)");
    EXPECT_NE(g_traced.find("cut to the catalog's maximum: VARCHAR 9000 -> 8000"), std::string::npos)
        << g_traced;
    // The hook outlives the test, so it is removed here. The checks above are non-fatal, which
    // lets a failing run still reach this line.
    SetTypeMappingTrace(nullptr);
}
