// Chooses the metadata query of one kind for the source product, edition and version from the
// XML query sets carried as resources, and fills in its parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DbmsDescriptor.h"

struct _xmlDoc;
struct _xmlNode;

// Query type numbers (the `name` of a Queries element is MVDB_QUERY_<name>).
enum MVDB_QUERY_TYPE : int
{
    MVDB_QUERY_SELECT_SYSTEMTABLE = 44,
    MVDB_QUERY_TABLEROWCOUNT = 45,
    MVDB_QUERY_SEQUENCELIST = 31,
    MVDB_QUERY_OBJECTLIST = 33,
    MVDB_QUERY_OBJECTDEPENDENCIESLIST = 34,
};

// Resource id of the query set that every product falls back to.
const int MVDB_COMMON_QUERY_SET_ID = 151;

// One selected query: its name (system tables), its body with parameters filled in, and the key
// columns of a system table.
struct QueryDefinition
{
    std::string name;
    std::string body;
    std::vector<std::string> keys;
};

// Parameter name -> value, names compared byte by byte.
typedef std::map<std::string, std::string> QueryParameters;

class CQueryBuilder
{
public:
    // Gives the text of the XML resource with that id; 0, or -1 when there is none.
    typedef std::function<int(int id, std::string& text)> ResourceLoader;

    CQueryBuilder();

    // Clears cached mode and stores the context of the next requests.
    void Init(const DB_VERSION_INFO& version, const std::string& databaseName, int32_t useNextvalForSequence,
              int32_t useSystemColumnName);
    void SetVersionInfo(const DB_VERSION_INFO& version) { m_versionInfo = version; }
    void SetDatabaseName(const std::string& name) { m_databaseName = name; }
    void SetDriverDescription(const std::string& text) { m_driverDescription = text; }
    void SetTargetDbmsName(const std::string& name) { m_targetDbmsName = name; }
    void SetUseNextvalForSequence(int32_t value) { m_useNextvalForSequence = value; }
    void SetUseSystemColumnName(int32_t value) { m_useSystemColumnName = value; }
    const std::string& GetDatabaseName() const { return m_databaseName; }
    int32_t GetUseNextvalForSequence() const { return m_useNextvalForSequence; }
    const std::string& GetTargetDbmsName() const { return m_targetDbmsName; }
    int32_t GetUseSystemColumnName() const { return m_useSystemColumnName; }
    // Where query-set texts come from; the module's "XML" resources unless replaced.
    void SetResourceLoader(ResourceLoader loader);

    // The first matching query of the type for the parameters; empty when the sets hold none.
    std::string GetQuery(int queryType, const QueryParameters& parameters, bool withBody);
    // Parameters SchemaPattern and ObjectPattern.
    std::string GetQuery(int queryType, const std::string& schemaPattern, const std::string& objectPattern,
                         bool withBody);
    // Parameters SchemaPattern, ObjectPattern and ColumnPattern.
    std::string GetQuery(int queryType, const std::string& schemaPattern, const std::string& objectPattern,
                         const std::string& columnPattern, bool withBody);
    // Parameters Table, RefTable, ColName and RefColName; with bodies.
    std::string GetQuery(int queryType, const std::string& table, const std::string& refTable,
                         const std::string& colName, const std::string& refColName);
    std::string GetQuery(int, const std::string&, const std::string&, const std::string&,
                         const char*) = delete;
    // Parameter Type; with bodies.
    std::string GetQuery(int queryType, const std::string& typeName);
    // Object lists (33) and dependency lists (34) resolved by object kind.
    std::string GetQuery(int queryType, int objectKind, const std::string& schemaPattern,
                         const std::string& objectPattern, bool withBody);
    // Every matching query of the type in the product's set, in document order.
    std::vector<QueryDefinition> GetQueries(int queryType);

    // Name of the current query type; empty outside 0 to 48.
    std::string GetQueryType() const;
    // Subtype name of the source (DB2 and Sybase editions); empty for other products.
    std::string GetSubType() const;
    // "LIKE" for a pattern holding "%", else "=".
    static std::string GetSearchOperator(const std::string& pattern);
    // Resource id of the common set, or of the source product's set.
    int GetXMLId(bool common) const;

    // Number condition ("<operator> <number>"), versions compared unsigned.
    static bool CheckParam(int32_t value, const std::string& condition);
    // Text condition ("<operator> '<operand>'", "empty", "nonempty" or a text equal ignoring case).
    static bool CheckParam(const std::string& value, const std::string& condition);
    // Yes/no condition ("true" or "false").
    static bool CheckParam(bool value, const std::string& condition);
    static bool CheckParam(const char* value, const std::string& condition) = delete;

    // Set when the option USE_ODBC_FUNCTIONS is false or absent.
    bool UseOdbcFunctions = true;
    // Set while requests may be answered by the cached system tables.
    int32_t CachedMode = 0;

private:
    void BuildQueries(bool common);
    bool VisitForQueries(_xmlNode* node);
    bool CheckQueries(_xmlNode* node);
    void GetQueryNodes(_xmlNode* queries);
    bool CheckQuery(_xmlNode* node);
    bool CheckQueryAttributes(_xmlNode* node);
    bool CheckAttribute(const std::string& name, const std::string& value);
    void GetBody(_xmlNode* node);
    bool CheckBody(_xmlNode* node) const;
    std::vector<std::pair<std::string, std::string>> GetParams(_xmlNode* node) const;
    void GetKeys(_xmlNode* node);
    std::string Substitute(const std::string& body,
                           const std::vector<std::pair<std::string, std::string>>& params) const;
    std::string QuoteIdentifier(const std::string& value) const;
    std::string QuoteLiteral(const std::string& value) const;
    const std::string& QuerySetText(int id);
    _xmlDoc* QuerySetDocument(int id);

    DB_VERSION_INFO m_versionInfo;
    std::string m_databaseName;
    std::string m_driverDescription;
    int32_t m_useNextvalForSequence = 0;
    int32_t m_useSystemColumnName = 0;
    bool m_firstOnly = false;
    std::string m_targetDbmsName;
    int m_queryType = -1;
    QueryDefinition m_current;
    std::vector<QueryDefinition> m_results;
    _xmlNode* m_matchedQueries = nullptr;
    QueryParameters m_parameters;
    bool m_withBody = false;
    std::map<int, std::string> m_querySets;                   // resource id -> text, loaded once each
    std::map<int, std::shared_ptr<_xmlDoc>> m_queryDocuments; // resource id -> text parsed once
    ResourceLoader m_loader;
};
