// Stylesheet resources: inlining of includes by stylesheet id, packed resources, and the
// tree-to-serial stylesheet checked with xmllint and run with xsltproc on a fixture tree.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MVPackedContainer.h"
#include "MVParserTrace.h"
#include "MVResources.h"
#include "MVXsltResources.h"

namespace fs = std::filesystem;

namespace
{

// Checks stylesheet loading at three levels: the text that comes out, its use by xmllint and
// xsltproc as outside commands, and the return codes and trace for bad input. A packed copy of one
// stylesheet is registered while static objects are set up, before the tests run, and a test later
// loads it by its number and compares it with the plain resource. Output of the external tools is
// captured together with their error stream, so a complaint shows up in the compared text.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads until the command closes its output, then returns the wait status from pclose, which is 0
// when the command exited with 0.
int RunCommand(const std::string& cmd, std::string& output)
{
    FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf;
    size_t n;
    output.clear();
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        output.append(buf.data(), n);
    return pclose(pipe);
}

// A packed copy of the tree-to-serial stylesheet under a test id.
const std::string& PackedStylesheet()
{
    // A function-local static is built on first use and lives until program exit, so the pointer
    // taken from it below stays valid while the tests run.
    static const std::string packed = MVPacked::PackResource(
        ReadAll(fs::path(MV_SOURCE_DIR) / "resources" / "parser" / "CommonMatch.xslt"), '1');
    return packed;
}
const MVResourceEntry kPackedEntry[] = {{"XSLT", 9502,
                                         reinterpret_cast<const unsigned char*>(PackedStylesheet().data()),
                                         PackedStylesheet().size()}};
const MVResourceRegistrar kPackedRegistrar(kPackedEntry, 1);

TEST(XsltResources, InlinedTreeToSerialIsWellFormedAndGivesTheSerialForm)
{
    const std::string text = MVXslt::LoadXslt(MVXslt::kTree2SerialId);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("<xslt:include"), std::string::npos);
    EXPECT_EQ(text.find("<?xml"), text.rfind("<?xml")); // one declaration left
    // The root tag of the inlined stylesheet is kept inside a comment, while its templates become
    // part of the including one.
    EXPECT_NE(text.find("<!--<xslt:stylesheet id=\"CommonMatch.xslt\""), std::string::npos);
    EXPECT_NE(text.find("name=\"copy_element\""), std::string::npos);

    const fs::path dir = fs::path(::testing::TempDir()) / "xslt_inlined";
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint opens it.
    std::ofstream(dir / "Tree2Serial.xslt", std::ios::binary) << text;
    std::string out;
    EXPECT_EQ(RunCommand("xmllint --noout " + (dir / "Tree2Serial.xslt").string(), out), 0) << out;
    EXPECT_EQ(out, "");

    const fs::path fixture = fs::path(MV_TEST_DIR) / "tests" / "xslt";
    const std::string expected = ReadAll(fixture / "serial.xml");
    ASSERT_EQ(
        RunCommand("xsltproc " + (dir / "Tree2Serial.xslt").string() + " " + (fixture / "tree.xml").string(),
                   out),
        0);
    EXPECT_EQ(out, expected);
    // The stylesheet files themselves (include resolved by xsltproc) give the same text.
    ASSERT_EQ(RunCommand("xsltproc " +
                             (fs::path(MV_SOURCE_DIR) / "resources/parser/Tree2Serial.xslt").string() + " " +
                             (fixture / "tree.xml").string(),
                         out),
              0);
    EXPECT_EQ(out, expected);
}

TEST(XsltResources, StylesheetIdsAndPackedResources)
{
    std::string id;
    ASSERT_EQ(MVXslt::GetXsltStylesheetId(id, MVXslt::kCommonMatchId), 0);
    EXPECT_EQ(id, "CommonMatch.xslt");
    ASSERT_EQ(MVXslt::GetXsltStylesheetId(id, MVXslt::kTree2SerialId), 0);
    EXPECT_EQ(id, "Tree2Serial.xslt");
    std::string packed, plain;
    ASSERT_EQ(MVXslt::LoadXsltResource(packed, 9502), 0);
    ASSERT_EQ(MVXslt::LoadXsltResource(plain, MVXslt::kCommonMatchId), 0);
    EXPECT_EQ(packed, plain);

    std::string traced;
    MVParserTrace::SetSink([&](const std::string& t) { traced += t; });
    EXPECT_EQ(MVXslt::LoadXsltResource(plain, 4711), -1);
    // The sink refers to the local string, so it is taken out before that string goes away.
    MVParserTrace::SetSink(nullptr);
    EXPECT_EQ(traced, "\nERROR: FindResource returns NULL(ID = 4711)");
}

TEST(XsltResources, ReferencesByIdIgnoringCaseAndUnknownIdsLeaveTheText)
{
    MVXslt::LoadXslt(MVXslt::kCommonMatchId); // fills the id table
    std::string text = "<a><xslt:include href=\"commonmatch.XSLT\"/><b/></a>";
    ASSERT_EQ(MVXslt::InlineXsltImports(text), 0);
    EXPECT_EQ(text.rfind("<a>", 0), 0u);
    EXPECT_NE(text.find("name=\"copy_element\""), std::string::npos);
    EXPECT_EQ(text.find("</xslt:stylesheet>"), std::string::npos);
    EXPECT_NE(text.find("<b/></a>"), std::string::npos);

    // Each text fails for its own reason: an id that is not known, an href with no closing quote,
    // a tag that does not end. A copy is passed because the function edits its argument in place.
    for (const std::string bad :
         {"<a><xslt:import href=\"Other.xslt\"/></a>", "<a><xslt:include href=\"x/></a>",
          "<a><xslt:include href=\"CommonMatch.xslt\""})
    {
        std::string copy = bad;
        EXPECT_EQ(MVXslt::InlineXsltImports(copy), -1) << bad;
        EXPECT_EQ(copy, bad);
    }
}

TEST(XmlTextHelpers, EscapeUtf8AndFileTests)
{
    // An ampersand is escaped even where it already begins an entity, so escaping a text twice
    // changes it again.
    EXPECT_EQ(MVXslt::EscapeXmlText("a&b\"c<d>'&amp;"), "a&amp;b&quot;c&lt;d&gt;&apos;&amp;amp;");
    // Form feed is dropped, while byte 0x10 is replaced by a marker text.
    EXPECT_EQ(MVXslt::EscapeXmlText(std::string("x\fy\x10z")), "xyMIGRAVA_DATA_LINK_ESCAPE_REPLACERz");
    EXPECT_TRUE(MVXslt::IsValidUtf8(""));
    EXPECT_TRUE(MVXslt::IsValidUtf8("gr\xc3\xbc\xc3\x9f"));
    // 0xC3 opens a two-byte sequence whose second byte is missing here.
    EXPECT_FALSE(MVXslt::IsValidUtf8("a\xc3"));
    EXPECT_FALSE(MVXslt::IsValidUtf8("\xff"));
    EXPECT_TRUE(MVXslt::FolderExists(MV_TEST_DIR));
    EXPECT_FALSE(MVXslt::FileExists(MV_TEST_DIR));
    EXPECT_TRUE(MVXslt::FileExists(std::string(MV_TEST_DIR) + "/tests/xslt/tree.xml"));
    EXPECT_FALSE(MVXslt::FileExists(std::string(MV_TEST_DIR) + "/none"));
    EXPECT_TRUE(MVXslt::FolderExists(MVXslt::GetExecutableDir()));
}

} // namespace
