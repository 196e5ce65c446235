// MigravaBatch under the callers Migrava writes: the ANSI import scripts of a UNIX import system,
// run as generated with the copy Migrava put in the output folder, into SQLite and PostgreSQL;
// and the comparison's command-file line that runs the patch on the second database.
#include <gtest/gtest.h>

#include <regex>

#include "BatchTestSupport.h"
#include "TestConnection.h"

using namespace MvBatchTest;

namespace
{

// Starts Migrava as a child process to generate import scripts or a patch, runs what it generated,
// and checks exit codes, logs and the resulting data. The fixture creates PostgreSQL databases,
// lists them in an odbc.ini in the test folder and drops them at the end; child processes find
// that file through the variables Environment adds. Passwords go in by environment variable or by
// the target's ini file, and the generated output is searched to show that none was written there.
// CommandLineWords splits the generated Windows command line so that the second test can run its
// switches directly.
const std::string kMigrava = MV_BIN_DIR "/Migrava";

class BatchCallersTest : public BatchFolderTest
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        BatchFolderTest::SetUp();
        m_user = MvTest::EnvText("MV_TEST_USER");
        m_password = MvTest::EnvText("MV_TEST_PASSWORD");
        ASSERT_EQ("", m_server.Connect("mv_pg"));
        // An odbc.ini of the test's own: the test data sources and the databases the test makes.
        m_ini = ReadFileBytes(MvTest::EnvText("ODBCINI")) + "\n";
        // The whole text stays in m_ini because MakeDatabase appends a section to it and writes
        // the file anew. The line break added above keeps the first new section on a line of its
        // own.
        Write("odbc.ini", m_ini);
    }
    void TearDown() override
    {
        // PostgreSQL refuses to drop the database a session is connected to, so this goes through
        // the mv_pg connection. After a SetUp that stopped early the list is empty and nothing is
        // dropped.
        for (const std::string& name : m_databases)
            m_server.Execute("DROP DATABASE IF EXISTS " + name);
        BatchFolderTest::TearDown();
    }

    // A fresh database on the PostgreSQL test server, with a data source of its name.
    void MakeDatabase(const std::string& name, const std::vector<std::string>& statements)
    {
        // Recorded before the creation, so that TearDown also drops a database whose statements
        // failed halfway; IF EXISTS covers one that was never created.
        m_databases.push_back(name);
        ASSERT_EQ("", MvTest::CreatePgDatabase(m_server, name, statements));
        m_ini += "[" + name +
                 "]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" + MvTest::EnvText("MV_PG_PORT") +
                 "\nDatabase=" + name + "\nDebug=0\nCommLog=0\n\n";
        Write("odbc.ini", m_ini);
    }

    // Puts the test's own odbc.ini and home folder behind the caller's variables, so that a child
    // process doesn't pick up settings from the real home folder.
    std::vector<std::pair<std::string, std::string>>
    Environment(std::vector<std::pair<std::string, std::string>> more = {})
    {
        more.insert(more.end(), {{"ODBCINI", (m_folder / "odbc.ini").string()}, {"HOME", m_folder.string()}});
        return more;
    }

    // Every file under the folder holds no password.
    void ExpectNoPasswordIn(const std::filesystem::path& folder)
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            if (entry.is_regular_file())
            {
                // The raw bytes are searched, so binary files such as the copied program are
                // covered too. An empty password would be found at position 0 and fail for each
                // file.
                EXPECT_EQ(std::string::npos, ReadFileBytes(entry.path()).find(m_password)) << entry.path();
            }
        }
    }

    std::string m_user, m_password, m_ini;
    MvTest::CTestConnection m_server;
    std::vector<std::string> m_databases;
};

TEST_F(BatchCallersTest, AnsiImportScriptsLoadSqliteAndPostgresThroughTheCopiedProgram)
{
    // The rows hold a semicolon, a doubled quote, a NULL and comment marks inside text: a program
    // that cut statements at each semicolon or removed comments within literals would break them.
    MakeDatabase("mvb_ansi_source",
                 {"CREATE TABLE mvb_ansi_items (id integer PRIMARY KEY, name varchar(30), qty integer)",
                  "INSERT INTO mvb_ansi_items VALUES (1, 'a;b', 2), (2, 'it''s', NULL)",
                  "CREATE TABLE mvb_ansi_notes (id integer, body varchar(100))",
                  "INSERT INTO mvb_ansi_notes VALUES (1, '/* not ; a comment */')"});
    MakeDatabase("mvb_ansi_target", {});
    MvTest::CTestConnection sqlite;
    ASSERT_EQ("", sqlite.Connect("mv_sqlite"));
    // The SQLite database is not made by this test, so tables left by a run that stopped at an
    // assertion would make CREATE TABLE fail.
    sqlite.Execute("DROP TABLE IF EXISTS mvb_ansi_items");
    sqlite.Execute("DROP TABLE IF EXISTS mvb_ansi_notes");

    struct Target
    {
        std::string folder, ini;
        bool password;
    };
    // The PostgreSQL ini carries a user and password, the SQLite one neither; the flag says
    // whether the generated script has to pass a password on.
    const Target targets[] = {
        {"to_sqlite", "[common]\nimport_system=UNIX\n[odbc]\ndatabase=mv_sqlite\n", false},
        {"to_pg",
         "[common]\nimport_system=UNIX\n[odbc]\ndatabase=mvb_ansi_target\nuser=" + m_user +
             "\npwd=" + m_password + "\n",
         true},
    };
    for (const Target& target : targets)
    {
        SCOPED_TRACE(target.folder);
        Write(target.folder + ".ini", target.ini);
        // MIGRAVA_PASSWORD belongs to the source database here; the target's password comes from
        // the ini file.
        BatchRun run =
            Run({"/D=mvb_ansi_source", "/U=" + m_user, "/T=public.mvb_ansi_%", "/TARGET=ANSI", "/EMPS",
                 "/DIR=" + target.folder, "/INI=" + (m_folder / (target.folder + ".ini")).string()},
                Environment({{"MIGRAVA_PASSWORD", m_password}}), kMigrava);
        ASSERT_EQ(0, run.exitCode) << run.output;
        const std::filesystem::path out = m_folder / target.folder;
        ASSERT_TRUE(std::filesystem::exists(out / "MigravaBatch"));
        const std::string script = ReadFileBytes(out / "mvb_ansi_items.sh");
        // Two truth values are compared, so the password hand-over must be in the PostgreSQL
        // script and must be absent from the SQLite one.
        EXPECT_EQ(target.password,
                  script.find("MIGRAVA_PASSWORD=\"$MIGRAVA_ODBC_PWD\" ./MigravaBatch ") != std::string::npos)
            << script;
        ExpectNoPasswordIn(out);

        // As a user runs it, the password only in the variable the script names.
        std::vector<std::pair<std::string, std::string>> environment = Environment();
        if (target.password)
            environment.push_back({"MIGRAVA_ODBC_PWD", m_password});
        Mve::MVProcessOptions options;
        // The shell script is named by a relative path, and it calls ./MigravaBatch in turn, so
        // the run has to start in the output folder.
        options.workingFolder = out.string();
        options.environment = environment;
        std::string output, errors;
        Mve::MVProcessStatus status =
            Mve::RunProcessCapture({"/bin/sh", "./migrava_all.sh", "all"}, options, &output, &errors);
        ASSERT_EQ(0, status.exitCode) << output << errors;
        const std::string log = ReadFileBytes(out / "mvb_ansi_items.log");
        EXPECT_NE(std::string::npos, log.find("\nExecuting SQL Statement CREATE TABLE...Ok")) << log;
        // One insert for each of the two rows, directly followed by the disconnect: a value such
        // as 'a;b' cut in two would put further statements between them.
        EXPECT_NE(std::string::npos,
                  log.find("\nExecuting SQL Statement INSERT INTO...Ok\nExecuting SQL Statement "
                           "INSERT INTO...Ok\nDisconnected from "))
            << log;

        MvTest::CTestConnection check;
        // The mv_pg source names another database, so Database= is appended to reach the one the
        // import filled.
        ASSERT_EQ("", target.password ? check.ConnectWith(MvTest::TestConnectionString("mv_pg", m_password) +
                                                          "Database=mvb_ansi_target;")
                                      : check.Connect("mv_sqlite"));
        // Each value ends with a bar and each row with a line break, and a NULL shows as the word
        // NULL.
        EXPECT_EQ("1|a;b|2|\n2|it's|NULL|\n",
                  check.QueryText("SELECT id, name, qty FROM mvb_ansi_items ORDER BY id"));
        EXPECT_EQ("1|/* not ; a comment */|\n", check.QueryText("SELECT id, body FROM mvb_ansi_notes"));

        // Run again, the tables are there: the first step fails and stops the run.
        status = Mve::RunProcessCapture({"/bin/sh", "./migrava_all.sh", "all"}, options, &output, &errors);
        EXPECT_NE(0, status.exitCode);
        EXPECT_NE(std::string::npos, errors.find("Failed: mvb_ansi_items_ddl.sql (log: mvb_ansi_items.log)"))
            << output << errors;
        EXPECT_NE(std::string::npos,
                  ReadFileBytes(out / "mvb_ansi_items.log").find("CREATE TABLE...Failed. "));
    }
    sqlite.Execute("DROP TABLE IF EXISTS mvb_ansi_items");
    sqlite.Execute("DROP TABLE IF EXISTS mvb_ansi_notes");
}

// The words of a command line as the C runtime gives them to a program: split at blanks outside
// double quotes, the quotes dropped.
std::vector<std::string> CommandLineWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from the word's text so that a pair of quotes with nothing between them
    // still counts as a word, an empty one.
    bool quoted = false, inWord = false;
    for (const char c : line)
    {
        if (c == '"')
        {
            // Quotes switch the state without ending the word: /DIR="my out" /X gives the two
            // words /DIR=my out and /X.
            quoted = !quoted;
            inWord = true;
        }
        else if (c == ' ' && !quoted)
        {
            // In a run of blanks only the first one ends a word; the others find inWord false and
            // add nothing.
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank behind it to end it, so it is added here.
    if (inWord)
        words.push_back(word);
    return words;
}

TEST_F(BatchCallersTest, TheComparisonCommandFileRunsThePatchOnTheSecondDatabase)
{
    // The second database lacks qty and has "Old Col" in excess, a name that needs quoting for its
    // blank and capitals. The table emp holds no rows, so a NOT NULL column can be added without a
    // default.
    MakeDatabase("mvb_cmp_first",
                 {"CREATE TABLE emp (id integer NOT NULL, name varchar(20), qty integer NOT NULL)",
                  "CREATE TABLE dept (id integer, title text)"});
    MakeDatabase("mvb_cmp_second", {"CREATE TABLE emp (id integer NOT NULL, name varchar(20))",
                                    "CREATE TABLE dept (id integer, title text, \"Old Col\" integer)"});
    const std::vector<std::string> compare = {"/D=mvb_cmp_first", "/U=" + m_user, "/D2=mvb_cmp_second",
                                              "/U2=" + m_user,    "/T=public.*",  "/DIR=out",
                                              "/IMPS=WINDOWS"};
    const auto passwords = Environment({{"MIGRAVA_PASSWORD", m_password}, {"MIGRAVA_PASSWORD2", m_password}});
    BatchRun run = Run(compare, passwords, kMigrava);
    ASSERT_EQ(0, run.exitCode) << run.output;
    ExpectNoPasswordIn(m_folder / "out");

    // The line: set "NAME=%VARIABLE%" & "program" switches.
    const std::string command = ReadFileBytes(m_folder / "out" / "migrava_all.bat");
    std::smatch line;
    // Group 1 is the variable the program reads, group 2 the one the user sets, group 3 the call
    // up to the line end. The match keeps iterators into command, so that string has to outlive
    // it.
    ASSERT_TRUE(
        std::regex_search(command, line, std::regex("^set \"([A-Z_0-9]+)=%([A-Z_0-9]+)%\" & (.*)\r\n")))
        << command;
    EXPECT_EQ("MIGRAVA_PASSWORD", line[1].str());
    std::vector<std::string> words = CommandLineWords(line[3].str());
    ASSERT_FALSE(words.empty());
    EXPECT_EQ("MigravaBatch.exe", std::filesystem::path(words[0]).filename().string());
    // The program name is only checked. The switches alone go to Run, and the environment given
    // there does the work of the line's set part.
    words.erase(words.begin());
    run = Run(words, Environment({{line[1].str(), m_password}}));
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("\nExecuting SQL Statement ALTER TABLE...Ok")) << run.output;

    // The same comparison again: it can report no differences only if the patch brought the second
    // database into line with the first.
    run = Run(compare, passwords, kMigrava);
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos,
              ReadFileBytes(m_folder / "out" / "migrava_report.html").find("No differences"))
        << ReadFileBytes(m_folder / "out" / "migrava_report.sql");
}

} // namespace
