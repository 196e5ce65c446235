// Scripts whose line comments were turned into block comments, or removed, still run on the
// servers: psql on mv_pg and mariadb on mv_mysql.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RuleCommentText.h"
#include "SkipWhenMissing.h"

namespace
{

// An unset variable gives an empty text; building a std::string from the null pointer getenv
// returns would be undefined.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Puts a line comment in each awkward place: on the first line, with a second "--" inside it,
// after a block comment, and at the very end without a line feed. The 'x--y' literal must survive.
std::string Script(const std::string& table)
{
    return "-- a leading comment\n"
           "CREATE TABLE " +
           table +
           " (id int, note varchar(20)); -- trailing -- twice\n"
           "INSERT INTO " +
           table +
           " VALUES (1, 'x--y'); /* block */ -- another\n"
           "SELECT count(*) FROM " +
           table +
           "; -- last line without a line feed\n"
           "DROP TABLE " +
           table + "; -- end";
}

// Feeds the script to the client through a shell redirect. The file name is fixed, so each call
// overwrites the last script; only exit status 0 counts as success.
bool Runs(const std::string& command, const std::string& script)
{
    const std::string path = ::testing::TempDir() + "/comment_script.sql";
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fputs(script.c_str(), file);
    std::fclose(file);
    return std::system((command + " < " + path + " >/dev/null").c_str()) == 0;
}

TEST(CommentScriptTest, ConvertedScriptsRunOnBothServers)
{
    const std::string pgPort = Env("MV_PG_PORT");
    const std::string myPort = Env("MV_MYSQL_PORT");
    if (pgPort.empty() || myPort.empty())
        MV_SKIP_MISSING("the test servers are not running");
    setenv("PGPASSWORD", Env("MV_TEST_PASSWORD").c_str(), 1);
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    const std::string user = Env("MV_TEST_USER");
    // Without ON_ERROR_STOP psql would go on after a failed statement and still exit with 0; -X
    // keeps a user's start-up file out of the run.
    const std::string psql =
        "psql -q -X -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + pgPort + " -U " + user + " -d " + user;
    const std::string mariadb = "mariadb -h 127.0.0.1 -P " + myPort + " -u " + user + " " + user;
    int n = 0;
    for (bool scanner : {false, true})
        for (bool remove : {false, true})
        {
            // Each of the four combinations gets its own table, mv_cs2m_0 to mv_cs2m_3.
            const std::string table = "mv_cs2m_" + std::to_string(n++);
            const std::string script = CommentSing2MultText(Script(table), "--", remove, scanner);
            EXPECT_EQ(std::string::npos, script.find("\n-- ")) << script;
            // The word must be gone exactly when comments are removed, and still be there when
            // they are converted.
            EXPECT_EQ(remove, script.find("trailing") == std::string::npos) << script;
            EXPECT_NE(std::string::npos, script.find("'x--y'")) << script;
            EXPECT_TRUE(Runs(psql, script)) << script;
            EXPECT_TRUE(Runs(mariadb, script)) << script;
        }
}

} // namespace
