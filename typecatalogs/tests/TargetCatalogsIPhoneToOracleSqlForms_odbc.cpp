// The MySQL 5.1 target catalog against a real server: every type text that the completion writes
// without parameters must create a column on the MariaDB test database in strict mode.
#include "CatalogDefs.h"
#include "TypeMapping.h"
#include "../target/TargetTablesIPhoneToOracleSqlForms.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <set>
#include <string>

namespace
{

std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string out;
    SQLCHAR state[6];
    SQLCHAR text[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    for (SQLSMALLINT i = 1;
         SQLGetDiagRec(type, handle, i, state, &native, text, sizeof(text), &len) == SQL_SUCCESS; ++i)
        out += std::string(reinterpret_cast<char*>(state)) + ": " + reinterpret_cast<char*>(text) + "\n";
    return out;
}

// One connection to the MariaDB test data source, closed on destruction.
class CMySqlConnection
{
public:
    ~CMySqlConnection()
    {
        if (m_dbc != SQL_NULL_HDBC)
        {
            SQLDisconnect(m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        }
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    // Connects with the test credentials; the error text on failure.
    std::string Connect(const char* user, const char* password)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
            return "no ODBC environment";
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc)))
            return "no ODBC connection handle";
        std::string in = std::string("DSN=mv_mysql;UID=") + user + ";PWD=" + password + ";";
        SQLCHAR out[1024];
        SQLSMALLINT outLen = 0;
        const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                                              out, sizeof(out), &outLen, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc))
        {
            const std::string error = Diagnostics(SQL_HANDLE_DBC, m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
            m_dbc = SQL_NULL_HDBC;
            return error;
        }
        return "";
    }

    // Runs one statement; the server's error text, empty on success.
    std::string Execute(const std::string& sql)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt)))
            return "no statement handle";
        std::string text = sql;
        const SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        std::string error;
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            error = Diagnostics(SQL_HANDLE_STMT, stmt) + "(" + sql + ")";
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return error;
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

// True when the MySQL source catalog gives the name a parameter pattern, so that the completion
// appends a length, precision or scale to it.
bool TakesParameters(const DB_VERSION_INFO& key, const char* name)
{
    const std::string lookup = GetTypeNameWithoutParams(name);
    const auto& first = GetSourceTypeFirstByName(key);
    const auto& last = GetSourceTypeLastByName(key);
    const auto f = first.find(lookup);
    const auto l = last.find(lookup);
    if (f == first.end() || l == last.end())
        return false;
    const auto& list = GetSourceTypeList(key);
    for (size_t i = f->second; i <= l->second && i < list.size(); ++i)
        if (list[i].CreateParams && list[i].CreateParams[0] != '\0')
            return true;
    return false;
}

} // namespace

TEST(TargetCatalogsIPhoneToOracleSqlFormsOdbc, MySql51TypeTextsWithoutParametersCreateColumns)
{
    const char* user = std::getenv("MV_TEST_USER");
    const char* password = std::getenv("MV_TEST_PASSWORD");
    if (!std::getenv("ODBCINI") || !user || !password)
        GTEST_SKIP() << "test databases not configured";

    CMySqlConnection db;
    const std::string connectError = db.Connect(user, password);
    ASSERT_EQ(connectError, "");
    ASSERT_EQ(db.Execute("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION'"), "");

    const DB_VERSION_INFO key = TargetCatalogKey(4, -1, 5, 1);
    std::set<std::string> names;
    for (const TargetTypeRecord& row : MySql51TargetTypeRows)
        names.insert(row.Name);
    bool sawLongText = false;
    for (const std::string& name : names)
    {
        if (TakesParameters(key, name.c_str()))
            continue;
        SCOPED_TRACE(name);
        sawLongText = sawLongText || name == "LONGTEXT";
        ASSERT_EQ(db.Execute("DROP TABLE IF EXISTS tgt12_type"), "");
        EXPECT_EQ(db.Execute("CREATE TABLE tgt12_type (c " + name + ")"), "");
    }
    EXPECT_TRUE(sawLongText);
    EXPECT_EQ(db.Execute("DROP TABLE IF EXISTS tgt12_type"), "");
}
