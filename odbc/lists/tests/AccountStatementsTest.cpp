// The statements of PostgreSQL roles and MariaDB accounts: names quoted for their server, one GRANT
// per role the catalog lists (commas inside quoted names kept), and a password note, never a
// password, for an account that logs in.
#include <gtest/gtest.h>

#include "AccountStatements.h"

namespace
{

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

TEST(AccountStatements, EachServerGetsItsOwnForm)
{
    const char* const note =
        "/* Migrava: not converted (password): the password is not read; set it on the target */\n";
    EXPECT_EQ(PostgresAccountStatement("App \"1\"", "LOGIN CONNECTION LIMIT 3", "\"grp\",admins"),
              std::string(note) +
                  "CREATE ROLE \"App \"\"1\"\"\" WITH LOGIN CONNECTION LIMIT 3;\n"
                  "GRANT \"grp\" TO \"App \"\"1\"\"\";\nGRANT admins TO \"App \"\"1\"\"\";\n");
    EXPECT_EQ(PostgresAccountStatement("readers", "NOLOGIN", ""), "CREATE ROLE \"readers\" WITH NOLOGIN;\n");
    EXPECT_EQ(MariaDbAccountStatement("o'k\\", "%", false, true, "", "`r`"),
              std::string(note) + "CREATE USER 'o''k\\\\'@'%';\nGRANT `r` TO 'o''k\\\\'@'%';\n");
    EXPECT_EQ(MariaDbAccountStatement("r`1", "", true, true, "", ""), "CREATE ROLE `r``1`;\n");
}

TEST(AccountStatements, MembershipsKeepTheirAdminOptionAndTheDefaultRole)
{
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
        bool dropped = !c.dropped;
        EXPECT_EQ(MariaDbLimitClause(c.limits, &dropped), c.clause) << c.limits;
        EXPECT_EQ(dropped, c.dropped) << c.limits;
    }
    EXPECT_EQ(MariaDbAccountStatement("u", "h", false, false, "MAX_USER_CONNECTIONS x", ""),
              "/* Migrava: not converted (account limits): a limit the reader does not know */\n"
              "CREATE USER 'u'@'h';\n");
}

} // namespace
