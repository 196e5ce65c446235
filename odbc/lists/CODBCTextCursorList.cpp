// The small cursors' base: the query of its kind, each column read whole after the fetch.
#include "CODBCTextCursorList.h"

#include <cstdlib>

CODBCTextCursorList::CODBCTextCursorList(CODBCDatabaseSession* session, int queryKind, const char* typeName,
                                         bool keyed)
    : Base(session), m_nQueryKind(queryKind), m_strTypeName(typeName), m_bKeyed(keyed)
{
}

// Null arguments become empty strings. The fields are stored before Base::Load because GetQuery
// builds the statement from them.
int CODBCTextCursorList::Load(const char* schema, const char* object)
{
    m_strSchema = schema != nullptr ? schema : "";
    m_strObject = object != nullptr ? object : "";
    return Base::Load();
}

int CODBCTextCursorList::Load(const char* catalog, const char* schema, const char* object, bool)
{
    m_strCatalog = catalog != nullptr ? catalog : "";
    return Load(schema, object);
}

// The key has to be in place before Load; GetQuery uses it only for a list constructed as keyed.
int CODBCTextCursorList::LoadKeyed(const char* schema, const char* object, const char* key)
{
    m_strKey = key != nullptr ? key : "";
    return Load(schema, object);
}

std::string& CODBCTextCursorList::GetQuery(std::string& query)
{
    if (m_bKeyed)
    {
        query = m_pDatabaseSession->GetQuery(m_nQueryKind, m_strSchema, m_strObject, m_strKey, true);
        return query;
    }
    query.clear();
    m_pDatabaseSession->GetQuery(query, m_nQueryKind, m_strSchema.c_str(), m_strObject.c_str(), true);
    return query;
}

// Blanks the values but keeps their number, so nothing of the previous row shows through if the
// fetch delivers none.
int CODBCTextCursorList::PreFetch()
{
    m_values.assign(m_values.size(), std::string());
    return 0;
}

SQLRETURN CODBCTextCursorList::Fetch()
{
    ICacheInputStream* in = GetCacheInputStream(GetSession());
    // A row recorded in the input cache is not read from the statement; PostFetch fills m_values
    // from the record instead.
    const bool replayed = in != nullptr && in->FindSection(GetListKey().c_str());
    const SQLRETURN code = Base::Fetch();
    if (replayed || (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO))
        return code;
    const std::vector<int> columns = ColumnsRead();
    // Slots are indexed by column number, so columns 1, 2 and 5 need six slots and slot 0 stays
    // empty. This relies on ColumnsRead giving the highest number last.
    m_values.assign(columns.empty() ? 1 : static_cast<size_t>(columns.back()) + 1, std::string());
    for (const int column : columns)
    {
        const SQLRETURN read = ReadLongColumn(static_cast<uint16_t>(column), m_values[column], nullptr);
        if (read < 0)
            return read;
    }
    return code;
}

int CODBCTextCursorList::PostFetch()
{
    // Reading comes before writing, so a replayed row is in m_values when it is copied to the
    // output cache. Each call does nothing when its stream is null.
    Serialize(GetCacheInputStream(GetSession()));
    Serialize(GetCacheOutputStream(GetSession()));
    if (m_bNoData)
        return 100;
    return RowResult();
}

// Makes no object and leaves the pointer untouched; the current row is read from the list itself
// through Column and ColumnInt.
int CODBCTextCursorList::CreateItem(IMVDBUnknown**)
{
    return 0;
}

int CODBCTextCursorList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return 0;
    // The count goes first because the reading side sizes m_values from it before it reads the
    // strings.
    WriteInt32(*out, static_cast<int32_t>(m_values.size()));
    for (const std::string& value : m_values)
        WriteString(*out, value);
    return 0;
}

int CODBCTextCursorList::Serialize(ICacheInputStream* in)
{
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    const int32_t count = ReadInt32(*in);
    // Only counts from 1 to 4095 are accepted; any other leaves the row without values and reads
    // no strings.
    m_values.assign(count > 0 && count < 4096 ? static_cast<size_t>(count) : 0, std::string());
    for (std::string& value : m_values)
        ReadString(*in, value);
    return 0;
}

// Columns count from 1; 0, negative numbers and columns beyond the row give an empty string.
std::string CODBCTextCursorList::Column(int column) const
{
    return column > 0 && static_cast<size_t>(column) < m_values.size() ? m_values[column] : std::string();
}

int CODBCTextCursorList::ColumnInt(int column) const
{
    // Empty or non-numeric text gives 0, so a missing column cannot be told from a stored zero.
    return std::atoi(Column(column).c_str());
}
