// Helpers of the PostgreSQL and MySQL grammar tests: a parse with its unexpected tokens, the
// text and the tokens of a tree, and a splitter of scripts into statements.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLParser.h"
#include "TestSupport.h"

namespace productgrammar
{

struct ParseResult
{
    std::string tree;
    std::vector<std::pair<int, std::string>> unexpected; // line, token text
};

// One parser per grammar, reused for every text.
class GrammarRun
{
public:
    GrammarRun(const char* grammar, int dbms) : m_parser(new CMVDBSQLParser(grammar, MV_BIN_DIR))
    {
        auto info = sqlparsertest::MakeInfo(dbms);
        m_status = m_parser->set_DatabaseInfo(info.Get());
        m_parser->set_Mode("");
    }
    int status() const { return m_status; }

    ParseResult Parse(const std::string& text)
    {
        // ParseToString keeps the unexpected tokens of earlier parses; each parse here starts clean.
        m_parser->GrammarParser().m_Extension.unexpected.clear();
        m_parser->set_Query(text.c_str());
        ParseResult result;
        result.tree = m_parser->ParseToString();
        for (const auto& token : m_parser->GrammarParser().m_Extension.unexpected)
            result.unexpected.emplace_back(token.first, token.second);
        return result;
    }

private:
    IMVDBPtr<CMVDBSQLParser> m_parser;
    int m_status = -1;
};

inline void CollectTokens(xmlNode* node, std::vector<std::string>& out, bool& allPlaced)
{
    for (xmlNode* n = node; n != nullptr; n = n->next)
    {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        xmlChar* type = xmlGetProp(n, BAD_CAST "type");
        const bool token = type != nullptr && std::string(reinterpret_cast<char*>(type)) == "TOKEN";
        xmlFree(type);
        const std::string name = reinterpret_cast<const char*>(n->name);
        if (token && name != "T__SPACE")
        {
            xmlChar* text = xmlNodeGetContent(n);
            out.push_back(name + ":" + reinterpret_cast<char*>(text));
            xmlFree(text);
            if (!xmlHasProp(n, BAD_CAST "line") || !xmlHasProp(n, BAD_CAST "pos"))
                allPlaced = false;
        }
        else
            CollectTokens(n->children, out, allPlaced);
    }
}

// The document's text (tokens and spaces, unescaped), its tokens as "T__NAME:text", and whether
// every token carries line and pos. An unreadable document gives no text and no tokens.
struct TreeView
{
    bool wellFormed = false;
    std::string text;
    std::vector<std::string> tokens;
    bool tokensPlaced = true;
};

inline TreeView View(const std::string& xml)
{
    TreeView view;
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "tree.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_HUGE);
    if (doc == nullptr)
        return view;
    view.wellFormed = true;
    xmlNode* root = xmlDocGetRootElement(doc);
    xmlChar* text = xmlNodeGetContent(root);
    view.text = reinterpret_cast<char*>(text);
    xmlFree(text);
    CollectTokens(root, view.tokens, view.tokensPlaced);
    xmlFreeDoc(doc);
    return view;
}

} // namespace productgrammar
