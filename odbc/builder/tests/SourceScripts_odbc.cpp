// Source scripts of the fixture tables: the script stylesheet over each table's body XML gives
// CREATE TABLE in the source's own SQL, one column per line, which recreates the table in a fresh
// database of the same server (PostgreSQL, MariaDB) or parses with the Common grammar (SQLite).
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "CMVDBDatabaseInfo.h"
#include "CODBCDatabaseSession.h"
#include "DatabaseInfoXslt.h"
#include "MVXslt.h"
#include "ParserLoader.h"
#include "SourceFixtures.h"
#include "TestConnection.h"
#include "XMLDatabaseInfoBuilder.h"

#include <map>
#include <memory>

namespace
{

// Turns real fixture tables into CREATE TABLE scripts and proves the scripts by using them.
// TableScripts walks the tables of a connected session, builds each one's body XML and transforms
// it, keeping name, XML and text together so that a failure can show both. The PostgreSQL and
// MariaDB tests run the scripts in a newly created database and then compare the column catalogs
// of copy and source through CatalogColumns. The SQLite test only parses its scripts, and the
// stylesheet test needs no database.
struct Script
{
    std::string table;
    std::string body;
    std::string text;
};

std::vector<Script> TableScripts(CODBCDatabaseSession* session, const char* schema, const char* pattern)
{
    std::vector<Script> scripts;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    EXPECT_EQ(session->get_Objects(0, "", schema, pattern, list.GetAddressOf(), 0), 0);
    CXMLDatabaseInfoBuilder builder(session);
    std::shared_ptr<xml::XMLTransformer> transformer = session->GetSQLScriptTransformer();
    // A null transformer is reported here but can't stop a function that returns a value; the
    // check inside the loop ends it instead.
    EXPECT_TRUE(transformer != nullptr);
    for (;;)
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        // A failed call and a null table both end the walk. With no list or no transformer the
        // result is empty, which the callers catch with their minimum script counts.
        if (!list || !transformer || list->get_Next(table.GetAddressOf()) != 0 || !table)
            break;
        Script script;
        std::string catalog, owner;
        // The owner and table name read here go to the stylesheet as parameters below, and
        // script.table is also what the PostgreSQL test searches by.
        builder.GetObjectName(table.Get(), catalog, owner, script.table);
        EXPECT_EQ(builder.GetTable(table.Get(), script.body, false), 0);
        // One transformer serves all the tables, so it is reset before the next body is loaded.
        transformer->Reset();
        EXPECT_TRUE(transformer->LoadInput(script.body, ""));
        // Both names are set as they are, without quoting. One fixture name holds an apostrophe
        // and double quotes, and the PostgreSQL test checks how it comes out.
        transformer->SetTextParameter("SCHEMA", owner);
        transformer->SetTextParameter("OBJECT", script.table);
        EXPECT_TRUE(transformer->Transform({MakeDatabaseInfoExtension(session)})) << script.body;
        script.text = transformer->GetResult();
        scripts.push_back(script);
    }
    return scripts;
}

class SourceScriptsOdbc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        log = new CKeptLog();
        // The global log is set from a raw pointer while the member keeps its own reference.
        // TearDown clears the global before the fixture object and its member are destroyed.
        SetGlobalLog(log.Get());
    }
    void TearDown() override { SetGlobalLog(nullptr); }

    // Makes sure the fixture tables exist before the session opens. Failures are only recorded, so
    // the session is returned even when connecting failed.
    IMVDBPtr<CODBCDatabaseSession> Connect(const std::string& dsn)
    {
        EXPECT_EQ(MvTest::EnsureSourceFixture(dsn), "");
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetDataSourceName(dsn.c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        // SetParam takes the address of the value, so the flag needs a variable. It is set before
        // Connect so that it already holds while connecting.
        const bool precache = false;
        ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
        EXPECT_EQ(session->Connect(), 0);
        return session;
    }

    IMVDBPtr<CKeptLog> log;
};

} // namespace

TEST(SourceScriptStylesheet, IsWellFormed)
{
    for (const char* name : {"Common.xslt", "Table.xslt", "SQLScript.xslt"})
    {
        // The check needs xmllint on the path; when the shell can't find it the exit status is
        // nonzero too, and the test fails.
        const std::string command =
            std::string("xmllint --noout ") + MV_SOURCE_DIR + "/resources/ddl/" + name;
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }
}

// The columns of a database's fixture tables as the catalog gives them, one line each; a default
// of an identity or serial column is left out (identity starts aside).
std::string CatalogColumns(MvTest::CTestConnection& connection, const std::string& where,
                           const std::string& identity = "is_identity = 'YES'")
{
    // The schema name is used for filtering but not selected, so copies in differently named
    // databases can still give equal text. Defaults made by nextval name a sequence and are
    // blanked, as are those of columns matching the identity condition, which the caller supplies
    // because servers mark such columns differently. The EXISTS part leaves views out, and the
    // fixed order makes the result comparable as one string.
    const std::string sql =
        "SELECT table_name, column_name, data_type, is_nullable, character_maximum_length, numeric_precision,"
        " numeric_scale, CASE WHEN column_default LIKE 'nextval%' OR " +
        identity + " THEN '' ELSE column_default END FROM information_schema.columns c WHERE " + where +
        " AND EXISTS (SELECT 1 FROM information_schema.tables t WHERE t.table_schema = c.table_schema"
        " AND t.table_name = c.table_name AND t.table_type = 'BASE TABLE')"
        " ORDER BY table_name, ordinal_position";
    return connection.QueryText(sql);
}

TEST_F(SourceScriptsOdbc, PostgreSqlTablesAreRecreatedInAFreshDatabase)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_pg");
    const std::vector<Script> scripts = TableScripts(session.Get(), MvTest::kPgFixtureSchemaA, "%");
    ASSERT_GE(scripts.size(), 4u);

    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_pg"), "");
    // A database left behind by an interrupted run would make CREATE DATABASE fail, so it is
    // dropped first.
    ASSERT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_scripts_pg"), "");
    ASSERT_EQ(server.Execute("CREATE DATABASE mv_scripts_pg"), "");
    // Held by pointer so that the connection can be closed before the end of the test, ahead of
    // the final DROP DATABASE.
    auto fresh = std::make_unique<MvTest::CTestConnection>();
    ASSERT_EQ(fresh->ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                                 "Database=mv_scripts_pg;"),
              "");
    // The scripts name their tables with the schema, and a new database doesn't have it yet.
    ASSERT_EQ(fresh->Execute("CREATE SCHEMA mv_src_a"), "");
    for (const Script& script : scripts)
    {
        // Searching backwards from position 0 can only match at the start, so this is a "starts
        // with" test. The next check wants the first column on its own line, indented by two
        // spaces.
        EXPECT_EQ(script.text.rfind("CREATE TABLE \"mv_src_a\".", 0), 0u) << script.text;
        EXPECT_NE(script.text.find(" (\n  \""), std::string::npos) << script.text;
        EXPECT_EQ(fresh->Execute(script.text), "") << script.text << "\n" << script.body;
    }
    // An unknown table gives an empty string, so the searches below fail as ordinary expectations.
    const auto find = [&](const std::string& table)
    {
        for (const Script& s : scripts)
            if (s.table == table)
                return s.text;
        return std::string();
    };
    EXPECT_NE(find("t_types").find("  \"c_num\" NUMERIC(10,2) DEFAULT 1.50,\n"), std::string::npos)
        << find("t_types");
    // Inner double quotes are doubled: a name ending in d" ends in d""" once the closing quote is
    // added. The é is written as its two UTF-8 bytes.
    EXPECT_NE(find("O'Brien \"W\xC3\xA9ird\"").find("\"mv_src_a\".\"O'Brien \"\"W\xC3\xA9ird\"\"\""),
              std::string::npos);

    // The column reader names timestamptz TIMESTAMP and json and jsonb TEXT (its canonical type
    // names): those three columns are known to come back as other types.
    const std::string where =
        "table_schema = 'mv_src_a' AND column_name NOT IN ('c_tstz', 'c_json', 'c_jsonb')";
    const std::string original = CatalogColumns(server, where);
    // Two empty results would compare as equal, so a known column must be present first.
    EXPECT_NE(original.find("c_num"), std::string::npos) << original;
    EXPECT_EQ(CatalogColumns(*fresh, where), original);
    // PostgreSQL refuses to drop a database that still has connections, so this one has to be
    // closed first.
    fresh.reset();
    EXPECT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_scripts_pg"), "");
}

TEST_F(SourceScriptsOdbc, MariaDbTablesAreRecreatedInAFreshDatabase)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_mysql");
    const std::string pattern = std::string(MvTest::kFixturePrefix) + "%";
    const std::vector<Script> scripts = TableScripts(session.Get(), "%", pattern.c_str());
    ASSERT_GE(scripts.size(), 3u);
    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_mysql"), "");
    ASSERT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_scripts_my"), "");
    ASSERT_EQ(server.Execute("CREATE DATABASE mv_scripts_my"), "");
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ(server.QueryRows("SELECT DATABASE()", rows), "");
    // In MariaDB a database is also the schema, and information_schema covers every database the
    // user can see. The name of the source database is therefore needed to pick its rows below.
    const std::string original = *rows.at(0).at(0);
    {
        // The inner block closes this connection before the catalogs are compared and the database
        // is dropped.
        MvTest::CTestConnection fresh;
        ASSERT_EQ(
            fresh.ConnectWith(MvTest::TestConnectionString("mv_mysql", MvTest::EnvText("MV_TEST_PASSWORD")) +
                              "DATABASE=mv_scripts_my;"),
            "");
        for (const Script& script : scripts)
        {
            // The script starts with the bare table name, without a database. That is what lets it
            // create the table in whichever database the connection has selected.
            EXPECT_EQ(script.text.rfind("CREATE TABLE `", 0), 0u) << script.text;
            EXPECT_EQ(fresh.Execute(script.text), "") << script.text << "\n" << script.body;
        }
    }
    // The column reader names an enum CHAR: that column is known to come back as another type.
    const std::string like = "table_name LIKE 'fx%' AND column_name <> 'c_enum' AND table_schema = ";
    // MariaDB marks such columns in extra, so this replaces the default is_identity condition. The
    // filter text above ends in "table_schema = ", and each call adds its own quoted name.
    const std::string autoIncrement = "extra LIKE '%auto_increment%'";
    const std::string recreated = CatalogColumns(server, like + "'mv_scripts_my'", autoIncrement);
    EXPECT_NE(recreated.find("c_num"), std::string::npos) << recreated;
    EXPECT_EQ(recreated, CatalogColumns(server, like + "'" + original + "'", autoIncrement));
    EXPECT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_scripts_my"), "");
}

TEST_F(SourceScriptsOdbc, SqliteScriptsParseWithTheCommonGrammar)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_sqlite");
    const std::string pattern = std::string(MvTest::kFixturePrefix) + "%";
    const std::vector<Script> scripts = TableScripts(session.Get(), "%", pattern.c_str());
    ASSERT_GE(scripts.size(), 3u);
    DB_VERSION_INFO common;
    // The parser is chosen through an info of type 40, the same number the SQLite rows of the
    // stylesheet tests use.
    common.primary.DbmsType = 40;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(common));
    IMVDBPtr<IMVDBSQLParser> parser;
    ASSERT_EQ(CreateParser(info.Get(), parser.GetAddressOf(), std::string(MV_BIN_DIR) + "/"), 0);
    // RawParseQuery wants the address of a raw pointer. This one only borrows the parser, which
    // the smart pointer above keeps alive for the whole loop.
    IMVDBSQLParser* held = parser.Get();
    for (const Script& script : scripts)
    {
        EXPECT_EQ(script.text.rfind("CREATE TABLE \"", 0), 0u) << script.text;
        // Both outputs are new for each script, so text from an earlier parse can't satisfy the
        // checks.
        std::string tree;
        std::string message;
        EXPECT_EQ(RawParseQuery(script.text.c_str(), &held, &tree, &message), 0) << script.text;
        EXPECT_EQ(message, "OK!");
        EXPECT_NE(tree.find("CREATE"), std::string::npos);
    }
}
