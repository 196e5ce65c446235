// The yl runtime driven by grammars compiled with grammarc: backing up, match lists, trailing
// context, buffer growth, stack overflow and error recovery.
#include <gtest/gtest.h>

#include "TestGrammar.h"

using testgrammar::TestLexer;
using testgrammar::TestParser;
using Tokens = std::vector<std::string>;

TEST(LexerRuntime, BacksUpToTheLongestMatch)
{
    TestLexer lexer("Words");
    ASSERT_TRUE(lexer.yycreate());
    lexer.SetInput("abcx");
    ASSERT_NE(lexer.yylex(), 0);
    EXPECT_EQ(std::string(lexer.yytext), "ab");
    // All four characters were read; x and c went back, and c comes next.
    EXPECT_EQ(lexer.charsRead, 4);
    EXPECT_EQ(lexer.yyunputindex, 2);
    EXPECT_EQ(lexer.Tokens(), (Tokens{"C:c", "X:x"}));
}

TEST(LexerRuntime, TokenTablesOfCases)
{
    const struct
    {
        const char* input;
        Tokens tokens;
    } cases[] = {
        {"abcd ab", {"ABCD:abcd", "AB:ab"}},
        {"xy x", {"XY:xy", "X:x"}},
        {"ABC;", {"WORD:ABC", "SEMI:;"}},                      // trailing context: ";" goes back
        {"AB\nab", {"_UNMATCHED:A", "_UNMATCHED:B", "AB:ab"}}, // no rule matches A or B
        {"", {}},
    };
    for (const auto& c : cases)
    {
        TestLexer lexer("Words");
        ASSERT_TRUE(lexer.yycreate());
        lexer.SetInput(c.input);
        EXPECT_EQ(lexer.Tokens(), c.tokens) << c.input;
    }
}

TEST(LexerRuntime, ScanThatCannotProgressThrows)
{
    // A start state beyond the tables.
    TestLexer words("Words");
    ASSERT_TRUE(words.yycreate());
    words.SetInput("ab");
    words.yystart = words.grammar.stateCount;
    EXPECT_THROW(words.yylex(), yl::yyexception);

    // An end-of-input action that answers a token every time: a reader that keeps asking is stopped.
    TestLexer eof("EofToken");
    ASSERT_TRUE(eof.yycreate());
    eof.SetInput("a");
    ASSERT_NE(eof.yylex(), 0);
    int tokens = 0;
    EXPECT_THROW(for (; tokens < 5000; ++tokens) eof.yylex(), yl::yyexception);
    EXPECT_EQ(tokens, yl::yyflexer::kMaxEmptyTokens);
}

TEST(LexerRuntime, MatchListRunsItsFirstAction)
{
    TestLexer lexer("Words");
    ASSERT_TRUE(lexer.yycreate());
    // The state after "xy" carries the list [5, 7, 0].
    const auto& g = lexer.grammar;
    bool found = false;
    for (int s = 0; s < g.stateCount; ++s)
    {
        const int m = g.state[s].match;
        if (m < 0 && g.match[-m] == 5 && g.match[-m + 1] == 7 && g.match[-m + 2] == 0)
            found = true;
    }
    EXPECT_TRUE(found);
    lexer.SetInput("xy");
    ASSERT_NE(lexer.yylex(), 0);
    EXPECT_EQ(lexer.actionsRun, (std::vector<int>{5}));
}

TEST(LexerRuntime, TextBufferGrowsByDoubling)
{
    TestLexer lexer("Words");
    ASSERT_TRUE(lexer.yycreate());
    const std::string digits(250, '7');
    lexer.SetInput(digits + " ab");
    ASSERT_NE(lexer.yylex(), 0);
    EXPECT_EQ(lexer.yytext_size, 400);
    EXPECT_EQ(std::string(lexer.yytext), digits);
    EXPECT_EQ(lexer.Tokens(), (Tokens{"AB:ab"}));
    lexer.yycleanup();
    EXPECT_EQ(lexer.yytext_size, 100);
}

TEST(LexerRuntime, BufferThatCannotGrowThrows)
{
    {
        TestLexer lexer("Words");
        lexer.yytext_max = 200;
        ASSERT_TRUE(lexer.yycreate());
        lexer.SetInput(std::string(250, '7'));
        EXPECT_THROW(lexer.yylex(), yl::yyexception);
        EXPECT_EQ(lexer.messages.str(), "lexer text buffer overflow (200)\n");
    }
    {
        TestLexer lexer("Words");
        lexer.yyunput_size = 1;
        lexer.yyunputgrow = false;
        ASSERT_TRUE(lexer.yycreate());
        lexer.SetInput("abcx"); // backing up pushes two characters back
        EXPECT_THROW(lexer.yylex(), yl::yyexception);
        EXPECT_EQ(lexer.messages.str(), "lexer unput buffer overflow (1)\n\n");
    }
}

TEST(ParserRuntime, BuildsTheTreeWithPrecedence)
{
    TestLexer lexer("Calc");
    TestParser parser(lexer);
    ASSERT_EQ(parser.Parse("1 + 2 * 3; (1 + 2) * 3;"), 0);
    EXPECT_EQ(parser.output,
              "SQL(stmts(stmts(stmt(add(1 + mul(2 * 3)) ;)) stmt(mul(par((add(1 + 2) )) * 3) ;)))");
    EXPECT_TRUE(parser.errors.empty());
}

TEST(ParserRuntime, StackOverflowAtItsMaximum)
{
    TestLexer lexer("Calc");
    TestParser parser(lexer);
    parser.yystack_max = 150;
    const std::string deep = std::string(160, '(') + "1" + std::string(160, ')') + ";";
    EXPECT_EQ(parser.Parse(deep), 1);
    EXPECT_EQ(parser.messages.str(), "parser stack overflow (150)\n");
    // Without a maximum the same input parses.
    parser.yystack_max = 0;
    parser.messages.str("");
    EXPECT_EQ(parser.Parse(deep), 0);
}

TEST(ParserRuntime, RecoversThroughTheErrorToken)
{
    const struct
    {
        const char* input;
        int result;
        std::vector<std::string> errors;
        const char* output;
    } cases[] = {
        // Two errors fewer than three tokens apart are reported once.
        {"1 ) ; ) 5 ; 2;", 0, {"1 )"}, "SQL(stmts(stmts(stmts(stmt(;)) stmt(;)) stmt(2 ;)))"},
        // Errors further apart are reported each.
        {"1 ) ; 2 ; 3 ; 4 ) ;", 0, {"1 )", "1 )"}, nullptr},
        // End of input while discarding tokens fails the parse.
        {"1 ) 2", 1, {"1 )"}, nullptr},
    };
    for (const auto& c : cases)
    {
        TestLexer lexer("Calc");
        TestParser parser(lexer);
        EXPECT_EQ(parser.Parse(c.input), c.result) << c.input;
        EXPECT_EQ(parser.errors, c.errors) << c.input;
        EXPECT_EQ(parser.yyerrorcount, static_cast<int>(c.errors.size())) << c.input;
        if (c.output)
        {
            EXPECT_EQ(parser.output, c.output) << c.input;
        }
    }
}

namespace
{
// A parser over hand-made tables: no lexer, no values.
class TableParser : public yl::yyfparser
{
public:
    void yyrunaction(int) override {}
    int yynexttoken() override { return 0; }
};
} // namespace

TEST(ParserRuntime, ReductionThatWouldEmptyTheStackFails)
{
    // State 0 reduces a one-symbol rule at once: popping it would leave no state to go from.
    const yl::yyreduction reductions[] = {{0, 1, -1}};
    const yl::yystateaction states[] = {{0, 0, yl::YYAT_REDUCE, 0}};
    const yl::yystategoto gotos[] = {{0, -1}};
    const yl::yynontermgoto nontermgotos[] = {{0, 0}};
    TableParser parser;
    parser.yyreductiontab = reductions;
    parser.yystateactiontab = states;
    parser.yystategototab = gotos;
    parser.yynontermgototab = nontermgotos;
    parser.yynontermgoto_size = 1;
    parser.yystate_count = 1;
    parser.yystack_size = 10;
    ASSERT_TRUE(parser.yycreate(nullptr));
    EXPECT_EQ(parser.yyparse(), 1);
    parser.yydestroy();
}

TEST(ParserRuntime, TablesThatMakeNoProgressEndTheParse)
{
    // State 0 reduces an empty rule whose goto is state 0 again: the stack grows without input.
    const yl::yyreduction emptyRule[] = {{0, 0, -1}};
    const yl::yystateaction growing[] = {{0, 0, yl::YYAT_REDUCE, 0}};
    // State 0 shifts the end token into state 1, which reduces a one-symbol rule back to state 1.
    const yl::yyreduction unitRule[] = {{0, 1, -1}};
    const yl::yystateaction circling[] = {{0, 1, yl::YYAT_ERROR, 0}, {0, 0, yl::YYAT_REDUCE, 0}};
    const yl::yytokenaction shiftEnd[] = {{0, yl::YYAT_SHIFT, 1}};
    // State 0 shifts the end token into state 0: the end is read again after each shift.
    const yl::yystateaction shifting[] = {{0, 1, yl::YYAT_ERROR, 0}};
    const yl::yytokenaction shiftEndAgain[] = {{0, yl::YYAT_SHIFT, 0}};
    const yl::yystategoto gotos[] = {{0, -1}, {0, -1}};
    const yl::yynontermgoto toState0[] = {{0, 0}};
    const yl::yynontermgoto toState1[] = {{0, 1}};
    const struct
    {
        const char* name;
        const yl::yyreduction* reductions;
        const yl::yystateaction* states;
        const yl::yytokenaction* tokens;
        const yl::yynontermgoto* nontermgoto;
        int stateCount;
        int perToken;
        const char* message;
    } cases[] = {
        {"growing", emptyRule, growing, shiftEnd, toState0, 1, 0, "parser makes no progress\n"},
        {"growing, bounded by the input", emptyRule, growing, shiftEnd, toState0, 1, 2,
         "parser stack overflow (400)\n"},
        {"circling", unitRule, circling, shiftEnd, toState1, 2, 0, "parser makes no progress\n"},
        {"shifting the end", emptyRule, shifting, shiftEndAgain, toState0, 1, 0,
         "parser makes no progress\n"},
        {"shifting the end, bounded by the input", emptyRule, shifting, shiftEndAgain, toState0, 1, 8,
         "parser stack overflow (400)\n"},
    };
    for (const auto& c : cases)
    {
        TableParser parser;
        std::ostringstream messages;
        parser.yyerr = &messages;
        parser.yyreductiontab = c.reductions;
        parser.yystateactiontab = c.states;
        parser.yytokenactiontab = c.tokens;
        parser.yytokenaction_size = 1;
        parser.yystategototab = gotos;
        parser.yynontermgototab = c.nontermgoto;
        parser.yynontermgoto_size = 1;
        parser.yystate_count = c.stateCount;
        parser.yystack_size = 100;
        parser.yystack_per_token = c.perToken;
        parser.yystack_max = 1 << 16; // a runaway ends here, not in all memory
        ASSERT_TRUE(parser.yycreate(nullptr));
        EXPECT_EQ(parser.yyparse(), 1) << c.name;
        EXPECT_EQ(messages.str(), c.message) << c.name;
        EXPECT_LE(parser.yytop, 1100) << c.name;
        parser.yydestroy();
    }
}
