// The run's report files from fixture report fragments: which files are written, what each page
// is given, and the documents that must be well-formed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "CMVDBDatabaseInfo.h"
#include "MVResources.h"
#include "MigravaTransforms.h"
#include "ProgramRunner.h"
#include "ReportManager.h"
#include "ReportTestObjects.h"
#include "ReportWriter.h"
#include "SkipWhenMissing.h"

using MvMigravaTest::ReadWhole;
using MvReportTest::CTestObject;
using MvReportTest::CTestTable;
using MvReportTest::SetOpt;

namespace
{

// Gives each test a folder of its own, a source whose options hold the translator's fragments, a
// collector with two scripts, a view and a table, and a probe stylesheet. The probe prints the
// type, script name, options and parts a page was given, so tests can check the writer's input
// without depending on the look of the real pages.
class ReportWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("mv_reports_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        // A run that was stopped early may have left this folder behind, and the tests compare the
        // exact set of files written.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "out");
        m_run.outputFolder = (m_folder / "out").string() + "/";
        m_run.reportFolder = "reports";
        // The data source name contains markup characters, so every document that shows it also
        // tests the escaping.
        m_run.dataSource = "mv&<src>";
        m_run.version = "Migrava Brevant 1.0 Build 0 64bit";
        m_run.targetDbms = "MySQL";
        m_run.targetVersion = "8.0";
        m_run.startTime = 0;
        // The translator's fragments, as it leaves them in the source database's options.
        std::ifstream fragments(MV_TEST_DIR "/tests/fixtures/reports/fragments.txt");
        std::string name, value;
        // The fixture holds a name on one line and its value on the next. The loop ends at the
        // first incomplete pair, so a name without a value sets nothing.
        while (std::getline(fragments, name) && std::getline(fragments, value))
            SetOpt<std::string>(m_source.Get(), name.c_str(), value);
        m_transformer = xml::CreateXMLTransformer();
        // A fatal failure in SetUp keeps the test body from running, so a broken probe is reported
        // here instead of as many missing parts.
        ASSERT_TRUE(
            m_transformer->LoadStylesheet(ReadWhole(MV_TEST_DIR "/tests/fixtures/reports/PageProbe.xslt")));

        for (const char* path : {"./src dir/a.sql", "b\\c.sql"})
        {
            IMVDBPtr<CTestObject> script(new CTestObject("Script", "", path));
            SetOpt<std::string>(script.Get(), "FilePath", path);
            m_manager.AddObject(script.Get());
            // The objects are kept so that a test can register the same ones with a collector of
            // its own.
            m_objects.push_back(script);
        }
        IMVDBPtr<CTestObject> view(new CTestObject("View", "public", "v1"));
        m_manager.AddObject(view.Get());
        m_objects.push_back(view);
        m_table = IMVDBPtr<CTestTable>(new CTestTable("public", "t1"));
        SetOpt<std::string>(m_table.Get(), "TableName", "t1");
        SetOpt<int>(m_table.Get(), "ConvertStatus", 0);
        // The table is added as an object only. Tests call AddTable themselves, because an
        // exported table is what brings the summary XML beside the main page.
        m_manager.AddObject(m_table.Get());
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Each call makes a new writer from the current fields. The run facts are copied into it, so a
    // change to m_run or m_transformer counts only when made before this call.
    ReportWriter Writer() { return ReportWriter(m_run, m_source.Get(), m_manager, m_transformer); }
    std::filesystem::path Reports() const { return m_folder / "out" / "reports"; }
    // The report files written, by name.
    std::set<std::string> Written(const std::filesystem::path& folder) const
    {
        std::set<std::string> names;
        // A folder that was never created gives an empty set; iterating over it directly would
        // throw.
        if (std::filesystem::is_directory(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.insert(entry.path().filename().string());
        return names;
    }
    MvMigravaTest::ProgramResult Lint(const std::vector<std::string>& args)
    {
        return MvMigravaTest::RunProgram("/usr/bin/xmllint", m_folder, args);
    }

    std::filesystem::path m_folder;
    ReportRunInfo m_run;
    IMVDBPtr<CMVDBDatabaseInfo> m_source{new CMVDBDatabaseInfo()};
    ReportManager m_manager{nullptr};
    std::shared_ptr<xml::XMLTransformer> m_transformer;
    std::vector<IMVDBPtr<CTestObject>> m_objects;
    IMVDBPtr<CTestTable> m_table;
    // Numbers the browser profiles, so that each browser start gets a folder no earlier start has
    // used.
    int m_profiles = 0;
};

TEST_F(ReportWriterTest, EveryPageGetsItsTypeAndItsParts)
{
    SetOpt<std::string>(m_source.Get(), "DETAIL_REPORT", "1");
    SetOpt<std::string>(m_source.Get(), "PATTERN_REPORT_GENERATED", "1");
    // Without this the collector has no exported table, and migrava_report.xml would be missing
    // from the files expected below.
    m_manager.AddTable(m_table.Get());
    Writer().WriteReportHTML("<root><Summary n=\"1\"/></root>");

    // Both script pages are named after their path with the separators, blanks and dots replaced:
    // "./src dir/a.sql" becomes "src_dir_a_sql.html".
    EXPECT_EQ((std::set<std::string>{"NormalizeNameReport.xml", "migrava_report.html", "migrava_report.xml",
                                     "migrava_detailed_report.html", "Table.html", "View.html",
                                     "src_dir_a_sql.html", "b_c_sql.html"}),
              Written(Reports()));
    const struct
    {
        const char* file;
        const char* type;
        const char* script;
        // Parts are written as parent/child element names, the form in which the probe lists what
        // the report document contained.
        std::vector<std::string> parts;
    } pages[] = {
        {"migrava_report.html", "main", "", {"ObjectsSummaryInformation/Objects"}},
        {"migrava_detailed_report.html",
         "detailed",
         "",
         {"IdentifierNames/Identifier", "PatternReport/Object"}},
        {"Table.html",
         "Table",
         "",
         {"ConversionSummary/Table", "IdentifierNames/Identifier", "PatternReport/Object"}},
        {"View.html",
         "View",
         "",
         {"ConversionSummary/View", "IdentifierNames/Identifier", "PatternReport/Object"}},
        {"src_dir_a_sql.html",
         "script",
         "src_dir_a_sql",
         {"ConversionSummary/Script", "IdentifierNames/Identifier", "PatternReport/Object"}},
        {"b_c_sql.html", "script", "b_c_sql", {"ConversionSummary/Script"}},
    };
    for (const auto& page : pages)
    {
        SCOPED_TRACE(page.file);
        const std::string html = ReadWhole(Reports() / page.file);
        // The page must begin with the writer's own frame at position 0; the stylesheet's output
        // comes inside it.
        EXPECT_EQ(0u, html.find("<HTML><title>Migrava Report</title><BODY><font face=\"Arial\"><div>"))
            << html;
        EXPECT_NE(std::string::npos, html.find(std::string("<p class=\"type\">") + page.type + "</p>"));
        // The brackets make an empty script name visible: pages that belong to no script must show
        // "[]".
        EXPECT_NE(std::string::npos, html.find(std::string("<p class=\"script\">[") + page.script + "]</p>"));
        EXPECT_NE(std::string::npos, html.find("<p class=\"detail\">1</p>"));
        // The name must be escaped exactly once on its way through the XML and the stylesheet. A
        // second pass would turn "&amp;" into "&amp;amp;".
        EXPECT_NE(std::string::npos, html.find("<p class=\"dsn\">mv&amp;&lt;src&gt;</p>")) << html;
        for (const std::string& part : page.parts)
            EXPECT_NE(std::string::npos, html.find("<p class=\"part\">" + part + "</p>")) << part;
        // The transform's output is placed inside a page, where an XML declaration would be out of
        // place.
        EXPECT_EQ(std::string::npos, html.find("<?xml"));
        EXPECT_EQ(std::string::npos, html.find('\r'));
    }
    const std::string normalized = (Reports() / "NormalizeNameReport.xml").string();
    EXPECT_EQ(0, Lint({"--noout", normalized}).exitCode);
    // The translator's element and the writer's ExecInfo are both found directly below one "root",
    // so the translator's text is merged into the document and not nested with a root of its own.
    EXPECT_EQ("1\n", Lint({"--xpath", "string(/root/Summary/@n)", normalized}).output);
    EXPECT_EQ("mv&<src>\n", Lint({"--xpath", "string(/root/ExecInfo/@DSN)", normalized}).output);
    EXPECT_EQ(0, Lint({"--noout", (Reports() / "migrava_report.xml").string()}).exitCode);
}

TEST_F(ReportWriterTest, SettingsDecideWhichFilesAreWritten)
{
    const struct
    {
        const char* what;
        std::string reportFolder, dataSource, detail;
        bool exported;
        std::set<std::string> files;
        const char* mainPart;
    } cases[] = {
        {"no report folder", "", "mv_pg", "1", true, {"NormalizeNameReport.xml"}, nullptr},
        {"no detail",
         "reports",
         "mv_pg",
         "0",
         false,
         {"NormalizeNameReport.xml", "migrava_report.html"},
         "ObjectsSummaryInformation/Objects"},
        {"fixed input",
         "reports",
         "FIXED",
         "No",
         true,
         {"NormalizeNameReport.xml", "migrava_report.html", "migrava_report.xml"},
         "ConversionSummary/Script"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removing the whole output folder clears the files of the previous case and also shows
        // that the writer creates the folders it needs.
        std::filesystem::remove_all(m_folder / "out");
        m_run.reportFolder = c.reportFolder;
        m_run.dataSource = c.dataSource;
        SetOpt<std::string>(m_source.Get(), "DETAIL_REPORT", c.detail);
        // The collector must be new for each case. Tables stay registered, so a shared one would
        // still hold the export of an earlier case when "no detail" expects none.
        ReportManager manager(nullptr);
        for (const auto& object : m_objects)
            manager.AddObject(object.Get());
        if (c.exported)
            manager.AddTable(m_table.Get());
        ReportWriter(m_run, m_source.Get(), manager, m_transformer).WriteReportHTML("");
        // With an empty report folder the files land in the output folder itself, so that is where
        // the comparison has to look.
        const auto folder = c.reportFolder.empty() ? m_folder / "out" : Reports();
        EXPECT_EQ(c.files, Written(folder));
        // The translator gave no report: the document still closes.
        EXPECT_EQ(0, Lint({"--noout", (folder / "NormalizeNameReport.xml").string()}).exitCode);
        if (c.mainPart != nullptr)
        {
            EXPECT_NE(std::string::npos, ReadWhole(Reports() / "migrava_report.html")
                                             .find(std::string("<p class=\"part\">") + c.mainPart + "</p>"));
        }
    }
}

TEST_F(ReportWriterTest, StatisticsPageReadsItsWholeInput)
{
    Writer().WriteStatHtmlReport();
    // Without an input file no page may appear, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out" / "queries_col_usage_stat.html"));
    std::string input = "<Statistics>";
    // The input grows beyond 65536 bytes, so a reader that takes only one 64 KB block would lose
    // its end.
    while (input.size() < 70000)
        input += "<Column table=\"t1\" name=\"c\" used=\"1\">usage</Column>";
    input += "<Column>last</Column></Statistics>";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the writer reads it.
    std::ofstream(m_folder / "out" / "queries_col_usage_stat.txt") << input;
    Writer().WriteStatHtmlReport();
    const std::string page = ReadWhole(m_folder / "out" / "queries_col_usage_stat.html");
    // "usage" ends the last repeated column and "last" is the final one. The two texts meet only
    // if the input was read and transformed to its very end.
    EXPECT_NE(std::string::npos, page.find("usagelast")) << page.substr(0, 200);
}

TEST_F(ReportWriterTest, PageThatCannotBeCreatedLeavesTheOthers)
{
    SetOpt<std::string>(m_source.Get(), "DETAIL_REPORT", "1");
    // A folder with the page's name makes creating the file fail without depending on permissions,
    // which would not stop a test run as root.
    std::filesystem::create_directories(Reports() / "migrava_report.html");
    Writer().WriteReportHTML("");
    // The failed page must leave what stands in its place alone, and the pages written after it
    // must still appear.
    EXPECT_TRUE(std::filesystem::is_directory(Reports() / "migrava_report.html"));
    EXPECT_TRUE(std::filesystem::exists(Reports() / "migrava_detailed_report.html"));
    EXPECT_TRUE(std::filesystem::exists(Reports() / "View.html"));
}

// Each script page is rendered from the part all script pages share and the script's own object of
// the pattern report: byte for byte the page of the whole report document.
TEST_F(ReportWriterTest, ScriptPagesEqualThePagesOfTheWholeDocument)
{
    std::string stylesheet;
    // This test uses the program's real stylesheet instead of the probe. Its imports are merged
    // into the text first, because the transformer is given a string and not a file.
    ASSERT_EQ(0, MigravaXslt::LoadResource(stylesheet, 118));
    ASSERT_EQ(0, MigravaXslt::InlineImports(stylesheet));
    m_transformer = xml::CreateXMLTransformer();
    ASSERT_TRUE(m_transformer->LoadStylesheet(stylesheet));
    SetOpt<std::string>(m_source.Get(), "PATTERN_REPORT_GENERATED", "1");
    std::string pattern;
    // The fixture's pattern has to be read before the loop, since each case overwrites this
    // option.
    GetParam<IMVDBDatabaseInfo2, std::string>(m_source.Get(), "REPORT_PATTERN", &pattern);
    const struct
    {
        const char* what;
        std::string pattern;
    } cases[] = {
        {"fixture", pattern},
        // a name given twice: the first object counts; text and markup in values survive
        {"repeated name",
         "<PatternReport><Object name=\"src_dir_a_sql\"><Report PatReportObjStatTp=\"Table\" "
         "PatReportStatObjN=\"a&lt;b &amp; &quot;c&quot;&#10;\" PatReportStatObjLn=\"2\" "
         "PatReportStatObjTLn=\"2\"/>x &lt; y</Object><Object name=\"src_dir_a_sql\"><Report "
         "PatReportObjStatTp=\"View\" PatReportStatObjN=\"v\"/></Object><Object/>text</PatternReport>"},
        // not the translator's form: the whole document is rendered for each page
        {"other form", "<PatternReport kind=\"x\"><Object name=\"src_dir_a_sql\"/></PatternReport><Extra/>"},
        {"no pattern", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetOpt<std::string>(m_source.Get(), "REPORT_PATTERN", c.pattern);
        // The script pages are expected with either value: once PATTERN_REPORT_GENERATED is set
        // they do not depend on the detail setting.
        for (const char* detail : {"0", "1"})
        {
            SetOpt<std::string>(m_source.Get(), "DETAIL_REPORT", detail);
            std::filesystem::remove_all(Reports());
            ReportWriter writer = Writer();
            writer.WriteReportHTML("");
            std::string names;
            GetParam<IMVDBDatabaseInfo2, std::string>(m_source.Get(), "REPORT_NORMALIZED_NAMES", &names);
            // This rebuilds the document a script page stands for. The order of the parts must be
            // the writer's own: run facts, script summary, normalized names, pattern report. Any
            // other order could change the page and fail the byte comparison.
            const std::string whole = "<root>" + writer.GetExecInfoXml() +
                                      writer.GetConvertedObjectReportXml("Script") + names + c.pattern +
                                      "</root>";
            for (const char* name : {"src_dir_a_sql", "b_c_sql"})
            {
                SCOPED_TRACE(name);
                // The reference page goes beside the output folder, not into the report folder,
                // where it would overwrite the page it is compared with.
                const auto expected = m_folder / (std::string(name) + ".html");
                writer.WriteReport(expected.string(), whole, "script", name);
                const std::string page = ReadWhole(Reports() / (std::string(name) + ".html"));
                EXPECT_EQ(ReadWhole(expected), page);
                // Equal pages alone could both be empty or broken, so a piece of text that every
                // script page contains is checked as well.
                EXPECT_NE(std::string::npos, page.find("<ConversionSummary url=\"detailed.html\">"));
            }
            // Without a pattern report the page has no information section to look for.
            if (!c.pattern.empty())
            {
                EXPECT_NE(std::string::npos,
                          ReadWhole(Reports() / "src_dir_a_sql.html").find("Information Summary"));
            }
        }
    }
}

TEST_F(ReportWriterTest, ReportingPagesRenderInABrowserAndLinkOnlyToWrittenFiles)
{
    std::string stylesheet;
    ASSERT_EQ(0, MigravaXslt::LoadResource(stylesheet, 118));
    ASSERT_EQ(0, MigravaXslt::InlineImports(stylesheet));
    m_transformer = xml::CreateXMLTransformer();
    ASSERT_TRUE(m_transformer->LoadStylesheet(stylesheet));
    SetOpt<std::string>(m_source.Get(), "DETAIL_REPORT", "1");
    SetOpt<std::string>(m_source.Get(), "PATTERN_REPORT_GENERATED", "1");
    // The empty text stands for a run without a translator report; the pages take their content
    // from the options and the collector.
    Writer().WriteReportHTML("");

    const std::set<std::string> written = Written(Reports());
    int links = 0;
    for (const std::string& file : written)
    {
        const std::string page = ReadWhole(Reports() / file);
        // Captures the file name of links of the form "./name", with or without a bare "#" at the
        // end. Links within a page do not start with "./" and are passed over.
        const std::regex link("href=\"\\./([^\"#]*)#?\"");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator();
             ++it)
        {
            ++links;
            EXPECT_EQ(1u, written.count((*it)[1].str())) << file << " links " << (*it)[1].str();
        }
    }
    // Makes sure the expression found links at all; with no match the loop above would check
    // nothing and still pass.
    EXPECT_GE(links, 6);
    const std::string main = ReadWhole(Reports() / "migrava_report.html");
    EXPECT_NE(std::string::npos, main.find(">Objects Summary Information<"));
    EXPECT_NE(std::string::npos, ReadWhole(Reports() / "View.html").find("<td>a&lt;b &amp; \"c\" 'd'</td>"));

    // What a browser builds from each page.
    auto browser = [&](const std::string& mode, const std::string& file)
    {
        // A separate profile for each start keeps one browser run from meeting the lock or state
        // of another.
        const std::string profile = (m_folder / ("profile_" + std::to_string(m_profiles++))).string();
        return MvMigravaTest::RunProgram("/usr/bin/chromium", m_folder,
                                         {"--headless", "--no-sandbox", "--disable-gpu",
                                          "--disable-background-networking", "--no-first-run",
                                          "--user-data-dir=" + profile, "--window-size=1024,768", mode,
                                          "file://" + (Reports() / file).string()});
    };
    // The check for the browser comes only now, so the file and link checks above run on machines
    // without it too.
    if (!std::filesystem::exists("/usr/bin/chromium"))
        MV_SKIP_MISSING("chromium is not installed");
    const struct
    {
        const char* file;
        std::vector<std::string> texts;
    } pages[] = {
        {"migrava_report.html", {">Objects Summary Information<", ">Detailed Migrava Report<"}},
        {"Table.html", {">Table Export and Parser Summary<", ">Back to Top<"}},
        {"View.html", {">View Parser Summary<", "<td>a&lt;b &amp; \"c\" 'd'</td>"}},
        {"migrava_detailed_report.html", {">Identifiers<", ">Warnings Summary<", ">Dataflow Analysis<"}},
        {"src_dir_a_sql.html", {">Script src_dir_a_sql Information Summary<", ">SQL Functions<"}},
    };
    for (const auto& page : pages)
    {
        // The browser prints the document as it has parsed it, so these texts show that the page
        // survives real HTML parsing and not just that the file contains them.
        const auto dom = browser("--dump-dom", page.file);
        EXPECT_EQ(0, dom.exitCode) << page.file;
        for (const std::string& text : page.texts)
            EXPECT_NE(std::string::npos, dom.output.find(text)) << page.file << ": " << text << "\n"
                                                                << dom.output;
    }
    // The screenshot is kept outside the test's folder, which TearDown removes.
    const std::filesystem::path kept = MV_BIN_DIR "/../test-output";
    std::filesystem::create_directories(kept);
    EXPECT_EQ(
        0, browser("--screenshot=" + (kept / "migrava_report.png").string(), "migrava_report.html").exitCode);
    EXPECT_GT(std::filesystem::file_size(kept / "migrava_report.png"), 1000u);
}

TEST(ReportWriterNamesTest, ScriptPagesAndReportPaths)
{
    // A leading "./" or ".\" is dropped and the other separators, blanks and dots become
    // underscores; the ":\" of a drive gives just one. "../../etc/passwd" ends up without any
    // folder part, so the page cannot leave the report folder.
    const std::pair<const char*, const char*> scripts[] = {
        {"./src dir/a.sql", "src_dir_a_sql"},
        {".\\src dir\\a.sql", "src_dir_a_sql"},
        {"C:\\work\\b.sql", "C_work_b_sql"},
        {"../../etc/passwd", "___etc_passwd"},
    };
    for (const auto& [path, name] : scripts)
        EXPECT_EQ(name, GetScriptReportName(path)) << path;
    // The trailing slash of the output folder and the leading ".\" of the report folder must not
    // leave "//" or "/./" in the path. The next two checks cover an absolute folder, which
    // replaces the output folder, and an empty one, which adds no level.
    EXPECT_EQ("/out/reports/migrava_report.html", GetReportFilePath("/out/", ".\\reports", "main"));
    EXPECT_EQ("/rep/x.html", GetReportFilePath("/out", "/rep", "x"));
    EXPECT_EQ("/out/NormalizeNameReport.xml", GetReportFilePath("/out", "", "NORMALIZENAME"));
}

} // namespace
