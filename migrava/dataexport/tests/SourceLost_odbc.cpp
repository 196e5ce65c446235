// A source server that dies in the middle of an export, again and again at other moments: stopped
// at once (pg_ctl -m immediate), its clients cut off. The run never crashes, ends the
// table at the first failed fetch naming it, fails, and leaves no script that would import a part
// of the run as if it were whole.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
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
                   : "pg_ctl start: " + output;
    }
    // The server ends at once, its clients cut off without a word.
    void StopImmediately() { Run({kPgBin + "/pg_ctl", "-D", Data(), "-m", "immediate", "-w", "stop"}); }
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
    const int tries = 20;
    for (int i = 0; i < tries; ++i)
    {
        SCOPED_TRACE("try " + std::to_string(i));
        if (i > 0)
        {
            ASSERT_EQ("", m_server.Start());
        }
        const fs::path out = m_folder / ("out" + std::to_string(i));
        MvMigravaTest::RunningProgram run;
        run.Start({kBin + "/Migrava", "/D=mv_lost", "/U=postgres", "/TARGET=PostgreSQL", "/T=public.%",
                   "/NSTOP", "/DIR=" + out.string()},
                  m_folder.string(),
                  {{"ODBCINI", m_ini},
                   {"MIGRAVA_PASSWORD", ""},
                   {"ASAN_OPTIONS", MvMigravaTest::AsanOptionsWithoutFaultHandlers()}});
        // The server dies once rows of the big table flow, a little later each try.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (run.Output().find("\rExporting rows... ") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds((i * 37) % 300));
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

} // namespace
