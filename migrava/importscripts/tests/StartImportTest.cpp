// The import run at the end of a migration: the general command file of the output folder runs
// through the configured shell in that folder, and its end decides the run's result.
#include "MVDBModule.h"
#include "MigravaTestSupport.h"

using MvMigravaTest::DriverTest;
using MvMigravaTest::ReadWhole;

namespace
{

// A folder name that a shell would split or expand.
const char* const kAwkwardFolder = "out dir $(touch injected) ;x&y 'q' *";

class StartImportTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        m_output = m_folder / kAwkwardFolder;
    }
    void TearDown() override
    {
        SetGlobalLog(nullptr);
        DriverTest::TearDown();
    }

    const std::filesystem::path& Output() const { return m_output; }

    // Reads the arguments with the awkward output folder (as given in `dir`), writes the script
    // into it and runs the import step of the command file `name` with the driver's own settings;
    // StartImport's result.
    int Run(const std::string& script, std::vector<std::string> args,
            const std::string& name = "run import.sh", const std::string& dir = std::string())
    {
        args.push_back("/D=x");
        args.push_back("/DIR=" + (dir.empty() ? Output().string() : dir));
        EXPECT_EQ(0, Read(args));
        std::filesystem::create_directories(Output());
        std::filesystem::remove(Output() / "ran.txt");
        std::ofstream(Output() / "run import.sh") << script;
        Driver().InitLogSystem();
        return Driver().StartImport(Driver().GetParser(), name.c_str(), Driver().get_ExportDir());
    }
    std::string Log() const { return ReadWhole(Output() / "migrava.log"); }
    std::string Trace() const { return ReadWhole(Output() / "migrava.trc"); }

    std::filesystem::path m_output;
};

struct EndCase
{
    const char* name;
    const char* script;
    int result;
    const char* message; // printed line, empty when none
};

class ImportEndTest : public StartImportTest, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(ImportEndTest, ScriptRunsInTheOutputFolderAndItsEndDecidesTheResult)
{
    const EndCase& c = GetParam();
    const std::string script = std::string("pwd > ran.txt\nprintf '%s\\n' \"$0\" >> ran.txt\n") + c.script;
    EXPECT_EQ(c.result, Run(script, {"/START_IMPORT"}));

    // One argument each: the folder and the script name reach the shell unsplit and unexpanded.
    const std::string folder = std::filesystem::canonical(Output()).string();
    EXPECT_EQ(folder + "\n" + Output().string() + "/run import.sh\n", ReadWhole(Output() / "ran.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "injected"));
    EXPECT_FALSE(std::filesystem::exists(Output() / "injected"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "injected"));

    const std::string log = Log();
    if (*c.message == '\0')
        EXPECT_EQ(std::string::npos, log.find("Import process failed")) << log;
    else
        EXPECT_NE(std::string::npos, log.find(std::string("\n") + c.message)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ImportEndTest,
    ::testing::Values(EndCase{"Success", "exit 0\n", 0, ""},
                      EndCase{"ExitCode", "exit 3\n", -1, "Import process failed (exit code 3)"},
                      EndCase{"ExitCode255", "exit 255\n", -1, "Import process failed (exit code 255)"},
                      EndCase{"Signal", "kill -KILL $$\n", -1, "Import process failed (signal 9)"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(StartImportTest, NothingRunsWithoutTheOptionOrWhereTheFileCannotRun)
{
    const std::string script = "touch ran.txt\n";
    EXPECT_EQ(0, Run(script, {}));
    EXPECT_EQ(std::string::npos, Log().find("Can't start import automatically."));

    // Windows command files are not run here.
    EXPECT_EQ(0, Run(script, {"/START_IMPORT", "/IMPS=windows"}));
    EXPECT_NE(std::string::npos, Log().find("Can't start import automatically."));

    // Without a command file there is nothing to run.
    EXPECT_EQ(0, Run(script, {"/START_IMPORT"}, ""));
    EXPECT_NE(std::string::npos, Log().find("Can't start import automatically."));
    EXPECT_FALSE(std::filesystem::exists(Output() / "ran.txt"));
}

TEST_F(StartImportTest, RelativeOutputFolderIsNotJoinedTwice)
{
    // Below the current folder, so that the relative path does not climb to the root.
    const std::filesystem::path below = "mv_import_" + std::to_string(getpid());
    m_output = std::filesystem::current_path() / below / kAwkwardFolder;
    EXPECT_EQ(0,
              Run("touch ran.txt\n", {"/START_IMPORT"}, "run import.sh", (below / kAwkwardFolder).string()));
    EXPECT_TRUE(std::filesystem::exists(Output() / "ran.txt")) << Log();
    std::filesystem::remove_all(below);
}

TEST_F(StartImportTest, ShellThatCannotStartIsReported)
{
    WriteIni("[unix]\nshell_location=/nonexistent/sh\n");
    EXPECT_EQ(0, Run("touch ran.txt\n", {"/START_IMPORT", "/TRACE"}));
    EXPECT_NE(std::string::npos, Log().find("Can't start import automatically."));
    EXPECT_NE(std::string::npos, Trace().find("\nERROR: Creating Import Process is completed uncorrectly"));
    EXPECT_FALSE(std::filesystem::exists(Output() / "ran.txt"));
}

} // namespace
