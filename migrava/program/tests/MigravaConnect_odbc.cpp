// The program connecting to the test databases: the connection report, the log header and
// trace, and the password kept out of every file and the console.
#include <regex>

#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;

namespace
{

// MV_BIN_DIR has to be a string literal, as it is joined to the program's name at compile time.
const std::string kProgram = MV_BIN_DIR "/Migrava";

// Gives each test a folder of its own, which is both the program's HOME and the place of its
// output. The search for the password can therefore cover whatever a run left there.
class ConnectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = std::filesystem::temp_directory_path() /
                   ("mv_connect_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_user = MvTest::EnvText("MV_TEST_USER");
        m_password = MvTest::EnvText("MV_TEST_PASSWORD");
    }
    // The folder goes even after a failure, so the checks print the log or the console output
    // themselves.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The environment is taken by value, so HOME can be added without changing the caller's list.
    MvMigravaTest::ProgramResult Run(const std::vector<std::string>& args, std::vector<std::string> env = {})
    {
        env.push_back("HOME=" + m_folder.string());
        return RunProgram(kProgram, m_folder, args, env);
    }

    // Files under the folder whose content holds the text.
    std::vector<std::string> FilesHolding(const std::string& text)
    {
        // Returns paths and not a yes or no, so a failed comparison with the empty list prints
        // which files hold the text. The text must not be empty, since an empty one is found in
        // every file. Only the exact bytes are found.
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder))
        {
            if (entry.is_regular_file() && ReadWhole(entry.path()).find(text) != std::string::npos)
                found.push_back(entry.path().string());
        }
        return found;
    }

    std::filesystem::path m_folder;
    std::string m_user;
    std::string m_password;
};

// The password is given on the command line here, which the log repeats, so the log must show it
// as /P=*****. The exit code is left unchecked. The patterns expect a PostgreSQL server of major
// version 15.
TEST_F(ConnectTest, PostgreSqlConnectionIsReportedAndThePasswordMasked)
{
    const auto result =
        Run({"/D=mv_pg", "/U=" + m_user, "/P=" + m_password, "/TARGET=MySQL", "/DIR=out", "/TRACE"});
    // The run goes on to the tables of the database; its end is the table step's.
    EXPECT_TRUE(std::regex_search(
        result.output, std::regex(R"(Connecting to mv_pg\.\.\.OK \(PostgreSQL  15\.[^\n]*, \d+ msec \))")))
        << result.output;
    const std::string log = ReadWhole(m_folder / "out" / "migrava.log");
    EXPECT_NE(std::string::npos, log.find("/P=*****")) << log;
    EXPECT_NE(std::string::npos, log.find("\nImport system: Unix"));
    EXPECT_NE(std::string::npos, log.find("\n\nProject file path: none\n"));
    EXPECT_NE(std::string::npos, log.find("\nTarget database: MySQL "));
    EXPECT_TRUE(
        std::regex_search(log, std::regex(R"(\nDatabase \S+ \(PostgreSQL 15\.\d+ for PostgreSQL\)\n)")))
        << log;
    EXPECT_NE(std::string::npos, log.find("Database driver info: \n\tDriver name: \""));
    const std::string trace = ReadWhole(m_folder / "out" / "migrava.trc");
    EXPECT_NE(std::string::npos, trace.find("GLOBAL MEMORY STATUS (Migrava::Make: Beginning):"));
    EXPECT_NE(std::string::npos, trace.find("\tTotalMemorySizeDiff: "));
    EXPECT_NE(std::string::npos, trace.find("Operating system: "));
    // Looks through the whole folder, so it covers the log, the trace and any other file of the
    // run. The console output is not a file and is checked on its own.
    EXPECT_EQ(std::vector<std::string>(), FilesHolding(m_password));
    EXPECT_EQ(std::string::npos, result.output.find(m_password));
}

// No /P is given, so the password can come only from the environment, and there is no argument to
// mask. The trace is on, so it is searched too.
TEST_F(ConnectTest, PasswordFromTheEnvironmentConnectsAndStaysHidden)
{
    const auto result =
        Run({"/D=mv_pg", "/U=" + m_user, "/DIR=out", "/TRACE"}, {"MIGRAVA_PASSWORD=" + m_password});
    EXPECT_NE(std::string::npos, result.output.find("Connecting to mv_pg...OK")) << result.output;
    EXPECT_EQ(std::vector<std::string>(), FilesHolding(m_password));
}

TEST_F(ConnectTest, MariaDbAndSqliteReportTheirProducts)
{
    struct Case
    {
        const char* dsn;
        const char* product;
    };
    for (const Case& c : {Case{"mv_mysql", "MariaDB"}, Case{"mv_sqlite", "SQLite"}})
    {
        const auto result = Run({std::string("/D=") + c.dsn, "/U=" + m_user, "/P=" + m_password, "/DIR=out"});
        // Ends with a space after the product, where the version begins, so the check does not
        // depend on the version: "Connecting to mv_sqlite...OK (SQLite ".
        const std::string expected = std::string("Connecting to ") + c.dsn + "...OK (" + c.product + " ";
        EXPECT_NE(std::string::npos, result.output.find(expected)) << result.output;
        EXPECT_TRUE(std::regex_search(result.output, std::regex(R"(, \d+ msec \)\n)"))) << result.output;
        // Both runs write under the same folder, so the second search also covers files that
        // remain from the first.
        EXPECT_EQ(std::vector<std::string>(), FilesHolding(m_password)) << c.dsn;
    }
}

TEST_F(ConnectTest, WrongPasswordPrintsFailedAndTheDriversText)
{
    // The PostgreSQL test cluster trusts every login; MariaDB checks the password.
    const auto result = Run({"/D=mv_mysql", "/U=" + m_user, "/P=wrong_pw", "/DIR=out"});
    EXPECT_EQ(255, result.exitCode);
    EXPECT_NE(std::string::npos, result.output.find("Connecting to mv_mysql...Failed")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Access denied for user")) << result.output;
    // A password that the server refused must stay out of the files just as a valid one does.
    EXPECT_EQ(std::vector<std::string>(), FilesHolding("wrong_pw"));
}

} // namespace
