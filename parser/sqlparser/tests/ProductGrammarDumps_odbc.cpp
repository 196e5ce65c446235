// A rich fixture on the test servers, dumped and described by the products' own tools, parses
// whole with the product's grammar: pg_dump (data as COPY), pg_get_viewdef, pg_get_functiondef,
// pg_get_triggerdef and the bodies on their own; mariadb-dump with routines, triggers and events,
// and SHOW CREATE of each kind. Passwords reach the tools through their environment variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProductGrammarSupport.h"
#include "RealSchemas.h"
#include "SerialCheck.h"
#include "SkipWhenMissing.h"

using namespace productgrammar;

namespace
{

// An unset variable and an empty one give the same answer, so the tests need one check to see that
// a server is not there.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Runs a command and answers its standard output.
std::string Output(const std::string& command)
{
    // The bytes are appended by count, not as a C string, so NUL bytes survive for SplitNul. The
    // exit status is not passed on: a tool that fails shows up as empty or short text, which is
    // why the callers look for known content before they parse.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::vector<std::string> SplitNul(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    // Cuts at NUL, which unlike a line break cannot occur inside a PostgreSQL text value, so
    // multi-line definitions stay whole. "a\0b" gives "a" at index 1 and then "b" as the rest; a
    // NUL at the very end adds no empty last item.
    for (size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', from))
    {
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    if (from < text.size())
        out.push_back(text.substr(from));
    return out;
}

::testing::AssertionResult ParsesWhole(GrammarRun& run, const std::string& text)
{
    // The checks run from cheap to costly and the first one to fail gives the message: unexpected
    // tokens, then a tree that does not carry the input back exactly, then the serial text. The
    // whole text goes into each message, since the inputs come from a server and are not in the
    // source.
    const ParseResult result = run.Parse(text);
    if (!result.unexpected.empty())
        return ::testing::AssertionFailure()
               << "line " << result.unexpected[0].first << " - unexpected token "
               << result.unexpected[0].second << " in:\n"
               << text;
    const TreeView view = View(result.tree);
    if (!view.wellFormed || view.text != text || !view.tokensPlaced)
        return ::testing::AssertionFailure() << "tree differs from its input:\n" << text;
    // The serial text in process, batch by batch natively, is the stylesheet's for the whole tree.
    std::string serial = result.tree;
    // TransformTreeInProcess replaces its argument with the serial text, so it works on a copy;
    // the stylesheet still needs the original tree for the comparison.
    if (TransformTreeInProcess(serial) != 0 || serial != sqlparsertest::StylesheetSerial(result.tree))
        return ::testing::AssertionFailure() << "serial text differs from the stylesheet's:\n" << text;
    return ::testing::AssertionSuccess();
}

// Run by psql and also parsed as one text, so it must suit both. The DROP SCHEMA at the top makes
// it repeatable. What it creates in mv_grammar fixes the counts in the test below: four views (one
// materialized), five routines (three in plpgsql) and one trigger, as the last statement replaces
// kinds_stamp rather than adding one. The extension goes into mv_trgm to keep its own functions
// out of those counts. Adding a view, routine or trigger means changing the expected numbers.
const char* kPostgreSqlFixture = R"SQL(
DROP SCHEMA IF EXISTS mv_grammar CASCADE;
CREATE SCHEMA mv_grammar;
SET search_path = mv_grammar;
CREATE TYPE mood AS ENUM ('sad', 'ok', 'happy');
CREATE TYPE pair AS (a integer, b text);
CREATE DOMAIN posint AS integer CHECK (VALUE > 0);
CREATE SEQUENCE counter START 10 INCREMENT 5;
CREATE TABLE parent (id serial PRIMARY KEY, code varchar(10) UNIQUE NOT NULL);
CREATE TABLE kinds (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    small smallint, big bigint, num numeric(12,3), r real, d double precision, m money,
    c char(3), vc varchar(40) DEFAULT 'x', t text, b bytea, flag boolean DEFAULT true,
    day date, at time(3), attz time with time zone, ts timestamp(6), tstz timestamptz DEFAULT now(),
    span interval, bits bit(4), vbits bit varying(8), u uuid, j json, jb jsonb, x xml,
    ip inet, net cidr, mac macaddr, pt point, box box, tsv tsvector, rng int4range, arr integer[],
    feeling mood, p pair, pos posint, parent_id integer REFERENCES parent (id) ON DELETE SET NULL,
    twice bigint GENERATED ALWAYS AS (small * 2) STORED,
    CONSTRAINT kinds_num CHECK (num >= 0)
);
CREATE INDEX kinds_lower ON kinds (lower(vc)) WHERE flag;
CREATE UNIQUE INDEX kinds_pair ON kinds USING btree (small, big DESC NULLS LAST);
CREATE TABLE events (id integer, made date NOT NULL) PARTITION BY RANGE (made);
CREATE TABLE events_2024 PARTITION OF events FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');
COMMENT ON TABLE kinds IS 'every kind of column';
COMMENT ON COLUMN kinds.vc IS 'a name';
INSERT INTO parent (code) VALUES ('a'), (E'tab\there'), ('back\slash');
INSERT INTO kinds (small, vc, t, arr, feeling) VALUES (1, 'o''neil', E'line\nbreak\ttab\\', '{1,2}', 'ok');
CREATE VIEW kinds_view AS SELECT k.id, p.code, CASE WHEN k.small > 0 THEN 'pos' ELSE 'neg' END AS sign
    FROM kinds k LEFT JOIN parent p ON p.id = k.parent_id WHERE k.num IS NULL OR k.num > (SELECT 0);
CREATE MATERIALIZED VIEW kinds_counts AS SELECT feeling, count(*) AS n FROM kinds GROUP BY feeling;
CREATE FUNCTION add_one(a integer, OUT b integer) LANGUAGE plpgsql AS $body$
DECLARE
  n integer := 0;
  r record;
BEGIN
  FOR r IN SELECT * FROM mv_grammar.kinds LOOP
    n := n + 1;
  END LOOP;
  IF n > 100 THEN
    RAISE NOTICE 'many: % ($1 and $$ stay text)', n;
  ELSIF n < 0 THEN
    RAISE EXCEPTION 'impossible';
  END IF;
  b := a + 1;
EXCEPTION WHEN others THEN
  b := -1;
END
$body$;
CREATE FUNCTION stamp() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.tstz := now();
  RETURN NEW;
END
$$;
CREATE TRIGGER kinds_stamp BEFORE INSERT OR UPDATE ON kinds FOR EACH ROW EXECUTE FUNCTION stamp();
CREATE PROCEDURE log_it(msg text) LANGUAGE sql BEGIN ATOMIC
  INSERT INTO parent (code) VALUES (left(msg, 10));
END;
CREATE FUNCTION squares(n integer) RETURNS SETOF integer LANGUAGE sql IMMUTABLE
  RETURN n * n;
CREATE SCHEMA IF NOT EXISTS mv_trgm;
CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA mv_trgm;
SET search_path = mv_grammar, mv_trgm;
CREATE INDEX kinds_trgm ON kinds USING gin (t gin_trgm_ops);
CREATE INDEX kinds_trgm_gist ON kinds USING gist (vc gist_trgm_ops(siglen = 32));
CREATE VIEW similar_names AS SELECT id, vc <-> 'x' AS distance, vc % 'y' AS close,
    sum(small) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE CURRENT ROW) AS around
    FROM kinds;
CREATE VIEW tree_walk AS WITH RECURSIVE walk(id, parent) AS (
    SELECT id, parent_id FROM kinds UNION ALL SELECT k.id, w.parent FROM kinds k JOIN walk w ON k.parent_id = w.id
  ) SEARCH DEPTH FIRST BY id SET ordering CYCLE id SET looped USING path
  SELECT id, parent FROM walk;
CREATE FUNCTION archive(n integer) RETURNS integer LANGUAGE plpgsql AS $my_tag$
DECLARE
  moved integer;
BEGIN
  /* a comment /* nested */ here */
  WITH gone AS (DELETE FROM mv_grammar.parent WHERE id > n RETURNING id)
  INSERT INTO mv_grammar.parent (code) SELECT 'was ' || id FROM gone;
  GET DIAGNOSTICS moved = ROW_COUNT;
  RETURN moved;
END
$my_tag$;
CREATE OR REPLACE TRIGGER kinds_stamp BEFORE INSERT OR UPDATE ON kinds FOR EACH ROW EXECUTE FUNCTION stamp();
)SQL";

// Run by the mariadb client and also parsed as one text, including the DELIMITER lines, which are
// commands of the client and not SQL. The DROP lines make it repeatable; mvg_kinds is named before
// mvg_parent because its foreign key refers to that table, and the trigger goes with its table.
// The columns note1 and note2 are added and dropped again, so those two ALTER forms are parsed
// here while the dump shows the table without them.
const char* kMySqlFixture = R"SQL(
DROP TABLE IF EXISTS mvg_kinds, mvg_parent;
DROP VIEW IF EXISTS mvg_view;
DROP PROCEDURE IF EXISTS mvg_proc;
DROP FUNCTION IF EXISTS mvg_func;
DROP EVENT IF EXISTS mvg_event;
DROP PROCEDURE IF EXISTS mvg_unsigned;
DROP FUNCTION IF EXISTS mvg_name;
CREATE TABLE mvg_parent (id int AUTO_INCREMENT PRIMARY KEY, code varchar(10) NOT NULL UNIQUE) ENGINE=InnoDB;
CREATE TABLE mvg_kinds (
  id bigint unsigned NOT NULL AUTO_INCREMENT,
  ti tinyint(1) DEFAULT 0, si smallint, mi mediumint, i int(11) zerofill, bi bigint,
  de decimal(12,3) DEFAULT 0.000, f float, d double, b bit(4),
  c char(3) CHARACTER SET latin1, vc varchar(40) COLLATE utf8mb4_bin DEFAULT 'x' COMMENT 'a name',
  bn binary(4), vb varbinary(10), tt tinytext, t text, mt mediumtext, lt longtext,
  bl blob, lb longblob, dt date, tm time(3), dtt datetime(6), ts timestamp NOT NULL DEFAULT current_timestamp()
    ON UPDATE current_timestamp(), y year, e enum('a','b') DEFAULT 'a', s set('x','y'), j json,
  parent_id int, twice int GENERATED ALWAYS AS (si * 2) VIRTUAL,
  PRIMARY KEY (id), UNIQUE KEY uk (vc(10)), KEY ix (de, dt), FULLTEXT KEY ft (t),
  CONSTRAINT mvg_fk FOREIGN KEY (parent_id) REFERENCES mvg_parent (id) ON DELETE SET NULL,
  CONSTRAINT mvg_chk CHECK (de >= 0)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COMMENT='every kind';
INSERT INTO mvg_parent (code) VALUES ('a'), ('tab\there'), ('it''s'), ('back\\slash');
INSERT INTO mvg_kinds (si, vc, t, j) VALUES (1, 'o\'neil', 'line\nbreak', '{"k": [1, 2]}');
CREATE VIEW mvg_view AS SELECT k.id, p.code, CASE WHEN k.si > 0 THEN 'pos' ELSE 'neg' END AS sign
  FROM mvg_kinds k LEFT JOIN mvg_parent p ON p.id = k.parent_id WHERE k.de > (SELECT 0);
DELIMITER //
CREATE PROCEDURE mvg_proc(IN a INT, OUT b VARCHAR(20))
  COMMENT 'walks the rows'
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v VARCHAR(10);
  DECLARE bad CONDITION FOR SQLSTATE '45000';
  DECLARE c CURSOR FOR SELECT code FROM mvg_parent;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  OPEN c;
  walk: LOOP
    FETCH c INTO v;
    IF done THEN LEAVE walk; END IF;
    SET b = CONCAT(IFNULL(b, ''), v);
  END LOOP walk;
  CLOSE c;
  WHILE a > 0 DO SET a = a - 1; END WHILE;
  IF a < 0 THEN SIGNAL bad SET MESSAGE_TEXT = 'negative'; END IF;
END//
CREATE FUNCTION mvg_func(a INT) RETURNS INT DETERMINISTIC
BEGIN
  RETURN a + 1;
END//
CREATE TRIGGER mvg_trg BEFORE INSERT ON mvg_kinds FOR EACH ROW
BEGIN
  SET NEW.vc = UPPER(NEW.vc);
END//
CREATE EVENT mvg_event ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' ON COMPLETION PRESERVE DISABLE
  DO DELETE FROM mvg_parent WHERE code = 'none'//
CREATE PROCEDURE mvg_unsigned(IN a INT UNSIGNED, OUT b BIGINT(20) UNSIGNED ZEROFILL)
BEGIN
  -- copies its argument
  SET b = a;
END// -- after the end
CREATE FUNCTION mvg_name(a INT UNSIGNED) RETURNS VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
  DETERMINISTIC
RETURN CONCAT('n', a)//
DELIMITER ;
ALTER TABLE mvg_parent ADD COLUMN (note1 INT, note2 INT), ALGORITHM=INPLACE, LOCK=DEFAULT;
ALTER TABLE mvg_parent DROP COLUMN note1, DROP COLUMN note2;
)SQL";

} // namespace

TEST(ProductGrammarDumps, PostgreSqlDumpAndCatalogTextsParseWhole)
{
    const std::string port = Env("MV_PG_PORT");
    if (port.empty())
        MV_SKIP_MISSING("the test servers are not running");
    // Set in this process so that the psql and pg_dump children started later inherit it; the last
    // argument overwrites a value that is already there.
    setenv("PGPASSWORD", Env("MV_TEST_PASSWORD").c_str(), 1);
    const std::string connect = " -h 127.0.0.1 -p " + port + " -U " + Env("MV_TEST_USER") + " ";
    // The user's name serves as the database name as well, so the fixture lives in that database,
    // inside its own schema.
    const std::string db = Env("MV_TEST_USER");
    const std::string fixture = ::testing::TempDir() + "/pg_grammar_fixture.sql";
    {
        // Closing the file before psql starts matters: until then part of the text may still sit
        // in the stdio buffer.
        FILE* f = std::fopen(fixture.c_str(), "w");
        ASSERT_NE(nullptr, f);
        std::fputs(kPostgreSqlFixture, f);
        std::fclose(f);
    }
    // Without ON_ERROR_STOP psql would go on after a failed statement and still exit with 0, and a
    // half-built fixture would pass this check. -X keeps a personal psqlrc from changing the
    // behaviour.
    ASSERT_EQ(0, std::system(("psql -q -X -v ON_ERROR_STOP=1" + connect + "-d " + db + " -f " + fixture +
                              " >/dev/null")
                                 .c_str()));
    GrammarRun run("PostgreSQL", 7);
    EXPECT_TRUE(ParsesWhole(run, kPostgreSqlFixture));

    const std::string dump = Output("pg_dump" + connect + "-n mv_grammar " + db);
    // An empty dump would parse without complaint, so the test stops here unless the table data is
    // really in the text.
    ASSERT_NE(std::string::npos, dump.find("COPY mv_grammar.parent")) << dump;
    // The extension's operators and operator classes are named with their schema.
    EXPECT_NE(std::string::npos, dump.find("mv_trgm.gin_trgm_ops")) << dump;
    // The operator comes from the view similar_names, which was written with a plain <->. The dump
    // has to qualify it, and this form is what the grammar is meant to meet here.
    EXPECT_NE(std::string::npos, dump.find("OPERATOR(mv_trgm.<->)")) << dump;
    EXPECT_TRUE(ParsesWhole(run, dump));
    // The second dump has no COPY blocks, so the definitions are parsed without inline data
    // between them.
    const std::string schema = Output("pg_dump --schema-only" + connect + "-n mv_grammar " + db);
    ASSERT_NE(std::string::npos, schema.find("CREATE VIEW mv_grammar.tree_walk")) << schema;
    EXPECT_TRUE(ParsesWhole(run, schema));

    // -A and -t leave out alignment, headings and row counts, so only the values remain, and -0
    // separates the records with NUL, which SplitNul relies on. With line breaks as separators a
    // function body would fall apart into lines.
    const std::string psql = "psql -X -A -t -0" + connect + "-d " + db + " -c ";
    // Four kinds of catalog text, in the order of the expected counts below: view queries, routine
    // definitions, the bare plpgsql bodies and trigger definitions. View queries and bodies have
    // no CREATE around them, so the grammar must take them as texts of their own. The trigger
    // query leaves out internal triggers, which PostgreSQL makes for the foreign key.
    const std::vector<std::string> texts[] = {
        SplitNul(Output(
            psql + "\"SELECT pg_get_viewdef(c.oid, true) FROM pg_class c JOIN pg_namespace n ON "
                   "n.oid = c.relnamespace WHERE n.nspname = 'mv_grammar' AND c.relkind IN ('v', 'm')\"")),
        SplitNul(Output(psql + "\"SELECT pg_get_functiondef(p.oid) FROM pg_proc p JOIN pg_namespace n ON "
                               "n.oid = p.pronamespace WHERE n.nspname = 'mv_grammar'\"")),
        SplitNul(Output(psql + "\"SELECT prosrc FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                               "JOIN pg_language l ON l.oid = p.prolang WHERE n.nspname = 'mv_grammar' AND "
                               "l.lanname = 'plpgsql'\"")),
        SplitNul(Output(psql +
                        "\"SELECT pg_get_triggerdef(t.oid, true) FROM pg_trigger t JOIN pg_class c ON "
                        "c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                        "'mv_grammar' AND NOT t.tgisinternal\"")),
    };
    // Taken from the fixture. Views: kinds_view, kinds_counts, similar_names, tree_walk. Routines:
    // add_one, stamp, log_it, squares, archive, of which add_one, stamp and archive are plpgsql.
    // Trigger: kinds_stamp. Without these counts a failing query would leave nothing to parse and
    // the loop would pass.
    const size_t expected[] = {4, 5, 3, 1};
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(expected[k], texts[k].size()) << k;
        for (const std::string& text : texts[k])
            EXPECT_TRUE(ParsesWhole(run, text));
    }
}

TEST(ProductGrammarDumps, MariaDbDumpAndShowCreateParseWhole)
{
    const std::string port = Env("MV_MYSQL_PORT");
    if (port.empty())
        MV_SKIP_MISSING("the test servers are not running");
    // The client tools read the password from this variable, so it does not appear in the command
    // lines below.
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    // The port is a capital -P here; the small -p of these tools asks for a password, unlike that
    // of psql.
    const std::string connect = " -h 127.0.0.1 -P " + port + " -u " + Env("MV_TEST_USER") + " ";
    // A database of its own: the dump's routines are then this fixture's, not other tests'.
    const std::string db = "mv_grammar_dump";
    // The database stays after the test, so IF NOT EXISTS is needed for the next run, and the
    // fixture's DROP lines clear what that run finds.
    ASSERT_EQ(0,
              std::system(("mariadb" + connect + "-e 'CREATE DATABASE IF NOT EXISTS " + db + "'").c_str()));
    const std::string fixture = ::testing::TempDir() + "/mysql_grammar_fixture.sql";
    {
        FILE* f = std::fopen(fixture.c_str(), "w");
        ASSERT_NE(nullptr, f);
        std::fputs(kMySqlFixture, f);
        std::fclose(f);
    }
    // Reading from standard input, the client stops at the first failing statement and exits with
    // an error, so a result of 0 means the whole fixture was applied.
    ASSERT_EQ(0, std::system(("mariadb" + connect + db + " < " + fixture).c_str()));
    GrammarRun run("MySQL", 4);
    EXPECT_TRUE(ParsesWhole(run, kMySqlFixture));

    // The names after the database limit the tables and views, not the routines and events, which
    // are dumped for the whole database.
    const std::string dump = Output("mariadb-dump --routines --triggers --events" + connect + db +
                                    " mvg_parent mvg_kinds mvg_view");
    // Three signs that the dump is complete enough to be worth parsing: a table, the client's
    // delimiter change around stored programs, and a routine. The routine can be missing on its
    // own, for example when the user may not read it.
    ASSERT_NE(std::string::npos, dump.find("CREATE TABLE `mvg_kinds`")) << dump;
    ASSERT_NE(std::string::npos, dump.find("DELIMITER ;;")) << dump;
    ASSERT_NE(std::string::npos, dump.find("`mvg_unsigned`")) << dump;
    EXPECT_TRUE(ParsesWhole(run, dump));

    // SHOW CREATE answers the name and the text (and more columns) separated by tabs.
    const struct
    {
        // The column counts from 0 and differs by kind: a table or view has its text right after
        // the name, a routine or trigger has the SQL mode in between, and an event has the time
        // zone as well, hence 1, 2 and 3.
        const char* statement;
        int column;
    } shows[] = {{"SHOW CREATE TABLE mvg_kinds", 1},        {"SHOW CREATE VIEW mvg_view", 1},
                 {"SHOW CREATE PROCEDURE mvg_proc", 2},     {"SHOW CREATE FUNCTION mvg_func", 2},
                 {"SHOW CREATE TRIGGER mvg_trg", 2},        {"SHOW CREATE EVENT mvg_event", 3},
                 {"SHOW CREATE PROCEDURE mvg_unsigned", 2}, {"SHOW CREATE FUNCTION mvg_name", 2}};
    for (const auto& show : shows)
    {
        // --raw matters: plain batch output writes line breaks and tabs inside a value as
        // backslash escapes, and the parser would then see a text the server never stored. -N
        // leaves out the heading line, so the row begins with the object's name.
        std::string row = Output("mariadb -N -B --raw" + connect + db + " -e '" + show.statement + "'");
        size_t from = 0;
        // Each round moves from to the start of the next field. For column 2 of "p\tmode\tCREATE"
        // it goes from 0 to 2 and then to 7, where the text begins; the next tab, or the end of
        // the output, closes it.
        for (int i = 0; i < show.column; ++i)
            from = row.find('\t', from) + 1;
        const size_t to = row.find('\t', from);
        const std::string text = row.substr(from, to == std::string::npos ? std::string::npos : to - from);
        ASSERT_FALSE(text.empty()) << show.statement << ": " << row;
        EXPECT_TRUE(ParsesWhole(run, text)) << show.statement;
    }
}

// The public application schemas of the shared test data, loaded by their own load.sh and dumped
// whole (mariadb-dump with routines and triggers), parse whole.
class RealSchemaDump : public ::testing::TestWithParam<const char*>
{
};

TEST_P(RealSchemaDump, ParsesWhole)
{
    const MvTest::RealSchema& schema = *MvTest::FindRealSchema(GetParam());
    // The schema's own product decides which server is needed, so with one server running the
    // schemas of that product are still tested.
    if (Env(schema.pg ? "MV_PG_PORT" : "MV_MYSQL_PORT").empty())
        MV_SKIP_MISSING("the test servers are not running");
    if (MvTest::SharedTestData(std::string("real/") + schema.name).empty())
        MV_SKIP_MISSING(std::string("shared/testdata/real/") + schema.name +
                        " is not beside the source tree");
    // Both variables are set whatever the product, because loading and dumping run in child
    // processes that read the one they need.
    setenv("PGPASSWORD", Env("MV_TEST_PASSWORD").c_str(), 1);
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    std::string db = std::string("mv_grammar_real_") + schema.name;
    // The name goes unquoted into the DROP DATABASE at the end, where a hyphen would be read as a
    // minus sign: lago-api becomes mv_grammar_real_lago_api.
    std::replace(db.begin(), db.end(), '-', '_');
    ASSERT_EQ("", MvTest::LoadRealSchema(schema, db));
    const std::string dump =
        schema.pg
            ? Output("pg_dump -h 127.0.0.1 -p " + Env("MV_PG_PORT") + " -U " + Env("MV_TEST_USER") + " " + db)
            : Output("mariadb-dump --routines --triggers --events -h 127.0.0.1 -P " + Env("MV_MYSQL_PORT") +
                     " -u " + Env("MV_TEST_USER") + " " + db);
    // The message is cut to 2000 characters because these dumps can be large; the beginning is
    // enough to show a wrong output.
    ASSERT_NE(std::string::npos, dump.find("CREATE TABLE")) << dump.substr(0, 2000);
    GrammarRun run(schema.pg ? "PostgreSQL" : "MySQL", schema.pg ? 7 : 4);
    // Parsed once on its own before ParsesWhole, whose message holds the complete text. For an
    // unexpected token the test stops here with just the line and the token.
    const ParseResult result = run.Parse(dump);
    ASSERT_TRUE(result.unexpected.empty())
        << "line " << result.unexpected[0].first << " - unexpected token " << result.unexpected[0].second;
    EXPECT_TRUE(ParsesWhole(run, dump));
    // Reached when the ASSERT checks above have passed; one that fails returns from the test first
    // and leaves the database on the server.
    if (schema.pg)
        MvTest::RealSchemaShell(
            MvTest::RealSchemaClient(true, Env("MV_TEST_USER")) + " -c 'DROP DATABASE " + db + "'", nullptr);
    else
        MvTest::RealSchemaShell(MvTest::RealSchemaClient(false, "") + " -e 'DROP DATABASE " + db + "'",
                                nullptr);
}

INSTANTIATE_TEST_SUITE_P(Schemas, RealSchemaDump,
                         ::testing::Values("lago-api", "ledgersmb", "employees", "zoneminder"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             // GoogleTest does not accept a hyphen in the name of a parameterised
                             // test, so lago-api runs as lagoapi. The shortened names must still
                             // differ from each other.
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// Every word of information_schema.KEYWORDS that the server takes as an unquoted column name
// names a table and a column in the grammar, except the few the grammar still takes as its own.
TEST(ProductGrammarDumps, MariaDbKeyWordsTheServerTakesAsNamesAreNames)
{
    const std::string port = Env("MV_MYSQL_PORT");
    if (port.empty())
        MV_SKIP_MISSING("the test servers are not running");
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    const std::string client =
        "mariadb -N -B -h 127.0.0.1 -P " + port + " -u " + Env("MV_TEST_USER") + " " + Env("MV_TEST_USER");
    std::vector<std::string> words;
    {
        std::string list = Output(client + " -e 'SELECT WORD FROM information_schema.KEYWORDS'");
        std::istringstream in(list);
        std::string word;
        // The server's list also holds operators such as && and <=, which cannot be names; asking
        // for a letter at the start leaves them out.
        while (std::getline(in, word))
            if (!word.empty() && std::isalpha(static_cast<unsigned char>(word[0])))
                words.push_back(word);
    }
    ASSERT_GT(words.size(), 500u);
    // Two lines per word: line 2k+1 drops, line 2k+2 creates; the server names the lines it refuses.
    const std::string script = ::testing::TempDir() + "/mysql_keywords.sql";
    {
        // The server itself decides which words are names: one table per word, with the word as
        // its unquoted column. The inner scope closes the file before the client reads it. The
        // fixed two lines per word are what lets a line number be turned back into a word, so
        // nothing may be written before or between them; the clean-up drops come after the last
        // pair.
        std::ofstream out(script, std::ios::binary);
        for (size_t k = 0; k < words.size(); ++k)
            out << "DROP TABLE IF EXISTS mvg_kw_" << k << ";\nCREATE TABLE mvg_kw_" << k << " (" << words[k]
                << " int);\n";
        for (size_t k = 0; k < words.size(); ++k)
            out << "DROP TABLE IF EXISTS mvg_kw_" << k << ";\n";
    }
    // --force carries on after a refused word, so one run covers the whole list. The order of the
    // redirections counts: errors go to the pipe first, and then standard output alone is
    // discarded.
    const std::string errors = Output(client + " --force < " + script + " 2>&1 >/dev/null");
    std::set<size_t> refused;
    for (size_t at = errors.find(" at line "); at != std::string::npos; at = errors.find(" at line ", at + 1))
        refused.insert((std::strtoul(errors.c_str() + at + 9, nullptr, 10) - 2) / 2);

    // Compound statements, quantifiers, types, statements and window clauses that begin with
    // these words still leave them names.
    const std::set<std::string> exceptions;
    GrammarRun run("MySQL", 4);
    std::set<std::string> failing;
    size_t accepted = 0;
    for (size_t k = 0; k < words.size(); ++k)
    {
        // A word the server refuses is reserved there, so the grammar is free to refuse it too,
        // and it says nothing either way.
        if (refused.count(k) != 0)
            continue;
        ++accepted;
        std::string w = words[k];
        for (char& ch : w)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The word stands in five places: as table and column in CREATE TABLE, then in the select
        // list, after FROM and in WHERE. A key word may be a name in one place and still begin a
        // clause in another, so one position would not be enough.
        if (!run.Parse("CREATE TABLE " + w + " (" + w + " int);\nSELECT " + w + " FROM " + w + " WHERE " + w +
                       " = 1;")
                 .unexpected.empty())
            failing.insert(w);
    }
    // If the client could not create the tables, few words would be left and the comparison below
    // would pass almost unasked.
    EXPECT_GT(accepted, 400u);
    // Comparing whole sets works in both directions: a word that fails without being listed is
    // shown by name, and a listed word that has begun to parse fails the test until it is taken
    // off the list. The list is empty, so each accepted word has to parse.
    EXPECT_EQ(exceptions, failing);
}
