// Connection facts and target tool paths for the generated scripts.
#include <sys/stat.h>

#include <cstdlib>

#include "MigravaTestSupport.h"

using MvMigravaTest::DriverTest;

namespace
{

// Checks which server, port, login and tool path the driver hands out for a given ini text and
// command line. A driver test writes its ini text, where it has one, before Read takes the
// arguments, and only then calls the getters. These fill strings passed by pointer or reference,
// so a preset value reveals whether a getter wrote anything. One tool path test also runs the
// resulting text in a shell, against a dummy tool.
const char kIni[] = "[oracle]\nservice_name=orcl\ndatabase=odb\nserver_name=osrv\nhost=ohost\nport=1521\n"
                    "[mssql]\ndatabase=msdb\nserver_name=mssrv\nuser=msu\npwd=msp\n"
                    "[mysql]\nhost=myhost\nport=3306\n[MySQL]\nport=3307\n"
                    "[sybase]\nport=5000\nserver_name=sysrv\n"
                    "[postgre]\nhost=pghost\nport=5432\n";

TEST_F(DriverTest, TargetFactsFollowCommandLineThenSection)
{
    WriteIni(kIni);
    ASSERT_EQ(0, Read({"/D=x"}));
    struct ServerCase
    {
        const char* section;
        const char* expected;
    };
    // The string starts as "keep", so getting that back means nothing was written. mssql and
    // sybase take server_name, mysql and postgre take host, and oracle gets neither although its
    // section holds both.
    for (const ServerCase& c :
         {ServerCase{"mssql", "mssrv"}, ServerCase{"sybase", "sysrv"}, ServerCase{"mysql", "myhost"},
          ServerCase{"postgre", "pghost"}, ServerCase{"oracle", "keep"}, ServerCase{"MySQL", "keep"}})
    {
        std::string server = "keep";
        Driver().GetTargetServerName(c.section, &server);
        EXPECT_EQ(c.expected, server) << c.section;
    }
    // Both spellings are sections in the ini text, yet "mysql" yields 3306, not the later 3307,
    // and "MySQL" yields nothing. The name passed in is thus matched by case here.
    for (const ServerCase& c : {ServerCase{"mysql", "3306"}, ServerCase{"MySQL", "keep"},
                                ServerCase{"sybase", "5000"}, ServerCase{"oracle", "keep"}})
    {
        std::string port = "keep";
        Driver().GetTargetPort(c.section, &port);
        EXPECT_EQ(c.expected, port) << c.section;
    }
    std::string database, user, password;
    // Oracle's database is its service_name, orcl, not the database entry odb. The null pointers
    // ask for the database alone.
    Driver().GetTargetDBLoginInfo("Oracle", &database, nullptr, nullptr);
    EXPECT_EQ("orcl", database);
    Driver().GetTargetDBLoginInfo("mssql", &database, &user, &password);
    EXPECT_EQ("msdb", database);
    EXPECT_EQ("msu", user);
    EXPECT_EQ("msp", password);
}

TEST_F(DriverTest, TargetHostAndLoginFromTheCommandLineWinForEverySection)
{
    WriteIni(kIni);
    ASSERT_EQ(0, Read({"/D=x", "/TH=cmdhost", "/TD=cmddb", "/TU=cmdu", "/TP=cmdp"}));
    // informix and nosuch have no section in the ini text, so the command line values must not
    // depend on finding one. oracle, whose server is otherwise left alone, gets cmdhost too.
    for (const char* section : {"mssql", "sybase", "informix", "mysql", "postgre", "oracle", "nosuch"})
    {
        std::string server, database, user, password;
        Driver().GetTargetServerName(section, &server);
        Driver().GetTargetDBLoginInfo(section, &database, &user, &password);
        EXPECT_EQ("cmdhost", server) << section;
        EXPECT_EQ("cmddb", database) << section;
        EXPECT_EQ("cmdu", user) << section;
        EXPECT_EQ("cmdp", password) << section;
    }
}

TEST_F(DriverTest, SourceFactsComeFromTheRunThenTheSection)
{
    WriteIni(std::string(kIni) + "[common]\nuser=cu\n");
    ASSERT_EQ(0, Read({"/D=x", "/P=pw"}));
    std::string host, database, port, user, password;
    // The postgre section has no user, so the one in [common] is taken, and the password is the
    // one given with /P.
    Driver().GetSourceDBConnectionInfo("postgre", &host, &database, &port, &user, &password);
    EXPECT_EQ("pghost", host);
    EXPECT_EQ("5432", port);
    EXPECT_EQ("cu", user);
    EXPECT_EQ("pw", password);
}

TEST(ConnectLine, TheDescriptionPrintsLiterallyWithTheTimeInItsClosingParenthesis)
{
    const struct
    {
        const char* info;
        const char* shown;
    } cases[] = {
        {" (PostgreSQL  16.2)\n", " (PostgreSQL  16.2, 7 msec )\n"},
        {" (Db (beta) %s %n LUW 11.5)\n", " (Db (beta) %s %n LUW 11.5, 7 msec )\n"},
        {"no parenthesis", "no parenthesis"},
    };
    // The time goes in before the last closing parenthesis, so the one after "beta" stays
    // untouched and the newline stays last. %s and %n must survive as plain text, and a line
    // without a parenthesis comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, TimedConnectInfo(c.info, 7)) << c.info;
}

class ToolPathTest : public DriverTest
{
protected:
    // A folder holding an executable script "psql" that writes a marker and says "ran".
    std::string MakeToolFolder(const std::string& name)
    {
        const std::filesystem::path folder = m_folder / name;
        std::filesystem::create_directories(folder);
        const std::filesystem::path tool = folder / "psql";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before anything runs it.
        std::ofstream(tool) << "#!/bin/sh\necho ran\ntouch \"" << (m_folder / "marker").string() << "\"\n";
        ::chmod(tool.c_str(), 0755);
        return folder.string();
    }
    std::string RunShell(const std::string& command)
    {
        const std::string script = (m_folder / "run.sh").string();
        std::ofstream(script) << "#!/bin/sh\n" << command << "\n";
        const std::string out = (m_folder / "out.txt").string();
        // Error output is captured too, so a shell complaint would spoil the comparison even when
        // the exit status is 0.
        if (std::system(("sh " + script + " > " + out + " 2>&1").c_str()) != 0)
            return "failed";
        return MvMigravaTest::ReadWhole(out);
    }
};

TEST_F(ToolPathTest, UnixCommandPathIsOneShellWordThatRuns)
{
    const std::string folder = MakeToolFolder("p g$x`y\"z'w");
    WriteIni("[postgre]\nbin=" + folder + "\n");
    ASSERT_EQ(0, Read({"/D=x", "/IMPS=UNIX"}));
    // The backslash already in the command becomes a slash, while those escaping the appended
    // folder name survive. Converting separators after the escaped path is added would destroy its
    // escapes.
    std::string command = "cd .\\x && ";
    Driver().GetBinDirectory("postgre", command, "psql", nullptr);
    EXPECT_EQ("cd ./x && " + m_folder.string() + "/p\\ g\\$x\\`y\\\"z\\'w/psql", command);
    std::string run;
    Driver().GetBinDirectory("postgre", run, "psql", nullptr);
    EXPECT_EQ("ran\n", RunShell(run));
    const std::string script = (m_folder / "check.sh").string();
    std::ofstream(script) << "#!/bin/sh\n" << run << "\n";
    EXPECT_EQ(0, std::system(("shellcheck " + script).c_str()));
}

TEST_F(ToolPathTest, UnixWithoutBinGivesTheBareToolAndNeverRunsIt)
{
    const std::string folder = MakeToolFolder("fake");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
    ASSERT_EQ(0, Read({"/D=x", "/IMPS=UNIX"}));
    std::string command;
    // Without a bin entry the subfolder argument is dropped as well: the result is "psql", not
    // "bin/psql".
    Driver().GetBinDirectory("postgre", command, "psql", "bin");
    EXPECT_EQ("psql", command);
    DB_VERSION_INFO target;
    target.primary.DbmsType = 7;
    EXPECT_EQ("", Driver().GetBINOption(target));
    target.primary.DbmsType = 2;
    EXPECT_EQ("", Driver().GetBINOption(target));
    setenv("PATH", oldPath.c_str(), 1);
    // The dummy psql is first in PATH during the calls above, so running it by its bare name would
    // have left this marker.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "marker"));
}

TEST_F(ToolPathTest, WindowsCommandPathIsQuotedWhenItHoldsABlank)
{
    WriteIni("[mssql]\nbin=C:\\Program Files\\Tools\n[sybase]\nbin=C:\\Sybase\n");
    ASSERT_EQ(0, Read({"/D=x", "/IMPS=WINDOWS"}));
    std::string command = "call ";
    // The quotes enclose the whole path including the tool, but not the "call " already in the
    // string.
    Driver().GetBinDirectory("mssql", command, "sqlcmd.exe", nullptr);
    EXPECT_EQ("call \"C:\\Program Files\\Tools\\sqlcmd.exe\"", command);
    command.clear();
    Driver().GetBinDirectory("sybase", command, "bcp.exe", "impexp");
    EXPECT_EQ("C:\\Sybase\\impexp\\bcp.exe", command);
}

} // namespace
