// Grammar keeper's preload: tables loaded on a worker and taken by the lexer and parser that
// would have loaded them, with the load's errors and trace lines given at the take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GrammarCopies.h"
#include "MVGrammarKeeper.h"
#include "MVParserTrace.h"

namespace fs = std::filesystem;
using namespace MVGrammarKeeper;

namespace
{

// The returned string serves as a grammar base, with Grammar/Calc below it. Tests that remove or
// extend files work on such a copy, each under its own tag.
std::string CopyGrammar(const std::string& name, const std::string& tag)
{
    return CopyGrammarTo(name, "preload_" + tag);
}

// These operators live in the unnamed namespace and not in yl, so argument-dependent lookup does
// not find them: they must stay above ExpectSameTable, whose comparison sees just those declared
// before it. A field left out of a comparison would let a difference in it pass unnoticed.
bool operator==(const yl::yytransition& a, const yl::yytransition& b)
{
    return a.next == b.next && a.check == b.check;
}
bool operator==(const yl::yystate& a, const yl::yystate& b)
{
    return a.def == b.def && a.base == b.base && a.match == b.match;
}
bool operator==(const yl::yyreduction& a, const yl::yyreduction& b)
{
    return a.nonterm == b.nonterm && a.length == b.length && a.action == b.action;
}
bool operator==(const yl::yytokenaction& a, const yl::yytokenaction& b)
{
    return a.check == b.check && a.type == b.type && a.action == b.action;
}
bool operator==(const yl::yystateaction& a, const yl::yystateaction& b)
{
    return a.base == b.base && a.lookahead == b.lookahead && a.type == b.type && a.action == b.action;
}
bool operator==(const yl::yynontermgoto& a, const yl::yynontermgoto& b)
{
    return a.check == b.check && a.next == b.next;
}
bool operator==(const yl::yystategoto& a, const yl::yystategoto& b)
{
    return a.base == b.base && a.def == b.def;
}

// Stops at the first differing entry and names its index. The shared pointers carry no length, so
// n must not exceed either table; both must be non-null even when n is 0.
template <class T>
void ExpectSameTable(const std::shared_ptr<T[]>& a, const std::shared_ptr<T[]>& b, int32_t n)
{
    ASSERT_TRUE(a && b);
    for (int32_t i = 0; i < n; ++i)
        ASSERT_TRUE(a[i] == b[i]) << "entry " << i;
}

// The counts are asserted before the tables are walked: a mismatch returns here, where going on
// with a.matchCount could read past the end of a shorter b.match. A failed assertion inside
// ExpectSameTable ends that call alone, and the next table is still compared.
void ExpectSameLexer(const LexerGrammar& a, const LexerGrammar& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.folder, b.folder);
    EXPECT_EQ(a.patternTool, b.patternTool);
    EXPECT_EQ(a.actions, b.actions);
    EXPECT_EQ(a.defines, b.defines);
    ASSERT_EQ(a.matchCount, b.matchCount);
    ASSERT_EQ(a.transitionCount, b.transitionCount);
    ASSERT_EQ(a.stateCount, b.stateCount);
    ASSERT_EQ(a.backupCount, b.backupCount);
    ExpectSameTable(a.match, b.match, a.matchCount);
    ExpectSameTable(a.transition, b.transition, a.transitionCount);
    ExpectSameTable(a.state, b.state, a.stateCount);
    ExpectSameTable(a.backup, b.backup, a.backupCount);
}

void ExpectSameParser(const ParserGrammar& a, const ParserGrammar& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.folder, b.folder);
    EXPECT_EQ(a.actions, b.actions);
    EXPECT_EQ(a.defines, b.defines);
    ASSERT_EQ(a.reductionCount, b.reductionCount);
    ASSERT_EQ(a.tokenactionCount, b.tokenactionCount);
    ASSERT_EQ(a.stateactionCount, b.stateactionCount);
    ASSERT_EQ(a.nontermgotoCount, b.nontermgotoCount);
    ASSERT_EQ(a.stategotoCount, b.stategotoCount);
    ExpectSameTable(a.reduction, b.reduction, a.reductionCount);
    ExpectSameTable(a.tokenaction, b.tokenaction, a.tokenactionCount);
    ExpectSameTable(a.stateaction, b.stateaction, a.stateactionCount);
    ExpectSameTable(a.nontermgoto, b.nontermgoto, a.nontermgotoCount);
    ExpectSameTable(a.stategoto, b.stategoto, a.stategotoCount);
}

// The text of what a direct load throws.
template <class Load> std::string ErrorOf(Load load)
{
    // Only CGrammarError is caught; another exception leaves the helper and fails the test. A
    // value returned by the load is dropped, so a take that answers false also yields the empty
    // text.
    try
    {
        load();
    }
    catch (const CGrammarError& e)
    {
        return e.what();
    }
    return std::string();
}

TEST(GrammarPreload, TakenTablesAreThoseOfADirectLoadAndAreTakenOnce)
{
    LexerGrammar directLexer;
    ParserGrammar directParser;
    LoadLexerGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false, directLexer);
    LoadParserGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false, directParser);

    // The takes below follow without a wait, so they have to succeed however far the worker has
    // come.
    PreloadGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false);
    LexerGrammar lexer;
    ParserGrammar parser;
    // Another name, folder or flag is not this preload's, and leaves it in place.
    EXPECT_FALSE(TakeLexerGrammar(MV_TEST_GRAMMAR_BASE, "Words", false, lexer));
    // The added slash names the same directory, yet the take must refuse it: the base is matched
    // as text, not as a path.
    EXPECT_FALSE(TakeLexerGrammar(std::string(MV_TEST_GRAMMAR_BASE) + "/", "Calc", false, lexer));
    EXPECT_FALSE(TakeLexerGrammar(MV_TEST_GRAMMAR_BASE, "Calc", true, lexer));
    ASSERT_TRUE(TakeLexerGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false, lexer));
    ASSERT_TRUE(TakeParserGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false, parser));
    ExpectSameLexer(lexer, directLexer);
    ExpectSameParser(parser, directParser);
    CheckGrammarPair(lexer, parser);

    // Taken: the next parser of that grammar loads its own.
    LexerGrammar again;
    ParserGrammar againParser;
    EXPECT_FALSE(TakeLexerGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false, again));
    EXPECT_FALSE(TakeParserGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false, againParser));

    // A later preload replaces one not taken.
    PreloadGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false);
    PreloadGrammar(MV_TEST_GRAMMAR_BASE, "Words", false);
    // There is room for one preload: starting Words discards Calc, although neither half of Calc
    // was taken.
    EXPECT_FALSE(TakeLexerGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false, again));
    ASSERT_TRUE(TakeLexerGrammar(MV_TEST_GRAMMAR_BASE, "Words", false, again));
    EXPECT_EQ(again.name, "Words");
    DropPreloadedGrammar();
    EXPECT_FALSE(TakeParserGrammar(MV_TEST_GRAMMAR_BASE, "Words", false, againParser));
}

TEST(GrammarPreload, ErrorsAreThrownAtTheTakeWithTheDirectLoadsText)
{
    const struct
    {
        const char* tag;
        const char* part;
        const char* file;
    } cases[] = {
        {"nolexer", "Lexer", "state.dat"},
        {"noparser", "Parser", "tokenaction.dat"},
        {"damagedparser", "Parser", "stategoto.dat"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tag);
        const std::string base = CopyGrammar("Calc", c.tag);
        const fs::path file = fs::path(base) / "Grammar" / "Calc" / c.part / c.file;
        // The temporary stream is closed at the end of its statement, so the added entry is
        // written out before the loads below read the file. Append mode keeps the entries already
        // there.
        if (std::string(c.tag) == "damagedparser")
            std::ofstream(file, std::ios::app) << "\"0\" \"0\"\n"; // one entry more than stateaction.dat
        else
            fs::remove(file);
        const bool lexerFails = std::string(c.part) == "Lexer";
        LexerGrammar lexer;
        ParserGrammar parser;
        // A direct load of the same damaged copy supplies the expected text, so the comparison
        // holds whatever the message contains.
        const std::string expected = lexerFails
                                         ? ErrorOf([&] { LoadLexerGrammar(base, "Calc", false, lexer); })
                                         : ErrorOf([&] { LoadParserGrammar(base, "Calc", false, parser); });
        // Without this, damage that a load tolerates would compare one empty text with another and
        // pass.
        ASSERT_FALSE(expected.empty());

        PreloadGrammar(base, "Calc", false);
        if (lexerFails)
        {
            EXPECT_EQ(ErrorOf([&] { TakeLexerGrammar(base, "Calc", false, lexer); }), expected);
            // The parser half was never loaded, as a direct load does not reach it.
            EXPECT_FALSE(TakeParserGrammar(base, "Calc", false, parser));
        }
        else
        {
            EXPECT_TRUE(TakeLexerGrammar(base, "Calc", false, lexer));
            EXPECT_EQ(ErrorOf([&] { TakeParserGrammar(base, "Calc", false, parser); }), expected);
            // The error is given once: after the throw the preload is spent and the take answers
            // false.
            EXPECT_FALSE(TakeParserGrammar(base, "Calc", false, parser));
        }
    }
}

TEST(GrammarPreload, TraceLinesOfTheLoadAreWrittenByTheTakeOnly)
{
    const std::string base = CopyGrammar("Calc", "trace");
    // The appended action names an unknown function, which the load reports as a trace line
    // without throwing.
    std::ofstream(fs::path(base) / "Grammar" / "Calc" / "Lexer" / "actions.dat", std::ios::app)
        << "999 NO_SUCH_FUNCTION x\n";
    TraceCapture trace;
    LexerGrammar direct;
    LoadLexerGrammar(base, "Calc", false, direct);
    const std::string expected = trace.text;
    ASSERT_EQ(expected, "\nUnknown function: NO_SUCH_FUNCTION");

    // A preload dropped untaken writes nothing.
    trace.text.clear();
    PreloadGrammar(base, "Calc", false);
    DropPreloadedGrammar();
    EXPECT_EQ(trace.text, "");

    PreloadGrammar(base, "Calc", false);
    LexerGrammar lexer;
    ASSERT_TRUE(TakeLexerGrammar(base, "Calc", false, lexer));
    // The text was empty before this preload, so equality shows that the lines came once and in
    // full.
    EXPECT_EQ(trace.text, expected);
    ExpectSameLexer(lexer, direct);
    // The worker's own lines stay with it: this thread's trace reaches the sink again.
    MVParserTrace::Trace("%s", "!");
    EXPECT_EQ(trace.text, expected + "!");
    // Only the lexer half was taken; the drop clears the parser half so that it does not stay
    // behind for a later test.
    DropPreloadedGrammar();
}

// A preload that is never taken is joined and freed at exit (the sanitizer tree checks the leak).
TEST(GrammarPreload, APreloadNotTakenIsLeftToTheExit)
{
    // A take or a drop added here would remove the case being tested, a preload still outstanding
    // when the test ends.
    PreloadGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false);
    SUCCEED();
}

} // namespace
