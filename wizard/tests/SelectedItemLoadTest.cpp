// The merge of a project with the selections saved in its folder: load marks, selected and
// merged objects with their saved attributes and columns, merged resolved data types, and a saved
// project of another database that adds only the marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "CommandOutput.h"
#include "DataExchangeManager.h"
#include "TempFolder.h"
#include "TestFolder.h"

namespace
{

// Feeds a small project through stylesheet 1231 together with a selections file from a temporary
// folder, and compares the resulting text. The fixture writes that file, passes the folder to the
// transformer as a parameter and returns the output without its final line ends. Project and saved
// file are both built around this attribute string, so they describe the same database unless a
// test edits its copy. The last test runs the same stylesheet and inputs through xsltproc as an
// independent check.
const char* kInfo = "DatabaseName=\"shop\" DbmsType=\"7\" DbmsName=\"PostgreSQL\" DbmsVersion=\"15.4\" "
                    "MajorDbmsVersion=\"15\" MinorDbmsVersion=\"4\"";

std::string Project()
{
    return std::string("<DatabaseInfo ") + kInfo +
           "><Tables><Table schema=\"public\" name=\"orders\" rows=\"10\"><Columns><Column name=\"id\"/>"
           "</Columns></Table><Table schema=\"public\" name=\"items\"/></Tables>"
           "<ResolvedDataTypes><DataType name=\"int4\" source=\"int4\"/></ResolvedDataTypes></DatabaseInfo>";
}

// Differs from the project where the merge must show its choice: rows is 99 against 10, targets
// exist here alone, and int8 has no counterpart in the project, so it must stay out of the result.
std::string Saved(const std::string& info)
{
    return "<DatabaseInfo " + info +
           "><SelectedObjects><Tables><Table schema=\"public\" name=\"orders\" rows=\"99\" target=\"ORDERS\">"
           "<Columns><Column name=\"id\" target=\"bigint\"/></Columns></Table></Tables>"
           "<ResolvedDataTypes><DataType name=\"int4\" source=\"int4\" target=\"integer\"/>"
           "<DataType name=\"int8\" source=\"int8\" target=\"bigint\"/></ResolvedDataTypes>"
           "</SelectedObjects></DatabaseInfo>";
}

class SelectedItemLoad : public ::testing::Test
{
protected:
    // An empty argument writes nothing but also removes nothing, so a file left by an earlier call
    // in the same test is still merged.
    std::string Merge(const std::string& saved)
    {
        if (!saved.empty())
            std::ofstream(m_folder.Path() / "migrava.xml") << saved;
        std::string out;
        const std::string folder = m_folder.Path().string();
        // EXPECT rather than ASSERT, because the fatal macros return without a value and do not
        // compile in a function that returns a string.
        EXPECT_EQ(CDataExchangeManager::ApplyXSLT(Project(), 1231, out, nullptr, true,
                                                  [&](xml::XMLTransformer& t)
                                                  { CDataExchangeManager::AddMigravaParam(t, folder); }),
                  0);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    // GoogleTest builds a new fixture object for each test, so no saved file carries over from one
    // test to the next.
    MvTest::CTempFolder m_folder{"wzd_merge"};
};

TEST_F(SelectedItemLoad, TheSameDatabaseTakesTheSavedSelections)
{
    const std::string out = Merge(Saved(kInfo));
    EXPECT_NE(out.find("<Tables load=\"1\">"), std::string::npos) << out;
    // The saved rows value 99 replaces the project's 10. Attribute order is part of the
    // comparison, with the two marks at the end.
    EXPECT_NE(
        out.find("<Table schema=\"public\" name=\"orders\" rows=\"99\" target=\"ORDERS\" selected=\"true\" "
                 "merged=\"true\"><Columns><Column name=\"id\" target=\"bigint\"/></Columns></Table>"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("<Table schema=\"public\" name=\"items\"/>"), std::string::npos) << out;
    // The saved type whose attributes hold all of the project's adds what the project's lacks.
    EXPECT_NE(
        out.find("<ResolvedDataTypes load=\"1\"><DataType name=\"int4\" source=\"int4\" target=\"integer\"/>"
                 "</ResolvedDataTypes>"),
        std::string::npos)
        << out;
}

TEST_F(SelectedItemLoad, AnotherDatabaseOrNoSavedProjectGetsOnlyTheMarks)
{
    // Compared as a whole document, so a single saved value leaking in, such as rows 99 or a
    // target, fails the test.
    const std::string marked =
        std::string("<DatabaseInfo ") + kInfo +
        "><Tables load=\"1\"><Table schema=\"public\" name=\"orders\" rows=\"10\"><Columns>"
        "<Column name=\"id\"/></Columns></Table><Table schema=\"public\" name=\"items\"/>"
        "</Tables><ResolvedDataTypes load=\"1\"><DataType name=\"int4\" source=\"int4\"/>"
        "</ResolvedDataTypes></DatabaseInfo>";
    // Any one of the six attributes that name the database differing is another database.
    const std::pair<const char*, const char*> changes[] = {
        {"DatabaseName=\"shop\"", "DatabaseName=\"shop2\""},
        {"DbmsType=\"7\"", "DbmsType=\"4\""},
        {"DbmsName=\"PostgreSQL\"", "DbmsName=\"MySQL\""},
        {"DbmsVersion=\"15.4\"", "DbmsVersion=\"15.5\""},
        {"MajorDbmsVersion=\"15\"", "MajorDbmsVersion=\"16\""},
        {"MinorDbmsVersion=\"4\"", "MinorDbmsVersion=\"5\""},
    };
    for (const auto& change : changes)
    {
        std::string other = kInfo;
        const size_t at = other.find(change.first);
        // Stops here if a pattern no longer matches kInfo, since replace at npos would throw.
        ASSERT_NE(at, std::string::npos) << change.first;
        other.replace(at, std::string(change.first).size(), change.second);
        EXPECT_EQ(Merge(Saved(other)), marked) << change.second;
    }
    // The loop's last file is still in the folder and Merge("") would read it, so it has to go
    // first.
    std::filesystem::remove(m_folder.Path() / "migrava.xml");
    EXPECT_EQ(Merge(""), marked);
}

TEST_F(SelectedItemLoad, XsltprocGivesTheSameText)
{
    // Must come before the command: this call also writes the migrava.xml that xsltproc opens.
    const std::string out = Merge(Saved(kInfo));
    std::string stylesheet;
    ASSERT_EQ(CDataExchangeManager::LoadXSLT(stylesheet, 1231), 0);
    const std::string folder = m_folder.Path().string();
    std::ofstream(folder + "/merge.xslt") << stylesheet;
    std::ofstream(folder + "/project.xml") << Project();
    // The value of --param is evaluated as XPath, so document() hands the stylesheet a node set
    // and not a piece of text.
    const std::string command = "xsltproc --param MigravaXML \"document('" + folder + "/migrava.xml')\" " +
                                folder + "/merge.xslt " + folder + "/project.xml";
    std::string text = CommandOutput(command);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    EXPECT_EQ(text, out);
}

} // namespace
