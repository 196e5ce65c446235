// A query over every table of a schema, run once and cut by table, answers each table with the
// rows its own query gives: the table-DDL rules' column and partitioning queries in both forms, on
// names with quotes and letter case, two schemas, a partitioned table and a view. A MariaDB schema's
// foreign keys to its own and to other databases are read with each referenced database named, and
// the server scans none of the others.
#include "CODBCDatabaseSession.h"
#include "ObjectTestSupport.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Each query pair holds one catalog query in two forms, for a single table and for a whole schema.
// ExpectSameRows fills in the names, runs the first form directly and the second through the
// session's cached call, and compares the row elements as sorted text. For MariaDB's column query,
// ReferencedColumns first asks which databases the schema's keys point to and builds a subquery
// from the answer, and the EXPLAIN output is checked before the batch runs. The tests create their
// tables over a separate connection beforehand and release the session before they drop them.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text. Doubling a quote inserts the very character
    // that is searched for, so starting again at the same place would not end. The searched text
    // must not be empty.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string Literal(const std::string& text, bool backslash)
{
    std::string quoted = Replace(text, "'", "''");
    return backslash ? Replace(quoted, "\\", "\\\\") : quoted;
}

// The row elements of an answer, sorted (neither form orders its rows).
std::vector<std::string> Rows(const std::string& answer)
{
    std::vector<std::string> rows;
    // A row is an element that closes itself, and the 2 takes in its closing "/>". The space in
    // "<Row " keeps longer element names out. An answer without rows gives an empty list.
    for (size_t at = answer.find("<Row "); at != std::string::npos; at = answer.find("<Row ", at + 1))
        rows.push_back(answer.substr(at, answer.find("/>", at) + 2 - at));
    // Equal rows are kept, so a row that one form returns twice and the other once still shows as
    // a difference.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Both forms must select the same columns under the same aliases and in the same order, because
// the rows are compared as text. The batch form adds mv_table, the name by which its rows are cut,
// and leaves out the condition on the table.
struct QueryPair
{
    // Used just for the trace of a failure.
    const char* what;
    const char* perTable; // {S} the schema, {T} the table
    const char* batch;    // {S} the schema, {R} the columns of the databases it references
};

// Without the table's name the batch would also return the columns of other relations, so it
// excludes by relkind indexes, partitioned indexes, sequences, TOAST tables and composite types.
// Views stay in, as they are asked for too. The conditions on attnum and attisdropped keep out
// system columns and dropped ones.
const QueryPair kPgQueries[] = {
    {"columns",
     "SELECT a.attname AS c, pg_catalog.format_type(a.atttypid, a.atttypmod) AS t, t.typtype AS k, CASE WHEN "
     "a.attgenerated = 's' THEN pg_catalog.pg_get_expr(d.adbin, d.adrelid) END AS g, CASE WHEN t.typtype = "
     "'e' "
     "THEN (SELECT string_agg(pg_catalog.quote_literal(e.enumlabel), ',' ORDER BY e.enumsortorder) FROM "
     "pg_catalog.pg_enum e WHERE e.enumtypid = t.oid) END AS ev, CASE WHEN t.typtype = 'e' THEN (SELECT "
     "max(length(e.enumlabel)) FROM pg_catalog.pg_enum e WHERE e.enumtypid = t.oid) END AS l, CASE WHEN "
     "a.attcollation <> t.typcollation THEN (SELECT CASE WHEN cn.nspname = 'pg_catalog' THEN '' ELSE "
     "pg_catalog.quote_ident(cn.nspname) || '.' END || pg_catalog.quote_ident(co.collname) FROM "
     "pg_catalog.pg_collation co JOIN pg_catalog.pg_namespace cn ON cn.oid = co.collnamespace WHERE co.oid = "
     "a.attcollation) END AS co FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class r ON r.oid = "
     "a.attrelid "
     "JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace JOIN pg_catalog.pg_type t ON t.oid = "
     "a.atttypid "
     "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE n.nspname = "
     "'{S}' "
     "AND r.relname = '{T}' AND a.attnum > 0 AND NOT a.attisdropped",
     "SELECT r.relname AS mv_table, a.attname AS c, pg_catalog.format_type(a.atttypid, a.atttypmod) AS t, "
     "t.typtype AS k, CASE WHEN a.attgenerated = 's' THEN pg_catalog.pg_get_expr(d.adbin, d.adrelid) END AS "
     "g, "
     "CASE WHEN t.typtype = 'e' THEN (SELECT string_agg(pg_catalog.quote_literal(e.enumlabel), ',' ORDER BY "
     "e.enumsortorder) FROM pg_catalog.pg_enum e WHERE e.enumtypid = t.oid) END AS ev, CASE WHEN t.typtype = "
     "'e' "
     "THEN (SELECT max(length(e.enumlabel)) FROM pg_catalog.pg_enum e WHERE e.enumtypid = t.oid) END AS l, "
     "CASE "
     "WHEN a.attcollation <> t.typcollation THEN (SELECT CASE WHEN cn.nspname = 'pg_catalog' THEN '' ELSE "
     "pg_catalog.quote_ident(cn.nspname) || '.' END || pg_catalog.quote_ident(co.collname) FROM "
     "pg_catalog.pg_collation co JOIN pg_catalog.pg_namespace cn ON cn.oid = co.collnamespace WHERE co.oid = "
     "a.attcollation) END AS co FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class r ON r.oid = "
     "a.attrelid "
     "JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace JOIN pg_catalog.pg_type t ON t.oid = "
     "a.atttypid "
     "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE n.nspname = "
     "'{S}' "
     "AND r.relkind NOT IN ('i', 'I', 'S', 't', 'c') AND a.attnum > 0 AND NOT a.attisdropped"},
    {"partitioning",
     "SELECT pg_catalog.pg_get_partkeydef(c.oid) AS k, (SELECT count(*) FROM pg_catalog.pg_inherits i WHERE "
     "i.inhparent = c.oid) AS n FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
     "c.relnamespace WHERE c.relkind = 'p' AND n.nspname = '{S}' AND c.relname = '{T}'",
     "SELECT c.relname AS mv_table, pg_catalog.pg_get_partkeydef(c.oid) AS k, (SELECT count(*) FROM "
     "pg_catalog.pg_inherits i WHERE i.inhparent = c.oid) AS n FROM pg_catalog.pg_class c JOIN "
     "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind = 'p' AND n.nspname = '{S}'"},
};

// An empty {S} means the current database: NULLIF turns it into NULL and COALESCE then takes
// DATABASE(). The per-table form works out fi in a subquery for each column; the batch joins one
// grouped result instead. The grouping leaves at most one row per column, so the join repeats
// none, and the LEFT JOIN keeps columns without a foreign key, with fi as NULL.
const QueryPair kMariaDbQueries[] = {
    {"columns",
     "SELECT c.COLUMN_NAME AS c, c.EXTRA AS e, c.IS_NULLABLE AS n, c.DATETIME_PRECISION AS p, c.COLUMN_TYPE "
     "AS "
     "t, c.DATA_TYPE AS d, c.CHARACTER_SET_NAME AS cs, c.COLLATION_NAME AS co, t.TABLE_COLLATION AS tc, "
     "c.GENERATION_EXPRESSION AS g, c.CHARACTER_MAXIMUM_LENGTH AS l, (SELECT MAX(r.EXTRA LIKE "
     "'%auto_increment%' AND r.COLUMN_TYPE LIKE 'bigint%unsigned%') FROM information_schema.KEY_COLUMN_USAGE "
     "k "
     "JOIN information_schema.COLUMNS r ON r.TABLE_SCHEMA = k.REFERENCED_TABLE_SCHEMA AND r.TABLE_NAME = "
     "k.REFERENCED_TABLE_NAME AND r.COLUMN_NAME = k.REFERENCED_COLUMN_NAME WHERE k.TABLE_SCHEMA = "
     "c.TABLE_SCHEMA "
     "AND k.TABLE_NAME = c.TABLE_NAME AND k.COLUMN_NAME = c.COLUMN_NAME) AS fi FROM "
     "information_schema.COLUMNS c "
     "JOIN information_schema.TABLES t ON t.TABLE_SCHEMA = c.TABLE_SCHEMA AND t.TABLE_NAME = c.TABLE_NAME "
     "WHERE "
     "c.TABLE_SCHEMA = COALESCE(NULLIF('{S}', ''), DATABASE()) AND c.TABLE_NAME = '{T}'",
     "SELECT c.TABLE_NAME AS mv_table, c.COLUMN_NAME AS c, c.EXTRA AS e, c.IS_NULLABLE AS n, "
     "c.DATETIME_PRECISION AS p, c.COLUMN_TYPE AS t, c.DATA_TYPE AS d, c.CHARACTER_SET_NAME AS cs, "
     "c.COLLATION_NAME AS co, t.TABLE_COLLATION AS tc, c.GENERATION_EXPRESSION AS g, "
     "c.CHARACTER_MAXIMUM_LENGTH "
     "AS l, f.fi AS fi FROM information_schema.COLUMNS c JOIN (SELECT TABLE_NAME, TABLE_COLLATION FROM "
     "information_schema.TABLES WHERE TABLE_SCHEMA = COALESCE(NULLIF('{S}', ''), DATABASE())) t ON "
     "t.TABLE_NAME = c.TABLE_NAME LEFT JOIN (SELECT k.TABLE_NAME AS tn, k.COLUMN_NAME AS "
     "cn, "
     "MAX(r.EXTRA LIKE '%auto_increment%' AND r.COLUMN_TYPE LIKE 'bigint%unsigned%') AS fi FROM "
     "information_schema.KEY_COLUMN_USAGE k JOIN ({R}) r ON r.TABLE_SCHEMA = "
     "k.REFERENCED_TABLE_SCHEMA AND r.TABLE_NAME = k.REFERENCED_TABLE_NAME AND r.COLUMN_NAME = "
     "k.REFERENCED_COLUMN_NAME WHERE k.TABLE_SCHEMA = COALESCE(NULLIF('{S}', ''), DATABASE()) GROUP BY "
     "k.TABLE_NAME, k.COLUMN_NAME) f ON f.tn = c.TABLE_NAME AND f.cn = c.COLUMN_NAME WHERE c.TABLE_SCHEMA = "
     "COALESCE(NULLIF('{S}', ''), DATABASE())"},
    {"partitioning",
     "SELECT CONCAT(PARTITION_METHOD, ' (', PARTITION_EXPRESSION, ')') AS k, COUNT(*) AS n FROM "
     "information_schema.PARTITIONS WHERE TABLE_SCHEMA = COALESCE(NULLIF('{S}', ''), DATABASE()) AND "
     "TABLE_NAME "
     "= '{T}' AND PARTITION_NAME IS NOT NULL GROUP BY PARTITION_METHOD, PARTITION_EXPRESSION",
     "SELECT TABLE_NAME AS mv_table, CONCAT(PARTITION_METHOD, ' (', PARTITION_EXPRESSION, ')') AS k, "
     "COUNT(*) "
     "AS n FROM information_schema.PARTITIONS WHERE TABLE_SCHEMA = COALESCE(NULLIF('{S}', ''), DATABASE()) "
     "AND "
     "PARTITION_NAME IS NOT NULL GROUP BY TABLE_NAME, PARTITION_METHOD, PARTITION_EXPRESSION"},
};

// The databases a MariaDB schema's foreign keys reference, and the form of their columns.
const char* const kMariaDbReferenced =
    "SELECT DISTINCT 'refs' AS mv_table, REFERENCED_TABLE_SCHEMA AS s FROM "
    "information_schema.KEY_COLUMN_USAGE "
    "WHERE TABLE_SCHEMA = COALESCE(NULLIF('{S}', ''), DATABASE()) AND REFERENCED_TABLE_SCHEMA IS NOT NULL "
    "ORDER BY s";
// Ends with WHERE, so whoever uses it must append a condition. ReferencedColumns adds either a
// database literal or 0, which selects nothing.
const char* const kMariaDbReferencedColumns =
    "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, EXTRA, COLUMN_TYPE FROM information_schema.COLUMNS WHERE ";

// Holds no state of its own: the server connection and the session are locals of each test, which
// therefore decides the order in which they end.
class TableQueriesOdbc : public ::testing::Test
{
protected:
    void SetUp() override { MV_SKIP_WITHOUT_TEST_DATABASES(); }

    IMVDBPtr<CODBCDatabaseSession> Connect(const char* dsn)
    {
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetDataSourceName(dsn);
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        // EXPECT because a function with a result cannot use ASSERT; the session is returned even
        // when the connect failed, and the queries that follow then report it.
        EXPECT_EQ(session->Connect(), 0);
        return session;
    }

    // The referenced databases' columns, each database a literal, and an empty last branch.
    static std::string ReferencedColumns(CODBCDatabaseSession* session, const std::string& schema,
                                         bool backslash)
    {
        std::string answer;
        const std::string query = Replace(kMariaDbReferenced, "{S}", Literal(schema, backslash));
        // The query gives each of its rows the constant 'refs' as mv_table, so asking for the
        // table "refs" returns the whole list of databases from a call that otherwise answers for
        // one table.
        EXPECT_EQ(session->ExecuteTableQueryCached(query.c_str(), "refs", answer), 0) << answer;
        // Each database found adds one SELECT and "UNION ALL", and the final SELECT with the
        // condition 0 closes the chain. For mv_tq_b this gives "... WHERE TABLE_SCHEMA = 'mv_tq_b'
        // UNION ALL ... WHERE 0". A schema that references nothing gets the last branch alone,
        // which is still a valid subquery.
        std::string columns;
        // The space in front ties the match to the attribute s, so another attribute whose name
        // ends in s is not taken for it.
        static const std::string kName = " s=\"";
        for (size_t at = answer.find(kName); at != std::string::npos; at = answer.find(kName, at + 1))
        {
            const size_t start = at + kName.size();
            // The value is cut at the next quote and then unescaped from XML, and only after that
            // escaped for SQL. In the other order the SQL would carry XML entities in the name and
            // match no database.
            const std::string name =
                ObjectTest::XmlUnescape(answer.substr(start, answer.find('"', start) - start));
            columns += std::string(kMariaDbReferencedColumns) + "TABLE_SCHEMA = '" +
                       Literal(name, backslash) + "' UNION ALL ";
        }
        // Still a union with one database: the server would merge it into the join and lose the literal.
        return columns + kMariaDbReferencedColumns + "0";
    }

    // Each table of each schema: the batch's rows are the table's own query's rows.
    void ExpectSameRows(CODBCDatabaseSession* session, const QueryPair* queries, size_t count,
                        const std::vector<std::pair<std::string, std::vector<std::string>>>& schemas,
                        bool backslash)
    {
        for (size_t q = 0; q < count; ++q)
            for (const auto& schema : schemas)
                for (const std::string& table : schema.second)
                {
                    SCOPED_TRACE(std::string(queries[q].what) + " " + schema.first + "." + table);
                    // The names are escaped before they are put in, since the placeholders already
                    // stand between quotes in the query texts.
                    const std::string own =
                        Replace(Replace(queries[q].perTable, "{S}", Literal(schema.first, backslash)), "{T}",
                                Literal(table, backslash));
                    // The table is not part of this text, so the batch reads the same for each
                    // table of a schema; the name handed over with it below is what differs.
                    std::string batch = Replace(queries[q].batch, "{S}", Literal(schema.first, backslash));
                    std::string expected, answer;
                    // Of the queries here, MariaDB's column batch alone has this placeholder. It
                    // is filled after {S}, with text whose own literals are already complete.
                    if (batch.find("{R}") != std::string::npos)
                    {
                        batch = Replace(batch, "{R}", ReferencedColumns(session, schema.first, backslash));
                        std::string plan;
                        ASSERT_EQ(session->ExecuteDatabaseQuery(("EXPLAIN " + batch).c_str(), plan), 0)
                            << plan;
                        // MariaDB's EXPLAIN notes for an information_schema table how many
                        // databases it has to scan. At least one part must be limited to a single
                        // database, and the next line rules out a part that goes through all of
                        // them. The plan is printed when either check fails.
                        EXPECT_NE(plan.find("Scanned 1 database"), std::string::npos) << plan;
                        EXPECT_EQ(plan.find("Scanned all databases"), std::string::npos) << plan;
                    }
                    ASSERT_EQ(session->ExecuteDatabaseQuery(own.c_str(), expected), 0) << expected;
                    // The table's name is passed as it is, without SQL escaping, because it is
                    // compared with the mv_table values and is not put into the query. On failure
                    // the answer is printed as the message.
                    ASSERT_EQ(session->ExecuteTableQueryCached(batch.c_str(), table.c_str(), answer), 0)
                        << answer;
                    EXPECT_EQ(Rows(answer), Rows(expected));
                    // The helper column must be gone from the whole answer, since a table's own
                    // query does not return it.
                    EXPECT_EQ(answer.find("mv_table="), std::string::npos);
                }
    }
};

TEST_F(TableQueriesOdbc, PostgreSqlBatchGivesEachTableItsOwnRows)
{
    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_pg"), "");
    // The drops come first so that remains of a stopped run do not get in the way, and each object
    // is created before those that use it. Tables t and "T" differ in case alone, the enum has a
    // label with a quote, and dropping n leaves a dropped attribute behind that neither query may
    // return.
    const char* const setup[] = {
        "DROP SCHEMA IF EXISTS mv_tq_a CASCADE",
        "DROP SCHEMA IF EXISTS \"mv_TQ b\" CASCADE",
        "CREATE SCHEMA mv_tq_a",
        "CREATE SCHEMA \"mv_TQ b\"",
        "CREATE TYPE mv_tq_a.mood AS ENUM ('sad', 'it''s ok')",
        "CREATE TABLE mv_tq_a.t (id serial PRIMARY KEY, m mv_tq_a.mood, n text COLLATE \"C\","
        " g int GENERATED ALWAYS AS (id * 2) STORED)",
        "CREATE TABLE mv_tq_a.\"T\" (id bigint, \"Quoted \"\"c\"\"\" varchar(3))",
        "CREATE TABLE mv_tq_a.\"it's \"\"x\"\" & <y>\" (a numeric(5,2))",
        "CREATE TABLE mv_tq_a.parted (k int, v text) PARTITION BY RANGE (k)",
        "CREATE TABLE mv_tq_a.parted_1 PARTITION OF mv_tq_a.parted FOR VALUES FROM (0) TO (10)",
        "CREATE TABLE mv_tq_a.parted_2 PARTITION OF mv_tq_a.parted FOR VALUES FROM (10) TO (20)",
        "ALTER TABLE mv_tq_a.t DROP COLUMN n",
        "ALTER TABLE mv_tq_a.t ADD COLUMN n2 text",
        "CREATE VIEW mv_tq_a.v AS SELECT id, m FROM mv_tq_a.t",
        "CREATE TABLE \"mv_TQ b\".t (other date)"};
    // Stops at the first failure, as the later statements build on the earlier ones.
    for (const char* statement : setup)
        ASSERT_EQ(server.Execute(statement), "") << statement;
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_pg");
    // "missing" exists nowhere, and "T" exists in mv_tq_a but not in "mv_TQ b"; both must give no
    // rows in either form. The second case would fail if rows from one schema were handed to the
    // other.
    ExpectSameRows(session.Get(), kPgQueries, sizeof kPgQueries / sizeof kPgQueries[0],
                   {{"mv_tq_a", {"t", "T", "it's \"x\" & <y>", "parted", "parted_1", "v", "missing"}},
                    {"mv_TQ b", {"t", "T"}}},
                   false);
    // The session is released before the schemas are dropped, so that nothing it may still hold on
    // them can block the drops. Their results are not checked, because the next run starts with
    // the same drops.
    session.Clear();
    server.Execute("DROP SCHEMA mv_tq_a CASCADE");
    server.Execute("DROP SCHEMA \"mv_TQ b\" CASCADE");
}

TEST_F(TableQueriesOdbc, MariaDbBatchGivesEachTableItsOwnRows)
{
    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_mysql"), "");
    // The order of the drops follows the keys: mv_tq_far_child points to mv_tq_parent and into
    // both other databases, so it goes first, and mv_tq_child goes before its parent. The unique
    // keys on (x, id) and (a, id) are there because a composite foreign key needs an index on the
    // columns it references, in that order.
    const char* const setup[] = {
        "DROP TABLE IF EXISTS mv_tq_far_child, mv_tq_child, mv_tq_parent, `mv_tq_it's \"x\"`, mv_tq_parted, "
        "Mv_Tq_Mixed",
        "DROP DATABASE IF EXISTS mv_tq_b", "DROP DATABASE IF EXISTS `mv_tq_c'q\\`", "CREATE DATABASE mv_tq_b",
        "CREATE DATABASE `mv_tq_c'q\\`", "DROP VIEW IF EXISTS mv_tq_v",
        "CREATE TABLE mv_tq_parent (id bigint unsigned AUTO_INCREMENT PRIMARY KEY, e enum('a', 'b''c'),"
        " ts timestamp(3) NOT NULL DEFAULT CURRENT_TIMESTAMP(3) ON UPDATE CURRENT_TIMESTAMP(3), x int,"
        " UNIQUE KEY (x, id))"
        " DEFAULT CHARSET latin1",
        "CREATE TABLE mv_tq_child (id int PRIMARY KEY, p bigint unsigned, g int AS (id * 2) VIRTUAL,"
        " s varchar(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, FOREIGN KEY (p) REFERENCES mv_tq_parent "
        "(id))",
        "CREATE TABLE `mv_tq_it's \"x\"` (`a\\b` int)", "CREATE TABLE Mv_Tq_Mixed (Id int)",
        "CREATE TABLE mv_tq_parted (k int, v text) PARTITION BY RANGE (k)"
        " (PARTITION p0 VALUES LESS THAN (10), PARTITION p1 VALUES LESS THAN MAXVALUE)",
        "CREATE VIEW mv_tq_v AS SELECT id, e FROM mv_tq_parent",
        "CREATE TABLE mv_tq_b.mv_tq_child (other date)",
        "CREATE TABLE mv_tq_b.mv_tq_far (id bigint unsigned AUTO_INCREMENT PRIMARY KEY)",
        // A database whose keys reference only itself.
        "CREATE TABLE mv_tq_b.mv_tq_near (f bigint unsigned, FOREIGN KEY (f) REFERENCES mv_tq_b.mv_tq_far "
        "(id))",
        "CREATE TABLE `mv_tq_c'q\\`.`p``k` (a int, id bigint unsigned AUTO_INCREMENT PRIMARY KEY, UNIQUE KEY "
        "(a, id))",
        // Keys to another database, one of them composite, and a composite key to its own.
        "CREATE TABLE mv_tq_far_child (id int, f bigint unsigned, a int, q bigint unsigned, p bigint "
        "unsigned,"
        " FOREIGN KEY (f) REFERENCES mv_tq_b.mv_tq_far (id), FOREIGN KEY (a, q) REFERENCES "
        "`mv_tq_c'q\\`.`p``k` "
        "(a, id), FOREIGN KEY (id, p) REFERENCES mv_tq_parent (x, id))"};
    for (const char* statement : setup)
        ASSERT_EQ(server.Execute(statement), "") << statement;
    IMVDBPtr<CODBCDatabaseSession> session = Connect("mv_mysql");
    // The empty schema is the connection's own database. In mv_tq_far_child the columns f, q and p
    // reference an auto-increment bigint unsigned, so their fi is 1; a and id reference plain int
    // columns and get 0. The third database has a quote and a backslash in its name, which needs
    // both escapes, and no foreign keys, so its subquery is the empty branch alone.
    ExpectSameRows(session.Get(), kMariaDbQueries, sizeof kMariaDbQueries / sizeof kMariaDbQueries[0],
                   {{"",
                     {"mv_tq_parent", "mv_tq_child", "mv_tq_far_child", "mv_tq_it's \"x\"", "mv_tq_parted",
                      "Mv_Tq_Mixed", "mv_tq_v", "missing"}},
                    {"mv_tq_b", {"mv_tq_child", "mv_tq_far", "mv_tq_near"}},
                    {"mv_tq_c'q\\", {"p`k"}}},
                   true);
    session.Clear();
    server.Execute("DROP VIEW mv_tq_v");
    // Children stand before the parent they reference, and the two databases are dropped
    // afterwards, when no key points into them any more.
    server.Execute("DROP TABLE mv_tq_far_child, mv_tq_child, mv_tq_parent, `mv_tq_it's \"x\"`, mv_tq_parted, "
                   "Mv_Tq_Mixed");
    server.Execute("DROP DATABASE mv_tq_b");
    server.Execute("DROP DATABASE `mv_tq_c'q\\`");
}

} // namespace
