// Copies one system table of the source into the session's cached-script back-end.
#pragma once

#include <string>
#include <vector>

#include "CODBCQueryRunners.h"
#include "CachedSystemTable.h"
#include "QueryBuilder.h"

class CODBCSystemTableQuery : public CODBCExecuteDatabaseQuery
{
public:
    explicit CODBCSystemTableQuery(CODBCDatabaseSession* session) : CODBCExecuteDatabaseQuery(session) {}

    // The name the copy is stored under and the columns to index.
    void SetTable(const std::string& name, const std::vector<std::string>& keys)
    {
        m_strTableName = name;
        m_keys = keys;
    }

    int PostFetch() override;
    // Reads every column of the row whole; a null cell becomes "NULL".
    SQLRETURN Fetch() override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "SystemTableQuery";
        return name;
    }
    // Reads all rows, names the columns and stores the copy; 0 when every row was read.
    int compute() override;
    long GetRowCount() const { return m_nRowCount; }

protected:
    ~CODBCSystemTableQuery() override = default;

private:
    std::string m_strTableName;
    std::vector<std::string> m_keys;
    CachedSystemTable m_table;
    CachedSystemTable::Row m_row;
    long m_nRowCount = 0;
};

// Caches the system table of one query-set entry, tracing how it went; 0 when it was stored.
int CacheSystemTable(CODBCDatabaseSession* session, const QueryDefinition& query);
