// The C# and Java helper sources a run writes for converted applications: chosen by product,
// compiled with the real compilers, and their report helper called from a small program.
#include "MigravaTestSupport.h"
#include "ProgramRunner.h"

using MvMigravaTest::DriverTest;
using MvMigravaTest::ReadWhole;

namespace
{

int Shell(const std::filesystem::path& folder, const std::string& command)
{
    // The folder is entered first, so build.log lands in it and each call overwrites the log of
    // the one before. The result is 0 only if both the cd and the command succeed.
    const std::string line = "cd '" + folder.string() + "' && " + command + " >build.log 2>&1";
    return std::system(line.c_str());
}

// The second Print writes R to the report opened as r, so report names must ignore case. Print
// after Finish has to answer false; the program then ends with 0, which is what the test checks.
const char* const kCSharpCaller = R"(
class Caller
{
    static int Main()
    {
        MigravaRuntime.ReportHelpers.Start("r", "report.txt");
        MigravaRuntime.ReportHelpers.Print("r", "first line");
        MigravaRuntime.ReportHelpers.Print("R", "second line");
        MigravaRuntime.ReportHelpers.Finish("r");
        return MigravaRuntime.ReportHelpers.Print("r", "lost") ? 1 : 0;
    }
}
)";

// The same sequence of calls as in C#, with the answer of the last Print handed over by
// System.exit.
const char* const kJavaCaller = R"(
public class Caller {
    public static void main(String[] args) throws Exception {
        ReportHelpers.Start("r", "report.txt");
        ReportHelpers.Print("r", "first line");
        ReportHelpers.Print("R", "second line");
        ReportHelpers.Finish("r");
        System.exit(ReportHelpers.Print("r", "lost") ? 1 : 0);
    }
}
)";

class HelperSourcesTest : public DriverTest
{
protected:
    // Writes the helpers of the products into a folder of their own; the folder.
    std::filesystem::path Write(const std::string& folder, int source, int target,
                                const std::string& targetDb, const std::string& sourceDb)
    {
        // These are EXPECT checks because the ASSERT macros return without a value and so need a
        // void function.
        EXPECT_EQ(0, Read({"/D=x", "/DIR=" + (m_folder / folder).string()}));
        // The folder must exist even if nothing is written to it, since is_empty throws on a
        // missing path.
        std::filesystem::create_directories(m_folder / folder);
        EXPECT_EQ(0, Driver().WriteHelperSources(source, target, targetDb, sourceDb));
        return m_folder / folder;
    }

    void ExpectCSharpSetRuns(const std::filesystem::path& folder)
    {
        for (const char* name : {"DatabaseWrapper.cs", "GUI_Helpers_4gl.cs", "ReportHelpers.cs"})
            ASSERT_TRUE(std::filesystem::exists(folder / name)) << name;
        // The three sources go into one library, so names that clash between them would show here
        // as well as errors within one.
        ASSERT_EQ(0, Shell(folder, "mcs -target:library -r:System.Data.dll -r:System.Drawing.dll "
                                   "-r:System.Windows.Forms.dll -out:helpers.dll DatabaseWrapper.cs "
                                   "GUI_Helpers_4gl.cs ReportHelpers.cs"))
            << ReadWhole(folder / "build.log");
        // The stream is a temporary and closes the file before the compiler reads it.
        std::ofstream(folder / "Caller.cs") << kCSharpCaller;
        ASSERT_EQ(0, Shell(folder, "mcs -r:helpers.dll -out:caller.exe Caller.cs"))
            << ReadWhole(folder / "build.log");
        ASSERT_EQ(0, Shell(folder, "mono caller.exe")) << ReadWhole(folder / "build.log");
        // Exactly two lines: the text sent after Finish must not reach the file.
        EXPECT_EQ("first line\nsecond line\n", ReadWhole(folder / "report.txt"));
    }
};

TEST_F(HelperSourcesTest, CSharpTargetGetsCompilableHelpersForItsDatabase)
{
    // The two runs differ in source product and database names, and the wrapper follows:
    // SqlConnection here, DbProviderFactories for Oracle. Both sets must compile and write the
    // same report.
    const auto plain = Write("cs", 2, 17, "", "MSSQL");
    EXPECT_NE(std::string::npos, ReadWhole(plain / "DatabaseWrapper.cs").find("SqlConnection"));
    ExpectCSharpSetRuns(plain);

    const auto oracle = Write("cs_oracle", 1, 17, "oracle", "Oracle");
    EXPECT_NE(std::string::npos, ReadWhole(oracle / "DatabaseWrapper.cs").find("DbProviderFactories"));
    ExpectCSharpSetRuns(oracle);
}

TEST_F(HelperSourcesTest, JavaTargetFromInformix4glGetsReportHelpers)
{
    // This pair of products is checked for the report helper only, which is compiled without any
    // other helper.
    const auto folder = Write("java", 45, 42, "", "");
    ASSERT_TRUE(std::filesystem::exists(folder / "ReportHelpers.java"));
    std::ofstream(folder / "Caller.java") << kJavaCaller;
    ASSERT_EQ(0, Shell(folder, "javac ReportHelpers.java Caller.java")) << ReadWhole(folder / "build.log");
    ASSERT_EQ(0, Shell(folder, "java -cp . Caller")) << ReadWhole(folder / "build.log");
    EXPECT_EQ("first line\nsecond line\n", ReadWhole(folder / "report.txt"));
}

TEST_F(HelperSourcesTest, OtherProductsGetNoHelpers)
{
    struct Case
    {
        int source;
        int target;
    };
    // The pairs reuse numbers that get helpers above: target 17 with another source, source 1 with
    // another target, target 42 with source 1, and source 45 with target 7. So neither product
    // alone decides. All three runs share one folder, which must still be empty after each.
    for (const Case& c : {Case{57, 17}, Case{1, 42}, Case{45, 7}})
    {
        const auto folder = Write("none", c.source, c.target, "", "");
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << c.source << " " << c.target;
    }
}

} // namespace
