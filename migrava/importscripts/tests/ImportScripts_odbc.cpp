// Generated import scripts run against the test servers: sections per migration sequence on
// PostgreSQL, failing steps, the run-wide script, and MySQL's LOAD DATA files.
#include "ImportScripts.h"
#include "ProgramRunner.h"
#include "ScriptAudit.h"
#include "SkipWhenMissing.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace
{

// An unset variable reads as an empty string, so callers need only test empty(), and a null
// pointer never reaches the std::string constructor.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A file that cannot be opened gives an empty string, so a missing log shows up as text not found
// in a check. Binary mode keeps CR LF and UTF-8 bytes as they are on disk.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using MvMigravaTest::RunShell;

// Replaces the whole content of the file. The temporary stream is closed at the end of the
// statement, so the bytes are there before the next shell command runs. An existing file keeps its
// permissions, which the password file test relies on.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Fixture with one scratch folder per test and a list of the databases that test makes. Query()
// and State() talk to writer.database, so FreshDatabase() has to run before either of them.
// Script() turns the current table and writer settings into files, so a setting changed after it
// has no effect until it is called again.
class PostgresScripts : public ::testing::Test
{
protected:
    // The check for the servers comes first, while folder is still empty. TearDown() runs after a
    // skipped SetUp() too and then finds nothing to remove.
    void SetUp() override
    {
        if (Env("MV_PG_PORT").empty())
            MV_SKIP_MISSING("the test servers are not running");
        // mkdtemp replaces the X characters in place, so the name has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/mv_pgscripts_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        // The shells started later inherit this variable, so it logs in both the fixture's own
        // psql calls and the generated scripts. A test that wants no password has to take it out
        // of the environment again.
        setenv("PGPASSWORD", Env("MV_TEST_PASSWORD").c_str(), 1);
        writer.targetId = 7;
        writer.host = "127.0.0.1";
        writer.port = Env("MV_PG_PORT");
        writer.user = Env("MV_TEST_USER");
        writer.importDir = folder;
        // This name is already quoted for SQL, while tableTargetName below holds the plain one.
        // The space and the capitals make any statement that forgets the quotes fail.
        writer.tableName = "\"Child Tab\"";
        writer.dataFiles = {"c.txt"};
        table.name = "c";
        table.tableTargetName = "Child Tab";
        table.targetName = "PostgreSQL";
        table.banner = false;
        table.hasIndexes = true;
        table.hasConstraints = true;
    }
    // The databases are dropped through a connection to mv_test, because PostgreSQL refuses to
    // drop the database a session is connected to. IF EXISTS covers a name that was recorded but
    // whose CREATE DATABASE failed.
    void TearDown() override
    {
        for (const std::string& database : databases)
            RunShell(Admin("mv_test") + " -c 'DROP DATABASE IF EXISTS " + database + "'");
        if (!folder.empty())
            RunShell("rm -rf '" + folder + "'");
    }

    // Returns only the start of a command line; callers append -c with their SQL. -X ignores a
    // user's psqlrc, and -q, -A and -t reduce the output to bare values separated by '|', which
    // the comparisons depend on.
    std::string Admin(const std::string& database)
    {
        return "psql -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + Env("MV_PG_PORT") + " -U " +
               Env("MV_TEST_USER") + " -d " + database;
    }
    // The SQL is placed between double quotes of the shell, so a quoted identifier must arrive
    // with backslashes before its quotes, written \\\" in the C++ source. A failing statement is
    // recorded as a test failure, but the test goes on with whatever text came back.
    std::string Query(const std::string& sql)
    {
        std::string out;
        EXPECT_EQ(RunShell(Admin(writer.database) + " -c \"" + sql + "\"", &out), 0) << out;
        // Every newline at the end goes, so a value that itself ends in one could not be told from
        // a value that does not. Line breaks inside a value stay.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    // A fresh database holding the parent table.
    void FreshDatabase()
    {
        // The process id keeps test programs running at the same time apart, and the list size
        // keeps databases within one test apart: the third one in process 4242 is
        // mv_scripts_4242_2.
        writer.database = "mv_scripts_" + std::to_string(getpid()) + "_" + std::to_string(databases.size());
        // Recorded before it is created, so that TearDown() also covers a test that stops right
        // after this point.
        databases.push_back(writer.database);
        ASSERT_EQ(RunShell(Admin("mv_test") + " -c 'CREATE DATABASE " + writer.database + "'"), 0);
        // Parent ids 1 and 2 are the only values the child's foreign key will accept; the broken
        // data file uses 9.
        Query("CREATE TABLE parent (id int PRIMARY KEY); INSERT INTO parent VALUES (1), (2)");
    }
    // The child table's DDL files for a sequence, and its data (CSV as the exporter writes it).
    void WriteFiles(int sequence, bool breakKey = false)
    {
        const std::string create = "CREATE TABLE \"Child Tab\" (id int NOT NULL, p int, v text);\n";
        const std::string key = "ALTER TABLE \"Child Tab\" ADD PRIMARY KEY (id);\n";
        const std::string fk =
            "ALTER TABLE \"Child Tab\" ADD CONSTRAINT c_fk FOREIGN KEY (p) REFERENCES parent (id);\n";
        const std::string index = "CREATE INDEX c_v ON \"Child Tab\" (v);\n";
        // The fast sequence keeps the primary key out of the table file and puts it with the
        // foreign key, so rows can load before either exists. The other sequences create the table
        // with its primary key in one file and leave only the foreign key for c_cns.sql.
        if (sequence == kFast)
        {
            Write(folder + "/c_tab.sql", create);
            Write(folder + "/c_cns.sql", key + fk);
        }
        else
        {
            Write(folder + "/c_ddl.sql", create + key);
            Write(folder + "/c_cns.sql", fk);
        }
        Write(folder + "/c_idx.sql", index);
        // Three rows, each with its own trap: doubled quotes and a CR LF inside a value, a quoted
        // empty string, and an empty unquoted p that must become NULL. With breakKey the third row
        // reads 3,9,... and no parent has id 9, so adding the foreign key after the load fails.
        Write(folder + "/c.txt", std::string("1,1,\"it's, \"\"quoted\"\"\r\nline\"\n") + "2,2,\"\"\n3," +
                                     (breakKey ? "9" : "") + ",\"a\\b \xF0\x9F\x98\x80\"\n");
        // One row per INSERT file. How many rows an INSERT export loads therefore shows how many
        // of its files ran: one with c.sql alone, three with all of them.
        Write(folder + "/c.sql", "INSERT INTO \"Child Tab\" VALUES (1, 1, 'x');\n");
        Write(folder + "/c2.sql", "INSERT INTO \"Child Tab\" VALUES (2, 2, 'y');\n");
        Write(folder + "/c3.sql", "INSERT INTO \"Child Tab\" VALUES (3, 1, 'z');\n");
    }
    // Builds c.sh from the current settings and writes it together with the extra files the
    // builder hands back. It does not run anything; the returned name goes to RunScript().
    std::string Script()
    {
        std::string text;
        std::vector<GeneratedFile> files;
        EXPECT_TRUE(BuildTableScript(table, writer, text, files));
        EXPECT_TRUE(WriteScriptFile(folder, "c.sh", text));
        for (const GeneratedFile& file : files)
            EXPECT_TRUE(WriteScriptFile(folder, file.name, file.text));
        return "c.sh";
    }
    int RunScript(const std::string& script, const std::string& argument, std::string* output,
                  const std::string& environment = "")
    {
        // The shell first changes to the folder, so relative names used by the script and the psql
        // wrappers land there. The environment text stands directly before the command and may be
        // plain assignments or an env call, as in: MV_LOAD_SESSIONS=x ./c.sh all.
        return RunShell("cd '" + folder + "' && " + environment + " ./" + script + " " + argument, output);
    }
    // Table, rows, the primary key, the index and the foreign key as one text: "table rows pk idx fk".
    std::string State()
    {
        // Without the table the function returns early, since the cast to regclass below would
        // raise an error for a name that does not exist. Otherwise the counts are joined, for
        // example "table 3 pk 1 idx 1 fk 1" for three rows with everything in place.
        const std::string exists = Query("SELECT count(*) FROM pg_class WHERE relname = 'Child Tab'");
        if (exists != "1")
            return "none";
        return "table " + Query("SELECT count(*) FROM \\\"Child Tab\\\"") + " pk " +
               Query("SELECT count(*) FROM pg_constraint WHERE contype = 'p' AND conrelid = "
                     "'\\\"Child Tab\\\"'::regclass") +
               " idx " + Query("SELECT count(*) FROM pg_indexes WHERE indexname = 'c_v'") + " fk " +
               Query("SELECT count(*) FROM pg_constraint WHERE conname = 'c_fk'");
    }

    // Stays empty until mkdtemp has succeeded; TearDown() uses that to decide whether there is a
    // folder to delete.
    std::string folder;
    // In order of creation, so databases[0] is the one made by the first FreshDatabase() call of
    // the test.
    std::vector<std::string> databases;
    TableScriptSettings table;
    WriterSettings writer;
};

} // namespace

// Each section of each sequence, run one after another, leaves the objects and rows it should; a
// section the sequence does not use, or that /NODDL leaves out, changes nothing.
TEST_F(PostgresScripts, SectionsPerSequenceBuildTheTableStepByStep)
{
    // One call of the script with a section name, and the State() text expected right after it.
    // States add up, because the steps of a case run against the same database.
    struct Step
    {
        const char* argument;
        const char* state;
    };
    struct Case
    {
        const char* what;
        int sequence;
        bool noDDL;
        int format;
        // Has the test create a bare table without any key first, for cases whose sections are not
        // expected to create it themselves.
        bool tableMadeBefore;
        std::vector<Step> steps;
        // Last and with a default, so that only a case with several data files has to spell it
        // out.
        std::vector<std::string> dataFiles = {"c.txt"};
    };
    // An existing but empty table without keys or index. This differs from the text "none", which
    // State() returns when there is no table at all.
    const char* none = "table 0 pk 0 idx 0 fk 0";
    const char* whole = "table 3 pk 1 idx 1 fk 1";
    // The sequences differ in when the keys appear. Clean has both keys after "table", so its
    // "cns" changes nothing; fast loads three rows with pk 0 and fk 0 and adds the keys later;
    // ready does nothing for "table" and makes all objects in "ddl". "INS fast" runs cns before
    // idx, the reverse of "fast", so both orders are covered.
    const Case cases[] = {
        {"clean",
         kClean,
         false,
         0,
         false,
         {{"table", "table 0 pk 1 idx 0 fk 1"},
          {"cns", "table 0 pk 1 idx 0 fk 1"},
          {"import", "table 3 pk 1 idx 0 fk 1"},
          {"idx", whole}}},
        {"clean ddl", kClean, false, 0, false, {{"ddl", "table 0 pk 1 idx 1 fk 1"}, {"import", whole}}},
        {"clean all", kClean, false, 0, false, {{"all", whole}}},
        {"fast",
         kFast,
         false,
         0,
         false,
         {{"table", none},
          {"import", "table 3 pk 0 idx 0 fk 0"},
          {"idx", "table 3 pk 0 idx 1 fk 0"},
          {"cns", whole}}},
        {"fast ddl", kFast, false, 0, false, {{"ddl", "table 0 pk 1 idx 1 fk 1"}, {"import", whole}}},
        {"fast all", kFast, false, 0, false, {{"all", whole}}},
        {"ready",
         kReady,
         false,
         0,
         false,
         {{"table", "none"}, {"ddl", "table 0 pk 1 idx 1 fk 1"}, {"import", whole}}},
        {"ready idx",
         kReady,
         false,
         0,
         true,
         {{"idx", "table 0 pk 0 idx 1 fk 0"}, {"import", "table 3 pk 0 idx 1 fk 0"}}},
        {"ready all", kReady, false, 0, false, {{"all", whole}}},
        {"no DDL",
         kClean,
         true,
         0,
         true,
         {{"table", none},
          {"ddl", none},
          {"idx", none},
          {"cns", none},
          {"import", "table 3 pk 0 idx 0 fk 0"}}},
        {"no DDL all", kFast, true, 0, true, {{"all", "table 3 pk 0 idx 0 fk 0"}}},
        {"INS", kClean, false, 4, false, {{"", "table 1 pk 1 idx 1 fk 1"}}},
        {"INS fast",
         kFast,
         false,
         4,
         false,
         {{"table", none},
          {"import", "table 1 pk 0 idx 0 fk 0"},
          {"cns", "table 1 pk 1 idx 0 fk 1"},
          {"idx", "table 1 pk 1 idx 1 fk 1"}}},
        // Every part of an INS export runs.
        {"INS parts",
         kFast,
         false,
         4,
         false,
         {{"", "table 3 pk 1 idx 1 fk 1"}},
         {"c.sql", "c2.sql", "c3.sql"}},
    };
    // Each case has a database of its own but shares the folder, so the files of the previous case
    // are overwritten under the same names.
    for (const Case& c : cases)
    {
        FreshDatabase();
        // These settings must be in place before Script() below, which bakes them into c.sh.
        table.sequence = c.sequence;
        table.noDDL = c.noDDL;
        table.outputFormat = c.format;
        writer.dataFiles = c.dataFiles;
        WriteFiles(c.sequence);
        // The columns match those in WriteFiles(), but the primary key is left out, so the pk
        // count shows whether a section added one.
        if (c.tableMadeBefore)
            Query("CREATE TABLE \\\"Child Tab\\\" (id int NOT NULL, p int, v text)");
        const std::string script = Script();
        for (const Step& step : c.steps)
        {
            std::string output;
            // A failed step ends the test, because the states of the following steps build on it.
            // A wrong state is only recorded, so the remaining steps still report theirs.
            ASSERT_EQ(RunScript(script, step.argument, &output), 0)
                << c.what << " " << step.argument << output << ReadAll(folder + "/c.log");
            EXPECT_EQ(State(), step.state) << c.what << " after '" << step.argument << "'";
        }
    }
    // The values came through as written: quotes, CR LF, NULL apart from '', backslash, 4-byte UTF-8.
    writer.database = databases[0];
    // Query() is pointed back at the database of the first case, "clean", which loaded c.txt. This
    // row had its quotes doubled in the file and has them single again here.
    EXPECT_EQ(Query("SELECT v FROM \\\"Child Tab\\\" WHERE id = 1"), "it's, \"quoted\"\r\nline");
    // The answer f|t means not NULL and equal to the empty string, so the quoted "" did not turn
    // into NULL. The next check is the opposite case: an unquoted empty field did.
    EXPECT_EQ(Query("SELECT v IS NULL, v = '' FROM \\\"Child Tab\\\" WHERE id = 2"), "f|t");
    EXPECT_EQ(Query("SELECT p IS NULL, v FROM \\\"Child Tab\\\" WHERE id = 3"), "t|a\\b \xF0\x9F\x98\x80");
}

// The steps of one session each start as in a session of their own: a setting a step makes does not
// reach the next, and a last statement without a semicolon still runs at the end of its file.
TEST_F(PostgresScripts, StepsOfOneSessionStartFromTheSessionDefaults)
{
    FreshDatabase();
    table.sequence = kFast;
    WriteFiles(kFast);
    // The schema has to exist before the script runs, since the constraint file creates a table in
    // it.
    Query("CREATE SCHEMA elsewhere");
    // Both settings would show if they outlived this file. With the changed search_path the later
    // steps would look for "Child Tab" in the schema elsewhere and fail, and the changed
    // IntervalStyle would be saved by the last file.
    Write(folder + "/c_tab.sql", "CREATE TABLE \"Child Tab\" (id int NOT NULL, p int, v text);\n"
                                 "SET search_path TO elsewhere;\nSET IntervalStyle TO iso_8601;\n");
    // No semicolon at the end. Were the statement left pending, it would run together with the
    // text of the next step, and the index would be missing from State().
    Write(folder + "/c_idx.sql", "CREATE INDEX c_v ON \"Child Tab\" (v)");
    Write(folder + "/c_cns.sql",
          "ALTER TABLE \"Child Tab\" ADD PRIMARY KEY (id);\n"
          "ALTER TABLE \"Child Tab\" ADD CONSTRAINT c_fk FOREIGN KEY (p) REFERENCES parent (id);\n"
          "CREATE TABLE elsewhere.style AS SELECT current_setting('IntervalStyle') AS s;\n");
    // A psql that counts its starts.
    ASSERT_EQ(mkdir((folder + "/bin").c_str(), 0755), 0);
    // The count goes to a relative path, so it lands in the folder the script runs in. exec
    // replaces the wrapper by the real psql, whose exit status thus reaches the script unchanged.
    Write(folder + "/bin/psql", "#!/bin/sh\necho start >> psql.starts\nexec psql \"$@\"\n");
    chmod((folder + "/bin/psql").c_str(), 0755);
    writer.toolFolder = folder + "/bin";
    const std::string script = Script();
    std::string output;
    ASSERT_EQ(RunScript(script, "all", &output), 0) << output << ReadAll(folder + "/c.log");
    EXPECT_EQ(State(), "table 3 pk 1 idx 1 fk 1");
    // postgres is the server's default style; iso_8601 here would mean that the first step's SET
    // had carried over.
    EXPECT_EQ(Query("SELECT s FROM elsewhere.style"), "postgres");
    // A single start covers the table, load, index and key steps. The fixture's own queries are
    // not counted, since they call psql by its plain name and not through toolFolder.
    EXPECT_EQ(ReadAll(folder + "/psql.starts"), "start\n");
    const std::string log = ReadAll(folder + "/c.log");
    for (const char* step : {"c_tab.sql", "c.ldi", "c_idx.sql", "c_cns.sql"})
        EXPECT_NE(log.find(std::string("mv_step: ") + step), std::string::npos) << log;
}

// Data that breaks a foreign key, or no password: the step fails naming itself and its log, and the
// run-wide script stops before the next table.
TEST_F(PostgresScripts, FailingStepsStopTheTableAndTheRunWideScript)
{
    FreshDatabase();
    table.sequence = kFast;
    // The bad row does not hurt the load, as the fast sequence adds the foreign key afterwards.
    // The failure therefore comes in c_cns.sql and not in the import.
    WriteFiles(kFast, true);
    Script();
    // A second table after the failing one.
    Write(folder + "/z.sh", "#!/bin/sh\ntouch z.ran\n");
    chmod((folder + "/z.sh").c_str(), 0755);
    GeneralScriptSettings general;
    general.targetId = 7;
    general.targetName = "PostgreSQL";
    general.banner = false;
    general.tableCount = 2;
    general.convertedCount = 2;
    general.tableScripts = {"c", "z"};
    general.passwordStep = true;
    std::string text;
    ASSERT_TRUE(BuildGeneralScript(general, text));
    ASSERT_TRUE(WriteScriptFile(folder, "migrava_all.sh", text));
    ASSERT_TRUE(WriteScriptFile(folder, "password_info.sh", PasswordScriptText(writer)));
    ASSERT_TRUE(WriteScriptFile(folder, "create_lang.sh", LanguageScriptText(writer)));
    Write(folder + "/create_lang.sql", LanguageSqlText(-1, -1));

    std::string output;
    EXPECT_NE(RunScript("c.sh", "", &output), 0);
    EXPECT_NE(output.find("Failed: c_cns.sql (log: c.log)"), std::string::npos) << output;
    EXPECT_NE(ReadAll(folder + "/c.log").find("violates foreign key constraint"), std::string::npos);

    // The failed run left the table behind. Without this drop, the next run would already fail at
    // CREATE TABLE and name c_tab.sql where c_cns.sql is expected.
    Query("DROP TABLE \\\"Child Tab\\\"");
    EXPECT_NE(RunScript("migrava_all.sh", "all", &output), 0);
    EXPECT_NE(output.find("Failed: c_cns.sql (log: c.log)"), std::string::npos) << output;
    EXPECT_NE(access((folder + "/z.ran").c_str(), F_OK), 0) << "the run went on after a failed table";

    // No password: psql never prompts; the table script names the step and the log, the run-wide
    // script stops at its password check.
    Query("DROP TABLE \\\"Child Tab\\\"");
    // SetUp() put the password into the environment, so it is removed for this command. HOME and
    // PGPASSFILE are redirected as well, so that a password file of the user running the tests
    // cannot supply it.
    const std::string noPassword = "env -u PGPASSWORD HOME='" + folder + "' PGPASSFILE=/nonexistent";
    EXPECT_NE(RunScript("c.sh", "table", &output, noPassword), 0);
    EXPECT_NE(output.find("Failed: c_tab.sql (log: c.log)"), std::string::npos) << output;
    EXPECT_NE(ReadAll(folder + "/c.log").find("no password supplied"), std::string::npos);
    EXPECT_NE(RunScript("migrava_all.sh", "", &output, noPassword), 0);
    EXPECT_NE(output.find("Failed: set PGPASSWORD"), std::string::npos) << output;
    // The test process still has PGPASSWORD, so its own query can log in and confirm that neither
    // script created the table.
    EXPECT_EQ(State(), "none");

    // A password file passes the check: with a wrong password the first step fails naming itself
    // and its log; with the right one the whole run goes through.
    const std::string passFile = folder + "/pgpass";
    // The password file format is host:port:database:user:password. The asterisk matches any
    // database, which is needed because the database name is different in each run.
    const std::string entry = "127.0.0.1:" + Env("MV_PG_PORT") + ":*:" + Env("MV_TEST_USER") + ":";
    Write(passFile, entry + "wrong\n");
    // libpq ignores a password file that group or others can access, so without this mode the run
    // would look like one with no password.
    chmod(passFile.c_str(), 0600);
    const std::string withFile = "env -u PGPASSWORD PGPASSFILE='" + passFile + "'";
    EXPECT_NE(RunScript("migrava_all.sh", "all", &output, withFile), 0);
    EXPECT_NE(output.find("Failed: create_lang.sql (log: crt_plpgsql.log)"), std::string::npos) << output;
    EXPECT_NE(ReadAll(folder + "/crt_plpgsql.log").find("password authentication failed"), std::string::npos);
    EXPECT_EQ(State(), "none");
    // Rewriting the file keeps its 0600 mode, so no second chmod is needed. The data files are
    // restored as well, this time without the broken key; the scripts read them when they run and
    // need not be rebuilt.
    Write(passFile, entry + Env("MV_TEST_PASSWORD") + "\n");
    WriteFiles(kFast);
    EXPECT_EQ(RunScript("migrava_all.sh", "all", &output, withFile), 0)
        << output << ReadAll(folder + "/c.log");
    EXPECT_EQ(State(), "table 3 pk 1 idx 1 fk 1");
    EXPECT_EQ(access((folder + "/z.ran").c_str(), F_OK), 0);
}

// The data parts of a table load side by side, each in a psql of its own: every part's session
// has started before any of them loads. A part that fails lets the parts started with it end,
// starts no later part, and stops the script naming itself before the keys and indexes; its log
// and theirs are in the table's log. Run again, the script loads the table whole.
TEST_F(PostgresScripts, DataPartsLoadSideBySideAndAFailingPartStopsTheTable)
{
    FreshDatabase();
    table.sequence = kFast;
    WriteFiles(kFast);
    writer.dataFiles = {"c.txt", "c2.txt", "c3.txt"};
    // The conflict file loads as a part of its own. Together with the three data files that makes
    // four load sessions, the number the psql below waits for by default.
    writer.conflictFiles = {"c_del.txt"};
    Write(folder + "/c2.txt", "4,1,four\n5,2,five\n");
    Write(folder + "/c3.txt", "6,1,six\n");
    Write(folder + "/c_del.txt", "7,2,seven\n");
    // A psql whose load sessions wait until all four have started (or give up after 30 s).
    ASSERT_EQ(mkdir((folder + "/bin").c_str(), 0755), 0);
    // Standard input can be read only once, so it is saved to a file, searched for a load step and
    // then fed to the real psql. The names carry the process id to keep parallel sessions apart.
    // Parts loaded one by one would leave the first waiting 300 times 0.1 s, after which it writes
    // psql.alone. The exit status is kept in rc because rm would replace it.
    Write(folder + "/bin/psql", "#!/bin/sh\n"
                                "in=stdin.$$\ncat > \"$in\"\n"
                                "if grep -q '[.]ldi' \"$in\"; then\n"
                                "    touch started.$$\n"
                                "    n=0\n"
                                "    while test \"$(ls started.* | wc -l)\" -lt \"${MV_TEST_PARTS:-4}\" &&\n"
                                "        test $n -lt 300; do sleep 0.1; n=$((n + 1)); done\n"
                                "    test $n -lt 300 || echo alone >> psql.alone\n"
                                "fi\n"
                                "psql \"$@\" < \"$in\"\nrc=$?\nrm -f \"$in\"\nexit $rc\n");
    chmod((folder + "/bin/psql").c_str(), 0755);
    writer.toolFolder = folder + "/bin";
    const std::string script = Script();
    std::string output;
    ASSERT_EQ(RunScript(script, "all", &output), 0) << output << ReadAll(folder + "/c.log");
    // Three rows from c.txt, two from c2.txt, one from c3.txt and one from the conflict file make
    // seven.
    EXPECT_EQ(State(), "table 7 pk 1 idx 1 fk 1");
    EXPECT_NE(access((folder + "/psql.alone").c_str(), F_OK), 0) << "a part loaded alone";
    std::string log = ReadAll(folder + "/c.log");
    for (const char* step : {"c_tab.sql", "c.ldi", "c2.ldi", "c3.ldi", "c_del.ldi", "c_idx.sql", "c_cns.sql"})
        EXPECT_NE(log.find(std::string("mv_step: ") + step), std::string::npos) << log;
    // grep -c exits with 1 when it counts nothing, so this expects that no separate c.log.* file
    // of a part is left in the folder.
    EXPECT_EQ(RunShell("ls '" + folder + "' | grep -c 'c[.]log[.]'", &output), 1) << output;

    // Two sessions at a time: the second part fails, the first ends, the later ones never start.
    Query("DROP TABLE \\\"Child Tab\\\"");
    // The marks of the first run would satisfy the wait at once, and its log already names every
    // step, so both have to go before the next run is checked.
    RunShell("rm -f '" + folder + "'/started.* '" + folder + "/c.log'");
    // The second row has a word where an integer belongs. COPY is a single statement, so the good
    // row 4 before it is not kept either.
    Write(folder + "/c2.txt", "4,1,four\nfive,2,five\n");
    // The wrapper's count is lowered along with the session limit. With two sessions at a time it
    // would otherwise wait in vain for four marks until its 30 seconds are over.
    EXPECT_NE(RunScript(script, "all", &output, "MV_LOAD_SESSIONS=2 MV_TEST_PARTS=2"), 0);
    EXPECT_NE(output.find("Failed: c2.ldi (log: c.log)"), std::string::npos) << output;
    // Only the three rows of c.txt remain, which shows that the part started beside the failing
    // one was allowed to finish, and that no key or index step followed.
    EXPECT_EQ(State(), "table 3 pk 0 idx 0 fk 0");
    log = ReadAll(folder + "/c.log");
    EXPECT_NE(log.find("invalid input syntax for type integer"), std::string::npos) << log;
    EXPECT_NE(log.find("mv_step: c.ldi"), std::string::npos) << log;
    EXPECT_EQ(log.find("mv_step: c3.ldi"), std::string::npos) << log;
    EXPECT_EQ(RunShell("ls '" + folder + "' | grep -c 'c[.]log[.]'", &output), 1) << output;

    // Mended and run again from the start, the table is whole.
    Query("DROP TABLE \\\"Child Tab\\\"");
    RunShell("rm -f '" + folder + "'/started.*");
    Write(folder + "/c2.txt", "4,1,four\n5,2,five\n");
    // A session count that is no number is the default.
    ASSERT_EQ(RunScript(script, "all", &output, "MV_LOAD_SESSIONS=x"), 0)
        << output << ReadAll(folder + "/c.log");
    EXPECT_EQ(State(), "table 7 pk 1 idx 1 fk 1");
    // Listing the ids shows more than the count: each part was loaded exactly once after the
    // failed attempt.
    EXPECT_EQ(Query("SELECT string_agg(id::text, ' ' ORDER BY id) FROM \\\"Child Tab\\\""), "1 2 3 4 5 6 7");
}

// The whole run-wide script with the password only in PGPASSWORD: no command line of any process
// and no file it leaves holds the password.
TEST_F(PostgresScripts, PasswordNeverInACommandLineOrAFile)
{
    FreshDatabase();
    table.sequence = kClean;
    WriteFiles(kClean);
    // A slow step, so that the command lines are seen while psql runs.
    Write(folder + "/c_idx.sql", "SELECT pg_sleep(1.5);\nCREATE INDEX c_v ON \"Child Tab\" (v);\n");
    Script();
    GeneralScriptSettings general;
    general.targetId = 7;
    general.targetName = "PostgreSQL";
    general.tableCount = 1;
    general.convertedCount = 1;
    general.nameGiven = true;
    general.name = "migrava_all.sh";
    general.tableScripts = {"c"};
    general.passwordStep = true;
    std::string text;
    ASSERT_TRUE(BuildGeneralScript(general, text));
    ASSERT_TRUE(WriteScriptFile(folder, "migrava_all.sh", text));
    ASSERT_TRUE(WriteScriptFile(folder, "password_info.sh", PasswordScriptText(writer)));
    ASSERT_TRUE(WriteScriptFile(folder, "create_lang.sh", LanguageScriptText(writer)));
    Write(folder + "/create_lang.sql", LanguageSqlText(-1, -1));

    const std::string password = Env("MV_TEST_PASSWORD");
    // The script is started by hand and not through RunShell(), because the parent has to look at
    // the running processes while the script works.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child leaves only through exec or _exit. A normal return or exit would run the test
        // program's own cleanup a second time and flush buffers copied from the parent.
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        // Standard output and errors go to a file inside the folder, so the final search for the
        // password covers what the script printed as well.
        const int out = open("run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        // execl returns only if it fails, so the _exit below it is reached only then, and the
        // status 127 makes the parent's exit code check fail.
        execl("./migrava_all.sh", "migrava_all.sh", "all", static_cast<char*>(nullptr));
        _exit(127);
    }
    bool sawPsql = false;
    std::string leaked;
    int status = 0;
    // With WNOHANG, waitpid returns 0 for as long as the child runs. Once it has ended, the call
    // collects it and fills status, which is examined after the loop.
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        // The processes of the run work in its folder.
        MvMigravaTest::ForEachCommandLineIn(folder,
                                            [&](const std::string& line)
                                            {
                                                // Guards against an empty success: if the scan never
                                                // met a psql at work, finding no password would
                                                // prove nothing.
                                                if (line.find("psql") != std::string::npos &&
                                                    line.find("--file") != std::string::npos)
                                                    sawPsql = true;
                                                if (line.find(password) != std::string::npos)
                                                    leaked = line;
                                            });
        // The sleep of 1.5 s in the index file leaves room for up to about 75 looks at this
        // interval, so the psql command line is hardly missed.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(folder + "/run.out") << ReadAll(folder + "/c.log");
    EXPECT_TRUE(sawPsql) << "no psql command line was seen";
    EXPECT_EQ(leaked, "");
    EXPECT_EQ(State(), "table 3 pk 1 idx 1 fk 1");
    std::string output;
    // grep exits with 0 for a match, 1 for none and 2 for an error, so asking for exactly 1 also
    // catches a search that failed. -F takes the password literally, and -e allows it to begin
    // with a dash.
    EXPECT_EQ(RunShell("grep -rlF -e '" + password + "' '" + folder + "'", &output), 1) << output;
}

namespace
{
// A script writer for the MariaDB test server, its files in folder.
WriterSettings MySqlWriter(const std::string& folder)
{
    WriterSettings writer;
    writer.targetId = 4;
    writer.host = "127.0.0.1";
    writer.port = Env("MV_MYSQL_PORT");
    writer.user = Env("MV_TEST_USER");
    // The MariaDB tests work in a database that has the same name as the test user; the client
    // command lines in the tests below pass that name twice for this reason.
    writer.database = Env("MV_TEST_USER");
    writer.importDir = folder;
    return writer;
}
} // namespace

// A MySQL table script: DDL and LOAD DATA with multi-character terminators and awkward values; an
// error that mysql --force goes on after still fails the step.
TEST(MySQLScripts, TableScriptLoadsTheDataAndFailsOnLoggedErrors)
{
    if (Env("MV_MYSQL_PORT").empty())
        MV_SKIP_MISSING("the test servers are not running");
    char name[] = "/tmp/mv_myscripts_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    WriterSettings writer = MySqlWriter(folder);
    // A space and an apostrophe in the name test the quoting in SQL as well as in the shell. The
    // client calls below have to write the apostrophe as '\'' inside their single-quoted SQL.
    writer.tableName = "`mv it's`";
    writer.columnDelimiter = "__MIGRAVA_CDEL__";
    writer.lineDelimiter = "__MIGRAVA_LDEL__\n";
    writer.dataFiles = {"m.txt", "m2.txt"};
    TableScriptSettings table;
    table.name = "m";
    table.tableTargetName = "mv it's";
    table.targetName = "MySQL";
    table.banner = false;
    const std::string client = "mariadb -N -B -h 127.0.0.1 -P " + Env("MV_MYSQL_PORT") + " -u " +
                               Env("MV_TEST_USER") + " " + Env("MV_TEST_USER");
    ASSERT_EQ(RunShell(client + " -e 'DROP TABLE IF EXISTS `mv it'\\''s`'"), 0);
    Write(folder + "/m_ddl.sql",
          "CREATE TABLE `mv it's` (id int PRIMARY KEY, v varchar(100)) CHARACTER SET utf8mb4;\n");
    // In the file the value has a comma, doubled quotes, two backslashes and a CR LF. The expected
    // text below still has two backslashes, so the load must not treat the backslash as an escape,
    // which would leave one.
    Write(folder + "/m.txt", "1__MIGRAVA_CDEL__\"a,b \"\"q\"\" \\\\ c\r\nd\"__MIGRAVA_LDEL__\n");
    Write(folder + "/m2.txt", "2__MIGRAVA_CDEL__\"\xF0\x9F\x98\x80 \xC3\xA9\"__MIGRAVA_LDEL__\n");
    std::string text;
    std::vector<GeneratedFile> files;
    ASSERT_TRUE(BuildTableScript(table, writer, text, files));
    ASSERT_TRUE(WriteScriptFile(folder, "m.sh", text));
    for (const GeneratedFile& file : files)
        ASSERT_TRUE(WriteScriptFile(folder, file.name, file.text));
    std::string output;
    ASSERT_EQ(RunShell("cd '" + folder + "' && ./m.sh all", &output), 0)
        << output << ReadAll(folder + "/m.log");
    ASSERT_EQ(RunShell(client + " -e 'SELECT id, HEX(v) FROM `mv it'\\''s` ORDER BY id'", &output), 0);
    // Comparing hex digits keeps tabs, line breaks and the client's character set out of the
    // result. The unsigned loop variable matters: byte F0 as a negative char would be widened and
    // not print as "F0". The buffer holds two digits and the terminating zero.
    auto hex = [](const std::string& text)
    {
        std::string out;
        char buffer[3];
        for (unsigned char c : text)
        {
            std::snprintf(buffer, sizeof buffer, "%02X", c);
            out += buffer;
        }
        return out;
    };
    EXPECT_EQ(output,
              "1\t" + hex("a,b \"q\" \\\\ c\r\nd") + "\n2\t" + hex("\xF0\x9F\x98\x80 \xC3\xA9") + "\n");
    // The table exists: the session stops at the error and names the step.
    EXPECT_NE(RunShell("cd '" + folder + "' && ./m.sh table", &output), 0);
    EXPECT_NE(output.find("Failed: m_ddl.sql (log: m.log)"), std::string::npos) << output;
    RunShell(client + " -e 'DROP TABLE `mv it'\\''s`'");
    RunShell("rm -rf '" + folder + "'");
}

// An object's statement longer than the client's output buffer: mysql --force echoes it (-vvv) and
// writes its error unbuffered, in the middle of that echo, and exits 0; the object's step still
// fails, naming its file and log.
TEST(MySQLScripts, AnErrorWrittenInsideTheEchoedStatementFailsTheObject)
{
    if (Env("MV_MYSQL_PORT").empty())
        MV_SKIP_MISSING("the test servers are not running");
    char name[] = "/tmp/mv_myobject_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    WriterSettings writer = MySqlWriter(folder);
    ObjectScriptSettings object;
    object.fileName = "f_long";
    object.kindText = "function";
    object.objectName = "f_long";
    object.kind = 7;
    object.targetName = "MySQL";
    object.banner = false;
    std::string sum = "1";
    // Each round adds four characters, so the expression grows to 12001 characters, enough to make
    // the echoed statement long.
    for (int i = 0; i < 3000; ++i)
        sum += " + 1";
    // The plus sign before the semicolon has no right operand, which makes the statement a syntax
    // error, reported by the server as error 1064.
    Write(folder + "/f_long.sql",
          "DELIMITER //\nCREATE FUNCTION f_long() RETURNS int RETURN " + sum + " +; //\n");
    std::string text;
    std::vector<GeneratedFile> files;
    ASSERT_TRUE(BuildObjectScript(object, writer, text, files));
    ASSERT_TRUE(WriteScriptFile(folder, "f_long.sh", text));
    for (const GeneratedFile& file : files)
        ASSERT_TRUE(WriteScriptFile(folder, file.name, file.text));
    std::string output;
    EXPECT_NE(RunShell("cd '" + folder + "' && ./f_long.sh", &output), 0) << ReadAll(folder + "/f_long.log");
    EXPECT_NE(output.find("Failed: f_long.sql (log: f_long.log)"), std::string::npos) << output;
    EXPECT_NE(ReadAll(folder + "/f_long.log").find("ERROR 1064 (42000) at line"), std::string::npos);
    RunShell("rm -rf '" + folder + "'");
}

// The rows the exporter moved to the delimiter-conflict file load too, with the placeholders as
// their terminators.
TEST(MySQLScripts, TheConflictFileLoadsWithTheDataParts)
{
    if (Env("MV_MYSQL_PORT").empty())
        MV_SKIP_MISSING("the test servers are not running");
    char name[] = "/tmp/mv_myconflict_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    WriterSettings writer = MySqlWriter(folder);
    writer.tableName = "mv_conflict";
    writer.dataFiles = {"c.txt", "c2.txt"};
    writer.conflictFiles = {"c_del.txt"};
    TableScriptSettings table;
    table.name = "c";
    table.tableTargetName = "mv_conflict";
    table.targetName = "MySQL";
    table.banner = false;
    table.sequence = kFast;
    const std::string client = "mariadb -N -B -h 127.0.0.1 -P " + Env("MV_MYSQL_PORT") + " -u " +
                               Env("MV_TEST_USER") + " " + Env("MV_TEST_USER");
    ASSERT_EQ(RunShell(client + " -e 'DROP TABLE IF EXISTS mv_conflict'"), 0);
    Write(folder + "/c_tab.sql", "CREATE TABLE mv_conflict (id int PRIMARY KEY, v varchar(100));\n");
    Write(folder + "/c.txt", "1,\"a\"\n");
    Write(folder + "/c2.txt", "2,\"b\"\n");
    // The values hold a comma and a line break without any quotes, so only the long placeholders
    // can separate fields and rows. The second record follows the first directly, with no newline
    // between them.
    Write(folder + "/c_del.txt", "3__MIGRAVA_CDEL__x,y\nz__MIGRAVA_LDEL__4__MIGRAVA_CDEL__w__MIGRAVA_LDEL__");
    std::string text;
    std::vector<GeneratedFile> files;
    ASSERT_TRUE(BuildTableScript(table, writer, text, files));
    ASSERT_TRUE(WriteScriptFile(folder, "c.sh", text));
    for (const GeneratedFile& file : files)
        ASSERT_TRUE(WriteScriptFile(folder, file.name, file.text));
    std::string output;
    ASSERT_EQ(RunShell("cd '" + folder + "' && ./c.sh all", &output), 0)
        << output << ReadAll(folder + "/c.log");
    // The line break inside the value is turned into '|', so each row stays on one line of output
    // and "x,y\nz" is compared as "x,y|z".
    ASSERT_EQ(RunShell(client + " -e 'SELECT id, REPLACE(v, CHAR(10), \"|\") FROM mv_conflict ORDER BY id'",
                       &output),
              0);
    EXPECT_EQ(output, "1\ta\n2\tb\n3\tx,y|z\n4\tw\n");
    RunShell(client + " -e 'DROP TABLE mv_conflict'");
    RunShell("rm -rf '" + folder + "'");
}

// A MySQL table script's steps run in one mysql session: each step starts from the session's
// defaults, a last statement without its delimiter still runs, and the first failing step (an
// error, or a load that leaves warnings) stops the session and is named; an INSERT file's warnings
// are read before anything after it runs.
TEST(MySQLScripts, StepsShareOneSessionThatStopsAtTheFirstFailure)
{
    if (Env("MV_MYSQL_PORT").empty())
        MV_SKIP_MISSING("the test servers are not running");
    char name[] = "/tmp/mv_mysession_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    // A mysql that counts its starts.
    ASSERT_EQ(mkdir((folder + "/bin").c_str(), 0755), 0);
    // The script's mysql is answered by the mariadb client, and each start adds a line to a file
    // in the folder the script runs in.
    Write(folder + "/bin/mysql", "#!/bin/sh\necho start >> starts\nexec mariadb \"$@\"\n");
    chmod((folder + "/bin/mysql").c_str(), 0755);
    const std::string client = "mariadb -N -B -h 127.0.0.1 -P " + Env("MV_MYSQL_PORT") + " -u " +
                               Env("MV_TEST_USER") + " " + Env("MV_TEST_USER");
    struct Case
    {
        const char* what;
        std::string delimiter;
        int outputFormat; // 0 CSV, 4 INSERT statements
        std::string data, idx;
        // failed is the step file expected in the message, or empty for success. state gives rows,
        // index and primary key, followed by the two values from ms_mode if the last step ran.
        // starts has one line per client process.
        std::string failed, state, starts;
        std::string base = "ms"; // the table's file names
    };
    // Run at the end of the constraint file, this stores two session settings as the last step
    // sees them. The expected "0 1" means the sql_mode flag is absent and foreign_key_checks is on
    // again, although the first step turned it off.
    const std::string mode =
        "CREATE TABLE ms_mode AS SELECT @@SESSION.sql_mode LIKE '%NO_AUTO_VALUE_ON_ZERO%' "
        "AS z, @@SESSION.foreign_key_checks AS f";
    // v holds five characters, so "too long" is cut with a warning. In the load case both rows of
    // the first file are in, but the second file never loads: 2 0 0. The clean INSERT case needs a
    // second client start to go on once its warnings have been read; the one with warnings stops
    // after the first start.
    const Case cases[] = {
        {"clean", ";", 0, "1,a\n2,b\n", "CREATE INDEX ms_v ON ms (v)", "", "3 1 1 0 1", "start\n"},
        {"other delimiter", "//", 0, "1,a\n2,b\n", "CREATE INDEX ms_v ON ms (v)//\n", "", "3 1 1 0 1",
         "start\n"},
        {"load warnings", ";", 0, "1,a\n2,too long\n", "CREATE INDEX ms_v ON ms (v);\n", "m s'$x.ldi",
         "2 0 0", "start\n", "m s'$x"},
        {"index error", ";", 0, "1,a\n2,b\n", "CREATE INDEX ms_v ON ms (nosuch);\n", "ms_idx.sql", "3 0 0",
         "start\n"},
        {"insert file", ";", 4, "INSERT INTO ms VALUES (1, 'a'), (2, 'b'), (3, 'c');\n",
         "CREATE INDEX ms_v ON ms (v);\n", "", "3 1 1 0 1", "start\nstart\n"},
        {"insert warnings", ";", 4,
         "INSERT IGNORE INTO ms VALUES (1, 'too long');\nINSERT INTO ms VALUES (2, 'b');\n",
         "CREATE INDEX ms_v ON ms (v);\n", "ms.sql", "2 0 0", "start\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // ms_mode has to go as well: left over from the case before, it would add two values to
        // the state of a case that fails before its last step.
        ASSERT_EQ(RunShell(client + " -e 'DROP TABLE IF EXISTS ms, ms_mode'"), 0);
        const std::string& b = c.base;
        // Closes the quotes around each apostrophe, adds an escaped one and opens them again, so m
        // s'$x becomes 'm s'\''$x'. Within single quotes the shell does not expand $x.
        auto quoted = [](const std::string& text)
        {
            std::string out = "'";
            for (const char ch : text)
                out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
            return out + "'";
        };
        RunShell("cd '" + folder + "' && rm -f starts " + quoted(b + ".log"));
        WriterSettings writer = MySqlWriter(folder);
        writer.toolFolder = folder + "/bin";
        writer.tableName = "ms";
        writer.statementDelimiter = c.delimiter;
        writer.outputFormat = c.outputFormat;
        // A CSV case has two parts, so a failure in the first can be seen to hold back the second.
        // An INSERT case keeps only its .sql file, and the second name is removed again below.
        writer.dataFiles = {b + (c.outputFormat == 4 ? ".sql" : ".txt"), b + "2.txt"};
        if (c.outputFormat == 4)
            writer.dataFiles.pop_back();
        TableScriptSettings table;
        table.name = b;
        table.tableTargetName = "ms";
        table.targetName = "MySQL";
        table.banner = false;
        table.sequence = kFast;
        table.outputFormat = c.outputFormat;
        table.hasIndexes = table.hasConstraints = true;
        const std::string& d = c.delimiter;
        // The SET at the end is the setting that must not reach the later steps; the constraint
        // file records what has become of it.
        Write(folder + "/" + b + "_tab.sql", "CREATE TABLE ms (id int NOT NULL, v varchar(5))" + d +
                                                 "\nSET SESSION foreign_key_checks = 0" + d + "\n");
        Write(folder + "/" + b + (c.outputFormat == 4 ? ".sql" : ".txt"), c.data);
        Write(folder + "/" + b + "2.txt", "3,c\n");
        Write(folder + "/" + b + "_idx.sql", c.idx);
        Write(folder + "/" + b + "_cns.sql",
              "ALTER TABLE ms ADD PRIMARY KEY (id)" + d + "\n" + mode + d + "\n");
        std::string text;
        std::vector<GeneratedFile> files;
        ASSERT_TRUE(BuildTableScript(table, writer, text, files));
        ASSERT_TRUE(WriteScriptFile(folder, b + ".sh", text));
        for (const GeneratedFile& file : files)
            ASSERT_TRUE(WriteScriptFile(folder, file.name, file.text));
        std::string output;
        const int code = RunShell("cd '" + folder + "' && ./" + quoted(b + ".sh") + " all", &output);
        const std::string log = ReadAll(folder + "/" + b + ".log");
        if (c.failed.empty())
            EXPECT_EQ(code, 0) << output << log;
        else
        {
            EXPECT_NE(code, 0) << output << log;
            EXPECT_NE(output.find("Failed: " + c.failed + " (log: " + b + ".log)"), std::string::npos)
                << output << log;
        }
        EXPECT_EQ(ReadAll(folder + "/starts"), c.starts);
        // Rows, index, primary key, and the settings the last step saw.
        ASSERT_EQ(
            RunShell(client +
                         " -e \"SELECT concat_ws(' ', (SELECT count(*) FROM ms), (SELECT count(*) FROM "
                         "information_schema.statistics WHERE table_schema = DATABASE() AND table_name = "
                         "'ms' AND index_name = 'ms_v'), (SELECT count(*) FROM "
                         "information_schema.table_constraints WHERE table_schema = DATABASE() AND "
                         "table_name = 'ms' AND constraint_type = 'PRIMARY KEY'))\"",
                     &output),
            0);
        // The query yields one line, and cutting at the newline leaves just the three counts, for
        // example "3 1 1".
        std::string state = output.substr(0, output.find('\n'));
        // ms_mode exists only if the last step ran. In a failing case the query fails and the
        // state keeps its three numbers; otherwise a line with 0, a tab and 1 is split at the tab,
        // which turns "3 1 1" into "3 1 1 0 1".
        if (RunShell(client + " -e 'SELECT z, f FROM ms_mode'", &output) == 0 && !output.empty())
            state += " " + output.substr(0, output.find('\t')) + " " +
                     output.substr(output.find('\t') + 1, output.find('\n') - output.find('\t') - 1);
        EXPECT_EQ(state, c.state) << log;
    }
    RunShell(client + " -e 'DROP TABLE IF EXISTS ms, ms_mode'");
    RunShell("rm -rf '" + folder + "'");
}
