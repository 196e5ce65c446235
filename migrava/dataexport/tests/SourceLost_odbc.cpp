// A source server that dies in the middle of an export, again and again at other moments: stopped
// at once (pg_ctl -m immediate) or killed (SIGKILL), its clients cut off. The run never crashes,
// ends the table at the first failed fetch or statement naming it, fails, and leaves no script
// that would import a part of the run as if it were whole.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "MVEProcess.h"
#include "ProgramRunner.h"
#include "RunningProgram.h"
#include "TestConnection.h"

namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;
const std::string kPgBin = "/usr/lib/postgresql/15/bin";

int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// Starts a Migrava export of the data source to PostgreSQL and waits until rows flow, then a little
// longer each try, so that the source dies at another point of the table.
void StartAndWaitForRows(MvMigravaTest::RunningProgram& run, const std::string& dsn, const std::string& user,
                         const std::string& tables, const fs::path& folder, const fs::path& out,
                         const std::string& ini, int attempt)
{
    run.Start({kBin + "/Migrava", "/D=" + dsn, "/U=" + user, "/TARGET=PostgreSQL", "/T=" + tables, "/NSTOP",
               "/DIR=" + out.string()},
              folder.string(),
              {{"ODBCINI", ini},
               {"MIGRAVA_PASSWORD", ""},
               {"ASAN_OPTIONS", MvMigravaTest::AsanOptionsWithoutFaultHandlers()}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (run.Output().find("\rExporting rows... ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds((attempt * 37) % 300));
}

// A PostgreSQL cluster of the test's own, which it may stop at once as often as it likes.
class CPrivatePgServer
{
public:
    ~CPrivatePgServer()
    {
        if (!m_folder.empty())
        {
            Run({kPgBin + "/pg_ctl", "-D", Data(), "-m", "immediate", "-w", "stop"});
            fs::remove_all(m_folder);
        }
    }

    // Makes the cluster in the folder and starts it; the failure's text, or empty.
    std::string Create(const fs::path& folder)
    {
        m_folder = folder;
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        if (geteuid() == 0)
            Mve::RunProcessCapture({"chown", "postgres:postgres", m_folder.string()}, {}, nullptr, nullptr);
        m_port = FreePort();
        std::string output;
        if (Run({kPgBin + "/initdb", "-D", Data(), "--auth=trust", "-U", "postgres", "-E", "UTF8",
                 "--locale=C.UTF-8"},
                &output) != 0)
            return "initdb: " + output;
        std::ofstream(Data() + "/postgresql.conf", std::ios::app)
            << "listen_addresses = '127.0.0.1'\nport = " << m_port << "\nunix_socket_directories = '"
            << m_folder.string() << "'\nfsync = off\nmax_connections = 20\n";
        return Start();
    }
    std::string Start()
    {
        std::string output;
        return Run({kPgBin + "/pg_ctl", "-D", Data(), "-l", (m_folder / "server.log").string(), "-w", "-t",
                    "120", "start"},
                   &output) == 0
                   ? std::string()
                   : "pg_ctl start: " + output + MvMigravaTest::ReadWhole(m_folder / "server.log");
    }
    // The server ends at once, its clients told that it goes.
    void StopImmediately() { Run({kPgBin + "/pg_ctl", "-D", Data(), "-m", "immediate", "-w", "stop"}); }
    // The server and every process it started die at once (SIGKILL): their clients' connections
    // end without a word.
    void KillAll()
    {
        std::ifstream pidFile(Data() + "/postmaster.pid");
        pid_t postmaster = 0;
        if (!(pidFile >> postmaster) || postmaster <= 0)
            return;
        // Stopped first, it starts no process while its children are gathered.
        ::kill(postmaster, SIGSTOP);
        std::vector<pid_t> children;
        for (const auto& entry : fs::directory_iterator("/proc"))
        {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream status(entry.path() / "status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("PPid:", 0) == 0)
                {
                    if (std::stol(line.substr(5)) == postmaster)
                        children.push_back(std::stoi(name));
                    break;
                }
        }
        for (const pid_t child : children)
            ::kill(child, SIGKILL);
        ::kill(postmaster, SIGKILL);
        // The server is gone once its processes are (a zombie nobody reaps counts as gone).
        children.push_back(postmaster);
        for (const pid_t pid : children)
        {
            const auto alive = [pid]
            {
                std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
                std::string number, command, state;
                return stat >> number >> command >> state && state != "Z" && state != "X";
            };
            for (int i = 0; i < 500 && alive(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A killed server that nobody reaps stays a zombie, whose process id would keep its locks.
        fs::remove(Data() + "/postmaster.pid");
        fs::remove(m_folder / (".s.PGSQL." + std::to_string(m_port) + ".lock"));
    }
    // Runs statements through psql; the failure's text, or empty.
    std::string Psql(const std::string& sql)
    {
        std::string output;
        return Run({"/usr/bin/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
                    std::to_string(m_port), "-U", "postgres", "-d", "postgres", "-c", sql},
                   &output) == 0
                   ? std::string()
                   : output;
    }
    // An odbc.ini of one streaming data source, mv_lost, reading this cluster.
    std::string WriteDataSource() const
    {
        const std::string path = (m_folder / "odbc.ini").string();
        std::ofstream(path) << "[mv_lost]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" << m_port
                            << "\nDatabase=postgres\nUseDeclareFetch=1\nFetch=10000\nDebug=0\nCommLog=0\n";
        return path;
    }

private:
    std::string Data() const { return (m_folder / "data").string(); }
    int Run(std::vector<std::string> args, std::string* output = nullptr) const
    {
        if (geteuid() == 0)
            args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
        Mve::MVProcessOptions options;
        options.workingFolder = m_folder.string();
        std::string text;
        const Mve::MVProcessStatus status = Mve::RunProcessCapture(args, options, &text, &text);
        if (output != nullptr)
            *output = text;
        return status.started && status.signal == 0 ? status.exitCode : -1;
    }

    fs::path m_folder;
    int m_port = 0;
};

// A MariaDB server of the test's own, which it may kill as often as it likes. Grants are not read:
// any user logs in.
class CPrivateMariaDbServer
{
public:
    ~CPrivateMariaDbServer()
    {
        Kill();
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }

    // Makes the data folder and starts the server; the failure's text, or empty.
    std::string Create(const fs::path& folder)
    {
        m_folder = folder;
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_port = FreePort();
        std::string output;
        const Mve::MVProcessStatus status = Mve::RunProcessCapture(
            {"mariadb-install-db", "--no-defaults", "--user=root", "--datadir=" + Data(), "--skip-test-db",
             "--auth-root-authentication-method=normal"},
            {}, &output, &output);
        if (!status.started || status.exitCode != 0)
            return "mariadb-install-db: " + output;
        return Start();
    }
    std::string Start()
    {
        // A temporary folder of its own: at start the server removes the temporary tables it finds
        // there, which in /tmp would be those of the shared test server's running statements.
        fs::create_directories(m_folder / "tmp");
        m_server = std::make_unique<Mve::MVEProcess>();
        m_server->SetStreams(Mve::MVStream::Null, Mve::MVStream::Null, Mve::MVStream::Null);
        m_server->Start(
            {"mariadbd", "--no-defaults", "--user=root", "--datadir=" + Data(),
             "--port=" + std::to_string(m_port), "--bind-address=127.0.0.1", "--socket=" + Socket(),
             "--tmpdir=" + (m_folder / "tmp").string(), "--skip-grant-tables", "--skip-log-bin",
             "--log-error=" + (m_folder / "server.log").string(), "--character-set-server=utf8mb4"});
        for (int i = 0; i < 600; ++i)
        {
            if (Mve::RunProcessAndWait(
                    {"mariadb-admin", "--no-defaults", "--socket=" + Socket(), "-u", "root", "ping"},
                    m_folder.string()) &&
                Client("SELECT 1").empty())
                return std::string();
            if (!m_server->IsRunning())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "mariadbd did not start: " + MvMigravaTest::ReadWhole(m_folder / "server.log");
    }
    // The server ends at once, its clients cut off without a word.
    void Kill()
    {
        if (m_server && m_server->IsRunning())
        {
            m_server->Kill(SIGKILL);
            m_server->Wait();
        }
    }
    // Runs statements through the client; the failure's text, or empty.
    std::string Client(const std::string& sql)
    {
        Mve::MVProcessOptions options;
        options.input = Mve::MVStream::Pipe;
        options.inputText = sql;
        std::string output;
        const Mve::MVProcessStatus status = Mve::RunProcessCapture(
            {"mariadb", "--no-defaults", "--socket=" + Socket(), "-u", "root"}, options, &output, &output);
        return status.started && status.signal == 0 && status.exitCode == 0 ? std::string() : output + " ";
    }
    // An odbc.ini of one data source, mv_lost_my, reading the database. (The driver holds each
    // whole result before its first row: Debian's Connector/ODBC 3.1.15 has no option to stream.)
    std::string WriteDataSource(const std::string& database) const
    {
        const std::string path = (m_folder / "odbc.ini").string();
        std::ofstream(path) << "[mv_lost_my]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=" << m_port
                            << "\nDatabase=" << database << "\nCharacterSet=utf8mb4\n";
        return path;
    }

private:
    std::string Data() const { return (m_folder / "data").string(); }
    std::string Socket() const { return (m_folder / "mysqld.sock").string(); }

    fs::path m_folder;
    int m_port = 0;
    std::unique_ptr<Mve::MVEProcess> m_server;
};

class SourceLost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() / ("mv_lost_" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ("", m_server.Create(m_folder / "pg"));
        ASSERT_EQ("", m_server.Psql(
                          "create table a_first (id int primary key); insert into a_first values (1), (2);"
                          "create table big (id int primary key, name varchar(40), amount numeric(12,2));"
                          "insert into big select i, 'name ' || i, i * 1.25 "
                          "from generate_series(1, 300000) i;"
                          "create table z_last (id int primary key); insert into z_last values (1);"
                          "checkpoint;"));
        m_ini = m_server.WriteDataSource();
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(m_folder);
    }

    fs::path m_folder;
    CPrivatePgServer m_server;
    std::string m_ini;
};

TEST_F(SourceLost, AServerThatDiesMidExportFailsTheRunNamingTheTableWithoutACrash)
{
    // MV_SOURCE_LOST_KILL=1 kills every process of the server on every second try instead
    // (MV_SOURCE_LOST_TRIES sets the loop's length, 20 by default). The driver (psqlODBC 13.02)
    // faults inside SQLFetch when the connection breaks while it reads a cursor's next rows: that
    // fetch fails the table and no driver is called again, so the run still ends by itself.
    const char* kill = std::getenv("MV_SOURCE_LOST_KILL");
    const bool kills = kill != nullptr && std::string(kill) == "1";
    const auto killed = [kills](int i) { return kills && i % 2 == 1; };
    const char* count = std::getenv("MV_SOURCE_LOST_TRIES");
    const int tries = count != nullptr && std::atoi(count) > 0 ? std::atoi(count) : 20;
    for (int i = 0; i < tries; ++i)
    {
        SCOPED_TRACE("try " + std::to_string(i) + (killed(i) ? " (killed)" : " (stopped)"));
        if (i > 0)
        {
            ASSERT_EQ("", m_server.Start());
        }
        const fs::path out = m_folder / ("out" + std::to_string(i));
        MvMigravaTest::RunningProgram run;
        StartAndWaitForRows(run, "mv_lost", "postgres", "public.%", m_folder, out, m_ini, i);
        if (killed(i))
            m_server.KillAll();
        else
            m_server.StopImmediately();
        const Mve::MVProcessStatus status = run.Finish(std::chrono::seconds(120));
        const std::string output = run.Output();
        ASSERT_EQ(0, status.signal) << output;
        EXPECT_NE(0, status.exitCode) << output;
        EXPECT_NE(std::string::npos, output.find("public.big")) << output;
        // Rows stop at the first failed fetch: no row count goes on after the failure.
        const size_t failed = output.find("Failed");
        ASSERT_NE(std::string::npos, failed) << output;
        EXPECT_EQ(std::string::npos, output.find("\rExporting rows... ", failed)) << output;
        // Each message stands apart: no "Failed" glued to the text before it.
        for (size_t at = output.find("Failed"); at != std::string::npos; at = output.find("Failed", at + 1))
            EXPECT_TRUE(at == 0 || !std::isalnum(static_cast<unsigned char>(output[at - 1])))
                << output.substr(at > 60 ? at - 60 : 0, 80);
        // The tables' summary once after the tables, the run's totals once at its end.
        size_t totals = 0;
        for (size_t at = output.find("Total: 3 table(s), "); at != std::string::npos;
             at = output.find("Total: 3 table(s), ", at + 1))
            ++totals;
        EXPECT_EQ(2u, totals) << output;
        // Nothing imports a part of the run as if it were whole.
        EXPECT_FALSE(fs::exists(out / "migrava_all.sh")) << output;
        EXPECT_FALSE(fs::exists(out / "public_big.sh")) << output;
    }
}

// The same with a MariaDB source killed while rows flow: the table being read, or the next
// statement, fails; never a crash or a whole-run script.
TEST(SourceLostMariaDb, AServerKilledMidExportFailsTheRunNamingTheTableWithoutACrash)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const fs::path folder = fs::temp_directory_path() / ("mv_lost_my_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        CPrivateMariaDbServer server;
        ASSERT_EQ("", server.Create(folder / "my"));
        ASSERT_EQ("",
                  server.Client(
                      "CREATE DATABASE lost;\nUSE lost;\n"
                      "CREATE TABLE a_first (id int PRIMARY KEY); INSERT INTO a_first VALUES (1), (2);\n"
                      "CREATE TABLE big (id int PRIMARY KEY, name varchar(40), amount decimal(12,2));\n"
                      "INSERT INTO big SELECT seq, concat('name ', seq), seq * 1.25 FROM seq_1_to_300000;\n"
                      "CREATE TABLE z_last (id int PRIMARY KEY); INSERT INTO z_last VALUES (1);\n"));
        const std::string ini = server.WriteDataSource("lost");
        const int tries = 12;
        for (int i = 0; i < tries; ++i)
        {
            SCOPED_TRACE("try " + std::to_string(i));
            if (i > 0)
            {
                ASSERT_EQ("", server.Start());
            }
            const fs::path out = folder / ("out" + std::to_string(i));
            MvMigravaTest::RunningProgram run;
            StartAndWaitForRows(run, "mv_lost_my", "root", "lost.%", folder, out, ini, i);
            server.Kill();
            const Mve::MVProcessStatus status = run.Finish(std::chrono::seconds(120));
            const std::string output = run.Output();
            ASSERT_EQ(0, status.signal) << output;
            EXPECT_NE(0, status.exitCode) << output;
            // The table that failed is named where the run says why it wrote no general script.
            const std::string refused =
                "General import script (migrava_all.sh) not written: 1 of 3 table(s) failed: ";
            const size_t at = output.find(refused);
            ASSERT_NE(std::string::npos, at) << output;
            const std::string failed =
                output.substr(at + refused.size(), output.find_first_of("\r\n", at) - at - refused.size());
            EXPECT_TRUE(failed == "big" || failed == "z_last") << output;
            EXPECT_NE(std::string::npos, output.find("Failed")) << output;
            EXPECT_FALSE(fs::exists(out / "migrava_all.sh")) << output;
        }
    }
    if (!::testing::Test::HasFailure())
        fs::remove_all(folder);
}

} // namespace
