// The program's import scripts for the targets whose tools do not run here, from mv_pg: golden
// scripts and control files, the shell and command-file checks, every named file present and no
// password in any file.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

#include "BatchFileCheck.h"
#include "NamedFiles.h"
#include "ProgramRunner.h"
#include "OwnName.h"
#include "OwnPgDatabase.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

// Every entry of kRuns becomes one test: the fixture fills a PostgreSQL database, the test writes
// an INI file, runs Migrava as a child process into the folder out and reads back what it wrote.
// Each file there is searched for both passwords, while the names Compared accepts are also held
// against the golden folder that RunName gives. With MV_UPDATE_GOLDENS set, the same loop writes
// the goldens before it compares. Two sets of names carry the result onward: present answers
// whether a file a script runs exists, compared whether a golden was left without its file.
const std::string kBin = MV_BIN_DIR;
const char kTargetPassword[] = "Tgt-Secret-91";

// The parentheses make 2>&1 cover the whole command, so output also holds its error text. The
// result is the exit code, or -1 when the pipe cannot be opened or the shell does not exit
// normally.
int Shell(const std::string& command, std::string& output)
{
    FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[512];
    size_t n = 0;
    output.clear();
    // Read to the end before pclose, or a check that still writes would meet a closed pipe and its
    // exit code would be lost.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Picks files by the end of their name: orders_load.sql is compared, a plain orders.sql is not.
// Files left out still get the password search.
bool Compared(const std::string& name)
{
    if (name == "migrava_exp_imp.bat") // holds the run's own folder
        return false;
    for (const char* tail : {".sh", ".bat", ".ldi", ".ctl", ".ctr", ".bteq", "_load.sql", ".for"})
    {
        const std::string t = tail;
        // The size test must come first: for a name shorter than the tail the unsigned subtraction
        // would wrap and compare would throw.
        if (name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0)
            return true;
    }
    return false;
}

class OtherTargetsRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        MvMigravaTest::RemoveFoldersOfEndedRuns("mv_othertargets_");
        m_folder = fs::temp_directory_path() /
                   ("mv_othertargets_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        // Process ids come round again, so a folder of the same name may be left from an earlier
        // run.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_own.Create(), "");
        ASSERT_EQ(m_own.UseInDataSources(), "");
        ASSERT_EQ(m_connection.ConnectWith(m_own.ConnectionString()), "");
        // The first name holds a comma and double quotes and the second amount is null, so the
        // load formats meet a delimiter, a quote and a missing value.
        ASSERT_EQ(
            m_connection.Execute("drop schema if exists mv_oth cascade; create schema mv_oth; "
                                 "create table mv_oth.orders (id int primary key, name varchar(30) not null, "
                                 "amount numeric(10,2)); create index orders_name on mv_oth.orders (name); "
                                 "insert into mv_oth.orders values (1, 'a, \"b\"', 1.5), (2, 'c', null);"),
            "");
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp ends early, and m_folder is then still empty.
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }

    fs::path m_folder;
    MvTest::COwnPgDatabase m_own{MvTest::OwnName("mv_othertargets")};
    MvTest::CTestConnection m_connection;
};

// One run per target form, each a test of its own (a process and a database of its own).
struct TargetRun
{
    const char* target;
    const char* system;
    const char* sequence;
    // True adds the data_migrator section to the INI file and _mvdrav to the run's name.
    bool migrator;
    // One more program argument, or null for none. RunName adds _btr for any value, so two entries
    // that differ only in this text would share a name.
    const char* option = nullptr;
};

const TargetRun kRuns[] = {
    {"ODBC", "UNIX", "Clean", false},        {"ODBC", "WINDOWS", "Fast", false},
    {"Access", "UNIX", "Fast", false},       {"Access", "WINDOWS", "Clean", false},
    {"Pervasive", "UNIX", "Clean", false},   {"Pervasive", "WINDOWS", "Fast", false},
    {"HPNonStop", "UNIX", "Fast", false},    {"HPNonStop", "WINDOWS", "Clean", false},
    {"SAPHANA", "UNIX", "Clean", false},     {"SAPHANA", "WINDOWS", "Fast", false},
    {"Neoview", "UNIX", "Fast", false},      {"Neoview", "WINDOWS", "Clean", false},
    {"Solid", "UNIX", "Clean", false},       {"Solid", "WINDOWS", "Fast", false},
    {"ANTS", "UNIX", "Fast", false},         {"ANTS", "WINDOWS", "Clean", false},
    {"Access", "UNIX", "Clean", true},       {"Pervasive", "UNIX", "Fast", false, "/OF=BTR"},
    {"Teradata", "WINDOWS", "Clean", false}, {"Teradata", "WINDOWS", "Fast", false},
    {"Teradata", "UNIX", "Clean", false},
};

// The run's name: its golden folder.
std::string RunName(const TargetRun& c)
{
    // The entry Pervasive, UNIX, Fast with /OF=BTR gives Pervasive_UNIX_Fast_btr. The text is both
    // folder name and test name, so it must be unique and keep to letters, digits and underscores.
    return std::string(c.target) + "_" + c.system + "_" + c.sequence + (c.migrator ? "_mvdrav" : "") +
           (c.option != nullptr ? "_btr" : "");
}

// The base fixture already derives from Test, so only the parameter interface is added here; it
// supplies GetParam.
class OtherTargetsRunOf : public OtherTargetsRun, public ::testing::WithParamInterface<TargetRun>
{
};

} // namespace

TEST_P(OtherTargetsRunOf, ScriptsMatchTheirGoldensAndHoldNoPassword)
{
    const TargetRun& c = GetParam();
    const std::string sourcePassword = MvTest::EnvText("MV_TEST_PASSWORD");
    const std::string run = RunName(c);
    const fs::path folder = m_folder / run;
    fs::create_directories(folder);
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before the program starts.
    std::ofstream(folder / "migrava.ini")
        << "[common]\nGENERATE_VERSION_TIMESTAMP=no\n"
        << (c.migrator ? "[data_migrator]\nUSE_DATA_MIGRATION_TOOL=yes\n" : "")
        << "[odbc]\nuser=tu\ndatabase=tdsn\n[solid]\nuser=tu\ndatabase=tdb\n[ants]\nuser=tu\n"
           "[saphana]\nuser=tu\nhost=h1\nport=30015\n[neoview]\nuser=tu\ndatabase=nvdsn\n"
           "[teradata]\nserver_name=td1\nuser=tu\ndatabase=tdb\n";
    std::vector<std::string> arguments = {"/D=mv_pg",
                                          "/U=" + MvTest::EnvText("MV_TEST_USER"),
                                          "/T=mv_oth.%",
                                          std::string("/TARGET=") + c.target,
                                          "/DIR=out",
                                          "/IMPDIR=/imp",
                                          std::string("/IMPS=") + c.system,
                                          std::string("/MIGS=") + c.sequence,
                                          "/INI=" + (folder / "migrava.ini").string()};
    if (c.option != nullptr)
        arguments.push_back(c.option);
    // Both passwords travel in the environment, not in the arguments.
    const auto result = RunProgram(kBin + "/Migrava", folder, arguments,
                                   {"HOME=" + folder.string(), "MIGRAVA_PASSWORD=" + sourcePassword,
                                    std::string("MIGRAVA_TARGET_PASSWORD=") + kTargetPassword});
    // Stops here on failure, so a failed run never replaces the goldens below.
    ASSERT_EQ(0, result.exitCode) << result.output;
    const fs::path out = folder / "out";
    const fs::path golden = fs::path(MV_TEST_DIR) / "tests/fixtures/import/run" / run;
    const bool update = std::getenv("MV_UPDATE_GOLDENS") != nullptr;
    if (update)
    {
        // Clearing the folder drops goldens of files the program no longer writes.
        fs::remove_all(golden);
        fs::create_directories(golden);
    }
    // The set present is filled before the loop, since a script may name a file that sorts after
    // it.
    std::set<std::string> present, compared;
    for (const auto& entry : fs::directory_iterator(out))
        present.insert(entry.path().filename().string());
    for (const std::string& name : present)
    {
        const std::string text = ReadWhole(out / name);
        EXPECT_EQ(text.find(sourcePassword), std::string::npos) << name;
        EXPECT_EQ(text.find(kTargetPassword), std::string::npos) << name;
        if (!Compared(name))
            continue;
        compared.insert(name);
        // The source database is the test's own: the goldens name the shared one.
        std::string shown = text;
        // Only the copy is changed; the checks further down read the text as written.
        for (size_t at = shown.find(m_own.Name); at != std::string::npos; at = shown.find(m_own.Name))
            shown.replace(at, m_own.Name.size(), "mv_test");
        if (update)
            std::ofstream(golden / name, std::ios::binary) << shown;
        // After an update this reads back the file just written.
        EXPECT_EQ(shown, ReadWhole(golden / name)) << name;
        std::string output;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".sh") == 0)
        {
            const std::string path = (out / name).string();
            for (const char* check : {"sh -n ", "dash -n ", "shellcheck -S error -s sh "})
                EXPECT_EQ(Shell(std::string(check) + "'" + path + "'", output), 0) << name << output;
            struct stat info = {};
            ASSERT_EQ(stat(path.c_str(), &info), 0);
            // The mask drops the file type bits and leaves the permissions.
            EXPECT_EQ(info.st_mode & 0777, 0755u) << name;
        }
        // A BTEQ file ends its session; the logon with the password is piped in by its script.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".bteq") == 0)
        {
            EXPECT_EQ(text.find(".logon"), std::string::npos) << name;
            // The last .logoff; counts, and 8 is its length: nothing but line ends may follow it.
            const size_t logoff = text.rfind(".logoff;");
            ASSERT_NE(logoff, std::string::npos) << name;
            EXPECT_EQ(text.find_first_not_of("\r\n", logoff + 8), std::string::npos) << name;
        }
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bat") == 0)
        {
            EXPECT_EQ(batchcheck::Check(text), "") << name;
        }
        // Every file a step runs lies in the output folder.
        const std::regex step("(mv_check \\$\\? |echo Failed: )'?([^' ,]+)'?[ ,]");
        // Group two is the bare file name: "mv_check $? 'load.sh' " yields load.sh, without the
        // quotes.
        for (std::sregex_iterator it(text.begin(), text.end(), step), end; it != end; ++it)
        {
            if ((*it)[2] == "MVDRAV") // the data migrator reads the source database
                continue;
            if ((*it)[2] == "code") // the run-wide summary of the code steps that failed
                continue;
            EXPECT_EQ(present.count((*it)[2]), 1u) << name << " runs " << (*it)[2];
        }
    }
    // Finds goldens that this run produced no file for; after an update the folder holds just the
    // compared names.
    if (!update)
    {
        for (const auto& entry : fs::directory_iterator(golden))
            EXPECT_EQ(compared.count(entry.path().filename().string()), 1u) << "missing " << entry.path();
    }
    // Without this, an update run that wrote no comparable file would leave an empty golden folder
    // and pass.
    EXPECT_FALSE(compared.empty());
    EXPECT_EQ(MvMigravaTest::MissingNamedFiles(out, "mv_oth", "/imp"), "");
}

INSTANTIATE_TEST_SUITE_P(Targets, OtherTargetsRunOf, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<TargetRun>& info) { return RunName(info.param); });
