// Keys, indexes, constraints, comments and bindings of tables: one row item per result row of the
// product's query (or of the ODBC catalog function that stands in for it), read for one table or
// for every table at once and cut into one cached list per table; the per-table row queries the
// table info turns into script objects; the view comment queries.
#pragma once

#include <list>
#include <set>
#include <string>

#include "CDataTypeInfo.h"
#include "CODBCExecuteDatabaseListT.h"
#include "CODBCQueryRunners.h"
#include "CRowInfoT.h"

// The class name of the row items of a kind ("CODBCPrimaryKeyInfo" ...).
const char* TablePartInfoClassName(int kind);

// One row of a table part, of kind N. Keeps the product id of its session (for the row text) and
// no reference to the session, which holds the item in its cache.
template <int N> class CODBCTablePartInfoT : public CExecuteDatabaseInfoT<N, CMVDBUnknownList, CDataTypeInfo>
{
public:
    explicit CODBCTablePartInfoT(CODBCDatabaseSession* session)
    {
        MV_PROFILE_SCOPE(ScopeName(false).c_str());
        const std::string xmlName = MVDBIdentifierTypeToString(N);
        ::SetParam(this, "XMLName", &xmlName);
        this->set_DatabaseInfo(session);
        if (session != nullptr)
            m_dbms = session->GetDbmsVersion().primary.DbmsType;
    }
    // Interbase and Firebird pad names and values with blanks: the row text goes without them.
    int get_RowXml(std::string& xml) override
    {
        if (!Padded())
            return CExecuteDatabaseInfoT<N, CMVDBUnknownList, CDataTypeInfo>::get_RowXml(xml);
        MVDBColumnNames names;
        MVDBRowValues values;
        Trimmed(names, values);
        xml = BuildRowXml(names, values);
        return 0;
    }
    int AddRowElement(xmlNode* parent) override
    {
        if (!Padded())
            return CExecuteDatabaseInfoT<N, CMVDBUnknownList, CDataTypeInfo>::AddRowElement(parent);
        MVDBColumnNames names;
        MVDBRowValues values;
        Trimmed(names, values);
        return ::AddRowElement(parent, names, values) ? 0 : -1;
    }

protected:
    ~CODBCTablePartInfoT() override { MV_PROFILE_SCOPE(ScopeName(true).c_str()); }

private:
    bool Padded() const { return m_dbms == MVDB_DB_INTERBASE || m_dbms == MVDB_DB_FIREBIRD; }
    void Trimmed(MVDBColumnNames& names, MVDBRowValues& values) const
    {
        for (const std::string& name : this->m_columnNames)
            names.push_back(MVDBTrimRight(name));
        for (const std::string& value : this->m_values)
            values.push_back(MVDBTrimRight(value));
    }

    static std::string ScopeName(bool destructor)
    {
        const std::string name = TablePartInfoClassName(N);
        return name + (destructor ? "::~" : "::") + name;
    }

    int32_t m_dbms = -1;
};

typedef CODBCTablePartInfoT<21> CODBCPrimaryKeyInfo;
typedef CODBCTablePartInfoT<22> CODBCForeignKeyInfo;
typedef CODBCTablePartInfoT<24> CODBCUniqueConstraintsInfo;
typedef CODBCTablePartInfoT<25> CODBCCheckConstraintsInfo;
typedef CODBCTablePartInfoT<26> CODBCCommentsInfo;
typedef CODBCTablePartInfoT<29> CODBCRuleBindingInfo;
typedef CODBCTablePartInfoT<30> CODBCDefaultBindingInfo;
typedef CODBCTablePartInfoT<32> CODBCIndexesInfo;

// What tells the eight table-part readers apart.
struct TablePartReaderTraits
{
    int kind;
    const char* typeName;
    const char* cacheName; // in the "Adding ... to cache" trace
    int queryKind;
    // Whether USE_SYSTEM_COLUMN_NAME reaches the query builder: 0 never, 1 on DB2 for i, 2 always.
    int systemColumnNames;
    // Schema and table columns (1-based); 0 counts from the end (0 the last, -1 the one before).
    int schemaColumn;
    int tableColumn;
    // The schema and table columns are data of the item too.
    bool copyNameColumns;
    // Products whose schema and table are right-trimmed.
    std::set<int32_t> trimmed;
    // Products whose schema alone is trimmed when the row is taken (comments).
    std::set<int32_t> schemaTrimmed;
};

// The traits of a kind (21, 22, 24, 25, 26, 29, 30, 32); null for other kinds.
const TablePartReaderTraits* GetTablePartReaderTraits(int kind);
// The products whose rows are split per table (every product with a query set).
bool IsTablePartSplitProduct(int32_t dbms);
// The positional names a list of the kind gives its columns on a product.
std::list<std::string> TablePartColumnNames(int kind, const DB_VERSION_INFO& version);
// The names a row query of the kind gives its columns (the catalog-function layouts).
std::list<std::string> TablePartRowQueryColumnNames(int kind, const DB_VERSION_INFO& version);

// A table-part reader: the kind's query for one table (or with precache for every table), the
// catalog-function fallback of primary keys, foreign keys and indexes, and the rows cut per table
// into the session's object cache.
class CODBCTablePartList : public CODBCExecuteDatabaseListT<>
{
public:
    typedef CODBCExecuteDatabaseListT<> ListBase;
    using ListBase::GetQuery;
    using ListBase::Load;

    CODBCTablePartList(CODBCDatabaseSession* session, IMVDBTableInfo* table, int kind);

    std::string& GetQuery(std::string& query, const std::string& schema, const std::string& object) override;
    int OpenCursor() override;
    // Whether the fetched row is kept; recorded with the row, and replayed from the record.
    bool NeedToCache() override;
    int PostFetch() override;
    int CreateItem(IMVDBExecuteDatabaseInfo** item) override;
    int GetObjectKind() const override { return m_traits.kind; }
    std::string& GetTypeName(std::string& name) override
    {
        name = m_traits.typeName;
        return name;
    }

    bool IsPrecache() const { return m_bPrecache; }
    void SetPrecache(bool on) { m_bPrecache = on; }
    // The rows came from the ODBC catalog function.
    bool IsCatalogFunction() const { return m_bCatalogFunction; }
    // Reads every row; 100 at the end, or the failure.
    int ReadAll();

protected:
    ~CODBCTablePartList() override = default;

private:
    // The session's answer for a row read from the driver: rows of tables not asked for are dropped.
    bool KeepRow();
    std::string RowSchema() const;
    std::string RowTable() const;
    size_t Position(int column) const;
    void HandOver(const std::string& schema, const std::string& table);

    // Profiler points of the kind's own class name ("CODBCPrimaryKeyList::PostFetch" ...).
    enum Scope
    {
        ScopeGetQuery,
        ScopeOpenCursor,
        ScopePostFetch,
        ScopeCreateItem,
        ScopeCount
    };
    int ScopeId(Scope scope) const { return m_scopeIds[scope]; }

    const TablePartReaderTraits& m_traits;
    int m_scopeIds[ScopeCount] = {};
    bool m_bPrecache = false;
    bool m_bCatalogFunction = false;
    bool m_bRowTaken = false;
    std::string m_groupSchema;
    std::string m_groupTable;
};

// The readers by the names the rest of the system knows them.
#define MVDB_TABLE_PART_LIST(Class, Kind)                                                                    \
    class Class : public CODBCTablePartList                                                                  \
    {                                                                                                        \
    public:                                                                                                  \
        Class(CODBCDatabaseSession* session, IMVDBTableInfo* table)                                          \
            : CODBCTablePartList(session, table, Kind)                                                       \
        {                                                                                                    \
        }                                                                                                    \
                                                                                                             \
    protected:                                                                                               \
        ~Class() override = default;                                                                         \
    };
MVDB_TABLE_PART_LIST(CODBCPrimaryKeyList, 21)
MVDB_TABLE_PART_LIST(CODBCForeignKeyList, 22)
MVDB_TABLE_PART_LIST(CODBCUniqueConstraintsList, 24)
MVDB_TABLE_PART_LIST(CODBCCheckConstraintsList, 25)
MVDB_TABLE_PART_LIST(CODBCCommentsList, 26)
MVDB_TABLE_PART_LIST(CODBCRuleBindingList, 29)
MVDB_TABLE_PART_LIST(CODBCDefaultBindingList, 30)
MVDB_TABLE_PART_LIST(CODBCIndexesList, 32)
#undef MVDB_TABLE_PART_LIST

// The per-table row query of a kind: its query for the table, else the catalog function (primary
// keys, foreign keys, indexes) or "Objects not supported." (300).
class CODBCTablePartQuery : public CODBCExecuteDatabaseQuery
{
public:
    CODBCTablePartQuery(CODBCDatabaseSession* session, int kind, int queryKind, const char* typeName);

    using CODBCExecuteDatabaseQuery::Load;
    std::string& GetQuery(std::string& query) override;
    int OpenCursor() override;
    int PostFetch() override;
    std::string& GetTypeName(std::string& name) override
    {
        name = m_typeName;
        return name;
    }

protected:
    ~CODBCTablePartQuery() override = default;

private:
    int m_kind;
    int m_queryKind;
    const char* m_typeName;
    bool m_catalogFunction = false; // the rows come from the driver's catalog function
};

#define MVDB_TABLE_PART_QUERY(Class, Kind, QueryKind, TypeName)                                              \
    class Class : public CODBCTablePartQuery                                                                 \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Class(CODBCDatabaseSession* session)                                                        \
            : CODBCTablePartQuery(session, Kind, QueryKind, TypeName)                                        \
        {                                                                                                    \
        }                                                                                                    \
                                                                                                             \
    protected:                                                                                               \
        ~Class() override = default;                                                                         \
    };
MVDB_TABLE_PART_QUERY(CODBCPrimaryKeyQuery, 21, 40, "PrimaryKeyQuery")
MVDB_TABLE_PART_QUERY(CODBCSPPrimaryKeyQuery, 21, 41, "SPPrimaryKeyQuery")
MVDB_TABLE_PART_QUERY(CODBCForeignKeyQuery, 22, 39, "ForeignKeyQuery")
MVDB_TABLE_PART_QUERY(CODBCUniqueConstraintQuery, 24, 42, "UniqueConstraintQuery")
MVDB_TABLE_PART_QUERY(CODBCCheckConstraintQuery, 25, 1, "CheckConstraintQuery")
MVDB_TABLE_PART_QUERY(CODBCCommentQuery, 26, 43, "CommentQuery")
MVDB_TABLE_PART_QUERY(CODBCRuleBindingQuery, 29, 20, "RuleBindingQuery")
MVDB_TABLE_PART_QUERY(CODBCDefaultBindingQuery, 30, 47, "DefaultBindingQuery")
MVDB_TABLE_PART_QUERY(CODBCIndexQuery, 32, 38, "IndexQuery")
#undef MVDB_TABLE_PART_QUERY

// The comments of one view and its columns on SQL Server: the comment query by schema and view.
class CODBCCommentQueryMSSQL : public CODBCAdditionalDatabaseQuery
{
public:
    explicit CODBCCommentQueryMSSQL(CODBCDatabaseSession* session) : CODBCAdditionalDatabaseQuery(session) {}
    std::string& GetQuery(std::string& query) override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "CommentsList";
        return name;
    }

protected:
    ~CODBCCommentQueryMSSQL() override = default;
};

// The comments of one view and its columns on DB2, HiRDB and SAP HANA.
class CODBCViewCommentsList : public CODBCAdditionalDatabaseQuery
{
public:
    explicit CODBCViewCommentsList(CODBCDatabaseSession* session) : CODBCAdditionalDatabaseQuery(session) {}
    std::string& GetQuery(std::string& query) override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "ViewCommentsList";
        return name;
    }

protected:
    ~CODBCViewCommentsList() override = default;
};

// Reads one kind (21 to 32) of one table, or of every table with precache, into the session's
// object cache: 0 (also when the table has none), 300 when the product has no query for the kind,
// else the failure.
int MVDBReadTablePart(CODBCDatabaseSession* session, int kind, const std::string& catalog,
                      const std::string& schema, const std::string& table, bool precache);
