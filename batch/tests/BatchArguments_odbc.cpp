// MigravaBatch's command line: the usage, each refused line with its message and exit code 255
// before any connection, the password refused on the command line, and the accepted forms.
#include "BatchTestSupport.h"

#include <sys/stat.h>

using namespace MvBatchTest;

namespace
{

// The tests compare this text whole behind the banner, so each blank, tab and line end counts.
// Adjacent literals join without a separator: "User " and "name" read "User name".
const char kUsage[] =
    "\n\nUsage: MigravaBatch.exe /D=DataSourceName [/U=UserName] /SF=SqlFile\n\t\t   [/STDEL=StDel]\n\t\t   "
    "[/LOG=LogFile]\n"
    "\n\nOptions can be specified in any order:\n\n\t/D      - Data source name (ODBC alias)\n\t/U      - "
    "User "
    "name\n\tMIGRAVA_PASSWORD - Password (environment variable)\n\t/SF     - SQL file\n"
    "\t/STDEL  - Statement termination string (default semicolon)\n\t/LOG    - Logging information file name "
    "(default migravabatch.log)\n\n"
    "\tMIGRAVA_PASSWORD=pwd MigravaBatch.exe /d=dsn /u=usr /sf=import.sql\n";

using BatchArgumentsTest = BatchFolderTest;

// The program gets no argument beyond its own name. Standard input is no terminal here, so a run
// that returns at all shows that no key was waited for.
TEST_F(BatchArgumentsTest, NoArgumentsPrintsTheUsageAndEndsWithoutWaiting)
{
    const BatchRun run = Run({});
    EXPECT_EQ(-1, run.exitCode);
    EXPECT_EQ(BannerLine() + kUsage, run.output);
}

// The opposite of the test above: with a terminal the program holds its output on screen until a
// key comes.
TEST_F(BatchArgumentsTest, UnderATerminalTheUsageWaitsForOneKey)
{
    // script(1) gives the program a pseudo-terminal; the key comes once the prompt shows.
    const std::string command = "(sleep 1; printf %%) | script -qec '" + kBatchProgram + "' /dev/null";
    // Run puts its program first, so env stands there and starts the shell. In script, -q drops
    // its own start and end messages, -e hands on the exit code of the program and -c names the
    // command.
    const BatchRun run = Run({"/bin/sh", "-c", command}, {}, "/usr/bin/env");
    EXPECT_EQ(-1, run.exitCode) << run.output;
    // The pseudo-terminal may turn a line end into CR LF, so the prompt is searched for and the
    // whole output is not compared.
    EXPECT_NE(std::string::npos, run.output.find("\nPress any key to continue...")) << run.output;
    // Neither the banner nor the usage holds a percent sign, so one in the output could only be
    // the echoed key.
    EXPECT_EQ(std::string::npos, run.output.find('%')) << "the key is not echoed: " << run.output;
}

TEST_F(BatchArgumentsTest, EachRefusedLineEndsWithItsMessageBeforeAnyConnection)
{
    Write("run.sql", "SELECT 1;");
    Write("twice.opt", "/SF=run.sql");
    Write("secret.opt", "/D=mv_sqlite /P=s3cr3tOpt /SF=run.sql");
    // A folder with a script's name exists as a path, yet must be refused like a missing file.
    std::filesystem::create_directory(m_folder / "folder.sql");
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // In the second case the options file adds an /SF to the one already on the command line,
    // which makes two. The /P cases cover both ways in: directly and through an options file.
    const Case cases[] = {
        {{"/X=1"}, "\n\nError: Parameter /X is unknown.\n"},
        {{"/SF=run.sql", "/OPT=twice.opt"}, "\n\nError: Parameter is defined more than once - /SF.\n"},
        {{"/OPT=missing.opt"}, "\n\nError: Cannot open options file - missing.opt.\n"},
        {{"/D=mv_sqlite"}, "\nSQL file not specified"},
        {{"/D=mv_sqlite", "/SF=missing.sql"}, "\nSQL file (missing.sql) not accessible"},
        {{"/D=mv_sqlite", "/SF=folder.sql"}, "\nSQL file (folder.sql) not accessible"},
        {{"/D=mv_sqlite", "/P=s3cr3tArg", "/SF=run.sql"},
         "\n\nError: Parameter /P is not accepted; set the password in MIGRAVA_PASSWORD.\n"},
        {{"/OPT=secret.opt"},
         "\n\nError: Parameter /P is not accepted; set the password in MIGRAVA_PASSWORD.\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args[0]);
        const BatchRun run = Run(c.args);
        EXPECT_EQ(-1, run.exitCode);
        // Equality over the whole output also proves that no "Connecting to" line was printed.
        EXPECT_EQ(BannerLine() + c.message, run.output);
        // The common start of both test passwords, s3cr3tArg and s3cr3tOpt, so one search covers
        // both cases.
        EXPECT_EQ(std::string::npos, run.output.find("s3cr3t"));
    }
}

TEST_F(BatchArgumentsTest, LowerCaseSwitchesAndAnOptionsFileWithoutLineEndRun)
{
    // Neither the statement nor the options file has an end mark: the last piece of each must
    // still count.
    Write("run.sql", "SELECT 1");
    Write("run.opt", "/D=mv_sqlite /SF=run.sql");
    // The text stops before the version number, which depends on the installed library.
    const std::string ran = "\n\nConnecting to mv_sqlite...Ok (SQLite ";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/d=mv_sqlite", "/sf=run.sql"}, std::vector<std::string>{"/OPT=run.opt"}})
    {
        SCOPED_TRACE(args[0]);
        const BatchRun run = Run(args);
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(ran)) << run.output;
        EXPECT_NE(std::string::npos,
                  run.output.find("\nExecuting SQL Statement SELECT...Ok\nDisconnected from "
                                  "mv_sqlite.\n"))
            << run.output;
    }
}

// The command forms the import scripts write, run by the shell as the scripts run them.
TEST_F(BatchArgumentsTest, TheImportScriptsCommandFormsParseAsMeant)
{
    // The commands below start ./MigravaBatch, so the program must lie in the test's working
    // folder.
    CopyProgram(kBatchProgram);
    Write("t_tab.sql", "SELECT 1#SELECT 2#");
    Write("t_load.sql", "SELECT 1$");
    const std::vector<std::pair<std::string, std::string>> password = {{"MIGRAVA_ODBC_PWD", "unused-pw"}};

    // The quotes keep # and $ from the shell. With # as the delimiter, "SELECT 1#SELECT 2#" gives
    // two statements, and nothing is reported for the empty rest after the last #.
    BatchRun run = Run({"/bin/sh", "-c",
                        "MIGRAVA_PASSWORD=\"$MIGRAVA_ODBC_PWD\" ./MigravaBatch /SF=t_tab.sql '/STDEL=#' /U=u "
                        "'/D=mv_sqlite'"},
                       password, "/usr/bin/env");
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos,
              run.output.find("\nExecuting t_tab.sql\nExecuting SQL Statement SELECT...Ok\n"
                              "Executing SQL Statement SELECT...Ok\nDisconnected"))
        << run.output;

    // Without /D the empty data source name goes to the driver manager, which refuses it.
    run = Run({"/bin/sh", "-c", "./MigravaBatch /SF=t_load.sql '/STDEL=$'"}, {}, "/usr/bin/env");
    EXPECT_EQ(-1, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("\n\nConnecting to ...Failed\n\nError: ")) << run.output;
    // Not even the "Executing t_load.sql" line may appear: a failed connection ends the run before
    // the script's turn.
    EXPECT_EQ(std::string::npos, run.output.find("Executing")) << run.output;
}

} // namespace
