// Grammar keeper: table, defines and actions files as the grammar engine reads them, packed
// twins, missing and damaged grammars.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GrammarCopies.h"
#include "MVGrammarKeeper.h"
#include "MVPackedContainer.h"
#include "MVParserTrace.h"

namespace fs = std::filesystem;
using namespace MVGrammarKeeper;

namespace
{

// Checks how grammar folders are read, using the compiled Calc grammar and short texts handed
// straight to the file readers. Tests that need a changed grammar copy it below a temporary
// folder, alter or remove files there, and load it again; a refused grammar shows as a
// CGrammarError whose text names the file. Lexer and parser halves load separately, and a further
// check compares the two once both are in memory. Copying deletes the folder of the same tag
// first, so a tag can be reused one case after another but not by tests running at once.
std::string CopyGrammar(const std::string& name, const std::string& tag)
{
    return CopyGrammarTo(name, "keeper_" + tag);
}

// A failed read marks the test as failed but does not stop it; the caller goes on with whatever
// text there is.
std::string Read(const fs::path& p)
{
    std::string text;
    EXPECT_EQ(ReadWholeFile(p.string(), text), 0);
    return text;
}

TEST(GrammarKeeper, CompiledGrammarLoadsWithEntryCountsOfItsLines)
{
    LexerGrammar lexer;
    ParserGrammar parser;
    LoadLexerGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false, lexer);
    LoadParserGrammar(MV_TEST_GRAMMAR_BASE, "Calc", false, parser);
    // The folders are known only after loading, because the loaders fill them in. The counts are
    // then compared with the very files that were read.
    const fs::path lex = fs::path(lexer.folder), par = fs::path(parser.folder);
    EXPECT_EQ(lexer.matchCount, CountLines(Read(lex / "match.dat")));
    EXPECT_EQ(lexer.transitionCount, CountLines(Read(lex / "transition.dat")));
    EXPECT_EQ(lexer.stateCount, CountLines(Read(lex / "state.dat")));
    EXPECT_EQ(lexer.backupCount, CountLines(Read(lex / "backup.dat")));
    EXPECT_EQ(parser.reductionCount, CountLines(Read(par / "reduction.dat")));
    EXPECT_EQ(parser.tokenactionCount, CountLines(Read(par / "tokenaction.dat")));
    EXPECT_EQ(parser.stateactionCount, CountLines(Read(par / "stateaction.dat")));
    EXPECT_EQ(parser.nontermgotoCount, CountLines(Read(par / "nontermgoto.dat")));
    EXPECT_EQ(parser.stategotoCount, CountLines(Read(par / "stategoto.dat")));
    EXPECT_EQ(lexer.defines.at("INITIAL"), 0);
    // These numbers, and the rule action below, belong to the compiled Calc grammar; a change
    // there that renumbers states, tokens or rules has to be carried over here.
    EXPECT_EQ(lexer.defines.at("SS_GENERAL"), 2);
    EXPECT_EQ(parser.defines.at("TNUM"), 257);
    EXPECT_EQ(parser.actions.at(5).at("CREATE_NODE_WITH_ERROR#0"),
              (std::vector<std::string>{"stmt", "2", "0"}));
    // Every generated file ends its lines with LF and has no blank line.
    for (const auto& dir : {lex, par})
        for (const auto& f : fs::directory_iterator(dir))
        {
            const std::string text = Read(f.path());
            EXPECT_EQ(text.back(), '\n') << f.path();
            EXPECT_EQ(text.find("\n\n"), std::string::npos) << f.path();
            EXPECT_EQ(text.find('\r'), std::string::npos) << f.path();
        }
}

TEST(GrammarKeeper, PlainFileWinsOverItsPackedTwinWhichIsTheFallback)
{
    const std::string base = CopyGrammar("Calc", "twin");
    const fs::path lex = fs::path(base) / "Grammar" / "Calc" / "Lexer";
    const std::string state = Read(lex / "state.dat");
    // A packed twin holding a different (shorter) table.
    std::ofstream(lex / "state.dat_", std::ios::binary)
        << MVPacked::PackResource(state.substr(0, state.find('\n') + 1));
    LexerGrammar g;
    LoadLexerGrammar(base, "Calc", false, g);
    // The twin holds only the first line of the table, so the full count proves that the plain
    // file was read.
    EXPECT_EQ(g.stateCount, CountLines(state));

    // Only packed files: the same tables as the plain ones.
    for (const auto& f : fs::directory_iterator(lex))
        if (f.path().extension() == ".dat")
        {
            // Opening for writing truncates, so the one-line twin from above is replaced by a full
            // one. The new name has the extension ".dat_", so the running directory loop skips it
            // even if it comes across it.
            std::ofstream(f.path().string() + "_", std::ios::binary)
                << MVPacked::PackResource(Read(f.path()));
            // The plain file must go, or it would still win and the packed one would not be
            // tested.
            fs::remove(f.path());
        }
    LexerGrammar packed;
    LoadLexerGrammar(base, "Calc", false, packed);
    EXPECT_EQ(packed.stateCount, g.stateCount);
    EXPECT_EQ(packed.transitionCount, g.transitionCount);
    EXPECT_EQ(packed.actions, g.actions);
}

TEST(GrammarKeeper, MissingAndDamagedFilesAreReported)
{
    const std::string base = CopyGrammar("Calc", "missing");
    const fs::path par = fs::path(base) / "Grammar" / "Calc" / "Parser";
    ParserGrammar g;
    fs::remove(par / "stateaction.dat");
    try
    {
        LoadParserGrammar(base, "Calc", false, g);
        // FAIL records the failure and returns from the test; the catch below is not involved.
        FAIL() << "no error";
    }
    catch (const CGrammarError& e)
    {
        // The message names the packed twin, not the plain file, because the twin is the last
        // place looked at.
        EXPECT_EQ(std::string(e.what()),
                  "\nMVParser ERROR: File not found: " + (par / "stateaction.dat_").string());
    }
    // A packed twin that does not unpack.
    std::ofstream(par / "stateaction.dat_", std::ios::binary) << "40.0.garbage";
    EXPECT_THROW(LoadParserGrammar(base, "Calc", false, g), CGrammarError);

    // Tables whose indexes lead nowhere.
    const std::string lexBase = CopyGrammar("Calc", "damaged");
    const fs::path lex = fs::path(lexBase) / "Grammar" / "Calc" / "Lexer";
    // Append mode keeps the valid entries, so the added line is the only fault. The temporary
    // stream closes at the end of the statement, before the loader opens the file.
    std::ofstream(lex / "transition.dat", std::ios::app) << "\"99999\" \"1\"\n";
    LexerGrammar lg;
    try
    {
        LoadLexerGrammar(lexBase, "Calc", false, lg);
        FAIL() << "no error";
    }
    catch (const CGrammarError& e)
    {
        EXPECT_NE(std::string(e.what()).find("Damaged grammar"), std::string::npos) << e.what();
    }
}

TEST(GrammarKeeper, DamagedFoldersAreRefusedWithFileAndLine)
{
    // Gives the number of a line appended to the text: a file of 10 lines answers "11".
    const auto lines = [](const std::string& t) { return std::to_string(CountLines(t) + 1); };
    const struct
    {
        const char* name;
        const char* file; // below Grammar/Calc
        std::function<std::string(const std::string&)> damage;
        // Takes the intact text, since line numbers are worked out from its line count.
        std::function<std::string(const std::string&)> expected; // from the file's text
    } cases[] = {
        {"start state out of range", "Lexer/defines.dat",
         [](const std::string& t) { return t + "SS_BAD 9999\n"; },
         [&](const std::string& t)
         { return "Lexer/defines.dat line " + lines(t) + ": start state SS_BAD = 9999"; }},
        {"action begins a missing state", "Lexer/actions.dat",
         [](const std::string& t) { return t + "99 BEGIN 5000\n"; },
         [&](const std::string& t) { return "Lexer/actions.dat line " + lines(t) + ": action 99 begins"; }},
        {"parser action begins an unnamed state", "Parser/actions.dat",
         [](const std::string& t) { return t + "99 yylexerptr->yybegin SS_NOPE\n"; },
         [&](const std::string& t) { return "Parser/actions.dat line " + lines(t) + ": action 99 begins"; }},
        {"parser action begins a state the lexer lacks", "Parser/actions.dat",
         [](const std::string& t) { return t + "99 yylexerptr->yybegin TNUM\n"; },
         [&](const std::string& t)
         { return "Parser/actions.dat line " + lines(t) + ": action 99 begins start state TNUM = 257"; }},
        {"missing goto row", "Parser/stategoto.dat",
         [](const std::string& t) { return t.substr(0, t.rfind('\n', t.size() - 2) + 1); },
         [](const std::string& t)
         { return "Parser/stategoto.dat line " + std::to_string(CountLines(t)) + ": the table has"; }},
        {"truncated state table", "Lexer/state.dat",
         [](const std::string& t) { return t.substr(0, t.find('\n', t.find('\n') + 1) + 1) + "\"0\" \"0"; },
         [](const std::string&) { return "Lexer/state.dat line "; }},
        {"shift to no state", "Parser/tokenaction.dat",
         [](const std::string& t) { return "\"0\" \"0\" \"99999\"\n" + t.substr(t.find('\n') + 1); },
         [](const std::string&) { return "Parser/tokenaction.dat line 1: shifts to state 99999"; }},
        {"default action in the token table", "Parser/tokenaction.dat",
         [](const std::string& t) { return "\"0\" \"4\" \"1\"\n" + t.substr(t.find('\n') + 1); },
         [](const std::string&) { return "Parser/tokenaction.dat line 1: a default action belongs"; }},
        {"reduction by no rule", "Parser/tokenaction.dat",
         [](const std::string& t) { return "\"0\" \"1\" \"99999\"\n" + t.substr(t.find('\n') + 1); },
         [](const std::string&) { return "Parser/tokenaction.dat line 1: reduces by rule 99999"; }},
        {"unknown action type", "Parser/tokenaction.dat",
         [](const std::string& t) { return "\"0\" \"7\" \"0\"\n" + t.substr(t.find('\n') + 1); },
         [](const std::string&) { return "Parser/tokenaction.dat line 1: unknown action type 7"; }},
        {"state default to no state", "Parser/stateaction.dat",
         [](const std::string& t) { return "\"0\" \"1\" \"4\" \"99999\"\n" + t.substr(t.find('\n') + 1); },
         [](const std::string&) { return "Parser/stateaction.dat line 1: continues in state 99999"; }},
        {"reduction without its action", "Parser/reduction.dat",
         [](const std::string& t) { return t + "\"1\" \"1\" \"999\"\n"; },
         [&](const std::string& t)
         { return "Parser/reduction.dat line " + lines(t) + ": names action 999"; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases use the same tag, so each starts from a fresh copy and the fault of the
        // previous case is gone.
        const std::string base = CopyGrammar("Calc", "damage");
        const fs::path file = fs::path(base) / "Grammar" / "Calc" / c.file;
        // Read before the file is overwritten, as both the damage and the expected message start
        // from this text.
        const std::string text = Read(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.damage(text);
        LexerGrammar lexer;
        ParserGrammar parser;
        try
        {
            LoadLexerGrammar(base, "Calc", false, lexer);
            LoadParserGrammar(base, "Calc", false, parser);
            // A parser action that begins a start state can be judged only against the lexer's
            // states. TNUM, for example, is a name the parser's defines know, but its value 257 is
            // no state of this lexer. The cases do not fix which of the three calls throws.
            CheckGrammarPair(lexer, parser);
            // Unlike FAIL, this does not return, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        }
        catch (const CGrammarError& e)
        {
            const std::string message = e.what();
            // The prefix is compared from position 0 and includes the base folder, so the message
            // has to give the full path of the damaged file.
            EXPECT_EQ(message.rfind("\nMVParser ERROR: Damaged grammar: " + base + "/Grammar/Calc/", 0), 0u)
                << message;
            EXPECT_NE(message.find(c.expected(text)), std::string::npos) << message;
        }
    }

    // A packed file whose content is not of its declared size.
    const std::string base = CopyGrammar("Calc", "damage");
    const fs::path state = fs::path(base) / "Grammar" / "Calc" / "Lexer" / "state.dat";
    const std::string packed = MVPacked::PackResource(Read(state));
    const size_t dot = packed.find('.');
    // The digits before the first dot are the declared size. Only they change, so a header of
    // "40." becomes "47." while the content stays as packed.
    std::ofstream(state.string() + "_", std::ios::binary)
        << std::to_string(std::stoul(packed.substr(0, dot)) + 7) + packed.substr(dot);
    // Without this the plain table would be loaded and the damaged twin never opened.
    fs::remove(state);
    LexerGrammar lexer;
    try
    {
        LoadLexerGrammar(base, "Calc", false, lexer);
        ADD_FAILURE() << "loaded";
    }
    catch (const CGrammarError& e)
    {
        EXPECT_NE(std::string(e.what()).find("Damaged packed file: " + state.string() + "_ (declared size"),
                  std::string::npos)
            << e.what();
    }
}

TEST(GrammarKeeper, GrammarFolderFollowsThePatternToolFlag)
{
    // The flag changes only the top folder, from "Grammar" to "Grammar.CR". An empty base, as in
    // the last check, means the folder of the running executable.
    EXPECT_EQ(GetGrammarFolder("/p", "Ansi", false, "Lexer"), "/p/Grammar/Ansi/Lexer");
    EXPECT_EQ(GetGrammarFolder("/p", "Ansi", true, "Parser"), "/p/Grammar.CR/Ansi/Parser");
    EXPECT_EQ(GetGrammarFolder("", "X", false, "Lexer"), GetExecutableDir() + "/Grammar/X/Lexer");
}

TEST(GrammarKeeper, TableFilesFieldByField)
{
    int32_t count = 0;
    // The last line without LF is not an entry; fields missing give 0; text before the first quote is
    // ignored.
    auto states =
        GetTableFromFile<yl::yystate>("state", "\"1\" \"2\"\nx \"-3\" \" 4\" \"5\" \"6\"\n\"7\"", count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(states[0].def, 1);
    EXPECT_EQ(states[0].base, 2);
    // The first line has only two values, so the third field falls back to 0.
    EXPECT_EQ(states[0].match, 0);
    EXPECT_EQ(states[1].def, -3);
    EXPECT_EQ(states[1].base, 4);
    // The fourth value on this line, "6", turns up in none of the three fields.
    EXPECT_EQ(states[1].match, 5);
    // Quotes side by side, two blanks, a CR: read as the general rules read them.
    states =
        GetTableFromFile<yl::yystate>("state", "\"5\"\"6\" \"7\"\n\"-8\" \"9\"  \"10\"\n\"11\"\r\n", count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(states[0].def, 5);
    EXPECT_EQ(states[0].base, 6);
    EXPECT_EQ(states[0].match, 7);
    EXPECT_EQ(states[1].def, -8);
    EXPECT_EQ(states[1].base, 9);
    EXPECT_EQ(states[1].match, 10);
    EXPECT_EQ(states[2].def, 11);
    EXPECT_EQ(states[2].base, 0);
    // A blank after the last field, a zero byte in a line, a number longer than nine digits.
    states = GetTableFromFile<yl::yystate>(
        "state", std::string("\"12\" \"13\" \n\"1\0\" \"2\"\n\"1234567890\" \"3\"\n", 37), count);
    // The length of 37 is the sum of the three lines, 11 + 9 + 17. Without it the string would end
    // at the zero byte, after 13 characters, and the later entries would be lost.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(states[0].def, 12);
    EXPECT_EQ(states[0].base, 13);
    // The number ends at the zero byte, but the line does not: the field after it is still read as
    // 2.
    EXPECT_EQ(states[1].def, 1);
    EXPECT_EQ(states[1].base, 2);
    EXPECT_EQ(states[2].def, 1234567890);
    EXPECT_EQ(states[2].base, 3);
    auto actions = GetTableFromFile<yl::yystateaction>("stateaction", "\"-4\" \"1\" \"258\" \"12\"\n", count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(actions[0].base, -4);
    // 258 is 256 + 2, so 2 remains.
    EXPECT_EQ(actions[0].type, 2); // a byte field keeps the low 8 bits
    EXPECT_EQ(actions[0].action, 12);
    EXPECT_EQ(GetTableFieldCount("stateaction"), 4);
    // An unknown table name answers 0 fields instead of raising an error.
    EXPECT_EQ(GetTableFieldCount("nothing"), 0);
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and a field without digits gives 0. Values out of range are clamped rather than wrapped:
// 2147483648, one past the maximum, gives the maximum and not a negative number.
TEST(GrammarKeeper, TableNumbersReadAsStrtollReadsThemSaturatedTo32Bits)
{
    struct Case
    {
        const char* field;
        int32_t value;
    } cases[] = {
        {"123456789", 123456789},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"-2147483649", INT32_MIN},
        {"+5", 5},
        {" 9", 9},
        {"12x", 12},
        {"x12", 0},
        {"", 0},
        {"-", 0},
    };
    for (const Case& c : cases)
    {
        int32_t count = 0;
        // An entry of this table is a single number, so the element type is a plain integer and
        // not a struct.
        auto table = GetTableFromFile<int32_t>("match", "\"" + std::string(c.field) + "\"\n", count);
        ASSERT_EQ(count, 1) << c.field;
        EXPECT_EQ(table[0], c.value) << c.field;
    }
}

TEST(GrammarKeeper, DefinesFile)
{
    DefinesMap d;
    CreateDefinesMap("INITIAL 0\n  T_SELECT 300\nSS_X   -2\r\nT_SELECT 301\n", d);
    EXPECT_EQ(d.at("INITIAL"), 0);
    // The name is defined twice, as 300 and then 301, and the later line wins.
    EXPECT_EQ(d.at("T_SELECT"), 301);
    EXPECT_EQ(d.at("SS_X"), -2);
    EXPECT_EQ(LookupDefine(d, "T_MISSING"), 0);
    // Looking up a missing name inserts it with the value 0, so the map grows and the name can no
    // longer be told from one defined as 0. Code that must detect a missing name has to test for
    // it before the lookup.
    EXPECT_EQ(d.count("T_MISSING"), 1u);
}

TEST(GrammarKeeper, ActionsFile)
{
    ActionsMap a;
    CreateActionsMap("17 \n"
                     "18\n"
                     "19 TOKEN_ACTION _SEMI BEGIN SS_X\n"
                     "5 TOKEN_ACTION _A TOKEN_ACTION _B\n"
                     "6 BEGIN 2 strtmp.Format \"%d \" - yyleng\n"
                     "7 CODE_ACTION 1 A B\n",
                     a);
    // A number without any function still gets an entry, so looking up that action succeeds. Its
    // key carries no "#" suffix.
    EXPECT_EQ(a.at(17), (ActionFunctions{{"NULL_ACTION", {}}}));
    EXPECT_EQ(a.at(18), (ActionFunctions{{"NULL_ACTION", {}}}));
    // The number after "#" counts earlier uses of the same function in the line, not its place
    // among all functions. Both are 0 here, while the second TOKEN_ACTION of action 5 gets 1.
    EXPECT_EQ(a.at(19), (ActionFunctions{{"BEGIN#0", {"SS_X"}}, {"TOKEN_ACTION#0", {"_SEMI"}}}));
    EXPECT_EQ(a.at(5), (ActionFunctions{{"TOKEN_ACTION#0", {"_A"}}, {"TOKEN_ACTION#1", {"_B"}}}));
    // The quoted format is one argument and keeps its trailing blank, and the lone "-" is dropped.
    EXPECT_EQ(a.at(6), (ActionFunctions{{"BEGIN#0", {"2"}}, {"strtmp.Format#0", {"%d ", "yyleng"}}}));
    EXPECT_EQ(a.at(7), (ActionFunctions{{"CODE_ACTION#0", {"1", "A", "B"}}}));
    // The count is an upper limit: action 6 passes only two arguments to this function and is
    // accepted.
    EXPECT_EQ(GetActionArgumentCount("strtmp.Format"), 8);
    EXPECT_EQ(GetActionArgumentCount("FOO"), -1);
}

TEST(GrammarKeeper, UnknownFunctionStopsReading)
{
    // Must exist before the call, since it collects only what is traced during its lifetime; its
    // destructor removes the sink again.
    TraceCapture trace;
    ActionsMap a;
    CreateActionsMap("1 TOKEN_ACTION A\n2 EMPTY x FOO y\n3 TOKEN_ACTION B\n", a);
    EXPECT_EQ(trace.text, "\nUnknown function: FOO");
    // Action 2 is dropped whole, although EMPTY precedes the unknown name, and action 3 is not
    // reached. No exception is thrown, so the trace line and the short map are the only signs.
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(a.count(1), 1u);
}

TEST(GrammarKeeper, GrammarDbmsIds)
{
    EXPECT_EQ(GetGrammarDbmsId("Ansi"), 11);
    EXPECT_EQ(GetGrammarDbmsId("Common"), 40);
    EXPECT_EQ(GetGrammarDbmsId("EnterpriseDBPPAS"), 8);
    // Created after the valid lookups, so the captured text comes from the failing one alone.
    TraceCapture trace;
    // Names are matched by case: "Ansi" gives 11, while "ansi" counts as unknown, is traced and
    // falls back to 36.
    EXPECT_EQ(GetGrammarDbmsId("ansi"), 36);
    EXPECT_EQ(trace.text, "\nError in GrammarParserLib: Unknown parser name\n");
}

} // namespace
