// The report pages of a real PostgreSQL -> MySQL run: every page is written, the XML is
// well-formed, a browser builds each page's sections, the pages link only to written files and a
// failed object whose name holds markup characters shows literally.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "OwnName.h"
#include "ProgramRunner.h"
#include "TestConnection.h"
#include "SkipWhenMissing.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

// Gives each test a schema with one table, one view and three functions, and a temporary folder in
// which the program runs. Failures are provoked by folders that stand where output files should
// go.
class RunReportsTest : public ::testing::Test
{
protected:
    // The skip comes first, before a folder or a connection exists. TearDown runs even then, which
    // is why it checks m_folder.
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_runreports_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        // A failed test leaves its folder behind and process ids are reused, so old content is
        // removed before the new run.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "out");
        ASSERT_EQ(m_connection.Connect("mv_pg"), "");
        // An empty string means success. The function noisy raises a notice with the expression n
        // + 1, which the conversion rules leave out. In the last function's name the doubled quote
        // stands for one quote, so the name is f<&"'x.
        ASSERT_EQ(m_connection.Execute(
                      Own("drop schema if exists mv_rrep cascade; create schema mv_rrep; "
                          "create table mv_rrep.dept (id int primary key, name varchar(30)); "
                          "insert into mv_rrep.dept values (1, 'Sales'), (2, 'R&D'); "
                          "create view mv_rrep.v_dept as select id, name from mv_rrep.dept where id > 0; "
                          "create function mv_rrep.twice(n int) returns int language plpgsql as "
                          "$$ begin return n * 2; end $$; "
                          "create function mv_rrep.noisy(n int) returns int language plpgsql as "
                          "$$ begin raise notice 'n is %', n + 1; return n; end $$; "
                          "create function mv_rrep.\"f<&\"\"'x\"() returns int language sql as "
                          "$$ select 1 $$;")),
                  "");
        // Has to exist before the program starts: the first test expects an HTML page made from it
        // beside this file.
        std::ofstream(m_folder / "out" / "queries_col_usage_stat.txt")
            << "<Statistics><Column table=\"dept\" name=\"id\" used=\"2\">dept.id</Column></Statistics>";
        std::ofstream(m_folder / "migrava.ini") << "[common]\ndetail_report=1\n";
        // The function whose name needs quotes fails: a folder stands where its file goes.
        fs::create_directories(m_folder / "out" / "fx.sql");
    }
    // Also runs after a failed ASSERT. Dropping with cascade takes the table, view and functions
    // along. The folder of a failed test is kept, with its pages and browser profiles.
    void TearDown() override
    {
        if (!m_schema.empty())
            m_connection.Execute("drop schema if exists " + m_schema + " cascade");
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }

    // The text with the test's own schema where it says mv_rrep.
    std::string Own(std::string text) const
    {
        // 7 is the length of "mv_rrep". The search goes on behind the inserted name, because an
        // own name that contains "mv_rrep" would otherwise be found again and again without end.
        for (size_t at = text.find("mv_rrep"); at != std::string::npos;
             at = text.find("mv_rrep", at + m_schema.size()))
            text.replace(at, 7, m_schema);
        return text;
    }

    // Follows from /DIR=out together with m_folder as the folder the program is run in.
    fs::path Reports() const { return m_folder / "out" / "reports"; }

    // The mode decides what Chromium delivers: --dump-dom prints the built page to the output,
    // --screenshot writes an image file.
    MvMigravaTest::ProgramResult Browser(const std::string& mode, const fs::path& page)
    {
        // Each call gets a new profile folder, so no browser start depends on the state or the
        // lock of an earlier one. The folders lie in m_folder and go with it.
        const std::string profile = (m_folder / ("profile_" + std::to_string(m_profiles++))).string();
        return RunProgram("/usr/bin/chromium", m_folder,
                          {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                           "--no-first-run", "--user-data-dir=" + profile, "--window-size=1024,768", mode,
                           "file://" + page.string()});
    }

    fs::path m_folder;
    // Each test's schema of its own, so that both run at once.
    std::string m_schema = MvTest::OwnName("mv_rrep");
    // Used again in TearDown to drop the schema, so it has to stay connected for the whole test.
    MvTest::CTestConnection m_connection;
    int m_profiles = 0;
};

TEST_F(RunReportsTest, ARunWritesEveryPageAndShowsTheFailedObjectLiterally)
{
    // The % patterns select every table, view and function of the test's own schema. The password
    // goes through the environment and not the argument list, and HOME points to the test folder.
    const auto run =
        RunProgram(MV_BIN_DIR "/Migrava", m_folder,
                   {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), Own("/T=mv_rrep.%"),
                    Own("/V=mv_rrep.%"), Own("/FN=mv_rrep.%"), "/TARGET=MySQL", "/DIR=out", "/GENRPT=yes",
                    "/INI=" + (m_folder / "migrava.ini").string()},
                   {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    // The function whose file cannot be written fails the run.
    ASSERT_EQ(255, run.exitCode) << run.output;

    // Serves twice: to check that the expected pages exist and, further down, as the list of valid
    // link targets.
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(Reports()))
        written.insert(entry.path().filename().string());
    for (const char* page : {"migrava_report.html", "migrava_detailed_report.html", "migrava_report.xml",
                             "NormalizeNameReport.xml", "Table.html", "View.html", "Function.html"})
        EXPECT_EQ(1u, written.count(page)) << page;
    // The two that succeed are twice and noisy, since leaving out a notice does not fail a
    // function. The third is the one with the quoted name.
    EXPECT_NE(std::string::npos, run.output.find("Total: 3 function(s), 2 Ok, 1 Failed")) << run.output;
    // A construct the rules left out reaches the pattern report and the detailed page's list of
    // what needs changing by hand.
    EXPECT_NE(
        std::string::npos,
        ReadWhole(Reports() / "NormalizeNameReport.xml")
            .find(
                Own("PatName=\"Not converted (RAISE NOTICE of an argument other than a name or a literal)\" "
                    "PatReport=\"Function##CartProd##mv_rrep.noisy\"")));
    // In the XML the type and the name are one value joined by ##CartProd##; on the page they must
    // appear as separate cells.
    EXPECT_NE(std::string::npos,
              ReadWhole(Reports() / "migrava_detailed_report.html")
                  .find(Own("<td>Function</td><td>mv_rrep.noisy</td><td>Warning</td><td>Not converted (RAISE "
                            "NOTICE of an argument other than a name or a literal)</td>")))
        << ReadWhole(Reports() / "migrava_detailed_report.html");
    EXPECT_NE(std::string::npos, ReadWhole(m_folder / "out" / "queries_col_usage_stat.html").find("dept.id"));

    // With --noout xmllint prints only its complaints, and its exit code is not zero when the XML
    // is not well-formed.
    for (const fs::path& xml : {Reports() / "migrava_report.xml", Reports() / "NormalizeNameReport.xml"})
    {
        const auto lint = RunProgram("/usr/bin/xmllint", m_folder, {"--noout", xml.string()});
        EXPECT_EQ(0, lint.exitCode) << xml << "\n" << lint.output;
    }

    // Every link between pages names a written page.
    int links = 0;
    for (const std::string& file : written)
    {
        const std::string page = ReadWhole(Reports() / file);
        // Captures the file name of links that start with "./" and allows a bare "#" at the end,
        // so both "./View.html" and "./View.html#" give View.html. A link with text behind the "#"
        // does not match.
        const std::regex link("href=\"\\./([^\"#]*)#?\"");
        // The iterator refers to page and link without copying them, so both must be named
        // variables that outlive the loop.
        for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator();
             ++it)
        {
            ++links;
            EXPECT_EQ(1u, written.count((*it)[1].str())) << file << " links " << (*it)[1].str();
        }
    }
    // Without a minimum, pages with no links at all would pass the loop above.
    EXPECT_GE(links, 3);

    // Placed after the checks on files and links, so those still run where no browser is
    // installed.
    if (!fs::exists("/usr/bin/chromium"))
        MV_SKIP_MISSING("chromium is not installed");
    // Texts expected in the page as the browser writes it back. Chromium escapes "<" and "&" in
    // text but leaves quotes alone, so the function f<&"'x appears as f&lt;&amp;"'x.
    const struct
    {
        const char* file;
        std::vector<std::string> texts;
    } pages[] = {
        {"migrava_report.html", {">Objects Summary Information<"}},
        {"Table.html", {">Table Export and Parser Summary<", Own("<td>mv_rrep.dept</td><td>2</td>")}},
        {"View.html", {">View Parser Summary<"}},
        {"Function.html", {"f&lt;&amp;\"'x"}},
        {"migrava_detailed_report.html", {">Identifiers<"}},
    };
    for (const auto& page : pages)
    {
        const auto dom = Browser("--dump-dom", Reports() / page.file);
        EXPECT_EQ(0, dom.exitCode) << page.file;
        for (const std::string& text : page.texts)
            EXPECT_NE(std::string::npos, dom.output.find(text)) << page.file << ": " << text << "\n"
                                                                << dom.output;
    }
    // Outside m_folder, so the image outlasts TearDown. The name is fixed, and a later run
    // replaces the file.
    const fs::path kept = MV_BIN_DIR "/../test-output";
    fs::create_directories(kept);
    EXPECT_EQ(0, Browser("--screenshot=" + (kept / "migrava_run_report.png").string(),
                         Reports() / "migrava_report.html")
                     .exitCode);
    // Shows only that an image of some size was written, not what is on it. file_size throws if
    // the file is missing.
    EXPECT_GT(fs::file_size(kept / "migrava_run_report.png"), 1000u);
}

// A table whose data file and a view whose file cannot be written: the run fails and the main
// page's Errors Summary names both, the view with "Write failed", as headless Chromium shows it.
TEST_F(RunReportsTest, TheMainPageNamesTheFailedTableAndView)
{
    // Checked at the start here, because the errors list is read only from the page the browser
    // builds.
    if (!fs::exists("/usr/bin/chromium"))
        MV_SKIP_MISSING("chromium is not installed");
    // A folder cannot be opened as a file for writing, so the data file of dept and the file of
    // v_dept both fail. No /FN is passed below, which leaves the functions out of this run.
    fs::create_directories(m_folder / "out" / "dept.txt");
    fs::create_directories(m_folder / "out" / "v_dept.sql");
    const auto run = RunProgram(
        MV_BIN_DIR "/Migrava", m_folder,
        {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), Own("/T=mv_rrep.%"), Own("/V=mv_rrep.%"),
         "/TARGET=MySQL", "/DIR=out", "/INI=" + (m_folder / "migrava.ini").string()},
        {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    EXPECT_EQ(255, run.exitCode) << run.output;
    const auto dom = Browser("--dump-dom", Reports() / "migrava_report.html");
    ASSERT_EQ(0, dom.exitCode);
    // Only the text from this heading on is searched, so an object named earlier on the page
    // cannot satisfy the checks.
    const size_t summary = dom.output.find("<strong>Errors Summary</strong>");
    ASSERT_NE(std::string::npos, summary) << dom.output;
    const std::string errors = dom.output.substr(summary);
    // The table failed before its DDL file was named: no link.
    EXPECT_NE(std::string::npos, errors.find(Own(">mv_rrep.dept (Table)</td>"))) << errors;
    // The closing </a> shows that the view's name is a link, unlike the table's, and the next cell
    // must hold the reason.
    EXPECT_NE(std::string::npos,
              errors.find(Own(">mv_rrep.v_dept</a> (View)</td><td width=\"*\">Write failed</td>")))
        << errors;
    // Both failures come from writing files, so the list must not put them down to the parser.
    EXPECT_EQ(std::string::npos, errors.find("Parser Status: Failed")) << errors;
    const fs::path kept = MV_BIN_DIR "/../test-output";
    fs::create_directories(kept);
    // A file name other than the first test's, so the two can run at the same time without
    // overwriting each other's image.
    EXPECT_EQ(0, Browser("--screenshot=" + (kept / "migrava_failed_report.png").string(),
                         Reports() / "migrava_report.html")
                     .exitCode);
    EXPECT_GT(fs::file_size(kept / "migrava_failed_report.png"), 1000u);
}

} // namespace
