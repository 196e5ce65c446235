// Smoke test of the test databases: each data source answers "select 1" through the ODBC
// driver manager, and the password-protected test users refuse a wrong password.
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace
{

// A connection-string value: plain when it holds no attribute syntax, otherwise in braces with
// "}" doubled, so that a ";" in it cannot start another attribute.
std::string Braced(const std::string& value)
{
    if (value.find_first_of(";{}=") == std::string::npos && (value.empty() || value.front() != ' '))
        return value;
    std::string text = "{";
    for (const char c : value)
    {
        text += c;
        if (c == '}')
            text += '}';
    }
    return text + "}";
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// One environment and connection, freed on every way out.
class Connection
{
public:
    Connection()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    }
    ~Connection()
    {
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects without prompting; the diagnostic text of a failure goes to error.
    bool Connect(const std::string& connectionString, std::string& error)
    {
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        const SQLRETURN rc = SQLDriverConnect(
            m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())), SQL_NTS,
            out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
        m_connected = SQL_SUCCEEDED(rc);
        if (!m_connected)
            error = Diagnostic(SQL_HANDLE_DBC, m_dbc);
        return m_connected;
    }

    // Runs the query and gives the first column of the first row as text.
    bool QueryScalar(const char* sql, std::string& value, std::string& error)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt)))
            return false;
        bool ok =
            SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS)) &&
            SQL_SUCCEEDED(SQLFetch(stmt));
        if (ok)
        {
            SQLCHAR cell[64];
            SQLLEN indicator = 0;
            ok = SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, cell, sizeof cell, &indicator)) &&
                 indicator != SQL_NULL_DATA;
            if (ok)
                value = reinterpret_cast<const char*>(cell);
        }
        if (!ok)
            error = Diagnostic(SQL_HANDLE_STMT, stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return ok;
    }

private:
    static std::string Diagnostic(SQLSMALLINT type, SQLHANDLE handle)
    {
        SQLCHAR state[6] = {0};
        SQLCHAR message[1024] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
        return std::string(reinterpret_cast<const char*>(state)) + " " +
               reinterpret_cast<const char*>(message);
    }

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};

struct DataSource
{
    const char* name;
    bool passwordProtected;
};

class DataSourceTest : public ::testing::TestWithParam<DataSource>
{
protected:
    void SetUp() override
    {
        if (std::getenv("ODBCINI") == nullptr)
            GTEST_SKIP() << "ODBCINI is not set: no test databases";
    }

    std::string ConnectionString(const std::string& password) const
    {
        std::string text = std::string("DSN=") + GetParam().name;
        if (GetParam().passwordProtected)
            text += ";UID=" + Braced(Env("MV_TEST_USER")) + ";PWD=" + Braced(password);
        return text;
    }
};

TEST_P(DataSourceTest, AnswersSelectOne)
{
    Connection connection;
    std::string error;
    ASSERT_TRUE(connection.Connect(ConnectionString(Env("MV_TEST_PASSWORD")), error)) << error;
    std::string value;
    ASSERT_TRUE(connection.QueryScalar("select 1", value, error)) << error;
    EXPECT_EQ(value, "1");
}

TEST_P(DataSourceTest, RefusesAWrongPassword)
{
    if (!GetParam().passwordProtected)
        GTEST_SKIP() << GetParam().name << " is a file database without users";
    Connection connection;
    std::string error;
    EXPECT_FALSE(connection.Connect(ConnectionString(Env("MV_TEST_PASSWORD") + "-wrong"), error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(TestDatabases, DataSourceTest,
                         ::testing::Values(DataSource{"mv_pg", true}, DataSource{"mv_mysql", true},
                                           DataSource{"mv_sqlite", false}),
                         [](const ::testing::TestParamInfo<DataSource>& info)
                         { return std::string(info.param.name); });

} // namespace
