// The statements of PostgreSQL roles and MariaDB accounts: names quoted for their server, one GRANT
// per role the catalog lists (commas inside quoted names kept), and a password note, never a
// password, for an account that logs in.
#include <gtest/gtest.h>

#include "AccountStatements.h"

namespace
{

// Commas split the list only outside double quotes and backticks. The quotes stay on each item,
// and a doubled quote does not end a name, so the third case gives two items, "x,y" and "q""r".
// The empty place between two commas gives no item, and an empty list gives none.
TEST(AccountStatements, RoleListsSplitOnlyBetweenQuotedNames)
{
    const struct
    {
        const char* list;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {"a,b", {"a", "b"}},
        {"\"x,y\",\"q\"\"r\"", {"\"x,y\"", "\"q\"\"r\""}},
        {"`r``1`,,`a,b`", {"`r``1`", "`a,b`"}},
        // An unclosed quote keeps the rest as one name.
        {"a,\"b,c", {"a", "\"b,c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitQuotedNames(c.list), c.items) << c.list;
}

// The account name comes in raw and is quoted here, while the entries of the role list go into
// GRANT as they stand: "grp" keeps its quotes and admins stays bare. The order is note, CREATE,
// then the grants in list order.
TEST(AccountStatements, EachServerGetsItsOwnForm)
{
    const char* const note =
        "/* Migrava: not converted (password): the password is not read; set it on the target */\n";
    // Each double quote inside the name is doubled, so App "1" becomes "App ""1""". LOGIN among
    // the options is what brings the note; the NOLOGIN case below has none.
    EXPECT_EQ(PostgresAccountStatement("App \"1\"", "LOGIN CONNECTION LIMIT 3", "\"grp\",admins"),
              std::string(note) +
                  "CREATE ROLE \"App \"\"1\"\"\" WITH LOGIN CONNECTION LIMIT 3;\n"
                  "GRANT \"grp\" TO \"App \"\"1\"\"\";\nGRANT admins TO \"App \"\"1\"\"\";\n");
    EXPECT_EQ(PostgresAccountStatement("readers", "NOLOGIN", ""), "CREATE ROLE \"readers\" WITH NOLOGIN;\n");
    EXPECT_EQ(MariaDbAccountStatement("o'k\\", "%", false, true, "", "`r`"),
              std::string(note) + "CREATE USER 'o''k\\\\'@'%';\nGRANT `r` TO 'o''k\\\\'@'%';\n");
    // A role is written in backticks and without a host. It gets no password note although the
    // fourth argument is true, because a role does not log in.
    EXPECT_EQ(MariaDbAccountStatement("r`1", "", true, true, "", ""), "CREATE ROLE `r``1`;\n");
}

TEST(AccountStatements, MembershipsKeepTheirAdminOptionAndTheDefaultRole)
{
    // ADMIN after the closing quote is a flag, not part of the name, and turns into WITH ADMIN
    // OPTION on that one grant.
    EXPECT_EQ(PostgresAccountStatement("app", "NOLOGIN", "\"a b\" ADMIN,plain"),
              "CREATE ROLE \"app\" WITH NOLOGIN;\nGRANT \"a b\" TO \"app\" WITH ADMIN OPTION;\n"
              "GRANT plain TO \"app\";\n");
    // The flags follow the closing quote only: a name that ends in the word keeps it.
    EXPECT_EQ(MariaDbAccountStatement("u", "h", false, false, "MAX_USER_CONNECTIONS 2",
                                      "`a` ADMIN DEFAULT,`b ADMIN`"),
              "CREATE USER 'u'@'h' WITH MAX_USER_CONNECTIONS 2;\nGRANT `a` TO 'u'@'h' WITH ADMIN OPTION;\n"
              "GRANT `b ADMIN` TO 'u'@'h';\nSET DEFAULT ROLE `a` FOR 'u'@'h';\n");
    // A role has neither limits nor a default role.
    EXPECT_EQ(MariaDbAccountStatement("r", "", true, false, "MAX_USER_CONNECTIONS 2", "`a` DEFAULT"),
              "CREATE ROLE `r`;\nGRANT `a` TO `r`;\n");
}

// Limits are read as pairs of a known word and a number, and a pair that does not fit is left out
// whole. In the third case the value reads "1;", which is no number, so nothing remains. PASSWORD
// EXPIRE is dropped while the valid pair after it is kept, and "1." fails for want of a digit
// after the point.
TEST(AccountStatements, OnlyKnownLimitsWithNumbersPass)
{
    const struct
    {
        const char* limits;
        const char* clause;
        bool dropped;
    } cases[] = {
        {"", "", false},
        {"MAX_QUERIES_PER_HOUR 10 MAX_STATEMENT_TIME 2.500000",
         "MAX_QUERIES_PER_HOUR 10 MAX_STATEMENT_TIME 2.500000", false},
        {"MAX_UPDATES_PER_HOUR 1; DROP", "", true},
        {"PASSWORD EXPIRE MAX_CONNECTIONS_PER_HOUR 3", "MAX_CONNECTIONS_PER_HOUR 3", true},
        {"MAX_USER_CONNECTIONS", "", true},
        {"MAX_USER_CONNECTIONS 1.", "", true},
    };
    for (const auto& c : cases)
    {
        // The flag starts as the opposite of the expected value, so the function has to write it
        // in both directions to pass.
        bool dropped = !c.dropped;
        EXPECT_EQ(MariaDbLimitClause(c.limits, &dropped), c.clause) << c.limits;
        EXPECT_EQ(dropped, c.dropped) << c.limits;
    }
    // A dropped limit leaves a note before the statement, and with no limit left the WITH clause
    // goes too.
    EXPECT_EQ(MariaDbAccountStatement("u", "h", false, false, "MAX_USER_CONNECTIONS x", ""),
              "/* Migrava: not converted (account limits): a limit the reader does not know */\n"
              "CREATE USER 'u'@'h';\n");
}

} // namespace

namespace
{

// PostgreSQL gets a DO block that looks the role up first. MariaDB gets IF NOT EXISTS and a SELECT
// that must follow at once, because @@warning_count speaks of the statement just before it. The
// grants stay outside the guard, so an existing account still receives its memberships. `Public`
// is not created at all and only its note is written.
TEST(AccountStatements, AnAccountIsCreatedOnlyWhereTheTargetLacksIt)
{
    const char* const note =
        "/* Migrava: not converted (password): the password is not read; set it on the target */\n";
    // The dollar tags take a number when the plain tag occurs in the text they enclose: a name
    // holding $n$ is wrapped in $n1$, and a statement holding $mv$ in $mv1$. Otherwise the string
    // would end early.
    const struct
    {
        AccountTarget target;
        std::string text;
        std::string guarded;
    } cases[] = {
        {AccountTarget::Postgres, PostgresAccountStatement("app", "LOGIN", "grp"),
         std::string(note) +
             "DO $mv$BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $n$app$n$) THEN "
             "RAISE "
             "NOTICE 'Migrava: role % exists already: kept', $n$\"app\"$n$; ELSE CREATE ROLE \"app\" WITH "
             "LOGIN; END IF; END$mv$;\nGRANT grp TO \"app\";\n"},
        // Quotes, tags and a line break in the name: each string keeps a tag the name lacks.
        {AccountTarget::Postgres, "create role \"a$n$\"\"\nb$mv$\" NOLOGIN VALID UNTIL 'x;y';\n;\n",
         "DO $mv1$BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $n1$a$n$\"\nb$mv$$n1$) "
         "THEN RAISE NOTICE 'Migrava: role % exists already: kept', $n1$\"a$n$\"\"\nb$mv$\"$n1$; ELSE create "
         "role \"a$n$\"\"\nb$mv$\" NOLOGIN VALID UNTIL 'x;y'; END IF; END$mv1$;\n;\n"},
        {AccountTarget::MariaDb,
         MariaDbAccountStatement("o'k\\", "%", false, false, "MAX_USER_CONNECTIONS 2", "`r`"),
         "CREATE USER IF NOT EXISTS 'o''k\\\\'@'%' WITH MAX_USER_CONNECTIONS 2;\n"
         "SELECT 'Migrava: account ''o''''k\\\\\\\\''@''%'' exists already: kept' AS Note FROM DUAL WHERE "
         "@@warning_count > 0;\nGRANT `r` TO 'o''k\\\\'@'%';\n"},
        {AccountTarget::MariaDb, "/* c */ CREATE ROLE `r``1`; CREATE ROLE `Public`;\n",
         "/* c */ CREATE ROLE IF NOT EXISTS `r``1`;\nSELECT 'Migrava: role `r``1` exists already: kept' AS "
         "Note "
         "FROM DUAL WHERE @@warning_count > 0; SELECT 'Migrava: role `Public` exists already: kept' AS "
         "Note;\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreatedWhenMissing(c.text, c.target), c.guarded) << c.text;
}

// The scan for CREATE has to step over quoted names, strings, dollar quotes and comments, and must
// find the closing semicolon. A semicolon inside a comment does not count as that end.
TEST(AccountStatements, OnlyAStatementOfTheReadersFormIsGuarded)
{
    const struct
    {
        AccountTarget target;
        // Both the input and the expected result, since these texts must come back unchanged.
        const char* text;
    } cases[] = {
        // A name that holds a statement stays a name.
        {AccountTarget::Postgres, "GRANT \"x;\nCREATE ROLE \"\"y\"\";\" TO \"z\";\n"},
        {AccountTarget::MariaDb, "GRANT `x;\nCREATE ROLE ``y``;` TO 'z'@'%';\n"},
        {AccountTarget::MariaDb, "SELECT 'a\\';\nCREATE USER ''u''@''h'';';\n"},
        {AccountTarget::Postgres, "SELECT $q$;\nCREATE ROLE \"y\";$q$;\n-- CREATE ROLE \"y\";\n"},
        {AccountTarget::MariaDb, "# CREATE ROLE `y`;\n/* CREATE ROLE `y`; */\n"},
        // Other forms: unquoted, already conditional, the other server's quotes, no end.
        {AccountTarget::Postgres, "CREATE ROLE app;\nCREATE ROLE IF NOT EXISTS \"a\";\nCREATE USER \"u\";\n"},
        {AccountTarget::MariaDb, "CREATE USER 'u';\nCREATE ROLE \"r\";\nCREATE USER 'u'@'h'"},
        {AccountTarget::Postgres, "CREATE ROLE \"a\" WITH LOGIN /* ; */;\nCREATE ROLE \"b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreatedWhenMissing(c.text, c.target), c.text) << c.text;
}

} // namespace
