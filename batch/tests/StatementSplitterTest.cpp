// The statement splitter: where each dialect's quotes and comments keep a delimiter from ending a
// statement, how a word delimiter stands on its line, and that the pieces hold every byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StatementSplitter.h"

namespace
{

struct Split
{
    std::vector<std::string> statements; // the statements that are not empty
    std::string rejoined;                // every piece's bytes, in order
};

Split SplitText(const std::string& text, const std::string& delimiter, SqlDialect dialect)
{
    Split split;
    CStatementSplitter splitter(text.data(), text.size(), delimiter, dialect);
    SqlStatementPiece piece;
    size_t expectedBegin = 0;
    while (splitter.Next(&piece))
    {
        EXPECT_EQ(expectedBegin, piece.begin);
        EXPECT_LE(piece.begin, piece.statement);
        EXPECT_LE(piece.statement, piece.end);
        EXPECT_LE(piece.end, piece.next);
        expectedBegin = piece.next;
        split.rejoined += text.substr(piece.begin, piece.next - piece.begin);
        if (!piece.empty)
            split.statements.push_back(text.substr(piece.statement, piece.end - piece.statement));
    }
    return split;
}

TEST(StatementSplitterTest, DelimitersInsideQuotesAndCommentsEndNoStatement)
{
    const SqlDialect G = SqlDialect::Generic, P = SqlDialect::PostgreSQL, M = SqlDialect::MySQL;
    struct Case
    {
        SqlDialect dialect;
        const char* delimiter;
        const char* text;
        std::vector<std::string> statements;
    };
    const Case cases[] = {
        {G, ";", "SELECT 1;SELECT 2", {"SELECT 1", "SELECT 2"}},
        {G, ";", "SELECT 1;\n\n", {"SELECT 1"}},
        {G, ";", "INSERT INTO T VALUES ('a;b');", {"INSERT INTO T VALUES ('a;b')"}},
        {G,
         ";",
         "SELECT 'it''s;x', \"A;B\", `c;d`;SELECT 2",
         {"SELECT 'it''s;x', \"A;B\", `c;d`", "SELECT 2"}},
        {G, ";", "-- lead; in\n-- two\ncreate table t (a int);", {"create table t (a int)"}},
        {G, ";", "SELECT /* ; */ 1;", {"SELECT /* ; */ 1"}},
        {G, ";", "SELECT 1 -- x;y\n;SELECT 2", {"SELECT 1 -- x;y\n", "SELECT 2"}},
        // Statements of blanks and comments only are no statements.
        {G, ";", "SELECT 1;;SELECT 2", {"SELECT 1", "SELECT 2"}},
        {G, ";", ";/* only */;  -- c\n\n", {}},
        {G, "", "A;B;\nC", {"A;B;\nC"}},
        {G, "//", "SELECT 1//SELECT 2//", {"SELECT 1", "SELECT 2"}},
        {G, ";", "SELECT 'a;b", {"SELECT 'a;b"}}, // an unclosed quote runs to the end
        // A word delimiter stands alone on its line, in any case, blanks around it.
        {G, "GO", "GRANT SELECT ON T TO U\nGO\n", {"GRANT SELECT ON T TO U\n"}},
        {G,
         "GO",
         "SELECT CATEGORY FROM T\n  go  \nSELECT 2\nGo",
         {"SELECT CATEGORY FROM T\n  ", "SELECT 2\n"}},
        {G, "GO", "SELECT 1 GO\nSELECT 2 /*\nGO\n*/\n", {"SELECT 1 GO\nSELECT 2 /*\nGO\n*/\n"}},
        {G, "GO", "GO\nGO\nSELECT 1", {"SELECT 1"}},
        // MySQL: backslash escapes, "#" comments, "--" a comment only before a blank.
        {M,
         ";",
         "INSERT INTO t VALUES ('it\\'s; x', \"q\\\";\");",
         {"INSERT INTO t VALUES ('it\\'s; x', \"q\\\";\")"}},
        {G, ";", "SELECT 'it\\';x'", {"SELECT 'it\\'", "x'"}},
        {M, ";", "# c;\nSELECT 1 # x;y\n;", {"SELECT 1 # x;y\n"}},
        {M, ";", "SELECT 1 --1;SELECT 2 -- c;\n", {"SELECT 1 --1", "SELECT 2 -- c;\n"}},
        {G, ";", "SELECT 1 --1;SELECT 2", {"SELECT 1 --1;SELECT 2"}},
        {M, "#", "SELECT 1#SELECT 2#", {"SELECT 1", "SELECT 2"}},
        // PostgreSQL: dollar-quoted bodies, E'' escapes, nested block comments.
        {P,
         ";",
         "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql;SELECT f();",
         {"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql", "SELECT f()"}},
        {P,
         ";",
         "DO $b$ SELECT '$$;'; $x$; $b$;SELECT $1;SELECT a$b$;c",
         {"DO $b$ SELECT '$$;'; $x$; $b$", "SELECT $1", "SELECT a$b$", "c"}},
        {G, ";", "SELECT $$a;b$$", {"SELECT $$a", "b$$"}},
        {P, "$", "SELECT 1$SELECT 2$", {"SELECT 1", "SELECT 2"}},
        {P, ";", "SELECT E'a\\';b', e'\\';';", {"SELECT E'a\\';b', e'\\';'"}},
        {G, ";", "SELECT E'a\\';b'", {"SELECT E'a\\'", "b'"}},
        {P, ";", "/* a /* b */ ; */ SELECT 1;", {"/* a /* b */ ; */ SELECT 1"}},
        {G, ";", "/* a /* b */ ; */ SELECT 1;", {"*/ SELECT 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.delimiter) + " | " + c.text);
        const Split split = SplitText(c.text, c.delimiter, c.dialect);
        EXPECT_EQ(c.statements, split.statements);
        EXPECT_EQ(c.text, split.rejoined);
    }
}

// Only a quote, block comment or dollar body that the text ends in marks its piece unclosed; a
// line comment or a closed comment at the very end does not.
TEST(StatementSplitterTest, APieceThatEndsInsideAQuoteOrCommentSaysSo)
{
    const SqlDialect G = SqlDialect::Generic, P = SqlDialect::PostgreSQL, M = SqlDialect::MySQL;
    struct Case
    {
        SqlDialect dialect;
        const char* text;
        bool unclosed;
    };
    const Case cases[] = {
        {G, "SELECT 1; /* never closed\nSELECT 2;", true},
        {G, "/* only an open comment", true},
        {G, "SELECT 1; /* closed at the end */", false},
        {G, "SELECT 1; -- a line comment at the end", false},
        {G, "SELECT 'a;b", true},
        {G, "SELECT \"name", true},
        {M, "SELECT 'it\\'s", true},
        {M, "SELECT `x", true},
        {P, "/* a /* b */ still open", true},
        {P, "/* a /* b */ c */", false},
        {P, "DO $b$ BEGIN END; $c$", true},
        {P, "DO $b$ BEGIN END; $b$", false},
        {G, "SELECT 1;", false},
        {G, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        CStatementSplitter splitter(text.data(), text.size(), ";", c.dialect);
        SqlStatementPiece piece, last;
        while (splitter.Next(&piece))
            last = piece;
        EXPECT_EQ(c.unclosed, last.unclosed);
    }
}

} // namespace
