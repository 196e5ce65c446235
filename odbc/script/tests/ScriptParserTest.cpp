/*
 * Feeds script text to the parser and checks what comes back: the message in the log when Prepare
 * must fail, a plain true when it must succeed, or the column names it collected. The failing
 * cases go through one helper that builds a small table cache, captures the global log, runs
 * Prepare and hands back the printed text. Each script gets its own cache and parser, so nothing
 * carries over from one case to the next. Two further tests load the parser harder, with scripts
 * nested thousands of levels deep and with a folder of saved inputs that are prepared and, where
 * that works, executed.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ScriptTestSupport.h"

namespace
{
// The error cases depend on these names: t has columns A, b and C with A passed as its index key,
// and u has only X. A script that uses a.Z or table nosuch therefore fails on the name and not on
// its syntax.
CachedSystemTables SmallCache()
{
    CachedSystemTables cache;
    cache["t"] = TableFromCsv("t", "A,b,C\n1,x,NULL\n2,y,z\n", {"A"});
    cache["u"] = TableFromCsv("u", "X\n1\n", {});
    return cache;
}

// The capture has to exist before Prepare runs, because it installs the global log that receives
// the message. It also owns that text, so the result is returned as a copy that outlives it. The
// failure is expected here, and callers need to check only the message.
std::string PrepareLog(const std::string& script)
{
    CachedSystemTables cache = SmallCache();
    CScriptLogCapture log;
    CScriptParser parser;
    EXPECT_FALSE(parser.Prepare(script, &cache)) << script;
    return log.Printed();
}

struct ErrorCase
{
    const char* script;
    // Matched as the start of the text after "failed: ", so a case may stop early and leave out
    // the rest of the message.
    const char* message;
};
} // namespace

TEST(ScriptParser, ScannerErrorsGiveTheirMessageAndWhereScanningStopped)
{
    // Several cases sit one character away from a valid script. "=-1" is read as the single
    // operator "=-", while "= -1" is accepted further down. Hexadecimal digits must be upper case:
    // 0x1f stops at the f, while 0xFF passes. The case with %1 and %2 checks that script text
    // reaches the log unchanged, even though it holds characters that a printf format would
    // interpret.
    const ErrorCase cases[] = {
        {"foreach a in t # x", "Unexpected character '#': '# x'"},
        {"foreach a in t\r{}", "Unexpected character '\r'"},
        {"foreach a in t where a.A = 12ab {}", "Unexpected character 'a'"},
        {"foreach a in t where a.A = 'x'y {}", "Unexpected character 'y'"},
        {"foreach a in t { output a.A & 0x1f as M }", "Unexpected character 'f'"},
        {"foreach a in t where a.A %1 '%2' {}", "Unexpected character '%': '%1 '%2' {}'"},
        {"foreach a in t where a.A =-1 {}", "Unexpected operator '=-'"},
        {"foreach a in t where a.A >< 1 {}", "Unexpected operator '><'"},
        {"foreach a in t { output a.A && 0x1 as M }", "Unexpected operator '&&'"},
        {"foreach a in t where a.A = 'open {}", "Unexpected end of the script"},
    };
    for (const ErrorCase& c : cases)
    {
        const std::string log = PrepareLog(c.script);
        // The phase name is part of the search, so the right message from the wrong phase still
        // fails the case.
        EXPECT_NE(log.find(std::string("\n\nCScriptParser::Prepare(scanner) failed: ") + c.message),
                  std::string::npos)
            << c.script << "\n"
            << log;
    }
}

TEST(ScriptParser, ParseErrorsGiveTheirMessage)
{
    // An empty token '' in a message means the script ended where more was needed. Table nosuch is
    // reported here because a column of it is used; "foreach a in nosuch {}" prepares without
    // error. A condition ends after a group in parentheses, so "(a.A = 1) and ..." fails at 'and',
    // while "a.A = 1 and (...)" is accepted. The range cases sit just past the limits: 2147483648
    // is one more than the largest signed 32-bit value, and 0x100000000 needs 33 bits. The number
    // of twenty nines does not fit 64 bits either.
    const ErrorCase cases[] = {
        {"output 1 as X", "Unexpected token: 'output', expected: 'order'"},
        {"order x", "Unexpected token: 'x', expected: 'by'"},
        {"foreach 'a' in t {}", "Unexpected token: 'a', expected: <identifier>"},
        {"foreach a in 'tab' {}", "Unexpected token: 'tab', expected: <identifier>"},
        {"foreach a in t { output a.A as 'X' }", "Unexpected token: 'X', expected: <identifier>"},
        {"order by 1", "Unexpected token: '1', expected: <identifier>"},
        {"order by A B", "Unexpected token: 'B', expected: ','"},
        {"foreach a on t {}", "Unexpected token: 'on', expected: 'in'"},
        {"foreach a in t { output b.A as X }", "Undeclared table alias: 'b'"},
        {"foreach a in t { output a A as X }", "Unexpected token: 'A', expected: '.'"},
        {"foreach a in nosuch { output a.A as X }", "System table 'nosuch' not found"},
        {"foreach a in nosuch where key a.A = 1 {}", "System table 'nosuch' not found"},
        {"foreach a in t { output a.Z as X }", "Column 'Z' of system table 't' not found"},
        {"foreach a in t where key a.A < 1 {}", "Unexpected token: '<', expected: '='"},
        {"foreach a in t where exists foreach b in u {}", "Unexpected token: 'foreach', expected: '('"},
        {"foreach a in t where a.A in 1 {}", "Unexpected token: '1', expected: '('"},
        {"foreach a in t where (a.A = 1 {}", "Unexpected token: '{', expected: ')'"},
        {"foreach a in t where exists (foreach b in u {}", "Unexpected token: '{', expected: ')'"},
        {"foreach a in t { output (foreach b in u return b.X as X }",
         "Unexpected token: 'as', expected: ')'"},
        {"foreach a in t where a.A where 1 {}", "Unexpected token: 'where', expected: 'in' or 'like'"},
        {"foreach a in t where a.A not = 1 {}", "Unexpected token: '=', expected: 'in' or 'like'"},
        {"foreach a in t where a.A 1 {}", "Unexpected token: '1', expected: <logical operation>"},
        {"foreach a in t where a.A + 1 & 2 {}", "Unexpected token: '&', expected: <logical operation>"},
        {"foreach a in t where a.A like 1 {}", "Unexpected token: '1', expected: <regex>"},
        {"foreach a in t where { output a.A as X }", "Unexpected token: '{', expected: <constant>"},
        {"foreach a in t where a.A in (1, x) {}", "Unexpected token: 'x', expected: <constant>"},
        {"foreach a in t { case a.A when a.b then output 1 as X }",
         "Unexpected token: 'a', expected: <constant>"},
        {"foreach a in t { output where as X }", "Unexpected token: 'where', expected: <function>"},
        {"foreach a in t { output trim a.A as X }", "Unexpected token: 'a', expected: ("},
        {"foreach a in t { output substr(a.A 1, 2) as X }", "Unexpected token: '1', expected: ,"},
        {"foreach a in t { output trim(a.A, 1) as X }", "Unexpected token: ',', expected: )"},
        {"foreach a in t { else }", "Unexpected token: 'else', expected: <operation>"},
        {"foreach a in t where (a.A = 1) and a.b = 'x' {}", "Unexpected token: 'and', expected: <operation>"},
        {"foreach a in t { case when a.A = 1 output 1 as X }",
         "Unexpected token: 'output', expected: 'then'"},
        {"foreach a in t { output a.A X }", "Unexpected token: 'X', expected: 'as'"},
        // The two shipped DB2 entries that fail: "where" directly before the body, and an order
        // clause that names columns with their alias.
        {"foreach sc in t where { output sc.A as A }", "Unexpected token: '{', expected: <constant>"},
        {"foreach sc in t { output sc.A as A } order by sc.A", "Unexpected token: '.', expected: ','"},
        // A script cut short never reads past its last token.
        {"foreach a in", "Unexpected token: '', expected: <identifier>"},
        {"foreach a in t { output a.A as X", "Unexpected token: '', expected: <operation>"},
        {"foreach a in t where a.A in (1, 2", "Unexpected token: '', expected: <constant>"},
        {"foreach a in t where a.A =", "Unexpected token: '', expected: <constant>"},
        {"foreach a in t", "Unexpected token: '', expected: <operation>"},
        {"order by", "Unexpected token: '', expected: <identifier>"},
        // Incomplete masks and integers beyond 32 bits.
        {"foreach a in t { output a.A & as X }", "Unexpected token: 'as', expected: <hexadecimal number>"},
        {"foreach a in t { output a.A & 1 as X }", "Unexpected token: '1', expected: <hexadecimal number>"},
        {"foreach a in t { output a.A & 0x100000000 as X }",
         "Hexadecimal number out of range: '0x100000000'"},
        {"foreach a in t where a.A = 2147483648 {}", "Integer constant out of range: '2147483648'"},
        {"foreach a in t where a.A = 99999999999999999999 {}", "Integer constant out of range"},
    };
    for (const ErrorCase& c : cases)
    {
        const std::string log = PrepareLog(c.script);
        EXPECT_NE(log.find(std::string("\n\nCScriptParser::Prepare(lexical analysis) failed: ") + c.message),
                  std::string::npos)
            << c.script << "\n"
            << log;
    }
}

TEST(ScriptParser, AcceptsTheLanguageItsScriptsUse)
{
    // These fix what the grammar tolerates: an empty script, a minus sign apart from its number,
    // list values without commas, a mask without spaces around &, and outputs that follow each
    // other with no separator. The "order by X, Y" script outputs no Y, and Prepare still accepts
    // it.
    const char* const scripts[] = {
        "",
        " \n\t ",
        "foreach a in t where a.A = -1 { output a.A as X }",
        "foreach a in t where a.A = - 1 { output a.A as X }",
        "foreach a in t where a.A in (1 2 'x' null) { output a.A&0x1 as X output a.A & 0xFF as Y }",
        "foreach a in t where (a.A = 1 or a.b like '^x') { output a.A as X }",
        "foreach a in t where a.A = 1 and (a.b = 'x') {}",
        "foreach a in t where key a.A = '1' and a.b = 'x' {}",
        "foreach a in t where exists (foreach b in u where b.X = a.A) and a.A not in (3) and a.b not like "
        "'q' {}",
        "foreach a in nosuch {}",
        "foreach a in t { case when a.A = 1 then case a.b when 'x' then output 1 as X else output 2 as X }",
        "foreach a in t { output (foreach b in u { return b.X }) as X return 'r' } order by X, Y",
        "foreach a in t { output ''''+substr(a.b, 2, len(a.b)-2)+'''' as X output mod(round(hex(a.C)), 3) as "
        "Y }",
    };
    for (const char* script : scripts)
    {
        CachedSystemTables cache = SmallCache();
        CScriptParser parser;
        EXPECT_TRUE(parser.Prepare(script, &cache)) << script;
    }
}

TEST(ScriptParser, OutputNamesFollowTheScriptTextAndStatePersistsAsDescribed)
{
    CachedSystemTables cache = SmallCache();
    CScriptParser parser;
    ASSERT_TRUE(parser.Prepare("foreach a in t { case a.A when 1 then output 1 as B else output 2 as A "
                               "output 3 as B } order by A, B",
                               &cache));
    // The outputs appear as B, A, B, and a repeated name keeps its first place, which gives B, A.
    // Both branches of the case count, since the names are known after Prepare with no row read.
    // The order names keep the sequence of the order clause instead.
    EXPECT_EQ(parser.GetOutputNames(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(parser.GetOrderNames(), (std::vector<std::string>{"A", "B"}));
}

TEST(ScriptParser, DeepNestingFailsCleanly)
{
    // A script is built as open repeated 10000 times, middle once, then close repeated 10000
    // times.
    struct Deep
    {
        std::string open;
        std::string middle;
        std::string close;
    };
    // Each shape nests through a different construct, so a depth check missing from one of them
    // shows up here. Shapes with an empty close nest without brackets: "1 + 1 + ..." and a chain
    // of "and" must hit the limit too. Without a limit, recursion this deep could exhaust the
    // stack and end the whole test program.
    const Deep shapes[] = {
        {"foreach a in t ", "output a.A as X", ""},
        {"foreach a in t { ", "output a.A as X", "}"},
        {"( ", "a.A = 1", " )"},
        {"trim(", "a.A", ")"},
        {"1 + ", "1", ""},
        {"case a.A when 1 then ", "output 1 as X", ""},
        {"(foreach b in u where b.X = ", "1 { return 1 }", ")"},
        {"exists (foreach b in u where ", "b.X = 1", ")"},
        {"a.A = 1 and ", "a.A = 1", ""},
    };
    for (const Deep& shape : shapes)
    {
        std::string inner;
        for (int i = 0; i < 10000; ++i)
            inner += shape.open;
        inner += shape.middle;
        for (int i = 0; i < 10000; ++i)
            inner += shape.close;
        std::string script;
        // The nested text must stand where the grammar allows it, or a syntax error would come
        // before the depth error. Statements go into a loop body, values into an output and
        // conditions after where. rfind with position 0 matches only at the start, so "(foreach
        // ..." is not taken for a statement.
        if (shape.open.rfind("foreach", 0) == 0 || shape.open.rfind("case", 0) == 0)
            script = "foreach a in t { " + inner + " }";
        else if (shape.open == "trim(" || shape.open == "1 + ")
            script = "foreach a in t { output " + inner + " as X }";
        else
            script = "foreach a in t where " + inner + " {}";
        const std::string log = PrepareLog(script);
        EXPECT_NE(log.find("failed: Script nested too deeply"), std::string::npos) << shape.open;
    }
}

TEST(ScriptParser, EverySavedFuzzInputPreparesAndRunsOrFailsCleanly)
{
    const std::string folder = std::string(MV_TEST_DIR) + "/fuzz/corpus";
    DIR* dir = opendir(folder.c_str());
    // A missing folder ends the test here, before readdir could be given a null pointer.
    ASSERT_NE(dir, nullptr) << folder;
    int inputs = 0;
    for (dirent* entry = readdir(dir); entry != nullptr; entry = readdir(dir))
    {
        // readdir also returns "." and "..", which are not inputs.
        if (entry->d_name[0] == '.')
            continue;
        // Binary mode keeps the bytes of an input as they were saved.
        std::ifstream in(folder + "/" + entry->d_name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        CachedSystemTables cache = SmallCache();
        // The result is ignored on purpose: an input may fail to prepare or to run, as long as the
        // call returns.
        RunScript(text.str(), cache);
        ++inputs;
    }
    closedir(dir);
    // With an empty folder the loop would check nothing and the test would still pass.
    EXPECT_GT(inputs, 0);
}
