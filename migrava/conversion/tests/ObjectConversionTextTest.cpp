// Pieces of the per-object conversion and the object loop that need no converter: the XML of a
// script text with marked names, the failure block, the size measure, the parser-error summary,
// the copy of unchanged files and the object equality of the database comparison.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <filesystem>
#include <fstream>

#include "IMigrava.h"
#include "ObjectConversionText.h"
#include "ObjectEquality.h"
#include "ObjectLoop.h"
#include "ProgramRunner.h"
#include "MigravaTestSupport.h"
#include "ReportTestObjects.h"

using MvReportTest::CTestObject;

namespace
{

// Parses the text with libxml2 and reports whether a document came back. Since recovery is not
// asked for, markup errors such as a bare & or an unclosed element give null and so false.
bool WellFormed(const std::string& xml)
{
    // XML_PARSE_NONET keeps the parser off the network. The document returned here belongs to the
    // caller, hence the free before returning true.
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (doc == nullptr)
        return false;
    xmlFreeDoc(doc);
    return true;
}

// The tags that mark a name inside a script text. The cases join them with plain text to build
// both the input and the expected XML.
const std::string kOpen = "<qualified_sql_identifier>";
const std::string kClose = "</qualified_sql_identifier>";

} // namespace

TEST(MarkedNamesXmlTest, NamesKeepTheirMarksAndEverythingIsWellFormed)
{
    // One input text and the exact XML expected for it. Text outside a marked name is escaped,
    // including both quote characters, while a complete pair of marks passes through as real
    // elements.
    struct Case
    {
        std::string text;
        std::string xml;
    } cases[] = {
        {"a < b & 'c'", "<SQL>a &lt; b &amp; &apos;c&apos;</SQL>"},
        {"SELECT * FROM " + kOpen + "a&b" + kClose + " WHERE x<1",
         "<SQL>SELECT * FROM " + kOpen + "a&amp;b" + kClose + " WHERE x&lt;1</SQL>"},
        // Already escaped names and element markup inside a name stay as they are.
        {kOpen + "<sql_identifier>Order Details</sql_identifier>" + kClose + "," + kOpen + "a&amp;b" + kClose,
         "<SQL>" + kOpen + "<sql_identifier>Order Details</sql_identifier>" + kClose + "," + kOpen +
             "a&amp;b" + kClose + "</SQL>"},
        // A mark without its closing tag is plain text.
        {"DROP " + kOpen + "emp\"x", "<SQL>DROP &lt;qualified_sql_identifier&gt;emp&quot;x</SQL>"},
        {kOpen + "t" + kClose + " < " + kOpen + "u",
         "<SQL>" + kOpen + "t" + kClose + " &lt; &lt;qualified_sql_identifier&gt;u</SQL>"},
    };
    for (const Case& c : cases)
    {
        // The exact comparison fixes the escaping; the parse then shows that the result is usable
        // as XML, also where an opening mark had no closing tag and had to be escaped.
        const std::string xml = BuildMarkedNamesXml(c.text);
        EXPECT_EQ(c.xml, xml) << c.text;
        EXPECT_TRUE(WellFormed(xml)) << xml;
    }
}

TEST(ConversionFailureTest, BlockLinesBeginWithHyphensAndSizeIsCountedInLinesOf33)
{
    // The message is split at its line breaks and every line gets the four hyphens. The blank and
    // the newline at its end are dropped, so no empty hyphen line follows "detail".
    EXPECT_EQ("\n----Error - can't convert the following object\n----Parser error: line 2\n----detail",
              MakeConversionFailureBlock("Parser error: line 2\ndetail \n"));
    // The values follow length / 33 + 1 for a text that is not empty: 32 gives 1, 33 gives 2 and
    // 66 gives 3. An empty text counts as 0, not 1.
    const struct
    {
        size_t length;
        int lines;
    } sizes[] = {{0, 0}, {1, 1}, {32, 1}, {33, 2}, {66, 3}};
    for (const auto& s : sizes)
        EXPECT_EQ(s.lines, LogicalLinesOf(std::string(s.length, 'x'))) << s.length;
}

TEST(ParserErrorSummaryTest, TokensAreTrimmedCountedAndSorted)
{
    // Without tokens there is no heading either, so the result can be appended to a report without
    // leaving a trace.
    EXPECT_EQ("", FormatParserErrorSummary({}));
    // Two tokens that differ only in blanks are two entries with the same trimmed text.
    EXPECT_EQ("\nParser errors (3 types):\n- unexpected token 'from'\n- unexpected token 'from'\n"
              "- unexpected token 'select'\n",
              FormatParserErrorSummary({"select", " from", "from "}));
}

TEST(CopyUnchangedFilesTest, FilesAreCopiedInsideTheOutputFolderOnly)
{
    namespace fs = std::filesystem;
    // The folder carries the test's name to keep it apart from other tests, and it is removed
    // first so that leftovers of an aborted run cannot satisfy the checks below.
    const fs::path root = fs::temp_directory_path() / ("mv_copy_" + MvMigravaTest::TestFolderName());
    fs::remove_all(root);
    fs::create_directories(root / "in");
    fs::create_directories(root / "out");
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before the copy reads them.
    std::ofstream(root / "in" / "logo.gif", std::ios::binary) << "GIF89a";
    std::ofstream(root / "in" / "evil.txt", std::ios::binary) << "x";
    // Each entry pairs a source path with a target name relative to the output folder and without
    // extension; the source supplies that, so "web/img/logo" becomes web/img/logo.gif. The second
    // entry climbs out of the folder and the third has no source file.
    const CopyList files = {{(root / "in" / "logo.gif").string(), "web/img/logo"},
                            {(root / "in" / "evil.txt").string(), "../x"},
                            {(root / "in" / "missing.css").string(), "web/missing"}};
    // The result counts the files really copied: 1 of the 3 entries. The two others are skipped
    // without ending the call.
    EXPECT_EQ(1, CopyListedFiles(files, (root / "out").string() + "/"));
    // The test made only "out", so finding the file here also shows that the copy creates the
    // folders web and img.
    std::ifstream copied(root / "out" / "web" / "img" / "logo.gif", std::ios::binary);
    std::string text;
    std::getline(copied, text);
    EXPECT_EQ("GIF89a", text);
    // This is where "../x" would land when joined to the output folder and given the extension of
    // its source, evil.txt.
    EXPECT_FALSE(fs::exists(root / "x.txt"));
    EXPECT_FALSE(fs::exists(root / "out" / "web" / "missing.css"));
    fs::remove_all(root);
}

namespace
{

// Target names and schemas as a driver gives them: the object's own name, after its schema unless
// the name alone is asked for.
class CNames : public IMigravaCallback
{
public:
    // A nonzero nameOnly gives "T", zero gives "A.T". With an empty schema the dot stays, giving
    // ".T".
    std::string GetOutTableName(IMVDBObjectInfo* object, int nameOnly, bool) override
    {
        // The buffer starts as an empty string, so it is readable text even if nothing is written
        // to it.
        char text[256] = "";
        unsigned length = 0;
        object->get_Name(text, sizeof text, &length);
        return nameOnly != 0 ? std::string(text) : GetSchemaName(object) + "." + text;
    }
    std::string GetSchemaName(IMVDBObjectInfo* object) override
    {
        char text[256] = "";
        unsigned length = 0;
        object->get_Schema(text, sizeof text, &length);
        return text;
    }
};

// Builds an object for the comparisons. A null script leaves the SourceScript option unset, which
// differs from setting it to an empty text.
IMVDBPtr<CTestObject> Object(const char* kind, const char* schema, const char* name, const char* script)
{
    IMVDBPtr<CTestObject> object(new CTestObject(kind, schema, name));
    if (script != nullptr)
        MvReportTest::SetOpt<std::string>(object.Get(), "SourceScript", script);
    return object;
}

} // namespace

TEST(ObjectEqualityTest, KindNameAndNormalisedScriptDecide)
{
    struct Side
    {
        const char* kind;
        const char* schema;
        const char* name;
        const char* script;
    };
    // sameButSource is the answer expected from SameObjectButSource, which looks at kind and name;
    // same is the one from SameObject, which compares the scripts too. Scripts are normalised
    // first: VARCHAR2 matches CHAR, a comma before a line break is ignored, and ' ' matches ''.
    // The ON UPDATE NO ACTION clause disappears with two blanks before it but not with one. For
    // schemas A and S, "S.T" is read as "A.T" while STATUS keeps its letters.
    struct Case
    {
        Side first, second;
        bool sameButSource, same;
    } cases[] = {
        {{"Table", "A", "T", "x"}, {"View", "A", "T", "x"}, false, false},
        {{"Table", "A", "T", "x"}, {"Table", "B", "T", "y"}, true, false},
        {{"Table", "A", "T", "c VARCHAR2(10)"}, {"Table", "B", "T", "c CHAR(10)"}, true, true},
        {{"Table", "A", "T", "c NVARCHAR2(10)"}, {"Table", "B", "T", "c NCHAR(10)"}, true, true},
        {{"Table", "A", "T", "a int,\nb int"}, {"Table", "B", "T", "a int\nb int"}, true, true},
        {{"Table", "A", "T", "d DEFAULT ' '"}, {"Table", "B", "T", "d DEFAULT ''"}, true, true},
        {{"Table", "A", "T", "fk  ON UPDATE NO ACTION"}, {"Table", "B", "T", "fk"}, true, true},
        {{"Table", "A", "T", "fk ON UPDATE NO ACTION"}, {"Table", "B", "T", "fk"}, true, false},
        // The second schema becomes the first only as a whole identifier.
        {{"Table", "A", "T", "create table A.T (STATUS int)"},
         {"Table", "S", "T", "create table S.T (STATUS int)"},
         true,
         true},
        {{"Table", "A", "T", "create table A.T (STATUS int)"},
         {"Table", "S", "T", "create table S.T (ATATUS int)"},
         true,
         false},
        {{"Table", "A", "T", "create table T"}, {"Table", "", "T", "create table T"}, true, true},
        {{"Table", "A", "T", nullptr}, {"Table", "B", "T", nullptr}, true, true},
    };
    CNames names;
    for (const Case& c : cases)
    {
        const auto first = Object(c.first.kind, c.first.schema, c.first.name, c.first.script);
        const auto second = Object(c.second.kind, c.second.schema, c.second.name, c.second.script);
        const std::string label = std::string(c.first.script ? c.first.script : "(none)") + " | " +
                                  (c.second.script ? c.second.script : "(none)");
        EXPECT_EQ(c.sameButSource, SameObjectButSource(&names)(first.Get(), second.Get())) << label;
        // A comparer made for this case alone starts with an empty script cache, so no earlier row
        // can influence the answer.
        SameObject same(&names);
        EXPECT_EQ(c.same, same(first.Get(), second.Get())) << label;
    }
}

TEST(ObjectEqualityTest, WithSchemaOnlyObjectsOfOneSchemaPair)
{
    CNames names;
    const auto a = Object("Table", "A", "T", "x");
    const auto b = Object("Table", "B", "T", "x");
    // A second object with the same values as a, so that a match with it rests on the values and
    // not on the pointer.
    const auto otherA = Object("Table", "A", "T", "x");
    EXPECT_TRUE(SameObjectButSource(&names)(a.Get(), b.Get()));
    // The second constructor argument adds the schema to the comparison, so A.T and B.T, equal in
    // the line above, now differ.
    EXPECT_FALSE(SameObjectButSource(&names, true)(a.Get(), b.Get()));
    EXPECT_FALSE(SameObject(&names, true)(a.Get(), b.Get()));
    EXPECT_TRUE(SameObjectButSource(&names, true)(a.Get(), otherA.Get()));
    EXPECT_TRUE(SameObject(&names, true)(a.Get(), otherA.Get()));
}

TEST(ObjectEqualityTest, EachScriptIsReadOncePerComparer)
{
    CNames names;
    const auto first = Object("Table", "A", "T", "one");
    const auto second = Object("Table", "B", "T", "one");
    SameObject same(&names);
    // This first call reads both scripts and fills the cache that the later calls answer from.
    EXPECT_TRUE(same(first.Get(), second.Get()));
    // A later change of the option is not seen by the same comparer, a copy keeps the cache too.
    MvReportTest::SetOpt<std::string>(second.Get(), "SourceScript", "two");
    EXPECT_TRUE(same(first.Get(), second.Get()));
    SameObject copy = same;
    EXPECT_TRUE(copy(first.Get(), second.Get()));
    // A new comparer reads "two" and sees the difference. Code that changes scripts therefore
    // needs a new comparer afterwards, not a copy of the old one.
    EXPECT_FALSE(SameObject(&names)(first.Get(), second.Get()));
}

namespace
{

// Adds nothing to DriverTest, which supplies Read, Driver and m_folder; the class gives these
// tests a suite name of their own.
class SelectClauseTest : public MvMigravaTest::DriverTest
{
};

} // namespace

TEST_F(SelectClauseTest, OptionFirstThenDefaultAndCountsForStatistics)
{
    using MvReportTest::CTestTable;
    // Read takes program arguments and must succeed before Driver is used, so a failure ends the
    // test here.
    ASSERT_EQ(0, Read({"/D=x", "/DIR=" + (m_folder / "out").string(), "/SOURCE=PostgreSQL"}));
    IMVDBPtr<CTestTable> plain(new CTestTable("s", "t"));
    IMVDBPtr<CTestTable> chosen(new CTestTable("s", "u"));
    MvReportTest::SetOpt<std::string>(chosen.Get(), "SelectClause", "select a from s.u where a > 1");
    EXPECT_EQ("select * from s.t", Driver().SelectClause(plain.Get()));
    EXPECT_EQ("select a from s.u where a > 1", Driver().SelectClause(chosen.Get()));
    // Collecting statistics reads the row count, whatever the table's own select.
    ASSERT_EQ(0, Read({"/D=x", "/DIR=" + (m_folder / "out").string(), "/SOURCE=PostgreSQL", "/STATS"}));
    // The same table still carries its SelectClause option, yet the count wins after the second
    // Read with /STATS.
    EXPECT_EQ("select count(*) from s.u", Driver().SelectClause(chosen.Get()));
}

// A MySQL dump's versioned comments hold what the server runs: opened, strings, quoted names, other
// comments and the client's own commands stay as written.
TEST(DumpTextsTest, VersionedCommentsOpenAndClientCommandsStayComments)
{
    const struct
    {
        const char* text;
        const char* opened;
    } cases[] = {
        {"/*!50003 CREATE*/ /*!50017 DEFINER=`r`@`h`*/ /*!50003 TRIGGER t BEFORE INSERT ON x FOR EACH ROW "
         "SET "
         "NEW.a = 1 */;;",
         " CREATE  DEFINER=`r`@`h`  TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET NEW.a = 1 ;;"},
        {"/*!40101 SET NAMES utf8mb4 */;", " SET NAMES utf8mb4 ;"},
        {"/*M!100100 SET a = 1 */;", " SET a = 1 ;"},
        {"/*M!999999\\- enable the sandbox mode */\nSELECT 1;",
         "/*M!999999\\- enable the sandbox mode */\nSELECT 1;"},
        {"SELECT '/*!50003 x */', `/*!1 y */`; -- /*!2 z */\n/* /*!3 w */",
         "SELECT '/*!50003 x */', `/*!1 y */`; -- /*!2 z */\n/* /*!3 w */"},
        {"SELECT 'it''s /*!1 */' /*!50001 , 2 */;", "SELECT 'it''s /*!1 */'  , 2 ;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.opened, WithVersionedCommentsOpened(c.text)) << c.text;

    // A line is a client command when the backslash is its first character, so the indented "  \x"
    // is left alone. The command stays readable behind the comment prefix, and the last line is
    // handled without a newline after it.
    EXPECT_EQ("-- Migrava: not converted (client command): \\restrict k\nSELECT 1;\n  \\x\n"
              "-- Migrava: not converted (client command): \\unrestrict k",
              WithoutClientCommands("\\restrict k\nSELECT 1;\n  \\x\n\\unrestrict k"));
}
