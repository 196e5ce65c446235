// The option exchange's rules for ids no page owns, and the wizard's stylesheets.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "CMVDBDatabaseInfo.h"
#include "DataExchangeManager.h"
#include "MVDBOptionAccess.h"
#include "MVEProcess.h"
#include "TempFolder.h"
#include "WzdOptionStore.h"

namespace
{

// Checks which options the exchange reports as enabled or valid, how typed values turn into stored
// text and back, and what the registered stylesheets make of small XML inputs. The fixture tests
// share two singletons: they put raw text into the option store, or send typed values through the
// exchange, and then ask the exchange about the result. Since the store outlives a test, the
// fixture resets it before and after. The stylesheet tests need no fixture, as they call static
// functions and judge the output by expected text, by xmllint or by comparison with xsltproc.
class DataExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override { CWzdOptionStore::Instance().Reset(); }
    void TearDown() override { CWzdOptionStore::Instance().Reset(); }
    // Writes straight into the store, past SetOptionValue, so a test can set up the exact text a
    // rule reads, such as "_" or an empty one.
    void Set(int id, const std::string& text) { CWzdOptionStore::Instance().SetText(id, text); }
    CDataExchangeManager& X() { return CDataExchangeManager::Instance(); }
};

TEST_F(DataExchangeTest, EnabledRulesFollowTheirDeciders)
{
    struct Case
    {
        int Id;
        // Stored in this order before the check. Nothing is undone between rows, so a row has to
        // set again the options its rule depends on.
        std::vector<std::pair<int, const char*>> Values;
        bool Enabled;
    };
    // Option 38 shows an either-or rule: with 39 at "0" and its own text empty it is disabled,
    // while 39 at "1" or a text of its own such as "_" enables it. Option 103 works the other way
    // round, as "1" in option 2 disables it.
    const Case cases[] = {
        {38, {{39, "0"}, {38, ""}}, false},
        {38, {{39, "1"}, {38, ""}}, true},
        {38, {{39, "0"}, {38, "_"}}, true},
        {40, {{41, "0"}, {40, ""}}, false},
        {40, {{41, "1"}, {40, ""}}, true},
        {43, {{42, "0"}}, false},
        {43, {{42, "1"}}, true},
        {48, {{54, "0"}}, false},
        {48, {{54, "1"}}, true},
        {49, {{50, "0"}, {49, ""}}, false},
        {49, {{50, "0"}, {49, "v_"}}, true},
        {103, {{2, "1"}}, false},
        {103, {{2, "0"}}, true},
        {509, {{508, "0"}}, true},
        {509, {{508, "1"}}, false},
        {510, {{508, "0"}}, false},
        {510, {{508, "1"}}, true},
        {92, {}, true},
    };
    for (const Case& c : cases)
    {
        for (const auto& [id, text] : c.Values)
            Set(id, text);
        EXPECT_EQ(X().IsOptionEnabled(c.Id), c.Enabled) << "option " << c.Id;
    }
    // 508 chooses between 509 and 510, so for both of its values exactly one of the two must be
    // enabled.
    for (const char* on : {"0", "1"})
    {
        Set(508, on);
        EXPECT_NE(X().IsOptionEnabled(509), X().IsOptionEnabled(510)) << "EXPORT_QUERY_FROM_FILE " << on;
    }
}

TEST_F(DataExchangeTest, ValidRulesFollowTheQuerySwitch)
{
    Set(491, "0");
    Set(477, "");
    EXPECT_FALSE(X().IsOptionValid(477));
    // The texts written here stay in the store, so when the second loop finds the same ids
    // invalid, the switch 491 alone is the cause.
    for (int id = 477; id <= 506; ++id)
    {
        Set(id, "x");
        EXPECT_TRUE(X().IsOptionValid(id)) << id;
    }
    // 508 and 511 turn valid only once 491 is "1"; 507 is valid although this test stores nothing
    // for it.
    EXPECT_FALSE(X().IsOptionValid(508));
    EXPECT_FALSE(X().IsOptionValid(511));
    EXPECT_TRUE(X().IsOptionValid(507));
    Set(491, "1");
    for (int id = 477; id <= 506; ++id)
        EXPECT_FALSE(X().IsOptionValid(id)) << id;
    EXPECT_TRUE(X().IsOptionValid(508));
    EXPECT_TRUE(X().IsOptionValid(511));
    // 509 and 510 are judged by their own texts: the empty one is invalid, the one with a file
    // name is valid.
    Set(509, "");
    Set(510, "q.sql");
    EXPECT_FALSE(X().IsOptionValid(509));
    EXPECT_TRUE(X().IsOptionValid(510));
    Set(54, "1");
    EXPECT_TRUE(X().IsOptionValid(48));
    // These ids come out as invalid, not as valid by default. 92 shows that the two questions
    // differ: it is enabled with nothing set, yet not valid.
    for (int id : {0, 92, 140, 512})
        EXPECT_FALSE(X().IsOptionValid(id)) << id;
}

TEST_F(DataExchangeTest, ValuesTravelByTypeAndLandInTheStore)
{
    disp::Variant value = disp::Variant::FromInt32(1);
    X().SetOptionValue(165, &value);
    EXPECT_EQ(CWzdOptionStore::Instance().GetText(165), "1");
    // The store holds the text "1", but the value comes back as Int32, so the type is restored on
    // the way out.
    disp::Variant back;
    X().GetOptionValue(165, &back);
    EXPECT_EQ(back.Type, disp::VarType::Int32);
    EXPECT_EQ(back.Int32, 1);
    disp::Variant text = disp::Variant::FromText("/data/out");
    X().SetOptionValue(92, &text);
    // back still holds the Int32 from the first read, so this also shows that a read replaces the
    // old type.
    X().GetOptionValue(92, &back);
    EXPECT_EQ(back.Type, disp::VarType::Text);
    EXPECT_EQ(back.Text, "/data/out");
}

// Reads bytes unchanged. A file that can't be opened gives an empty string, so a caller that needs
// the content must check for that.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WizardStylesheets, EmptyInputChangesNothing)
{
    // The marker shows that empty input returns 0 without even clearing out, so a caller can't
    // take 0 as a sign that out was written.
    std::string out = "unchanged";
    EXPECT_EQ(CDataExchangeManager::ApplyXSLT("", 1227, out, nullptr, true), 0);
    EXPECT_EQ(out, "unchanged");
}

TEST(WizardStylesheets, EachRegisteredStylesheetLoadsInlinedAndIsWellFormed)
{
    MvTest::CTempFolder folder("wzd_xslt");
    const std::vector<int> ids = CDataExchangeManager::RegisteredStylesheets();
    // The loop below walks whatever the registry returns, so an id missing from the registry would
    // go unnoticed without this check.
    for (int id : {1210, 1211, 1224, 1227, 1230})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "stylesheet " << id;
    for (int id : ids)
    {
        std::string text;
        // Stops on failure, because an empty text would pass the search for imports below.
        ASSERT_EQ(CDataExchangeManager::LoadXSLT(text, id), 0) << id;
        EXPECT_EQ(text.find("xslt:import"), std::string::npos) << id;
        const std::string path = folder.Path().string() + "/" + std::to_string(id) + ".xslt";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before xmllint opens it.
        std::ofstream(path) << text;
        Mve::MVProcessStatus status;
        Mve::RunProcessAndWait({"xmllint", "--noout", path}, std::string(), &status);
        EXPECT_TRUE(status.Succeeded()) << id;
    }
}

TEST(WizardStylesheets, ProjectFileKeepsWhatXsltprocKeeps)
{
    MvTest::CTempFolder folder("wzd_project");
    const std::string input = ReadAll(MV_TEST_DIR "/tests/fixtures/project.xml");
    // A missing fixture reads as empty, and empty input makes ApplyXSLT succeed without writing
    // anything, so the test must stop here.
    ASSERT_FALSE(input.empty());
    std::string ours;
    ASSERT_EQ(CDataExchangeManager::ApplyXSLT(input, 1227, ours, nullptr, true), 0);
    // xsltproc gets the very text that the exchange loads, so a difference in the results comes
    // from the processors and not from the rules.
    std::string stylesheet;
    ASSERT_EQ(CDataExchangeManager::LoadXSLT(stylesheet, 1227), 0);
    const std::string sheetPath = folder.Path().string() + "/prepare.xslt";
    std::ofstream(sheetPath) << stylesheet;
    std::string theirs;
    Mve::MVProcessOptions options;
    options.output = Mve::MVStream::Pipe;
    Mve::RunProcessCapture({"xsltproc", sheetPath, MV_TEST_DIR "/tests/fixtures/project.xml"}, options,
                           &theirs, nullptr);
    // Cuts off what stands before the root, such as an XML declaration, and the newlines and
    // spaces at the end, so that only the document itself is compared. A text without the root is
    // kept from its start and so still shows up as a difference.
    auto body = [](std::string text)
    {
        const size_t root = text.find("<DatabaseInfo");
        text = root == std::string::npos ? text : text.substr(root);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    };
    EXPECT_EQ(body(ours), body(theirs));
    // Two equal results could both be wrong, so the content is pinned too: orders stays, audit
    // goes, and the selected and id attributes are gone. The space in " id=" keeps longer names
    // that end in id from matching.
    EXPECT_NE(ours.find("<SelectedObjects>"), std::string::npos);
    EXPECT_NE(ours.find("name=\"orders\""), std::string::npos);
    EXPECT_EQ(ours.find("name=\"audit\""), std::string::npos);
    EXPECT_EQ(ours.find("selected="), std::string::npos);
    EXPECT_EQ(ours.find(" id="), std::string::npos);
}

} // namespace

namespace
{

TEST_F(DataExchangeTest, DateFormatsFollowTheTargetUnlessTheUsersAreInForce)
{
    Set(76, "DD.MM.YYYY");
    Set(77, "0");
    struct Case
    {
        const char* Target;
        int Id;
        const char* Format;
    };
    // The last row asks for 76, for which "DD.MM.YYYY" is stored, and must still get the target's
    // format, because 77 is "0".
    const Case cases[] = {{"1", 74, "SYYYY-MM-DD HH24:MI:SS.FF"},
                          {"14", 74, "YYYY-MM-DD HH24:MI:SS.FFFFFF"},
                          {"2", 78, "HH24.MI.SS"},
                          {"14", 76, "YYYY-MM-DD"}};
    for (const Case& c : cases)
    {
        disp::Variant target = disp::Variant::FromInt32(std::atoi(c.Target));
        X().SetOptionValue(140, &target);
        disp::Variant value;
        X().GetOptionValue(c.Id, &value);
        EXPECT_EQ(value.Text, c.Format) << "target " << c.Target << " option " << c.Id;
    }
    // The target is still 14 from the last row. Only 77 changes, and option 76 goes from
    // "YYYY-MM-DD" to the stored "DD.MM.YYYY".
    Set(77, "1");
    disp::Variant value;
    X().GetOptionValue(76, &value);
    EXPECT_EQ(value.Text, "DD.MM.YYYY");
}

} // namespace

namespace
{

TEST_F(DataExchangeTest, WrittenValuesReachTheTargetInfoByName)
{
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(DB_VERSION_INFO()));
    X().SetTargetDatabaseInfo(info.Get());
    disp::Variant dir = disp::Variant::FromText("/exports");
    X().SetOptionValue(92, &dir);
    disp::Variant on = disp::Variant::FromInt32(1);
    X().SetOptionValue(165, &on);
    std::string text;
    // The info knows the options by name and as text: 92 arrives as DIR, and the Int32 1 of 165
    // arrives as "1".
    EXPECT_TRUE(GetParam(info.Get(), "DIR", &text));
    EXPECT_EQ(text, "/exports");
    EXPECT_TRUE(GetParam(info.Get(), "GENERATE_IMPORT_SCRIPTS", &text));
    EXPECT_EQ(text, "1");
    // The exchange lives on after this test while info goes out of scope here, so the pointer is
    // taken back first. The checks above don't stop the test when they fail, so this line is still
    // reached.
    X().SetTargetDatabaseInfo(nullptr);
}

TEST(WizardStylesheets, TheResultIsReadAsXmlOrAsItsText)
{
    const std::string input = "<DatabaseInfo><Tables><Table name=\"t\" selected=\"true\">a &amp; b</Table>"
                              "</Tables></DatabaseInfo>";
    std::string xmlText, text;
    ASSERT_EQ(CDataExchangeManager::ApplyXSLT(input, 1227, xmlText, nullptr, true), 0);
    // Same input and stylesheet, but with false as the last argument the result is the bare text:
    // the tags are gone and "&amp;" has become "&". With true the markup and the entity stay.
    ASSERT_EQ(CDataExchangeManager::ApplyXSLT(input, 1227, text, nullptr, false), 0);
    EXPECT_NE(xmlText.find("<Table name=\"t\">a &amp; b</Table>"), std::string::npos) << xmlText;
    EXPECT_EQ(text, "a & b");
}

TEST(WizardStylesheets, AnExtensionObjectServesTheStylesheetAndUtf16IsDropped)
{
    xml::XsltExtensionObject dialog;
    std::vector<std::string> calls;
    // The stylesheet calls this function by name with two strings. It keeps a reference to calls,
    // which therefore has to live as long as dialog is used.
    dialog.Functions.push_back({"GetDotName",
                                {xml::XsltKind::String, xml::XsltKind::String},
                                [&calls](const std::vector<xml::XsltValue>& a)
                                {
                                    calls.push_back(a[0].Text + "." + a[1].Text);
                                    return xml::XsltValue::FromString(calls.back());
                                }});
    std::string out;
    ASSERT_EQ(
        CDataExchangeManager::ApplyXSLT(
            "<DatabaseInfo><Table schema=\"s\" name=\"t\"/><Table schema=\"s\" name=\"u\"/></DatabaseInfo>",
            9101, out, &dialog, false),
        0);
    // One call for each Table element, in document order.
    EXPECT_EQ(calls, (std::vector<std::string>{"s.t", "s.u"}));
    // The declaration names no encoding, and the returned names follow it directly, each closed by
    // a semicolon.
    EXPECT_EQ(out, "<?xml version=\"1.0\" ?>s.t;s.u;");
}

} // namespace
