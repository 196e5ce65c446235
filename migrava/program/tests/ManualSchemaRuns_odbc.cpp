// Schemas written from the servers' own manuals and test suites (unsigned limits, identities, names
// that are SQL words or hold a quote, a table of 200,000 rows), migrated by the program and the
// run-wide script into a fresh database, both ways: every table, key and foreign key is there, every
// table's checksum computed by each server equals the source's, each identity goes on after its
// largest key, and a table the target names otherwise is in the run's name report.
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
    // The 200,000-row table, whose identity gives the next row 200001.
    const char* bigTable;
    const char* bigInsert;
    // The table the target names otherwise, as the name report gives it (none: kept).
    const char* renamed;
};

class ManualSchemaRunTest : public ::testing::TestWithParam<Direction>
{
};

const char* const kTargetDatabase = "mv_man_target";

std::string Unescaped(std::string text)
{
    for (const auto& [entity, c] : {std::pair<const char*, const char*>{"&apos;", "'"},
                                    {"&quot;", "\""},
                                    {"&lt;", "<"},
                                    {"&gt;", ">"},
                                    {"&amp;", "&"}})
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), c);
    return text;
}

// The tables of the run's name report: source name -> target name, without delimiters.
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
        names[Unescaped((*it)[1])] = target;
    }
    return names;
}

TEST_P(ManualSchemaRunTest, EveryTableKeyValueAndIdentityArrives)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const Direction& d = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("mv_man_" + std::to_string(getpid()) + "_" + d.name);
    fs::remove_all(folder);
    fs::create_directories(folder);

    MvTest::CTestConnection source, target;
    ASSERT_EQ(source.Connect(d.sourceDsn), "");
    ASSERT_EQ(MvTest::RunFixtureScript(source, d.sourceDsn, "Manual"), "");
    ASSERT_EQ(MvMigravaTest::CreateFreshTarget(d.targetDsn, kTargetDatabase, target), "");
    const bool pgTarget = d.targetServer == CatalogServer::PostgreSql;
    const auto run = MvMigravaTest::RunIntoTarget(folder, d.sourceDsn, d.targetDsn, kTargetDatabase,
                                                  {"/T=mv_man.%", std::string("/TARGET=") + d.target});
    ASSERT_EQ(0, run.exitCode) << run.output;
    ASSERT_EQ("", MvMigravaTest::ImportAllAudited(folder / "out", d.passwordVariable,
                                                  MvTest::EnvText("MV_TEST_PASSWORD")));

    const auto renamed = RenamedTables(folder / "out" / "reports" / "NormalizeNameReport.xml");
    if (*d.renamed != '\0')
    {
        ASSERT_EQ(1u, renamed.count(d.renamed));
    }
    CatalogSummary was, is;
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(source, d.sourceServer, "mv_man", was), "");
    ASSERT_EQ(
        MvMigravaTest::ReadCatalogSummary(target, d.targetServer, pgTarget ? "public" : kTargetDatabase, is),
        "");
    // The source's lines under the names the report gives.
    for (auto& kind : was.kinds)
        for (std::string& line : kind.second)
            for (const auto& [from, to] : renamed)
                for (size_t at = line.find(MvMigravaTest::CatalogLower(from)); at != std::string::npos;
                     at = line.find(MvMigravaTest::CatalogLower(from), at + to.size()))
                    line.replace(at, from.size(), MvMigravaTest::CatalogLower(to));
    for (const char* kind : {"table", "primary key", "foreign key", "checksum"})
    {
        std::sort(was.kinds[kind].begin(), was.kinds[kind].end());
        EXPECT_EQ(MvMigravaTest::CatalogLines(was.kinds[kind]), MvMigravaTest::CatalogLines(is.kinds[kind]))
            << kind;
    }

    ASSERT_EQ(target.Execute(d.bigInsert), "");
    std::string next;
    ASSERT_EQ(target.QueryValue(std::string("select max(id) from ") + d.bigTable, next), "");
    EXPECT_EQ("200001", next);
    if (!HasFailure())
        fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, ManualSchemaRunTest,
    ::testing::Values(Direction{"MySqlToPostgreSql", "mv_mysql", CatalogServer::MySql, "PostgreSQL", "mv_pg",
                                CatalogServer::PostgreSql, "PGPASSWORD", "big",
                                "insert into big (parent_id, note) values (1, 'next')", ""},
                      Direction{"PostgreSqlToMySql", "mv_pg", CatalogServer::PostgreSql, "MySQL", "mv_mysql",
                                CatalogServer::MySql, "MYSQL_PWD", "measurement",
                                "insert into measurement (city_id, logdate) values (1, '2024-01-01')",
                                "it's"}),
    [](const ::testing::TestParamInfo<Direction>& info) { return std::string(info.param.name); });

} // namespace
