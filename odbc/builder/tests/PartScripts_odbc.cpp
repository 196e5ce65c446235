// Source scripts of whole fixture schemas: the dependency stylesheet runs with the source as the
// target, then the script stylesheet gives each kept object its statement (tables, keys, indexes,
// checks, comments, foreign keys); run in a fresh database of the same server they recreate what
// the catalogs show of the originals.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>

#include "BuilderTestSupport.h"
#include "CODBCDatabaseSession.h"
#include "DatabaseInfoXslt.h"
#include "CMVDBDatabaseInfo.h"
#include "MVXslt.h"
#include "ParserLoader.h"
#include "SourceFixtures.h"
#include "TestConnection.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

std::string NodeXml(xmlDoc* doc, xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

std::string AttributeText(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// The statements of every kept object, by kind, in the order a fresh database takes them.
struct Scripts
{
    std::map<std::string, std::vector<std::string>> byKind;
    std::string document;

    std::vector<std::string> InOrder() const
    {
        std::vector<std::string> all;
        for (const char* kind :
             {"Table", "PrimaryKey", "UniqueConstraint", "Index", "CheckConstraint", "Comment", "ForeignKey"})
        {
            const auto found = byKind.find(kind);
            if (found != byKind.end())
                all.insert(all.end(), found->second.begin(), found->second.end());
        }
        return all;
    }
};

std::string Transform(CODBCDatabaseSession* session, const std::string& xml, const std::string& schema,
                      const std::string& object)
{
    std::shared_ptr<xml::XMLTransformer> transformer = session->GetSQLScriptTransformer();
    transformer->Reset();
    EXPECT_TRUE(transformer->LoadInput(xml, ""));
    transformer->SetTextParameter("SCHEMA", schema);
    transformer->SetTextParameter("OBJECT", object);
    EXPECT_TRUE(transformer->Transform({MakeDatabaseInfoExtension(session)})) << xml;
    return transformer->GetResult();
}

Scripts ObjectScripts(CODBCDatabaseSession* session,
                      const std::vector<std::pair<std::string, std::string>>& sets)
{
    Scripts scripts;
    CXMLDatabaseInfoBuilder builder(session);
    std::string tables;
    for (const auto& set : sets)
    {
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        EXPECT_EQ(session->get_Objects(0, "", set.first.c_str(), set.second.c_str(), list.GetAddressOf(), 0),
                  0);
        for (;;)
        {
            IMVDBPtr<IMVDBObjectInfo> table;
            if (!list || list->get_Next(table.GetAddressOf()) != 0 || !table)
                break;
            std::string body;
            EXPECT_EQ(builder.GetTable(table.Get(), body, false), 0);
            tables += body;
        }
    }
    scripts.document =
        "<ROOT><ProjectFile/><DatabaseInfo><Tables>" + tables + "</Tables></DatabaseInfo></ROOT>";
    EXPECT_EQ(session->MakeDepend(scripts.document.c_str(), -1), 0);

    xmlDoc* doc = xmlReadMemory(scripts.document.data(), static_cast<int>(scripts.document.size()), "db.xml",
                                "UTF-8", XML_PARSE_NONET);
    EXPECT_NE(doc, nullptr) << scripts.document;
    if (doc == nullptr)
        return scripts;
    const auto excluded = [&](xmlNode* node)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        std::string exclude;
        const std::string id = AttributeText(node, "id");
        if (!id.empty() && session->get_ObjectId(std::stoi(id), object.GetAddressOf()) == 0 && object)
            ::GetOption<std::string>(object.Get(), "Exclude", &exclude);
        return exclude == "1";
    };
    xmlNode* root = xmlDocGetRootElement(doc);
    for (xmlNode* info = root->children; info != nullptr; info = info->next)
        for (xmlNode* section = info->children; section != nullptr; section = section->next)
            for (xmlNode* table = section->children; table != nullptr; table = table->next)
            {
                if (table->type != XML_ELEMENT_NODE || excluded(table))
                    continue;
                const std::string schema = AttributeText(table, "schema");
                const std::string name = AttributeText(table, "name");
                scripts.byKind["Table"].push_back(Transform(session, NodeXml(doc, table), schema, name));
                for (xmlNode* part = table->children; part != nullptr; part = part->next)
                    if (part->type == XML_ELEMENT_NODE &&
                        std::string(reinterpret_cast<const char*>(part->name)) == "SqlScripts")
                        for (xmlNode* script = part->children; script != nullptr; script = script->next)
                        {
                            if (script->type != XML_ELEMENT_NODE || excluded(script))
                                continue;
                            const std::string text = Transform(session, NodeXml(doc, script), schema, name);
                            if (!text.empty())
                                scripts.byKind[reinterpret_cast<const char*>(script->name)].push_back(text);
                        }
            }
    xmlFreeDoc(doc);
    return scripts;
}

class PartScriptsOdbc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        log = new CKeptLog();
        SetGlobalLog(log.Get());
    }
    void TearDown() override { SetGlobalLog(nullptr); }

    IMVDBPtr<CODBCDatabaseSession> Connect(const std::string& dsn)
    {
        EXPECT_EQ(MvTest::EnsureSourceFixture(dsn), "");
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetDataSourceName(dsn.c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        const bool precache = false;
        ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
        EXPECT_EQ(session->Connect(), 0);
        return session;
    }

    IMVDBPtr<CKeptLog> log;
};

std::string Rows(MvTest::CTestConnection& connection, const std::string& sql)
{
    return connection.QueryText(sql);
}

// What the PostgreSQL catalogs show of the fixture schemas' tables: constraints with their
// definitions, indexes with theirs, and the comments of tables and columns.
std::string PgCatalog(MvTest::CTestConnection& connection)
{
    const std::string schemas = "n.nspname IN ('mv_src_a', 'mv_src_b')";
    return Rows(connection,
                "SELECT n.nspname, c.relname, con.conname, con.contype, "
                "pg_catalog.pg_get_constraintdef(con.oid)"
                " FROM pg_catalog.pg_constraint con JOIN pg_catalog.pg_class c ON c.oid = con.conrelid"
                " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE " +
                    schemas + " ORDER BY 1, 2, 3") +
           Rows(connection, "SELECT schemaname, tablename, indexname, indexdef FROM pg_catalog.pg_indexes n"
                            " WHERE schemaname IN ('mv_src_a', 'mv_src_b') ORDER BY 1, 2, 3") +
           Rows(
               connection,
               "SELECT n.nspname, c.relname, COALESCE(a.attname, ''), d.description"
               " FROM pg_catalog.pg_description d JOIN pg_catalog.pg_class c ON c.oid = d.objoid"
               " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace LEFT JOIN pg_catalog.pg_attribute a"
               " ON a.attrelid = c.oid AND a.attnum = d.objsubid AND d.objsubid > 0"
               " WHERE d.classoid = 'pg_catalog.pg_class'::regclass AND c.relkind = 'r' AND " +
                   schemas + " ORDER BY 1, 2, 3");
}

} // namespace

TEST(PartScriptStylesheets, AreWellFormed)
{
    for (const char* name : {"ForeignKey.xslt", "UniqueConstraint.xslt", "Comment.xslt",
                             "CheckConstraint.xslt", "Index.xslt", "PrimaryKey.xslt"})
    {
        const std::string command =
            std::string("xmllint --noout ") + MV_SOURCE_DIR + "/resources/ddl/" + name;
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }
}

TEST_F(PartScriptsOdbc, PostgreSqlKeysIndexesChecksAndCommentsAreRecreated)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_pg");
    const Scripts scripts =
        ObjectScripts(session.Get(), {{MvTest::kPgFixtureSchemaA, "%"}, {MvTest::kPgFixtureSchemaB, "%"}});
    ASSERT_FALSE(scripts.byKind.count("ForeignKey") == 0) << scripts.document;

    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_pg"), "");
    ASSERT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_parts_pg"), "");
    ASSERT_EQ(server.Execute("CREATE DATABASE mv_parts_pg"), "");
    {
        MvTest::CTestConnection fresh;
        ASSERT_EQ(
            fresh.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                              "Database=mv_parts_pg;"),
            "");
        ASSERT_EQ(fresh.Execute("CREATE SCHEMA mv_src_a"), "");
        ASSERT_EQ(fresh.Execute("CREATE SCHEMA mv_src_b"), "");
        for (const std::string& script : scripts.InOrder())
            EXPECT_EQ(fresh.Execute(script), "") << script;
        EXPECT_EQ(PgCatalog(fresh), PgCatalog(server));
    }
    EXPECT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_parts_pg"), "");
}

namespace
{

// What MariaDB's catalog shows of the fixture tables of a database: constraints with their columns
// and rules, checks, index columns with their order, and comments.
std::string MariaDbCatalog(MvTest::CTestConnection& connection, const std::string& database)
{
    const std::string where = "TABLE_SCHEMA = '" + database + "' AND TABLE_NAME LIKE 'fx%'";
    return Rows(connection, "SELECT TABLE_NAME, CONSTRAINT_NAME, CONSTRAINT_TYPE FROM"
                            " information_schema.TABLE_CONSTRAINTS WHERE " +
                                where + " ORDER BY 1, 2, 3") +
           Rows(connection,
                "SELECT TABLE_NAME, CONSTRAINT_NAME, COLUMN_NAME, ORDINAL_POSITION,"
                " REFERENCED_TABLE_NAME, REFERENCED_COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE"
                " WHERE " +
                    where + " ORDER BY 1, 2, 4") +
           Rows(connection, "SELECT TABLE_NAME, CONSTRAINT_NAME, UPDATE_RULE, DELETE_RULE FROM"
                            " information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = '" +
                                database + "' AND TABLE_NAME LIKE 'fx%' ORDER BY 1, 2") +
           Rows(connection,
                "SELECT TABLE_NAME, CONSTRAINT_NAME, CHECK_CLAUSE FROM information_schema.CHECK_CONSTRAINTS"
                " WHERE CONSTRAINT_SCHEMA = '" +
                    database + "' AND TABLE_NAME LIKE 'fx%' ORDER BY 1, 2") +
           Rows(connection,
                "SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE, COLLATION FROM"
                " information_schema.STATISTICS WHERE " +
                    where + " ORDER BY 1, 2, 3") +
           Rows(connection, "SELECT TABLE_NAME, TABLE_COMMENT FROM information_schema.TABLES WHERE " + where +
                                " AND TABLE_TYPE = 'BASE TABLE' ORDER BY 1") +
           Rows(connection,
                "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_COMMENT FROM information_schema.COLUMNS WHERE " +
                    where + " AND COLUMN_COMMENT <> '' ORDER BY 1, 2");
}

} // namespace

TEST_F(PartScriptsOdbc, MariaDbKeysIndexesChecksAndCommentsAreRecreated)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_mysql");
    const std::string pattern = std::string(MvTest::kFixturePrefix) + "%";
    const Scripts scripts = ObjectScripts(session.Get(), {{"%", pattern}});
    ASSERT_FALSE(scripts.byKind.count("ForeignKey") == 0) << scripts.document;
    // The identity column's key is inside CREATE TABLE, and its own script was left out.
    for (const std::string& script : scripts.byKind.at("Table"))
    {
        if (script.rfind("CREATE TABLE `fx_types`", 0) == 0)
        {
            EXPECT_NE(script.find("  PRIMARY KEY (`id`)\n)"), std::string::npos) << script;
        }
    }
    if (scripts.byKind.count("PrimaryKey") != 0)
    {
        for (const std::string& script : scripts.byKind.at("PrimaryKey"))
        {
            EXPECT_EQ(script.find("`fx_types`"), std::string::npos) << script;
        }
    }

    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_mysql"), "");
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ(server.QueryRows("SELECT DATABASE()", rows), "");
    const std::string original = *rows.at(0).at(0);
    ASSERT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_parts_my"), "");
    ASSERT_EQ(server.Execute("CREATE DATABASE mv_parts_my"), "");
    {
        MvTest::CTestConnection fresh;
        ASSERT_EQ(
            fresh.ConnectWith(MvTest::TestConnectionString("mv_mysql", MvTest::EnvText("MV_TEST_PASSWORD")) +
                              "DATABASE=mv_parts_my;"),
            "");
        for (const std::string& script : scripts.InOrder())
            EXPECT_EQ(fresh.Execute(script), "") << script;
    }
    EXPECT_EQ(MariaDbCatalog(server, "mv_parts_my"), MariaDbCatalog(server, original));
    EXPECT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_parts_my"), "");
}

TEST_F(PartScriptsOdbc, SqliteScriptsParseWithTheCommonGrammar)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_sqlite");
    const std::string pattern = std::string(MvTest::kFixturePrefix) + "%";
    const Scripts scripts = ObjectScripts(session.Get(), {{"%", pattern}});
    ASSERT_FALSE(scripts.byKind.count("ForeignKey") == 0) << scripts.document;
    ASSERT_FALSE(scripts.byKind.count("Index") == 0) << scripts.document;
    DB_VERSION_INFO common;
    common.primary.DbmsType = 40;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(common));
    IMVDBPtr<IMVDBSQLParser> parser;
    ASSERT_EQ(CreateParser(info.Get(), parser.GetAddressOf(), std::string(MV_BIN_DIR) + "/"), 0);
    IMVDBSQLParser* held = parser.Get();
    for (const std::string& script : scripts.InOrder())
    {
        std::string tree;
        std::string message;
        EXPECT_EQ(RawParseQuery(script.c_str(), &held, &tree, &message), 0) << script;
        EXPECT_EQ(message, "OK!") << script;
        // The statement is parsed, not kept as an unrecognised token list.
        EXPECT_NE(tree.find("<sql_statement>"), std::string::npos) << script;
    }
}
