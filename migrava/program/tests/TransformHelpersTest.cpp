// The program's stylesheets: loading with their imports resolved by stylesheet id, the object
// list of a project, the table trace, and the libraries the run loads by name.
#include "LibraryLoading.h"
#include "MigravaTestSupport.h"
#include "MigravaTransforms.h"

using MvMigravaTest::DriverTest;

namespace
{

TEST_F(DriverTest, SevenTransformersLoadWithoutOptions)
{
    // The trace file is read at the end, so /TRACE and the folder are given here, and the log is
    // opened before the first sheet is loaded.
    ASSERT_EQ(0, Read({"/D=x", "/DIR=" + m_folder.string(), "/TRACE"}));
    Driver().InitLogSystem();
    EXPECT_EQ(0, Driver().InitTransformHelpers());
    for (const int id : {107, 110, 118, 120, 123, 124, 140})
        EXPECT_TRUE(Driver().GetTransformHelper(id)) << id;
    // The sheets read by later steps load too.
    for (const int id : {116, 121, 126})
        EXPECT_EQ(0, Driver().InitTransformHelper(id, xml::CreateXMLTransformer())) << id;
    // An id without a resource fails this one call and leaves a line in the trace.
    EXPECT_EQ(-1, Driver().InitTransformHelper(4711, xml::CreateXMLTransformer()));
    const std::string trace = MvMigravaTest::ReadWhole(m_folder / "migrava.trc");
    // "ID = 1" without a closing bracket matches every id that begins with 1, so one search covers
    // all the sheets loaded above, from 107 to 140. The expected failure, 4711, begins with 4 and
    // does not match.
    EXPECT_EQ(std::string::npos, trace.find("FindResource returns NULL(ID = 1")) << trace;
    EXPECT_NE(std::string::npos, trace.find("FindResource returns NULL(ID = 4711)")) << trace;
}

TEST(XsltResourceTableTest, ReferencesResolveByStylesheetIdIgnoringCase)
{
    EXPECT_EQ(108, MigravaXslt::FindResourceByStylesheetId("common.XSLT"));
    EXPECT_EQ(107, MigravaXslt::FindResourceByStylesheetId("GetTableColumnType.xslt"));
    EXPECT_EQ(127, MigravaXslt::FindResourceByStylesheetId("CommonMatch.xslt"));
    // 0 means that no resource has this stylesheet id.
    EXPECT_EQ(0, MigravaXslt::FindResourceByStylesheetId("Reporting.xslt"));
    std::string text = "<x><xslt:import href=\"nosuch.xslt\"/></x>";
    EXPECT_EQ(-1, MigravaXslt::InlineImports(text));
    text = "<x><xslt:import href=\"common.XSLT\"/></x>";
    ASSERT_EQ(0, MigravaXslt::InlineImports(text));
    // InlineImports changes the text in place; a template from the common sheet shows that its
    // content was put in.
    EXPECT_NE(std::string::npos, text.find("name=\"join-tokens\""));
}

class StylesheetRunTest : public DriverTest
{
protected:
    // Runs a sheet the driver already holds, so InitTransformHelpers has to come first, or the
    // result is "no transformer". The transformer is shared between calls, hence the reset. An
    // empty kind leaves obj_type unset. There is no database here, so the extensions get a null
    // session.
    std::string Run(int id, const std::string& input, const std::string& kind = "")
    {
        const std::shared_ptr<xml::XMLTransformer> transformer = Driver().GetTransformHelper(id);
        if (!transformer)
            return "no transformer";
        transformer->Reset();
        if (!kind.empty())
            transformer->SetTextParameter("obj_type", kind);
        if (!transformer->LoadInput(input, "") ||
            !transformer->Transform(MigravaXslt::SessionExtensions(nullptr)))
            return "failed: " + transformer->GetLastErrorText();
        return transformer->GetResult();
    }
};

TEST_F(StylesheetRunTest, ObjectListSelectsTheKindsNotExcludedObjects)
{
    ASSERT_EQ(0, Read({"/D=x"}));
    ASSERT_EQ(0, Driver().InitTransformHelpers());
    const std::string project =
        "<DatabaseInfo><SelectedObjects><Tables><Table schema=\"s\" name=\"O'Brien\"/><Table "
        "name=\"Zürich\"/>"
        "<Table name=\"gone\" Exclude=\"1\"/><Table name=\"\"/><Table schema=\"a.b\" name=\"c\"/></Tables>"
        "<Views Exclude=\"1\"><View name=\"v1\"/></Views><Views><View name=\"v2\"/></Views>"
        "<Events><Event name=\"e\"/></Events><Scripts><Script name=\"sc\" file=\"f.sql\"/></Scripts>"
        "</SelectedObjects></DatabaseInfo>";
    // A name without a schema is written alone, and a schema that holds a dot is quoted, so
    // "a.b".c cannot be read as three parts. The excluded table and the one with an empty name are
    // left out.
    EXPECT_EQ("s.O'Brien| Zürich| \"a.b\".c| ", Run(120, project, "table"));
    // v1 is not excluded itself: the Exclude on its Views parent drops it.
    EXPECT_EQ("v2| ", Run(120, project, "view"));
    EXPECT_EQ("e| ", Run(120, project, "event"));
    EXPECT_EQ("sc| ", Run(120, project, "script"));
    EXPECT_EQ("", Run(120, project, "sequence"));
    // A kind word with an apostrophe is a literal string, never XPath.
    EXPECT_EQ("", Run(120, project, "x') or ('1'='1"));
}

TEST_F(StylesheetRunTest, TableTraceListsEveryColumnAndBothErrors)
{
    ASSERT_EQ(0, Read({"/D=x"}));
    ASSERT_EQ(0, Driver().InitTransformHelpers());
    const std::string input =
        "<Migrava><Table name=\"t\"><Columns><Column name=\"id\"><DataType name=\"INT4\" "
        "type=\"INTEGER\"/></Column>"
        "<Column name=\"note\"><DataType name=\"VARCHAR\" length=\"20\"/></Column></Columns></Table>"
        "<Errors><ErrorInfo code=\"1\" description=\"first\"/><ErrorInfo "
        "code=\"2\">second</ErrorInfo></Errors>"
        "</Migrava>";
    // Each attribute of the data type becomes a tab, its name and its value. An error's text may
    // come from the description attribute or, as with code 2, from the element's content.
    EXPECT_EQ("column: id data type: \tname: INT4\ttype: INTEGER\n"
              "column: note data type: \tname: VARCHAR\tlength: 20\n"
              "error: code: 1 description: first\n"
              "error: code: 2 second\n",
              Run(110, input));
}

TEST_F(DriverTest, MissingExporterLibraryIsTracedAndFails)
{
    ASSERT_EQ(0, Read({"/D=x", "/DIR=" + m_folder.string(), "/TRACE"}));
    Driver().InitLogSystem();
    // The test counts on the library not being found. The same message has to reach both the
    // driver and the trace.
    EXPECT_EQ(-1, Driver().CreateDataExporter());
    EXPECT_EQ("SQL data exporter library MVDataProcessor.dll couldn't be loaded.", Driver().GetMessage());
    const std::string trace = MvMigravaTest::ReadWhole(m_folder / "migrava.trc");
    EXPECT_NE(std::string::npos,
              trace.find("SQL data exporter library MVDataProcessor.dll couldn't be loaded."));
    IMVDBPtr<IMVDBUnknown> converter;
    IMVDBPtr<IMVDBErrorInfo> error;
    // The converter's loader reports a library it cannot load with its own code, -10, not with -1.
    EXPECT_EQ(-10, LoadConverterLibrary(converter.GetVoidAddressOf(), error.GetAddressOf()));
}

TEST(ConverterErrorTextTest, ParserAndOtherErrors)
{
    struct Case
    {
        int code;
        std::string description;
        std::string expected;
    };
    const std::string tail =
        "Solution: Try to comment/modify this line and restart the conversion or contact help@x";
    const Case cases[] = {
        {1, "12 BEGIN remark", "Parser error: line 12 - unexpected token 'BEGIN'\nremark" + tail},
        {1, "0 BEGIN remark", "Converter: last error in the parser"},
        {1, "words only", "Converter: last error in the parser"},
        {2, "Translator failed", "Translator failed error"},
        {1, "7 " + std::string(5000, 'w'),
         "Parser error: line 7 - unexpected token '" + std::string(1021, 'w') + "'\n" + tail},
    };
    for (const Case& c : cases)
    {
        IMVDBPtr<IMVDBErrorInfo> error(new CMVDBErrorInfoT<>(c.code, c.description.c_str(), ""));
        std::string text;
        EXPECT_EQ(c.expected, GetConverterLastErrorText(text, error.Get(), "help@x"))
            << c.description.substr(0, 20);
    }
    std::string text;
    // A null error object counts as no error.
    EXPECT_EQ("OK!", GetConverterLastErrorText(text, nullptr, "help@x"));
    std::string rest = "kept";
    // With no third word the output is left as it was, so a caller must set it beforehand.
    SkipTwoWords("one two", rest);
    EXPECT_EQ("kept", rest);
    SkipTwoWords("one two three four", rest);
    EXPECT_EQ("three four", rest);
}

} // namespace
