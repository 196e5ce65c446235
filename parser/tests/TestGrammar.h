// Test subclasses of the yl runtime that run a compiled test grammar: the lexer turns
// TOKEN_ACTION into token numbers, the parser builds "name(child ...)" texts for CREATE_NODE.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "MVGrammarKeeper.h"
#include "yylexer.h"
#include "yyparser.h"

namespace testgrammar
{

// Runs a compiled grammar through the yl runtime and records what happens, so a test can compare
// tokens, node texts and errors. The lexer is built first, since the parser's constructor takes
// its tables from the lexer's grammar objects, links the two and creates the buffers of both.
// Parse then hands the text to the lexer and starts the automaton. Semantic values are ints that
// index the parser's nodes list: token texts enter it from the lexer's action, and reductions add
// the text built from their children.
inline std::string Base()
{
    return MV_TEST_GRAMMAR_BASE;
}

class TestParser;

// Holds the loaded grammars and lends raw table pointers to the base class, so grammar must live
// as long as scanning goes on. Used without a parser, it still needs yycreate before the first
// yylex.
class TestLexer : public yl::yyflexer
{
public:
    explicit TestLexer(const std::string& name, const std::string& base = Base())
    {
        MVGrammarKeeper::LoadLexerGrammar(base, name, false, grammar);
        MVGrammarKeeper::LoadParserGrammar(base, name, false, parserGrammar);
        yymatch = grammar.match.get();
        yystatetab = grammar.state.get();
        yybackup = grammar.backup.get();
        yytransitiontab = grammar.transition.get();
        yytransitionmax = grammar.transitionCount;
        yystatecount = grammar.stateCount;
        yytext_size = 100;
        yyunput_size = 100;
        yyerr = &messages;
        yyout = &echoed;
    }

    void SetInput(const std::string& text, const std::string& startState = "INITIAL")
    {
        input = text;
        position = 0;
        // The reset sets yystart to 0, so the start state has to be stored after it.
        yyresetlexer();
        yystart = MVGrammarKeeper::LookupDefine(grammar.defines, startState);
    }

    int yyreadchar() override
    {
        // Calls that find the end are counted too, so charsRead can exceed the input length. The
        // unsigned cast keeps byte 0xFF apart from the -1 that ends the input.
        ++charsRead;
        return position < input.size() ? static_cast<unsigned char>(input[position++]) : -1;
    }

    int yyrunaction(int action) override;

    // Every token until the end of the input, as "NAME:text".
    std::vector<std::string> Tokens()
    {
        std::vector<std::string> out;
        while (yylex() != 0)
            out.push_back(lastName + ":" + std::string(yytext, static_cast<size_t>(yyleng)));
        return out;
    }

    MVGrammarKeeper::LexerGrammar grammar;
    MVGrammarKeeper::ParserGrammar parserGrammar;
    std::string input;
    size_t position = 0;
    int charsRead = 0;
    std::vector<int> actionsRun;
    std::string lastName;
    TestParser* parser = nullptr;
    std::ostringstream messages;
    std::ostringstream echoed;
};

class TestParser : public yl::yyfparser
{
public:
    explicit TestParser(TestLexer& lexer) : lexer(lexer)
    {
        const auto& g = lexer.parserGrammar;
        yyreductiontab = g.reduction.get();
        yystateactiontab = g.stateaction.get();
        yytokenactiontab = g.tokenaction.get();
        yytokenaction_size = g.tokenactionCount;
        yystategototab = g.stategoto.get();
        yynontermgototab = g.nontermgoto.get();
        yynontermgoto_size = g.nontermgotoCount;
        yystate_count = g.stateactionCount;
        // One int per stack slot; the size has to be known before yycreate allocates the values.
        yyattribute_size = sizeof(int);
        yystack_size = 100;
        yyerr = &messages;
        lexer.parser = this;
        lexer.yycreate(this);
        yycreate(&lexer);
    }

    int NewNode(const std::string& text)
    {
        nodes.push_back(text);
        return static_cast<int>(nodes.size()) - 1;
    }

    int& ValueAt(int index) { return *static_cast<int*>(yyvalueat(index)); }

    void yyrunaction(int action) override
    {
        const auto it = lexer.parserGrammar.actions.find(action);
        if (it == lexer.parserGrammar.actions.end())
            return;
        for (const auto& f : it->second)
        {
            // A key may carry a '#' suffix: "CREATE_NODE#2" gives CREATE_NODE. Without '#' find
            // returns npos and the whole key is kept.
            const std::string name = f.first.substr(0, f.first.find('#'));
            const auto& a = f.second;
            if (name == "EMPTY")
                *static_cast<int*>(yyvalptr) = NewNode(a[0] + "()");
            else if (name == "CREATE_NODE" || name == "CREATE_NODE_WITH_ERROR")
            {
                const int count = std::stoi(a[1]);
                const int skip = name == "CREATE_NODE" ? -1 : std::stoi(a[2]);
                std::string text = a[0] + "(";
                for (int i = 0; i < count; ++i)
                {
                    if (i == skip)
                        continue;
                    // The children are still on top of the stack here: with yytop 7 and count 3
                    // the slots are 5, 6 and 7.
                    text += (text.back() == '(' ? "" : " ") +
                            nodes[static_cast<size_t>(ValueAt(yytop - count + 1 + i))];
                }
                text += ")";
                *static_cast<int*>(yyvalptr) = NewNode(text);
                if (a[0] == "SQL")
                    output = text;
            }
        }
    }

    void yysyntaxerror() override
    {
        errors.push_back(std::to_string(lexer.yylineno) + " " + std::string(lexer.yytext));
        yyfparser::yysyntaxerror();
    }

    int Parse(const std::string& text)
    {
        nodes.clear();
        output.clear();
        errors.clear();
        lexer.SetInput(text, "SS_GENERAL");
        return yyparse();
    }

    TestLexer& lexer;
    std::vector<std::string> nodes;
    std::string output;
    std::vector<std::string> errors;
    std::ostringstream messages;
};

// Defined after TestParser because it needs the complete type. Leaving yyreturnflg unset makes
// yylex go on scanning, so an action with no token function, such as a plain BEGIN, gives no
// token.
inline int TestLexer::yyrunaction(int action)
{
    actionsRun.push_back(action);
    const auto it = grammar.actions.find(action);
    if (it == grammar.actions.end())
        return 0;
    for (const auto& f : it->second)
    {
        const std::string name = f.first.substr(0, f.first.find('#'));
        if (name == "TOKEN_ACTION" || (name == "CODE_ACTION" && f.second[0] == "1"))
        {
            lastName = f.second[name == "TOKEN_ACTION" ? 0 : 1];
            yyreturnflg = true;
            // The node index goes into the token value, which the parser copies to its stack when
            // it shifts the token.
            if (parser)
                *static_cast<int*>(parser->yylvalptr) =
                    parser->NewNode(std::string(yytext, static_cast<size_t>(yyleng)));
            return MVGrammarKeeper::LookupDefine(parserGrammar.defines, "T" + lastName);
        }
        if (name == "BEGIN")
            yystart = MVGrammarKeeper::LookupDefine(grammar.defines, f.second[0]);
    }
    return 0;
}

} // namespace testgrammar
