// Same-product round trips of the stored-code fixtures: the program reads each fixture, writes its
// DDL, and the run-wide import script builds it in an empty database; the two catalogs then agree
// on every object of every kind, compared through the servers' own definition texts.
#include <array>
#include <fstream>
#include <map>
#include <set>

#include "ClientScript.h"
#include "FixtureScript.h"
#include "OwnName.h"
#include "OwnPgDatabase.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ExitForTotals;
using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;

// kind -> object -> its definition as the server prints it.
using Snapshot = std::map<std::string, std::map<std::string, std::string>>;

// Reads (kind, name, definition) rows into the snapshot.
std::string AddRows(MvTest::CTestConnection& connection, const std::string& kind, const std::string& sql,
                    Snapshot& snapshot)
{
    std::vector<MvTest::TestRow> rows;
    const std::string failure = connection.QueryRows(sql, rows);
    if (!failure.empty())
        return kind + ": " + failure;
    for (const auto& row : rows)
        snapshot[kind][row.at(0).value_or("")] = row.size() > 1 ? row[1].value_or("NULL") : "";
    return std::string();
}

// The PostgreSQL schema's objects: tables with their column types, views, materialized views,
// indexes, routines, aggregates, triggers, sequences, domains, enums and composite types.
std::string PgSnapshot(MvTest::CTestConnection& connection, const std::string& schema, Snapshot& snapshot)
{
    const std::string in = "n.nspname = '" + schema + "'";
    const std::vector<std::pair<std::string, std::string>> queries = {
        {"table",
         "select c.relname, string_agg(a.attname || case when a.attnotnull then ' not null' else '' "
         "end, ', ' order by a.attnum) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
         "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped where "
         "c.relkind = 'r' and " +
             in + " group by c.relname"},
        // The types of columns of a domain, enum or composite type are the table reader's to keep and
        // are not compared here.
        {"column",
         "select c.relname || '.' || a.attname, format_type(a.atttypid, a.atttypmod) from pg_class c "
         "join pg_namespace n on n.oid = c.relnamespace join pg_attribute a on a.attrelid = c.oid "
         "and a.attnum > 0 and not a.attisdropped join pg_type t on t.oid = a.atttypid where "
         "c.relkind = 'r' and t.typnamespace = 'pg_catalog'::regnamespace and " +
             in},
        {"view", "select c.relname, pg_get_viewdef(c.oid) from pg_class c join pg_namespace n on n.oid = "
                 "c.relnamespace where c.relkind = 'v' and " +
                     in},
        {"materialized view", "select c.relname, pg_get_viewdef(c.oid) from pg_class c join pg_namespace n "
                              "on n.oid = c.relnamespace where c.relkind = 'm' and " +
                                  in},
        {"index", "select indexname, indexdef from pg_indexes n where n.schemaname = '" + schema + "'"},
        // A function in C or internal reaches no target: the run names it as not converted.
        {"routine", "select p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')', "
                    "pg_get_functiondef(p.oid) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                    "join pg_language l on l.oid = p.prolang where p.prokind in ('f', 'p') and l.lanname not "
                    "in ('c', 'internal') and " +
                        in},
        {"aggregate",
         "select p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')', "
         "a.aggtransfn::regproc::text || ' ' || format_type(a.aggtranstype, null) || ' ' || "
         "coalesce(a.agginitval, '') from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
         "join pg_aggregate a on a.aggfnoid = p.oid where " +
             in},
        {"trigger", "select c.relname || '.' || t.tgname, pg_get_triggerdef(t.oid) from pg_trigger t join "
                    "pg_class c on c.oid = t.tgrelid join pg_namespace n on n.oid = c.relnamespace where not "
                    "t.tgisinternal and " +
                        in},
        // The value a sequence gives next, not how it got there.
        {"sequence",
         "select sequencename, data_type::text || ' ' || min_value || ' ' || max_value || ' ' || "
         "increment_by || ' ' || cycle || ' ' || coalesce(last_value + increment_by, start_value) "
         "from pg_sequences n where n.schemaname = '" +
             schema + "'"},
        {"type",
         "select t.typname, t.typtype::text || ' ' || case t.typtype when 'd' then "
         "format_type(t.typbasetype, "
         "t.typtypmod) || case when t.typnotnull then ' not null' else '' end || coalesce((select ' ' "
         "|| string_agg(pg_get_constraintdef(k.oid), ' ' order by k.conname) from pg_constraint k "
         "where k.contypid = t.oid), '') when 'e' then (select string_agg(e.enumlabel, ',' order by "
         "e.enumsortorder) from pg_enum e where e.enumtypid = t.oid) else (select string_agg(a.attname "
         "|| ' ' || format_type(a.atttypid, a.atttypmod), ', ' order by a.attnum) from pg_attribute "
         "a where a.attrelid = t.typrelid) end from pg_type t join pg_namespace n on n.oid = "
         "t.typnamespace where " +
             in +
             " and (t.typtype in ('d', 'e') or (t.typtype = 'c' and (select relkind from pg_class "
             "where oid = t.typrelid) = 'c'))"},
    };
    for (const auto& query : queries)
    {
        const std::string failure = AddRows(connection, query.first, query.second, snapshot);
        if (!failure.empty())
            return failure;
    }
    return std::string();
}

// The MariaDB database's objects named with the prefix: tables with their column types, views,
// routines, triggers and events, as information_schema gives them without the database's name.
std::string MySqlSnapshot(MvTest::CTestConnection& connection, const std::string& database,
                          const std::string& prefix, Snapshot& snapshot)
{
    const std::string in = " = '" + database + "'";
    const std::string like = " like '" + prefix + "%'";
    const std::vector<std::pair<std::string, std::string>> queries = {
        {"table",
         "select table_name, group_concat(concat(column_name, ' ', column_type, ' ', is_nullable, ' ', "
         "coalesce(column_default, ''), ' ', extra) order by ordinal_position) from "
         "information_schema.columns where table_schema" +
             in + " and table_name" + like +
             " and table_name in (select table_name from information_schema.tables where "
             "table_type = 'BASE TABLE') group by table_name"},
        {"view", "select table_name, concat(security_type, ' ', replace(view_definition, '`" + database +
                     "`.', '')) from information_schema.views where table_schema" + in + " and table_name" +
                     like},
        {"routine",
         "select concat(routine_type, ' ', routine_name), concat(security_type, ' ', sql_data_access, "
         "' ', is_deterministic, ' ', dtd_identifier, ' ', routine_definition) from "
         "information_schema.routines where routine_schema" +
             in + " and routine_name" + like},
        {"trigger", "select trigger_name, concat(event_object_table, ' ', action_timing, ' ', "
                    "event_manipulation, ' ', action_order, ' ', action_statement) from "
                    "information_schema.triggers where trigger_schema" +
                        in + " and trigger_name" + like},
        {"event", "select event_name, concat_ws(' ', event_type, execute_at, interval_value, interval_field, "
                  "starts, ends, on_completion, status, event_comment, event_definition) from "
                  "information_schema.events where event_schema" +
                      in + " and event_name" + like},
    };
    for (const auto& query : queries)
    {
        const std::string failure = AddRows(connection, query.first, query.second, snapshot);
        if (!failure.empty())
            return failure;
    }
    // A sequence's state is in the sequence itself, the first value not cached being the one the
    // next start of the server gives.
    std::vector<MvTest::TestRow> sequences;
    std::string failure = connection.QueryRows("select table_name from information_schema.tables where "
                                               "table_type = 'SEQUENCE' and table_schema" +
                                                   in + " and table_name" + like,
                                               sequences);
    for (const auto& row : sequences)
        if (failure.empty())
            failure = AddRows(connection, "sequence",
                              "select '" + row.at(0).value_or("") +
                                  "', concat_ws(' ', minimum_value, maximum_value, increment, cache_size, "
                                  "cycle_option, next_not_cached_value) from `" +
                                  database + "`.`" + row.at(0).value_or("") + "`",
                              snapshot);
    return failure;
}

// "kind: n missing, n different" per kind of the source, with the objects named.
std::string Differences(const Snapshot& source, const Snapshot& target)
{
    std::string text;
    for (const auto& kind : source)
    {
        const auto other = target.find(kind.first);
        std::string missing, different;
        int missingCount = 0, differentCount = 0;
        for (const auto& object : kind.second)
        {
            const auto found = other == target.end() ? std::map<std::string, std::string>::const_iterator()
                                                     : other->second.find(object.first);
            if (other == target.end() || found == other->second.end())
            {
                ++missingCount;
                missing += " " + object.first;
            }
            else if (found->second != object.second)
            {
                ++differentCount;
                different += "\n  " + object.first + "\n    source: " + object.second +
                             "\n    target: " + found->second;
            }
        }
        if (missingCount + differentCount > 0)
            text += kind.first + ": " + std::to_string(missingCount) + " missing" + missing + ", " +
                    std::to_string(differentCount) + " different" + different + "\n";
    }
    return text;
}

// The snapshot with "schema." taken out of every definition: the same objects in two schemas
// compare equal.
Snapshot WithoutSchema(Snapshot snapshot, const std::string& schema)
{
    const std::string qualifier = schema + ".";
    for (auto& kind : snapshot)
        for (auto& object : kind.second)
            for (size_t at = object.second.find(qualifier); at != std::string::npos;
                 at = object.second.find(qualifier, at))
                object.second.erase(at, qualifier.size());
    return snapshot;
}

// text with every "@" replaced by name.
std::string WithNames(std::string text, const std::string& name)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + name.size()))
        text.replace(at, 1, name);
    return text;
}

class CodeRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_code_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
        MvTest::CTestConnection mysql;
        if (m_mysqlTarget && mysql.Connect("mv_mysql").empty())
        {
            mysql.Execute("drop database if exists " + m_target);
            mysql.Execute("drop database if exists " + m_connected);
        }
        if (!m_dropped.empty() && (mysql.Connected() || mysql.Connect("mv_mysql").empty()))
            for (const std::string& database : m_dropped)
                mysql.Execute("drop database if exists " + database);
    }

    // The program's output for the options in "out", and the run-wide script run with "all".
    MvMigravaTest::ProgramResult MigrateAndImport(const std::vector<std::string>& options,
                                                  const std::string& passwordVariable)
    {
        std::vector<std::string> all = {"/U=" + MvTest::EnvText("MV_TEST_USER"), "/DIR=out", "/IMPS=UNIX",
                                        "/INI=" + (m_folder / "migrava.ini").string()};
        all.insert(all.end(), options.begin(), options.end());
        m_run = RunProgram(
            kBin + "/Migrava", m_folder, all,
            {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
        return RunProgram("/bin/sh", m_folder / "out", {"-c", "exec 2>&1; exec ./migrava_all.sh all"},
                          {"LANG=C", passwordVariable + "=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    }

    // The MariaDB fixture loaded into mv_test. The MariaDB tests load one fixture: one at a time (the
    // lock goes with the connection).
    void LoadMariaDb(MvTest::CTestConnection& source)
    {
        ASSERT_EQ(source.Connect("mv_mysql"), "");
        ASSERT_EQ(source.Execute("select get_lock('mv_code_objects', 600)"), "");
        ASSERT_EQ(MvTest::RunFixtureScriptWithClient("mv_mysql", "CodeObjects", "mv_test"), "");
    }

    // The PostgreSQL fixture loaded into the test's own source database, which mv_pg reaches.
    void LoadPostgreSql(MvTest::CTestConnection& source)
    {
        ASSERT_EQ(m_pgSource.Create(), "");
        ASSERT_EQ(m_pgSource.UseInDataSources(), "");
        ASSERT_EQ(source.ConnectWith(m_pgSource.ConnectionString()), "");
        ASSERT_EQ(MvTest::RunFixtureScriptWithClient("mv_pg", "CodeObjects", m_pgSource.Name), "");
        // A function in internal takes a superuser to create; the schema's owner drops it with the
        // schema.
        std::string output;
        ASSERT_EQ(0, MvTest::RunClientScript(MvTest::PsqlCommand(m_pgSource.Name, "postgres"),
                                             "CREATE FUNCTION mv_code.text_length(text) RETURNS integer "
                                             "LANGUAGE internal IMMUTABLE STRICT AS 'textlen';\n",
                                             "PGPASSWORD", &output))
            << output;
    }

    // The MariaDB lock first, as every test of both servers takes them, then the PostgreSQL fixture.
    void LockMariaDbAndLoadPostgreSql(MvTest::CTestConnection& source, MvTest::CTestConnection& mysql)
    {
        ASSERT_EQ(mysql.Connect("mv_mysql"), "");
        ASSERT_EQ(mysql.Execute("select get_lock('mv_code_objects', 600)"), "");
        LoadPostgreSql(source);
    }

    // The PostgreSQL fixture loaded, an empty target database with the fixture's schema, and the
    // target in the program's INI file.
    void PreparePostgreSql(MvTest::CTestConnection& source, MvTest::CTestConnection& target)
    {
        LoadPostgreSql(source);
        ASSERT_FALSE(HasFatalFailure());
        PreparePostgreSqlTarget(target);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(target.Execute("create schema mv_code"), "");
    }

    // An empty target database of the test's own on the PostgreSQL server, and the target in the
    // program's INI file.
    void PreparePostgreSqlTarget(MvTest::CTestConnection& target)
    {
        ASSERT_EQ(m_pgTarget.Create(), "");
        ASSERT_EQ(target.ConnectWith(m_pgTarget.ConnectionString()), "");
        std::ofstream(m_folder / "migrava.ini")
            << "[common]\nimport_system=UNIX\n[postgre]\nhost=127.0.0.1\nport="
            << MvTest::EnvText("MV_PG_PORT") << "\nuser=" << MvTest::EnvText("MV_TEST_USER")
            << "\ndatabase=" << m_pgTarget.Name << "\n";
    }

    // An empty target database on the MariaDB server (reached through mysql), and the database the
    // scripts connect to in the program's INI file: the target, or another empty one.
    void PrepareMySqlTarget(MvTest::CTestConnection& mysql, const std::string& connectTo = std::string())
    {
        m_mysqlTarget = true;
        for (const std::string& database : {m_target, connectTo})
            if (!database.empty())
            {
                ASSERT_EQ(mysql.Execute("drop database if exists " + database), "");
                ASSERT_EQ(mysql.Execute("create database " + database + " character set utf8mb4"), "");
            }
        std::ofstream(m_folder / "migrava.ini")
            << "[common]\nimport_system=UNIX\n[mysql]\nhost=127.0.0.1\nport="
            << MvTest::EnvText("MV_MYSQL_PORT") << "\nuser=" << MvTest::EnvText("MV_TEST_USER")
            << "\ndatabase=" << (connectTo.empty() ? m_target : connectTo) << "\n";
    }

    // The fixture read from schema "from" (mv_code, or public with every name written without a
    // schema) and written with /OSN into mv_sales of an empty database: every object arrives there,
    // and the views, routines and triggers reach the objects of mv_sales when they are used.
    void MovesEveryObjectIntoAnotherSchema(const std::string& from)
    {
        MvTest::CTestConnection source, target;
        if (from == "mv_code")
            LoadPostgreSql(source);
        else
        {
            ASSERT_EQ(m_pgSource.Create(), "");
            ASSERT_EQ(m_pgSource.UseInDataSources(), "");
            ASSERT_EQ(source.ConnectWith(m_pgSource.ConnectionString()), "");
            std::string script, output;
            for (const std::string& statement : MvTest::FixtureScriptStatements("mv_pg", "CodeObjects"))
                if (statement.find("SCHEMA") == std::string::npos)
                    script += statement + ";\n";
            for (size_t at = script.find("mv_code."); at != std::string::npos;
                 at = script.find("mv_code.", at))
                script.erase(at, 8);
            ASSERT_EQ(0, MvTest::RunClientScript(MvTest::PsqlCommand(m_pgSource.Name), script, "PGPASSWORD",
                                                 &output))
                << output;
        }
        ASSERT_FALSE(HasFatalFailure());
        PreparePostgreSqlTarget(target);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(target.Execute("create schema mv_sales"), "");
        std::vector<std::string> options = {"/D=mv_pg", "/TARGET=PostgreSQL", "/OSN=mv_sales"};
        for (const char* option : {"/T=", "/V=", "/SP=", "/FN=", "/TG=", "/SQ=", "/UDF="})
            options.push_back(option + from + ".%");
        const auto import = MigrateAndImport(options, "PGPASSWORD");
        // An object the target has no form for (a function in internal) is counted Failed: a warning.
        ASSERT_EQ(ExitForTotals(m_run.output), m_run.exitCode) << m_run.output;
        EXPECT_EQ(0, import.exitCode) << import.output;

        Snapshot before, after, left;
        ASSERT_EQ(PgSnapshot(source, from, before), "");
        ASSERT_EQ(PgSnapshot(target, "mv_sales", after), "");
        for (const auto& kind : before)
            EXPECT_FALSE(kind.second.empty()) << kind.first;
        EXPECT_EQ("", Differences(WithoutSchema(before, from), WithoutSchema(after, "mv_sales")))
            << m_run.output << import.output;
        // Nothing was made in the source's schema.
        ASSERT_EQ(PgSnapshot(target, from, left), "");
        for (const auto& kind : left)
            EXPECT_TRUE(kind.second.empty()) << kind.first << ": " << kind.second.begin()->first;

        // Used on both sides alike. A routine's body names what it uses at each call through the
        // caller's search path, as on the source: the session puts the schema on it.
        ASSERT_EQ(source.Execute("set search_path to " + from), "");
        ASSERT_EQ(target.Execute("set search_path to mv_sales"), "");
        for (const char* sql :
             {"select string_agg(id || ' ' || gross, ', ' order by id) from a_order_totals",
              "select string_agg(customer_id || ' ' || spread, ', ' order by customer_id) from "
              "b_quantity_spread",
              "select order_value(3, 2.5) || ' ' || sum_sq(v) from (values (2), (3)) l (v)",
              "update customers set name = name || '!' where id = 1 returning (updated_at is not null)::text",
              "insert into orders (customer_id, quantity, price) values (2, 4, 1.50) returning id",
              "select string_agg(table_name || ' ' || row_count || ' ' || (updated_at is not null), ', ') "
              "from audit_log"})
        {
            std::string was, is;
            EXPECT_EQ(source.QueryValue(sql, was), "") << sql;
            EXPECT_EQ(target.QueryValue(sql, is), "") << sql;
            EXPECT_FALSE(was.empty()) << sql;
            EXPECT_EQ(was, is) << sql;
        }
    }

    fs::path m_folder;
    MvMigravaTest::ProgramResult m_run;
    // The target database's name on either server, and the test's own PostgreSQL databases.
    const std::string m_target = MvTest::OwnName("mv_code_target");
    // Another MariaDB database the scripts connect to.
    const std::string m_connected = m_target + "_c";
    bool m_mysqlTarget = false;
    // MariaDB databases of the test's own, dropped at its end.
    std::vector<std::string> m_dropped;
    MvTest::COwnPgDatabase m_pgSource{MvTest::OwnName("mv_code")};
    MvTest::COwnPgDatabase m_pgTarget{m_target};
};

const std::vector<std::string> kPgOptions = {"/D=mv_pg",      "/T=mv_code.%",   "/V=mv_code.%",
                                             "/SP=mv_code.%", "/FN=mv_code.%",  "/TG=mv_code.%",
                                             "/SQ=mv_code.%", "/UDF=mv_code.%", "/TARGET=PostgreSQL"};

TEST_F(CodeRoundTripTest, PostgreSqlRebuildsEveryObjectOfTheFixture)
{
    MvTest::CTestConnection source, target;
    PreparePostgreSql(source, target);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> options = kPgOptions;
    options.push_back("/SN=mv_code.%");
    const auto import = MigrateAndImport(options, "PGPASSWORD");
    // An object the target has no form for is counted Failed: the run ends with a warning.
    ASSERT_EQ(1, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, import.exitCode) << import.output << ReadWhole(m_folder / "out" / "migrava_all.sh");
    EXPECT_NE(std::string::npos,
              m_run.output.find("Not read: synonym mv_code.% (the source's reader has no query for them)"))
        << m_run.output;
    // The kind stands in the structure's count line after its comma, not glued to the count before it.
    const size_t notSupported = m_run.output.find("synonyms Not supported");
    ASSERT_NE(std::string::npos, notSupported) << m_run.output;
    EXPECT_NE(std::string::npos, std::string("(,").find(m_run.output[notSupported - 1])) << m_run.output;

    Snapshot before, after;
    ASSERT_EQ(PgSnapshot(source, "mv_code", before), "");
    ASSERT_EQ(PgSnapshot(target, "mv_code", after), "");
    for (const auto& kind : before)
        EXPECT_FALSE(kind.second.empty()) << kind.first;
    EXPECT_EQ("", Differences(before, after)) << m_run.output << import.output;
    // The function in internal is read and named, not left out without a word.
    EXPECT_NE(std::string::npos, m_run.output.find("Total: 10 function(s), 9 Ok, 1 Failed")) << m_run.output;
    EXPECT_NE(std::string::npos, m_run.output.find("Not converted: text_length (function in internal)"))
        << m_run.output;
}

TEST_F(CodeRoundTripTest, PostgreSqlObjectsOfASchemaMoveIntoTheOutputSchemaAndUseTheObjectsThere)
{
    MovesEveryObjectIntoAnotherSchema("mv_code");
}

// The source wrote no schema anywhere: the names reach mv_sales through the scripts' search path.
TEST_F(CodeRoundTripTest, PostgreSqlObjectsOfPublicMoveIntoTheOutputSchemaAndUseTheObjectsThere)
{
    MovesEveryObjectIntoAnotherSchema("public");
}

// The checks and the column defaults and generated expressions of a PostgreSQL schema's tables.
std::string PgTableExpressions(MvTest::CTestConnection& connection, const std::string& schema)
{
    return connection.QueryText(
               "select c.relname, k.conname, pg_get_constraintdef(k.oid) from pg_constraint k"
               " join pg_class c on c.oid = k.conrelid where c.relnamespace = '" +
               schema + "'::regnamespace order by 1, 2") +
           connection.QueryText(
               "select c.relname, a.attname, a.attgenerated, pg_get_expr(d.adbin, d.adrelid) from"
               " pg_attrdef d join pg_class c on c.oid = d.adrelid join pg_attribute a on"
               " a.attrelid = d.adrelid and a.attnum = d.adnum where c.relnamespace = '" +
               schema + "'::regnamespace order by 1, 2");
}

class RoutineUseTest : public CodeRoundTripTest
{
protected:
    // The fixture in the test's own source database, which mv_pg reaches, and an empty target
    // database holding the fixture's schema.
    void Prepare(MvTest::CTestConnection& source, MvTest::CTestConnection& target)
    {
        ASSERT_EQ(m_pgSource.Create(), "");
        ASSERT_EQ(m_pgSource.UseInDataSources(), "");
        ASSERT_EQ(source.ConnectWith(m_pgSource.ConnectionString()), "");
        ASSERT_EQ(MvTest::RunFixtureScriptWithClient("mv_pg", "RoutineUse", m_pgSource.Name), "");
        PreparePostgreSqlTarget(target);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(target.Execute("create schema mv_ru"), "");
    }
};

// A table's check, default, generated column and index call functions the script makes before the
// table, and a default's function that reads another table comes after that table and before its
// own; functions whose bodies name a type or table of their schema without it are made in that
// schema's search path, and one that sets its own search path keeps it as a list; of two overloads
// the one the other calls comes first.
TEST_F(RoutineUseTest, TablesFindTheFunctionsTheyCallAndFunctionsTheObjectsOfTheirSchema)
{
    MvTest::CTestConnection source, target;
    Prepare(source, target);
    ASSERT_FALSE(HasFatalFailure());
    const auto import = MigrateAndImport(
        {"/D=mv_pg", "/T=mv_ru.%", "/FN=mv_ru.%", "/UDF=mv_ru.%", "/TARGET=PostgreSQL"}, "PGPASSWORD");
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    ASSERT_EQ(0, import.exitCode) << import.output << ReadWhole(m_folder / "out" / "migrava_all.sh");
    Snapshot before, after;
    ASSERT_EQ(PgSnapshot(source, "mv_ru", before), "");
    ASSERT_EQ(PgSnapshot(target, "mv_ru", after), "");
    for (const char* kind : {"table", "index", "routine", "type"})
        EXPECT_FALSE(before[kind].empty()) << kind;
    EXPECT_EQ("", Differences(before, after)) << m_run.output << import.output;
    const std::string expressions = PgTableExpressions(source, "mv_ru");
    EXPECT_NE(std::string::npos, expressions.find("CHECK (mv_ru.z_valid_code(code))")) << expressions;
    EXPECT_EQ(expressions, PgTableExpressions(target, "mv_ru"));
    // The functions without a search path of their own read their schema's objects as the caller's
    // path finds them, on both sides.
    ASSERT_EQ(source.Execute("set search_path to mv_ru, public"), "");
    ASSERT_EQ(target.Execute("set search_path to mv_ru, public"), "");
    for (const char* sql : {"select proconfig::text from pg_proc where proname = 'b_share_sum'",
                            "select string_agg(concat_ws(' ', id, code, name_key), ', ' order by id) from"
                            " mv_ru.a_items",
                            "select mv_ru.b_share_sum()", "select b_level_name(2) || ' ' || b_item_count()",
                            "select mv_ru.d_all_listed(array[1, 3]) || ' ' || mv_ru.d_in_set(4, array[4])"})
    {
        std::string was, is;
        EXPECT_EQ(source.QueryValue(sql, was), "") << sql;
        EXPECT_EQ(target.QueryValue(sql, is), "") << sql;
        EXPECT_FALSE(was.empty()) << sql;
        EXPECT_EQ(was, is) << sql;
    }
    // Made with the table's defaults and checks, new rows take them.
    EXPECT_EQ("", target.Execute("insert into mv_ru.a_items (id, name) values (3, ' Screw')"));
    EXPECT_NE("", target.Execute("insert into mv_ru.a_items (id, code) values (4, 'lower')"));
    for (MvTest::CTestConnection* side : {&source, &target})
    {
        EXPECT_EQ("", side->Execute("insert into mv_ru.a_orders (id) values (3)"));
        EXPECT_EQ("3|103|\n", side->QueryText("select id, number from mv_ru.a_orders where id = 3"));
    }
}

// Tables whose columns take a domain or an enum of the source, read without /UDF: the run stops
// before it exports anything, naming each type and the option that brings it.
TEST_F(RoutineUseTest, TablesWithoutTheirTypesStopTheRunBeforeExport)
{
    MvTest::CTestConnection source, target;
    Prepare(source, target);
    ASSERT_FALSE(HasFatalFailure());
    MigrateAndImport({"/D=mv_pg", "/T=mv_ru.%", "/FN=mv_ru.%", "/TARGET=PostgreSQL"}, "PGPASSWORD");
    EXPECT_NE(0, m_run.exitCode) << m_run.output;
    for (const char* line :
         {"\nERROR: the type mv_ru.grade (enum used by mv_ru.a_items) is not read: select it"
          " with /UDF (/UDF=mv_ru.grade) or leave its tables out",
          "\nERROR: the type mv_ru.percent (domain used by mv_ru.a_items) is not read:"})
        EXPECT_NE(std::string::npos, m_run.output.find(line)) << m_run.output;
    EXPECT_FALSE(fs::exists(m_folder / "out" / "mv_ru_a_items.sh"));
    EXPECT_FALSE(fs::exists(m_folder / "out" / "mv_ru_a_items.txt"));
}

TEST_F(CodeRoundTripTest, OneTableGetsTheRunWideScriptAndKeepsItsCapitals)
{
    MvTest::CTestConnection source, target;
    PreparePostgreSql(source, target);
    ASSERT_FALSE(HasFatalFailure());
    const auto import =
        MigrateAndImport({"/D=mv_pg", "/T=mv_code.MixedCase", "/TARGET=PostgreSQL"}, "PGPASSWORD");
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, import.exitCode) << import.output;
    const std::string rows =
        "select string_agg(concat_ws(' ', \"Id\", \"CamelName\", plain_col), ', ' order by "
        "\"Id\") from mv_code.\"MixedCase\"";
    std::string was, is;
    ASSERT_EQ(source.QueryValue(rows, was), "");
    ASSERT_EQ(target.QueryValue(rows, is), "") << import.output;
    EXPECT_EQ("1 a 2, 2", was);
    EXPECT_EQ(was, is);
}

TEST_F(CodeRoundTripTest, PostgreSqlToMySqlPutsEveryTriggerOnItsTableAndNamesWhatItCannotConvert)
{
    MvTest::CTestConnection source, mysql;
    LockMariaDbAndLoadPostgreSql(source, mysql);
    ASSERT_FALSE(HasFatalFailure());
    // MySQL has no user-defined aggregates: a view that calls one cannot come, and would stop its step.
    ASSERT_EQ(source.Execute("drop view mv_code.b_quantity_spread"), "");
    // A trigger function no trigger calls has no triggers to go into.
    ASSERT_EQ(source.Execute("create function mv_code.unused_stamp() returns trigger language plpgsql as"
                             " $$ begin return new; end $$"),
              "");
    // A table that inherits from another: its rows are its own on the target, not its parent's too.
    ASSERT_EQ(source.Execute("create table mv_code.note_base (id serial primary key, body text);"
                             " create table mv_code.note_order (order_no int) inherits (mv_code.note_base);"
                             " insert into mv_code.note_base (body) values ('base');"
                             " insert into mv_code.note_order (body, order_no) values ('child', 7)"),
              "");
    PrepareMySqlTarget(mysql);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> options = kPgOptions;
    options.back() = "/TARGET=MySQL";
    options.push_back("/GENRPT=yes");

    // One run of the script builds everything in order, the files of objects not converted
    // included.
    const auto import = MigrateAndImport(options, "MYSQL_PWD");
    // An object the target has no form for is counted Failed: the run ends with a warning.
    ASSERT_EQ(1, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, import.exitCode) << import.output << ReadWhole(m_folder / "out" / "migrava_all.sh");
    // The triggers of the function's name are numbered one after the other.
    const std::string script = ReadWhole(m_folder / "out" / "migrava_all.sh");
    for (const char* file : {"./\"touch_row2.sh\"", "./\"touch_row3.sh\"", "./\"touch_row4.sh\""})
        EXPECT_NE(std::string::npos, script.find(file)) << file << "\n" << script;
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ(mysql.QueryRows(std::string("select concat(trigger_name, ' ', event_object_table, ' ', "
                                          "action_timing, ' ', event_manipulation) from "
                                          "information_schema.triggers where trigger_schema = '") +
                                  m_target + "' order by 1",
                              rows),
              "");
    std::string triggers;
    for (const auto& row : rows)
        triggers += row.at(0).value_or("") + "\n";
    // MySQL triggers fire on one event each and carry their table in their names.
    EXPECT_EQ("touch_row_customers customers BEFORE UPDATE\ntouch_row_insert audit_log BEFORE INSERT\n"
              "touch_row_orders orders BEFORE UPDATE\ntouch_row_update audit_log BEFORE UPDATE\n",
              triggers);
    std::string views;
    mysql.QueryValue(
        std::string("select group_concat(concat(table_name, ' ', table_type) order by table_name) "
                    "from information_schema.tables where table_schema = '") +
            m_target + "' and table_type = 'VIEW'",
        views);
    // The materialized view comes as a plain view.
    EXPECT_EQ("a_order_totals VIEW,customer_totals VIEW,z_order_lines VIEW", views);
    std::string notes;
    mysql.QueryValue(std::string("select concat((select group_concat(body) from `") + m_target +
                         "`.note_base), ' ', (select group_concat(concat(body, order_no)) from `" + m_target +
                         "`.note_order))",
                     notes);
    EXPECT_EQ("base child7", notes);
    EXPECT_NE(
        std::string::npos,
        m_run.output.find("Inheritance not carried: note_order inherits from mv_code.note_base: each table"
                          " holds its own rows"))
        << m_run.output;

    for (const char* named :
         {"Not converted: customer_totals in part (materialized view, index of a materialized view)",
          "sum_sq (aggregate)", "text_length (function in internal)",
          "orders_added (statement-level trigger)", "mood (user-defined type)",
          // A target of no known version is MySQL, which has no sequences.
          "invoice_numbers (sequence)", "next_invoice in part (sequence)",
          "unused_stamp (trigger function that no trigger of the run calls)"})
        EXPECT_NE(std::string::npos, m_run.output.find(named)) << named << "\n" << m_run.output;
    const std::string report = ReadWhole(m_folder / "out" / "reports" / "migrava_report.html");
    for (const char* row :
         {"mv_code.text_length (function)</td><td width=\"*\">Not converted: function in internal",
          "mv_code.customer_totals (view)</td><td width=\"*\">Converted in part",
          "mv_code.sum_sq (function)</td><td width=\"*\">Not converted: aggregate",
          "mv_code.unused_stamp (function)</td><td width=\"*\">Not converted: trigger function that no"
          " trigger of the run calls",
          // The names the target changed.
          "<td>Table</td><td>mv_code.it's</td><td>its</td><td>Not allowed characters </td>"})
        EXPECT_NE(std::string::npos, report.find(row)) << row << "\n" << report;
}

TEST_F(CodeRoundTripTest, FreePostgreSqlSequencesReachMariaDbWithTheirStateAndTheCodeUsingThem)
{
    MvTest::CTestConnection source, mysql;
    LockMariaDbAndLoadPostgreSql(source, mysql);
    ASSERT_FALSE(HasFatalFailure());
    PrepareMySqlTarget(mysql);
    ASSERT_FALSE(HasFatalFailure());
    // MariaDB 10.3 and later has sequences; the version tells it from MySQL.
    const auto import = MigrateAndImport(
        {"/D=mv_pg", "/T=mv_code.tickets", "/FN=mv_code.%", "/SQ=mv_code.%", "/TARGET=MySQL", "/TVER=10.11"},
        "MYSQL_PWD");
    // An object the target has no form for is counted Failed: the run ends with a warning.
    ASSERT_EQ(1, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, import.exitCode) << import.output;
    EXPECT_EQ(std::string::npos, m_run.output.find("(sequence")) << m_run.output;

    // Each free sequence's bounds, step, cycle and the value it gives next, from both catalogs.
    // bigint's own ends are one beyond MariaDB's.
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ(source.QueryRows(
                  "select sequencename, concat_ws(' ', greatest(min_value, -9223372036854775807), "
                  "least(max_value, 9223372036854775806), increment_by, cycle::int, "
                  "coalesce(last_value + increment_by, start_value)) from pg_sequences s where schemaname = "
                  "'mv_code' and not exists (select 1 from pg_depend d where d.objid = "
                  "(quote_ident(schemaname) || '.' || quote_ident(sequencename))::regclass and d.deptype in "
                  "('a', 'i')) order by 1",
                  rows),
              "");
    std::map<std::string, std::string> want, got;
    for (const auto& row : rows)
        want[row.at(0).value_or("")] = row.at(1).value_or("NULL");
    EXPECT_EQ(3u, want.size());
    ASSERT_EQ(mysql.QueryRows("select table_name from information_schema.tables where table_type = "
                              "'SEQUENCE' and table_schema = '" +
                                  m_target + "'",
                              rows),
              "");
    for (const auto& row : rows)
    {
        const std::string name = row.at(0).value_or("");
        ASSERT_EQ(mysql.QueryValue("select concat_ws(' ', minimum_value, maximum_value, increment, "
                                   "cycle_option, next_not_cached_value) from `" +
                                       m_target + "`.`" + name + "`",
                                   got[name]),
                  "");
    }
    EXPECT_EQ(want, got) << ReadWhole(m_folder / "out" / "invoice_numbers.sql");

    // The functions give on the target what they give on the source; the set sequence goes on from
    // its new value (MariaDB takes no sequence a function changes into the statement calling it).
    std::string was, is, wasNext, isNext;
    ASSERT_EQ(source.QueryValue("select concat_ws(' ', mv_code.next_invoice(), mv_code.last_invoice(), "
                                "mv_code.skip_small())",
                                was),
              "");
    ASSERT_EQ(source.QueryValue("select nextval('mv_code.small_numbers')", wasNext), "");
    ASSERT_EQ(mysql.QueryValue("select concat_ws(' ', " + m_target + ".next_invoice(), " + m_target +
                                   ".last_invoice(), " + m_target + ".skip_small())",
                               is),
              "")
        << ReadWhole(m_folder / "out" / "next_invoice.sql");
    ASSERT_EQ(mysql.QueryValue("select nextval(" + m_target + ".small_numbers)", isNext), "");
    EXPECT_EQ("5000000077 5000000077 -50 -50", was + " " + wasNext);
    EXPECT_EQ(was + " " + wasNext, is + " " + isNext)
        << ReadWhole(m_folder / "out" / "last_invoice.sql") << ReadWhole(m_folder / "out" / "skip_small.sql");

    // The table's column default draws from its sequence there too, after the rows loaded.
    ASSERT_EQ(source.Execute("insert into mv_code.tickets (note) values ('second')"), "");
    ASSERT_EQ(mysql.Execute("insert into " + m_target + ".tickets (note) values ('second')"), "")
        << ReadWhole(m_folder / "out" / "tickets_ddl.sql");
    ASSERT_EQ(
        source.QueryValue("select string_agg(no || ' ' || note, ',' order by no) from mv_code.tickets", was),
        "");
    ASSERT_EQ(mysql.QueryValue("select group_concat(concat(no, ' ', note) order by no separator ',') from " +
                                   m_target + ".tickets",
                               is),
              "");
    EXPECT_EQ("-6 second,-1 first", was);
    EXPECT_EQ(was, is);
}

TEST_F(CodeRoundTripTest, ABrokenViewIsNamedAfterEveryOtherObjectAndABrokenTableStopsAtIt)
{
    MvTest::CTestConnection source, target;
    PreparePostgreSql(source, target);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> options = {"/D=mv_pg",      "/T=mv_code.%",      "/V=mv_code.%",
                                              "/FN=mv_code.%", "/TG=mv_code.%",     "/UDF=mv_code.%",
                                              "/SQ=mv_code.%", "/TARGET=PostgreSQL"};
    MigrateAndImport(options, "PGPASSWORD");
    // An object the target has no form for is counted Failed: the run ends with a warning.
    ASSERT_EQ(1, m_run.exitCode) << m_run.output;
    const fs::path out = m_folder / "out";
    const auto count = [&](const std::string& sql)
    {
        std::string value;
        target.QueryValue(sql, value);
        return value;
    };
    const auto rerun = [&]()
    {
        target.Execute("drop schema mv_code cascade; create schema mv_code");
        return RunProgram("/bin/sh", out, {"-c", "exec 2>&1; exec ./migrava_all.sh all"},
                          {"LANG=C", "PGPASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    };

    // The middle view of three (in the order the step runs them) breaks: the others stand.
    std::ofstream(out / "mv_code_a_order_totals.sql", std::ios::trunc)
        << "CREATE VIEW mv_code.a_order_totals AS SELECT nothing_here;\n";
    const auto views = rerun();
    EXPECT_NE(0, views.exitCode) << views.output;
    // The failure is printed once, by the object's own script.
    const std::string failed = "Failed: mv_code_a_order_totals.sql (log: mv_code_a_order_totals.log)";
    const size_t printed = views.output.find(failed);
    EXPECT_NE(std::string::npos, printed) << views.output;
    EXPECT_EQ(std::string::npos, views.output.find("Failed: mv_code_a_order_totals", printed + 1))
        << views.output;
    // The script's end names it again with its step.
    EXPECT_NE(std::string::npos,
              views.output.find("Failed: code objects not created (step: object):\n    views: "
                                "view mv_code.a_order_totals (mv_code_a_order_totals.sh)\n"))
        << views.output;
    EXPECT_EQ("2", count("select count(*) from pg_views where schemaname = 'mv_code'")) << views.output;
    // The steps after the views still ran: the triggers came.
    EXPECT_NE("0", count("select count(*) from pg_trigger t join pg_class c on c.oid = t.tgrelid join "
                         "pg_namespace n on n.oid = c.relnamespace where n.nspname = 'mv_code' and not "
                         "t.tgisinternal"))
        << views.output;

    // A broken table stops its step at once: the tables after it are not created.
    const std::string all = ReadWhole(out / "migrava_all.sh");
    const size_t first = all.find("./mv_code_");
    ASSERT_NE(std::string::npos, first) << all;
    const std::string firstTable = all.substr(first + 2, all.find(".sh", first) - first - 2);
    std::ofstream(out / (firstTable + "_ddl.sql"), std::ios::trunc) << "CREATE TABLE broken (;\n";
    const auto tables = rerun();
    EXPECT_NE(0, tables.exitCode) << tables.output;
    EXPECT_EQ("0", count("select count(*) from pg_tables where schemaname = 'mv_code'"))
        << tables.output << all;
}

// The run-wide script of a run whose second function of three fails at create on the target: the
// script still makes the other two and the trigger after them, names the one that failed with its
// step at its end, and fails. For each target the files are written by the program, run by
// migrava_all.sh and the result read from the target's catalog.
class FailedCodeObjectTest : public CodeRoundTripTest
{
protected:
    // The import's output (exit code not 0) names the function in its summary; the trigger's
    // function arithmetic arrives (touched = 3 * n on insert).
    void ExpectTheOthersArrived(const MvMigravaTest::ProgramResult& import, const std::string& summaryLine,
                                MvTest::CTestConnection& target, const std::string& items,
                                const std::string& mariaDb = std::string())
    {
        EXPECT_NE(0, import.exitCode) << import.output;
        EXPECT_NE(std::string::npos, import.output.find("Failed: code objects not created (step: object):\n"))
            << import.output;
        EXPECT_NE(std::string::npos, import.output.find(summaryLine)) << summaryLine << "\n" << import.output;
        const std::string insert = "insert into " + items + " (id, n) values (7, 5)";
        if (mariaDb.empty())
            ASSERT_EQ("", target.Execute(insert)) << import.output;
        else
        {
            // Through the client: the driver overruns a buffer on a statement that fires a trigger.
            std::string output;
            ASSERT_EQ(0, MvTest::RunClientScript(MvTest::MariaDbCommand(mariaDb), insert + ";\n", "MYSQL_PWD",
                                                 &output))
                << output;
        }
        std::string touched;
        EXPECT_EQ("", target.QueryValue("select touched from " + items + " where id = 7", touched));
        EXPECT_EQ("15", touched) << import.output;
    }
};

TEST_F(FailedCodeObjectTest, PostgreSqlMakesTheOtherFunctionsAndTheTriggerAndNamesTheOneThatFailed)
{
    MvTest::CTestConnection source, target;
    ASSERT_EQ(m_pgSource.Create(), "");
    ASSERT_EQ(m_pgSource.UseInDataSources(), "");
    ASSERT_EQ(source.ConnectWith(m_pgSource.ConnectionString()), "");
    // b_rates reads a table of a schema the run does not take: the target refuses its body.
    ASSERT_EQ(source.Execute(
                  "create schema mv_cf; create schema mv_cf_other; create table mv_cf_other.rates (r int); "
                  "create table mv_cf.items (id int primary key, n int, touched int); "
                  "create function mv_cf.a_one(x int) returns int language sql as 'select x + 1'; "
                  "create function mv_cf.b_rates() returns bigint language sql as "
                  "'select count(*) from mv_cf_other.rates'; "
                  "create function mv_cf.c_three(x int) returns int language sql as 'select x * 3'; "
                  "create function mv_cf.d_touch() returns trigger language plpgsql as "
                  "$$ begin new.touched := mv_cf.c_three(new.n); return new; end $$; "
                  "create trigger e_touch before insert on mv_cf.items for each row execute function "
                  "mv_cf.d_touch()"),
              "");
    PreparePostgreSqlTarget(target);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(target.Execute("create schema mv_cf"), "");
    const auto import = MigrateAndImport(
        {"/D=mv_pg", "/T=mv_cf.%", "/FN=mv_cf.%", "/TG=mv_cf.%", "/TARGET=PostgreSQL"}, "PGPASSWORD");
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    // The failing function runs between the two others.
    const std::string all = ReadWhole(m_folder / "out" / "migrava_all.sh");
    const size_t a = all.find("a_one.sh"), b = all.find("b_rates.sh"), c = all.find("c_three.sh");
    ASSERT_NE(std::string::npos, b) << all;
    EXPECT_LT(a, b) << all;
    EXPECT_LT(b, c) << all;
    EXPECT_NE(std::string::npos, import.output.find("Failed: mv_cf_b_rates.sql (log: mv_cf_b_rates.log)"))
        << import.output;
    ExpectTheOthersArrived(import, "    functions: function mv_cf.b_rates (mv_cf_b_rates.sh)\n", target,
                           "mv_cf.items");
    std::string functions;
    EXPECT_EQ("", target.QueryValue("select string_agg(proname, ' ' order by proname) from pg_proc where "
                                    "pronamespace = 'mv_cf'::regnamespace",
                                    functions));
    EXPECT_EQ("a_one c_three d_touch", functions);
}

TEST_F(FailedCodeObjectTest, MariaDbMakesTheOtherFunctionsAndTheTriggerAndNamesTheOneThatFailed)
{
    MvTest::CTestConnection source;
    ASSERT_EQ(source.Connect("mv_mysql"), "");
    ASSERT_EQ(source.Execute("select get_lock('mv_code_objects', 600)"), "");
    const char* const drop[] = {
        "drop table if exists mv_test.cfail_items", "drop function if exists mv_test.cfail_a_one",
        "drop function if exists mv_test.cfail_b_two", "drop function if exists mv_test.cfail_c_three"};
    for (const char* statement : drop)
        ASSERT_EQ(source.Execute(statement), "");
    for (const char* statement :
         {"create table mv_test.cfail_items (id int primary key, n int, touched int)",
          "create function mv_test.cfail_a_one(x int) returns int deterministic return x + 1",
          "create function mv_test.cfail_b_two(x int) returns int deterministic return x + 2",
          "create function mv_test.cfail_c_three(x int) returns int deterministic return x * 3",
          "create trigger mv_test.cfail_d_touch before insert on mv_test.cfail_items for each row set "
          "new.touched = cfail_c_three(new.n)"})
        ASSERT_EQ(source.Execute(statement), "") << statement;
    PrepareMySqlTarget(source);
    ASSERT_FALSE(HasFatalFailure());
    const auto whole = MigrateAndImport({"/D=mv_mysql", "/T=mv_test.cfail_%", "/FN=mv_test.cfail_%",
                                         "/TG=mv_test.cfail_%", "/TARGET=MySQL", "/OSN=" + m_target},
                                        "MYSQL_PWD");
    for (const char* statement : drop)
        EXPECT_EQ(source.Execute(statement), "");
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, whole.exitCode) << whole.output;

    // The middle function's file as the target refuses it, into an empty target again.
    const fs::path out = m_folder / "out";
    fs::path bad;
    for (const auto& file : fs::directory_iterator(out))
        if (file.path().extension() == ".sql" &&
            file.path().filename().string().find("cfail_b_two") != std::string::npos)
            bad = file.path();
    ASSERT_FALSE(bad.empty()) << ReadWhole(out / "migrava_all.sh");
    std::ofstream(bad, std::ios::trunc) << "CREATE FUNCTION cfail_b_two(x int) RETURNS int RETURN x +;\n";
    ASSERT_EQ(source.Execute("drop database " + m_target), "");
    ASSERT_EQ(source.Execute("create database " + m_target + " character set utf8mb4"), "");
    const auto import = RunProgram("/bin/sh", out, {"-c", "exec 2>&1; exec ./migrava_all.sh all"},
                                   {"LANG=C", "MYSQL_PWD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    const std::string base = bad.stem().string();
    EXPECT_NE(std::string::npos, import.output.find("Failed: " + base + ".sql (log: " + base + ".log)"))
        << import.output;
    ExpectTheOthersArrived(import, "    functions: function cfail_b_two (" + base + ".sh)\n", source,
                           m_target + ".cfail_items", m_target);
    std::string routines, triggers;
    EXPECT_EQ("", source.QueryValue("select group_concat(routine_name order by routine_name separator ' ') "
                                    "from information_schema.routines where routine_schema = '" +
                                        m_target + "'",
                                    routines));
    EXPECT_EQ("cfail_a_one cfail_c_three", routines);
    EXPECT_EQ("", source.QueryValue("select group_concat(trigger_name) from information_schema.triggers "
                                    "where trigger_schema = '" +
                                        m_target + "'",
                                    triggers));
    EXPECT_EQ("cfail_d_touch", triggers);
}

TEST_F(CodeRoundTripTest, MariaDbRebuildsEveryObjectOfTheFixture)
{
    MvTest::CTestConnection source;
    LoadMariaDb(source);
    ASSERT_FALSE(HasFatalFailure());
    PrepareMySqlTarget(source);
    ASSERT_FALSE(HasFatalFailure());

    const auto import = MigrateAndImport({"/D=mv_mysql", "/T=mv_test.cx_%", "/V=mv_test.cx_%",
                                          "/SP=mv_test.cx_%", "/FN=mv_test.cx_%", "/TG=mv_test.cx_%",
                                          "/SQ=mv_test.cx_%", "/EV=mv_test.cx_%", "/TARGET=MySQL"},
                                         "MYSQL_PWD");
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, import.exitCode) << import.output << ReadWhole(m_folder / "out" / "migrava_all.sh");
    // The definers go with the objects to a server of the same product: nothing is left out.
    EXPECT_EQ(std::string::npos, m_run.output.find("(definer)")) << m_run.output;
    EXPECT_EQ(std::string::npos, m_run.output.find("DEFINER and SQL SECURITY")) << m_run.output;

    Snapshot before, after;
    ASSERT_EQ(MySqlSnapshot(source, "mv_test", "cx_", before), "");
    ASSERT_EQ(MySqlSnapshot(source, m_target, "cx_", after), "");
    for (const auto& kind : before)
        EXPECT_FALSE(kind.second.empty()) << kind.first;
    EXPECT_EQ("", Differences(before, after)) << m_run.output << import.output;
}

// The scripts connect to another database: /OSN names the one every object goes to, and the names
// the code uses without a database reach the objects there.
TEST_F(CodeRoundTripTest, MariaDbObjectsMoveIntoTheOutputDatabaseAndUseTheObjectsThere)
{
    MvTest::CTestConnection source;
    LoadMariaDb(source);
    ASSERT_FALSE(HasFatalFailure());
    PrepareMySqlTarget(source, m_connected);
    ASSERT_FALSE(HasFatalFailure());

    const auto import = MigrateAndImport(
        {"/D=mv_mysql", "/T=mv_test.cx_%", "/V=mv_test.cx_%", "/SP=mv_test.cx_%", "/FN=mv_test.cx_%",
         "/TG=mv_test.cx_%", "/SQ=mv_test.cx_%", "/EV=mv_test.cx_%", "/TARGET=MySQL", "/OSN=" + m_target},
        "MYSQL_PWD");
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, import.exitCode) << import.output;
    Snapshot before, after, left;
    ASSERT_EQ(MySqlSnapshot(source, "mv_test", "cx_", before), "");
    ASSERT_EQ(MySqlSnapshot(source, m_target, "cx_", after), "");
    ASSERT_EQ(MySqlSnapshot(source, m_connected, "cx_", left), "");
    EXPECT_EQ("", Differences(before, after)) << m_run.output << import.output;
    for (const auto& kind : left)
        EXPECT_TRUE(kind.second.empty()) << kind.first << ": " << kind.second.begin()->first;

    // The routines use the output database's tables: a new order counts there, and nowhere else.
    // The call goes through the client: the driver overruns a buffer on it.
    std::string output;
    ASSERT_EQ(0,
              MvTest::RunClientScript(MvTest::MariaDbCommand(m_connected),
                                      "call " + m_target + ".cx_add_order(1, 2.50);\n", "MYSQL_PWD", &output))
        << output;
    const auto counts = [&](const std::string& database, const char* more)
    {
        std::string value;
        EXPECT_EQ(source.QueryValue("select concat_ws(' ', " + database + ".cx_order_count(1)" + more +
                                        ", (select count(*) from " + database + ".cx_audit)" + more +
                                        ", (select count(*) from " + database + ".cx_a_order_totals)" + more +
                                        ")",
                                    value),
                  "");
        return value;
    };
    EXPECT_EQ(counts("mv_test", " + 1"), counts(m_target, ""));
}

TEST_F(CodeRoundTripTest, MariaDbToPostgreSqlPutsEveryTriggerOnItsTableAndNamesWhatItCannotConvert)
{
    MvTest::CTestConnection source, target;
    LoadMariaDb(source);
    ASSERT_FALSE(HasFatalFailure());
    PreparePostgreSqlTarget(target);
    ASSERT_FALSE(HasFatalFailure());

    // One run of the script builds everything in order: no object waits for a second run.
    const auto import = MigrateAndImport(
        {"/D=mv_mysql", "/T=mv_test.cx_%", "/V=mv_test.cx_%", "/SP=mv_test.cx_%", "/FN=mv_test.cx_%",
         "/TG=mv_test.cx_%", "/SQ=mv_test.cx_%", "/EV=mv_test.cx_%", "/TARGET=PostgreSQL", "/GENRPT=yes"},
        "PGPASSWORD");
    // An object the target has no form for is counted Failed: the run ends with a warning.
    ASSERT_EQ(1, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, import.exitCode) << import.output;
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ(target.QueryRows("select tgname || ' ' || tgrelid::regclass::text from pg_trigger where not "
                               "tgisinternal order by 1",
                               rows),
              "");
    std::string triggers;
    for (const auto& row : rows)
        triggers += row.at(0).value_or("") + "\n";
    EXPECT_EQ("cx_customers_audit cx_customers\ncx_orders_touch cx_orders\n", triggers);
    std::string views;
    target.QueryValue("select string_agg(viewname, ' ' order by viewname) from pg_views where schemaname = "
                      "'public'",
                      views);
    EXPECT_EQ("cx_a_order_totals cx_b_big_orders cx_z_order_lines", views);
    // The trigger that follows another has no PostgreSQL form: the summary names it and does not
    // call it Ok.
    EXPECT_NE(std::string::npos, m_run.output.find("Total: 3 trigger(s), 2 Ok, 1 Failed")) << m_run.output;
    EXPECT_NE(std::string::npos, m_run.output.find("Not converted: cx_orders_note (trigger order)"))
        << m_run.output;
    // DEFINER and SQL SECURITY are MySQL's: one line of the run says they are left out, and no object
    // is named for them.
    const std::string leftOut = "\nINFO: DEFINER and SQL SECURITY of ";
    const size_t line = m_run.output.find(leftOut);
    EXPECT_NE(std::string::npos, line) << m_run.output;
    EXPECT_EQ(std::string::npos, m_run.output.find(leftOut, line + 1)) << m_run.output;
    EXPECT_EQ(std::string::npos, m_run.output.find("(definer)")) << m_run.output;
    // PostgreSQL has no events: each is named and not counted Ok.
    EXPECT_NE(std::string::npos, m_run.output.find("Total: 2 event(s), 0 Ok, 2 Failed")) << m_run.output;
    EXPECT_NE(std::string::npos,
              m_run.output.find("Not converted: cx_close_year (event), cx_purge_audit (event)"))
        << m_run.output;
    const std::string view = ReadWhole(m_folder / "out" / "cx_z_order_lines.sql");
    EXPECT_EQ(std::string::npos, view.find("not converted")) << view;
    EXPECT_EQ(std::string::npos, view.find("DEFINER")) << view;
    const std::string report = ReadWhole(m_folder / "out" / "reports" / "migrava_report.html");
    EXPECT_EQ(std::string::npos, report.find("cx_z_order_lines (view)</td>")) << report;
    // The sequence goes on where the source's would after a restart, with its step, bounds and cycle.
    std::string want, got;
    ASSERT_EQ(source.QueryValue("select concat_ws(' ', next_not_cached_value, increment, minimum_value, "
                                "maximum_value, if(cycle_option, 'cycle', 'no cycle')) from "
                                "mv_test.cx_invoice_numbers",
                                want),
              "");
    ASSERT_EQ(
        target.QueryValue("select concat_ws(' ', nextval('cx_invoice_numbers'), increment_by, min_value, "
                          "max_value, case when cycle then 'cycle' else 'no cycle' end) from pg_sequences "
                          "where sequencename = 'cx_invoice_numbers'",
                          got),
        "");
    EXPECT_EQ(want, got) << m_run.output << import.output;
}

// Tables, views, routines and triggers all arrive in the /OSN schema, the code using the tables there.
TEST_F(CodeRoundTripTest, MariaDbToPostgreSqlPutsEveryObjectIntoTheOutputSchema)
{
    MvTest::CTestConnection source, target;
    LoadMariaDb(source);
    ASSERT_FALSE(HasFatalFailure());
    PreparePostgreSqlTarget(target);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(target.Execute("create schema mv_sales"), "");

    const auto import = MigrateAndImport({"/D=mv_mysql", "/T=mv_test.cx_%", "/V=mv_test.cx_%",
                                          "/SP=mv_test.cx_%", "/FN=mv_test.cx_%", "/TG=mv_test.cx_%",
                                          "/SQ=mv_test.cx_%", "/TARGET=PostgreSQL", "/OSN=mv_sales"},
                                         "PGPASSWORD");
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, import.exitCode) << import.output;
    const auto value = [&](const std::string& sql)
    {
        std::string text;
        EXPECT_EQ(target.QueryValue(sql, text), "") << sql;
        return text;
    };
    const std::string objects =
        "select coalesce(string_agg(name, ' ' order by name), '') from (select relname::text as name, "
        "relnamespace as n "
        "from pg_class where relkind in ('r', 'v', 'S') union all select proname || '()', pronamespace from "
        "pg_proc) o where n = '";
    EXPECT_EQ("cx_a_order_totals cx_add_order() cx_audit cx_audit_id_seq cx_b_big_orders cx_customers "
              "cx_customers_audit_fn() cx_customers_id_seq cx_invoice_numbers cx_order_count() cx_orders "
              "cx_orders_id_seq cx_orders_touch_fn() cx_with_tax() cx_z_order_lines",
              value(objects + "mv_sales'::regnamespace"))
        << import.output;
    EXPECT_EQ("", value(objects + "public'::regnamespace"));
    EXPECT_EQ("cx_customers_audit mv_sales.cx_customers, cx_orders_touch mv_sales.cx_orders",
              value("select string_agg(tgname || ' ' || tgrelid::regclass::text, ', ' order by tgname) from "
                    "pg_trigger where not tgisinternal"));
    // A routine names the tables at each call through the caller's search path, as on the source.
    ASSERT_EQ(target.Execute("set search_path to mv_sales"), "");
    ASSERT_EQ(target.Execute("call cx_add_order(1, 2.50)"), "");
    std::string was;
    ASSERT_EQ(source.QueryValue("select concat_ws(' ', mv_test.cx_order_count(1) + 1, (select count(*) from "
                                "mv_test.cx_a_order_totals) + 1)",
                                was),
              "");
    EXPECT_EQ(was,
              value("select concat_ws(' ', cx_order_count(1), (select count(*) from cx_a_order_totals))"));
}

// MariaDB's sequence calls in views and routines (NEXTVAL, NEXT VALUE FOR, LASTVAL, PREVIOUS VALUE
// FOR, SETVAL) call PostgreSQL's on the sequences as the target names them, moved by /OSN and
// delimited where the name needs it, and give the source's values.
TEST_F(CodeRoundTripTest, MariaDbSequenceCallsReachTheTargetsSequences)
{
    MvTest::CTestConnection source, target;
    const std::string database = MvTest::OwnName("mv_code_seq");
    ASSERT_EQ(source.Connect("mv_mysql"), "");
    ASSERT_EQ(source.Execute("drop database if exists " + database), "");
    ASSERT_EQ(source.Execute("create database " + database), "");
    m_dropped.push_back(database);
    // The database named at the connection: "use" through the MariaDB driver overruns a buffer.
    MvTest::CTestConnection own;
    ASSERT_EQ(own.ConnectWith(MvTest::TestConnectionString("mv_mysql", MvTest::EnvText("MV_TEST_PASSWORD")) +
                              "DATABASE=" + database + ";"),
              "");
    for (const std::string& statement :
         {std::string("create table t (id bigint primary key)"),
          std::string("create sequence seq_orders start with 100 increment by 5"),
          std::string("create sequence `order-seq` start with 7"),
          std::string(
              "create view v_next as select nextval(seq_orders) as n, next value for `order-seq` as m"),
          std::string(
              "create function take_two() returns bigint begin declare a bigint; set a = next value "
              "for seq_orders; return a * 1000 + (previous value for seq_orders) - lastval(seq_orders) "
              "+ nextval(" +
              database + ".`order-seq`); end"),
          std::string("create procedure jump() begin declare x bigint; set x = setval(seq_orders, 500); "
                      "set x = setval(`order-seq`, 601, 0, 0); end")})
        ASSERT_EQ(own.Execute(statement), "") << statement;
    PreparePostgreSqlTarget(target);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(target.Execute("create schema mv_sales"), "");

    const std::string scope = database + ".%";
    m_run = RunProgram(kBin + "/Migrava", m_folder,
                       {"/U=" + MvTest::EnvText("MV_TEST_USER"), "/DIR=out", "/IMPS=UNIX",
                        "/INI=" + (m_folder / "migrava.ini").string(), "/D=mv_mysql", "/T=" + scope,
                        "/V=" + scope, "/SP=" + scope, "/FN=" + scope, "/SQ=" + scope, "/TARGET=PostgreSQL",
                        "/OSN=mv_sales", "/GENRPT=yes"},
                       {"HOME=" + m_folder.string(),
                        "ODBCINI=" + MvMigravaTest::WriteOdbcIniFor(m_folder, database).string(),
                        "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    const auto import =
        RunProgram("/bin/sh", m_folder / "out", {"-c", "exec 2>&1; exec ./migrava_all.sh all"},
                   {"LANG=C", "PGPASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    ASSERT_EQ(0, import.exitCode) << import.output;
    std::string sequences;
    ASSERT_EQ(
        target.QueryValue("select string_agg(sequencename, ' ' order by sequencename) from pg_sequences "
                          "where schemaname = 'mv_sales'",
                          sequences),
        "");
    EXPECT_EQ("order-seq seq_orders", sequences);

    // The calls one after the other on each side, each sequence going on from where the last left it.
    ASSERT_EQ(target.Execute("set search_path to mv_sales"), "");
    const std::vector<std::array<std::string, 2>> calls = {
        {"select concat_ws(' ', n, m) from v_next", "select concat_ws(' ', n, m) from v_next"},
        {"select take_two()", "select take_two()"},
        {"call jump()", "call jump()"},
        {"select concat_ws(' ', nextval(seq_orders), nextval(`order-seq`))",
         "select concat_ws(' ', nextval('seq_orders'), nextval('\"order-seq\"'))"}};
    std::string was, is;
    for (const auto& [onSource, onTarget] : calls)
    {
        std::string one, other;
        EXPECT_EQ(onSource.rfind("call", 0) == 0 ? own.Execute(onSource) : own.QueryValue(onSource, one), "")
            << onSource;
        EXPECT_EQ(onTarget.rfind("call", 0) == 0 ? target.Execute(onTarget)
                                                 : target.QueryValue(onTarget, other),
                  "")
            << onTarget << "\n"
            << ReadWhole(m_folder / "out" / "v_next.sql") << ReadWhole(m_folder / "out" / "take_two.sql")
            << ReadWhole(m_folder / "out" / "jump.sql");
        was += one + "|";
        is += other + "|";
    }
    EXPECT_EQ("100 7|105008||505 601|", was);
    EXPECT_EQ(was, is);
}

// Two schemas written into one with /OSN, both holding a table t with keys and indexes of the same
// names: the second table is made unique, and so are its key, unique constraint and index, which
// PostgreSQL names in the schema. Both tables arrive with their rows.
TEST_F(CodeRoundTripTest, TablesOfOneNameFromTwoSchemasBothArriveInTheOutputSchema)
{
    MvTest::CTestConnection source, target;
    std::vector<std::string> statements;
    for (const char* schema : {"s1", "s2"})
        for (const char* statement :
             {"create schema @",
              "create table @.t (id integer primary key, code text constraint t_code unique, "
              "note text)",
              "create index t_note on @.t (note)",
              "insert into @.t values (1, '@ one', 'a'), (2, '@ two', null)"})
            statements.push_back(WithNames(statement, schema));
    statements.push_back("insert into s2.t values (3, 's2 three', 'c')");
    ASSERT_EQ(m_pgSource.Create(statements), "");
    ASSERT_EQ(m_pgSource.UseInDataSources(), "");
    ASSERT_EQ(source.ConnectWith(m_pgSource.ConnectionString()), "");
    PreparePostgreSqlTarget(target);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(target.Execute("create schema mv_sales"), "");
    const auto import =
        MigrateAndImport({"/D=mv_pg", "/T=s1.%|s2.%", "/TARGET=PostgreSQL", "/OSN=mv_sales"}, "PGPASSWORD");
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, import.exitCode) << import.output << ReadWhole(m_folder / "out" / "mv_sales_t2_ddl.sql");

    std::string tables;
    ASSERT_EQ(target.QueryValue("select string_agg(tablename, ' ' order by tablename) from pg_tables where "
                                "schemaname = 'mv_sales'",
                                tables),
              "");
    ASSERT_EQ("t t2", tables);
    const std::string names = ReadWhole(m_folder / "out" / "reports" / "NormalizeNameReport.xml");
    const std::string second =
        names.find("source=\"s2.t\" target=\"mv_sales.t2\"") != std::string::npos ? "s2" : "s1";
    const std::string rows = "select string_agg(concat_ws(' ', id, code, note), ', ' order by id) from ";
    for (const auto& [from, to] :
         std::vector<std::array<std::string, 2>>{{second == "s2" ? "s1" : "s2", "t"}, {second, "t2"}})
    {
        SCOPED_TRACE(from + ".t to " + to);
        std::string was, is;
        ASSERT_EQ(source.QueryValue(rows + from + ".t", was), "");
        ASSERT_EQ(target.QueryValue(rows + "mv_sales." + to, is), "");
        EXPECT_NE("", was);
        EXPECT_EQ(was, is);
        const std::string indexes =
            "select string_agg(case when indexdef like '%UNIQUE%' then 'unique' else 'plain' end, ' ' order "
            "by "
            "indexdef like '%UNIQUE%', indexdef like '%(id)%') from pg_indexes where schemaname = '";
        ASSERT_EQ(source.QueryValue(indexes + from + "' and tablename = 't'", was), "");
        ASSERT_EQ(target.QueryValue(indexes + "mv_sales' and tablename = '" + to + "'", is), "");
        EXPECT_EQ("plain unique unique", was);
        EXPECT_EQ(was, is);
    }
}

TEST_F(CodeRoundTripTest, ARunNamesTheRoutinesItsUserMayNotRead)
{
    MvTest::CTestConnection source;
    LoadMariaDb(source);
    ASSERT_FALSE(HasFatalFailure());
    // A user who may run the routines but not read them: the server gives no bodies. EVENT lets the
    // user see the events.
    const std::string user = "'mv_code_reader'@'127.0.0.1'";
    source.Execute("drop user if exists " + user);
    ASSERT_EQ(source.Execute("create user " + user + " identified by '" +
                             MvTest::EnvText("MV_TEST_PASSWORD") + "'"),
              "");
    ASSERT_EQ(source.Execute("grant select, show view, execute, event on mv_test.* to " + user), "");
    std::ofstream(m_folder / "migrava.ini") << "[common]\nimport_system=UNIX\n";
    const auto run =
        RunProgram(kBin + "/Migrava", m_folder,
                   {"/D=mv_mysql", "/U=mv_code_reader", "/DIR=out", "/IMPS=UNIX", "/FN=mv_test.cx_%",
                    "/SP=mv_test.cx_%", "/V=mv_test.cx_%", "/TARGET=PostgreSQL", "/GENRPT=yes",
                    "/INI=" + (m_folder / "migrava.ini").string()},
                   {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    source.Execute("drop user " + user);
    EXPECT_NE(std::string::npos, run.output.find("Total: 3 view(s), 3 Ok")) << run.output;
    EXPECT_NE(std::string::npos,
              run.output.find("Not read: stored procedure cx_add_order (body is not available), function "
                              "cx_order_count (body is not available), function cx_with_tax (body is not "
                              "available)"))
        << run.output;
    // The events a run does not select are named.
    EXPECT_NE(std::string::npos,
              run.output.find("event cx_close_year (not selected: /EV reads events), event "
                              "cx_purge_audit (not selected: /EV reads events)"))
        << run.output;
    EXPECT_NE(std::string::npos, ReadWhole(m_folder / "out" / "reports" / "migrava_report.html")
                                     .find("cx_with_tax (function)</td><td width=\"*\">Not read: body is not "
                                           "available</td>"))
        << ReadWhole(m_folder / "out" / "reports" / "migrava_report.html");
}

} // namespace
