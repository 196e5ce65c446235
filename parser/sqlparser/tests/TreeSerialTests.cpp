// The native tree-to-serial walk against the stylesheet it stands for: each rule of the stylesheet
// on a small tree, the escaping of the processor's output, texts the walk leaves to the
// stylesheet, and a parse too deep for a recursive walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMVDBSQLParser.h"
#include "MVStatementSerial.h"
#include "MVTreeSerial.h"
#include "SerialCheck.h"
#include "TestSupport.h"

using namespace sqlparsertest;

TEST(TreeSerial, EachRuleGivesWhatTheStylesheetGives)
{
    const std::vector<std::string> trees = {
        // Same-name chains: dropped in a copied element, flattened under a differently named one
        // (text between the list's elements dropped), kept by the three expression lists.
        "<SQL><x a=\"1\"><b><b>t1<b><c/></b>t2</b><d>u</d></b></x></SQL>",
        "<SQL><list k=\"v\">lead<list><i>1</i><list><i>2</i></list></list>tail<!--c--><i>3</i></list></SQL>",
        "<SQL><expression><expression><T__A type=\"TOKEN\">1</T__A></expression></expression>"
        "<CONCAT_item_list><CONCAT_item_list/></CONCAT_item_list>"
        "<accumulate_expression><accumulate_expression>x</accumulate_expression></accumulate_expression></"
        "SQL>",
        // Space elements: an empty one copied where the main rule reaches it, dropped inside another.
        "<SQL><T__SPACE type=\"TOKEN\"></T__SPACE><q><T__SPACE type=\"TOKEN\"><T__SPACE/>"
        "<T__SPACE>s</T__SPACE></T__SPACE></q></SQL>",
        // The PL/SQL statement wrappers, with and without label and delimiter.
        "<SQL><pl_sql_statements><delimited_pl_sql_statements><delimited_pl_sql_statement>"
        "<labeled_pl_sql_statement><L>l</L><pl_sql_statement><S>s</S></pl_sql_statement>"
        "</labeled_pl_sql_statement><pl_sql_statement_delimiter>;</pl_sql_statement_delimiter>"
        "</delimited_pl_sql_statement></delimited_pl_sql_statements>text<pl_sql_statement><S>t</S>"
        "</pl_sql_statement><delimited_pl_sql_statement><pl_sql_statement>u</pl_sql_statement>"
        "<pl_sql_statement_delimiter>;</pl_sql_statement_delimiter></delimited_pl_sql_statement>"
        "<labeled_pl_sql_statement><L>m</L>v</labeled_pl_sql_statement></pl_sql_statements>"
        "<pl_sql_statement>outside</pl_sql_statement></SQL>",
        "<SQL><pl_sql_statements><pl_sql_statements><pl_sql_statement/></pl_sql_statements>"
        "</pl_sql_statements></SQL>",
        // Macro tokens of every form, and texts that are no macro.
        "<SQL><M><T__M type=\"TOKEN\" line=\"1\">{n=//a[@b=\"&lt;\"]}</T__M></M>"
        "<M><T__M>{n#7[x=1]}</T__M></M><M><T__M>{n#7}</T__M></M><M><T__M>{a#b=c}</T__M></M>"
        "<M><T__M>{a=b#c}</T__M></M><M><T__M>{[q#u}</T__M></M><M><T__M>no macro</T__M></M>"
        "<M><T__M>{open</T__M></M><M><T__M>p<i>{n=</i>v}w</T__M></M><M><T__M>{n=\xC3\xBC\t}</T__M></M></SQL>",
        // Escaping and characters: entities, CR, non-ASCII, quotes in attributes, empty elements.
        "<SQL><T__S "
        "type=\"TOKEN\">&lt;&gt;&amp;&apos;&quot;&#13;&#10;&#x9;\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"
        "</T__S><e v='a&quot;b&#9;&#10;&#13;&lt;&gt;\xC3\xBC'/><f></f><g><!----></g></SQL>\n",
        "<T__><x>{n=v}</x></T__>",
    };
    for (const std::string& tree : trees)
    {
        std::string native;
        ASSERT_TRUE(SerialiseTreeNatively(tree, native)) << tree;
        EXPECT_EQ(native, StylesheetSerial(tree)) << tree;
    }
}

TEST(TreeSerial, TextsOutsideTheTreesXmlAreLeftToTheStylesheet)
{
    const std::vector<std::string> texts = {
        "<?xml version=\"1.0\"?><SQL/>",
        "<SQL><![CDATA[x]]></SQL>",
        "<SQL><a:b xmlns:a=\"u\"/></SQL>",
        "<SQL>a\xF5"
        "b</SQL>",
        "<SQL>a\rb</SQL>",
        "<SQL x=\"a\nb\"/>",
        "<SQL>&unknown;</SQL>",
        "<SQL>&#0;</SQL>",
        "<SQL><a></b></SQL>",
        "<SQL><a>",
        "<SQL/>trailing",
        "<SQL a=\"1\" a=\"2\"/>",
        "<SQL><M><T__M name=\"x\">{n=v}</T__M></M></SQL>",
    };
    for (const std::string& text : texts)
    {
        std::string native;
        EXPECT_FALSE(SerialiseTreeNatively(text, native)) << text;
    }
    // Through the statement batches, such a text still gets the stylesheet's answer.
    const std::string tree = "<SQL><M><T__M name=\"x\">{n=v}</T__M></M></SQL>";
    auto stylesheet = [](const std::string& in, std::string& out)
    {
        out = StylesheetSerial(in);
        return out != "<failed>";
    };
    std::string serial;
    ASSERT_TRUE(SerialiseByStatements(tree, NativeOrStylesheet(stylesheet), serial));
    EXPECT_EQ(serial, StylesheetSerial(tree));
}

TEST(TreeSerial, TreesTooDeepForARecursiveWalkSerialise)
{
    // A same-name chain the stylesheet only takes folded, and a nesting of alternating names far
    // deeper that the copy rule hands back as it is.
    std::string chain = "<SQL><x>", nesting = "<SQL>";
    for (int i = 0; i < 20000; ++i)
        chain += "<list><i>" + std::to_string(i) + "</i>";
    for (int i = 0; i < 20000; ++i)
        chain += "</list>";
    for (int i = 0; i < 200000; ++i)
        nesting += i % 2 ? "<a>" : "<b>";
    nesting += "t";
    for (int i = 200000; i-- > 0;)
        nesting += i % 2 ? "</a>" : "</b>";
    chain += "</x></SQL>", nesting += "</SQL>";
    std::string native;
    ASSERT_TRUE(SerialiseTreeNatively(chain, native));
    EXPECT_TRUE(native == StylesheetSerial(chain));
    ASSERT_TRUE(SerialiseTreeNatively(nesting, native));
    EXPECT_TRUE(native == nesting + "\n");
}

TEST(TreeSerial, AParsedScriptSerialisesInProcessAsTheStylesheetDoes)
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", MV_BIN_DIR));
    auto info = MakeInfo(11);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    std::string script = "/* head */ INSERT INTO t VALUES (0)";
    for (int i = 1; i < 300; ++i)
        script += ", (" + std::to_string(i) + ")";
    script += ";\n";
    for (int i = 0; i < 600; ++i)
        script += "UPDATE t SET a = '\xC3\xBC&<" + std::to_string(i) + "' WHERE b <> 1 -- c\r\n;\n";
    script += "SELECT 1 + 2 + 3";
    ASSERT_EQ(0, parser->set_Query(script.c_str()));
    const std::string tree = parser->ParseToString();
    ASSERT_GT(tree.size(), 300000u); // more than one batch
    std::string serial = tree;
    ASSERT_EQ(0, TransformTreeInProcess(serial));
    EXPECT_EQ(serial, StylesheetSerial(tree));
}
