// The import scripts, format files, load files and DDL files that a run on mv_pg writes for SQL
// Server, Sybase, DB2 and HiRDB targets: goldens of those files, the shell checks, the command-file
// and format-file checkers, every file a script names, and no password in any written file.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "BatchFileCheck.h"
#include "BcpFormatCheck.h"
#include "NamedFiles.h"
#include "OwnName.h"
#include "OwnPgDatabase.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;
// Two different passwords reach the program by two ways, the ini file and the /TP argument, so a
// hit in an output file shows which way leaked.
const char* const kIniSecret = "IniSecret-37";
const char* const kCmdSecret = "CmdSecret-37";

// The size test comes first because the subtraction is unsigned: a text shorter than the tail
// would wrap around to a huge position.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Gives each test its own folder, its own PostgreSQL database with the schema mv_imp37, and an ini
// file with one section for each target product, so a single file serves all runs.
class ImportTargetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_imptargets_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // The database has to exist before the connection opens on its string. Each step returns
        // an error text, empty on success, and ASSERT_EQ stops the setup at the first failure.
        ASSERT_EQ(m_own.Create(), "");
        ASSERT_EQ(m_own.UseInDataSources(), "");
        ASSERT_EQ(m_connection.ConnectWith(m_own.ConnectionString()), "");
        // The rows are chosen for their effect on data files: -12345678.90 fills numeric(10,2) to
        // its last digit, 'b|c' has a possible delimiter inside a value, and the nulls cover a
        // text, a number and a timestamp. The key, check and index give the DDL files something
        // besides plain columns. The fixed-width check reads the first row back.
        ASSERT_EQ(m_connection.Execute(
                      "drop schema if exists mv_imp37 cascade; create schema mv_imp37; "
                      "create table mv_imp37.orders (id serial primary key, note varchar(40), "
                      "amount numeric(10,2), placed timestamp(3)); "
                      "create index orders_note on mv_imp37.orders (note); "
                      "create table mv_imp37.lines (id int primary key, order_id int references "
                      "mv_imp37.orders (id), qty smallint check (qty > 0)); "
                      "insert into mv_imp37.orders (note, amount, placed) values ('a', -12345678.90, "
                      "'2026-01-02 03:04:05.678'), ('b|c', 2, null), (null, 3.25, null); "
                      "insert into mv_imp37.lines values (1, 1, 5), (2, 2, 1);"),
                  "");
        std::ofstream(m_folder / "m.ini")
            << "[common]\nGENERATE_VERSION_TIMESTAMP=no\n"
            << "[mssql]\nuser=sa\ndatabase=sales\nserver_name=srv\npwd=" << kIniSecret << "\n"
            << "[sybase]\nuser=sa\ndatabase=sales\nserver_name=srv\npwd=" << kIniSecret << "\n"
            << "[db2]\nuser=db2inst1\ndatabase=SALES\npwd=" << kIniSecret << "\n"
            << "[hirdb]\nuser=hiuser\ndatabase=SALES\nhost=hihost\nport=22200\npwd=" << kIniSecret << "\n";
    }
    void TearDown() override
    {
        // The folder name is still empty when setup was skipped before it was set.
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }

    fs::path m_folder;
    // Declared before the connection, and so destroyed after it, since members go in reverse order
    // of declaration.
    MvTest::COwnPgDatabase m_own{MvTest::OwnName("mv_imptargets")};
    MvTest::CTestConnection m_connection;
};

void ExpectGolden(const std::string& name, const std::string& text)
{
    const std::string path = std::string(MV_TEST_DIR) + "/tests/fixtures/import/" + name;
    // With the variable set, the new text is written first and then read back by the comparison,
    // so an updating run rewrites the golden file. Binary mode keeps the CR characters of command
    // files unchanged.
    if (std::getenv("MV_UPDATE_GOLDENS") != nullptr)
        std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, ReadWhole(path)) << "golden " << name;
}

// One run per target form, each a test of its own (a process and a database of its own).
struct TargetRun
{
    // Also the source of the test's name, so it must start with "run_", end with ".txt", be
    // unique, and have just letters, digits and underscores between.
    const char* golden;
    std::vector<std::string> args;
};

const TargetRun kRuns[] = {
    {"run_mssql_unix_clean.txt", {"/TARGET=MSSQL", "/IMPS=UNIX", "/MIGS=Clean"}},
    {"run_mssql_windows_fast.txt", {"/TARGET=MSSQL", "/IMPS=WINDOWS", "/MIGS=Fast"}},
    {"run_sybase_unix_clean.txt", {"/TARGET=Sybase", "/IMPS=UNIX", "/MIGS=Clean"}},
    {"run_sybase_asa_unix_clean.txt", {"/TARGET=Sybase", "/TPROD=SybaseASA", "/IMPS=UNIX", "/MIGS=Clean"}},
    {"run_sybase_iq_windows_fast.txt", {"/TARGET=Sybase", "/TPROD=SybaseIQ", "/IMPS=WINDOWS", "/MIGS=Fast"}},
    {"run_db2_unix_clean.txt", {"/TARGET=DB2", "/IMPS=UNIX", "/MIGS=Clean"}},
    {"run_db2_windows_fast.txt", {"/TARGET=DB2", "/IMPS=WINDOWS", "/MIGS=Fast"}},
    {"run_db2_unix_fix.txt", {"/TARGET=DB2", "/IMPS=UNIX", "/MIGS=Clean", "/OF=FIX"}},
    {"run_db2_unix_ixf.txt", {"/TARGET=DB2", "/IMPS=UNIX", "/MIGS=Fast", "/OF=IXF"}},
    {"run_hirdb_unix_fast.txt", {"/TARGET=HiRDB", "/IMPS=UNIX", "/MIGS=Fast"}},
};

class ImportTargetsRun : public ImportTargetsTest, public ::testing::WithParamInterface<TargetRun>
{
};

} // namespace

// Runs the real program once, then goes through the files it wrote: each is searched for passwords
// and checked by its ending, and the text files are joined into one golden text. Checks across
// files follow after the loop.
TEST_P(ImportTargetsRun, WritesTheGoldenScriptsThatPassTheirChecks)
{
    const TargetRun& c = GetParam();
    const std::string sourcePassword = MvTest::EnvText("MV_TEST_PASSWORD");
    const fs::path out = m_folder / "out";
    fs::remove_all(out);
    // The program starts in m_folder, so the relative "out" is the folder that is listed below.
    // The source password goes in by environment variable and not as an argument.
    std::vector<std::string> args = {
        "/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), "/T=mv_imp37.%",
        "/DIR=out", "/INI=" + (m_folder / "m.ini").string(), std::string("/TP=") + kCmdSecret};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = RunProgram(kBin + "/Migrava", m_folder, args,
                                   {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + sourcePassword});
    ASSERT_EQ(0, result.exitCode) << result.output;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified, and the golden text depends on the order of the files.
    std::sort(names.begin(), names.end());
    std::string golden;
    for (const std::string& name : names)
    {
        const std::string path = (out / name).string();
        const std::string text = ReadWhole(path);
        // Searched in each file, data files included. An empty text is found everywhere, so the
        // source password must not be empty.
        for (const std::string& secret : {std::string(kIniSecret), std::string(kCmdSecret), sourcePassword})
            EXPECT_EQ(text.find(secret), std::string::npos) << name << " holds a password";
        const bool script = EndsWith(name, ".sh") || EndsWith(name, ".bat");
        if (EndsWith(name, ".sh"))
        {
            std::string output;
            // The -n option parses the script without running it, so no target tools or servers
            // are needed.
            EXPECT_EQ(MvMigravaTest::RunShell("sh -n '" + path + "'", &output), 0) << name << output;
            EXPECT_EQ(MvMigravaTest::RunShell("dash -n '" + path + "'", &output), 0) << name << output;
            EXPECT_EQ(MvMigravaTest::RunShell("shellcheck -S error -s sh '" + path + "'", &output), 0)
                << name << output;
            struct stat info = {};
            ASSERT_EQ(stat(path.c_str(), &info), 0);
            // The mask drops the file type bits and leaves the permissions: the owner may write,
            // and all may read and run.
            EXPECT_EQ(info.st_mode & 0777, 0755u) << name;
        }
        if (EndsWith(name, ".bat"))
        {
            EXPECT_EQ(batchcheck::Check(text), "") << name;
        }
        if (EndsWith(name, ".fmt"))
        {
            EXPECT_EQ(bcpcheck::Check(text), "") << name;
        }
        // Format and load files: each is named by a script of the run.
        if (EndsWith(name, ".fmt") || EndsWith(name, ".ldi"))
        {
            bool named = false;
            // Reads the run's scripts again for each such file; one mention in one script is
            // enough.
            for (const std::string& other : names)
                if ((EndsWith(other, ".sh") || EndsWith(other, ".bat")) &&
                    ReadWhole(out / other).find(name) != std::string::npos)
                    named = true;
            EXPECT_TRUE(named) << name;
        }
        // The DDL files too: the converter's statements with the run's own lines (RUNSTATS, comments).
        if (script || EndsWith(name, ".fmt") || EndsWith(name, ".ldi") || EndsWith(name, ".sql"))
        {
            std::string body = text;
            const std::string folder = m_folder.string();
            // The folder name contains the process id and would differ on each run. The search
            // restarts at the front after each replacement and still ends, as "@DIR@" can't
            // contain the path.
            for (size_t at = body.find(folder); at != std::string::npos; at = body.find(folder))
                body.replace(at, folder.size(), "@DIR@");
            golden += "==== " + name + "\n" + body;
        }
    }
    ExpectGolden(c.golden, golden);
    EXPECT_EQ(MvMigravaTest::MissingNamedFiles(out, "mv_imp37"), "");
    if (std::string(c.golden) == "run_db2_unix_fix.txt")
    {
        // The method L positions cut the fixed-width data file into its values.
        const std::string script = ReadWhole(out / "mv_imp37_orders.sh");
        const size_t from = script.find("method L (");
        ASSERT_NE(from, std::string::npos) << script;
        // The 10 is the length of "method L (", so the stream holds just the number pairs between
        // the parentheses.
        std::istringstream pairs(script.substr(from + 10, script.find(')', from) - from - 10));
        std::string row = ReadWhole(out / "mv_imp37_orders.txt");
        row = row.substr(0, row.find('\n'));
        std::vector<std::string> values;
        long start = 0, end = 0;
        char comma = 0;
        // Positions count from 1 and include both ends, so a pair "1 11" becomes substr(0, 11).
        // After the last pair there is no comma to read; that failed read leaves the stream bad,
        // and the loop ends.
        while (pairs >> start >> end)
        {
            std::string value =
                row.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
            // For a value of blanks only, find_last_not_of gives npos, and adding 1 wraps to 0, so
            // the whole value is erased.
            value.erase(value.find_last_not_of(' ') + 1);
            values.push_back(value);
            pairs >> comma;
        }
        // Guards the three accesses below. The numbers may be padded on the left, so their leading
        // blanks are cut off, while the note has to start at its first position.
        ASSERT_GE(values.size(), 3u) << script;
        EXPECT_EQ(values[0].substr(values[0].find_first_not_of(' ')), "1");
        EXPECT_EQ(values[1], "a");
        EXPECT_EQ(values[2].substr(values[2].find_first_not_of(' ')), "-12345678.90");
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, ImportTargetsRun, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<TargetRun>& info)
                         {
                             std::string name = info.param.golden;
                             // Cuts four characters at each end: "run_db2_unix_ixf.txt" has 20, so
                             // substr(4, 12) leaves "db2_unix_ixf".
                             name = name.substr(4, name.size() - 8);
                             return name;
                         });
