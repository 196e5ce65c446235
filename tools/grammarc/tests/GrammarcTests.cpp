// grammarc diagnostics: conflicts, unreachable rules, lexer rules and action functions that
// never run, and the errors that stop it writing tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{

// Holds the result of one grammarc run. The status is the raw value from pclose, not a decoded
// exit code, so the tests compare it with zero and nothing finer. The output mixes standard output
// and standard error.
struct CompileRun
{
    int status;
    std::string output;
};

// Writes the grammar to g.mvg in a folder named after the case, runs the built grammarc on it
// through the shell and collects what it prints. Tables land in "out" beside the grammar, where
// the tests look for them.
CompileRun Compile(const std::string& name, const std::string& grammar, const std::string& flags = "")
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "grammarc" / name;
    // Clearing the folder first matters: the tests take the existence of "out" as proof that this
    // run wrote something, and a folder left by an earlier run would spoil that.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before grammarc opens it.
    std::ofstream(dir / "g.mvg") << grammar;
    // The shell splits this line into words, so case names must hold no spaces or shell
    // characters. The final redirection brings the diagnostics into the pipe.
    const std::string cmd = std::string(MV_BIN_DIR) + "/grammarc " + flags + " " + (dir / "g.mvg").string() +
                            " " + (dir / "out").string() + " 2>&1";
    CompileRun run{0, {}};
    FILE* pipe = popen(cmd.c_str(), "r");
    std::array<char, 512> buf;
    size_t n;
    // Reads until the program closes its end, so that pclose does not wait for a child stuck on a
    // full pipe.
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        run.output.append(buf.data(), n);
    run.status = pclose(pipe);
    return run;
}

// A lexer section that makes NUM and PLUS tokens. It takes up the first three lines of the file,
// and a grammar that appends its parser section declares both tokens there.
const char* kLexer = "%lexer\n[0-9]+ TOKEN_ACTION NUM\n\"+\" TOKEN_ACTION PLUS\n";

// Table of small grammars, each aimed at one diagnostic. In "sr", for instance, once e PLUS e has
// been read and another PLUS follows, the parser could either reduce or shift; that is a warning
// and the tables are still written. "sr_expect" announces two such conflicts where there is one,
// and that is an error.
TEST(Grammarc, ReportsWhatTheTablesCannotExpress)
{
    const struct
    {
        // Names the case in failure messages and also its working folder, so it must be unique
        // within this file if the outputs are to be kept apart.
        const char* name;
        std::string grammar;
        // True when the run must exit with zero and leave an output folder, which includes
        // grammars that draw warnings.
        bool ok;
        const char* message;
    } cases[] = {
        {"sr", std::string(kLexer) + "%parser\n%token NUM PLUS\ne : e PLUS e | NUM ;\n", true,
         "shift/reduce conflict on PLUS"},
        {"sr_prec", std::string(kLexer) + "%parser\n%token NUM PLUS\n%left PLUS\ne : e PLUS e | NUM ;\n",
         true, ""},
        {"sr_expect", std::string(kLexer) + "%parser\n%token NUM PLUS\n%expect 2\ne : e PLUS e | NUM ;\n",
         false, "expected 2 shift/reduce conflict(s), found 1"},
        {"rr", std::string(kLexer) + "%parser\n%token NUM PLUS\ns : a | b ;\na : NUM ;\nb : NUM ;\n", true,
         "reduce/reduce conflict"},
        {"unreachable", std::string(kLexer) + "%parser\n%token NUM PLUS\ns : NUM ;\nx : PLUS ;\n", true,
         "non-terminal x is unreachable from s"},
        {"shadowed",
         "%lexer\n[a-z]+ TOKEN_ACTION ID\nselect TOKEN_ACTION SEL\n%parser\n%token ID SEL\ns : ID | SEL ;\n",
         true, "g.mvg:3: warning: this rule can never be matched"},
        {"order", "%states SS_X\n%lexer\na TOKEN_ACTION A BEGIN SS_X\n%parser\n%token A\ns : A ;\n", true,
         "run in the order BEGIN, TOKEN_ACTION, not as written"},
        {"never_runs", "%lexer\na TOKEN_ACTION A TOKEN_ACTION B\n%parser\n%token A B\ns : A | B ;\n", true,
         "function TOKEN_ACTION never runs"},
        {"unknown_function", "%lexer\na TOKEN_ACTION A\n%parser\n%token A\ns : A => MAKE_NODE s 1\n;\n",
         false, "unknown action function MAKE_NODE"},
        {"undeclared_token", "%lexer\na TOKEN_ACTION B\n%parser\n%token A\ns : A ;\n", false,
         "token B is not declared"},
        {"error_rule", "%lexer\na TOKEN_ACTION A\n%parser\n%token A\ns : A | error A => CREATE_NODE s 2\n;\n",
         false, "must leave it out with CREATE_NODE_WITH_ERROR"},
        {"empty_passthrough", "%lexer\na TOKEN_ACTION A\n%parser\n%token A\ns : A o ;\no : => -\n | A ;\n",
         false, "pass-through action needs a rule of one symbol"},
        {"too_many_values", "%lexer\na TOKEN_ACTION A\n%parser\n%token A\ns : A => CREATE_NODE s 2\n;\n",
         false, "takes at most the rule's 1 values"},
        {"bad_pattern", "%lexer\n[a-z TOKEN_ACTION A\n%parser\n%token A\ns : A ;\n", false, "bad pattern"},
        {"undefined_symbol", "%lexer\na TOKEN_ACTION A\n%parser\n%token A\ns : A t ;\n", false,
         "undefined symbol t"},
        {"trailing_empty_head", "%lexer\n[a-z]*/\";\" TOKEN_ACTION A\n%parser\n%token A\ns : A ;\n", false,
         "g.mvg:2: error: the text before the trailing context can be empty"},
        {"unknown_state", "%lexer\n<SS_Q>a TOKEN_ACTION A\n%parser\n%token A\ns : A ;\n", false,
         "undeclared start state SS_Q"},
        {"until_empty", "%lexer\n\"<\"~\"\" TOKEN_ACTION A\n%parser\n%token A\ns : A ;\n", false,
         "bad pattern: ~ needs a text"},
        {"until_unterminated", "%lexer\n\"<\"~\">> TOKEN_ACTION A\n%parser\n%token A\ns : A ;\n", false,
         "bad pattern: unterminated string"},
        // Every text "<", no ">" and ">>" is a text up to its first ">>": the second rule is never
        // matched.
        {"until_first_close",
         "%lexer\n\"<\"~\">>\" TOKEN_ACTION A\n\"<\"[^>]*\">>\" TOKEN_ACTION A\n%parser\n%token A\ns : A ;\n",
         true, "g.mvg:3: warning: this rule can never be matched"},
    };
    for (const auto& c : cases)
    {
        const CompileRun run = Compile(c.name, c.grammar);
        // The comparisons are EXPECT, not ASSERT, so one failing case does not keep the rest of
        // the table from running.
        EXPECT_EQ(run.status == 0, c.ok) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
        // An error must leave no "out" folder at all, which holds because grammarc creates its
        // folders after the error check.
        const bool written = std::filesystem::exists(std::filesystem::path(::testing::TempDir()) /
                                                     "grammarc" / c.name / "out");
        EXPECT_EQ(written, c.ok) << c.name;
    }
}

// Uses the same grammar as the "sr" case above, which succeeds without the flag, so a non-zero
// status here comes from the conflict warning being made fatal.
TEST(Grammarc, WarningsFailWithWerror)
{
    EXPECT_NE(Compile("werror", std::string(kLexer) + "%parser\n%token NUM PLUS\ne : e PLUS e | NUM ;\n",
                      "--werror")
                  .status,
              0);
}

// The two lexers differ in whether they cover every character themselves: the first matches just
// "a", the second also has a rule for any character or newline. Both parser sections are the same.
TEST(Grammarc, CatchAllRuleIsAddedWithoutWarnings)
{
    // Whether the grammar has a rule for every character of its own or not, the added rule that
    // turns unmatched characters into tokens warns about nothing.
    for (const char* lexer : {"a TOKEN_ACTION A\n", "a TOKEN_ACTION A\n(.|\\n) TOKEN_ACTION OTHER\n"})
    {
        // With --werror, any warning would turn into a non-zero status, so checking the status is
        // enough to prove there was none. Both passes share one folder, which Compile empties each
        // time.
        const CompileRun run = Compile(
            "catch_all", std::string("%lexer\n") + lexer + "%parser\n%token A OTHER\ns : A | OTHER ;\n",
            "--werror");
        EXPECT_EQ(run.status, 0) << lexer << run.output;
        const auto defines = std::filesystem::path(::testing::TempDir()) / "grammarc" / "catch_all" / "out" /
                             "Parser" / "defines.dat";
        std::ifstream in(defines);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The newline in the searched text closes the number, so a longer number that begins with
        // 259 would not match.
        EXPECT_NE(text.find("T_UNMATCHED 259\n"), std::string::npos) << text;
    }
}

// Covers the numbering of start states, the node actions filled in for rules without one, and the
// place of an end-of-input action in the lexer tables.
TEST(Grammarc, StartStatesAndDefaultActions)
{
    const CompileRun run =
        Compile("defaults", "%states SS_GENERAL SS_COMMENT\n%inclusive SS_I\n%lexer\n"
                            "<SS_GENERAL>a TOKEN_ACTION A\n<<EOF>> TOKEN_ACTION A\n%parser\n%token A\n"
                            "s : A o ;\no : | o A ;\n");
    // An ASSERT, since the files read below exist only after a successful run.
    ASSERT_EQ(run.status, 0) << run.output;
    const auto out = std::filesystem::path(::testing::TempDir()) / "grammarc" / "defaults" / "out";
    std::ifstream defs(out / "Lexer" / "defines.dat");
    std::string text((std::istreambuf_iterator<char>(defs)), std::istreambuf_iterator<char>());
    // Lines are sorted by name, while the numbers follow the declarations: SS_GENERAL 2,
    // SS_COMMENT 4, then the inclusive SS_I 6, each two above the one before.
    EXPECT_EQ(text, "INITIAL 0\nSS_COMMENT 4\nSS_GENERAL 2\nSS_I 6\n");
    std::ifstream acts(out / "Parser" / "actions.dat");
    std::string actions((std::istreambuf_iterator<char>(acts)), std::istreambuf_iterator<char>());
    // None of the three rules has an action, so these are the defaults: "A o" takes two values,
    // the empty alternative of o becomes EMPTY, and "o A" takes two again.
    EXPECT_EQ(actions, "1 CREATE_NODE s 2\n2 EMPTY o\n3 CREATE_NODE o 2\n");
    // The end-of-input action sits in the match field of INITIAL's two first states (1 and 2).
    std::ifstream st(out / "Lexer" / "state.dat");
    std::string line;
    std::vector<std::string> states;
    while (std::getline(st, line))
        states.push_back(line);
    // Guards the indexing of states[1] and states[2] below; a shorter file ends the test here.
    ASSERT_GT(states.size(), 3u);
    // Searching from the last space limits the match to the row's last column. The expected value
    // is 2 because the end-of-input rule is the second lexer rule, and the quotes keep 12 or 20
    // from matching.
    EXPECT_NE(states[1].find("\"2\"", states[1].rfind(' ')), std::string::npos) << states[1];
    EXPECT_NE(states[2].find("\"2\"", states[2].rfind(' ')), std::string::npos) << states[2];
}

} // namespace
