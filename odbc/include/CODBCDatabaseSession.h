// The database session: the abstract session holding connection texts, identity and error info,
// and the ODBC session that adds handles, back-ends, the query builder and the connect logic.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CColumnInfoT.h"
#include "CDatabaseInfoT.h"
#include "DatabaseApi.h"
#include "IMVDBDatabaseSession.h"
#include "QueryBuilder.h"
#include "SessionObjectCache.h"

class CDatabaseApiOpt;

class CDatabaseSession : public CDatabaseInfoT<IMVDBDatabaseSession, CPlainObjectInfo, CColumnInfoBase>
{
public:
    CDatabaseSession();

    int QueryInterface(const char* id, void** out) override;

    int GetDatabaseName(char* buffer, unsigned size, unsigned* length) override;
    int GetDbmsName(char* buffer, unsigned size, unsigned* length) override;
    int GetDataSourceNameText(std::string& text) override { return Text(m_dataSourceName, text); }
    int GetDriverName(std::string& text) override { return Text(m_driverName, text); }
    int GetDriverVersion(std::string& text) override { return Text(m_driverVersion, text); }
    int GetOdbcVersion(std::string& text) override { return Text(m_odbcVersion, text); }
    int GetDatabaseNameText(std::string& text) override { return Text(m_databaseName, text); }
    int GetCatalogName(std::string& text) override { return Text(m_catalogName, text); }
    int GetDbmsNameText(std::string& text) override { return Text(m_dbmsName, text); }
    int GetDbmsVersionText(std::string& text) override { return Text(m_dbmsVersionText, text); }
    int GetIdentifierQuoteText(std::string& text) override { return Text(m_identifierQuote, text); }
    int GetDefaultSchemaText(std::string& text) override { return Text(m_defaultSchema, text); }
    int get_DataTypes(IMVDBListT<IMVDBDataTypeInfo>**) override { return -3; }
    // The object with this kind, schema and name from the cache, or a new one cached; its ObjectID.
    int CreateObject(const char* kindName, const char* schema, const char* name, int32_t flags) override;
    int AddObjectsToCache(int32_t kind, const char* first, const char* second, const char* third,
                          IMVDBListT<IMVDBUnknown>* list) override;
    int get_Objects(int32_t, const char*, IMVDBListT<IMVDBObjectInfo>**, int32_t) override { return -3; }
    // The abstract session only looks in the cache.
    int get_Objects(int32_t kind, const char* catalog, const char* schema, const char* name,
                    IMVDBListT<IMVDBObjectInfo>** list, int32_t flags) override;
    int GetCachedObjects(int32_t kind, const char* first, const char* second, const char* third,
                         IMVDBListT<IMVDBUnknown>** list, int32_t flags) override;
    int AddIdentifierTarget(int32_t kind, const char* first, const char* schema, const char* name,
                            const char* fourth, const char* target) override;
    int GetIdentifierTarget(int32_t kind, const char* first, const char* schema, const char* name,
                            const char* fourth, std::string& target) override;
    int AddIdentifierType(const char* name, const char* type) override;
    int GetIdentifierType(const char* name, std::string& type) override;

    int SetSpareText(const char* text) override { return Store(m_spareText, text); }
    // The database name holds the data source until the driver reports the database; the data
    // source itself is kept for every later connect.
    int SetDataSourceName(const char* name) override
    {
        Store(m_connectSource, name);
        return Store(m_databaseName, name);
    }
    int SetCatalogName(const char* name) override { return Store(m_catalogName, name); }
    int SetUserName(const char* name) override { return Store(m_userName, name); }
    int SetPassword(const char* password) override { return Store(m_password, password); }
    int set_Log(ILog* log) override;
    int set_Profiler(IProfiler* profiler) override;
    int get_ErrorInfo(IMVDBErrorInfo** errorInfo) override;
    int set_ErrorInfo(IMVDBErrorInfo* errorInfo) override;
    int ExecuteDirect(const char*) override { return -1; }
    int GetTableTerm(char* buffer, unsigned size, unsigned* length) override;
    int SetCurCatalog(const char*) override { return -3; }

    const std::string& GetUserName() const { return m_userName; }
    // Derives the default schema from the user name and the product.
    virtual void BuildDefaultSchema();
    const std::string& GetDefaultSchema() const { return m_defaultSchema; }
    DB_VERSION_INFO GetDbmsVersion() const { return m_dbmsVersion; }
    // Whether the row readers keep a fetched row (tables always; other kinds when the table list of
    // exactly this catalog, schema and name was cached).
    bool NeedToCache(int32_t kind, const char* catalog, const char* schema, const char* table) const
    {
        return m_objectCache.NeedToCache(kind, catalog, schema, table);
    }
    int FindCachedObjects(int32_t kind, const char* first, const char* second, const char* third,
                          IMVDBListT<IMVDBUnknown>** list, int32_t flags);
    // Forgets one cached list (CSessionObjectCache::DropCachedObjects).
    int DropCachedObjects(int32_t kind, const char* first, const char* second, const char* third)
    {
        return m_objectCache.DropCachedObjects(QuotedCase(), kind, first, second, third);
    }
    // Precache marks and unsupported kinds of the table readers.
    CTableReadState& GetTableReadState() { return m_tableReadState; }
    // The keys of the table lists cached so far (CSessionObjectCache::GetTableKeys).
    std::set<std::string> GetCachedTableKeys() const { return m_objectCache.GetTableKeys(); }
    // Catalog, schema and name of the table lists cached so far (CSessionObjectCache::GetTableNames).
    const std::vector<std::array<std::string, 3>>& GetCachedTableNames() const
    {
        return m_objectCache.GetTableNames();
    }

protected:
    // Cached lists go before the registry of the container, which lets the objects go.
    ~CDatabaseSession() override { m_objectCache.Clear(); }

    int32_t QuotedCase();

    static int Store(std::string& field, const char* text)
    {
        field = text != nullptr ? text : "";
        return 0;
    }
    static int Text(const std::string& field, std::string& text)
    {
        text = field;
        return 0;
    }

    SQLHDBC m_hdbc = SQL_NULL_HDBC;
    std::string m_spareText;
    std::string m_databaseName;
    std::string m_connectSource;
    std::string m_catalogName;
    std::string m_userName;
    std::string m_password;
    std::string m_tableTerm;
    std::string m_defaultSchema;
    IMVDBPtr<IMVDBErrorInfo> m_errorInfo;
    std::string m_dbmsName;
    std::string m_dbmsVersionText;
    DB_VERSION_INFO m_dbmsVersion;
    std::string m_identifierQuote;
    bool m_cacheEnabled = true;
    std::string m_dataSourceName;
    std::string m_driverName;
    std::string m_driverVersion;
    std::string m_driverDescription;
    std::string m_odbcVersion;
    CSessionObjectCache m_objectCache;
    CTableReadState m_tableReadState;
};

class CODBCDatabaseSession : public CDatabaseSession
{
public:
    // Makes the back-end for a data source name (tests install their own).
    typedef std::function<std::shared_ptr<CDatabaseApi>(const std::string& name)> ApiFactoryFunction;

    CODBCDatabaseSession();

    DB_VERSION_INFO* GetDbmsVersionPtr() override { return &m_dbmsVersion; }
    int get_DbmsVersion(DB_VERSION_INFO* version) override;
    int GetProcedureCallObject(MVDBProcedureCall* call) override;
    int CallProcedure(MVDBProcedureCall call, std::string& result) override;
    int SetInputStream(std::istream* stream) override;
    int GetInputStream(std::istream** stream) override;
    int SetOutputStream(std::ostream* stream) override;
    int GetOutputStream(std::ostream** stream) override;
    int SetEmulatedDbmsName(const char* name) override { return Store(m_emulatedDbmsName, name); }

    int Connect() override;
    int Disconnect() override;
    int ExecuteDirect(const char* sql) override;
    int set_DbmsVersion(const DB_VERSION_INFO* version) override;
    CDatabaseApi* GetApi() override { return m_api.get(); }
    SQLHSTMT AllocateStatement() override;
    SQLHENV GetEnvironmentHandle() override { return m_henv; }
    SQLHDBC GetConnectionHandle() override { return m_hdbc; }
    int GetODBCInfo(std::vector<std::string>& list) override;
    int SetCurCatalog(const char* catalog) override;
    // MariaDB: a database a table template names, when it is not the connection's, becomes the
    // session's database, so that every later catalog query and export reads that one.
    int UseNamedDatabase(const std::string& name);
    int GetQuery(std::string& query, int queryType, const char* table, const char* refTable,
                 const char* colName, const char* refColName) override;
    int GetQuery(std::string& query, int queryType, const char* schemaPattern, const char* objectPattern,
                 bool withBody) override;
    int GetQuery(std::string& query, int queryType, const char* typeName) override;
    int CacheSystemTables() override;
    // The number of rows; -1 when the table cannot be counted.
    long GetTableRowCount(const char* table) override;
    int StreamResults(bool stream) override;
    int ExecuteTableQueryCached(const char* query, const char* table, std::string& result) override;
    int ExecuteDatabaseQuery(const char* query, std::string& result) override;
    int create_new_object(IMVDBObjectInfo** object, int32_t kind) override;
    int get_Objects(int32_t kind, const char* catalog, const char* schema, const char* name,
                    IMVDBListT<IMVDBObjectInfo>** list, int32_t flags) override;
    using CDatabaseSession::get_Objects;
    // The objects of a kind named by a "|"-separated list of names and name templates.
    int get_Objects(int32_t kind, const char* names, IMVDBListT<IMVDBObjectInfo>** list,
                    int32_t flags) override;
    int get_DataTypes(IMVDBListT<IMVDBDataTypeInfo>** list) override;

    // List forms of the query request.
    std::string GetQuery(int queryType, int objectKind, const std::string& spare,
                         const std::string& schemaPattern, const std::string& objectPattern, bool withBody);
    std::string GetQuery(int queryType, const std::string& schemaPattern, const std::string& objectPattern,
                         const std::string& columnPattern, bool withBody);
    std::string GetQuery(int queryType, const QueryParameters& parameters);
    std::vector<QueryDefinition> GetQueries(int queryType);
    std::string GetQueryDatabaseName() const { return m_queryBuilder.GetDatabaseName(); }
    void SetNextvalForSequence(unsigned char value) { m_queryBuilder.SetUseNextvalForSequence(value != 0); }
    void SetUseSystemColumnName(unsigned char value) { m_queryBuilder.SetUseSystemColumnName(value != 0); }

    // The cached-script back-end once CacheSystemTables made it, else null.
    CDatabaseApiOpt* GetCachedApi();
    // The back-end the last selected query runs on, else the main back-end.
    CDatabaseApi* GetCurrentApi() { return m_currentApi != nullptr ? m_currentApi : m_api.get(); }
    // The driver description of the connect name in the data source list (looked up once).
    std::string GetDSNDescription();
    // Reads the driver's first diagnostic record into the error info and the trace.
    void OnSQLError(const char* context, SQLHSTMT stmt, SQLHDBC dbc);
    // Reads the driver and server facts, identifies the product and traces the general-info block.
    int LoadGeneralInfo();
    // Makes the product and version the session's (and its back-end's).
    void SetDbmsType(const DB_VERSION_INFO& version);
    void FreeStatement(SQLHSTMT stmt);

    // Replaces the choice of back-end by data source name; used by tests only.
    void SetApiFactoryForTests(ApiFactoryFunction factory) { m_apiFactoryForTests = std::move(factory); }
    // Replaces where the query sets come from; used by tests only.
    void SetQuerySetLoaderForTests(CQueryBuilder::ResourceLoader loader)
    {
        m_queryBuilder.SetResourceLoader(std::move(loader));
    }

protected:
    ~CODBCDatabaseSession() override;

    int Initialize();
    int InitializeEnv();
    int UnInitializeEnv();
    std::shared_ptr<CDatabaseApi> ApiFactory(const std::string& name);
    SQLHDBC AllocateConnect(const std::string& name, const std::string& catalog, const std::string& user,
                            const std::string& password);

private:
    std::string CachedQuery(const std::function<std::string()>& ask);
    SQLRETURN RunQuery(const std::string& sql, std::string* firstColumn, std::string* secondColumn = nullptr);

    SQLHENV m_henv = SQL_NULL_HENV;
    std::shared_ptr<CDatabaseApi> m_api;
    std::shared_ptr<CDatabaseApi> m_cachedApi;
    CDatabaseApi* m_currentApi = nullptr;
    std::string m_connectName;
    std::string m_dsnDescription;
    std::string m_completedConnection;
    // The connection streams only the results a reader asks to (StreamResults).
    bool m_streamsOnRequest = false;
    std::string m_initialCatalog;
    CQueryBuilder m_queryBuilder;
    std::string m_emulatedDbmsName;
    std::unordered_map<SQLHSTMT, SQLHDBC> m_statementConnections;
    SQLHDBC m_hFreeDbc = SQL_NULL_HDBC;
    std::istream* m_inputStream = nullptr;
    std::ostream* m_outputStream = nullptr;
    ApiFactoryFunction m_apiFactoryForTests;
    // ExecuteTableQueryCached: per query, the answer of each table it gave rows.
    std::map<std::string, std::map<std::string, std::string>> m_tableQueryRows;
};
