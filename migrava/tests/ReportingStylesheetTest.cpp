// The reporting stylesheet over fixture report fragments: which sections each page shows, by
// page type and detail setting, and the same result from xsltproc as from our XSLT layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "MVResources.h"
#include "MVXslt.h"
#include "ProgramRunner.h"

using MvMigravaTest::ReadWhole;

namespace
{

// Builds report documents from fixture fragments, runs them through the reporting stylesheet and
// checks the HTML. Fragments() supplies the XML pieces by name, and each test joins them under a
// root element and sets the page type and detail parameters before transforming. The first test
// checks which section titles appear on each page and compares the whole result with xsltproc's.
// The second looks for particular totals, links, escaped text and table rows.
std::map<std::string, std::string> Fragments()
{
    std::map<std::string, std::string> fragments;
    std::ifstream in(MV_TEST_DIR "/tests/fixtures/reports/fragments.txt");
    std::string name, value;
    // The file alternates a name line and a value line, so each fragment must stay on one line. A
    // last name without a value is dropped, and a repeated name keeps its later value.
    while (std::getline(in, name) && std::getline(in, value))
        fragments[name] = value;
    return fragments;
}

TEST(ReportingStylesheetTest, EachPageShowsItsSections)
{
    // The map is not const because operator[] is used on it: an unknown name gives an empty
    // fragment, which then shows as a missing section.
    auto f = Fragments();
    // The values are already escaped for XML: a bare & in the DSN would make the document
    // ill-formed.
    const std::string execInfo =
        "<ExecInfo version=\"Migrava Brevant 1.0\" endTime=\"Thu Jan  1 00:00:00 1970&#10;\" "
        "targetDB=\"MySQL 8.0\" targetDBVersion=\"8.0\" DSN=\"a&amp;b\" name=\"Brevant\" />";
    auto converted = [&](const std::string& kind)
    {
        return "<ConversionSummary url=\"detailed.html\" >" + f["REPORT_CONVERTED_OBJECT_" + kind] +
               "</ConversionSummary>";
    };
    const std::string details = f["REPORT_NORMALIZED_NAMES"] + f["REPORT_PATTERN"];
    // The keys must match the type column of the pages table below, as bodies.at() throws for an
    // unknown one.
    const std::map<std::string, std::string> bodies = {
        {"main", f["REPORT_SUMMARY"] + converted("Script") + f["REPORT_PATTERN"]},
        {"detailed", details},
        {"View", converted("View") + details},
        {"script", converted("Script") + details},
    };
    // All eight titles are looked for on each page, so a section that appears where it should not
    // fails the test just as a missing one does.
    const std::vector<std::string> sections = {"Objects Summary Information",
                                               "Script Conversion Summary",
                                               "Detailed Migrava Report",
                                               "View Parser Summary",
                                               "Identifiers",
                                               "Data types",
                                               "Warnings Summary",
                                               "Back to Top"};
    // Each page type comes with details on and off. The body is the same both times, so the
    // parameter alone makes the difference: View, for example, loses "Back to Top" at 0.
    const struct
    {
        const char* type;
        const char* detail;
        std::vector<std::string> shown;
    } pages[] = {
        {"main",
         "1",
         {"Objects Summary Information", "Script Conversion Summary", "Detailed Migrava Report"}},
        {"main", "0", {"Objects Summary Information", "Script Conversion Summary"}},
        {"detailed", "1", {"Identifiers", "Data types", "Warnings Summary", "Back to Top"}},
        {"detailed", "0", {"Warnings Summary"}},
        {"View", "1", {"View Parser Summary", "Back to Top"}},
        {"View", "0", {"View Parser Summary"}},
        {"script", "1", {}},
        {"script", "0", {}},
    };

    std::string stylesheet;
    // This copy of the stylesheet comes from the program's resources, while xsltproc below reads
    // the one in the source tree. The two must have the same content for the results to agree.
    ASSERT_TRUE(MVLoadResource("XSLT", 118, stylesheet));
    auto transformer = xml::CreateXMLTransformer();
    ASSERT_TRUE(transformer->LoadStylesheet(stylesheet));
    const auto folder = std::filesystem::temp_directory_path() / ("mv_reporting_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const auto& page : pages)
    {
        SCOPED_TRACE(std::string(page.type) + " " + page.detail);
        const std::string document = "<root>" + execInfo + bodies.at(page.type) + "</root>";
        // One transformer serves all the pages. The stylesheet is loaded once before the loop and
        // has to survive Reset(), while the input and both parameters are set again for each page.
        transformer->Reset();
        ASSERT_TRUE(transformer->LoadInput(document, ""));
        transformer->SetTextParameter("REPORT_TYPE", page.type);
        transformer->SetTextParameter("DETAIL_REPORT", page.detail);
        ASSERT_TRUE(transformer->Transform());
        const std::string html = transformer->GetResult();
        for (const std::string& section : sections)
        {
            const bool expected =
                std::find(page.shown.begin(), page.shown.end(), section) != page.shown.end();
            // With > and < around it, a title counts only as the whole text of an element, not as
            // part of a longer sentence.
            EXPECT_EQ(expected, html.find(">" + section + "<") != std::string::npos) << section;
        }
        EXPECT_NE(std::string::npos, html.find("DSN name: a&amp;b"));

        // An independent XSLT processor gives the same page.
        std::ofstream(folder / "page.xml") << document;
        // The program runs in the scratch folder, so page.xml needs no path. --stringparam passes
        // the values as plain strings; --param would evaluate them as XPath expressions.
        const auto other = MvMigravaTest::RunProgram(
            "/usr/bin/xsltproc", folder,
            {"--stringparam", "REPORT_TYPE", page.type, "--stringparam", "DETAIL_REPORT", page.detail,
             MV_SOURCE_DIR "/resources/reports/Reporting.xslt", "page.xml"});
        EXPECT_EQ(0, other.exitCode);
        // The comparison is exact, so differences in white space or serialisation fail too.
        EXPECT_EQ(other.output, html);
    }
    std::filesystem::remove_all(folder);
}

TEST(ReportingStylesheetTest, FiguresAndNamesOfThePages)
{
    auto f = Fragments();
    std::string stylesheet;
    ASSERT_TRUE(MVLoadResource("XSLT", 118, stylesheet));
    auto transformer = xml::CreateXMLTransformer();
    ASSERT_TRUE(transformer->LoadStylesheet(stylesheet));
    // EXPECT is used here since gtest's ASSERT macros return without a value and cannot stand in a
    // lambda that returns a string.
    auto page = [&](const std::string& type, const std::string& body)
    {
        transformer->Reset();
        EXPECT_TRUE(transformer->LoadInput("<root>" + body + "</root>", ""));
        transformer->SetTextParameter("REPORT_TYPE", type);
        transformer->SetTextParameter("DETAIL_REPORT", "1");
        EXPECT_TRUE(transformer->Transform());
        return transformer->GetResult();
    };
    const std::string main = page("main", f["REPORT_SUMMARY"]);
    EXPECT_NE(std::string::npos, main.find("Total: 4 object(s), 1 Mb of data, 200 b in BL, 15 row(s)"))
        << main;
    EXPECT_NE(std::string::npos, main.find("<a href=\"./View.html\">View</a>"));
    const std::string view =
        page("View", "<ConversionSummary>" + f["REPORT_CONVERTED_OBJECT_View"] + "</ConversionSummary>");
    // In element text < and & stay escaped, while both kinds of quotes come out as they are.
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
    // The cells are matched as one string, which fixes their order and allows no white space
    // between them.
    EXPECT_NE(std::string::npos, detailed.find("<td>Order Items</td><td>Unit Price</td><td>unit_price</td>"));
    EXPECT_NE(std::string::npos, detailed.find("<td>ix 1</td><td>ix_1</td><td>global index</td>"));
}

} // namespace
