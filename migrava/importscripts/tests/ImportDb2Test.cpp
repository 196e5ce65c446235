// DB2 and HiRDB import commands, and the import scripts of the SQL Server, Sybase, DB2 and HiRDB
// targets as wholes: stand-in tools, the shell checks, the command-file and format-file checkers
// and goldens.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "BatchFileCheck.h"
#include "BcpFormatCheck.h"
#include "ImportDb2.h"
#include "ImportScripts.h"
#include "ProgramRunner.h"

namespace
{

// Pins the DB2 and HiRDB command writers to exact command text, then builds whole table and object
// scripts and checks them by running, parsing or comparing them. Db2() gives settings for two
// columns and one data file; a test changes the fields it is about and passes the result to a
// writer. The script tests share a fixture whose SetUp makes a temporary folder and fills the
// table and writer settings, and whose Write builds a script and stores it there with its
// generated files. Golden texts are compared whole.
WriterSettings Db2()
{
    WriterSettings s;
    s.targetId = 0;
    s.targetSubType = 0;
    s.targetMajor = 9;
    s.user = "db2inst1";
    s.passwordGiven = true;
    s.database = "SALES";
    s.tableName = "APP.ORDERS";
    s.outputName = "orders";
    s.importDir = "/data/in";
    s.dataFiles = {"orders.txt"};
    s.columns = {{"ID", 4, 10, 10, "INTEGER", false, "", 0}, {"NOTE", 12, 5, 5, "VARCHAR(5)", false, "", 0}};
    return s;
}

// Every command of the text, comments included, one a line.
std::string Lines(const ToolText& text)
{
    std::string out;
    for (const ToolCommand& c : text.commands)
        out += c.command + "\n";
    return out;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so a golden or a call log that does
    // not exist shows up as a text mismatch in the caller.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using MvMigravaTest::RunShell;

} // namespace

// Two commands are written for a delimited export, IMPORT and LOAD. useLoadCommand picks the one
// that runs, and the other follows "# " as a comment, so a row names both texts.
TEST(Db2Writers, ModifiersMethodsAndActiveCommand)
{
    struct Case
    {
        int format;
        std::string delimiter;
        bool useLoad;
        // An empty inactive text is found in any string, so the rows that leave it empty check the
        // active command alone.
        std::string active, inactive;
    };
    // Format 1 is written "of asc" with start and end positions: widths 10 and 5 give "1 10,11
    // 15". Formats 0 and 2 are "of del". A comma needs no coldel because it is DB2's default, and
    // a tab is written as coldel0x09.
    const Case cases[] = {
        {0, ",", false,
         "db2 'import from /data/in/orders.txt of del modified by chardel0x22 delprioritychar commitcount "
         "1000 "
         "messages orders.log insert into APP.ORDERS'",
         "# db2 'load client from /data/in/orders.txt of del modified by chardel0x22 delprioritychar "
         "savecount "
         "1000 messages orders.log insert into APP.ORDERS'"},
        {0, "|", true,
         "db2 'load client from /data/in/orders.txt of del modified by coldel| chardel0x22 delprioritychar "
         "savecount 1000 messages orders.log insert into APP.ORDERS'",
         "# db2 'import from /data/in/orders.txt of del modified by coldel| chardel0x22 delprioritychar "
         "commitcount 1000 messages orders.log insert into APP.ORDERS'"},
        {2, "\t", false, "db2 'import from /data/in/orders.txt of del modified by coldel0x09 chardel0x22",
         ""},
        {1, ",", false,
         "db2 'import from /data/in/orders.txt of asc method L (1 10,11 15) commitcount 1000 messages "
         "orders.log "
         "insert into APP.ORDERS'",
         ""},
    };
    for (const Case& c : cases)
    {
        WriterSettings s = Db2();
        s.outputFormat = c.format;
        s.columnDelimiter = s.columnDelimiterText = c.delimiter;
        s.useLoadCommand = c.useLoad;
        const ToolText text = Db2LoadCommands(s);
        const std::string lines = Lines(text);
        EXPECT_TRUE(Has(lines, c.active)) << lines;
        EXPECT_TRUE(Has(lines, c.inactive)) << lines;
        EXPECT_EQ(text.description, c.useLoad ? "the DB2 LOAD command\n\n" : "the DB2 IMPORT command\n\n");
    }
    // In a command file the bar is escaped for cmd.
    WriterSettings bar = Db2();
    bar.columnDelimiter = bar.columnDelimiterText = "|";
    bar.form = ScriptForm::Batch;
    // The command has no quotes around it in this form, so a bare bar would start a pipe. The
    // folder and the file name are joined with a backslash here, even after "/data/in".
    EXPECT_TRUE(Has(Lines(Db2LoadCommands(bar)),
                    "db2 import from /data/in\\orders.txt of del modified by coldel^| "));
    // Every option that adds a modifier, on a fixed-width export without one.
    WriterSettings s = Db2();
    s.outputFormat = 1;
    s.lobFiles = true;
    // The blank in the folder name is why the expected text has it in quotes.
    s.importLobDir = "/lob dir";
    s.decimalPoint = ',';
    s.modifiedByOptions = "codepage=1208";
    // Drops the word "client": the command becomes "load from". The test leaves useLoadCommand
    // alone, since Has finds the LOAD text whether it is active or commented out.
    s.loadFromClient = false;
    s.loadNonrecoverable = true;
    // The name holds quotes of its own. The command file form wraps it in quotes and doubles the
    // inner ones, so APP."Or""d" becomes "APP.""Or""""d""".
    s.tableName = "APP.\"Or\"\"d\"";
    s.form = ScriptForm::Batch;
    s.importDir = "C:\\in";
    EXPECT_TRUE(Has(Lines(Db2LoadCommands(s)),
                    "load from C:\\in\\orders.txt of asc lobs from '/lob dir' modified by lobsinfile decpt, "
                    "codepage=1208 method L (1 10,11 15) savecount 1000 messages orders.log insert into "
                    "\"APP.\"\"Or\"\"\"\"d\"\"\" nonrecoverable"));
}

TEST(Db2Writers, IdentityColumnsAndZosParts)
{
    WriterSettings s = Db2();
    // An identity column turns the choice around: IMPORT is commented out, two echo lines tell the
    // user why, and LOAD runs with identityoverride although useLoadCommand was not set.
    s.hasIdentity = true;
    std::string lines = Lines(Db2LoadCommands(s));
    EXPECT_TRUE(Has(lines, "# db2 'import from")) << lines;
    EXPECT_TRUE(
        Has(lines, "echo 'The DB2 LOAD command with the identityoverride option MUST BE used'\necho 'to move "
                   "the identity column correctly'\ndb2 'load client from /data/in/orders.txt of del "
                   "modified by chardel0x22 delprioritychar identityoverride savecount"))
        << lines;
    s.targetSubType = 2; // AS/400 imports
    lines = Lines(Db2LoadCommands(s));
    // Position 0 means that the first command is an active IMPORT, with no "# " and no echo lines
    // before it.
    EXPECT_EQ(lines.find("db2 'import from"), 0u) << lines;
    EXPECT_FALSE(Has(lines, "identityoverride"));

    s = Db2();
    s.targetSubType = 1;
    s.dataFiles = {"orders.txt", "orders2.txt"};
    lines = Lines(Db2LoadCommands(s));
    // Comparing the whole text pins the order. The first part's import is followed by a
    // disconnect, and a new connect comes before the second part; nothing disconnects after the
    // last one. This subtype's IMPORT has no commitcount, while the commented LOAD keeps savecount
    // 1000. Each part logs to its own file, orders.log and orders2.log.
    EXPECT_EQ(lines,
              "db2 'import from /data/in/orders.txt of del modified by chardel0x22 delprioritychar "
              "messages orders.log insert into APP.ORDERS'\n"
              "db2 disconnect current\n"
              "# db2 'load client from /data/in/orders.txt of del modified by chardel0x22 delprioritychar "
              "savecount 1000 messages orders.log insert into APP.ORDERS'\n"
              "db2 connect to SALES user db2inst1 using \"${MIGRAVA_DB2_PWD}\"\n"
              "db2 'import from /data/in/orders2.txt of del modified by chardel0x22 delprioritychar "
              "messages orders2.log insert into APP.ORDERS'\n"
              "# db2 'load client from /data/in/orders2.txt of del modified by chardel0x22 "
              "delprioritychar savecount 1000 messages orders2.log insert into APP.ORDERS'\n");
}

TEST(Db2Writers, ConnectDDLAndHiRDB)
{
    WriterSettings s = Db2();
    ToolText text;
    ASSERT_TRUE(Db2ConnectCommand(s, "t.log", text));
    // The command names the environment variable and not a password value; the shell fills it in
    // when the script runs.
    EXPECT_EQ(text.commands[0].command, "db2 connect to SALES user db2inst1 using \"${MIGRAVA_DB2_PWD}\"");
    s.database.clear();
    ToolText none;
    // Without a database there is nothing to connect to: the call returns false and must leave the
    // command list empty.
    EXPECT_FALSE(Db2ConnectCommand(s, "t.log", none));
    EXPECT_TRUE(none.commands.empty());

    s = Db2();
    // The suffix goes into the SQL file's name but not into the log's: "t" and "_tab" give
    // t_tab.sql and t.log. Plain -t ends statements at a semicolon; the two checks after this one
    // expect '#' and then the "@" set in statementDelimiter.
    EXPECT_EQ(Db2DDLCommand(s, "t", "_tab", false, -1).commands[0].command, "db2 -v -tf t_tab.sql -l t.log");
    EXPECT_EQ(Db2DDLCommand(s, "p", "", false, 6).commands[0].command, "db2 -v '-td#' -f p.sql -l p.log");
    s.statementDelimiter = "@";
    EXPECT_EQ(Db2DDLCommand(s, "t", "_tab", true, -1).commands[0].command,
              "db2 -v -td@ -f t_tab.sql -l t.log");

    s = Db2();
    s.targetId = 10;
    s.host = "hi";
    s.port = "22200";
    // Once the shell has removed its own quotes, pdsql receives "db2inst1"/"password" with the
    // double quotes still in place. The variable stands in a double-quoted piece of its own,
    // because single quotes would stop it from expanding. The SQL file comes in on standard input.
    EXPECT_EQ(HiRDBDDLCommand(s, "t", "_tab", false).commands[0].command,
              "pdsql -u '\"db2inst1\"'/'\"'\"${MIGRAVA_HIRDB_PWD}\"'\"' -h hi -n 22200 < t_tab.sql");
    s.form = ScriptForm::Batch;
    // The same argument for cmd: \" passes a literal quote to the program, and the variable is
    // written between percent signs.
    EXPECT_EQ(HiRDBDDLCommand(s, "t", "_tab", false).commands[0].command,
              "pdsql -u \\\"db2inst1\\\"/\\\"%MIGRAVA_HIRDB_PWD%\\\" -h hi -n 22200 < t_tab.sql");
    s.form = ScriptForm::Shell;
    // These two settings change the DB2 commands, but must not change the HiRDB ones: commitcount
    // stays, and neither a connect nor identityoverride appears.
    s.hasIdentity = true;
    s.targetSubType = 1;
    s.dataFiles = {"orders.txt", "orders2.txt"};
    const ToolText load = Db2LoadCommands(s);
    EXPECT_EQ(load.description, "the HiRDB IMPORT command\n\n");
    const std::string lines = Lines(load);
    EXPECT_TRUE(Has(lines,
                    "hirdb 'import from /data/in/orders2.txt of del modified by chardel0x22 delprioritychar "
                    "commitcount 1000"))
        << lines;
    EXPECT_FALSE(Has(lines, "connect"));
    EXPECT_FALSE(Has(lines, "identityoverride"));
}

// A conflict file whose placeholders do not fit coldel/chardel is named, never loaded silently.
TEST(Db2Writers, ConflictFileThatCannotBeDescribedIsCommentedAndEchoed)
{
    WriterSettings s = Db2();
    s.conflictFiles = {"orders_del.txt"};
    std::string lines = Lines(Db2LoadCommands(s));
    // Db2() leaves the placeholders at their defaults, which are several bytes long, while coldel
    // and chardel take one byte. So both commands for this file are written as comments, after an
    // echo that names it.
    EXPECT_TRUE(Has(lines,
                    "echo 'The delimiter-conflict file orders_del.txt cannot be loaded by the DB2 IMPORT or "
                    "LOAD command: its delimiters are longer than one byte'\n# db2 'import from "
                    "/data/in/orders_del.txt of del modified by coldel__MIGRAVA_CDEL__ "
                    "chardel__MIGRAVA_LDEL__ delprioritychar"))
        << lines;
    EXPECT_TRUE(Has(lines, "# db2 'load client from /data/in/orders_del.txt"));
    s.columnPlaceholder = "\x01";
    s.linePlaceholder = "\x02";
    lines = Lines(Db2LoadCommands(s));
    EXPECT_FALSE(Has(lines, "cannot be loaded"));
    // The line break at the start of the searched text matters: it proves that the command begins
    // its line and is not commented out.
    EXPECT_TRUE(
        Has(lines, "\ndb2 'import from /data/in/orders_del.txt of del modified by coldel\x01 chardel\x02"));
}

// Gives each test its own folder and a table with indexes, constraints, two data parts and one
// conflict file. Tests adjust table and writer first and then call Write, which reads both.
class TargetScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/mv_targets_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        ASSERT_EQ(mkdir((folder + "/bin").c_str(), 0755), 0);
        table.name = "orders";
        table.tableTargetName = "APP.ORDERS";
        table.targetName = "Target";
        table.versionText = "1.0";
        // A fixed time keeps the goldens the same from run to run. It ends with a line break, as
        // the text from ctime does.
        table.timeText = "Fri Dec 18 04:00:00 2026\n";
        table.hasIndexes = true;
        table.hasConstraints = true;
        writer = Db2();
        writer.host = "srv";
        writer.lineDelimiterText = "\\r\\n";
        writer.dataFiles = {"orders.txt", "orders2.txt"};
        writer.conflictFiles = {"orders_del.txt"};
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf " + folder).c_str()), 0); }

    // Writes the table script and its files; the script's file name.
    std::string Write(std::vector<GeneratedFile>* generated = nullptr)
    {
        std::string text;
        std::vector<GeneratedFile> files;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a function that returns a string.
        EXPECT_TRUE(BuildTableScript(table, writer, text, files));
        const std::string name = TableScriptFileName(table, writer.form);
        EXPECT_TRUE(WriteScriptFile(folder, name, text));
        for (const GeneratedFile& file : files)
            EXPECT_TRUE(WriteScriptFile(folder, file.name, file.text));
        if (generated != nullptr)
            *generated = files;
        return name;
    }

    std::string folder;
    TableScriptSettings table;
    WriterSettings writer;
};

// The command-line processor's warnings (exit 1 and 2) go on; errors (4 and up) stop the script.
TEST_F(TargetScriptsTest, Db2ScriptStopsOnClpErrorsOnly)
{
    writer.conflictFiles.clear();
    const std::string script = Write();
    for (int code : {0, 2, 4, 8})
    {
        std::ofstream(folder + "/bin/db2")
            << "#!/bin/sh\necho \"db2 $*\" >> \"$MV_CALLS\"\ncase \"$*\" in *import*) exit " << code
            << ";; esac\n";
        chmod((folder + "/bin/db2").c_str(), 0755);
        std::remove((folder + "/calls").c_str());
        std::string output;
        const int rc = RunShell("cd '" + folder + "' && PATH='" + folder + "/bin':$PATH MV_CALLS='" + folder +
                                    "/calls' MIGRAVA_DB2_PWD=pw ./" + script + " import",
                                &output);
        const std::string calls = ReadAll(folder + "/calls");
        EXPECT_EQ(rc != 0, code >= 4) << code << output;
        // The connect must be the first call, and "pw" in it shows that the script took the
        // password from the environment.
        EXPECT_EQ(calls.find("db2 connect to SALES user db2inst1 using pw"), 0u) << calls;
        // With 0 and 2 the second part is loaded and the session closed. With 4 and 8 the script
        // ends at the first import, so neither call is recorded.
        EXPECT_EQ(Has(calls, "orders2.txt"), code < 4) << calls;
        EXPECT_EQ(Has(calls, "disconnect current"), code < 4) << calls;
    }
}

// Every target, form and sequence: shell checks, CR LF and labels, sound format files, every named
// file written.
TEST_F(TargetScriptsTest, EveryScriptPassesItsChecks)
{
    struct Target
    {
        int id, subType, major;
    };
    // Eight targets, two sequences and two forms make 32 scripts. The golden names further down
    // show the ids: 2 is SQL Server, 3 Sybase, 0 DB2 and 10 HiRDB.
    const Target targets[] = {{2, -1, 10}, {2, -1, 8}, {3, 1, 15}, {3, 2, 9},
                              {3, 3, 16},  {0, 0, 9},  {0, 1, 9},  {10, -1, -1}};
    int n = 0;
    for (const Target& target : targets)
        for (int sequence : {kClean, kFast})
            for (ScriptForm form : {ScriptForm::Shell, ScriptForm::Batch})
            {
                writer.targetId = target.id;
                writer.targetSubType = target.subType;
                writer.targetMajor = target.major;
                writer.form = form;
                writer.hasIdentity = target.id == 0;
                table.sequence = sequence;
                // A new name for each round, t1 to t32, keeps a script from overwriting an earlier
                // one in the shared folder.
                table.name = "t" + std::to_string(++n);
                writer.outputName = table.name;
                std::vector<GeneratedFile> files;
                const std::string name = Write(&files);
                const std::string text = ReadAll(folder + "/" + name);
                const std::string what = name + " target " + std::to_string(target.id);
                if (form == ScriptForm::Shell)
                {
                    std::string output;
                    const std::string path = "'" + folder + "/" + name + "'";
                    // With -n the shell parses the script and runs nothing, so no database tool is
                    // needed here.
                    EXPECT_EQ(RunShell("sh -n " + path, &output), 0) << what << output;
                    EXPECT_EQ(RunShell("dash -n " + path, &output), 0) << what << output;
                    EXPECT_EQ(RunShell("shellcheck -S error -s sh " + path, &output), 0) << what << output;
                    struct stat info = {};
                    ASSERT_EQ(stat((folder + "/" + name).c_str(), &info), 0);
                    EXPECT_EQ(info.st_mode & 0777, 0755u) << what;
                }
                else
                {
                    EXPECT_EQ(batchcheck::Check(text), "") << what;
                    for (const GeneratedFile& file : files)
                        EXPECT_EQ(batchcheck::Check(file.text), "") << file.name;
                }
                for (const GeneratedFile& file : files)
                {
                    if (file.name.size() > 4 && file.name.compare(file.name.size() - 4, 4, ".fmt") == 0)
                    {
                        EXPECT_EQ(bcpcheck::Check(file.text), "") << file.name;
                    }
                    // Format and load files are named by the script that reads them.
                    EXPECT_TRUE(Has(text, file.name.substr(0, file.name.size() - 4))) << what << file.name;
                }
                if (target.id == 2)
                {
                    // Two parts and one conflict file give two format files, not three: the parts
                    // do not get one each.
                    EXPECT_EQ(files.size(), 2u) << what; // orders.fmt and orders_del.fmt
                }
            }
}

namespace
{

// With MV_UPDATE_GOLDENS set to any value, even an empty one, the golden is written first and then
// compared with itself, so such a run passes and the changed files have to be read by eye.
void ExpectGolden(const std::string& name, const std::string& text)
{
    const std::string path = std::string(MV_TEST_DIR) + "/tests/fixtures/import/" + name;
    if (std::getenv("MV_UPDATE_GOLDENS") != nullptr)
        std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, ReadAll(path)) << "golden " << name;
}

} // namespace

TEST_F(TargetScriptsTest, GoldenScripts)
{
    struct Case
    {
        const char* golden;
        int target, subType, major;
        ScriptForm form;
        int sequence, format;
    };
    const Case cases[] = {
        {"mssql_clean.sh", 2, -1, 10, ScriptForm::Shell, kClean, 0},
        {"mssql_fast.bat", 2, -1, 8, ScriptForm::Batch, kFast, 0},
        {"sybase_ase_clean.sh", 3, 1, 15, ScriptForm::Shell, kClean, 0},
        {"sybase_iq_fast.bat", 3, 3, 16, ScriptForm::Batch, kFast, 0},
        {"db2_clean.sh", 0, 0, 9, ScriptForm::Shell, kClean, 0},
        {"db2_fast.bat", 0, 0, 9, ScriptForm::Batch, kFast, 0},
        {"db2_fix_clean.sh", 0, 1, 9, ScriptForm::Shell, kClean, 1},
        {"hirdb_fast.sh", 10, -1, -1, ScriptForm::Shell, kFast, 2},
    };
    for (const Case& c : cases)
    {
        writer.targetId = c.target;
        writer.targetSubType = c.subType;
        writer.targetMajor = c.major;
        writer.form = c.form;
        writer.outputFormat = c.format;
        // Only the two delimited DB2 rows get an identity column; the fixed-width DB2 row and the
        // other targets go without.
        writer.hasIdentity = c.target == 0 && c.format == 0;
        table.sequence = c.sequence;
        table.outputFormat = c.format;
        std::string text;
        std::vector<GeneratedFile> files;
        ASSERT_TRUE(BuildTableScript(table, writer, text, files));
        // The script comes first, then each generated file under its own header line. Sections in
        // GoldenScriptsTest.cpp splits the saved files at exactly this separator, so both must
        // change together.
        std::string all = text;
        for (const GeneratedFile& file : files)
            all += "\n==== " + file.name + "\n" + file.text;
        ExpectGolden(c.golden, all);
    }
    // PC/IXF parts: file type "ixf", no delimiters, no conflict file.
    writer.targetId = 0;
    // The writer still holds what the loop left in it, such as targetMajor -1 from the last row. A
    // row added at the end of the table can therefore reach the scripts built from here on.
    writer.targetSubType = 0;
    writer.form = ScriptForm::Shell;
    writer.outputFormat = 7;
    writer.hasIdentity = false;
    writer.dataFiles = {"orders.ixf", "orders2.ixf"};
    writer.conflictFiles.clear();
    table.sequence = kFast;
    table.outputFormat = 7;
    std::string ixf;
    std::vector<GeneratedFile> none;
    ASSERT_TRUE(BuildTableScript(table, writer, ixf, none));
    EXPECT_TRUE(none.empty());
    ExpectGolden("db2_ixf_fast.sh", ixf);

    ObjectScriptSettings object;
    object.fileName = "p_calc";
    object.kindText = "stored procedure";
    object.objectName = "APP.CALC";
    object.kind = 6;
    object.targetName = "DB2";
    object.versionText = "1.0";
    object.timeText = table.timeText;
    writer.targetId = 0;
    for (ScriptForm form : {ScriptForm::Shell, ScriptForm::Batch})
    {
        writer.form = form;
        std::string text;
        ASSERT_TRUE(BuildObjectScript(object, writer, text));
        ExpectGolden(form == ScriptForm::Shell ? "db2_object.sh" : "db2_object.bat", text);
    }
}
