// The public application schemas of the shared test data (testdata/real: schemas of applications
// nobody in the project wrote), each loaded into a fresh database of the test servers by its own
// load.sh, with the password in the client's environment variable.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "AccessTestFile.h"

namespace MvTest
{

struct RealSchema
{
    const char* name; // its folder under testdata/real
    bool pg;          // PostgreSQL, else MariaDB
    // The PostgreSQL schemas it fills (MariaDB: none, the database itself).
    std::vector<std::string> schemas;
    // One of the project's own (tests/support/fixtures/realschemas), not of the shared test data.
    bool own = false;
};

inline const std::vector<RealSchema>& RealSchemas()
{
    static const std::vector<RealSchema> all = {{"lago-api", true, {"public", "partman"}},
                                                {"ledgersmb", true, {"public"}},
                                                {"employees", false, {}},
                                                {"zoneminder", false, {}},
                                                {"shop", true, {"shop", "ledger"}, true}};
    return all;
}

// The folder of a schema's load.sh; empty when the shared test data is not beside the source tree.
inline std::string RealSchemaFolder(const RealSchema& schema)
{
    return schema.own ? std::string(MV_SOURCE_DIR) + "/tests/support/fixtures/realschemas/" + schema.name
                      : SharedTestData(std::string("real/") + schema.name);
}

inline const RealSchema* FindRealSchema(const std::string& name)
{
    for (const RealSchema& schema : RealSchemas())
        if (name == schema.name)
            return &schema;
    return nullptr;
}

// A shell command's exit status (-1 when it did not end normally); its output, standard error
// joined, in *output.
inline int RealSchemaShell(const std::string& command, std::string* output)
{
    std::string text;
    int status = -1;
    if (FILE* pipe = popen(("(" + command + ") 2>&1 < /dev/null").c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        const int ended = pclose(pipe);
        status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
    }
    if (output != nullptr)
        *output = text;
    return status;
}

// The test server's client command for the schema's product, reaching database over TCP.
inline std::string RealSchemaClient(bool pg, const std::string& database)
{
    const char* port = std::getenv(pg ? "MV_PG_PORT" : "MV_MYSQL_PORT");
    const char* user = std::getenv("MV_TEST_USER");
    const std::string common = std::string(" -h 127.0.0.1 ") + (pg ? "-p " : "-P ") + (port ? port : "") +
                               (pg ? " -U " : " -u ") + (user ? user : "") + " ";
    return pg ? "psql -X -q -w -v ON_ERROR_STOP=1" + common + "-d " + database
              : "mariadb --protocol=TCP" + common + database;
}

// Makes database fresh on the schema's server and loads the schema into it with its load.sh.
// Empty on success, else what failed with the clients' output. The test password must be in
// PGPASSWORD and MYSQL_PWD.
inline std::string LoadRealSchema(const RealSchema& schema, const std::string& database)
{
    const std::string folder = RealSchemaFolder(schema);
    if (folder.empty())
        return std::string("no shared/testdata/real/") + schema.name + " beside the source tree";
    const char* user = std::getenv("MV_TEST_USER");
    std::string output;
    const std::string fresh =
        schema.pg ? RealSchemaClient(true, user ? user : "") + " -c 'DROP DATABASE IF EXISTS " + database +
                        " WITH (FORCE)' -c 'CREATE DATABASE " + database + "'"
                  : RealSchemaClient(false, "") + " -e 'DROP DATABASE IF EXISTS " + database +
                        "; CREATE DATABASE " + database + " CHARACTER SET utf8mb4'";
    if (RealSchemaShell(fresh, &output) != 0)
        return "cannot make database " + database + " fresh: " + output;
    const char* port = std::getenv(schema.pg ? "MV_PG_PORT" : "MV_MYSQL_PORT");
    if (RealSchemaShell("'" + folder + "/load.sh' 127.0.0.1 " + (port ? port : "") + " " +
                            (user ? user : "") + " " + database,
                        &output) != 0)
        return folder + "/load.sh failed: " + output;
    return std::string();
}

} // namespace MvTest
