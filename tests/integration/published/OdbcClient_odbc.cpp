// A client built only from the published interfaces loads MVDBOdbc.so through its factory and
// drives a session on each test database: every call goes by slot, so an operation out of its
// place answers the wrong thing here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PublishedClient.h"
#include "SkipWhenMissing.h"

namespace
{

// A missing variable becomes empty text, since building a std::string from a null pointer is
// undefined.
std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The client's log and profiler live as long as the process: the library keeps them installed.
CClientLog g_log;
// Both objects are shared by all databases of the loop, so the profiler's counters carry on from
// one to the next.
CClientProfiler g_profiler;

TEST(PublishedOdbcClient, SessionAnswersThroughTheFactoryOnEveryTestDatabase)
{
    // Without configured data sources the test is skipped and not failed.
    if (std::getenv("ODBCINI") == nullptr)
        MV_SKIP_MISSING("ODBCINI is not set: no test databases");
    const MVDBLIBCreateInstanceFn factory = LoadFactory(std::string(MV_BIN_DIR) + "/MVDBOdbc.so");
    ASSERT_NE(factory, nullptr);

    // The number is the product id expected in DbmsType and the name is the text expected from
    // both name getters. SQLite connects with an empty user name.
    struct Case
    {
        const char* dsn;
        bool withUser;
        int32_t dbms;
        const char* dbmsName;
    } cases[] = {
        {"mv_pg", true, 7, "PostgreSQL"},
        {"mv_mysql", true, 4, "MariaDB"},
        {"mv_sqlite", false, 36, "SQLite"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dsn);
        IMVDBErrorInfo* factoryError = nullptr;
        IMVDBManager2* manager = nullptr;
        ASSERT_EQ(factory("IDIMVDBManager2", reinterpret_cast<void**>(&manager), &factoryError), 0);
        EXPECT_EQ(factoryError, nullptr);
        EXPECT_EQ(manager->Reserved1(), 0);
        EXPECT_EQ(manager->GetError(), nullptr);
        IMVDBDatabaseSession* session = nullptr;
        ASSERT_EQ(manager->CreateDatabaseSession(&session), 0);
        // The client held the only reference, so the count drops to 0 here. The session has to go
        // on working after the client has let go of its manager.
        EXPECT_EQ(manager->Release(), 0);

        void* asInfo = nullptr;
        // A successful QueryInterface adds a reference. The Release below gives it back and
        // answers 1, the reference that came from CreateDatabaseSession.
        ASSERT_EQ(session->QueryInterface("IDIMVDBDatabaseInfo2", &asInfo), 0);
        EXPECT_EQ(asInfo, static_cast<IMVDBDatabaseInfo2*>(session));
        EXPECT_EQ(session->Release(), 1);

        // Log and profiler go in before Connect, because the checks further down look for what
        // connecting traced and timed.
        ASSERT_EQ(session->set_Log(&g_log), 0);
        ASSERT_EQ(session->set_Profiler(&g_profiler), 0);
        const std::string user = c.withUser ? EnvText("MV_TEST_USER") : "";
        ASSERT_EQ(session->SetDataSourceName(c.dsn), 0);
        ASSERT_EQ(session->SetUserName(user.c_str()), 0);
        ASSERT_EQ(session->SetPassword(EnvText("MV_TEST_PASSWORD").c_str()), 0);
        // Taken before Connect, as the counter already holds the sections of the databases tested
        // earlier; only growth beyond this value counts.
        const int entered = g_profiler.entered;
        ASSERT_EQ(session->Connect(), 0);

        // Identification and version.
        std::string text;
        ASSERT_EQ(session->GetDbmsNameText(text), 0);
        EXPECT_EQ(text, c.dbmsName);
        // The same name is read again through the buffer form, which sits in another slot than the
        // std::string form above.
        EXPECT_EQ(CopyOut([&](char* b, unsigned s, unsigned* l) { return session->GetDbmsName(b, s, l); }),
                  c.dbmsName);
        DB_VERSION_INFO version;
        ASSERT_EQ(session->get_DbmsVersion(&version), 0);
        EXPECT_EQ(version.primary.DbmsType, c.dbms);
        ASSERT_NE(session->GetDbmsVersionPtr(), nullptr);
        EXPECT_EQ(session->GetDbmsVersionPtr()->primary.DbmsType, c.dbms);
        std::string versionText;
        ASSERT_EQ(session->GetDbmsVersionText(versionText), 0);
        ASSERT_FALSE(versionText.empty());
        if (c.dbms != 36)
        {
            // atoi stops at the first character that is no digit, so a text such as "16.2" is
            // compared as 16.
            EXPECT_EQ(version.primary.MajorVersion, std::atoi(versionText.c_str())) << versionText;
        }
        else
        {
            // For SQLite only the start of the text is checked; rfind with position 0 can match
            // nowhere but at the beginning.
            EXPECT_EQ(versionText.rfind("3.", 0), 0u) << versionText;
        }
        // The library reached the client's log and profiler by their slots too.
        EXPECT_NE(g_log.Traced().find("SQL_DBMS_NAME"), std::string::npos);
        EXPECT_GT(g_profiler.entered, entered);
        // Equal counters show that each profiled section that was entered has also been left.
        EXPECT_EQ(g_profiler.entered, g_profiler.left);

        // A statement and a row count.
        EXPECT_EQ(session->ExecuteDirect("drop table if exists mv_published_rows"), 0);
        ASSERT_EQ(session->ExecuteDirect("create table mv_published_rows (id int, name varchar(20))"), 0);
        ASSERT_EQ(session->ExecuteDirect("insert into mv_published_rows values (1, 'a'), (2, 'b'), (3, 'c')"),
                  0);
        EXPECT_EQ(session->GetTableRowCount("mv_published_rows"), 3);

        // An object list and the names of the object it holds: catalog, schema and name differ,
        // so an operation out of its slot hands out the wrong text.
        std::string catalog;
        ASSERT_EQ(session->GetDatabaseNameText(catalog), 0);
        // A database may report no name. A substitute keeps the catalog non-empty, so that reading
        // it back below proves that set_Catalog took effect.
        if (catalog.empty())
            catalog = "mv_catalog";
        const int32_t id = session->CreateObject("Table", "mv_schema", "mv_published_rows", 0);
        ASSERT_GT(id, 0);
        IMVDBObjectInfo* created = nullptr;
        ASSERT_EQ(session->get_ObjectId(id, &created), 0);
        ASSERT_EQ(created->set_Catalog(catalog.c_str()), 0);
        // Gives back only the client's reference; the session keeps the object, as the search
        // below must still find it.
        created->Release();
        IMVDBListT<IMVDBObjectInfo>* list = nullptr;
        ASSERT_EQ(session->get_Objects(0, "", "mv_schema", "mv_published_rows", &list, 0), 0);
        ASSERT_NE(list, nullptr);
        IMVDBObjectInfo* object = nullptr;
        ASSERT_EQ(list->get_Next(&object), 0);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(CopyOut([&](char* b, unsigned s, unsigned* l) { return object->get_Name(b, s, l); }),
                  "mv_published_rows");
        EXPECT_EQ(CopyOut([&](char* b, unsigned s, unsigned* l) { return object->get_Schema(b, s, l); }),
                  "mv_schema");
        EXPECT_EQ(CopyOut([&](char* b, unsigned s, unsigned* l) { return object->get_Catalog(b, s, l); }),
                  catalog);
        EXPECT_EQ(
            CopyOut([&](char* b, unsigned s, unsigned* l) { return object->GetAttribute("id", b, s, l); }),
            std::to_string(id));
        // The pointer is only compared and not released. A reference added by this call would show
        // up at the end, where the session's last Release must answer 0.
        EXPECT_EQ(object->get_DatabaseInfo(), static_cast<IMVDBDatabaseInfo2*>(session));
        object->Release();
        IMVDBObjectInfo* none = nullptr;
        // The value 100, the same as SQL_NO_DATA, marks the end of the list, so the search matched
        // exactly one object.
        EXPECT_EQ(list->get_Next(&none), 100);
        EXPECT_EQ(list->Release(), 0);

        // A failing connect reports through the error info.
        EXPECT_EQ(session->ExecuteDirect("drop table mv_published_rows"), 0);
        EXPECT_EQ(session->Disconnect(), 0);
        ASSERT_EQ(session->SetDataSourceName("mv_no_such_source"), 0);
        EXPECT_LT(session->Connect(), 0);
        IMVDBErrorInfo* error = nullptr;
        ASSERT_EQ(session->get_ErrorInfo(&error), 0);
        ASSERT_NE(error, nullptr);
        EXPECT_FALSE(CopyOut([&](char* b, unsigned s, unsigned* l) { return error->get_NativeInfo(b, s, l); })
                         .empty());
        error->Release();

        // Both are detached before the session goes, so that the library gives up its references
        // and the counts after the loop can reach 0.
        EXPECT_EQ(session->set_Log(nullptr), 0);
        EXPECT_EQ(session->set_Profiler(nullptr), 0);
        EXPECT_EQ(session->Release(), 0);
    }
    EXPECT_EQ(g_log.Count(), 0);
    EXPECT_EQ(g_profiler.Count(), 0);
}

} // namespace
