// One ODBC connection to a test data source for the test programs that use the test databases:
// connects with the test credentials, runs statements, fetches values and rows, and gives the
// driver's diagnostics as text. Tests skip through MV_SKIP_WITHOUT_TEST_DATABASES when none are set up.
#pragma once

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SkipWhenMissing.h"

namespace MvTest
{

// One fetched row; a NULL cell has no value.
using TestRow = std::vector<std::optional<std::string>>;

// The variable's value, empty when it is unset.
std::string EnvText(const char* name);

// Empty when ODBCINI, MV_TEST_USER and MV_TEST_PASSWORD are set; otherwise what is missing.
std::string TestDatabasesMissing();

// A connection-string value: plain when it holds no attribute syntax, otherwise in braces with
// "}" doubled, so that a ";" in it cannot start another attribute.
std::string BracedValue(const std::string& value);

// "DSN=<dsn>;UID=<MV_TEST_USER>;PWD=<password>;" with the values braced where they need it.
std::string TestConnectionString(const std::string& dsn, const std::string& password);

// The test data sources (ODBCINI) written as folder/odbc.ini with one more, "<dsn>_<hash>", a copy
// of dsn that reads database; its name, empty when dsn is not there. Point ODBCINI at the file
// to use it.
std::string WriteOwnDataSource(const std::filesystem::path& folder, const std::string& dsn,
                               const std::string& database);

// Every diagnostic record of the handle as "STATE: text", one a line; empty when there are none.
std::string DiagnosticsText(SQLSMALLINT handleType, SQLHANDLE handle);

// An environment and a connection, freed on every way out. Every call that can fail returns the
// driver's diagnostics (never empty on failure), and an empty text on success.
class CTestConnection
{
public:
    CTestConnection() = default;
    ~CTestConnection();
    CTestConnection(const CTestConnection&) = delete;
    CTestConnection& operator=(const CTestConnection&) = delete;

    // Connects to the data source with MV_TEST_USER and MV_TEST_PASSWORD.
    std::string Connect(const std::string& dsn);

    // Connects with this connection string as it stands, without prompting.
    std::string ConnectWith(const std::string& connectionString);

    // Connects to the data source with SQLConnect, which hands the user name and password to the
    // driver as they are.
    std::string ConnectAs(const std::string& dsn, const std::string& user, const std::string& password);

    // Creates a login of this name and password on the connection's server (PostgreSQL or MariaDB),
    // replacing one of the same name, that may use the connection's database.
    std::string CreateLogin(const std::string& user, const std::string& password);

    // Removes the login when it exists.
    std::string DropLogin(const std::string& user);

    // Runs one statement; a failure's text ends with the statement in parentheses.
    std::string Execute(const std::string& sql);

    // Runs a query whose "?" markers take these texts, and gives every row with each cell as text.
    std::string QueryRows(const std::string& sql, std::vector<TestRow>& rows,
                          const std::vector<std::string>& parameters = {});

    // Every row of a query as one text: cells ended by "|" (NULL as "NULL"), rows by a line break;
    // a failure gives the failure's text.
    std::string QueryText(const std::string& sql);

    // The first column of the first row as text; no row or a NULL value is a failure.
    std::string QueryValue(const std::string& sql, std::string& value,
                           const std::vector<std::string>& parameters = {});

    bool Connected() const { return m_connected; }

    // The connection handle, for the driver's facts (SQLGetInfo); null before Connect.
    SQLHDBC Handle() const { return m_dbc; }

private:
    // Allocates the environment and the connection handle once; a failure's text, or empty.
    std::string Allocate();
    // The server's product name (SQL_DBMS_NAME).
    std::string DbmsName() const;

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};

// Makes a fresh database of the name on the PostgreSQL test server (server is connected to it) and
// runs the statements in it; the failure's text, or empty.
std::string CreatePgDatabase(CTestConnection& server, const std::string& name,
                             const std::vector<std::string>& statements);

} // namespace MvTest

// Skips the running test when the test databases are not configured.
#define MV_SKIP_WITHOUT_TEST_DATABASES()                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        const std::string mvMissingDatabases = ::MvTest::TestDatabasesMissing();                             \
        if (!mvMissingDatabases.empty())                                                                     \
            MV_SKIP_MISSING(mvMissingDatabases);                                                             \
    } while (false)
