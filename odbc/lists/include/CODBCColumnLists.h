// Per-table column metadata: columns (kind 17) with their data types, column defaults (18),
// identities (19) and identity maxima (20), each read for one table or for every table at once and
// cut into one cached list per table; and the data types that the driver reports (kind 1).
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "CDataTypeInfo.h"
#include "CODBCListT.h"
#include "IMVDBObjectInfo.h"
#include "IMVDBSQLDaoLibrary.h"

// A fixed-width value column: value, result column number, indicator.
template <class T> struct CODBCValueColumnT
{
    T value{};
    uint16_t column = 0;
    SQLLEN indicator = SQL_NULL_DATA;

    void Empty(T initial = T{})
    {
        value = initial;
        indicator = SQL_NULL_DATA;
    }
    bool HasValue() const { return indicator != SQL_NULL_DATA; }
};

template <class T> void WriteValueColumn(ICacheOutputStream& out, const CODBCValueColumnT<T>& column)
{
    int64_t bits = 0;
    std::memcpy(&bits, &column.value, sizeof(T));
    WriteInt32(out, static_cast<int32_t>(bits & 0xFFFFFFFF));
    WriteInt32(out, static_cast<int32_t>(bits >> 32));
    WriteInt32(out, static_cast<int32_t>(column.indicator));
}

template <class T> void ReadValueColumn(ICacheInputStream& in, CODBCValueColumnT<T>& column)
{
    const uint64_t low = static_cast<uint32_t>(ReadInt32(in));
    const uint64_t high = static_cast<uint32_t>(ReadInt32(in));
    const int64_t bits = static_cast<int64_t>(low | (high << 32));
    std::memcpy(&column.value, &bits, sizeof(T));
    ReadIndicator(in, column.indicator);
}

// Whether the session reads objects of all tables at once: "PRECACHE_OBJECTS" and then
// "MAIN_PRECACHE_OBJECTS" (an unset option leaves the flag as it is).
bool MVDBReadPrecacheFlag(IMVDBOptionSet* session);

// A catalog-function argument for an exact name: the driver's search-pattern escape put before
// itself, "_" and "%"; apostrophes stay as they are.
std::string MVDBEscapeCatalogName(CODBCDatabaseSession* session, const std::string& name);
// A catalog-function argument for a pattern: only the escape character itself is doubled.
std::string MVDBEscapeCatalogPattern(CODBCDatabaseSession* session, const std::string& pattern);

// The SQLite driver answers a declared DECIMAL as VARCHAR and NUMERIC as DOUBLE, with the scale
// as the size. For such a declared type this gives SQL_DECIMAL or SQL_NUMERIC with the declared
// precision and scale; false (no precision declared, or another type) leaves the driver's answer.
struct MVDBDeclaredNumber
{
    int16_t sqlType = 0;
    int32_t precision = 0;
    int16_t scale = 0;
};
bool MVDBReadSqliteDeclaredNumber(const std::string& declared, MVDBDeclaredNumber& number);
// The value list of a MySQL ENUM or SET column's complete type ("enum('a','b')" -> "'a','b'");
// empty for any other type.
std::string MVDBValueListOf(const std::string& columnType);

// The key of a table in the session's table read state.
std::string MVDBTableKey(const std::string& schema, const std::string& table);

// The data type of a column or of a driver type row.
class CODBCDataTypeInfo : public CDataTypeInfo
{
public:
    explicit CODBCDataTypeInfo(IMVDBDatabaseInfo2* session) : CDataTypeInfo(session) {}

    // The integer parameter "DataType" when set; else the type resolved through the source
    // catalog of the session's product and, failing that, the ODBC SQL type code.
    int32_t GetDataType() override;
    using CDataTypeInfo::GetDataType;

protected:
    ~CODBCDataTypeInfo() override = default;
};

// One default value of a column.
class CODBCColumnDefaultValueInfo : public MVDBUnknownT<IMVDBColumnDefaultValueInfo>
{
public:
    int get_ColumnName(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(columnName, buffer, size, length);
    }
    int get_DefaultValue(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(defaultValue, buffer, size, length);
    }
    int get_ColumnType(std::string& text) override
    {
        text = columnType;
        return columnType.empty() ? 300 : 0;
    }
    int QueryInterface(const char* id, void** out) override;

    std::string columnName;
    std::string defaultValue;
    std::string columnType;
};

// The identity definition of a column; numbers stay exact 64-bit integers.
class CODBCColumnIdentityInfo : public MVDBUnknownT<IMVDBColumnIdentityInfo>
{
public:
    int get_ColumnName(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(columnName, buffer, size, length);
    }
    int get_Start(int64_t* value) override { return Answer(start, value); }
    int get_Increment(int64_t* value) override { return Answer(increment, value); }
    int get_Generated(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(generated, buffer, size, length);
    }
    int get_MinValue(double* value) override { return Answer(minValue, value); }
    int get_MaxValue(double* value) override { return Answer(maxValue, value); }
    int get_Cycle(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(cycle, buffer, size, length);
    }
    int QueryInterface(const char* id, void** out) override;

    std::string columnName;
    CODBCValueColumnT<int64_t> start;
    CODBCValueColumnT<int64_t> increment;
    std::string generated;
    CODBCValueColumnT<double> minValue;
    CODBCValueColumnT<double> maxValue;
    std::string cycle;

private:
    template <class V, class O> static int Answer(const CODBCValueColumnT<V>& column, O* out)
    {
        if (out == nullptr)
            return -4;
        if (!column.HasValue())
            return 100;
        *out = static_cast<O>(column.value);
        return 0;
    }
};

// The current maximum of one identity column.
class CODBCColumnIdentityMaxInfo : public MVDBUnknownT<IMVDBColumnIdentityMaxInfo>
{
public:
    int get_MaxValue(int64_t* value) override
    {
        if (value == nullptr)
            return -4;
        if (!maxValue.HasValue())
            return 100;
        *value = maxValue.value;
        return 0;
    }
    int QueryInterface(const char* id, void** out) override;

    // The identity column the maximum belongs to (project addition: a table may have several).
    std::string columnName;
    CODBCValueColumnT<int64_t> maxValue;
};

// The frame the four column lists share: the request, the precache flag, the group of rows of one
// table and its hand-over to the session's object cache.
template <class I> class CODBCTableRowListT : public CODBCListT<IMVDBListT<I>, I>
{
public:
    typedef CODBCListT<IMVDBListT<I>, I> Base;

    CODBCTableRowListT(CODBCDatabaseSession* session, int kind, const char* typeName)
        : Base(session), m_kind(kind), m_typeName(typeName)
    {
        m_bPrecache = session != nullptr && MVDBReadPrecacheFlag(session);
    }

    int Load(const char* catalog, const char* schema, const char* table, bool) override
    {
        this->m_strCatalog = catalog != nullptr ? catalog : "";
        return Load(schema, table);
    }
    int Load(const char* schema, const char* table) override
    {
        this->m_strSchema = schema != nullptr ? schema : "";
        this->m_strObject = table != nullptr ? table : "";
        m_groupSchema.clear();
        m_groupTable.clear();
        m_groups.clear();
        m_nHandedOver = 0;
        return Base::Load();
    }

    int GetObjectKind() const override { return m_kind; }
    std::string& GetTypeName(std::string& name) override
    {
        name = m_typeName;
        return name;
    }

    // Fetches a row; the row's fields are recorded with its fetch code, or replayed from there.
    SQLRETURN Fetch() override
    {
        ICacheInputStream* in = GetCacheInputStream(this->GetSession());
        ICacheOutputStream* out = GetCacheOutputStream(this->GetSession());
        const bool replay = in != nullptr && in->FindSection(this->GetListKey().c_str());
        const SQLRETURN code = Base::Fetch();
        const bool row = code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO;
        if (replay && row)
            this->Serialize(in);
        // A replay that records again writes the row as the first recording did.
        if (out != nullptr && row)
            this->Serialize(out);
        return code;
    }

    bool IsPrecache() const { return m_bPrecache; }
    void SetPrecache(bool on) { m_bPrecache = on; }
    // Lists handed to the cache by this load.
    int GetHandedOverCount() const { return m_nHandedOver; }

    // Reads every row (the lists hand their groups to the cache as they go); 100 at the end, or
    // the failure.
    int ReadAll()
    {
        for (;;)
        {
            IMVDBPtr<I> item;
            const int result = this->get_Next(item.GetAddressOf());
            if (result != 0)
                return result;
        }
    }

protected:
    // Hands the collected items to the cache under the table and starts a new item list.
    void HandOver(const std::string& schema, const std::string& table, const char* traceName)
    {
        int length = 0;
        this->m_pItems->get_Length(&length);
        const std::string schemaText = schema.empty() ? std::string("\"\", ") : schema + ", ";
        LogTraceF("\n\tAdding %s (%s%s) length = %d to cache", traceName, schemaText.c_str(), table.c_str(),
                  length);
        this->m_pDatabaseSession->AddObjectsToCache(m_kind, this->m_strCatalog.c_str(), schema.c_str(),
                                                    table.c_str(), this->m_pItems.Get());
        if (m_bPrecache)
            this->m_pDatabaseSession->GetTableReadState().covered[m_kind].insert(MVDBTableKey(schema, table));
        ++m_nHandedOver;
        this->m_pItems = new CMVDBUnknownList();
    }

    // The row's table as the session's table list names it (precache rows of other tables are
    // kept only for tables the session listed).
    bool KeepTableRow(const std::string& schema, const std::string& table)
    {
        if (!m_bPrecache)
            return true;
        ++this->m_nReadCount;
        const bool keep = this->m_pDatabaseSession->NeedToCache(m_kind, this->m_strCatalog.c_str(),
                                                                schema.c_str(), table.c_str());
        if (keep)
            ++this->m_nCachedCount;
        return keep;
    }

    // Files the row under its table's group. A table's rows need not come together: MySQL sorts
    // its catalog by names whatever their case, so the rows of t and T interleave. Each group goes
    // to the cache at the end.
    void NextGroup(const std::string& schema, const std::string& table)
    {
        if (table == m_groupTable && schema == m_groupSchema && !m_groupTable.empty())
            return;
        if (!m_groupTable.empty())
            m_groups[{m_groupSchema, m_groupTable}] = this->m_pItems;
        m_groupSchema = schema;
        m_groupTable = table;
        const auto found = m_groups.find({schema, table});
        this->m_pItems =
            found != m_groups.end() ? found->second : IMVDBPtr<CMVDBUnknownList>(new CMVDBUnknownList());
    }

    // The end of the rows: every group (or, for one table, the request) goes to the cache.
    void EndGroups(const char* traceName)
    {
        if (!m_bPrecache)
        {
            HandOver(this->m_strSchema, this->m_strObject, traceName);
            return;
        }
        if (!m_groupTable.empty())
            m_groups[{m_groupSchema, m_groupTable}] = this->m_pItems;
        for (auto& group : m_groups)
        {
            this->m_pItems = group.second;
            HandOver(group.first.first, group.first.second, traceName);
        }
        m_groups.clear();
    }

    int m_kind;
    std::string m_typeName;
    bool m_bPrecache = false;
    std::string m_groupSchema;
    std::string m_groupTable;
    // The groups of the rows read so far, by schema and table, each name exactly as read.
    std::map<std::pair<std::string, std::string>, IMVDBPtr<CMVDBUnknownList>> m_groups;
    int m_nHandedOver = 0;
};

// The columns of one table or of every table (kind 17).
class CODBCColumnList : public CODBCTableRowListT<IMVDBColumnInfo>
{
public:
    CODBCColumnList(CODBCDatabaseSession* session, IMVDBTableInfo* table);

    using Base::GetQuery;
    std::string& GetQuery(std::string& query) override;
    int OpenCursor() override;
    int BindColumns() override;
    int PreFetch() override;
    SQLRETURN Fetch() override;
    bool NeedToCache() override;
    int PostFetch() override;
    int CreateItem(IMVDBColumnInfo** item) override;

    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;

protected:
    ~CODBCColumnList() override = default;

private:
    bool IsSqliteDriver();
    void TakeAccessFileFacts(const std::string& table);
    int TakeDefault(const std::string& schema, const std::string& table);
    int TakeIdentity(const std::string& schema, const std::string& table);

    [[maybe_unused]] IMVDBTableInfo* m_pTable;
    std::string m_defaultSchema;
    // The rows come from the catalog function (its column 13 holds the default).
    bool m_bCatalogFunction = false;
    CODBCColumnBufferT<2048> m_colDefault;
    CODBCColumnBufferT<128> m_colSchema;
    CODBCColumnBufferT<128> m_colTable;
    CODBCColumnBufferT<128> m_colName;
    CODBCValueColumnT<int16_t> m_colDataType;
    CODBCColumnBufferT<128> m_colTypeName;
    CODBCValueColumnT<int32_t> m_colSize;
    CODBCValueColumnT<int32_t> m_colBufferLength;
    CODBCValueColumnT<int16_t> m_colDecimalDigits;
    CODBCValueColumnT<int16_t> m_colRadix;
    CODBCValueColumnT<int16_t> m_colNullable;
    CODBCColumnBufferT<1024> m_colRemarks;
    CODBCValueColumnT<int32_t> m_colUserType;
    CODBCValueColumnT<int32_t> m_colExtra;
    CODBCValueColumnT<int16_t> m_leadingPrecision;
    std::string m_fetchedTypeName;
    std::string m_typeName;
    std::string m_defaultValue;
    std::string m_valueList; // a MySQL enum's or set's values ("'a','b'")
    CODBCValueColumnT<int64_t> m_identityStart;
    CODBCValueColumnT<int64_t> m_identityIncrement;
    CODBCValueColumnT<double> m_identityMin;
    CODBCValueColumnT<double> m_identityMax;
    CODBCValueColumnT<int64_t> m_identityCurrentMax;
    std::string m_identityCycle;
    std::string m_identityGenerated;
    // The file's facts of the columns of an Access table (read once a table).
    std::string m_accessTable;
    std::vector<MVDBAccessColumn> m_accessColumns;
};

// The default values of the columns of one table or of every table (kind 18).
class CODBCColumnDefaultValueList : public CODBCTableRowListT<IMVDBColumnDefaultValueInfo>
{
public:
    explicit CODBCColumnDefaultValueList(CODBCDatabaseSession* session);

    using Base::GetQuery;
    std::string& GetQuery(std::string& query) override;
    int OpenCursor() override;
    int BindColumns() override;
    int PreFetch() override;
    bool NeedToCache() override;
    int PostFetch() override;
    int CreateItem(IMVDBColumnDefaultValueInfo** item) override;

    // The clean-up of a fetched default for a product (column type text for MySQL).
    static std::string CleanDefault(const DB_VERSION_INFO& version, const std::string& text,
                                    const std::string& columnType);

    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;

protected:
    ~CODBCColumnDefaultValueList() override = default;

private:
    bool m_bSchemaBound = true;
    bool m_bTypeBound = false;
    CODBCColumnBufferT<128> m_colSchema;
    CODBCColumnBufferT<128> m_colTable;
    CODBCColumnBufferT<128> m_colName;
    CODBCColumnBufferT<2048> m_colDefault;
    CODBCColumnBufferT<2048> m_colType;
};

// The identity columns of one table or of every table (kind 19).
class CODBCColumnIdentityList : public CODBCTableRowListT<IMVDBColumnIdentityInfo>
{
public:
    explicit CODBCColumnIdentityList(CODBCDatabaseSession* session);

    using Base::GetQuery;
    std::string& GetQuery(std::string& query) override;
    int OpenCursor() override;
    int BindColumns() override;
    int PreFetch() override;
    bool NeedToCache() override;
    int PostFetch() override;
    int CreateItem(IMVDBColumnIdentityInfo** item) override;

    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;

protected:
    ~CODBCColumnIdentityList() override = default;

private:
    // Binds a text column; a value longer than the buffer is read whole after the fetch.
    bool m_bSchemaBound = true;
    bool m_bMinMaxBound = false;
    CODBCColumnBufferT<128> m_colSchema;
    CODBCColumnBufferT<128> m_colTable;
    CODBCColumnBufferT<128> m_colName;
    CODBCValueColumnT<int64_t> m_colStart;
    CODBCValueColumnT<int64_t> m_colIncrement;
    CODBCColumnBufferT<128> m_colGenerated;
    CODBCValueColumnT<double> m_colMin;
    CODBCValueColumnT<double> m_colMax;
    CODBCColumnBufferT<128> m_colCycle;
};

// The current maximum of each identity column of one table (kind 20): one query per column.
class CODBCColumnIdentityMaxList : public CODBCTableRowListT<IMVDBColumnIdentityMaxInfo>
{
public:
    CODBCColumnIdentityMaxList(CODBCDatabaseSession* session, const std::string& column);

    using Base::GetQuery;
    std::string& GetQuery(std::string& query) override;
    int BindColumns() override;
    int PreFetch() override;
    int PostFetch() override;
    int CreateItem(IMVDBColumnIdentityMaxInfo** item) override;
    // The items read, without handing them to the cache.
    CMVDBUnknownList* TakeItems() { return m_pItems.Get(); }

    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;

protected:
    ~CODBCColumnIdentityMaxList() override = default;

private:
    std::string m_column;
    CODBCValueColumnT<int64_t> m_colMax;
};

// The data types that the driver reports (SQLGetTypeInfo), cached whole under kind 1.
class CODBCDataTypeInfoList : public CODBCListT<IMVDBListT<IMVDBDataTypeInfo>, IMVDBDataTypeInfo>
{
public:
    typedef CODBCListT<IMVDBListT<IMVDBDataTypeInfo>, IMVDBDataTypeInfo> Base;
    explicit CODBCDataTypeInfoList(CODBCDatabaseSession* session);

    int Load(const char*, const char*, const char*, bool) override { return Base::Load(); }
    int Load(const char*, const char*) override { return Base::Load(); }
    using Base::GetQuery;
    std::string& GetQuery(std::string& query) override
    {
        query.clear();
        return query;
    }
    int OpenCursor() override;
    int BindColumns() override;
    int PreFetch() override;
    int PostFetch() override;
    int CreateItem(IMVDBDataTypeInfo** item) override;
    int GetObjectKind() const override { return 1; }
    std::string& GetTypeName(std::string& name) override
    {
        name = "DataTypeInfoList";
        return name;
    }

    SQLRETURN Fetch() override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;

protected:
    ~CODBCDataTypeInfoList() override = default;

private:
    CODBCColumnBufferT<128> m_colTypeName;
    CODBCValueColumnT<int16_t> m_colDataType;
    CODBCValueColumnT<int32_t> m_colSize;
    CODBCColumnBufferT<128> m_colPrefix;
    CODBCColumnBufferT<128> m_colSuffix;
    CODBCColumnBufferT<128> m_colCreateParams;
    CODBCValueColumnT<int16_t> m_colShorts[6]; // NULLABLE .. AUTO_UNIQUE_VALUE (7 to 12)
    CODBCColumnBufferT<128> m_colLocalName;
    CODBCValueColumnT<int16_t> m_colMinScale;
    CODBCValueColumnT<int16_t> m_colMaxScale;
    CODBCValueColumnT<int16_t> m_colSqlDataType;
    CODBCValueColumnT<int16_t> m_colDatetimeSub;
    CODBCValueColumnT<int32_t> m_colRadix;
    CODBCValueColumnT<int16_t> m_colIntervalPrecision;
};

// Reads one kind (17 to 20) of one table, or of every table with precache, into the session's
// object cache. 0 (or 100: nothing to read), else the failure of the read.
int MVDBReadTableKind(CODBCDatabaseSession* session, int kind, const std::string& catalog,
                      const std::string& schema, const std::string& table, bool precache);
