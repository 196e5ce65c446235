// Stored Access queries through libmdb: the file is opened read-only and each query's SQL text,
// fields and parameters are rebuilt from the file's system tables.
#include "CMVDBSQLDaoLibrary.h"

#include <exception>

// Answers questions about one stored query at a time. OpenDatabase sets m_database, OpenQueryDef
// uses it to fill m_queryDef, and the count, name, type and SQL getters read only that in-memory
// copy. GetTableColumns needs just the open database. Results are 0 or a negative code, and
// failures that pass through Fail also leave an error object for get_ErrorInfo.
CMVDBSQLDaoLibrary::CMVDBSQLDaoLibrary() = default;

CMVDBSQLDaoLibrary::~CMVDBSQLDaoLibrary()
{
    CloseQueryDef();
    CloseDatabase();
    // Gives back the reference that Fail took; callers who fetched the object through
    // get_ErrorInfo hold their own.
    if (m_pErrorInfo != nullptr)
        m_pErrorInfo->Release();
}

int CMVDBSQLDaoLibrary::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    // The component's own interface is matched here; other ids go to the base class.
    if (MVDBIdEquals(id, IMVDBSQLDaoLibrary::GetIDI()))
    {
        *out = static_cast<IMVDBSQLDaoLibrary*>(this);
        AddRef();
        return 0;
    }
    return MVDBUnknownT<IMVDBSQLDaoLibrary>::QueryInterface(id, out);
}

// Records the failure and returns -1, so callers can write "return Fail(...)". The record stays
// until the next failure replaces it, because successful calls do not clear it.
int CMVDBSQLDaoLibrary::Fail(int number, const std::string& description)
{
    m_nLastError = number;
    m_strLastError = description;
    if (m_pErrorInfo != nullptr)
        m_pErrorInfo->Release();
    m_pErrorInfo = new CMVDBErrorInfoT<>(number, description.c_str(), "");
    m_pErrorInfo->AddRef();
    return -1;
}

int CMVDBSQLDaoLibrary::OpenDatabase(const char* path)
{
    // A database still held is closed first: reopening never leaks the earlier one.
    CloseQueryDef();
    CloseDatabase();
    try
    {
        int number = 0;
        std::string error;
        m_database = CAccessFile::Open(path != nullptr ? path : "", number, error);
        // Open reports failure by a null pointer, with the reason in number and error.
        return m_database ? 0 : Fail(number, error);
    }
    catch (const std::exception& e)
    {
        m_database.reset();
        return Fail(3343, e.what());
    }
}

int CMVDBSQLDaoLibrary::OpenQueryDef(const char* name)
{
    // The earlier query is dropped before the lookup, so after a failed open no query is open.
    CloseQueryDef();
    if (!m_database)
        return Fail(3420, "Object invalid or no longer set: no database is open.");
    try
    {
        const std::string wanted = name != nullptr ? name : "";
        // The definition is built in a local and moved to the member only on success, so a failed
        // or throwing read never leaves a half-filled query open.
        std::unique_ptr<AccessQueryDef> def(new AccessQueryDef());
        if (!m_database->ReadQuery(wanted, *def))
            return Fail(3265, "Item not found in this collection: no stored query '" + wanted + "'.");
        m_queryDef = std::move(def);
        return 0;
    }
    catch (const std::exception& e)
    {
        return Fail(3000, e.what());
    }
}

int CMVDBSQLDaoLibrary::GetSQL(std::string& out)
{
    if (m_queryDef)
        out = m_queryDef->sql;
    return 0;
}

int CMVDBSQLDaoLibrary::CloseQueryDef()
{
    m_queryDef.reset();
    return 0;
}

int CMVDBSQLDaoLibrary::CloseDatabase()
{
    // The query goes with its database, so the getters cannot answer from a closed file.
    m_queryDef.reset();
    m_database.reset();
    return 0;
}

int CMVDBSQLDaoLibrary::GetFieldCount(int* count)
{
    // This -1 records no error, so get_ErrorInfo may still show an earlier failure.
    if (!m_queryDef || count == nullptr)
        return -1;
    *count = static_cast<int>(m_queryDef->fields.size());
    return 0;
}

int CMVDBSQLDaoLibrary::GetParameterCount(int* count)
{
    if (!m_queryDef || count == nullptr)
        return -1;
    *count = static_cast<int>(m_queryDef->parameters.size());
    return 0;
}

// Bounds check shared by fields and parameters: with 3 entries, index 2 gives the last one, while
// 3 and -1 give null. The pointer refers into the vector and is valid only while the query stays
// open.
const AccessField* CMVDBSQLDaoLibrary::Field(const std::vector<AccessField>& fields, int index) const
{
    return index >= 0 && static_cast<size_t>(index) < fields.size() ? &fields[static_cast<size_t>(index)]
                                                                    : nullptr;
}

int CMVDBSQLDaoLibrary::GetFieldName(int index, std::string& out)
{
    if (!m_queryDef)
        return -1;
    // Cleared before the index check, so a bad index yields an empty name; without an open query,
    // out keeps its old value.
    out.clear();
    const AccessField* field = Field(m_queryDef->fields, index);
    if (field == nullptr)
        return Fail(3265, "Item not found in this collection: no field " + std::to_string(index) + ".");
    out = field->name;
    return 0;
}

int CMVDBSQLDaoLibrary::GetParameterName(int index, std::string& out)
{
    if (!m_queryDef)
        return -1;
    out.clear();
    const AccessField* parameter = Field(m_queryDef->parameters, index);
    if (parameter == nullptr)
        return Fail(3265, "Item not found in this collection: no parameter " + std::to_string(index) + ".");
    out = parameter->name;
    return 0;
}

int CMVDBSQLDaoLibrary::GetFieldTypeName(int index, std::string& out)
{
    if (!m_queryDef)
        return -1;
    out.clear();
    const AccessField* field = Field(m_queryDef->fields, index);
    if (field == nullptr)
        return Fail(3265, "Item not found in this collection: no field " + std::to_string(index) + ".");
    // A computed field has type 0, which comes out as "Noname" with result 0, not as an error.
    return GetTypeName(static_cast<short>(field->type), out);
}

int CMVDBSQLDaoLibrary::GetParameterTypeName(int index, std::string& out)
{
    if (!m_queryDef)
        return -1;
    out.clear();
    const AccessField* parameter = Field(m_queryDef->parameters, index);
    if (parameter == nullptr)
        return Fail(3265, "Item not found in this collection: no parameter " + std::to_string(index) + ".");
    return GetTypeName(static_cast<short>(parameter->type), out);
}

int CMVDBSQLDaoLibrary::GetTableColumns(const char* table, std::vector<MVDBAccessColumn>& columns)
{
    // Emptied before the checks, so columns from an earlier call never survive a failure.
    columns.clear();
    if (!m_database || table == nullptr)
        return -1;
    return m_database->TableColumns(table, columns) ? 0 : -1;
}

int CMVDBSQLDaoLibrary::GetTypeName(short type, std::string& out)
{
    switch (type)
    {
    case 1:
        out = "Boolean";
        break;
    case 2:
        out = "Byte";
        break;
    case 3:
        out = "Integer";
        break;
    case 4:
        out = "Long";
        break;
    case 6:
        out = "Single";
        break;
    case 7:
        out = "Double";
        break;
    case 8:
        out = "Date";
        break;
    case 10:
        out = "Text";
        break;
    case 11:
        out = "Longbinary";
        break;
    case 12:
        out = "Memo";
        break;
    case 15:
        out = "dbGUID";
        break;
    default:
        out = "Noname";
        break;
    }
    return 0;
}

int CMVDBSQLDaoLibrary::get_ErrorInfo(IMVDBErrorInfo** out)
{
    if (out == nullptr)
        return -4;
    *out = m_pErrorInfo;
    // The caller receives its own reference and must release it; without a recorded failure the
    // result is null and still 0.
    if (m_pErrorInfo != nullptr)
        m_pErrorInfo->AddRef();
    return 0;
}
