// Key, index, constraint, comment and binding readers.
#include "CODBCTablePartReaders.h"

#include "CODBCAccessQueryText.h"

#include <cstring>
#include <map>

#include "CODBCColumnLists.h"
#include "CODBCQueryRunners.h"
#include "SqliteTableText.h"

namespace
{

// Products whose schema and table names are right-trimmed when key and index rows (kinds 21, 22
// and 32) are read. The names form the cache key, so a padded name would not equal the plain one.
const std::set<int32_t> kTrimKeys = {MVDB_DB_INTERBASE, MVDB_DB_FIREBIRD, MVDB_DB_SAP_HANA};
// The same trimming for unique and check constraints (kinds 24 and 25), with a slightly different
// set of products.
const std::set<int32_t> kTrimConstraints = {MVDB_DB_INFORMIX, MVDB_DB_INTERBASE, MVDB_DB_FIREBIRD};

// One entry per kind, keyed by the kind number that the entry also repeats inside. The two numbers
// before the flag locate the schema and table columns: positive ones count from 1 at the front (2
// and 3 for primary keys, 6 and 7 for the referencing side of foreign keys), while -1 and 0 count
// back from the last column. Position() turns both forms into an index, so a change to a column
// list must keep these numbers true.
const std::map<int, TablePartReaderTraits>& AllTraits()
{
    static const std::map<int, TablePartReaderTraits> traits = {
        {21, {21, "PrimaryKeyList", "PrimaryKeyList", 40, 1, 2, 3, true, kTrimKeys, {}}},
        {22, {22, "ForeignKeyList", "ForeignKeyList", 39, 2, 6, 7, true, kTrimKeys, {}}},
        {24,
         {24, "UniqueConstraintsList", "UniqueConstraintList", 42, 1, -1, 0, false, kTrimConstraints, {}}},
        {25, {25, "CheckConstraintsList", "CheckConstraintList", 1, 0, -1, 0, false, kTrimConstraints, {}}},
        {26,
         {26,
          "CommentsList",
          "CommentsList",
          43,
          0,
          -1,
          0,
          true,
          {},
          {MVDB_DB_INFORMIX, MVDB_DB_HIRDB, MVDB_DB_SAP_HANA}}},
        {29, {29, "RuleBindingList", "RuleBindingList", 20, 0, 1, 2, true, {}, {}}},
        {30, {30, "DefaultBindingList", "DefaultBindingList", 47, 0, 1, 2, true, {}, {}}},
        {32, {32, "IndexesList", "IndexesList", 38, 1, 2, 3, true, kTrimKeys, {}}},
    };
    return traits;
}

// With precache both names become the pattern % under LIKE, so a single query reads every table.
// Without it the operators are = and the names are used as given: schema S and table T give "= S"
// and "= T".
QueryParameters PartQueryParameters(bool precache, const std::string& schema, const std::string& table)
{
    QueryParameters parameters;
    parameters["ObjectPatternOperator"] = precache ? "LIKE" : "=";
    parameters["SchemaPatternOperator"] = precache ? "LIKE" : "=";
    parameters["ObjectPattern"] = precache ? "%" : table;
    parameters["SchemaPattern"] = precache ? "%" : schema;
    return parameters;
}

// Pushes USE_SYSTEM_COLUMN_NAME to the query builder where the kind wants it.
void PushSystemColumnNames(CODBCDatabaseSession* session, int when)
{
    const DbmsDescriptor d = session->GetDbmsVersion().primary;
    // 0 leaves the builder's setting alone, 1 pushes the parameter only for DB2 with SubType 2,
    // and other values push it for every product. Key, index and unique constraint kinds use 1,
    // foreign keys use 2.
    if (when == 0 || (when == 1 && !(d.DbmsType == MVDB_DB_DB2 && d.SubType == 2)))
        return;
    std::string useSystem;
    ::GetParam(session, "USE_SYSTEM_COLUMN_NAME", &useSystem);
    // A '1' anywhere in the parameter switches the option on; other text, the empty one included,
    // switches it off.
    session->SetUseSystemColumnName(useSystem.find('1') != std::string::npos ? 1 : 0);
}

// An empty name becomes a null pointer, which ODBC catalog functions take as "not restricted by
// this argument"; an empty string would instead ask for objects without a catalog or schema. The
// result points into the caller's string, which must outlive the call. The const_cast is there
// because the ODBC signatures take non-const text.
SQLCHAR* Argument(const std::string& text)
{
    return text.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

// Goes with Argument() on the same string: length 0 beside the null pointer, otherwise SQL_NTS so
// that the driver finds the terminator itself.
SQLSMALLINT ArgumentLength(const std::string& text)
{
    return static_cast<SQLSMALLINT>(text.empty() ? 0 : SQL_NTS);
}

// The MDB Tools driver answers SQLPrimaryKeys and SQLForeignKeys with IM001 and crashes in
// SQLStatistics: keys and indexes are not read through it (300, the driver named).
template <class L> int MdbToolsHasNoKeys(L* list, const char* typeName)
{
    const std::string message =
        std::string("The MDB Tools driver cannot read keys and indexes (") + typeName + " not supported).";
    list->OnError(message.c_str());
    LogTraceF("\nINFO: %s", message.c_str());
    return 300;
}

// A back-end or driver that lacks a catalog function answers SQL_ERROR with SQLSTATE IM001; the
// diagnostic is read (and so consumed) only for that test.
bool CatalogFunctionMissing(CDatabaseApi* api, SQLHSTMT stmt)
{
    // An SQLSTATE is five characters, plus one for the terminator.
    SQLCHAR state[6] = {0};
    SQLCHAR message[256] = {0};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    // The test is >= 0 rather than == 0 because SQL_SUCCESS_WITH_INFO (1), given when the message
    // is cut to the buffer, still delivers a valid state. SQL_NO_DATA (100) passes as well, but
    // then the state is not IM001 and the answer is false.
    return api->SQLError(SQL_NULL_HENV, SQL_NULL_HDBC, stmt, state, &nativeError, message, sizeof message,
                         &length) >= 0 &&
           std::strcmp(reinterpret_cast<const char*>(state), "IM001") == 0;
}

template <class L> int CatalogFunctionNotSupported(L* list, const char* typeName)
{
    const std::string message =
        std::string("The data source cannot read keys and indexes (") + typeName + " not supported).";
    list->OnError(message.c_str());
    LogTraceF("\nINFO: %s", message.c_str());
    return 300;
}

// The catalog function of kind 21, 22 or 32 for one table; the driver's code (negative: failed).
SQLRETURN CallCatalogFunction(CDatabaseApi* api, SQLHSTMT stmt, int kind, int32_t dbms,
                              const std::string& catalog, const std::string& schema, const std::string& table)
{
    SQLCHAR* name = reinterpret_cast<SQLCHAR*>(const_cast<char*>(table.c_str()));
    // The primary key side is left null and the table is passed as the foreign key side, so the
    // result holds the keys this table declares, not those of other tables that refer to it.
    if (kind == 22)
        return api->SQLForeignKeys(stmt, Argument(catalog), ArgumentLength(catalog), nullptr, 0, nullptr, 0,
                                   nullptr, 0, Argument(schema), ArgumentLength(schema), name, SQL_NTS);
    // For Access, kind 21 falls through to SQLStatistics below. Its rows then have the layout of
    // that function, which is why TablePartColumnNames gives no names for this case.
    if (kind == 21 && dbms != MVDB_DB_ACCESS)
        return api->SQLPrimaryKeys(stmt, Argument(catalog), ArgumentLength(catalog), Argument(schema),
                                   ArgumentLength(schema), name, SQL_NTS);
    // Only kind 32, or kind 21 on Access, gets this far, so the kind alone tells them apart.
    // Access asks for unique indexes without a schema; the index list asks for all indexes with
    // its schema. SQL_QUICK lets the driver leave out cardinality and pages when they are not
    // readily at hand.
    const bool access = kind == 21;
    return api->SQLStatistics(stmt, Argument(catalog), ArgumentLength(catalog),
                              access ? nullptr : Argument(schema), access ? 0 : ArgumentLength(schema), name,
                              SQL_NTS, access ? SQL_INDEX_UNIQUE : SQL_INDEX_ALL, SQL_QUICK);
}

// The text of a SQL '...' literal.
std::string SqlText(const std::string& text)
{
    std::string quoted = "'";
    // Quotes are doubled so that the text cannot end the literal early: it's becomes 'it''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// Accepts a null session and answers false for it, as it does when the name cannot be read.
bool IsSqlite(CODBCDatabaseSession* session)
{
    std::string name;
    return session != nullptr && session->GetDbmsNameText(name) >= 0 && name == "SQLite";
}

// SQLite's driver reports every index column ascending: its own catalog says which one descends
// ("D"), else the driver's answer stays.
std::string SqliteColumnOrder(CODBCDatabaseSession* session, const std::string& index,
                              const std::string& column, const std::string& reported)
{
    // Rows without an index or column name, such as the table statistics row of SQLStatistics,
    // have no order to look up.
    if (index.empty() || column.empty() || !IsSqlite(session))
        return reported;
    std::string answer;
    if (session->ExecuteDatabaseQueryCached(("SELECT \"desc\" AS d FROM pragma_index_xinfo(" +
                                             SqlText(index) + ") WHERE name = " + SqlText(column) +
                                             " AND key = 1")
                                                .c_str(),
                                            answer, true) < 0)
        return reported;
    // The answer is searched as text for the attribute made from the alias d, so the alias in the
    // query and the name here must change together. An answer with neither value, for instance one
    // without rows, leaves the reported order.
    if (answer.find(" d=\"1\"") != std::string::npos)
        return "D";
    return answer.find(" d=\"0\"") != std::string::npos ? "A" : reported;
}

// A query's first value as the driver gives it (the runner's rows hold XML text).
class CFirstValueQuery : public CODBCExecuteDatabaseQuery
{
public:
    using CODBCExecuteDatabaseQuery::CODBCExecuteDatabaseQuery;
    using CODBCExecuteDatabaseQuery::Load;
    int PostFetch() override
    {
        // Only the first row with columns counts: the flag, not the text, marks the value as
        // taken, so an empty first value is not replaced by a later row's.
        if (!m_taken && !m_columns.empty())
        {
            m_value = m_columns.front().text;
            m_taken = true;
        }
        return CODBCExecuteDatabaseQuery::PostFetch();
    }
    const std::string& Value() const { return m_value; }

protected:
    // Protected, so an instance cannot be a local variable or be deleted directly; callers create
    // it with new and hold it in an IMVDBPtr.
    ~CFirstValueQuery() override = default;

private:
    std::string m_value;
    bool m_taken = false;
};

// SQLite keeps a table's checks in its CREATE TABLE text only: they are read from there and asked
// back as a query of literals with the columns of the check list (no rows when there are none).
std::string SqliteCheckQuery(CODBCDatabaseSession* session, const std::string& table)
{
    std::string text;
    IMVDBPtr<CFirstValueQuery> runner(new CFirstValueQuery(session));
    // If loading or running fails, the text stays empty and is parsed like that of a table without
    // a definition, so the caller gets no error from here.
    if (runner->Load("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = " + SqlText(table)) ==
            0 &&
        runner->compute() == 0)
        text = runner->Value();
    std::string query;
    // Each check adds one SELECT of literals, joined by UNION ALL: checks a and b give "SELECT 'a'
    // AS constraint_name, ... UNION ALL SELECT 'b' AS constraint_name, ...". Column order must
    // match kind 25 in TablePartColumnNames. The schema is left empty, and
    // CODBCTablePartList::CreateItem fills in the requested one.
    for (const SqliteCheckConstraint& check : SqliteNamedCheckConstraints(table, text))
        query += (query.empty() ? "SELECT " : " UNION ALL SELECT ") + SqlText(check.name) +
                 " AS constraint_name, " + SqlText(check.clause) + " AS check_clause, '' AS \"schema\", " +
                 SqlText(table) + " AS \"table\"";
    // WHERE 0 keeps the four columns but yields no rows, so the query still opens normally. Empty
    // text would be handed on as no query at all.
    return query.empty() ? "SELECT '' AS constraint_name, '' AS check_clause, '' AS \"schema\", '' AS"
                           " \"table\" WHERE 0"
                         : query;
}

template <int N> IMVDBExecuteDatabaseInfo* NewInfo(CODBCDatabaseSession* session)
{
    return new CODBCTablePartInfoT<N>(session);
}

// A new row item of the kind, its schema, table and row set.
int MakeItem(CODBCDatabaseSession* session, int kind, const std::string& catalog, const std::string& schema,
             const std::string& table, const MVDBColumnNames& names, const MVDBRowValues& values,
             IMVDBExecuteDatabaseInfo** item)
{
    // Holds the new object until the end, so the early return for an unknown kind below releases
    // it.
    IMVDBPtr<IMVDBExecuteDatabaseInfo> info;
    switch (kind)
    {
    case 21:
        info = NewInfo<21>(session);
        break;
    case 22:
        info = NewInfo<22>(session);
        break;
    case 24:
        info = NewInfo<24>(session);
        break;
    case 25:
        info = NewInfo<25>(session);
        break;
    case 26:
        info = NewInfo<26>(session);
        break;
    case 29:
        info = NewInfo<29>(session);
        break;
    case 30:
        info = NewInfo<30>(session);
        break;
    default:
        info = NewInfo<32>(session);
        break;
    }
    info->set_Catalog(catalog.c_str());
    info->set_Schema(schema.c_str());
    info->set_Name(table.c_str());
    switch (kind)
    {
// Each kind has its own class, and the row setters are called on that class rather than on the
// interface. The cast is unchecked, so the kind in each case must be the one the switch above used
// to create the object; a new kind has to be added to both switches.
#define MVDB_SET_ROW(K)                                                                                      \
    case K:                                                                                                  \
    {                                                                                                        \
        auto* typed = static_cast<CODBCTablePartInfoT<K>*>(info.Get());                                      \
        typed->m_ownSchema = schema;                                                                         \
        typed->m_ownName = table;                                                                            \
        typed->set_Values(values);                                                                           \
        typed->set_ColumnNames(names);                                                                       \
        break;                                                                                               \
    }
        MVDB_SET_ROW(21)
        MVDB_SET_ROW(22)
        MVDB_SET_ROW(24)
        MVDB_SET_ROW(25)
        MVDB_SET_ROW(26)
        MVDB_SET_ROW(29)
        MVDB_SET_ROW(30)
        MVDB_SET_ROW(32)
#undef MVDB_SET_ROW
    default:
        // The first switch builds an index item for an unlisted kind, but here that kind is
        // refused and *item is not written.
        return -1;
    }
    return info->QueryInterface(IMVDBExecuteDatabaseInfo::GetIDI(), reinterpret_cast<void**>(item));
}

} // namespace

// Kind 32 has no case of its own: it shares the default with every number not listed.
const char* TablePartInfoClassName(int kind)
{
    switch (kind)
    {
    case 21:
        return "CODBCPrimaryKeyInfo";
    case 22:
        return "CODBCForeignKeyInfo";
    case 24:
        return "CODBCUniqueConstraintsInfo";
    case 25:
        return "CODBCCheckConstraintsInfo";
    case 26:
        return "CODBCCommentsInfo";
    case 29:
        return "CODBCRuleBindingInfo";
    case 30:
        return "CODBCDefaultBindingInfo";
    default:
        return "CODBCIndexesInfo";
    }
}

// Returns null for a kind without an entry. Otherwise the pointer leads into a static map that is
// not changed after it is built, so it may be kept.
const TablePartReaderTraits* GetTablePartReaderTraits(int kind)
{
    const auto found = AllTraits().find(kind);
    return found == AllTraits().end() ? nullptr : &found->second;
}

// For these products PostFetch hands the collected rows to the cache each time the table changes
// during a precache read, instead of once at the end.
bool IsTablePartSplitProduct(int32_t dbms)
{
    static const std::set<int32_t> products = {
        MVDB_DB_DB2,      MVDB_DB_ORA,        MVDB_DB_MSSQL,        MVDB_DB_SYBASE,    MVDB_DB_MySQL,
        MVDB_DB_INFORMIX, MVDB_DB_POSTGRESQL, MVDB_DB_ENTERPRISEDB, MVDB_DB_GREENPLUM, MVDB_DB_HIRDB,
        MVDB_DB_TERADATA, MVDB_DB_INTERBASE,  MVDB_DB_FIREBIRD,     MVDB_DB_SAP_HANA,  MVDB_DB_VPOSTGRES,
        MVDB_DB_ADABAS,   MVDB_DB_INGRES,     MVDB_DB_PROGRESS};
    return products.count(dbms) != 0;
}

// The names are in result column order, and the traits and the index column fix-up rely on those
// positions. An unknown kind gives an empty list.
std::list<std::string> TablePartColumnNames(int kind, const DB_VERSION_INFO& version)
{
    const DbmsDescriptor& d = version.primary;
    // These products use the multi_ column names for foreign keys, and "enforced" as the last
    // column.
    const bool multi = (d.DbmsType == MVDB_DB_DB2 && d.SubType == 0) || d.DbmsType == MVDB_DB_HIRDB ||
                       d.DbmsType == MVDB_DB_SAP_HANA;
    switch (kind)
    {
    case 21:
        if (d.DbmsType == MVDB_DB_ACCESS)
            return {};
        return {"table_cat", "table_schem", "table_name", "column_name", "key_seq", "pk_name"};
    case 22:
        // Fourteen columns for every product; only the 4th, 8th and 14th names vary. Schema and
        // table of the referencing side therefore stay at 6 and 7, as the traits of kind 22 say.
        return {"pktable_cat",
                "pktable_schem",
                "pktable_name",
                multi ? "multi_pkcolumn_name" : "pkcolumn_name",
                "fktable_cat",
                "fktable_schem",
                "fktable_name",
                multi ? "multi_fkcolumn_name" : "fkcolumn_name",
                "key_seq",
                "update_rule",
                "delete_rule",
                "fk_name",
                "pk_name",
                d.DbmsType == MVDB_DB_MSSQL && d.MajorVersion >= 8 ? "no_check_option"
                : multi                                            ? "enforced"
                                                                   : "deferrability"};
    case 24:
    {
        std::list<std::string> names = {"constraint_name", "column_name", "position"};
        if (d.DbmsType == MVDB_DB_ORA)
            names.push_back("is_nested");
        // The PostgreSQL family's checking time ("DEFERRABLE INITIALLY DEFERRED", or empty) and
        // whether NULLs count as equal ("yes", or empty).
        if (d.DbmsType == MVDB_DB_POSTGRESQL || d.DbmsType == MVDB_DB_ENTERPRISEDB ||
            d.DbmsType == MVDB_DB_GREENPLUM || d.DbmsType == MVDB_DB_VPOSTGRES)
            names.insert(names.end(), {"deferrable", "nulls_not_distinct"});
        // Schema and table must stay last, since the traits find them from the end. That lets
        // product columns go in before them: Oracle has six columns with the table at index 5, a
        // product without extras has five with the table at index 4.
        names.insert(names.end(), {"schema", "table"});
        return names;
    }
    case 25:
    {
        std::list<std::string> names = {"constraint_name", "check_clause"};
        if (d.DbmsType == MVDB_DB_TERADATA)
            names.push_back("column_name");
        // Last for the same reason as in the unique constraint list: the Teradata column in front
        // of them shifts their index but not their distance from the end.
        names.insert(names.end(), {"schema", "table"});
        return names;
    }
    case 26:
        return {"column", "comments", "schema", "table"};
    case 29:
        return {"schema", "table", "constraint_schema", "constraint_name", "column", "rule_clause"};
    case 30:
        return {"schema", "table",          "constraint_schema", "constraint_name",
                "column", "default_clause", "is_udtdefault"};
    case 32:
    {
        std::list<std::string> names = {"table_cat",       "table_schem", "table_name", "non_unique",
                                        "index_qualifier", "index_name",  "type",       "ordinal_position",
                                        "column_name",     "asc_or_desc"};
        // Added after asc_or_desc, so the index name, column and order keep positions 6, 9 and 10.
        if (d.DbmsType == MVDB_DB_SYBASE && d.SubType == 1 && d.MajorVersion >= 12)
            names.push_back("is_clustered");
        names.insert(names.end(), {"cardinality", "pages", "filter_condition"});
        return names;
    }
    default:
        return {};
    }
}

// Columns of the queries for a single table. The lists for kinds 24, 25 and 26 lack the trailing
// schema and table, and those for 22 and 32 have no product variants. The version matters only for
// primary keys, where Access gets an empty list.
std::list<std::string> TablePartRowQueryColumnNames(int kind, const DB_VERSION_INFO& version)
{
    switch (kind)
    {
    case 21:
        return TablePartColumnNames(21, version);
    case 22:
        return {"pktable_cat",   "pktable_schem", "pktable_name",  "pkcolumn_name", "fktable_cat",
                "fktable_schem", "fktable_name",  "fkcolumn_name", "key_seq",       "update_rule",
                "delete_rule",   "fk_name",       "pk_name",       "deferrability"};
    case 24:
        return {"constraint_name", "column_name", "position"};
    case 25:
        return {"constraint_name", "check_clause"};
    case 26:
        return {"column", "comments"};
    case 29:
    case 30:
        return TablePartColumnNames(kind, version);
    case 32:
        return {"table_cat",   "table_schem", "table_name",       "non_unique",  "index_qualifier",
                "index_name",  "type",        "ordinal_position", "column_name", "asc_or_desc",
                "cardinality", "pages",       "filter_condition"};
    default:
        return {};
    }
}

// ---- the table-wide readers ----

CODBCTablePartList::CODBCTablePartList(CODBCDatabaseSession* session, IMVDBTableInfo* table, int kind)
    : ListBase(session, table), m_traits(*GetTablePartReaderTraits(kind))
{
    // The kind must have an entry in AllTraits, because the initializer above dereferences the
    // lookup; MVDBReadTablePart checks this before constructing. Kind 21 gives the name
    // "CODBCPrimaryKeyList", used for the profile points.
    const std::string name = std::string("CODBC") + m_traits.typeName;
    const CProfileScope scope(GetProfilePointId((name + "::" + name).c_str()));
    // The order must follow the Scope constants, which index m_scopeIds.
    const char* const operations[ScopeCount] = {"GetQuery", "OpenCursor", "PostFetch", "CreateItem"};
    for (int i = 0; i < ScopeCount; ++i)
        m_scopeIds[i] = GetProfilePointId((name + "::" + operations[i]).c_str());
    // Without a session only the profile points are set; the precache flag and the column names
    // need one.
    if (session == nullptr)
        return;
    m_bPrecache = MVDBReadPrecacheFlag(session);
    m_columnNames = TablePartColumnNames(kind, session->GetDbmsVersion());
}

std::string& CODBCTablePartList::GetQuery(std::string& query, const std::string& schema,
                                          const std::string& object)
{
    const CProfileScope scope(ScopeId(ScopeGetQuery));
    PushSystemColumnNames(m_pDatabaseSession.Get(), m_traits.systemColumnNames);
    if (m_traits.kind == 25 && IsSqlite(m_pDatabaseSession.Get()))
    {
        // The requested table's own text only.
        m_bPrecache = false;
        // The schema of the request is not part of this query; CreateItem supplies it for the
        // rows.
        query = SqliteCheckQuery(m_pDatabaseSession.Get(), object);
        return query;
    }
    query =
        m_pDatabaseSession->GetQuery(m_traits.queryKind, PartQueryParameters(m_bPrecache, schema, object));
    return query;
}

int CODBCTablePartList::OpenCursor()
{
    const CProfileScope scope(ScopeId(ScopeOpenCursor));
    // A list that is opened again must not carry over the group or the row mark of an earlier
    // read, or PostFetch would hand over rows under an old table name.
    m_bCatalogFunction = false;
    m_bRowTaken = false;
    m_groupSchema.clear();
    m_groupTable.clear();
    const int result = ListBase::OpenCursor();
    if (result == 0)
    {
        // Recorded only once the query has opened with precache on; the catalog function path
        // below never sets it, as it reads a single table.
        if (m_bPrecache)
            m_pDatabaseSession->GetTableReadState().precached.insert(m_traits.kind);
        return 0;
    }
    const int kind = m_traits.kind;
    // Only keys and indexes have an ODBC catalog function to fall back on; for the other kinds the
    // failure stands.
    if (kind != 21 && kind != 22 && kind != 32)
        return result;
    if (IsMdbToolsDriver(m_pDatabaseSession.Get()))
        return MdbToolsHasNoKeys(this, m_traits.typeName);
    // The catalog function reads the requested table only.
    m_bCatalogFunction = true;
    m_bPrecache = false;
    // Closes whatever the failed query left open on the statement, so that the same handle can run
    // the catalog function.
    Api()->SQLFreeStmt(m_hStatement, SQL_CLOSE);
    LogTraceF("\nOpen ODBC Cursor for %s (catalog function)...", m_traits.typeName);
    const SQLRETURN code =
        CallCatalogFunction(Api(), m_hStatement, kind, m_pDatabaseSession->GetDbmsVersion().primary.DbmsType,
                            m_strCatalog, m_strSchema, m_strObject);
    // Only negative codes are failures; SQL_SUCCESS_WITH_INFO is 1 and goes on to fetching.
    if (code >= 0)
        return 0;
    if (CatalogFunctionMissing(Api(), m_hStatement))
    {
        CloseCursor();
        return CatalogFunctionNotSupported(this, m_traits.typeName);
    }
    // A failed primary key call returns the driver's code without reporting it through OnSQLError,
    // unlike foreign keys and indexes below.
    if (kind == 21)
    {
        CloseCursor();
        return code;
    }
    OnSQLError(kind == 22 ? "Get foreign key failed." : "Get statistics failed.");
    return -1;
}

// Converts a traits column number to a zero-based index. With five columns, 2 gives 1, 0 gives the
// last index 4, and -1 gives 3.
size_t CODBCTablePartList::Position(int column) const
{
    const size_t count = GetColumnCount();
    if (column > 0)
        return static_cast<size_t>(column - 1);
    // Checks first that enough columns exist, because the unsigned subtraction would wrap around.
    // With one column, -1 would need two, so the result is the count itself, an index just past
    // the end.
    return static_cast<size_t>(-column) + 1 > count ? count : count - 1 - static_cast<size_t>(-column);
}

std::string CODBCTablePartList::RowSchema() const
{
    std::string schema = GetColumnText(Position(m_traits.schemaColumn));
    const int32_t dbms = m_pDatabaseSession->GetDbmsVersion().primary.DbmsType;
    // schemaTrimmed applies to the schema alone; comments use it for three products, whose table
    // names stay as read.
    if (m_traits.trimmed.count(dbms) != 0 || m_traits.schemaTrimmed.count(dbms) != 0)
        schema = MVDBTrimRight(schema);
    return schema;
}

std::string CODBCTablePartList::RowTable() const
{
    std::string table = GetColumnText(Position(m_traits.tableColumn));
    if (m_traits.trimmed.count(m_pDatabaseSession->GetDbmsVersion().primary.DbmsType) != 0)
        table = MVDBTrimRight(table);
    return table;
}

bool CODBCTablePartList::NeedToCache()
{
    // With no row at hand there is nothing to judge, so KeepRow does not run and its counters stay
    // as they are.
    if (m_bNoData || GetColumnCount() == 0)
        return true;
    return RecordedDecision([this] { return KeepRow(); });
}

bool CODBCTablePartList::KeepRow()
{
    std::string table = RowTable();
    if (table.empty())
    {
        LogTraceF("\nWARNING: %s row without a table skipped", m_traits.typeName);
        return false;
    }
    // Without precache the rows belong to the one requested table, so the session is not asked and
    // the counters do not move.
    if (!m_bPrecache)
        return true;
    std::string schema = RowSchema();
    // DB2 pads schema names: trimmed for the question only.
    if (m_traits.kind == 26 && m_pDatabaseSession->GetDbmsVersion().primary.DbmsType == MVDB_DB_DB2)
        schema = MVDBTrimRight(schema);
    // Counts every precached row that names a table; m_nCachedCount below counts only those the
    // session wants, so it never runs ahead.
    ++m_nReadCount;
    const bool keep =
        m_pDatabaseSession->NeedToCache(m_traits.kind, m_strCatalog.c_str(), schema.c_str(), table.c_str());
    if (keep)
        ++m_nCachedCount;
    return keep;
}

// Gives the rows collected so far to the session cache under one table and starts a new list.
// PostFetch calls it at a change of table and at the end of the data.
void CODBCTablePartList::HandOver(const std::string& schema, const std::string& table)
{
    int length = 0;
    m_pItems->get_Length(&length);
    const std::string schemaText = schema.empty() ? std::string("\"\", ") : schema + ", ";
    LogTraceF("\n\tAdding %s (%s%s) length = %d to cache", m_traits.cacheName, schemaText.c_str(),
              table.c_str(), length);
    m_pDatabaseSession->AddObjectsToCache(m_traits.kind, m_strCatalog.c_str(), schema.c_str(), table.c_str(),
                                          m_pItems.Get());
    // Marks the table as answered by the read of all tables; a read of a single table leaves no
    // such mark.
    if (m_bPrecache)
        m_pDatabaseSession->GetTableReadState().covered[m_traits.kind].insert(MVDBTableKey(schema, table));
    // A new list is needed because the old one was just given to the cache: reusing it could add
    // the next table's rows to this table's entry.
    m_pItems = new CMVDBUnknownList();
}

int CODBCTablePartList::PostFetch()
{
    const CProfileScope scope(ScopeId(ScopePostFetch));
    const int result = ListBase::PostFetch();
    if (result == 100)
    {
        // A single table is handed over even without rows, so that its empty list is cached too.
        // With precache there is no group to name until a row was taken, so an empty result hands
        // over nothing here.
        if (!m_bPrecache)
            HandOver(m_strSchema, m_strObject);
        else if (m_bRowTaken)
            HandOver(m_groupSchema, m_groupTable);
        return 100;
    }
    if (result != 0)
        return result;
    if (m_bPrecache)
    {
        const std::string schema = RowSchema();
        const std::string table = RowTable();
        const bool split = IsTablePartSplitProduct(m_pDatabaseSession->GetDbmsVersion().primary.DbmsType);
        // Must run before the group names are overwritten, as they still name the table of the
        // collected rows. Only neighbouring rows are compared, so the rows of a table need to come
        // together: tables A, A, B hand over A at the third row and B at the end of the data.
        if (split && m_bRowTaken && (table != m_groupTable || schema != m_groupSchema))
            HandOver(m_groupSchema, m_groupTable);
        m_groupSchema = schema;
        m_groupTable = table;
    }
    m_bRowTaken = true;
    return 0;
}

int CODBCTablePartList::CreateItem(IMVDBExecuteDatabaseInfo** item)
{
    const CProfileScope scope(ScopeId(ScopeCreateItem));
    if (item == nullptr)
        return -4;
    std::string schema = RowSchema();
    std::string table = RowTable();
    // Without precache the rows are the requested table's: an empty schema is its own.
    if (!m_bPrecache && schema.empty())
        schema = m_strSchema;
    if (!m_bPrecache && table.empty())
        table = m_strObject;
    // Kinds 24 and 25 leave out the trailing schema and table, which the item holds separately:
    // six Oracle unique constraint columns become four. The check against 2 keeps the unsigned
    // count from wrapping.
    size_t copied = GetColumnCount();
    if (!m_traits.copyNameColumns)
        copied = copied >= 2 ? copied - 2 : 0;
    MVDBColumnNames names;
    MVDBRowValues values;
    for (size_t i = 0; i < copied; ++i)
    {
        names.push_back(GetColumnName(i));
        values.push_back(GetColumnText(i));
    }
    // Index columns read by the catalog function: columns 6, 9 and 10 hold the index name, the
    // column and its order.
    if (m_traits.kind == 32 && m_bCatalogFunction && values.size() >= 10)
        values[9] = SqliteColumnOrder(m_pDatabaseSession.Get(), values[5], values[8], values[9]);
    return MakeItem(m_pDatabaseSession.Get(), m_traits.kind, m_strCatalog, schema, table, names, values,
                    item);
}

// The items themselves are dropped; the loop is run for its side effect, PostFetch filling the
// cache. It ends at the first nonzero result, normally 100 for the end of the data.
int CODBCTablePartList::ReadAll()
{
    for (;;)
    {
        // Declared inside the loop so that each pass starts with an empty pointer and lets go of
        // the previous item.
        IMVDBPtr<IMVDBExecuteDatabaseInfo> item;
        const int result = get_Next(item.GetAddressOf());
        if (result != 0)
            return result;
    }
}

// ---- the per-table row queries ----

CODBCTablePartQuery::CODBCTablePartQuery(CODBCDatabaseSession* session, int kind, int queryKind,
                                         const char* typeName)
    : CODBCExecuteDatabaseQuery(session), m_kind(kind), m_queryKind(queryKind), m_typeName(typeName)
{
}

std::string& CODBCTablePartQuery::GetQuery(std::string& query)
{
    const TablePartReaderTraits* traits = GetTablePartReaderTraits(m_kind);
    // A kind without traits counts as 0 here, so the builder's setting is left alone.
    PushSystemColumnNames(m_pDatabaseSession.Get(), traits != nullptr ? traits->systemColumnNames : 0);
    if (m_kind == 25 && IsSqlite(m_pDatabaseSession.Get()))
    {
        query = SqliteCheckQuery(m_pDatabaseSession.Get(), m_strObject);
        return query;
    }
    // Query kind 41 is built from the plain schema and table names, not from the operator and
    // pattern parameters used below.
    if (m_queryKind == 41)
    {
        query.clear();
        m_pDatabaseSession->GetQuery(query, m_queryKind, m_strSchema.c_str(), m_strObject.c_str(), true);
        return query;
    }
    // Precache is false here, so both names are compared with = and only the requested table is
    // read.
    query = m_pDatabaseSession->GetQuery(m_queryKind, PartQueryParameters(false, m_strSchema, m_strObject));
    return query;
}

int CODBCTablePartQuery::OpenCursor()
{
    std::string query;
    GetQuery(query);
    // An empty query for a key or index kind means there is no query text for this back end, and
    // the catalog function is called at once. CODBCTablePartList differs: it turns to the function
    // after its own open has failed.
    if (!query.empty() || (m_kind != 21 && m_kind != 22 && m_kind != 32))
        return CODBCExecuteDatabaseQuery::OpenCursor();
    if (IsMdbToolsDriver(m_pDatabaseSession.Get()))
        return MdbToolsHasNoKeys(this, m_typeName);
    // PostFetch corrects index column order only when this is set, since only then are the columns
    // known to be those of SQLStatistics.
    m_catalogFunction = true;
    LogTraceF("\nOpen ODBC Cursor for %s (catalog function)...", m_typeName);
    // The catalog is passed empty, which Argument() turns into null, so it does not restrict the
    // result.
    const SQLRETURN code = CallCatalogFunction(Api(), m_hStatement, m_kind,
                                               m_pDatabaseSession->GetDbmsVersion().primary.DbmsType,
                                               std::string(), m_strSchema, m_strObject);
    if (code >= 0)
        return 0;
    if (CatalogFunctionMissing(Api(), m_hStatement))
    {
        CloseCursor();
        return CatalogFunctionNotSupported(this, m_typeName);
    }
    // As in the table-wide reader, a primary key failure returns the driver's code and makes no
    // error report.
    if (m_kind == 21)
    {
        CloseCursor();
        return code;
    }
    OnSQLError(m_kind == 22 ? "Get foreign key failed." : "Get statistics failed.");
    return -1;
}

int CODBCTablePartQuery::PostFetch()
{
    // SQLStatistics' columns 6, 9 and 10: the index name, the column and its order.
    if (m_kind == 32 && m_catalogFunction && m_columns.size() >= 10)
        m_columns[9].text = SqliteColumnOrder(m_pDatabaseSession.Get(), m_columns[5].text, m_columns[8].text,
                                              m_columns[9].text);
    return CODBCExecuteDatabaseQuery::PostFetch();
}

// ---- view comments ----

std::string& CODBCCommentQueryMSSQL::GetQuery(std::string& query)
{
    MV_PROFILE_SCOPE("CODBCCommentQueryMSSQL::GetQuery");
    query.clear();
    m_pDatabaseSession->GetQuery(query, 43, m_strSchema.c_str(), m_strObject.c_str(), true);
    return query;
}

std::string& CODBCViewCommentsList::GetQuery(std::string& query)
{
    MV_PROFILE_SCOPE("CODBCViewCommentsList::GetQuery");
    // Products whose comment query is built with operator and pattern parameters; the others get
    // it from the plain names. Both ways ask for query kind 43, the one the comments entry in
    // AllTraits uses.
    static const std::set<int32_t> withOperators = {
        MVDB_DB_DB2,       MVDB_DB_ORA,      MVDB_DB_MSSQL,      MVDB_DB_SYBASE,
        MVDB_DB_MySQL,     MVDB_DB_INFORMIX, MVDB_DB_POSTGRESQL, MVDB_DB_ENTERPRISEDB,
        MVDB_DB_GREENPLUM, MVDB_DB_HIRDB,    MVDB_DB_TERADATA,   MVDB_DB_INTERBASE,
        MVDB_DB_FIREBIRD,  MVDB_DB_SAP_HANA, MVDB_DB_VPOSTGRES,  MVDB_DB_INGRES};
    if (withOperators.count(m_pDatabaseSession->GetDbmsVersion().primary.DbmsType) != 0)
        query = m_pDatabaseSession->GetQuery(43, PartQueryParameters(false, m_strSchema, m_strObject));
    else
    {
        query.clear();
        m_pDatabaseSession->GetQuery(query, 43, m_strSchema.c_str(), m_strObject.c_str(), true);
    }
    return query;
}

// ---- reading a kind of a table ----

int MVDBReadTablePart(CODBCDatabaseSession* session, int kind, const std::string& catalog,
                      const std::string& schema, const std::string& table, bool precache)
{
    // Has to come before the list is constructed, because the constructor dereferences the traits
    // without a check.
    if (GetTablePartReaderTraits(kind) == nullptr)
        return -4;
    try
    {
        IMVDBPtr<CODBCTablePartList> list(new CODBCTablePartList(session, nullptr, kind));
        // Replaces the flag the constructor read from the session, and must precede Load, which
        // works with it.
        list->SetPrecache(precache);
        int result = list->Load(catalog.c_str(), schema.c_str(), table.c_str());
        // 300 means the driver cannot read this kind. It is returned before anything is marked as
        // listed or cached as empty, so the tables do not appear to have no keys.
        if (result < 0 || result == 300)
            return result;
        result = list->ReadAll();
        if (result < 0)
            return result;
        // Every table listed before a read of all tables is answered by it, rows or none.
        if (list->IsPrecache())
        {
            session->GetTableReadState().listed[kind] = session->GetCachedTableKeys();
            // A listed table the read gave no rows has none: its empty list is cached, so that no
            // later request (with precaching off for the table walk) reads it alone.
            for (const auto& name : session->GetCachedTableNames())
            {
                IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
                // Only 100, nothing cached, leads to an empty list; a table that already has an
                // entry keeps it.
                if (session->GetCachedObjects(kind, name[0].c_str(), name[1].c_str(), name[2].c_str(),
                                              cached.GetAddressOf(), 0) != 100)
                    continue;
                IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
                session->AddObjectsToCache(kind, name[0].c_str(), name[1].c_str(), name[2].c_str(),
                                           empty.Get());
            }
        }
        // The 100 that ends a normal read is turned into 0 here, with or without rows.
        return 0;
    }
    catch (int code)
    {
        // A thrown int is treated as a result code and returned as it is; any other exception
        // becomes -1, so none leaves this function.
        return code;
    }
    catch (...)
    {
        return -1;
    }
}
