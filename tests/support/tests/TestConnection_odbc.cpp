// The test connection against the PostgreSQL test database: rows with NULL cells, values longer
// than one read, text parameters, and failures that carry the driver's state and the statement.
#include "TestConnection.h"

#include "OwnName.h"
#include "OwnPgDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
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
    // The order by matters: the expected rows are compared as a vector, so another row order would
    // fail even with the right cells. The null cell must come back as nullopt, not as an empty
    // string.
    ASSERT_EQ("", db.QueryRows("select x, y from (values (1, null), (2, 'two')) v(x, y) order by x", rows));
    const std::vector<TestRow> expected = {{"1", std::nullopt}, {"2", "two"}};
    EXPECT_EQ(expected, rows);

    std::string value;
    // Two letters repeated 1000 times make 2000 characters, so a reader that kept just its first
    // chunk would return a shorter text.
    ASSERT_EQ("", db.QueryValue("select repeat('ab', 1000)", value));
    std::string ab;
    for (int i = 0; i < 1000; ++i)
        ab += "ab";
    EXPECT_EQ(ab, value);

    // The quote in the first parameter would end a literal if it were pasted into the statement.
    // The empty second one must arrive as empty text: as NULL it would turn the whole
    // concatenation into NULL.
    ASSERT_EQ("",
              db.QueryValue("select cast(? as varchar) || '|' || cast(? as varchar)", value, {"it's", ""}));
    EXPECT_EQ("it's|", value);

    // rows still holds the two rows of the first query, so this also checks that an empty result
    // clears the vector.
    ASSERT_EQ("", db.QueryRows("select 1 where false", rows));
    EXPECT_TRUE(rows.empty());
}

TEST(TestConnectionOdbc, FailuresCarryTheStateAndTheStatement)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_pg"));

    const std::string error = db.Execute("select * from support_no_such_table");
    // 42P01 is PostgreSQL's state for an undefined table.
    EXPECT_NE(std::string::npos, error.find("42P01")) << error;
    EXPECT_NE(std::string::npos, error.find("(select * from support_no_such_table)")) << error;

    std::string value = "kept";
    // A NULL value and a missing row both count as failures here, and neither may overwrite what
    // the caller's string held.
    EXPECT_NE("", db.QueryValue("select null", value));
    EXPECT_NE("", db.QueryValue("select 1 where false", value));
    EXPECT_EQ("kept", value);

    CTestConnection refused;
    EXPECT_NE("", refused.ConnectWith(MvTest::TestConnectionString("mv_pg", "support-wrong-password")));
    EXPECT_FALSE(refused.Connected());
    EXPECT_NE("", refused.Execute("select 1"));
}

// The programs a test starts find every PostgreSQL data source reading the test's own database and
// MariaDB's where it was; in the test's process a named data source added beside the shared ones
// reaches it, and the database goes with the object.
TEST(TestConnectionOdbc, AnOwnDatabaseIsWhatThePgDataSourcesReachUntilItGoes)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const std::string name = MvTest::OwnName("mv_ownpg");
    // Returns the connection error itself when connecting fails, so a mismatch shows the reason.
    // Otherwise the text is the database name and the number of marker tables, such as "name 1".
    const auto reached = [](const std::string& connection)
    {
        CTestConnection db;
        std::string value = db.ConnectWith(connection);
        if (value.empty())
            db.QueryValue("select current_database() || ' ' || count(*) from pg_tables where tablename = "
                          "'marker'",
                          value);
        return value;
    };
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    {
        MvTest::COwnPgDatabase own(name);
        ASSERT_EQ("", own.Create({"create table marker (id int)"}));
        EXPECT_EQ(name + " 1", reached(own.ConnectionString()));
        ASSERT_EQ("", own.UseInDataSources());
        std::ifstream ini(MvTest::EnvText("ODBCINI"));
        std::string section, databases;
        // Cutting 8 characters drops "Database" but keeps the "=", so a section and its value join
        // into "[mv_pg]=name". The expected text also fixes the order of the sections.
        for (std::string line; std::getline(ini, line);)
            if (!line.empty() && line[0] == '[')
                section = line;
            else if (line.rfind("Database=", 0) == 0 && section != "[mv_sqlite]" && section != "[mv_access]")
                databases += section + line.substr(8) + "\n";
        const std::string user = MvTest::EnvText("MV_TEST_USER");
        EXPECT_EQ("[mv_pg]=" + name + "\n[mv_pg_default]=" + name + "\n[mv_pg_stream]=" + name +
                      "\n[mv_mysql]=" + user + "\n",
                  databases);
    }
    // The first object is gone here, so mv_pg must reach the shared database again, where no
    // marker table exists.
    const std::string shared = reached(MvTest::TestConnectionString("mv_pg", password));
    EXPECT_EQ(MvTest::EnvText("MV_TEST_USER") + " 0", shared);
    {
        MvTest::COwnPgDatabase own(name);
        ASSERT_EQ("", own.Create({"create table marker (id int)"}));
        ASSERT_EQ("", own.UseInDataSources("mv_pg_extra"));
        EXPECT_EQ(name + " 1", reached(MvTest::TestConnectionString("mv_pg_extra", password)));
        EXPECT_EQ(shared, reached(MvTest::TestConnectionString("mv_pg", password)));
    }
    // Asked over the shared connection after the second object's scope has closed: the server must
    // no longer list the database.
    CTestConnection server;
    ASSERT_EQ("", server.Connect("mv_pg"));
    std::string value;
    ASSERT_EQ("", server.QueryValue("select count(*) from pg_database where datname = ?", value, {name}));
    EXPECT_EQ("0", value);
}
