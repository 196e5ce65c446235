// Table DDL through the whole chain: a session reads the fixture schemas, the dependency stylesheet
// and the script stylesheet give each table part its source statement, the converter writes it
// for the target with build/bin/rules, and the servers' own clients run the script in a fresh
// database (psql with ON_ERROR_STOP, mariadb). The target's catalogs then show what the source had.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "CMVDBDatabaseInfo.h"
#include "CatalogDifference.h"
#include "DatabaseInfoXslt.h"
#include "RuleSetSupport.h"
#include "SourceFixtures.h"
#include "TableScripts.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

using rs::Converted;
using rs::SourceScripts;
using rs::Statement;

// The outcome of one RunClient call. The status is the wait status pclose returns, not the exit
// code itself: a psql that stops with exit code 3 shows up on Linux as 768. Compare it with zero
// only, which means the client ended normally with success.
struct ClientRun
{
    int status;
    // Standard output and standard error in one text, in the order they reached the pipe, so a
    // server message stands near the statement output it belongs to.
    std::string output;
};

// Runs a script with the server's own client in a database; the password only in the
// client's environment.
ClientRun RunClient(const std::string& dsn, const std::string& database, const std::string& script)
{
    // mkdtemp writes the folder's real name over the six X characters, so the pattern has to be a
    // writable array and not a pointer to a literal. A folder of its own keeps the script of one
    // run apart from that of another.
    char folder[] = "/tmp/mv_rules_ddl.XXXXXX";
    const std::string dir = mkdtemp(folder);
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before the client opens it. A named stream still open at popen could leave the client
    // reading a shortened script.
    std::ofstream(dir + "/script.sql", std::ios::binary) << script;
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    std::string command;
    // Here "sqlite" is not a data source but a way of running, and the database argument is a file
    // path. The sqlite3 shell creates the file when it does not exist, which the ANSI test uses
    // for its fresh database. With -bail it stops at the first error, so a failing statement gives
    // a status other than zero.
    if (dsn == "sqlite")
        command = "sqlite3 -bail " + database + " < " + dir + "/script.sql";
    else if (dsn == "mv_pg")
    {
        // The process started by popen inherits this process's environment, so the variable is set
        // here and taken out again after pclose. On the command line the password would appear in
        // the process list.
        setenv("PGPASSWORD", password.c_str(), 1);
        // -X skips the user's psqlrc, so personal settings cannot change the run. Without
        // ON_ERROR_STOP psql would go on after a failed statement of the file and still exit with
        // 0, and the callers' checks for status 0 would prove nothing.
        command = "psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + MvTest::EnvText("MV_PG_PORT") + " -U " +
                  MvTest::EnvText("MV_TEST_USER") + " -d " + database + " -f " + dir + "/script.sql";
    }
    else
    {
        setenv("MYSQL_PWD", password.c_str(), 1);
        // Fed from standard input, the client works in batch mode and stops at the first error
        // with a nonzero exit code, as no --force is given. The TCP protocol is asked for by name,
        // so that the port counts and no local socket is used instead.
        command = "mariadb --protocol=TCP -h 127.0.0.1 -P " + MvTest::EnvText("MV_MYSQL_PORT") + " -u " +
                  MvTest::EnvText("MV_TEST_USER") + " " + database + " < " + dir + "/script.sql";
    }
    // The status begins at -1, so a client that could not be started at all is not mistaken for a
    // successful run with no output.
    ClientRun run{-1, std::string()};
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        // The pipe is read to its end before pclose. A client with more output than the pipe holds
        // would block on writing while pclose waited for it to finish. The text is appended by
        // length, so a read that stops in the middle of a line or a character does no harm.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        run.status = pclose(pipe);
    }
    // Both variables are removed whichever branch ran, since unsetenv on a name that is not set
    // does nothing. Later code of the process, and the clients it starts, then find no password
    // left from this run.
    unsetenv("PGPASSWORD");
    unsetenv("MYSQL_PWD");
    std::system(("rm -rf " + dir).c_str());
    return run;
}

// The whole result of a query as one text: a bar after every cell, a line break after every row
// and NULL for a null, as in "b|numeric|8|2|NULL|" of the SQLite numbers test. Queries passed here
// need an ORDER BY when two results are to be compared.
std::string Rows(MvTest::CTestConnection& connection, const std::string& sql)
{
    return connection.QueryText(sql);
}

// A fresh database on the target server and a connection to it.
class FreshDatabase
{
public:
    // Works through two connections: m_server, in the data source's own database, creates the new
    // one, and m_fresh then opens it. The leading DROP clears what an interrupted run left behind,
    // which would make CREATE DATABASE fail. The checks are EXPECT because the fatal ASSERT forms
    // return from the function and cannot be used in a constructor.
    FreshDatabase(const std::string& dsn, const std::string& name) : m_dsn(dsn), m_name(name)
    {
        EXPECT_EQ("", m_server.Connect(dsn));
        m_server.Execute("DROP DATABASE IF EXISTS " + name);
        EXPECT_EQ("", m_server.Execute("CREATE DATABASE " + name));
        // The database is chosen by a further key at the end of the connection string, for example
        // "Database=mv_rules_pg_pg;". This relies on TestConnectionString giving a text to which a
        // key can be appended directly.
        const std::string key = dsn == "mv_pg" ? "Database=" : "DATABASE=";
        m_fresh = std::make_unique<MvTest::CTestConnection>();
        EXPECT_EQ(
            "", m_fresh->ConnectWith(MvTest::TestConnectionString(dsn, MvTest::EnvText("MV_TEST_PASSWORD")) +
                                     key + name + ";"));
    }
    // The connection into the new database is closed first, because PostgreSQL refuses to drop a
    // database that still has sessions. As the tests keep this object as a local, the drop also
    // happens when an ASSERT leaves the test early.
    ~FreshDatabase()
    {
        m_fresh.reset();
        m_server.Execute("DROP DATABASE IF EXISTS " + m_name);
    }
    MvTest::CTestConnection& Fresh() { return *m_fresh; }
    MvTest::CTestConnection& Server() { return m_server; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_dsn;
    std::string m_name;
    // Stays in the data source's own database, where the source fixtures are. The tests that
    // convert a server to itself therefore read the expected catalog through it, and the
    // destructor can drop the new database from outside.
    MvTest::CTestConnection m_server;
    // Held by pointer so that it can be opened after CREATE DATABASE has run and closed in the
    // destructor before DROP DATABASE.
    std::unique_ptr<MvTest::CTestConnection> m_fresh;
};

// Has no data members: its helpers are static and a test passes them all they need. What the tests
// share are the source fixtures on the servers, so a test that wants other source objects creates
// them under names of its own and removes them at its end.
class TableDdl : public ::testing::Test
{
protected:
    void SetUp() override { MV_SKIP_WITHOUT_TEST_DATABASES(); }

    // The default choice of source tables, as pairs of a schema pattern and a table pattern.
    // PostgreSQL fixtures are told apart by their two schemas, those of the other sources by a
    // table name prefix in whatever schema they are.
    static std::vector<std::pair<std::string, std::string>> Sets(const std::string& dsn)
    {
        if (dsn == "mv_pg")
            return {{MvTest::kPgFixtureSchemaA, "%"}, {MvTest::kPgFixtureSchemaB, "%"}};
        return {{"%", std::string(MvTest::kFixturePrefix) + "%"}};
    }

    // The converted script of a fixture from source to target.
    static std::string Script(const std::string& source, const std::string& target,
                              const std::map<std::string, std::string>& options = {},
                              const std::string& project = std::string(),
                              const std::vector<std::pair<std::string, std::string>>& sets = {})
    {
        // Script goes from source tables to runnable text: ensure the fixture, open both sessions,
        // get the source statements, convert them and pass the result through AsWritten. Problems
        // on the way are recorded with EXPECT, as a function that returns a value cannot use
        // ASSERT, and without a converter the result is an empty text.
        EXPECT_EQ("", MvTest::EnsureSourceFixture(source));
        IMVDBPtr<CODBCDatabaseSession> from = rs::Session(source);
        IMVDBPtr<CODBCDatabaseSession> to = rs::Session(target);
        // The target's language follows from its data source name: "mv_pg" gives POSTGRESQL and
        // anything else MySQL, so a further target needs its own case here. Empty sets stand for
        // the source's default ones from Sets.
        const std::vector<Statement> statements =
            SourceScripts(from.Get(), target == "mv_pg" ? "POSTGRESQL" : "MySQL",
                          sets.empty() ? Sets(source) : sets, project);
        EXPECT_FALSE(statements.empty());
        IMVDBPtr<IMVDBSQLConverter2> converter = rs::Prepared(from.Get(), to.Get(), rs::Settings(options));
        if (!converter)
            return std::string();
        // The tests that call Script see the text after AsWritten. The sequence test and the
        // SQLite run of the ANSI DDL use the text of Converted directly, so the two kinds of
        // script are not interchangeable.
        return rs::AsWritten(Converted(converter.Get(), statements));
    }
};

// PostgreSQL's catalogs of the given schemas: columns, constraints, indexes and comments.
std::string PgCatalog(MvTest::CTestConnection& connection)
{
    // The same two schema names are created by hand in the PostgreSQL to PostgreSQL test. A schema
    // missing from this list would drop out of both sides of the comparison, and a difference in
    // it would go unseen.
    const std::string schemas = "('mv_src_a', 'mv_src_b')";
    // Four sorted results joined into one text, so two databases can be compared as strings. The
    // pattern leaves out names beginning with "v_"; its backslash makes the underscore a plain
    // character, which LIKE would otherwise take for any character. In the comments part objsubid
    // 0 marks the table's own comment, which matches no column: the LEFT JOIN keeps that row and
    // COALESCE gives it an empty column name.
    return Rows(connection,
                "SELECT table_schema, table_name, column_name, data_type, character_maximum_length,"
                " numeric_precision, numeric_scale, is_nullable FROM"
                " information_schema.columns WHERE table_schema IN " +
                    schemas + " AND table_name NOT LIKE 'v\\_%' ORDER BY 1, 2, ordinal_position") +
           Rows(connection,
                "SELECT n.nspname, c.relname, con.conname, con.contype,"
                " pg_catalog.pg_get_constraintdef(con.oid) FROM pg_catalog.pg_constraint con"
                " JOIN pg_catalog.pg_class c ON c.oid = con.conrelid JOIN pg_catalog.pg_namespace n"
                " ON n.oid = c.relnamespace WHERE n.nspname IN " +
                    schemas + " ORDER BY 1, 2, 3") +
           Rows(connection, "SELECT schemaname, tablename, indexname, indexdef FROM pg_catalog.pg_indexes"
                            " WHERE schemaname IN " +
                                schemas + " ORDER BY 1, 2, 3") +
           Rows(connection, "SELECT n.nspname, c.relname, COALESCE(a.attname, ''), d.description"
                            " FROM pg_catalog.pg_description d JOIN pg_catalog.pg_class c ON c.oid = d.objoid"
                            " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace LEFT JOIN"
                            " pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = d.objsubid AND"
                            " d.objsubid > 0 WHERE d.classoid = 'pg_catalog.pg_class'::regclass AND"
                            " c.relkind = 'r' AND n.nspname IN " +
                                schemas + " ORDER BY 1, 2, 3");
}

// MariaDB's catalog of the fixture tables of a database.
std::string MariaDbCatalog(MvTest::CTestConnection& connection, const std::string& database)
{
    // The database is a parameter because information_schema covers the whole server: one
    // connection reads both the source and the converted database. The view is left out by name,
    // since information_schema.COLUMNS lists the columns of views as well.
    const std::string where =
        "TABLE_SCHEMA = '" + database + "' AND TABLE_NAME LIKE 'fx%' AND TABLE_NAME <> 'fx_view'";
    // The parts on foreign keys and checks build their own condition, as those two catalog tables
    // have CONSTRAINT_SCHEMA in place of TABLE_SCHEMA. CHECK_CONSTRAINTS has a TABLE_NAME in
    // MariaDB but not in MySQL, so this text can be read from MariaDB only. SEQ_IN_INDEX and
    // COLLATION bring the order of an index's columns and their direction into the comparison.
    return Rows(connection, "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA,"
                            " COLUMN_COMMENT FROM information_schema.COLUMNS WHERE " +
                                where + " ORDER BY 1, ORDINAL_POSITION") +
           Rows(connection, "SELECT TABLE_NAME, CONSTRAINT_NAME, CONSTRAINT_TYPE FROM"
                            " information_schema.TABLE_CONSTRAINTS WHERE " +
                                where + " ORDER BY 1, 2, 3") +
           Rows(connection, "SELECT TABLE_NAME, CONSTRAINT_NAME, UPDATE_RULE, DELETE_RULE FROM"
                            " information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = '" +
                                database + "' AND TABLE_NAME LIKE 'fx%' ORDER BY 1, 2") +
           Rows(connection, "SELECT TABLE_NAME, CONSTRAINT_NAME, CHECK_CLAUSE FROM"
                            " information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = '" +
                                database + "' AND TABLE_NAME LIKE 'fx%' ORDER BY 1, 2") +
           Rows(connection,
                "SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE, COLLATION FROM"
                " information_schema.STATISTICS WHERE " +
                    where + " ORDER BY 1, 2, 3") +
           Rows(connection, "SELECT TABLE_NAME, TABLE_COMMENT FROM information_schema.TABLES WHERE " + where +
                                " AND TABLE_TYPE = 'BASE TABLE' ORDER BY 1");
}

} // namespace

TEST_F(TableDdl, PostgreSqlToPostgreSqlRecreatesTheCatalog)
{
    // The script is made before the new database exists: it depends on the source and the target
    // server's properties, not on the database it will run in.
    const std::string script = Script("mv_pg", "mv_pg");
    FreshDatabase db("mv_pg", "mv_rules_pg_pg");
    // The script's table names carry their schemas, as in mv_src_a.k_parent, so both schemas are
    // made before it runs.
    ASSERT_EQ("", db.Fresh().Execute("CREATE SCHEMA mv_src_a"));
    ASSERT_EQ("", db.Fresh().Execute("CREATE SCHEMA mv_src_b"));
    const ClientRun run = RunClient("mv_pg", db.Name(), script);
    ASSERT_EQ(0, run.status) << run.output << "\n" << script;
    // The server connection is in the source database, so this compares source with result.
    // CatalogDifference gives an empty text when the two agree, and otherwise the text it returns
    // appears in the failure.
    EXPECT_EQ("", MvTest::CatalogDifference(PgCatalog(db.Server()), PgCatalog(db.Fresh()))) << script;
    // The drop scripts make the script run again over its own tables.
    EXPECT_NE(std::string::npos, script.find("DROP TABLE IF EXISTS mv_src_a.k_parent CASCADE;")) << script;
    // The index has a drop of its own besides that of its table, so both statements are looked
    // for.
    EXPECT_NE(std::string::npos, script.find("DROP INDEX IF EXISTS mv_src_a.k_child_multi_ix;")) << script;
    // The second run meets the tables of the first. Comparing the catalogs once more shows that
    // the objects were made again in full, and not merely that no statement failed.
    const ClientRun again = RunClient("mv_pg", db.Name(), script);
    ASSERT_EQ(0, again.status) << again.output;
    EXPECT_EQ("", MvTest::CatalogDifference(PgCatalog(db.Server()), PgCatalog(db.Fresh())));
}

TEST_F(TableDdl, MySqlToMySqlRecreatesTheCatalog)
{
    // MySQL has no schemas inside a database, so there is nothing to create between the fresh
    // database and the run. The names in the script are unqualified and land in the database given
    // to the client.
    const std::string script = Script("mv_mysql", "mv_mysql");
    FreshDatabase db("mv_mysql", "mv_rules_my_my");
    const ClientRun run = RunClient("mv_mysql", db.Name(), script);
    ASSERT_EQ(0, run.status) << run.output << "\n" << script;
    // A name MySQL holds, quotes and all, is kept.
    EXPECT_EQ("", MvTest::CatalogDifference(MariaDbCatalog(db.Server(), "mv_test"),
                                            MariaDbCatalog(db.Server(), db.Name())))
        << script;
    // The drop scripts make the script run again over its own tables (keys unchecked, as a load
    // into MySQL runs).
    EXPECT_NE(std::string::npos, script.find("DROP TABLE IF EXISTS `fx_parent`;")) << script;
    EXPECT_NE(std::string::npos, script.find("DROP INDEX IF EXISTS `fx_child_multi_ix` ON `fx_child`;"))
        << script;
    // The setting belongs to a session, so it has to stand in the same script as the drops; set
    // through another connection it would have no effect here. With the checks on, the server
    // refuses to drop fx_parent while the foreign key of fx_child still refers to it. The
    // PostgreSQL script has CASCADE for the same situation.
    const ClientRun again = RunClient("mv_mysql", db.Name(), "SET FOREIGN_KEY_CHECKS = 0;\n" + script);
    EXPECT_EQ(0, again.status) << again.output;
}

// The value of a one-cell query, or the failure.
std::string Value(MvTest::CTestConnection& connection, const std::string& sql)
{
    // A failed query gives the server's message in place of a value, so a plain comparison prints
    // the reason. Some tests depend on this: the sequence test looks for the message of a sequence
    // that has run out.
    std::vector<MvTest::TestRow> rows;
    const std::string failure = connection.QueryRows(sql, rows);
    if (!failure.empty())
        return failure;
    // No row and a null are kept apart: "(no row)" means that nothing matched, for instance a
    // column that was left out, while "NULL" means that the cell was found empty.
    if (rows.empty() || rows[0].empty())
        return "(no row)";
    // Cells after the first, and further rows, are ignored. Queries that need several facts
    // therefore join them into one cell with CONCAT or string_agg.
    return rows[0][0] ? *rows[0][0] : "NULL";
}

TEST_F(TableDdl, PostgreSqlToMySqlRunsAndKeepsKeysChecksAndIdentities)
{
    // The project leaves one column out ("No"); any other export value keeps its column.
    const std::string project =
        "<DatabaseInfo><SelectedObjects><Tables><Table schema=\"mv_src_a\" name=\"t_types\">"
        "<Columns><Column name=\"c_text\" export=\"No\"/><Column name=\"c_char\" "
        "export=\"Yes\"/></Columns></Table></Tables></SelectedObjects></DatabaseInfo>";
    // The project travels as the last source argument. It names c_text with export "No" and c_char
    // with "Yes"; the checks below expect the first to be missing and the second to be there as
    // char(10).
    const std::string script = Script("mv_pg", "mv_mysql", {}, project);
    FreshDatabase db("mv_mysql", "mv_rules_pg_my");
    const ClientRun run = RunClient("mv_mysql", db.Name(), script);
    ASSERT_EQ(0, run.status) << run.output << "\n" << script;
    MvTest::CTestConnection& fresh = db.Fresh();
    // The condition is left open so that each check can add its table and column. DATABASE() is
    // the database of the connection in use, here the fresh one, which keeps tables of the same
    // name elsewhere on the server out of the answer.
    const std::string columns =
        "SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()";
    // One expectation for each chosen column, in the spelling of COLUMN_TYPE. That includes
    // display widths the source never gave: a PostgreSQL bigint is read back as bigint(20).
    struct Type
    {
        const char* table;
        const char* column;
        const char* type;
    } types[] = {
        {"t_types", "c_num", "decimal(10,2)"}, {"t_types", "c_bool", "tinyint(1)"},
        {"t_types", "c_ts", "datetime(3)"},    {"t_types", "c_uuid", "char(36)"},
        {"t_types", "c_char", "char(10)"},     {"t_types", "c_intarr", "longtext"},
        {"t_big", "id", "bigint(20)"},         {"k_parent", "price", "decimal(8,2)"},
    };
    for (const Type& t : types)
        EXPECT_EQ(t.type, Value(fresh, columns + " AND TABLE_NAME = '" + t.table + "' AND COLUMN_NAME = '" +
                                           t.column + "'"))
            << t.table << "." << t.column;
    // A column that does not exist gives no catalog row, hence the marker text of Value and not an
    // empty string.
    EXPECT_EQ("(no row)", Value(fresh, columns + " AND TABLE_NAME = 't_types' AND COLUMN_NAME = 'c_text'"));
    EXPECT_NE(std::string::npos, script.find("/* Migrava: not converted (array): c_intarr")) << script;
    // Identities go on from the source's next value, past 32 bits too.
    ASSERT_EQ("", fresh.Execute("INSERT INTO t_big (v) VALUES (2)"));
    // The insert names only v, so the id comes from the table's counter. 3000000001 lies above
    // 2147483647, the largest signed 32-bit integer, so neither a column nor a counter of that
    // width could give it. A counter that was not carried over would begin at 1.
    EXPECT_EQ("3000000001", Value(fresh, "SELECT id FROM t_big WHERE v = 2"));
    ASSERT_EQ("", fresh.Execute("INSERT INTO t_types (c_int) VALUES (9)"));
    // The same check on an ordinary integer key. The row gives c_int alone, so the next line can
    // also read c_varchar from its default, whose apostrophe had to survive as part of the
    // literal.
    EXPECT_EQ("106", Value(fresh, "SELECT id FROM t_types WHERE c_int = 9"));
    EXPECT_EQ("it's", Value(fresh, "SELECT c_varchar FROM t_types WHERE c_int = 9"));
    // Keys keep their rules; checks hold; comments keep their apostrophes.
    EXPECT_EQ("CASCADE|CASCADE",
              Value(fresh, "SELECT CONCAT(UPDATE_RULE, '|', DELETE_RULE) FROM"
                           " information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA ="
                           " DATABASE() AND CONSTRAINT_NAME = 'k_child_parent_fk'"));
    // The update rule comes first in the cell: this key sets null on update and restricts on
    // delete. The two rules differ, so a conversion that swapped them would be noticed, which the
    // CASCADE pair above could not show.
    EXPECT_EQ("SET NULL|RESTRICT",
              Value(fresh, "SELECT CONCAT(UPDATE_RULE, '|', DELETE_RULE) FROM"
                           " information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA"
                           " = DATABASE() AND CONSTRAINT_NAME = 'k_ref_parent_fk'"));
    // Execute gives an empty text on success, so a message is wanted here. The three inserts work
    // together: the first differs from the accepted one in the price alone (-1 against 1), the
    // second in a alone (1000 against 1). The refusals therefore come from the checks on those
    // values and not from some other column.
    EXPECT_NE("", fresh.Execute("INSERT INTO k_parent (a, b, label, price) VALUES (1, 'x', 'l', -1)"));
    EXPECT_NE("", fresh.Execute("INSERT INTO k_parent (a, b, label, price) VALUES (1000, 'x', 'l', 1)"));
    EXPECT_EQ("", fresh.Execute("INSERT INTO k_parent (a, b, label, price) VALUES (1, 'x', 'l', 1)"));
    EXPECT_EQ("it's a note",
              Value(fresh, "SELECT COLUMN_COMMENT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA"
                           " = DATABASE() AND TABLE_NAME = 'k_child' AND COLUMN_NAME = 'note'"));
    // The line break must arrive as a real one: the expected text has the newline character, not a
    // backslash and an n.
    EXPECT_EQ("child's rows\nsecond line",
              Value(fresh, "SELECT TABLE_COMMENT FROM information_schema.TABLES WHERE"
                           " TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'k_child'"));
    // STATISTICS has one row for each column of an index, so a count of 2 means that both columns
    // are in it and both are ascending.
    EXPECT_EQ("2", Value(fresh,
                         "SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE()"
                         " AND INDEX_NAME = 'k_child_multi_ix' AND COLLATION = 'A'"));
}

TEST_F(TableDdl, MySqlToPostgreSqlRunsAndKeepsKeysChecksAndIdentities)
{
    const std::string script = Script("mv_mysql", "mv_pg");
    FreshDatabase db("mv_pg", "mv_rules_my_pg");
    const ClientRun run = RunClient("mv_pg", db.Name(), script);
    ASSERT_EQ(0, run.status) << run.output << "\n" << script;
    MvTest::CTestConnection& fresh = db.Fresh();
    // The aggregate sorts by column name: c_int, c_num, c_ts. c_int adds two parts, "integer|NO",
    // c_num its type with precision and scale, and c_ts its bare type. That gives the four parts
    // expected, and the first two belong to the same column.
    EXPECT_EQ("integer|NO|numeric(10,2)|timestamp without time zone",
              Value(fresh,
                    "SELECT string_agg(CASE WHEN column_name = 'c_num' THEN data_type || '(' ||"
                    " numeric_precision || ',' || numeric_scale || ')' WHEN column_name = 'c_int' THEN"
                    " data_type || '|' || is_nullable ELSE data_type END, '|' ORDER BY column_name) FROM"
                    " information_schema.columns WHERE table_name = 'fx_types' AND column_name IN ('c_num',"
                    " 'c_ts', 'c_int')"));
    ASSERT_EQ("", fresh.Execute("INSERT INTO fx_big (v) VALUES (2)"));
    EXPECT_EQ("3000000001", Value(fresh, "SELECT id FROM fx_big WHERE v = 2"));
    ASSERT_EQ("", fresh.Execute("INSERT INTO fx_types (c_int) VALUES (9)"));
    // Only c_int is inserted, so one row shows three things: the id going on at 3, the default
    // with an apostrophe, and the enum's default. A null in any of them would turn the whole
    // concatenation into NULL.
    EXPECT_EQ("3|it's|a",
              Value(fresh, "SELECT id || '|' || c_varchar || '|' || c_enum FROM fx_types WHERE c_int = 9"));
    // The second argument is the column's position in the table, so this reads the comment of the
    // fifth column of fx_child. A column left out of the conversion would shift the number.
    EXPECT_EQ("it's a note\nsecond line", Value(fresh, "SELECT col_description('fx_child'::regclass, 5)"));
    EXPECT_EQ("parent's rows", Value(fresh, "SELECT obj_description('fx_parent'::regclass, 'pg_class')"));
    // PostgreSQL writes the definition out from its catalog, so this single text covers the column
    // pairs, their order, the referenced table and both rules.
    EXPECT_EQ(
        "FOREIGN KEY (pa, pb) REFERENCES fx_parent(a, b) ON UPDATE CASCADE ON DELETE CASCADE",
        Value(fresh,
              "SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'fx_child_parent_fk'"));
    // The same pairing as in the other direction: the two rows differ only in the sign of the
    // price, so the refusal comes from the check.
    EXPECT_NE("", fresh.Execute("INSERT INTO fx_parent (a, b, label, price) VALUES (1, 'x', 'l', -1)"));
    EXPECT_EQ("", fresh.Execute("INSERT INTO fx_parent (a, b, label, price) VALUES (1, 'x', 'l', 1)"));
    // A check that is not converted is named in the script, so it does not vanish silently; the
    // run above has already shown that the mark does not disturb the server.
    EXPECT_NE(std::string::npos, script.find("/* Migrava: not converted (check): c_json")) << script;
}

TEST_F(TableDdl, SqliteToPostgreSqlAndMySqlRun)
{
    // The database carries the same name in both passes, but on two servers, and each pass drops
    // its own when the object goes out of scope.
    for (const char* target : {"mv_pg", "mv_mysql"})
    {
        SCOPED_TRACE(target);
        const std::string script = Script("mv_sqlite", target);
        FreshDatabase db(target, "mv_rules_lite");
        const ClientRun run = RunClient(target, db.Name(), script);
        ASSERT_EQ(0, run.status) << run.output << "\n" << script;
        // The driver's sized types keep their sizes.
        EXPECT_EQ("10",
                  Value(db.Fresh(), "SELECT character_maximum_length FROM information_schema.columns WHERE"
                                    " table_name = 'fx_parent' AND column_name = 'b'"))
            << script;
    }
}

TEST_F(TableDdl, SqliteDeclaredNumbersAndBooleanDefaultsReachPostgreSql)
{
    // Declared types the SQLite driver answers as VARCHAR or DOUBLE, and integer boolean defaults.
    MvTest::CTestConnection lite;
    ASSERT_EQ("", lite.Connect("mv_sqlite"));
    ASSERT_EQ("", lite.Execute("DROP TABLE IF EXISTS mv_lite_numbers"));
    // SQLite keeps a declared type as it was written, so the spelling varies on purpose: a blank
    // after the comma, none at all, and "dec( 5 ,1 )" in small letters with blanks inside, which
    // must still give precision 5 and scale 1. For f and g the 1 and 0 have to become true and
    // false, as PostgreSQL rejects an integer default on a boolean column.
    ASSERT_EQ("",
              lite.Execute("CREATE TABLE mv_lite_numbers (a DECIMAL(8, 2) NOT NULL DEFAULT 0,"
                           " b NUMERIC(8,2), c dec( 5 ,1 ), e DECIMAL(10,3) DEFAULT 1.5,"
                           " f BOOLEAN NOT NULL DEFAULT 1, g BOOLEAN DEFAULT 0, h BOOLEAN DEFAULT TRUE)"));
    // The set names this one table, so the fixture tables that share the SQLite file stay out of
    // the script.
    const std::string script = Script("mv_sqlite", "mv_pg", {}, std::string(), {{"%", "mv_lite_numbers"}});
    FreshDatabase db("mv_pg", "mv_rules_lite_numbers");
    const ClientRun run = RunClient("mv_pg", db.Name(), script);
    ASSERT_EQ(0, run.status) << run.output << "\n" << script;
    // One line per column: name, type, precision, scale and default. Precision and scale are null
    // for booleans, which have neither, while b and c show NULL in the last place because they
    // were declared without a default.
    EXPECT_EQ("a|numeric|8|2|0|\n"
              "b|numeric|8|2|NULL|\n"
              "c|numeric|5|1|NULL|\n"
              "e|numeric|10|3|1.5|\n"
              "f|boolean|NULL|NULL|true|\n"
              "g|boolean|NULL|NULL|false|\n"
              "h|boolean|NULL|NULL|true|\n",
              Rows(db.Fresh(),
                   "SELECT column_name, data_type, numeric_precision, numeric_scale, column_default"
                   " FROM information_schema.columns WHERE table_name = 'mv_lite_numbers'"
                   " ORDER BY column_name"))
        << script;
}

TEST_F(TableDdl, SourceTextsStayLiteralsInTheTarget)
{
    // Comments and defaults that would end a literal or a statement stay one literal; texts holding
    // the run's own statement and comment marks keep them (the run removes the marks it finds).
    MvTest::CTestConnection source;
    ASSERT_EQ("", source.Connect("mv_pg"));
    // The result is ignored, since the schema is normally absent. The drop at the end of the test
    // is not reached when an ASSERT returns early, so this one makes the next run start from
    // nothing.
    source.Execute("DROP SCHEMA IF EXISTS mv_rs_text CASCADE");
    ASSERT_EQ("", source.Execute("CREATE SCHEMA mv_rs_text"));
    // Two levels of quoting meet here. The SQL text 'a''); DROP TABLE t; --' is the value a');
    // DROP TABLE t; -- with one apostrophe, and the doubled backslash in C++ is a single one in
    // the database. PostgreSQL keeps that backslash as it is, whereas MySQL reads a backslash in a
    // literal as an escape, so it must be doubled there to come back as one.
    ASSERT_EQ("", source.Execute("CREATE TABLE mv_rs_text.t (id integer PRIMARY KEY, s varchar(40) DEFAULT"
                                 " 'a''); DROP TABLE t; --', b varchar(10) DEFAULT 'back\\slash',"
                                 " m varchar(40) DEFAULT 'x;--MigravaSD y--MigravaComment')"));
    // The comment's value begins with an apostrophe, the place where a literal copied without
    // doubling would end at once.
    ASSERT_EQ("", source.Execute("COMMENT ON COLUMN mv_rs_text.t.s IS '''); DROP TABLE t; --'"));
    ASSERT_EQ("", source.Execute("COMMENT ON COLUMN mv_rs_text.t.m IS '\\--MigravaSD'"));
    ASSERT_EQ("", source.Execute("COMMENT ON TABLE mv_rs_text.t IS 'back\\slash '' */ end'"));
    for (const char* target : {"mv_mysql", "mv_pg"})
    {
        SCOPED_TRACE(target);
        const bool pg = std::string(target) == "mv_pg";
        const std::string script = Script("mv_pg", target, {}, std::string(), {{"mv_rs_text", "%"}});
        FreshDatabase db(target, "mv_rules_text");
        if (pg)
        {
            // The PostgreSQL script keeps the schema in its names, so it must exist before the
            // run. For MySQL the table is plain t, as the choice of the table name below shows.
            ASSERT_EQ("", db.Fresh().Execute("CREATE SCHEMA mv_rs_text"));
        }
        const ClientRun run = RunClient(target, db.Name(), script);
        ASSERT_EQ(0, run.status) << run.output << "\n" << script;
        const std::string table = pg ? "mv_rs_text.t" : "t";
        // Only the key is given, so s, b and m take their defaults. Reading them back tests the
        // value the server stored, not the way the script spelled it.
        ASSERT_EQ("", db.Fresh().Execute("INSERT INTO " + table + " (id) VALUES (1)"));
        EXPECT_EQ("a'); DROP TABLE t; --|back\\slash",
                  Value(db.Fresh(), "SELECT CONCAT(s, '|', b) FROM " + table))
            << script;
        // PostgreSQL finds column comments by position: the columns are id, s, b, m, so 2 is s
        // here and 4 is m further down. MySQL finds them by name, and the join brings the table's
        // comment into the same cell.
        const std::string comments =
            pg ? "SELECT col_description('mv_rs_text.t'::regclass, 2) || '|' ||"
                 " obj_description('mv_rs_text.t'::regclass, 'pg_class')"
               : "SELECT CONCAT(c.COLUMN_COMMENT, '|', t.TABLE_COMMENT) FROM information_schema.COLUMNS c "
                 "JOIN"
                 " information_schema.TABLES t ON t.TABLE_SCHEMA = c.TABLE_SCHEMA AND t.TABLE_NAME = "
                 "c.TABLE_NAME"
                 " WHERE c.TABLE_SCHEMA = DATABASE() AND c.TABLE_NAME = 't' AND c.COLUMN_NAME = 's'";
        EXPECT_EQ("'); DROP TABLE t; --|back\\slash ' */ end", Value(db.Fresh(), comments)) << script;
        EXPECT_EQ("x;--MigravaSD y--MigravaComment", Value(db.Fresh(), "SELECT m FROM " + table)) << script;
        EXPECT_EQ(
            "\\--MigravaSD",
            Value(db.Fresh(), pg ? "SELECT col_description('mv_rs_text.t'::regclass, 4)"
                                 : "SELECT COLUMN_COMMENT FROM information_schema.COLUMNS WHERE "
                                   "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 't' AND COLUMN_NAME = 'm'"))
            << script;
    }
    // A target whose literals cannot be split gets a blank inside the marks.
    IMVDBPtr<CODBCDatabaseSession> from = rs::Session("mv_pg");
    // The target is described by hand and not by a session, so no server stands behind it. The
    // script made for it is searched for the expected text and not run.
    IMVDBPtr<IMVDBDatabaseInfo2> ansi(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(11, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)));
    IMVDBPtr<IMVDBSQLConverter2> converter = rs::Prepared(from.Get(), ansi.Get(), rs::Settings());
    ASSERT_TRUE(converter);
    const std::string script =
        rs::AsWritten(Converted(converter.Get(), SourceScripts(from.Get(), "ANSI", {{"mv_rs_text", "%"}})));
    EXPECT_NE(std::string::npos, script.find("DEFAULT 'x;-- MigravaSD y-- MigravaComment'")) << script;
    source.Execute("DROP SCHEMA IF EXISTS mv_rs_text CASCADE");
}

// A MySQL clock column's ON UPDATE stays for MySQL (with the fraction digits of the type written)
// and is marked in place for PostgreSQL; the column stays NOT NULL (MariaDB's driver reports every
// TIMESTAMP as nullable) and, for MySQL, keeps its fraction digits.
TEST_F(TableDdl, MySqlClockUpdatesAreKeptOrMarked)
{
    MvTest::CTestConnection source;
    ASSERT_EQ("", source.Connect("mv_mysql"));
    source.Execute("DROP TABLE IF EXISTS mv_rs_clock");
    // Two clock columns with different properties: changed has an update rule, three fraction
    // digits and NOT NULL; made has just a default and may be null. The second shows that nothing
    // is added to a column that did not have it.
    ASSERT_EQ("", source.Execute("CREATE TABLE mv_rs_clock (id int PRIMARY KEY, changed timestamp(3) NOT NULL"
                                 " DEFAULT CURRENT_TIMESTAMP(3) ON UPDATE CURRENT_TIMESTAMP(3), made datetime"
                                 " DEFAULT CURRENT_TIMESTAMP)"));
    const std::vector<std::pair<std::string, std::string>> sets = {{"%", "mv_rs_clock"}};
    {
        const std::string script = Script("mv_mysql", "mv_mysql", {}, std::string(), sets);
        FreshDatabase db("mv_mysql", "mv_rules_clock");
        const ClientRun run = RunClient("mv_mysql", db.Name(), script);
        ASSERT_EQ(0, run.status) << run.output << "\n" << script;
        // The list holds the name of each column with an update rule, so exactly "changed" means
        // that the rule was kept there and that made gained none.
        EXPECT_EQ("changed",
                  Value(db.Fresh(), "SELECT GROUP_CONCAT(COLUMN_NAME) FROM information_schema.COLUMNS"
                                    " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'mv_rs_clock' AND"
                                    " EXTRA LIKE '%on update%'"))
            << script;
        // A cell has one group per column of name, nullability and fraction digits: "changed:NO:3"
        // kept both, and made, declared without digits, reports 0.
        EXPECT_EQ("changed:NO:3,made:YES:0",
                  Value(db.Fresh(), "SELECT GROUP_CONCAT(CONCAT_WS(':', COLUMN_NAME, IS_NULLABLE,"
                                    " DATETIME_PRECISION) ORDER BY ORDINAL_POSITION) FROM"
                                    " information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND"
                                    " TABLE_NAME = 'mv_rs_clock' AND COLUMN_NAME <> 'id'"))
            << script;
    }
    {
        const std::string script = Script("mv_mysql", "mv_pg", {}, std::string(), sets);
        const std::string marked = "/* Migrava: not converted (ON UPDATE CURRENT_TIMESTAMP): changed ON "
                                   "UPDATE CURRENT_TIMESTAMP(3) */";
        // The position is kept because the mark itself contains the words searched for next.
        const size_t at = script.find(marked);
        EXPECT_NE(std::string::npos, at) << script;
        // The search starts just behind the mark. A second ON UPDATE CURRENT_TIMESTAMP in the rest
        // of the script would be a live clause, which PostgreSQL does not accept.
        EXPECT_EQ(std::string::npos, script.find("ON UPDATE CURRENT_TIMESTAMP", at + marked.size()))
            << script;
        FreshDatabase db("mv_pg", "mv_rules_clock");
        const ClientRun run = RunClient("mv_pg", db.Name(), script);
        EXPECT_EQ(0, run.status) << run.output << "\n" << script;
        EXPECT_EQ("changed:NO,made:YES",
                  Value(db.Fresh(), "SELECT string_agg(column_name || ':' || is_nullable, ',' ORDER BY"
                                    " ordinal_position) FROM information_schema.columns WHERE table_name ="
                                    " 'mv_rs_clock' AND column_name <> 'id'"))
            << script;
    }
    source.Execute("DROP TABLE IF EXISTS mv_rs_clock");
}

// A MySQL key column that refers to a BIGINT UNSIGNED identity is marked for PostgreSQL wherever the
// identity is: in the table's own database, in another one named with a quote, or in a composite key.
TEST_F(TableDdl, MySqlKeysToBigintIdentitiesAreMarkedInEveryDatabase)
{
    // The layout of the columns: a refers to an identity in the same database, b to one in the
    // database with a quote in its name, c and d together to a composite key, and e is a BIGINT
    // UNSIGNED without any key.
    MvTest::CTestConnection source;
    ASSERT_EQ("", source.Connect("mv_mysql"));
    // The order matters. The server does not drop a table or a database that a foreign key from
    // elsewhere still refers to, so mv_rs_keys goes before the database holding mv_rs_far, and the
    // cleanup at the end keeps the same order. The unique key over x and id gives the composite
    // foreign key an index that begins with the columns it refers to.
    const char* const setup[] = {
        "DROP TABLE IF EXISTS mv_rs_keys, mv_rs_idparent",
        "DROP DATABASE IF EXISTS `mv_rs_o'q`",
        "CREATE DATABASE `mv_rs_o'q`",
        "CREATE TABLE `mv_rs_o'q`.mv_rs_far (id bigint unsigned AUTO_INCREMENT PRIMARY KEY)",
        "CREATE TABLE mv_rs_idparent (id bigint unsigned AUTO_INCREMENT PRIMARY KEY, x int, UNIQUE KEY (x, "
        "id))",
        "CREATE TABLE mv_rs_keys (a bigint unsigned, b bigint unsigned, c int, d bigint unsigned,"
        " e bigint unsigned, FOREIGN KEY (a) REFERENCES mv_rs_idparent (id), FOREIGN KEY (b) REFERENCES"
        " `mv_rs_o'q`.mv_rs_far (id), FOREIGN KEY (c, d) REFERENCES mv_rs_idparent (x, id))"};
    for (const char* statement : setup)
        ASSERT_EQ("", source.Execute(statement)) << statement;
    // The set takes mv_rs_keys alone, so the definitions of the parent tables are not part of what
    // is converted. That their ids are identities has to be learned from the source database.
    const std::string script = Script("mv_mysql", "mv_pg", {}, std::string(), {{"%", "mv_rs_keys"}});
    // In the composite key d is the column paired with the identity, so it is expected along with
    // a and b. The blank before the name makes the match begin at a whole word.
    for (const char* column : {"a", "b", "d"})
        EXPECT_NE(std::string::npos,
                  script.find(std::string(" ") + column + " BIGINT UNSIGNED refers to a BIGINT identity"))
            << column << "\n"
            << script;
    // Two counterexamples: c belongs to the same foreign key as d but is an int paired with x, and
    // e has the right type but refers to nothing. A rule that looked at the key alone, or at the
    // type alone, would mark one of them.
    EXPECT_EQ(std::string::npos, script.find(" c BIGINT UNSIGNED refers")) << script;
    EXPECT_EQ(std::string::npos, script.find(" e BIGINT UNSIGNED refers")) << script;
    source.Execute("DROP TABLE IF EXISTS mv_rs_keys, mv_rs_idparent");
    source.Execute("DROP DATABASE IF EXISTS `mv_rs_o'q`");
}

TEST_F(TableDdl, SourceTextsParseWithTheSourceGrammarNamesIntact)
{
    for (const char* dsn : {"mv_pg", "mv_mysql", "mv_sqlite"})
    {
        SCOPED_TRACE(dsn);
        ASSERT_EQ("", MvTest::EnsureSourceFixture(dsn));
        IMVDBPtr<CODBCDatabaseSession> session = rs::Session(dsn);
        const std::vector<Statement> all = SourceScripts(session.Get(), "POSTGRESQL", Sets(dsn));
        // Guards against an empty loop: with no statements the checks below would pass without
        // having looked at anything. At least eleven are required.
        ASSERT_LT(10u, all.size());
        // The same session serves as source and target, because this test stops after parsing and
        // never calls Convert. The converter gets an empty settings text.
        IMVDBPtr<IMVDBSQLConverter2> converter = rs::Prepared(session.Get(), session.Get(), "");
        ASSERT_TRUE(converter);
        for (const Statement& each : all)
        {
            const std::string& statement = each.text;
            ASSERT_EQ(0, converter->set_SourceQuery(statement.c_str()));
            // A failed parse is recorded and the loop goes on, so one run lists all the statements
            // that do not parse.
            EXPECT_EQ(0, converter->Parse()) << statement << rs::LastError(converter.Get());
            std::string xml;
            converter->get_SourceXMLQuery(xml);
            // The smart pointer frees the document also when the ASSERT below returns.
            // XML_PARSE_HUGE lifts the parser's built-in limits on depth and size, which the tree
            // of a long statement could reach, and XML_PARSE_NONET keeps it off the network.
            std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> tree(
                xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_HUGE),
                xmlFreeDoc);
            ASSERT_TRUE(tree) << xml.substr(0, 300);
            // The tree's tokens and spaces are the text byte for byte; no part was skipped.
            xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(tree.get()));
            // xmlNodeGetContent joins the text of all nodes below the root and drops the tags.
            // Equality therefore also fails when a blank is lost or a token is written twice.
            EXPECT_EQ(statement, std::string(reinterpret_cast<const char*>(content)));
            // The text was allocated by libxml2 for the caller, so it goes back through xmlFree;
            // the string built above is a copy.
            xmlFree(content);
            // A return of 0 from Parse is not taken as enough: the tree must not contain an
            // element or text with "_error" in it either.
            EXPECT_EQ(std::string::npos, xml.find("_error")) << statement;
        }
    }
}

namespace
{

// The source scripts of a schema's sequences, as the run gives them: each object's body through
// the script stylesheet.
std::vector<Statement> SequenceScripts(CODBCDatabaseSession* session, const std::string& schema)
{
    // Lists the schema's sequences and turns each one's XML description into a source statement.
    // Failures are recorded and the loop goes on, so the caller checks the number of statements
    // before it relies on them.
    std::vector<Statement> statements;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    EXPECT_EQ(0, session->get_Objects(5, "", schema.c_str(), "%", list.GetAddressOf(), 1 | 16));
    // One transformer serves all the objects, hence the Reset before each input in the loop.
    std::shared_ptr<xml::XMLTransformer> transformer = session->GetSQLScriptTransformer();
    for (;;)
    {
        // Declared inside the loop, so each pass starts with an empty pointer to be filled. The
        // loop ends when the list could not be had, when get_Next answers with something other
        // than 0, or when it gives no object.
        IMVDBPtr<IMVDBObjectInfo> sequence;
        if (!list || list->get_Next(sequence.GetAddressOf()) != 0 || !sequence)
            break;
        std::string body;
        EXPECT_EQ(0, sequence->get_BodyXML(body));
        transformer->Reset();
        EXPECT_TRUE(transformer->LoadInput(body, ""));
        EXPECT_TRUE(transformer->Transform({MakeDatabaseInfoExtension(session)}));
        std::string id;
        ::GetParam<IMVDBObjectInfo, std::string>(sequence.Get(), "ObjectID", &id);
        // The text goes together with the id of its object, the pair that Converted receives for
        // each statement.
        statements.push_back({transformer->GetResult(), id});
    }
    return statements;
}

// The lasting properties of each sequence in one line. The start value is not among them: a
// converted sequence may begin where the source would go on, so it can differ although the
// sequence behaves the same.
const char* const kSequenceFacts =
    "SELECT sequencename || ' ' || min_value || ' ' || max_value || ' ' || increment_by || ' ' || cycle"
    " FROM pg_sequences WHERE schemaname = 'mv_rs_seq' ORDER BY 1";

} // namespace

TEST_F(TableDdl, SequencesGoOnFromTheSourceOnPostgreSqlAndMariaDb)
{
    MvTest::CTestConnection source;
    ASSERT_EQ("", source.Connect("mv_pg"));
    source.Execute("DROP SCHEMA IF EXISTS mv_rs_seq CASCADE");
    // The calls put the sequences in different positions. s_used gives 1 and 6, so 11 is next;
    // s_desc gives 10, so 8 is next. s_full gives 1 and 3 and s_empty gives 0 and -1, after which
    // neither has a value left.
    for (const char* statement :
         {"CREATE SCHEMA mv_rs_seq", "CREATE SEQUENCE mv_rs_seq.s_used INCREMENT BY 5",
          "CREATE SEQUENCE mv_rs_seq.s_desc INCREMENT BY -2 MINVALUE -100 MAXVALUE 10 START WITH 10",
          "CREATE SEQUENCE mv_rs_seq.s_big START WITH 3000000000 CACHE 20",
          "CREATE SEQUENCE mv_rs_seq.s_cycle MINVALUE 1 MAXVALUE 3 CYCLE",
          "CREATE SEQUENCE mv_rs_seq.\"Odd Seq\" START WITH 7",
          "SELECT nextval('mv_rs_seq.s_used'), nextval('mv_rs_seq.s_used'), nextval('mv_rs_seq.s_desc')",
          // Run out without cycling, upwards and downwards: the next call fails.
          "CREATE SEQUENCE mv_rs_seq.s_full MINVALUE 1 MAXVALUE 3 INCREMENT BY 2",
          "CREATE SEQUENCE mv_rs_seq.s_empty INCREMENT BY -1 MINVALUE -1 MAXVALUE 0 START WITH 0",
          "SELECT nextval('mv_rs_seq.s_full'), nextval('mv_rs_seq.s_full'), nextval('mv_rs_seq.s_empty'),"
          " nextval('mv_rs_seq.s_empty')",
          // Set back without being called: the set value comes next, not the start.
          "CREATE SEQUENCE mv_rs_seq.s_reset", "SELECT setval('mv_rs_seq.s_reset', 40, false)"})
        ASSERT_EQ("", source.Execute(statement)) << statement;
    IMVDBPtr<CODBCDatabaseSession> from = rs::Session("mv_pg");
    // The statements have to be read before the source's own sequences are called further down,
    // since each nextval there moves the position that the scripts carry over.
    const std::vector<Statement> statements = SequenceScripts(from.Get(), "mv_rs_seq");
    ASSERT_EQ(8u, statements.size());
    const std::string facts = Rows(source, kSequenceFacts);
    // Running this query advances all six sequences, so it can be compared with kNext just once
    // per database. The two sequences that have run out are not in it, as their error would make
    // the whole query fail.
    const std::string next =
        "SELECT nextval('mv_rs_seq.s_used') || ' ' || nextval('mv_rs_seq.s_desc') || ' ' ||"
        " nextval('mv_rs_seq.s_big') || ' ' || nextval('mv_rs_seq.s_cycle') || ' ' ||"
        " nextval('mv_rs_seq.\"Odd Seq\"') || ' ' || nextval('mv_rs_seq.s_reset')";
    const char* const kNext = "11 8 3000000000 1 7 40";
    // Each run-out sequence fails its next call on a server, with the server's message.
    const auto runOut =
        [](MvTest::CTestConnection& connection, const std::string& call, const std::string& end)
    {
        std::string messages;
        for (const char* name : {"s_full", "s_empty"})
        {
            // Value hands back the server's message when the call fails. PostgreSQL speaks of the
            // maximum or minimum value reached, MariaDB of a sequence that has run out. Anything
            // else, such as a number, goes into the result as it is, so a failing comparison shows
            // what the sequence gave.
            std::string value = Value(connection, "SELECT " + call + name + end);
            messages += std::string(name) + ": " +
                        (value.find("maximum value") != std::string::npos ||
                                 value.find("minimum value") != std::string::npos ||
                                 value.find("run out") != std::string::npos
                             ? "ran out"
                             : value) +
                        "\n";
        }
        return messages;
    };
    const std::string ranOut = "s_full: ran out\ns_empty: ran out\n";
    {
        IMVDBPtr<CODBCDatabaseSession> to = rs::Session("mv_pg");
        IMVDBPtr<IMVDBSQLConverter2> converter = rs::Prepared(from.Get(), to.Get(), rs::Settings());
        ASSERT_TRUE(converter);
        const std::string script = Converted(converter.Get(), statements);
        FreshDatabase db("mv_pg", "mv_rules_seq");
        ASSERT_EQ("", db.Fresh().Execute("CREATE SCHEMA mv_rs_seq"));
        const ClientRun run = RunClient("mv_pg", db.Name(), script);
        ASSERT_EQ(0, run.status) << run.output << "\n" << script;
        // Compared with the facts read from the source earlier, so limits, step and cycling agree
        // for all eight sequences, including those that have run out.
        EXPECT_EQ(facts, Rows(db.Fresh(), kSequenceFacts)) << script;
        EXPECT_EQ(kNext, Value(db.Fresh(), next)) << script;
        EXPECT_EQ(ranOut, runOut(db.Fresh(), "nextval('mv_rs_seq.", "')")) << script;
    }
    // The source is asked the same question after the script was made and run. This shows that the
    // expected numbers are what the source itself gives next, and not just what the conversion
    // produces.
    EXPECT_EQ(kNext, Value(source, next));
    EXPECT_EQ(ranOut, runOut(source, "nextval('mv_rs_seq.", "')"));
    {
        IMVDBPtr<CODBCDatabaseSession> to = rs::Session("mv_mysql");
        IMVDBPtr<IMVDBSQLConverter2> converter = rs::Prepared(from.Get(), to.Get(), rs::Settings());
        ASSERT_TRUE(converter);
        // The server is MariaDB (10.3 or later), which has sequences: they go on there too.
        const std::string script = Converted(converter.Get(), statements);
        FreshDatabase db("mv_mysql", "mv_rules_seq");
        const ClientRun run = RunClient("mv_mysql", db.Name(), script);
        ASSERT_EQ(0, run.status) << run.output << "\n" << script;
        // The names stand without a schema, and the one with a blank is in backquotes. The
        // expected text is the one PostgreSQL gave, so both targets go on from the same values.
        EXPECT_EQ(kNext,
                  Value(db.Fresh(), "SELECT concat_ws(' ', nextval(s_used), nextval(s_desc), nextval(s_big), "
                                    "nextval(s_cycle), nextval(`Odd Seq`), nextval(s_reset))"))
            << script;
        EXPECT_EQ(ranOut, runOut(db.Fresh(), "nextval(", ")")) << script;
        // In MariaDB a sequence can be read like a table, which shows its settings without
        // advancing it. The cell has the lower limit, the upper limit, the step and 0 for no
        // cycling.
        EXPECT_EQ("-100 10 -2 0", Value(db.Fresh(), "SELECT concat_ws(' ', minimum_value, maximum_value, "
                                                    "increment, cycle_option) FROM s_desc"));
    }
    source.Execute("DROP SCHEMA IF EXISTS mv_rs_seq CASCADE");
}

namespace
{

// SQLite's catalog of the fixture tables of a database file: columns (name, nullability, key
// position), foreign keys with their rules, and indexes by table, uniqueness, origin and columns.
// A key column's nullability and an index column's order are left out: SQLite lets key columns
// hold NULL where the target's keys do not, and its driver reports no index order. A UNIQUE the
// driver lists only as an index comes back as a unique index.
std::string SqliteCatalog(const std::string& file)
{
    const std::string sql =
        "SELECT m.name, p.name, CASE WHEN p.pk > 0 THEN '' ELSE p.\"notnull\" END, p.pk FROM sqlite_master m"
        " JOIN pragma_table_info(m.name) p"
        " WHERE m.type = 'table' AND m.name LIKE 'fx%' ORDER BY 1, p.cid;"
        "SELECT m.name, f.\"table\", f.\"from\", f.\"to\", f.on_update, f.on_delete FROM sqlite_master m"
        " JOIN pragma_foreign_key_list(m.name) f WHERE m.type = 'table' AND m.name LIKE 'fx%' ORDER BY 1, 2, "
        "3;"
        "SELECT m.name, i.\"unique\", CASE i.origin WHEN 'u' THEN 'c' ELSE i.origin END, (SELECT "
        "group_concat(c.name, ',') FROM"
        " pragma_index_xinfo(i.name) c WHERE c.key = 1) FROM sqlite_master m JOIN pragma_index_list(m.name) i"
        " WHERE m.type = 'table' AND m.name LIKE 'fx%' ORDER BY 1, 2, 3, 4;";
    // Goes through the command-line client, as it can open any file by its path; that way the
    // fixture's file and the new one are read in exactly the same manner.
    ClientRun run = RunClient("sqlite", file, sql);
    EXPECT_EQ(0, run.status) << run.output;
    return run.output;
}

} // namespace

TEST_F(TableDdl, AnsiDdlRunsInSqlite)
{
    // The standard's DDL of the SQLite fixture recreates its columns, keys with their rules and
    // indexes in a fresh SQLite database: keys and checks stand inside CREATE TABLE.
    ASSERT_EQ("", MvTest::EnsureSourceFixture("mv_sqlite"));
    IMVDBPtr<CODBCDatabaseSession> from = rs::Session("mv_sqlite");
    // The ANSI target is a description without a server. SQLite merely serves to run the
    // standard's text.
    IMVDBPtr<IMVDBDatabaseInfo2> ansi(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(11, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)));
    const std::vector<Statement> statements = SourceScripts(from.Get(), "ANSI", Sets("mv_sqlite"));
    IMVDBPtr<IMVDBSQLConverter2> converter = rs::Prepared(from.Get(), ansi.Get(), rs::Settings());
    ASSERT_TRUE(converter);
    const std::string script = Converted(converter.Get(), statements);
    // SQLite's ALTER TABLE cannot add a foreign key to an existing table, so such a statement
    // would stop the run below.
    EXPECT_EQ(std::string::npos, script.find("ALTER TABLE")) << script;

    MvTest::CTestConnection lite;
    ASSERT_EQ("", lite.Connect("mv_sqlite"));
    // Asks the open connection for the path of its main database file, because the catalog query
    // needs a file and not a data source name.
    const std::string source = Value(lite, "SELECT file FROM pragma_database_list WHERE name = 'main'");
    char pattern[] = "/tmp/mv_rules_ansi.XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string fresh = dir + "/fresh.db";
    // The file does not exist yet; the client creates it in the new folder on this first run, and
    // the second run finds its tables there.
    const ClientRun run = RunClient("sqlite", fresh, script);
    ASSERT_EQ(0, run.status) << run.output << "\n" << script;
    // The drop scripts let it run again.
    const ClientRun again = RunClient("sqlite", fresh, script);
    EXPECT_EQ(0, again.status) << again.output;
    EXPECT_EQ("", MvTest::CatalogDifference(SqliteCatalog(source), SqliteCatalog(fresh))) << script;
    std::system(("rm -rf " + dir).c_str());
}

namespace
{

// Every type of the PostgreSQL and MySQL source catalogs, one column each; c_left_out is the
// column the project excludes.
const char* const kPgEveryType[] = {
    "DROP SCHEMA IF EXISTS mv_rs_all CASCADE",
    "CREATE SCHEMA mv_rs_all",
    "CREATE TABLE mv_rs_all.every_type (id serial PRIMARY KEY, c_char char(5), c_varchar varchar(20),"
    " c_text text, c_bytea bytea, c_xml xml, c_decimal decimal(6,2), c_numeric numeric(12,3),"
    " c_bool boolean, c_bit bit(3), c_varbit varbit(8), c_small smallint, c_int integer, c_big bigint,"
    " c_real real, c_double double precision, c_money money, c_date date, c_ts timestamp(3),"
    " c_tstz timestamptz, c_time time(2), c_timetz timetz, c_interval interval, c_uuid uuid, c_oid oid,"
    " c_intarr integer[], c_chararr char(3)[], c_vcarr varchar(10)[], c_numarr numeric(5,2)[],"
    " c_bitarr bit(2)[], c_varbitarr varbit(4)[], c_tsarr timestamp[], c_timearr time[], c_left_out text)",
    "CREATE TABLE mv_rs_all.big_serial (id bigserial PRIMARY KEY, v smallint)",
};

// c_timestamp says NULL outright, since MariaDB can give a bare TIMESTAMP column an implied NOT
// NULL, a default and an update rule, which have nothing to do with the type being tested.
const char* const kMyEveryType[] = {
    "DROP TABLE IF EXISTS mv_rs_all",
    "CREATE TABLE mv_rs_all (id int AUTO_INCREMENT PRIMARY KEY, c_char char(5), c_varchar varchar(20),"
    " c_tinytext tinytext, c_text text, c_mediumtext mediumtext, c_longtext longtext,"
    " c_nchar national char(4), c_nvarchar national varchar(12), c_binary binary(4),"
    " c_varbinary varbinary(16), c_tinyblob tinyblob, c_blob blob, c_mediumblob mediumblob,"
    " c_longblob longblob, c_decimal decimal(6,2), c_numeric numeric(12,3), c_bit bit(5),"
    " c_bool boolean, c_tinyint tinyint, c_small smallint, c_medium mediumint, c_int int, c_big bigint,"
    " c_float float, c_double double, c_date date, c_time time, c_datetime datetime(3),"
    " c_timestamp timestamp NULL, c_left_out text)",
};

// Each column's full type in a target database: format_type on PostgreSQL, COLUMN_TYPE on MySQL.
std::map<std::string, std::string> ColumnTypes(MvTest::CTestConnection& connection, bool pg,
                                               const std::string& table)
{
    std::vector<MvTest::TestRow> rows;
    // format_type turns the type and its modifier into the full spelling, for example
    // numeric(6,2). Positions above 0 leave out the system columns, and dropped columns stay in
    // pg_attribute, so they are filtered as well. On PostgreSQL the table name may carry a schema,
    // and the cast to regclass makes the query fail if there is no such table.
    const std::string sql =
        pg ? "SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_catalog.pg_attribute a"
             " WHERE a.attrelid = '" +
                 table + "'::regclass AND a.attnum > 0 AND NOT a.attisdropped"
           : "SELECT COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA ="
             " DATABASE() AND TABLE_NAME = '" +
                 table + "'";
    EXPECT_EQ("", connection.QueryRows(sql, rows)) << sql;
    std::map<std::string, std::string> types;
    for (const MvTest::TestRow& row : rows)
        if (row.size() == 2 && row[0] && row[1])
            types[*row[0]] = *row[1];
    return types;
}

} // namespace

TEST_F(TableDdl, EveryCatalogTypeReachesItsTargetType)
{
    MvTest::CTestConnection pgSource;
    ASSERT_EQ("", pgSource.Connect("mv_pg"));
    for (const char* statement : kPgEveryType)
        ASSERT_EQ("", pgSource.Execute(statement)) << statement;
    MvTest::CTestConnection mySource;
    ASSERT_EQ("", mySource.Connect("mv_mysql"));
    for (const char* statement : kMyEveryType)
        ASSERT_EQ("", mySource.Execute(statement)) << statement;
    const std::string pgProject =
        "<DatabaseInfo><SelectedObjects><Tables><Table schema=\"mv_rs_all\" name=\"every_type\">"
        "<Columns><Column name=\"c_left_out\" export=\"No\"/></Columns></Table></Tables></SelectedObjects>"
        "</DatabaseInfo>";
    // Made from the PostgreSQL project by changing the table's attributes: no schema, and
    // mv_rs_all as the table's name. The text searched for must stay letter for letter as in
    // pgProject, as otherwise find gives npos and replace throws std::out_of_range.
    std::string myProject = pgProject;
    myProject.replace(myProject.find(" schema=\"mv_rs_all\" name=\"every_type\""),
                      std::strlen(" schema=\"mv_rs_all\" name=\"every_type\""),
                      " schema=\"\" name=\"mv_rs_all\"");
    // Each column's type in the target, by direction: a type the direction's mapping keeps or
    // widens; the arrays MySQL lacks become long text, money its text with the currency's signs
    // (flagged).
    const std::map<std::string, std::string> pgToMy = {{"id", "int(11)"},
                                                       {"c_char", "char(5)"},
                                                       {"c_varchar", "varchar(20)"},
                                                       {"c_text", "longtext"},
                                                       {"c_bytea", "longblob"},
                                                       {"c_xml", "longtext"},
                                                       {"c_decimal", "decimal(6,2)"},
                                                       {"c_numeric", "decimal(12,3)"},
                                                       {"c_bool", "tinyint(1)"},
                                                       {"c_small", "smallint(6)"},
                                                       {"c_int", "int(11)"},
                                                       {"c_big", "bigint(20)"},
                                                       {"c_double", "double"},
                                                       {"c_money", "varchar(40)"},
                                                       {"c_date", "date"},
                                                       {"c_ts", "datetime(3)"},
                                                       {"c_tstz", "datetime(6)"},
                                                       {"c_time", "time(2)"},
                                                       {"c_interval", "varchar(100)"},
                                                       {"c_uuid", "char(36)"},
                                                       {"c_intarr", "longtext"},
                                                       {"c_chararr", "longtext"},
                                                       {"c_vcarr", "longtext"},
                                                       {"c_numarr", "longtext"},
                                                       {"c_bitarr", "longtext"},
                                                       {"c_varbitarr", "longtext"}};
    // Spelled as format_type writes them, so varchar(20) is expected as character varying(20). The
    // loop below goes through this map, so a source column without an entry, such as c_ts or
    // c_time, is created but its type is not compared.
    const std::map<std::string, std::string> pgToPg = {{"id", "integer"},
                                                       {"c_char", "character(5)"},
                                                       {"c_varchar", "character varying(20)"},
                                                       {"c_text", "text"},
                                                       {"c_bytea", "bytea"},
                                                       {"c_xml", "xml"},
                                                       {"c_decimal", "numeric(6,2)"},
                                                       {"c_numeric", "numeric(12,3)"},
                                                       {"c_bool", "boolean"},
                                                       {"c_bit", "bit(3)"},
                                                       {"c_varbit", "bit varying(8)"},
                                                       {"c_small", "smallint"},
                                                       {"c_int", "integer"},
                                                       {"c_big", "bigint"},
                                                       {"c_real", "real"},
                                                       {"c_double", "double precision"},
                                                       {"c_money", "money"},
                                                       {"c_date", "date"},
                                                       {"c_tstz", "timestamp with time zone"},
                                                       {"c_timetz", "time with time zone"},
                                                       {"c_interval", "interval"},
                                                       {"c_uuid", "uuid"},
                                                       {"c_oid", "oid"},
                                                       {"c_intarr", "integer[]"},
                                                       {"c_chararr", "character(3)[]"},
                                                       {"c_vcarr", "character varying(10)[]"},
                                                       {"c_numarr", "numeric(5,2)[]"},
                                                       {"c_bitarr", "bit(2)[]"},
                                                       {"c_varbitarr", "bit varying(4)[]"}};
    // TINYTEXT and TEXT keep their limits of 255 and 65535 as varchar sizes, while MEDIUMTEXT,
    // with up to 16777215 bytes, is beyond the 10485760 that PostgreSQL allows for varchar and
    // becomes text. PostgreSQL has no one-byte integer, so c_bool and c_tinyint are smallint.
    const std::map<std::string, std::string> myToPg = {{"id", "integer"},
                                                       {"c_char", "character varying(5)"},
                                                       {"c_varchar", "character varying(20)"},
                                                       {"c_tinytext", "character varying(255)"},
                                                       {"c_text", "character varying(65535)"},
                                                       {"c_mediumtext", "text"},
                                                       {"c_longtext", "text"},
                                                       {"c_nchar", "character varying(4)"},
                                                       {"c_nvarchar", "character varying(12)"},
                                                       {"c_binary", "bytea"},
                                                       {"c_varbinary", "bytea"},
                                                       {"c_tinyblob", "bytea"},
                                                       {"c_blob", "bytea"},
                                                       {"c_mediumblob", "bytea"},
                                                       {"c_longblob", "bytea"},
                                                       {"c_decimal", "numeric(6,2)"},
                                                       {"c_numeric", "numeric(12,3)"},
                                                       {"c_bool", "smallint"},
                                                       {"c_tinyint", "smallint"},
                                                       {"c_small", "smallint"},
                                                       {"c_medium", "integer"},
                                                       {"c_int", "integer"},
                                                       {"c_big", "bigint"},
                                                       {"c_float", "double precision"},
                                                       {"c_double", "double precision"},
                                                       {"c_date", "date"},
                                                       {"c_time", "time without time zone"},
                                                       {"c_datetime", "timestamp without time zone"},
                                                       {"c_timestamp", "timestamp without time zone"}};
    // Some types come back under another name because the server treats them as aliases: numeric
    // as decimal, boolean as tinyint(1), and the national types as char and varchar, since
    // COLUMN_TYPE does not show the character set. Widths such as tinyint(4) are the server's
    // defaults.
    const std::map<std::string, std::string> myToMy = {{"id", "int(11)"},
                                                       {"c_char", "char(5)"},
                                                       {"c_varchar", "varchar(20)"},
                                                       {"c_tinytext", "tinytext"},
                                                       {"c_text", "text"},
                                                       {"c_mediumtext", "mediumtext"},
                                                       {"c_longtext", "longtext"},
                                                       {"c_nchar", "char(4)"},
                                                       {"c_nvarchar", "varchar(12)"},
                                                       {"c_binary", "binary(4)"},
                                                       {"c_varbinary", "varbinary(16)"},
                                                       {"c_tinyblob", "tinyblob"},
                                                       {"c_blob", "blob"},
                                                       {"c_mediumblob", "mediumblob"},
                                                       {"c_longblob", "longblob"},
                                                       {"c_decimal", "decimal(6,2)"},
                                                       {"c_numeric", "decimal(12,3)"},
                                                       {"c_bool", "tinyint(1)"},
                                                       {"c_tinyint", "tinyint(4)"},
                                                       {"c_small", "smallint(6)"},
                                                       {"c_medium", "mediumint(9)"},
                                                       {"c_int", "int(11)"},
                                                       {"c_big", "bigint(20)"},
                                                       {"c_float", "float"},
                                                       {"c_double", "double"},
                                                       {"c_date", "date"},
                                                       {"c_time", "time"},
                                                       {"c_datetime", "datetime(3)"}};
    // The four pairings of the two servers. The expected types are pointers to the local maps
    // above, which outlive the loop.
    struct Direction
    {
        const char* source;
        const char* target;
        const std::map<std::string, std::string>* expected;
    } directions[] = {{"mv_pg", "mv_mysql", &pgToMy},
                      {"mv_pg", "mv_pg", &pgToPg},
                      {"mv_mysql", "mv_pg", &myToPg},
                      {"mv_mysql", "mv_mysql", &myToMy}};
    for (const Direction& d : directions)
    {
        SCOPED_TRACE(std::string(d.source) + " to " + d.target);
        const bool fromPg = std::string(d.source) == "mv_pg";
        const bool toPg = std::string(d.target) == "mv_pg";
        // Both the project and the set follow the source: on PostgreSQL mv_rs_all is a schema
        // holding two tables, on MySQL it is the table itself.
        const std::string script =
            Script(d.source, d.target, {}, fromPg ? pgProject : myProject,
                   fromPg ? std::vector<std::pair<std::string, std::string>>{{"mv_rs_all", "%"}}
                          : std::vector<std::pair<std::string, std::string>>{{"%", "mv_rs_all"}});
        FreshDatabase db(d.target, "mv_rules_all");
        // The schema stays in the names only between two PostgreSQL servers. MySQL has none to
        // keep, and a table coming from MySQL brings none along.
        if (toPg && fromPg)
        {
            ASSERT_EQ("", db.Fresh().Execute("CREATE SCHEMA mv_rs_all"));
        }
        const ClientRun run = RunClient(d.target, db.Name(), script);
        ASSERT_EQ(0, run.status) << run.output << "\n" << script;
        // The three possible names: mv_rs_all.every_type from PostgreSQL to PostgreSQL, every_type
        // from PostgreSQL to MySQL, and mv_rs_all for a table that came from MySQL.
        const std::string table = fromPg ? (toPg ? "mv_rs_all.every_type" : "every_type") : "mv_rs_all";
        // Not const, because the loop below reads it with the index operator, which adds an empty
        // text for a missing column. A lost column is then reported as a type mismatch with its
        // name.
        std::map<std::string, std::string> types = ColumnTypes(db.Fresh(), toPg, table);
        // Has to come before the loop, which can add entries to the map.
        EXPECT_EQ(0u, types.count("c_left_out")) << script;
        for (const auto& [column, type] : *d.expected)
            EXPECT_EQ(type, types[column]) << column << "\n" << script;
        if (fromPg && !toPg)
        {
            // The widest money and the longest interval text come back whole.
            const std::string money = "-92233720368547758.08";
            // The lowest interval PostgreSQL can hold: 178956970 years and 8 months are 2147483648
            // months, the days are the 32-bit minimum as well, and the time is the 64-bit minimum
            // in microseconds. The text has 66 characters and fits varchar(100); the money value
            // above, with 21, fits varchar(40).
            const std::string interval = "-178956970 years -8 mons -2147483648 days -2562047788:00:54.775808";
            ASSERT_EQ("", db.Fresh().Execute("INSERT INTO every_type (id, c_money, c_interval) VALUES (1, " +
                                             money + ", '" + interval + "')"));
            std::vector<MvTest::TestRow> rows;
            ASSERT_EQ("", db.Fresh().QueryRows("SELECT c_money, c_interval FROM every_type", rows));
            ASSERT_EQ(1u, rows.size());
            // Both cells are checked for null before they are dereferenced below; a failed EXPECT
            // would let the test go on and read a missing value.
            ASSERT_TRUE(rows[0][0] && rows[0][1]);
            EXPECT_EQ(money, *rows[0][0]);
            EXPECT_EQ(interval, *rows[0][1]);
        }
    }
    // The source objects are removed after all four directions, as each of them is read twice.
    // Both lists of setup statements begin with the same drop, which covers a run that ended
    // before this point.
    pgSource.Execute("DROP SCHEMA IF EXISTS mv_rs_all CASCADE");
    mySource.Execute("DROP TABLE IF EXISTS mv_rs_all");
}
