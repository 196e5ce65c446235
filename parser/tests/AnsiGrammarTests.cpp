// The installed standard SQL grammar ("Ansi" and "Common") run through the runtime: a corpus
// of statements parses without errors, names come out as the statement rewrites expect, and a
// malformed statement recovers at the next semicolon.
#include <gtest/gtest.h>

#include "TestGrammar.h"

using testgrammar::TestLexer;
using testgrammar::TestParser;

namespace
{

// Runs SQL text through a lexer and a parser built on it, then inspects what the parser leaves
// behind: the tree as bracketed text in its output and the messages in its error list. The corpus
// is only checked for acceptance, while the later tests search the output for fragments of the
// expected tree. One test reads the lexer's tokens directly, without a parser. Return code and
// error list are checked separately because a parse that recovers from an error still returns 0.
const char* kCorpus[] = {
    "SELECT * FROM t",
    "select a, b AS c, t.* from s.t x where a = 1 and not b <> 2 or c is not null",
    "SELECT DISTINCT a + b * -c || 'x' FROM t ORDER BY 1 DESC, a",
    "SELECT count(*), max(DISTINCT a) FROM t GROUP BY b HAVING count(*) > 1",
    "SELECT a FROM t1 INNER JOIN t2 ON t1.id = t2.id LEFT OUTER JOIN t3 USING (id) CROSS JOIN t4",
    "SELECT a FROM t1 NATURAL JOIN t2, (SELECT b FROM u) AS d",
    "SELECT a FROM t WHERE a IN (SELECT b FROM u) AND EXISTS (SELECT 1 FROM v WHERE v.x = t.a)",
    "SELECT a FROM t WHERE a NOT IN (1, 2, 3) AND b BETWEEN 1 AND 10 AND c NOT LIKE 'a%' ESCAPE '!'",
    "SELECT a FROM t WHERE a > ALL (SELECT b FROM u) OR a = ANY (SELECT c FROM v)",
    "SELECT a FROM t UNION ALL SELECT b FROM u EXCEPT SELECT c FROM v INTERSECT SELECT d FROM w",
    "(SELECT a FROM t) UNION (SELECT b FROM u) ORDER BY 1",
    "SELECT CASE WHEN a = 1 THEN 'one' ELSE 'many' END, CASE b WHEN 2 THEN 3 END FROM t",
    "SELECT CAST(a AS DECIMAL(10, 2)), CAST(b AS CHARACTER VARYING(20)), ((SELECT 1)) FROM t",
    "SELECT \"Quoted Name\", 1.5, .5e-3, N'nat', 'it''s', ?, :host FROM \"My Table\"",
    "SELECT 1 -- trailing comment\n/* block\n comment */",
    "INSERT INTO t VALUES (1, 'a', NULL, DEFAULT), (2, 'b', 3.0, 4)",
    "INSERT INTO s.t (a, b) SELECT x, y FROM u WHERE x > 0",
    "INSERT INTO t DEFAULT VALUES",
    "UPDATE t SET a = a + 1, b = DEFAULT WHERE c = 'x'",
    "DELETE FROM t WHERE a IS NULL",
    "CREATE TABLE s.t (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40) DEFAULT 'n' NOT NULL, "
    "amount DECIMAL(10,2) CHECK (amount > 0), ref INT REFERENCES u (id) ON DELETE CASCADE, "
    "CONSTRAINT uq UNIQUE (name), FOREIGN KEY (ref) REFERENCES u (id) ON UPDATE SET NULL)",
    "ALTER TABLE t ADD COLUMN c TIMESTAMP",
    "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (id)",
    "ALTER TABLE t DROP COLUMN c CASCADE",
    "ALTER TABLE t ALTER COLUMN c SET DEFAULT 0",
    "DROP TABLE t RESTRICT",
    "DROP VIEW v",
    "DROP INDEX i",
    "CREATE VIEW v (a, b) AS SELECT x, y FROM t",
    "CREATE UNIQUE INDEX i ON t (a ASC, b DESC)",
    "COMMIT WORK",
    "ROLLBACK",
    "",
    "  ;; SELECT 1;",
};

TEST(AnsiGrammar, CorpusParsesWithoutErrors)
{
    for (const char* grammar : {"Ansi", "Common"})
    {
        // The parser is built from the lexer, so the lexer is declared first and destroyed last.
        // Both serve the whole corpus, so a statement that left bad state behind would show up in
        // the ones after it.
        TestLexer lexer(grammar, MV_BIN_DIR);
        TestParser parser(lexer);
        for (const char* sql : kCorpus)
        {
            EXPECT_EQ(parser.Parse(sql), 0) << grammar << ": " << sql;
            // The streamed message is evaluated only when the check fails, so errors[0] is read
            // only when the list has an entry.
            EXPECT_TRUE(parser.errors.empty()) << grammar << ": " << sql << " at " << parser.errors[0];
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. The empty statement and the one with leading semicolons must have the SQL root
            // too.
            EXPECT_EQ(parser.output.rfind("SQL(", 0), 0u) << sql;
        }
    }
}

TEST(AnsiGrammar, NamesAreQualifiedIdentifiersOfSqlIdentifiers)
{
    TestLexer lexer("Ansi", MV_BIN_DIR);
    TestParser parser(lexer);
    ASSERT_EQ(parser.Parse("select * from informix.systables"), 0);
    EXPECT_NE(
        parser.output.find("qualified_sql_identifier(sql_identifier(informix) . sql_identifier(systables))"),
        std::string::npos)
        << parser.output;
    // A name of one part still gets the qualified node, with a single identifier in it, so code
    // walking the tree meets the same shape for "a" and for "informix.systables".
    ASSERT_EQ(parser.Parse("select a from t"), 0);
    EXPECT_NE(parser.output.find("column_reference(qualified_sql_identifier(sql_identifier(a)))"),
              std::string::npos)
        << parser.output;
}

TEST(AnsiGrammar, KeywordsIgnoreCaseAndQuotedIdentifiersAreTokens)
{
    TestLexer lexer("Ansi", MV_BIN_DIR);
    // With no parser to drive the lexer, the test creates it and sets its input itself; a failed
    // creation ends the test before the lexer is used.
    ASSERT_TRUE(lexer.yycreate());
    lexer.SetInput("SeLeCt \"a b\" fromage", "SS_GENERAL");
    // The token name is the same for any spelling of a keyword, while the text after the colon
    // keeps the input's case and quotes. "fromage" must stay one identifier although it starts
    // with a keyword.
    EXPECT_EQ(lexer.Tokens(), (std::vector<std::string>{"__SELECT:SeLeCt", "__QUOTED_SQL_IDENTIFIER:\"a b\"",
                                                        "__REGULAR_SQL_IDENTIFIER:fromage"}));
}

TEST(AnsiGrammar, MalformedStatementRecoversAtTheSemicolon)
{
    TestLexer lexer("Ansi", MV_BIN_DIR);
    TestParser parser(lexer);
    // Recovery counts as success for the return code, so the error list is the only sign of the
    // malformed first statement. Its single entry names WHERE, the word standing where a table
    // name is due.
    EXPECT_EQ(parser.Parse("SELECT a FROM WHERE;\nSELECT b FROM t;"), 0);
    EXPECT_EQ(parser.errors, (std::vector<std::string>{"1 WHERE"}));
    EXPECT_NE(parser.output.find("delimited_global_sql_statement(;)"), std::string::npos) << parser.output;
    // The name b occurs only in the second statement, so finding it shows that parsing went on
    // after the semicolon.
    EXPECT_NE(parser.output.find("sql_identifier(b)"), std::string::npos) << parser.output;
}

TEST(AnsiGrammar, StandardFormsBuildTheirOwnNodes)
{
    struct Case
    {
        const char* sql;
        // A piece of the output in which each node is its name followed by its children in
        // brackets. Some pieces stop inside a node, as the EXTRACT one does at
        // "column_reference(", and leave the rest of the tree unchecked. Blanks count, since the
        // comparison is a plain text search.
        const char* expected;
    } cases[] = {
        // IN inside POSITION is no IN predicate.
        {"SELECT POSITION('@' IN email) FROM t",
         "position_expression(POSITION (string_literal('@') IN column_reference(qualified_sql_identifier("
         "sql_identifier(email))) ))"},
        {"SELECT EXTRACT(YEAR FROM d) FROM t",
         "extract_expression(EXTRACT (sql_identifier(YEAR) FROM column_reference("},
        {"SELECT SUBSTRING(a FROM 1 FOR 2) FROM t",
         "substring_expression(SUBSTRING (column_reference(qualified_sql_identifier(sql_identifier(a))) FROM "
         "numeric_literal(1) FOR numeric_literal(2) ))"},
        {"SELECT TRIM(BOTH ' ' FROM x) FROM t",
         "trim_expression(TRIM (trim_specification(BOTH) string_literal(' ') FROM"},
        {"SELECT TRIM(LEADING FROM x) FROM t", "trim_expression(TRIM (trim_specification(LEADING) FROM"},
        // A typed literal, and the same word as a name.
        {"SELECT DATE '2024-01-31', date FROM t",
         "typed_literal(DATE '2024-01-31'))) , select_item(column_reference(qualified_sql_identifier("
         "sql_identifier(date))))"},
        {"SELECT INTERVAL '1' DAY TO SECOND(3) FROM t",
         "interval_literal(INTERVAL '1' interval_qualifier(interval_field(sql_identifier(DAY)) TO "
         "interval_field(sql_identifier(SECOND) (3 ))))"},
        {"SELECT CAST(a AS TIMESTAMP(3) WITH TIME ZONE) FROM t",
         "data_type(dt_user_defined(dt_user_defined(type_name(sql_identifier(TIMESTAMP)) "
         "dt_params_with_length((length(3) ))) WITH type_name(type_name(sql_identifier(TIME)) "
         "sql_identifier(ZONE))))"},
        {"CREATE VIEW v AS SELECT a FROM t WITH LOCAL CHECK OPTION", "check_option(WITH LOCAL CHECK OPTION)"},
        {"SELECT key FROM t ORDER BY value DESC",
         "sort_specification(column_reference(qualified_sql_identifier("
         "sql_identifier(value))) DESC)"},
        {"CREATE INDEX index ON t (key ASC)", "CREATE INDEX sql_identifier(index) ON"},
        {"SELECT SUM(a) OVER (PARTITION BY b ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
         "OVER (window_specification(window_partition(PARTITION BY expression_list(column_reference("
         "qualified_sql_identifier(sql_identifier(b))))) order_by_clause() window_frame(frame_units(ROWS) "
         "frame_extent(BETWEEN frame_bound(numeric_literal(1) sql_identifier(PRECEDING)) AND "
         "frame_bound(CURRENT "
         "ROW))))"},
    };
    TestLexer lexer("Ansi", MV_BIN_DIR);
    TestParser parser(lexer);
    for (const Case& c : cases)
    {
        EXPECT_EQ(parser.Parse(c.sql), 0) << c.sql;
        EXPECT_TRUE(parser.errors.empty()) << c.sql;
        EXPECT_NE(parser.output.find(c.expected), std::string::npos) << c.sql << "\n" << parser.output;
    }
}

TEST(AnsiGrammar, ReservedWordsAreNoNames)
{
    TestLexer lexer("Ansi", MV_BIN_DIR);
    TestParser parser(lexer);
    // The reserved words stand as a column, a table and an alias in turn.
    for (const char* sql : {"SELECT position FROM t", "SELECT a FROM trim", "SELECT a AS with FROM t"})
    {
        // The return code is left unchecked because a recovered parse may answer 0. The statements
        // share one parser and each must show exactly one error, which holds only if a parse does
        // not keep the errors of the one before.
        parser.Parse(sql);
        EXPECT_EQ(parser.errors.size(), 1u) << sql;
    }
}

} // namespace
