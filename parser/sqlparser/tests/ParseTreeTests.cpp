// The parse-tree XML of the grammar parser: the shape of the tree, space elements, error
// recovery and the reports of unexpected tokens.
#include <gtest/gtest.h>

#include "CMVDBSQLParser.h"
#include "TestSupport.h"

using namespace sqlparsertest;

TEST(ParseTree, TinyGrammarGivesTheDocumentedTree)
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Tiny", Base()));
    auto info = MakeInfo(36);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    parser->set_Query("  SELECT 1");
    EXPECT_EQ(
        "<SQL><T__SPACE type=\"TOKEN\">  </T__SPACE><SQL><Q><T_SELECT type=\"TOKEN\" line=\"0\" "
        "pos=\"2\">SELECT"
        "</T_SELECT><T__SPACE type=\"TOKEN\"> </T__SPACE><T_NUM type=\"TOKEN\" line=\"0\" pos=\"9\">1</T_NUM>"
        "</Q></SQL><T__SPACE type=\"TOKEN\"></T__SPACE></SQL>",
        parser->ParseToString());
}
