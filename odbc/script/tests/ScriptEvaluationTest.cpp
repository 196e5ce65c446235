/*
 * Runs short cached-table scripts over small in-memory tables and compares the texts they yield
 * with expected ones. Expression and condition cases are spliced into a one-loop script over a
 * single row, so that a value comes back as the only cell and a condition as the presence of a
 * row. The other tests build their own tables, from inline CSV or fixtures, and look at whole
 * result rows, column names and log lines. Where a test drives the parser itself, Prepare comes
 * before Execute, and the cache outlives both calls. Results are texts throughout, so numbers and
 * nulls are expected as strings such as "6" and "NULL".
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ScriptTestSupport.h"

namespace
{
typedef std::vector<std::string> Row;
typedef std::vector<Row> Rows;

// One row of awkward cells.
CachedSystemTables OneRowCache()
{
    // The column names are written in upper case by hand because BuildIndexes, which would
    // upper-case them, is not called here. That also leaves the table without indexes, so scripts
    // over it must use plain conditions rather than key ones. N holds the null text, while LOW
    // holds lower-case "null", which counts as an ordinary text.
    CachedSystemTables cache;
    CachedSystemTable& one = cache["one"];
    one.name = "one";
    one.columnNames = {"X", "N", "S", "H", "W", "E", "T", "BIG", "LOW"};
    one.rows = {{"5", "NULL", "abc", "\xE9?", " \t x\r\n", "", "101", "99999999999", "null"}};
    return cache;
}

// Splices the expression into a script with one output and returns that cell. The table has one
// row, so a successful run gives exactly one row of one cell.
std::string ValueOf(const std::string& expression)
{
    CachedSystemTables cache = OneRowCache();
    const ScriptRun run = RunScript("foreach r in one { output " + expression + " as V }", cache);
    EXPECT_TRUE(run.prepared && run.executed) << expression << "\n" << run.printed;
    // EXPECT_TRUE above does not stop the function, so a failed run gets here too; without this
    // check the indexing below would read past an empty result.
    if (run.result.rows.size() != 1 || run.result.rows[0].size() != 1)
        return "<no row>";
    return run.result.rows[0][0];
}

// Puts the condition in the where clause, so the single row is output only if it holds. The check
// on the run matters for cases expecting false: a script that failed would otherwise look like a
// condition that does not hold.
bool Holds(const std::string& condition)
{
    CachedSystemTables cache = OneRowCache();
    const ScriptRun run = RunScript("foreach r in one where " + condition + " { output 1 as V }", cache);
    EXPECT_TRUE(run.prepared && run.executed) << condition << "\n" << run.printed;
    return run.result.rows.size() == 1;
}

// The last argument names the columns that key conditions may look up. sysobjects needs two, since
// the check-constraint script reaches the table by name and the constraint object by id.
CachedSystemTables MssqlCache()
{
    CachedSystemTables cache;
    cache["sysusers"] = TableFromCsv("sysusers", ReadFixture("sysusers.csv"), {"name"});
    cache["sysobjects"] = TableFromCsv("sysobjects", ReadFixture("sysobjects.csv"), {"name", "id"});
    cache["sysconstraints"] = TableFromCsv("sysconstraints", ReadFixture("sysconstraints.csv"), {"id"});
    cache["syscomments"] = TableFromCsv("syscomments", ReadFixture("syscomments.csv"), {"id"});
    return cache;
}
} // namespace

TEST(ScriptEvaluation, FunctionsAndArithmetic)
{
    // Chains group from the right: 'a' + 1 + 2 is 'a' + 3, and r.X - 1 - 1 is 5 - (1 - 1) = 5. The
    // left operand of "+" decides its meaning: r.X + 1 joins to "51", 1 + r.X adds to 6. Sums may
    // pass the 32-bit range, but an operand read from text saturates, so 0 + r.BIG is 2147483647.
    // In hex, byte E9 is sign-extended to FFFFFFE9 and a tab gives a single 9. A null has length
    // 4, that of its text "NULL".
    const std::pair<const char*, const char*> cases[] = {
        {"trim(r.W)", "x"},
        {"len(r.N)", "4"},
        {"len(null)", "4"},
        {"len(r.E)", "0"},
        // A function on the left of "+" concatenates: len + 1 only adds with the number first.
        {"substr(r.S, 1 + len(r.S), 5)", ""},
        {"substr(r.E, len(r.E) + 1, 5)", ""},
        {"len(r.S) + 1", "31"},
        {"substr(r.S, 2, 1)", "b"},
        {"substr(r.S, 2, -1)", "bc"},
        {"substr(r.S, 3, 100)", "c"},
        {"mod(-7, 3)", "-1"},
        {"mod(7, -3)", "1"},
        {"mod(2147483647, -1)", "0"},
        {"round('-2.7')", "-2"},
        {"round('2.7')", "2"},
        {"round('abc')", "0"},
        {"round('1e20')", "2147483647"},
        {"round('-1e20')", "-2147483648"},
        {"round('nan')", "0"},
        {"hex(r.H)", "FFFFFFE93F"},
        {"hex('\t}')", "97D"},
        {"r.X + 1", "51"},
        {"1 + r.X", "6"},
        {"'a' + 1 + 2", "a3"},
        {"null + 1", "1"},
        {"r.X - 1 - 1", "5"},
        {"2147483647 + 1", "2147483648"},
        {"-2147483648 - 1", "-2147483649"},
        {"r.BIG + 0", "999999999990"},
        {"0 + r.BIG", "2147483647"},
        {"r.X & 0x6", "4"},
        {"r.T&0xFFFFFFFF", "101"},
        {"''''+substr(r.S, 2, len(r.S)-2)+''''", "'b'"},
        {"r.LOW", "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueOf(c.first), c.second) << c.first;
}

TEST(ScriptEvaluation, RunFailuresAreLoggedAndClearTheState)
{
    // substr counts from 1 and accepts the position just past the end, so for "abc" 4 gives an
    // empty text but 0 and 5 fail. len(r.S) + 1 joins to "31", far past the end. The last mod
    // fails because its quotient, 2147483648, does not fit 32 bits.
    const char* const expressions[] = {
        "substr(r.S, 0, 1)", "substr(r.S, 5, 1)", "substr(r.S, len(r.S) + 1, 5)",
        "mod(1, 0)",         "mod(r.N, 0)",       "mod(-2147483648, -1)"};
    for (const char* expression : expressions)
    {
        CachedSystemTables cache = OneRowCache();
        CScriptLogCapture log;
        CScriptParser parser;
        // The output of 'first' comes before the failing one, so the run breaks off with a row
        // already begun.
        const std::string script =
            std::string("foreach r in one { output 'first' as A output ") + expression + " as V }";
        // Argument values are not checked while parsing, so Prepare has to accept each of these
        // scripts; only the run can fail.
        ASSERT_TRUE(parser.Prepare(script, &cache)) << expression;
        CachedSystemTable result;
        EXPECT_FALSE(parser.Execute(&result)) << expression;
        EXPECT_NE(log.Printed().find("\n\nCScriptParser::Execute failed for query: '" + script + "'\n\n"),
                  std::string::npos)
            << expression;
        EXPECT_TRUE(parser.GetOutputNames().empty());
        // Run again: the cleared script runs empty.
        CachedSystemTable again;
        EXPECT_TRUE(parser.Execute(&again));
        EXPECT_TRUE(again.rows.empty() && again.columnNames.empty());
    }
}

TEST(ScriptEvaluation, ComparisonsWithNullsLiteralsAndTexts)
{
    // Two integer literals compare as numbers (10 < 9 is false), quoted ones as texts ('10' < '9'
    // is true). Null sorts below other values, yet null < null and null >= null both hold. The
    // quoted 'NULL' in a set is a text and does not match a null cell. and/or group from the right
    // without precedence: "X = 6 and X = 5 or X = 5" reads as false and (true or true), hence
    // false. like searches for a case-sensitive regular expression anywhere in the text; a
    // malformed pattern such as '(' matches nothing, so not like holds.
    const std::pair<const char*, bool> cases[] = {
        {"r.N = null", true},
        {"r.N <> null", false},
        {"null = r.N", true},
        {"null < r.N", true},
        {"null < r.S", true},
        {"null > r.S", false},
        {"null >= r.S", false},
        {"r.N > null", true},
        {"r.S > null", true},
        {"r.S = null", false},
        {"'abc' = r.N", false},
        {"1 < r.N", false},
        {"1 > r.N", true},
        {"null < null", true},
        {"null >= null", true},
        {"1 > null", true},
        {"null = 1", false},
        {"100 < r.T", true},
        {"r.T > 100", true},
        {"r.T < '9'", true},
        {"'10' < '9'", true},
        {"10 < 9", false},
        {"'5' = 5", true},
        {"r.X = 5", true},
        {"r.X = '5'", true},
        {"r.S = r.S", true},
        {"r.N = r.N", true},
        {"r.S < r.LOW", true},
        {"r.X in (1, 5)", true},
        {"r.T in (101)", true},
        {"r.S in ('x' 'abc')", true},
        {"r.N in (null)", true},
        {"r.N in (1 'NULL')", false},
        {"r.N not in (1, 2, 'x')", true},
        {"r.X not in (5)", false},
        {"5 in (5)", true},
        {"null in (null)", true},
        {"r.S like 'b'", true},
        {"r.S like '^b'", false},
        {"r.S like '^.B'", false},
        {"r.S like '^.b.*$'", true},
        {"r.S like 'QSYS*'", false},
        {"r.S like 'ab*'", true},
        {"r.S not like 'z'", true},
        {"r.S like '('", false},
        {"r.S not like '('", true},
        {"r.X = 5 and r.X = 6 or r.X = 5", true},
        {"r.X = 5 or r.X = 6 and r.X = 7", true},
        {"r.X = 6 and r.X = 5 or r.X = 5", false},
        {"(r.X = 6 or r.X = 5)", true},
        {"exists (foreach o in one where o.X = r.X)", true},
        {"exists (foreach o in one where o.X = 6)", false},
        {"r.X = (foreach o in one { return o.X })", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Holds(c.first), c.second) << c.first;
}

TEST(ScriptEvaluation, OutputRowsCloseOnASecondOutputAndKeepEveryName)
{
    CachedSystemTables cache;
    cache["t"] = TableFromCsv("t", "A,B\n1,x\n2,y\n", {"A"});
    // Names follow the script text; a column never output is "NULL"; a branch never taken still names its
    // column.
    ScriptRun run = RunScript("foreach a in t { case a.A when 'none' then output 0 as Z output a.A as A "
                              "case a.A when 2 then output a.B as B }",
                              cache);
    // Stops the test on a failed run, since the comparisons below would only add noise.
    ASSERT_TRUE(run.executed) << run.printed;
    // Z comes first although its branch never runs. A is filled in both rows because a branch
    // holds one statement, so the output of A after it belongs to the loop body. The outer
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(run.result.columnNames, (Row{"Z", "A", "B"}));
    EXPECT_EQ(run.result.rows, (Rows{{"NULL", "1", "NULL"}, {"NULL", "2", "y"}}));

    // A column output twice in one iteration splits the iteration; "<empty>" is an ordinary text.
    run = RunScript("foreach a in t where a.A = 1 { output a.A as A output 'p' as A output '<empty>' as B }",
                    cache);
    // The second output of A closes the row {"1", "NULL"}, as B was not yet set, and "p" opens the
    // next one.
    EXPECT_EQ(run.result.rows, (Rows{{"1", "NULL"}, {"p", "<empty>"}}));

    // No row: the names are still there; the result is appended to, not emptied.
    CScriptParser parser;
    CachedSystemTable result;
    // This row has one cell while the script names two columns, so it also shows that rows already
    // present are not padded.
    result.rows = {{"old"}};
    ASSERT_TRUE(parser.Prepare("foreach a in t where a.A = 9 { output a.A as A output 1 as B }", &cache));
    ASSERT_TRUE(parser.Execute(&result));
    EXPECT_EQ(result.columnNames, (Row{"A", "B"}));
    EXPECT_EQ(result.rows, (Rows{{"old"}}));
}

TEST(ScriptEvaluation, AliasesKeysAndSubQueries)
{
    CachedSystemTables cache;
    // The key is given as "k" although the column is K, because key names match in any letter
    // case.
    cache["t"] = TableFromCsv("t", "K,V\nb,1\na,2\nb,3\nc,4\n", {"k"});
    cache["u"] = TableFromCsv("u", "K,V\nb,x\nb,y\n", {});
    // In the nested case both rows of u look up "b" and find V 1 and 3, and a.V > '1' drops the
    // first, leaving x3 and y3. The last row visited includes rows the condition rejects: only V 2
    // matches K = 'a', yet the alias ends on 4. In the shared-alias case the second loop has no
    // where clause but still visits only K = 'c', as the key stays with the alias.
    struct Case
    {
        const char* script;
        Rows rows;
    } cases[] = {
        // Keyed loops visit the index in load order of equal texts.
        {"foreach a in t where key a.K = 'b' { output a.V as V }", {{"1"}, {"3"}}},
        // A key on a column without an index finds nothing; the same condition as a plain one scans.
        {"foreach a in u where key a.K = 'b' { output a.V as V }", {}},
        {"foreach a in u where a.K = 'b' { output a.V as V }", {{"x"}, {"y"}}},
        // Nested keyed loops evaluate their key per outer row.
        {"foreach o in u foreach a in t where key a.K = o.K and a.V > '1' { output o.V + a.V as V }",
         {{"x3"}, {"y3"}}},
        // After a loop its alias names the last row visited; before any loop its cells are "NULL".
        {"foreach a in t where a.K = 'a' {} foreach o in u { output a.V as V }", {{"4"}, {"4"}}},
        {"foreach a in t where key a.K = 'none' {} foreach o in u where o.V = 'x' { output a.V as V }",
         {{"NULL"}}},
        // A sub-query yields its last return; with no row the previous one.
        {"foreach o in u where o.V = 'x' { output (foreach a in t where key a.K = 'b' { return a.V }) as V "
         "output (foreach a in t where a.K = 'zz' { return 'never' }) as W }",
         {{"3", "3"}}},
        // Two loops with one alias share its table and key.
        {"foreach a in t where key a.K = 'c' { output a.V as V } foreach a in t { output a.V as V }",
         {{"4"}, {"4"}}},
        // A loop over a table that is not cached visits nothing.
        {"foreach z in missing { output 1 as V }", {}},
    };
    for (const Case& c : cases)
    {
        const ScriptRun run = RunScript(c.script, cache);
        ASSERT_TRUE(run.prepared && run.executed) << c.script << "\n" << run.printed;
        EXPECT_EQ(run.result.rows, c.rows) << c.script;
    }
    // A key that refers to the loop's own alias through a sub-query recurses: the run fails, no crash.
    const ScriptRun recursive = RunScript(
        "foreach a in t where key a.K = (foreach a in t { return a.K }) { output a.V as V }", cache);
    // The text nests only a few levels, so it parses. At run time the inner loop needs the key of
    // alias a, which starts the same sub-query again, until the MaxNesting limit ends the run.
    EXPECT_TRUE(recursive.prepared);
    EXPECT_FALSE(recursive.executed);
}

TEST(ScriptEvaluation, OrdersIntegersNumericallyNullFirstAndTextsByBytes)
{
    CachedSystemTables cache;
    cache["n"] = TableFromCsv("n", "K,T\n10,a\n2,B\nNULL,NULL\n-3,b\n2,A\n", {});
    ScriptRun run = RunScript("foreach r in n { output r.K as K output r.T as T } order by K, T", cache);
    // As texts "10" would sort before "2"; as integers it comes last. The two rows with K 2 tie
    // and are settled by T, which puts A before B though B was loaded first.
    EXPECT_EQ(run.result.rows, (Rows{{"NULL", "NULL"}, {"-3", "b"}, {"2", "A"}, {"2", "B"}, {"10", "a"}}));
    run = RunScript("foreach r in n { output r.T as T } order by T", cache);
    // By byte value the upper-case letters precede the lower-case ones, so "B" (0x42) comes before
    // "a" (0x61).
    EXPECT_EQ(run.result.rows, (Rows{{"NULL"}, {"A"}, {"B"}, {"a"}, {"b"}}));
    // An unknown order name is ignored with a trace line.
    run = RunScript("foreach r in n where r.K = 2 { output r.T as T } order by NOPE, T", cache);
    // The remaining name T still sorts, as the load order of these rows was B, A.
    EXPECT_EQ(run.result.rows, (Rows{{"A"}, {"B"}}));
    EXPECT_NE(run.traced.find("NOPE"), std::string::npos);
}

TEST(ScriptEvaluation, CaseBranchesCompareTexts)
{
    CachedSystemTables cache;
    cache["t"] = TableFromCsv("t", "A\n8\n08\nNULL\n", {});
    const ScriptRun run =
        RunScript("foreach a in t { case a.A when 8 then output 'eight' as V when null then "
                  "output 'null' as V else output 'other' as V }",
                  cache);
    // "08" is equal to 8 as a number but not as a text, so it falls through to else. The null cell
    // is matched by when null.
    EXPECT_EQ(run.result.rows, (Rows{{"eight"}, {"other"}, {"null"}}));
}

TEST(ScriptEvaluation, TextToIntReadsOnlyItsTextAndSaturates)
{
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // not a digit. Text without leading digits gives 0, and values one step outside the 32-bit
    // range already clamp to its ends.
    const std::pair<const char*, int32_t> cases[] = {
        {" 42", 42},
        {"42abc", 42},
        {"-7x", -7},
        {"abc", 0},
        {"", 0},
        {"+3", 3},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CScriptParser::TextToInt(c.first), c.second) << c.first;
    // The length of 5 keeps the zero byte and the digits behind it in the string, so the result
    // must come from stopping at that byte. The literal is split because "\034" would be read as
    // one octal escape.
    EXPECT_EQ(CScriptParser::TextToInt(std::string("12\0"
                                                   "34",
                                                   5)),
              12);
}

TEST(ScriptEvaluation, CheckConstraintSampleGivesGoldenRows)
{
    std::string script =
        "foreach u in sysusers where key u.name %3 '%4'\n"
        "foreach o_tbl in sysobjects where key o_tbl.name %1 '%2' and o_tbl.uid=u.uid\n"
        "foreach con in sysconstraints where key con.id=o_tbl.id\n"
        "foreach o_con in sysobjects where key o_con.id=con.constid and trim(o_con.type)='C'\n"
        "foreach com in syscomments where key com.id=o_con.id\n"
        "{\n"
        "output o_con.name as CONSTRAINT_NAME\n"
        "output com.text as CHECK_CLAUSE\n"
        "output u.name as SCHEMA_NAME\n"
        "output o_tbl.name as OBJECT_NAME\n"
        "}\n";
    // Replaces the first occurrence only, which is enough as each marker appears once. The marker
    // must be present: with npos as the position, std::string::replace throws.
    auto replace = [&](const std::string& marker, const std::string& text)
    { script.replace(script.find(marker), marker.size(), text); };
    replace("%1", "=");
    replace("%2", "orders");
    replace("%3", "=");
    replace("%4", "dbo");
    CachedSystemTables cache = MssqlCache();
    const ScriptRun run = RunScript(script, cache);
    ASSERT_TRUE(run.prepared && run.executed) << run.printed;
    EXPECT_EQ(run.result.columnNames, (Row{"CONSTRAINT_NAME", "CHECK_CLAUSE", "SCHEMA_NAME", "OBJECT_NAME"}));
    // The loops go from the owner to the table, its constraints, their objects of type C and
    // finally the clause text. The comma in the second clause has to stay within its cell.
    EXPECT_EQ(run.result.rows, (Rows{{"ck_qty", "([qty] > 0)", "dbo", "orders"},
                                     {"ck_price", "([price] >= 0, x)", "dbo", "orders"}}));

    // A pattern operator in place of "=" cannot be a key.
    std::string like = script;
    // 12 is the length of "key u.name =", so the operator is swapped and the quoted name after it
    // stays.
    like.replace(like.find("key u.name ="), 12, "key u.name LIKE");
    CScriptLogCapture log;
    CScriptParser parser;
    EXPECT_FALSE(parser.Prepare(like, &cache));
    EXPECT_NE(log.Printed().find("Unexpected token: 'LIKE', expected: '='"), std::string::npos);
}

TEST(ScriptEvaluation, ColumnListSampleRunsOverItsTable)
{
    CachedSystemTables cache;
    cache["syscolumns"] = TableFromCsv("syscolumns", ReadFixture("syscolumns.csv"), {"TABLE_NAME"});
    // DATA_TYPE is named in four branches but makes one column, and one branch runs per row, so
    // the row is not split by a repeated output. Each else takes a single statement, which is why
    // the case after the first else runs for every row.
    const char* const script =
        "foreach sc in syscolumns where key sc.TABLE_NAME='ORDERS' and sc.TABLE_SCHEMA ='SHOP'\n"
        "{\n"
        "output null as TABLE_CAT\n"
        "output sc.TABLE_SCHEMA  as TABLE_SCHEMA\n"
        "output sc.TABLE_NAME as TABLE_NAME\n"
        "output sc.COLUMN_NAME as SYSTEM_COLUMN_NAME\n"
        "case sc.DATA_TYPE\n"
        "when 'BIGINT' then output  4 as DATA_TYPE\n"
        "when 'SMALLINT' then output 5 as DATA_TYPE\n"
        "when 'CLOB' then output  -1 as DATA_TYPE\n"
        "else output  1 as DATA_TYPE\n"
        "case when sc.IS_NULLABLE='N' then output 0 as NULLABLE\n"
        "else output 1 as NULLABLE\n"
        "output sc.ORDINAL_POSITION as ORDINAL_POSITION\n"
        "}\n"
        "order by TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION";
    const ScriptRun run = RunScript(script, cache);
    ASSERT_TRUE(run.prepared && run.executed) << run.printed;
    // Cells follow the order in which the names first appear in the script, not the order by list.
    // The plain null output shows as "NULL", and CLOB gives the negative constant -1.
    EXPECT_EQ(run.result.rows, (Rows{{"NULL", "SHOP", "ORDERS", "ID", "4", "0", "1"},
                                     {"NULL", "SHOP", "ORDERS", "QTY", "5", "1", "2"},
                                     {"NULL", "SHOP", "ORDERS", "NOTE", "-1", "1", "3"}}));
}
