// The identity column of a DB2 source table, read through DB2's query set on a scripted back-end.
#include "CODBCDatabaseSession.h"
#include "Migrava.h"
#include "MigravaTestSupport.h"
#include "../../../../resultset/tests/ScriptedCatalogApi.h"

#include <gtest/gtest.h>

namespace
{

// Each instance gives one test its own scripted back-end, a session connected through it and a
// driver using that session. The driver is declared after the session and the argument vector
// because its initializer takes that vector, and members are destroyed in reverse order, so it
// goes before both.
struct Db2Source
{
    Db2Source()
    {
        api = std::make_shared<ReaderTest::CScriptedCatalogApi>();
        session = new CODBCDatabaseSession();
        // The lambda captures this local shared_ptr, so the factory shares ownership of the script
        // and does not depend on the struct's address.
        auto scripted = api;
        // The factory has to be in place before Connect, which would otherwise not reach the
        // script.
        session->SetApiFactoryForTests([scripted](const std::string&) { return scripted; });
        const DB_VERSION_INFO source(0, 0, 11, 0, -1, -1, 36, -1, -1, -1, -1, -1);
        session->set_DbmsVersion(&source);
        session->SetDataSourceName("scripted");
        EXPECT_EQ(session->Connect(), 0);
        // Set again after connecting, so that this version is in force whatever Connect left
        // there.
        session->set_DbmsVersion(&source);
        // Drops what connecting may have recorded, so the tests count their own statements from
        // zero.
        api->executed.clear();
        driver.SetDatabaseSession(session.Get());
    }
    std::shared_ptr<ReaderTest::CScriptedCatalogApi> api;
    IMVDBPtr<CODBCDatabaseSession> session;
    MvMigravaTest::CArguments none{{}};
    Migrava driver{1, none.Vector()};
};

} // namespace

TEST(OraIdentityDb2, IdentityColumnComesFromTheCatalogQuery)
{
    struct Case
    {
        const char* schema;
        const char* table;
        ReaderTest::CScriptedCatalogApi::Rows rows;
        const char* column;    // expected
        const char* condition; // in the executed query
    } cases[] = {
        {"APP",
         "ORDERS",
         {{"APP", "ORDERS", "ORDER_ID", "1", "1", "ALWAYS"}},
         "ORDER_ID",
         "c.TABSCHEMA = 'APP' AND c.TABNAME = 'ORDERS'"},
        // Names stay inside their literals.
        {"O'S",
         "T'1",
         {{"O'S", "T'1", "ID", "1", "1", "BY DEFAULT"}},
         "ID",
         "c.TABSCHEMA = 'O''S' AND c.TABNAME = 'T''1'"},
        // A name with a pattern character lets other tables in: only the table's own row counts,
        // and a column name is kept whole.
        {"APP",
         "T%",
         {{"APP", "T%", "IT'S", "1", "1", "ALWAYS"}, {"APP", "TX", "OTHER", "1", "1", "ALWAYS"}},
         "IT'S",
         "c.TABNAME LIKE 'T%'"},
        {"APP", "PLAIN", {}, "", "c.TABNAME = 'PLAIN'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        // A fresh source per case keeps the script and the executed list of one case out of the
        // next.
        Db2Source db2;
        db2.api->script.push_back(c.rows);
        EXPECT_EQ(db2.driver.CreateOraIdentityName(c.schema, c.table), c.column);
        // Stops the test here on a mismatch, because the next checks index executed[0].
        ASSERT_EQ(db2.api->executed.size(), 1u);
        EXPECT_NE(db2.api->executed[0].find("FROM SYSCAT.COLUMNS c"), std::string::npos);
        EXPECT_NE(db2.api->executed[0].find(c.condition), std::string::npos) << db2.api->executed[0];
    }
}

TEST(OraIdentityDb2, FailedQueryFindsNoColumn)
{
    Db2Source db2;
    db2.api->execResult = SQL_ERROR;
    // A usable row is scripted although the call fails, so an empty answer comes from the error
    // and not from an empty result.
    db2.api->script.push_back({{"APP", "ORDERS", "ORDER_ID", "1", "1", "ALWAYS"}});
    EXPECT_EQ(db2.driver.CreateOraIdentityName("APP", "ORDERS"), "");
}
