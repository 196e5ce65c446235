// Schemas migrated by the program and the run-wide script into a fresh database, both ways: one with
// unsigned integers, an identity second in its key, keys of 0, a foreign-key cycle and a
// self-reference; one written from the servers' own manuals and test suites (unsigned limits,
// identities, names that are SQL words or hold a quote, a table of 200,000 rows). Every table, key
// and foreign key is there, every table's checksum computed by each server equals the source's, each
// identity goes on after its largest key, and a table the target names otherwise is in the run's
// name report.
#include "CatalogSummary.h"
#include "FixtureScript.h"
#include "FreshTargetRun.h"
#include "ProgramRunner.h"
#include "ScriptAudit.h"
#include "TestConnection.h"

#include <fstream>
#include <regex>

using MvMigravaTest::CatalogServer;
using MvMigravaTest::CatalogSummary;
using MvMigravaTest::Unescaped;
namespace fs = std::filesystem;

namespace
{

struct Direction
{
    const char* name;
    const char* fixture; // its schema: mv_xp (CrossProduct) or mv_man (Manual)
    const char* sourceDsn;
    CatalogServer sourceServer;
    const char* target;
    const char* targetDsn;
    CatalogServer targetServer;
    const char* passwordVariable;
    const char* form;
    // A row the identity numbers, and the key it gets (none: the source's type is already full).
    const char* identityInsert;
    const char* identityTable;
    const char* identityNext;
    // The table the target names otherwise, as the name report gives it (none: every name kept).
    const char* renamed = "";
};

class CrossProductRunTest : public ::testing::TestWithParam<Direction>
{
};

// Each case runs as a process of its own, in parallel with the others: each loads a target of its own.
const std::string kTargetDatabase = "mv_xp_target_" + std::to_string(getpid());

// The tables of the run's name report: source name -> target name, without delimiters.
// The reports name a source table with its schema; the catalogs compared name it without.
std::string WithoutSchema(const std::string& name)
{
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::map<std::string, std::string> RenamedTables(const fs::path& report)
{
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::string> names;
    static const std::regex entry("<Identifier type=\"Table\" source=\"([^\"]*)\" target=\"([^\"]*)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
    {
        std::string target = Unescaped((*it)[2]);
        target.erase(std::remove(target.begin(), target.end(), '`'), target.end());
        names[WithoutSchema(Unescaped((*it)[1]))] = target;
    }
    return names;
}

TEST_P(CrossProductRunTest, EveryTableKeyAndValueArrives)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const Direction& d = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("mv_xp_" + std::to_string(getpid()) + "_" + d.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string schema = std::string(d.fixture) == "Manual" ? "mv_man" : "mv_xp";

    MvTest::CTestConnection source, target;
    ASSERT_EQ(source.Connect(d.sourceDsn), "");
    ASSERT_EQ(MvTest::RunFixtureScript(source, d.sourceDsn, d.fixture), "");
    ASSERT_EQ(MvMigravaTest::CreateFreshTarget(d.targetDsn, kTargetDatabase, target), "");
    const bool pgTarget = d.targetServer == CatalogServer::PostgreSql;
    const auto run = MvMigravaTest::RunIntoTarget(
        folder, d.sourceDsn, d.targetDsn, kTargetDatabase,
        {"/T=" + schema + ".%", std::string("/TARGET=") + d.target, std::string("/OF=") + d.form});
    ASSERT_EQ(0, run.exitCode) << run.output;
    ASSERT_EQ("", MvMigravaTest::ImportAllAudited(folder / "out", d.passwordVariable,
                                                  MvTest::EnvText("MV_TEST_PASSWORD")));

    const auto renamed = RenamedTables(folder / "out" / "reports" / "NormalizeNameReport.xml");
    if (*d.renamed != '\0')
    {
        ASSERT_EQ(1u, renamed.count(d.renamed));
        // The run's main page lists the name the target changed, with its reason.
        std::ifstream in(folder / "out" / "reports" / "migrava_report.html");
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::regex row("<td>Table</td>\\s*<td>([^<]*)</td>\\s*<td>([^<]*)</td>\\s*<td>([^<]*)</td>");
        std::map<std::string, std::string> shown;
        for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it)
            shown[WithoutSchema(Unescaped((*it)[1]))] = Unescaped((*it)[2]) + " | " + Unescaped((*it)[3]);
        ASSERT_EQ(1u, shown.count(d.renamed)) << page;
        EXPECT_NE(shown[d.renamed].find("Not allowed characters"), std::string::npos) << shown[d.renamed];
    }
    CatalogSummary was, is;
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(source, d.sourceServer, schema, was), "");
    ASSERT_EQ(
        MvMigravaTest::ReadCatalogSummary(target, d.targetServer, pgTarget ? "public" : kTargetDatabase, is),
        "");
    // The source's lines under the names the report gives.
    for (auto& kind : was.kinds)
    {
        for (std::string& line : kind.second)
            for (const auto& [from, to] : renamed)
                for (size_t at = line.find(MvMigravaTest::CatalogLower(from)); at != std::string::npos;
                     at = line.find(MvMigravaTest::CatalogLower(from), at + to.size()))
                    line.replace(at, from.size(), MvMigravaTest::CatalogLower(to));
        std::sort(kind.second.begin(), kind.second.end());
    }
    // Column classes differ where a wider type holds the range (an unsigned BIGINT is NUMERIC(20));
    // the checksum compares the values.
    for (const char* kind : {"table", "primary key", "foreign key", "checksum"})
        EXPECT_EQ(MvMigravaTest::CatalogLines(was.kinds[kind]), MvMigravaTest::CatalogLines(is.kinds[kind]))
            << kind;
    EXPECT_FALSE(is.kinds["foreign key"].empty());

    // The identity goes on after the largest key, 0 included.
    if (*d.identityNext != '\0')
    {
        ASSERT_EQ(target.Execute(d.identityInsert), "");
        std::string next;
        ASSERT_EQ(target.QueryValue(std::string("select max(id) from ") + d.identityTable, next), "");
        EXPECT_EQ(d.identityNext, next);
    }
    if (!HasFailure())
        fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, CrossProductRunTest,
    ::testing::Values(Direction{"MySqlToPostgreSql", "CrossProduct", "mv_mysql", CatalogServer::MySql,
                                "PostgreSQL", "mv_pg", CatalogServer::PostgreSql, "PGPASSWORD", "CSV",
                                "insert into xp_unsigned (tu) values (1)", "xp_unsigned", "4294967296"},
                      Direction{"PostgreSqlToMySql", "CrossProduct", "mv_pg", CatalogServer::PostgreSql,
                                "MySQL", "mv_mysql", CatalogServer::MySql, "MYSQL_PWD", "CSV",
                                "insert into xp_events (day, v) values ('2024-02-01', 'd')", "xp_events",
                                "4"},
                      // INSERT files name each column as the table's DDL does.
                      Direction{"MySqlToMySqlInserts", "CrossProduct", "mv_mysql", CatalogServer::MySql,
                                "MySQL", "mv_mysql", CatalogServer::MySql, "MYSQL_PWD", "INS", "", "", ""},
                      Direction{"ManualMySqlToPostgreSql", "Manual", "mv_mysql", CatalogServer::MySql,
                                "PostgreSQL", "mv_pg", CatalogServer::PostgreSql, "PGPASSWORD", "CSV",
                                "insert into big (parent_id, note) values (1, 'next')", "big", "200001"},
                      Direction{"ManualPostgreSqlToMySql", "Manual", "mv_pg", CatalogServer::PostgreSql,
                                "MySQL", "mv_mysql", CatalogServer::MySql, "MYSQL_PWD", "CSV",
                                "insert into measurement (city_id, logdate) values (1, '2024-01-01')",
                                "measurement", "200001", "it's"}),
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
