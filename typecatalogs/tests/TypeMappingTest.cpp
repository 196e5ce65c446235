// The type-name key that source look-ups use.
#include "CatalogDefs.h"
#include "TypeMapping.h"

#include <gtest/gtest.h>

// Checks, through fixed tables of inputs and expected results, how type names, sizes and driver
// type codes turn into look-up keys, internal type numbers and target type names. The first group
// covers the name key; later ones cover size limits, the look-up of a source type, identity
// columns and the in-place clean-up of a driver's column description. The loops use EXPECT, so a
// failing row doesn't stop the rows after it, and a name, label or product number is attached to
// tell which one failed.
TEST(TypeNameKey, EmptiesParenthesisedGroupsAndCollectsThem)
{
    const struct
    {
        const char* name;
        // The key is in upper case and keeps the emptied parentheses, so "decimal(10,2)" gives
        // "DECIMAL()" and not "DECIMAL". A group that is never closed keeps its text: "CHAR(x"
        // gives "CHAR(X".
        const char* key;
        // Each group adds its text and a semicolon, so day(2) and second(6) give "2;6;". An empty
        // or unclosed group adds the semicolon alone, and a name with no parentheses gives an
        // empty string.
        const char* params;
    } cases[] = {
        {"decimal(10,2)", "DECIMAL()", "10,2;"},
        {"varchar(20)", "VARCHAR()", "20;"},
        {"interval day(2) to second(6)", "INTERVAL DAY() TO SECOND()", "2;6;"},
        {"TIMESTAMP(6) WITH TIME ZONE", "TIMESTAMP() WITH TIME ZONE", "6;"},
        {"CHAR(", "CHAR(", ";"},
        {"CHAR(x", "CHAR(X", ";"},
        {"int", "INT", ""},
        {"", "", ""},
        {"()", "()", ";"},
    };
    for (const auto& c : cases)
    {
        // The old text must be replaced, not appended to: the "int" row expects an empty string.
        std::string params = "stale";
        EXPECT_EQ(ExtractTypeParams(c.name, params), c.key) << c.name;
        EXPECT_EQ(params, c.params) << c.name;
        EXPECT_EQ(GetTypeNameWithoutParams(c.name), c.key) << c.name;
    }
}

TEST(TypeMapping, SixtyFourBitSizesSaturateInsteadOfWrapping)
{
    EXPECT_EQ(-1, SaturateTypeSize(-5));
    EXPECT_EQ(10, SaturateTypeSize(10));
    // 4294967306 is 2^32 + 10, so cutting it to 32 bits would leave 10; the expected value is the
    // largest 32-bit signed integer.
    EXPECT_EQ(2147483647, SaturateTypeSize(4294967306LL)); // 4 GiB + 10 must not become 10
    const DB_VERSION_INFO ora102 = TargetCatalogKey(1, -1, 10, 2);
    // A 4 GiB + 10 byte VARCHAR is a CLOB, not a VARCHAR2 of 10.
    EXPECT_EQ("CLOB", GetTargetDataType(ora102, 1, int64_t{4294967306LL}, 0, 0));
    // Same type number and key as above, so the length alone decides between the two names.
    EXPECT_EQ("VARCHAR2", GetTargetDataType(ora102, 1, int64_t{10}, 0, 0));
}

namespace
{
// Fields left at -1 count as unknown, as in the SQL Server row without a version further down. The
// product numbers used in these tests are 0 DB2, 1 Oracle, 2 SQL Server, 3 Sybase ASE, 5
// Pervasive, 6 Informix and 7 PostgreSQL.
DB_VERSION_INFO ProductKey(int32_t dbms, int32_t subType = -1, int32_t major = -1)
{
    DB_VERSION_INFO key;
    key.primary.DbmsType = dbms;
    key.primary.SubType = subType;
    key.primary.MajorVersion = major;
    return key;
}
} // namespace

TEST(ResolveSourceDataType, FallsBackToMoneyNamesAndTheOdbcTypeCode)
{
    const DB_VERSION_INFO postgres = ProductKey(7);
    const DB_VERSION_INFO oracle = ProductKey(1);
    const struct
    {
        DB_VERSION_INFO key;
        int32_t odbcType;
        const char* name;
        // The expected number is -1 when neither the name nor the ODBC code is known, as for code
        // 12345 with "no_such_type".
        int32_t expected;
    } cases[] = {
        {postgres, 12, "varchar", 1},                                  // the catalog first
        {oracle, 0, "money", 49},                                      // not in the Oracle catalog
        {oracle, 0, "SmallMoney", 48},      {postgres, -1, "json", 3}, // the driver's code
        {postgres, 93, "no_such_type", 46}, {postgres, -11, "no_such_type", 91},
        {postgres, 0, "no_such_type", -1},  {postgres, 12345, "no_such_type", -1},
    };
    // The three trailing zeros are the same in every row, so only the product, the code and the
    // name can change the result.
    for (const auto& c : cases)
        EXPECT_EQ(ResolveSourceDataType(c.key, c.odbcType, c.name, 0, 0, 0), c.expected) << c.name;
    EXPECT_EQ(OdbcTypeToInternalType(113), 62);
    // 0 is a proper type number, so a caller must compare with -1 to find out that a type is
    // unknown.
    EXPECT_EQ(OdbcTypeToInternalType(1), 0);
}

TEST(GetTargetColumnDataType, IdentityColumnsOfPervasiveAndSybaseTargets)
{
    // On product 5 the type number picks the identity name: 30 gives the small one, 31 the
    // ordinary one. On product 3 both 31 and 1 end up as NUMERIC.
    EXPECT_EQ(GetTargetColumnDataType(ProductKey(5), 30, 0, 0, 0, true), "SMALLIDENTITY");
    EXPECT_EQ(GetTargetColumnDataType(ProductKey(5), 31, 0, 0, 0, true), "IDENTITY");
    EXPECT_EQ(GetTargetColumnDataType(ProductKey(3), 31, 0, 0, 0, true), "NUMERIC");
    EXPECT_EQ(GetTargetColumnDataType(ProductKey(3), 1, 0, 0, 0, true), "NUMERIC");
    // Other targets, and the flag clear, map as GetTargetDataType does.
    for (const int32_t dbms : {1, 5, 3, 7})
        EXPECT_EQ(GetTargetColumnDataType(ProductKey(dbms), 31, 10, 0, 0, false),
                  GetTargetDataType(ProductKey(dbms), 31, 10, 0, 0))
            << dbms;
    // With the flag set, a product outside the two special ones still gets its ordinary type name.
    EXPECT_EQ(GetTargetColumnDataType(ProductKey(1), 31, 10, 0, 0, true),
              GetTargetDataType(ProductKey(1), 31, 10, 0, 0));
}

TEST(AdjustColumnDataType, NormalisesWhatDriversReport)
{
    const struct
    {
        const char* label;
        // The major version changes the outcome: a varchar of length 0 becomes 2147483647 on SQL
        // Server 9 but stays 0 on 8, and an unknown version is treated like 9.
        DB_VERSION_INFO key;
        const char* name;
        int32_t length;
        // The flags are separate from the values. The Informix decimal with scale 255 keeps length
        // 16 but loses its length flag, and bfile gets length 255 with the flag clear, so check
        // the flag before using a number.
        bool lengthSet;
        int32_t scale;
        bool scaleSet;
        const char* expectedName;
        int32_t expectedLength;
        bool expectedLengthSet;
        int32_t expectedScale;
        bool expectedScaleSet;
        // The leading precision comes from the first interval field: "interval second(4) to
        // fraction(3)" gives leading 4 and scale 3. Without parentheses after the last field the
        // scale stays unset.
        int32_t expectedLeading;
        bool expectedLeadingSet;
    } cases[] = {
        {"SQL Server 2005 varchar(max)", ProductKey(2, -1, 9), "varchar", 0, true, 0, false, "VARCHAR",
         2147483647, true, 0, false, 0, false},
        {"SQL Server 2000 varchar", ProductKey(2, -1, 8), "varchar", 0, true, 0, false, "VARCHAR", 0, true, 0,
         false, 0, false},
        {"SQL Server unknown version varbinary", ProductKey(2), "varbinary", 0, true, 0, false, "VARBINARY",
         2147483647, true, 0, false, 0, false},
        {"SQL Server identity", ProductKey(2, -1, 9), "int identity", 10, true, 0, true, "INT", 10, true, 0,
         true, 0, false},
        {"ASE identity", ProductKey(3, 1), "numeric identity", 10, true, 0, true, "NUMERIC", 10, true, 0,
         true, 0, false},
        {"timestamp(6)", ProductKey(7), "timestamp(6)", 26, true, 6, true, "TIMESTAMP", 26, true, 6, true, 0,
         false},
        {"PostgreSQL varchar without length", ProductKey(7), "character varying", 0, false, 0, false,
         "CHARACTER VARYING", 4000, true, 0, false, 0, false},
        {"PostgreSQL varchar(20)", ProductKey(7), "varchar", 20, true, 0, false, "VARCHAR", 20, true, 0,
         false, 0, false},
        {"Informix decimal scale 255", ProductKey(6), "decimal", 16, true, 255, true, "DECIMAL", 16, false, 0,
         true, 0, false},
        {"Informix interval", ProductKey(6), "interval day(5) to second", 0, true, 0, false,
         "INTERVAL DAY() TO SECOND", 0, false, 0, false, 5, true},
        {"Informix fraction", ProductKey(6), "interval second(4) to fraction(3)", 0, false, 0, false,
         "INTERVAL SECOND() TO FRACTION()", 0, false, 3, true, 4, true},
        {"DB2 z/OS long varchar", ProductKey(0, 1), "long varchar", 100, true, 0, false, "VARCHAR", 100, true,
         0, false, 0, false},
        {"DB2 AS/400 trailing parentheses", ProductKey(0, 2), "graphic()", 10, true, 0, false, "GRAPHIC", 10,
         true, 0, false, 0, false},
        {"DB2 for bit data", ProductKey(0, 0), "character (10) for bit data", 10, true, 0, false,
         "CHARACTER() FOR BIT DATA", 10, true, 0, false, 0, false},
        {"Oracle bfile", ProductKey(1), "bfile", 0, false, 0, false, "BFILE", 255, false, 0, false, 0, false},
        {"Oracle interval", ProductKey(1), "interval day(2) to second(6)", 0, false, 0, false,
         "INTERVAL DAY() TO SECOND()", 0, false, 6, true, 2, true},
        {"Oracle interval year", ProductKey(1), "interval year(4) to month", 0, false, 0, false,
         "INTERVAL YEAR() TO MONTH", 0, false, 0, false, 4, true},
    };
    for (const auto& c : cases)
    {
        // The checks below carry no message of their own; the label is added to their failures
        // until this pass of the loop ends.
        SCOPED_TRACE(c.label);
        // Working copies are needed because the call rewrites its arguments in place and the table
        // is const.
        std::string name = c.name;
        int32_t length = c.length;
        bool lengthSet = c.lengthSet;
        int32_t scale = c.scale;
        bool scaleSet = c.scaleSet;
        int32_t leading = 0;
        bool leadingSet = false;
        AdjustColumnDataType(c.key, name, length, lengthSet, scale, scaleSet, leading, leadingSet);
        EXPECT_EQ(name, c.expectedName);
        EXPECT_EQ(length, c.expectedLength);
        EXPECT_EQ(lengthSet, c.expectedLengthSet);
        EXPECT_EQ(scale, c.expectedScale);
        EXPECT_EQ(scaleSet, c.expectedScaleSet);
        EXPECT_EQ(leading, c.expectedLeading);
        EXPECT_EQ(leadingSet, c.expectedLeadingSet);
    }
}
