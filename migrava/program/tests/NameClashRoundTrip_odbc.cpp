// Tables named like another table with a number added (emp, emp2) keep their names from one server
// to the other: the program reads a fresh source database, the run-wide script builds a fresh
// target, and both catalogs then hold the same tables, triggers on the same tables and the same rows.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <fstream>
#include <functional>

#include "ClientScript.h"
#include "FixtureScript.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

// A name quoted for one server's SQL.
std::string Quoted(const std::string& name, bool postgres)
{
    const char quote = postgres ? '"' : '`';
    std::string text(1, quote);
    for (char c : name)
        text += c == quote ? std::string(2, c) : std::string(1, c);
    return text + quote;
}

// What every table and view of a schema holds, names aside: per object its kind, its column names
// and its rows, sorted. A column name is compared without trailing blanks (MySQL takes none) and
// back quotes.
std::vector<std::string> Contents(MvTest::CTestConnection& connection, bool postgres,
                                  const std::string& schema)
{
    std::vector<MvTest::TestRow> objects;
    const std::string failure = connection.QueryRows(
        "select table_name, table_type from information_schema.tables where table_schema = ? and "
        "table_name <> 'mv_fixture_loaded'",
        objects, {schema});
    if (!failure.empty())
        return {failure};
    std::vector<std::string> contents;
    for (const auto& object : objects)
    {
        const std::string name = object.at(0).value_or("");
        std::vector<MvTest::TestRow> columns;
        connection.QueryRows("select column_name from information_schema.columns where table_schema = ? and "
                             "table_name = ? order by ordinal_position",
                             columns, {schema, name});
        std::string names, list;
        for (const auto& column : columns)
        {
            std::string text = column.at(0).value_or("");
            list += (list.empty() ? "" : ", ") + Quoted(text, postgres);
            text.erase(text.find_last_not_of(' ') + 1);
            text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
            names += text + ",";
        }
        const std::string row = "concat_ws(',', " + list + ")";
        const std::string from = postgres ? Quoted(schema, true) + "." + Quoted(name, true)
                                          : Quoted(schema, false) + "." + Quoted(name, false);
        std::vector<MvTest::TestRow> rows;
        const std::string read = connection.QueryRows(
            postgres ? "select string_agg(" + row + ", ';' order by " + row + ") from " + from
                     : "select group_concat(" + row + " order by 1 separator ';') from " + from,
            rows);
        const bool view = object.at(1).value_or("") == "VIEW";
        contents.push_back((view ? "view " : "table ") + names + ": " +
                           (read.empty() && !rows.empty() ? rows[0].at(0).value_or("") : read));
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

// One server's side: the catalog rows of the tables' columns, the triggers and the rows.
std::string Catalog(MvTest::CTestConnection& connection, const std::string& schema)
{
    const std::string in = "table_schema = '" + schema + "'";
    const std::vector<std::string> queries = {
        "select concat(table_name, '.', column_name) from information_schema.columns where " + in +
            " order by 1",
        "select concat(trigger_name, ' ', event_object_table, ' ', action_timing, ' ', event_manipulation) "
        "from information_schema.triggers where trigger_schema = '" +
            schema + "' order by 1",
        "select concat('emp ', empname, ' ', salary) from " + schema + ".emp order by 1",
        "select concat('emp2 ', empname, ' ', salary) from " + schema + ".emp2 order by 1",
        "select concat('emp_audit ', operation, ' ', empname, ' ', salary) from " + schema +
            ".emp_audit order by 1",
    };
    std::string text;
    for (const std::string& sql : queries)
    {
        std::vector<MvTest::TestRow> rows;
        const std::string failure = connection.QueryRows(sql, rows);
        if (!failure.empty())
            return text + sql + ": " + failure + "\n";
        for (const auto& row : rows)
            text += row.at(0).value_or("NULL") + "\n";
    }
    return text;
}

// The first column of every row a query gives, one a line, after the failure's text if any.
std::string Text(MvTest::CTestConnection& connection, const std::string& sql)
{
    std::vector<MvTest::TestRow> rows;
    std::string out = connection.QueryRows(sql, rows);
    for (const auto& row : rows)
        out += row.at(0).value_or("NULL") + "\n";
    return out;
}

// text with every mark replaced by its name.
std::string WithNames(std::string text, const std::map<std::string, std::string>& names)
{
    for (const auto& [mark, name] : names)
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + name.size()))
            text.replace(at, mark.size(), name);
    return text;
}

// A connection to one database of the PostgreSQL server; its failure's text.
std::string ConnectPg(MvTest::CTestConnection& connection, const std::string& database)
{
    return connection.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                                  "Database=" + database + ";");
}

// The names "cr" CR "name" and "c" CR "r" in each server's SQL.
const std::string kCrNamePg = "'cr' || chr(13) || 'name'", kCrNameMy = "concat('cr', char(13), 'name')";
const std::string kCrColumnPg = "'c' || chr(13) || 'r'", kCrColumnMy = "concat('c', char(13), 'r')";

class NameClashRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        const std::string id = std::to_string(getpid());
        m_source = "mv_names_src_" + id;
        m_target = "mv_names_dst_" + id;
        m_folder = fs::temp_directory_path() / ("mv_names_" + id + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_pg.Connect("mv_pg"), "");
        ASSERT_EQ(m_mysql.Connect("mv_mysql"), "");
    }
    void TearDown() override
    {
        for (const std::string& database : {m_source, m_target})
        {
            m_pg.Execute("drop database if exists " + database);
            m_mysql.Execute("drop database if exists " + database);
        }
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }

    // A name of the target's catalog: before, the character of that code, after.
    using NameWithCode = std::function<std::string(const std::string&, const char*, const std::string&)>;
    // The tables of pg or my (fixtures of the source's product) each way and each into itself, every
    // run and import exiting 0, every table arriving and the named ones whole; then check looks at
    // the target's catalog ("in" names its schema).
    void EachWayAndIntoItself(
        const std::string& pg, const std::string& my, std::initializer_list<const char*> wholeTables,
        const std::function<void(bool fromPostgres, bool toPostgres, MvTest::CTestConnection& target,
                                 const std::string& in, const NameWithCode& name)>& check)
    {
        m_tablesOnly = true;
        for (const bool fromPostgres : {true, false})
            for (const bool sameProduct : {false, true})
            {
                const bool toPostgres = sameProduct ? fromPostgres : !fromPostgres;
                SCOPED_TRACE(std::string(fromPostgres ? "PostgreSQL" : "MySQL") + " to " +
                             (toPostgres ? "PostgreSQL" : "MySQL"));
                m_sameProduct = sameProduct;
                Migrate(fromPostgres, fromPostgres ? pg : my);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(0, m_run.exitCode) << m_run.output;
                EXPECT_EQ(0, m_import.exitCode) << m_import.output;
                // Every table (the fixture's time stamps may lose a trailing zero), and these whole.
                EXPECT_EQ(m_contentsBefore.size(), m_contentsAfter.size()) << m_import.output;
                for (const char* table : wholeTables)
                    EXPECT_NE(m_contentsAfter.end(),
                              std::find(m_contentsAfter.begin(), m_contentsAfter.end(), table))
                        << table << m_import.output;
                MvTest::CTestConnection pgTarget;
                ASSERT_TRUE(!toPostgres || ConnectPg(pgTarget, m_target).empty());
                MvTest::CTestConnection& target = toPostgres ? pgTarget : m_mysql;
                const std::string in =
                    "table_schema = '" + (toPostgres ? std::string("public") : m_target) + "'";
                const NameWithCode name =
                    [toPostgres](const std::string& before, const char* code, const std::string& after)
                {
                    return toPostgres ? "'" + before + "' || chr(" + code + ") || '" + after + "'"
                                      : "concat('" + before + "', char(" + code + "), '" + after + "')";
                };
                check(fromPostgres, toPostgres, target, in, name);
            }
        m_sameProduct = m_tablesOnly = false;
    }

    // Fresh source and target databases, the fixture in the source, one program run reading it
    // through a data source of its own and the run-wide script into the target; then both
    // catalogs. "more" runs in the source after the fixture; "moreScope" adds to the tables read.
    void Migrate(bool fromPostgres, const std::string& more = std::string(),
                 const std::string& moreScope = std::string(), const std::string& fixture = "NameClash")
    {
        // The target is the other product, or with m_sameProduct the source's own.
        const bool toPostgres = m_sameProduct ? fromPostgres : !fromPostgres;
        for (const std::string& database : {m_source, m_target})
        {
            MvTest::CTestConnection& server =
                (database == m_source ? fromPostgres : toPostgres) ? m_pg : m_mysql;
            ASSERT_EQ(server.Execute("drop database if exists " + database), "");
            ASSERT_EQ(server.Execute("create database " + database), "");
        }
        ASSERT_EQ(MvTest::RunFixtureScriptWithClient(fromPostgres ? "mv_pg" : "mv_mysql", fixture, m_source),
                  "");
        if (!more.empty())
        {
            std::string output;
            ASSERT_EQ(0, MvTest::RunClientScript(fromPostgres ? MvTest::PsqlCommand(m_source)
                                                              : MvTest::MariaDbCommand(m_source),
                                                 more, fromPostgres ? "PGPASSWORD" : "MYSQL_PWD", &output))
                << output;
        }

        const fs::path odbcIni = MvMigravaTest::WriteOdbcIniFor(m_folder, m_source);
        std::ofstream(m_folder / "migrava.ini")
            << "[common]\nimport_system=UNIX\n"
            << (toPostgres ? "[postgre]\n" : "[mysql]\n")
            << "host=127.0.0.1\nport=" << MvTest::EnvText(toPostgres ? "MV_PG_PORT" : "MV_MYSQL_PORT")
            << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=" << m_target << "\n"
            << m_moreIni;
        const std::string scope = (fromPostgres ? "public.%" : m_source + ".%") + moreScope;
        const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
        std::vector<std::string> options = {"/U=" + MvTest::EnvText("MV_TEST_USER"),
                                            "/DIR=out",
                                            "/IMPS=UNIX",
                                            "/INI=" + (m_folder / "migrava.ini").string(),
                                            fromPostgres ? "/D=mv_pg" : "/D=mv_mysql",
                                            "/T=" + scope,
                                            toPostgres ? "/TARGET=PostgreSQL" : "/TARGET=MySQL",
                                            "/GENRPT=yes"};
        if (!m_tablesOnly)
            for (const char* kind : {"/FN=", "/SP=", "/TG=", "/V="})
                options.push_back(kind + scope);
        m_run = RunProgram(
            std::string(MV_BIN_DIR) + "/Migrava", m_folder, options,
            {"HOME=" + m_folder.string(), "ODBCINI=" + odbcIni.string(), "MIGRAVA_PASSWORD=" + password});
        m_import = RunProgram("/bin/sh", m_folder / "out", {"-c", "exec 2>&1; exec ./migrava_all.sh all"},
                              {"LANG=C", (toPostgres ? "PGPASSWORD=" : "MYSQL_PWD=") + password});

        // Each database's catalog and contents, from its own server.
        for (const bool source : {true, false})
        {
            const std::string& database = source ? m_source : m_target;
            MvTest::CTestConnection pgSide;
            const bool postgres = source ? fromPostgres : toPostgres;
            ASSERT_TRUE(!postgres || ConnectPg(pgSide, database).empty());
            MvTest::CTestConnection& server = postgres ? pgSide : m_mysql;
            const std::string schema = postgres ? "public" : database;
            (source ? m_before : m_after) = Catalog(server, schema);
            (source ? m_contentsBefore : m_contentsAfter) = Contents(server, postgres, schema);
        }
    }

    std::string m_source, m_target;
    fs::path m_folder;
    MvTest::CTestConnection m_pg, m_mysql;
    MvMigravaTest::ProgramResult m_run, m_import;
    std::string m_before, m_after;
    std::vector<std::string> m_contentsBefore, m_contentsAfter;
    std::string m_moreIni;
    bool m_sameProduct = false;
    bool m_tablesOnly = false; // no views, routines or triggers are read
};

TEST_F(NameClashRoundTripTest, TablesNamedLikeAnotherWithANumberKeepTheirNames)
{
    for (const bool fromPostgres : {true, false})
    {
        SCOPED_TRACE(fromPostgres ? "PostgreSQL to MySQL" : "MySQL to PostgreSQL");
        Migrate(fromPostgres);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(0, m_run.exitCode) << m_run.output;
        EXPECT_EQ(0, m_import.exitCode) << m_import.output;
        EXPECT_FALSE(fs::exists(m_folder / "out" / "emp22_ddl.sql"));
        EXPECT_NE(std::string::npos, m_before.find("emp_stamp emp BEFORE INSERT\n")) << m_before;
        EXPECT_NE(std::string::npos, m_before.find("emp_audit emp2 AFTER INSERT\n")) << m_before;
        EXPECT_EQ(m_before, m_after) << m_run.output << m_import.output;
        // Nothing was renamed: the report lists no changed name.
        EXPECT_EQ(std::string::npos,
                  ReadWhole(m_folder / "out" / "reports" / "migrava_report.html").find("Names Changed"));
    }
}

TEST_F(NameClashRoundTripTest, HostileNamesArriveWithEveryRowAndRunNothing)
{
    // Names holding line feeds, carriage returns, tabs, quotes, "$(...)", ";", a trailing blank,
    // case-only differences, 63 bytes of UTF-8, a path with backslashes and a leading dash reach
    // comments, echo lines, file names and shell words of the generated files. Every table arrives
    // whole from each server into each, and between the two products the views and the function
    // too; no part of a name runs. (Code between one
    // product's databases passes unchanged, so it does not follow tables renamed for case.)
    for (const bool fromPostgres : {true, false})
        for (const bool sameProduct : {false, true})
        {
            const bool toPostgres = sameProduct ? fromPostgres : !fromPostgres;
            SCOPED_TRACE(std::string(fromPostgres ? "PostgreSQL" : "MySQL") + " to " +
                         (toPostgres ? "PostgreSQL" : "MySQL"));
            m_sameProduct = sameProduct;
            m_tablesOnly = sameProduct;
            Migrate(fromPostgres, std::string(), std::string(), "HostileNames");
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(0, m_run.exitCode) << m_run.output;
            EXPECT_EQ(0, m_import.exitCode) << m_import.output;
            std::vector<std::string> expected = m_contentsBefore;
            if (sameProduct)
                expected.erase(std::remove_if(expected.begin(), expected.end(),
                                              [](const std::string& object)
                                              { return object.rfind("view ", 0) == 0; }),
                               expected.end());
            EXPECT_EQ((fromPostgres ? 14u : 13u) + (sameProduct ? 0 : fromPostgres ? 3 : 2), expected.size());
            EXPECT_EQ(expected, m_contentsAfter) << m_run.output << m_import.output;
            for (const std::string& database : {m_source, m_target})
            {
                const bool postgres = database == m_source ? fromPostgres : toPostgres;
                MvTest::CTestConnection pgSide;
                ASSERT_TRUE(!postgres || ConnectPg(pgSide, database).empty());
                MvTest::CTestConnection& server = postgres ? pgSide : m_mysql;
                const std::string schema = "'" + (postgres ? std::string("public") : database) + "'";
                EXPECT_EQ("0\n", Text(server, "select count(*) from information_schema.tables where "
                                              "table_name like 'injected%' and table_schema = " +
                                                  schema))
                    << database;
                // A carriage return stays in the names of a table and its column.
                EXPECT_EQ(
                    "1\n",
                    Text(server, "select count(*) from information_schema.columns where table_schema = " +
                                     schema + " and table_name = " + (postgres ? kCrNamePg : kCrNameMy) +
                                     " and column_name = " + (postgres ? kCrColumnPg : kCrColumnMy)))
                    << database;
                // The function arrives too, under a name of its own.
                EXPECT_EQ(
                    sameProduct && database == m_target ? "0\n" : "1\n",
                    Text(server,
                         "select count(*) from information_schema.routines where routine_schema = " + schema))
                    << database;
            }
            for (const auto& entry : fs::recursive_directory_iterator(m_folder))
                EXPECT_NE("injected_by_name", entry.path().filename().string());
            // A name that reads as a path writes no file outside the output folder.
            EXPECT_FALSE(fs::exists(m_folder / "up"));
            EXPECT_FALSE(fs::exists(m_folder.parent_path() / "up"));
        }
    m_sameProduct = m_tablesOnly = false;
}

TEST_F(NameClashRoundTripTest, ACarriageReturnBeforeALineFeedInANameArrivesOrFailsTheRunNamingIt)
{
    // psql keeps every byte of a quoted name; the MySQL client drops a carriage return before a line
    // feed, so a MySQL target fails the table instead of creating and loading another name.
    m_tablesOnly = true;
    for (const bool fromPostgres : {true, false})
        for (const bool sameProduct : {false, true})
        {
            const bool toPostgres = sameProduct ? fromPostgres : !fromPostgres;
            SCOPED_TRACE(std::string(fromPostgres ? "PostgreSQL" : "MySQL") + " to " +
                         (toPostgres ? "PostgreSQL" : "MySQL"));
            m_sameProduct = sameProduct;
            Migrate(fromPostgres,
                    fromPostgres
                        ? "CREATE TABLE U&\"crlf\\000D\\000Ax\" (U&\"c\\000D\\000Ay\" int);\n"
                          "INSERT INTO U&\"crlf\\000D\\000Ax\" VALUES (7);\n"
                        : "SET @s = CONCAT('CREATE TABLE `crlf', CHAR(13), CHAR(10), 'x` (`c', CHAR(13), "
                          "CHAR(10), 'y` int)'); PREPARE s FROM @s; EXECUTE s;\n"
                          "SET @s = CONCAT('INSERT INTO `crlf', CHAR(13), CHAR(10), 'x` VALUES (7)'); "
                          "PREPARE s FROM @s; EXECUTE s;\n");
            ASSERT_FALSE(HasFatalFailure());
            if (!toPostgres)
            {
                EXPECT_NE(0, m_run.exitCode) << m_run.output;
                const size_t named = m_run.output.find("crlf\\r\\nx");
                EXPECT_NE(std::string::npos, named) << m_run.output;
                EXPECT_NE(std::string::npos,
                          m_run.output.find(" holds a carriage return before a line feed", named))
                    << m_run.output;
                EXPECT_FALSE(fs::exists(m_folder / "out" / "migrava_all.sh"));
                continue;
            }
            EXPECT_EQ(0, m_run.exitCode) << m_run.output;
            EXPECT_EQ(0, m_import.exitCode) << m_import.output;
            // The table, its column and its row (the fixture's time stamps may lose a trailing zero).
            EXPECT_EQ(m_contentsBefore.size(), m_contentsAfter.size()) << m_import.output;
            EXPECT_NE(m_contentsAfter.end(),
                      std::find(m_contentsAfter.begin(), m_contentsAfter.end(), "table c\r\ny,: 7"));
            MvTest::CTestConnection pgTarget;
            ASSERT_EQ("", ConnectPg(pgTarget, m_target));
            EXPECT_EQ("7\n", Text(pgTarget, "select \"c\r\ny\" from \"crlf\r\nx\"")) << m_import.output;
        }
    m_sameProduct = m_tablesOnly = false;
}

TEST_F(NameClashRoundTripTest, ControlCharactersInNamesArriveExactlyWithEveryRow)
{
    // Control characters XML cannot carry (\x01-\x03) and delete (\x7f), in the names of tables,
    // columns, a key, a foreign key, a check and an index, pass the converter as they are, from
    // each server into each.
    const std::string pg =
        "CREATE TABLE U&\"ctl\\0001x\" (id int PRIMARY KEY, U&\"c\\007Fy\" int);\n"
        "CREATE TABLE U&\"ref\\0002\" (U&\"r\\0001\" int REFERENCES U&\"ctl\\0001x\" (id),\n"
        "  CONSTRAINT U&\"ck\\0003\" CHECK (U&\"r\\0001\" > 0));\n"
        "CREATE INDEX U&\"i\\0001x\" ON U&\"ref\\0002\" (U&\"r\\0001\");\n"
        "INSERT INTO U&\"ctl\\0001x\" VALUES (2, 3), (4, 5);\n"
        "INSERT INTO U&\"ref\\0002\" VALUES (2), (4);\n";
    const std::string my =
        "SET @s = CONCAT('CREATE TABLE `ctl', CHAR(1), 'x` (id int PRIMARY KEY, `c', CHAR(127), 'y` int)'); "
        "PREPARE s FROM @s; EXECUTE s;\n"
        "SET @s = CONCAT('CREATE TABLE `ref', CHAR(2), '` (`r', CHAR(1), '` int REFERENCES `ctl', CHAR(1), "
        "'x` (id), CONSTRAINT `ck', CHAR(3), '` CHECK (`r', CHAR(1), '` > 0))'); PREPARE s FROM @s; EXECUTE "
        "s;\n"
        "SET @s = CONCAT('CREATE INDEX `i', CHAR(1), 'x` ON `ref', CHAR(2), '` (`r', CHAR(1), '`)'); "
        "PREPARE s FROM @s; EXECUTE s;\n"
        "SET @s = CONCAT('INSERT INTO `ctl', CHAR(1), 'x` VALUES (2, 3), (4, 5)'); PREPARE s FROM @s; "
        "EXECUTE s;\n"
        "SET @s = CONCAT('INSERT INTO `ref', CHAR(2), '` VALUES (2), (4)'); PREPARE s FROM @s; EXECUTE s;\n";
    EachWayAndIntoItself(
        pg, my, {"table id,c\x7fy,: 2,3;4,5", "table r\x01,: 2;4"},
        [&](bool fromPostgres, bool toPostgres, MvTest::CTestConnection& target, const std::string& in,
            const NameWithCode& name)
        {
            EXPECT_EQ("2\n", Text(target, "select count(*) from information_schema.columns where " + in +
                                              " and table_name = " + name("ctl", "1", "x") +
                                              " and column_name in ('id', " + name("c", "127", "y") + ")"))
                << m_import.output;
            // The key, the foreign key and the check, each under its own name, and the index.
            // (The servers name a foreign key or a primary key each in its own way.)
            EXPECT_EQ(std::string("CHECK ck\x03\nFOREIGN KEY ") +
                          (fromPostgres ? "ref\x02_r\x01_fkey" : "ref\x02_ibfk_1") + "\nPRIMARY KEY " +
                          (toPostgres ? "ctl\x01x_pkey" : "PRIMARY") + "\n",
                      Text(target, "select concat(constraint_type, ' ', constraint_name) from "
                                   "information_schema.table_constraints where " +
                                       std::string(toPostgres ? "constraint_schema = 'public'"
                                                              : "constraint_schema = '" + m_target + "'") +
                                       " and table_name in (" + name("ctl", "1", "x") + ", " +
                                       name("ref", "2", "") +
                                       ") and constraint_name not like '%not_null' order by 1"))
                << m_import.output;
            EXPECT_EQ("1\n",
                      Text(target, toPostgres ? "select count(*) from pg_indexes where indexname = " +
                                                    name("i", "1", "x")
                                              : "select count(*) from information_schema.statistics where " +
                                                    in + " and index_name = " + name("i", "1", "x")))
                << m_import.output;
        });
}

TEST_F(NameClashRoundTripTest, KeysIndexesAndChecksOverColumnsWithLineBreaksArriveAndRunNothing)
{
    // A primary key, unique keys, a foreign key, an index and a check over columns whose names hold
    // a line feed or a carriage return; an index and constraints named to end their line.
    const std::string pg =
        "CREATE TABLE par (U&\"p\\000Ak\" int PRIMARY KEY, U&\"u\\000Dq\" int UNIQUE);\n"
        "CREATE TABLE chi (id int, U&\"r\\000Df\" int, U&\"ix\\000Ac\" varchar(20),\n"
        "  CONSTRAINT U&\"fk\\000Aname\" FOREIGN KEY (U&\"r\\000Df\") REFERENCES par (U&\"p\\000Ak\"),\n"
        "  CONSTRAINT U&\"ck\\000D\" CHECK (U&\"r\\000Df\" > 0),\n"
        "  CONSTRAINT U&\"uq\\000Ax\" UNIQUE (id, U&\"ix\\000Ac\"));\n"
        "CREATE INDEX U&\"idx\\000A--\\000ACREATE TABLE injected_by_name (i int);\" ON chi (U&\"ix\\000Ac\", "
        "id);\n"
        "INSERT INTO par VALUES (1, 10), (2, 20);\n"
        "INSERT INTO chi VALUES (1, 1, 'a'), (2, 2, 'b');\n";
    const std::string my =
        "SET @lf = CHAR(10), @cr = CHAR(13);\n"
        "SET @s = CONCAT('CREATE TABLE par (`p', @lf, 'k` int PRIMARY KEY, `u', @cr, 'q` int UNIQUE)'); "
        "PREPARE s FROM @s; EXECUTE s;\n"
        "SET @s = CONCAT('CREATE TABLE chi (id int, `r', @cr, 'f` int, `ix', @lf, 'c` varchar(20), "
        "CONSTRAINT `fk', @lf, 'name` FOREIGN KEY (`r', @cr, 'f`) REFERENCES par (`p', @lf, 'k`), "
        "CONSTRAINT `ck', @cr, '` CHECK (`r', @cr, 'f` > 0), CONSTRAINT `uq', @lf, 'x` UNIQUE (id, `ix', "
        "@lf, 'c`))'); PREPARE s FROM @s; EXECUTE s;\n"
        "SET @s = CONCAT('CREATE INDEX `idx', @lf, '--', @lf, 'CREATE TABLE injected_by_name (i int);` ON "
        "chi (`ix', @lf, 'c`, id)'); PREPARE s FROM @s; EXECUTE s;\n"
        "INSERT INTO par VALUES (1, 10), (2, 20);\n"
        "INSERT INTO chi VALUES (1, 1, 'a'), (2, 2, 'b');\n";
    EachWayAndIntoItself(
        pg, my, {"table id,r\rf,ix\nc,: 1,1,a;2,2,b", "table p\nk,u\rq,: 1,10;2,20"},
        [&](bool /*fromPostgres*/, bool toPostgres, MvTest::CTestConnection& target, const std::string& in,
            const NameWithCode& name)
        {
            // The primary key's and the foreign key's columns.
            EXPECT_EQ("chi r\rf\npar p\nk\n",
                      Text(target, "select concat(table_name, ' ', column_name) from "
                                   "information_schema.key_column_usage where " +
                                       in + " and column_name in (" + name("p", "10", "k") + ", " +
                                       name("r", "13", "f") + ") order by 1"))
                << m_run.output << m_import.output;
            // The unique keys (a MySQL source has unique indexes).
            EXPECT_EQ("2\n", Text(target,
                                  toPostgres ? "select count(*) from pg_indexes where schemaname = 'public' "
                                               "and indexdef like 'CREATE UNIQUE INDEX%' and (indexdef like "
                                               "'%' || " +
                                                   name("u", "13", "q") + " || '%' or indexdef like '%' || " +
                                                   name("ix", "10", "c") + " || '%')"
                                             : "select count(distinct table_name, index_name) from "
                                               "information_schema.statistics where " +
                                                   in + " and non_unique = 0 and column_name in (" +
                                                   name("u", "13", "q") + ", " + name("ix", "10", "c") + ")"))
                << m_import.output;
            // The column the foreign key refers to.
            const std::string referred =
                toPostgres
                    ? "select concat(c.relname, ' ', a.attname) from pg_constraint k join pg_class c on "
                      "c.oid = k.confrelid join pg_attribute a on a.attrelid = k.confrelid and a.attnum = "
                      "k.confkey[1] where k.contype = 'f'"
                    : "select concat(referenced_table_name, ' ', referenced_column_name) from "
                      "information_schema.key_column_usage where " +
                          in + " and referenced_table_name is not null";
            EXPECT_EQ("par p\nk\n", Text(target, referred)) << m_import.output;
            // The index over the column, and the check.
            EXPECT_EQ("1\n",
                      Text(target, toPostgres
                                       ? "select count(*) from pg_indexes where schemaname = 'public' and "
                                         "indexname like 'idx%' and indexdef like '%' || " +
                                             name("ix", "10", "c") + " || '%'"
                                       : "select count(*) from information_schema.statistics where " + in +
                                             " and index_name like 'idx%' and column_name = " +
                                             name("ix", "10", "c")))
                << m_import.output;
            EXPECT_EQ("1\n",
                      Text(target, "select count(*) from information_schema.check_constraints where " +
                                       std::string(toPostgres ? "constraint_schema = 'public'"
                                                              : "constraint_schema = '" + m_target + "'") +
                                       " and check_clause like concat('%', " + name("r", "13", "f") +
                                       ", '%')"))
                << m_import.output;
            EXPECT_EQ("0\n", Text(target, "select count(*) from information_schema.tables where " + in +
                                              " and table_name like 'injected%'"));
        });
}

TEST_F(NameClashRoundTripTest, TheRunWideScriptRunsAgainOverATargetItFilledWhenDropTablesAreAsked)
{
    // A rerun after a target crash meets the tables the first run made, keys between them too.
    m_moreIni = "[DDL]\nGENERATE_DROP_TABLE=1\n";
    for (const bool fromPostgres : {true, false})
    {
        SCOPED_TRACE(fromPostgres ? "PostgreSQL to MySQL" : "MySQL to PostgreSQL");
        Migrate(fromPostgres, "CREATE TABLE parent (id int PRIMARY KEY);\n"
                              "CREATE TABLE child (id int, p int REFERENCES parent (id));\n"
                              "INSERT INTO parent VALUES (1), (2); INSERT INTO child VALUES (7, 2);\n");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(0, m_run.exitCode) << m_run.output;
        ASSERT_EQ(0, m_import.exitCode) << m_import.output;
        // The second run leaves what the first left: every table once, with its rows once.
        const std::vector<std::string> once = m_contentsAfter;
        EXPECT_EQ(m_contentsBefore.size(), once.size());
        const MvMigravaTest::ProgramResult again = RunProgram(
            "/bin/sh", m_folder / "out", {"-c", "exec 2>&1; exec ./migrava_all.sh all"},
            {"LANG=C", (fromPostgres ? "MYSQL_PWD=" : "PGPASSWORD=") + MvTest::EnvText("MV_TEST_PASSWORD")});
        EXPECT_EQ(0, again.exitCode) << again.output;
        MvTest::CTestConnection pgTarget;
        ASSERT_TRUE(fromPostgres || ConnectPg(pgTarget, m_target).empty());
        EXPECT_EQ(once,
                  fromPostgres ? Contents(m_mysql, false, m_target) : Contents(pgTarget, true, "public"));
        // The child's key stands again.
        const std::string keys =
            "select count(*) from information_schema.table_constraints where "
            "constraint_type = 'FOREIGN KEY' and table_name = 'child' and table_schema = ";
        EXPECT_EQ("1\n", fromPostgres ? Text(m_mysql, keys + "'" + m_target + "'")
                                      : Text(pgTarget, keys + "'public'"));
    }
}

TEST_F(NameClashRoundTripTest, ANameThatReallyClashesIsChangedAndReported)
{
    // MySQL takes no apostrophe: "it's" becomes its, and the table its then needs another name.
    // A view reading its reads the table its2 then. A trigger name in quotes that MySQL names once
    // per database is repeated on the second table with that table's name inside the quotes.
    Migrate(true,
            "CREATE TABLE \"it's\" (a int); CREATE TABLE its (b int); INSERT INTO its VALUES (7);\n"
            "CREATE VIEW its_v AS SELECT b FROM its;\n"
            "CREATE FUNCTION keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$;\n"
            "CREATE TRIGGER \"it's on\" BEFORE INSERT ON \"it's\" FOR EACH ROW EXECUTE FUNCTION keep();\n"
            "CREATE TRIGGER \"it's on\" BEFORE INSERT ON its FOR EACH ROW EXECUTE FUNCTION keep();\n");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, m_import.exitCode) << m_import.output;
    EXPECT_NE(std::string::npos, m_after.find("its.a\nits2.b\nits_v.b\n")) << m_after;
    std::vector<MvTest::TestRow> rows;
    EXPECT_EQ("", m_mysql.QueryRows("select b from " + m_target + ".its_v", rows));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("7", rows[0].at(0).value_or("NULL"));
    const std::string triggers =
        Text(m_mysql, "select concat(event_object_table, ':', trigger_name) from "
                      "information_schema.triggers where trigger_schema = '" +
                          m_target + "' and trigger_name like 'it''s on%' order by 1");
    EXPECT_TRUE(triggers == "its2:it's on_its2\nits:it's on\n" ||
                triggers == "its2:it's on\nits:it's on_its\n")
        << triggers << m_import.output;
    const std::string report = ReadWhole(m_folder / "out" / "reports" / "migrava_report.html");
    const std::string trigger = triggers.find("_its2") != std::string::npos
                                    ? "<td>Trigger</td><td>public.its.it's on</td><td>it's on_its2</td>"
                                    : "<td>Trigger</td><td>public.it's.it's on</td><td>it's on_its</td>";
    for (const std::string& row :
         {std::string("<td>Table</td><td>public.it's</td><td>its</td><td>Not allowed "
                      "characters </td>"),
          std::string("<td>Table</td><td>public.its</td><td>its2</td><td>Made unique </td>"),
          trigger + "<td>Made unique </td>"})
        EXPECT_NE(std::string::npos, report.find(row)) << row << "\n" << report;
    // The tables that do not clash keep their names.
    EXPECT_EQ(std::string::npos, report.find("emp2</td><td>emp22")) << report;
}

TEST_F(NameClashRoundTripTest, TableNamesLosingSlashesStarsAndBracketsForMySqlHaveOneNameInEveryFile)
{
    // Table names for MySQL lose "/", "*", "?" and "[]": a/b, a*b, a?b and a[b] from PostgreSQL all
    // become ab, made unique in the order read; from MySQL they stay as MySQL holds them. The
    // foreign key, the views, the load files and the report name each table as its DDL creates it.
    const std::string pg =
        "CREATE TABLE \"a/b\" (id int PRIMARY KEY, v text);\n"
        "CREATE TABLE \"a*b\" (id int PRIMARY KEY, r int REFERENCES \"a/b\" (id));\n"
        "CREATE TABLE \"a?b\" (id int);\n"
        "CREATE TABLE \"a[b]\" (id int, \"c[1]\" int);\n"
        "CREATE VIEW \"v/a\" AS SELECT s.id, s.v, t.r FROM \"a/b\" s JOIN \"a*b\" t ON t.r = "
        "s.id;\n"
        "CREATE VIEW \"v[b]\" AS SELECT id, \"c[1]\" FROM \"a[b]\";\n";
    const std::string my =
        "CREATE TABLE `a/b` (id int PRIMARY KEY, v text);\n"
        "CREATE TABLE `a*b` (id int PRIMARY KEY, r int REFERENCES `a/b` (id));\n"
        "CREATE TABLE `a?b` (id int);\n"
        "CREATE TABLE `a[b]` (id int, `c[1]` int);\n"
        "CREATE VIEW `v/a` AS SELECT s.id, s.v, t.r FROM `a/b` s JOIN `a*b` t ON t.r = s.id;\n"
        "CREATE VIEW `v[b]` AS SELECT id, `c[1]` FROM `a[b]`;\n";
    const std::string rows = "INSERT INTO {a/b} VALUES (1, 'one'), (2, 'two');\n"
                             "INSERT INTO {a*b} VALUES (10, 1), (20, 2);\n"
                             "INSERT INTO {a?b} VALUES (3);\n"
                             "INSERT INTO {a[b]} VALUES (4, 5);\n";
    for (const bool fromPostgres : {true, false})
    {
        SCOPED_TRACE(fromPostgres ? "PostgreSQL to MySQL" : "MySQL to MySQL");
        m_sameProduct = !fromPostgres;
        std::string inserts = rows;
        for (char& c : inserts)
            if (c == '{' || c == '}')
                c = fromPostgres ? '"' : '`';
        Migrate(fromPostgres, (fromPostgres ? pg : my) + inserts);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(0, m_run.exitCode) << m_run.output;
        EXPECT_EQ(0, m_import.exitCode) << m_import.output;
        // Each table's one target name, from the report.
        const std::string report = ReadWhole(m_folder / "out" / "reports" / "migrava_report.html");
        std::map<std::string, std::string> target;
        std::set<std::string> names;
        for (const char* source : {"a/b", "a*b", "a?b", "a[b]"})
        {
            if (!fromPostgres)
            {
                EXPECT_EQ(std::string::npos, report.find(std::string(".") + source + "</td>")) << report;
                target[source] = source;
                continue;
            }
            const std::string row = std::string("<td>Table</td><td>public.") + source + "</td><td>";
            const size_t at = report.find(row);
            ASSERT_NE(std::string::npos, at) << row << "\n" << report;
            const size_t end = report.find("</td>", at + row.size());
            target[source] = report.substr(at + row.size(), end - at - row.size());
            names.insert(target[source]);
        }
        const std::set<std::string> renamed = {"ab", "ab2", "ab3", "ab4"};
        EXPECT_EQ(fromPostgres ? renamed : std::set<std::string>(), names);
        const auto table = [this, &target](const char* source)
        { return "`" + m_target + "`.`" + target[source] + "`"; };
        EXPECT_EQ(
            "1,one;2,two\n10,1;20,2\n3\n4,5\n",
            Text(m_mysql, "select group_concat(concat_ws(',', id, v) order by id separator ';') from " +
                              table("a/b") +
                              " union all select group_concat(concat_ws(',', id, r) order by id separator "
                              "';') from " +
                              table("a*b") + " union all select id from " + table("a?b") +
                              " union all select concat(id, ',', `c[1]`) from " + table("a[b]")))
            << m_import.output;
        EXPECT_EQ(target["a*b"] + " " + target["a/b"] + "\n",
                  Text(m_mysql, "select concat(table_name, ' ', referenced_table_name) from "
                                "information_schema.key_column_usage where table_schema = '" +
                                    m_target + "' and referenced_table_name is not null"));
        EXPECT_EQ(
            "1,one,1;2,two,2\n",
            Text(m_mysql, "select group_concat(concat_ws(',', id, v, r) order by id separator ';') from `" +
                              m_target + "`.`v/a`"))
            << m_import.output;
        EXPECT_EQ("4,5\n", Text(m_mysql, "select concat_ws(',', id, `c[1]`) from `" + m_target + "`.`v[b]`"))
            << m_import.output;
        // Each table's files carry its one name (made safe as a file name).
        for (const auto& [source, name] : target)
            for (const char* ending : {"_ddl.sql", ".sh", ".txt", ".ldi"})
                EXPECT_TRUE(!fromPostgres || fs::exists(m_folder / "out" / (name + ending)))
                    << name << ending;
    }
    m_sameProduct = false;
}

TEST_F(NameClashRoundTripTest, IndexesOfOneNameOnSeveralTablesAreEachRenamedAndReported)
{
    // MariaDB names indexes per table; PostgreSQL keeps them in one namespace per schema.
    Migrate(false, "CREATE TABLE ia (id int PRIMARY KEY, v int, KEY ref (v));\n"
                   "CREATE TABLE ib (id int PRIMARY KEY, v int, KEY ref (v));\n"
                   "CREATE TABLE ic (id int PRIMARY KEY, v int, KEY ref (v));\n");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, m_import.exitCode) << m_import.output;

    // The target's catalog: which table each index landed on.
    MvTest::CTestConnection pgTarget;
    ASSERT_EQ("", ConnectPg(pgTarget, m_target));
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ("", pgTarget.QueryRows("select concat(tablename, ' ', indexname) from pg_indexes where "
                                     "schemaname = 'public' and tablename in ('ia', 'ib', 'ic') and "
                                     "indexname not like '%pkey' order by 1",
                                     rows));
    std::map<std::string, std::string> indexOf;
    for (const auto& row : rows)
    {
        const std::string text = row.at(0).value_or("");
        indexOf[text.substr(0, text.find(' '))] = text.substr(text.find(' ') + 1);
    }
    ASSERT_EQ(3u, indexOf.size()) << m_import.output;

    // Every renamed index has one line of its own in both reports, naming its table, and the
    // names the reports give are those the DDL files wrote.
    const std::string xml = ReadWhole(m_folder / "out" / "reports" / "NormalizeNameReport.xml");
    const std::string html = ReadWhole(m_folder / "out" / "reports" / "migrava_report.html");
    int renamed = 0;
    for (const auto& [table, index] : indexOf)
    {
        SCOPED_TRACE(table + " " + index);
        EXPECT_NE(std::string::npos,
                  ReadWhole(m_folder / "out" / (table + "_idx.sql")).find("INDEX " + index + " ON " + table));
        if (index == "ref")
            continue;
        ++renamed;
        EXPECT_NE(std::string::npos, xml.find("source=\"ref\" target=\"" + index +
                                              "\"  reason=\"Made unique \" table=\"" + table + "\""))
            << xml;
        EXPECT_NE(std::string::npos, html.find("<td>Index</td><td>" + table + ".ref</td><td>" + index +
                                               "</td><td>Made unique </td>"))
            << html;
    }
    EXPECT_EQ(2, renamed);
    size_t lines = 0;
    for (size_t at = xml.find("source=\"ref\""); at != std::string::npos;
         at = xml.find("source=\"ref\"", at + 1))
        ++lines;
    EXPECT_EQ(2u, lines) << xml;
}

TEST_F(NameClashRoundTripTest, CodeOnATableRenamedForPostgreSqlReachesTheRenamedTable)
{
    // MariaDB takes 64 characters, PostgreSQL 63: <63 a>x becomes <63 a>, and <63 a>y, which
    // PostgreSQL would also cut to <63 a>, is made unique as <62 a>2. Views, a trigger (its name
    // in quotes on PostgreSQL) and a routine on the second table must reach <62 a>2.
    const std::string stem(63, 'a');
    const std::string renamed = stem.substr(1) + "2";
    std::string fixture = "CREATE TABLE @x (id int PRIMARY KEY, a varchar(10));\n"
                          "CREATE TABLE @y (id int PRIMARY KEY, b int);\n"
                          "INSERT INTO @x VALUES (1, 'one'); INSERT INTO @y VALUES (10, 5);\n"
                          "CREATE VIEW vx AS SELECT id, a FROM @x;\n"
                          "CREATE VIEW vy AS SELECT t.id, t.b FROM @y t;\n"
                          "CREATE VIEW vy2 AS SELECT @y.id, b FROM @db.@y;\n"
                          "DELIMITER //\n"
                          "CREATE TRIGGER Y_double BEFORE INSERT ON @y FOR EACH ROW SET NEW.b = NEW.b * 2//\n"
                          "CREATE FUNCTION y_add(p int) RETURNS int MODIFIES SQL DATA BEGIN\n"
                          "  INSERT INTO @y (id, b) VALUES (p, 1); UPDATE @y SET b = b + 7 WHERE id = p;\n"
                          "  RETURN (SELECT count(*) FROM @y); END//\n"
                          "DELIMITER ;\n";
    Migrate(false, WithNames(fixture, {{"@x", stem + "x"}, {"@y", stem + "y"}, {"@db", m_source}}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, m_import.exitCode) << m_import.output;
    MvTest::CTestConnection pgTarget;
    ASSERT_EQ("", ConnectPg(pgTarget, m_target));
    EXPECT_EQ("1 one\n", Text(pgTarget, "select concat_ws(' ', id, a) from vx"));
    EXPECT_EQ("10 5\n", Text(pgTarget, "select concat_ws(' ', id, b) from vy"));
    EXPECT_EQ("10 5\n", Text(pgTarget, "select concat_ws(' ', id, b) from vy2"));
    EXPECT_EQ("Y_double " + renamed + "\n",
              Text(pgTarget,
                   "select concat(trigger_name, ' ', event_object_table) from information_schema.triggers "
                   "where trigger_schema = 'public' and trigger_name = 'Y_double'"));
    // The function's row goes through the trigger (1 * 2) before its update (+ 7).
    EXPECT_EQ("2\n", Text(pgTarget, "select y_add(11)"));
    EXPECT_EQ("10 5\n11 9\n",
              Text(pgTarget, "select concat_ws(' ', id, b) from " + renamed + " order by id"));
    EXPECT_EQ("1 one\n", Text(pgTarget, "select concat_ws(' ', id, a) from " + stem));
}

TEST_F(NameClashRoundTripTest, CallsOfCodeRenamedForPostgreSqlReachTheRenamedCode)
{
    // Routines and views of 64 characters: of <63 f>x and <63 f>y one arrives as <63 f>, the other
    // as <62 f>2, and so on. Every call and every view read names the object it means, a procedure
    // calling itself too.
    std::string fixture =
        "CREATE TABLE log (n int);\n"
        "CREATE FUNCTION @fx(n int) RETURNS int RETURN n + 1;\n"
        "CREATE FUNCTION @fy(n int) RETURNS int RETURN 100 * @fx(n);\n"
        "CREATE VIEW @vx AS SELECT @fx(1) AS a;\n"
        "CREATE VIEW @vy AS SELECT @fy(2) AS b, @db.@fy(3) AS c;\n"
        "CREATE VIEW vs AS SELECT x.a, y.b, y.c FROM @vx x, @db.@vy y;\n"
        "DELIMITER //\n"
        "CREATE PROCEDURE @px(n int) BEGIN INSERT INTO log VALUES (@fx(n)); END//\n"
        "CREATE PROCEDURE @py(n int) BEGIN\n"
        "  IF n > 0 THEN INSERT INTO log VALUES (@fy(n)); CALL @py(n - 1); ELSE CALL @px(n); END IF;\n"
        "END//\n"
        "DELIMITER ;\n";
    std::map<std::string, std::string> names;
    for (const char* kind : {"f", "v", "p"})
        for (const char* end : {"x", "y"})
            names[std::string("@") + kind + end] = std::string(63, kind[0]) + end;
    names["@db"] = m_source;
    Migrate(false, WithNames(fixture, names));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, m_import.exitCode) << m_import.output;
    MvTest::CTestConnection pgTarget;
    ASSERT_EQ("", ConnectPg(pgTarget, m_target));
    // The target's names, from the report: one of each pair cut to 63, the other made unique.
    const std::string report = ReadWhole(m_folder / "out" / "reports" / "migrava_report.html");
    const auto arrived = [&](const std::string& kind, const std::string& source)
    {
        const std::string row = "<td>" + kind + "</td><td>" + source + "</td><td>";
        const size_t at = report.find(row);
        return at == std::string::npos
                   ? source
                   : report.substr(at + row.size(), report.find('<', at + row.size()) - at - row.size());
    };
    const std::string fx = arrived("Function", names["@fx"]), fy = arrived("Function", names["@fy"]);
    EXPECT_NE(fx, fy);
    EXPECT_EQ(63u, std::max(fx.size(), fy.size())) << report;
    // A view read by another view is reported as the view it is.
    for (const char* view : {"@vx", "@vy"})
        EXPECT_EQ(std::string::npos, report.find("<td>Table</td><td>" + names[view] + "</td>")) << report;
    // "@." stands for the source database.
    for (const auto& [source, target] : std::vector<std::array<std::string, 2>>{
             {"concat_ws(' ', a, b, c) from @.vs", "concat_ws(' ', a, b, c) from vs"},
             {"b from @." + names["@vy"], "b from " + arrived("View", names["@vy"])},
             {"concat_ws(' ', @." + names["@fx"] + "(4), @." + names["@fy"] + "(4))",
              "concat_ws(' ', " + fx + "(4), " + fy + "(4))"}})
    {
        SCOPED_TRACE(target);
        const std::string expected = Text(m_mysql, "select " + WithNames(source, {{"@.", m_source + "."}}));
        EXPECT_NE("", expected);
        EXPECT_EQ(expected, Text(pgTarget, "select " + target));
    }
    std::string output;
    ASSERT_EQ(0, MvTest::RunClientScript(MvTest::MariaDbCommand(m_source),
                                         "SET max_sp_recursion_depth = 5; CALL " + names["@py"] + "(2);\n",
                                         "MYSQL_PWD", &output))
        << output;
    EXPECT_EQ(0, MvTest::RunClientScript(MvTest::PsqlCommand(m_target),
                                         "CALL " + arrived("StoredProcedure", names["@py"]) + "(2);\n",
                                         "PGPASSWORD", &output))
        << output;
    EXPECT_EQ(Text(m_mysql, "select n from " + m_source + ".log order by n"),
              Text(pgTarget, "select n from log order by n"));
}

TEST_F(NameClashRoundTripTest, TablesOfOneNameInTwoSchemasBothArriveInADatabaseWithoutSchemas)
{
    Migrate(true,
            "CREATE SCHEMA s1; CREATE SCHEMA s2;\n"
            "CREATE TABLE s1.t (id integer PRIMARY KEY, a text);\n"
            "CREATE TABLE s2.t (id integer PRIMARY KEY, b numeric(6,2), c date);\n"
            "INSERT INTO s1.t VALUES (1, 'one'), (2, 'two');\n"
            "INSERT INTO s2.t VALUES (10, 1.5, '2020-01-02');\n"
            // Code on the second schema's table follows it to its new name.
            "CREATE VIEW s1.tv AS SELECT id, a FROM s1.t;\n"
            "CREATE VIEW s2.t2v AS SELECT id, b FROM s2.t;\n"
            "CREATE FUNCTION s2.t_round() RETURNS trigger LANGUAGE plpgsql AS $$\n"
            "BEGIN NEW.b := round(NEW.b); RETURN NEW; END;\n$$;\n"
            "CREATE TRIGGER t_round BEFORE INSERT ON s2.t FOR EACH ROW EXECUTE FUNCTION s2.t_round();\n"
            // Views, functions and triggers of one name in both schemas: each arrives under its own.
            "CREATE VIEW s1.v AS SELECT a FROM s1.t; CREATE VIEW s2.v AS SELECT b FROM s2.t;\n"
            "CREATE FUNCTION s1.f() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n"
            "CREATE FUNCTION s2.f() RETURNS integer LANGUAGE sql AS 'SELECT 2';\n"
            "CREATE FUNCTION s1.t_upper() RETURNS trigger LANGUAGE plpgsql AS $$\n"
            "BEGIN NEW.a := upper(NEW.a); RETURN NEW; END;\n$$;\n"
            "CREATE TRIGGER t_round BEFORE INSERT ON s1.t FOR EACH ROW EXECUTE FUNCTION s1.t_upper();\n"
            "CREATE FUNCTION s1.t2_add(p integer) RETURNS integer LANGUAGE plpgsql AS $$\n"
            "BEGIN INSERT INTO s2.t (id, b) VALUES (p, 2.4); UPDATE s2.t SET c = '2021-03-04' WHERE id = p; "
            "RETURN p; END;\n$$;\n",
            "|s1.%|s2.%");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, m_import.exitCode) << m_import.output;
    // Each table has files of its own, and the tables of the fixture keep their names.
    for (const char* file : {"t_ddl.sql", "t2_ddl.sql", "t.txt", "t2.txt"})
        EXPECT_TRUE(fs::exists(m_folder / "out" / file)) << file;
    EXPECT_NE(std::string::npos, m_after.find("emp.empname\nemp.last_date\nemp.salary\nemp2.empname\n"))
        << m_after;
    // Each source table's columns and rows, from both catalogs, are in its own target table.
    MvTest::CTestConnection pgSource;
    ASSERT_EQ("", ConnectPg(pgSource, m_source));
    const std::string columns = "select string_agg(column_name, ',' order by ordinal_position) from "
                                "information_schema.columns where table_schema = ";
    const std::string rows = "select concat_ws(' ', id, ";
    for (const auto& [source, target, rest] :
         std::vector<std::array<std::string, 3>>{{"s1", "t", "a"}, {"s2", "t2", "b, c"}})
    {
        SCOPED_TRACE(source + ".t to " + target);
        EXPECT_EQ(Text(pgSource, columns + "'" + source + "' and table_name = 't'"),
                  Text(m_mysql, "select group_concat(column_name order by ordinal_position) from "
                                "information_schema.columns where table_schema = '" +
                                    m_target + "' and table_name = '" + target + "'"));
        const std::string sourceRows = Text(pgSource, rows + rest + ") from " + source + ".t order by 1");
        EXPECT_NE("", sourceRows);
        EXPECT_EQ(sourceRows,
                  Text(m_mysql, rows + rest + ") from " + m_target + "." + target + " order by 1"));
    }
    // The views select from their own tables, the trigger fires on its own table.
    EXPECT_EQ("1 one\n2 two\n",
              Text(m_mysql, "select concat_ws(' ', id, a) from " + m_target + ".tv order by 1"));
    EXPECT_EQ("10 1.50\n", Text(m_mysql, "select concat_ws(' ', id, b) from " + m_target + ".t2v"));
    EXPECT_EQ("t\nt2\n", Text(m_mysql, "select event_object_table from information_schema.triggers where "
                                       "trigger_schema = '" +
                                           m_target + "' and trigger_name like 't\\_round%' order by 1"));
    std::string output;
    EXPECT_EQ(0, MvTest::RunClientScript(MvTest::MariaDbCommand(m_target),
                                         "insert into t values (3, 'three');\n", "MYSQL_PWD", &output))
        << output;
    EXPECT_EQ("3 THREE\n",
              Text(m_mysql, "select concat_ws(' ', id, a) from " + m_target + ".t where id = 3"));
    // The second schema's view and function take the names the report gives them.
    EXPECT_EQ("one\nTHREE\ntwo\n", Text(m_mysql, "select a from " + m_target + ".v order by 1"));
    EXPECT_EQ("1.50\n", Text(m_mysql, "select b from " + m_target + ".v2"));
    EXPECT_EQ("1 2\n", Text(m_mysql, "select concat_ws(' ', " + m_target + ".f(), " + m_target + ".f2())"));
    // A routine's statements on the second table reach it.
    EXPECT_EQ("11\n", Text(m_mysql, "select " + m_target + ".t2_add(11)"));
    EXPECT_EQ("11 2.00 2021-03-04\n",
              Text(m_mysql, "select concat_ws(' ', id, b, c) from " + m_target + ".t2 where id = 11"));
    // Every file written for the second table names it by its target name.
    for (const char* file : {"t2_ddl.sql", "t2_idx.sql", "t2_cns.sql", "t2.sh"})
    {
        const fs::path path = m_folder / "out" / file;
        if (!fs::exists(path))
            continue;
        const std::string written = ReadWhole(path);
        EXPECT_EQ(std::string::npos, written.find("table t ")) << file << "\n" << written;
        EXPECT_EQ(std::string::npos, written.find("`t`")) << file << "\n" << written;
    }
    EXPECT_NE(std::string::npos,
              ReadWhole(m_folder / "out" / "t2_ddl.sql").find("DDL script for table `t2` for"));
    const std::string report = ReadWhole(m_folder / "out" / "reports" / "migrava_report.html");
    for (const char* row : {"<td>Table</td><td>s2.t</td><td>t2</td><td>Made unique </td>",
                            "<td>View</td><td>s2.v</td><td>v2</td><td>Made unique </td>",
                            "<td>Function</td><td>s2.f</td><td>f2</td><td>Made unique </td>"})
        EXPECT_NE(std::string::npos, report.find(row)) << row << "\n" << report;
    // The trigger that took its table's name after its own has its line in both reports too.
    const std::string triggers =
        Text(m_mysql, "select concat(event_object_table, ':', trigger_name) from information_schema.triggers "
                      "where trigger_schema = '" +
                          m_target + "' and trigger_name like 't\\_round%' order by 1");
    const bool secondRenamed = triggers == "t2:t_round_t2\nt:t_round\n";
    ASSERT_TRUE(secondRenamed || triggers == "t2:t_round\nt:t_round_t\n") << triggers;
    const std::string schema = secondRenamed ? "s2" : "s1";
    const std::string target = secondRenamed ? "t_round_t2" : "t_round_t";
    EXPECT_NE(std::string::npos, report.find("<td>Trigger</td><td>" + schema + ".t.t_round</td><td>" +
                                             target + "</td><td>Made unique </td>"))
        << report;
    EXPECT_NE(std::string::npos, ReadWhole(m_folder / "out" / "reports" / "NormalizeNameReport.xml")
                                     .find("type=\"Trigger\" source=\"t_round\" target=\"" + target +
                                           "\"  reason=\"Made unique \" table=\"" + schema + ".t\""));
}

TEST_F(NameClashRoundTripTest, CallsOfCodeRenamedForADatabaseWithoutSchemasReachTheirOwnSchemasCode)
{
    // s1 and s2 both hold f, p and fv; s2's arrive as f2, p2 and fv2. Each call names the schema
    // whose code it means: its own (f calls itself, p calls itself), the other's, or from a view.
    Migrate(true,
            "CREATE SCHEMA s1; CREATE SCHEMA s2; CREATE TABLE s2.log (n integer);\n"
            "CREATE FUNCTION s1.f(n integer) RETURNS integer LANGUAGE plpgsql AS $$\n"
            "BEGIN IF n < 0 THEN RETURN s1.f(-n); END IF; RETURN n + 1; END $$;\n"
            "CREATE FUNCTION s2.f(n integer) RETURNS integer LANGUAGE plpgsql AS $$\n"
            "BEGIN IF n < 0 THEN RETURN s2.f(-n); END IF; RETURN 100 * s1.f(n); END $$;\n"
            "CREATE FUNCTION s1.g(n integer) RETURNS integer LANGUAGE sql AS 'SELECT s2.f(n) + s1.f(n)';\n"
            "CREATE VIEW s1.fv AS SELECT s1.f(1) AS a, s2.f(2) AS b, s1.g(3) AS c;\n"
            "CREATE VIEW s2.fv AS SELECT s2.f(1) AS b;\n"
            "CREATE VIEW s1.fvs AS SELECT x.a, y.b FROM s1.fv x, s2.fv y;\n"
            "CREATE PROCEDURE s1.p(n integer) LANGUAGE plpgsql AS $$\n"
            "BEGIN INSERT INTO s2.log VALUES (s1.f(n)); END $$;\n"
            "CREATE PROCEDURE s2.p(n integer) LANGUAGE plpgsql AS $$\n"
            "BEGIN IF n > 0 THEN INSERT INTO s2.log VALUES (s2.f(n)); CALL s2.p(n - 1);\n"
            "ELSE CALL s1.p(n); END IF; END $$;\n",
            "|s1.%|s2.%");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, m_import.exitCode) << m_import.output;
    MvTest::CTestConnection pgSource;
    ASSERT_EQ("", ConnectPg(pgSource, m_source));
    // "@." stands for the target database.
    for (const auto& [source, target] : std::vector<std::array<std::string, 2>>{
             {"concat_ws(' ', a, b, c) from s1.fv", "concat_ws(' ', a, b, c) from @.fv"},
             {"b from s2.fv", "b from @.fv2"},
             {"concat_ws(' ', a, b) from s1.fvs", "concat_ws(' ', a, b) from @.fvs"},
             {"concat_ws(' ', s1.f(4), s2.f(4), s1.g(4))", "concat_ws(' ', @.f(4), @.f2(4), @.g(4))"}})
    {
        SCOPED_TRACE(target);
        const std::string expected = Text(pgSource, "select " + source);
        EXPECT_NE("", expected);
        EXPECT_EQ(expected, Text(m_mysql, "select " + WithNames(target, {{"@.", m_target + "."}})));
    }
    // MySQL runs no function that calls itself: its text names itself.
    EXPECT_NE(
        std::string::npos,
        Text(m_mysql, "select routine_definition from information_schema.routines where routine_schema = '" +
                          m_target + "' and routine_name = 'f2'")
            .find("f2("));
    // A procedure calling itself, the other schema's and the functions.
    std::string output;
    ASSERT_EQ(
        0, MvTest::RunClientScript(MvTest::PsqlCommand(m_source), "CALL s2.p(2);\n", "PGPASSWORD", &output))
        << output;
    EXPECT_EQ(0,
              MvTest::RunClientScript(MvTest::MariaDbCommand(m_target),
                                      "SET max_sp_recursion_depth = 5; CALL p2(2);\n", "MYSQL_PWD", &output))
        << output;
    EXPECT_EQ(Text(pgSource, "select n from s2.log order by n"),
              Text(m_mysql, "select n from " + m_target + ".log order by n"));
}

TEST_F(NameClashRoundTripTest, TablesWhoseNamesDifferOnlyInCaseEachArriveWithTheirOwnColumnsAndRows)
{
    // MariaDB on Linux keeps t and T apart; PostgreSQL folds an unquoted T to t.
    Migrate(false, "CREATE TABLE t (id int PRIMARY KEY, a varchar(10), KEY t_a (a));\n"
                   "CREATE TABLE T (k int PRIMARY KEY, b int, c date, KEY T_b (b));\n"
                   "INSERT INTO t VALUES (1, 'one'), (2, 'two');\n"
                   "INSERT INTO T VALUES (10, 5, '2024-01-02'), (11, NULL, NULL);\n");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, m_run.exitCode) << m_run.output;
    EXPECT_EQ(0, m_import.exitCode) << m_import.output;
    // One of the two is made unique, with its line in the report; the other keeps its name.
    const std::string html = ReadWhole(m_folder / "out" / "reports" / "migrava_report.html");
    std::map<std::string, std::string> held = {{"t", "t"}, {"T", "t"}};
    int renamed = 0;
    for (auto& [source, target] : held)
    {
        const std::string row = "<td>Table</td><td>" + source + "</td><td>";
        const size_t at = html.find(row);
        if (at == std::string::npos)
            continue;
        ++renamed;
        const size_t from = at + row.size();
        target = html.substr(from, html.find('<', from) - from);
        EXPECT_EQ(from + target.size(), html.find("</td><td>Made unique </td>", from)) << html;
        // The name as PostgreSQL holds it: folded unless the DDL quoted it.
        if (target.front() == '"')
            target = target.substr(1, target.size() - 2);
        else
            std::transform(target.begin(), target.end(), target.begin(),
                           [](unsigned char c) { return std::tolower(c); });
    }
    EXPECT_EQ(1, renamed) << html;
    EXPECT_NE(held["t"], held["T"]);

    MvTest::CTestConnection pgTarget;
    ASSERT_EQ("", ConnectPg(pgTarget, m_target));
    for (const auto& [source, target, list] :
         std::vector<std::array<std::string, 3>>{{"t", held["t"], "id, a"}, {"T", held["T"], "k, b, c"}})
    {
        SCOPED_TRACE(source + " -> " + target);
        const std::string columns = "select string_agg(column_name, ',' order by ordinal_position) from "
                                    "information_schema.columns where table_schema = '";
        const std::string key = list.substr(0, list.find(','));
        EXPECT_EQ(Text(m_mysql, "select group_concat(column_name order by ordinal_position) "
                                "from information_schema.columns where table_schema = '" +
                                    m_source + "' and binary table_name = '" + source + "'"),
                  Text(pgTarget, columns + "public' and table_name = '" + target + "'"));
        EXPECT_EQ(Text(m_mysql, "select md5(group_concat(concat_ws(',', " + list + ") order by " + key +
                                    " separator ';')) from " + m_source + "." + source),
                  Text(pgTarget, "select md5(string_agg(concat_ws(',', " + list + "), ';' order by " + key +
                                     ")) from \"" + target + "\""));
        EXPECT_EQ("2\n", Text(pgTarget, "select count(*) from pg_indexes where schemaname = 'public' and "
                                        "tablename = '" +
                                            target + "'"));
    }
}

} // namespace
