// Names normalised for PostgreSQL and MariaDB create tables and columns of exactly that name on
// the test databases, and come back through UnquoteIdentifier and NormalizeIdentifierCase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sql.h>
#include <sqlext.h>

#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "NormalizeName.h"

namespace
{

// One ODBC connection; the identifier facts come from the driver.
class COdbcIdentifierInfo : public MVDBOptionSetT<IMVDBIdentifierInfo>
{
public:
    COdbcIdentifierInfo(const char* dsn, int dbmsType)
        : m_version(dbmsType, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)
    {
        AddRef(); // lives on the stack
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const std::string connect = std::string("DSN=") + dsn + ";UID=" + std::getenv("MV_TEST_USER") +
                                    ";PWD=" + std::getenv("MV_TEST_PASSWORD") + ";";
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, out,
                                              sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
        m_connected = SQL_SUCCEEDED(rc);
        if (!m_connected)
            m_error = Diagnostics(SQL_HANDLE_DBC, m_dbc);
    }
    ~COdbcIdentifierInfo() override
    {
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    int get_DbmsVersion(DB_VERSION_INFO* info) override
    {
        *info = m_version;
        return 0;
    }
    int get_IdentifierCase(int* identifierCase) override
    {
        return CaseInfo(SQL_IDENTIFIER_CASE, identifierCase);
    }
    int get_QuotedIdentifierCase(int* identifierCase) override
    {
        return CaseInfo(SQL_QUOTED_IDENTIFIER_CASE, identifierCase);
    }
    int get_IdentifierQuoteText(std::string& quote) override
    {
        char text[16] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, text, sizeof text, &length)))
            return -1;
        quote = text;
        return quote.empty() || quote == " " ? -3 : 0;
    }

    bool Connected() const { return m_connected; }
    const std::string& Error() const { return m_error; }

    // Runs a statement; false with the driver's message in Error().
    bool Exec(const std::string& sql)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
        const SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS);
        const bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
        if (!ok)
            m_error = Diagnostics(SQL_HANDLE_STMT, stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return ok;
    }

    // The count answered by a query with one text parameter; -1 on failure.
    long CountWith(const std::string& sql, const std::string& parameter)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
        SQLLEN length = static_cast<SQLLEN>(parameter.size());
        long count = -1;
        SQLRETURN rc = SQLPrepare(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS);
        if (SQL_SUCCEEDED(rc))
            rc = SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 255, 0,
                                  (SQLPOINTER)parameter.data(), length, &length);
        if (SQL_SUCCEEDED(rc))
            rc = SQLExecute(stmt);
        if (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLFetch(stmt)))
        {
            SQLINTEGER value = 0;
            SQLLEN indicator = 0;
            if (SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_SLONG, &value, 0, &indicator)))
                count = value;
        }
        if (count < 0)
            m_error = Diagnostics(SQL_HANDLE_STMT, stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return count;
    }

private:
    int CaseInfo(SQLUSMALLINT what, int* identifierCase)
    {
        SQLUSMALLINT value = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, what, &value, sizeof value, nullptr)))
            return -1;
        *identifierCase = value;
        return 0;
    }

    static std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
    {
        SQLCHAR state[6] = {};
        SQLCHAR text[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length);
        return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
    }

    DB_VERSION_INFO m_version;
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
    std::string m_error;
};

struct NameCase
{
    const char* name;      // as read from a source
    int kind;              // 0 table, 17 column
    const char* delimited; // as written for the product
    const char* stored;    // as the catalog holds it
};

void CheckNames(const char* dsn, int dbmsType, const char* schemaTest, const NameCase* cases, size_t count)
{
    if (std::getenv("ODBCINI") == nullptr || std::getenv("MV_TEST_USER") == nullptr)
        GTEST_SKIP() << "test databases not configured";
    COdbcIdentifierInfo info(dsn, dbmsType);
    ASSERT_TRUE(info.Connected()) << info.Error();
    const std::string tables =
        std::string("select count(*) from information_schema.tables where table_schema = ") + schemaTest +
        " and table_name = ?";
    const std::string columns =
        std::string("select count(*) from information_schema.columns where table_schema = ") + schemaTest +
        " and table_name = 'ident_columns' and column_name = ?";
    for (size_t i = 0; i < count; ++i)
    {
        const NameCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << dsn << " name [" << c.name << "] kind " << c.kind);
        CNormalizeName normalizer;
        const std::string delimited = normalizer.PrepareSingleObjectNameSource(c.name, c.kind, &info);
        EXPECT_EQ(c.delimited, delimited);
        EXPECT_EQ(c.stored, NormalizeIdentifierCase(delimited, &info, nullptr));
        if (delimited != c.stored)
        {
            EXPECT_EQ(c.stored, UnquoteIdentifier(delimited));
        }
        if (c.kind == 0)
        {
            info.Exec("drop table if exists " + delimited);
            ASSERT_TRUE(info.Exec("create table " + delimited + " (id int)")) << info.Error();
            EXPECT_EQ(1, info.CountWith(tables, c.stored)) << info.Error();
            EXPECT_TRUE(info.Exec("drop table " + delimited)) << info.Error();
        }
        else
        {
            info.Exec("drop table if exists ident_columns");
            ASSERT_TRUE(info.Exec("create table ident_columns (" + delimited + " int)")) << info.Error();
            EXPECT_EQ(1, info.CountWith(columns, c.stored)) << info.Error();
            EXPECT_TRUE(info.Exec("drop table ident_columns")) << info.Error();
        }
    }
}

} // namespace

TEST(IdentifierNamesOdbc, PostgreSqlCreatesTablesOfExactlyTheNormalisedNames)
{
    const NameCase cases[] = {
        {"ident_plain", 0, "ident_plain", "ident_plain"},
        {"ident_Mixed", 0, "\"ident_Mixed\"", "ident_Mixed"},
        {"IDENT_UPPER", 0, "\"IDENT_UPPER\"", "IDENT_UPPER"},
        {"select", 0, "\"select\"", "select"},
        {"user", 0, "\"user\"", "user"},
        {"1ident", 0, "\"1ident\"", "1ident"},
        {"ident with blanks", 0, "\"ident with blanks\"", "ident with blanks"},
        {"ident\"quote", 0, "\"ident\"\"quote\"", "ident\"quote"},
        {"ident\"; drop table ident_x; --", 0, "\"ident\"\"; drop table ident_x; --\"",
         "ident\"; drop table ident_x; --"},
        {"ident]bracket", 0, "\"ident]bracket\"", "ident]bracket"},
        {"ident_\xc3\xa9t\xc3\xa9", 0, "\"ident_\xc3\xa9t\xc3\xa9\"", "ident_\xc3\xa9t\xc3\xa9"},
        {"ident_\xd0\xb6", 0, "ident_\xd0\xb6", "ident_\xd0\xb6"},
        {"Col\"X", 17, "\"Col\"\"X\"", "Col\"X"},
        {"order", 17, "\"order\"", "order"},
    };
    CheckNames("mv_pg", 7, "current_schema()", cases, sizeof cases / sizeof cases[0]);
}

TEST(IdentifierNamesOdbc, MariaDbCreatesTablesOfExactlyTheNormalisedNames)
{
    const NameCase cases[] = {
        {"ident_plain", 0, "`ident_plain`", "ident_plain"},
        {"ident_Mixed", 0, "`ident_Mixed`", "ident_Mixed"},
        {"select", 0, "`select`", "select"},
        {"1ident", 0, "`1ident`", "1ident"},
        {"ident with blanks", 0, "`ident with blanks`", "ident with blanks"},
        {"ident.a;b`c", 0, "`identabc`", "identabc"},
        {"ident_\xc3\xa9t\xc3\xa9", 0, "`ident_\xc3\xa9t\xc3\xa9`", "ident_\xc3\xa9t\xc3\xa9"},
        {"col`tick", 17, "`col``tick`", "col`tick"},
        {"col`; drop table ident_x; --", 17, "`col``; drop table ident_x; --`",
         "col`; drop table ident_x; --"},
        {"col\"quote", 17, "`col\"quote`", "col\"quote"},
        {"col.dot", 17, "`col.dot`", "col.dot"},
    };
    CheckNames("mv_mysql", 4, "database()", cases, sizeof cases / sizeof cases[0]);
}
