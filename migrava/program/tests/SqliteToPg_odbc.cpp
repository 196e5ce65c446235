// An SQLite file migrated into a fresh PostgreSQL database by the program and its run-wide import
// script: both catalogs agree on every table, column class, key, index, foreign key with its rules,
// default, check and checksum, and the identity goes on after the source's largest value.
#include <fstream>

#include "CatalogSummary.h"
#include "ProgramRunner.h"
#include "ScriptAudit.h"
#include "TestConnection.h"

using MvMigravaTest::CatalogServer;
using MvMigravaTest::CatalogSummary;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;
constexpr const char* kTarget = "mv_s2p_target";

// Declared types SQLite keeps as written; rules on every foreign key; an index on an expression-free
// column list, descending too; names in mixed case and with blanks.
const char* const kFixture[] = {
    "create table s_dept (id integer primary key, name varchar(30) not null unique, code char(4) default"
    " 'NEW', budget decimal(12,2) default 0.00 check (budget >= 0))",
    "create table s_emp (id integer primary key autoincrement, dept_id int references s_dept (id)"
    " on delete cascade on update cascade, boss_id int, full_name varchar(40) not null, salary numeric(10,2)"
    " default 0 check (salary >= 0 and salary < 1000000), ratio real, score double, active boolean default 1,"
    " hired date, seen timestamp, note text,"
    " foreign key (boss_id) references s_emp (id) on delete set null)",
    "create index s_emp_hired_ix on s_emp (hired, id)",
    "create table s_task (emp_id int not null references s_emp (id) on delete restrict, seq int not null,"
    " title varchar(50) default 'to do', primary key (emp_id, seq))",
    "create unique index s_task_title_ux on s_task (title)",
    "create table \"Mixed Case\" (\"Key\" int primary key, \"Some Value\" varchar(20), dept int"
    " references s_dept (id) on update set null)",
    "create index \"mixed case dept\" on \"Mixed Case\" (\"Some Value\", dept)",
    "insert into s_dept values (1, 'Sales', 'S1', 1200.5), (2, 'R&D, \"labs\"', null, 0), (3, 'caf\xC3\xA9 "
    "\xF0\x9F\x98\x80',"
    " '', 7)",
    "insert into s_emp values"
    " (1, 1, null, 'Ann', 100.5, 1.5, 2.25, 1, '2020-01-02', '2020-01-02 03:04:05.120', 'tab\there, \"q\" \\ "
    "back'),"
    " (2, 2, 1, 'B\xC3\xA9la', 0, null, -1e10, 0, null, null, 'line' || char(13, 10) || 'end'),"
    " (7, 3, 2, 'O''Brien', 9.99, -0.25, 0, null, '1999-12-31', '1999-12-31 23:59:59', ''),"
    " (9, 3, null, 'it''s; done', 12.0, null, null, 1, null, null, null)",
    "insert into s_task values (1, 1, 'write'), (7, 1, 'read'), (7, 2, null)",
    "insert into s_task (emp_id, seq) values (2, 1)",
    "insert into \"Mixed Case\" values (1, 'a', 1), (2, null, null)",
};

class SqliteToPgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() / ("mv_s2p_" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // The data source file names the file beside it.
        std::ofstream(m_folder / "src.dsn") << "[ODBC]\nDriver=SQLite3\nDatabase=src.db\n";
        ASSERT_EQ(m_sqlite.ConnectWith("Driver=SQLite3;Database=" + (m_folder / "src.db").string() + ";"),
                  "");
        ASSERT_EQ(m_sqlite.Execute("pragma foreign_keys = on"), "");
        for (const char* sql : kFixture)
            ASSERT_EQ(m_sqlite.Execute(sql), "");
        ASSERT_EQ(m_pg.Connect("mv_pg"), "");
        ASSERT_EQ(m_pg.Execute(std::string("drop database if exists ") + kTarget), "");
        ASSERT_EQ(
            m_pg.Execute(std::string("create database ") + kTarget + " encoding 'UTF8' template template0"),
            "");
    }
    void TearDown() override
    {
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }

    fs::path m_folder;
    MvTest::CTestConnection m_sqlite;
    MvTest::CTestConnection m_pg;
};

TEST_F(SqliteToPgTest, TheRunWideScriptImportsEveryTableIntoAFreshPostgreSqlDatabase)
{
    std::ofstream(m_folder / "migrava.ini")
        << "[common]\nimport_system=UNIX\n[postgre]\nhost=127.0.0.1\nport=" << MvTest::EnvText("MV_PG_PORT")
        << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=" << kTarget << "\n";
    const auto result = RunProgram(kBin + "/Migrava", m_folder,
                                   {"/D=" + (m_folder / "src.dsn").string(), "/T=%", "/TARGET=PostgreSQL",
                                    "/DIR=out", "/INI=" + (m_folder / "migrava.ini").string()},
                                   {"HOME=" + m_folder.string()});
    ASSERT_EQ(0, result.exitCode) << result.output;

    MvTest::CTestConnection target;
    ASSERT_EQ(target.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                                 "Database=" + kTarget + ";"),
              "");
    // The password only in PGPASSWORD: no command line of the run holds it, nor any file.
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    ASSERT_EQ("", MvMigravaTest::ImportAllAudited(m_folder / "out", "PGPASSWORD", password));

    // An SQLite table has no schema: the DDL names none, so the tables go to "public".
    CatalogSummary source, migrated;
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(m_sqlite, CatalogServer::Sqlite, "", source), "");
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(target, CatalogServer::PostgreSql, "public", migrated), "");
    // SQLite keeps its checks only in the CREATE TABLE text: the program reads them from there.
    EXPECT_EQ(2u, source.kinds["check"].size());
    MvMigravaTest::ExpectSameCatalog(
        source, migrated,
        {"table", "column", "primary key", "index", "foreign key", "check", "default", "checksum"});

    // The identity goes on after the source's largest value.
    ASSERT_EQ(target.Execute("insert into s_emp (full_name) values ('next')"), "");
    std::string next;
    ASSERT_EQ(target.QueryValue("select id from s_emp where full_name = 'next'", next), "");
    EXPECT_EQ("10", next);
}

} // namespace
