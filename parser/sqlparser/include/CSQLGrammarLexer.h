// The SQL parser's lexer: the table-driven scanner over a grammar's Lexer tables whose actions
// are named functions read from the grammar and interpreted here. It scans a text in memory and
// hands the grammar parser token numbers with their parse-tree values.
#pragma once

#include <cstdint>
#include <list>
#include <stack>
#include <string>

#include "MVGrammarKeeper.h"
#include "yylexer.h"

class CSQLGrammarParser;

// Per-text state of the lexer that grammars drive through their actions.
struct CLexerExtension
{
    std::string input;
    std::string apiSource;
    int32_t position = 0;
    int32_t m_nStartState = 0;
    int32_t brackets = 0;
    int32_t counter = 0;
    std::list<std::string> symbols;
    bool cDirectives = false;
    bool quotedIdentifiers = true;
    bool windowsPlatform = true;
    std::string output;
    std::stack<bool> directives;
    // Values the child parser program is handed (kept for its command line).
    int32_t currentColor = 0;
    int32_t lastLine = 0;
    int32_t previousChar = 0;
};

class CSQLGrammarLexer : public yl::yyflexer
{
public:
    // Loads the Lexer tables of the grammar below baseFolder (the program folder when empty);
    // throws MVGrammarKeeper::CGrammarError when a file is missing or damaged.
    CSQLGrammarLexer(const std::string& grammarName, bool patternTool, const std::string& baseFolder = "");

    // Starts a new text; symbols, directive stack and output are kept.
    void SetInput(const std::string& text, int dbmsId);
    // The grammar's start state for a DBMS id, -1 when the grammar does not serve it.
    int ComputeNativeStartState(int dbmsId);

    int yyreadchar() override;
    int yyinput() override;
    void yyoutput(int c) override;
    void yyunput(int c) override;
    int yyrunaction(int action) override;
    virtual void yyreserved() {}

    // Builds a token's value for the parser and answers the token number.
    int MakeTokenNode(const std::string& elementName, int colorCode);
    void ColoringFunc(int colorCode);

    // Binds the grammar parser whose defines and token value the actions use.
    void BindParser(CSQLGrammarParser* parser);
    CSQLGrammarParser* Parser() const { return m_parser; }

    int32_t StartStateOf(const std::string& name)
    {
        return MVGrammarKeeper::LookupDefine(m_grammar.defines, name);
    }
    const std::string& GrammarName() const { return m_grammar.name; }
    const MVGrammarKeeper::LexerGrammar& Grammar() const { return m_grammar; }
    bool PatternTool() const { return m_grammar.patternTool; }

    CLexerExtension m_Extension;
    int32_t m_majorVersion = 0;
    int32_t m_minorVersion = 0;

private:
    // Runs one named function; true when it yielded a token (in token).
    bool RunFunction(const std::string& name, std::vector<std::string>& args, int& token);
    std::string TokenText() const { return std::string(yytext, static_cast<size_t>(yyleng)); }
    // Reads count more characters of the input (fewer at its end), past the current token.
    std::string Consume(size_t count);
    // Replaces the token text (growing the buffer when needed).
    void SetTokenText(const std::string& text);
    int32_t TokenStart() const { return m_Extension.position - yyleng; }
    void Append(const std::string& text) { m_Extension.output += text; }

    MVGrammarKeeper::LexerGrammar m_grammar;
    CSQLGrammarParser* m_parser = nullptr;
};
