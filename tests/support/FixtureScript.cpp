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

namespace MvTest
{

namespace
{

// Holds an exclusive lock on a file while it lives.
class CFileLock
{
public:
    explicit CFileLock(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~CFileLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

private:
    int m_fd;
};

std::string LockFolder()
{
    const std::string ini = EnvText("ODBCINI");
    const size_t slash = ini.rfind('/');
    return slash == std::string::npos ? std::string("/tmp") : ini.substr(0, slash);
}

} // namespace

std::string FixtureSuffix(const std::string& dsn)
{
    const size_t underscore = dsn.rfind('_');
    return underscore == std::string::npos ? dsn : dsn.substr(underscore + 1);
}

std::string RunFixtureScript(CTestConnection& connection, const std::string& dsn, const std::string& name)
{
    const std::string file = name + "_" + FixtureSuffix(dsn);
    const std::string path = std::string(MV_SUPPORT_FIXTURES) + "/" + file + ".sql";
    std::ifstream in(path);
    if (!in)
        return "cannot open " + path;
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string script = whole.str();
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
        failure = connection.Execute(statement);
        if (!failure.empty())
            return failure;
        statement.clear();
    }
    std::vector<TestRow> none;
    failure = connection.QueryRows("delete from mv_fixture_loaded where name = ?", none, {file});
    if (failure.empty())
        failure = connection.QueryRows("insert into mv_fixture_loaded values (?, ?)", none, {file, version});
    return failure;
}

} // namespace MvTest
