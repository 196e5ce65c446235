// Same-product round trips as a user runs them: the program reads the TableFidelity fixture of a
// server, its run-wide import script builds and loads the tables in a fresh database of the same
// server, and both catalogs then agree on every column type, default, generated expression, index
// (method, columns, prefix, predicate), key and check, and every table's checksum over all its values.
// Across the two products every table's checksum over the values the target holds as the source
// does equals the source's; the few columns held otherwise are compared by their own forms.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "CatalogDifference.h"
#include "CatalogSummary.h"
#include "FixtureScript.h"
#include "TestConnection.h"

namespace fs = std::filesystem;

namespace
{

struct ShellRun
{
    int status;
    std::string output;
};

// Runs a command line in a folder with these environment variables (passwords only there),
// standard error joined to the output.
ShellRun InFolder(const fs::path& folder, const std::string& command,
                  const std::vector<std::pair<std::string, std::string>>& environment)
{
    std::vector<std::pair<std::string, const char*>> saved;
    for (const auto& pair : environment)
    {
        saved.emplace_back(pair.first, std::getenv(pair.first.c_str()));
        if (saved.back().second != nullptr)
            saved.back().second = strdup(saved.back().second);
        setenv(pair.first.c_str(), pair.second.c_str(), 1);
    }
    ShellRun run{-1, std::string()};
    if (FILE* pipe = popen(("cd '" + folder.string() + "' && " + command + " 2>&1 < /dev/null").c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        run.status = pclose(pipe);
    }
    // The test's own environment as it was (a run without LANG reads no UTF-8).
    for (const auto& pair : saved)
    {
        if (pair.second != nullptr)
            setenv(pair.first.c_str(), pair.second, 1);
        else
            unsetenv(pair.first.c_str());
        free(const_cast<char*>(pair.second));
    }
    return run;
}

// Every DDL script of an output folder, to show with a difference.
std::string DdlScripts(const fs::path& out)
{
    std::string text;
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".sql")
        {
            std::ifstream in(entry.path(), std::ios::binary);
            text += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return text;
}

// The engines, columns, indexes, keys and checks of a MariaDB database's fixture tables (names
// matching the pattern), one fact a line.
std::string MariaDbCatalog(MvTest::CTestConnection& c, const std::string& database,
                           const std::string& tables = "fid\\_%")
{
    const std::string where = "TABLE_SCHEMA = '" + database + "' AND TABLE_NAME LIKE '" + tables + "'";
    return c.QueryText("SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES WHERE " + where +
                       " ORDER BY 1") +
           c.QueryText("SELECT TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE,"
                       " COLUMN_DEFAULT, EXTRA, GENERATION_EXPRESSION, CHARACTER_SET_NAME, COLLATION_NAME"
                       " FROM information_schema.COLUMNS WHERE " +
                       where + " ORDER BY 1, 2") +
           c.QueryText("SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, SUB_PART, INDEX_TYPE,"
                       " NON_UNIQUE, COLLATION FROM information_schema.STATISTICS WHERE " +
                       where + " ORDER BY 1, 2, 3") +
           c.QueryText("SELECT TABLE_NAME, CONSTRAINT_NAME, CONSTRAINT_TYPE FROM"
                       " information_schema.TABLE_CONSTRAINTS WHERE " +
                       where + " ORDER BY 1, 2") +
           c.QueryText("SELECT TABLE_NAME, CONSTRAINT_NAME, CHECK_CLAUSE FROM"
                       " information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = '" +
                       database + "' AND TABLE_NAME LIKE '" + tables + "' ORDER BY 1, 2");
}

// Each fixture table's row count and a sum of its rows' hashes over every value as the server
// quotes it.
std::string MariaDbChecksums(MvTest::CTestConnection& c, const std::string& database,
                             const std::string& pattern = "fid\\_%")
{
    std::vector<MvTest::TestRow> tables;
    const std::string failure =
        c.QueryRows("SELECT TABLE_NAME, GROUP_CONCAT(CONCAT('QUOTE(`', COLUMN_NAME, '`)') ORDER BY"
                    " ORDINAL_POSITION SEPARATOR ', ') FROM information_schema.COLUMNS WHERE TABLE_SCHEMA"
                    " = ? AND TABLE_NAME LIKE ? GROUP BY TABLE_NAME ORDER BY 1",
                    tables, {database, pattern});
    if (!failure.empty())
        return failure;
    std::string out;
    for (const MvTest::TestRow& table : tables)
        out +=
            *table[0] + " " +
            c.QueryText("SELECT COUNT(*), COALESCE(SUM(CAST(CONV(SUBSTRING(MD5(CONCAT_WS('|', " + *table[1] +
                        ")), 1, 15), 16, 10) AS UNSIGNED)), 0) FROM `" + database + "`.`" + *table[0] + "`");
    return out;
}

// The columns, constraints and indexes of a PostgreSQL schema's tables, one fact a line.
std::string PgCatalog(MvTest::CTestConnection& c, const std::string& schema)
{
    const std::string tables = "c.relnamespace = '" + schema +
                               "'::regnamespace AND c.relkind IN ('r', 'p') AND NOT c.relispartition";
    return c.QueryText("SELECT c.relname, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod),"
                       " a.attnotnull, pg_get_expr(d.adbin, d.adrelid), a.attidentity, a.attgenerated,"
                       " (SELECT l.collname FROM pg_collation l JOIN pg_type t ON t.oid = a.atttypid WHERE"
                       " l.oid = a.attcollation AND a.attcollation <> t.typcollation)"
                       " FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND"
                       " NOT a.attisdropped LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum ="
                       " a.attnum WHERE " +
                       tables + " ORDER BY 1, 2") +
           c.QueryText(
               "SELECT c.relname, k.conname, k.contype, pg_get_constraintdef(k.oid) FROM pg_constraint"
               " k JOIN pg_class c ON c.oid = k.conrelid WHERE " +
               tables + " ORDER BY 1, 2") +
           c.QueryText("SELECT c.relname, i.relname, pg_get_indexdef(i.oid) FROM pg_index x JOIN pg_class c"
                       " ON c.oid = x.indrelid JOIN pg_class i ON i.oid = x.indexrelid WHERE " +
                       tables + " ORDER BY 1, 2");
}

std::string PgChecksums(MvTest::CTestConnection& c, const std::string& schema)
{
    std::vector<MvTest::TestRow> tables;
    const std::string failure =
        c.QueryRows("SELECT relname FROM pg_class WHERE relnamespace = ?::regnamespace AND relkind IN ('r',"
                    " 'p') AND NOT relispartition ORDER BY 1",
                    tables, {schema});
    if (!failure.empty())
        return failure;
    std::string out;
    for (const MvTest::TestRow& table : tables)
        out += *table[0] + " " +
               c.QueryText("SELECT count(*), md5(coalesce(string_agg(md5(t::text), '' ORDER BY md5(t::text)),"
                           " '')) FROM " +
                           schema + ".\"" + *table[0] + "\" t");
    return out;
}

// A table's columns in the target with the class their values compare by (a boolean by the
// source's type: MariaDB holds it as an integer), less those left out ("table.column").
std::vector<MvMigravaTest::CatalogColumn>
ComparedColumns(MvTest::CTestConnection& source, bool sourcePg, const std::string& sourceSchema,
                MvTest::CTestConnection& target, bool targetPg, const std::string& targetSchema,
                const std::string& table, const std::set<std::string>& leftOut)
{
    const std::string sql =
        "SELECT column_name, data_type FROM information_schema.columns WHERE table_schema = ?"
        " AND table_name = ? ORDER BY ordinal_position";
    std::vector<MvTest::TestRow> sourceRows, targetRows;
    EXPECT_EQ("", source.QueryRows(sql, sourceRows, {sourceSchema, table}));
    EXPECT_EQ("", target.QueryRows(sql, targetRows, {targetSchema, table}));
    std::map<std::string, std::string> sourceTypes;
    for (const MvTest::TestRow& row : sourceRows)
        sourceTypes[*row[0]] = *row[1];
    std::vector<MvMigravaTest::CatalogColumn> columns;
    for (const MvTest::TestRow& row : targetRows)
    {
        if (leftOut.count(table + "." + *row[0]) != 0)
            continue;
        const std::string sourceClass = MvMigravaTest::CatalogTypeClass(sourceTypes[*row[0]]);
        columns.push_back({*row[0], sourcePg && !targetPg && sourceClass == "boolean"
                                        ? sourceClass
                                        : MvMigravaTest::CatalogTypeClass(*row[1])});
    }
    return columns;
}

// Each table's row count and checksum over every value of every row of the compared columns, on
// the source and on the target; a differing table names its differing columns.
void ExpectEqualChecksums(MvTest::CTestConnection& source, bool sourcePg, const std::string& sourceSchema,
                          MvTest::CTestConnection& target, bool targetPg, const std::string& targetSchema,
                          const std::vector<std::string>& tables, const std::set<std::string>& leftOut)
{
    using MvMigravaTest::CatalogChecksum;
    using MvMigravaTest::CatalogServer;
    const CatalogServer from = sourcePg ? CatalogServer::PostgreSql : CatalogServer::MySql;
    const CatalogServer to = targetPg ? CatalogServer::PostgreSql : CatalogServer::MySql;
    for (const std::string& table : tables)
    {
        const std::vector<MvMigravaTest::CatalogColumn> columns =
            ComparedColumns(source, sourcePg, sourceSchema, target, targetPg, targetSchema, table, leftOut);
        ASSERT_FALSE(columns.empty()) << table;
        std::string expected, actual;
        ASSERT_EQ("", CatalogChecksum(source, from, sourceSchema, table, columns, expected)) << table;
        ASSERT_EQ("", CatalogChecksum(target, to, targetSchema, table, columns, actual)) << table;
        if (expected == actual)
            continue;
        std::string differing;
        for (const MvMigravaTest::CatalogColumn& column : columns)
        {
            std::string one, other;
            CatalogChecksum(source, from, sourceSchema, table, {column}, one);
            CatalogChecksum(target, to, targetSchema, table, {column}, other);
            if (one == other)
                continue;
            using MvMigravaTest::CatalogDetail::Quoted;
            using MvMigravaTest::CatalogDetail::ValueText;
            auto values = [&](MvTest::CTestConnection& c, CatalogServer server, const std::string& schema)
            {
                return c.QueryText(
                    "SELECT " + ValueText(server, Quoted(server, column.name), column.typeClass) +
                    " AS v FROM " + Quoted(server, schema) + "." + Quoted(server, table) + " ORDER BY 1");
            };
            differing += " " + column.name + " (" + column.typeClass +
                         "): " + values(source, from, sourceSchema) + " against " +
                         values(target, to, targetSchema);
        }
        ADD_FAILURE() << table << ": " << expected << " in the source, " << actual
                      << " in the target; columns:" << differing;
    }
}

class TableFidelity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_folder = fs::temp_directory_path() / ("mv_fidelity_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        m_fresh.reset();
        if (!m_target.empty())
            m_server.Execute("DROP DATABASE IF EXISTS " + m_target);
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }

    // The fixture in the source, a fresh database m_target on the target's server (m_server) with
    // a connection to it (m_fresh), the program's run over the source's tables into "out" and the
    // run-wide import script's run. Further options of the run go after /T; prepare runs in the
    // fresh database before the run (what the user makes first). With project names, the run
    // selects those tables through a project file as the wizard writes it (schema and name, in name
    // order), not /T.
    void MigrateAndImport(const std::string& source, const std::string& tables, const std::string& target,
                          const std::string& fixture = "TableFidelity",
                          const std::string& options = std::string(),
                          const std::string& prepare = std::string(),
                          const std::vector<std::string>& project = {})
    {
        ASSERT_EQ("", m_source.Connect(source));
        ASSERT_EQ("", MvTest::RunFixtureScript(m_source, source, fixture));
        const bool toPg = target == "mv_pg";
        ASSERT_EQ("", m_server.Connect(target));
        m_target = "mv_fid_" + MvTest::FixtureSuffix(source) + "_" + MvTest::FixtureSuffix(target) + "_" +
                   std::to_string(getpid());
        ASSERT_EQ("", m_server.Execute("DROP DATABASE IF EXISTS " + m_target));
        ASSERT_EQ("",
                  m_server.Execute("CREATE DATABASE " + m_target + (toPg ? "" : " CHARACTER SET utf8mb4")));
        m_fresh = std::make_unique<MvTest::CTestConnection>();
        ASSERT_EQ("", m_fresh->ConnectWith(
                          MvTest::TestConnectionString(target, MvTest::EnvText("MV_TEST_PASSWORD")) +
                          (toPg ? "Database=" : "DATABASE=") + m_target + ";"));
        // The schema stands first, as the user makes it; the run brings the types its columns use.
        const std::string schema = tables.substr(0, tables.find('.'));
        if (!prepare.empty())
            ASSERT_EQ("", m_fresh->Execute(prepare));
        else if (toPg && source == "mv_pg")
        {
            ASSERT_EQ("", m_fresh->Execute("CREATE SCHEMA " + schema));
        }
        std::ofstream(m_folder / "migrava.ini")
            << "[common]\nimport_system=UNIX\n[" << (toPg ? "postgre" : "mysql")
            << "]\nhost=127.0.0.1\nport=" << MvTest::EnvText(toPg ? "MV_PG_PORT" : "MV_MYSQL_PORT")
            << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=" << m_target << "\n";
        std::string selection =
            " '/T=" + tables + "'" + (toPg && source == "mv_pg" ? " '/UDF=" + schema + ".%'" : std::string());
        if (!project.empty())
        {
            std::ofstream file(m_folder / "project.xml");
            file << "<?xml version=\"1.0\"?>\n<DatabaseInfo><SelectedObjects><Tables>";
            for (const std::string& name : project)
                file << "<Table schema=\"" << (source == "mv_pg" ? schema : "mv_test") << "\" name=\"" << name
                     << "\"/>";
            file << "</Tables></SelectedObjects></DatabaseInfo>\n";
            selection = " /PRJF=project.xml";
        }
        const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
        const ShellRun run =
            InFolder(m_folder,
                     "'" MV_BIN_DIR "/Migrava' /D=" + source + " /U=" + MvTest::EnvText("MV_TEST_USER") +
                         selection + " /TARGET=" + (toPg ? "PostgreSQL" : "MySQL") +
                         " /DIR=out /INI=migrava.ini" + (options.empty() ? "" : " " + options),
                     {{"HOME", m_folder.string()}, {"MIGRAVA_PASSWORD", password}});
        m_console = run.output;
        ASSERT_EQ(0, run.status) << run.output;
        const ShellRun import = InFolder(m_folder / "out", "/bin/sh ./migrava_all.sh all",
                                         {{"LANG", "C"}, {"PGPASSWORD", password}, {"MYSQL_PWD", password}});
        ASSERT_EQ(0, import.status) << import.output;
    }

    fs::path m_folder;
    std::string m_console;
    MvTest::CTestConnection m_source;
    MvTest::CTestConnection m_server;
    std::string m_target;
    std::unique_ptr<MvTest::CTestConnection> m_fresh;
};

TEST_F(TableFidelity, MariaDbToMariaDbKeepsEveryTypeIndexKeyAndValue)
{
    MigrateAndImport("mv_mysql", "fid\\_%", "mv_mysql");
    if (HasFailure())
        return;
    const std::string catalog = MariaDbCatalog(m_source, "mv_test");
    for (const char* fact :
         {"|c_enum|enum('small','medium','large x')|NO|'medium'|", "|k_name_prefix|1|name|50|BTREE|",
          "|total|decimal(12,2)|YES|NULL|VIRTUAL GENERATED|`price` * `qty`|", "|k_body|1|body|NULL|FULLTEXT|",
          "fid_indexes|k_date|1|code|NULL|BTREE|0|"})
        EXPECT_NE(std::string::npos, catalog.find(fact)) << fact << "\n" << catalog;
    EXPECT_EQ("", MvTest::CatalogDifference(catalog, MariaDbCatalog(m_server, m_target)))
        << DdlScripts(m_folder / "out");
    EXPECT_EQ(MariaDbChecksums(m_source, "mv_test"), MariaDbChecksums(m_server, m_target));
    // The data holds no values of the generated columns: the load names the others.
    std::ifstream load(m_folder / "out" / "fid_generated.ldi");
    EXPECT_NE(std::string::npos,
              std::string(std::istreambuf_iterator<char>(load), std::istreambuf_iterator<char>())
                  .find(" (`id`, `price`, `qty`)\n"));
    // The partitioning is not carried: the console names the table.
    EXPECT_NE(
        std::string::npos,
        m_console.find("\nPartitioning not carried: fid_parts is partitioned by RANGE (year(`made`)) in 3 "
                       "partitions: one table holds every row"))
        << m_console;
}

TEST_F(TableFidelity, PostgreSqlToPostgreSqlKeepsEveryTypeIndexKeyAndValue)
{
    MigrateAndImport("mv_pg", "mv_fid.%", "mv_pg");
    if (HasFailure())
        return;
    const std::string expected = PgCatalog(m_source, "mv_fid");
    for (const char* fact :
         {"|c_positive|mv_fid.positive|", "|c_interval_ds|interval day to second(2)|",
          "USING gin (doc jsonb_path_ops)", "(code) INCLUDE (name, made)",
          "(made DESC NULLS LAST, code NULLS FIRST)",
          "|total|numeric(12,2)|0|(price * (qty)::numeric)||s|NULL|",
          "|label|character varying(20)|0|NULL|||C|", "(code COLLATE \"C\", label COLLATE \"POSIX\" DESC)"})
        EXPECT_NE(std::string::npos, expected.find(fact)) << fact << "\n" << expected;
    EXPECT_EQ("", MvTest::CatalogDifference(expected, PgCatalog(*m_fresh, "mv_fid")))
        << DdlScripts(m_folder / "out");
    EXPECT_EQ(PgChecksums(m_source, "mv_fid"), PgChecksums(*m_fresh, "mv_fid"));
    // The partitioning is rebuilt: nothing is named.
    EXPECT_EQ(std::string::npos, m_console.find("not carried")) << m_console;
    EXPECT_EQ(std::string::npos, m_console.find("a partition of")) << m_console;
}

// Inheritance and partitions in two levels, PostgreSQL to PostgreSQL: both catalogs agree on
// every inheritance, partitioning, bound, column (its own or inherited), check (NO INHERIT, own or
// inherited) and key, and each table holds its own rows, partitions included.
TEST_F(TableFidelity, PostgreSqlToPostgreSqlRebuildsInheritanceAndPartitions)
{
    MigrateAndImport("mv_pg", "mv_inh.%", "mv_pg", "Inheritance");
    if (HasFailure())
        return;
    const std::string tables = "c.relnamespace = 'mv_inh'::regnamespace AND c.relkind IN ('r', 'p')";
    std::string seen;
    for (const std::string& query :
         {std::string("SELECT c.relname, p.relname, i.inhseqno FROM pg_inherits i JOIN pg_class c ON c.oid ="
                      " i.inhrelid JOIN pg_class p ON p.oid = i.inhparent WHERE ") +
              tables + " ORDER BY 1, 2",
          "SELECT c.relname, c.relkind, c.relispartition, pg_get_partkeydef(c.oid), "
          "pg_get_expr(c.relpartbound,"
          " c.oid), t.partstrat, t.partnatts FROM pg_class c LEFT JOIN pg_partitioned_table t ON t.partrelid "
          "="
          " c.oid WHERE " +
              tables + " ORDER BY 1",
          // The parent's serial stays one: its default and its own sequence.
          "SELECT c.relname, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,"
          " a.attislocal, a.attinhcount, pg_get_expr(d.adbin, d.adrelid), a.attidentity, (SELECT"
          " string_agg(p.deptype::text || ' ' || s.relname, ',') FROM pg_depend p JOIN pg_class s ON s.oid ="
          " p.objid AND s.relkind = 'S' WHERE p.refobjid = c.oid AND p.refobjsubid = a.attnum AND p.classid ="
          " 'pg_class'::regclass) FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND"
          " a.attnum > 0 AND NOT a.attisdropped LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum ="
          " a.attnum WHERE " +
              tables + " ORDER BY 1, 2",
          "SELECT c.relname, k.conname, k.contype, k.conislocal, k.coninhcount, k.connoinherit,"
          " pg_get_constraintdef(k.oid) FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid WHERE " +
              tables + " ORDER BY 1, 2",
          "SELECT c.relname, i.relname, pg_get_indexdef(i.oid) FROM pg_index x JOIN pg_class c ON c.oid ="
          " x.indrelid JOIN pg_class i ON i.oid = x.indexrelid WHERE " +
              tables + " ORDER BY 1, 2",
          // Each table's own rows.
          "SELECT c.relname, (xpath('/row/c/text()', query_to_xml(format('SELECT count(*) || '' '' ||"
          " md5(coalesce(string_agg(t::text, chr(10) ORDER BY t::text), '''')) AS c FROM ONLY mv_inh.%I t',"
          " c.relname), false, true, '')))[1]::text FROM pg_class c WHERE " +
              tables + " ORDER BY 1"})
    {
        const std::string expected = m_source.QueryText(query);
        EXPECT_EQ(expected, m_fresh->QueryText(query)) << query << "\n" << DdlScripts(m_folder / "out");
        seen += expected;
    }
    // The fixture holds what the comparison is about.
    for (const char* fact :
         {"CHECK ((kind IS NULL)) NO INHERIT", "|RANGE (sold)|", "|DEFAULT|",
          "|LIST (id)|FOR VALUES FROM ('2025-01-01') TO ('2026-01-01')|", "vip_note|3|kind|integer|",
          "tagged_note|note|1|", "tagged_note|tag|2|", "vip_note|entity_note|1|",
          "note|1|id|integer|1|1|0|nextval('mv_inh.note_id_seq'::regclass)||a note_id_seq|"})
        EXPECT_NE(std::string::npos, seen.find(fact)) << fact << "\n" << seen;
    // The children take their ids from the parent's sequence, which goes on after the source's.
    EXPECT_EQ(
        "", m_fresh->Execute("INSERT INTO mv_inh.vip_note (body, subject, ref_key) VALUES ('new', 'n', 9)"));
    EXPECT_EQ("6|1|3|\n",
              m_fresh->QueryText("SELECT id, kind, level FROM mv_inh.vip_note WHERE body = 'new'"));
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO mv_inh.note (body) VALUES ('next')"));
    EXPECT_EQ("7|\n", m_fresh->QueryText("SELECT id FROM ONLY mv_inh.note WHERE body = 'next'"));
    EXPECT_EQ(std::string::npos, m_console.find("not carried")) << m_console;
    EXPECT_EQ(std::string::npos, m_console.find("a partition of")) << m_console;
}

// The same tables to MariaDB: each table holds its own rows and columns, the partitioned table all
// of its partitions' rows, the console names what is not carried, and a key to the partitioned
// table arrives once (the source holds one more for each partition).
TEST_F(TableFidelity, PostgreSqlToMariaDbGivesEachTableItsOwnRowsAndNamesInheritanceAndPartitions)
{
    MigrateAndImport("mv_pg", "mv_inh.%", "mv_mysql", "Inheritance");
    if (HasFailure())
        return;
    ExpectEqualChecksums(m_source, true, "mv_inh", *m_fresh, false, m_target,
                         {"note", "entity_note", "vip_note", "tag", "tagged_note", "sale_line"}, {});
    EXPECT_EQ(m_source.QueryText("SELECT id, sold, amount FROM mv_inh.sales ORDER BY id"),
              m_fresh->QueryText("SELECT id, sold, amount FROM sales ORDER BY id"));
    EXPECT_EQ("sale_line|sales|\n",
              m_fresh->QueryText(
                  "SELECT TABLE_NAME, REFERENCED_TABLE_NAME FROM"
                  " information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE()"));
    for (const char* named :
         {"Inheritance not carried: vip_note inherits from mv_inh.entity_note",
          "Inheritance not carried: tagged_note inherits from mv_inh.note, mv_inh.tag",
          "Partitioning not carried: sales is partitioned by RANGE (sold) in 2 partitions",
          "table mv_inh.sales_2025_b (a partition of mv_inh.sales, whose target table holds its rows)"})
        EXPECT_NE(std::string::npos, m_console.find(named)) << named << "\n" << m_console;
}

TEST_F(TableFidelity, PostgreSqlToMariaDbLoadsEveryTableAndNamesWhatItCannotHold)
{
    MigrateAndImport("mv_pg", "mv_fid.%", "mv_mysql");
    if (HasFailure())
        return;
    // Every row arrived; every value MariaDB holds as the source does is equal. The columns left out
    // are held otherwise and compared below: a numeric without precision gets the scale of
    // DECIMAL(65,30), a uuid arrives in the driver's capitals.
    ExpectEqualChecksums(m_source, true, "mv_fid", *m_fresh, false, m_target,
                         {"types", "generated", "indexes", "parts", "texts"},
                         {"types.c_num_free", "types.c_uuid"});
    EXPECT_EQ(m_source.QueryText("SELECT id, c_uuid::text FROM mv_fid.types ORDER BY id"),
              m_fresh->QueryText("SELECT id, LOWER(c_uuid) FROM types ORDER BY id"));
    EXPECT_EQ(
        m_source.QueryText("SELECT id, c_mood, c_positive, c_jsonb::text, to_char(c_tstz AT TIME ZONE"
                           " current_setting('TimeZone'), 'YYYY-MM-DD HH24:MI:SS.US'), c_interval::text,"
                           " c_int_arr::text, c_money::text, c_timetz::text FROM mv_fid.types ORDER BY id"),
        m_fresh->QueryText("SELECT id, c_mood, c_positive, c_jsonb, c_tstz, c_interval, c_int_arr, c_money,"
                           " c_timetz FROM types ORDER BY id"));
    // Text of any length: unbounded where no key holds it, within MariaDB's key size in a primary,
    // unique or foreign key; every key and index is there, the index over the first parts.
    EXPECT_EQ("c1|varchar(384)|\nc20|longtext|\ncode|varchar(768)|\nparent|varchar(768)|\n",
              m_fresh->QueryText("SELECT COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS WHERE"
                                 " TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'texts' AND COLUMN_NAME IN"
                                 " ('code', 'parent', 'c1', 'c20') ORDER BY 1"));
    EXPECT_EQ("PRIMARY|code|NULL|\ntexts_c1_c2_key|c1|NULL|\ntexts_c1_c2_key|c2|NULL|\n"
              "k_texts|c3|240|\nk_texts|c4|240|\nk_texts|code|240|\ntexts_parent_fkeyIdx|parent|NULL|\n",
              m_fresh->QueryText("SELECT INDEX_NAME, COLUMN_NAME, SUB_PART FROM information_schema.STATISTICS"
                                 " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'texts' ORDER BY"
                                 " INDEX_NAME = 'PRIMARY' DESC, INDEX_NAME LIKE 'texts_c%' DESC, INDEX_NAME,"
                                 " SEQ_IN_INDEX"));
    EXPECT_EQ(
        "texts_parent_fkey|FOREIGN KEY|\n",
        m_fresh->QueryText("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE FROM information_schema.TABLE_CONSTRAINTS"
                           " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'texts' AND CONSTRAINT_TYPE"
                           " = 'FOREIGN KEY'"));
    // A numeric without a precision keeps its digits; an enum its values.
    EXPECT_EQ("1|\n1|\n",
              m_fresh->QueryText("SELECT c_num_free = CASE id WHEN 1 THEN 12345678901234.012345 ELSE"
                                 " -123456789012345678901234567890.1234567890123 END FROM types"
                                 " WHERE id IN (1, 2) ORDER BY id"));
    EXPECT_EQ("enum('sad','ok','happy')|\n",
              m_fresh->QueryText("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA ="
                                 " DATABASE() AND TABLE_NAME = 'types' AND COLUMN_NAME = 'c_mood'"));
    // A generated column whose expression MariaDB reads alike stays one, and computes new rows.
    EXPECT_EQ("STORED GENERATED|\n",
              m_fresh->QueryText("SELECT EXTRA FROM information_schema.COLUMNS WHERE"
                                 " TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'generated'"
                                 " AND COLUMN_NAME = 'total'"));
    EXPECT_EQ(m_source.QueryText("SELECT id, total FROM mv_fid.generated ORDER BY id"),
              m_fresh->QueryText("SELECT id, total FROM generated ORDER BY id"));
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO generated (price, qty) VALUES (1.50, 2)"));
    EXPECT_EQ("3.00|\n", m_fresh->QueryText("SELECT total FROM generated WHERE price = 1.50"));
    // What MariaDB cannot hold is named with the type chosen.
    const std::string ddl = DdlScripts(m_folder / "out");
    for (const char* line :
         {"`c_interval_ds` VARCHAR(100) /* Migrava: not converted (interval): c_interval_ds interval day to "
          "second(2) holds its values as text */",
          "`c_int_arr` LONGTEXT /* Migrava: not converted (array): c_int_arr",
          "`c_num_free` DECIMAL(65,30) /* Migrava: not converted (data type): c_num_free numeric has no "
          "precision",
          "`c_money` VARCHAR(40) /* Migrava: not converted (data type): c_money money holds its values as "
          "text */",
          "`c_timetz` VARCHAR(40) /* Migrava: not converted (data type): c_timetz time with time zone holds "
          "its "
          "values as text */",
          "/* Migrava: not converted (index): index k_gin uses the method gin, which the target lacks */",
          "/* Migrava: not converted (index): index k_include without its INCLUDE columns name made */",
          "/* Migrava: not converted (index): index k_collate without the collation \"C\" of code, the "
          "collation "
          "\"POSIX\" of label */"})
        EXPECT_NE(std::string::npos, ddl.find(line)) << line << "\n" << ddl;
}

TEST_F(TableFidelity, MariaDbToPostgreSqlLoadsEveryTableAndNamesWhatItCannotHold)
{
    MigrateAndImport("mv_mysql", "fid_types|fid_values|fid_generated|fid_indexes|fid_parts|fid_ids|fid_refs",
                     "mv_pg");
    if (HasFailure())
        return;
    // The values arrived, and the enum's and set's checks let no other value in.
    for (const char* query : {"SELECT id, size, colours FROM fid_values ORDER BY id",
                              "SELECT id, total, total_p, label FROM fid_generated ORDER BY id",
                              "SELECT id, made, v FROM fid_parts ORDER BY id"})
        EXPECT_EQ(m_source.QueryText(query), m_fresh->QueryText(query)) << query;
    // Every row arrived, every value PostgreSQL holds as the source does is equal; a BIT(5) holds its
    // bits.
    // The columns left out are compared as numbers, bits and addresses below: zerofill is MariaDB's
    // display, a FLOAT(7,3) arrives as its three decimals, an inet address without its mask.
    ExpectEqualChecksums(
        m_source, false, "mv_test", *m_fresh, true, "public",
        {"fid_types", "fid_values", "fid_generated", "fid_indexes", "fid_parts", "fid_ids", "fid_refs"},
        {"fid_types.c_zero", "fid_types.c_float_ps", "fid_types.c_bit", "fid_types.c_inet4",
         "fid_types.c_inet6"});
    EXPECT_EQ(
        m_source.QueryText("SELECT id, c_zero + 0, ROUND(c_float_ps, 3), c_inet4, c_inet6 FROM fid_types"
                           " ORDER BY id"),
        m_fresh->QueryText("SELECT id, c_zero, round(c_float_ps::numeric, 3), host(c_inet4), host(c_inet6)"
                           " FROM fid_types ORDER BY id"));
    // A key referring to an unsigned BIGINT identity is the identity's BIGINT, and holds.
    EXPECT_EQ(
        "fid_refs_ref|FOREIGN KEY (ref) REFERENCES fid_ids(id) ON UPDATE RESTRICT ON DELETE CASCADE|\n",
        m_fresh->QueryText("SELECT conname, pg_get_constraintdef(oid) FROM pg_constraint WHERE conrelid ="
                           " 'fid_refs'::regclass AND contype = 'f'"));
    EXPECT_EQ(
        "bigint|bigint|\n",
        m_fresh->QueryText("SELECT format_type(a.atttypid, a.atttypmod), format_type(b.atttypid, b.atttypmod)"
                           " FROM pg_attribute a, pg_attribute b WHERE a.attrelid = 'fid_refs'::regclass AND"
                           " a.attname = 'ref' AND b.attrelid = 'fid_ids'::regclass AND b.attname = 'id'"));
    EXPECT_EQ("1|10101|\n2|NULL|\n3|NULL|\n",
              m_fresh->QueryText("SELECT id, c_bit FROM fid_types ORDER BY id"));
    // The generated columns PostgreSQL reads alike are stored ones there (it has no virtual ones);
    // the one calling a function is a plain column.
    EXPECT_EQ(
        "label||NULL|\ntotal|s|(price * (qty)::numeric)|\ntotal_p|s|(price * (qty)::numeric)|\n",
        m_fresh->QueryText("SELECT a.attname, a.attgenerated, CASE WHEN a.attgenerated <> '' THEN"
                           " pg_get_expr(d.adbin, d.adrelid) END FROM pg_attribute a LEFT JOIN pg_attrdef d"
                           " ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE a.attrelid ="
                           " 'fid_generated'::regclass AND a.attname IN ('total', 'total_p', 'label')"
                           " ORDER BY 1"));
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO fid_generated (id, price, qty) VALUES (9, 1.50, 2)"));
    EXPECT_EQ("3.00|3.00|\n", m_fresh->QueryText("SELECT total, total_p FROM fid_generated WHERE id = 9"));
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO fid_values VALUES (5, 'small', 'green,red')"));
    EXPECT_NE("", m_fresh->Execute("INSERT INTO fid_values VALUES (6, 'tiny', NULL)"));
    EXPECT_NE("", m_fresh->Execute("INSERT INTO fid_values VALUES (7, 'small', 'red,pink')"));
    // A prefix index indexes the same leading part.
    EXPECT_EQ("CREATE INDEX k_name_prefix ON public.fid_indexes USING btree (\"substring\"((name)::text, 1, "
              "50))|\n",
              m_fresh->QueryText("SELECT pg_get_indexdef('k_name_prefix'::regclass)"));
    const std::string ddl = DdlScripts(m_folder / "out");
    for (const char* line :
         {"/* Migrava: not converted (index): index k_body uses the method fulltext, "
          "which the target lacks */",
          "/* Migrava: not converted (index): index k_place uses the method spatial, "
          "which the target lacks */",
          "label VARCHAR(30) /* Migrava: not converted (generated column): label is generated"
          " as (concat('item ',`id`)): a plain column holds its values */"})
        EXPECT_NE(std::string::npos, ddl.find(line)) << line << "\n" << ddl;
    EXPECT_NE(std::string::npos, m_console.find("\nPartitioning not carried: fid_parts is partitioned by"))
        << m_console;
}

TEST_F(TableFidelity, SqliteToPostgreSqlKeepsTheChecksOfItsTableTexts)
{
    // SQLite holds its checks in the CREATE TABLE texts only; an unnamed one is named as
    // PostgreSQL would name it.
    MigrateAndImport("mv_sqlite", "fx%", "mv_pg", "Source");
    if (HasFailure())
        return;
    EXPECT_EQ(
        "fx_parent|fx_parent_order|CHECK (((a < 1000) AND ((b)::text <> ''::text)))|\n"
        "fx_types|fx_types_c_int_check|CHECK ((c_int >= 0))|\n",
        m_fresh->QueryText("SELECT c.relname, k.conname, pg_get_constraintdef(k.oid) FROM pg_constraint k"
                           " JOIN pg_class c ON c.oid = k.conrelid WHERE k.contype = 'c' ORDER BY 1, 2"))
        << DdlScripts(m_folder / "out");
    EXPECT_NE("", m_fresh->Execute("INSERT INTO fx_types (c_int) VALUES (-1)"));
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO fx_types (c_int) VALUES (1)"));
}

// Each foreign key of the key-order fixture's tables as table, column, referenced table and column,
// one a line, the same text on both servers.
std::string ForeignKeyFacts(MvTest::CTestConnection& c, bool pg, const std::string& schema)
{
    if (pg)
        return c.QueryText(
            "SELECT c.relname, a.attname, r.relname, ra.attname FROM pg_constraint k JOIN pg_class c"
            " ON c.oid = k.conrelid JOIN pg_class r ON r.oid = k.confrelid JOIN pg_attribute a"
            " ON a.attrelid = k.conrelid AND a.attnum = k.conkey[1] JOIN pg_attribute ra ON"
            " ra.attrelid = k.confrelid AND ra.attnum = k.confkey[1] WHERE k.contype = 'f' AND"
            " c.relnamespace = '" +
            schema + "'::regnamespace ORDER BY 1, 2");
    return c.QueryText("SELECT TABLE_NAME, COLUMN_NAME, REFERENCED_TABLE_NAME, REFERENCED_COLUMN_NAME FROM"
                       " information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = '" +
                       schema +
                       "' AND TABLE_NAME LIKE 'ko\\_%' AND REFERENCED_TABLE_NAME IS NOT NULL ORDER BY 1, 2");
}

struct KeyOrderCase
{
    const char* source;
    const char* target;
    bool project;
};

class KeyOrder : public TableFidelity, public ::testing::WithParamInterface<KeyOrderCase>
{
};

// Thirty tables whose keys refer to tables named before and after them and to themselves arrive
// whole, whether /T or a project file selects them: the run-wide script makes and loads every
// table after those it refers to.
TEST_P(KeyOrder, EveryTableArrivesAfterTheTablesItRefersTo)
{
    const KeyOrderCase c = GetParam();
    const bool fromPg = std::string(c.source) == "mv_pg";
    const bool toPg = std::string(c.target) == "mv_pg";
    std::vector<std::string> tables;
    for (int n = 1; n <= 30; ++n)
        tables.push_back((n < 10 ? "ko_0" : "ko_") + std::to_string(n));
    MigrateAndImport(c.source, fromPg ? "mv_ko.%" : "ko\\_%", c.target, "KeyOrder", "", "",
                     c.project ? tables : std::vector<std::string>());
    if (HasFailure())
        return;
    const std::string sourceSchema = fromPg ? "mv_ko" : "mv_test";
    const std::string targetSchema = toPg ? (fromPg ? "mv_ko" : "public") : m_target;
    const std::string keys = ForeignKeyFacts(m_source, fromPg, sourceSchema);
    EXPECT_NE(std::string::npos, keys.find("ko_01|ko_08_id|ko_08|id|")) << keys;
    EXPECT_NE(std::string::npos, keys.find("ko_14|up_id|ko_14|id|")) << keys;
    EXPECT_NE(std::string::npos, keys.find("ko_02|ko_01_id|ko_01|id|")) << keys;
    EXPECT_EQ(
        "", MvTest::CatalogDifference(keys, ForeignKeyFacts(toPg ? *m_fresh : m_server, toPg, targetSchema)))
        << DdlScripts(m_folder / "out");
    if (fromPg && toPg)
    {
        EXPECT_EQ("", MvTest::CatalogDifference(PgCatalog(m_source, "mv_ko"), PgCatalog(*m_fresh, "mv_ko")));
        EXPECT_EQ(PgChecksums(m_source, "mv_ko"), PgChecksums(*m_fresh, "mv_ko"));
    }
    else if (!fromPg && !toPg)
    {
        EXPECT_EQ("", MvTest::CatalogDifference(MariaDbCatalog(m_source, "mv_test", "ko\\_%"),
                                                MariaDbCatalog(m_server, m_target, "ko\\_%")));
        EXPECT_EQ(MariaDbChecksums(m_source, "mv_test", "ko\\_%"),
                  MariaDbChecksums(m_server, m_target, "ko\\_%"));
    }
    else
        ExpectEqualChecksums(m_source, fromPg, sourceSchema, *m_fresh, toPg, targetSchema, tables, {});
}

INSTANTIATE_TEST_SUITE_P(
    BothServersEachWay, KeyOrder,
    ::testing::Values(KeyOrderCase{"mv_pg", "mv_pg", false}, KeyOrderCase{"mv_pg", "mv_pg", true},
                      KeyOrderCase{"mv_mysql", "mv_mysql", false}, KeyOrderCase{"mv_mysql", "mv_mysql", true},
                      KeyOrderCase{"mv_pg", "mv_mysql", false}, KeyOrderCase{"mv_pg", "mv_mysql", true},
                      KeyOrderCase{"mv_mysql", "mv_pg", false}, KeyOrderCase{"mv_mysql", "mv_pg", true}),
    [](const ::testing::TestParamInfo<KeyOrderCase>& info)
    {
        return std::string(MvTest::FixtureSuffix(info.param.source)) + "To" +
               MvTest::FixtureSuffix(info.param.target) +
               (info.param.project ? "WithProjectFile" : "WithTemplate");
    });

// What a MariaDB table holds beside its types, taken by the same product as it is: empty-text and
// zero-date defaults, a MEMORY table with its HASH and BTREE indexes, an index named like its
// column, two indexes over one column and a foreign key whose index is a longer key of its own.
TEST_F(TableFidelity, MariaDbToMariaDbKeepsDefaultsEnginesIndexesAndTheirNames)
{
    MigrateAndImport("mv_mysql", "kd\\_%", "mv_mysql", "KeptDetails");
    if (HasFailure())
        return;
    const std::string catalog = MariaDbCatalog(m_source, "mv_test", "kd\\_%");
    for (const char* fact : {"kd_memory|MEMORY|", "|name|varchar(20)|NO|''|", "|note|varchar(20)|YES|''|",
                             "|made|datetime|NO|'0000-00-00 00:00:00'|", "kd_memory|k_code|1|code|NULL|HASH|",
                             "kd_memory|k_code_tree|1|code|NULL|BTREE|", "kd_defaults|city|1|city|",
                             "kd_defaults|k_note_b|1|note|", "kd_child|k_parent_kind|1|parent_id|"})
        EXPECT_NE(std::string::npos, catalog.find(fact)) << fact << "\n" << catalog;
    EXPECT_EQ("", MvTest::CatalogDifference(catalog, MariaDbCatalog(m_server, m_target, "kd\\_%")))
        << DdlScripts(m_folder / "out");
    EXPECT_EQ(MariaDbChecksums(m_source, "mv_test", "kd\\_%"),
              MariaDbChecksums(m_server, m_target, "kd\\_%"));
    // A row given only its key takes the defaults, zero dates among them.
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO kd_defaults (id) VALUES (9)"));
    EXPECT_EQ("||0000-00-00 00:00:00|0000-00-00|0000-00-00 00:00:00.000000|\n",
              m_fresh->QueryText("SELECT name, note, made, born, stamp FROM kd_defaults WHERE id = 9"));
}

// MariaDB's zero dates reach PostgreSQL in one form, in the rows as in the defaults, and the run
// names each column so given; empty-text defaults stay; indexes keep their names.
TEST_F(TableFidelity, MariaDbToPostgreSqlGivesZeroDatesOneFormAndKeepsEmptyDefaults)
{
    MigrateAndImport("mv_mysql", "kd\\_%", "mv_pg", "KeptDetails");
    if (HasFailure())
        return;
    ExpectEqualChecksums(m_source, false, "mv_test", *m_fresh, true, "public",
                         {"kd_defaults", "kd_memory", "kd_parent", "kd_child"},
                         {"kd_defaults.made", "kd_defaults.born", "kd_defaults.stamp"});
    EXPECT_EQ(
        m_source.QueryText("SELECT id, REPLACE(made, '0000-00-00', '0001-01-01'), REPLACE(born, '0000-00-00',"
                           " '0001-01-01'), REPLACE(stamp, '0000-00-00', '0001-01-01') FROM kd_defaults"
                           " ORDER BY id"),
        m_fresh->QueryText("SELECT id, to_char(made, 'YYYY-MM-DD HH24:MI:SS'), to_char(born, 'YYYY-MM-DD'),"
                           " to_char(stamp, 'YYYY-MM-DD HH24:MI:SS.US') FROM kd_defaults ORDER BY id"));
    EXPECT_EQ("name|''::character varying|\nnote|''::character varying|\nmade|'0001-01-01 "
              "00:00:00'::timestamp without time zone|\nborn|'0001-01-01'::date|\nstamp|'0001-01-01 "
              "00:00:00'::timestamp without time zone|\n",
              m_fresh->QueryText("SELECT a.attname, pg_get_expr(d.adbin, d.adrelid) FROM pg_attribute a JOIN"
                                 " pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE"
                                 " a.attrelid = 'kd_defaults'::regclass ORDER BY a.attnum"));
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO kd_defaults (id) VALUES (9)"));
    EXPECT_EQ(m_fresh->QueryText("SELECT name, note, made, born, stamp FROM kd_defaults WHERE id = 3"),
              m_fresh->QueryText("SELECT name, note, made, born, stamp FROM kd_defaults WHERE id = 9"));
    EXPECT_EQ("city|\nk_note_a|\nk_note_b|\n",
              m_fresh->QueryText("SELECT indexname FROM pg_indexes WHERE tablename = 'kd_defaults' AND"
                                 " indexname NOT LIKE '%pkey' ORDER BY 1"));
    // The script names each such column; the report keeps a table's last line of a kind.
    const std::string ddl = DdlScripts(m_folder / "out");
    for (const char* line :
         {"made DEFAULT '0000-00-00 00:00:00' is the zero date, which the target lacks: '0001-01-01 "
          "00:00:00' "
          "as in its rows",
          "stamp DEFAULT '0000-00-00 00:00:00.000000' is the zero date, which the target lacks: '0001-01-01 "
          "00:00:00.000000' as in its rows",
          "born DEFAULT '0000-00-00' is the zero date, which the target lacks: '0001-01-01' as in its rows"})
        EXPECT_NE(std::string::npos, ddl.find(line)) << line << "\n" << ddl;
    std::ifstream in(m_folder / "out" / "reports" / "NormalizeNameReport.xml");
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos,
              report.find("PatName=\"not converted (default)\" PatReport=\"stamp DEFAULT &apos;0000-00-00 "
                          "00:00:00.000000&apos; is the zero date"))
        << report;
}

// PostgreSQL checks MariaDB refuses as written: regular-expression operators become REGEXP with
// PostgreSQL's case rule, a function both read alike its MariaDB form, and a check calling the
// schema's own function is left out and named. Empty-text defaults stay, and a foreign key's
// longer index serves it without one more.
TEST_F(TableFidelity, PostgreSqlToMariaDbConvertsChecksOrNamesThem)
{
    MigrateAndImport("mv_pg", "mv_kept.%", "mv_mysql", "KeptDetails");
    if (HasFailure())
        return;
    ExpectEqualChecksums(m_source, true, "mv_kept", *m_fresh, false, m_target,
                         {"defaults", "checks", "parent", "child", "items", "items_old", "note"}, {});
    EXPECT_EQ("k_code_upper|\nk_name_digits|\nk_name_long|\n",
              m_fresh->QueryText("SELECT CONSTRAINT_NAME FROM information_schema.CHECK_CONSTRAINTS WHERE"
                                 " CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = 'checks' ORDER BY 1"));
    // clang-format off
    const struct
    {
        const char* insert;
        bool accepted;
    } rows[] = {
        {"checks VALUES (3, 'EF', 'third', 6)", true},
        {"checks VALUES (4, 'ef', 'fourth', 8)", false}, // "~" compares case
        {"checks VALUES (5, 'GH', 'x1', 10)", false},    // "!~"
        {"checks VALUES (6, 'IJ', 'é', 12)", false},     // length counts characters
        {"checks VALUES (7, 'KL', 'odd', 3)", true},     // the check left out
        {"defaults (label) VALUES ('zz')", false},       // IN
        {"child VALUES (9, NULL, 2)", false},            // NOT IN
        {"child VALUES (10, NULL, 4)", true},
    };
    // clang-format on
    for (const auto& r : rows)
        EXPECT_EQ(r.accepted, m_fresh->Execute(std::string("INSERT INTO ") + r.insert).empty()) << r.insert;
    const std::string ddl = DdlScripts(m_folder / "out");
    EXPECT_NE(
        std::string::npos,
        ddl.find("/* Migrava: not converted (check): k_qty_even CHECK (mv_kept.is_even(qty)) is left out: "
                 "it uses the function mv_kept.is_even, which the target cannot use in a check */"))
        << ddl;
    EXPECT_NE(
        std::string::npos,
        ddl.find("/* Migrava: not converted (unique key): k_parent_name without NULLS NOT DISTINCT: NULLs "
                 "do not count as equal */"))
        << ddl;
    EXPECT_NE(
        std::string::npos,
        ddl.find("/* Migrava: not converted (default): until DEFAULT 'infinity'::date is an infinite value, "
                 "which the target lacks */"))
        << ddl;
    EXPECT_EQ("name|''|\nnote|''|\ncode|''|\n",
              m_fresh->QueryText("SELECT COLUMN_NAME, COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE"
                                 " TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'defaults' AND COLUMN_NAME IN"
                                 " ('name', 'note', 'code') ORDER BY ORDINAL_POSITION"));
    // A unique key over the AUTO_INCREMENT column beside the primary key that holds it.
    EXPECT_EQ(
        "k_parent_id_name|id,name|\nk_parent_name|name|\nPRIMARY|id|\n",
        m_fresh->QueryText("SELECT INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM"
                           " information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME"
                           " = 'parent' AND NON_UNIQUE = 0 GROUP BY INDEX_NAME ORDER BY 1"));
    EXPECT_EQ("k_child_parent|\nPRIMARY|\n",
              m_fresh->QueryText("SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA ="
                                 " DATABASE() AND TABLE_NAME = 'child' AND SEQ_IN_INDEX = 1 ORDER BY 1"));
    EXPECT_EQ(
        "child_parent_id_fkey|FOREIGN KEY|\n",
        m_fresh->QueryText("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE FROM information_schema.TABLE_CONSTRAINTS"
                           " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'child' AND CONSTRAINT_TYPE"
                           " = 'FOREIGN KEY'"));
}

// Serial columns, identity columns and a shared sequence, PostgreSQL to PostgreSQL: both catalogs
// agree on every column's type, default and identity and on which column owns which sequence, and
// on every sequence's options; each sequence goes on from the source's next value, except those
// the rows would run into (ids loaded as they were), which go on past the highest id, named.
TEST_F(TableFidelity, PostgreSqlToPostgreSqlKeepsSerialColumnsAndTheirSequences)
{
    MigrateAndImport("mv_pg", "mv_serial.%", "mv_pg", "SerialColumns", "/SQ=mv_serial.%");
    if (HasFailure())
        return;
    const std::string columns =
        "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,"
        " pg_get_expr(d.adbin, d.adrelid), a.attidentity, (SELECT string_agg(p.deptype::text || ' ' || "
        "s.relname,"
        " ',') FROM pg_depend p JOIN pg_class s ON s.oid = p.objid AND s.relkind = 'S' WHERE p.refobjid ="
        " c.oid AND p.refobjsubid = a.attnum AND p.classid = 'pg_class'::regclass) FROM pg_class c JOIN"
        " pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped LEFT JOIN pg_attrdef"
        " d ON d.adrelid = c.oid AND d.adnum = a.attnum WHERE c.relnamespace = 'mv_serial'::regnamespace"
        " AND c.relkind = 'r' ORDER BY 1, 2";
    const std::string expected = m_source.QueryText(columns);
    for (const char* fact :
         {"loaded|id|integer|1|nextval('mv_serial.loaded_id_seq'::regclass)||a loaded_id_seq|",
          "Order Lines|id|integer|1|nextval('mv_serial.\"Order Lines_id_seq\"'::regclass)||a",
          "owned|id|integer|1|nextval('mv_serial.owned_seq'::regclass)||a owned_seq|",
          "always|id|integer|1|NULL|a|i always_id_seq|",
          "first_user|id|integer|1|nextval('mv_serial.shared_seq'::regclass)||NULL|"})
        EXPECT_NE(std::string::npos, expected.find(fact)) << fact << "\n" << expected;
    EXPECT_EQ("", MvTest::CatalogDifference(expected, m_fresh->QueryText(columns)))
        << DdlScripts(m_folder / "out");
    const std::string options =
        "SELECT sequencename, data_type, start_value, increment_by, min_value, max_value, cache_size, cycle"
        " FROM pg_sequences WHERE schemaname = 'mv_serial' ORDER BY 1";
    EXPECT_EQ(m_source.QueryText(options), m_fresh->QueryText(options));
    EXPECT_EQ(PgChecksums(m_source, "mv_serial"), PgChecksums(*m_fresh, "mv_serial"));
    // The next key of each table; the source's where its sequence hands out no key the rows hold.
    const std::string next =
        "SELECT relname, (SELECT CASE WHEN (xpath('/row/is_called/text()', x))[1]::text = 'true' THEN"
        " (xpath('/row/last_value/text()', x))[1]::text::numeric + s.seqincrement ELSE (xpath("
        "'/row/last_value/text()', x))[1]::text::numeric END FROM query_to_xml('SELECT last_value, is_called"
        " FROM mv_serial.' || quote_ident(relname), false, true, '') x) FROM pg_class c JOIN pg_sequence s ON"
        " s.seqrelid = c.oid WHERE relnamespace = 'mv_serial'::regnamespace ORDER BY 1";
    EXPECT_EQ(
        "Order "
        "Lines_id_seq|2|\nahead_id_seq|41|\nalways_id_seq|20|\nby_default_id_seq|2|\ncycling_id_seq|2|\n"
        "empty_id_seq|1|\nloaded_id_seq|1|\nowned_seq|2|\nplain_id_seq|4|\nshared_seq|103|\n",
        m_source.QueryText(next));
    EXPECT_EQ(
        "Order "
        "Lines_id_seq|2|\nahead_id_seq|41|\nalways_id_seq|20|\nby_default_id_seq|8|\ncycling_id_seq|2|\n"
        "empty_id_seq|1|\nloaded_id_seq|10|\nowned_seq|2|\nplain_id_seq|4|\nshared_seq|103|\n",
        m_fresh->QueryText(next));
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO mv_serial.loaded (v) VALUES ('d')"));
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO mv_serial.always (v) VALUES ('d')"));
    EXPECT_EQ("10|\n20|\n", m_fresh->QueryText("SELECT id FROM mv_serial.loaded WHERE v = 'd' UNION ALL"
                                               " SELECT id FROM mv_serial.always WHERE v = 'd'"));
    // The moved sequences are named in the run's report and their scripts.
    std::ifstream in(m_folder / "out" / "reports" / "NormalizeNameReport.xml");
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* line :
         {"PatName=\"moved (sequence)\" PatReport=\"sequence mv_serial.loaded_id_seq of loaded.id"
          " moved from 1 to 10: the rows hold ids up to 9\"",
          "PatName=\"moved (sequence)\" PatReport=\"sequence mv_serial.by_default_id_seq of"
          " by_default.id moved from 2 to 8: the rows hold ids up to 7\""})
        EXPECT_NE(std::string::npos, report.find(line)) << line << "\n" << report;
    EXPECT_EQ(2u,
              [&report]
              {
                  size_t count = 0;
                  for (size_t at = report.find("moved (sequence)"); at != std::string::npos;
                       at = report.find("moved (sequence)", at + 1))
                      ++count;
                  return count;
              }());
}

// A PostgreSQL schema's constraint trigger, deferrable key, keys counting NULLs as equal, empty-text
// defaults, repeated index and serial columns arrive as they were, with no sequence more; its own collation,
// which no reader reads, is named.
TEST_F(TableFidelity, PostgreSqlToPostgreSqlKeepsConstraintTriggersAndDeferrableKeys)
{
    MigrateAndImport("mv_pg", "mv_kept.%", "mv_pg", "KeptDetails",
                     "/SQ=mv_kept.% /FN=mv_kept.trg% /TG=mv_kept.%",
                     "CREATE SCHEMA mv_kept; CREATE COLLATION mv_kept.nocase (provider = icu, locale ="
                     " 'und-u-ks-level2', deterministic = false); CREATE FUNCTION mv_kept.is_even(v integer)"
                     " RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT v % 2 = 0'");
    if (HasFailure())
        return;
    for (const char* query :
         {"SELECT c.relname, k.conname, k.contype, pg_get_constraintdef(k.oid) FROM pg_constraint k JOIN"
          " pg_class c ON c.oid = k.conrelid WHERE c.relnamespace = 'mv_kept'::regnamespace ORDER BY 1, 2",
          "SELECT tgname, pg_get_triggerdef(oid) FROM pg_trigger WHERE NOT tgisinternal AND"
          " tgrelid::regclass::text LIKE 'mv_kept.%' ORDER BY 1",
          "SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'mv_kept' ORDER BY 1",
          "SELECT sequencename FROM pg_sequences WHERE schemaname = 'mv_kept' ORDER BY 1",
          "SELECT c.relname, a.attname, pg_get_expr(d.adbin, d.adrelid) FROM pg_attrdef d JOIN pg_attribute a"
          " ON a.attrelid = d.adrelid AND a.attnum = d.adnum JOIN pg_class c ON c.oid = d.adrelid WHERE"
          " c.relnamespace = 'mv_kept'::regnamespace AND a.attname <> 'id' ORDER BY 1, 2"})
        EXPECT_EQ(m_source.QueryText(query), m_fresh->QueryText(query)) << query << "\n"
                                                                        << DdlScripts(m_folder / "out");
    EXPECT_NE(std::string::npos,
              m_source.QueryText("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgname = 'k_qty_limit'")
                  .find("CREATE CONSTRAINT TRIGGER k_qty_limit AFTER INSERT OR UPDATE ON mv_kept.checks "
                        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW"));
    EXPECT_EQ(PgChecksums(m_source, "mv_kept"), PgChecksums(*m_fresh, "mv_kept"));
    // A serial column goes on from where the source's stood.
    EXPECT_EQ("", m_fresh->Execute("INSERT INTO mv_kept.defaults (name) VALUES ('next')"));
    EXPECT_EQ("4|\n", m_fresh->QueryText("SELECT id FROM mv_kept.defaults WHERE name = 'next'"));
    EXPECT_NE(std::string::npos,
              m_console.find("collation mv_kept.nocase (no reader reads collations: create it in the target "
                             "first)"))
        << m_console;
}

} // namespace
