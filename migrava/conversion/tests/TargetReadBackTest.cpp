// A converted object read back with the target's own grammar: the texts each grammar reads whole,
// and the forms it cannot read, named by where they start.
#include "TargetReadBack.h"

#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "DbmsCatalog.h"

namespace
{

// Runs SQL texts through the read-back of a target product and compares the reason it gives, where
// an empty reason means the text was read whole. CheckWith builds a new database description and a
// new reader for each text, so no case can influence the next. The second test leaves the reader
// out and hands small hand-written trees to UnreadPartOfTree, which shows how unread text is
// picked out of a tree.
std::string CheckWith(const char* product, const std::string& text)
{
    // The product name matters just for finding its version, and that version is all the reader
    // learns about the target.
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(FindDbmsByName(product).version));
    // The reader is given a plain pointer, so info is declared first and therefore outlives it.
    // MV_BIN_DIR must be a string literal, because the slash is joined to it at compile time.
    TargetReadBack reader(info.Get(), MV_BIN_DIR "/");
    return reader.Check(text);
}

} // namespace

// Covers both directions: forms the conversion writes must be accepted, and forms of the wrong
// product must be refused. A grammar that accepted everything would pass the first kind of row but
// fail the second.
TEST(TargetReadBack, EachGrammarReadsItsOwnCodeAndNamesWhatItCannot)
{
    struct Case
    {
        const char* product;
        const char* text;
        const char* unread; // the start of the reason; empty: read whole
    };
    // A refused row expects the reason to quote the beginning of the statement, not the clause at
    // fault. For the LIMIT after INTO, the reason starts with the CREATE PROCEDURE line although
    // the trouble sits at the end. MariaDB forms such as ROW TYPE OF are listed under "MySQL",
    // since both go through that one product name here. When the conversion starts to write a new
    // form, a row for it belongs in this table.
    const Case cases[] = {
        {"MySQL", "CREATE OR REPLACE VIEW v AS SELECT a, b FROM t WHERE a IN (1, 2);", ""},
        {"MySQL",
         "CREATE FUNCTION f(x INT) RETURNS INT\nBEGIN\n  DECLARE y INT DEFAULT 0;\n  IF x > 0 THEN SET y = x;"
         " END IF;\n  RETURN y;\nEND;",
         ""},
        {"MySQL", "CREATE FUNCTION me() RETURNS TEXT RETURN SUBSTRING_INDEX(SESSION_USER(), '@', 1);", ""},
        {"MySQL",
         "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = COALESCE(NEW.a, 0); END;", ""},
        // MariaDB's forms the PostgreSQL conversion writes.
        {"MySQL",
         "CREATE FUNCTION f_item_label(p_id INT) RETURNS TEXT\nmv_FUNCTION: BEGIN\n  DECLARE r ROW TYPE OF "
         "items;\n"
         "  SELECT * INTO r FROM items WHERE id = p_id;\n  RETURN CONCAT(r.name, ':', r.qty);\nEND;",
         ""},
        {"MySQL",
         "CREATE FUNCTION f(p_qty INT) RETURNS INT\nmv_FUNCTION: BEGIN\n  DECLARE n INT;\n"
         "  SET @mv_found = (SELECT COUNT(*) FROM (SELECT * FROM (SELECT f_log_msg(name) FROM items WHERE "
         "qty >= "
         "p_qty\n) mv_q LIMIT 18446744073709551615) mv_rows);\n  IF (@mv_found > 0) THEN SET n = 1; END IF;\n"
         "  RETURN n;\nEND;",
         ""},
        {"MySQL",
         "CREATE PROCEDURE f_next_items(IN p_qty INT)\nBEGIN\n  CREATE OR REPLACE TEMPORARY TABLE "
         "mv_rows_f_next_items (mv_n INT AUTO_INCREMENT PRIMARY KEY) SELECT * FROM items LIMIT 0;\n"
         "mv_PROCEDURE: BEGIN\n  DECLARE r ROW TYPE OF items;\n  mv_loop1_0: FOR r IN (SELECT * FROM items "
         "WHERE "
         "qty >= p_qty ORDER BY name DESC) DO SET r.qty = r.qty * 10;\n    INSERT INTO mv_rows_f_next_items "
         "(id, "
         "name) VALUES (r.id, r.name); END FOR mv_loop1_0;\n  LEAVE mv_PROCEDURE;\nEND;\n  SELECT id, name "
         "FROM "
         "mv_rows_f_next_items ORDER BY mv_n;\n  DROP TEMPORARY TABLE mv_rows_f_next_items;\nEND;",
         ""},
        {"MySQL",
         "CREATE PROCEDURE f_union_into(IN p_qty INT)\nBEGIN\n  DECLARE result VARCHAR(10);\n  SELECT "
         "min(name)  "
         "FROM items WHERE qty >= p_qty\n  UNION\n  SELECT min(name) FROM items WHERE qty + 0 >= p_qty LIMIT "
         "1 INTO "
         "result;\n  SELECT result;\nEND;",
         ""},
        // Forms of application code as the PostgreSQL conversion writes them: a variable named
        // locked, LIMIT variables, a VALUES table as a union, SQLSTATEs of condition names,
        // RESIGNAL, overlay as INSERT.
        {"MySQL",
         "CREATE PROCEDURE p(IN in_offset DECIMAL(65,30))\nBEGIN BEGIN DECLARE mv_limit_id35 BIGINT DEFAULT "
         "(coalesce(in_offset, 0)); SELECT n FROM (SELECT 10 AS n UNION ALL SELECT 20) AS v ORDER BY n "
         "LIMIT 1 OFFSET mv_limit_id35; END; END;",
         ""},
        {"MySQL",
         "CREATE FUNCTION f(k INT) RETURNS TEXT\nmv_FUNCTION: BEGIN\n  DECLARE locked INT;\n  BEGIN\n"
         "  DECLARE EXIT HANDLER FOR SQLSTATE '22012' BEGIN INSERT INTO t VALUES (1); RESIGNAL; END;\n"
         "    IF k = 1 THEN SIGNAL SQLSTATE '0P000' SET MESSAGE_TEXT = 'P0004'; END IF;\n"
         "    SELECT  qty INTO locked FROM stock LIMIT 1;\n  END;\n"
         "  RETURN INSERT('abc', 2, CHAR_LENGTH('X'), 'X');\nEND;",
         ""},
        // INTO ends a query: MariaDB refuses a LIMIT after it.
        {"MySQL",
         "CREATE PROCEDURE p() BEGIN DECLARE v INT; SELECT a FROM t UNION SELECT b FROM u LIMIT 1 INTO v "
         "LIMIT 1; "
         "END;",
         "from \"CREATE PROCEDURE p()"},
        // MariaDB's row of named fields: filled whole or by field, handed back as a row.
        {"MySQL",
         "CREATE PROCEDURE f_item_pair(IN p_id INT)\nmv_PROCEDURE: BEGIN\n"
         "  DECLARE r ROW(name VARCHAR(50), qty INT, price DECIMAL(10,2));\n"
         "  SELECT name, qty, price INTO r FROM items WHERE id = p_id;\n"
         "  SET r.qty = r.qty + 1;\n  SELECT sum(qty) INTO r.qty FROM items;\n"
         "  SELECT r.name AS name, r.qty AS qty, r.price AS price; LEAVE mv_PROCEDURE;\nEND;",
         ""},
        {"MySQL",
         "CREATE PROCEDURE p(IN p_qty INT)\nBEGIN\n"
         "  CREATE OR REPLACE TEMPORARY TABLE mv_rows_p (mv_n INT AUTO_INCREMENT PRIMARY KEY,\n"
         "    name VARCHAR(50), qty INT);\n"
         "  SELECT name, qty FROM mv_rows_p ORDER BY mv_n;\n  DROP TEMPORARY TABLE mv_rows_p;\nEND;",
         ""},
        // PostgreSQL forms left in a MySQL text.
        {"MySQL", "CREATE VIEW v AS SELECT DISTINCT ON (a) a, b FROM t;",
         "from \"CREATE VIEW v AS SELECT DISTINCT ON"},
        {"MySQL", "CREATE FUNCTION f() RETURNS INT BEGIN RETURN (SELECT count(*) FROM t WHERE a @@ b); END;",
         "from \"CREATE FUNCTION"},
        {"PostgreSQL",
         "CREATE OR REPLACE VIEW v AS SELECT a || 'x' AS c FROM t WHERE a::int = ANY (ARRAY[1, 2]);", ""},
        {"PostgreSQL",
         "CREATE OR REPLACE FUNCTION f(x integer) RETURNS integer LANGUAGE plpgsql AS $mv$\nBEGIN\n  RETURN "
         "x + 1;\n"
         "END;\n$mv$;",
         ""},
        // A MySQL form left in a PostgreSQL text, as the last statement without its delimiter.
        {"PostgreSQL", "CREATE VIEW v AS SELECT a FROM t LIMIT 1, 2",
         "from \"CREATE VIEW v AS SELECT a FROM t LIMIT"},
    };
    for (const Case& c : cases)
    {
        // The reason is kept in a variable because both checks below need it and the second one
        // prints it.
        const std::string reason = CheckWith(c.product, c.text);
        // Compares as many characters as the row gives, so the rest of the message is free to
        // change. For "from \"CREATE FUNCTION" these are the first 21 characters. If the reason is
        // shorter, substr returns what there is and the comparison fails.
        EXPECT_EQ(reason.substr(0, std::string(c.unread).size()), c.unread) << c.product << ": " << c.text;
        // The check above passes for any reason when the expected start is empty, because it then
        // compares two empty strings. This one closes that gap by demanding that both are empty or
        // both are not.
        EXPECT_EQ(reason.empty(), std::string(c.unread).empty()) << c.product << ": " << c.text << "\n"
                                                                 << reason;
    }
}

// The trees stand in for parser output, so these cases hold whatever the grammars accept. They fix
// which elements count as unread and how their text is cleaned up.
TEST(TargetReadBack, TreeShowsAStatementSkippedOrBrokenAtTheEnd)
{
    // The statement element inside the delimited one marks it as read, so neither its text nor the
    // semicolon is reported.
    EXPECT_EQ(UnreadPartOfTree("<SQL><delimited_global_sql_statement><sql_statement>x</sql_statement>"
                               "<T__SEMICOLON>;</T__SEMICOLON></delimited_global_sql_statement></SQL>"),
              "");
    // Skipped text ends up in the space element. The entities are turned back into characters and
    // the line break into a blank, and the semicolon of the empty statement that follows is left
    // out of the result.
    EXPECT_EQ(UnreadPartOfTree(
                  "<SQL><T__SPACE>x\n&amp;&lt; y</T__SPACE><statements><delimited_global_sql_statement>"
                  "<T__SEMICOLON>;</T__SEMICOLON></delimited_global_sql_statement></statements></SQL>"),
              "x &< y");
    // Without a statement element the loose tokens count as unread and are joined with nothing
    // between them: "a" and ";" give "a;".
    EXPECT_EQ(UnreadPartOfTree("<SQL><delimited_global_sql_statement><T__ID>a</T__ID><T__SEMICOLON>;"
                               "</T__SEMICOLON></delimited_global_sql_statement></SQL>"),
              "a;");
    // A statement broken off at the end has its own element; its line break becomes a blank too.
    EXPECT_EQ(UnreadPartOfTree("<SQL><unterminated_error>b\nc</unterminated_error></SQL>"), "b c");
    // A delimited statement with no tokens has no text to report, so it counts as read.
    EXPECT_EQ(UnreadPartOfTree("<SQL><delimited_global_sql_statement/></SQL>"), "");
}
