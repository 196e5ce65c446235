// Import scripts of the batch-program targets (ANSI, Access, Pervasive), Teradata, HP NonStop and
// the data migrator: commands, load and BTEQ files, goldens and the shell and command-file checks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "BatchFileCheck.h"
#include "ImportBatch.h"
#include "ImportHana.h"
#include "ImportSolid.h"
#include "ImportScripts.h"
#include "ImportTeradata.h"
#include "ProgramRunner.h"

namespace
{

// A column as the Teradata and Neoview writers read it: name, type name and length.
LoadColumn Column(const char* name, const char* type, int length)
{
    LoadColumn c;
    c.name = name;
    c.type = type;
    c.length = length;
    return c;
}

// Binary mode keeps carriage returns, so a command-file golden is compared byte for byte. A file
// that cannot be opened reads as an empty string, which makes a missing golden fail the comparison
// with a non-empty text.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using MvMigravaTest::RunShell;

// Both "-n" runs only parse the script, so nothing in it is executed here. dash and shellcheck
// have to be installed on the test machine, or their lines fail. The mask 0777 drops the file type
// bits, which leaves the mode that WriteScriptFile gave the script.
void ExpectShellClean(const std::string& path)
{
    std::string output;
    EXPECT_EQ(RunShell("sh -n " + ShellQuote(path), &output), 0) << path << output;
    EXPECT_EQ(RunShell("dash -n " + ShellQuote(path), &output), 0) << path << output;
    EXPECT_EQ(RunShell("shellcheck -S error -s sh " + ShellQuote(path), &output), 0) << path << output;
    struct stat info = {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << path;
}

// Compares a generated text with its stored fixture.
void ExpectGolden(const std::string& name, const std::string& text)
{
    const std::string path = std::string(MV_TEST_DIR) + "/tests/fixtures/import/" + name;
    // The variable counts as set even when it is empty. The golden is then overwritten before it
    // is compared, so such a run passes whatever the text holds, as long as the write works. The
    // temporary stream closes at the end of its statement, so ReadAll below sees the complete
    // file.
    if (std::getenv("MV_UPDATE_GOLDENS") != nullptr)
        std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, ReadAll(path)) << "golden " << name;
}

// The settings carry only the flag passwordGiven, not this value. It reaches a script through the
// environment at run time, and Write checks that it appears in no generated text.
const char kPassword[] = "s3cret-Pw";

// Gives each test its own temporary folder and settings for one table, orders. A test changes the
// target, form or format in the two settings structs and then calls Write, which builds the script
// and puts it with its load files into the folder.
class OtherTargetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/mv_other_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        table.name = "orders";
        table.tableTargetName = "SALES.ORDERS";
        table.targetName = "Target";
        table.versionText = "1.0";
        // The time is fixed, with the line break that ctime leaves at its end, so that the goldens
        // do not change from one run to the next.
        table.timeText = "Fri Dec 18 04:00:00 2026\n";
        table.hasIndexes = true;
        table.hasConstraints = true;
        writer.user = "mv_user";
        writer.database = "mv_dsn";
        writer.passwordGiven = true;
        // The table name and the index and constraint flags stand in both structs. A test that
        // changes one of them has to change the other too, or the script and its load files
        // describe different tables.
        writer.tableName = "SALES.ORDERS";
        writer.importDir = "/data/in";
        writer.dataFiles = {"orders.txt"};
        writer.tableHasIndexes = true;
        writer.tableHasConstraints = true;
    }
    // The folder goes into the command unquoted, which works because the mkdtemp pattern holds no
    // spaces or shell characters.
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf " + folder).c_str()), 0); }

    // Writes the table script and its files; the script's text.
    std::string Write(std::vector<GeneratedFile>* out = nullptr)
    {
        std::string text;
        std::vector<GeneratedFile> files;
        // These checks are EXPECT and not ASSERT because a fatal gtest assertion returns without a
        // value and so compiles only in a void function. A failed build therefore still goes on to
        // write whatever text there is.
        EXPECT_TRUE(BuildTableScript(table, writer, text, files));
        // The form decides the file name: the shell tests find the script as orders.sh in the
        // folder.
        EXPECT_TRUE(WriteScriptFile(folder, TableScriptFileName(table, writer.form), text));
        for (const GeneratedFile& file : files)
        {
            EXPECT_TRUE(WriteScriptFile(folder, file.name, file.text));
            EXPECT_EQ(file.text.find(kPassword), std::string::npos) << file.name;
        }
        EXPECT_EQ(text.find(kPassword), std::string::npos);
        if (out != nullptr)
            *out = files;
        return text;
    }

    std::string folder;
    TableScriptSettings table;
    WriterSettings writer;
};

} // namespace

TEST(BatchProgram, CommandsCarryTheLoginButNeverThePassword)
{
    struct Case
    {
        int target;
        ScriptForm form;
        std::string suffix, delimiter;
        bool passwordGiven;
        std::string expected;
    };
    // The rows show the two ways to hand over the password. In the shell form the assignment
    // stands before the program and holds for that one command; in a command file a separate set
    // comes first, quoted so that the blank before the & does not become part of the value.
    // Without a password the assignment is dropped. Only arguments with special characters are
    // quoted, so /U=u stays bare while '/D=my dsn' and '/STDEL=;' do not.
    const Case cases[] = {
        {11, ScriptForm::Shell, "_tab", ";", true,
         "MIGRAVA_PASSWORD=\"$MIGRAVA_ODBC_PWD\" ./MigravaBatch /SF=t_tab.sql '/STDEL=;' /U=u '/D=my dsn'"},
        {11, ScriptForm::Shell, "_tab", ";", false,
         "./MigravaBatch /SF=t_tab.sql '/STDEL=;' /U=u '/D=my dsn'"},
        {5, ScriptForm::Shell, "_ddl", "#", true,
         "MIGRAVA_PASSWORD=\"$MIGRAVA_PERVASIVE_PWD\" ./MigravaBatch /SF=t_ddl.sql '/STDEL=#' /U=u '/D=my "
         "dsn'"},
        {12, ScriptForm::Batch, "_idx", ";", true,
         "set \"MIGRAVA_PASSWORD=%MIGRAVA_ODBC_PWD%\" & migravabatch.exe /SF=t_idx.sql \"/STDEL=;\" /U=u "
         "\"/D=my "
         "dsn\""},
    };
    for (const Case& c : cases)
    {
        WriterSettings s;
        s.targetId = c.target;
        s.form = c.form;
        s.user = "u";
        s.database = "my dsn";
        s.passwordGiven = c.passwordGiven;
        s.statementDelimiter = c.delimiter;
        // The base name and the suffix together name the SQL file: "t" and "_tab" give
        // /SF=t_tab.sql.
        const ToolText text = DDLCommand(s, "t", c.suffix, true, -1);
        // This has to be fatal, because the next line reads the first command.
        ASSERT_EQ(text.commands.size(), 1u);
        EXPECT_EQ(text.commands[0].command, c.expected) << c.target;
        EXPECT_EQ(text.description, "the Migrava SQL Batch Utility\n\n");
    }
}

// The script hands the section's password to the batch program through its environment.
TEST_F(OtherTargetsTest, AccessScriptRunsEveryStepThroughTheBatchProgram)
{
    writer.targetId = 12;
    writer.dataFiles = {"orders.txt", "orders2.txt", "orders3.txt"};
    writer.conflictFiles = {"orders_del.txt"};
    writer.columnNamesFirstRow = true;
    table.targetName = "Microsoft Access";
    std::vector<GeneratedFile> files;
    Write(&files);
    // A stand-in batch program records its file and the password it received.
    std::ofstream(folder + "/MigravaBatch") << "#!/bin/sh\necho \"$1 $MIGRAVA_PASSWORD\" >> calls\n";
    // The script starts the program as ./MigravaBatch, so the file needs its execute bit.
    chmod((folder + "/MigravaBatch").c_str(), 0755);
    std::string output;
    // The script has to run inside the folder, since it finds the program by a relative path and
    // the calls file is written to the current folder. The password comes in as MIGRAVA_ODBC_PWD
    // but is recorded from MIGRAVA_PASSWORD, so it shows up only if the script passes it from one
    // to the other.
    ASSERT_EQ(RunShell("cd " + ShellQuote(folder) + " && MIGRAVA_ODBC_PWD=" + std::string(kPassword) +
                           " ./orders.sh all",
                       &output),
              0)
        << output;
    const std::string pw = std::string(" ") + kPassword + "\n";
    // The order matters as much as the count: the table first, then the three data files, then the
    // conflict file, and the indexes and constraints only once the rows are in. That makes seven
    // calls, each with the password.
    EXPECT_EQ(ReadAll(folder + "/calls"), "/SF=orders_ddl.sql" + pw + "/SF=orders_load.sql" + pw +
                                              "/SF=orders2_load.sql" + pw + "/SF=orders3_load.sql" + pw +
                                              "/SF=orders_del_load.sql" + pw + "/SF=orders_idx.sql" + pw +
                                              "/SF=orders_cns.sql" + pw);
    ExpectShellClean(folder + "/orders.sh");
    // One load file per data file plus one for the conflict file, 3 + 1 = 4. The DDL, index and
    // constraint files are named by the script but are not among the files it generates.
    ASSERT_EQ(files.size(), 4u);
    // HDR=YES follows from columnNamesFirstRow. The statement ends with $ because the load command
    // tells the batch program /STDEL=$ instead of the usual delimiter.
    EXPECT_EQ(files[0].text, "INSERT INTO SALES.ORDERS SELECT * FROM "
                             "[Text;FMT=Delimited;HDR=YES;DATABASE=/data/in;].[orders.txt]$\n");
    EXPECT_NE(files[3].text.find("[orders_del.txt]$"), std::string::npos);
}

TEST(AccessLoad, LoadFileNeverTakesTheDataFileName)
{
    // Only a lower-case .txt is cut off; another extension stays in the name, so t.txt and t.csv
    // get different load files. The name ".txt" is kept whole, since cutting it would leave
    // nothing before "_load.sql".
    const std::pair<std::string, std::string> cases[] = {{"t.txt", "t_load.sql"},
                                                         {"t.csv", "t.csv_load.sql"},
                                                         {"t.TXT", "t.TXT_load.sql"},
                                                         {".txt", ".txt_load.sql"}};
    for (const auto& c : cases)
        EXPECT_EQ(AccessLoadFileName(c.first), c.second);
    WriterSettings s;
    s.targetId = 12;
    s.tableName = "t";
    s.dataFiles = {"t.csv"};
    EXPECT_NE(AccessLoadFileText(s, "t.csv").find("HDR=NO;"), std::string::npos);
    std::vector<GeneratedFile> files;
    const ToolText text = AccessLoadCommands(s, files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "t.csv_load.sql");
    // With no user and no database set, /U and /D are left out instead of being written empty.
    EXPECT_EQ(text.commands[0].command, "./MigravaBatch /SF=t.csv_load.sql '/STDEL=$'");
}

TEST(DataMigrator, OptionsDefaultsAndPasswordsFromTheEnvironment)
{
    WriterSettings s;
    // This is a reference, so the later changes to the migrator settings reach the command built
    // from the outer struct.
    DataMigratorSettings& m = s.migrator;
    m.sourceId = 7;
    m.targetId = 3; // Sybase: no product name
    m.sourceHost = "db host";
    m.sourceDatabase = "src";
    m.sourceUser = "su";
    m.sourcePasswordSet = true;
    m.targetUser = "tu";
    m.targetPasswordSet = true;
    m.targetPasswordVariable = "MIGRAVA_SYBASE_PWD";
    m.table = "orders";
    // Target 3 leaves out /TARGET entirely, and the unset target host and database add no option
    // either. The values from /CHUNK to /TRACE come from the defaults, as the test sets none of
    // them. The two passwords use different variables, so the source and the target can have
    // separate ones.
    EXPECT_EQ(DataMigratorCommand(s),
              "MVDRAV /SOURCE=POSTGRESQL /H='db host' /D=src /U=su /P=\"$MIGRAVA_PASSWORD\" /TU=tu "
              "/TP=\"$MIGRAVA_SYBASE_PWD\" /T=orders /CHUNK=1000 /COMMIT=1000 /TRUNCATE /DISABLE_TRIGGERS "
              "/DISABLE_CONSTRAINTS /TRACE=4");
    m.truncate = false;
    m.rowsPerInsert = 50;
    m.programFolder = "C:\\mv tools\\";
    s.form = ScriptForm::Batch;
    const std::string batch = DataMigratorCommand(s);
    // The .exe is added inside the quotes, and the folder's own trailing backslash is not doubled.
    EXPECT_EQ(batch.rfind("\"C:\\mv tools\\MVDRAV.exe\"", 0), 0u) << batch;
    EXPECT_NE(batch.find(" /BULK=50"), std::string::npos);
    EXPECT_EQ(batch.find("/TRUNCATE"), std::string::npos);
    EXPECT_NE(batch.find("/P=\"%MIGRAVA_PASSWORD%\""), std::string::npos);
    s.form = ScriptForm::Shell;
    // The same Windows folder in a shell script: backslashes become slashes, the .exe goes, and
    // the blank makes the path need single quotes.
    EXPECT_EQ(DataMigratorCommand(s).rfind("'C:/mv tools/MVDRAV'", 0), 0u);
}

TEST_F(OtherTargetsTest, DataMigratorTakesTheImportStep)
{
    writer.targetId = 7;
    table.useDataMigrator = true;
    writer.migrator.sourceId = 4;
    writer.migrator.targetId = 7;
    writer.migrator.sourcePasswordSet = true;
    writer.migrator.targetPasswordSet = true;
    writer.migrator.targetPasswordVariable = "PGPASSWORD";
    // Whatever the export format (INS included), the import step runs the data migrator.
    for (int format : {0, 4})
    {
        // The table and the writer each hold the export format, so both are set to keep them in
        // agreement.
        table.outputFormat = format;
        writer.outputFormat = format;
        std::vector<GeneratedFile> files;
        const std::string text = Write(&files);
        // The migrator reads from the source database itself, so no load file is generated.
        EXPECT_TRUE(files.empty());
        EXPECT_NE(text.find("echo Importing data using the MVDRAV data migrator\n\nMVDRAV "
                            "/SOURCE=MYSQL /TARGET=POSTGRESQL /P=\"$MIGRAVA_PASSWORD\" /TP=\"$PGPASSWORD\""),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("--file orders.sql"), std::string::npos) << format;
        ExpectShellClean(folder + "/orders.sh");
    }
}

TEST_F(OtherTargetsTest, BatchProgramIsCopiedOnlyWhenMissingOrOlder)
{
    const std::string program = folder + "/bin", output = folder + "/out";
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(output.c_str(), 0755), 0);
    EXPECT_FALSE(CopyBatchProgram(program, output)); // nothing to copy
    std::ofstream(program + "/migravabatch") << "v1";
    // Sets the access and modification times to a given number of seconds since 1970, so the
    // comparison of ages does not depend on how fast the test runs.
    auto age = [](const std::string& path, time_t when)
    {
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // The program gets a date far in the past, so the copy made next is the newer of the two. The
    // source name is in lower case, while the copy takes the spelling that the shell scripts call.
    age(program + "/migravabatch", 1000000);
    ASSERT_TRUE(CopyBatchProgram(program, output));
    EXPECT_EQ(ReadAll(output + "/MigravaBatch"), "v1");
    struct stat info = {};
    ASSERT_EQ(stat((output + "/MigravaBatch").c_str(), &info), 0);
    // The source was created by a plain stream without execute bits, so this mode has to come from
    // the copy step.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // A second table: the output copy is newer, it stays.
    std::ofstream(program + "/migravabatch") << "v2";
    // Writing v2 moved the modification time to now, which would make the program newer than its
    // copy. The old time is put back so that only the content differs, and the copy must stay at
    // v1.
    age(program + "/migravabatch", 1000000);
    ASSERT_TRUE(CopyBatchProgram(program, output));
    EXPECT_EQ(ReadAll(output + "/MigravaBatch"), "v1");
    // The program folder's copy became newer: copied again.
    age(output + "/MigravaBatch", 900000);
    // The copy now has the time 900000 and the program 1000000, so the program is newer and v2
    // replaces v1.
    ASSERT_TRUE(CopyBatchProgram(program, output));
    EXPECT_EQ(ReadAll(output + "/MigravaBatch"), "v2");
}

// Golden scripts of the batch-program and NonStop targets, both forms, CLEAN and FAST.
TEST_F(OtherTargetsTest, ScriptsMatchTheirGoldensAndPassTheChecks)
{
    struct Case
    {
        int target;
        ScriptForm form;
        int sequence;
        const char* golden;
    };
    // Teradata is covered in the command-file form only, and the Neoview goldens belong to two
    // target numbers, 19 and 25. A new row needs its golden files first; a run with
    // MV_UPDATE_GOLDENS set writes them.
    const Case cases[] = {
        {11, ScriptForm::Shell, kClean, "ansi_clean.sh"},
        {11, ScriptForm::Batch, kFast, "ansi_fast.bat"},
        {12, ScriptForm::Shell, kFast, "access_fast.sh"},
        {12, ScriptForm::Batch, kClean, "access_clean.bat"},
        {5, ScriptForm::Shell, kClean, "pervasive_clean.sh"},
        {5, ScriptForm::Batch, kFast, "pervasive_fast.bat"},
        {24, ScriptForm::Shell, kFast, "hpnonstop_fast.sh"},
        {24, ScriptForm::Batch, kClean, "hpnonstop_clean.bat"},
        {27, ScriptForm::Batch, kClean, "teradata_clean.bat"},
        {27, ScriptForm::Batch, kFast, "teradata_fast.bat"},
        {30, ScriptForm::Shell, kClean, "saphana_clean.sh"},
        {30, ScriptForm::Batch, kFast, "saphana_fast.bat"},
        {19, ScriptForm::Shell, kFast, "neoview_fast.sh"},
        {25, ScriptForm::Batch, kClean, "neoview_clean.bat"},
        {14, ScriptForm::Shell, kClean, "solid_clean.sh"},
        {14, ScriptForm::Batch, kFast, "solid_fast.bat"},
        {13, ScriptForm::Shell, kFast, "ants_fast.sh"},
        {13, ScriptForm::Batch, kClean, "ants_clean.bat"},
    };
    for (const Case& c : cases)
    {
        // The writer is shared by all turns of the loop, so each field that depends on the case is
        // set again here. A value set for one target only would leak into the following rows.
        writer.targetId = c.target;
        writer.form = c.form;
        // Pervasive yields load commands only for format 6, so with format 0 its goldens would
        // show no load.
        writer.outputFormat = c.target == 5 ? 6 : 0;
        writer.statementDelimiter = c.target == 5 ? "#" : ";";
        writer.outSchema = c.target == 24 ? "SALES" : "";
        writer.dataDir = c.form == ScriptForm::Shell ? "/pvsw/data" : "C:\\pvsw\\data";
        writer.serverName = "tdsrv";
        writer.columns = {Column("ID", "INTEGER", 10), Column("NAME", "VARCHAR", 40)};
        writer.importDir = c.form == ScriptForm::Shell ? "/data/in" : "C:\\data\\in";
        table.sequence = c.sequence;
        std::vector<GeneratedFile> files;
        const std::string text = Write(&files);
        ExpectGolden(c.golden, text);
        // The golden name joins the script's golden and the generated file's name, as in
        // solid_clean.sh.orders.ctr. This keeps apart files that have the same name for several
        // targets.
        for (const GeneratedFile& file : files)
            ExpectGolden(std::string(c.golden) + "." + file.name, file.text);
        if (c.form == ScriptForm::Shell)
            ExpectShellClean(folder + "/orders.sh");
        else
            EXPECT_EQ(batchcheck::Check(text), "") << c.golden;
    }
}

TEST(Teradata, UsingDeclaresEachColumnsOwnLength)
{
    // CHAR and VARCHAR keep their length, and other types get two characters more: INTEGER 10
    // gives 12. The type is compared by case, so "varchar" 5 counts as another type and gives 7. A
    // length of 0 becomes 255, and 70000 is cut to the limit of 64000.
    const std::pair<LoadColumn, std::string> cases[] = {
        {Column("A", "CHAR", 300), "VARCHAR (300)"},    {Column("B", "VARCHAR", 12), "VARCHAR (12)"},
        {Column("C", "INTEGER", 10), "VARCHAR (12)"},   {Column("D", "varchar", 5), "VARCHAR (7)"},
        {Column("E", "TIMESTAMP", 0), "VARCHAR (255)"}, {Column("F", "text", 70000), "VARCHAR (64000)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeradataUsingType(c.first), c.second) << c.first.name;
}

TEST(Teradata, BteqFilesLoadEveryPartAndRunBetweenLogonAndLogoff)
{
    WriterSettings s;
    s.targetId = 27;
    s.form = ScriptForm::Batch;
    s.serverName = "tdsrv";
    s.user = "td&user";
    s.database = "db";
    s.tableName = "SALES.ORDERS";
    s.columnDelimiter = "|";
    s.dataFiles = {"o.txt", "o2.txt", "o3.txt"};
    s.conflictFiles = {"o_del.txt"};
    s.columns = {Column("ID", "INTEGER", 10), Column("NAME", "VARCHAR", 40)};
    s.tableHasConstraints = true;
    // The folder is given with and without its trailing backslash, and both have to lead to the
    // same program path.
    for (const char* folder : {"C:\\td\\bin\\", "C:\\td\\bin"})
    {
        s.toolFolder = folder;
        std::vector<GeneratedFile> files;
        const ToolText text = TeradataDDL(s, "o", "_ddl", files);
        ASSERT_EQ(text.commands.size(), 1u);
        // The logon line is piped to bteq ahead of the file, so the password stands in no file.
        // With /v:on the !name! form is expanded only after cmd has parsed the line, so special
        // characters in the password are not taken as syntax. The & in the user name is escaped as
        // ^& because it would otherwise split the command.
        EXPECT_EQ(text.commands[0].command,
                  "cmd /d /v:on /c \"echo(.logon tdsrv/td^&user,!MIGRAVA_TERADATA_PWD!;& "
                  "type o_ddl.bteq\" | \"C:\\td\\bin\\bteq.exe\"");
        ASSERT_EQ(files.size(), 1u);
        const std::string& bteq = files[0].text;
        EXPECT_EQ(bteq.rfind("DATABASE db;\n.run FILE=o_ddl.sql;\n", 0), 0u);
        // The text ".logoff;" and its line break are 9 characters, so this checks the very end of
        // the file.
        EXPECT_EQ(bteq.substr(bteq.size() - 9), ".logoff;\n");
        size_t imports = 0;
        // The first search includes the column delimiter, and the later ones look only for the
        // next .import. Three data files and one conflict file make four.
        for (size_t at = bteq.find(".import VARTEXT '|' FILE = "); at != std::string::npos;
             at = bteq.find(".import", at + 1))
            ++imports;
        EXPECT_EQ(imports, 4u);
        // The table name is written in lower case while the column names keep theirs, and the
        // values are numbered by column position.
        EXPECT_NE(bteq.find("INSERT INTO sales.orders (\n\tID,\n\tNAME\n)\n\nvalues(:col1, :col2);"),
                  std::string::npos);
        EXPECT_NE(bteq.find(".run FILE=o_cns.sql;"), std::string::npos);
        // Only tableHasConstraints was set, so the constraint file is run and no index file is
        // named.
        EXPECT_EQ(bteq.find("o_idx.sql"), std::string::npos);
    }
    // FAST runs the table file its step names; without EXPORT_DATA only the DDL is run.
    s.exportData = false;
    EXPECT_EQ(TeradataBteqText(s, "o", "_tab"), "DATABASE db;\n.run FILE=o_tab.sql;\n.logoff;\n");
    s.sequence = kReady;
    s.exportData = true;
    // In the kReady sequence the DDL step no longer carries the load, even with exportData set;
    // TeradataLoad puts it into its own file, o_imp.bteq, which starts its imports without running
    // any SQL file first.
    EXPECT_EQ(TeradataBteqText(s, "o", "_ddl"), "DATABASE db;\n.run FILE=o_ddl.sql;\n.logoff;\n");
    std::vector<GeneratedFile> files;
    EXPECT_EQ(TeradataLoad(s, "o", files).commands.at(0).step, "o_imp.bteq");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].text.rfind("DATABASE db;\n\n\n.import", 0), 0u);
    // Without the columns the script says the data is not loaded.
    s.columns.clear();
    // Emptied so that the next check sees only what this call adds.
    files.clear();
    const ToolText none = TeradataLoad(s, "o", files);
    EXPECT_TRUE(none.commands.empty() && files.empty());
    EXPECT_EQ(none.note, "echo Warning: the data of o is not loaded: its columns are not known\n");
    EXPECT_EQ(TeradataBteqText(s, "o", "_idx"), "DATABASE db;\n.run FILE=o_idx.sql;\n.logoff;\n");
}

TEST(Teradata, ObjectsAreCompiledOrRunAndTheirGotoFindsItsLabel)
{
    WriterSettings s;
    s.targetId = 27;
    s.form = ScriptForm::Batch;
    s.database = "db";
    // Kinds 6, 7 and 9 go through .compile, while kind 2 is run as plain SQL. The rest of the file
    // is the same for both.
    const std::pair<int, const char*> cases[] = {
        {6, ".compile"}, {7, ".compile"}, {9, ".compile"}, {2, ".run"}};
    for (const auto& c : cases)
    {
        ObjectScriptSettings object;
        object.fileName = "p1";
        object.kind = c.first;
        object.kindText = "stored procedure";
        object.targetName = "Teradata";
        std::string text;
        std::vector<GeneratedFile> files;
        ASSERT_TRUE(BuildObjectScript(object, s, text, files));
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].name, "p1.bteq");
        EXPECT_EQ(files[0].text,
                  std::string("DATABASE db;\r\n\r\n") + c.second + " FILE=p1.sql;\r\n\r\n.logoff;\r\n");
        EXPECT_EQ(batchcheck::Check(text), "") << "p1.bat";
        // The label is made from kindText, with the blank turned into an underscore because a
        // command-file label cannot contain one.
        EXPECT_NE(text.find(":import_stored_procedure\r\n"), std::string::npos);
    }
}

TEST(NonStop, ImportNamesTheOutputSchemaAndEveryPart)
{
    WriterSettings s;
    s.targetId = 24;
    s.tableName = "dbo.ORDERS";
    s.outSchema = "SALES";
    s.importDir = "/imp";
    s.dataFiles = {"orders.txt", "orders2.txt"};
    s.conflictFiles = {"orders_del.txt"};
    std::vector<std::string> warnings;
    // The settings hold only a pointer, so the vector has to live as long as they are used for
    // calls.
    s.warnings = &warnings;
    const ToolText text = NonStopLoad(s, "orders");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("orders_del.txt holds the rows", 0), 0u);
    // Two data files give two commands. The conflict file gets none: its import appears in the
    // note as a commented line with a warning, so that the user decides about it.
    ASSERT_EQ(text.commands.size(), 2u);
    // The output schema replaces dbo, and the whole table name becomes lower case. Each part has
    // its own .err file, but the parts share one format file, orders.for.
    EXPECT_EQ(text.commands[1].command, "import sales.orders -I /imp/orders2.txt -E /imp/orders2.err -U "
                                        "/imp/orders.for -W DELIM -T 500 -L 1000");
    EXPECT_NE(text.note.find("\n# import sales.orders -I /imp/orders_del.txt"), std::string::npos);
    EXPECT_NE(text.note.find("\necho 'Warning: orders_del.txt"), std::string::npos);
    s.outSchema.clear();
    EXPECT_EQ(NonStopTableName(s), "dbo.orders");
    const ToolText ddl = NonStopDDL(s, "orders", "_tab");
    // mxci reads its commands from standard input, and printf puts each argument on a line of its
    // own. The closing exit ends the session.
    EXPECT_EQ(ddl.commands[0].command,
              "printf '%s\\n' 'log orders_tab.log clear;' 'obey orders_tab.sql;' 'exit;' | mxci");
}

TEST(Pervasive, OnlyMicroKernelFilesAreLoaded)
{
    WriterSettings s;
    s.targetId = 5;
    s.dataFiles = {"orders.txt"};
    s.dataDir = "/pvsw/data";
    // The temporary vector lives until the end of this full expression, so the reference is valid
    // for the whole call.
    EXPECT_TRUE(LoadCommands(s, *std::make_unique<std::vector<GeneratedFile>>()).commands.empty());
    s.outputFormat = 6;
    std::vector<GeneratedFile> files;
    const ToolText text = LoadCommands(s, files);
    ASSERT_EQ(text.commands.size(), 1u);
    // The target file takes the data file's name with .mkd in place of .txt, inside dataDir.
    EXPECT_EQ(text.commands[0].command, "butil -load orders.txt /pvsw/data/orders.mkd");
    EXPECT_EQ(text.description, "the Pervasive BUTIL utility\n\n");
}

TEST(SapHana, ConnectionOptionsAndImportFiles)
{
    struct Case
    {
        std::string host, port, instance, user;
        bool passwordGiven, useDelimiter;
        std::string expected;
    };
    // An option appears only when what it depends on is there. In the second row the host has no
    // port and the password has no user, so neither shows; in the third the port has no host. The
    // first row leaves out -c because useDelimiter is off, although a delimiter is set.
    const Case cases[] = {
        {"h1", "30015", "00", "U", true, false, "hdbsql -n h1:30015 -i 00 -u U -p \"$MIGRAVA_SAPHANA_PWD\""},
        {"h1", "", "", "", true, false, "hdbsql"},
        {"", "30015", "", "U", false, true, "hdbsql -u U -c GO"},
    };
    for (const Case& c : cases)
    {
        WriterSettings s;
        s.targetId = 30;
        s.host = c.host;
        s.port = c.port;
        s.instanceNumber = c.instance;
        s.user = c.user;
        s.passwordGiven = c.passwordGiven;
        s.useStatementDelimiter = c.useDelimiter;
        s.statementDelimiter = "GO";
        EXPECT_EQ(HanaCommand(s), c.expected);
    }
    WriterSettings s;
    s.targetId = 30;
    s.tableName = "dbo.ORDERS";
    s.dataFiles = {"ORDERS.csv", "ORDERS2.csv", "ORDERS3.csv"};
    s.conflictFiles = {"ORDERS_del.csv"};
    s.linePlaceholder = "__LDEL__\r\n";
    s.outSchema = "S";
    s.useStatementDelimiter = true;
    s.statementDelimiter = "GO";
    std::vector<GeneratedFile> files;
    const ToolText text = HanaLoad(s, files);
    ASSERT_EQ(text.commands.size(), 4u);
    EXPECT_EQ(text.commands[0].command, "hdbsql -c GO -I ./ORDERS.ldi");
    // Each of the four data files gets a pair, first the .ldi and then the .ctl, so the conflict
    // file's pair stands at 6 and 7.
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files[0].name, "ORDERS.ldi");
    EXPECT_EQ(files[0].text, "IMPORT FROM CONTROL FILE '/ORDERS.ctl'GO");
    EXPECT_EQ(files[1].text, "import data\ninto table S.ORDERS\nfrom 'ORDERS.csv'\n\trecord delimited by "
                             "'\\n'\n\tfield delimited by ','\n\toptionally enclosed by '\"'\nerror log "
                             "'ORDERS.err'");
    EXPECT_EQ(files[6].name, "ORDERS_del.ldi");
    // The placeholder ends in a carriage return and a line feed, but the control file shows only
    // the two characters \n after it.
    EXPECT_NE(files[7].text.find("record delimited by '__LDEL__\\n'"), std::string::npos);
    // The flag wins over the output schema, which is still "S" here.
    s.emptySchema = true;
    EXPECT_NE(HanaControlFileText(s, "ORDERS.csv", false).find("into table ORDERS\n"), std::string::npos);
}

// The Transporter's field and map lists name the same columns and its braces balance.
void ExpectControlFileSound(const std::string& text)
{
    int depth = 0;
    for (char c : text)
    {
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        // Checked after each character, so a closing brace that comes before its opening one fails
        // even if the totals match.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    const size_t fields = text.find("\tdataformat1 delimited");
    const size_t maps = text.find("\tmap1 from");
    // A missing list would make the searches below start from npos, so the helper stops here. The
    // return leaves only this helper; the calling test goes on.
    ASSERT_NE(fields, std::string::npos);
    ASSERT_NE(maps, std::string::npos);
    auto names = [&](size_t from)
    {
        // The list lies between the lines that hold one tab and a parenthesis; the 3 skips the
        // characters of the opening one. Each entry starts with two tabs and ends its name at a
        // blank: in "\t\tNAME varchar" the blank is at 6, so 6 - 2 = 4 characters give NAME.
        const size_t open = text.find("\t(\n", from), close = text.find("\t)\n", from);
        std::vector<std::string> list;
        std::istringstream lines(text.substr(open + 3, close - open - 3));
        for (std::string line; std::getline(lines, line);)
            list.push_back(line.substr(2, line.find(' ') - 2));
        return list;
    };
    EXPECT_EQ(names(fields), names(maps));
    // Two empty lists would also be equal, so the comparison above is not enough.
    EXPECT_FALSE(names(fields).empty());
}

TEST(Neoview, OneTransporterRunAndControlFilePerDataFile)
{
    WriterSettings s;
    s.targetId = 19;
    s.host = "nv1";
    s.user = "nvu";
    s.passwordGiven = true;
    s.tableName = "SALES.ORDERS";
    s.dataFiles = {"orders.txt", "orders2.txt", "orders3.txt"};
    s.conflictFiles = {"orders_del.txt"};
    s.linePlaceholder = "__LDEL__";
    s.columns = {Column("ID", "INTEGER", 10), Column("NAME", "VARCHAR(20)", 20)};
    std::vector<GeneratedFile> files;
    const ToolText text = NeoviewLoad(s, files);
    // Three data files and one conflict file, each with its own run and control file, in that
    // order.
    ASSERT_EQ(text.commands.size(), 4u);
    EXPECT_EQ(text.commands[3].command, "jtrans.sh -run ./orders_del.ctl");
    ASSERT_EQ(files.size(), 4u);
    for (const GeneratedFile& file : files)
    {
        ExpectControlFileSound(file.text);
        // passwordGiven is set, yet not even the option's name may reach a control file.
        EXPECT_EQ(file.text.find("password"), std::string::npos);
    }
    EXPECT_NE(files[0].text.find("records separated by <nl>"), std::string::npos);
    // The length in VARCHAR(20) is dropped from the type, and the last column has no comma before
    // the closing parenthesis.
    EXPECT_NE(files[0].text.find("\t\tNAME varchar\n\t)\n"), std::string::npos);
    EXPECT_NE(files[3].text.find("records separated by <__LDEL__>"), std::string::npos);
    EXPECT_NE(files[3].text.find("src1 file \"./orders_del.txt\""), std::string::npos);
    EXPECT_NE(
        files[0].text.find("tgt1 jdbc table NEO.SALES.ORDERS\n\t\t(\n\t\t\tsystem = \"nv1\",\n\t\t\tuser = "
                           "\"nvu\",\n\t\t\tdatasource"),
        std::string::npos);
    // A non-standard line delimiter is written as it is.
    s.lineDelimiterIsDefault = false;
    // The argument is a backslash and an n, two characters, and not a line break. It goes between
    // the angle brackets unchanged, instead of becoming <nl>.
    EXPECT_NE(NeoviewControlFileText(s, "orders.txt", "\\n").find("records separated by <\\n>"),
              std::string::npos);
    // Windows: no control files, each run names its data file.
    s.form = ScriptForm::Batch;
    files.clear();
    const ToolText windows = NeoviewLoad(s, files);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(windows.commands[1].command, "solload.exe -run orders2.txt");
    // No login: the tool and the file only.
    WriterSettings bare;
    bare.targetId = 25;
    EXPECT_EQ(NeoviewDDL(bare, "t", "_ddl", false).commands[0].command, "hpnvs.sh -s t_ddl.sql");
    EXPECT_EQ(NeoviewControlFileName("t.dat"), "t.dat.ctl");
}

TEST(Solid, CommandsAndOneControlFilePerDataFile)
{
    WriterSettings s;
    s.targetId = 14;
    s.database = "tcp 1964";
    s.user = "su";
    s.passwordGiven = true;
    // The database text contains a blank, so it is quoted to reach the tool as one argument.
    // Without a login the whole connection part is left out, as the next check shows.
    EXPECT_EQ(SolidDDL(s, "T", "_ddl", false).commands[0].command,
              "solsql -fT_ddl.sql -oT.log 'tcp 1964' su \"$MIGRAVA_SOLID_PWD\"");
    WriterSettings none;
    none.targetId = 14;
    EXPECT_EQ(SolidDDL(none, "T", "_ddl", false).commands[0].command, "solsql -fT_ddl.sql -oT.log");
    s.tableName = "SALES.T";
    s.importDir = "/imp";
    s.columnDelimiterText = "|";
    s.dataFiles = {"T.txt", "T2.txt"};
    s.conflictFiles = {"T_del.txt"};
    std::vector<GeneratedFile> files;
    const ToolText text = SolidLoad(s, files);
    ASSERT_EQ(text.commands.size(), 3u);
    EXPECT_EQ(text.commands[2].command, "solload 'tcp 1964' su \"$MIGRAVA_SOLID_PWD\" T_del.ctr");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].name, "T2.ctr");
    EXPECT_EQ(files[2].text,
              "LOAD DATA NOCNV INFILE '/imp/T_del.txt'\n INTO TABLE SALES.T\n FIELDS TERMINATED BY "
              "'|'\n OPTIONALLY ENCLOSED BY '\"' ESCAPED BY ''\n");
    // Format 2 uses a tab even though the column delimiter is still "|", and formats 1 and 4 write
    // no field clauses at all.
    const std::pair<int, std::string> formats[] = {
        {2, " FIELDS TERMINATED BY '\\t'\n OPTIONALLY ENCLOSED BY '\"' ESCAPED BY ''\n"}, {1, ""}, {4, ""}};
    for (const auto& f : formats)
    {
        s.outputFormat = f.first;
        EXPECT_EQ(SolidControlFileText(s, "T.txt"),
                  "LOAD DATA NOCNV INFILE '/imp/T.txt'\n INTO TABLE SALES.T\n" + f.second);
    }
    s.form = ScriptForm::Batch;
    s.importDir = "C:\\imp";
    // Backslashes are doubled in the control file, so C:\imp becomes C:\\imp there; the literal
    // here doubles them once more for C++.
    EXPECT_EQ(SolidControlFileText(s, "T.txt").rfind("LOAD DATA NOCNV INFILE 'C:\\\\imp\\\\T.txt'", 0), 0u);
    EXPECT_EQ(SolidControlFileName("T.csv"), "T.csv.ctr");
}

TEST(Ants, TerminatorPerKindToolSubfolderAndOneImpexpPerTable)
{
    WriterSettings s;
    s.targetId = 13;
    // Kinds 6 and 8 end their statements with GO, and the other two rows use a semicolon, which
    // has to be quoted because the shell would take it as the end of the command.
    const std::pair<int, std::string> kinds[] = {
        {8, " -t GO "}, {6, " -t GO "}, {2, " -t ';' "}, {-1, " -t ';' "}};
    for (const auto& k : kinds)
        EXPECT_NE(AntsDDL(s, "v", "", false, k.first).commands[0].command.find(k.second), std::string::npos)
            << k.first;
    EXPECT_EQ(AntsDDL(s, "v", "", false, 2).commands[0].command, "antscmd -t ';' -v -k -i v.sql -o v.log");
    // The folder is the root of the installation: each tool sits in a subfolder with its own name,
    // antscmd here and impexp below.
    s.toolFolder = "C:\\ants";
    s.form = ScriptForm::Batch;
    s.user = "au";
    s.passwordGiven = true;
    EXPECT_EQ(
        AntsDDL(s, "v", "", false, 8).commands[0].command,
        "\"C:\\ants\\antscmd\\antscmd.exe\" -u au -p \"%MIGRAVA_ANTS_PWD%\" -t GO -v -k -i v.sql -o v.log");
    s.form = ScriptForm::Shell;
    s.toolFolder = "/opt/ants";
    s.tableName = "SALES.T";
    s.dataFiles = {"T.csv", "T2.csv"};
    s.conflictFiles = {"T_del.csv"};
    std::vector<std::string> warnings;
    s.warnings = &warnings;
    const ToolText load = AntsLoad(s);
    // impexp is given the table and not a file, so one command covers the table. The second part
    // and the conflict file are left out, each with its own warning and a line in the note.
    EXPECT_EQ(warnings.size(), 2u);
    ASSERT_EQ(load.commands.size(), 1u);
    EXPECT_EQ(load.commands[0].command,
              "/opt/ants/impexp/impexp -u au -p \"$MIGRAVA_ANTS_PWD\" -K -C -D . -i SALES.T");
    EXPECT_NE(load.note.find("\n# /opt/ants/impexp/impexp"), std::string::npos);
    EXPECT_NE(load.note.find("T2.csv is not loaded"), std::string::npos);
    EXPECT_NE(load.note.find("T_del.csv is not loaded"), std::string::npos);
}
