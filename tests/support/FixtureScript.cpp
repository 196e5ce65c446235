// Runs the shared fixture scripts of the test databases. Test programs run in parallel against
// the same servers, so a script is loaded once per server and version of its text: under a lock
// file beside the servers' ODBC files, and recorded in the table mv_fixture_loaded.
#include "FixtureScript.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "ClientScript.h"
#include "FileLock.h"

namespace MvTest
{

namespace
{

std::string LockFolder()
{
    const std::string ini = EnvText("ODBCINI");
    const size_t slash = ini.rfind('/');
    return slash == std::string::npos ? std::string("/tmp") : ini.substr(0, slash);
}

// The statements of a fixture script: a statement ends with a line that ends with ";" (the ";" is
// not kept); lines starting with "--" between statements are comments.
std::vector<std::string> ScriptStatements(const std::string& script)
{
    std::vector<std::string> statements;
    std::istringstream lines(script);
    std::string statement;
    std::string line;
    while (std::getline(lines, line))
    {
        if (statement.empty() && line.rfind("--", 0) == 0)
            continue;
        statement += line;
        statement += '\n';
        const size_t end = line.find_last_not_of(" \t\r");
        if (end == std::string::npos || line[end] != ';')
            continue;
        statement.erase(statement.find_last_of(';'));
        statements.push_back(statement);
        statement.clear();
    }
    return statements;
}

std::string FixturePath(const std::string& dsn, const std::string& name)
{
    return std::string(MV_SUPPORT_FIXTURES) + "/" + name + "_" + FixtureSuffix(dsn) + ".sql";
}

std::string ReadScript(const std::string& path, bool& found)
{
    std::ifstream in(path);
    found = static_cast<bool>(in);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

} // namespace

std::string FixtureSuffix(const std::string& dsn)
{
    const size_t underscore = dsn.rfind('_');
    return underscore == std::string::npos ? dsn : dsn.substr(underscore + 1);
}

std::vector<std::string> FixtureScriptStatements(const std::string& dsn, const std::string& name)
{
    bool found = false;
    const std::string script = ReadScript(FixturePath(dsn, name), found);
    return found ? ScriptStatements(script) : std::vector<std::string>();
}

std::string RunFixtureScript(CTestConnection& connection, const std::string& dsn, const std::string& name)
{
    const std::string file = name + "_" + FixtureSuffix(dsn);
    const std::string path = FixturePath(dsn, name);
    bool found = false;
    const std::string script = ReadScript(path, found);
    if (!found)
        return "cannot open " + path;
    const std::string version = std::to_string(std::hash<std::string>()(script));

    CFileLock lock(LockFolder() + "/fixture_" + file + ".lock");
    std::string failure = connection.Execute(
        "CREATE TABLE IF NOT EXISTS mv_fixture_loaded (name varchar(100), version varchar(40))");
    if (!failure.empty())
        return failure;
    std::string loaded;
    if (connection.QueryValue("select version from mv_fixture_loaded where name = ?", loaded, {file})
            .empty() &&
        loaded == version)
        return std::string();

    for (const std::string& statement : ScriptStatements(script))
    {
        failure = connection.Execute(statement);
        if (!failure.empty())
            return failure;
    }
    std::vector<TestRow> none;
    failure = connection.QueryRows("delete from mv_fixture_loaded where name = ?", none, {file});
    if (failure.empty())
        failure = connection.QueryRows("insert into mv_fixture_loaded values (?, ?)", none, {file, version});
    return failure;
}

std::string RunFixtureScriptWithClient(const std::string& dsn, const std::string& name,
                                       const std::string& database)
{
    const std::string path = FixturePath(dsn, name);
    bool found = false;
    const std::string script = ReadScript(path, found);
    if (!found)
        return "cannot open " + path;
    const bool postgres = FixtureSuffix(dsn) == "pg";
    // mariadb ends a statement at its delimiter only: one that no statement holds.
    std::string text = postgres ? "" : "DELIMITER //\n";
    for (const std::string& statement : ScriptStatements(script))
        text += statement + (postgres ? ";\n" : "\n//\n");
    std::string output;
    const int status = postgres ? RunClientScript(PsqlCommand(database), text, "PGPASSWORD", &output)
                                : RunClientScript(MariaDbCommand(database), text, "MYSQL_PWD", &output);
    return status == 0 ? std::string() : path + ": " + (output.empty() ? "client failed" : output);
}

} // namespace MvTest
