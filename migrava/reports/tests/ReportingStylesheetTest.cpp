// The reporting stylesheet over fixture report fragments: which sections each page shows, by
// page type and detail setting, and the same result from xsltproc as from our XSLT layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "MVXslt.h"
#include "MigravaTransforms.h"
#include "ProgramRunner.h"
#include "ReportWriter.h"

using MvMigravaTest::ReadWhole;

namespace
{

// Reads the fixture file as pairs of lines, a fragment name and then its XML. Each caller gets a
// map of its own, which it may query with operator[]. A name that is not in the file then yields
// an empty fragment rather than an error, so a misspelt name shows up as missing sections.
std::map<std::string, std::string> Fragments()
{
    std::map<std::string, std::string> fragments;
    std::ifstream in(MV_TEST_DIR "/tests/fixtures/reports/fragments.txt");
    std::string name, value;
    // Both reads must succeed, so a last name without a value line is dropped. A fragment has to
    // stay on one line, and a repeated name keeps its last value.
    while (std::getline(in, name) && std::getline(in, value))
        fragments[name] = value;
    return fragments;
}

// The reporting stylesheet as the program loads it, with its imports in place.
std::string ReportingStylesheet()
{
    // The checks are EXPECT because ASSERT returns void and cannot be used in a function that
    // returns a string. Imports are inlined after loading, in the same string, so the result is
    // one self-contained stylesheet that can be loaded from memory or written out as a single
    // file.
    std::string text;
    EXPECT_EQ(0, MigravaXslt::LoadResource(text, 118));
    EXPECT_EQ(0, MigravaXslt::InlineImports(text));
    return text;
}

// Runs each page type and detail setting through one transformer, then checks every known heading
// for presence or absence, and finally compares the whole page with the output of xsltproc.
TEST(ReportingStylesheetTest, EachPageShowsItsSections)
{
    auto f = Fragments();
    // The line end in endTime is written as &#10; because an XML parser turns a raw line break in
    // an attribute into a space. The DSN holds an escaped ampersand, which the check on "DSN name"
    // below expects to find escaped again in the HTML.
    const std::string execInfo =
        "<ExecInfo version=\"Migrava Brevant 1.0\" endTime=\"Thu Jan  1 00:00:00 1970&#10;\" "
        "targetDB=\"MySQL 8.0\" targetDBVersion=\"8.0\" DSN=\"a&amp;b\" name=\"Brevant\" />";
    // The kind completes the fragment name, so "View" picks REPORT_CONVERTED_OBJECT_View. The
    // fragment is wrapped in the summary element with its url attribute.
    auto converted = [&](const std::string& kind)
    {
        return "<ConversionSummary url=\"detailed.html\" >" + f["REPORT_CONVERTED_OBJECT_" + kind] +
               "</ConversionSummary>";
    };
    const std::string details = f["REPORT_NORMALIZED_NAMES"] + f["REPORT_PATTERN"];
    // The keys are the REPORT_TYPE values. Every type used in the pages table needs an entry,
    // because the loop looks it up with at(), which throws for an unknown key.
    const std::map<std::string, std::string> bodies = {
        {"main", f["REPORT_SUMMARY"] + converted("Script") + f["REPORT_PATTERN"]},
        {"detailed", details},
        {"View", converted("View") + details},
        {"Table", converted("Table") + details},
        {"Package", details},
        {"script", converted("Script") + details},
    };
    // The full set of headings the loop looks for on every page. A heading named only in a page's
    // shown list would not be checked, so a new one has to be added here too.
    const std::vector<std::string> sections = {"Objects Summary Information",
                                               "Script Conversion Summary",
                                               "Detailed Migrava Report",
                                               "View Parser Summary",
                                               "Table Export and Parser Summary",
                                               "Identifiers",
                                               "Data types",
                                               "Statements with 3 or Above Joins Summary",
                                               "Objects Operations Summary",
                                               "Warnings Summary",
                                               "Package pkg1 Information Summary",
                                               "Script src_dir_a_sql Information Summary",
                                               "SQL Functions",
                                               "Dataflow Analysis",
                                               "Conversion Requiring Manual Modification",
                                               "1 Tables",
                                               "Database Object Modification",
                                               "Back to Top"};
    // The seven headings the "detailed" page has at either detail setting. Setting "1" adds
    // Identifiers, Data types and Back to Top, so that page shows ten of the eighteen headings and
    // must lack the other eight.
    const std::vector<std::string> detailedSections = {"Statements with 3 or Above Joins Summary",
                                                       "Objects Operations Summary",
                                                       "Warnings Summary",
                                                       "Dataflow Analysis",
                                                       "Conversion Requiring Manual Modification",
                                                       "1 Tables",
                                                       "Database Object Modification"};
    // The first list is taken by value, so the append works on a copy and detailedSections stays
    // unchanged for the row that uses it alone.
    auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> scriptPage = {"Script src_dir_a_sql Information Summary", "SQL Functions"};
    // The expected pages. On "main" the detail setting adds the Detailed Migrava Report heading,
    // on "View" it adds Back to Top, and on "script" it changes none of the headings.
    const struct
    {
        const char* type;
        const char* detail;
        // The complete list for the page: a heading from sections that is not named here must be
        // absent.
        std::vector<std::string> shown;
    } pages[] = {
        {"main",
         "1",
         {"Objects Summary Information", "Script Conversion Summary", "Detailed Migrava Report"}},
        {"main", "0", {"Objects Summary Information", "Script Conversion Summary"}},
        {"detailed", "1", plus({"Identifiers", "Data types", "Back to Top"}, detailedSections)},
        {"detailed", "0", detailedSections},
        {"View", "1", {"View Parser Summary", "Objects Summary Information", "Back to Top"}},
        {"View", "0", {"View Parser Summary", "Objects Summary Information"}},
        {"Table", "1", {"Table Export and Parser Summary", "Objects Summary Information", "Back to Top"}},
        {"Package", "0", {"Package pkg1 Information Summary"}},
        {"script", "1", scriptPage},
        {"script", "0", scriptPage},
    };

    // Kept in a variable because both processors get the same text, ours from memory and xsltproc
    // from the file written below.
    const std::string stylesheet = ReportingStylesheet();
    auto transformer = xml::CreateXMLTransformer();
    ASSERT_TRUE(transformer->LoadStylesheet(stylesheet));
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("mv_reporting_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before xsltproc opens it.
    std::ofstream(folder / "Reporting.xslt") << stylesheet;
    for (const auto& page : pages)
    {
        SCOPED_TRACE(std::string(page.type) + " " + page.detail);
        const std::string document = "<root>" + execInfo + bodies.at(page.type) + "</root>";
        // The stylesheet is loaded once, before the loop, and has to survive Reset. Input and
        // parameters are given again for each page.
        transformer->Reset();
        ASSERT_TRUE(transformer->LoadInput(document, ""));
        transformer->SetTextParameter("REPORT_TYPE", page.type);
        transformer->SetTextParameter("DETAIL_REPORT", page.detail);
        transformer->SetTextParameter("SCRIPT_NAME", "src_dir_a_sql");
        ASSERT_TRUE(transformer->Transform());
        const std::string html = transformer->GetResult();
        for (const std::string& section : sections)
        {
            const bool expected =
                std::find(page.shown.begin(), page.shown.end(), section) != page.shown.end();
            // The heading must fill the text between two tags, so the same words inside a longer
            // sentence do not count. Comparing two booleans makes a heading that should not be
            // there fail just like a missing one.
            EXPECT_EQ(expected, html.find(">" + section + "<") != std::string::npos) << section;
        }
        EXPECT_NE(std::string::npos, html.find("DSN name: a&amp;b"));

        // An independent XSLT processor gives the same page.
        std::ofstream(folder / "page.xml") << document;
        // The stylesheet and the page are named relative to the folder, and page.xml is
        // overwritten for every page. The parameters repeat those set on our transformer.
        // Transform is called without extension functions above, so neither processor is given
        // any.
        const auto other = MvMigravaTest::RunProgram(
            "/usr/bin/xsltproc", folder,
            {"--stringparam", "REPORT_TYPE", page.type, "--stringparam", "DETAIL_REPORT", page.detail,
             "--stringparam", "SCRIPT_NAME", "src_dir_a_sql", "Reporting.xslt", "page.xml"});
        EXPECT_EQ(0, other.exitCode);
        // The whole text is compared, so differences in white space, escaping or attribute order
        // fail as well.
        EXPECT_EQ(other.output, html);
    }
    std::filesystem::remove_all(folder);
}

// Checks the contents of the pages: totals, row order, escaping and the names mapped for the
// target database. Unlike the test above, it gives the stylesheet its extension functions.
TEST(ReportingStylesheetTest, FiguresAndNamesOfThePages)
{
    auto f = Fragments();
    auto transformer = xml::CreateXMLTransformer();
    ASSERT_TRUE(transformer->LoadStylesheet(ReportingStylesheet()));
    // The functions the pages call, answering for a PostgreSQL to MySQL run.
    xml::XsltExtensionObject dbinfo;
    // The stylesheet finds the functions by this namespace, so the text has to equal the one its
    // prefix is bound to.
    dbinfo.NamespaceUri = "urn:DatabaseInfo";
    // Each entry holds a name, the kinds of its arguments and the code. GetDatFile declares one
    // string, which is what lets it read args[0]; the other two take no arguments and answer with
    // fixed text.
    dbinfo.Functions = {
        {"GetSourceDatabase",
         {},
         [](const std::vector<xml::XsltValue>&) { return xml::XsltValue::FromString("POSTGRESQL"); }},
        {"GetDestDatabase",
         {},
         [](const std::vector<xml::XsltValue>&) { return xml::XsltValue::FromString("MySQL"); }},
        {"GetDatFile",
         {xml::XsltKind::String},
         [](const std::vector<xml::XsltValue>& args)
         { return xml::XsltValue::FromString(ReadReportDatFile(MV_BIN_DIR "/rules", args[0].Text)); }},
    };
    // Renders one page with details on. The functions are passed with each Transform call. The
    // checks are EXPECT because the lambda returns the page, so after a failure the text searches
    // that follow fail too.
    auto page = [&](const std::string& type, const std::string& body)
    {
        transformer->Reset();
        EXPECT_TRUE(transformer->LoadInput("<root>" + body + "</root>", ""));
        transformer->SetTextParameter("REPORT_TYPE", type);
        transformer->SetTextParameter("DETAIL_REPORT", "1");
        transformer->SetTextParameter("SCRIPT_NAME", "src_dir_a_sql");
        EXPECT_TRUE(transformer->Transform({dbinfo}));
        return transformer->GetResult();
    };
    const std::string main = page("main", f["REPORT_SUMMARY"]);
    EXPECT_NE(std::string::npos, main.find("Total: 4 object(s), 1 Mb of data, 200 b in BL, 15 row(s)"))
        << main;
    EXPECT_NE(std::string::npos, main.find("<a href=\"./View.html\">View</a>"));
    const std::string view =
        page("View", "<ConversionSummary>" + f["REPORT_CONVERTED_OBJECT_View"] + "</ConversionSummary>");
    // In the text of a cell "<" and "&" must be escaped, while both kinds of quotes stay as they
    // are.
    EXPECT_NE(std::string::npos, view.find("<td>a&lt;b &amp; \"c\" 'd'</td>")) << view;
    const std::string table =
        page("Table", "<ConversionSummary>" + f["REPORT_CONVERTED_OBJECT_Table"] + "</ConversionSummary>");
    EXPECT_NE(std::string::npos, table.find(">Table Export and Parser Summary<"));
    EXPECT_NE(std::string::npos, table.find("Total: 1 object(s), 1 Mb, 15 row(s), 1 Ok, 0 Failed, 1 sec"))
        << table;
    const std::string detailed = page("detailed", f["REPORT_NORMALIZED_NAMES"] + f["REPORT_PATTERN"]);
    // Data type rows follow their position; the user's change is named.
    const size_t id = detailed.find("<td>serial</td>"), amount = detailed.find("<td>money</td>");
    EXPECT_LT(id, amount);
    EXPECT_NE(std::string::npos, detailed.find("Changed by user"));
    EXPECT_NE(std::string::npos, detailed.find("<td>Order Items</td><td>Unit Price</td><td>unit_price</td>"));
    EXPECT_NE(std::string::npos, detailed.find("<td>ix 1</td><td>ix_1</td><td>global index</td>"));

    // Several texts run across neighbouring cells and rows, which fixes the order as well as the
    // content: the INSERT row of t1 must be followed directly by its UPDATE row. In the conditions
    // total, 3 less 1 full and 1 partial match leaves one that neither figure counts.
    const std::vector<std::string> detailedTexts = {
        // joins, the operations sorted by type, name and operation
        "Total: 1 object(s), 2 statement(s)",
        "<td>Permanent Table</td><td>t1</td><td>INSERT</td><td>4</td></tr><tr><td>Permanent "
        "Table</td><td>t1</td><td>UPDATE</td>",
        // conditions by line number, with both totals
        "<tr><td>fully</td><td>3</td><td>WHILE</td><td>WHILE b</td></tr><tr><td>partially by "
        "var</td><td>7</td>",
        "<td>IF a &lt; 1</td>",
        "Total: 3 Condition(s), 1 Fully matching, 1 Partially matching",
        "<td>Procedure</td><td>p1</td><td>Warning</td><td>Dynamic SQL not converted</td>",
        // a construct the rules left out, and only there
        "<td>Function</td><td>f1</td><td>Warning</td><td>Not converted (RAISE NOTICE)</td>",
        // the object descriptions, columns by position, arguments with their mode
        "<h4>1.1 emp</h4>",
        "<tr><td>1</td><td>id</td><td>integer</td></tr><tr><td>2</td><td>name</td><td>varchar(20)</td></tr>",
        "Name: EMP",
        "<h4>4.1.1 calc</h4>",
        "Return: NUMBER",
        "<td>1</td><td>X</td><td>NUMBER</td><td>IN</td>",
        "<td>t2</td><td>ROWNUM replaced by LIMIT</td>",
    };
    for (const std::string& text : detailedTexts)
        EXPECT_NE(std::string::npos, detailed.find(text)) << text << "\n" << detailed;
    // This mark joins the parts of a value inside the report XML. The stylesheet has to split on
    // it, so none may reach the page.
    EXPECT_EQ(std::string::npos, detailed.find("##CartProd##")) << detailed;

    const std::string converted =
        "<ConversionSummary>" + f["REPORT_CONVERTED_OBJECT_View"] + "</ConversionSummary>";
    const std::string viewPage = page("View", converted + f["REPORT_PATTERN"]);
    EXPECT_NE(std::string::npos, viewPage.find("<td>Views</td><td>1</td><td>15</td>")) << viewPage;
    EXPECT_NE(std::string::npos, viewPage.find("Total: 3 Object(s), 14 line(s)"));
    const std::string package = page("Package", f["REPORT_PATTERN"]);
    EXPECT_NE(std::string::npos, package.find("Total: 1 Procedure(s), 8 line(s), 2 Function(s), 9 line(s)"))
        << package;

    const std::string script = page("script", f["REPORT_PATTERN"]);
    // The totals must agree with each other: 1 table of 6 lines and 1 function of 8 lines give 2
    // objects and 14 lines. Statement rows are expected with INSERT before SELECT.
    const std::vector<std::string> scriptTexts = {
        "Total: 1 Table(s), 6 line(s)",
        "Total: 1 Function(s), 8 line(s)",
        "<tr><td>INSERT</td><td>1</td></tr><tr><td>SELECT</td><td>3</td></tr>",
        // mapped through the sample file for the run's products; an unknown one has no target
        "<td>substring(s from n for m)</td><td>SUBSTRING(s, n, m)</td><td>2</td>",
        "<td>my_fn</td><td>-</td><td>1</td>",
        "<td>calc_tax</td><td>1</td>",
        "Total: 2 Object(s), 14 line(s)",
    };
    for (const std::string& text : scriptTexts)
        EXPECT_NE(std::string::npos, script.find(text)) << text << "\n" << script;
}

TEST(ReportingStylesheetTest, DatFilesComeOnlyFromTheRulesDatFolder)
{
    // Reading a real file first shows that the folder and the mapping file are there, so the empty
    // results below come from the names themselves.
    EXPECT_NE(
        std::string::npos,
        ReadReportDatFile(MV_BIN_DIR "/rules", "SQL_function_mapping.dat").find("POSTGRESQL;MySQL;"));
    // Covers an empty name, the dot names, paths with a folder part, an absolute path, a backslash
    // and a plain name with no file. The second path ends in the name of the file just read and
    // still gives an empty string.
    for (const char* name :
         {"", ".", "..", "../.dat/SQL_function_mapping.dat", "/etc/passwd", "..\\x", "missing.dat"})
        EXPECT_EQ("", ReadReportDatFile(MV_BIN_DIR "/rules", name)) << name;
}

} // namespace
