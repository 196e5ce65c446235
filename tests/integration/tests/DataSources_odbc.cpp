// Smoke test of the test databases: each data source answers "select 1" through the ODBC
// driver manager, and the password-protected test users refuse a wrong password.
#include <string>

#include <gtest/gtest.h>

#include "TestConnection.h"

namespace
{

// Checks that the test data sources connect and answer a query, and that those with users turn
// down a false password. Each parameter names a source and says whether it needs credentials, from
// which the base fixture builds the connection string. The derived fixture reuses this for the
// password-protected sources alone.
struct DataSource
{
    const char* name;
    bool passwordProtected;
};

class DataSourceTest : public ::testing::TestWithParam<DataSource>
{
protected:
    void SetUp() override { MV_SKIP_WITHOUT_TEST_DATABASES(); }

    std::string ConnectionString(const std::string& password) const
    {
        // A source without protection ignores the password: mv_sqlite gives just "DSN=mv_sqlite".
        if (GetParam().passwordProtected)
            return MvTest::TestConnectionString(GetParam().name, password);
        return std::string("DSN=") + GetParam().name;
    }
};

TEST_P(DataSourceTest, AnswersSelectOne)
{
    MvTest::CTestConnection connection;
    // ConnectWith returns the error text, so an empty string means success.
    ASSERT_EQ("", connection.ConnectWith(ConnectionString(MvTest::EnvText("MV_TEST_PASSWORD"))));
    std::string value;
    ASSERT_EQ("", connection.QueryValue("select 1", value));
    EXPECT_EQ(value, "1");
}

// SQLite is a file database without users.
class ServerDataSourceTest : public DataSourceTest
{
};

TEST_P(ServerDataSourceTest, RefusesAWrongPassword)
{
    MvTest::CTestConnection connection;
    // The suffix makes the password differ from the real one whatever that is, even if it is
    // empty.
    EXPECT_NE("", connection.ConnectWith(ConnectionString(MvTest::EnvText("MV_TEST_PASSWORD") + "-wrong")));
    EXPECT_FALSE(connection.Connected());
}

// The lambda puts the source's name into the test name in place of an index, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TestDatabases, DataSourceTest,
                         ::testing::Values(DataSource{"mv_pg", true}, DataSource{"mv_mysql", true},
                                           DataSource{"mv_sqlite", false}),
                         [](const ::testing::TestParamInfo<DataSource>& info)
                         { return std::string(info.param.name); });
// The derived fixture is a suite of its own and needs its own instantiation; AnswersSelectOne is
// not run again for it.
INSTANTIATE_TEST_SUITE_P(TestDatabases, ServerDataSourceTest,
                         ::testing::Values(DataSource{"mv_pg", true}, DataSource{"mv_mysql", true}),
                         [](const ::testing::TestParamInfo<DataSource>& info)
                         { return std::string(info.param.name); });

} // namespace
