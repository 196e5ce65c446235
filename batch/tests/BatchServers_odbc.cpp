// MigravaBatch on the three test servers: the transcript line by line, the rows the statements
// leave (read back by each server's own client), the exit codes, the password's ways and the
// crash report.
#include "BatchTestSupport.h"

#include <signal.h>

#include <chrono>
#include <regex>
#include <thread>

#include "ClientScript.h"
#include "CrashReportLines.h"

using namespace MvBatchTest;

namespace
{

// The file of the mv_sqlite data source, from the test odbc.ini.
std::string SqliteDatabaseFile()
{
    // Reads the ini file line by line and remembers whether the current section is the wanted one.
    // Any other section header switches the flag off again, so the Database line of another data
    // source is passed over.
    std::ifstream in(MvTest::EnvText("ODBCINI"));
    bool inSection = false;
    for (std::string line; std::getline(in, line);)
    {
        // The header must match exactly. The value starts after the nine characters of
        // "Database=".
        if (!line.empty() && line[0] == '[')
            inSection = line == "[mv_sqlite]";
        else if (inSection && line.rfind("Database=", 0) == 0)
            return line.substr(9);
    }
    // Reached when the file cannot be read or the section has no Database line.
    return std::string();
}

// Runs the SQL with the sqlite3 client and returns what it prints: one line for each row, columns
// parted by "|". The exit status is not looked at, so a failed query shows only as unexpected text
// in the caller's comparison.
std::string Sqlite(const std::string& sql)
{
    std::string output;
    Mve::MVProcessOptions options;
    // Other tests write to the same file: wait for their locks.
    Mve::RunProcessCapture({"sqlite3", "-cmd", ".timeout 20000", SqliteDatabaseFile(), sql}, options, &output,
                           nullptr);
    return output;
}

// The text as a regular expression that matches it alone (the banner holds only letters, digits,
// blanks and dots).
std::string Literal(const std::string& text)
{
    return std::regex_replace(text, std::regex("[.]"), "[.]");
}

// Expects text with bare line feeds; one that already has CR LF would get a second CR.
std::string Crlf(const std::string& text)
{
    return std::regex_replace(text, std::regex("\n"), "\r\n");
}

// Base of the tests that need the servers. The test databases are checked for before the folder
// set-up of the base class.
class BatchServersTest : public BatchFolderTest
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        BatchFolderTest::SetUp();
    }
    // Gives the data source, user and script, but no password: a caller that signs in passes
    // PasswordEnvironment() to Run as well.
    std::vector<std::string> ServerArgs(const std::string& dsn, const std::string& script)
    {
        return {"/D=" + dsn, "/U=" + MvTest::EnvText("MV_TEST_USER"), "/SF=" + script};
    }
};

// Exit code 1 means that the script ran to its end but a statement failed; 0 means that none
// failed, and -1 that the run itself could not be done.
TEST_F(BatchServersTest, SqliteScriptRunsStatementByStatementAndFailsOnlyItsFailedStatement)
{
    // The database file outlives the test, and a table left by an earlier run would make CREATE
    // TABLE fail.
    Sqlite("DROP TABLE IF EXISTS mvb_rows; DROP TABLE IF EXISTS mvb_clean");
    // Eight lines give seven reported statements: the piece that is only a comment and the empty
    // one between ";;" leave no line, "SELECT 1;;SELECT 2" gives two, and the UPDATE runs without
    // a closing semicolon.
    const std::string script = "-- the rows of the test\n"
                               "create table mvb_rows (k int primary key, v varchar(20));\n"
                               "INSERT INTO mvb_rows VALUES (1, 'a;b');\n"
                               "/* a ; in a comment */;\n"
                               "INSERT INTO mvb_rows VALUES (2, 'c');\n"
                               "INSERT INTO mvb_rows VALUES (2, 'duplicate');\n"
                               "SELECT 1;;SELECT 2;\n"
                               "UPDATE mvb_rows SET v = v || '!' WHERE k = 2";
    Write("rows.sql", Crlf(script));
    BatchRun run = Run({"/D=mv_sqlite", "/SF=rows.sql"});
    EXPECT_EQ(1, run.exitCode);
    // Matched against the whole output, so an extra line fails the test. The error text may hold
    // neither "]" nor a line end: bracketed driver prefixes must be gone and the message must fit
    // on one line. The lower-case "create table" is reported in capitals.
    const std::regex transcript(
        Literal(BannerLine()) +
        "\n\nConnecting to mv_sqlite[.][.][.]Ok \\(SQLite 3[.][0-9.]+\\)"
        "\nExecuting rows[.]sql"
        "\nExecuting SQL Statement CREATE TABLE[.][.][.]Ok"
        "\nExecuting SQL Statement INSERT INTO[.][.][.]Ok"
        "\nExecuting SQL Statement INSERT INTO[.][.][.]Ok"
        "\nExecuting SQL Statement INSERT INTO[.][.][.]Failed[.] ([^\\]\n]*UNIQUE[^\\]\n]*)"
        "\nExecuting SQL Statement SELECT[.][.][.]Ok"
        "\nExecuting SQL Statement SELECT[.][.][.]Ok"
        "\nExecuting SQL Statement UPDATE[.][.][.]Ok"
        "\nDisconnected from mv_sqlite[.]\n");
    EXPECT_TRUE(std::regex_match(run.output, transcript)) << run.output;
    // "c!" shows that the UPDATE still ran after the failed INSERT, and "a;b" that the quoted
    // semicolon did not cut the value.
    EXPECT_EQ("1|a;b\n2|c!\n", Sqlite("SELECT k, v FROM mvb_rows ORDER BY k"));

    // The table is renamed first, so the pattern that removes the duplicate row must already use
    // the new name. This copy keeps bare line feeds, which covers the other line end too.
    const std::string clean = std::regex_replace(script, std::regex("mvb_rows"), "mvb_clean");
    Write("clean.sql",
          std::regex_replace(clean, std::regex("INSERT INTO mvb_clean VALUES \\(2, 'duplicate'\\);\n"), ""));
    run = Run({"/D=mv_sqlite", "/SF=clean.sql"});
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ("1|a;b\n2|c!\n", Sqlite("SELECT k, v FROM mvb_clean ORDER BY k"));

    // The semicolon stands inside a line comment, so the file has no statement at all. That is a
    // success: the transcript goes straight from "Executing blank.sql" to the disconnect.
    Write("blank.sql", "\n  \t\n-- nothing; here\r\n\n--\n");
    run = Run({"/D=mv_sqlite", "/SF=blank.sql"});
    EXPECT_EQ(0, run.exitCode);
    EXPECT_TRUE(
        std::regex_match(run.output, std::regex(Literal(BannerLine()) +
                                                "\n\nConnecting to mv_sqlite[.][.][.]Ok \\(SQLite [0-9.]+\\)"
                                                "\nExecuting blank[.]sql\nDisconnected from mv_sqlite[.]\n")))
        << run.output;
}

// A script that would run only a part of what it says runs no statement and fails.
TEST_F(BatchServersTest, AScriptCutShortByAZeroByteOrAnOpenCommentRunsNoStatement)
{
    struct Case
    {
        std::string script;
        std::string line; // what the run says after "Executing cut.sql"
    };
    // The zero byte is added as a character, because a zero inside the literal would end the text
    // there. It lies at offset 63: 33 for the first line and its line end, then 30 characters of
    // the second INSERT.
    const std::string zero =
        std::string("INSERT INTO mvb_zero VALUES (1);\nINSERT INTO mvb_zero VALUES (2") + '\0' + ");\n";
    const std::string open = "INSERT INTO mvb_zero VALUES (1);\n/* the rest is a comment;\n"
                             "INSERT INTO mvb_zero VALUES (2);\n";
    const std::string quote = "INSERT INTO mvb_zero VALUES (1);\nINSERT INTO mvb_zero VALUES ('2);\n";
    // The first statement takes offsets 0 to 31 and its line end 32, so the second starts at 33.
    // The message gives the start of the statement, not of the open quote, which in the third
    // script comes only at offset 62.
    const Case cases[] = {
        {zero, "SQL file (cut.sql) holds a zero byte at offset " + std::to_string(zero.find('\0'))},
        {open,
         "SQL file (cut.sql) ends inside a quoted text or comment opened in the statement at offset 33: "
         "nothing was run"},
        {quote,
         "SQL file (cut.sql) ends inside a quoted text or comment opened in the statement at offset 33: "
         "nothing was run"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A new table for each case, so the count at the end speaks for this script alone.
        Sqlite("DROP TABLE IF EXISTS mvb_zero; CREATE TABLE mvb_zero (k int)");
        Write("cut.sql", c.script);
        const BatchRun run = Run({"/D=mv_sqlite", "/SF=cut.sql"});
        EXPECT_EQ(-1, run.exitCode);
        // The disconnect line shows that the script is checked after the connection is made, and
        // that the connection is still closed in order.
        EXPECT_NE(std::string::npos,
                  run.output.find("\nExecuting cut.sql\n" + c.line + "\nDisconnected from mv_sqlite.\n"))
            << run.output;
        // The first INSERT is complete in each script, yet it must not run: the whole file is
        // checked before any statement is sent.
        EXPECT_EQ(std::string::npos, run.output.find("Executing SQL Statement"));
        EXPECT_EQ("0\n", Sqlite("SELECT count(*) FROM mvb_zero"));
    }
}

// A UTF-8 byte-order mark is the file's, not the first statement's: PostgreSQL runs the statement.
TEST_F(BatchServersTest, AByteOrderMarkDoesNotReachTheServer)
{
    MvTest::CTestConnection pg;
    ASSERT_EQ("", pg.Connect("mv_pg"));
    ASSERT_EQ("", pg.Execute("DROP TABLE IF EXISTS mvb_bom"));
    // The literal is split after the mark because a hex escape takes as many hex digits as follow:
    // joined, the C of CREATE would be read as part of \xBF.
    Write("bom.sql", "\xEF\xBB\xBF"
                     "CREATE TABLE mvb_bom (k int);\r\nINSERT INTO mvb_bom VALUES (7);\r\n");
    const BatchRun run = Run(ServerArgs("mv_pg", "bom.sql"), PasswordEnvironment());
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("\nExecuting SQL Statement CREATE TABLE...Ok"))
        << run.output;
    std::string value;
    // Read over a second connection, so the row was really stored by the batch run.
    EXPECT_EQ("", pg.QueryValue("SELECT k FROM mvb_bom", value));
    EXPECT_EQ("7", value);
    pg.Execute("DROP TABLE IF EXISTS mvb_bom");
}

// The same script runs twice, first with the right password and then with a wrong one, to tell a
// failed statement (1) from a failed connection (-1).
TEST_F(BatchServersTest, PostgresTakesThePasswordFromTheEnvironmentAndRunsDollarQuotedBodiesWhole)
{
    MvTest::CTestConnection pg;
    ASSERT_EQ("", pg.Connect("mv_pg"));
    // Clears what an interrupted run may have left. The results are not checked.
    pg.Execute("DROP FUNCTION IF EXISTS mvb_pg_sign(int)");
    pg.Execute("DROP TABLE IF EXISTS mvb_pg");
    // The second INSERT repeats key 1 and must fail alone. In the function, semicolons stand
    // between the $$ marks, one of them in a comment; a split at any of these would send the
    // server broken pieces.
    Write("pg.sql", "CREATE TABLE mvb_pg (k int PRIMARY KEY);\n"
                    "INSERT INTO mvb_pg VALUES (1);\n"
                    "INSERT INTO mvb_pg VALUES (1);\n"
                    "/* a ; in a comment */ INSERT INTO mvb_pg VALUES (2);\n"
                    "CREATE FUNCTION mvb_pg_sign(a int) RETURNS int AS $$\n"
                    "BEGIN\n  IF a > 0 THEN RETURN 1; END IF;\n  RETURN 0; -- ; in a comment\nEND;\n"
                    "$$ LANGUAGE plpgsql;\n");
    BatchRun run = Run(ServerArgs("mv_pg", "pg.sql"), PasswordEnvironment());
    EXPECT_EQ(1, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("\n\nConnecting to mv_pg...Ok (PostgreSQL 15."))
        << run.output;
    std::smatch failed;
    // The search takes the first failed INSERT and captures its message up to the line end.
    ASSERT_TRUE(std::regex_search(
        run.output, failed, std::regex("\nExecuting SQL Statement INSERT INTO[.][.][.]Failed[.] ([^\n]*)")))
        << run.output;
    // A "]" would mean that the driver's bracketed prefixes are still in front of the server's
    // message.
    EXPECT_EQ(std::string::npos, failed[1].str().find(']')) << failed[1];
    EXPECT_NE(std::string::npos, failed[1].str().find("duplicate key value violates unique constraint"))
        << failed[1];
    // CREATE FUNCTION is reported without a statement name, hence the blank before the dots. Being
    // the last line before the disconnect, it also shows that the body went out as one statement.
    EXPECT_NE(std::string::npos,
              run.output.find("\nExecuting SQL Statement ...Ok\nDisconnected from mv_pg.\n"))
        << run.output;
    std::string value;
    EXPECT_EQ("", pg.QueryValue("SELECT string_agg(k::text, ',' ORDER BY k) FROM mvb_pg", value));
    EXPECT_EQ("1,2", value);
    // Calling the function proves that its body arrived whole: 5 gives 1 and -5 gives 0, joined as
    // "1/0".
    EXPECT_EQ("", pg.QueryValue("SELECT mvb_pg_sign(5) || '/' || mvb_pg_sign(-5)", value));
    EXPECT_EQ("1/0", value);

    run = Run(ServerArgs("mv_pg", "pg.sql"), {{"MIGRAVA_PASSWORD", "wrong-pw"}});
    EXPECT_EQ(-1, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find("\n\nConnecting to mv_pg...Failed\n\nError: "))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("password authentication failed")) << run.output;
    // The refused password must not be repeated in the error text.
    EXPECT_EQ(std::string::npos, run.output.find("wrong-pw"));
    pg.Execute("DROP FUNCTION IF EXISTS mvb_pg_sign(int)");
    pg.Execute("DROP TABLE IF EXISTS mvb_pg");
}

// A fault signal while a statement runs: the report lands beside the program, without the
// password, which no command line held either.
TEST_F(BatchServersTest, AFaultDuringAStatementLeavesTheCrashReportWithoutThePassword)
{
    // The report is written beside the program, so a copy in the test folder keeps it apart from
    // other runs.
    CopyProgram(kBatchProgram);
    Write("sleep.sql", "SELECT pg_sleep(60);");
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    // Started by hand and not through Run, which returns only after the program has ended; here it
    // must be watched and signalled while it runs.
    Mve::MVEProcess process;
    process.SetWorkingFolder(m_folder.string());
    process.SetEnvironment("MIGRAVA_PASSWORD", password);
    process.SetEnvironment("ASAN_OPTIONS", MvCrashReportTest::AsanOptionsWithoutFaultHandlers());
    process.SetStreams(Mve::MVStream::Null, Mve::MVStream::Null, Mve::MVStream::Null);
    process.Start({(m_folder / "MigravaBatch").string(), "/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"),
                   "/SF=sleep.sql"});
    // The spawn returns a moment before the kernel has set the new program's arguments up.
    std::string cmdline;
    // Waits up to 5000 times one millisecond for the arguments to appear.
    for (int i = 0; i < 5000 && cmdline.empty(); ++i)
    {
        cmdline = ReadFileBytes("/proc/" + std::to_string(process.GetPid()) + "/cmdline");
        if (cmdline.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(std::string::npos, cmdline.find("/SF=sleep.sql"));
    // The arguments in /proc can be read by other users of the machine, so the password must not
    // be among them.
    EXPECT_EQ(std::string::npos, cmdline.find(password));

    MvTest::CTestConnection pg;
    ASSERT_EQ("", pg.Connect("mv_pg"));
    std::string sleeping = "0";
    // Asks every 100 ms, for about 30 seconds at most, until the server shows the statement. The
    // polling query does not count itself, since its own text differs from the one it looks for.
    for (int i = 0; i < 300 && sleeping == "0"; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pg.QueryValue("SELECT count(*) FROM pg_stat_activity WHERE query = 'SELECT pg_sleep(60)'", sleeping);
    }
    // Exactly one: a session left over from another run would give 2 and end the test here.
    ASSERT_EQ("1", sleeping);
    ASSERT_TRUE(process.Kill(SIGSEGV));
    process.Wait();
    // After writing the report the program must still die of the signal, so that its parent sees a
    // crash and not a normal exit.
    EXPECT_EQ(SIGSEGV, process.GetStatus().signal);
    const std::string report = ReadFileBytes(m_folder / "MigravaBatch.RPT");
    EXPECT_NE(std::string::npos, report.find("Exception code: C0000005 ACCESS_VIOLATION\n")) << report;
    // At least one stack frame must be readable in the report.
    EXPECT_FALSE(MvCrashReportTest::Frames(report).empty()) << report;
    EXPECT_EQ(std::string::npos, report.find(password));
    // The server's session may sleep on after its client has died. Ending it keeps the next run's
    // count at 1.
    pg.Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query = 'SELECT pg_sleep(60)'");
}

// The delimiter is a word here, so it ends a statement only when it is alone on its line, whatever
// its case.
TEST_F(BatchServersTest, MysqlWordDelimiterStandsAloneOnItsLineAndBackslashesEscape)
{
    MvTest::CTestConnection my;
    ASSERT_EQ("", my.Connect("mv_mysql"));
    my.Execute("DROP TABLE IF EXISTS mvb_my");
    // The GO in both comments, in the quoted ' GO' and inside "category" must not split. Three
    // statements remain: the last line, a tab and "Go", ends an empty piece that is not reported.
    Write("my.sql", Crlf("CREATE TABLE mvb_my (k int PRIMARY KEY, category varchar(40))\n"
                         "GO\n"
                         "INSERT INTO mvb_my (k, category) VALUES (1, 'it\\'s; x') -- GO\n"
                         "go\n"
                         "INSERT INTO mvb_my (k, CATEGORY) SELECT 2, CONCAT(CATEGORY, ' GO')\n"
                         "  FROM mvb_my # GO\n"
                         "   GO   \n"
                         "\tGo\n"));
    std::vector<std::string> args = ServerArgs("mv_mysql", "my.sql");
    args.push_back("/STDEL=GO");
    const BatchRun run = Run(args, PasswordEnvironment());
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("\nExecuting SQL Statement CREATE TABLE...Ok\n"
                                                 "Executing SQL Statement INSERT INTO...Ok\n"
                                                 "Executing SQL Statement INSERT INTO...Ok\n"
                                                 "Disconnected from mv_mysql.\n"))
        << run.output;
    std::string rows;
    // The -N option leaves out the column names, so the output is only the rows, with a tab
    // between columns.
    EXPECT_EQ(0, MvTest::RunClientScript(MvTest::MariaDbCommand("mv_test") + " -N",
                                         "SELECT k, category FROM mvb_my ORDER BY k;", "MYSQL_PWD", &rows));
    // The backslash is gone from the first value, so the server read it as an escape, as the
    // splitter did. The second row is the first value with " GO" added.
    EXPECT_EQ("1\tit's; x\n2\tit's; x GO\n", rows);
    my.Execute("DROP TABLE IF EXISTS mvb_my");
}

// The statements share one statement handle: a result left unread (a large one, or more than one
// result of a procedure) is closed before the next statement, and a failed statement leaves
// nothing behind for the one after it.
TEST_F(BatchServersTest, AStatementAfterAnUnreadResultOrAFailureRunsOnTheSameConnection)
{
    struct Case
    {
        std::string dsn;
        std::vector<std::string> setUp; // run first, over the test connection
        std::string script;             // the batch script
        std::string check;              // a query over the test connection
        std::string expected;           // its value
    };
    // Both scripts have six statements, of which the fourth repeats key 1. The large SELECT and
    // the two results of the procedure stay unread, and the INSERT after each must still work. The
    // final "1,2" shows that both good INSERTs were stored.
    const Case cases[] = {
        {"mv_pg",
         {"DROP TABLE IF EXISTS mvb_reuse"},
         "CREATE TABLE mvb_reuse (k int PRIMARY KEY);\n"
         "SELECT g, repeat('x', 200) FROM generate_series(1, 20000) g;\n"
         "INSERT INTO mvb_reuse VALUES (1);\n"
         "INSERT INTO mvb_reuse VALUES (1);\n"
         "SELECT k FROM mvb_reuse;\n"
         "INSERT INTO mvb_reuse VALUES (2);\n",
         "SELECT string_agg(k::text, ',' ORDER BY k) FROM mvb_reuse",
         "1,2"},
        {"mv_mysql",
         {"DROP TABLE IF EXISTS mvb_reuse", "DROP PROCEDURE IF EXISTS mvb_two_results",
          "CREATE PROCEDURE mvb_two_results() BEGIN SELECT 1; SELECT 2, 3; END"},
         "CREATE TABLE mvb_reuse (k int PRIMARY KEY);\n"
         "CALL mvb_two_results();\n"
         "INSERT INTO mvb_reuse VALUES (1);\n"
         "INSERT INTO mvb_reuse VALUES (1);\n"
         "SELECT seq FROM seq_1_to_20000;\n"
         "INSERT INTO mvb_reuse VALUES (2);\n",
         "SELECT group_concat(k ORDER BY k) FROM mvb_reuse",
         "1,2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dsn);
        MvTest::CTestConnection db;
        ASSERT_EQ("", db.Connect(c.dsn));
        // The procedure is created over the test connection because its body holds semicolons, at
        // which the batch would split it.
        for (const std::string& sql : c.setUp)
            ASSERT_EQ("", db.Execute(sql)) << sql;
        Write("reuse.sql", c.script);
        const BatchRun run = Run(ServerArgs(c.dsn, "reuse.sql"), PasswordEnvironment());
        EXPECT_EQ(1, run.exitCode) << run.output;
        std::smatch failed;
        ASSERT_TRUE(std::regex_search(run.output, failed, std::regex("[.][.][.]Failed[.] ([^\n]*)")))
            << run.output;
        // Without its first letter the word fits both servers: "duplicate key" from PostgreSQL and
        // "Duplicate entry" from MySQL.
        EXPECT_NE(std::string::npos, failed[1].str().find("uplicate")) << failed[1];
        // Only the duplicate failed: every other statement says Ok.
        size_t oks = 0;
        // The line end in the search text leaves out the connection line, where "Ok" is followed
        // by the server version.
        for (size_t at = run.output.find("...Ok\n"); at != std::string::npos;
             at = run.output.find("...Ok\n", at + 1))
            ++oks;
        // Holds because each statement takes exactly one line of its script: six line ends less
        // the one failure give five.
        EXPECT_EQ(static_cast<size_t>(std::count(c.script.begin(), c.script.end(), '\n') - 1), oks)
            << run.output;
        std::string value;
        EXPECT_EQ("", db.QueryValue(c.check, value));
        EXPECT_EQ(c.expected, value);
        // Both drops run for either server, and their results are not checked.
        db.Execute("DROP TABLE IF EXISTS mvb_reuse");
        db.Execute("DROP PROCEDURE IF EXISTS mvb_two_results");
    }
}

} // namespace
