// Deep lists of a parse tree are folded before serialisation: the serial text stays exactly
// what the stylesheet gives for the tree as parsed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CMVDBSQLParser.h"
#include "MVListChains.h"
#include "MVXslt.h"
#include "MVXsltResources.h"
#include "TestSupport.h"

using namespace sqlparsertest;

namespace
{

std::string SerialOfUnfoldedTree(const std::string& tree)
{
    std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer(0);
    if (!transformer->LoadStylesheet(MVXslt::LoadXslt(MVXslt::kTree2SerialId)) ||
        !transformer->LoadInput(tree, "") || !transformer->Transform())
        return "<failed>";
    return transformer->GetResult();
}

int Depth(const std::string& xml)
{
    int depth = 0, deepest = 0;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1))
    {
        if (xml.compare(at, 2, "</") == 0)
            --depth;
        else if (xml.compare(at, 2, "<?") != 0 && xml[xml.find('>', at) - 1] != '/')
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

} // namespace

TEST(ListChains, FoldedTreeSerialisesLikeTheTreeAsParsed)
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", MV_BIN_DIR));
    auto info = MakeInfo(11);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    // Three kinds of deep list: the statements (an item of the root's list), the rows of an
    // insert (a list head of its own), and the arithmetic expression, which keeps its nesting.
    std::string script = "/* head */\n";
    for (int i = 0; i < 70; ++i)
        script += "UPDATE t SET a = " + std::to_string(i) + " WHERE b = 1 AND c = 2 AND d = 3;\n";
    script += "INSERT INTO t VALUES (0)";
    for (int i = 1; i < 70; ++i)
        script += ", (" + std::to_string(i) + ")";
    script += ";\nSELECT 1";
    for (int i = 0; i < 20; ++i)
        script += " + 1";
    script += " FROM t -- tail\n";
    parser->set_Query(script.c_str());
    const std::string tree = parser->ParseToString();
    ASSERT_TRUE(parser->GrammarParser().m_Extension.unexpected.empty());

    std::string folded;
    ASSERT_TRUE(FoldListChains(tree, folded));
    // The statement and row chains are gone; the expression keeps its 20 levels.
    EXPECT_GT(Depth(tree), 70);
    EXPECT_LT(Depth(folded), 50);
    EXPECT_GT(Depth(folded), 20);

    const std::string expected = SerialOfUnfoldedTree(tree);
    ASSERT_NE("<failed>", expected);
    std::string serial = tree;
    ASSERT_EQ(0, TransformTreeInProcess(serial));
    EXPECT_EQ(expected, serial);
    EXPECT_EQ(expected, SerialOfUnfoldedTree(folded));
}

TEST(ListChains, TreesSerialisedOnSeveralThreadsAtOnceEachGiveTheirOwnText)
{
    // The compiled stylesheet is reused: two threads must never share one at the same time.
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", MV_BIN_DIR));
    auto info = MakeInfo(11);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    std::vector<std::string> trees, expected;
    for (int i = 0; i < 4; ++i)
    {
        std::string script;
        for (int j = 0; j <= i * 20; ++j)
            script += "UPDATE t" + std::to_string(i) + " SET a = " + std::to_string(j) + ";\n";
        parser->set_Query(script.c_str());
        trees.push_back(parser->ParseToString());
        expected.push_back(SerialOfUnfoldedTree(trees.back()));
        ASSERT_NE("<failed>", expected.back());
    }
    std::vector<int> wrong(trees.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < trees.size(); ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 20; ++round)
                {
                    std::string serial = trees[t];
                    if (TransformTreeInProcess(serial) != 0 || serial != expected[t])
                        ++wrong[t];
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::vector<int>(trees.size(), 0), wrong);
}

TEST(ListChains, ShallowTreesAreLeftAsTheyAre)
{
    std::string folded = "untouched";
    EXPECT_FALSE(FoldListChains("<SQL><a><a><b/></a></a></SQL>", folded));
    // Deep, but a chain element holds text: folding would move it, so the tree stays.
    std::string tree;
    for (int i = 0; i < 300; ++i)
        tree += "<a>x<b/>";
    for (int i = 0; i < 300; ++i)
        tree += "</a>";
    EXPECT_FALSE(FoldListChains(tree, folded));
    EXPECT_EQ("untouched", folded);
}
