// Scripts run through the servers' command-line clients.
#include "ClientScript.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TestConnection.h"

namespace MvTest
{

// Returns the raw std::system status, or -1 with output untouched if no temporary file can be
// created.
int RunClientScript(const std::string& command, const std::string& script, const char* passwordVariable,
                    std::string* output)
{
    char path[] = "/tmp/mv_client_script_XXXXXX";
    // mkstemp replaces the Xs in place, so path must be a writable array.
    const int fd = mkstemp(path);
    if (fd < 0)
        return -1;
    close(fd);
    std::ofstream(path, std::ios::binary) << script;
    const std::string log = std::string(path) + ".out";
    // The client inherits this variable, which keeps the password off its command line.
    setenv(passwordVariable, EnvText("MV_TEST_PASSWORD").c_str(), 1);
    const int rc = std::system((command + " < " + path + " > " + log + " 2>&1").c_str());
    unsetenv(passwordVariable);
    if (output != nullptr)
    {
        std::ifstream in(log);
        output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path);
    std::remove(log.c_str());
    return rc;
}

std::string PsqlCommand(const std::string& database, const std::string& user)
{
    // Without ON_ERROR_STOP, psql would carry on after a failed statement and still exit with 0.
    return "psql -X -q -v ON_ERROR_STOP=1 -h '" + EnvText("MV_PG_SOCKET_DIR") + "' -p " +
           EnvText("MV_PG_PORT") + " -U " + (user.empty() ? EnvText("MV_TEST_USER") : user) + " -d " + database;
}

std::string MariaDbCommand(const std::string& database)
{
    // The numeric address makes the client use TCP; localhost would select the Unix socket and
    // leave the port unused.
    return "mariadb -h 127.0.0.1 -P " + EnvText("MV_MYSQL_PORT") + " -u " + EnvText("MV_TEST_USER") + " " +
           database;
}

} // namespace MvTest
