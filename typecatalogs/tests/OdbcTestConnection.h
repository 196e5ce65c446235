// One ODBC connection to a test data source for the catalog tests that create columns on a real
// server: connects with the test credentials, runs statements and returns the driver's error text.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <string>

// Owns an ODBC environment and a connection handle for the life of one object. Connect allocates
// the environment, then the connection, and must succeed before Execute, which gives each
// statement a handle of its own. Both return an empty string on success and an error text
// otherwise; Diagnostics collects the driver's part of that text. The destructor disconnects and
// then frees the connection before the environment it came from.
class CTestConnection
{
public:
    CTestConnection() = default;
    // A copy would hold the same handles, and both destructors would free them.
    CTestConnection(const CTestConnection&) = delete;
    CTestConnection& operator=(const CTestConnection&) = delete;
    ~CTestConnection()
    {
        if (m_dbc != SQL_NULL_HDBC)
        {
            SQLDisconnect(m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        }
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    // Connects to the data source with MV_TEST_USER and MV_TEST_PASSWORD; the error text on failure.
    std::string Connect(const std::string& dsn)
    {
        const char* user = std::getenv("MV_TEST_USER");
        const char* password = std::getenv("MV_TEST_PASSWORD");
        if (!user || !password)
            return "MV_TEST_USER or MV_TEST_PASSWORD unset";
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
            return "no ODBC environment";
        // ODBC wants the version set before a connection handle is allocated from the environment;
        // without it that allocation fails.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc)))
            return "no ODBC connection handle";
        // The braces keep a semicolon in the password from ending the PWD value.
        std::string in = "DSN=" + dsn + ";UID=" + user + ";PWD={" + password + "};";
        SQLCHAR out[1024];
        SQLSMALLINT outLen = 0;
        const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                                              out, sizeof(out), &outLen, SQL_DRIVER_NOPROMPT);
        if (SQL_SUCCEEDED(rc))
            return "";
        // The diagnostic records belong to the handle, so they are read before it is freed.
        const std::string error = Diagnostics(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        // Keeps the destructor from disconnecting and freeing this handle a second time.
        m_dbc = SQL_NULL_HDBC;
        return error.empty() ? "connection failed" : error;
    }

    // Runs one statement; the server's error text with the statement, empty on success.
    std::string Execute(const std::string& sql)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt)))
            return "no statement handle";
        std::string text = sql;
        const SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        std::string error;
        // SQL_NO_DATA comes from a statement that touched no rows, such as a DELETE without a
        // match, and does not count as an error.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        {
            error = Diagnostics(SQL_HANDLE_STMT, stmt);
            error = (error.empty() ? "statement failed" : error) + " (" + sql + ")";
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return error;
    }

private:
    static std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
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

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};
