// XSLT transformers: extension functions by name without regard to case with converted
// arguments, literal text parameters, document parameters, and the forbidden file writes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <unistd.h>

#include "MVXslt.h"

namespace
{

// The stylesheet element is left open: whoever uses this appends templates and the closing tag.
// Text output lets results be compared as plain strings. The t prefix must map to the same URI as
// the extension objects' NamespaceUri, and listing exsl as an extension prefix makes exsl:document
// an instruction instead of a literal element.
const char* kHeader = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                      "xmlns:t=\"urn:Test\" xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" "
                      "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
                      "<xsl:output method=\"text\"/>";

// Twelve levels of entities, each naming the one below ten times: 10^12 characters when expanded.
std::string NestedEntityDocument()
{
    // e0 has 3 characters, e1 is ten references to it and so 30, e2 300, and so on; the text
    // itself stays small because each level adds ten short references.
    std::string text = "<!DOCTYPE r [<!ENTITY e0 \"lol\">";
    for (int level = 1; level <= 12; ++level)
    {
        text += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int k = 0; k < 10; ++k)
            text += "&e" + std::to_string(level - 1) + ";";
        text += "\">";
    }
    // e12 is used in an attribute and in element content, so both places where a parser could
    // expand it are present.
    return text + "]><r a=\"&e12;\">&e12;</r>";
}

// Runs one transform over a fixed input of two items and returns its text. With ok null a failed
// transform fails the test; with ok given the outcome is only stored there, for tests that expect
// failure.
std::string RunStylesheet(const std::string& templates,
                          const std::vector<xml::XsltExtensionObject>& extensions = {},
                          const std::function<void(xml::XMLTransformer&)>& prepare = nullptr,
                          bool* ok = nullptr)
{
    auto transformer = xml::CreateXMLTransformer(0);
    EXPECT_TRUE(transformer->LoadStylesheet(std::string(kHeader) + templates + "</xsl:stylesheet>"));
    EXPECT_TRUE(transformer->LoadInput("<doc><item n=\"1\"/><item n=\"2\"/></doc>", ""));
    // The hook runs after both loads and before Transform, so parameters it sets count for this
    // run.
    if (prepare)
        prepare(*transformer);
    const bool done = transformer->Transform(extensions);
    if (ok != nullptr)
        *ok = done;
    else
        EXPECT_TRUE(done);
    return transformer->GetResult();
}

// The Describe callback keeps a reference to calls, so that vector must outlive the returned
// object and each transform using it.
xml::XsltExtensionObject TestObject(std::vector<std::string>& calls)
{
    xml::XsltExtensionObject object;
    object.NamespaceUri = "urn:Test";
    object.Functions.push_back({"Describe",
                                {xml::XsltKind::String, xml::XsltKind::Number, xml::XsltKind::Boolean},
                                [&calls](const std::vector<xml::XsltValue>& a)
                                {
                                    // One line per call shows the converted arguments, such as
                                    // "2|7|true". NaN is tested first because converting it to int
                                    // is undefined.
                                    calls.push_back(
                                        a[0].Text + "|" +
                                        (std::isnan(a[1].Number) ? "NaN" : std::to_string(int(a[1].Number))) +
                                        "|" + (a[2].Boolean ? "true" : "false"));
                                    return xml::XsltValue::FromString("ok");
                                }});
    object.Functions.push_back({"Nodes",
                                {xml::XsltKind::NodeSet},
                                [](const std::vector<xml::XsltValue>& a)
                                {
                                    // The nodes arrive as XML strings. Joined, they may have
                                    // several top elements, so one wrap element around them gives
                                    // FromXml a single root.
                                    std::string all;
                                    for (const std::string& node : a[0].Nodes)
                                        all += node;
                                    return xml::XsltValue::FromXml("<wrap>" + all + "</wrap>");
                                }});
    return object;
}

TEST(Xslt, ExtensionFunctionsMatchWithoutCaseAndConvertArguments)
{
    std::vector<std::string> calls;
    // Describe declares String, Number, Boolean. The first call turns the attribute node into "2",
    // '7' into 7 and 1 into true; the second turns 3 into "3", 'x' into NaN and '' into false. The
    // third expression steps through the returned wrap element and counts its 2 items, hence
    // "okok2".
    const std::string output = RunStylesheet(
        "<xsl:template match=\"/\"><xsl:value-of select=\"t:describe(/doc/item[2]/@n, '7', 1)\"/>"
        "<xsl:value-of select=\"t:DESCRIBE(3, 'x', '')\"/>"
        "<xsl:value-of select=\"count(t:nodes(//item)/wrap/item)\"/></xsl:template>",
        {TestObject(calls)});
    EXPECT_EQ(output, "okok2");
    EXPECT_EQ(calls, (std::vector<std::string>{"2|7|true", "3|NaN|false"}));
}

TEST(Xslt, UnknownFunctionOrWrongArgumentCountFailsTheTransform)
{
    std::vector<std::string> calls;
    // Starting from true, ok can only become false if RunStylesheet stores a failed transform; the
    // second run overwrites it again.
    bool ok = true;
    RunStylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"t:describe('a')\"/></xsl:template>",
                  {TestObject(calls)}, nullptr, &ok);
    EXPECT_FALSE(ok);
    RunStylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"t:missing()\"/></xsl:template>",
                  {TestObject(calls)}, nullptr, &ok);
    EXPECT_FALSE(ok);
    // The call with one argument instead of three must be refused before the callback runs.
    EXPECT_TRUE(calls.empty());
}

TEST(Xslt, TextParametersAreLiteralAndDocumentParametersAreNodeSets)
{
    const std::string output = RunStylesheet(
        "<xsl:param name=\"p\"/><xsl:param name=\"Options\"/>"
        "<xsl:template match=\"/\"><xsl:value-of select=\"$p\"/>|"
        "<xsl:value-of select=\"$Options/Options/Option[@name='b']/@value\"/>|"
        "<xsl:value-of select=\"count(msxsl:node-set($Options)//Option)\"/></xsl:template>",
        {},
        [](xml::XMLTransformer& t)
        {
            EXPECT_TRUE(t.SetTextParameter("p", "first"));
            // Setting a name again replaces its value. This text mixes both quote kinds with XPath
            // syntax, which no single XPath 1.0 literal can hold, so it comes out unchanged only
            // if it is never parsed as an expression.
            EXPECT_TRUE(t.SetTextParameter("p", "it's \"/doc\" | count(//*)"));
            // The parameter is the document's root node, not its top element, which is why the
            // path reads $Options/Options/Option. Passing it through msxsl:node-set must leave it
            // usable: both Option elements are counted.
            EXPECT_TRUE(t.SetDocumentParameter(
                "Options",
                "<Options><Option name=\"a\" value=\"1\"/><Option name=\"b\" value=\"2\"/></Options>"));
        });
    EXPECT_EQ(output, "it's \"/doc\" | count(//*)|2|2");
}

// A global that reads no node of the input is evaluated once and handed to the next transforms
// while the parameters it reads keep their values; every other global is evaluated anew, so each
// result equals the one a new transformer gives.
TEST(Xslt, GlobalsThatReadNoInputAreKeptAcrossTransforms)
{
    struct Case
    {
        const char* select;
        bool kept;
    };
    // Each select becomes the global g. Those marked false read the input by path, through the
    // context node as string() and name() do, or through another global such as $input or $who2,
    // or they call an extension function. $content is expected anew too, although its body reads
    // just $lit.
    const Case cases[] = {
        {"'x'", true},
        {"concat($who, '-', string-length($who))", true},
        {"3 * 2 div 1 mod 4 - -1", true},
        {"$who and 'x' or true()", true},
        {"$Options/o/opt[@n = 'a']/@v", true},
        {"count($Options//opt[not(@n = 'b')])", true},
        {"$lit", true},
        {"count(//item)", false},
        {"/doc/item[1]/@n", false},
        {"string()", false},
        {"normalize-space(.)", false},
        {"item", false},
        {"name()", false},
        {"position()", false},
        {"t:Count()", false},
        {"$Options/o/opt[count(//item) = 2]", false},
        {"concat($input, '')", false},
        {"$content", false},
        {"$who2", false},
    };
    int calls = 0;
    xml::XsltExtensionObject counter;
    counter.NamespaceUri = "urn:Test";
    // Each call returns a new number, so a wrongly reused result of t:Count() would not go
    // unnoticed.
    counter.Functions.push_back({"Count", {}, [&calls](const std::vector<xml::XsltValue>&) {
                                     return xml::XsltValue::FromNumber(++calls);
                                 }});
    const std::string options = "<o><opt n=\"a\" v=\"1\"/><opt n=\"b\" v=\"2\"/></o>";
    // The inputs differ in item count, 2 against 1, and in the first n, 1 against 7, so a stale
    // value taken from the input changes the output.
    const std::string inputs[] = {"<doc><item n=\"1\"/><item n=\"2\"/></doc>", "<doc><item n=\"7\"/></doc>"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.select);
        const std::string sheet =
            std::string(kHeader) +
            "<xsl:param name=\"who\"/><xsl:param name=\"Options\"/><xsl:param name=\"who2\" "
            "select=\"count(//item)\"/><xsl:variable name=\"lit\" select=\"'L'\"/>"
            "<xsl:variable name=\"input\" select=\"string(/doc/item/@n)\"/>"
            "<xsl:variable name=\"content\">c<xsl:value-of select=\"$lit\"/></xsl:variable>"
            "<xsl:variable name=\"g\" select=\"" +
            c.select + "\"/><xsl:template match=\"/\"><xsl:value-of select=\"$g\"/>|" +
            "<xsl:value-of select=\"count($g)\"/></xsl:template></xsl:stylesheet>";
        // A global of a node set is written with its count; others fail count(): no count then.
        const bool nodes = std::string(c.select).find("$Options/") == 0;
        // In XPath 1.0 count() accepts only a node set, so for other cases the sheet is cut before
        // the "|" that precedes it. The cut also drops the closing tags, which are put back.
        const std::string body = nodes
                                     ? sheet
                                     : sheet.substr(0, sheet.find("|<xsl:value-of select=\"count($g)\"/>")) +
                                           "</xsl:template></xsl:stylesheet>";
        // This transformer lives through all three runs and gets its stylesheet and Options just
        // once; a new one is built in each run for comparison.
        auto kept = xml::CreateXMLTransformer(0);
        ASSERT_TRUE(kept->LoadStylesheet(body));
        ASSERT_TRUE(kept->SetDocumentParameter("Options", options));
        for (int run = 0; run < 3; ++run)
        {
            // Runs use inputs 0, 1, 0 and who "ann", "ann", "bob": the second run changes only the
            // input, the third changes both.
            const std::string& input = inputs[run % 2];
            const std::string who = run < 2 ? "ann" : "bob";
            ASSERT_TRUE(kept->LoadInput(input, ""));
            ASSERT_TRUE(kept->SetTextParameter("who", who));
            // The counter restarts before each of the two transforms; otherwise t:Count() would
            // give them different numbers and the results could not match.
            calls = 0;
            ASSERT_TRUE(kept->Transform({counter}));
            calls = 0;
            auto fresh = xml::CreateXMLTransformer(0);
            ASSERT_TRUE(fresh->LoadStylesheet(body));
            ASSERT_TRUE(fresh->SetDocumentParameter("Options", options));
            ASSERT_TRUE(fresh->LoadInput(input, ""));
            ASSERT_TRUE(fresh->SetTextParameter("who", who));
            ASSERT_TRUE(fresh->Transform({counter}));
            EXPECT_EQ(kept->GetResult(), fresh->GetResult()) << "run " << run;
            // The literal $lit is kept from the second run on, $g too where it reads no input;
            // one that reads $who is evaluated again when $who changes (third run).
            const bool readsWho = std::string(c.select).find("$who") != std::string::npos;
            // For 'x' the three runs expect 0, 2, 2; for the concat of $who 0, 2, 1; for
            // count(//item) 0, 1, 1. The search for "$who" also matches $who2, which does no harm
            // because that case is not kept.
            const int expected = run == 0 ? 0 : 1 + (c.kept && !(readsWho && run == 2) ? 1 : 0);
            EXPECT_EQ(kept->GetReusedGlobalCount(), expected) << "run " << run;
        }
    }
}

TEST(Xslt, TheFileMapCollectsNamesAndHandsBackTheTextsACallerSet)
{
    // Names a stylesheet adds stay across Reset; texts set by the caller reach the next run; a
    // caller's own function of the same name is found first.
    auto transformer = xml::CreateXMLTransformer(0);
    ASSERT_TRUE(transformer->LoadStylesheet(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:fm=\"urn:FileMap\"><xsl:output method=\"text\"/><xsl:template match=\"/\">"
        "<xsl:for-each select=\"//f\"><xsl:value-of select=\"fm:AddFile(string(.))\"/>"
        "[<xsl:value-of select=\"fm:GetFileText(string(.))\"/>]</xsl:for-each></xsl:template>"
        "</xsl:stylesheet>"));
    // Four f elements: one name twice, one with characters that need escaping or quoting, and one
    // empty.
    ASSERT_TRUE(transformer->LoadInput("<r><f>b.sql</f><f>a &amp; 'c'.sql</f><f>b.sql</f><f/></r>", ""));
    ASSERT_TRUE(transformer->Transform());
    EXPECT_EQ("[][][][]", transformer->GetResult());
    xml::FileMap files = transformer->GetFileMap();
    // The repeated name is held once and the empty one not at all, leaving two entries. The map is
    // ordered, so the name starting with "a" comes first.
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ("a & 'c'.sql", files.begin()->first);
    files["b.sql"] = "select 1;";
    // Reset keeps the stylesheet and the input, as the next Transform succeeds without loading
    // either again.
    transformer->Reset();
    transformer->SetFileMap(files);
    ASSERT_TRUE(transformer->Transform());
    // The text appears at both places that name b.sql; a name without text still gives an empty
    // string.
    EXPECT_EQ("[select 1;][][select 1;][]", transformer->GetResult());
    EXPECT_EQ(files, transformer->GetFileMap());
}

TEST(Xslt, StylesheetsCannotWriteFiles)
{
    // A file left by an earlier run is removed first, or the access check at the end would find it
    // and fail.
    const std::string path = ::testing::TempDir() + "mvxslt_forbidden.txt";
    ::unlink(path.c_str());
    bool ok = true;
    RunStylesheet("<xsl:template match=\"/\"><exsl:document href=\"" + path +
                      "\">x</exsl:document></xsl:template>",
                  {}, nullptr, &ok);
    // The write must make the whole transform fail, not merely be skipped.
    EXPECT_FALSE(ok);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST(Xslt, BadTextIsRefused)
{
    auto transformer = xml::CreateXMLTransformer(0);
    // Three ways to be wrong: empty, cut off in the middle of a tag, and well-formed XML that is
    // no stylesheet.
    EXPECT_FALSE(transformer->LoadStylesheet(""));
    EXPECT_FALSE(transformer->LoadStylesheet("<xsl:stylesheet"));
    EXPECT_FALSE(transformer->LoadStylesheet("<notxslt/>"));
    EXPECT_FALSE(transformer->LoadInput("<a>", ""));
    // Every load before this was refused, so there is nothing to transform and the call must
    // report failure.
    EXPECT_FALSE(transformer->Transform());
    EXPECT_EQ(xml::CreateXMLDocument("<a/>") != nullptr, true);
    EXPECT_EQ(xml::CreateXMLDocument("<a"), nullptr);
}

TEST(Xslt, DocumentsDeclaringEntitiesAreRefused)
{
    // The text is well-formed, so a refusal comes from its entity declarations and not from a
    // syntax error. All three ways of taking in a document are tried.
    const std::string text = NestedEntityDocument();
    EXPECT_EQ(xml::CreateXMLDocument(text), nullptr);
    auto transformer = xml::CreateXMLTransformer(0);
    EXPECT_FALSE(transformer->LoadInput(text, ""));
    EXPECT_FALSE(transformer->SetDocumentParameter("p", text));
}

} // namespace
