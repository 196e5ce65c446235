// A schema with unsigned integers, an identity second in its key, keys of 0, a foreign-key cycle and a
// self-reference, migrated by the program and the run-wide script into a fresh database, both ways:
// every table, key and foreign key is there and every table's checksum, computed by each server,
// equals the source's.
#include "CatalogSummary.h"
#include "FixtureScript.h"
#include "FreshTargetRun.h"
#include "ProgramRunner.h"
#include "ScriptAudit.h"
#include "TestConnection.h"

#include <fstream>

using MvMigravaTest::CatalogServer;
using MvMigravaTest::CatalogSummary;
namespace fs = std::filesystem;

namespace
{

struct Direction
{
    const char* name;
    const char* sourceDsn;
    CatalogServer sourceServer;
    const char* target;
    const char* targetDsn;
    CatalogServer targetServer;
    const char* passwordVariable;
    const char* form = "CSV";
    // The key the identity gives the next row (none: the source's type is already full).
    const char* identityNext = "";
};

class CrossProductRunTest : public ::testing::TestWithParam<Direction>
{
};

const char* const kTargetDatabase = "mv_xp_target";

TEST_P(CrossProductRunTest, EveryTableKeyAndValueArrives)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const Direction& d = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("mv_xp_" + std::to_string(getpid()) + "_" + d.name);
    fs::remove_all(folder);
    fs::create_directories(folder);

    MvTest::CTestConnection source, target;
    ASSERT_EQ(source.Connect(d.sourceDsn), "");
    ASSERT_EQ(MvTest::RunFixtureScript(source, d.sourceDsn, "CrossProduct"), "");
    ASSERT_EQ(MvMigravaTest::CreateFreshTarget(d.targetDsn, kTargetDatabase, target), "");
    const bool pgTarget = d.targetServer == CatalogServer::PostgreSql;
    const auto run = MvMigravaTest::RunIntoTarget(
        folder, d.sourceDsn, d.targetDsn, kTargetDatabase,
        {"/T=mv_xp.%", std::string("/TARGET=") + d.target, std::string("/OF=") + d.form});
    ASSERT_EQ(0, run.exitCode) << run.output;
    ASSERT_EQ("", MvMigravaTest::ImportAllAudited(folder / "out", d.passwordVariable,
                                                  MvTest::EnvText("MV_TEST_PASSWORD")));

    CatalogSummary was, is;
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(source, d.sourceServer, "mv_xp", was), "");
    ASSERT_EQ(
        MvMigravaTest::ReadCatalogSummary(target, d.targetServer, pgTarget ? "public" : kTargetDatabase, is),
        "");
    // Column classes differ where a wider type holds the range (an unsigned BIGINT is NUMERIC(20));
    // the checksum compares the values.
    for (const char* kind : {"table", "primary key", "foreign key", "checksum"})
        EXPECT_EQ(MvMigravaTest::CatalogLines(was.kinds[kind]), MvMigravaTest::CatalogLines(is.kinds[kind]))
            << kind;
    EXPECT_EQ(4u, is.kinds["foreign key"].size());

    // The identity goes on after the largest key, 0 included.
    if (*d.identityNext != '\0')
    {
        const bool fromPg = d.sourceServer == CatalogServer::PostgreSql;
        const std::string events = fromPg ? "xp_events" : "xp_unsigned";
        ASSERT_EQ(target.Execute("insert into " + events +
                                 (fromPg ? " (day, v) values ('2024-02-01', 'd')" : " (tu) values (1)")),
                  "");
        std::string next;
        ASSERT_EQ(target.QueryValue("select max(id) from " + events, next), "");
        EXPECT_EQ(d.identityNext, next);
    }
    if (!HasFailure())
        fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, CrossProductRunTest,
    ::testing::Values(Direction{"MySqlToPostgreSql", "mv_mysql", CatalogServer::MySql, "PostgreSQL", "mv_pg",
                                CatalogServer::PostgreSql, "PGPASSWORD", "CSV", "4294967296"},
                      Direction{"PostgreSqlToMySql", "mv_pg", CatalogServer::PostgreSql, "MySQL", "mv_mysql",
                                CatalogServer::MySql, "MYSQL_PWD", "CSV", "4"},
                      // INSERT files name each column as the table's DDL does.
                      Direction{"MySqlToMySqlInserts", "mv_mysql", CatalogServer::MySql, "MySQL", "mv_mysql",
                                CatalogServer::MySql, "MYSQL_PWD", "INS"}),
    [](const ::testing::TestParamInfo<Direction>& info) { return std::string(info.param.name); });

// A target without unsigned types gets in its PC/IXF files the wider types of its DDL: every value
// of the unsigned limits is carried.
TEST(CrossProductIxfTest, UnsignedColumnsTakeTheWiderTypesOfTheirDdl)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const fs::path folder = fs::temp_directory_path() / ("mv_xp_ixf_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    MvTest::CTestConnection source;
    ASSERT_EQ(source.Connect("mv_mysql"), "");
    ASSERT_EQ(MvTest::RunFixtureScript(source, "mv_mysql", "CrossProduct"), "");
    const auto run = MvMigravaTest::RunIntoTarget(folder, "mv_mysql", "mv_mysql", kTargetDatabase,
                                                  {"/T=mv_xp.xp_unsigned", "/TARGET=DB2", "/OF=IXF"});
    ASSERT_EQ(0, run.exitCode) << run.output;
    const auto read = MvMigravaTest::RunProgram(
        "/usr/bin/python3", folder,
        {MV_SOURCE_DIR "/dataprocessor/tests/tools/ixf_reader.py", "out/xp_unsigned.ixf"}, {});
    ASSERT_EQ(0, read.exitCode) << read.output;
    // BIGINT (492) for INT and MEDIUMINT UNSIGNED, SMALLINT (500) for TINYINT UNSIGNED, INTEGER (496)
    // for SMALLINT UNSIGNED, DECIMAL(20,0) (484) for BIGINT UNSIGNED, as the DDL writes them.
    for (const char* column : {"C id 492 ", "C tu 500 ", "C su 496 ", "C mu 492 ", "C iu 492 ", "C bu 484 "})
        EXPECT_NE(std::string::npos, read.output.find(column)) << column << read.output;
    EXPECT_NE(std::string::npos,
              read.output.find("\nR 1|255|65535|16777215|4294967295|18446744073709551615\n"))
        << read.output;
    std::ifstream ddl(folder / "out" / "xp_unsigned_ddl.sql");
    const std::string text((std::istreambuf_iterator<char>(ddl)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("  bu NUMERIC(20,0)\n")) << text;
    if (!::testing::Test::HasFailure())
        fs::remove_all(folder);
}

// A table name forced with /OTN names the table in its DDL, its load script and its data file; the
// rows arrive under it.
TEST(CrossProductOtnTest, TheForcedNameNamesTheTableInEveryFile)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const fs::path folder = fs::temp_directory_path() / ("mv_xp_otn_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    MvTest::CTestConnection source, target;
    ASSERT_EQ(source.Connect("mv_pg"), "");
    ASSERT_EQ(MvTest::RunFixtureScript(source, "mv_pg", "CrossProduct"), "");
    ASSERT_EQ(MvMigravaTest::CreateFreshTarget("mv_mysql", kTargetDatabase, target), "");
    const auto run = MvMigravaTest::RunIntoTarget(folder, "mv_pg", "mv_mysql", kTargetDatabase,
                                                  {"/T=mv_xp.xp_zero", "/OTN=Renamed Zero", "/TARGET=MySQL"});
    ASSERT_EQ(0, run.exitCode) << run.output;
    for (const char* file : {"renamed_zero_ddl.sql", "renamed_zero.sh", "renamed_zero.txt"})
        EXPECT_TRUE(fs::exists(folder / "out" / file)) << file;
    const auto import =
        MvMigravaTest::RunProgram("/bin/sh", folder / "out", {"-c", "./renamed_zero.sh 2>&1"},
                                  {"LANG=C", "MYSQL_PWD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    ASSERT_EQ(0, import.exitCode) << import.output;
    CatalogSummary was, is;
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(source, CatalogServer::PostgreSql, "mv_xp", was), "");
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(target, CatalogServer::MySql, kTargetDatabase, is), "");
    std::string expected;
    for (const std::string& line : was.kinds["checksum"])
        if (line.rfind("xp_zero ", 0) == 0)
            expected = "renamed zero " + line.substr(8);
    EXPECT_EQ(expected + "\n", MvMigravaTest::CatalogLines(is.kinds["checksum"]));
    if (!::testing::Test::HasFailure())
        fs::remove_all(folder);
}

} // namespace
