// Any bytes as a script's statements through the reader of its table facts.
// The first byte picks the product (PostgreSQL or MySQL); the rest is cut into tokens as a parse
// tree holds them (words, quoted texts, numbers, comments, one-character marks; ";" ends a
// statement). The facts of every table a word names are one well-formed element "Table", as the
// table rules read them.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScriptTableFacts.h"

namespace
{

[[noreturn]] void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "\nscript_table_facts: check failed: %s\n%s\n", what, text.c_str());
    std::abort();
}

bool Word(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || (static_cast<unsigned char>(c) >= 0x80);
}

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the token at i.
size_t TokenEnd(const std::string& text, size_t i)
{
    const size_t n = text.size();
    const char c = text[i];
    if (Blank(c))
    {
        while (i < n && Blank(text[i]))
            ++i;
        return i;
    }
    if (c == '-' && i + 1 < n && text[i + 1] == '-')
    {
        const size_t end = text.find('\n', i);
        return end == std::string::npos ? n : end;
    }
    if (c == '\'' || c == '"' || c == '`')
    {
        const size_t end = text.find(c, i + 1);
        return end == std::string::npos ? n : end + 1;
    }
    if (Word(c))
    {
        while (i < n && Word(text[i]))
            ++i;
        return i;
    }
    return i + 1;
}

// A parse tree of the statements: SQL/statements/delimited_global_sql_statement/sql_statement,
// each token a leaf element.
xmlDoc* Tree(const std::string& text, std::vector<std::string>& words)
{
    xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNode* root = xmlNewDocNode(doc, nullptr, BAD_CAST "SQL", nullptr);
    xmlDocSetRootElement(doc, root);
    xmlNode* list = xmlNewChild(root, nullptr, BAD_CAST "statements", nullptr);
    xmlNode* statement = nullptr;
    for (size_t i = 0; i < text.size();)
    {
        const size_t end = TokenEnd(text, i);
        const std::string token = text.substr(i, end - i);
        i = end;
        if (statement == nullptr)
        {
            xmlNode* item = xmlNewChild(list, nullptr, BAD_CAST "delimited_global_sql_statement", nullptr);
            statement = xmlNewChild(item, nullptr, BAD_CAST "sql_statement", nullptr);
        }
        const char* name = Blank(token[0])                  ? "T__SPACE"
                           : token == ";"                   ? "T__SEMICOLON"
                           : Word(token[0])                 ? "T__ID"
                           : token[0] == '\''               ? "T__CONST_STRING"
                           : token.compare(0, 2, "--") == 0 ? "T__SPACE"
                                                            : "T__MARK";
        xmlNode* leaf = xmlNewChild(statement, nullptr, BAD_CAST name, nullptr);
        xmlNodeAddContentLen(leaf, BAD_CAST token.data(), static_cast<int>(token.size()));
        if (name[3] == 'I' || token[0] == '"' || token[0] == '`')
            words.push_back(token);
        if (token == ";")
            statement = nullptr;
    }
    return doc;
}

std::string Unquoted(const std::string& word)
{
    if (word.size() >= 2 && (word[0] == '"' || word[0] == '`') && word.back() == word[0])
        return word.substr(1, word.size() - 2);
    return word;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool pg = (data[0] & 1) == 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Text libxml2 cannot hold (invalid UTF-8, control characters) never reaches a parse tree.
    if (xmlCheckUTF8(BAD_CAST text.c_str()) == 0 || text.find('\0') != std::string::npos)
        return 0;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && !Blank(c))
            return 0;
    std::vector<std::string> words;
    xmlDoc* doc = Tree(text, words);
    ScriptTableFacts facts;
    facts.Build(doc, pg ? DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 4, -1, 10, 11, -1, -1)
                        : DB_VERSION_INFO(4, -1, 10, 11, -1, -1, 7, -1, 15, 0, -1, -1));
    for (const std::string& word : words)
        for (const char* schema : {"", "public"})
        {
            const std::string found = facts.Find(schema, Unquoted(word));
            if (found.empty())
                continue;
            if (found.compare(0, 6, "<Table") != 0)
                Fail("the facts are no Table element", found);
            xmlDoc* xml = xmlReadMemory(found.data(), static_cast<int>(found.size()), nullptr, "UTF-8",
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
            if (xml == nullptr)
                Fail("the facts are not well-formed XML", found);
            xmlFreeDoc(xml);
        }
    xmlFreeDoc(doc);
    return 0;
}
