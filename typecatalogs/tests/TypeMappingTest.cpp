// The type-name key that source look-ups use.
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
