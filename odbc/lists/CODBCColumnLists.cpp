// Column, default, identity, identity-maximum and data-type readers.
#include "CODBCColumnLists.h"

#include "CODBCAccessQueryText.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "CRegex.h"

#include "TypeMapping.h"

namespace
{

// Tells the list constructors which result layout a product's catalog query has: true means that
// schema and table come in columns 1 and 2, before the column data. MySQL is left to the caller,
// because the default list picks its MySQL layout by major version while both identity lists treat
// it as qualified.
bool IsSchemaQualified(const DbmsDescriptor& d, bool mysqlToo)
{
    switch (d.DbmsType)
    {
    case MVDB_DB_DB2:
    case MVDB_DB_ORA:
    case MVDB_DB_MSSQL:
    case MVDB_DB_SYBASE:
    case MVDB_DB_INFORMIX:
    case MVDB_DB_POSTGRESQL:
    case MVDB_DB_ENTERPRISEDB:
    case MVDB_DB_GREENPLUM:
    case MVDB_DB_HIRDB:
    case MVDB_DB_TERADATA:
    case MVDB_DB_INTERBASE:
    case MVDB_DB_FIREBIRD:
    case MVDB_DB_SAP_HANA:
    case MVDB_DB_VPOSTGRES:
    case MVDB_DB_ADABAS:
    case MVDB_DB_INGRES:
    case MVDB_DB_PROGRESS:
        return true;
    case MVDB_DB_MySQL:
        return mysqlToo;
    default:
        return false;
    }
}

// Products whose catalog functions take no schema argument.
bool NoSchemaArgument(int32_t dbms)
{
    // InterBase and Firebird appear here and in IsSchemaQualified as well. The two answers don't
    // conflict: one is about the columns a query returns, the other about what may be passed to
    // SQLColumns.
    switch (dbms)
    {
    case MVDB_DB_UNKNOWN:
    case MVDB_DB_ACCESS:
    case MVDB_DB_MySQL:
    case MVDB_DB_PERVASIVE:
    case MVDB_DB_EXCEL:
    case MVDB_DB_FOXPRO:
    case MVDB_DB_LOTUS_NOTES:
    case MVDB_DB_INTERBASE:
    case MVDB_DB_FIREBIRD:
        return true;
    default:
        return false;
    }
}

// A text getter's value (size first, then the copy).
template <class O> std::string TextOf(O* object, int (O::*getter)(char*, unsigned, unsigned*))
{
    // The first call passes no buffer and only learns the length. One extra byte leaves room for
    // the terminator, and the cut at the first NUL makes the result the same whether or not the
    // getter counts that terminator. A failing getter gives empty text, which callers can't tell
    // from an empty value.
    unsigned length = 0;
    if ((object->*getter)(nullptr, 0, &length) < 0)
        return std::string();
    std::string text(length + 1, '\0');
    if ((object->*getter)(&text[0], length + 1, &length) < 0)
        return std::string();
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}

// Text that is blank throughout comes back empty. That case has to be caught first, since substr
// with npos would throw.
std::string TrimBoth(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n\f\v");
    if (begin == std::string::npos)
        return std::string();
    return MVDBTrimRight(text.substr(begin));
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not matched again: it's with ' replaced by '' gives it''s and stops. The searched text must not
// be empty, because an empty match would be found at each position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Hands the driver the addresses of the column's value and indicator, which it fills on each later
// fetch. The column object must therefore stay where it is while the cursor is in use. A buffer
// length of 0 is enough for fixed-size C types; the caller tests for a negative result and reports
// it.
template <class V>
SQLRETURN BindValue(CDatabaseApi* api, SQLHSTMT stmt, CODBCValueColumnT<V>& column, SQLSMALLINT type)
{
    return api->SQLBindCol(stmt, column.column, type, &column.value, 0, &column.indicator);
}

// The parameters of a per-table or all-tables query.
QueryParameters TableQueryParameters(bool precache, const std::string& schema, const std::string& table)
{
    // A read of one table compares with "=", so an underscore or percent sign in its name is an
    // ordinary character. A precache read uses LIKE with "%" for both names, and the names passed
    // in play no part.
    QueryParameters parameters;
    parameters["ObjectPatternOperator"] = precache ? "LIKE" : "=";
    parameters["SchemaPatternOperator"] = precache ? "LIKE" : "=";
    parameters["ObjectPattern"] = precache ? "%" : table;
    parameters["SchemaPattern"] = precache ? "%" : schema;
    return parameters;
}

// An empty list counts as an answer. Without the entry, CachedTableKind would miss again and query
// the server on each later call for a table that has no such rows.
void CacheEmptyList(CODBCDatabaseSession* session, int kind, const char* traceName,
                    const std::string& catalog, const std::string& schema, const std::string& table)
{
    IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
    const std::string schemaText = schema.empty() ? std::string("\"\", ") : schema + ", ";
    LogTraceF("\n\tAdding %s (%s%s) length = %d to cache", traceName, schemaText.c_str(), table.c_str(), 0);
    session->AddObjectsToCache(kind, catalog.c_str(), schema.c_str(), table.c_str(), empty.Get());
}

// The cached list of a kind of a table, read first when the cache lacks it. 0 with the list (null
// when the kind gives nothing for the table), or a negative failure.
int CachedTableKind(CODBCDatabaseSession* session, int kind, const char* traceName, bool precacheRead,
                    const std::string& catalog, const std::string& schema, const std::string& table,
                    IMVDBPtr<IMVDBListT<IMVDBUnknown>>& list)
{
    // The lookup has three outcomes: negative is a failure, 0 is a hit with the list filled in,
    // and a positive value is a miss that leads to a read below.
    int result = session->GetCachedObjects(kind, catalog.c_str(), schema.c_str(), table.c_str(),
                                           list.GetAddressOf(), 0);
    if (result < 0)
        return result;
    if (result == 0)
        return 0;
    CTableReadState& state = session->GetTableReadState();
    // A precache read of the kind that ran already covered every table that exists.
    if (!(precacheRead && state.precached.count(kind) != 0))
    {
        // The read puts its rows into the cache itself and returns only a status. The status 300
        // marks a kind the product has no query for; it is remembered because TakeDefault lets the
        // driver's own default column step in only then.
        result = MVDBReadTableKind(session, kind, catalog, schema, table, precacheRead);
        if (result < 0)
            return result;
        if (result == 300)
            state.notSupported[kind] = 300;
        // The second lookup fetches what the read has just stored. A miss here means that the read
        // gave nothing under this table's key, so the table gets an empty list further down.
        result = session->GetCachedObjects(kind, catalog.c_str(), schema.c_str(), table.c_str(),
                                           list.GetAddressOf(), 0);
        if (result < 0)
            return result;
        if (result == 0)
            return 0;
    }
    CacheEmptyList(session, kind, traceName, catalog, schema, table);
    // The covered set thus holds tables with empty lists too. ReadColumnParts goes through it for
    // identities and has to skip entries of length 0.
    if (precacheRead)
        state.covered[kind].insert(MVDBTableKey(schema, table));
    // Callers test for a null list to see that the table has nothing of this kind, so the empty
    // list just cached is not handed out.
    list.Clear();
    return 0;
}

} // namespace

bool MVDBReadPrecacheFlag(IMVDBOptionSet* session)
{
    // The main option is looked at only when the general one is on, so it can switch precaching
    // off but can't switch it on by itself.
    bool flag = false;
    ::GetParam(session, "PRECACHE_OBJECTS", &flag);
    if (flag)
        ::GetParam(session, "MAIN_PRECACHE_OBJECTS", &flag);
    return flag;
}

namespace
{
std::string SearchPatternEscape(CODBCDatabaseSession* session)
{
    // The zeroed buffer and the length passed one short of its size keep the text terminated
    // whatever the driver writes. No API or a failed call gives empty text, and both escaping
    // functions then return their input unchanged.
    char escape[16] = {0};
    SQLSMALLINT length = 0;
    CDatabaseApi* api = session->GetCurrentApi();
    if (api == nullptr || api->SQLGetInfo(session->GetConnectionHandle(), SQL_SEARCH_PATTERN_ESCAPE, escape,
                                          sizeof(escape) - 1, &length) < 0)
        return std::string();
    return std::string(escape, strnlen(escape, sizeof(escape)));
}
} // namespace

// SQLColumns takes schema and table as search patterns, so a plain name has to be escaped. With a
// backslash as the escape, A_B becomes A\_B; unescaped, it would also match AXB and bring in the
// columns of that table.
std::string MVDBEscapeCatalogName(CODBCDatabaseSession* session, const std::string& name)
{
    const std::string escape = SearchPatternEscape(session);
    if (escape.empty())
        return name;
    std::string text;
    for (size_t i = 0; i < name.size(); ++i)
    {
        // The escape text is tested before the wildcards and doubled when it occurs in the name.
        // It may be longer than one character, so the index moves past the rest of it; the loop's
        // own step accounts for the last character.
        if (name.compare(i, escape.size(), escape) == 0)
        {
            text += escape + escape;
            i += escape.size() - 1;
            continue;
        }
        if (name[i] == '_' || name[i] == '%')
            text += escape;
        text += name[i];
    }
    return text;
}

// Unlike MVDBEscapeCatalogName, this leaves underscore and percent sign alone, because the caller
// means them as wildcards. Only the escape text itself is doubled, so that it stands for itself.
std::string MVDBEscapeCatalogPattern(CODBCDatabaseSession* session, const std::string& pattern)
{
    const std::string escape = SearchPatternEscape(session);
    return escape.empty() ? pattern : ReplaceAll(pattern, escape, escape + escape);
}

// The control character 0x1F between the parts keeps pairs apart that would read alike when
// joined: schema A with table BC and schema AB with table C get different keys. ReadColumnParts
// splits a key at the first such character.
std::string MVDBTableKey(const std::string& schema, const std::string& table)
{
    return schema + "\x1f" + table;
}

// Looks in three places in turn: a DataType parameter set on the object, the number found by an
// earlier call, and the resolver. Since the found number is kept in TypeId, the values must be
// complete before the first call; later changes to them have no effect. A result of -1 is not kept
// as final, and the next call resolves again.
int32_t CODBCDataTypeInfo::GetDataType()
{
    MV_PROFILE_SCOPE("CODBCDataTypeInfo::GetDataType");
    int32_t fixed = -1;
    if (::GetParam(this, "DataType", &fixed))
        return fixed;
    if (m_values.TypeId != -1)
        return m_values.TypeId;
    // Without a session the version stays as constructed, and the type is resolved without knowing
    // the product.
    DB_VERSION_INFO version;
    IMVDBDatabaseInfo2* session = GetSession();
    if (session != nullptr)
        session->get_DbmsVersion(&version);
    // The one size serves as both size arguments. The maximum scale is preferred, and the minimum
    // scale steps in when the driver gave no maximum.
    m_values.TypeId =
        ResolveSourceDataType(version, m_values.OdbcType, m_values.TypeName, m_values.Size, m_values.Size,
                              m_values.MaxScaleKnown ? m_values.MaxScale : m_values.MinScale);
    return m_values.TypeId;
}

// Writes QueryInterface for an item class. The output is set to null before the ids are compared,
// a match adds a reference that the caller must release, and other ids go on to the base class. A
// null output pointer gives -4.
#define MVDB_ITEM_QUERY_INTERFACE(Class, Interface)                                                          \
    int Class::QueryInterface(const char* id, void** out)                                                    \
    {                                                                                                        \
        if (out == nullptr)                                                                                  \
            return -4;                                                                                       \
        *out = nullptr;                                                                                      \
        if (MVDBIdEquals(id, Interface::GetIDI()))                                                           \
        {                                                                                                    \
            *out = static_cast<Interface*>(this);                                                            \
            AddRef();                                                                                        \
            return 0;                                                                                        \
        }                                                                                                    \
        return MVDBUnknownT<Interface>::QueryInterface(id, out);                                             \
    }
MVDB_ITEM_QUERY_INTERFACE(CODBCColumnDefaultValueInfo, IMVDBColumnDefaultValueInfo)
MVDB_ITEM_QUERY_INTERFACE(CODBCColumnIdentityInfo, IMVDBColumnIdentityInfo)
MVDB_ITEM_QUERY_INTERFACE(CODBCColumnIdentityMaxInfo, IMVDBColumnIdentityMaxInfo)
#undef MVDB_ITEM_QUERY_INTERFACE

// ---- columns ----

CODBCColumnList::CODBCColumnList(CODBCDatabaseSession* session, IMVDBTableInfo* table)
    : CODBCTableRowListT<IMVDBColumnInfo>(session, 17, "ColumnList"), m_pTable(table)
{
    MV_PROFILE_SCOPE("CODBCColumnList::CODBCColumnList");
    // Columns 2 to 13 follow the result set that ODBC defines for SQLColumns, so a product query
    // must deliver the same positions. Numbers 19 and 20 lie beyond the 18 standard columns and
    // are bound only for particular products in BindColumns.
    m_colSchema.column = 2;
    m_colTable.column = 3;
    m_colName.column = 4;
    m_colDataType.column = 5;
    m_colTypeName.column = 6;
    m_colSize.column = 7;
    m_colBufferLength.column = 8;
    m_colDecimalDigits.column = 9;
    m_colRadix.column = 10;
    m_colNullable.column = 11;
    m_colRemarks.column = 12;
    m_colUserType.column = 19;
    m_colExtra.column = 20;
    m_colDefault.column = 13;
    if (session != nullptr)
        m_defaultSchema = session->GetDefaultSchema();
}

// An empty text is a valid outcome: it tells OpenCursor that the product has no column query and
// that SQLColumns must be used instead.
std::string& CODBCColumnList::GetQuery(std::string& query)
{
    MV_PROFILE_SCOPE("CODBCColumnList::GetQuery");
    const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
    if (d.DbmsType == MVDB_DB_DB2 && d.SubType == 2)
    {
        std::string useSystem;
        ::GetParam(m_pDatabaseSession.Get(), "USE_SYSTEM_COLUMN_NAME", &useSystem);
        // The choice is stored on the session before the query is requested, since it is not among
        // the query parameters. A 1 anywhere in the option text turns it on.
        m_pDatabaseSession->SetUseSystemColumnName(useSystem.find('1') != std::string::npos ? 1 : 0);
    }
    QueryParameters parameters = TableQueryParameters(m_bPrecache, m_strSchema, m_strObject);
    parameters["DatabasePattern"] = m_strCatalog;
    query = m_pDatabaseSession->GetQuery(35, parameters);
    return query;
}

int CODBCColumnList::OpenCursor()
{
    MV_PROFILE_SCOPE("CODBCColumnList::OpenCursor");
    const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
    // Teradata is left out of the wildcard call: even with precaching on, SQLColumns is asked for
    // the given schema and table.
    const bool allTables = m_bPrecache && d.DbmsType != MVDB_DB_TERADATA;
    m_bCatalogFunction = false;
    std::string query;
    // Built here only to learn whether there is a query at all. The flag set from it also decides
    // in BindColumns, NeedToCache and TakeDefault how the rows are treated.
    GetQuery(query);
    int result = 0;
    if (!query.empty())
        result = Base::OpenCursor();
    else
    {
        // No query for the product: the catalog function gives the same columns.
        m_bCatalogFunction = true;
        LogTraceF("\nOpen ODBC Cursor for ColumnList (SQLColumns)...");
        const std::string schema = allTables ? "%" : MVDBEscapeCatalogName(GetSession(), m_strSchema);
        const std::string table = allTables ? "%" : MVDBEscapeCatalogName(GetSession(), m_strObject);
        // A null schema places no restriction on the search, whereas an empty string would ask
        // ODBC for tables without a schema. So a missing schema name is turned into null and not
        // passed as empty text.
        const bool noSchema = (!allTables && m_strSchema.empty()) || NoSchemaArgument(d.DbmsType);
        SQLCHAR* catalogArg = m_strCatalog.empty()
                                  ? nullptr
                                  : reinterpret_cast<SQLCHAR*>(const_cast<char*>(m_strCatalog.c_str()));
        const SQLRETURN code = Api()->SQLColumns(
            m_hStatement, catalogArg, catalogArg != nullptr ? SQL_NTS : 0,
            noSchema ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(schema.c_str())),
            noSchema ? 0 : SQL_NTS, reinterpret_cast<SQLCHAR*>(const_cast<char*>(table.c_str())), SQL_NTS,
            nullptr, 0);
        // This return comes before the precache mark below, so a failed SQLColumns call does not
        // count as having covered the tables.
        if (code < 0)
        {
            OnSQLError("Open cursor failed.");
            return -1;
        }
    }
    // The mark is set only once a cursor is open. CachedTableKind relies on such marks to skip a
    // second all-tables read and to treat a table absent from the cache as one without rows.
    if (result == 0 && m_bPrecache)
        m_pDatabaseSession->GetTableReadState().precached.insert(17);
    return result;
}

int CODBCColumnList::BindColumns()
{
    // Failures leave this method in two ways: a failed value binding is reported and gives -1,
    // while a thrown int becomes the return value itself. Other exceptions also end as -1, so none
    // reaches the caller.
    try
    {
        const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
        BindText(m_colSchema.column, m_colSchema.value, 127 + 1, &m_colSchema.indicator);
        BindText(m_colTable.column, m_colTable.value, 127 + 1, &m_colTable.indicator);
        BindText(m_colName.column, m_colName.value, 127 + 1, &m_colName.indicator);
        // The MDB Tools driver fails a row whose negative type code it is to give as SQL_C_SSHORT.
        const bool mdbTools = IsMdbToolsDriver(m_pDatabaseSession.Get());
        bool ok = BindValue(Api(), m_hStatement, m_colDataType, mdbTools ? SQL_C_SHORT : SQL_C_SSHORT) >= 0;
        if (ok)
            BindText(m_colTypeName.column, m_colTypeName.value, 127 + 1, &m_colTypeName.indicator);
        // The chain stops at the first binding that fails, and the single test below reports it.
        ok = ok && BindValue(Api(), m_hStatement, m_colSize, SQL_C_SLONG) >= 0 &&
             BindValue(Api(), m_hStatement, m_colBufferLength, SQL_C_SLONG) >= 0 &&
             BindValue(Api(), m_hStatement, m_colDecimalDigits, SQL_C_SSHORT) >= 0 &&
             BindValue(Api(), m_hStatement, m_colRadix, SQL_C_SSHORT) >= 0 &&
             BindValue(Api(), m_hStatement, m_colNullable, SQL_C_SSHORT) >= 0;
        if (!ok)
        {
            OnSQLError("Bind column failed.");
            return -1;
        }
        BindText(m_colRemarks.column, m_colRemarks.value, 1023 + 1, &m_colRemarks.indicator);
        // Column 13 is bound only for the catalog function's result. With a product query, the
        // defaults come from the separately read list of kind 18.
        if (m_bCatalogFunction)
            BindText(m_colDefault.column, m_colDefault.value, sizeof(m_colDefault.value),
                     &m_colDefault.indicator);
        // Each binding stands behind its product test, so for other products it is not attempted.
        // That matters because binding a column number beyond the end of the result set can fail
        // and would end the read.
        if ((d.DbmsType == MVDB_DB_SYBASE && d.SubType == 2 &&
             BindValue(Api(), m_hStatement, m_colUserType, SQL_C_SLONG) < 0) ||
            (d.DbmsType == MVDB_DB_PROGRESS &&
             m_pDatabaseSession->GetDSNDescription().find("OpenLink") != std::string::npos &&
             BindValue(Api(), m_hStatement, m_colExtra, SQL_C_SLONG) < 0))
        {
            OnSQLError("Bind column failed.");
            return -1;
        }
        return 0;
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

// The buffers are reused for each row. The derived fields have to be cleared along with the bound
// ones: TakeDefault and TakeIdentity write only what they find, so a plain column after an
// identity column would otherwise inherit its start, increment and bounds. The Access facts are
// kept, since they belong to the table and not to the row.
int CODBCColumnList::PreFetch()
{
    m_colSchema.EmptyValue();
    m_colTable.EmptyValue();
    m_colName.EmptyValue();
    m_colTypeName.EmptyValue();
    m_colRemarks.EmptyValue();
    m_colDefault.EmptyValue();
    m_colDataType.Empty();
    m_colSize.Empty();
    m_colBufferLength.Empty();
    m_colDecimalDigits.Empty();
    m_colRadix.Empty();
    m_colNullable.Empty(SQL_NULLABLE_UNKNOWN);
    m_colUserType.Empty();
    m_colExtra.Empty();
    m_leadingPrecision.Empty();
    m_identityStart.Empty();
    m_identityIncrement.Empty();
    m_identityMin.Empty();
    m_identityMax.Empty();
    m_identityCurrentMax.Empty();
    m_fetchedTypeName.clear();
    m_typeName.clear();
    m_defaultValue.clear();
    m_valueList.clear();
    m_identityCycle.clear();
    m_identityGenerated.clear();
    return 0;
}

// PostFetch asks this for sources whose product number is MVDB_DB_UNKNOWN, so the name is what
// tells SQLite from the others. The comparison is exact, and a failed name query counts as no.
bool CODBCColumnList::IsSqliteDriver()
{
    std::string name;
    return m_pDatabaseSession->GetDbmsNameText(name) >= 0 && name == "SQLite";
}

SQLRETURN CODBCColumnList::Fetch()
{
    const SQLRETURN code = CODBCTableRowListT<IMVDBColumnInfo>::Fetch();
    int length = 0;
    m_pItems->get_Length(&length);
    // A single table without one column is treated as an error and not as an empty result. The
    // test needs both counts, because items may already have been handed over and left the list.
    // In a precache read an empty result is allowed.
    if (code == SQL_NO_DATA && length == 0 && m_nHandedOver == 0 && !m_bPrecache)
    {
        const auto shown = [](const std::string& text) { return text.empty() ? std::string("NULL") : text; };
        std::string message = "No Data (" + shown(m_strSchema) + "," + shown(m_strObject) + ",NULL).";
        // Doubled percent signs come out single again when the message is used as a printf-style
        // format: a table named A%B is passed as A%%B.
        message = ReplaceAll(message, "%", "%%");
        OnError(message.c_str());
        return SQL_ERROR;
    }
    return code;
}

bool CODBCColumnList::NeedToCache()
{
    // The end of the data must get through to PostFetch, which closes the last group there.
    if (m_bNoData)
        return true;
    return RecordedDecision(
        [this]
        {
            const std::string schema = MVDBTrimRight(m_colSchema.ValueText());
            std::string table = m_colTable.ValueText();
            // Table names are trimmed for these three products before they are compared, so that
            // padded names still match. PostFetch trims for the same three; the two places must
            // agree, or a row would be judged under one name and cached under another.
            const int32_t dbms = m_pDatabaseSession->GetDbmsVersion().primary.DbmsType;
            if (dbms == MVDB_DB_INTERBASE || dbms == MVDB_DB_FIREBIRD || dbms == MVDB_DB_SAP_HANA)
                table = MVDBTrimRight(table);
            // MySQL's catalog function matches table names whatever their case, so a table T
            // would also get t's columns; the listed name is the one the server keeps.
            if (dbms == MVDB_DB_MySQL && m_bCatalogFunction && !m_bPrecache && !table.empty() &&
                table != m_strObject)
                return false;
            // A row with neither schema nor table can't be checked against the request, so it is
            // kept. Other rows are left to KeepTableRow.
            return (schema.empty() && table.empty()) || KeepTableRow(schema, table);
        });
}

// Turns the fetched buffers into the values CreateItem uses: names first, then type corrections,
// then default and identity. It gives 100 at the end of the data, a negative number on failure and
// 0 for a row to keep.
int CODBCColumnList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCColumnList::PostFetch");
    if (m_bNoData)
    {
        EndGroups("ColumnList");
        return 100;
    }
    const int32_t dbms = m_pDatabaseSession->GetDbmsVersion().primary.DbmsType;
    const bool trim = dbms == MVDB_DB_INTERBASE || dbms == MVDB_DB_FIREBIRD || dbms == MVDB_DB_SAP_HANA;
    std::string schema = MVDBTrimRight(m_colSchema.ValueText());
    std::string table = m_colTable.ValueText();
    if (trim)
        table = MVDBTrimRight(table);
    // One precache cursor delivers many tables, so each row's own names go to NextGroup. In a
    // single-table read the requested names replace the fetched ones, which keeps the later cache
    // lookups under the caller's spelling.
    if (m_bPrecache)
        NextGroup(schema, table);
    else
    {
        schema = m_strSchema;
        table = m_strObject;
    }
    // This text must be set before TakeAccessFileFacts, TakeDefault and TakeIdentity run, because
    // all three find their entry by it.
    m_colName.text = m_colName.ValueText();
    if (trim)
        m_colName.text = MVDBTrimRight(m_colName.text);
    // The name as fetched is kept beside the working copy. AdjustColumnDataType may change the
    // latter, and CreateItem goes back to the original for some types.
    m_fetchedTypeName = m_colTypeName.ValueText();
    m_typeName = m_fetchedTypeName;
    LogTraceF("\n\tFetched Column (%s,%s,%s,%s,%d,%d,%d)", schema.c_str(), table.c_str(),
              m_colName.text.c_str(), m_typeName.c_str(), static_cast<int>(m_colDataType.value),
              static_cast<int>(m_colSize.value), static_cast<int>(m_colNullable.value));
    // For a declaration such as DECIMAL(10,2), the type, the size 10 and the scale 2 are taken
    // from the text in place of the driver's answers. Each value gets an indicator too, so that it
    // counts as present and not as NULL.
    if (dbms == MVDB_DB_UNKNOWN && IsSqliteDriver())
    {
        MVDBDeclaredNumber number;
        if (MVDBReadSqliteDeclaredNumber(m_typeName, number))
        {
            m_colDataType.value = number.sqlType;
            m_colDataType.indicator = sizeof(int16_t);
            m_colSize.value = number.precision;
            m_colSize.indicator = sizeof(int32_t);
            m_colDecimalDigits.value = number.scale;
            m_colDecimalDigits.indicator = sizeof(int16_t);
        }
    }
    // PostgreSQL array types carry their length and scale in the name: numeric(10,2)[].
    if ((dbms == MVDB_DB_POSTGRESQL) && m_typeName.find("[]") != std::string::npos)
    {
        const size_t open = m_typeName.find('(');
        const size_t close = m_typeName.find(')');
        if (open != std::string::npos && close != std::string::npos && close > open)
        {
            const size_t comma = m_typeName.find(',', open);
            const bool scaled = comma != std::string::npos && comma < close;
            // In numeric(10,2)[] the parenthesis is at 7, the comma at 10 and the closing one at
            // 12: two characters from 8 give the length 10, and one character from 11 gives the
            // scale 2. In varchar(20)[] there is no comma, and the length runs up to the closing
            // parenthesis.
            const std::string length = m_typeName.substr(open + 1, (scaled ? comma : close) - open - 1);
            m_colSize.value = std::atoi(length.c_str());
            m_colSize.indicator = static_cast<SQLLEN>(length.size());
            if (scaled)
            {
                const std::string scale = m_typeName.substr(comma + 1, close - comma - 1);
                m_colDecimalDigits.value = static_cast<int16_t>(std::atoi(scale.c_str()));
                m_colDecimalDigits.indicator = static_cast<SQLLEN>(scale.size());
                // The scale is also stored as leading precision. When that is present, CreateItem
                // first takes the type name as it was fetched.
                m_leadingPrecision.value = m_colDecimalDigits.value;
                m_leadingPrecision.indicator = m_colDecimalDigits.indicator;
            }
        }
    }
    // Done before the adjustment below, so that a text size taken from the file is among the
    // values it works on.
    if (IsMdbToolsDriver(m_pDatabaseSession.Get()))
        TakeAccessFileFacts(table);
    // The driver's type as the product's catalog names it.
    DB_VERSION_INFO version;
    m_pDatabaseSession->get_DbmsVersion(&version);
    // The adjustment works on 32-bit copies with a flag for each, as two of the fields are 16 bits
    // wide. A value goes back only when its flag is set, so a flag that comes back cleared leaves
    // the field as the driver filled it.
    int32_t length = m_colSize.value;
    bool lengthSet = m_colSize.HasValue();
    int32_t scale = m_colDecimalDigits.value;
    bool scaleSet = m_colDecimalDigits.HasValue();
    int32_t leading = m_leadingPrecision.value;
    bool leadingSet = m_leadingPrecision.HasValue();
    AdjustColumnDataType(version, m_typeName, length, lengthSet, scale, scaleSet, leading, leadingSet);
    if (lengthSet)
    {
        m_colSize.value = length;
        m_colSize.indicator = sizeof(int32_t);
    }
    if (scaleSet)
    {
        m_colDecimalDigits.value = static_cast<int16_t>(scale);
        m_colDecimalDigits.indicator = sizeof(int16_t);
    }
    if (leadingSet)
    {
        m_leadingPrecision.value = static_cast<int16_t>(leading);
        m_leadingPrecision.indicator = sizeof(int16_t);
    }
    // Both steps look in the cache first. MVDBReadTableKind has filled it before the column cursor
    // was opened, so normally they send no query from here.
    int result = TakeDefault(schema, table);
    if (result < 0)
        return result;
    result = TakeIdentity(schema, table);
    if (result < 0)
        return result;
    return 0;
}

int CODBCColumnList::TakeDefault(const std::string& schema, const std::string& table)
{
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    // The list is the cache entry for the whole table, not just for this column, which is why the
    // loop below has to search it.
    const int result = CachedTableKind(GetSession(), 18, "ColumnDefaultValue", m_bPrecache, m_strCatalog,
                                       schema, table, list);
    if (result < 0)
        return result;
    bool found = false;
    if (list)
    {
        // The list keeps its own reading position and is used again for the next column of the
        // table. It is put back to the start before the search, and again after it, because the
        // search stops in the middle on a match.
        list->Reset();
        IMVDBPtr<IMVDBUnknown> item;
        while (!found && list->get_Next(item.GetAddressOf()) == 0 && item)
        {
            IMVDBPtr<IMVDBColumnDefaultValueInfo> value;
            if (item->QueryInterface(IMVDBColumnDefaultValueInfo::GetIDI(), value.GetVoidAddressOf()) != 0)
                continue;
            std::string name;
            name = TextOf(value.Get(), &IMVDBColumnDefaultValueInfo::get_ColumnName);
            // The names come from two different reads, so they are compared without regard to
            // case.
            if (MVDBTextEqualsNoCase(name, m_colName.text))
            {
                m_defaultValue = TextOf(value.Get(), &IMVDBColumnDefaultValueInfo::get_DefaultValue);
                std::string type;
                value->get_ColumnType(type);
                // For a type such as enum('a','b') this keeps the permitted values; for other
                // types the text stays empty and CreateItem sets no ValueList.
                m_valueList = MVDBValueListOf(type);
                found = true;
            }
        }
        list->Reset();
    }
    // The catalog function's own default column serves products without a default query.
    if (!found && m_bCatalogFunction && m_colDefault.indicator != SQL_NULL_DATA &&
        m_pDatabaseSession->GetTableReadState().notSupported.count(18) != 0)
    {
        // Drivers give a character default without its quotes: it becomes SQL text again.
        m_defaultValue = TrimBoth(m_colDefault.ValueText());
        // For a character column, abc becomes 'abc' and it's becomes 'it''s'. Text that already
        // starts with a quote, NULL and words beginning with CURRENT_ stay as they are, because
        // quotes would turn them into plain strings. Numbers and other types are not quoted.
        const int16_t type = m_colDataType.value;
        const bool character = type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR ||
                               type == SQL_WCHAR || type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
        if (character && !m_defaultValue.empty() && m_defaultValue.front() != '\'' &&
            !MVDBTextEqualsNoCase(m_defaultValue, "NULL") &&
            UpperCaseText(m_defaultValue).rfind("CURRENT_", 0) != 0)
            m_defaultValue = "'" + ReplaceAll(m_defaultValue, "'", "''") + "'";
    }
    return 0;
}

// Finds the column's identity entry first and then its current maximum. A table or column without
// an identity leaves the identity fields empty, which is how CreateItem recognizes an ordinary
// column.
int CODBCColumnList::TakeIdentity(const std::string& schema, const std::string& table)
{
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    int result =
        CachedTableKind(GetSession(), 19, "ColumnIdentity", m_bPrecache, m_strCatalog, schema, table, list);
    if (result < 0 || !list)
        return result;
    list->Reset();
    IMVDBPtr<IMVDBColumnIdentityInfo> identity;
    IMVDBPtr<IMVDBUnknown> item;
    while (list->get_Next(item.GetAddressOf()) == 0 && item)
    {
        IMVDBPtr<IMVDBColumnIdentityInfo> candidate;
        if (item->QueryInterface(IMVDBColumnIdentityInfo::GetIDI(), candidate.GetVoidAddressOf()) != 0)
            continue;
        std::string name;
        name = TextOf(candidate.Get(), &IMVDBColumnIdentityInfo::get_ColumnName);
        if (MVDBTextEqualsNoCase(name, m_colName.text))
        {
            identity = candidate;
            break;
        }
    }
    list->Reset();
    if (!identity)
        return 0;
    // Each getter is asked separately, and only a result of 0 marks the value as present. A
    // product that reports start and increment but no bounds thus leaves the bounds empty.
    int64_t number = 0;
    if (identity->get_Start(&number) == 0)
    {
        m_identityStart.value = number;
        m_identityStart.indicator = sizeof(number);
    }
    if (identity->get_Increment(&number) == 0)
    {
        m_identityIncrement.value = number;
        m_identityIncrement.indicator = sizeof(number);
    }
    double bound = 0;
    if (identity->get_MinValue(&bound) == 0)
    {
        m_identityMin.value = bound;
        m_identityMin.indicator = sizeof(bound);
    }
    if (identity->get_MaxValue(&bound) == 0)
    {
        m_identityMax.value = bound;
        m_identityMax.indicator = sizeof(bound);
    }
    m_identityGenerated = TextOf(identity.Get(), &IMVDBColumnIdentityInfo::get_Generated);
    m_identityCycle = TextOf(identity.Get(), &IMVDBColumnIdentityInfo::get_Cycle);
    // The current maximum is read per table.
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> maxima;
    // The precache argument is false even during an all-tables read, because a maximum needs a
    // query for one particular table and column.
    result =
        CachedTableKind(GetSession(), 20, "ColumnIdentityMax", false, m_strCatalog, schema, table, maxima);
    if (result < 0 || !maxima)
        return result;
    maxima->Reset();
    while (maxima->get_Next(item.GetAddressOf()) == 0 && item)
    {
        // The column name is read from the concrete class. An item of another class, or one
        // without a name, is accepted for this column unchecked. The loop doesn't stop at a match,
        // so the last fitting maximum is the one kept.
        CODBCColumnIdentityMaxInfo* max = dynamic_cast<CODBCColumnIdentityMaxInfo*>(item.Get());
        IMVDBPtr<IMVDBColumnIdentityMaxInfo> info;
        if (item->QueryInterface(IMVDBColumnIdentityMaxInfo::GetIDI(), info.GetVoidAddressOf()) != 0)
            continue;
        if (max != nullptr && !max->columnName.empty() &&
            !MVDBTextEqualsNoCase(max->columnName, m_colName.text))
            continue;
        if (info->get_MaxValue(&number) == 0)
        {
            m_identityCurrentMax.value = number;
            m_identityCurrentMax.indicator = sizeof(number);
        }
    }
    maxima->Reset();
    return 0;
}

// libmdb's number of a text column.
const int kAccessTextType = 10;

// The MDB Tools driver answers every column as NOT NULL and without a size: nullability and the
// length of a text column come from the file.
void CODBCColumnList::TakeAccessFileFacts(const std::string& table)
{
    // The file is read once for a table and not for each of its columns. The name is noted before
    // the read, so a failed read is logged once and not repeated for the next column.
    if (m_accessTable != table)
    {
        m_accessTable = table;
        std::string message;
        if (ReadAccessTableColumns(m_pDatabaseSession.Get(), table, m_accessColumns, message) != 0)
            LogTraceF("\nWARNING: %s Column facts are the driver's.", message.c_str());
    }
    for (const MVDBAccessColumn& facts : m_accessColumns)
    {
        // The names are compared exactly, case included. A column without an entry in the file
        // keeps the driver's facts.
        if (facts.name != m_colName.text)
            continue;
        m_colNullable.value = facts.required ? SQL_NO_NULLS : SQL_NULLABLE;
        m_colNullable.indicator = sizeof(int16_t);
        // The file's size is used only where the driver gave none, and only for text columns; a
        // size the driver did report stays.
        if (m_colSize.value <= 0 && facts.type == kAccessTextType && facts.size > 0)
        {
            // Text columns hold UTF-16 in Jet 4 files: the size counts bytes.
            m_colSize.value = facts.size;
            m_colSize.indicator = sizeof(int32_t);
        }
        return;
    }
}

int CODBCColumnList::CreateItem(IMVDBColumnInfo** item)
{
    MV_PROFILE_SCOPE("CODBCColumnList::CreateItem");
    const int base = Base::CreateItem(item);
    // Both 0 and 400 from the base let the item be built; another result is passed on at once and
    // no column is created.
    if (base != 0 && base != 400)
        return base;
    // In a precache read the requested names don't describe the current row, so the names of the
    // current group are used.
    const std::string schema = m_bPrecache ? m_groupSchema : m_strSchema;
    const std::string table = m_bPrecache ? m_groupTable : m_strObject;
    IMVDBPtr<CColumnInfoBase> column(new CColumnInfoBase(GetSession()));
    column->set_Catalog(m_strCatalog.c_str());
    column->m_ownSchema = schema;
    column->m_ownName = table;
    column->m_columnName = m_colName.text;
    int32_t id = 0;
    ::GetParam(column.Get(), "ObjectID", &id);
    // Registering hands back one reference besides the registry's own.
    if (m_pDatabaseSession->set_ObjectId(id, column.Get()) == 0)
        column->Release();
    if (m_colNullable.HasValue())
    {
        const int nullable = m_colNullable.value;
        ::SetParam(column.Get(), "Nullable", &nullable);
    }
    column->m_defaultValue = m_defaultValue;
    if (!m_valueList.empty())
        ::SetParam(column.Get(), "ValueList", &m_valueList);
    column->m_identityCycle = m_identityCycle;
    column->m_identityGenerated = m_identityGenerated;
    bool identity = false;
    // These helpers set only values that are present and note that there was one. A single known
    // value, even just the current maximum, is therefore enough to mark the column as an identity.
    const auto setLong = [&](const char* name, const CODBCValueColumnT<int64_t>& value)
    {
        if (!value.HasValue())
            return;
        const long number = static_cast<long>(value.value);
        ::SetParam(column.Get(), name, &number);
        identity = true;
    };
    const auto setDouble = [&](const char* name, const CODBCValueColumnT<double>& value)
    {
        if (!value.HasValue())
            return;
        ::SetParam(column.Get(), name, &value.value);
        identity = true;
    };
    setLong("IdentityStart", m_identityStart);
    setLong("IdentityInc", m_identityIncrement);
    setDouble("IdentityMinVal", m_identityMin);
    setDouble("IdentityMaxVal", m_identityMax);
    setLong("IdentityMax", m_identityCurrentMax);
    // The property is set only when it is true; an ordinary column is left without it.
    if (identity)
        ::SetParam(column.Get(), "IsIdentity", &identity);

    IMVDBPtr<CODBCDataTypeInfo> type(new CODBCDataTypeInfo(GetSession()));
    int32_t typeId = 0;
    ::GetParam(type.Get(), "ObjectID", &typeId);
    if (m_pDatabaseSession->set_ObjectId(typeId, type.Get()) == 0)
        type->Release();
    CDataTypeValues& v = type->Values();
    v.TypeName = m_typeName;
    v.CreateParams = m_typeName;
    if (m_colSize.HasValue())
    {
        v.Size = m_colSize.value;
        v.SizeKnown = true;
    }
    if (m_colDecimalDigits.HasValue())
    {
        // A column has just one scale, so it serves as minimum and maximum. GetDataType and the
        // canonical text both read the maximum.
        v.MinScale = v.MaxScale = m_colDecimalDigits.value;
        v.MinScaleKnown = v.MaxScaleKnown = true;
    }
    if (m_leadingPrecision.HasValue())
    {
        v.IntervalPrecision = m_leadingPrecision.value;
        v.IntervalPrecisionKnown = true;
        v.TypeName = m_fetchedTypeName;
    }
    const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
    v.OdbcType = m_colDataType.HasValue() ? m_colDataType.value : -1;
    if (d.DbmsType == MVDB_DB_PROGRESS &&
        m_pDatabaseSession->GetDSNDescription().find("OpenLink") != std::string::npos)
    {
        // With this driver the reported type code is replaced by one looked up from the type name,
        // using ODBC numbers such as 12 for SQL_VARCHAR and -7 for SQL_BIT. The lookup is
        // case-sensitive, and a name that isn't listed gives -100. This has to come before
        // GetDataType, which reads the code.
        static const std::map<std::string, int32_t> codes = {
            {"character", 12}, {"date", 9}, {"decimal", 3}, {"integer", 4}, {"logical", -7}, {"recid", 4}};
        const auto found = codes.find(m_fetchedTypeName);
        v.OdbcType = found != codes.end() ? found->second : -100;
    }
    v.FurtherValue1 = m_colUserType.value;
    v.FurtherValue2 = m_colExtra.value;
    // Called only now, when name, size, scale and type code are all filled in, because the number
    // it finds is kept for later calls.
    const int32_t internalType = type->GetDataType();
    // A column of a user-defined type keeps the name the server gave it. The canonical name would
    // show only the type beneath it.
    if (m_colUserType.value > 0 && d.DbmsType == MVDB_DB_SYBASE && d.SubType == 2)
        v.TypeName = m_fetchedTypeName;
    else if (internalType != -1 && d.DbmsType < MVDB_DB_UNKNOWN)
    {
        // The canonical text of the type; a product without a catalog of its own keeps the name.
        const std::string canonical =
            GetTargetColumnDataType(m_pDatabaseSession->GetDbmsVersion(), internalType,
                                    v.SizeKnown ? v.Size : -1, v.MaxScale, v.MaxScale, false);
        // The canonical text is used only when it says something definite. Empty text, UNKNOWN and
        // interval types leave the name set before.
        if (!canonical.empty() && canonical != "UNKNOWN" && canonical.find("INTERVAL") == std::string::npos)
            v.TypeName = canonical;
    }
    column->set_DataTypeInfo(static_cast<IMVDBDataTypeInfo*>(type.Get()));
    return column->QueryInterface(IMVDBColumnInfo::GetIDI(), reinterpret_cast<void**>(item));
}

// ---- defaults ----

CODBCColumnDefaultValueList::CODBCColumnDefaultValueList(CODBCDatabaseSession* session)
    : CODBCTableRowListT<IMVDBColumnDefaultValueInfo>(session, 18, "ColumnDefaultValueList")
{
    MV_PROFILE_SCOPE("CODBCColumnDefaultValueList::CODBCColumnDefaultValueList");
    const DbmsDescriptor d = session->GetDbmsVersion().primary;
    const bool mysqlLike = d.DbmsType == MVDB_DB_MySQL || d.DbmsType == MVDB_DB_INGRES;
    // The result layout depends on the product and its major version. From version 5 on, MySQL and
    // Ingres rows carry schema and table; below that the name is in column 1, the type in 2 and
    // the default in 5, the positions that MySQL's SHOW COLUMNS uses.
    if (mysqlLike && d.MajorVersion >= 5)
    {
        m_colSchema.column = 1;
        m_colTable.column = 2;
        m_colName.column = 3;
        m_colDefault.column = 7;
        m_colType.column = 4;
        m_bTypeBound = true;
    }
    else if (mysqlLike)
    {
        m_colName.column = 1;
        m_colDefault.column = 5;
        m_colType.column = 2;
        m_bTypeBound = true;
        m_bSchemaBound = false;
        // Rows in this layout don't say which table they belong to, so one result for many tables
        // could not be divided up. MVDBReadTableKind combines its own wish with this flag and
        // can't turn precaching back on.
        m_bPrecache = false;
    }
    else if (IsSchemaQualified(d, false))
    {
        m_colSchema.column = 1;
        m_colTable.column = 2;
        m_colName.column = 3;
        m_colDefault.column = 4;
    }
    else
    {
        m_colName.column = 1;
        m_colDefault.column = 2;
        m_bSchemaBound = false;
    }
}

std::string& CODBCColumnDefaultValueList::GetQuery(std::string& query)
{
    // MySQL takes the parameter form even in the older layout without schema columns; other
    // products without those columns use the overload that receives schema and table directly.
    if (m_bSchemaBound || m_pDatabaseSession->GetDbmsVersion().primary.DbmsType == MVDB_DB_MySQL)
        query = m_pDatabaseSession->GetQuery(2, TableQueryParameters(m_bPrecache, m_strSchema, m_strObject));
    else
        query = m_pDatabaseSession->GetQuery(2, 0, std::string(), m_strSchema, m_strObject, true);
    return query;
}

int CODBCColumnDefaultValueList::OpenCursor()
{
    const int result = Base::OpenCursor();
    if (result == 0 && m_bPrecache)
        m_pDatabaseSession->GetTableReadState().precached.insert(18);
    return result;
}

int CODBCColumnDefaultValueList::BindColumns()
{
    try
    {
        if (m_bSchemaBound)
        {
            BindText(m_colSchema.column, m_colSchema.value, 128, &m_colSchema.indicator);
            BindText(m_colTable.column, m_colTable.value, 128, &m_colTable.indicator);
        }
        BindText(m_colName.column, m_colName.value, 128, &m_colName.indicator);
        BindText(m_colDefault.column, m_colDefault.value, 2048, &m_colDefault.indicator);
        if (m_bTypeBound)
            BindText(m_colType.column, m_colType.value, 2048, &m_colType.indicator);
        return 0;
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int CODBCColumnDefaultValueList::PreFetch()
{
    m_colName.EmptyValue();
    // Every read field is emptied, even the type that some products don't bind, because PostFetch
    // looks at its indicator in any case.
    m_colDefault.EmptyValue();
    m_colType.EmptyValue();
    return 0;
}

bool CODBCColumnDefaultValueList::NeedToCache()
{
    if (m_bNoData)
        return true;
    return RecordedDecision(
        [this]
        {
            // Without schema and table columns the result is already limited to one table and
            // nothing is left to compare. A NULL column name is let through as well, because
            // PostFetch takes it as the end of the list.
            return !m_bSchemaBound || m_colName.indicator == SQL_NULL_DATA ||
                   KeepTableRow(m_colSchema.ValueText(), m_colTable.ValueText());
        });
}

int CODBCColumnDefaultValueList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCColumnDefaultValueList::PostFetch");
    // A row without a column name ends the read just as the end of the data does: the open group
    // is closed, and 100 stops the loading.
    if (m_bNoData || m_colName.indicator == SQL_NULL_DATA)
    {
        EndGroups("ColumnDefaultValueList");
        return 100;
    }
    const DB_VERSION_INFO version = m_pDatabaseSession->GetDbmsVersion();
    const int32_t dbms = version.primary.DbmsType;
    std::string schema = m_colSchema.ValueText();
    std::string table = m_colTable.ValueText();
    // Padding is removed before the names become part of a cache key. Otherwise a lookup with the
    // plain name would miss the list. Schemas are trimmed for two more products than tables are.
    if (dbms == MVDB_DB_INFORMIX || dbms == MVDB_DB_INTERBASE || dbms == MVDB_DB_FIREBIRD)
        table = MVDBTrimRight(table);
    if (dbms == MVDB_DB_SAP_HANA || dbms == MVDB_DB_HIRDB || dbms == MVDB_DB_INFORMIX ||
        dbms == MVDB_DB_INTERBASE || dbms == MVDB_DB_FIREBIRD)
        schema = MVDBTrimRight(schema);
    if (m_bPrecache)
        NextGroup(schema, table);
    m_colName.text = m_colName.ValueText();
    m_colDefault.text = m_colDefault.indicator != SQL_NULL_DATA ? m_colDefault.ValueText() : std::string();
    m_colType.text = m_colType.indicator != SQL_NULL_DATA ? m_colType.ValueText() : std::string();
    LogTraceF("\nFetched default value (%s, %s, %s)", m_colName.text.c_str(), m_colDefault.text.c_str(),
              m_colType.text.c_str());
    // Names are trimmed so that TakeDefault can match them with the column list. SQL Server names
    // are left exactly as they were fetched.
    if (dbms != MVDB_DB_MSSQL)
        m_colName.text = TrimBoth(m_colName.text);
    m_colDefault.text = CleanDefault(version, m_colDefault.text, m_colType.text);
    return 0;
}

// Reduces what the catalogs store to the bare default expression. The order matters: statement
// texts are unwrapped first, then the outer blanks go, and only after that can the tests on the
// first and last character work.
std::string CODBCColumnDefaultValueList::CleanDefault(const DB_VERSION_INFO& version, const std::string& text,
                                                      const std::string& columnType)
{
    const DbmsDescriptor& d = version.primary;
    std::string value = text;
    // The name of the default is one word: a later "as" in the value does not cut it.
    if (d.DbmsType == MVDB_DB_MSSQL)
    {
        // For create default dbo.zero as 0 the group holds 0. The s flag lets the group run over
        // line ends, so a default of several lines is kept whole. Text without such a statement,
        // for instance a constraint's (0), passes unchanged.
        CRegex expression("(?ism)create\\s+default\\s+\\S+\\s+as\\s+(.*)");
        if (expression.Match(value))
            value = expression.GetGroup(1);
    }
    if (d.DbmsType == MVDB_DB_SYBASE && d.SubType == 1)
    {
        // Both patterns are tried on the text as it was fetched, so the second doesn't depend on
        // what the first cut off. It handles the short form, where DEFAULT 5 gives 5.
        const std::string fetched = value;
        CRegex created("(?ism)^create\\s+default\\s+\\S+\\s+as\\s+(.*)");
        if (created.Match(fetched))
            value = created.GetGroup(1);
        CRegex plain("(?ism)^default (.*)");
        if (plain.Match(fetched))
            value = plain.GetGroup(1);
    }
    // Blanks and line ends around the text (Oracle keeps them) do not hide the parentheses.
    value = TrimBoth(value);
    // One pair of parentheses is taken off: (0) becomes 0, and ((0)) becomes (0). The length test
    // comes first because front and back must not be called on empty text.
    if ((d.DbmsType == MVDB_DB_ORA || d.DbmsType == MVDB_DB_MSSQL) && value.size() >= 2 &&
        value.front() == '(' && value.back() == ')')
        value = TrimBoth(value.substr(1, value.size() - 2));
    // MySQL gives these defaults without quotes, so the column type decides. On a varchar column
    // abc becomes 'abc', and on a date column 2000-01-01 gets quotes too, while CURRENT_TIMESTAMP
    // and NOW stay bare as function names. On an int column 0 remains a number.
    if (d.DbmsType == MVDB_DB_MySQL && !value.empty() && value.front() != '\'')
    {
        const std::string type = UpperCaseText(columnType);
        const bool text = type.find("CHAR") != std::string::npos || type.find("ENUM") != std::string::npos;
        const bool time = type.find("DATE") != std::string::npos || type.find("TIME") != std::string::npos;
        if (text || (time && !MVDBTextEqualsNoCase(value, "CURRENT_TIMESTAMP") &&
                     !MVDBTextEqualsNoCase(value, "NOW")))
            value = "'" + ReplaceAll(value, "'", "''") + "'";
    }
    // These catalogs store the clause with its keyword: DEFAULT 0 is cut to 0. The eight
    // characters compared include the blank, so a value that merely begins with the word DEFAULT
    // is not cut.
    if ((d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD) && value.size() >= 8 &&
        MVDBTextEqualsNoCase(value.substr(0, 8), "DEFAULT "))
        value = value.substr(8);
    return value;
}

int CODBCColumnDefaultValueList::CreateItem(IMVDBColumnDefaultValueInfo** item)
{
    IMVDBPtr<CODBCColumnDefaultValueInfo> info(new CODBCColumnDefaultValueInfo());
    info->columnName = m_colName.text;
    info->defaultValue = m_colDefault.text;
    info->columnType = m_colType.text;
    return info->QueryInterface(IMVDBColumnDefaultValueInfo::GetIDI(), reinterpret_cast<void**>(item));
}

// ---- identities ----

CODBCColumnIdentityList::CODBCColumnIdentityList(CODBCDatabaseSession* session)
    : CODBCTableRowListT<IMVDBColumnIdentityInfo>(session, 19, "ColumnIdentityList")
{
    MV_PROFILE_SCOPE("CODBCColumnIdentityList::CODBCColumnIdentityList");
    const DbmsDescriptor d = session->GetDbmsVersion().primary;
    // MySQL counts as qualified here, in contrast to the default list, whatever its version.
    if (IsSchemaQualified(d, true))
    {
        m_colSchema.column = 1;
        m_colTable.column = 2;
        m_colName.column = 3;
        m_colStart.column = 4;
        m_colIncrement.column = 5;
        m_colGenerated.column = 6;
        // Only Teradata's query delivers bounds and a cycle setting. For other products these
        // columns keep the number 0 or are not bound, and m_bMinMaxBound tells the later steps to
        // leave them out.
        if (d.DbmsType == MVDB_DB_TERADATA)
        {
            m_colMin.column = 7;
            m_colMax.column = 8;
            m_colCycle.column = 9;
            m_bMinMaxBound = true;
        }
    }
    else
    {
        m_bSchemaBound = false;
        m_colName.column = 1;
        m_colStart.column = 2;
        m_colIncrement.column = 3;
        m_colGenerated.column = 4;
    }
}

std::string& CODBCColumnIdentityList::GetQuery(std::string& query)
{
    // Both branches ask for query 37. The short layout has no schema and table columns, so its
    // text is built for the one table given.
    if (m_bSchemaBound)
        query = m_pDatabaseSession->GetQuery(37, TableQueryParameters(m_bPrecache, m_strSchema, m_strObject));
    else
        query = m_pDatabaseSession->GetQuery(37, 0, std::string(), m_strSchema, m_strObject, true);
    return query;
}

int CODBCColumnIdentityList::OpenCursor()
{
    const int result = Base::OpenCursor();
    if (result == 0 && m_bPrecache)
        m_pDatabaseSession->GetTableReadState().precached.insert(19);
    return result;
}

int CODBCColumnIdentityList::BindColumns()
{
    try
    {
        if (m_bSchemaBound)
        {
            BindText(m_colSchema.column, m_colSchema.value, 128, &m_colSchema.indicator);
            BindText(m_colTable.column, m_colTable.value, 128, &m_colTable.indicator);
        }
        BindText(m_colName.column, m_colName.value, 128, &m_colName.indicator);
        // Start and increment are read as 64-bit integers. The bounds further down are read as
        // doubles, which reach beyond the 64-bit range but are exact only up to 2 to the power of
        // 53.
        if (BindValue(Api(), m_hStatement, m_colStart, SQL_C_SBIGINT) < 0 ||
            BindValue(Api(), m_hStatement, m_colIncrement, SQL_C_SBIGINT) < 0)
        {
            OnSQLError("Bind column failed.");
            return -1;
        }
        BindText(m_colGenerated.column, m_colGenerated.value, 128, &m_colGenerated.indicator);
        if (m_bMinMaxBound)
        {
            if (BindValue(Api(), m_hStatement, m_colMin, SQL_C_DOUBLE) < 0 ||
                BindValue(Api(), m_hStatement, m_colMax, SQL_C_DOUBLE) < 0)
            {
                OnSQLError("Bind column failed.");
                return -1;
            }
            BindText(m_colCycle.column, m_colCycle.value, 128, &m_colCycle.indicator);
        }
        return 0;
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int CODBCColumnIdentityList::PreFetch()
{
    m_colName.EmptyValue();
    m_colGenerated.EmptyValue();
    m_colCycle.EmptyValue();
    // Each number starts at -1 without counting as present, so a NULL or unbound column doesn't
    // show a value of the row before.
    m_colStart.Empty(-1);
    m_colIncrement.Empty(-1);
    m_colMin.Empty(-1.0);
    m_colMax.Empty(-1.0);
    return 0;
}

bool CODBCColumnIdentityList::NeedToCache()
{
    if (m_bNoData)
        return true;
    return RecordedDecision(
        [this]
        {
            // Follows the same rule as the default list: without table columns there is nothing to
            // check, and a NULL name must reach PostFetch to end the read.
            return !m_bSchemaBound || m_colName.indicator == SQL_NULL_DATA ||
                   KeepTableRow(m_colSchema.ValueText(), m_colTable.ValueText());
        });
}

int CODBCColumnIdentityList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCColumnIdentityList::PostFetch");
    if (m_bNoData || m_colName.indicator == SQL_NULL_DATA)
    {
        EndGroups("ColumnIdentityList");
        return 100;
    }
    if (m_bPrecache)
        NextGroup(m_colSchema.ValueText(), m_colTable.ValueText());
    // Texts longer than their buffers are read whole.
    const auto whole = [this](CODBCColumnBufferT<128>& buffer)
    {
        // A buffer of 128 bytes holds 127 characters and the terminator. An indicator of 200
        // therefore means that 127 characters have arrived and that 73 are still to be read and
        // appended. Column number 0 marks a field this product doesn't deliver. If the further
        // read fails, the shortened text is kept.
        buffer.text = buffer.indicator != SQL_NULL_DATA ? buffer.ValueText() : std::string();
        if (buffer.indicator > 127 && buffer.column != 0)
        {
            std::string rest;
            if (ReadLongColumn(buffer.column, rest, nullptr) >= 0)
                buffer.text += rest;
        }
    };
    whole(m_colName);
    whole(m_colGenerated);
    if (m_bMinMaxBound)
        whole(m_colCycle);
    return 0;
}

int CODBCColumnIdentityList::CreateItem(IMVDBColumnIdentityInfo** item)
{
    IMVDBPtr<CODBCColumnIdentityInfo> info(new CODBCColumnIdentityInfo());
    info->columnName = m_colName.text;
    // The column objects are handed over whole, not just their numbers, so that the item can tell
    // a missing value from the -1 it was preset to.
    info->start = m_colStart;
    info->increment = m_colIncrement;
    info->generated = m_colGenerated.text;
    info->minValue = m_colMin;
    info->maxValue = m_colMax;
    info->cycle = m_colCycle.text;
    return info->QueryInterface(IMVDBColumnIdentityInfo::GetIDI(), reinterpret_cast<void**>(item));
}

// ---- identity maxima ----

CODBCColumnIdentityMaxList::CODBCColumnIdentityMaxList(CODBCDatabaseSession* session,
                                                       const std::string& column)
    : CODBCTableRowListT<IMVDBColumnIdentityMaxInfo>(session, 20, "ColumnIdentityMaxList"), m_column(column)
{
    // Each list reads the maximum of one column in one table, so an all-tables read is ruled out
    // here. MVDBReadTableKind creates one list for each identity column.
    m_bPrecache = false;
    // In qualified layouts the maximum follows schema, table and column name; otherwise it is the
    // only column that is read.
    m_colMax.column = IsSchemaQualified(session->GetDbmsVersion().primary, true) ? 4 : 1;
}

// Uses query number 37 like the identity list, but through the overload that also takes a column
// name. Without a column there is nothing to ask, and the query stays empty.
std::string& CODBCColumnIdentityMaxList::GetQuery(std::string& query)
{
    // Stored names go to the builder as they are: it quotes them itself.
    query = m_column.empty() ? std::string()
                             : m_pDatabaseSession->GetQuery(37, m_strSchema, m_strObject, m_column, true);
    return query;
}

int CODBCColumnIdentityMaxList::BindColumns()
{
    if (BindValue(Api(), m_hStatement, m_colMax, SQL_C_SBIGINT) < 0)
    {
        OnSQLError("Bind column failed.");
        return -1;
    }
    return 0;
}

int CODBCColumnIdentityMaxList::PreFetch()
{
    m_colMax.Empty(-1);
    return 0;
}

int CODBCColumnIdentityMaxList::PostFetch()
{
    // A NULL maximum, which SQL's MAX gives for a table without rows, ends the read and no item is
    // created. TakeIdentity then leaves the current maximum empty.
    return m_bNoData || !m_colMax.HasValue() ? 100 : 0;
}

int CODBCColumnIdentityMaxList::CreateItem(IMVDBColumnIdentityMaxInfo** item)
{
    IMVDBPtr<CODBCColumnIdentityMaxInfo> info(new CODBCColumnIdentityMaxInfo());
    // The row holds only the number. The name comes from the constructor and lets TakeIdentity
    // pair the maximum with its column.
    info->columnName = m_column;
    info->maxValue = m_colMax;
    return info->QueryInterface(IMVDBColumnIdentityMaxInfo::GetIDI(), reinterpret_cast<void**>(item));
}

// ---- data types ----

CODBCDataTypeInfoList::CODBCDataTypeInfoList(CODBCDatabaseSession* session) : Base(session)
{
    // The positions are those ODBC defines for the result of SQLGetTypeInfo.
    m_colTypeName.column = 1;
    m_colDataType.column = 2;
    m_colSize.column = 3;
    m_colPrefix.column = 4;
    m_colSuffix.column = 5;
    m_colCreateParams.column = 6;
    // Six neighbouring small columns, 7 to 12, share an array. CreateItem picks two of them: index
    // 3 is column 10, the unsigned attribute, and index 4 is column 11, the fixed precision and
    // scale flag.
    for (int i = 0; i < 6; ++i)
        m_colShorts[i].column = static_cast<uint16_t>(7 + i);
    m_colLocalName.column = 13;
    m_colMinScale.column = 14;
    m_colMaxScale.column = 15;
    m_colSqlDataType.column = 16;
    m_colDatetimeSub.column = 17;
    m_colRadix.column = 18;
    m_colIntervalPrecision.column = 19;
}

int CODBCDataTypeInfoList::OpenCursor()
{
    MV_PROFILE_SCOPE("CODBCDataTypeInfoList::OpenCursor");
    LogTraceF("\nOpen ODBC Cursor for DataTypeInfoList...");
    // The type list comes straight from the driver. No query text is built for it, so it works the
    // same way for each product.
    if (Api()->SQLGetTypeInfo(m_hStatement, SQL_ALL_TYPES) < 0)
    {
        OnSQLError("Open cursor failed.");
        return -1;
    }
    return 0;
}

int CODBCDataTypeInfoList::BindColumns()
{
    try
    {
        BindText(1, m_colTypeName.value, 128, &m_colTypeName.indicator);
        bool ok = BindValue(Api(), m_hStatement, m_colDataType, SQL_C_SSHORT) >= 0 &&
                  BindValue(Api(), m_hStatement, m_colSize, SQL_C_SLONG) >= 0;
        // The bindings run in steps, and each step is entered only if the one before succeeded.
        // One failure thus leads to one report at the end.
        if (ok)
        {
            BindText(4, m_colPrefix.value, 128, &m_colPrefix.indicator);
            BindText(5, m_colSuffix.value, 128, &m_colSuffix.indicator);
            BindText(6, m_colCreateParams.value, 128, &m_colCreateParams.indicator);
            for (auto& column : m_colShorts)
                ok = ok && BindValue(Api(), m_hStatement, column, SQL_C_SSHORT) >= 0;
        }
        if (ok)
        {
            BindText(13, m_colLocalName.value, 128, &m_colLocalName.indicator);
            ok = BindValue(Api(), m_hStatement, m_colMinScale, SQL_C_SSHORT) >= 0;
        }
        // For FoxPro the columns from 15 on are not bound. Their fields keep what PreFetch put
        // there, and CreateItem leaves out the maximum scale and the interval precision.
        if (ok && m_pDatabaseSession->GetDbmsVersion().primary.DbmsType != MVDB_DB_FOXPRO)
            ok = BindValue(Api(), m_hStatement, m_colMaxScale, SQL_C_SSHORT) >= 0 &&
                 BindValue(Api(), m_hStatement, m_colSqlDataType, SQL_C_SSHORT) >= 0 &&
                 BindValue(Api(), m_hStatement, m_colDatetimeSub, SQL_C_SSHORT) >= 0 &&
                 BindValue(Api(), m_hStatement, m_colRadix, SQL_C_SLONG) >= 0 &&
                 BindValue(Api(), m_hStatement, m_colIntervalPrecision, SQL_C_SSHORT) >= 0;
        if (!ok)
        {
            OnSQLError("Bind column failed.");
            return -1;
        }
        return 0;
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int CODBCDataTypeInfoList::PreFetch()
{
    for (auto* text : {&m_colTypeName, &m_colPrefix, &m_colSuffix, &m_colCreateParams, &m_colLocalName})
        text->EmptyValue();
    m_colDataType.Empty();
    m_colSize.Empty();
    for (auto& column : m_colShorts)
        column.Empty();
    // Only the value is replaced, so the nullability reads as unknown until the driver fills it.
    // Index 0 is column 7.
    m_colShorts[0].value = SQL_NULLABLE_UNKNOWN;
    m_colMinScale.Empty();
    m_colMaxScale.Empty();
    m_colSqlDataType.Empty();
    m_colDatetimeSub.Empty();
    // The radix is preset to 10, which stays when the driver gives none.
    m_colRadix.Empty(10);
    m_colIntervalPrecision.Empty();
    return 0;
}

int CODBCDataTypeInfoList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCDataTypeInfoList::PostFetch");
    for (auto* text : {&m_colTypeName, &m_colPrefix, &m_colSuffix, &m_colCreateParams, &m_colLocalName})
        text->text = text->ValueText();
    // A row without a type name ends the list just as the end of the data does. The types belong
    // to the whole connection and not to a table, so the list is cached once, with empty catalog,
    // schema and table names.
    if (m_bNoData || m_colTypeName.text.empty())
    {
        int length = 0;
        m_pItems->get_Length(&length);
        LogTraceF("\n\tAdding DataTypeInfoList length = %d to cache", length);
        m_pDatabaseSession->AddObjectsToCache(1, "", "", "", m_pItems.Get());
        return 100;
    }
    const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
    // SQL Server lists variants such as int identity beside the plain types. They are answered
    // with 1, which is neither the 0 of a row to keep nor the 100 that ends the list.
    if (d.DbmsType == MVDB_DB_MSSQL &&
        LowerCaseText(m_colTypeName.text).find("identity") != std::string::npos)
        return 1;
    if (d.DbmsType == MVDB_DB_INFORMIX)
    {
        if (MVDBTextEqualsNoCase(m_colTypeName.text, "LVARCHAR"))
        {
            // The size is set together with its indicator, so it counts as known even if the
            // driver gave NULL.
            m_colSize.value = 2048;
            m_colSize.indicator = sizeof(int32_t);
        }
        if (MVDBTextEqualsNoCase(m_colTypeName.text, "DECIMAL"))
        {
            if (m_colMinScale.value == 255)
                m_colMinScale.value = 0;
            if (m_colMaxScale.value == 255)
                m_colMaxScale.value = 0;
        }
    }
    return 0;
}

int CODBCDataTypeInfoList::CreateItem(IMVDBDataTypeInfo** item)
{
    IMVDBPtr<CODBCDataTypeInfo> info(new CODBCDataTypeInfo(GetSession()));
    CDataTypeValues& v = info->Values();
    v.TypeName = m_colTypeName.text;
    v.CreateParams = m_colCreateParams.text;
    v.OdbcType = m_colDataType.HasValue() ? m_colDataType.value : -1;
    if (m_colSize.HasValue())
    {
        v.Size = m_colSize.value;
        v.SizeKnown = true;
    }
    if (m_colMinScale.HasValue())
    {
        v.MinScale = m_colMinScale.value;
        v.MinScaleKnown = true;
    }
    if (m_colMaxScale.HasValue())
    {
        v.MaxScale = m_colMaxScale.value;
        v.MaxScaleKnown = true;
    }
    v.FixedPrecScale = m_colShorts[4].value == 1;
    // Drivers give NULL here for types where a sign makes no sense. The separate known flag keeps
    // that case apart from a type that is signed.
    if (m_colShorts[3].HasValue())
    {
        v.Unsigned = m_colShorts[3].value == 1;
        v.UnsignedKnown = true;
    }
    if (m_colIntervalPrecision.HasValue())
    {
        v.IntervalPrecision = m_colIntervalPrecision.value;
        v.IntervalPrecisionKnown = true;
    }
    return info->QueryInterface(IMVDBDataTypeInfo::GetIDI(), reinterpret_cast<void**>(item));
}

// ---- reading a kind of a table ----

namespace
{
// Fills the cache with what a column read needs: defaults, identities and identity maxima, in that
// order, because the maxima are found through the identities. The lists themselves are not used
// here; it is the cache entries left behind that TakeDefault and TakeIdentity pick up.
int ReadColumnParts(CODBCDatabaseSession* session, const std::string& catalog, const std::string& schema,
                    const std::string& table, bool precache)
{
    CTableReadState& state = session->GetTableReadState();
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    if (!precache)
    {
        static const char* const traces[] = {"ColumnDefaultValue", "ColumnIdentity", "ColumnIdentityMax"};
        for (int kind = 18; kind <= 20; ++kind)
        {
            const int result =
                CachedTableKind(session, kind, traces[kind - 18], false, catalog, schema, table, list);
            if (result < 0)
                return result;
        }
        return 0;
    }
    for (int kind = 18; kind <= 19; ++kind)
    {
        // An all-tables read runs at most once for a kind, and a kind already known to be
        // unsupported is not asked for again.
        if (state.precached.count(kind) != 0 || state.notSupported.count(kind) != 0)
            continue;
        const int result = MVDBReadTableKind(session, kind, catalog, schema, table, true);
        // A product without such a query is no failure. The fact is noted and the column read goes
        // on without that part.
        if (result == 300)
            state.notSupported[kind] = 300;
        else if (result < 0)
            return result;
    }
    // The identity maxima of every table with identity columns, one table at a time.
    const std::set<std::string> withIdentities = state.covered[19];
    for (const std::string& key : withIdentities)
    {
        // Takes the key of MVDBTableKey apart again: the text before the separator is the schema,
        // the text after it the table. An empty schema gives a separator at position 0 and so an
        // empty owner.
        const size_t split = key.find('\x1f');
        const std::string owner = key.substr(0, split);
        const std::string name = split == std::string::npos ? std::string() : key.substr(split + 1);
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> identities;
        int length = 0;
        // Tables whose identity list is absent or empty are passed over, which spares them the
        // search for maxima.
        if (session->GetCachedObjects(19, catalog.c_str(), owner.c_str(), name.c_str(),
                                      identities.GetAddressOf(), 0) != 0 ||
            !identities || identities->get_Length(&length) < 0 || length == 0)
            continue;
        const int result =
            CachedTableKind(session, 20, "ColumnIdentityMax", false, catalog, owner, name, list);
        if (result < 0)
            return result;
    }
    return 0;
}
} // namespace

// Reads one kind from the server and leaves its rows in the cache; only a status comes back. It
// and CachedTableKind call each other: kind 17 needs 18 to 20, and kind 20 needs 19. The chain
// ends there, because kinds 18 and 19 ask for no other kind.
int MVDBReadTableKind(CODBCDatabaseSession* session, int kind, const std::string& catalog,
                      const std::string& schema, const std::string& table, bool precache)
{
    try
    {
        if (kind == 20)
        {
            // One query per identity column of the table; the items go to the cache together.
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> identities;
            const int found =
                CachedTableKind(session, 19, "ColumnIdentity", false, catalog, schema, table, identities);
            if (found < 0)
                return found;
            IMVDBPtr<CMVDBUnknownList> maxima(new CMVDBUnknownList());
            if (identities)
            {
                identities->Reset();
                IMVDBPtr<IMVDBUnknown> item;
                // The names are collected before the first query, and the shared identity list is
                // put back to its start. It is then free for others while the queries run.
                std::vector<std::string> columns;
                while (identities->get_Next(item.GetAddressOf()) == 0 && item)
                {
                    IMVDBPtr<IMVDBColumnIdentityInfo> identity;
                    if (item->QueryInterface(IMVDBColumnIdentityInfo::GetIDI(),
                                             identity.GetVoidAddressOf()) == 0)
                    {
                        std::string name;
                        name = TextOf(identity.Get(), &IMVDBColumnIdentityInfo::get_ColumnName);
                        columns.push_back(name);
                    }
                }
                identities->Reset();
                for (const std::string& column : columns)
                {
                    IMVDBPtr<CODBCColumnIdentityMaxList> list(
                        new CODBCColumnIdentityMaxList(session, column));
                    const int loaded = list->Load(catalog.c_str(), schema.c_str(), table.c_str(), false);
                    // A product without a maximum query gives 300 for a column. That column is
                    // passed over and the others still get their turn, while a real failure ends
                    // the whole read.
                    if (loaded == 300)
                        continue;
                    if (loaded < 0)
                        return loaded;
                    IMVDBPtr<IMVDBColumnIdentityMaxInfo> max;
                    // The last status is kept because the loop stops both at the end of the rows
                    // and on an error; only the test below tells them apart.
                    int next = 0;
                    while ((next = list->get_Next(max.GetAddressOf())) == 0 && max)
                        maxima->Add(max.Get());
                    if (next < 0)
                        return next;
                }
            }
            int length = 0;
            maxima->get_Length(&length);
            const std::string schemaText = schema.empty() ? std::string("\"\", ") : schema + ", ";
            LogTraceF("\n\tAdding ColumnIdentityMaxList (%s%s) length = %d to cache", schemaText.c_str(),
                      table.c_str(), length);
            // The list is stored even when it is empty, so that a table without maxima is not
            // queried again.
            session->AddObjectsToCache(20, catalog.c_str(), schema.c_str(), table.c_str(), maxima.Get());
            return 0;
        }
        int result = 0;
        if (kind == 17)
        {
            // Defaults, identities and identity maxima are read before the columns, so that no
            // read runs while the column cursor is open (the records of loads never interleave).
            result = ReadColumnParts(session, catalog, schema, table, precache);
            if (result < 0)
                return result;
            IMVDBPtr<CODBCColumnList> list(new CODBCColumnList(session, nullptr));
            list->SetPrecache(precache);
            result = list->Load(catalog.c_str(), schema.c_str(), table.c_str(), false);
            // Load only opens the read; ReadAll then runs it to the end so that the lists reach
            // the cache. It is skipped when Load gives anything but 0, such as 300 for a missing
            // query.
            if (result == 0)
                result = list->ReadAll();
        }
        else if (kind == 18)
        {
            IMVDBPtr<CODBCColumnDefaultValueList> list(new CODBCColumnDefaultValueList(session));
            // The constructor may have ruled out precaching for this product. The wish of the
            // caller counts only when the list allows it.
            list->SetPrecache(precache && list->IsPrecache());
            result = list->Load(catalog.c_str(), schema.c_str(), table.c_str(), false);
            if (result == 0)
                result = list->ReadAll();
        }
        else if (kind == 19)
        {
            IMVDBPtr<CODBCColumnIdentityList> list(new CODBCColumnIdentityList(session));
            list->SetPrecache(precache);
            result = list->Load(catalog.c_str(), schema.c_str(), table.c_str(), false);
            if (result == 0)
                result = list->ReadAll();
        }
        else
            return -4;
        // The end of the data is the normal way for a read to finish, so 100 becomes 0. The 300
        // goes through unchanged, since callers record it as not supported.
        return result == 100 ? 0 : result;
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

// ---- records of the rows ----

int CODBCColumnList::Serialize(ICacheOutputStream* out)
{
    // Writes the row as it was fetched, before PostFetch changes it. Defaults and identities are
    // not part of the record, as they are worked out again from their own lists. Without a stream
    // there is nothing to do, and that is no error.
    if (out == nullptr)
        return 0;
    *out << m_colSchema << m_colTable << m_colName << m_colTypeName << m_colRemarks << m_colDefault;
    // The loops group the columns by value type, because one initializer list can hold pointers to
    // one type only. This grouping sets the order of the record, and the reading method has to
    // follow it exactly.
    for (const auto* c : {&m_colDataType, &m_colDecimalDigits, &m_colRadix, &m_colNullable})
        WriteValueColumn(*out, *c);
    for (const auto* c : {&m_colSize, &m_colBufferLength, &m_colUserType, &m_colExtra})
        WriteValueColumn(*out, *c);
    return 0;
}

// Mirror image of the writing method. The fields are read by position, so a column added or moved
// in one of the two must be changed in the other in the same way.
int CODBCColumnList::Serialize(ICacheInputStream* in)
{
    if (in == nullptr)
        return 0;
    *in >> m_colSchema >> m_colTable >> m_colName >> m_colTypeName >> m_colRemarks >> m_colDefault;
    for (auto* c : {&m_colDataType, &m_colDecimalDigits, &m_colRadix, &m_colNullable})
        ReadValueColumn(*in, *c);
    for (auto* c : {&m_colSize, &m_colBufferLength, &m_colUserType, &m_colExtra})
        ReadValueColumn(*in, *c);
    return 0;
}

int CODBCColumnDefaultValueList::Serialize(ICacheOutputStream* out)
{
    // The type is written for each product, even where it is not bound, so the record has one
    // shape for all of them.
    if (out != nullptr)
        *out << m_colSchema << m_colTable << m_colName << m_colDefault << m_colType;
    return 0;
}

int CODBCColumnDefaultValueList::Serialize(ICacheInputStream* in)
{
    if (in != nullptr)
        *in >> m_colSchema >> m_colTable >> m_colName >> m_colDefault >> m_colType;
    return 0;
}

int CODBCColumnIdentityList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return 0;
    *out << m_colSchema << m_colTable << m_colName << m_colGenerated << m_colCycle;
    // The bounds further down are written even when the product delivers none; as empty values
    // they keep the record's order the same.
    WriteValueColumn(*out, m_colStart);
    WriteValueColumn(*out, m_colIncrement);
    WriteValueColumn(*out, m_colMin);
    WriteValueColumn(*out, m_colMax);
    return 0;
}

int CODBCColumnIdentityList::Serialize(ICacheInputStream* in)
{
    if (in == nullptr)
        return 0;
    *in >> m_colSchema >> m_colTable >> m_colName >> m_colGenerated >> m_colCycle;
    ReadValueColumn(*in, m_colStart);
    ReadValueColumn(*in, m_colIncrement);
    ReadValueColumn(*in, m_colMin);
    ReadValueColumn(*in, m_colMax);
    return 0;
}

int CODBCColumnIdentityMaxList::Serialize(ICacheOutputStream* out)
{
    // The number alone is enough, because the column name is given to the constructor and is there
    // again on replay.
    if (out != nullptr)
        WriteValueColumn(*out, m_colMax);
    return 0;
}

int CODBCColumnIdentityMaxList::Serialize(ICacheInputStream* in)
{
    if (in != nullptr)
        ReadValueColumn(*in, m_colMax);
    return 0;
}

SQLRETURN CODBCDataTypeInfoList::Fetch()
{
    ICacheInputStream* in = GetCacheInputStream(GetSession());
    ICacheOutputStream* out = GetCacheOutputStream(GetSession());
    // The section must be found before the base fetch, since the answer decides what is done with
    // the row afterwards. On replay the recorded values replace what the fetch left in the fields;
    // otherwise the row is written if a record is being made. The end of the data has no record.
    const bool replay = in != nullptr && in->FindSection(GetListKey().c_str());
    const SQLRETURN code = Base::Fetch();
    const bool row = code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO;
    if (replay && row)
        Serialize(in);
    else if (out != nullptr && row)
        Serialize(out);
    return code;
}

int CODBCDataTypeInfoList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return 0;
    *out << m_colTypeName << m_colPrefix << m_colSuffix << m_colCreateParams << m_colLocalName;
    WriteValueColumn(*out, m_colDataType);
    WriteValueColumn(*out, m_colSize);
    // The array and the groups after it set the order of the record. The radix stands apart at the
    // end because its value is wider than those in the group before it.
    for (const auto& c : m_colShorts)
        WriteValueColumn(*out, c);
    for (const auto* c :
         {&m_colMinScale, &m_colMaxScale, &m_colSqlDataType, &m_colDatetimeSub, &m_colIntervalPrecision})
        WriteValueColumn(*out, *c);
    WriteValueColumn(*out, m_colRadix);
    return 0;
}

int CODBCDataTypeInfoList::Serialize(ICacheInputStream* in)
{
    if (in == nullptr)
        return 0;
    *in >> m_colTypeName >> m_colPrefix >> m_colSuffix >> m_colCreateParams >> m_colLocalName;
    ReadValueColumn(*in, m_colDataType);
    ReadValueColumn(*in, m_colSize);
    for (auto& c : m_colShorts)
        ReadValueColumn(*in, c);
    for (auto* c :
         {&m_colMinScale, &m_colMaxScale, &m_colSqlDataType, &m_colDatetimeSub, &m_colIntervalPrecision})
        ReadValueColumn(*in, *c);
    ReadValueColumn(*in, m_colRadix);
    return 0;
}

// Accepts DECIMAL, DEC or NUMERIC with a precision and an optional scale, with blanks allowed
// between the parts: decimal (10, 2) gives 10 and 2, DECIMAL(5) gives 5 and 0. The output is
// written only at the very end, so a rejected text leaves the caller's structure untouched.
bool MVDBReadSqliteDeclaredNumber(const std::string& declared, MVDBDeclaredNumber& number)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t at = 0;
    const auto skipBlanks = [&]
    {
        while (at < declared.size() && blank(declared[at]))
            ++at;
    };
    const auto readNumber = [&](int32_t& value)
    {
        skipBlanks();
        const size_t start = at;
        long long read = 0;
        // The bound stops the loop before the number can grow too large: the highest value reached
        // is 1000009, which still fits 32 bits. A number above 100000 is then refused, as is a
        // place without digits, so a minus sign is not accepted either.
        while (at < declared.size() && declared[at] >= '0' && declared[at] <= '9' && read <= 100000)
            read = read * 10 + (declared[at++] - '0');
        value = static_cast<int32_t>(read);
        skipBlanks();
        return at > start && read <= 100000;
    };
    skipBlanks();
    const size_t open = declared.find('(', at);
    std::string name = declared.substr(at, open == std::string::npos ? std::string::npos : open - at);
    while (!name.empty() && blank(name.back()))
        name.pop_back();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can have for letters outside ASCII.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    MVDBDeclaredNumber result;
    if (name == "DECIMAL" || name == "DEC")
        result.sqlType = SQL_DECIMAL;
    else if (name == "NUMERIC")
        result.sqlType = SQL_NUMERIC;
    else
        return false;
    // Without a declared precision the driver's answer stays.
    if (open == std::string::npos)
        return false;
    {
        at = open + 1;
        int32_t precision = 0;
        int32_t scale = 0;
        // A precision of 0 is refused here, and a scale greater than the precision below, so
        // DECIMAL(2,5) is left to the driver's answer.
        if (!readNumber(precision) || precision < 1)
            return false;
        if (at < declared.size() && declared[at] == ',')
        {
            ++at;
            if (!readNumber(scale) || scale > precision)
                return false;
        }
        if (at >= declared.size() || declared[at] != ')')
            return false;
        ++at;
        skipBlanks();
        // Anything behind the closing parenthesis makes the text one this reader doesn't
        // understand, and it is refused as a whole.
        if (at != declared.size())
            return false;
        result.precision = precision;
        result.scale = static_cast<int16_t>(scale);
    }
    number = result;
    return true;
}

// Gives the text between the parentheses of an ENUM or SET type. For enum('a','b') the parenthesis
// is at 4 and the length is 13, so seven characters from 5 are returned: 'a','b' with quotes and
// comma. Other types give empty text.
std::string MVDBValueListOf(const std::string& columnType)
{
    // The upper-case copy serves only to recognize the type. The result is cut from the original,
    // because the case of the values matters.
    const std::string type = UpperCaseText(columnType);
    size_t open = std::string::npos;
    if (type.rfind("ENUM(", 0) == 0)
        open = 4;
    else if (type.rfind("SET(", 0) == 0)
        open = 3;
    // The length test makes sure that there is room for both parentheses, so the count in the
    // substr call below can't fall under zero. ENUM() just passes and gives empty text.
    if (open == std::string::npos || type.size() < open + 2 || type.back() != ')')
        return std::string();
    return columnType.substr(open + 1, columnType.size() - open - 2);
}
