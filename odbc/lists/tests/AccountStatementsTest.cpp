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
    EXPECT_EQ(MariaDbAccountStatement("o'k\\", "%", false, true, "`r`"),
              std::string(note) + "CREATE USER 'o''k\\\\'@'%';\nGRANT `r` TO 'o''k\\\\'@'%';\n");
    EXPECT_EQ(MariaDbAccountStatement("r`1", "", true, true, ""), "CREATE ROLE `r``1`;\n");
}

} // namespace
