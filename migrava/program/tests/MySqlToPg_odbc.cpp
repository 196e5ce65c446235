// A MariaDB database migrated into a fresh PostgreSQL database by the program and its run-wide
// import script: both catalogs agree on every table, column class, key, index, foreign key, check,
// default, comment and checksum, the views return the source's rows, an identity goes on after the
// source's largest value and the trigger fires.
#include <fstream>
#include <memory>

#include "CatalogSummary.h"
#include "FileLock.h"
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
constexpr const char* kSource = "mv_m2p_src";
constexpr const char* kTarget = "mv_m2p_target";

// Another database than the data source's own: the template names it.
const char* const kFixture[] = {
    "drop database if exists mv_m2p_src",
    "create database mv_m2p_src character set utf8mb4",
    "create table mv_m2p_src.m_dept (id int primary key, name varchar(30) not null, code char(4),"
    " constraint m_dept_name_uq unique (name)) comment 'departments'",
    "create table mv_m2p_src.m_emp (id int auto_increment primary key, dept_id int, boss_id int,"
    " `Full Name` varchar(40) comment 'shown name', salary decimal(10,2) default 0.00 check (salary >= 0),"
    " ratio float, score double, active boolean default 1, hired date, starts time(3), seen datetime(3),"
    " photo varbinary(16), note text, doc mediumblob,"
    " constraint m_emp_dept_fk foreign key (dept_id) references mv_m2p_src.m_dept (id)"
    " on delete cascade on update cascade,"
    " constraint m_emp_boss_fk foreign key (boss_id) references mv_m2p_src.m_emp (id) on delete set null,"
    " index m_emp_hired_ix (hired, id))",
    "create table mv_m2p_src.m_task (id int primary key, emp_id int not null, title varchar(50) default 'to"
    " do', constraint m_task_emp_fk foreign key (emp_id) references mv_m2p_src.m_emp (id))",
    "create table mv_m2p_src.`fx O'Brien \"W\xC3\xA9ird\"` (id int primary key, name text)",
    "create table mv_m2p_src.`order` (`Key` int primary key, `Mixed Case` varchar(10))",
    "insert into mv_m2p_src.m_dept values (1, 'Sales', 'S1'), (2, 'R&D, \"labs\"', null), (3, '', '')",
    "insert into mv_m2p_src.m_emp values"
    " (1, 1, null, 'Ann', 100.50, 1.2345678, 2.25, 1, '2020-01-02', '08:30:00.125', '2020-01-02 "
    "03:04:05.120',"
    " x'00ff5c2c22', 'tab\\there, \"q\" \\\\ back', null),"
    " (2, 2, 1, 'B\xC3\xA9la \xF0\x9F\x98\x80', 0, null, -1e10, 0, null, null, null, x'80017f',"
    " 'line\\r\\nend', repeat(x'00ff5c2c0a', 20000)),"
    " (7, 3, 2, '', 9.99, -0.25, 0, null, '1999-12-31', '23:59:59', '1999-12-31 23:59:59', x'', '', x'41')",
    "insert into mv_m2p_src.m_task values (1, 1, 'write'), (2, 7, default), (3, 2, 'it''s; done')",
    "insert into mv_m2p_src.`fx O'Brien \"W\xC3\xA9ird\"` values (1, 'O''Brien'), (2, null)",
    "insert into mv_m2p_src.`order` values (1, 'a'), (2, null)",
    // MariaDB keeps a view's column names with their database and table (`db`.`t`.`c`).
    "create view mv_m2p_src.v_emp as select id, dept_id, `Full Name`, salary, hired from mv_m2p_src.m_emp"
    " where salary >= 1 or hired is null",
    "create trigger mv_m2p_src.m_task_title before insert on mv_m2p_src.m_task for each row set new.title ="
    " upper(new.title)",
};

// A view on the other view; the MariaDB ODBC driver reads past its buffer on this statement, so the
// client runs it.
const char* const kViewOnView =
    "create view mv_m2p_src.v_rich as select v.id, v.`Full Name` as name, v.salary * 2 as doubled, d.name"
    " as dept from mv_m2p_src.v_emp v join mv_m2p_src.m_dept d on d.id = v.dept_id";

class MySqlToPgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        // Every test of the fixture uses the same two databases: one at a time.
        m_lock = std::make_unique<MvTest::CFileLock>((fs::temp_directory_path() / "mv_m2p.lock").string());
        ASSERT_TRUE(m_lock->Held());
        m_folder = fs::temp_directory_path() / ("mv_m2p_" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_mysql.Connect("mv_mysql"), "");
        for (const char* sql : kFixture)
            ASSERT_EQ(m_mysql.Execute(sql), "");
        const auto view =
            RunProgram("/usr/bin/mariadb", m_folder,
                       {"--protocol=TCP", "-h", "127.0.0.1", "-P", MvTest::EnvText("MV_MYSQL_PORT"), "-u",
                        MvTest::EnvText("MV_TEST_USER"), "-e", kViewOnView},
                       {"MYSQL_PWD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
        ASSERT_EQ(0, view.exitCode) << view.output;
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
        if (m_mysql.Connected())
            m_mysql.Execute("drop database if exists mv_m2p_src");
    }

    // The run with the INI lines given and the run-wide script, then both catalogs compared.
    void Migrate(const std::string& iniData);

    std::unique_ptr<MvTest::CFileLock> m_lock;
    fs::path m_folder;
    MvTest::CTestConnection m_mysql;
    MvTest::CTestConnection m_pg;
};

TEST_F(MySqlToPgTest, TheRunWideScriptImportsEveryTableIntoAFreshPostgreSqlDatabase)
{
    Migrate("");
}

// Data files of one row each: every table of more than one row loads its parts side by side, and
// the target still holds each table's rows whole.
TEST_F(MySqlToPgTest, DataPartsLoadedSideBySideArriveWhole)
{
    Migrate("[data]\ndatafile_part_size=1\n");
    std::ifstream script(m_folder / "out" / "m_dept.sh");
    const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nmv_parts m_dept.ldi \"'m_dept.ldi'\" m_dept2.ldi"), std::string::npos) << text;
}

void MySqlToPgTest::Migrate(const std::string& iniData)
{
    std::ofstream(m_folder / "migrava.ini")
        << "[common]\nimport_system=UNIX\n"
        << iniData << "[postgre]\nhost=127.0.0.1\nport=" << MvTest::EnvText("MV_PG_PORT")
        << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=" << kTarget << "\n";
    const auto result = RunProgram(
        kBin + "/Migrava", m_folder,
        {"/D=mv_mysql", "/U=" + MvTest::EnvText("MV_TEST_USER"), std::string("/T=") + kSource + ".%",
         std::string("/V=") + kSource + ".%", std::string("/TG=") + kSource + ".%", "/TARGET=PostgreSQL",
         "/DIR=out", "/INI=" + (m_folder / "migrava.ini").string()},
        {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    ASSERT_EQ(0, result.exitCode) << result.output;

    // A MariaDB table has no schema: the DDL names none, so the tables go to "public".
    MvTest::CTestConnection target;
    ASSERT_EQ(target.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                                 "Database=" + kTarget + ";"),
              "");
    // The password only in PGPASSWORD: no command line of the run holds it, nor any file.
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    ASSERT_EQ("", MvMigravaTest::ImportAllAudited(m_folder / "out", "PGPASSWORD", password));

    CatalogSummary source, migrated;
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(m_mysql, CatalogServer::MySql, kSource, source), "");
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(target, CatalogServer::PostgreSql, "public", migrated), "");
    MvMigravaTest::ExpectSameCatalog(source, migrated,
                                     {"table", "column", "primary key", "index", "foreign key", "check",
                                      "default", "comment", "checksum"});

    // The views came along, one on the other, and return the source's rows.
    const std::vector<std::pair<std::string, std::vector<MvMigravaTest::CatalogColumn>>> views = {
        {"v_emp",
         {{"id", "integer"},
          {"dept_id", "integer"},
          {"Full Name", "string"},
          {"salary", "exact"},
          {"hired", "date"}}},
        {"v_rich", {{"id", "integer"}, {"name", "string"}, {"doubled", "exact"}, {"dept", "string"}}}};
    for (const auto& view : views)
    {
        std::string expected, actual;
        ASSERT_EQ(MvMigravaTest::CatalogChecksum(m_mysql, CatalogServer::MySql, kSource, view.first,
                                                 view.second, expected),
                  "");
        ASSERT_EQ(MvMigravaTest::CatalogChecksum(target, CatalogServer::PostgreSql, "public", view.first,
                                                 view.second, actual),
                  "")
            << view.first;
        EXPECT_EQ(expected, actual) << view.first;
        EXPECT_NE(expected.rfind("0 ", 0), 0u) << view.first << " returns rows";
    }

    // The identity goes on after the source's largest value.
    ASSERT_EQ(target.Execute("insert into m_emp (note) values ('next')"), "");
    std::string next;
    ASSERT_EQ(target.QueryValue("select id from m_emp where note = 'next'", next), "");
    EXPECT_EQ("8", next);
    // The trigger came along and fires.
    ASSERT_EQ(target.Execute("insert into m_task values (9, 1, 'late')"), "");
    std::string title;
    ASSERT_EQ(target.QueryValue("select title from m_task where id = 9", title), "");
    EXPECT_EQ("LATE", title);
}

} // namespace
