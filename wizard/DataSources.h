// The ODBC data sources (user and system together) with their driver descriptions, as the
// driver manager lists them.
#pragma once

#include <string>
#include <vector>

class CODBCEnv;

struct CDataSourceInfo
{
    std::string m_name;
    std::string m_description;
};

class CDataSources
{
public:
    explicit CDataSources(CODBCEnv* environment = nullptr) : m_environment(environment) {}

    void SetEnvironment(CODBCEnv* environment) { m_environment = environment; }
    void Clear() { m_entries.clear(); }
    // Lists again in the driver manager's order; names and descriptions are read whole. 1.
    int Load();

    std::vector<CDataSourceInfo> m_entries;

private:
    CODBCEnv* m_environment;
};
