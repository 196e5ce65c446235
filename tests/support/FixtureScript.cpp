// Runs the shared fixture scripts of the test databases.
#include "FixtureScript.h"

#include <fstream>

namespace MvTest
{

std::string FixtureSuffix(const std::string& dsn)
{
    const size_t underscore = dsn.rfind('_');
    return underscore == std::string::npos ? dsn : dsn.substr(underscore + 1);
}

std::string RunFixtureScript(CTestConnection& connection, const std::string& dsn, const std::string& name)
{
    const std::string path =
        std::string(MV_SUPPORT_FIXTURES) + "/" + name + "_" + FixtureSuffix(dsn) + ".sql";
    std::ifstream in(path);
    if (!in)
        return "cannot open " + path;
    std::string statement;
    std::string line;
    while (std::getline(in, line))
    {
        if (statement.empty() && line.rfind("--", 0) == 0)
            continue;
        statement += line;
        statement += '\n';
        const size_t end = line.find_last_not_of(" \t\r");
        if (end == std::string::npos || line[end] != ';')
            continue;
        statement.erase(statement.find_last_of(';'));
        const std::string failure = connection.Execute(statement);
        if (!failure.empty())
            return failure;
        statement.clear();
    }
    return std::string();
}

} // namespace MvTest
