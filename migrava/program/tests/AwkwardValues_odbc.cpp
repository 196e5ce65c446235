// Every output form into PostgreSQL and MySQL through the generated script: a table of awkward values
// (NULL next to '', tab, LF, CRLF, a lone CR, quotes, backslashes, the texts NULL and \N, 4-byte UTF-8,
// full-width digits, microseconds, every byte value) arrives with the source's checksum, or the run
// or the script fails naming what it cannot carry. No form loses a row behind an "Ok".
#include "CatalogSummary.h"
#include "FixtureScript.h"
#include "FreshTargetRun.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <optional>

using MvMigravaTest::CatalogServer;
namespace fs = std::filesystem;

namespace
{

enum class Outcome
{
    Equal,       // the script loads every row: the checksums agree
    RunFails,    // the run fails the table with the text
    ScriptFails, // the table's script fails with the text
};

struct Case
{
    const char* form;
    const char* target;
    const char* table;
    Outcome outcome;
    const char* text;
};

class AwkwardValuesTest : public ::testing::TestWithParam<Case>
{
};

// Each case runs as a process of its own, in parallel with the others: each loads a target of its own.
const std::string kTargetDatabase = "mv_awk_target_" + std::to_string(getpid());

TEST_P(AwkwardValuesTest, TheFormLoadsEveryRowOrFailsTheTable)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const Case& c = GetParam();
    const bool pg = std::string(c.target) == "PostgreSQL";
    const fs::path folder = fs::temp_directory_path() / ("mv_awk_" + std::to_string(getpid()) + "_" + c.form +
                                                         "_" + c.target + "_" + c.table);
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The folder goes whatever the outcome, unless a check failed.
    struct Cleanup
    {
        const fs::path& folder;
        ~Cleanup()
        {
            if (!::testing::Test::HasFailure())
                fs::remove_all(folder);
        }
    } cleanup{folder};
    MvTest::CTestConnection source, target;
    ASSERT_EQ(source.Connect("mv_pg"), "");
    ASSERT_EQ(MvTest::RunFixtureScript(source, "mv_pg", "AwkwardValues"), "");
    ASSERT_EQ(MvMigravaTest::CreateFreshTarget(pg ? "mv_pg" : "mv_mysql", kTargetDatabase, target), "");
    // PostgreSQL to PostgreSQL keeps the schema.
    if (pg)
    {
        ASSERT_EQ(target.Execute("create schema mv_awk"), "");
    }
    const auto run =
        MvMigravaTest::RunIntoTarget(folder, "mv_pg", pg ? "mv_pg" : "mv_mysql", kTargetDatabase,
                                     {std::string("/T=mv_awk.") + c.table, std::string("/TARGET=") + c.target,
                                      std::string("/OF=") + c.form});
    if (c.outcome == Outcome::RunFails)
    {
        EXPECT_EQ(255, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.text)) << run.output;
        EXPECT_FALSE(fs::exists(folder / "out" / ((pg ? "mv_awk_" : "") + std::string(c.table) + ".sh")));
        return;
    }
    ASSERT_EQ(0, run.exitCode) << run.output;
    const std::string script = (pg ? "./mv_awk_" : "./") + std::string(c.table) + ".sh";
    const auto import = MvMigravaTest::RunProgram(
        "/bin/sh", folder / "out", {"-c", script + " 2>&1"},
        {"LANG=C", std::string(pg ? "PGPASSWORD=" : "MYSQL_PWD=") + MvTest::EnvText("MV_TEST_PASSWORD")});
    if (c.outcome == Outcome::ScriptFails)
    {
        EXPECT_NE(0, import.exitCode) << import.output;
        EXPECT_NE(std::string::npos, import.output.find(c.text)) << import.output;
        return;
    }
    ASSERT_EQ(0, import.exitCode) << import.output;
    MvMigravaTest::CatalogSummary was, is;
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(source, CatalogServer::PostgreSql, "mv_awk", was), "");
    ASSERT_EQ(MvMigravaTest::ReadCatalogSummary(target, pg ? CatalogServer::PostgreSql : CatalogServer::MySql,
                                                pg ? std::string("mv_awk") : kTargetDatabase, is),
              "");
    std::string expected;
    for (const std::string& line : was.kinds["checksum"])
        if (line.rfind(std::string(c.table) + " ", 0) == 0)
            expected = line;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(MvMigravaTest::CatalogLines({expected}), MvMigravaTest::CatalogLines(is.kinds["checksum"]));
}

constexpr const char* kNoBinaryInserts = "Cannot generate INSERT statements for NOT NULL binary LOB columns";

INSTANTIATE_TEST_SUITE_P(
    Forms, AwkwardValuesTest,
    ::testing::Values(
        Case{"CSV", "PostgreSQL", "awk", Outcome::Equal, ""}, Case{"CSV", "MySQL", "awk", Outcome::Equal, ""},
        Case{"CSV", "PostgreSQL", "awk_bytes", Outcome::Equal, ""},
        Case{"CSV", "MySQL", "awk_bytes", Outcome::Equal, ""},
        Case{"TAB", "PostgreSQL", "awk", Outcome::Equal, ""}, Case{"TAB", "MySQL", "awk", Outcome::Equal, ""},
        Case{"TAB", "PostgreSQL", "awk_bytes", Outcome::Equal, ""},
        Case{"TAB", "MySQL", "awk_bytes", Outcome::Equal, ""},
        Case{"INS", "PostgreSQL", "awk", Outcome::Equal, ""}, Case{"INS", "MySQL", "awk", Outcome::Equal, ""},
        Case{"INS", "PostgreSQL", "awk_bytes", Outcome::RunFails, kNoBinaryInserts},
        Case{"INS", "MySQL", "awk_bytes", Outcome::RunFails, kNoBinaryInserts},
        Case{"XML", "PostgreSQL", "awk", Outcome::ScriptFails,
             "Failed: PostgreSQL has no loader for XML data files: the script loads no rows of mv_awk.awk"},
        Case{"XML", "MySQL", "awk", Outcome::ScriptFails,
             "Failed: MySQL has no loader for XML data files: the script loads no rows of `awk`"},
        Case{"XML", "MySQL", "awk_bytes", Outcome::RunFails, "Column b holds a character XML cannot carry"},
        Case{"FIX", "PostgreSQL", "awk", Outcome::ScriptFails,
             "Failed: PostgreSQL has no loader for fixed-width data files: the script loads no rows of "
             "mv_awk.awk"},
        // MySQL's LOAD DATA warns for every row it cannot read: the warnings fail the step.
        Case{"FIX", "MySQL", "awk", Outcome::ScriptFails, "Failed: awk.ldi (log: awk.log)"}),
    [](const ::testing::TestParamInfo<Case>& info)
    { return std::string(info.param.form) + "_" + info.param.target + "_" + info.param.table; });

// The XML file read back by an XML parser: every text value as the source holds it, a NULL (its
// element left out) apart from '' (an empty element), line breaks and the characters XML escapes.
TEST(AwkwardXmlTest, AnXmlReaderReadsBackEveryValueNullApartFromEmpty)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const fs::path folder = fs::temp_directory_path() / ("mv_awk_xml_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    MvTest::CTestConnection source, target;
    ASSERT_EQ(source.Connect("mv_pg"), "");
    ASSERT_EQ(MvTest::RunFixtureScript(source, "mv_pg", "AwkwardValues"), "");
    ASSERT_EQ(MvMigravaTest::CreateFreshTarget("mv_mysql", kTargetDatabase + "_xml", target), "");
    const auto run = MvMigravaTest::RunIntoTarget(folder, "mv_pg", "mv_mysql", kTargetDatabase + "_xml",
                                                  {"/T=mv_awk.awk", "/TARGET=MySQL", "/OF=XML"});
    ASSERT_EQ(0, run.exitCode) << run.output;
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ(source.QueryRows("select id::text, t, v from mv_awk.awk order by id", rows), "");

    const std::string path = (folder / "out" / "awk.xml").string();
    xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(nullptr, doc) << path;
    std::map<std::string, MvTest::TestRow> read;
    for (xmlNodePtr row = xmlDocGetRootElement(doc)->children; row; row = row->next)
    {
        if (row->type != XML_ELEMENT_NODE)
            continue;
        std::map<std::string, std::string> values;
        for (xmlNodePtr e = row->children; e; e = e->next)
            if (e->type == XML_ELEMENT_NODE)
            {
                xmlChar* text = xmlNodeGetContent(e);
                values[reinterpret_cast<const char*>(e->name)] = reinterpret_cast<const char*>(text);
                xmlFree(text);
            }
        MvTest::TestRow r;
        for (const char* name : {"id", "t", "v"})
            r.push_back(values.count(name) ? std::optional<std::string>(values[name]) : std::nullopt);
        read[*r[0]] = r;
    }
    xmlFreeDoc(doc);
    ASSERT_EQ(rows.size(), read.size());
    for (const MvTest::TestRow& row : rows)
        EXPECT_EQ(row, read[*row[0]]) << "id " << *row[0];
    fs::remove_all(folder);
}

} // namespace
