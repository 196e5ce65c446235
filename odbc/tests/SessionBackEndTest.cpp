// Sessions over back-ends that need no server: the fixed back-end and a recording one installed
// through the test hook.
#include "CODBCDatabaseSession.h"

#include "DbmsCatalog.h"

#include <gtest/gtest.h>

namespace
{

// Answers like the fixed back-end and keeps every statement text it is given to prepare or run.
class CRecordingApi : public CDatabaseApiFake
{
public:
    // The length argument is ignored, so the text must be zero-terminated; the copy outlives the
    // caller's buffer.
    SQLRETURN SQLPrepare(SQLHSTMT, SQLCHAR* text, SQLINTEGER) override
    {
        statements.push_back(reinterpret_cast<const char*>(text));
        return SQL_SUCCESS;
    }
    SQLRETURN SQLExecDirect(SQLHSTMT, SQLCHAR* text, SQLINTEGER) override
    {
        statements.push_back(reinterpret_cast<const char*>(text));
        return SQL_SUCCESS;
    }
    // The vector's address serves as a non-null statement handle; the two recording overrides
    // ignore the handle they are given.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) override
    {
        *stmt = &statements;
        return SQL_SUCCESS;
    }
    std::vector<std::string> statements;
};

IMVDBPtr<CODBCDatabaseSession> NewSession()
{
    return IMVDBPtr<CODBCDatabaseSession>(new CODBCDatabaseSession());
}

TEST(SessionBackEndTest, FixedNameConnectsWithoutADatabase)
{
    IMVDBPtr<CODBCDatabaseSession> session = NewSession();
    session->SetDataSourceName("FIXED");
    ASSERT_EQ(session->Connect(), 0);
    EXPECT_EQ(session->GetApi()->GetApiType(), MVDB_API_FAKE);
    // Starts true, so the false expected below shows that the option was really written.
    bool connected = true;
    EXPECT_TRUE(::GetOption<bool>(session.Get(), "IsConnected", &connected));
    EXPECT_FALSE(connected); // the fixed connection handle is all ones
    DB_VERSION_INFO version;
    session->get_DbmsVersion(&version);
    EXPECT_EQ(version.primary.DbmsType, MVDB_DB_UNKNOWN);

    // the same name in lower case is an ODBC data source
    IMVDBPtr<CODBCDatabaseSession> other = NewSession();
    other->SetDataSourceName("fixed");
    other->Connect();
    EXPECT_EQ(other->GetApi()->GetApiType(), MVDB_API_ODBC);
}

TEST(SessionBackEndTest, CatalogSwitchDelimitsTheCatalogName)
{
    struct Case
    {
        DB_VERSION_INFO version;
        const char* catalog;
        const char* statement; // null: nothing runs
    } cases[] = {
        {DB_VERSION_INFO(MVDB_DB_MySQL, -1, 10, 11, -1, -1, 36, -1, -1, -1, -1, -1),
         "shop`; drop database x; --", "USE `shop``; drop database x; --`"},
        {DB_VERSION_INFO(MVDB_DB_SYBASE, 1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1), "sales]x",
         "USE [sales]]x]"},
        {DB_VERSION_INFO(MVDB_DB_ORA, -1, 11, 2, -1, -1, 36, -1, -1, -1, -1, -1), "orcl", nullptr},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own recorder. The factory captures the shared pointer by value, so
        // the test reads the same object the session calls.
        auto api = std::make_shared<CRecordingApi>();
        IMVDBPtr<CODBCDatabaseSession> session = NewSession();
        // Installed before Connect, so that the session connects through the recorder.
        session->SetApiFactoryForTests([api](const std::string&) { return api; });
        session->set_DbmsVersion(&c.version);
        session->SetDataSourceName("scripted");
        ASSERT_EQ(session->Connect(), 0);
        // Drops whatever connecting ran, so the count below covers SetCurCatalog alone.
        api->statements.clear();
        EXPECT_EQ(session->SetCurCatalog(c.catalog), 0);
        // For this product the switch still answers 0 but runs nothing. The null must not reach
        // the comparison below: comparing a std::string with a null pointer is undefined.
        if (c.statement == nullptr)
        {
            EXPECT_TRUE(api->statements.empty());
            continue;
        }
        ASSERT_EQ(api->statements.size(), 1u);
        // A closing delimiter inside the name is doubled: sales]x becomes [sales]]x], and the
        // backtick after shop becomes two, so the drop text stays inside one quoted name.
        EXPECT_EQ(api->statements[0], c.statement);
    }
}

TEST(SessionBackEndTest, DefaultSchemaFollowsProductAndUser)
{
    struct Case
    {
        int32_t dbms;
        const char* user;
        const char* schema;
    } cases[] = {
        {MVDB_DB_MSSQL, "SA", "dbo"},
        {MVDB_DB_ORA, "scott", "SCOTT"},
        {MVDB_DB_POSTGRESQL, "scott", ""},
        {MVDB_DB_ORA, "", ""},
    };
    for (const Case& c : cases)
    {
        IMVDBPtr<CODBCDatabaseSession> session = NewSession();
        session->SetUserName(c.user);
        const DB_VERSION_INFO version(c.dbms, -1, 11, 0, -1, -1, 36, -1, -1, -1, -1, -1);
        session->set_DbmsVersion(&version);
        // The session is never connected, so the answer rests on the version and user set above:
        // scott on MVDB_DB_ORA gives SCOTT, while an empty user there gives an empty schema.
        EXPECT_EQ(session->GetDefaultSchema(), c.schema) << c.dbms << " " << c.user;
    }
}

} // namespace
