// The PostgreSQL and MySQL grammars installed beside the programs: their products, lexing as the
// servers lex, statements of dumps and catalog texts, routine bodies, and broken texts.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include <string>
#include <vector>

#include <libxml/xpath.h>

#include "IMVDBSQLParser.h"
#include "ProductGrammarSupport.h"
#include "SkipWhenMissing.h"

using namespace productgrammar;

namespace
{

// Gives the plug-in's create function, or null when either the library cannot be loaded or it does
// not export the symbol. The two failures look alike to the caller, so a test asserts the pointer
// before its first call. The tests that use it reach a parser through the IMVDBSQLParser
// interface, whereas GrammarRun builds CMVDBSQLParser directly.
MVDBLIBCreateInstanceFn LoadFactory()
{
    // RTLD_NOW resolves the library's symbols during the load, so an unresolved one shows up here
    // as a null handle and not later in the middle of a parse. RTLD_LOCAL keeps the library's
    // symbols from serving libraries loaded afterwards. The handle stays open on purpose of the
    // result: the returned function pointer is valid as long as the library remains loaded.
    void* handle = dlopen((std::string(MV_BIN_DIR) + "/MVParser.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr
               ? reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(handle, "MVDBLIBCreateInstance"))
               : nullptr;
}

// Parses without an unexpected token, keeps every byte and places every token.
::testing::AssertionResult ParsesWhole(GrammarRun& run, const std::string& text)
{
    // One parse feeds all the checks below. They run from the most telling to the least: a wrong
    // token is named with its line before the tree is looked at, and the tree must be readable
    // before its text can be compared.
    const ParseResult result = run.Parse(text);
    // The non-empty test also makes the access to element 0 valid. The first entry is reported
    // because later ones may just follow from it.
    if (!result.unexpected.empty())
        return ::testing::AssertionFailure()
               << "line " << result.unexpected[0].first << " - unexpected token "
               << result.unexpected[0].second << " in:\n"
               << text;
    // View reads the tree back through libxml, so entities such as &lt; are plain characters again
    // and the text can be compared directly with the input.
    const TreeView view = View(result.tree);
    // An unreadable tree would leave view.text empty and tokensPlaced at its default of true, so
    // this check has to come before the two that use them.
    if (!view.wellFormed)
        return ::testing::AssertionFailure() << "tree is no XML: " << result.tree;
    // The compared text is the content of the whole root element, with blanks and comments
    // included. A token that is dropped, doubled or moved in the tree therefore shows up here even
    // when the grammar accepted the input.
    if (view.text != text)
        return ::testing::AssertionFailure() << "tree text differs:\n" << view.text << "\ninput:\n" << text;
    // CollectTokens clears the flag when a token other than T__SPACE lacks one of the two
    // attributes. Their presence is tested here, not their values; other tests compare a line or
    // pos with a number.
    if (!view.tokensPlaced)
        return ::testing::AssertionFailure() << "a token lacks line or pos";
    return ::testing::AssertionSuccess();
}

// One row of a construct table. The grammar name and the product number belong together: in this
// file PostgreSQL goes with 7 and MySQL with 4.
struct ConstructCase
{
    const char* grammar;
    // Handed to MakeInfo, which makes the database info that the parser receives before its first
    // text.
    int product;
    const char* sql;
    // Searched as a plain substring of the raw XML. "<if_exists" without its closing bracket also
    // matches a tag with attributes, while "<or_replace><T__OR" demands that the token follows the
    // opening tag directly. Characters that XML escapes must be written escaped, as in
    // "&lt;-&gt;</T__OPERATOR>".
    const char* element; // must stand in the tree; null: parsing whole is enough
};

// Each text parses whole with its grammar, and its tree holds the element.
template <size_t N> void ExpectConstructs(const ConstructCase (&cases)[N])
{
    // The table arrives as a reference to an array, so N is deduced from it and a new row needs no
    // count to be changed.
    for (const ConstructCase& c : cases)
    {
        // Each row names its own grammar, so a parser is built per row and rows of both products
        // can stand in one table in any order.
        GrammarRun run(c.grammar, c.product);
        // EXPECT lets the loop go on after a failure, so one run lists all the rows that fail.
        EXPECT_TRUE(ParsesWhole(run, c.sql)) << c.grammar;
        if (c.element != nullptr)
        {
            // ParsesWhole returns a verdict and not the tree, hence the second parse. It shows
            // that the text was understood as the intended construct: a text may also parse whole
            // with a key word taken as a mere name.
            EXPECT_NE(std::string::npos, run.Parse(c.sql).tree.find(c.element)) << c.grammar << ": " << c.sql;
        }
    }
}

} // namespace

// Follows one parser object through its life: made by name, refused the wrong product, given the
// right one, then used in colouring mode and in tree mode. The order matters, since the later
// steps show that the refusal and the change of mode leave the object usable.
TEST(ProductGrammar, FactoryServesEachGrammarItsProductOnly)
{
    MVDBLIBCreateInstanceFn factory = LoadFactory();
    ASSERT_NE(nullptr, factory);
    struct Case
    {
        const char* grammar;
        int product;
        // A product the grammar must refuse. The two rows use each other's product, so 7 and 4 are
        // each tried once as right and once as wrong.
        int other;
        const char* sql;
        // Tokens without blanks. In the first text they are SELECT, a, ::, text, FROM, t, WHERE,
        // b, =, $1 and the semicolon, which makes 11; the cast sign and the parameter count as one
        // each.
        size_t tokens;
    } cases[] = {{"PostgreSQL", 7, 4, "SELECT a::text FROM t WHERE b = $1;", 11},
                 {"MySQL", 4, 7, "SELECT `a` FROM t WHERE b = @v LIMIT 1, 2;", 13}};
    for (const Case& c : cases)
    {
        IMVDBPtr<IMVDBSQLParser> parser;
        // The grammar is chosen by the requested name, for example
        // IDIMVDBSQLParserMVParserMySQL.dll. The .dll ending is part of that name even though the
        // library loaded above is an .so.
        const std::string request = std::string("IDIMVDBSQLParserMVParser") + c.grammar + ".dll";
        // The factory writes the new object into the smart pointer through its void address. An
        // ASSERT is needed because the pointer is used right after this line.
        ASSERT_EQ(0, factory(request.c_str(), parser.GetVoidAddressOf(), nullptr)) << c.grammar;
        auto other = sqlparsertest::MakeInfo(c.other);
        // The refusal is checked by its exact code, -4, so that another kind of failure does not
        // pass for it. The same parser must then accept its own product.
        EXPECT_EQ(-4, parser->set_DatabaseInfo(other.Get())) << c.grammar;
        auto info = sqlparsertest::MakeInfo(c.product);
        ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get())) << c.grammar;

        // Colouring: one triple per token.
        ASSERT_EQ(0, parser->set_Mode("-cl"));
        // The query is set after the mode here and in the tree half below, and Parse comes after
        // both. A change to this test should keep that order.
        parser->set_Query(c.sql);
        ASSERT_EQ(0, parser->Parse(true)) << c.grammar;
        // In colouring mode get_ParseResult holds the triples as lines of text; in the empty mode
        // the same call returns the XML tree, as the test of the construct names uses it.
        std::string colours;
        parser->get_ParseResult(colours);
        size_t triples = 0;
        // A triple ends with a line break, so counting the breaks counts the triples. The
        // comparison adds 1 or 0 for each character.
        for (char ch : colours)
            triples += ch == '\n';
        EXPECT_EQ(c.tokens, triples) << c.grammar << ": " << colours;

        // Back to the empty mode on the same object, to show that the colouring parse left nothing
        // behind that disturbs a tree parse.
        ASSERT_EQ(0, parser->set_Mode(""));
        parser->set_Query(c.sql);
        ASSERT_EQ(0, parser->Parse(true)) << c.grammar;
        std::string serial;
        parser->get_SerialText(serial);
        // The serial form is a document of its own, apart from the tree of get_ParseResult, so it
        // gets its own check for readable XML and placed tokens.
        const TreeView view = View(serial);
        EXPECT_TRUE(view.wellFormed) << serial;
        EXPECT_TRUE(view.tokensPlaced) << serial;
        EXPECT_NE(std::string::npos, serial.find("<T__FROM type=\"TOKEN\" line=\"0\" pos=")) << serial;
    }
}

// Lexing as the servers lex: each text is the given tokens, and its tree holds every byte.
TEST(ProductGrammar, LexingTable)
{
    struct Case
    {
        const char* grammar;
        int product;
        std::string text;
        // Written as CollectTokens builds them, name and text joined by a colon. Blanks and
        // comments must not be listed, because T__SPACE is left out there; the comparison of the
        // text covers them.
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        // PostgreSQL
        {"PostgreSQL",
         7,
         "SELECT /* a /* nested */ comment */ 1",
         {"T__SELECT:SELECT", "T__CONST_INTEGER:1"}},
        // a label may have blanks inside; shifts with blanks stay operators
        {"PostgreSQL",
         7,
         "<< outer >>\nBEGIN\n  <<\tinner\n>> LOOP EXIT outer; END LOOP;\nEND",
         {"T__PL_LABEL:<< outer >>", "T__BEGIN:BEGIN", "T__PL_LABEL:<<\tinner\n>>", "T__LOOP:LOOP",
          "T__EXIT:EXIT", "T__OUTER:outer", "T__SEMICOLON:;", "T__END:END", "T__LOOP:LOOP",
          "T__SEMICOLON:;", "T__END:END"}},
        {"PostgreSQL",
         7,
         "SELECT a << b >> c, 1 << n >> loop_count",
         {"T__SELECT:SELECT", "T__REGULAR_SQL_IDENTIFIER:a", "T__OPERATOR:<<", "T__REGULAR_SQL_IDENTIFIER:b",
          "T__OPERATOR:>>", "T__REGULAR_SQL_IDENTIFIER:c", "T__COMMA:,", "T__CONST_INTEGER:1", "T__OPERATOR:<<",
          "T__REGULAR_SQL_IDENTIFIER:n", "T__OPERATOR:>>", "T__REGULAR_SQL_IDENTIFIER:loop_count"}},
        {"PostgreSQL",
         7,
         "SELECT E'it\\'s', U&'d\\0061t', B'101', X'1F', 'a''b'",
         {"T__SELECT:SELECT", "T__CONST_STRING:E'it\\'s'", "T__COMMA:,", "T__CONST_STRING:U&'d\\0061t'",
          "T__COMMA:,", "T__CONST_STRING:B'101'", "T__COMMA:,", "T__CONST_STRING:X'1F'", "T__COMMA:,",
          "T__CONST_STRING:'a''b'"}},
        {"PostgreSQL",
         7,
         "SELECT $_$ has $1 and $$ inside $_$",
         {"T__SELECT:SELECT", "T__CONST_STRING:$_$ has $1 and $$ inside $_$"}},
        {"PostgreSQL",
         7,
         "SELECT $function$a$functio$function$",
         {"T__SELECT:SELECT", "T__CONST_STRING:$function$a$functio$function$"}},
        {"PostgreSQL",
         7,
         "SELECT a::numeric(10,2)",
         {"T__SELECT:SELECT", "T__REGULAR_SQL_IDENTIFIER:a", "T__TYPECAST:::", "T__NUMERIC:numeric",
          "T__LEFT_BRACKET:(", "T__CONST_INTEGER:10", "T__COMMA:,", "T__CONST_INTEGER:2",
          "T__RIGHT_BRACKET:)"}},
        {"PostgreSQL",
         7,
         "SELECT \"Mixed \"\"Q\"\"\" FROM action -- names\n",
         {"T__SELECT:SELECT", "T__QUOTED_SQL_IDENTIFIER:\"Mixed \"\"Q\"\"\"", "T__FROM:FROM",
          "T__ACTION:action"}},
        {"PostgreSQL",
         7,
         "COPY t (a, b) FROM stdin;\n1\ta\\tb\\\\\n\\N\t\\.x\n\\.\n",
         {"T__COPY:COPY", "T__REGULAR_SQL_IDENTIFIER:t", "T__LEFT_BRACKET:(", "T__REGULAR_SQL_IDENTIFIER:a",
          "T__COMMA:,", "T__REGULAR_SQL_IDENTIFIER:b", "T__RIGHT_BRACKET:)", "T__FROM:FROM", "T__STDIN:stdin",
          "T__SEMICOLON:;", "T__COPY_DATA:\n1\ta\\tb\\\\\n\\N\t\\.x\n\\."}},
        {"PostgreSQL",
         7,
         "\\restrict key\nSELECT 1;",
         {"T__PSQL_COMMAND:\\restrict key", "T__SELECT:SELECT", "T__CONST_INTEGER:1", "T__SEMICOLON:;"}},
        // MySQL
        {"MySQL",
         4,
         "SELECT `a``b`, 'it\\'s', \"dq\", _utf8mb4'x', b'01', x'1F', 0x1F, @v, @@global.x # c\n",
         {"T__SELECT:SELECT", "T__QUOTED_SQL_IDENTIFIER:`a``b`",
          "T__COMMA:,",       "T__CONST_STRING:'it\\'s'",
          "T__COMMA:,",       "T__CONST_STRING:\"dq\"",
          "T__COMMA:,",       "T__CHARSET_STRING:_utf8mb4'x'",
          "T__COMMA:,",       "T__CONST_STRING:b'01'",
          "T__COMMA:,",       "T__CONST_STRING:x'1F'",
          "T__COMMA:,",       "T__CONST_STRING:0x1F",
          "T__COMMA:,",       "T__USER_VARIABLE:@v",
          "T__COMMA:,",       "T__SYSTEM_VARIABLE:@@global",
          "T__DOT:.",         "T__REGULAR_SQL_IDENTIFIER:x"}},
        {"MySQL",
         4,
         "SELECT 1--1 -- comment\n",
         {"T__SELECT:SELECT", "T__CONST_INTEGER:1", "T__MINUS:-", "T__MINUS:-", "T__CONST_INTEGER:1"}},
        {"MySQL",
         4,
         "SELECT 1c, 1e5, \\N FROM status",
         {"T__SELECT:SELECT", "T__REGULAR_SQL_IDENTIFIER:1c", "T__COMMA:,", "T__CONST_FLOAT:1e5",
          "T__COMMA:,", "T__NULL_ESCAPE:\\N", "T__FROM:FROM", "T__REGULAR_SQL_IDENTIFIER:status"}},
        {"MySQL",
         4,
         "/*!40101 SET @a=1 */;",
         {"T__SET:SET", "T__USER_VARIABLE:@a", "T__EQ:=", "T__CONST_INTEGER:1", "T__SEMICOLON:;"}},
        {"MySQL",
         4,
         "DELIMITER ;;\n/*!50003 CREATE*/ /*!50017 DEFINER=`u`@`%`*/ /*!50003 TRIGGER tr BEFORE INSERT ON t "
         "FOR EACH ROW SET NEW.a = 1 */;;\nDELIMITER ;\n",
         {"T__DELIMITER_COMMAND:DELIMITER ;;",
          "T__CREATE:CREATE",
          "T__DEFINER:DEFINER",
          "T__EQ:=",
          "T__QUOTED_SQL_IDENTIFIER:`u`",
          "T__USER_VARIABLE:@`%`",
          "T__TRIGGER:TRIGGER",
          "T__REGULAR_SQL_IDENTIFIER:tr",
          "T__BEFORE:BEFORE",
          "T__INSERT:INSERT",
          "T__ON:ON",
          "T__REGULAR_SQL_IDENTIFIER:t",
          "T__FOR:FOR",
          "T__EACH:EACH",
          "T__ROW:ROW",
          "T__SET:SET",
          "T__REGULAR_SQL_IDENTIFIER:NEW",
          "T__DOT:.",
          "T__REGULAR_SQL_IDENTIFIER:a",
          "T__EQ:=",
          "T__CONST_INTEGER:1",
          "T__DELIMITER:;;",
          "T__DELIMITER_COMMAND:DELIMITER ;"}},
        {"MySQL",
         4,
         "delimiter //\nCREATE PROCEDURE p() BEGIN SELECT 1; END//\ndelimiter ;\n",
         {"T__DELIMITER_COMMAND:delimiter //", "T__CREATE:CREATE", "T__PROCEDURE:PROCEDURE",
          "T__REGULAR_SQL_IDENTIFIER:p", "T__LEFT_BRACKET:(", "T__RIGHT_BRACKET:)", "T__BEGIN:BEGIN",
          "T__SELECT:SELECT", "T__CONST_INTEGER:1", "T__SEMICOLON:;", "T__END:END", "T__DELIMITER://",
          "T__DELIMITER_COMMAND:delimiter ;"}},
        {"MySQL",
         4,
         "/*M!999999\\- enable the sandbox mode */\nSELECT 'a' 'b'",
         {"T__SELECT:SELECT", "T__CONST_STRING:'a'", "T__CONST_STRING:'b'"}},
    };
    for (const Case& c : cases)
    {
        // The parser is made anew for each row, so a row that changes the delimiter has no parser
        // in common with the next one.
        GrammarRun run(c.grammar, c.product);
        const ParseResult result = run.Parse(c.text);
        // The message reads element 0, which exists just when the check fails. That is sound
        // because gtest evaluates the streamed part of an EXPECT after a failure and skips it
        // otherwise.
        EXPECT_TRUE(result.unexpected.empty())
            << c.grammar << ": " << c.text << "\nline " << result.unexpected[0].first << " - "
            << result.unexpected[0].second;
        const TreeView view = View(result.tree);
        // The bytes and the tokens are compared apart. A comment lost from the tree fails here
        // although the token list is right, and a wrongly split token fails below although the
        // bytes are complete.
        EXPECT_EQ(c.text, view.text) << c.grammar;
        EXPECT_EQ(c.tokens, view.tokens) << c.grammar << ": " << c.text;
    }
}

// Statements of dumps, catalog definitions and scripts parse whole and keep every byte.
TEST(ProductGrammar, PostgreSqlStatements)
{
    // One parser serves the whole list. Parse clears the unexpected tokens first, so a failing
    // statement is not reported again for the ones after it.
    GrammarRun run("PostgreSQL", 7);
    // Neighbouring string literals join into one statement, and a comma starts the next, so a
    // forgotten comma silently merges two entries. Some entries hold several statements, as BEGIN;
    // SAVEPOINT s; and so on, and must parse as one script. A body between dollar quotes is a
    // single string to this grammar; what stands inside such bodies is parsed in the next test.
    // The body after BEGIN ATOMIC has no quotes and is parsed here.
    const char* statements[] = {
        "CREATE TABLE public.orders (\n    id bigint NOT NULL,\n    code character varying(20) COLLATE "
        "pg_catalog.\"C\","
        "\n    total numeric(12,2) DEFAULT 0.00 CHECK (total >= 0),\n    tags text[],\n    made timestamp(3) "
        "without "
        "time zone DEFAULT now(),\n    ref integer REFERENCES customers(id) ON DELETE CASCADE DEFERRABLE,\n  "
        "  n integer "
        "GENERATED ALWAYS AS IDENTITY,\n    g integer GENERATED ALWAYS AS (id * 2) STORED,\n    CONSTRAINT "
        "orders_pkey "
        "PRIMARY KEY (id),\n    UNIQUE (code) INCLUDE (total)\n) PARTITION BY RANGE (made);",
        "CREATE TABLE orders_2024 PARTITION OF orders FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');",
        "CREATE UNLOGGED TABLE IF NOT EXISTS s.t (LIKE s.u INCLUDING ALL) WITH (fillfactor = 70);",
        "CREATE UNIQUE INDEX CONCURRENTLY ix ON ONLY t USING btree (lower(name) DESC NULLS LAST, b) WHERE b "
        "> 0;",
        "CREATE OR REPLACE VIEW v (a, b) AS SELECT x, y FROM t WITH CASCADED CHECK OPTION;",
        "CREATE MATERIALIZED VIEW mv AS SELECT * FROM t WITH NO DATA;",
        "CREATE SEQUENCE public.s_seq AS integer START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE "
        "1;",
        "ALTER TABLE ONLY public.t ADD CONSTRAINT t_fk FOREIGN KEY (a) REFERENCES public.u(id) NOT VALID;",
        "ALTER TABLE t ALTER COLUMN id SET DEFAULT nextval('public.s_seq'::regclass), DROP COLUMN x CASCADE;",
        "ALTER TABLE t ALTER COLUMN a TYPE bigint USING a::bigint;",
        "ALTER SEQUENCE s OWNED BY t.id;",
        "CREATE TYPE mood AS ENUM ('sad', 'ok');",
        "CREATE DOMAIN posint AS integer CHECK (VALUE > 0);",
        "COMMENT ON TABLE t IS 'the table';",
        "DROP TABLE IF EXISTS a, b CASCADE;",
        "DROP FUNCTION IF EXISTS f(integer);",
        "TRUNCATE TABLE ONLY t RESTART IDENTITY;",
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 10) SELECT n FROM r;",
        "SELECT DISTINCT ON (a) a, rank() OVER (PARTITION BY b ORDER BY c ROWS BETWEEN UNBOUNDED PRECEDING "
        "AND "
        "CURRENT ROW) FROM t LEFT JOIN u USING (id) ORDER BY a OFFSET 5 ROWS FETCH FIRST 10 ROWS ONLY;",
        "SELECT count(*) FILTER (WHERE a > 1), string_agg(b, ',' ORDER BY b), ARRAY[1, 2], c[1], "
        "EXTRACT(year FROM d), CASE WHEN a IS NOT DISTINCT FROM b THEN 1 ELSE 0 END FROM t, LATERAL f(t.a) "
        "AS x(y);",
        "SELECT a FROM t WHERE b = ANY (ARRAY[1, 2]) AND c ILIKE 'x%' AND d IS NULL FOR UPDATE SKIP LOCKED;",
        "INSERT INTO t AS x (a, b) VALUES (1, DEFAULT) ON CONFLICT (a) DO UPDATE SET b = EXCLUDED.b "
        "RETURNING *;",
        "UPDATE t SET (a, b) = (1, 2) FROM u WHERE t.id = u.id RETURNING t.a;",
        "DELETE FROM t USING u WHERE t.id = u.id;",
        "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET a = s.a WHEN NOT MATCHED THEN "
        "INSERT "
        "(id, a) VALUES (s.id, s.a);",
        "CALL p(1, b => 2);",
        "DO LANGUAGE plpgsql $$BEGIN PERFORM 1; END$$;",
        "SET search_path = public, pg_catalog;",
        "SELECT pg_catalog.set_config('search_path', '', false);",
        "BEGIN; SAVEPOINT s; ROLLBACK TO SAVEPOINT s; COMMIT;",
        "PREPARE q (integer) AS SELECT $1; EXECUTE q(1); DEALLOCATE q;",
        "COPY t TO STDOUT WITH (FORMAT csv);",
        "CREATE FUNCTION public.f(a integer, OUT b text) RETURNS SETOF record\n    LANGUAGE plpgsql STABLE\n"
        "    AS $_$\nBEGIN\n  RETURN QUERY SELECT $1, 'x';\nEND\n$_$;",
        "CREATE PROCEDURE p() LANGUAGE sql BEGIN ATOMIC INSERT INTO t VALUES (1); END;",
        "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW EXECUTE FUNCTION f();",
        "GRANT SELECT ON TABLE t TO PUBLIC;",
    };
    // No element is asked for in this list: a text passes when it has no unexpected token and its
    // tree returns it unchanged with placed tokens.
    for (const char* sql : statements)
        EXPECT_TRUE(ParsesWhole(run, sql));
}

// Routine bodies are given to the grammar without the CREATE FUNCTION and the dollar quotes around
// them, so the grammar must accept a block, or a plain list of queries, as a whole text.
TEST(ProductGrammar, PlPgSqlBodies)
{
    GrammarRun run("PostgreSQL", 7);
    // The bodies vary in their ends: END with a semicolon, END without one, and a list of queries
    // whose last has none. In FOR i IN REVERSE 10..1 the two dots must stay a range sign; read as
    // the numbers 10. and .1, the loop would have no range between its bounds.
    const char* bodies[] = {
        "\nDECLARE\n  n integer := 0;\n  r record;\n  c CURSOR (k integer) FOR SELECT * FROM t WHERE id = "
        "k;\n"
        "  v t.a%TYPE;\nBEGIN\n  <<outer>>\n  FOR r IN SELECT * FROM t LOOP\n    n := n + 1;\n    CONTINUE "
        "outer WHEN "
        "n > 5;\n  END LOOP outer;\n  FOR i IN REVERSE 10..1 BY 2 LOOP NULL; END LOOP;\n  FOREACH v IN ARRAY "
        "arr "
        "LOOP EXIT; END LOOP;\n  WHILE n > 0 LOOP n := n - 1; END LOOP;\n  IF n = 0 THEN RAISE NOTICE 'zero "
        "%', n;\n"
        "  ELSIF n < 0 THEN RETURN NEXT r;\n  ELSE RETURN;\n  END IF;\n  CASE n WHEN 1, 2 THEN NULL; ELSE "
        "NULL; END "
        "CASE;\n  OPEN c(1);\n  FETCH c INTO r;\n  CLOSE c;\n  EXECUTE format('SELECT %I', 'a') INTO n USING "
        "1;\n"
        "  PERFORM f(1);\n  GET DIAGNOSTICS n = ROW_COUNT;\n  SELECT a INTO STRICT n FROM t;\n  INSERT INTO "
        "t "
        "VALUES (n) RETURNING id INTO n;\nEXCEPTION\n  WHEN unique_violation OR SQLSTATE '23503' THEN\n"
        "    RAISE EXCEPTION 'bad' USING ERRCODE = 'P0001';\nEND;\n",
        "BEGIN\n  RETURN NEW;\nEND",
        " SELECT 1; SELECT 2 ",
        // Forms of application code: PERFORM with ORDER BY and LIMIT, the targets of SELECT INTO
        // first, loop bounds that are calls, overlay, DDL, RAISE SQLSTATE, a variable "locked".
        "\nDECLARE\n  locked int;\nBEGIN\n  PERFORM 1 FROM t WHERE a = 1 ORDER BY a LIMIT 1;\n"
        "  PERFORM 1 FROM t LIMIT 1;\n  SELECT INTO locked, n a, b FROM t;\n"
        "  SELECT INTO STRICT n a FROM t;\n"
        "  FOR i IN array_lower(a, 1) .. array_upper(a, 1) LOOP NULL; END LOOP;\n"
        "  FOR r IN c(1) LOOP NULL; END LOOP;\n  n := overlay(s PLACING 'x' FROM 2 FOR 1);\n"
        "  CREATE TEMP TABLE tt AS SELECT 1;\n  DROP TABLE IF EXISTS tt CASCADE;\n  TRUNCATE t;\n"
        "  RAISE SQLSTATE 'P0004';\nEND",
    };
    for (const char* body : bodies)
        EXPECT_TRUE(ParsesWhole(run, body));

    // Targets named first stay the query's into_clause, before its select list.
    const std::string tree = run.Parse("BEGIN SELECT INTO a, b x, y FROM t; END").tree;
    // In INTO a, b x, y no comma stands between b and x, and that gap alone marks where the
    // targets end and the select list begins. The searches below check that the grammar divides
    // the text there.
    const size_t into = tree.find("<into_clause>");
    // This must stop the test: substr with npos as its start would throw std::out_of_range.
    ASSERT_NE(std::string::npos, into) << tree;
    EXPECT_LT(into, tree.find("<select_list>")) << tree;
    // Cuts the tree down to the into clause, so that names in the select list or the FROM clause
    // cannot enter the count.
    const std::string targets = tree.substr(into, tree.find("</into_clause>") - into);
    size_t names = 0;
    // The search resumes one character after each hit, which is enough since a tag cannot overlap
    // itself. The targets are a and b, so the count is 2; had the clause swallowed x as well, the
    // number would be higher.
    for (size_t at = targets.find("<qualified_sql_identifier>"); at != std::string::npos;
         at = targets.find("<qualified_sql_identifier>", at + 1))
        ++names;
    EXPECT_EQ(2u, names) << tree;

    // Each body statement is one full_pl_sql_statement in the serial form.
    MVDBLIBCreateInstanceFn factory = LoadFactory();
    // GrammarRun offers the tree and not the serial form, so this part takes a parser from the
    // factory and reads get_SerialText.
    ASSERT_NE(nullptr, factory);
    IMVDBPtr<IMVDBSQLParser> parser;
    ASSERT_EQ(0, factory("IDIMVDBSQLParserMVParserPostgreSQL.dll", parser.GetVoidAddressOf(), nullptr));
    auto info = sqlparsertest::MakeInfo(7);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    // The loop has a label and a statement of its own inside, so the count below covers nested
    // statements as well as those directly in the block.
    parser->set_Query("BEGIN\n  x := 1;\n  <<l>> LOOP EXIT l; END LOOP;\n  RETURN x;\nEND");
    ASSERT_EQ(0, parser->Parse(true));
    std::string serial;
    parser->get_SerialText(serial);
    size_t statements = 0;
    // The tag is searched without its closing bracket because attributes follow the name. Closing
    // tags do not match, since their name comes after a slash.
    for (size_t at = serial.find("<full_pl_sql_statement"); at != std::string::npos;
         at = serial.find("<full_pl_sql_statement", at + 1))
        ++statements;
    // The four are the assignment, the labelled loop, the EXIT inside it and the RETURN. The block
    // from BEGIN to END is not counted, and the loop counts once however many statements it holds.
    EXPECT_EQ(4u, statements) << serial;
    // The loop is the one statement here that carries a label, so this start tag belongs to it.
    // The text is matched exactly, so the order of the two attributes matters too.
    EXPECT_NE(std::string::npos, serial.find("<full_pl_sql_statement delimited=\"1\" labeled=\"1\">"))
        << serial;
}

TEST(ProductGrammar, MySqlStatements)
{
    GrammarRun run("MySQL", 4);
    // Product 4 takes MariaDB's forms together with MySQL's, for example BEGIN NOT ATOMIC outside
    // a routine. Some entries guard against a wrong split or a wrong meaning: the semicolon in
    // SEPARATOR ';' is a string and must not end the statement, and a variable called locked must
    // remain a name although FOR UPDATE clauses know the word.
    const char* statements[] = {
        "CREATE TABLE `t1` (\n  `id` int(11) unsigned NOT NULL AUTO_INCREMENT,\n  `name` varchar(40) "
        "CHARACTER SET "
        "utf8mb4 COLLATE utf8mb4_bin DEFAULT NULL COMMENT 'n',\n  `amt` decimal(10,2) DEFAULT 0.00,\n  `at` "
        "timestamp "
        "NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),\n  `e` enum('a','b') DEFAULT "
        "'a',\n  `g` "
        "int(11) GENERATED ALWAYS AS (`id` * 2) VIRTUAL,\n  `j` longtext CHECK (json_valid(`j`)),\n  PRIMARY "
        "KEY "
        "(`id`),\n  UNIQUE KEY `uk` (`name`(10)),\n  KEY `ix` (`amt`,`at`) USING BTREE,\n  FULLTEXT KEY `ft` "
        "(`j`),"
        "\n  CONSTRAINT `fk` FOREIGN KEY (`id`) REFERENCES `t2` (`id`) ON DELETE CASCADE\n) ENGINE=InnoDB "
        "AUTO_INCREMENT=3 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci PARTITION BY HASH (`id`) "
        "PARTITIONS 4;",
        "CREATE TEMPORARY TABLE IF NOT EXISTS t2 LIKE t1;",
        "CREATE TABLE t3 AS SELECT * FROM t1;",
        "CREATE UNIQUE INDEX ix ON t1 (a, b(10) DESC);",
        "CREATE ALGORITHM=UNDEFINED DEFINER=`root`@`localhost` SQL SECURITY DEFINER VIEW `v` AS select "
        "`t`.`a` AS "
        "`a` from `t` WITH CASCADED CHECK OPTION;",
        // MariaDB's stored view bodies name columns with their database and table.
        "CREATE VIEW `db`.`v` AS select `db`.`t`.`a` AS `a`,`db`.`t`.`b` + 1 AS `b` from `db`.`t` where "
        "`db`.`t`.`a` > 0;",
        "SELECT db.t.*, t.a, db.t.a FROM db.t;",
        "ALTER TABLE t1 ADD COLUMN c INT AFTER b, DROP INDEX ix, MODIFY d VARCHAR(10) NOT NULL, "
        "ENGINE=MyISAM;",
        "DROP TABLE IF EXISTS `t1`, `t2`;",
        "RENAME TABLE a TO b, c TO d;",
        "TRUNCATE TABLE t;",
        "INSERT IGNORE INTO t (a, b) VALUES (1, 'x'), (2, DEFAULT) ON DUPLICATE KEY UPDATE b = VALUES(b);",
        "INSERT INTO t SET a = 1, b = 2;",
        "REPLACE INTO t VALUES (1);",
        "UPDATE t1, t2 SET t1.a = t2.a WHERE t1.id = t2.id;",
        "UPDATE t SET a = a + 1 ORDER BY id DESC LIMIT 10;",
        "DELETE t1 FROM t1 JOIN t2 ON t1.id = t2.id WHERE t2.x IS NULL;",
        "DELETE FROM t WHERE a = 1 ORDER BY b LIMIT 1;",
        "SELECT SQL_CALC_FOUND_ROWS a, COUNT(DISTINCT b), GROUP_CONCAT(c ORDER BY c SEPARATOR ';') FROM t "
        "FORCE INDEX "
        "(ix) WHERE a REGEXP '^x' AND b NOT IN (1, 2) GROUP BY a WITH ROLLUP HAVING COUNT(*) > 1 LIMIT 10 "
        "OFFSET 5;",
        "SELECT a INTO @x FROM t WHERE d > NOW() - INTERVAL 1 DAY FOR UPDATE;",
        "WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT * FROM r;",
        "SELECT ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) FROM t;",
        "SET @a := 1, @@session.sql_mode = 'ANSI', GLOBAL x = ON;",
        "SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci;",
        "START TRANSACTION; SAVEPOINT s; ROLLBACK TO SAVEPOINT s; COMMIT;",
        "LOCK TABLES t WRITE; UNLOCK TABLES;",
        "PREPARE s FROM 'SELECT ?'; EXECUTE s USING @a; DEALLOCATE PREPARE s;",
        "CALL p(1, @out);",
        "USE `db`;",
        "CREATE DEFINER=`root`@`localhost` FUNCTION `f`(a INT) RETURNS int(11)\n    DETERMINISTIC\nRETURN a "
        "+ 1;",
        "CREATE DEFINER=`root`@`localhost` FUNCTION `g`(s varchar(20) CHARSET utf8mb4 COLLATE "
        "utf8mb4_general_ci, n int(11)) RETURNS varchar(20) CHARSET utf8mb4 COLLATE utf8mb4_general_ci\n"
        "    DETERMINISTIC\nRETURN concat(s, n);",
        "CREATE PROCEDURE q(OUT c VARCHAR(5) CHARACTER SET latin1) SELECT 'x' INTO c;",
        "CREATE EVENT e ON SCHEDULE EVERY 1 DAY STARTS '2024-01-01' DO DELETE FROM t;",
        "BEGIN NOT ATOMIC DECLARE x INT DEFAULT 1; SELECT x; END;",
        "BEGIN NOT ATOMIC DECLARE locked INT; SELECT a INTO locked FROM t; SET locked = locked + 1; END;",
        // JSON_TABLE in MariaDB's forms: ordinality, paths with their ON EMPTY and ON ERROR answers,
        // EXISTS, a character set, nested paths, and beside other tables
        "SELECT t.* FROM JSON_TABLE('[1, 2]', '$[*]' COLUMNS (value BIGINT PATH '$')) AS t;",
        "SELECT * FROM JSON_TABLE(@j, '$.a[*]' COLUMNS (n FOR ORDINALITY, a VARCHAR(10) CHARSET utf8mb4 "
        "COLLATE utf8mb4_bin PATH '$.x' DEFAULT 'none' ON EMPTY ERROR ON ERROR, b DECIMAL(65,30) PATH '$.b' "
        "NULL ON ERROR, c INT PATH '$.c' DEFAULT 0 ON EMPTY, e INT EXISTS PATH '$.e', NESTED PATH '$.k[*]' "
        "COLUMNS (k TEXT PATH '$', NESTED '$.m' COLUMNS (m INT PATH '$')))) jt;",
        "INSERT INTO t (a, b) SELECT 1, v FROM x JOIN JSON_TABLE(x.doc, '$[*]' COLUMNS (v INT PATH '$')) j "
        "ON j.v = x.id WHERE v IN (SELECT w FROM JSON_TABLE('[3]', '$[*]' COLUMNS (w INT PATH '$')) AS q);",
    };
    for (const char* sql : statements)
        EXPECT_TRUE(ParsesWhole(run, sql));

    // Passed without a DELIMITER command, so the grammar itself must see that the semicolons
    // inside the body do not end the CREATE statement. The declarations keep the order the server
    // demands: variables and conditions, then cursors, then handlers. The text also holds an empty
    // block, BEGIN END, and blocks nested in a handler and in a CASE branch.
    const char* procedure =
        "CREATE PROCEDURE p(IN a INT, OUT b VARCHAR(10))\nBEGIN\n  DECLARE done INT DEFAULT 0;\n  DECLARE e "
        "CONDITION FOR SQLSTATE '45000';\n  DECLARE c CURSOR FOR SELECT id FROM t;\n  DECLARE CONTINUE "
        "HANDLER FOR NOT "
        "FOUND SET done = 1;\n  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;\n  OPEN "
        "c;\n"
        "  lbl: LOOP\n    FETCH c INTO a;\n    IF done THEN LEAVE lbl; ELSEIF a > 1 THEN ITERATE lbl; ELSE "
        "SET b = "
        "'x'; END IF;\n  END LOOP lbl;\n  CLOSE c;\n  WHILE a > 0 DO SET a = a - 1; END WHILE;\n  REPEAT SET "
        "a = a + "
        "1; UNTIL a > 5 END REPEAT;\n  CASE a WHEN 1 THEN SELECT 1; ELSE BEGIN END; END CASE;\n  SIGNAL e "
        "SET "
        "MESSAGE_TEXT = 'bad';\nEND";
    // The procedure is a single text, so a failure names just the first token that did not fit;
    // the line in the message, counted from 1, finds the place in it.
    EXPECT_TRUE(ParsesWhole(run, procedure));
}

// A broken statement is reported at its line and token, and the next statement still parses.
TEST(ProductGrammar, BrokenStatementsReportTheirLineAndRecover)
{
    struct Case
    {
        const char* grammar;
        int product;
        std::string text;
        // Counted from 1 over the whole text, not from the start of the broken statement.
        int line;
        // The exact text of the first unexpected token. For an unclosed quote that is the quote
        // character alone, and for an unclosed dollar string its opening tag.
        std::string token;
    };
    const std::vector<Case> cases = {
        {"PostgreSQL", 7, "SELECT 1;\nSELECT FROM WHERE;\nSELECT 2;", 2, "WHERE"},
        {"PostgreSQL", 7, "SELECT 1;\nSELECT 'open;\n", 2, "'"},
        {"PostgreSQL", 7, "SELECT 1;\nDO $zz$ BEGIN END;\nSELECT 2;", 2, "$zz$"},
        {"PostgreSQL", 7, "SELECT 1;\nCOPY t FROM stdin;\n1\t2\n", 3, "\n1\t2"},
        {"MySQL", 4, "SELECT 1;\nINSERT t VALUES (1,;\nSELECT 2;", 2, ";"},
        {"MySQL", 4, "SELECT 1;\nDELIMITER %%\nSELECT 0;\nSELECT 2;", 2, "DELIMITER %%"},
        {"MySQL", 4, "SELECT 1;\nSELECT \"open;\n", 2, "\""},
        // INTO ends a query: MariaDB refuses a LIMIT after it.
        {"MySQL", 4, "SELECT 1;\nSELECT a FROM t UNION SELECT b FROM u LIMIT 1 INTO v LIMIT 1;\nSELECT 2;", 2,
         "LIMIT"},
    };
    for (const Case& c : cases)
    {
        GrammarRun run(c.grammar, c.product);
        const ParseResult result = run.Parse(c.text);
        // Stops the test when a broken text is accepted, because the next checks read element 0.
        ASSERT_FALSE(result.unexpected.empty()) << c.text;
        // Just the first unexpected token is pinned down. Recovery may report more of them, and
        // their number is left open.
        EXPECT_EQ(c.line, result.unexpected[0].first) << c.text;
        EXPECT_EQ(c.token, result.unexpected[0].second) << c.text;
        const TreeView view = View(result.tree);
        // The rule of keeping every byte holds for broken texts too: the skipped part must stay in
        // the tree, so that the tree still gives back the input.
        EXPECT_EQ(c.text, view.text);
        // The texts with an unclosed quote or unfinished COPY data have no statement after the
        // broken one, so recovery is checked just where SELECT 2 follows.
        if (c.text.find("SELECT 2") != std::string::npos)
        {
            // The number 2 occurs in these texts in the last statement alone. Finding it as an
            // integer token shows that lexing took up again there, and that the statement was not
            // swallowed by an open string or kept as raw skipped text.
            EXPECT_NE(view.tokens.end(),
                      std::find(view.tokens.begin(), view.tokens.end(), "T__CONST_INTEGER:2"))
                << c.text;
        }
    }
}

namespace
{

// The text of the first node an XPath finds in a tree, or "<none>".
std::string FirstText(const std::string& xml, const char* xpath)
{
    // XML_PARSE_NONET forbids libxml any network access while reading. The size is passed along,
    // so the text is not searched for a closing zero. The trees read here come from one-line or
    // two-line queries, and libxml's usual limits are left in force.
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "t.xml", nullptr, XML_PARSE_NONET);
    // A different answer from the one for no match, so a failed comparison tells an unreadable
    // document from a path that found nothing.
    if (doc == nullptr)
        return "<no xml>";
    // Stays the result when the path does not compile, does not give a node set, or gives an empty
    // one.
    std::string text = "<none>";
    xmlXPathContext* context = xmlXPathNewContext(doc);
    xmlXPathObject* found = xmlXPathEvalExpression(BAD_CAST xpath, context);
    if (found != nullptr && found->nodesetval != nullptr && found->nodesetval->nodeNr > 0)
    {
        // Works for elements and attributes alike: for an element it joins the text of all its
        // descendants, for @pos it gives the attribute's value. The buffer belongs to the caller,
        // so it is copied into the string before xmlFree.
        xmlChar* content = xmlNodeGetContent(found->nodesetval->nodeTab[0]);
        text = reinterpret_cast<char*>(content);
        xmlFree(content);
    }
    // The result refers to nodes of the document, so it is released before the document.
    // xmlXPathFreeObject accepts null, which covers an expression that failed.
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return text;
}

} // namespace

// One construct, one name: the same XPaths find the same parts in both products' trees, in the
// standard grammar's, and in their serial forms (the standard grammar reads PostgreSQL's texts).
TEST(ProductGrammar, ConstructsHaveOneNameInAllGrammars)
{
    // The two SQL texts of a row may differ, as with numeric and decimal, but the path and the
    // expected text are shared. That sharing is the point: a row that needs a path per product
    // would show that the grammars name a construct differently.
    struct Construct
    {
        // Where the names of types may differ, the path steps over them: starts-with(name(),
        // 'dt_') accepts each type element, and the parameters below must then be called the same.
        // For numeric(10,2) and decimal(10,2) the scale is 2 in both.
        const char* xpath;
        const char* postgresql;
        const char* mysql;
        // The content of the first node found. The last row expects 9, the place of the second
        // semicolon within its own line: in SELECT 2 ; the digit stands at 7, a blank at 8 and the
        // semicolon at 9, counted from 0. Counted from the start of the whole text it would be 19.
        const char* found;
    } constructs[] = {
        {"//qualified_sql_identifier[count(sql_identifier) = 2]/sql_identifier[2]", "SELECT a FROM s.t;",
         "SELECT a FROM s.t;", "t"},
        {"//data_type/*[starts-with(name(), 'dt_')]/dt_params_with_length/length",
         "CREATE TABLE t (a varchar(20));", "CREATE TABLE t (a varchar(20));", "20"},
        {"//data_type/*[starts-with(name(), 'dt_')]/dt_params_with_precision_scale/scale",
         "CREATE TABLE t (a numeric(10,2));", "CREATE TABLE t (a decimal(10,2));", "2"},
        {"//function_call/qualified_sql_identifier", "SELECT coalesce(a, 1) FROM t;",
         "SELECT coalesce(a, 1) FROM t;", "coalesce"},
        {"//case_expression//when_clause/*[last()]", "SELECT CASE WHEN a = 1 THEN 'one' END FROM t;",
         "SELECT CASE WHEN a = 1 THEN 'one' END FROM t;", "'one'"},
        {"//sub_select//select_expression//from_clause//sql_identifier",
         "SELECT (SELECT max(b) FROM u) FROM t;", "SELECT (SELECT max(b) FROM u) FROM t;", "u"},
        {"//from_clause//table_reference/table_primary/correlation_name/sql_identifier",
         "SELECT x.* FROM t AS x WHERE x.a = 1;", "SELECT x.* FROM t AS x WHERE x.a = 1;", "x"},
        {"//select_expression/select_list//select_item/column_reference/sql_identifier",
         "SELECT x.* FROM t AS x WHERE x.a = 1;", "SELECT x.* FROM t AS x WHERE x.a = 1;", "x"},
        {"//statements/delimited_global_sql_statement[2]//T__SEMICOLON/@pos", "SELECT 1;\nSELECT 2 ;",
         "SELECT 1;\nSELECT 2 ;", "9"},
    };
    MVDBLIBCreateInstanceFn factory = LoadFactory();
    ASSERT_NE(nullptr, factory);
    // The third grammar, Ansi with product 11, has no texts of its own in the table and is given
    // those of PostgreSQL.
    for (const auto& product :
         {std::make_pair("PostgreSQL", 7), std::make_pair("MySQL", 4), std::make_pair("Ansi", 11)})
    {
        // Each grammar gets its own parser, which then reads all the rows one after the other;
        // both results are fetched right after each Parse, before the next query is set.
        IMVDBPtr<IMVDBSQLParser> parser;
        const std::string request = std::string("IDIMVDBSQLParserMVParser") + product.first + ".dll";
        ASSERT_EQ(0, factory(request.c_str(), parser.GetVoidAddressOf(), nullptr));
        auto info = sqlparsertest::MakeInfo(product.second);
        ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
        ASSERT_EQ(0, parser->set_Mode(""));
        for (const Construct& c : constructs)
        {
            // Product 4 is the one that takes the MySQL text; 7 and 11 fall to the other branch.
            parser->set_Query(product.second == 4 ? c.mysql : c.postgresql);
            ASSERT_EQ(0, parser->Parse(true)) << product.first << ": " << c.xpath;
            std::string tree, serial;
            parser->get_ParseResult(tree);
            parser->get_SerialText(serial);
            // The path is tried on both forms, as code that reads the tree and code that reads the
            // serial form should be able to share it. On a mismatch the whole tree is printed, so
            // the name that was used can be seen.
            EXPECT_EQ(c.found, FirstText(tree, c.xpath)) << product.first << " tree: " << c.xpath << "\n"
                                                         << tree;
            EXPECT_EQ(c.found, FirstText(serial, c.xpath)) << product.first << " serial: " << c.xpath;
        }
    }
}

// Every key word the PostgreSQL documentation marks non-reserved names a table and a column,
// except the few this grammar still takes as its own.
TEST(ProductGrammar, PostgreSqlNonReservedKeyWordsAreNames)
{
    // The words come from the installed documentation, so the test follows that page's list and
    // keeps no copy of its own. When the page cannot be opened, the test has nothing to check and
    // is skipped with a reason.
    std::ifstream in("/usr/share/doc/postgresql-doc-15/html/sql-keywords-appendix.html", std::ios::binary);
    if (!in)
        MV_SKIP_MISSING("postgresql-doc-15 is not installed");
    // The extra brackets around the first iterator are needed: without them the line would declare
    // a function called page instead of a string.
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // IF NOT EXISTS, BETWEEN's predicate and COPY's STDIN still leave these words names.
    const std::set<std::string> exceptions;
    GrammarRun run("PostgreSQL", 7);
    // The start of a table row whose first cell holds a key word. The search relies on this exact
    // markup; the count of words at the end notices when it no longer fits.
    const std::string cell = "<tr><td><code class=\"token\">";
    size_t words = 0;
    std::set<std::string> failing;
    for (size_t at = page.find(cell); at != std::string::npos; at = page.find(cell, at + 1))
    {
        // The word lies between the end of the marker and the next opening bracket, that of the
        // closing code tag.
        const size_t b = at + cell.size();
        const size_t e = page.find('<', b);
        // Takes the first 12 characters of the second cell, and "non-reserved" is 12 long. A cell
        // that adds a remark after the word is therefore accepted too, while a cell with
        // "reserved" gives "reserved</td" and is passed over.
        const std::string kind = page.substr(page.find("<td>", e) + 4, 12);
        if (kind != "non-reserved")
            continue;
        std::string word = page.substr(b, e - b);
        // The cast to unsigned char is required by tolower, whose behaviour is undefined for
        // negative values, which a plain char may have.
        for (char& ch : word)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        ++words;
        // Puts the word in five places. For action this gives CREATE TABLE action (action int);
        // and then SELECT action FROM action WHERE action = 1; so a word accepted as a table but
        // not as a column still fails.
        const std::string sql = "CREATE TABLE " + word + " (" + word + " int);\nSELECT " + word + " FROM " +
                                word + " WHERE " + word + " = 1;";
        // Failing words are gathered and not reported one by one, so the final comparison shows
        // them all together.
        if (!run.Parse(sql).unexpected.empty())
            failing.insert(word);
    }
    // Keeps the test from passing without testing: if the markup of the page changed and no cell
    // matched, the set of failing words would be empty as well, and the comparison below would
    // succeed.
    EXPECT_GT(words, 300u);
    // Equality works both ways. A word that fails without being an exception breaks it, and so
    // does an exception that has begun to parse, which keeps the list from going stale.
    EXPECT_EQ(exceptions, failing);
}

// Key words that may name things keep their own meaning where they lead a construct.
TEST(ProductGrammar, KeyWordsThatNameThingsStillLeadTheirConstructs)
{
    // Most rows use the same word twice, once leading its construct and once as a name. In CREATE
    // TABLE IF NOT EXISTS if (if int) the first IF must open the clause and the other two must be
    // a table and a column. Parsing whole would not prove that, so each row also asks for the
    // element or token of the construct.
    const ConstructCase cases[] = {
        {"PostgreSQL", 7, "CREATE TABLE IF NOT EXISTS if (if int);", "<if_not_exists"},
        {"PostgreSQL", 7, "ALTER TABLE ONLY t ADD COLUMN if int, DROP COLUMN IF EXISTS if;", "<if_exists"},
        {"PostgreSQL", 7, "CREATE SEQUENCE if;\nDROP SEQUENCE IF EXISTS if;", "<if_exists"},
        {"PostgreSQL", 7, "ALTER TABLE if ADD COLUMN a int;\nALTER TABLE IF EXISTS ONLY if RENAME TO x;",
         "<if_exists"},
        {"PostgreSQL", 7, "CREATE INDEX if ON if (if);\nCREATE INDEX IF NOT EXISTS i ON ONLY t (a);",
         "<if_not_exists"},
        {"PostgreSQL", 7, "BEGIN; COPY t FROM stdin;\n1\n\\.\nCOMMIT;", "T__COPY_DATA"},
        {"PostgreSQL", 7, "-- data\n/* of t */ COPY t FROM stdin;\n1\n\\.\n", "T__COPY_DATA"},
        {"PostgreSQL", 7, "SELECT between FROM t WHERE between BETWEEN 1 AND 2;", "<between_predicate"},
        {"PostgreSQL", 7, "SELECT sum(x) OVER (ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t;",
         "<window_frame_extent"},
        {"PostgreSQL", 7, "SELECT stdin FROM stdin;\nCOPY stdin (stdin) FROM stdin;\n1\t\\N\n\\.\nSELECT 1;",
         "T__COPY_DATA"},
        {"PostgreSQL", 7, "SELECT 1 WHERE 1 = ANY (SELECT 1);", "<quantified_comparison_predicate"},
        {"MySQL", 4, "SELECT 1 FROM t WHERE a = ANY (SELECT some FROM any);",
         "<quantified_comparison_predicate"},
        {"MySQL", 4, "SELECT 1 FROM t WHERE a > SOME (SELECT 1);", "<quantified_comparison_predicate"},
        {"MySQL", 4, "SELECT ROW(1, 2) = ROW(row, 2) FROM t;", "<row_constructor"},
        {"MySQL", 4, "SELECT database(), schema() FROM database;", "<function_call"},
        {"MySQL", 4, "CREATE PROCEDURE p() BEGIN SELECT begin, end FROM do; END;", "<pl_sql_statements"},
        // JSON_TABLE's words still name columns and tables
        {"MySQL", 4,
         "SELECT path, columns, nested, ordinality, error, empty FROM path AS nested JOIN "
         "JSON_TABLE(@a, '$[*]' COLUMNS (path INT PATH '$')) error ON error.path = nested.path;",
         "<json_table"},
    };
    ExpectConstructs(cases);
    // COPY inside a statement names a column: no data follows its FROM stdin.
    GrammarRun run("PostgreSQL", 7);
    // In these texts copy stands after SELECT, a comma, a line break or a comment, while a COPY
    // command in the table above begins its statement, possibly after comments. The lexer must
    // tell the two apart by what precedes the word, looking past comments, nested ones included.
    for (const char* sql :
         {"SELECT copy FROM stdin;\nSELECT 2;", "INSERT INTO t SELECT a, copy FROM stdin;\nSELECT 2;",
          "SELECT copy\nFROM stdin;\nSELECT 2;", "SELECT /* c */ copy FROM stdin;\nSELECT 2;",
          "SELECT /* a /* b */ */ copy FROM stdin;\nSELECT 2;"})
    {
        EXPECT_TRUE(ParsesWhole(run, sql)) << sql;
        const std::string tree = run.Parse(sql).tree;
        // Were copy taken for the command, the text after the semicolon would be read as rows of
        // data, up to a closing \. that does not come.
        EXPECT_EQ(std::string::npos, tree.find("T__COPY_DATA")) << sql;
        // The counterpart of the check above: the 2 has to be an integer token of the second
        // statement. The search includes the closing tag, so a 2 inside some longer text would not
        // count.
        EXPECT_NE(std::string::npos, tree.find(">2</T__CONST_INTEGER>")) << sql;
    }
}

// What the servers' dump tools and manuals write and the grammars once refused.
TEST(ProductGrammar, ConstructsOfDumpsAndManuals)
{
    // Rows with a null element are those where parsing whole is the point, such as a comment after
    // the last delimiter or joins of bracketed tables. The others ask for a part that a loose
    // reading would lose: 18446744073709551615 is the largest unsigned 64-bit number and must stay
    // an integer token, and a dollar tag may hold letters beyond ASCII, written here as their
    // UTF-8 bytes. A new row needs the grammar's own product number beside it.
    const ConstructCase cases[] = {
        {"PostgreSQL", 7, "CREATE INDEX i ON public.t USING gin (c public.gin_trgm_ops);", "gin_trgm_ops"},
        {"PostgreSQL", 7, "CREATE INDEX i ON t USING gist (c gist_trgm_ops(siglen = 32), d DESC);", "siglen"},
        {"PostgreSQL", 7, "CREATE TEMP VIEW v AS SELECT 1;", "<view_scope><T__VIEW_TEMP"},
        {"PostgreSQL", 7, "CREATE OR REPLACE TEMPORARY VIEW v AS SELECT 1;", "<view_scope><T__VIEW_TEMP"},
        {"PostgreSQL", 7, "CREATE TEMP TABLE t (a int);", "<table_scope><T__TEMP"},
        {"PostgreSQL", 7,
         "CREATE OR REPLACE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW EXECUTE FUNCTION f();", "T__TRIGGER"},
        {"PostgreSQL", 7,
         "CREATE OR REPLACE CONSTRAINT TRIGGER tr AFTER INSERT ON t FOR EACH ROW EXECUTE FUNCTION f();",
         "T__TRIGGER"},
        {"PostgreSQL", 7,
         "SELECT sum(a) OVER (ORDER BY b ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE CURRENT ROW), "
         "sum(a) OVER (ORDER BY b GROUPS 1 PRECEDING EXCLUDE NO OTHERS), "
         "sum(a) OVER (ORDER BY b RANGE UNBOUNDED PRECEDING EXCLUDE TIES) FROM t;",
         "T__EXCLUDE"},
        {"PostgreSQL", 7, "WITH d AS (DELETE FROM t RETURNING *) INSERT INTO u SELECT * FROM d;",
         "<with_statement"},
        {"PostgreSQL", 7, "WITH n AS (SELECT 1 AS a) UPDATE t SET a = n.a FROM n;", "<with_statement"},
        {"PostgreSQL", 7,
         "WITH n AS (INSERT INTO t VALUES (1) RETURNING a) DELETE FROM u USING n WHERE u.a = n.a;",
         "<with_statement"},
        {"PostgreSQL", 7,
         "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SEARCH DEPTH FIRST BY n SET ord "
         "SELECT * FROM r ORDER BY ord;",
         "<search_clause"},
        {"PostgreSQL", 7,
         "WITH RECURSIVE r(n, m) AS (SELECT 1, 2 UNION ALL SELECT n + 1, m FROM r) CYCLE n, m SET is_cycle "
         "TO true DEFAULT false USING path SELECT * FROM r;",
         "<cycle_clause"},
        {"PostgreSQL", 7, "SELECT a <-> b, a <=> b, j->>'k', j->'a' FROM t WHERE a<-1 AND b>=-2;",
         "&lt;-&gt;</T__OPERATOR>"},
        {"PostgreSQL", 7, "SELECT a OPERATOR(pg_catalog.+) b, OPERATOR(public.<->) c, OPERATOR(~) d FROM t;",
         "<operator_reference"},
        {"PostgreSQL", 7, "DO $my_tag$ BEGIN RAISE NOTICE '$x$'; END $my_tag$;",
         "$my_tag$</T__CONST_STRING>"},
        {"PostgreSQL", 7, "DO $\xc3\x9cn\xc3\xaf$ BEGIN END $\xc3\x9cn\xc3\xaf$;", "<T__CONST_STRING"},
        {"PostgreSQL", 7, "SELECT $a$ $b$ $a$, $$x$$;", "$a$ $b$ $a$</T__CONST_STRING>"},
        // pg_dump's default partition and its identity of a column made after the table.
        {"PostgreSQL", 7, "ALTER TABLE ONLY public.events ATTACH PARTITION public.events_default DEFAULT;",
         "T__ATTACH"},
        {"PostgreSQL", 7,
         "ALTER TABLE public.acc ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (\n"
         "    SEQUENCE NAME public.acc_id_seq\n    START WITH 1\n    INCREMENT BY 1\n    NO MINVALUE\n"
         "    NO MAXVALUE\n    CACHE 1\n);",
         "T__IDENTITY"},
        // Generated columns of PostgreSQL 18: virtual ones (the default, as its dump writes them) and
        // stored ones; the new key word still names things.
        {"PostgreSQL", 7,
         "CREATE TABLE public.people (\n    id integer NOT NULL,\n    height_cm numeric,\n"
         "    height_in numeric GENERATED ALWAYS AS ((height_cm / 2.54)),\n"
         "    height_stored numeric GENERATED ALWAYS AS ((height_cm / 2.54)) STORED NOT NULL\n);",
         "<generated_column><T__GENERATED"},
        {"PostgreSQL", 7,
         "CREATE TABLE people (height_cm numeric, height_in numeric GENERATED ALWAYS AS "
         "(height_cm / 2.54) VIRTUAL);",
         "T__VIRTUAL"},
        {"PostgreSQL", 7,
         "CREATE TABLE virtual (virtual int GENERATED ALWAYS AS (1) VIRTUAL CHECK (virtual > 0));"
         "\nSELECT virtual FROM virtual;",
         "T__VIRTUAL"},
        {"MySQL", 4, "CREATE PROCEDURE p(IN a INT UNSIGNED, b bigint(20) unsigned zerofill) SELECT 1;",
         "T__ZEROFILL"},
        {"MySQL", 4, "CREATE FUNCTION f(a int unsigned) RETURNS int(10) unsigned DETERMINISTIC RETURN a;",
         "T__UNSIGNED"},
        {"MySQL", 4,
         "CREATE FUNCTION g(a int) RETURNS varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin RETURN 'x';",
         "utf8mb4_bin"},
        {"MySQL", 4, "CREATE PROCEDURE q() BEGIN SELECT 1; END -- done", nullptr},
        {"MySQL", 4, "SELECT 1; -- done", nullptr},
        {"MySQL", 4, "DELIMITER ;;\nCREATE PROCEDURE q() BEGIN SELECT 1; END ;;\nDELIMITER ; -- end",
         nullptr},
        {"MySQL", 4, "SELECT * FROM (t1, t2) JOIN t3 ON t1.a = t3.a;", nullptr},
        {"MySQL", 4, "SELECT * FROM t1 LEFT JOIN (t2, t3) ON t1.a = t2.a;", nullptr},
        {"MySQL", 4, "SELECT * FROM (SELECT 1) x JOIN (t2) ON 1 JOIN ((t3 JOIN t4 ON 1)) ON 1;", nullptr},
        {"MySQL", 4, "ALTER TABLE t ADD COLUMN (a INT, b INT);", nullptr},
        {"MySQL", 4, "ALTER TABLE t ADD (a INT, b INT NOT NULL), ADD c INT;", nullptr},
        {"MySQL", 4, "ALTER TABLE t ADD COLUMN c INT, ALGORITHM=INPLACE, LOCK=DEFAULT;", nullptr},
        {"MySQL", 4, "ALTER TABLE t ALGORITHM=DEFAULT, LOCK DEFAULT, LOCK=SHARED;", nullptr},
        // MariaDB's forms the conversion of PostgreSQL code writes: anchored types, a query's rows
        // counted through derived tables, temporary tables made from a query, INTO at a union's end.
        {"MySQL", 4,
         "CREATE PROCEDURE p() BEGIN DECLARE r ROW TYPE OF items; DECLARE s ROW TYPE OF db.items;"
         " DECLARE n TYPE OF items.qty; DECLARE m TYPE OF db.items.qty DEFAULT 0; DECLARE k TYPE OF n; END;",
         "<dt_type_of><T__ROW"},
        {"MySQL", 4,
         "CREATE PROCEDURE p() BEGIN DECLARE r ROW(name VARCHAR(50), qty INT);"
         " SELECT name, qty INTO r FROM items LIMIT 1; SELECT sum(qty) INTO r.qty FROM items;"
         " SELECT name FROM items LIMIT 1 INTO r.name; SELECT r.name AS name, r.qty AS qty; END;",
         "<dt_row><T__ROW"},
        {"MySQL", 4,
         "CREATE PROCEDURE p() BEGIN DECLARE c CURSOR FOR SELECT * FROM items;"
         " BEGIN DECLARE r ROW TYPE OF c; FOR r IN c DO SET r.qty = r.qty * 10; END FOR; END; END;",
         "<dt_type_of"},
        {"MySQL", 4,
         "CREATE FUNCTION f(p_qty INT) RETURNS INT BEGIN\n"
         "  SET @mv_found = (SELECT COUNT(*) FROM (SELECT * FROM (SELECT f_log_msg(name) FROM items\n"
         "    WHERE qty >= p_qty\n) mv_q LIMIT 18446744073709551615) mv_rows);\n"
         "  IF (@mv_found > 0) THEN RETURN 1; END IF;\n"
         "  DO (SELECT COUNT(*) FROM (SELECT * FROM (SELECT 1) mv_q LIMIT 18446744073709551615) mv_rows);\n"
         "  RETURN 0;\nEND;",
         "18446744073709551615</T__CONST_INTEGER>"},
        {"MySQL", 4,
         "CREATE PROCEDURE p(IN q INT) BEGIN\n"
         "  CREATE OR REPLACE TEMPORARY TABLE t AS SELECT id, name FROM items WHERE qty >= q;\n"
         "  CREATE OR REPLACE TEMPORARY TABLE u SELECT id FROM items;\n"
         "  CREATE OR REPLACE TEMPORARY TABLE v (mv_n INT AUTO_INCREMENT PRIMARY KEY)\n"
         "    SELECT * FROM items LIMIT 0;\n"
         "  DROP TEMPORARY TABLE t;\nEND;",
         "<or_replace><T__OR"},
        {"MySQL", 4, "CREATE OR REPLACE TEMPORARY TABLE t SELECT 1 AS a;", "<or_replace"},
        {"MySQL", 4,
         "CREATE PROCEDURE p(IN q INT) BEGIN DECLARE v VARCHAR(10);\n"
         "  SELECT min(name)  FROM items WHERE qty >= q\n  UNION\n"
         "  SELECT min(name) FROM items WHERE qty + 0 >= q LIMIT 1 INTO v;\n"
         "  SELECT a FROM t UNION ALL SELECT b FROM u ORDER BY 1 LIMIT 1 INTO v;\n"
         "  (SELECT a FROM t) UNION (SELECT b FROM u) LIMIT 1 INTO v;\nEND;",
         "<into_target_list"},
        // a series as a derived recursive query, a query's one row or NULLs, a key just inserted
        {"MySQL", 4,
         "CREATE FUNCTION f(n INT) RETURNS TEXT BEGIN DECLARE a INT; DECLARE s BIGINT;\n"
         "  SELECT sum(g) INTO s FROM (WITH RECURSIVE mv_n (mv_i) AS (SELECT 1 FROM DUAL WHERE\n"
         "    FLOOR(((n) - (1)) / 1) + 1 >= 1 UNION ALL SELECT 2 * mv_i + mv_d FROM mv_n,\n"
         "    (SELECT 0 AS mv_d UNION ALL SELECT 1) mv_b WHERE 2 * mv_i + mv_d <= FLOOR(((n) - (1)) / 1) + 1)\n"
         "    SELECT (1) + (mv_i - 1) * 1 AS g FROM mv_n) AS g;\n"
         "  SELECT mv_q.* INTO a FROM (SELECT 1) mv_one LEFT JOIN (SELECT id FROM items WHERE qty > n\n"
         "    ORDER BY id LIMIT 1) mv_q ON TRUE;\n"
         "  INSERT INTO items (name) VALUES ('x'); RETURN CONCAT(s, a, LAST_INSERT_ID());\nEND;",
         ">mv_one<"},
    };
    // A row with an element is parsed twice and one without it once; in both cases the text must
    // first pass the check for unexpected tokens, kept bytes and placed tokens.
    ExpectConstructs(cases);
}
