// System tables copied once from PostgreSQL and metadata answered from the copies.
#include "ObjectTestSupport.h"

#include "CODBCQueryRunners.h"
#include "DatabaseApiOpt.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace
{
using namespace ObjectTest;

// The kinds that Rows hands to GetQuery: this one asks for the tables of a schema, the next for
// the columns of one table.
const int kTableList = 32;
const int kColumnList = 35;

// A file that cannot be opened gives an empty string and no error, so a wrong path shows only
// later, as a query that is not there.
std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped PostgreSQL set with the cache queries of the test data added.
std::string CacheQuerySet()
{
    const std::string fixtures = std::string(MV_TEST_DIR) + "/tests/fixtures/pgcache/";
    std::string text = FileText(std::string(MV_SOURCE_DIR) + "/resources/querysets/PostgreSQL.xml");
    // Works on the text in place. Each insertion shifts what follows, so the position is searched
    // anew on every call.
    auto insertInto = [&](const std::string& queries, const std::string& file)
    {
        // The inner search finds the named element and the outer one its end tag, so the fixture
        // lands after the shipped queries of that element. If the name is absent the position is
        // npos and insert throws.
        const size_t at = text.find("</Queries>", text.find("<Queries name=\"" + queries + "\">"));
        text.insert(at, FileText(fixtures + file));
    };
    insertInto("MVDB_QUERY_TABLELIST", "TableList.xml");
    insertInto("MVDB_QUERY_COLUMNLIST", "ColumnList.xml");
    // The system table queries become the last part of the set, just before its closing tag. The
    // failing-table test relies on that place.
    text.insert(text.rfind("</QuerySet>"), FileText(fixtures + "SystemTables.xml"));
    return text;
}

void UseQuerySet(CODBCDatabaseSession* session, bool withCache)
{
    const std::string dir = std::string(MV_SOURCE_DIR) + "/resources/querysets/";
    // The text is built once and captured by value, because the loader runs after this function
    // has returned.
    const std::string product = withCache ? CacheQuerySet() : FileText(dir + "PostgreSQL.xml");
    session->SetQuerySetLoaderForTests(
        [dir, product](int id, std::string& text)
        {
            text = id == MVDB_COMMON_QUERY_SET_ID ? FileText(dir + "Common.xml") : product;
            return 0;
        });
}

// The rows a query of the kind gives on the back-end the session chooses for it.
MVDBResultVector Rows(CODBCDatabaseSession* session, int kind, const std::string& schema,
                      const std::string& object, CDatabaseApi** ranOn)
{
    // GetQuery also settles which back-end the request goes to, so the current API has a meaning
    // for this query only after the call.
    const std::string query = session->GetQuery(kind, schema, object, std::string(), false);
    EXPECT_FALSE(query.empty());
    *ranOn = session->GetCurrentApi();
    IMVDBPtr<CODBCExecuteDatabaseQuery> runner(new CODBCExecuteDatabaseQuery(session));
    EXPECT_EQ(runner->Load(query), 0) << query;
    EXPECT_EQ(runner->compute(), 0) << query;
    return runner->GetResultVect();
}

class CachedSystemTablesOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        log = new CMemoryLog();
        SetGlobalLog(log.Get());
    }
    // The global log is reset here, before the fixture's own pointer is destroyed with the
    // fixture.
    void TearDown() override { SetGlobalLog(nullptr); }

    IMVDBPtr<CMemoryLog> log;
};
} // namespace

// The same requests are answered twice, first by the server and then from the copies, and the rows
// must be equal in content and order.
TEST_F(CachedSystemTablesOdbcTest, TablesAndColumnsFromTheCacheEqualTheLiveAnswers)
{
    MvTest::CTestConnection pg;
    ASSERT_EQ(pg.Connect("mv_pg"), "");
    // The fixture holds cases where a copy could differ from the server: a dropped column, which
    // leaves its row in pg_attribute, types with and without length or scale, an array, comments
    // on a table and a column, and a view that must not be listed as a table.
    for (const char* statement :
         {"DROP SCHEMA IF EXISTS mv_cache_s CASCADE", "CREATE SCHEMA mv_cache_s",
          "CREATE TABLE mv_cache_s.alpha (id int4 NOT NULL, name varchar(20), price numeric(8,2), note text, "
          "flag bool, made timestamp(3), tags int4[], code char(3), span interval, big int8)",
          "COMMENT ON TABLE mv_cache_s.alpha IS 'the first'",
          "COMMENT ON COLUMN mv_cache_s.alpha.name IS 'its name'",
          "ALTER TABLE mv_cache_s.alpha DROP COLUMN note",
          "CREATE TABLE mv_cache_s.beta (x float8, y date, z bytea)",
          "CREATE TABLE mv_cache_s.gamma_2 (u uuid)",
          "CREATE VIEW mv_cache_s.not_a_table AS SELECT 1 AS one"})
        ASSERT_EQ(pg.Execute(statement), "");
    IMVDBPtr<CODBCDatabaseSession> session = Connected("mv_pg");
    ASSERT_TRUE(session);
    UseQuerySet(session.Get(), true);

    CDatabaseApi* ranOn = nullptr;
    // The live rows must be read before CacheSystemTables, since afterwards the same request is
    // answered from the copies.
    const MVDBResultVector liveTables = Rows(session.Get(), kTableList, "mv_cache_s", "%", &ranOn);
    EXPECT_EQ(ranOn, session->GetApi());
    std::map<std::string, MVDBResultVector> liveColumns;
    for (const char* table : {"alpha", "beta", "gamma_2"})
        liveColumns[table] = Rows(session.Get(), kColumnList, "mv_cache_s", table, &ranOn);

    ASSERT_EQ(session->CacheSystemTables(), 0);
    // One line per table: name, row count and seconds.
    for (const char* table : {"pg_namespace", "pg_class", "pg_attribute", "pg_type"})
        EXPECT_TRUE(std::regex_search(log->trace,
                                      std::regex(std::string("\nCaching system table \\(") + table +
                                                 "\\)\\.\\.\\.Ok \\([1-9][0-9]* row\\(s\\), [0-9]+ sec\\)")))
            << table << "\n"
            << log->trace.substr(0, 2000);
    EXPECT_NE(log->trace.find("\nSystem tables caching finished.\n"), std::string::npos);
    ASSERT_NE(session->GetCachedApi(), nullptr);
    const CachedSystemTables& copies = session->GetCachedApi()->GetCachedTables();
    ASSERT_EQ(copies.count("pg_class"), 1u);
    // Column names are held in upper case. Their order matters below, where rows are read by
    // position: row[1] is RELNAME and row[5] is REMARKS.
    EXPECT_EQ(
        copies.at("pg_class").columnNames,
        (std::vector<std::string>{"OID", "RELNAME", "RELNAMESPACE", "RELKIND", "RELISPARTITION", "REMARKS"}));
    // The copy of pg_attribute is indexed by the column that ties an attribute to its table.
    EXPECT_EQ(copies.at("pg_attribute").indexes.count("ATTRELID"), 1u);
    // A null cell is "NULL", an empty text stays empty.
    std::map<std::string, std::string> remarks;
    for (const auto& row : copies.at("pg_class").rows)
        if (row[1] == "alpha" || row[1] == "beta")
            remarks[row[1]] = row[5];
    EXPECT_EQ(remarks, (std::map<std::string, std::string>{{"alpha", "the first"}, {"beta", "NULL"}}));

    // A second call does nothing.
    const size_t traced = log->trace.size();
    EXPECT_EQ(session->CacheSystemTables(), 0);
    // An unchanged trace length shows that not even a log line was written, while the answer is
    // still 0.
    EXPECT_EQ(log->trace.size(), traced);

    const MVDBResultVector cachedTables = Rows(session.Get(), kTableList, "mv_cache_s", "%", &ranOn);
    // The cast turns the pointer into the base type of ranOn, so that the same base address is
    // compared.
    EXPECT_EQ(ranOn, static_cast<CDatabaseApi*>(session->GetCachedApi()));
    // Two empty results would also be equal and prove nothing.
    ASSERT_FALSE(liveTables.empty());
    EXPECT_EQ(liveTables.front().size(), 3u);
    EXPECT_EQ(cachedTables, liveTables);
    for (const auto& live : liveColumns)
    {
        const MVDBResultVector cached = Rows(session.Get(), kColumnList, "mv_cache_s", live.first, &ranOn);
        EXPECT_EQ(ranOn, static_cast<CDatabaseApi*>(session->GetCachedApi()));
        EXPECT_FALSE(live.second.front().empty()) << live.first;
        EXPECT_EQ(cached, live.second) << live.first;
    }
    // A request without a cached script goes back to the server.
    Rows(session.Get(), kTableList, "", "%", &ranOn);
    EXPECT_EQ(ranOn, session->GetApi());
}

// With the shipped set alone there is nothing to copy: the call answers 100 and no cached API is
// made, yet the heading line is already in the log.
TEST_F(CachedSystemTablesOdbcTest, ProductWithoutSystemTableQueriesAnswers100)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connected("mv_pg");
    ASSERT_TRUE(session);
    UseQuerySet(session.Get(), false);
    EXPECT_EQ(session->CacheSystemTables(), 100);
    EXPECT_EQ(session->GetCachedApi(), nullptr);
    EXPECT_NE(log->trace.find("\n\nCaching system tables..."), std::string::npos);
}

TEST_F(CachedSystemTablesOdbcTest, AFailingTableIsTracedAndTheOthersAreCached)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connected("mv_pg");
    ASSERT_TRUE(session);
    std::string set = CacheQuerySet();
    // 25 is the length of the replaced text, "FROM pg_catalog.pg_type t". The search runs from the
    // end because the system table queries were inserted last, so the other queries of the set
    // that read pg_type stay intact.
    set.replace(set.rfind("FROM pg_catalog.pg_type t"), 25, "FROM pg_catalog.no_such_t t");
    const std::string dir = std::string(MV_SOURCE_DIR) + "/resources/querysets/";
    session->SetQuerySetLoaderForTests(
        [dir, set](int id, std::string& text)
        {
            text = id == MVDB_COMMON_QUERY_SET_ID ? FileText(dir + "Common.xml") : set;
            return 0;
        });
    // One failed table does not fail the whole call.
    ASSERT_EQ(session->CacheSystemTables(), 0);
    EXPECT_NE(log->trace.find("\nCaching system table (pg_type)...Failed (loading)"), std::string::npos);
    const CachedSystemTables& copies = session->GetCachedApi()->GetCachedTables();
    // The failed table has no entry at all, rather than an empty copy that would look like a table
    // without rows.
    EXPECT_EQ(copies.count("pg_type"), 0u);
    EXPECT_EQ(copies.count("pg_class"), 1u);
}
