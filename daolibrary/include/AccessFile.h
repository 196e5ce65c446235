// An Access database file opened read-only through libmdb: its stored queries (MSysObjects and
// MSysQueries) and the column types of its tables.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AccessQueryText.h"
#include "IMVDBSQLDaoLibrary.h"

class CAccessFile
{
public:
    ~CAccessFile();

    // Opens path read-only; null with error set when it is missing or no Access database.
    static std::unique_ptr<CAccessFile> Open(const std::string& path, int& errorNumber, std::string& error);

    // The stored query of that name (exact, else ignoring ASCII case); false when there is none.
    bool ReadQuery(const std::string& name, AccessQueryDef& query);
    // The columns of the table of that name (exact, else ignoring ASCII case) as the file holds
    // them; false when there is no such table.
    bool TableColumns(const std::string& name, std::vector<MVDBAccessColumn>& columns);
    // Names of the stored queries, in catalog order.
    std::vector<std::string> QueryNames() const;

private:
    CAccessFile() = default;
    bool ReadSystemTables(std::string& error);
    bool Fields(const std::string& name, std::vector<AccessField>& fields, int depth);
    const std::string* FindQuery(const std::string& name) const;

    struct MdbHandleDeleter
    {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, MdbHandleDeleter> m_mdb;
    std::vector<std::pair<std::string, std::string>> m_queries; // name, object id
    std::map<std::string, std::vector<AccessQueryRow>> m_rows;  // by object id
    std::map<std::string, std::vector<AccessField>> m_tableFields;
};
