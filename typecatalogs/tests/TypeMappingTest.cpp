// The type-name key that source look-ups use.
#include "CatalogDefs.h"
#include "TypeMapping.h"

#include <gtest/gtest.h>

TEST(TypeNameKey, EmptiesParenthesisedGroupsAndCollectsThem)
{
    const struct
    {
        const char* name;
        const char* key;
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
    EXPECT_EQ(2147483647, SaturateTypeSize(4294967306LL)); // 4 GiB + 10 must not become 10
    const DB_VERSION_INFO ora102 = TargetCatalogKey(1, -1, 10, 2);
    // A 4 GiB + 10 byte VARCHAR is a CLOB, not a VARCHAR2 of 10.
    EXPECT_EQ("CLOB", GetTargetDataType(ora102, 1, int64_t{4294967306LL}, 0, 0));
    EXPECT_EQ("VARCHAR2", GetTargetDataType(ora102, 1, int64_t{10}, 0, 0));
}
