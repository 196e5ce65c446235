// The parse-tree XML of the grammar parser: the shape of the tree, space elements, error
// recovery and the reports of unexpected tokens.
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "CMVDBSQLParser.h"
#include "MVXslt.h"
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

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The statements of a fixture file, separated by blank lines.
std::vector<std::string> CorpusStatements(const char* name)
{
    const std::string text = ReadFile(std::string(MV_TEST_DIR) + "/tests/fixtures/" + name);
    std::vector<std::string> statements;
    size_t from = 0;
    while (from < text.size())
    {
        size_t at = text.find("\n\n", from);
        if (at == std::string::npos)
            at = text.size();
        const std::string block = text.substr(from, at - from);
        if (block.find_first_not_of(" \n") != std::string::npos)
            statements.push_back(block);
        from = at + 2;
    }
    return statements;
}

// All text of the document: the token and space texts, unescaped, in order.
std::string DocumentText(const std::string& xml)
{
    std::shared_ptr<xmlDoc> doc = xml::CreateXMLDocument(xml);
    if (!doc)
        return "<not well-formed>";
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc.get()));
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

bool XmllintAccepts(const std::string& xml)
{
    char path[] = "/tmp/sqlparser_treeXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    const bool written = write(fd, xml.data(), xml.size()) == static_cast<ssize_t>(xml.size());
    close(fd);
    const std::string command = std::string("xmllint --noout ") + path + " 2>/dev/null";
    const int rc = written ? std::system(command.c_str()) : -1;
    unlink(path);
    return rc == 0;
}

IMVDBPtr<CMVDBSQLParser> AnsiParser()
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", MV_BIN_DIR));
    auto info = MakeInfo(11);
    parser->set_DatabaseInfo(info.Get());
    parser->set_Mode("");
    return parser;
}

} // namespace

// The first corpus covers the grammar's statements; the second is standard SQL with typed
// literals, the special forms of EXTRACT, SUBSTRING, TRIM, POSITION and CAST, views WITH CHECK
// OPTION and words the standard does not reserve used as names.
TEST(ParseTree, CorporaParseAndKeepEveryByte)
{
    for (const auto& corpus :
         {std::make_pair("ansi_corpus.sql", 50u), std::make_pair("standard_sql.sql", 150u)})
    {
        const std::vector<std::string> statements = CorpusStatements(corpus.first);
        ASSERT_GE(statements.size(), corpus.second) << corpus.first;
        IMVDBPtr<CMVDBSQLParser> parser = AnsiParser();
        for (const std::string& statement : statements)
        {
            SCOPED_TRACE(statement);
            parser->set_Query(statement.c_str());
            const std::string tree = parser->ParseToString();
            const auto& unexpected = parser->GrammarParser().m_Extension.unexpected;
            EXPECT_TRUE(unexpected.empty()) << unexpected.begin()->second;
            ASSERT_EQ(0, tree.rfind("<SQL><T__SPACE type=\"TOKEN\">", 0));
            EXPECT_TRUE(XmllintAccepts(tree));
            EXPECT_EQ(statement, DocumentText(tree));
        }
    }
}

TEST(ParseTree, MalformedStatementRecoversThroughTheErrorRule)
{
    IMVDBPtr<CMVDBSQLParser> parser = AnsiParser();
    const std::string query = "SELECT a FROM t;\nSELECT FROM WHERE ) x;\nSELECT b FROM u;";
    parser->set_Query(query.c_str());
    const std::string tree = parser->ParseToString();
    ASSERT_FALSE(tree.empty());
    const auto& unexpected = parser->GrammarParser().m_Extension.unexpected;
    ASSERT_EQ(1u, unexpected.size());
    EXPECT_EQ(2, unexpected.begin()->first);
    EXPECT_EQ(query, DocumentText(tree));
    EXPECT_NE(
        std::string::npos,
        tree.find(
            "<T__REGULAR_SQL_IDENTIFIER type=\"TOKEN\" line=\"2\" pos=\"7\">b</T__REGULAR_SQL_IDENTIFIER>"))
        << tree;
}

TEST(ParseTree, EmptyNodesAndBlankInputs)
{
    IMVDBPtr<CMVDBSQLParser> parser = AnsiParser();
    // where_clause, group_by_clause and having_clause are built empty: they follow the table
    // name (the last child with text) and close the select expression.
    parser->set_Query("SELECT a FROM t ");
    const std::string tree = parser->ParseToString();
    EXPECT_NE(std::string::npos,
              tree.find("</from_clause><where_clause></where_clause><group_by_clause></group_by_clause>"
                        "<having_clause></having_clause></select_expression>"));
    // Blanks alone: an empty SQL node; the trailing space element holds the whole text.
    parser->set_Query(" \n ");
    EXPECT_EQ(
        "<SQL><T__SPACE type=\"TOKEN\"></T__SPACE><SQL></SQL><T__SPACE type=\"TOKEN\"> \n </T__SPACE></SQL>",
        parser->ParseToString());
    // A comment between two tokens is escaped inside the space element.
    parser->set_Query("SELECT a /* <b> & 'c' */ FROM t");
    EXPECT_NE(std::string::npos,
              parser->ParseToString().find(
                  "<T__SPACE type=\"TOKEN\"> /* &lt;b&gt; &amp; &apos;c&apos; */ </T__SPACE>"));
}

TEST(ParseTree, BlockModeGivesTheOffsetsOfEachComment)
{
    IMVDBPtr<CMVDBSQLParser> parser = AnsiParser();
    ASSERT_EQ(0, parser->set_Mode("-cb"));
    struct Case
    {
        const char* query;
        const char* blocks;
    } cases[] = {
        {"SELECT 1 /* a */ FROM t -- b\nWHERE x", "9 15\n24 27\n"},
        // Comment openers inside strings and quoted identifiers are no comments.
        {"SELECT '/* no', \"--no\", 'it''s -- no' FROM t", ""},
        {"/**/--\n/*/ */", "0 3\n4 5\n7 12\n"},
        // An unterminated comment runs to the end of the text.
        {"SELECT 1 /* open", "9 15\n"},
        {"SELECT 1 --", "9 10\n"},
        {"SELECT a - b / c", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.query);
        parser->set_Query(c.query);
        ASSERT_EQ(0, parser->Parse(false));
        std::string blocks;
        parser->get_SerialText(blocks);
        EXPECT_EQ(c.blocks, blocks);
    }
}
