// Sessions made by MVDBOdbc.so connect to the test databases, identify the product and trace the
// general-info block; wrong logins fail with the driver's error and never alter the connection;
// statements, queries, row counts, objects and the object cache run through the session.
#include "SessionTestSupport.h"

#include "DbmsCatalog.h"
#include "TestConnection.h"
#include "SkipWhenMissing.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>

namespace
{

class SessionOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("ODBCINI") == nullptr)
            MV_SKIP_MISSING("ODBCINI is not set: no test databases");
        ASSERT_NE(library.Create(), nullptr);
        IMVDBPtr<IMVDBManager2> manager;
        ASSERT_EQ(library.Create()("IDIMVDBManager2", manager.GetVoidAddressOf(), nullptr), 0);
        ASSERT_EQ(manager->CreateDatabaseSession(session.GetAddressOf()), 0);
        session->set_Log(trace.Log());
    }

    void TearDown() override
    {
        if (session)
            session->set_Log(nullptr);
        session.Clear();
    }

    int Connect(const char* dsn, const std::string& user, const std::string& password)
    {
        session->SetDataSourceName(dsn);
        session->SetUserName(user.c_str());
        session->SetPassword(password.c_str());
        return session->Connect();
    }

    CMVDBOdbcLibrary library;
    CTraceCapture trace;
    IMVDBPtr<IMVDBDatabaseSession> session;
};

TEST_F(SessionOdbcTest, ConnectsAndIdentifiesEachTestDatabase)
{
    struct Case
    {
        const char* dsn;
        bool withUser;
        int32_t dbms;
        const char* dbmsNameLine;
    } cases[] = {
        {"mv_pg", true, MVDB_DB_POSTGRESQL, "\tSQL_DBMS_NAME   PostgreSQL\n"},
        {"mv_mysql", true, MVDB_DB_MySQL, "\tSQL_DBMS_NAME   MariaDB\n"},
        {"mv_sqlite", false, MVDB_DB_UNKNOWN, "\tSQL_DBMS_NAME   SQLite\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dsn);
        IMVDBPtr<IMVDBManager2> manager;
        ASSERT_EQ(library.Create()(nullptr, manager.GetVoidAddressOf(), nullptr), 0);
        ASSERT_EQ(manager->CreateDatabaseSession(session.GetAddressOf()), 0);
        const std::string user = c.withUser ? EnvText("MV_TEST_USER") : "";
        ASSERT_EQ(Connect(c.dsn, user, EnvText("MV_TEST_PASSWORD")), 0);
        DB_VERSION_INFO version;
        ASSERT_EQ(session->get_DbmsVersion(&version), 0);
        EXPECT_EQ(version.primary.DbmsType, c.dbms);
        std::string text;
        session->GetDbmsVersionText(text);
        EXPECT_FALSE(text.empty());
        if (c.dbms == MVDB_DB_POSTGRESQL)
        {
            EXPECT_EQ(version.primary.MajorVersion, 15);
        }
        if (c.dbms != MVDB_DB_UNKNOWN)
        {
            EXPECT_GT(version.primary.MajorVersion, 0);
        }
        const std::string traced = trace.Text();
        EXPECT_NE(traced.find("\nDatabase General Info:\n"), std::string::npos);
        EXPECT_NE(traced.find(c.dbmsNameLine), std::string::npos) << traced;
        EXPECT_EQ(session->Disconnect(), 0);
    }
    // the password is in no trace line, and neither is the completed connection text
    EXPECT_EQ(trace.Text().find(EnvText("MV_TEST_PASSWORD")), std::string::npos);
}

TEST_F(SessionOdbcTest, WrongPasswordFailsWithTheDriverError)
{
    for (const char* dsn : {"mv_pg", "mv_mysql"})
    {
        SCOPED_TRACE(dsn);
        const std::string wrong = EnvText("MV_TEST_PASSWORD") + "-wrong";
        EXPECT_EQ(Connect(dsn, EnvText("MV_TEST_USER"), wrong), -1);
        IMVDBPtr<IMVDBErrorInfo> error;
        ASSERT_EQ(session->get_ErrorInfo(error.GetAddressOf()), 0);
        ASSERT_TRUE(error);
        char description[64];
        unsigned length = 0;
        error->get_Description(description, sizeof description, &length);
        EXPECT_STREQ(description, "Connecting error.");
        char native[512];
        error->get_NativeInfo(native, sizeof native, &length);
        EXPECT_GT(length, 0u);
        int code = 0;
        error->get_Code(&code);
        if (std::string(dsn) == "mv_mysql")
        {
            EXPECT_EQ(code, 1045); // access denied
        }
        EXPECT_NE(trace.Text().find(std::string("\n<<<<SQLError\n") + native), std::string::npos);
        EXPECT_EQ(trace.Text().find(wrong), std::string::npos);
        EXPECT_EQ(session->GetConnectionHandle(), nullptr);
    }
}

TEST_F(SessionOdbcTest, UserNameCannotAddConnectionAttributes)
{
    const std::string user = EnvText("MV_TEST_USER");
    const std::string password = EnvText("MV_TEST_PASSWORD");
    // Read as attributes, these names would log in as the real user with the right password.
    for (const std::string& name : {"nobody;UID=" + user, "nobody};UID=" + user + ";PWD=" + password})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Connect("mv_pg", name, password), -1);
    }
    EXPECT_EQ(Connect("mv_mysql", "nobody;UID=" + user, password), -1);
    EXPECT_EQ(Connect("mv_pg", user, password), 0);
}

TEST_F(SessionOdbcTest, StatementsQueriesRowCountsAndObjectsRunThroughTheSession)
{
    ASSERT_EQ(Connect("mv_pg", EnvText("MV_TEST_USER"), EnvText("MV_TEST_PASSWORD")), 0);
    std::string result;
    ASSERT_EQ(session->ExecuteDatabaseQueryCached("select 1 as a, 'x<y' as b", result, false), 0);
    EXPECT_EQ(result, "<Result><Row a=\"1\" b=\"x&lt;y\" /></Result>");
    EXPECT_EQ(session->ExecuteDatabaseQueryCached("select from where", result, true), -1);
    EXPECT_EQ(result, "<Error/>");

    ASSERT_EQ(session->ExecuteDirect("drop table if exists session_rows"), 0);
    ASSERT_EQ(session->ExecuteDirect("create table session_rows (a int)"), 0);
    ASSERT_EQ(session->ExecuteDirect("insert into session_rows values (1), (2), (3)"), 0);
    EXPECT_EQ(session->GetTableRowCount("session_rows"), 3);
    EXPECT_EQ(session->ExecuteDirect("drop table session_rows"), 0);
    EXPECT_EQ(session->GetTableRowCount("session_rows"), -1);
    EXPECT_LT(session->ExecuteDirect("select from where"), 0);

    // No macro query for this product: the list answers 300 and nothing is cached.
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> views;
    EXPECT_EQ(session->get_Objects(14, "", "public", "%", views.GetAddressOf(), 1), 300);
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
    EXPECT_EQ(session->GetCachedObjects(14, "", "public", "%", cached.GetAddressOf(), 0), 100);

    // One object per kind, schema and name; the cache answers it under the session's identifier case.
    const int id = session->CreateObject("View", "public", "v1", 0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(session->CreateObject("View", "public", "v1", 0), id);
    EXPECT_NE(session->CreateObject("View", "public", "v2", 0), id);
    ASSERT_EQ(session->get_Objects(2, "", "public", "v1", views.GetAddressOf(), 0), 0);
    IMVDBPtr<IMVDBObjectInfo> view;
    ASSERT_EQ(views->get_Next(view.GetAddressOf()), 0);
    int32_t viewId = 0;
    ::GetParam(view.Get(), "ObjectID", &viewId);
    EXPECT_EQ(viewId, id);
}

TEST_F(SessionOdbcTest, DirectStatementsRunOnEveryTestDatabase)
{
    for (const char* dsn : {"mv_pg", "mv_mysql", "mv_sqlite"})
    {
        SCOPED_TRACE(dsn);
        const bool sqlite = std::string(dsn) == "mv_sqlite";
        IMVDBPtr<IMVDBManager2> manager;
        ASSERT_EQ(library.Create()(nullptr, manager.GetVoidAddressOf(), nullptr), 0);
        ASSERT_EQ(manager->CreateDatabaseSession(session.GetAddressOf()), 0);
        ASSERT_EQ(Connect(dsn, sqlite ? "" : EnvText("MV_TEST_USER"), EnvText("MV_TEST_PASSWORD")), 0);
        ASSERT_EQ(session->ExecuteDirect("drop table if exists direct_rows"), 0);
        ASSERT_EQ(session->ExecuteDirect("create table direct_rows (a int)"), 0);
        EXPECT_EQ(session->ExecuteDirect("insert into direct_rows values (1), (2)"), 0);
        // A statement that returns rows runs too; no row is read.
        EXPECT_EQ(session->ExecuteDirect("select a from direct_rows"), 0);
        EXPECT_EQ(session->GetTableRowCount("direct_rows"), 2);

        // A failure answers negative and leaves the driver's diagnostic in the session's error.
        EXPECT_LT(session->ExecuteDirect("insert into direct_rows_nope values (1)"), 0);
        IMVDBPtr<IMVDBErrorInfo> error;
        ASSERT_EQ(session->get_ErrorInfo(error.GetAddressOf()), 0);
        ASSERT_TRUE(error);
        char native[512] = {0};
        unsigned length = 0;
        error->get_NativeInfo(native, sizeof native, &length);
        EXPECT_NE(std::string(native).find("direct_rows_nope"), std::string::npos) << native;
        EXPECT_EQ(session->ExecuteDirect("drop table direct_rows"), 0);
        EXPECT_EQ(session->Disconnect(), 0);
    }
}

} // namespace

namespace
{

TEST_F(SessionOdbcTest, ReconnectsToTheSameDataSource)
{
    const std::string user = EnvText("MV_TEST_USER");
    const std::string password = EnvText("MV_TEST_PASSWORD");
    ASSERT_EQ(Connect("mv_pg", user, password), 0);
    // Connected again without a disconnect: the earlier connection is closed, not left open.
    SQLHDBC first = session->GetConnectionHandle();
    ASSERT_EQ(session->Connect(), 0);
    SQLCHAR name[64];
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetInfo(first, SQL_DBMS_NAME, name, sizeof name, &length), SQL_INVALID_HANDLE);
    // After a disconnect the session opens the data source the client named, not the database.
    ASSERT_EQ(session->Disconnect(), 0);
    EXPECT_EQ(session->Connect(), 0);
    EXPECT_NE(session->GetConnectionHandle(), nullptr);
    EXPECT_EQ(session->ExecuteDirect("select 1"), 0);
}

// The driver manager aborts on a file data source's connection text past its buffer: a login that
// makes the text too long fails to connect with a line naming the length, never the text.
TEST_F(SessionOdbcTest, AFileDataSourceLoginTooLongForTheConnectionTextFailsWithoutAnAbort)
{
    char folder[] = "/tmp/mv_filedsnXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/pg.dsn";
    std::ofstream(path) << "[ODBC]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort="
                        << EnvText("MV_PG_PORT") << "\nDatabase=" << EnvText("MV_TEST_USER") << "\n";
    const std::string secret = std::string(2100, 'p');
    const struct
    {
        std::string user, password;
    } cases[] = {{std::string(2048, 'u'), "x"}, {EnvText("MV_TEST_USER"), secret}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Connect(path.c_str(), c.user, c.password), -1);
        IMVDBPtr<IMVDBErrorInfo> error;
        ASSERT_EQ(session->get_ErrorInfo(error.GetAddressOf()), 0);
        ASSERT_TRUE(error);
        char native[512];
        unsigned length = 0;
        error->get_NativeInfo(native, sizeof native, &length);
        EXPECT_NE(std::string(native).find("bytes long: the driver manager carries at most 2000."),
                  std::string::npos)
            << native;
        EXPECT_EQ(trace.Text().find(secret), std::string::npos);
    }
    std::remove(path.c_str());
    rmdir(folder);
}

TEST_F(SessionOdbcTest, FileDataSourceOpensTheCatalogTheClientNames)
{
    MvTest::CTestConnection admin;
    ASSERT_EQ(admin.Connect("mv_mysql"), "");
    ASSERT_EQ(admin.Execute("create database if not exists mv_named_catalog"), "");
    char folder[] = "/tmp/mv_filedsnXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/sales.dsn";
    std::ofstream(path) << "[ODBC]\nDRIVER=MariaDB Unicode\nSERVER=127.0.0.1\nPORT="
                        << EnvText("MV_MYSQL_PORT") << "\nDATABASE=" << EnvText("MV_TEST_USER") << "\n";
    // The catalog goes to the driver before the connection opens; MariaDB's driver reads the driver
    // manager's copy of it as a zero-terminated text.
    session->SetCatalogName("mv_named_catalog");
    EXPECT_EQ(Connect(path.c_str(), EnvText("MV_TEST_USER"), EnvText("MV_TEST_PASSWORD")), 0);
    std::string result;
    EXPECT_EQ(session->ExecuteDatabaseQueryCached("select database() as d", result, false), 0);
    EXPECT_EQ(result, "<Result><Row d=\"mv_named_catalog\" /></Result>");
    session->Disconnect();
    std::remove(path.c_str());
    rmdir(folder);
}

} // namespace

namespace
{

TEST_F(SessionOdbcTest, DriverMessagesKeepTheirLetters)
{
    const std::string name = "Z\xC3\xBCrich_\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1_nope";
    const struct
    {
        const char* dsn;
        std::string sql;
    } cases[] = {
        {"mv_pg", "select x from \"" + name + "\""},
        {"mv_mysql", "select x from " + name},
    };
    // Our programs run in the "C" locale; the drivers' wide texts depend on it, ours must not.
    for (const char* locale : {"C", "C.UTF-8"})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.dsn) + " in " + locale);
            ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
            IMVDBPtr<IMVDBManager2> manager;
            ASSERT_EQ(library.Create()(nullptr, manager.GetVoidAddressOf(), nullptr), 0);
            ASSERT_EQ(manager->CreateDatabaseSession(session.GetAddressOf()), 0);
            session->set_Log(trace.Log());
            ASSERT_EQ(Connect(c.dsn, EnvText("MV_TEST_USER"), EnvText("MV_TEST_PASSWORD")), 0);
            EXPECT_LT(session->ExecuteDirect(c.sql.c_str()), 0);
            IMVDBPtr<IMVDBErrorInfo> error;
            ASSERT_EQ(session->get_ErrorInfo(error.GetAddressOf()), 0);
            ASSERT_TRUE(error);
            char native[512] = {0};
            unsigned length = 0;
            error->get_NativeInfo(native, sizeof native, &length);
            EXPECT_NE(std::string(native).find(name), std::string::npos) << native;
            EXPECT_NE(trace.Text().find(std::string("\n<<<<SQLError\n") + native), std::string::npos);
            session->Disconnect();
        }
    }
    std::setlocale(LC_ALL, "C");

    // A message longer than the error text's room is cut between characters, at either parity.
    ASSERT_EQ(Connect("mv_pg", EnvText("MV_TEST_USER"), EnvText("MV_TEST_PASSWORD")), 0);
    std::string omegas;
    for (int i = 0; i < 400; ++i)
        omegas += "\xCE\xA9";
    for (const char* start : {"select '", "select 'x"})
    {
        EXPECT_LT(session->ExecuteDirect((start + omegas).c_str()), 0);
        IMVDBPtr<IMVDBErrorInfo> error;
        ASSERT_EQ(session->get_ErrorInfo(error.GetAddressOf()), 0);
        char native[1024] = {0};
        unsigned length = 0;
        error->get_NativeInfo(native, sizeof native, &length);
        const std::string text = native;
        EXPECT_NE(text.find("unterminated quoted string"), std::string::npos) << text;
        EXPECT_GT(text.size(), 500u);
        EXPECT_LT(text.size(), 512u);
        EXPECT_EQ(text.substr(text.size() - 2), "\xCE\xA9");
    }
}

} // namespace

namespace
{

TEST_F(SessionOdbcTest, LoginsWithUnusualNamesAndPasswordsLogIn)
{
    // A leading blank, the connection-text syntax, and what psqlODBC decodes in a connection text.
    const std::string password = " p;w{o}}r=d+%41";
    const struct
    {
        const char* dsn;
        const char* currentUser;
    } servers[] = {
        {"mv_pg", "select current_user as u"},
        {"mv_mysql", "select substring_index(current_user(), '@', 1) as u"},
    };
    for (const auto& server : servers)
    {
        MvTest::CTestConnection admin;
        ASSERT_EQ(admin.Connect(server.dsn), "");
        for (const std::string user : {"a=b", "mv;odd}user"})
        {
            SCOPED_TRACE(std::string(server.dsn) + " " + user);
            ASSERT_EQ(admin.CreateLogin(user, password), "");
            {
                // The login itself, through the driver manager alone.
                MvTest::CTestConnection direct;
                EXPECT_EQ(direct.ConnectAs(server.dsn, user, password), "");
            }
            ASSERT_EQ(Connect(server.dsn, user, password), 0);
            std::string result;
            EXPECT_EQ(session->ExecuteDatabaseQueryCached(server.currentUser, result, false), 0);
            EXPECT_EQ(result, "<Result><Row u=\"" + user + "\" /></Result>");
            session->Disconnect();
            // The password is checked as it is: without its leading blank it is wrong.
            EXPECT_EQ(Connect(server.dsn, user, password.substr(1)), -1);
            EXPECT_EQ(admin.DropLogin(user), "");
        }
    }
    EXPECT_EQ(trace.Text().find("p;w{o}}r=d"), std::string::npos);
}

} // namespace

namespace
{

// Whether a query the session's connection has open runs as a server-side cursor, asked on a
// second statement of the same connection while the first still has rows to fetch.
bool RunsAsCursor(SQLHDBC dbc)
{
    SQLHSTMT reading = SQL_NULL_HSTMT;
    SQLHSTMT probe = SQL_NULL_HSTMT;
    EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &reading)));
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(
        reading, (SQLCHAR*)"select g as mv_stream_probe from generate_series(1, 50000) g", SQL_NTS)));
    EXPECT_TRUE(SQL_SUCCEEDED(SQLFetch(reading)));
    EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &probe)));
    // The pattern is joined on the server, so that the probe's own cursor never matches it.
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(
        probe,
        (SQLCHAR*)"select count(*) from pg_cursors where statement like '%' || 'mv_stream' || '_probe%'",
        SQL_NTS)));
    SQLINTEGER cursors = -1;
    SQLLEN indicator = 0;
    EXPECT_TRUE(SQL_SUCCEEDED(SQLFetch(probe)));
    EXPECT_TRUE(SQL_SUCCEEDED(SQLGetData(probe, 1, SQL_C_SLONG, &cursors, 0, &indicator)));
    SQLFreeHandle(SQL_HANDLE_STMT, probe);
    SQLFreeHandle(SQL_HANDLE_STMT, reading);
    return cursors == 1;
}

// psqlODBC's UseServerSidePrepare on the connection.
int ServerSidePrepare(SQLHDBC dbc)
{
    SQLINTEGER value = -1;
    EXPECT_TRUE(SQL_SUCCEEDED(SQLGetConnectAttr(dbc, 65540, &value, 0, nullptr)));
    return value;
}

TEST_F(SessionOdbcTest, PostgreSQLDataSourceWithoutUseDeclareFetchStreamsWhatAsksTo)
{
    const struct
    {
        const char* dsn;
        bool switches; // the session opened it streaming: only what asks streams
        bool always;   // the data source's own UseDeclareFetch holds for every statement
    } cases[] = {
        {"mv_pg_default", true, false},
        {"mv_pg", false, false}, // UseDeclareFetch=0
        {"mv_pg_stream", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dsn);
        ASSERT_EQ(Connect(c.dsn, EnvText("MV_TEST_USER"), EnvText("MV_TEST_PASSWORD")), 0);
        EXPECT_EQ(RunsAsCursor(session->GetConnectionHandle()), c.always);
        // The driver prepares what the server would: one round trip a statement, as with a cursor.
        EXPECT_EQ(ServerSidePrepare(session->GetConnectionHandle()), c.switches ? 0 : 1);
        EXPECT_EQ(session->StreamResults(true), c.switches ? 1 : 0);
        EXPECT_EQ(RunsAsCursor(session->GetConnectionHandle()), c.switches || c.always);
        EXPECT_EQ(session->StreamResults(false), c.switches ? 1 : 0);
        EXPECT_EQ(RunsAsCursor(session->GetConnectionHandle()), c.always);
        session->Disconnect();
        EXPECT_EQ(session->StreamResults(true), 0);
    }

    // A statement run directly (a batch script's) streams as every statement did before.
    ASSERT_EQ(Connect("mv_pg_default", EnvText("MV_TEST_USER"), EnvText("MV_TEST_PASSWORD")), 0);
    ASSERT_GE(session->ExecuteDirect(
                  "SELECT set_config('mv.cursors', (SELECT count(*) FROM pg_cursors)::text, false)"),
              0);
    std::string seen;
    ASSERT_EQ(session->ExecuteDatabaseQueryCached("SELECT current_setting('mv.cursors') AS c", seen, false),
              0);
    EXPECT_NE(seen.find("c=\"1\""), std::string::npos) << seen;
    EXPECT_FALSE(RunsAsCursor(session->GetConnectionHandle()));
    session->Disconnect();

    // A data source that sets UseServerSidePrepare keeps it.
    MvTest::CTempFolder folder("mv_stream_prepare.");
    const char* sources = std::getenv("ODBCINI");
    ASSERT_NE(sources, nullptr);
    const std::string oldSources = sources;
    std::ifstream in(oldSources);
    std::ofstream(folder.Path() / "odbc.ini")
        << in.rdbuf() << "\n[mv_pg_own_prepare]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort="
        << EnvText("MV_PG_PORT") << "\nDatabase=mv_test\nUseServerSidePrepare=1\n";
    setenv("ODBCINI", (folder.Path() / "odbc.ini").c_str(), 1);
    const int connected = Connect("mv_pg_own_prepare", EnvText("MV_TEST_USER"), EnvText("MV_TEST_PASSWORD"));
    setenv("ODBCINI", oldSources.c_str(), 1);
    ASSERT_EQ(connected, 0);
    EXPECT_EQ(ServerSidePrepare(session->GetConnectionHandle()), 1);
    EXPECT_EQ(session->StreamResults(true), 1);
    EXPECT_TRUE(RunsAsCursor(session->GetConnectionHandle()));
    session->Disconnect();

    // The streaming connection text carries the password as it is.
    MvTest::CTestConnection admin;
    ASSERT_EQ(admin.Connect("mv_pg"), "");
    const std::string user = "mv_stream_login";
    const std::string password = " p;w{o}}r=d+%41";
    ASSERT_EQ(admin.CreateLogin(user, password), "");
    ASSERT_EQ(Connect("mv_pg_default", user, password), 0);
    EXPECT_EQ(session->StreamResults(true), 1);
    EXPECT_TRUE(RunsAsCursor(session->GetConnectionHandle()));
    session->Disconnect();
    EXPECT_EQ(Connect("mv_pg_default", user, password.substr(1)), -1);
    EXPECT_EQ(Connect("mv_pg_default", user, password + "}"), -1);
    EXPECT_EQ(admin.DropLogin(user), "");
    EXPECT_EQ(trace.Text().find("p;w{o}}r=d"), std::string::npos);
}

} // namespace
