// A script tree in parts of the statements that belong together, and the parts' results joined.
#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <map>
#include <string>
#include <vector>

#include "MVXslt.h"
#include "ScriptParts.h"

namespace
{

// Builds small script trees from XML strings, splits them into parts and joins the parts again.
// The builders nest: a routine, trigger or query is wrapped as a delimited statement, and a script
// puts such statements in a list between leading and trailing space tokens, its frame. Results are
// compared in two ways, as plain text to show that no source text is lost or doubled, and as
// dumped XML to show that the nodes are the same. Further tests cover tree comparison, the routine
// texts taken from a script, and trees that must not be split.
std::string Text(const ScriptParts::Document& document)
{
    xmlChar* text = xmlNodeGetContent(reinterpret_cast<xmlNode*>(document.get()));
    std::string content = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return content;
}

std::string Xml(const ScriptParts::Document& document)
{
    xmlBuffer* buffer = xmlBufferCreate();
    // The dump starts at the root element and adds no indentation, so the XML declaration and the
    // document's encoding play no part in comparisons.
    xmlNodeDump(buffer, document.get(), xmlDocGetRootElement(document.get()), 0, 0);
    std::string xml(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return xml;
}

std::string Space(const std::string& text)
{
    return "<T__SPACE type=\"TOKEN\">" + text + "</T__SPACE>";
}

// A delimited statement of the given inner XML.
std::string Statement(const std::string& inner)
{
    // The semicolon lies outside sql_statement, which is why the routine texts expected further
    // down end without one.
    return "<delimited_global_sql_statement><sql_statement>" + inner +
           "</sql_statement><T__SEMICOLON>;</T__SEMICOLON></delimited_global_sql_statement>";
}

std::string Routine(const std::string& name)
{
    // The name token carries its double quotes as text: Routine("a") reads CREATE FUNCTION s."a".
    return Statement(
        "<create_routine_statement><T__CREATE>CREATE</T__CREATE>" + Space(" ") +
        "<T__FUNCTION>FUNCTION</T__FUNCTION>" + Space(" ") +
        "<qualified_sql_identifier><sql_identifier><T__ID>s</T__ID></sql_identifier><T__DOT>.</T__DOT>"
        "<sql_identifier><T__ID>\"" +
        name + "\"</T__ID></sql_identifier></qualified_sql_identifier></create_routine_statement>");
}

// A trigger executing s.<function>().
std::string Trigger(const std::string& function)
{
    // The function name is written here without quotes, unlike in Routine, and the words EXECUTE
    // FUNCTION form one token.
    return Statement("<create_other_statement><T__CREATE>CREATE</T__CREATE>" + Space(" ") +
                     "<T__TRIGGER>TRIGGER</T__TRIGGER>" + Space(" ") + "<token_list><T__ID>t</T__ID>" +
                     Space(" ") + "<T__ID>EXECUTE FUNCTION</T__ID>" + Space(" ") +
                     "<T__ID>s</T__ID><T__DOT>.</T__DOT><T__ID>" + function +
                     "</T__ID><T__LEFT_BRACKET>(</T__LEFT_BRACKET><T__RIGHT_BRACKET>)</T__RIGHT_BRACKET>"
                     "</token_list></create_other_statement>");
}

std::string Select(const std::string& text)
{
    return Statement("<query_statement><T__SELECT>SELECT</T__SELECT>" + Space(" ") + "<T__ID>" + text +
                     "</T__ID></query_statement>");
}

std::string Script(const std::vector<std::string>& statements, const std::string& after = "")
{
    // The text in "after" goes behind the statement list but before the trailing space, so it
    // belongs to the frame and not to a statement.
    std::string tree = "<SQL>" + Space("\n-- lead\n") + "<statements>";
    for (const std::string& statement : statements)
        tree += statement;
    return tree + "</statements>" + after + Space("\n-- trail\n") + "</SQL>";
}

// The statement texts of each part.
std::vector<std::string> PartTexts(const std::vector<ScriptParts::Document>& parts)
{
    std::vector<std::string> texts;
    for (const auto& part : parts)
        texts.push_back(Text(part));
    return texts;
}

TEST(ScriptPartsTest, StatementsSplitApartUnlessTheyBelongTogether)
{
    const std::string a = Routine("a"), b = Routine("b"), c = Select("pg_catalog.setval('q', 1)");
    const auto whole =
        xml::CreateXMLDocument(Script({a, Select("1"), b, Select("2"), c, Trigger("A"), Select("3")},
                                      "<sql_statement><T__ID>last</T__ID></sql_statement>"));
    // Seven statements give six parts. The leading text goes to the first part only, and the text
    // behind the list to the last only, so joining does not repeat them.
    const auto parts = ScriptParts::Split(whole);
    // The setval stays with the statement before; the trigger is a part of its own, so that the
    // statements between its routine and it are not read as one.
    EXPECT_EQ(
        (std::vector<std::string>{"\n-- lead\nCREATE FUNCTION s.\"a\";", "SELECT 1;",
                                  "CREATE FUNCTION s.\"b\";", "SELECT 2;SELECT pg_catalog.setval('q', 1);",
                                  "CREATE TRIGGER t EXECUTE FUNCTION s.A();", "SELECT 3;last\n-- trail\n"}),
        PartTexts(parts));
    // Every part has the script's frame.
    for (const auto& part : parts)
        EXPECT_EQ(0u, Xml(part).find("<SQL><T__SPACE type=\"TOKEN\"")) << Xml(part);

    // The same kind of script without a trigger or setval: three statements, three parts, with the
    // frame's text again at the two ends.
    const auto apart = ScriptParts::Split(xml::CreateXMLDocument(Script({a, Select("1"), b})));
    EXPECT_EQ((std::vector<std::string>{"\n-- lead\nCREATE FUNCTION s.\"a\";", "SELECT 1;",
                                        "CREATE FUNCTION s.\"b\";\n-- trail\n"}),
              PartTexts(apart));
    // Joined, the parts are the script again: its text and its tree.
    const auto joined = ScriptParts::Join(ScriptParts::Split(whole));
    EXPECT_EQ(Text(whole), Text(joined));
    // Equal text alone would not show a lost attribute or empty element; the dump does.
    EXPECT_EQ(Xml(whole), Xml(joined));
    // Joined while freed, the same; no part is left.
    auto freed = ScriptParts::Split(whole);
    // A weak pointer watches the first part without keeping it alive, so it can show below that
    // the part was really released.
    std::weak_ptr<xmlDoc> first = freed.front();
    const auto alone = ScriptParts::JoinAndFree(freed);
    EXPECT_EQ(Xml(whole), Xml(alone));
    EXPECT_TRUE(freed.empty());
    EXPECT_TRUE(first.expired());
}

TEST(ScriptPartsTest, AConsumedTreeGivesItsStatementsToThePartsThatOutliveIt)
{
    // Blanks between the statements too: they move with the statement before them.
    const std::string script = Script({Routine("a"), "\n", Select("1"), " ",
                                       Select("pg_catalog.setval('q', 1)"), Trigger("A"), Select("2")},
                                      "<sql_statement><T__ID>last</T__ID></sql_statement>");
    // The parts of a copying split serve as the yardstick: moving the nodes out of the tree must
    // give the same XML.
    std::vector<std::string> copied;
    for (const auto& part : ScriptParts::Split(xml::CreateXMLDocument(script)))
        copied.push_back(Xml(part));
    auto whole = xml::CreateXMLDocument(script);
    // The second argument lets the split move the statement nodes out of the tree instead of
    // copying them.
    const auto parts = ScriptParts::Split(whole, true);
    // The tree keeps its frame only; the parts stay whole once it is freed.
    EXPECT_EQ("\n-- lead\nlast\n-- trail\n", Text(whole));
    // The source goes first, before the parts are read. libxml2 can keep node names in a
    // document's dictionary, so a part must not depend on a document that is gone.
    whole.reset();
    std::vector<std::string> moved;
    for (const auto& part : parts)
        moved.push_back(Xml(part));
    EXPECT_EQ(copied, moved);
    // Five statements and two blanks make four parts: the line break stays with the routine, and
    // SELECT 1, the blank and the setval form one part.
    EXPECT_EQ(4u, moved.size());
    EXPECT_EQ(Text(xml::CreateXMLDocument(script)), Text(ScriptParts::Join(parts)));

    // A tree with namespaces is copied from; one that is not split stays whole.
    const auto named = xml::CreateXMLDocument("<SQL xmlns:x=\"urn:x\"><statements>" + Select("1") + "<x:a/>" +
                                              Select("2") + "</statements></SQL>");
    // The x:a element between the two queries counts as an entry of the list, hence three parts.
    EXPECT_EQ(3u, ScriptParts::Split(named, true).size());
    EXPECT_EQ("SELECT 1;SELECT 2;", Text(named));
    const auto single = xml::CreateXMLDocument(Script({Select("1")}));
    // An empty result means "not split". The tree must then be untouched even when it was offered
    // for consuming, since the caller still has to work with it.
    EXPECT_TRUE(ScriptParts::Split(single, true).empty());
    EXPECT_EQ("\n-- lead\nSELECT 1;\n-- trail\n", Text(single));
}

TEST(ScriptPartsTest, SameTreeComparesEveryNodeAndTheDocumentFieldsFollowTheResult)
{
    // The base holds an attribute, text, a comment, a processing instruction and an empty element,
    // so that each kind of node can be varied below.
    const std::string base = "<SQL a=\"1\"><s>x<!--c--><?p q?></s><t/></SQL>";
    const auto one = xml::CreateXMLDocument(base);
    EXPECT_TRUE(ScriptParts::SameTree(one.get(), xml::CreateXMLDocument(base).get()));
    // Each variant departs from the base in one respect: a value, a name, a missing, added or
    // moved node, or a namespace.
    for (const char* other :
         {"<SQL a=\"2\"><s>x<!--c--><?p q?></s><t/></SQL>", "<SQL b=\"1\"><s>x<!--c--><?p q?></s><t/></SQL>",
          "<SQL a=\"1\"><s>y<!--c--><?p q?></s><t/></SQL>", "<SQL a=\"1\"><s>x<!--d--><?p q?></s><t/></SQL>",
          "<SQL a=\"1\"><s>x<!--c--><?p r?></s><t/></SQL>", "<SQL a=\"1\"><s>x<!--c--><?p q?></s><u/></SQL>",
          "<SQL a=\"1\"><s>x<!--c--><?p q?></s></SQL>", "<SQL a=\"1\"><s>x<!--c--><?p q?></s><t/><t/></SQL>",
          "<SQL a=\"1\"><s>x<!--c--><?p q?><t/></s></SQL>",
          "<SQL a=\"1\" b=\"\"><s>x<!--c--><?p q?></s><t/></SQL>",
          "<SQL xmlns=\"urn:x\" a=\"1\"><s>x<!--c--><?p q?></s><t/></SQL>"})
        EXPECT_FALSE(ScriptParts::SameTree(one.get(), xml::CreateXMLDocument(other).get())) << other;
    // A text written unescaped is another node than the same text escaped.
    const auto raw = xml::CreateXMLDocument(base);
    // The root's first child is s, and its first child is the text x.
    xmlNode* text = xmlDocGetRootElement(raw.get())->children->children;
    const xmlChar* escaped = text->name;
    // libxml2 tells unescaped text from normal text by this node name alone; type and content stay
    // equal, so a comparison of those two would miss the difference.
    text->name = BAD_CAST "textnoenc";
    EXPECT_FALSE(ScriptParts::SameTree(one.get(), raw.get()));
    text->name = escaped;
    // A missing tree counts as different.
    EXPECT_FALSE(ScriptParts::SameTree(one.get(), nullptr));

    // Deep trees compare without deep recursion.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<e>";
    deep += "x";
    for (int i = 0; i < 5000; ++i)
        deep += "</e>";
    EXPECT_TRUE(
        ScriptParts::SameTree(xml::CreateXMLDocument(deep).get(), xml::CreateXMLDocument(deep).get()));

    const auto result = xml::CreateXMLDocument("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + base);
    // The declared encoding differs, yet the trees count as the same: document fields are outside
    // the comparison and have to be carried over separately.
    EXPECT_TRUE(ScriptParts::SameTree(one.get(), result.get()));
    // Copies from the second document to the first, so a kept tree can stand in for an equal
    // result and still be written out with the result's encoding and version.
    ScriptParts::TakeDocumentFields(one.get(), result.get());
    EXPECT_STREQ("UTF-8", reinterpret_cast<const char*>(one->encoding));
    EXPECT_STREQ("1.0", reinterpret_cast<const char*>(one->version));
}

TEST(ScriptPartsTest, RoutineTextsNameEachRoutineAsTheTriggerRulesCompareNames)
{
    // This trigger sits in a create_routine_statement like the functions do, so the element's name
    // is not enough to pick out routines.
    const std::string trigger =
        Statement("<create_routine_statement><T__CREATE>CREATE</T__CREATE>" + Space(" ") +
                  "<T__TRIGGER>TRIGGER</T__TRIGGER><qualified_sql_identifier><sql_identifier>"
                  "<T__ID>trg</T__ID></sql_identifier></qualified_sql_identifier>"
                  "</create_routine_statement>");
    // Starts with blanks, has no schema and carries blanks inside the name token, yet must get the
    // same key as s."lower".
    const std::string again =
        Statement("<create_routine_statement>" + Space("\n ") + "<T__CREATE>CREATE</T__CREATE>" + Space(" ") +
                  "<qualified_sql_identifier><sql_identifier><T__ID> \"LOWER\" </T__ID>"
                  "</sql_identifier></qualified_sql_identifier></create_routine_statement>");
    const auto whole =
        xml::CreateXMLDocument(Script({Routine("Up"), Routine("lower"), Select("1"), trigger, again}));
    // The key is the last name part, without the schema. In the text of the later routine the
    // blanks ahead of CREATE are gone, while those around the name stay.
    const auto texts = ScriptParts::RoutineTexts(whole.get());
    // Quotes kept, case folded, blanks trimmed; the later "LOWER" replaces "lower"; no trigger.
    EXPECT_EQ((std::map<std::string, std::string>{{"\"up\"", "CREATE FUNCTION s.\"Up\""},
                                                  {"\"lower\"", "CREATE  \"LOWER\" "}}),
              texts);
    // Blanks at the ends go, the inner run of line breaks and blank becomes one blank, and letters
    // become lower case.
    EXPECT_EQ("a b", ScriptParts::RuleName(" \tA\n\n B\r"));
    EXPECT_TRUE(ScriptParts::RoutineTexts(nullptr).empty());
    // The root must be SQL; a routine under another root is not collected.
    EXPECT_TRUE(
        ScriptParts::RoutineTexts(xml::CreateXMLDocument("<Tables>" + Routine("a") + "</Tables>").get())
            .empty());
}

TEST(ScriptPartsTest, TreesThatAreNoScriptOfSeveralPartsStayWhole)
{
    // The index is paired below with a materialized view. Together they keep a script whole, even
    // with a query between them.
    const std::string index = Statement("<create_index_statement><T__ID>i</T__ID></create_index_statement>");
    const std::string view = Statement("<create_view_statement><T__MATERIALIZED>M</T__MATERIALIZED>"
                                       "</create_view_statement>");
    // The other trees stay whole for having one statement, no statement list, an
    // unterminated_error beside the list, or a root other than SQL.
    for (const std::string& tree :
         {Script({Select("1")}), Script({view, Select("1"), index}),
          std::string("<SQL><qualified_sql_identifier>a</qualified_sql_identifier></SQL>"),
          "<SQL>" + Space("") + "<statements>" + Select("1") + Select("2") +
              "</statements><unterminated_error/></SQL>",
          "<Tables><statements>" + Select("1") + Select("2") + "</statements></Tables>"})
        EXPECT_TRUE(ScriptParts::Split(xml::CreateXMLDocument(tree)).empty()) << tree;
    // The view without the index does not hold the script together, so this one splits.
    EXPECT_EQ(2u, ScriptParts::Split(xml::CreateXMLDocument(Script({view, Select("1")}))).size());
}

TEST(ScriptPartsTest, JoinKeepsTheTextOfPartsWhoseFrameAStageChanged)
{
    // Results whose spaces a stage filled go into the list; results without the frame follow the
    // first part's nodes.
    std::vector<ScriptParts::Document> parts = {
        xml::CreateXMLDocument("<SQL>" + Space("a") + "<statements>" + Select("1") + "</statements>" +
                               Space("b") + "</SQL>"),
        xml::CreateXMLDocument("<SQL>" + Space("c") + "<statements>" + Select("2") + "</statements>" +
                               Space("") + "</SQL>"),
        xml::CreateXMLDocument("<SQL>" + Space("") + "<statements>" + Select("3") + "</statements>" +
                               Space("d") + "</SQL>")};
    // The first part's closing b and the second part's opening c land between their statements, in
    // source order; only the outermost a and d stay at the ends.
    EXPECT_EQ("aSELECT 1;bcSELECT 2;SELECT 3;d", Text(ScriptParts::Join(parts)));
    // The freeing join must give the same text; it also empties the vector, which is then filled
    // anew for the next case.
    EXPECT_EQ("aSELECT 1;bcSELECT 2;SELECT 3;d", Text(ScriptParts::JoinAndFree(parts)));
    EXPECT_TRUE(parts.empty());
    parts = {
        xml::CreateXMLDocument("<SQL>" + Space("a") + "<statements>" + Select("1") + "</statements></SQL>"),
        xml::CreateXMLDocument("<Out>x<y>z</y></Out>")};
    // The second result has no SQL frame, so its x and z are appended behind the first part's
    // content.
    EXPECT_EQ("aSELECT 1;xz", Text(ScriptParts::Join(parts)));
    EXPECT_EQ("aSELECT 1;xz", Text(ScriptParts::JoinAndFree(parts)));
}

} // namespace
