// The test connection against the PostgreSQL test database: rows with NULL cells, values longer
// than one read, text parameters, and failures that carry the driver's state and the statement.
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MvTest::CTestConnection;
using MvTest::TestRow;

TEST(TestConnectionOdbc, FetchesRowsWithNullCellsLongValuesAndParameters)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_pg"));

    std::vector<TestRow> rows;
    ASSERT_EQ("", db.QueryRows("select x, y from (values (1, null), (2, 'two')) v(x, y) order by x", rows));
    const std::vector<TestRow> expected = {{"1", std::nullopt}, {"2", "two"}};
    EXPECT_EQ(expected, rows);

    std::string value;
    ASSERT_EQ("", db.QueryValue("select repeat('ab', 1000)", value));
    std::string ab;
    for (int i = 0; i < 1000; ++i)
        ab += "ab";
    EXPECT_EQ(ab, value);

    ASSERT_EQ("",
              db.QueryValue("select cast(? as varchar) || '|' || cast(? as varchar)", value, {"it's", ""}));
    EXPECT_EQ("it's|", value);

    ASSERT_EQ("", db.QueryRows("select 1 where false", rows));
    EXPECT_TRUE(rows.empty());
}

TEST(TestConnectionOdbc, FailuresCarryTheStateAndTheStatement)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_pg"));

    const std::string error = db.Execute("select * from support_no_such_table");
    EXPECT_NE(std::string::npos, error.find("42P01")) << error;
    EXPECT_NE(std::string::npos, error.find("(select * from support_no_such_table)")) << error;

    std::string value = "kept";
    EXPECT_NE("", db.QueryValue("select null", value));
    EXPECT_NE("", db.QueryValue("select 1 where false", value));
    EXPECT_EQ("kept", value);

    CTestConnection refused;
    EXPECT_NE("", refused.ConnectWith(MvTest::TestConnectionString("mv_pg", "support-wrong-password")));
    EXPECT_FALSE(refused.Connected());
    EXPECT_NE("", refused.Execute("select 1"));
}
