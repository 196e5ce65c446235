// Source scripts of whole fixture schemas: the dependency stylesheet runs with the source as the
// target, then the script stylesheet gives each kept object its statement (tables, keys, indexes,
// checks, comments, foreign keys); run by psql and mariadb in a fresh database of the same server
// they recreate what the catalogs show of the originals.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>

#include "BuilderTestSupport.h"
#include "CODBCDatabaseSession.h"
#include "DatabaseInfoXslt.h"
#include "CMVDBDatabaseInfo.h"
#include "ClientScript.h"
#include "MVXslt.h"
#include "ParserLoader.h"
#include "SourceFixtures.h"
#include "TestConnection.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// Takes objects from a live session to SQL text and checks that text by use. Tables or whole
// object lists become one XML document, MakeDepend runs over it, and each node whose session
// object is not marked as excluded goes through the session's transformer. MakeDepend has to come
// before the walk, because the marks are read from the session's objects and not from the
// document. The statements are then put in dependency order and replayed by a database client,
// after which catalog queries give text for both sides to compare; for SQLite they are parsed
// instead.
std::string NodeXml(xmlDoc* doc, xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation, so the whitespace inside statement bodies reaches
    // the stylesheet as it stands in the document.
    xmlNodeDump(buffer, doc, node, 0, 0);
    // The content pointer belongs to the buffer, so the text is copied out before the buffer is
    // freed.
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// A missing attribute gives the same empty string as an empty one. Callers rely on this for "id",
// testing for empty before they convert it to a number.
std::string AttributeText(xmlNode* node, const char* name)
{
    // xmlGetProp returns an allocated copy that the caller has to free, which is why the value
    // goes through a std::string first.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// The statements of every kept object, by kind, in the order a fresh database takes them.
struct Scripts
{
    // The key is "Table" or the element name of a part, such as "Index". Parts with an empty
    // script are not stored, so a part kind without statements has no key at all; tests use
    // count() to see this, since at() would throw.
    std::map<std::string, std::vector<std::string>> byKind;
    // The XML the scripts were made from, kept so that a failed check can print it.
    std::string document;

    // The map itself sorts by name and would put CheckConstraint before Table. The fixed list
    // gives a usable order instead: tables first, and foreign keys last, when the tables and keys
    // they refer to exist. A kind that is not in the list is left out of the result.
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

// Turns one node into its statement. The schema and object are passed as parameters beside the XML
// because a table's parts are scripted under the name of their table. Failures are recorded
// without stopping, so the caller still gets whatever result the transformer holds.
std::string Transform(CODBCDatabaseSession* session, const std::string& xml, const std::string& schema,
                      const std::string& object)
{
    std::shared_ptr<xml::XMLTransformer> transformer = session->GetSQLScriptTransformer();
    // The transformer comes from the session, not from this call, so it is reset before the new
    // input and parameters go in. Resetting later would come after the input was loaded.
    transformer->Reset();
    EXPECT_TRUE(transformer->LoadInput(xml, ""));
    transformer->SetTextParameter("SCHEMA", schema);
    transformer->SetTextParameter("OBJECT", object);
    EXPECT_TRUE(transformer->Transform({MakeDatabaseInfoExtension(session)})) << xml;
    return transformer->GetResult();
}

// Each pair in sets is a schema pattern and a name pattern. The tables of all pairs go into a
// single document, so the dependency run sees two schemas together, as the PostgreSQL test needs.
// If the document cannot be parsed, the result holds the document but no statements.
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
            // A new pointer for each pass, so the previous table is let go before the next is
            // fetched. A missing list, a nonzero code or a null table ends the loop, which also
            // covers a failed get_Objects.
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
    // This has to run before the walk below, as excluded() reads the option it expects on the
    // session's objects.
    EXPECT_EQ(session->MakeDepend(scripts.document.c_str(), -1), 0);

    // The length is passed explicitly, and XML_PARSE_NONET keeps the parser from fetching anything
    // over the network.
    xmlDoc* doc = xmlReadMemory(scripts.document.data(), static_cast<int>(scripts.document.size()), "db.xml",
                                "UTF-8", XML_PARSE_NONET);
    EXPECT_NE(doc, nullptr) << scripts.document;
    if (doc == nullptr)
        return scripts;
    // Goes from the node's id to the session's object and reads its "Exclude" option. A node
    // counts as kept when it has no id, when the session does not know the id, or when the option
    // is not "1".
    const auto excluded = [&](xmlNode* node)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        std::string exclude;
        const std::string id = AttributeText(node, "id");
        // The empty test has to stand first: std::stoi throws on an empty string.
        if (!id.empty() && session->get_ObjectId(std::stoi(id), object.GetAddressOf()) == 0 && object)
            ::GetOption<std::string>(object.Get(), "Exclude", &exclude);
        return exclude == "1";
    };
    xmlNode* root = xmlDocGetRootElement(doc);
    // The levels are the children of ROOT, then the sections, then the tables. ProjectFile is
    // empty and so adds nothing.
    for (xmlNode* info = root->children; info != nullptr; info = info->next)
        for (xmlNode* section = info->children; section != nullptr; section = section->next)
            for (xmlNode* table = section->children; table != nullptr; table = table->next)
            {
                // Skipping an excluded table also skips its parts, as they are reached further
                // down in the same pass. The type test passes over text nodes between the
                // elements.
                if (table->type != XML_ELEMENT_NODE || excluded(table))
                    continue;
                const std::string schema = AttributeText(table, "schema");
                const std::string name = AttributeText(table, "name");
                // The whole table node is given to the stylesheet, parts included. Unlike the
                // parts below, the result is stored even when it is empty.
                scripts.byKind["Table"].push_back(Transform(session, NodeXml(doc, table), schema, name));
                for (xmlNode* part = table->children; part != nullptr; part = part->next)
                    if (part->type == XML_ELEMENT_NODE &&
                        std::string(reinterpret_cast<const char*>(part->name)) == "SqlScripts")
                        for (xmlNode* script = part->children; script != nullptr; script = script->next)
                        {
                            if (script->type != XML_ELEMENT_NODE || excluded(script))
                                continue;
                            // A part is transformed from its own node but with the table's schema
                            // and name, which it needs to name the table it alters.
                            const std::string text = Transform(session, NodeXml(doc, script), schema, name);
                            // A part may yield no statement. Leaving it out keeps blank statements
                            // out of the client's file and keeps count() meaningful for the kind.
                            if (!text.empty())
                                scripts.byKind[reinterpret_cast<const char*>(script->name)].push_back(text);
                        }
            }
    xmlFreeDoc(doc);
    return scripts;
}

// The scripts as one file for psql: each statement ends with ";".
std::string PsqlFile(const std::vector<std::string>& scripts)
{
    std::string file;
    for (std::string script : scripts)
    {
        // With nothing but whitespace, find_last_not_of returns npos, and npos + 1 wraps to 0, so
        // the whole string is erased. Otherwise the cut falls just after the last visible
        // character.
        script.erase(script.find_last_not_of(" \t\r\n") + 1);
        // The trim above makes the last character reliable: "CREATE TABLE t (a int); " ends with
        // ";" once trimmed and gets just a line end, while the same text without ";" gets one
        // added. An empty script is tested before back(), which needs at least one character.
        file += script + (script.empty() || script.back() != ';' ? ";\n" : "\n");
    }
    return file;
}

// The scripts as one file for mariadb: "//" ends each statement, so bodies keep their ";".
std::string MariaDbFile(const std::vector<std::string>& scripts)
{
    // DELIMITER is a command of the client, not of the server, so this file has to be run through
    // the client program.
    std::string file = "DELIMITER //\n";
    for (std::string script : scripts)
    {
        script.erase(script.find_last_not_of(" \t\r\n") + 1);
        // The "//" line takes the place of the closing ";", so one is dropped. "BEGIN UPDATE t SET
        // a = 1; END;" becomes "BEGIN UPDATE t SET a = 1; END", and the inner one stays in the
        // body.
        if (!script.empty() && script.back() == ';')
            script.pop_back();
        file += script + "\n//\n";
    }
    return file;
}

// Runs a file through a client; the client's output when it fails.
std::string RunFile(const std::string& command, const std::string& file, const char* passwordVariable)
{
    std::string output;
    // Success gives an empty string, so a test compares with "" and a failure prints the client's
    // output together with the file that caused it.
    return MvTest::RunClientScript(command, file, passwordVariable, &output) == 0 ? "" : output + "\n" + file;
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

    // The fixture is ensured before the session connects, so its tables are there to be read. The
    // checks do not stop the test, because a fatal assertion cannot be used in a function that
    // returns a value; a failed connection therefore still returns a session.
    IMVDBPtr<CODBCDatabaseSession> Connect(const std::string& dsn)
    {
        EXPECT_EQ(MvTest::EnsureSourceFixture(dsn), "");
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetDataSourceName(dsn.c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        // Set before Connect so that it already holds while connecting. The option is passed by
        // address, hence the named variable.
        const bool precache = false;
        ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
        EXPECT_EQ(session->Connect(), 0);
        return session;
    }

    // Held by the fixture for the whole test, while SetGlobalLog receives the raw pointer.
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
    // Limits the comparison to the two fixture schemas, so other objects on the original server do
    // not count.
    const std::string schemas = "n.nspname IN ('mv_src_a', 'mv_src_b')";
    // The columns are names and definitions, with no object ids, which differ between databases.
    // Sorting by name keeps the order in which objects were created out of the text. In the
    // comments query, objsubid 0 is the table itself, which COALESCE shows as an empty column
    // name.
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

// A plain test without the fixture, as it needs no database, just the xmllint program on the path.
TEST(PartScriptStylesheets, AreWellFormed)
{
    for (const char* name : {"ForeignKey.xslt", "UniqueConstraint.xslt", "Comment.xslt",
                             "CheckConstraint.xslt", "Index.xslt", "PrimaryKey.xslt"})
    {
        const std::string command =
            std::string("xmllint --noout ") + MV_SOURCE_DIR + "/resources/ddl/" + name;
        // The exit status is 0 only for a file that parses; a missing file or a missing xmllint
        // fails the check as well.
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }
}

TEST_F(PartScriptsOdbc, PostgreSqlKeysIndexesChecksAndCommentsAreRecreated)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_pg");
    // Both schemas go into one call so that their tables share one document and one dependency
    // run.
    const Scripts scripts =
        ObjectScripts(session.Get(), {{MvTest::kPgFixtureSchemaA, "%"}, {MvTest::kPgFixtureSchemaB, "%"}});
    // Stops before any database is created when no foreign key came out, since the rest of the
    // test would then prove little about the keys.
    ASSERT_FALSE(scripts.byKind.count("ForeignKey") == 0) << scripts.document;

    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_pg"), "");
    // Removes what an earlier run left behind: a fatal assertion further down returns before the
    // drop at the end.
    ASSERT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_parts_pg"), "");
    ASSERT_EQ(server.Execute("CREATE DATABASE mv_parts_pg"), "");
    {
        // The inner block closes this connection before the final drop. PostgreSQL refuses to drop
        // a database while another session is connected to it.
        MvTest::CTestConnection fresh;
        ASSERT_EQ(
            fresh.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                              "Database=mv_parts_pg;"),
            "");
        // The scripts hold tables and their parts but not the schemas, so these are created by
        // hand.
        ASSERT_EQ(fresh.Execute("CREATE SCHEMA mv_src_a"), "");
        ASSERT_EQ(fresh.Execute("CREATE SCHEMA mv_src_b"), "");
        // A non-fatal check, so the catalogs are still compared and the database is still dropped
        // when the client reports an error.
        EXPECT_EQ(RunFile(MvTest::PsqlCommand("mv_parts_pg"), PsqlFile(scripts.InOrder()), "PGPASSWORD"), "");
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
    // The database name is used to filter but is not among the selected columns. That lets the
    // rows of the original and of the copy be equal although their databases have different names.
    const std::string where = "TABLE_SCHEMA = '" + database + "' AND TABLE_NAME LIKE 'fx%'";
    // The queries on referential and check constraints spell out their own condition because they
    // filter on CONSTRAINT_SCHEMA instead of TABLE_SCHEMA. Each result is sorted by name, with the
    // position added where a key or index has several columns.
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
    // The schema is left open with "%", and the name prefix alone selects the fixture's tables.
    const Scripts scripts = ObjectScripts(session.Get(), {{"%", pattern}});
    ASSERT_FALSE(scripts.byKind.count("ForeignKey") == 0) << scripts.document;
    // The identity column's key is inside CREATE TABLE, and its own script was left out.
    for (const std::string& script : scripts.byKind.at("Table"))
    {
        if (script.rfind("CREATE TABLE `fx_types`", 0) == 0)
        {
            // The pattern runs over the line end to the closing bracket, so it also shows that the
            // key is the last item in the column list.
            EXPECT_NE(script.find("  PRIMARY KEY (`id`)\n)"), std::string::npos) << script;
        }
    }
    // The kind is absent when no table has a primary key script of its own, and at() would throw
    // then.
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
    // The name of the source database comes from the connection, so the test does not depend on
    // how the data source is set up. It is needed below to read the catalog of the originals.
    const std::string original = *rows.at(0).at(0);
    ASSERT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_parts_my"), "");
    ASSERT_EQ(server.Execute("CREATE DATABASE mv_parts_my"), "");
    {
        // There is no schema to create here: in MariaDB a database and a schema are the same
        // thing. The statements go in through the client, not through this connection.
        MvTest::CTestConnection fresh;
        ASSERT_EQ(
            fresh.ConnectWith(MvTest::TestConnectionString("mv_mysql", MvTest::EnvText("MV_TEST_PASSWORD")) +
                              "DATABASE=mv_parts_my;"),
            "");
        EXPECT_EQ(RunFile(MvTest::MariaDbCommand("mv_parts_my"), MariaDbFile(scripts.InOrder()), "MYSQL_PWD"),
                  "");
    }
    // One connection can read both sides, because information_schema covers the other databases of
    // the server too.
    EXPECT_EQ(MariaDbCatalog(server, "mv_parts_my"), MariaDbCatalog(server, original));
    EXPECT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_parts_my"), "");
}

TEST_F(PartScriptsOdbc, SqliteScriptsParseWithTheCommonGrammar)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_sqlite");
    const std::string pattern = std::string(MvTest::kFixturePrefix) + "%";
    const Scripts scripts = ObjectScripts(session.Get(), {{"%", pattern}});
    // Without these two checks, a run that produced just tables would pass the loop below without
    // having parsed a key or an index.
    ASSERT_FALSE(scripts.byKind.count("ForeignKey") == 0) << scripts.document;
    ASSERT_FALSE(scripts.byKind.count("Index") == 0) << scripts.document;
    DB_VERSION_INFO common;
    // 40 selects the Common grammar, the same number the loader's own tests use.
    common.primary.DbmsType = 40;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(common));
    IMVDBPtr<IMVDBSQLParser> parser;
    ASSERT_EQ(CreateParser(info.Get(), parser.GetAddressOf(), std::string(MV_BIN_DIR) + "/"), 0);
    IMVDBSQLParser* held = parser.Get();
    for (const std::string& script : scripts.InOrder())
    {
        // Declared inside the loop on purpose: a refused parse leaves the result as it was, so a
        // shared string could let an old tree satisfy the check.
        std::string tree;
        std::string message;
        EXPECT_EQ(RawParseQuery(script.c_str(), &held, &tree, &message), 0) << script;
        EXPECT_EQ(message, "OK!") << script;
        // The statement is parsed, not kept as an unrecognised token list.
        EXPECT_NE(tree.find("<sql_statement>"), std::string::npos) << script;
    }
}

namespace
{

// The same name is written out in the fixture statements, in the catalog queries and in the test's
// CREATE SCHEMA, so a change here has to be made in those places too.
const char* const kCodeSchema = "mv_h22_code";

// Sequences, a composite type, a domain, a table using a sequence, functions, a procedure, a view
// and a trigger, with awkward names.
const char* const kCodeFixture[] = {
    "DROP SCHEMA IF EXISTS mv_h22_code CASCADE",
    "CREATE SCHEMA mv_h22_code",
    "CREATE SEQUENCE mv_h22_code.s_order INCREMENT BY 5 MINVALUE 10 MAXVALUE 100000 START WITH 20 CACHE 3",
    "CREATE SEQUENCE mv_h22_code.\"Seq ü\" INCREMENT BY -1 MINVALUE -50 MAXVALUE -1 CYCLE",
    "CREATE TYPE mv_h22_code.t_point AS (x integer, \"Y val\" numeric(10,2))",
    "CREATE DOMAIN mv_h22_code.d_qty AS integer DEFAULT 1 NOT NULL CHECK (VALUE > 0)",
    // A column of a domain type is written with the type's catalog fallback (TEXT): the table uses
    // a base type.
    "CREATE TABLE mv_h22_code.orders (id integer DEFAULT nextval('mv_h22_code.s_order') PRIMARY KEY, "
    "qty integer, note text, changed timestamp)",
    "CREATE FUNCTION mv_h22_code.add_qty(a integer, b integer DEFAULT 1) RETURNS integer LANGUAGE sql "
    "IMMUTABLE AS $$ SELECT a + b $$",
    "CREATE FUNCTION mv_h22_code.\"Touch 'it'\"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "NEW.changed := now(); RETURN NEW; END $$",
    "CREATE PROCEDURE mv_h22_code.bump(n integer) LANGUAGE plpgsql AS $$ BEGIN UPDATE mv_h22_code.orders "
    "SET qty = qty + n; END $$",
    "CREATE VIEW mv_h22_code.big_orders AS SELECT id, qty FROM mv_h22_code.orders WHERE qty > 10",
    "CREATE TRIGGER orders_touch BEFORE UPDATE ON mv_h22_code.orders FOR EACH ROW EXECUTE FUNCTION "
    "mv_h22_code.\"Touch 'it'\"()",
};

// The script of each object the dependency run kept, by section, tables aside.
std::map<std::string, std::vector<std::string>> SectionScripts(CODBCDatabaseSession* session,
                                                               const std::string& document)
{
    // Walks the same three levels as ObjectScripts but takes each object of a section as one
    // script, without going into parts. The scripts of a section stay in document order, and the
    // caller replays them in that order.
    std::map<std::string, std::vector<std::string>> bySection;
    xmlDoc* doc =
        xmlReadMemory(document.data(), static_cast<int>(document.size()), "db.xml", "UTF-8", XML_PARSE_NONET);
    EXPECT_NE(doc, nullptr) << document;
    if (doc == nullptr)
        return bySection;
    xmlNode* root = xmlDocGetRootElement(doc);
    for (xmlNode* dbInfo = root->children; dbInfo != nullptr; dbInfo = dbInfo->next)
        for (xmlNode* section = dbInfo->children; section != nullptr; section = section->next)
            for (xmlNode* object = section->children; object != nullptr; object = object->next)
            {
                const std::string sectionName = reinterpret_cast<const char*>(section->name);
                // Tables are left to ObjectScripts, which also handles their keys and indexes.
                // Taking them here too would create each one twice in the replay.
                if (object->type != XML_ELEMENT_NODE || sectionName == "DataTypes" || sectionName == "Tables")
                    continue;
                IMVDBPtr<IMVDBObjectInfo> found;
                std::string exclude;
                const std::string id = AttributeText(object, "id");
                // As with tables, an object without a usable id keeps the empty value and is
                // treated as kept.
                if (!id.empty() && session->get_ObjectId(std::stoi(id), found.GetAddressOf()) == 0 && found)
                    ::GetOption<std::string>(found.Get(), "Exclude", &exclude);
                if (exclude == "1")
                    continue;
                // The schema and name come from the object's own node, since it is not a part of
                // something else.
                const std::string text =
                    Transform(session, NodeXml(doc, object), AttributeText(object, "schema"),
                              AttributeText(object, "name"));
                // An empty script fails the test but is still stored, so the section check in the
                // caller reports a missing section separately from an empty script.
                EXPECT_FALSE(text.empty()) << NodeXml(doc, object);
                bySection[sectionName].push_back(text);
            }
    xmlFreeDoc(doc);
    return bySection;
}

// What PostgreSQL's catalogs show of the code schema's objects.
std::string PgCodeCatalog(MvTest::CTestConnection& connection)
{
    // The condition relies on pg_namespace having the alias n in each query it is added to. The
    // query on pg_sequences has no such join and filters by schemaname.
    const std::string in = "n.nspname = 'mv_h22_code'";
    // PostgreSQL makes a row type for each table and view as well, so the type query keeps domains
    // and those composite types whose relkind is 'c'. Positive column numbers leave out system
    // columns, and tgisinternal leaves out triggers the server made itself. Definitions that print
    // the schema's name can match because the fresh database uses the same name.
    return Rows(connection,
                "SELECT sequencename, start_value, min_value, max_value, increment_by, cycle, "
                "cache_size FROM pg_catalog.pg_sequences WHERE schemaname = 'mv_h22_code' ORDER BY 1") +
           Rows(connection,
                "SELECT t.typname, t.typtype, format_type(t.typbasetype, t.typtypmod), t.typnotnull, "
                "t.typdefault, (SELECT string_agg(pg_get_constraintdef(k.oid), ' ') FROM pg_constraint k "
                "WHERE "
                "k.contypid = t.oid), (SELECT string_agg(a.attname || ':' || format_type(a.atttypid, "
                "a.atttypmod), ',' ORDER BY a.attnum) FROM pg_attribute a WHERE a.attrelid = t.typrelid AND "
                "a.attnum > 0) FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE " +
                    in +
                    " AND (t.typtype = 'd' OR (SELECT relkind FROM pg_class WHERE oid = t.typrelid) = 'c') "
                    "ORDER BY 1") +
           Rows(connection,
                "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                "pg_get_expr(d.adbin, d.adrelid) FROM pg_attribute a JOIN pg_class c ON c.oid = "
                "a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace LEFT JOIN pg_attrdef d ON "
                "d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE " +
                    in + " AND c.relkind IN ('r', 'v') AND a.attnum > 0 ORDER BY 1, 2") +
           Rows(connection, "SELECT p.proname, p.prokind, pg_get_functiondef(p.oid) FROM pg_proc p JOIN "
                            "pg_namespace n ON n.oid = p.pronamespace WHERE " +
                                in + " ORDER BY 1") +
           Rows(connection, "SELECT c.relname, pg_get_viewdef(c.oid) FROM pg_class c JOIN pg_namespace n ON "
                            "n.oid = c.relnamespace WHERE " +
                                in + " AND c.relkind = 'v' ORDER BY 1") +
           Rows(connection, "SELECT t.tgname, pg_get_triggerdef(t.oid) FROM pg_trigger t JOIN pg_class c ON "
                            "c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE " +
                                in + " AND NOT t.tgisinternal ORDER BY 1");
}

} // namespace

TEST_F(PartScriptsOdbc, PostgreSqlSequencesTypesAndCodeObjectsAreRecreated)
{
    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_pg"), "");
    // The order in the array matters: it starts by dropping the schema with its content, creates
    // the sequence before the table whose default uses it, and creates the trigger after its
    // function and table.
    for (const char* statement : kCodeFixture)
        ASSERT_EQ(server.Execute(statement), "") << statement;
    // The session is opened after the fixture statements have run, so the new objects exist by the
    // time it connects.
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_pg");

    // The document as a run builds it: the kinds' lists with bodies, the types as their own section.
    const auto list = [&](int kind)
    {
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> objects;
        EXPECT_EQ(session->get_Objects(kind, "", kCodeSchema, "%", objects.GetAddressOf(), 1), 0) << kind;
        return objects;
    };
    CXMLDatabaseInfoBuilder builder(session.Get());
    // The lists are temporaries that live until the end of this whole statement, so the raw
    // pointers stay valid for the duration of Build. Null stands for the lists this test does not
    // supply.
    ASSERT_EQ(builder.Build(list(0).Get(), list(2).Get(), list(6).Get(), list(7).Get(), list(8).Get(),
                            nullptr, nullptr, list(5).Get(), nullptr, nullptr, nullptr, nullptr, false),
              0);
    std::string types;
    ASSERT_EQ(builder.GetObjectsXmlByKind(12, types, 0, kCodeSchema, "%"), 0);
    std::string info = builder.get_Xml();
    // Searching from the end finds the tag that closes the document, even if the same text were to
    // occur earlier in a body.
    const size_t end = info.rfind("</DatabaseInfo>");
    ASSERT_NE(end, std::string::npos) << info;
    // Placed before the closing tag, the types become one more section beside the others, which is
    // the level SectionScripts walks.
    info.insert(end, "<UserDefinedTypes>" + types + "</UserDefinedTypes>");
    // The same outer elements as in ObjectScripts, because both walks expect ROOT, then
    // DatabaseInfo, then the sections.
    const std::string document = "<ROOT><ProjectFile/>" + info + "</ROOT>";
    ASSERT_EQ(session->MakeDepend(document.c_str(), -1), 0);

    std::map<std::string, std::vector<std::string>> bySection = SectionScripts(session.Get(), document);
    // A map holds a key once at most, so 1 here means that at least one object of the section was
    // scripted. A section missing without notice would otherwise just leave its objects out of the
    // replay.
    for (const char* section :
         {"Sequences", "UserDefinedTypes", "Functions", "StoredProcedures", "Views", "Triggers"})
        EXPECT_EQ(bySection.count(section), 1u) << section << "\n" << document;
    // The table's parts come with their own test; here the table carries the sequence default.
    Scripts parts = ObjectScripts(session.Get(), {{kCodeSchema, "orders"}});

    ASSERT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_partscripts_pg"), "");
    ASSERT_EQ(server.Execute("CREATE DATABASE mv_partscripts_pg"), "");
    {
        MvTest::CTestConnection fresh;
        ASSERT_EQ(
            fresh.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                              "Database=mv_partscripts_pg;"),
            "");
        ASSERT_EQ(fresh.Execute("CREATE SCHEMA mv_h22_code"), "");
        std::vector<std::string> all;
        // Sequences and types go first, as the table's default calls nextval on a sequence. The
        // table follows, and then the code that refers to it.
        for (const char* section : {"Sequences", "UserDefinedTypes"})
            all.insert(all.end(), bySection[section].begin(), bySection[section].end());
        // Kept in a variable because InOrder returns a new vector on each call, and the two
        // iterators have to come from the same one.
        const std::vector<std::string> tables = parts.InOrder();
        all.insert(all.end(), tables.begin(), tables.end());
        // Triggers come last, since creating one needs both its table and its function. Views come
        // after the table they select from.
        for (const char* section : {"Functions", "StoredProcedures", "Views", "Triggers"})
            all.insert(all.end(), bySection[section].begin(), bySection[section].end());
        EXPECT_EQ(RunFile(MvTest::PsqlCommand("mv_partscripts_pg"), PsqlFile(all), "PGPASSWORD"), "");
        EXPECT_EQ(PgCodeCatalog(fresh), PgCodeCatalog(server));
    }
    EXPECT_EQ(server.Execute("DROP DATABASE IF EXISTS mv_partscripts_pg"), "");
    // Removes the source schema from the shared server too, so the objects do not show up in other
    // tests.
    EXPECT_EQ(server.Execute("DROP SCHEMA IF EXISTS mv_h22_code CASCADE"), "");
}

namespace
{

// A table, functions (one with an awkward name), a procedure, a view and a trigger of MariaDB.
const char* const kMariaCodeFixture[] = {
    "CREATE TABLE h22c_orders (id int PRIMARY KEY, qty int, changed datetime)",
    "CREATE FUNCTION h22c_add(a int, b int) RETURNS int DETERMINISTIC RETURN a + b",
    "CREATE FUNCTION `h22c Fn 'ü'`(`x y` varchar(10)) RETURNS varchar(20)\n    NO SQL\n    COMMENT 'it''s'\n"
    "RETURN concat(`x y`, '!')",
    "CREATE PROCEDURE h22c_bump(IN n int, OUT total int) MODIFIES SQL DATA BEGIN UPDATE h22c_orders SET "
    "qty = qty + n; SELECT sum(qty) INTO total FROM h22c_orders; END",
    "CREATE VIEW h22c_big AS SELECT id, qty FROM h22c_orders WHERE qty > 10",
    "CREATE TRIGGER h22c_touch BEFORE UPDATE ON h22c_orders FOR EACH ROW SET NEW.changed = now()",
};

void DropMariaCodeFixture(MvTest::CTestConnection& db)
{
    // The trigger and the view go before the table they depend on. IF EXISTS makes the call usable
    // on an empty database, and the results are not looked at, so a failed drop shows up later,
    // when the fixture is created.
    for (const char* drop : {"DROP TRIGGER IF EXISTS h22c_touch", "DROP VIEW IF EXISTS h22c_big",
                             "DROP PROCEDURE IF EXISTS h22c_bump", "DROP FUNCTION IF EXISTS `h22c Fn 'ü'`",
                             "DROP FUNCTION IF EXISTS h22c_add", "DROP TABLE IF EXISTS h22c_orders"})
        db.Execute(drop);
}

// What MariaDB's catalog shows of the fixture's code objects and its table's columns.
std::string MariaDbCodeCatalog(MvTest::CTestConnection& connection)
{
    // Spliced in after a column name and before the next condition: "ROUTINE_SCHEMA" plus this
    // plus "ROUTINE_NAME LIKE 'h22c%'" makes one condition. DATABASE() ties the result to the
    // connection's current database.
    const std::string in = " = DATABASE() AND ";
    // The columns leave out creation times, which would differ after the objects are recreated.
    // Parameters and table columns are sorted by position, so a changed order shows up as a
    // difference.
    return Rows(connection, "SELECT ROUTINE_NAME, ROUTINE_TYPE, DTD_IDENTIFIER, ROUTINE_DEFINITION, "
                            "IS_DETERMINISTIC, SQL_DATA_ACCESS, SECURITY_TYPE, ROUTINE_COMMENT FROM "
                            "information_schema.ROUTINES WHERE ROUTINE_SCHEMA" +
                                in + "ROUTINE_NAME LIKE 'h22c%' ORDER BY 1") +
           Rows(connection, "SELECT SPECIFIC_NAME, ORDINAL_POSITION, PARAMETER_MODE, PARAMETER_NAME, "
                            "DTD_IDENTIFIER FROM information_schema.PARAMETERS WHERE SPECIFIC_SCHEMA" +
                                in + "SPECIFIC_NAME LIKE 'h22c%' ORDER BY 1, 2") +
           Rows(connection, "SELECT TABLE_NAME, VIEW_DEFINITION, CHECK_OPTION FROM information_schema.VIEWS "
                            "WHERE TABLE_SCHEMA" +
                                in + "TABLE_NAME LIKE 'h22c%' ORDER BY 1") +
           Rows(connection, "SELECT TRIGGER_NAME, ACTION_TIMING, EVENT_MANIPULATION, EVENT_OBJECT_TABLE, "
                            "ACTION_ORIENTATION, ACTION_STATEMENT FROM information_schema.TRIGGERS WHERE "
                            "TRIGGER_SCHEMA" +
                                in + "TRIGGER_NAME LIKE 'h22c%' ORDER BY 1") +
           Rows(connection, "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY FROM "
                            "information_schema.COLUMNS WHERE TABLE_SCHEMA" +
                                in + "TABLE_NAME LIKE 'h22c%' ORDER BY 1, ORDINAL_POSITION");
}

} // namespace

// MariaDB's view definitions name their database, so the objects are recreated where they were,
// after the originals are dropped.
TEST_F(PartScriptsOdbc, MariaDbCodeObjectsAreRecreated)
{
    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_mysql"), "");
    // Clears what an interrupted run may have left, as the CREATE statements below fail on
    // existing names.
    DropMariaCodeFixture(server);
    for (const char* statement : kMariaCodeFixture)
        ASSERT_EQ(server.Execute(statement), "") << statement;
    // The text has to be taken now: the originals are dropped before the replay, and there is no
    // second database to compare with later.
    const std::string before = MariaDbCodeCatalog(server);
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_mysql");

    const auto list = [&](int kind)
    {
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> objects;
        EXPECT_EQ(session->get_Objects(kind, "", "%", "h22c%", objects.GetAddressOf(), 1), 0) << kind;
        return objects;
    };
    CXMLDatabaseInfoBuilder builder(session.Get());
    // The same lists as in the PostgreSQL test, except that the list of kind 5 is null here and no
    // separate types section is added.
    ASSERT_EQ(builder.Build(list(0).Get(), list(2).Get(), list(6).Get(), list(7).Get(), list(8).Get(),
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false),
              0);
    const std::string document = "<ROOT><ProjectFile/>" + builder.get_Xml() + "</ROOT>";
    ASSERT_EQ(session->MakeDepend(document.c_str(), -1), 0);
    std::map<std::string, std::vector<std::string>> bySection = SectionScripts(session.Get(), document);
    for (const char* section : {"Functions", "StoredProcedures", "Views", "Triggers"})
        EXPECT_EQ(bySection.count(section), 1u) << section << "\n" << document;
    // The section check above is met by a single function, so the count makes sure that the one
    // with the quoted name came through as well.
    EXPECT_EQ(bySection["Functions"].size(), 2u);
    Scripts parts = ObjectScripts(session.Get(), {{"%", "h22c_orders"}});
    // The script texts are complete at this point, and the session is closed before the objects it
    // read are dropped.
    session->Disconnect();

    DropMariaCodeFixture(server);
    // The table and its parts lead the file, because the view and the trigger after them need the
    // table.
    std::vector<std::string> all = parts.InOrder();
    for (const char* section : {"Functions", "StoredProcedures", "Views", "Triggers"})
        all.insert(all.end(), bySection[section].begin(), bySection[section].end());
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ(server.QueryRows("SELECT DATABASE()", rows), "");
    // The database name is asked from the server so that the client writes to the same database
    // the view definitions mention.
    EXPECT_EQ(RunFile(MvTest::MariaDbCommand(*rows.at(0).at(0)), MariaDbFile(all), "MYSQL_PWD"), "");
    // Both texts come from the same connection and the same query, so a difference means that a
    // recreated object is not what it was.
    EXPECT_EQ(MariaDbCodeCatalog(server), before);
    DropMariaCodeFixture(server);
}
