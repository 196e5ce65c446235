// The PostgreSQL 8.4 and vPostgres target catalogs against a real server: every type text
// without a parameter slot must create a column on the PostgreSQL test database.
#include "CatalogDefs.h"
#include "DbmsCatalog.h"
#include "TypeMapping.h"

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

// One connection to the PostgreSQL test data source, closed on destruction.
class CPostgresConnection
{
public:
    CPostgresConnection() = default;
    CPostgresConnection(const CPostgresConnection&) = delete;
    CPostgresConnection& operator=(const CPostgresConnection&) = delete;
    ~CPostgresConnection()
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
        std::string in = std::string("DSN=mv_pg;UID=") + user + ";PWD={" + password + "};";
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

// The distinct type texts of a registered catalog that carry no "()" slot.
std::set<std::string> TextsWithoutSlots(const DB_VERSION_INFO& key)
{
    std::set<std::string> names;
    for (const TargetTypeRecord& row : GetTargetTypeList(key))
        if (std::string(row.Name).find("()") == std::string::npos)
            names.insert(row.Name);
    return names;
}

} // namespace

TEST(TargetCatalogsOracleToWindowsPhoneOdbc, PostgresAndVPostgresTypeTextsCreateColumns)
{
    const char* user = std::getenv("MV_TEST_USER");
    const char* password = std::getenv("MV_TEST_PASSWORD");
    if (!std::getenv("ODBCINI") || !user || !password)
        GTEST_SKIP() << "test databases not configured";

    CPostgresConnection db;
    ASSERT_EQ(db.Connect(user, password), "");

    const struct
    {
        const char* label;
        DB_VERSION_INFO key;
        const char* mustHave; // a text the catalog is known for
    } catalogs[] = {
        {"PostgreSQL 8.4", TargetCatalogKey(MVDB_DB_POSTGRESQL, -1, 8, 4), "INTEGER[]"},
        {"vPostgres", TargetCatalogKey(MVDB_DB_VPOSTGRES, -1, 0, 0), "UUID"},
    };
    for (const auto& catalog : catalogs)
    {
        SCOPED_TRACE(catalog.label);
        const std::set<std::string> names = TextsWithoutSlots(catalog.key);
        EXPECT_EQ(names.count(catalog.mustHave), 1u);
        EXPECT_EQ(names.count("UUID"), 1u);
        for (const std::string& name : names)
        {
            SCOPED_TRACE(name);
            ASSERT_EQ(db.Execute("DROP TABLE IF EXISTS tgt13_type"), "");
            EXPECT_EQ(db.Execute("CREATE TABLE tgt13_type (c " + name + ")"), "");
        }
    }
    EXPECT_EQ(db.Execute("DROP TABLE IF EXISTS tgt13_type"), "");
}
