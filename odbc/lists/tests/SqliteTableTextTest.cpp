// The checks of SQLite CREATE TABLE texts as the engine keeps them in sqlite_master.
#include <gtest/gtest.h>

#include "SqliteTableText.h"

namespace
{

std::string Listed(const std::vector<SqliteCheckConstraint>& checks)
{
    std::string text;
    for (const SqliteCheckConstraint& check : checks)
        text += check.name + "|" + check.column + "|" + check.clause + "\n";
    return text;
}

TEST(SqliteTableText, ChecksOfColumnsAndTableWithTheirNames)
{
    const struct
    {
        const char* sql;
        const char* checks;
    } cases[] = {
        {"CREATE TABLE t (a int CHECK (a > 0), b text, CHECK (b <> ''))", "|a|a > 0\n||b <> ''\n"},
        {"create temp table if not exists main.\"t x\"(\n  \"a b\" int constraint pos check(\"a b\" >= 0)"
         " NOT NULL,\n  CONSTRAINT [two words] CHECK ( length(b) < 5 ) )",
         "pos|a b|\"a b\" >= 0\n"
         "two words||length(b) < 5\n"},
        // A name stands on the constraint after it only; parentheses, quotes and comments inside
        // a clause or a default are the clause's.
        {"CREATE TABLE t (a int CONSTRAINT nn NOT NULL CHECK (a IN (1, 2)), b varchar(10) DEFAULT"
         " ('x,CHECK(') CHECK (b <> ')' /* ) */), c int REFERENCES p (id) CHECK (c > 0 -- )\n))",
         "|a|a IN (1, 2)\n|b|b <> ')' /* ) */\n|c|c > 0 -- )\n"},
        {"CREATE TABLE `t` (id INTEGER PRIMARY KEY, CONSTRAINT k UNIQUE (id), CONSTRAINT c CHECK (id < 9))"
         " WITHOUT ROWID, STRICT",
         "c||id < 9\n"},
        // No column list, cut or unterminated texts give none.
        {"CREATE TABLE t AS SELECT 1 AS a", ""},
        {"CREATE TABLE t (a int CHECK (a > 0)", ""},
        {"CREATE TABLE t (a int CHECK (a <> 'x))", ""},
        {"CREATE VIEW v (a) AS SELECT 1", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.checks, Listed(SqliteCheckConstraints(c.sql))) << c.sql;
}

TEST(SqliteTableText, EveryCheckGetsANameOfItsOwn)
{
    // Unnamed checks are named as PostgreSQL names them; a name written twice gets a number.
    EXPECT_EQ(
        "t_a_check|a|a > 0\nt_check1||a < 9\nt_check||a <> 5\nt_check2||a <> 6\nc||a <> 7\nc1||a <> 8\n",
        Listed(SqliteNamedCheckConstraints(
            "t", "CREATE TABLE t (a int CHECK (a > 0), CHECK (a < 9), CONSTRAINT t_check CHECK (a <> 5),"
                 " CHECK (a <> 6), CONSTRAINT c CHECK (a <> 7), CONSTRAINT c CHECK (a <> 8))")));
}

} // namespace
