// The database session interface: a database info that connects to a source database and runs
// its metadata queries. Operation order is fixed across modules.
#pragma once

#include <sql.h>

#include <string>
#include <vector>

#include "IMVDBDatabaseInfo.h"

class CDatabaseApi;

class IMVDBDatabaseSession : public IMVDBDatabaseInfo2
{
public:
    static const char* GetIDI() { return "IDIMVDBDatabaseSession"; }

    virtual int SetSpareText(const char* text) = 0;
    // The data source to connect to: a name from the data source list, or a ".dsn" file.
    virtual int SetDataSourceName(const char* name) = 0;
    virtual int SetCatalogName(const char* name) = 0;
    virtual int SetUserName(const char* name) = 0;
    virtual int SetPassword(const char* password) = 0;
    // Connects, identifies the product and loads its default options; negative on failure (see
    // get_ErrorInfo).
    virtual int Connect() = 0;
    // Closes the connections and frees the environment.
    virtual int Disconnect() = 0;
    // Installs the log for the whole library.
    virtual int set_Log(ILog* log) = 0;
    // Installs the profiler for the whole library.
    virtual int set_Profiler(IProfiler* profiler) = 0;
    // The last error with a reference added (null when none); -4 for a null out pointer.
    virtual int get_ErrorInfo(IMVDBErrorInfo** errorInfo) = 0;
    virtual int set_ErrorInfo(IMVDBErrorInfo* errorInfo) = 0;
    // Runs one statement.
    virtual int ExecuteDirect(const char* sql) = 0;
    virtual int GetTableTerm(char* buffer, unsigned size, unsigned* length) = 0;
    // Sets the product and version of the source (must not be null).
    virtual int set_DbmsVersion(const DB_VERSION_INFO* version) = 0;
    // The main back-end (not reference-counted).
    virtual CDatabaseApi* GetApi() = 0;
    // A new statement handle on the session's connection; null on failure.
    virtual SQLHSTMT AllocateStatement() = 0;
    virtual SQLHENV GetEnvironmentHandle() = 0;
    virtual SQLHDBC GetConnectionHandle() = 0;
    // The data sources as name, description pairs.
    virtual int GetODBCInfo(std::vector<std::string>& list) = 0;
    // Makes the catalog current; an empty name goes back to the catalog current after connecting.
    virtual int SetCurCatalog(const char* catalog) = 0;
    // Query text by table, referenced table, column and referenced column.
    virtual int GetQuery(std::string& query, int queryType, const char* table, const char* refTable,
                         const char* colName, const char* refColName) = 0;
    // Query text by schema and object patterns.
    virtual int GetQuery(std::string& query, int queryType, const char* schemaPattern,
                         const char* objectPattern, bool withBody) = 0;
    // Query text by type name.
    virtual int GetQuery(std::string& query, int queryType, const char* typeName) = 0;
    // Reads the system tables once into the cached back-end.
    virtual int CacheSystemTables() = 0;
    // Rows of a table; 0 on any failure.
    virtual long GetTableRowCount(const char* table) = 0;
    // Whether the statements run next read their results in blocks through a server cursor, on a
    // connection the session opened that way (a PostgreSQL data source that leaves UseDeclareFetch
    // unset): 1 when switched, 0 when the connection has no such switch and keeps its own way.
    virtual int StreamResults(bool stream) = 0;
    // The rows of one table from a query that reads many tables at once: the query runs once for
    // the session, and the rows whose column "mv_table" holds exactly the table's name answer it,
    // in their order and without that column, as ExecuteDatabaseQuery writes rows ("<Result></Result>"
    // when it has none). 0, or the query's failure.
    virtual int ExecuteTableQueryCached(const char* query, const char* table, std::string& result) = 0;

protected:
    ~IMVDBDatabaseSession() = default;
};
