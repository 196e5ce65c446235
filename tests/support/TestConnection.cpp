// The test programs' ODBC connection: credentials from the environment, statements run on
// their own handle, cells read in pieces so that no value is cut, diagnostics as text.
#include "TestConnection.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace MvTest
{
namespace
{

// A statement handle freed on every way out.
class CStatement
{
public:
    // A failed allocation leaves the null handle, which callers test through Get() before use and
    // the destructor skips.
    explicit CStatement(SQLHDBC dbc)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt)))
            m_stmt = SQL_NULL_HSTMT;
    }
    ~CStatement()
    {
        if (m_stmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }
    // Not copyable: two objects would free the same handle.
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    SQLHSTMT Get() const { return m_stmt; }

    // The diagnostics of the statement, or the fallback when the driver left none.
    std::string Error(const char* fallback) const
    {
        const std::string text = DiagnosticsText(SQL_HANDLE_STMT, m_stmt);
        return text.empty() ? fallback : text;
    }

private:
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// ODBC declares its input texts without const, hence the cast. The pointer is valid only while the
// string lives, so a temporary will do within a single call and no longer.
SQLCHAR* Text(const std::string& text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

// Reads one cell as text, piece by piece; false on a driver error.
bool ReadCell(SQLHSTMT stmt, SQLUSMALLINT column, std::optional<std::string>& cell)
{
    std::string text;
    char buffer[512];
    for (;;)
    {
        SQLLEN indicator = 0;
        // Repeated calls for the same column go on where the last one stopped; SQL_NO_DATA says
        // the value was already read to its end.
        const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return false;
        // NULL becomes an empty optional, which keeps it apart from a text of length zero.
        if (indicator == SQL_NULL_DATA)
        {
            cell.reset();
            return true;
        }
        // The indicator holds the length still to come before this call, and one byte of the
        // buffer goes to the terminator. A value of 600 bytes reports 600 and gives 511, then
        // reports 89 and gives the rest. SQL_NO_TOTAL means the driver does not know the length,
        // so the buffer is taken as full.
        const bool cut = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer);
        text.append(buffer, cut ? sizeof buffer - 1 : static_cast<size_t>(indicator));
        if (!cut)
            break;
    }
    cell = text;
    return true;
}

// A name in the server's quotes, each quote doubled.
std::string QuotedName(const std::string& name, char quote)
{
    // With the quote ", the name a"b becomes "a""b".
    std::string text(1, quote);
    for (const char c : name)
    {
        text += c;
        if (c == quote)
            text += quote;
    }
    return text + quote;
}

// A string literal; MariaDB reads backslashes as escapes as well.
std::string QuotedText(const std::string& value, bool backslashEscapes)
{
    std::string text = "'";
    for (const char c : value)
    {
        // Doubles the character by adding it once here and once below: it's becomes 'it''s'.
        if (c == '\'' || (backslashEscapes && c == '\\'))
            text += c;
        text += c;
    }
    return text + "'";
}

} // namespace

// Writes the current INI plus a copy of the section dsn, pointed at database, to odbc.ini in
// folder. Returns the copy's name, or an empty text when the section is missing or has no lines.
// ODBCINI itself is not changed; that is left to the caller.
std::string WriteOwnDataSource(const std::filesystem::path& folder, const std::string& dsn,
                               const std::string& database)
{
    const char* sources = std::getenv("ODBCINI");
    std::ifstream in(sources != nullptr ? sources : "");
    std::string ini, line, copy;
    bool inSource = false;
    while (std::getline(in, line))
    {
        ini += line + "\n";
        // The header line only switches the copying on or off and is not copied, since the copy
        // gets a header of its own.
        if (!line.empty() && line[0] == '[')
            inSource = line == "[" + dsn + "]";
        else if (inSource)
            copy += (line.rfind("Database", 0) == 0 ? "Database=" + database : line) + "\n";
    }
    if (copy.empty())
        return std::string();
    // A name of the database's own (the driver manager keeps what it read under a source's name),
    // short enough for any driver.
    char tail[16];
    // The mask keeps 32 bits, so the tail is "_" and eight digits: with the terminator, 10 of the
    // 16 bytes. The same database gives the same name within a run.
    std::snprintf(tail, sizeof tail, "_%08zx", std::hash<std::string>{}(database)&0xffffffffu);
    const std::string name = dsn + tail;
    std::ofstream(folder / "odbc.ini") << ini << "\n[" << name << "]\n" << copy;
    return name;
}

// An unset variable and an empty one both give an empty text; where the difference matters,
// callers ask getenv themselves.
std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Names the first variable that is unset, or returns an empty text when all are set. A variable
// set to nothing counts as set.
std::string TestDatabasesMissing()
{
    for (const char* name : {"ODBCINI", "MV_TEST_USER", "MV_TEST_PASSWORD"})
        if (std::getenv(name) == nullptr)
            return std::string(name) + " is not set: no test databases";
    return "";
}

// A ";" would end the value early in a connection string, so such values go in braces with each
// "}" doubled: a;b} becomes {a;b}}}.
std::string BracedValue(const std::string& value)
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

// The closing ";" lets callers append further attributes, such as "Database=".
std::string TestConnectionString(const std::string& dsn, const std::string& password)
{
    return "DSN=" + BracedValue(dsn) + ";UID=" + BracedValue(EnvText("MV_TEST_USER")) +
           ";PWD=" + BracedValue(password) + ";";
}

std::string DiagnosticsText(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::string out;
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Records are numbered from 1 and the loop ends at the first call that does not succeed. A
    // message longer than the buffer is cut but still counts as success, so the records after it
    // are read too.
    for (SQLSMALLINT i = 1; SQL_SUCCEEDED(
             SQLGetDiagRec(handleType, handle, i, state, &native, message, sizeof message, &length));
         ++i)
    {
        if (!out.empty())
            out += "\n";
        out +=
            std::string(reinterpret_cast<const char*>(state)) + ": " + reinterpret_cast<const char*>(message);
    }
    return out;
}

// The order matters: ODBC does not free a handle that is still connected, nor an environment that
// still has connection handles.
CTestConnection::~CTestConnection()
{
    if (m_connected)
        SQLDisconnect(m_dbc);
    if (m_dbc != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    if (m_env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

// Checks the variables first, so that missing credentials are named here and do not show up as a
// refused login.
std::string CTestConnection::Connect(const std::string& dsn)
{
    if (std::getenv("MV_TEST_USER") == nullptr || std::getenv("MV_TEST_PASSWORD") == nullptr)
        return "MV_TEST_USER or MV_TEST_PASSWORD unset";
    return ConnectWith(TestConnectionString(dsn, EnvText("MV_TEST_PASSWORD")));
}

// Handles are kept after a failed connection, so another attempt on the same object uses them
// again.
std::string CTestConnection::Allocate()
{
    if (m_env == SQL_NULL_HENV)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
        {
            m_env = SQL_NULL_HENV;
            return "no ODBC environment";
        }
        // Must come before the connection handle is allocated; the driver manager refuses one
        // while the version is not set.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    if (m_dbc == SQL_NULL_HDBC && !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc)))
    {
        m_dbc = SQL_NULL_HDBC;
        return "no ODBC connection handle";
    }
    return "";
}

// Returns an empty text on success, otherwise the diagnostics. An object holds one connection at
// most, and a second call leaves the open one alone.
std::string CTestConnection::ConnectWith(const std::string& connectionString)
{
    if (m_connected)
        return "already connected";
    const std::string allocated = Allocate();
    if (!allocated.empty())
        return allocated;
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    // NOPROMPT makes an incomplete connection string fail instead of opening a dialog that would
    // hang a test.
    const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, Text(connectionString), SQL_NTS, out, sizeof out,
                                          &outLength, SQL_DRIVER_NOPROMPT);
    m_connected = SQL_SUCCEEDED(rc);
    if (m_connected)
        return "";
    const std::string error = DiagnosticsText(SQL_HANDLE_DBC, m_dbc);
    return error.empty() ? "connection failed" : error;
}

std::string CTestConnection::ConnectAs(const std::string& dsn, const std::string& user,
                                       const std::string& password)
{
    if (m_connected)
        return "already connected";
    const std::string allocated = Allocate();
    if (!allocated.empty())
        return allocated;
    // SQLConnect takes name, user and password as separate arguments, so they need no braces here.
    const SQLRETURN rc = SQLConnect(m_dbc, Text(dsn), SQL_NTS, Text(user), SQL_NTS, Text(password), SQL_NTS);
    m_connected = SQL_SUCCEEDED(rc);
    if (m_connected)
        return "";
    const std::string error = DiagnosticsText(SQL_HANDLE_DBC, m_dbc);
    return error.empty() ? "connection failed" : error;
}

// Empty when not connected or when the driver gives no answer; DropLogin then refuses, as it knows
// no such product.
std::string CTestConnection::DbmsName() const
{
    SQLCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!m_connected || !SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
        return "";
    return reinterpret_cast<const char*>(name);
}

// Drops the login first, so it starts with the given password and without old grants. DropLogin
// also turns away unknown servers, so what follows the PostgreSQL branch runs on MariaDB or MySQL
// only.
std::string CTestConnection::CreateLogin(const std::string& user, const std::string& password)
{
    std::string error = DropLogin(user);
    if (!error.empty())
        return error;
    if (DbmsName() == "PostgreSQL")
        return Execute("create role " + QuotedName(user, '"') + " login password " +
                       QuotedText(password, false));
    std::string database;
    // The grant needs a database name; with none selected the server answers NULL, which
    // QueryValue returns as an error.
    error = QueryValue("select database()", database);
    if (!error.empty())
        return error;
    // These servers treat the same user at two hosts as two accounts, so each gets its own
    // password and grant, and the login works over TCP and over the socket.
    for (const char* host : {"'127.0.0.1'", "'localhost'"})
    {
        const std::string login = QuotedText(user, true) + "@" + host;
        for (const std::string& sql :
             {"create user " + login + " identified by " + QuotedText(password, true),
              "grant all on " + QuotedName(database, '`') + ".* to " + login})
        {
            error = Execute(sql);
            if (!error.empty())
                return error;
        }
    }
    return "";
}

std::string CTestConnection::DropLogin(const std::string& user)
{
    const std::string product = DbmsName();
    if (product == "PostgreSQL")
        return Execute("drop role if exists " + QuotedName(user, '"'));
    if (product != "MariaDB" && product != "MySQL")
        return "logins are made only on PostgreSQL and MariaDB, not on \"" + product + "\"";
    for (const char* host : {"'127.0.0.1'", "'localhost'"})
    {
        const std::string error = Execute("drop user if exists " + QuotedText(user, true) + "@" + host);
        if (!error.empty())
            return error;
    }
    return "";
}

// Returns an empty text on success, otherwise the error followed by the statement in parentheses.
std::string CTestConnection::Execute(const std::string& sql)
{
    if (!m_connected)
        return "not connected (" + sql + ")";
    const CStatement stmt(m_dbc);
    if (stmt.Get() == SQL_NULL_HSTMT)
        return "no statement handle (" + sql + ")";
    const SQLRETURN rc = SQLExecDirect(stmt.Get(), Text(sql), SQL_NTS);
    // SQL_NO_DATA is no failure: an UPDATE or DELETE that matches no row returns it.
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return "";
    return stmt.Error("statement failed") + " (" + sql + ")";
}

// Each cell is followed by "|" and each row by a line end, so a row of 1 and NULL reads "1|NULL|".
// On failure the error text comes back in place of the rows.
std::string CTestConnection::QueryText(const std::string& sql)
{
    std::vector<TestRow> rows;
    const std::string failure = QueryRows(sql, rows);
    if (!failure.empty())
        return failure;
    std::string text;
    for (const TestRow& row : rows)
    {
        for (const auto& cell : row)
            text += (cell ? *cell : std::string("NULL")) + "|";
        text += "\n";
    }
    return text;
}

// rows is emptied first, so no earlier result is left in it. When a fetch fails midway, the rows
// read until then stay, so callers must look at the returned text first.
std::string CTestConnection::QueryRows(const std::string& sql, std::vector<TestRow>& rows,
                                       const std::vector<std::string>& parameters)
{
    rows.clear();
    if (!m_connected)
        return "not connected (" + sql + ")";
    const CStatement stmt(m_dbc);
    if (stmt.Get() == SQL_NULL_HSTMT)
        return "no statement handle (" + sql + ")";
    if (!SQL_SUCCEEDED(SQLPrepare(stmt.Get(), Text(sql), SQL_NTS)))
        return stmt.Error("prepare failed") + " (" + sql + ")";
    // The lengths must outlive SQLExecute: the driver reads them there.
    std::vector<SQLLEN> lengths(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        lengths[i] = static_cast<SQLLEN>(parameters[i].size());
        // An empty text is bound with column size 1, because drivers may refuse a VARCHAR of size
        // 0; its real length of 0 goes through lengths.
        const SQLULEN columnSize = parameters[i].empty() ? 1 : parameters[i].size();
        if (!SQL_SUCCEEDED(SQLBindParameter(
                stmt.Get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                columnSize, 0, const_cast<char*>(parameters[i].data()), lengths[i], &lengths[i])))
            return stmt.Error("binding a parameter failed") + " (" + sql + ")";
    }
    const SQLRETURN rc = SQLExecute(stmt.Get());
    if (rc == SQL_NO_DATA)
        return "";
    if (!SQL_SUCCEEDED(rc))
        return stmt.Error("statement failed") + " (" + sql + ")";
    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt.Get(), &columns)))
        return stmt.Error("no result columns") + " (" + sql + ")";
    // A statement without a result set succeeds with no rows; fetching from it would be an error.
    if (columns == 0)
        return "";
    for (;;)
    {
        const SQLRETURN fetched = SQLFetch(stmt.Get());
        if (fetched == SQL_NO_DATA)
            return "";
        if (!SQL_SUCCEEDED(fetched))
            return stmt.Error("fetch failed") + " (" + sql + ")";
        TestRow row(static_cast<size_t>(columns));
        // Columns are read from left to right, the order SQLGetData can rely on in every driver.
        // ODBC counts them from 1, the row from 0.
        for (SQLSMALLINT c = 1; c <= columns; ++c)
            if (!ReadCell(stmt.Get(), static_cast<SQLUSMALLINT>(c), row[static_cast<size_t>(c - 1)]))
                return stmt.Error("reading a value failed") + " (" + sql + ")";
        rows.push_back(std::move(row));
    }
}

// The first cell of the first row; further rows are read but ignored. No row and NULL are both
// errors, and value is changed only on success.
std::string CTestConnection::QueryValue(const std::string& sql, std::string& value,
                                        const std::vector<std::string>& parameters)
{
    std::vector<TestRow> rows;
    const std::string error = QueryRows(sql, rows, parameters);
    if (!error.empty())
        return error;
    if (rows.empty() || rows.front().empty())
        return "no row (" + sql + ")";
    if (!rows.front().front())
        return "NULL value (" + sql + ")";
    value = *rows.front().front();
    return "";
}

// The name goes into the SQL without quotes, where PostgreSQL folds it to lower case, but into the
// connection string as it is, so it has to be a plain lower-case name.
std::string CreatePgDatabase(CTestConnection& server, const std::string& name,
                             const std::vector<std::string>& statements)
{
    // Two calls, because PostgreSQL does not run DROP or CREATE DATABASE inside a transaction, and
    // several statements sent as one text form one.
    std::string error = server.Execute("DROP DATABASE IF EXISTS " + name);
    if (error.empty())
        error = server.Execute("CREATE DATABASE " + name);
    if (!error.empty())
        return error;
    // A PostgreSQL session stays in the database it was opened on, so the statements need a
    // connection of their own. It closes on return.
    CTestConnection database;
    error = database.ConnectWith(TestConnectionString("mv_pg", EnvText("MV_TEST_PASSWORD")) +
                                 "Database=" + name + ";");
    // Stops at the first failing statement and returns its error; what ran before stays in the
    // database.
    for (size_t i = 0; error.empty() && i < statements.size(); ++i)
        error = database.Execute(statements[i]);
    return error;
}

} // namespace MvTest
