// SQL scripts run by the servers' own command-line clients (psql, mariadb), as a user runs the
// scripts a run writes; the password goes to the client through its environment variable.
#pragma once

#include <string>

namespace MvTest
{

// Runs command with script on its standard input and the test password in passwordVariable.
// The client's exit status; its output in *output when given.
int RunClientScript(const std::string& command, const std::string& script, const char* passwordVariable,
                    std::string* output = nullptr);

// psql on the test server's socket, stopping at the first error, connected to database as the
// test user (or as user).
std::string PsqlCommand(const std::string& database, const std::string& user = std::string());

// mariadb over TCP to the test server, connected to database.
std::string MariaDbCommand(const std::string& database);

} // namespace MvTest
