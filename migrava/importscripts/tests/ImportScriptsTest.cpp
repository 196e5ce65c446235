// Import scripts: the writer table, the frames run with stand-in tools, goldens, the shell checks
// and the load-file texts.
#include "ImportMySQL.h"
#include "ImportPostgreSQL.h"
#include "ImportScripts.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace
{

// Binary mode keeps CR characters for the line-end checks. A missing file reads as empty text;
// Calls relies on that when no tool ran.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using MvMigravaTest::RunShell;

// Makes one shell word of a name or path, for the command lines the tests hand to RunShell; script
// names here can hold blanks, quotes and dollar signs.
std::string Quote(const std::string& word)
{
    return ShellQuote(word);
}

class ImportScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // XXXXXX.
        char name[] = "/tmp/mv_scripts_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        // The tools lie apart from the scripts, so bin alone can be put in front of PATH.
        ASSERT_EQ(mkdir((folder + "/bin").c_str(), 0755), 0);
        // Stand-in tools: each records the file it runs (the word after --file, or the files a
        // psql session reads from its input).
        for (const char* tool : {"psql", "mysql", "INGRES", "dbaccess"})
            Stub(tool, R"(for a; do if test "$prev" = --file; then if test "$a" = -; then
sed -n 's/^\\i .\(.*\).$/\1/p' | sed "s/''/'/g" >> "$MV_CALLS"; else echo "$a" >> "$MV_CALLS"; fi; fi
prev=$a; done
)");
        // The name gives the step files their stem: orders_ddl.sql, orders_idx.sql,
        // orders_cns.sql.
        table.name = "orders";
        table.tableTargetName = "public.orders";
        table.targetName = "PostgreSQL";
        table.versionText = "1.0";
        // A fixed time, with its own line end, so the golden files do not change with the clock.
        table.timeText = "Fri Dec 18 04:00:00 2026\n";
        table.hasIndexes = true;
        table.hasConstraints = true;
        // targetId keeps its default, with which the scripts run psql; tests for other tools set
        // it themselves.
        writer.host = "127.0.0.1";
        writer.user = "mv_test";
        writer.port = "5432";
        writer.database = "mv_test";
        writer.tableName = "public.orders";
        // The load file takes its name from the data file, so orders.txt is loaded through
        // orders.ldi.
        writer.dataFiles = {"orders.txt"};
    }
    // The folder name comes from the fixed pattern in SetUp and has no character the shell would
    // treat specially, so it needs no quotes.
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf " + folder).c_str()), 0); }

    void Stub(const std::string& tool, const std::string& body)
    {
        const std::string path = folder + "/bin/" + tool;
        // The unnamed stream is closed when the statement ends, so the whole text is on disk
        // before a script can start the tool.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        // The shell runs a file it finds on PATH only with execute permission.
        chmod(path.c_str(), 0755);
    }

    // Writes the table script and its load files; the script's file name.
    std::string Write()
    {
        // Uses EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so
        // do not fit a function that returns a string.
        std::string text;
        std::vector<GeneratedFile> files;
        EXPECT_TRUE(BuildTableScript(table, writer, text, files));
        const std::string name = TableScriptFileName(table, writer.form);
        EXPECT_TRUE(WriteScriptFile(folder, name, text));
        // The load files go beside the script, which names them relative to its own folder.
        for (const GeneratedFile& file : files)
            EXPECT_TRUE(WriteScriptFile(folder, file.name, file.text));
        return name;
    }

    // Runs the script with the argument and the stand-in tools; the files the tools ran.
    std::string Calls(const std::string& script, const std::string& argument, int* code = nullptr)
    {
        std::remove((folder + "/calls").c_str());
        std::string output;
        const int rc = RunShell("cd " + Quote(folder) + " && PATH=" + Quote(folder + "/bin") +
                                    ":$PATH MV_CALLS=" + Quote(folder + "/calls") + " ./" + Quote(script) +
                                    " " + Quote(argument),
                                &output);
        // A caller that passes code judges the exit status itself; without it, a status other than
        // 0 fails the test and shows the output.
        if (code != nullptr)
            *code = rc;
        else
            EXPECT_EQ(rc, 0) << output;
        // One line per call becomes one line in total: two calls give "orders_ddl.sql orders.ldi
        // ", with a blank at the end that the expected texts carry too.
        std::string calls = ReadAll(folder + "/calls");
        for (char& c : calls)
            if (c == '\n')
                c = ' ';
        return calls;
    }

    // An absolute path without a slash at its end, so names are added as "/name".
    std::string folder;
    // gtest builds a new fixture for each test, so changes do not reach other tests; inside one
    // test they stay from case to case.
    TableScriptSettings table;
    WriterSettings writer;
};

// The shell checks every generated script must pass.
void ExpectShellClean(const std::string& path)
{
    // Passed to RunShell so that a checker's complaint appears in the failure message.
    std::string output;
    EXPECT_EQ(RunShell("sh -n " + Quote(path), &output), 0) << path << output;
    // dash knows little beyond the POSIX shell, so it rejects syntax that passes where sh is
    // really bash.
    EXPECT_EQ(RunShell("dash -n " + Quote(path), &output), 0) << path << output;
    // Findings below the error level are let through here; -s sh sets the dialect, whatever the
    // first line says.
    EXPECT_EQ(RunShell("shellcheck -S error -s sh " + Quote(path), &output), 0) << path << output;
    struct stat info = {};
    // An assertion, since the permission bits mean nothing if the file cannot be examined.
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << path;
    // A CR at the end of a line would become part of the last word or of the interpreter's name.
    EXPECT_EQ(ReadAll(path).find('\r'), std::string::npos) << path;
}

// Looks at the character before each LF: in "a\r\nb\n" the LF at 2 passes and the one at 4 fails.
// A text without any LF passes, and a failure ends this function but not the test that called it.
void ExpectCrLf(const std::string& text, const std::string& what)
{
    // The test for at > 0 comes first because an LF at the very beginning has no character before
    // it.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << what << " at " << at;
}

// Compares a text with its stored file. With MV_UPDATE_GOLDENS in the environment, whatever its
// value, the file is rewritten first, so such a run proves nothing and the changed files have to
// be read by a person.
void ExpectGolden(const std::string& name, const std::string& text)
{
    const std::string path = std::string(MV_TEST_DIR) + "/tests/fixtures/import/" + name;
    // Written in binary mode so the CR LF of the command files is stored as generated.
    if (std::getenv("MV_UPDATE_GOLDENS") != nullptr)
        std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, ReadAll(path)) << "golden " << name;
}

} // namespace

// A target can have a script without any tool command, and the answer can depend on the form: 23
// has commands in the batch form but none in the shell form.
TEST(ImportWriterTable, TargetsGetScriptsWithOrWithoutCommands)
{
    struct Case
    {
        int target;
        ScriptForm form;
        bool script;   // a script is written
        bool commands; // it holds tool commands
    };
    // Target 36 is the row without any script, so both builders must return false for it.
    const Case cases[] = {
        {7, ScriptForm::Shell, true, true},   {32, ScriptForm::Shell, true, true},
        {8, ScriptForm::Batch, true, true},   {9, ScriptForm::Shell, true, true},
        {4, ScriptForm::Shell, true, true},   {35, ScriptForm::Batch, true, true},
        {6, ScriptForm::Shell, true, true},   {23, ScriptForm::Shell, true, false},
        {23, ScriptForm::Batch, true, true},  {15, ScriptForm::Shell, true, false},
        {34, ScriptForm::Batch, true, false}, {36, ScriptForm::Shell, false, false},
        {1, ScriptForm::Shell, true, true},   {2, ScriptForm::Batch, true, true},
        {27, ScriptForm::Shell, true, false},
    };
    for (const Case& c : cases)
    {
        // New settings for each row, so nothing carries over from the target before.
        TableScriptSettings table;
        table.name = "t";
        WriterSettings writer;
        writer.targetId = c.target;
        writer.form = c.form;
        writer.dataFiles = {"t.txt"};
        std::string text;
        std::vector<GeneratedFile> files;
        EXPECT_EQ(BuildTableScript(table, writer, text, files), c.script) << c.target;
        // Generated load files serve as the sign that the target has load commands.
        EXPECT_EQ(!files.empty(), c.commands) << c.target;
        // The blank in front matches the name where it is an argument of a command.
        EXPECT_EQ(text.find(" t_ddl.sql") != std::string::npos, c.commands) << c.target;
        ObjectScriptSettings object;
        object.fileName = "v";
        // The object script must be available for exactly the same rows as the table script.
        EXPECT_EQ(BuildObjectScript(object, writer, text), c.script) << c.target;
    }
    TargetWriterEntry entry;
    // An assertion, as the entry is read below. Target 11 shows a half-filled entry: a writer for
    // DDL and a null one for loading.
    ASSERT_TRUE(FindTargetWriters(11, entry));
    EXPECT_EQ(entry.loadWriter, nullptr);
    EXPECT_EQ(std::string(entry.ddlWriter), "DDLGenerator::WriteAnsiDDLScript");
    // An id without an entry is reported by the return value.
    EXPECT_FALSE(FindTargetWriters(20, entry));
}

// Which files each argument runs, per migration sequence and switches (stand-in psql).
TEST_F(ImportScriptsTest, SectionsRunTheirStepsForEachArgument)
{
    struct Case
    {
        int sequence;
        bool noDDL, ddlOnly;
        int format;
        std::string argument, expected;
    };
    // The sequence decides the order: kClean and kFast load before indexes and constraints, kReady
    // after them. Under kClean "table" includes the constraints, while kFast creates the table
    // from orders_tab.sql without them. With format 4 the data file orders.sql is itself run, and
    // noDDL leaves just the load, so "table" then runs nothing.
    const Case cases[] = {
        {kClean, false, false, 0, "", "orders_ddl.sql orders.ldi orders_idx.sql orders_cns.sql "},
        {kClean, false, false, 0, "table", "orders_ddl.sql orders_cns.sql "},
        {kClean, false, false, 0, "import", "orders.ldi "},
        {kClean, false, false, 0, "idx", "orders_idx.sql "},
        {kClean, false, false, 0, "ddl", "orders_ddl.sql orders_idx.sql orders_cns.sql "},
        {kFast, false, false, 0, "all", "orders_tab.sql orders.ldi orders_idx.sql orders_cns.sql "},
        {kFast, false, false, 0, "table", "orders_tab.sql "},
        {kFast, false, false, 0, "cns", "orders_cns.sql "},
        {kFast, false, false, 4, "import", "orders.sql "},
        {kReady, false, false, 0, "all", "orders_ddl.sql orders_cns.sql orders_idx.sql orders.ldi "},
        {kReady, false, false, 0, "ddl", "orders_ddl.sql orders_cns.sql orders_idx.sql "},
        {kReady, false, false, 0, "idx", "orders_idx.sql "},
        {kReady, false, false, 0, "import", "orders.ldi "},
        {kReady, false, true, 0, "", "orders_ddl.sql orders_cns.sql orders_idx.sql "},
        {kClean, true, false, 0, "", "orders.ldi "},
        {kClean, true, false, 0, "table", ""},
        {kClean, true, false, 4, "import", "orders.sql "},
        {kReplication, false, false, 0, "", ""},
    };
    for (const Case& c : cases)
    {
        // All four settings are assigned for each row, since the table keeps its values between
        // rows.
        table.sequence = c.sequence;
        table.noDDL = c.noDDL;
        table.ddlOnly = c.ddlOnly;
        table.outputFormat = c.format;
        const std::string script = Write();
        // An empty expected text still requires exit code 0: having nothing to do is not an error.
        EXPECT_EQ(Calls(script, c.argument), c.expected)
            << "sequence " << c.sequence << " noDDL " << c.noDDL << " ddl " << c.ddlOnly << " format "
            << c.format << " argument '" << c.argument << "'";
        // The script just run is also checked as text, so branches that this argument did not
        // reach are parsed too.
        ExpectShellClean(folder + "/" + script);
    }
}

TEST_F(ImportScriptsTest, TablesWithoutIndexesOrConstraintsSayIt)
{
    // The flags are cleared under kFast, whose "ddl" has indexes and constraints as steps of their
    // own that must now be replaced by messages.
    table.sequence = kFast;
    table.hasIndexes = false;
    table.hasConstraints = false;
    std::string output;
    const std::string script = Write();
    ASSERT_EQ(RunShell("cd " + Quote(folder) + " && PATH=" + Quote(folder + "/bin") +
                           ":$PATH MV_CALLS=/dev/null ./" + script + " ddl",
                       &output),
              0);
    EXPECT_NE(output.find("The table has no indexes"), std::string::npos) << output;
    EXPECT_NE(output.find("The table has no constraints"), std::string::npos) << output;
}

// A failing tool stops the script with the step and its log; mysql's errors are found in its log
// although it exits 0 with --force.
TEST_F(ImportScriptsTest, AFailingStepStopsTheScriptNamingStepAndLog)
{
    struct Case
    {
        int target;
        const char* tool;
        const char* body;
    };
    const Case cases[] = {
        {7, "psql", "echo 'psql:orders_ddl.sql:1: ERROR:  boom' >&2\nexit 3\n"},
        {4, "mysql", "cat >/dev/null\necho 'ERROR 1050 (42S01) at line 1: Table exists' >&2\nexit 0\n"},
    };
    for (const Case& c : cases)
    {
        writer.targetId = c.target;
        Stub(c.tool, c.body);
        // Written again for each tool, under the same name orders.sh; after the loop the mysql
        // script is the one left in the folder.
        const std::string script = Write();
        int code = 0;
        std::string output;
        code = RunShell("cd " + Quote(folder) + " && PATH=" + Quote(folder + "/bin") + ":$PATH ./" + script +
                            " all",
                        &output);
        EXPECT_NE(code, 0) << c.tool;
        EXPECT_NE(output.find("Failed: orders_ddl.sql (log: orders.log)"), std::string::npos) << output;
        if (c.target != 7 && c.target != 4) // the steps are named before their one session starts
        {
            EXPECT_EQ(output.find("Importing data"), std::string::npos) << output;
        }
    }
    // Earlier errors in the log do not fail a later clean step.
    Stub("mysql", "cat >/dev/null\necho 'Query OK'\n");
    // orders.log still holds the ERROR 1050 line from the loop. The import succeeds only if the
    // script looks at what this step added and not at the whole log.
    std::string output;
    EXPECT_EQ(
        RunShell("cd " + Quote(folder) + " && PATH=" + Quote(folder + "/bin") + ":$PATH ./orders.sh import",
                 &output),
        0)
        << output;
}

// The psql steps of a run share one session, which stops at the failing step; the script names
// that step from the session's log and runs nothing after it.
TEST_F(ImportScriptsTest, PsqlStepsShareOneSessionThatStopsAtTheFailingStep)
{
    // A stand-in session: one start per run, the steps' markers written as psql does, failing at
    // the step $MV_FAIL.
    Stub("psql", R"(echo start >> "$MV_CALLS"
while IFS= read -r line; do
    case $line in
    '\echo '*) step=${line#*\'}; echo "mv_step: ${step%\'}" ;;
    '\i '*) step=${line#\\i \'}; step=${step%\'}; echo "$step" >> "$MV_CALLS"
        if test "$step" = "$MV_FAIL"; then echo "psql:$step:1: ERROR:  boom" >&2; exit 3; fi ;;
    esac
done
)");
    struct Case
    {
        int sequence;
        std::string argument, fail, calls, failed;
    };
    // In the third row orders_tab.sql and orders.ldi are read, the latter fails, and the index and
    // constraint files must not appear. An empty fail matches no step, so the first two rows run
    // through.
    const Case cases[] = {
        {kFast, "all", "", "start orders_tab.sql orders.ldi orders_idx.sql orders_cns.sql ", ""},
        {kFast, "ddl", "", "start orders_tab.sql orders_idx.sql orders_cns.sql ", ""},
        {kFast, "all", "orders.ldi", "start orders_tab.sql orders.ldi ", "orders.ldi"},
        {kClean, "", "orders_cns.sql", "start orders_ddl.sql orders.ldi orders_idx.sql orders_cns.sql ",
         "orders_cns.sql"},
        {kReady, "all", "orders_ddl.sql", "start orders_ddl.sql ", "orders_ddl.sql"},
    };
    for (const Case& c : cases)
    {
        table.sequence = c.sequence;
        const std::string script = Write();
        ExpectShellClean(folder + "/" + script);
        // Both files are appended to or searched by later runs. An old log could also supply the
        // marker of a step from the previous row.
        std::remove((folder + "/calls").c_str());
        std::remove((folder + "/orders.log").c_str());
        std::string output;
        const int code = RunShell("cd " + Quote(folder) + " && PATH=" + Quote(folder + "/bin") +
                                      ":$PATH MV_CALLS=" + Quote(folder + "/calls") +
                                      " MV_FAIL=" + Quote(c.fail) + " ./" + script + " " + c.argument,
                                  &output);
        std::string calls = ReadAll(folder + "/calls");
        std::replace(calls.begin(), calls.end(), '\n', ' ');
        EXPECT_EQ(calls, c.calls) << c.argument << " " << c.fail;
        if (c.failed.empty())
            EXPECT_EQ(code, 0) << output;
        else
        {
            EXPECT_NE(code, 0) << output;
            // The session reads the steps from one input, so the name cannot come from the command
            // line; it has to be found through the "mv_step:" markers in the log.
            EXPECT_NE(output.find("Failed: " + c.failed + " (log: orders.log)"), std::string::npos) << output;
        }
    }
}

// Names with blanks, quotes and shell characters reach the tools as one word each.
TEST_F(ImportScriptsTest, AwkwardNamesReachTheToolsIntact)
{
    // Holds an apostrophe, a variable, backticks, double quotes, blanks and a semicolon:
    // expansion, command substitution and splitting would each change the name.
    table.name = "o'neil $x `y` \"z\" a;b";
    table.tableTargetName = "\"O'Neil $x\"";
    // The data file needs the same awkward stem, as the load file's name is derived from it.
    writer.dataFiles = {table.name + ".txt"};
    writer.database = "my db";
    const std::string script = Write();
    ExpectShellClean(folder + "/" + script);
    // The name must return unchanged, which covers the shell's quoting and psql's doubled
    // apostrophes in one go.
    EXPECT_EQ(Calls(script, "import"), "o'neil $x `y` \"z\" a;b.ldi ");
    EXPECT_EQ(Calls(script, "table"), "o'neil $x `y` \"z\" a;b_ddl.sql o'neil $x `y` \"z\" a;b_cns.sql ");
    ObjectScriptSettings object;
    object.fileName = table.name;
    object.kindText = "view";
    // Appears in the script's message and must stay text; an expanded $HOME would be a sign of
    // missing quotes.
    object.objectName = "it's $HOME";
    std::string text;
    ASSERT_TRUE(BuildObjectScript(object, writer, text));
    ASSERT_TRUE(WriteScriptFile(folder, "object.sh", text));
    // The apostrophe in the object name is also a syntax risk, since an unbalanced quote would
    // swallow the following lines.
    ExpectShellClean(folder + "/object.sh");
    EXPECT_EQ(Calls("object.sh", ""), "o'neil $x `y` \"z\" a;b.sql ");
}

// Every form of every built writer passes the shell checks; command files end lines with CR LF.
TEST_F(ImportScriptsTest, EveryScriptPassesTheShellChecksAndCommandFilesUseCrLf)
{
    // Numbers the files, so each combination has its own name and a failure message points to one
    // script.
    int n = 0;
    for (int target : {7, 32, 8, 9, 23, 4, 35, 6})
        for (int sequence : {kClean, kFast, kReady, kReplication})
            for (bool noDDL : {false, true})
                for (ScriptForm form : {ScriptForm::Shell, ScriptForm::Batch})
                {
                    writer.targetId = target;
                    writer.form = form;
                    table.sequence = sequence;
                    table.noDDL = noDDL;
                    // A conflict file is added so that its load step or its warning is part of
                    // each script as well.
                    writer.conflictFiles = {"orders_del.txt"};
                    std::string text;
                    std::vector<GeneratedFile> files;
                    // Even kReplication, which has no steps, and noDDL must give a script for
                    // these targets.
                    ASSERT_TRUE(BuildTableScript(table, writer, text, files));
                    const std::string name =
                        "s" + std::to_string(++n) + (form == ScriptForm::Shell ? ".sh" : ".bat");
                    ASSERT_TRUE(WriteScriptFile(folder, name, text));
                    if (form == ScriptForm::Shell)
                        ExpectShellClean(folder + "/" + name);
                    else
                    {
                        // The shell checkers cannot read command files, so the line ends are the
                        // check here, for the load files too.
                        ExpectCrLf(text, name);
                        for (const GeneratedFile& file : files)
                            ExpectCrLf(file.text, file.name);
                    }
                }
}

// Keeps whole scripts as files, so a change in wording or order that the narrower tests miss
// becomes visible.
TEST_F(ImportScriptsTest, GoldenScripts)
{
    // Two data parts and a conflict file bring the repeated load steps into the stored texts.
    writer.dataFiles = {"orders.txt", "orders2.txt"};
    writer.conflictFiles = {"orders_del.txt"};
    struct Case
    {
        const char* golden;
        int target;
        ScriptForm form;
        int sequence;
    };
    // A selection that covers both forms and the three sequences with steps, not each combination.
    const Case cases[] = {
        {"postgresql_clean.sh", 7, ScriptForm::Shell, kClean},
        {"postgresql_fast.bat", 7, ScriptForm::Batch, kFast},
        {"vpostgres_ready.sh", 32, ScriptForm::Shell, kReady},
        {"enterprisedb_clean.sh", 8, ScriptForm::Shell, kClean},
        {"greenplum_clean.bat", 9, ScriptForm::Batch, kClean},
        {"netezza_fast.bat", 23, ScriptForm::Batch, kFast},
        {"mysql_clean.sh", 4, ScriptForm::Shell, kClean},
        {"mysql_ready.bat", 4, ScriptForm::Batch, kReady},
        {"ingres_fast.sh", 35, ScriptForm::Shell, kFast},
        {"informix_clean.sh", 6, ScriptForm::Shell, kClean},
        {"informix_clean.bat", 6, ScriptForm::Batch, kClean},
    };
    for (const Case& c : cases)
    {
        writer.targetId = c.target;
        writer.form = c.form;
        table.sequence = c.sequence;
        std::string text;
        std::vector<GeneratedFile> files;
        ASSERT_TRUE(BuildTableScript(table, writer, text, files));
        // The load files are appended under a "====" line with their name, so one golden covers
        // the script, the files' texts and what they are called.
        std::string all = text;
        for (const GeneratedFile& file : files)
            all += "\n==== " + file.name + "\n" + file.text;
        ExpectGolden(c.golden, all);
    }
    // Describes a stored procedure, kind 6, for which the MySQL writer gives no delimiter option.
    ObjectScriptSettings object;
    object.fileName = "p_calc";
    object.kindText = "stored procedure";
    object.objectName = "app.calc";
    object.kind = 6;
    object.targetName = "MySQL";
    object.versionText = "1.0";
    // The fixture's fixed time again, so these two goldens stay stable as well.
    object.timeText = table.timeText;
    writer.targetId = 4;
    for (ScriptForm form : {ScriptForm::Shell, ScriptForm::Batch})
    {
        writer.form = form;
        std::string text;
        ASSERT_TRUE(BuildObjectScript(object, writer, text));
        ExpectGolden(form == ScriptForm::Shell ? "mysql_object.sh" : "mysql_object.bat", text);
    }
}

// Compares the complete command, so a new or moved option fails here and a password would be seen
// at once.
TEST(ImportWriters, MySQLCommandOptionsInOrderAndNoPassword)
{
    WriterSettings s;
    s.targetId = 4;
    s.host = "db";
    s.user = "u";
    s.port = "3307";
    s.database = "d";
    s.preserveComments = true;
    s.statementDelimiter = "//";
    // The name and the suffix are joined to the input file t_ddl.sql.
    const ToolText text = DDLCommand(s, "t", "_ddl", true, -1);
    ASSERT_EQ(text.commands.size(), 1u);
    // Settings left empty add nothing, and the character set falls back to utf8mb4. The database
    // stands after the options, and the file comes through the shell's input redirection.
    EXPECT_EQ(text.commands[0].command,
              "mysql --host=db --user=u --comments --port=3307 "
              "--default-character-set=utf8mb4 --delimiter=// --force -vvv d < t_ddl.sql");
    // With --force mysql continues after errors and may still exit 0, so the script has to be told
    // to search the log.
    EXPECT_TRUE(text.commands[0].scanLog);
    EXPECT_EQ(text.description, "the MySQL command line utility\n\n");
    // A procedure takes no delimiter option; a view holding a routine takes "//".
    EXPECT_EQ(MySQLDelimiterOption(s, 6), "");
    // A semicolon is the client's own default and needs no option, until the object is marked as
    // holding a routine whose body has semicolons itself.
    s.statementDelimiter = ";";
    EXPECT_EQ(MySQLDelimiterOption(s, 3), "");
    s.objectHoldsRoutine = true;
    EXPECT_EQ(MySQLDelimiterOption(s, 3), "--delimiter=//");
    s.enableLocalLoad = true;
    std::vector<GeneratedFile> files;
    // Two parts are given, so the option is checked on a command after the first one too.
    s.dataFiles = {"t.txt", "t2.txt"};
    const ToolText load = LoadCommands(s, files);
    ASSERT_EQ(load.commands.size(), 2u);
    for (const ToolCommand& c : load.commands)
        EXPECT_NE(c.command.find(" --local-infile "), std::string::npos);
    // Step and log follow the part's own name, so a failure in the second part points to t2 and
    // not to t.
    EXPECT_EQ(load.commands[1].step, "t2.ldi");
    EXPECT_EQ(load.commands[1].log, "t2.log");
}

// Every data part and every delimiter-conflict part gets its load; a conflict file's load reads the
// exporter's placeholders as its terminators.
TEST(ImportWriters, EveryPartAndConflictFileIsLoaded)
{
    WriterSettings s;
    s.tableName = "t";
    s.dataFiles = {"t.txt", "t2.txt"};
    s.conflictFiles = {"t_del.txt", "t_del2.txt"};
    struct Case
    {
        int target;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {4, {"t.ldi", "t2.ldi", "t_del.ldi", "t_del2.ldi"}},
        {35, {"t.ldi", "t2.ldi", "t_del.ldi", "t_del2.ldi"}},
        {7, {"t.ldi", "t2.ldi", "t_del.ldi", "t_del2.ldi"}},
        // LOAD FROM takes a one-character delimiter: the conflict files get a warning, not a load.
        {6, {"t_load.sql", "t2_load.sql"}},
    };
    for (const Case& c : cases)
    {
        s.targetId = c.target;
        std::vector<GeneratedFile> files;
        const ToolText text = LoadCommands(s, files);
        std::vector<std::string> steps, names;
        for (const ToolCommand& command : text.commands)
            steps.push_back(command.step);
        for (const GeneratedFile& file : files)
            names.push_back(file.name);
        // Both lists must be equal to the expected one; a command without its file, or a file no
        // command runs, would break one of them.
        EXPECT_EQ(steps, c.steps) << c.target;
        EXPECT_EQ(names, c.steps) << c.target;
        if (c.target == 4)
        {
            // The second data part uses the default comma, while the first conflict file,
            // files[2], uses the placeholders. ESCAPED BY '' switches off the backslash as an
            // escape, so backslashes in the data are read as they are.
            EXPECT_NE(files[1].text.find(" FIELDS TERMINATED BY ','\n"), std::string::npos) << files[1].text;
            EXPECT_NE(files[2].text.find(" FIELDS TERMINATED BY '__MIGRAVA_CDEL__'\n"
                                         " OPTIONALLY ENCLOSED BY '\"' ESCAPED BY ''\n"
                                         " LINES TERMINATED BY '__MIGRAVA_LDEL__'\n"),
                      std::string::npos)
                << files[2].text;
        }
        if (c.target == 7)
        {
            // PostgreSQL's conflict rows are in text form, its data parts CSV.
            EXPECT_NE(files[1].text.find(" CSV "), std::string::npos) << files[1].text;
            // The last of the four files is t_del2, so the text form applies to later conflict
            // parts as well.
            EXPECT_EQ(files[3].text.find(" CSV "), std::string::npos) << files[3].text;
        }
    }
}

// A table exported in three parts with a conflict file: every target that loads data runs a command
// for each of the four files (through its own load file where the tool reads one), or its script
// says which file it cannot load; no load file is written twice or takes a data file's name.
TEST(ImportWriters, EveryTargetLoadsEachPartAndTheConflictFileOrSaysWhyNot)
{
    struct Target
    {
        int id, subType;
    };
    // Target 3 is run with three subtypes; the other targets use -1.
    const Target targets[] = {{0, -1},  {1, -1},  {2, -1},  {3, 1},   {3, 2},   {3, 3},   {4, -1},  {6, -1},
                              {7, -1},  {8, -1},  {9, -1},  {10, -1}, {12, -1}, {13, -1}, {14, -1}, {19, -1},
                              {23, -1}, {24, -1}, {25, -1}, {27, -1}, {30, -1}, {32, -1}, {35, -1}};
    // The first three are data parts, the last is the conflict file. No name is contained in
    // another, so a plain text search cannot mix them up.
    const std::vector<std::string> data = {"t.txt", "t2.txt", "t3.txt", "t_del.txt"};
    for (const Target& target : targets)
    {
        for (const ScriptForm form : {ScriptForm::Shell, ScriptForm::Batch})
        {
            // Teradata's load runs from BTEQ files of the command-file form only.
            if (target.id == 27 && form == ScriptForm::Shell)
                continue;
            const std::string label = std::to_string(target.id) + "/" + std::to_string(target.subType) +
                                      (form == ScriptForm::Shell ? " sh" : " bat");
            WriterSettings s;
            s.targetId = target.id;
            s.targetSubType = target.subType;
            s.form = form;
            s.tableName = "t";
            s.outputName = "t";
            s.dataFiles = {data[0], data[1], data[2]};
            s.conflictFiles = {data[3]};
            // Two columns, one number and one text, for writers that describe the columns in their
            // control files.
            LoadColumn id, v;
            id.name = "id";
            id.type = "INTEGER";
            id.sqlType = 4;
            id.displaySize = id.columnSize = id.length = 11;
            v.name = "v";
            v.type = "VARCHAR";
            v.displaySize = v.columnSize = v.length = 40;
            s.columns = {id, v};
            std::vector<std::string> warnings;
            // The settings hold just the address, so the list must live until LoadCommands has
            // returned.
            s.warnings = &warnings;
            std::vector<GeneratedFile> files;
            const ToolText text = LoadCommands(s, files);
            // The rendered script is needed for the second way to pass, the message about a file
            // that is not loaded.
            const std::string script = RenderCommands(text, form);
            std::set<std::string> names;
            for (const GeneratedFile& file : files)
            {
                // insert reports false for a name already in the set. A second file of that name
                // would overwrite the first on disk.
                EXPECT_TRUE(names.insert(file.name).second) << label << " writes " << file.name << " twice";
                // A load file named like a data file would destroy the exported rows.
                EXPECT_EQ(std::find(data.begin(), data.end(), file.name), data.end()) << label << file.name;
            }
            for (const std::string& name : data)
            {
                // The file's own command: it runs the data file or a load file that names it.
                bool loaded = false;
                for (const ToolCommand& c : text.commands)
                {
                    // Verbatim entries do not count as a load, even if they mention the file.
                    if (c.verbatim)
                        continue;
                    // The simple case: the step is the data file itself, or the command line names
                    // it.
                    bool named = c.step == name || c.command.find(name) != std::string::npos;
                    // Through the file the command runs, or a control file that one names.
                    for (const GeneratedFile& file : files)
                    {
                        // Leaves out files this command does not use, so that another part's load
                        // file cannot count for it.
                        if (file.name != c.step && c.command.find(file.name) == std::string::npos)
                            continue;
                        named = named || file.text.find(name) != std::string::npos;
                        // One level deeper: the command runs a file, that file names a second one,
                        // and the second one names the data file.
                        for (const GeneratedFile& inner : files)
                            if (file.text.find(inner.name) != std::string::npos &&
                                inner.text.find(name) != std::string::npos)
                                named = true;
                    }
                    loaded = loaded || named;
                }
                // Or an echo line of the script names it.
                bool said = false;
                // Searches line by line, because the file's name must be on the same line as the
                // echo; elsewhere in the script it proves nothing to the person running it.
                std::istringstream lines(script);
                for (std::string line; std::getline(lines, line);)
                    if (line.rfind("echo ", 0) == 0 && line.find(name) != std::string::npos)
                        said = true;
                // Either way is enough. A file that is neither loaded nor mentioned would be lost
                // without notice.
                EXPECT_TRUE(loaded || said) << label << " " << name << "\n" << script;
            }
        }
    }
}

// The four targets share psql but not the use of the port, so the DDL and load commands are built
// side by side.
TEST(ImportWriters, PostgresCommandsPortsAndPassword)
{
    WriterSettings s;
    s.port = "5433";
    s.tableName = "t";
    s.dataFiles = {"t.txt"};
    std::vector<GeneratedFile> files;
    for (int target : {7, 32, 8, 9})
    {
        s.targetId = target;
        // Only the first command is needed, as one DDL file and one data file are given.
        const std::string ddl = DDLCommand(s, "t", "_ddl", false, -1).commands[0].command;
        const std::string load = LoadCommands(s, files).commands[0].command;
        // EnterpriseDB and Greenplum take the port in load commands only.
        EXPECT_EQ(ddl.find("-p 5433") != std::string::npos, target == 7 || target == 32) << target;
        EXPECT_NE(load.find("-p 5433"), std::string::npos) << target;
        // Finding the text at position 0 makes it the start of the command, before any connection
        // option.
        EXPECT_EQ(ddl.rfind("psql -w -v ON_ERROR_STOP=1", 0), 0u) << ddl;
        EXPECT_EQ(ddl.find("password"), std::string::npos) << ddl;
    }
    // The port set above stays in force. Host and database are empty and leave no option behind,
    // and the empty suffix makes the file t.sql.
    s.targetId = 23;
    s.form = ScriptForm::Batch;
    s.user = "u";
    const std::string nz = DDLCommand(s, "t", "", true, -1).commands[0].command;
    EXPECT_EQ(nz, "nzsql.exe -u u -p 5433 -f t.sql");
}

// Whole load texts are compared, since a wrong quote or delimiter may load wrong rows without an
// error. In the sql_mode line NULLIF turns an empty mode into NULL, which CONCAT_WS skips, so no
// comma is left in front.
TEST(ImportWriters, LoadFileTexts)
{
    WriterSettings s;
    s.targetId = 4;
    // Already quoted for the target, with its backtick doubled, and copied into the text as it
    // stands.
    s.tableName = "`it``s`";
    // Contains the two characters that matter in a MySQL string: the path /in/o'b\x is written as
    // /in/o\'b\\x.
    s.importDir = "/in/o'b\\x";
    s.columnDelimiter = "__MIGRAVA_CDEL__";
    // The real CR and LF characters have to be written as the escapes \r\n inside the SQL string.
    s.lineDelimiter = "\r\n";
    // Brings its own blank and line end, so an empty option leaves no blank line in the statement.
    s.loadOption = " REPLACE\n";
    // A key of 0 stays 0, and the warnings reach the log, whose count fails the step.
    EXPECT_EQ(
        MySQLLoadFileText(s, "t.txt"),
        "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'NO_AUTO_VALUE_ON_ZERO');\n"
        "LOAD DATA LOCAL INFILE '/in/o\\'b\\\\x/t.txt'\n REPLACE\n"
        " INTO TABLE `it``s`\n CHARACTER SET utf8mb4\n"
        " FIELDS TERMINATED BY '__MIGRAVA_CDEL__'\n"
        " OPTIONALLY ENCLOSED BY '\"' ESCAPED BY ''\n"
        " LINES TERMINATED BY '\\r\\n'\n;\nSHOW WARNINGS;\n");
    // Drops the word LOCAL, with which the server and not the client opens the file.
    s.importFromClient = false;
    // Format 2 writes a tab as the column delimiter, although columnDelimiter still holds the
    // placeholder.
    s.outputFormat = 2;
    s.characterSet = "latin1";
    s.loadOption.clear();
    EXPECT_EQ(
        MySQLLoadFileText(s, "t.txt"),
        "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'NO_AUTO_VALUE_ON_ZERO');\n"
        "LOAD DATA INFILE '/in/o\\'b\\\\x/t.txt'\n INTO TABLE `it``s`\n"
        " CHARACTER SET latin1\n FIELDS TERMINATED BY '\\t'\n"
        " OPTIONALLY ENCLOSED BY '\"' ESCAPED BY ''\n"
        " LINES TERMINATED BY '\\r\\n'\n;\nSHOW WARNINGS;\n");
    // Without a character set Ingres gets no clause at all, where MySQL would get utf8mb4.
    s.targetId = 35;
    s.characterSet.clear();
    EXPECT_EQ(MySQLLoadFileText(s, "t.txt").find("CHARACTER SET"), std::string::npos);

    WriterSettings p;
    p.tableName = "public.t";
    // Inside the \COPY path an apostrophe is doubled, not escaped with a backslash as for MySQL.
    p.importDir = "/in/it's";
    p.columnDelimiter = "|";
    // The last argument selects CSV with an empty field read as NULL; with false the text form
    // follows, which keeps the delimiter alone.
    EXPECT_EQ(PostgresLoadFileText(p, "t.txt", true),
              "\\encoding UTF8\nSET IntervalStyle TO sql_standard;\n"
              "\\COPY public.t FROM '/in/it''s/t.txt'     WITH      DELIMITER AS '|'"
              "    NULL AS ''        CSV QUOTE AS '\"'             ESCAPE AS '\"'\n");
    EXPECT_EQ(PostgresLoadFileText(p, "t_del.txt", false),
              "\\encoding UTF8\nSET IntervalStyle TO sql_standard;\n"
              "\\COPY public.t FROM '/in/it''s/t_del.txt'     WITH      DELIMITER AS '|'\n");
    struct Version
    {
        int major, minor;
        const char* encoding;
    };
    // The rows lie on both sides of 8.1, where the encoding's name changes from UNICODE to UTF8. A
    // version of -1 is treated like a new one.
    for (const Version& v : {Version{8, 0, "UNICODE"}, Version{8, 1, "UTF8"}, Version{9, 0, "UTF8"},
                             Version{15, 0, "UTF8"}, Version{-1, -1, "UTF8"}, Version{7, 4, "UNICODE"}})
    {
        p.targetMajor = v.major;
        p.targetMinor = v.minor;
        // The encoding must be the first line, so that it is in force before the data is read.
        EXPECT_EQ(PostgresLoadFileText(p, "t.txt", true).find(std::string("\\encoding ") + v.encoding + "\n"),
                  0u)
            << v.major << "." << v.minor;
        // The style is expected from 8.4 on: 8.0, 8.1 and 7.4 have none, while 9.0, 15.0 and the
        // unknown version do.
        EXPECT_EQ(PostgresLoadFileText(p, "t.txt", true).find("IntervalStyle") != std::string::npos,
                  v.major < 0 || v.major > 8 || (v.major == 8 && v.minor >= 4))
            << v.major << "." << v.minor;
    }
    // vPostgres takes the style in every version; Greenplum's PostgreSQL base has none.
    for (const auto& [target, style] : {std::pair{32, true}, std::pair{9, false}})
    {
        p.targetId = target;
        // With the version unknown the answer depends on the target alone.
        p.targetMajor = p.targetMinor = -1;
        EXPECT_EQ(PostgresLoadFileText(p, "t.txt", true).find("IntervalStyle") != std::string::npos, style)
            << target;
    }

    WriterSettings i;
    i.targetId = 6;
    i.tableName = "t";
    i.importDir = "/in";
    // Only the ending .txt is cut off, so t.csv keeps its ending in the name t.csv_load.sql.
    i.dataFiles = {"t.csv"};
    std::vector<GeneratedFile> files;
    const ToolText informix = LoadCommands(i, files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "t.csv_load.sql");
    // The columns are separated by the default comma, and the statement has the data file's full
    // path.
    EXPECT_EQ(files[0].text, "LOAD FROM '/in/t.csv' DELIMITER ',' INSERT INTO t;\n");
}

// Raises the login in three steps: a database alone, then a host, then a user; the form of the
// command changes with each.
TEST(ImportWriters, InformixLoginGoesThroughItsInput)
{
    WriterSettings s;
    s.targetId = 6;
    s.database = "d";
    // Without a host the database can be named directly as the first argument.
    EXPECT_EQ(DDLCommand(s, "t", "_ddl", false, -1).commands[0].command, "dbaccess d t_ddl.sql");
    s.host = "srv";
    // With a host the first argument becomes "-", so dbaccess starts without a database named on
    // its command line.
    EXPECT_EQ(DDLCommand(s, "t", "_ddl", false, -1).commands[0].command, "dbaccess - t_ddl.sql");
    s.user = "u";
    const std::string command = DDLCommand(s, "t", "_ddl", false, -1).commands[0].command;
    // The command holds the variable's name in double quotes, so the shell fills in the password
    // when the script runs and a blank in it stays harmless.
    EXPECT_NE(command.find("\"$MIGRAVA_INFORMIX_PWD\""), std::string::npos) << command;
    EXPECT_NE(command.find("| dbaccess - -"), std::string::npos) << command;
    // The statement the pipe builds, with an apostrophe in the password.
    std::string output;
    // Cuts the command at its last pipe, so the part that writes the statements runs without
    // dbaccess. head keeps the first statement and sed puts "[" before it, which would reveal text
    // in front; the final true hides the exit code of a pipe cut short.
    ASSERT_EQ(RunShell("MIGRAVA_INFORMIX_PWD=\"p'w\" sh -c " +
                           Quote(command.substr(0, command.rfind(" | ")) + " | head -1 | sed 's/^/[/'") +
                           " 2>/dev/null; true",
                       &output),
              0);
    // The password p'w arrives as 'p''w', the doubled apostrophe that an SQL string needs.
    EXPECT_EQ(output, "[CONNECT TO 'd@srv' USER 'u' USING 'p''w';\n");
}

// File names are a contract between the exporter and the import scripts, so both sides' naming
// functions are checked together.
TEST(ImportNaming, DataFilesLoadFilesAndPaths)
{
    struct Case
    {
        const char* otf;
        // A selector of 0 asks for the data file and -1 for the conflict file; part and
        // conflictParts count from 0.
        int format, target, part, conflictParts, selector;
        const char* expected;
    };
    // The first part has no number and the next is called 2, so part 2 gives T3.txt. A name given
    // by the user is kept whole and the addition goes after its ending: out.dat2, out.dat_del.
    const Case cases[] = {
        {"", 0, 7, 0, 0, 0, "T.txt"},
        {"", 0, 7, 1, 0, 0, "T2.txt"},
        {"", 0, 7, 2, 0, 0, "T3.txt"},
        {"", 0, 7, 0, 0, -1, "T_del.txt"},
        {"", 0, 7, 0, 1, -1, "T_del2.txt"},
        {"", 4, 7, 0, 0, 0, "T.sql"},
        {"", 7, 7, 0, 0, 0, "T.ixf"},
        {"", 5, 4, 0, 0, 0, "T.xml"},
        {"", 0, 13, 0, 0, 0, "T.csv"},
        {"", 2, 30, 0, 0, 0, "T.csv"},
        {"out.dat", 0, 7, 0, 0, 0, "out.dat"},
        {"out.dat", 0, 7, 1, 0, 0, "out.dat2"},
        {"out.dat", 0, 7, 0, 0, -1, "out.dat_del"},
    };
    for (const Case& c : cases)
    {
        DataFileNaming naming;
        naming.outTextFileName = c.otf;
        naming.outName = "T";
        naming.outputFormat = c.format;
        naming.targetId = c.target;
        naming.partCount = c.part;
        naming.conflictParts = c.conflictParts;
        EXPECT_EQ(OutputDataFileName(naming, c.selector), c.expected);
    }
    // Only a lower-case .txt is replaced; other endings stay, so t.TXT gives t.TXT.ldi.
    EXPECT_EQ(LoadFileName("T2.txt"), "T2.ldi");
    EXPECT_EQ(LoadFileName("T_del.txt"), "T_del.ldi");
    EXPECT_EQ(LoadFileName("t.csv"), "t.csv.ldi");
    EXPECT_EQ(LoadFileName("t.TXT"), "t.TXT.ldi");
    EXPECT_EQ(InformixLoadFileName("t.txt"), "t_load.sql");
    // The quote is added just where the path has a blank.
    EXPECT_EQ(NormalizedPath("/my dir/t.txt", '"'), "\"/my dir/t.txt\"");
    EXPECT_EQ(NormalizedPath("/dir/t.txt", '"'), "/dir/t.txt");
}

// Compared as text, "10.1" would come before "8.1.4", which is the mistake the first two checks
// guard against.
TEST(ImportVersions, NumbersCompareAsNumbers)
{
    EXPECT_GT(CompareVersions("10.1", "8.1.4"), 0);
    EXPECT_GT(CompareVersions("15.0", "8.1.4"), 0);
    EXPECT_EQ(CompareVersions("8.1.4", "8.1.4"), 0);
    EXPECT_LT(CompareVersions("8.1.3", "8.1.4"), 0);
    EXPECT_LT(CompareVersions("8.0", "8.1.4"), 0);
    // A version with fewer parts is decided by the first number that differs, here 9 against 8.
    EXPECT_GT(CompareVersions("9", "8.1.4"), 0);
    // OR REPLACE is used from 9.0 on, and an unknown version is treated as new.
    EXPECT_EQ(LanguageSqlText(8, 4), "CREATE LANGUAGE plpgsql;\n");
    EXPECT_EQ(LanguageSqlText(9, 0), "CREATE OR REPLACE LANGUAGE plpgsql;\n");
    EXPECT_EQ(LanguageSqlText(-1, -1), "CREATE OR REPLACE LANGUAGE plpgsql;\n");
}

// One settings object is changed step by step, so each block depends on what the blocks before it
// have left set.
TEST_F(ImportScriptsTest, RunWideScriptForms)
{
    GeneralScriptSettings g;
    g.targetName = "PostgreSQL";
    g.versionText = "1.0";
    g.timeText = table.timeText;
    g.tableCount = 1;
    g.convertedCount = 1;
    // Table scripts are listed by their stem; the ending belongs to the form.
    g.tableScripts = {"a"};
    std::string text;
    // One table and nothing else: both forms are written, the shell form under its own name too;
    // nothing to import (the one table failed) gives no shell form without a name.
    ASSERT_TRUE(BuildGeneralScript(g, text));
    // The shell form has to escape the parentheses, which are syntax there.
    EXPECT_NE(text.find("echo Importing tables \\(1 table\\)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("migrava_all.sh all"), std::string::npos) << text;
    // A given name replaces migrava_all.sh in the usage lines as well.
    g.nameGiven = true;
    g.name = "go.sh";
    ASSERT_TRUE(BuildGeneralScript(g, text));
    EXPECT_NE(text.find("go.sh all"), std::string::npos) << text;
    g.nameGiven = false;
    g.name.clear();
    g.tableScripts.clear();
    // No table script is left although convertedCount is still 1, so the list is what decides
    // here.
    EXPECT_FALSE(BuildGeneralScript(g, text));
    g.tableScripts = {"a"};
    g.form = ScriptForm::Batch;
    g.nameGiven = false;
    g.name.clear();
    ASSERT_TRUE(BuildGeneralScript(g, text));
    // In the command file the parentheses stay bare and the line ends with CR LF.
    EXPECT_NE(text.find("echo Importing tables (1 table)\r\n"), std::string::npos) << text;
    // Target 36 has no writers, as the table test shows, so it gets no run-wide script either,
    // whatever else is set.
    g.targetId = 36;
    EXPECT_FALSE(BuildGeneralScript(g, text));

    // Two tables, a view, the password step; goldens of both forms.
    g.targetId = 7;
    // Three tables of which two were converted; the message checked below must say 2.
    g.tableCount = 3;
    g.convertedCount = 2;
    // "b c" brings a blank into a script's name. The references are matched by position, so the
    // empty first entry belongs to "a".
    g.tableScripts = {"a", "b c"};
    g.tableReferences = {"", "rem\tReferences: public.a\n"};
    g.viewTriggerProcedureCount = 1;
    g.passwordStep = true;
    g.afterImport = "echo after";
    g.allSection = "echo objects\n";
    g.sequence = kFast;
    ASSERT_TRUE(BuildGeneralScript(g, text));
    ExpectGolden("migrava_all.bat", text);
    ExpectCrLf(text, "migrava_all.bat");
    // Same settings, other form: the two goldens can be laid side by side.
    g.form = ScriptForm::Shell;
    ASSERT_TRUE(BuildGeneralScript(g, text));
    ExpectGolden("migrava_all.sh", text);
    ASSERT_TRUE(WriteScriptFile(folder, "migrava_all.sh", text));
    ExpectShellClean(folder + "/migrava_all.sh");

    // Data only: the import usage alone and no ordering phrase.
    g.dataOnly = true;
    ASSERT_TRUE(BuildGeneralScript(g, text));
    // The closing row of # follows directly after the import line, which proves that no other
    // usage line comes after it.
    EXPECT_NE(text.find("# To import data into all tables run:\n# \tmigrava_all.sh import\n#\n#####"),
              std::string::npos);
    EXPECT_NE(text.find("echo Importing tables \\(2 tables\\)"), std::string::npos);
    g.dataOnly = false;
    g.sequence = kReplication;
    ASSERT_TRUE(BuildGeneralScript(g, text));
    // Replication has no import steps to choose from, so the usage block stays empty.
    EXPECT_NE(text.find("# How to use this script:\n#\n########"), std::string::npos);

    // The password script and the language script hold no password and pass the checks.
    WriterSettings w;
    w.user = "mv_test";
    ASSERT_TRUE(WriteScriptFile(folder, "password_info.sh", PasswordScriptText(w)));
    ASSERT_TRUE(WriteScriptFile(folder, "create_lang.sh", LanguageScriptText(w)));
    ExpectShellClean(folder + "/password_info.sh");
    ExpectShellClean(folder + "/create_lang.sh");
    std::string output;
    // Removes the variable and points HOME and PGPASSFILE to nowhere, so that a password file of
    // the person running the tests cannot make the check pass.
    EXPECT_NE(RunShell("cd " + Quote(folder) +
                           " && env -u PGPASSWORD HOME=/nonexistent PGPASSFILE=/nonexistent sh "
                           "./password_info.sh",
                       &output),
              0);
    // The message must name the variable to set.
    EXPECT_NE(output.find("PGPASSWORD"), std::string::npos);
    EXPECT_EQ(RunShell("cd " + Quote(folder) + " && PGPASSWORD=x sh ./password_info.sh"), 0);
    w.form = ScriptForm::Batch;
    ExpectCrLf(PasswordScriptText(w), "password_info.bat");
    // The command file asks for the variable but must not assign it, as that would put a password
    // into a file.
    EXPECT_EQ(PasswordScriptText(w).find("SET PGPASSWORD"), std::string::npos);
}

// With target-files grouping the command file is the general one (one ".bat"), its table step calls
// the group file, and it has no index or constraint step.
TEST(ImportGrouping, CommandFileCallsTheGroupFile)
{
    TableScriptSettings table;
    table.name = "t";
    table.grouping = true;
    table.hasIndexes = true;
    table.hasConstraints = true;
    // Without a general name the group file has a fixed default.
    EXPECT_EQ(TableScriptFileName(table, ScriptForm::Batch), "Migrava_All.bat");
    table.generalCmdName = "all.bat";
    EXPECT_EQ(TableScriptFileName(table, ScriptForm::Batch), "all.bat");
    table.generalCmdName = "grp";
    // The ending is added only where it is missing: "all.bat" stays as it is and "grp" becomes
    // "grp.bat".
    EXPECT_EQ(TableScriptFileName(table, ScriptForm::Batch), "grp.bat");
    // Grouping changes the batch form alone; the shell script is still named after the table.
    EXPECT_EQ(TableScriptFileName(table, ScriptForm::Shell), "t.sh");
    WriterSettings writer;
    writer.form = ScriptForm::Batch;
    writer.dataFiles = {"t.txt"};
    std::string text;
    std::vector<GeneratedFile> files;
    ASSERT_TRUE(BuildTableScript(table, writer, text, files));
    // The label and the call are compared across line ends, so nothing may slip in between; %1
    // passes the caller's argument on to the group file.
    EXPECT_NE(
        text.find(
            ":create_table\r\necho Creating table and its constraints using \r\ncall  \"db_sql_all.bat\" %1"),
        std::string::npos)
        << text;
    // Both flags are set above, so the steps are missing because of the grouping and not because
    // the table has no indexes or constraints.
    EXPECT_EQ(text.find("_idx.sql"), std::string::npos);
    EXPECT_EQ(text.find("_cns.sql"), std::string::npos);
    // The usage text follows the last name assigned, "grp".
    EXPECT_NE(text.find("rem \tgrp.bat import\r\n"), std::string::npos) << text;
}

// Where the psql on PATH is a wrapper, the scripts call the newest installed psql itself.
TEST_F(ImportScriptsTest, PsqlBehindAWrapperIsFoundInItsNewestVersion)
{
    const std::string root = folder + "/versions";
    std::string output;
    // Builds a small installation: psql in wrap/bin is a link to pg_wrapper, "plain" has no psql,
    // version 16 has a bin folder without psql, and "common" has a psql but is no version.
    ASSERT_EQ(RunShell("cd " + Quote(folder) +
                           " && mkdir -p wrap/bin plain versions/9.6/bin versions/15/bin "
                           "versions/13/bin versions/16/bin versions/common/bin && "
                           "printf '#!/bin/sh\\n' > wrap/pg_wrapper && chmod 755 wrap/pg_wrapper && "
                           "ln -s ../pg_wrapper wrap/bin/psql && "
                           "for v in 9.6 15 13 common; do cp wrap/pg_wrapper versions/$v/bin/psql; done",
                       &output),
              0)
        << output;
    // The folder without psql is passed over and the link leads to the versions. 16 is left out
    // for lack of a psql and 15 beats 9.6 because they are compared as numbers.
    EXPECT_EQ(PackagedPsqlFolder(folder + "/plain:" + folder + "/wrap/bin:/usr/bin", root), root + "/15/bin");
    // psql itself first on PATH, or no psql: the scripts keep calling psql from PATH.
    EXPECT_EQ(PackagedPsqlFolder(folder + "/bin:" + folder + "/wrap/bin", root), "");
    EXPECT_EQ(PackagedPsqlFolder(folder + "/plain", root), "");
    // A versions folder that does not exist gives an empty result, the same as no wrapper.
    EXPECT_EQ(PackagedPsqlFolder(folder + "/wrap/bin", folder + "/missing"), "");
}
