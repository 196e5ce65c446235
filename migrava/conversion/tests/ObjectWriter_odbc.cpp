// Written object files run by the servers' own clients.
#include "ObjectWriter.h"
#include "SkipWhenMissing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{

// An unset variable reads as empty text, since a std::string must not be built from a null
// pointer. The tests take an empty port to mean that no server is there.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Puts a file together from the header, the cleaned body and the terminator, then returns its
// path. Line ends are cleaned before the terminator is chosen, and the name serves as both header
// name and file name.
std::string WriteFile(int kind, int target, int major, const std::string& body, const std::string& name)
{
    ObjectHeader header;
    header.definition = "Function";
    header.fullName = name;
    header.targetName = "target";
    header.version = "1.0";
    header.timestamp = "Fri Dec 18 04:00:00 2026\n";
    TerminatorRun run;
    run.targetId = target;
    run.targetMajorVersion = major;
    bool flag = false;
    const std::string path = ::testing::TempDir() + "/" + name + ".sql";
    EXPECT_TRUE(WriteObjectFile(
        path, BuildObjectHeader(header) + TerminateBody(kind, ValidateOutput(body), run, flag), false));
    return path;
}

} // namespace

TEST(ObjectWriterServers, PostgreSqlFunctionFileRunsWithPsql)
{
    const std::string port = Env("MV_PG_PORT");
    if (port.empty())
        MV_SKIP_MISSING("the test servers are not running");
    // The client reads the password from its environment, so it stays off the command line.
    setenv("PGPASSWORD", Env("MV_TEST_PASSWORD").c_str(), 1);
    const std::string path =
        WriteFile(7, 7, 15,
                  "CREATE OR REPLACE FUNCTION mv_written_f(x integer) RETURNS integer AS $$\r\n"
                  "BEGIN\r\n  RETURN x + 1;\r\nEND;\r\n$$ LANGUAGE plpgsql;",
                  "mv_written_f");
    // Without ON_ERROR_STOP psql would go on after a failed statement in the file and still exit
    // with 0.
    const std::string psql = "psql -q -X -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + port + " -U " +
                             Env("MV_TEST_USER") + " -d " + Env("MV_TEST_USER");
    EXPECT_EQ(std::system((psql + " -f " + path + " >/dev/null").c_str()), 0);
    // Unaligned output without headings leaves just the value and a line end: 41 + 1 gives "42\n".
    FILE* out = popen((psql + " -A -t -c 'SELECT mv_written_f(41)'").c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    pclose(out);
    EXPECT_STREQ(line, "42\n");
    // Dropping the function is cleanup: the check asks only that the command could be started.
    EXPECT_NE(std::system((psql + " -c 'DROP FUNCTION mv_written_f(integer)' >/dev/null").c_str()), -1);
    std::remove(path.c_str());
}

TEST(ObjectWriterServers, MySqlProcedureFileRunsWithItsDelimiterLines)
{
    const std::string port = Env("MV_MYSQL_PORT");
    if (port.empty())
        MV_SKIP_MISSING("the test servers are not running");
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    // The body has semicolons inside BEGIN and END, so the client must split at // instead. Kind 6
    // for target 4 without a version gives those DELIMITER lines.
    const std::string path = WriteFile(6, 4, -1,
                                       "CREATE PROCEDURE mv_written_p(OUT r INT)\n"
                                       "BEGIN\n  SET r = 1;\n  SELECT r;\nEND",
                                       "mv_written_p");
    const std::string client =
        "mariadb -N -B -h 127.0.0.1 -P " + port + " -u " + Env("MV_TEST_USER") + " " + Env("MV_TEST_USER");
    // CREATE PROCEDURE fails when the name exists, so one left by an earlier run is dropped first.
    EXPECT_NE(std::system((client + " -e 'DROP PROCEDURE IF EXISTS mv_written_p'").c_str()), -1);
    EXPECT_EQ(std::system((client + " < " + path).c_str()), 0);
    // Both statements go in one call because @r lives only as long as the session.
    FILE* out = popen((client + " -e 'CALL mv_written_p(@r); SELECT @r'").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr)
        text += buffer;
    pclose(out);
    // The first 1 is the SELECT inside the procedure, the second is the value handed back through
    // @r.
    EXPECT_EQ(text, "1\n1\n");
    EXPECT_NE(std::system((client + " -e 'DROP PROCEDURE mv_written_p'").c_str()), -1);
    std::remove(path.c_str());
}
