// Text the parser skipped is found in the tree's white space; blanks and comments are not.
#include "SourceTreeGaps.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <memory>

namespace
{

std::string Unread(const std::string& spaces)
{
    const std::string xml =
        "<SQL><sql_statement><T_SELECT>SELECT</T_SELECT>" + spaces + "</sql_statement></SQL>";
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> tree(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET),
        xmlFreeDoc);
    EXPECT_TRUE(tree);
    return FirstUnreadSourceText(tree.get());
}

std::string Space(const std::string& text)
{
    return "<T__SPACE type=\"TOKEN\">" + text + "</T__SPACE>";
}

} // namespace

TEST(SourceTreeGapsTest, SkippedTextIsFoundAndCommentsAreNot)
{
    const struct
    {
        std::string spaces, expected;
    } cases[] = {
        {Space(" \n\t"), ""},
        {Space(" -- a note\n") + Space("/* a\nblock */ ") + Space("# hash note\n"), ""},
        {Space("/*M!999999\\- enable the sandbox mode */\n"), ""},
        {Space(" GROUPING SETS ((a), (b))\n"), "GROUPING SETS ((a), (b))"},
        {Space("-- note\n") + Space("/* x */ FROB y "), "/* x */ FROB y"},
        // An unterminated comment runs to the end of the text.
        {Space("/* open "), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Unread(c.spaces)) << c.spaces;
    EXPECT_EQ("", FirstUnreadSourceText(nullptr));
}
