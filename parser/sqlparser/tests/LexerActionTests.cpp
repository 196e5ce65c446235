// The grammar lexer's named functions: code actions by source version, string and symbol
// actions, start states, formats and the start state a product selects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CSQLGrammarLexer.h"
#include "CSQLGrammarParser.h"
#include "TestSupport.h"

using namespace sqlparsertest;

namespace
{

struct Scanner
{
    explicit Scanner(const std::string& grammar = "LexActions", const std::string& base = Base())
        : lexer(grammar, false, base), parser(grammar, false, base)
    {
        parser.Bind(&lexer);
    }

    // "NAME:text" per token (the element's name and text), or "#number" for a token without value.
    std::vector<std::string> Scan(const std::string& text, int dbms = 36)
    {
        parser.m_Extension.Reset(text);
        lexer.SetInput(text, dbms);
        std::vector<std::string> tokens;
        for (int i = 0; i < 100; ++i)
        {
            parser.TokenValue() = GrammarNodeValue::Empty();
            const int token = lexer.yylex();
            if (token == 0)
                break;
            const GrammarFragment* f = parser.TokenValue().head;
            if (f == nullptr)
            {
                tokens.push_back("#" + std::to_string(token));
                continue;
            }
            const std::string e(f->text);
            const size_t nameEnd = e.find(' ');
            const size_t textStart = e.find('>') + 1;
            tokens.push_back(e.substr(2, nameEnd - 2) + ":" + e.substr(textStart, e.rfind("</") - textStart));
        }
        return tokens;
    }

    CSQLGrammarLexer lexer;
    CSQLGrammarParser parser;
};

using Tokens = std::vector<std::string>;

} // namespace

TEST(LexerActions, CodeActionsBySourceVersionAndFlags)
{
    Scanner s;
    const struct
    {
        int major, minor;
        const char* token;
    } versions[] = {
        {7, 49, "_OLD:v"}, {7, 50, "_NEW:v"}, {8, 0, "_NEW:v"}, {6, 99, "_OLD:v"}, {-1, -1, "_NEW:v"}};
    for (const auto& v : versions)
    {
        s.lexer.m_majorVersion = v.major;
        s.lexer.m_minorVersion = v.minor;
        EXPECT_EQ(Tokens{v.token}, s.Scan("v")) << v.major << "." << v.minor;
    }
    EXPECT_EQ(Tokens{"_QID:q"}, s.Scan("q"));
    s.lexer.m_Extension.quotedIdentifiers = false;
    EXPECT_EQ(Tokens{"_STR:q"}, s.Scan("q"));
    // "[SELECT " gives back all but "[": the scan goes on with SELECT.
    EXPECT_EQ((Tokens{"_LBRACKET:[", "_SELECT:SELECT", "_WORD:x"}), s.Scan("[SELECT x"));
    EXPECT_EQ((Tokens{"_API_OTHER:api"}), s.Scan("api"));
    s.lexer.m_Extension.apiSource = "1";
    EXPECT_EQ((Tokens{"_API_ONE:api"}), s.Scan("api"));
    s.lexer.m_Extension.apiSource = "2";
    EXPECT_EQ((Tokens{"_API_OTHER:api"}), s.Scan("api"));
}

TEST(LexerActions, TokensTextsPositionsAndColouring)
{
    Scanner s;
    s.lexer.m_Extension.output.clear();
    // BEGIN runs before TOKEN_ACTION: "c" after "b" is read in SS_B, which returns to the start state.
    EXPECT_EQ((Tokens{"_B:b", "_C_IN_B:c", "_C:c"}), s.Scan("b c c"));
    EXPECT_EQ("0 0 0\n0 2 2\n0 4 4\n", s.lexer.m_Extension.output);
    s.lexer.m_Extension.output.clear();
    EXPECT_EQ((Tokens{"_AMP:&amp;", "_QUOTE:&apos;&lt;a&amp;b&gt;&apos;", "_LIT:Z", "_LIT:Z"}),
              s.Scan("& '<a&b>' \"ab\" \"\""));
    EXPECT_EQ(0u, s.lexer.m_Extension.output.rfind("6 0 0\n", 0));
    // yytext yields a character code and no value; an index past the text yields nothing.
    EXPECT_EQ((Tokens{"#55", "_WORD:x"}), s.Scan("!7 !!3 x"));

    std::string elements;
    s.parser.m_Extension.Reset("c cc\nc");
    s.lexer.SetInput("c cc\nc", 36);
    for (int token = s.lexer.yylex(); token != 0; token = s.lexer.yylex())
        elements += s.parser.TokenValue().head->text;
    EXPECT_EQ("<T_C type=\"TOKEN\" line=\"0\" pos=\"0\">c</T_C><T_WORD type=\"TOKEN\" line=\"0\" "
              "pos=\"2\">cc</T_WORD>"
              "<T_C type=\"TOKEN\" line=\"1\" pos=\"0\">c</T_C>",
              elements);
}

TEST(LexerActions, StringActionsKeepSymbolsAndSkipDirectives)
{
    Scanner s;
    // DEBUG is an initial symbol: no skipping, false is pushed.
    EXPECT_EQ((Tokens{"_WORD:x"}), s.Scan("#ifdef DEBUG\nx"));
    ASSERT_FALSE(s.lexer.m_Extension.directives.empty());
    EXPECT_FALSE(s.lexer.m_Extension.directives.top());
    // An unknown name (a leading blank makes another name) skips up to #endif.
    EXPECT_EQ((Tokens{"_WORD:y"}), s.Scan("#ifdef  DEBUG\nx\n#endif\ny"));
    EXPECT_EQ((Tokens{"_WORD:y"}), s.Scan("#ifdef FOO\nx\n#endif\ny"));
    // #else of a branch that is read starts skipping up to #endif.
    EXPECT_EQ((Tokens{"_WORD:x", "_WORD:y"}), s.Scan("#define FOO\n#ifdef FOO\nx\n#else\nz\n#endif\ny"));
    EXPECT_EQ((Tokens{"_WORD:y"}), s.Scan("#ifndef FOO\nx\n#endif\ny"));
    EXPECT_EQ("FOO", s.lexer.m_Extension.symbols.back());
    // A here-document terminator joins the list.
    s.Scan("<<EOF\n");
    EXPECT_EQ("EOF", s.lexer.m_Extension.symbols.back());
    // Formats: literal text and one %d only.
    s.lexer.m_Extension.output.clear();
    s.Scan("x %ab @cd");
    EXPECT_EQ("0 0 0\n<2>", s.lexer.m_Extension.output);
}

TEST(LexerActions, StartStateSelectionByProduct)
{
    Scanner lex;
    const int general = lex.lexer.StartStateOf("SS_GENERAL");
    EXPECT_EQ(general, lex.lexer.ComputeNativeStartState(36));
    EXPECT_EQ(-1, lex.lexer.ComputeNativeStartState(11));
    EXPECT_EQ((Tokens{"_P_GEN:p"}), lex.Scan("p", 36));

    Scanner oracle("Oracle");
    EXPECT_EQ(-1, oracle.lexer.ComputeNativeStartState(2));
    EXPECT_EQ(general, oracle.lexer.ComputeNativeStartState(1));

    Scanner progress("Progress4GL");
    EXPECT_EQ((Tokens{"_P_WIN:p"}), progress.Scan("p", 47));
    progress.lexer.m_Extension.windowsPlatform = false;
    EXPECT_EQ((Tokens{"_P_UNIX:p"}), progress.Scan("p", 47));

    CSQLGrammarLexer common("Common", false, MV_BIN_DIR);
    EXPECT_NE(-1, common.ComputeNativeStartState(2));
    EXPECT_NE(-1, common.ComputeNativeStartState(63));
}
