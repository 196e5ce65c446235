// The SQL parser's parser: the LALR automaton over a grammar's Parser tables whose semantic
// actions are named functions that build the parse tree, with the per-parse state the parser
// component reads afterwards (output XML, last error, unexpected tokens).
#pragma once

#include <cstdint>
#include <string>

#include "GrammarNodeValue.h"
#include "MVGrammarKeeper.h"
#include "yyparser.h"

class CSQLGrammarLexer;

struct CParserExtension
{
    std::string lastError;
    std::string input;
    bool grammarFlag = false;
    bool showErrors = true;
    UnexpectedTokens unexpected;
    CParseTreeBuilder tree;

    const std::string& Output() const { return tree.output; }
    // Empties the last error and the output, resets the tree builder and stores the text.
    void Reset(const std::string& text);
};

class CSQLGrammarParser : public yl::yyfparser
{
public:
    // Loads the Parser tables of the grammar below baseFolder (the program folder when empty);
    // throws MVGrammarKeeper::CGrammarError when a file is missing or damaged.
    CSQLGrammarParser(const std::string& grammarName, bool patternTool, const std::string& baseFolder = "");
    ~CSQLGrammarParser() override;

    void yyrunaction(int action) override;
    void* yynewvalues(int count) override;
    void yysyntaxerror() override;
    void yymessage(const char*) override {}

    // Binds the grammar lexer (both directions); false when the stacks cannot be allocated.
    bool Bind(CSQLGrammarLexer* lexer);
    CSQLGrammarLexer* Lexer() const { return m_lexer; }

    int32_t TokenNumber(const std::string& elementName)
    {
        return MVGrammarKeeper::LookupDefine(m_grammar.defines, elementName);
    }
    GrammarNodeValue& TokenValue() { return *static_cast<GrammarNodeValue*>(yylvalptr); }
    GrammarNodeValue& ReductionValue() { return *static_cast<GrammarNodeValue*>(yyvalptr); }
    GrammarNodeValue* StackValue(int index) { return static_cast<GrammarNodeValue*>(yyvalueat(index)); }
    const std::string& GrammarName() const { return m_grammar.name; }
    const MVGrammarKeeper::ParserGrammar& Grammar() const { return m_grammar; }

    CParserExtension m_Extension;

private:
    // count values below the top, or -1 when the stack holds fewer.
    int FirstChild(const std::string& countText);

    MVGrammarKeeper::ParserGrammar m_grammar;
    CSQLGrammarLexer* m_lexer = nullptr;
    bool m_created = false;
};
