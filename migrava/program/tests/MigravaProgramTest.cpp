// The program as a user runs it without a database: usage, command-line errors, log and trace
// names, a program folder without the session library, and the files a script run copies.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "MVNamedEvent.h"
#include "Migrava.h"
#include "ProgramRunner.h"
#include "RunningProgram.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;

namespace
{

const std::string kProgram = MV_BIN_DIR "/Migrava";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("mv_program_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    MvMigravaTest::ProgramResult Run(const std::vector<std::string>& args,
                                     const std::string& program = kProgram)
    {
        return RunProgram(program, m_folder, args, {"HOME=" + m_folder.string()});
    }

    // A copy of the program in a folder of its own, without the session library beside it.
    std::string LoneProgram()
    {
        const std::filesystem::path folder = m_folder / "bin";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(kProgram, folder / "Migrava");
        return (folder / "Migrava").string();
    }

    std::filesystem::path m_folder;
};

// The usage text as the program prints it, checked line by line against the saved text.
void ExpectUsage(const std::string& output)
{
    const std::vector<std::string> expected = Lines(ReadWhole(MV_TEST_DIR "/tests/fixtures/usage.txt"));
    ASSERT_FALSE(expected.empty()) << "the saved usage text is missing";
    const std::vector<std::string> got = Lines(output);
    size_t start = 0;
    while (start < got.size() && got[start].rfind("Usage: Migrava ", 0) != 0)
        ++start;
    ASSERT_LT(start, got.size()) << output;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_LT(start + i, got.size()) << "usage ends early at expected line " << i;
        EXPECT_EQ(expected[i], got[start + i]) << "usage line " << i;
    }
    EXPECT_TRUE(start + expected.size() == got.size() || got[start + expected.size()].empty())
        << "usage goes on past the saved text: " << got[start + expected.size()];
}

TEST_F(ProgramTest, NoArgumentsPrintsUsageAndWaitsForAKey)
{
    for (const std::string& program : {kProgram, LoneProgram()})
    {
        const auto result = Run({}, program);
        EXPECT_EQ(255, result.exitCode);
        EXPECT_EQ(0u, result.output.find("\nMigrava Brevant "));
        ExpectUsage(result.output);
        const std::string prompt = "\nPress any key to continue...";
        EXPECT_EQ(result.output.size() - prompt.size(), result.output.rfind(prompt));
        const std::string log = ReadWhole(m_folder / "migrava.log");
        EXPECT_EQ(0u, log.find("Migrava Brevant ")) << log;
        EXPECT_NE(std::string::npos, log.find("\n\nCommand Prompt:"));
        EXPECT_NE(std::string::npos, log.find("\n\nProject file path: none\n"));
    }
}

TEST_F(ProgramTest, HelpPrintsUsageWithoutWaiting)
{
    for (const std::string& program : {kProgram, LoneProgram()})
    {
        const auto result = Run({"/HELP"}, program);
        EXPECT_EQ(255, result.exitCode);
        ExpectUsage(result.output);
        EXPECT_EQ(std::string::npos, result.output.find("Press any key"));
        EXPECT_NE(std::string::npos, ReadWhole(m_folder / "migrava.log").find("Command Prompt: /HELP"));
    }
}

TEST_F(ProgramTest, MissingSessionLibraryIsReported)
{
    const auto result = Run({"/D=x"}, LoneProgram());
    EXPECT_EQ(255, result.exitCode);
    EXPECT_NE(std::string::npos,
              result.output.find("Database manager library mvdbodbc.dll couldn't be loaded."))
        << result.output;
}

struct BadCommandLine
{
    std::vector<std::string> args;
    std::string line; // the rest of the banner's line, or the line after it
    const char* ini;  // migrava.ini's text
};

// Each bad input ends the run before it connects, with exit 255 and one line on the console and
// in the log: the parser's texts as they are, the others naming the value or path and the cause.
TEST_F(ProgramTest, BadInputsEndWithOneLineBeforeAnyConnection)
{
    const std::string folder = m_folder.string();
    std::ofstream(m_folder / "file.txt") << "x";
    std::ofstream(m_folder / "bad.xml") << "<project><unclosed>";
    // The usage's target values a run knows (RDL is listed but names no product here).
    const std::string targets = GetKnownTargetNames(
        [](const char* name)
        { return std::strcmp(name, "RDL") != 0 && std::strcmp(name, "EnterpriseDBPPSS") != 0; });
    ASSERT_EQ(0u, targets.find("Access, Advantage, ANSI, ANTS, ASPNET, CPP, C#, DB2, SAP HANA, "));
    const BadCommandLine cases[] = {
        {{"/d=x", "/D=y"}, "Parameter is defined more than once - /D.", ""},
        {{"/D=x", "/NOSUCH"}, "Parameter /NOSUCH is unknown.", ""},
        {{"/D=x", "/?"}, "Parameter /? is unknown.", ""},
        {{"/D="}, "Command line parsing error.", ""},
        {{"/SOURCE=Oracel"}, "Wrong source database/application type is specified", ""},
        {{"/D=FIXED"}, "Invalid args", ""},
        {{"/D=x", "/TARGET=Oracel"}, "Unknown value 'Oracel' for /TARGET; known: " + targets, ""},
        {{"/D=x", "/TARGET=Java\\Oracel"}, "Unknown value 'Java\\Oracel' for /TARGET; known: " + targets, ""},
        {{"/D=x"},
         "Unknown value 'Postgres' for [common] target; known: " + targets,
         "[common]\ntarget=Postgres\n"},
        {{"/D=x", "/MIGS=Quick"},
         "Unknown value 'Quick' for /MIGS; known: Clean, Fast, Ready, Replication",
         ""},
        {{"/D=x", "/OF=CVS"},
         "Unknown value 'CVS' for /OF; known: CSV, FIX, TAB, AUTO, INS, XML, BTR, IXF",
         ""},
        {{"/D=x"},
         "Unknown value 'cvs' for [common] outformat; known: CSV, FIX, TAB, AUTO, INS, XML, BTR, IXF",
         "[common]\noutformat=cvs\n"},
        {{"/D=x", "/IMPS=Linux"}, "Unknown value 'Linux' for /IMPS; known: UNIX, Windows", ""},
        {{"/D=x"},
         "Unknown value 'windows-1251' for [common] ansi_codepage; known: a code-page number, UTF-8",
         "[common]\nansi_codepage=windows-1251\n"},
        {{"/D=x", "/R=ten"}, "Unknown value 'ten' for /R; known: a number of rows above 0", ""},
        {{"/D=x", "/R=0"}, "Unknown value '0' for /R; known: a number of rows above 0", ""},
        {{"/D=x", "/CNROWS=-5"}, "Unknown value '-5' for /CNROWS; known: a number of rows, -1 for all", ""},
        {{"/D=x", "/CNROWS=1e3"}, "Unknown value '1e3' for /CNROWS; known: a number of rows, -1 for all", ""},
        {{"/D=x", "/SF=missing.sql"},
         "Open file containing query - missing.sql - OS Error: 2 - No such file or directory",
         ""},
        {{"/D=x", "/DIR=file.txt/out"},
         "Creating the output folder - file.txt/out/ - OS Error: 20 - Not a directory",
         ""},
        {{"/D=x", "/LOG=none/run.log"},
         "Creating log file - none/run.log - OS Error: 2 - No such file or directory",
         ""},
        {{"/D=x", "/PRJF=missing.xml"},
         "Opening project file - " + folder + "/missing.xml - OS Error: 2 - No such file or directory",
         ""},
        {{"/D=x", "/PRJF=bad.xml"},
         "Loading project file - " + folder + "/bad.xml - not a well-formed XML document",
         ""},
        // Bytes no name of a UTF-8 run holds would select nothing without a word.
        {{"/D=x", "/T=ab\xFF\xFE%"},
         "The /T pattern \"ab\\xFF\\xFE%\" is not UTF-8 text: no object name can match it.",
         ""},
        {{"/D=x", "/O=\xC3"}, "The /O pattern \"\\xC3\" is not UTF-8 text: no object name can match it.", ""},
        // Logins longer than a connection carries: the length is named, never the text.
        {{"/D=x", "/U=" + std::string(2048, 'u')},
         "The user name (/U) is 2048 bytes long: a connection carries at most 256.",
         ""},
        {{"/D=x", "/U=u", "/P=" + std::string(2100, 'p')},
         "The password is 2100 bytes long: a connection carries at most 1024.",
         ""},
    };
    const std::string banner = "\n" + GetProgramBanner() + " - " + GetProgramDescription();
    for (const BadCommandLine& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::ofstream(m_folder / "migrava.ini") << c.ini;
        std::filesystem::remove(m_folder / "migrava.log");
        const auto result = Run(c.args);
        EXPECT_EQ(255, result.exitCode);
        ASSERT_EQ(0u, result.output.find(banner)) << result.output;
        const size_t start = banner.size() + (result.output.compare(banner.size(), 1, "\n") == 0 ? 1 : 0);
        EXPECT_EQ(c.line, result.output.substr(start, result.output.find('\n', start) - start))
            << result.output;
        EXPECT_EQ(std::string::npos, result.output.find("Connecting to")) << result.output;
        EXPECT_EQ(std::string::npos, result.output.find("Database manager library")) << result.output;
        if (c.line.rfind("Creating", 0) == 0)
            continue; // no log file to look in
        const std::string log = ReadWhole(m_folder / "migrava.log");
        const size_t header = log.find("\nIni file path: ");
        ASSERT_NE(std::string::npos, header) << log;
        EXPECT_NE(std::string::npos, log.find(c.line, header)) << log;
    }
}

TEST_F(ProgramTest, LogAndTraceNames)
{
    struct Case
    {
        const char* log;
        const char* trace;
    };
    for (const Case& c : {Case{"run.txt", "run.txt.trc"}, Case{"a.log.log", "a.trc.trc"}})
    {
        const auto result = Run({"/D=FIXED", std::string("/LOG=") + c.log, "/TRACE", "/DIR=out"});
        EXPECT_EQ(255, result.exitCode);
        EXPECT_TRUE(std::filesystem::exists(m_folder / "out" / c.log)) << c.log;
        const std::string trace = ReadWhole(m_folder / "out" / c.trace);
        EXPECT_NE(std::string::npos, trace.find("Command Prompt:")) << c.trace;
        EXPECT_NE(std::string::npos, trace.find("Invalid args")) << c.trace;
    }
    Run({"/D=FIXED", "/DIR=plain"});
    EXPECT_TRUE(std::filesystem::exists(m_folder / "plain" / "migrava.log"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "plain" / "migrava.trc"));
}

TEST_F(ProgramTest, FixedRunListsEveryScriptFileOfTheTree)
{
    for (const char* file : {"src/base.sql", "src/sub/base.sql", "src/x.sql"})
    {
        std::filesystem::create_directories((m_folder / file).parent_path());
        std::ofstream(m_folder / file) << "select 1;";
    }
    const auto result = Run({"/D=FIXED", "/SOURCE=MSSQL", "/TARGET=PostgreSQL",
                             "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"});
    EXPECT_NE(std::string::npos, result.output.find("Reading file list...(3 files) OK")) << result.output;
    const std::string log = ReadWhole(m_folder / "out" / "migrava.log");
    EXPECT_NE(std::string::npos, log.find("Ok (3 files, ")) << log;
}

// With the ANSI code page set, a script that is not UTF-8 is read in that page; one in UTF-8, with
// or without its mark, is read as UTF-8 all the same.
TEST_F(ProgramTest, AScriptInTheAnsiCodePageConvertsToItsText)
{
    const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
                                 "\xD0\xBC\xD0\xB8\xD1\x80";
    const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0";
    const struct
    {
        const char* file;
        std::string bytes;
    } files[] = {{"src/ansi.sql", "CREATE VIEW privet_v AS SELECT '" + cp1251 + "' AS greeting;\n"},
                 {"src/utf8.sql", "CREATE VIEW mir_v AS SELECT '" + cyrillic + "' AS greeting;\n"},
                 {"src/marked.sql", "\xEF\xBB\xBF"
                                    "CREATE VIEW m_v AS SELECT '" +
                                        cyrillic + "' AS g;\n"}};
    std::filesystem::create_directories(m_folder / "src");
    for (const auto& file : files)
        std::ofstream(m_folder / file.file, std::ios::binary) << file.bytes;
    std::ofstream(m_folder / "migrava.ini") << "[common]\nansi_codepage=1251\n";
    const auto result = Run({"/D=FIXED", "/SOURCE=PostgreSQL", "/TARGET=MySQL",
                             "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"});
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Total: 3 script(s), 3 Ok, 0 Failed")) << result.output;
    for (const char* name : {"ansi.sql", "utf8.sql", "marked.sql"})
    {
        const std::string converted = ReadWhole(m_folder / "out" / name);
        EXPECT_NE(std::string::npos, converted.find("'" + cyrillic + "'")) << name << ": " << converted;
        EXPECT_EQ(std::string::npos, converted.find(cp1251)) << name;
    }
}

// A script that cannot be carried through the run fails by its place, and the run's other scripts
// convert: bytes that are not UTF-8 under the default code page, and a character the code page of
// the output lacks. A Latin-1 script under code page 1252 converts with its letters.
TEST_F(ProgramTest, AScriptTheCodePageCannotCarryFailsByLineAndColumn)
{
    const std::string latin1 = "CREATE VIEW cafe_v AS\nSELECT 'caf\xE9' AS c;\n";
    const std::string cyrillic = "CREATE VIEW mir_v AS\nSELECT '\xD0\x9C\xD0\xB8\xD1\x80' AS m;\n";
    const struct
    {
        const char* page; // the INI's ansi_codepage, none for the default
        std::string bytes;
        const char* failure; // empty when the script converts
        std::string converted;
    } cases[] = {
        {nullptr, latin1,
         "(line 2, column 12: the byte 0xE9, which is not UTF-8; [common] ansi_codepage names the code page "
         "of a script that is not UTF-8).",
         ""},
        {"1252", latin1, "", "'caf\xC3\xA9'"},
        {"1252", cyrillic, "(line 2, column 9: \"\xD0\x9C\" (U+041C), which CP1252 lacks).", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes + (c.page ? c.page : ""));
        std::filesystem::remove_all(m_folder / "src");
        std::filesystem::remove_all(m_folder / "out");
        std::filesystem::create_directories(m_folder / "src");
        std::ofstream(m_folder / "src/plain.sql") << "CREATE VIEW plain_v AS SELECT 1 AS a;\n";
        std::ofstream(m_folder / "src/coded.sql", std::ios::binary) << c.bytes;
        std::ofstream(m_folder / "migrava.ini")
            << (c.page ? std::string("[common]\nansi_codepage=") + c.page + "\n" : std::string());
        const auto result = Run({"/D=FIXED", "/SOURCE=PostgreSQL", "/TARGET=MySQL",
                                 "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"});
        const std::string plain = ReadWhole(m_folder / "out" / "plain.sql");
        EXPECT_NE(std::string::npos, plain.find("plain_v")) << plain;
        if (*c.failure != '\0')
        {
            EXPECT_EQ(255, result.exitCode) << result.output;
            EXPECT_NE(std::string::npos,
                      result.output.find(std::string("ERROR: script body is not available ") + c.failure))
                << result.output;
            EXPECT_NE(std::string::npos, result.output.find("Total: 2 script(s), 1 Ok, 1 Failed"))
                << result.output;
            EXPECT_EQ(std::string::npos, ReadWhole(m_folder / "out" / "coded.sql").find('?'));
            continue;
        }
        EXPECT_EQ(0, result.exitCode) << result.output;
        const std::string converted = ReadWhole(m_folder / "out" / "coded.sql");
        EXPECT_NE(std::string::npos, converted.find(c.converted)) << converted;
    }
}

// A run killed before its end leaves its shared memory section: the next run removes the sections
// of ended runs and leaves those of live ones.
TEST_F(ProgramTest, ARunRemovesTheSharedMemoryOfEndedRuns)
{
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(ended, waitpid(ended, nullptr, 0));
    const std::string dead = "MigravaSharedMemory" + std::to_string(ended) + "_0badf00d";
    const std::string live = "MigravaSharedMemory" + std::to_string(getpid()) + "_0badf00d";
    const std::string other = "MigravaSharedMemoryX" + std::to_string(ended) + "_0badf00d";
    for (const std::string& name : {dead, live, other})
    {
        const int fd = shm_open(("/" + name).c_str(), O_CREAT | O_RDWR, 0600);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    const auto result = Run({"/HELP"});
    EXPECT_EQ(255, result.exitCode) << result.output;
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/" + dead));
    EXPECT_TRUE(std::filesystem::exists("/dev/shm/" + live));
    EXPECT_TRUE(std::filesystem::exists("/dev/shm/" + other));
    shm_unlink(("/" + live).c_str());
    shm_unlink(("/" + other).c_str());
    shm_unlink(("/" + dead).c_str());
}

// A script the parser cannot read fails the run, and its file says it was not converted.
TEST_F(ProgramTest, AScriptTheParserCannotReadFailsTheRun)
{
    std::filesystem::create_directories(m_folder / "src");
    std::ofstream(m_folder / "src/bad.sql") << "CREATE FUNCTION ((( garbage $$ not sql at all\n";
    const auto result = Run({"/D=FIXED", "/SOURCE=PostgreSQL", "/TARGET=MySQL",
                             "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"});
    EXPECT_EQ(255, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Total: 1 script(s), 0 Ok, 1 Failed")) << result.output;
    EXPECT_EQ(0u, ReadWhole(m_folder / "out" / "bad.sql").find("/* Migrava: not converted ("));
}

// A routine of 5,000 nested IF blocks recurses deeper in the stylesheets than a default stack
// holds: the object fails with the translator's error, the run ends by itself and fails.
TEST_F(ProgramTest, DeeplyNestedCodeFailsItsObjectWithoutACrash)
{
    std::filesystem::create_directories(m_folder / "src");
    std::string body;
    for (int i = 0; i < 5000; ++i)
        body += "IF a > " + std::to_string(i) + " THEN\n";
    body += "a := a + 1;\n";
    for (int i = 0; i < 5000; ++i)
        body += "END IF;\n";
    std::ofstream(m_folder / "src/deep.sql")
        << "CREATE FUNCTION f_deep(a integer) RETURNS integer AS $$\nBEGIN\n"
        << body << "RETURN a;\nEND $$ LANGUAGE plpgsql;\n";
    const auto result = Run({"/D=FIXED", "/SOURCE=PostgreSQL", "/TARGET=MySQL",
                             "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"});
    EXPECT_EQ(255, result.exitCode) << result.output.substr(0, 3000);
    EXPECT_NE(std::string::npos, result.output.find("Error Translator: Transform "))
        << result.output.substr(0, 3000);
    EXPECT_NE(std::string::npos, result.output.find("Total: 1 script(s), 0 Ok, 1 Failed")) << result.output;
    EXPECT_EQ(
        0u, ReadWhole(m_folder / "out" / "deep.sql").find("/* Migrava: not converted (conversion failed): "));
}

// A script with nothing to read fails, in the exit code and in the summary alike.
TEST_F(ProgramTest, AnEmptyScriptCountsAsFailed)
{
    std::filesystem::create_directories(m_folder / "src");
    std::ofstream(m_folder / "src/a.sql") << "select 1;";
    std::ofstream(m_folder / "src/empty.sql");
    const auto result = Run({"/D=FIXED", "/SOURCE=PostgreSQL", "/TARGET=MySQL",
                             "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"});
    EXPECT_EQ(255, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("body is not available (empty)")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Total: 2 script(s), 1 Ok, 1 Failed")) << result.output;
}

// A script whose output cannot be written fails the run; /ERRFILE lists its file and leaves the
// exit code as it is, and an error file that cannot be created fails the run.
TEST_F(ProgramTest, AFailedScriptFailsTheRunAndTheErrorFileListsIt)
{
    for (const char* file : {"src/a.sql", "src/b.sql"})
    {
        std::filesystem::create_directories((m_folder / file).parent_path());
        std::ofstream(m_folder / file) << "select 1;";
    }
    const std::vector<std::string> args = {"/D=FIXED", "/SOURCE=MSSQL", "/TARGET=PostgreSQL",
                                           "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"};
    auto with = [&args](const std::string& extra)
    {
        std::vector<std::string> all = args;
        all.push_back(extra);
        return all;
    };
    auto clean = Run(with("/ERRFILE=clean.txt"));
    EXPECT_EQ(0, clean.exitCode) << clean.output;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "clean.txt"));
    EXPECT_EQ("", ReadWhole(m_folder / "clean.txt"));

    auto noFile = Run(with("/ERRFILE=none/errors.txt"));
    EXPECT_EQ(255, noFile.exitCode) << noFile.output;
    EXPECT_NE(std::string::npos, noFile.output.find("Creating Error list file\nOS Error: 2 - "))
        << noFile.output;

    std::filesystem::remove_all(m_folder / "out");
    std::filesystem::create_directories(m_folder / "out" / "b.sql");
    for (const bool errorFile : {false, true})
    {
        const auto failed = Run(errorFile ? with("/ERRFILE=errors.txt") : args);
        EXPECT_EQ(255, failed.exitCode) << failed.output;
        EXPECT_NE(std::string::npos, failed.output.find("Total: 2 script(s), 1 Ok, 1 Failed"))
            << failed.output;
        if (errorFile)
        {
            EXPECT_EQ("out/b.sql\n", ReadWhole(m_folder / "errors.txt"));
        }
    }
}

// The children of a process with the given program name.
std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name)
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = MvMigravaTest::ReadProcFile("/proc/" + pid + "/stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos ||
            stat.substr(open + 1, close - open - 1) != name)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && state != "Z")
            children.push_back(static_cast<pid_t>(std::stol(pid)));
    }
    return children;
}

// `count` one-line scripts s000.sql ... in `folder`/src.
void WriteScripts(const std::filesystem::path& folder, int count)
{
    std::filesystem::create_directories(folder / "src");
    for (int i = 0; i < count; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "s%03d.sql", i);
        std::ofstream(folder / "src" / name) << "select a" << i << " from t;";
    }
}

struct HostSignalRun
{
    pid_t host = 0; // the host that got the signal
    Mve::MVProcessStatus status;
    std::string output;
};

// A MULTIPROCESSING run over the scripts of `folder`/src whose converter host gets `signal` when
// the run reaches `marker`.
HostSignalRun RunAndSignalTheHost(const std::filesystem::path& folder, const std::string& marker, int signal)
{
    MvMigravaTest::RunningProgram run;
    run.Start({kProgram, "/D=FIXED", "/SOURCE=MSSQL", "/TARGET=PostgreSQL",
               "/F=" + (folder / "src").string() + "/*.*", "/DIR=out"},
              folder.string());
    HostSignalRun result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (std::chrono::steady_clock::now() < deadline)
    {
        const std::string output = run.Output();
        if (output.find("\nTotal: ") != std::string::npos)
            break;
        if (result.host == 0 && output.find(marker) != std::string::npos)
        {
            for (const pid_t host : ChildrenNamed(run.GetPid(), "MigravaHost"))
            {
                result.host = host;
                kill(host, signal);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.status = run.Finish(std::chrono::seconds(120));
    result.output = run.Output();
    return result;
}

std::string Tail(const std::string& text)
{
    return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
}

// With MULTIPROCESSING the host killed in the middle of 90 scripts fails only the script it was
// converting; the next one starts a new host, CONVERTER_PROCESS_LIMIT replaces it every 30, and
// the run exits non-zero.
TEST_F(ProgramTest, AKilledConverterHostFailsOnlyItsScript)
{
    WriteScripts(m_folder, 90);
    std::ofstream(m_folder / "migrava.ini") << "[COMMON]\nMULTIPROCESSING=Yes\nCONVERTER_PROCESS_LIMIT=30\n";
    const HostSignalRun run = RunAndSignalTheHost(m_folder, ", 45 of 90)", SIGKILL);
    const std::string& output = run.output;
    ASSERT_NE(0, run.host) << Tail(output);
    EXPECT_EQ(255, run.status.exitCode & 0xFF);
    EXPECT_NE(std::string::npos, output.find("Total: 90 script(s), 89 Ok, 1 Failed")) << Tail(output);
    // The limit replaced the host at least twice (at 30, and 30 objects after the killed one's
    // replacement or at 60).
    size_t restarts = 0;
    for (size_t at = output.find("debug info: restart converter process"); at != std::string::npos;
         at = output.find("debug info: restart converter process", at + 1))
        ++restarts;
    EXPECT_GE(restarts, 2u) << Tail(output);
}

// A host stopped (SIGSTOP) in the middle of the scripts is ended once it has stayed stopped for
// the run's CONVERTER_STOPPED_TIMEOUT: its script fails, naming why, and the run goes on with a
// new host.
TEST_F(ProgramTest, AConverterHostStoppedTooLongFailsOnlyItsScript)
{
    WriteScripts(m_folder, 20);
    std::ofstream(m_folder / "migrava.ini") << "[COMMON]\nMULTIPROCESSING=Yes\nCONVERTER_STOPPED_TIMEOUT=2\n";
    const HostSignalRun run = RunAndSignalTheHost(m_folder, ", 10 of 20)", SIGSTOP);
    ASSERT_NE(0, run.host) << Tail(run.output);
    EXPECT_EQ(255, run.status.exitCode & 0xFF) << Tail(run.output);
    EXPECT_NE(std::string::npos, run.output.find("Total: 20 script(s), 19 Ok, 1 Failed")) << Tail(run.output);
    const std::string log = ReadWhole(m_folder / "out" / "migrava.log");
    EXPECT_NE(std::string::npos, log.find("The converter host was stopped for 2 s and was ended."))
        << Tail(log);
    // The stopped host is gone, not left behind.
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(run.host) + "/exe"));
}

// A PostgreSQL script of `functions` loop functions: one conversion that takes minutes.
void WriteLongScript(const std::filesystem::path& file, int functions)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file);
    for (int i = 0; i < functions; ++i)
        out << "CREATE FUNCTION f" << i << "(a integer) RETURNS integer AS $$\nDECLARE\n  r integer := 0;\n"
            << "BEGIN\n  FOR i IN 1..a LOOP\n    IF i % 2 = 0 THEN r := r + i; ELSE r := r - 1; END IF;\n"
            << "  END LOOP;\n  RETURN r;\nEND;\n$$ LANGUAGE plpgsql;\n";
}

std::vector<std::string> LongConversion(const std::filesystem::path& folder)
{
    return {kProgram,
            "/D=FIXED",
            "/SOURCE=PostgreSQL",
            "/TARGET=MySQL",
            "/F=" + (folder / "src").string() + "/*.*",
            "/DIR=out"};
}

// Waits until the run's output holds `text`; false when the run ended first.
bool WaitForOutput(MvMigravaTest::RunningProgram& run, const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (run.Output().find(text) == std::string::npos)
    {
        if (std::chrono::steady_clock::now() > deadline ||
            !std::filesystem::exists("/proc/" + std::to_string(run.GetPid())))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A stop signal in the middle of one long conversion ends the run without waiting for that
// conversion, naming it; a second signal ends the run at once.
TEST_F(ProgramTest, AStopSignalEndsARunInsideOneLongConversion)
{
    WriteLongScript(m_folder / "src" / "f.sql", 150);
    const struct
    {
        std::vector<int> signals;
        int exitCode;
        const char* line;
    } cases[] = {
        {{SIGTERM}, 143, "\nStopped by signal 15 while converting f.sql\n"},
        {{SIGINT, SIGINT}, 130, "\nStopped at once by signal 2\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        MvMigravaTest::RunningProgram run;
        run.Start(LongConversion(m_folder), m_folder.string());
        ASSERT_TRUE(WaitForOutput(run, "Converting file (f.sql)")) << run.Output();
        for (const int signal : c.signals)
        {
            ASSERT_EQ(0, kill(run.GetPid(), signal));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const Mve::MVProcessStatus status = run.Finish(std::chrono::seconds(120));
        const std::string output = run.Output();
        EXPECT_EQ(0, status.signal) << output;
        EXPECT_EQ(c.exitCode, status.exitCode & 0xFF) << output;
        EXPECT_NE(std::string::npos, output.find(c.line)) << output;
        EXPECT_EQ(std::string::npos, output.find("\nTotal: ")) << output;
        // The first signal's line is the log's last.
        const std::string log = ReadWhole(m_folder / "out" / "migrava.log");
        if (c.signals.size() == 1)
        {
            EXPECT_EQ(log.size() - std::strlen(c.line), log.rfind(c.line)) << Tail(log);
        }
    }
}

// Two runs side by side: the stop event of one (named with its process id, as its log says) ends
// that run, even inside a long conversion; the other run converts all of its scripts.
TEST_F(ProgramTest, AStopEventEndsOnlyTheRunItNames)
{
    const std::filesystem::path stopped = m_folder / "stopped";
    const std::filesystem::path other = m_folder / "other";
    WriteLongScript(stopped / "src" / "f.sql", 150);
    WriteScripts(other, 20);
    MvMigravaTest::RunningProgram first;
    first.Start(LongConversion(stopped), stopped.string());
    ASSERT_TRUE(WaitForOutput(first, "Converting file (f.sql)")) << first.Output();
    MvMigravaTest::RunningProgram second;
    second.Start({kProgram, "/D=FIXED", "/SOURCE=MSSQL", "/TARGET=PostgreSQL",
                  "/F=" + (other / "src").string() + "/*.*", "/DIR=out"},
                 other.string());
    ASSERT_TRUE(WaitForOutput(second, "Converting file (s000.sql)")) << second.Output();

    const std::string name = MigravaStopEventName(first.GetPid());
    EXPECT_NE(std::string::npos,
              ReadWhole(stopped / "out" / "migrava.log").find("\nStop event: " + name + "\n"));
    MVNamedEvent event(name);
    ASSERT_TRUE(event.Create());
    ASSERT_TRUE(event.Post());
    ASSERT_EQ(std::string::npos, second.Output().find("\nTotal: ")) << "the other run ended before the stop";

    const Mve::MVProcessStatus firstStatus = first.Finish(std::chrono::seconds(120));
    EXPECT_EQ(255, firstStatus.exitCode & 0xFF) << first.Output();
    EXPECT_NE(std::string::npos, first.Output().find("\nTerminated by user\n")) << first.Output();
    const Mve::MVProcessStatus secondStatus = second.Finish(std::chrono::seconds(300));
    EXPECT_EQ(0, secondStatus.exitCode) << Tail(second.Output());
    EXPECT_NE(std::string::npos, second.Output().find("Total: 20 script(s), 20 Ok, 0 Failed"))
        << Tail(second.Output());
    EXPECT_EQ(std::string::npos, second.Output().find("Terminated by user")) << Tail(second.Output());
}

TEST_F(ProgramTest, FixedRunCopiesPicturesBesideTheConvertedScripts)
{
    const std::string gif("GIF89a\x01\x00\x01\x00\x00\xff", 12);
    for (const char* file : {"src/logo.gif", "src/img/a b.gif"})
    {
        std::filesystem::create_directories((m_folder / file).parent_path());
        std::ofstream(m_folder / file, std::ios::binary) << gif;
    }
    std::ofstream(m_folder / "src" / "page.sql") << "select 1;";
    const auto result = Run({"/D=FIXED", "/SOURCE=MSSQL", "/TARGET=PostgreSQL",
                             "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"});
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_EQ(gif, ReadWhole(m_folder / "out" / "logo.gif"));
    EXPECT_EQ(gif, ReadWhole(m_folder / "out" / "img" / "a b.gif"));
}

} // namespace
