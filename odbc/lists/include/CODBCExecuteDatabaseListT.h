// The base of the per-table readers of keys, indexes, constraints, comments and bindings: every
// column of whatever result set the reader's query returns gets a buffer, named by the reader's
// names in order and then by the driver's names in lower case; the reader reads rows by position.
#pragma once

#include <deque>
#include <list>
#include <string>

#include "CODBCListT.h"
#include "IMVDBObjectInfo.h"

template <class L = IMVDBListT<IMVDBExecuteDatabaseInfo>, class I = IMVDBExecuteDatabaseInfo>
class CODBCExecuteDatabaseListT : public CODBCListT<L, I>
{
public:
    typedef CODBCListT<L, I> Base;
    typedef CODBCColumnBufferT<2048> Column;

    // The table info is the reader's business; the base does not keep it.
    CODBCExecuteDatabaseListT(CODBCDatabaseSession* session, IMVDBTableInfo* /*table*/) : Base(session)
    {
        MV_PROFILE_SCOPE(Scope("CODBCExecuteDatabaseListT").c_str());
    }

    int OpenCursor() override
    {
        MV_PROFILE_SCOPE(Scope("OpenCursor").c_str());
        return Base::OpenCursor();
    }

    std::string& GetQuery(std::string& query) override
    {
        return GetQuery(query, this->m_strSchema, this->m_strObject);
    }
    // The list's own query; the readers build theirs from the request.
    virtual std::string& GetQuery(std::string& query, const std::string& /*schema*/,
                                  const std::string& /*object*/)
    {
        MV_PROFILE_SCOPE(Scope("GetQuery").c_str());
        query = m_strQuery;
        return query;
    }

    // One buffer per result column. Values are not bound: each is read whole after the fetch, so a
    // long clause or comment is never cut (the value area keeps its first 2047 bytes).
    int BindColumns() override
    {
        MV_PROFILE_SCOPE(Scope("BindColumns").c_str());
        SQLSMALLINT count = 0;
        const SQLRETURN code = this->Api()->SQLNumResultCols(this->m_hStatement, &count);
        if (code != SQL_SUCCESS)
            return code;
        m_columns.clear();
        for (SQLSMALLINT i = 0; i < count; ++i)
            m_columns.emplace_back();
        auto preset = m_columnNames.begin();
        for (size_t i = 0; i < m_columns.size(); ++i)
        {
            Column& column = m_columns[i];
            SQLSMALLINT length = 0;
            if (this->Api()->SQLColAttribute(this->m_hStatement, static_cast<SQLUSMALLINT>(i + 1),
                                             SQL_DESC_NAME, column.name, sizeof(column.name), &length,
                                             nullptr) != SQL_SUCCESS)
            {
                this->OnSQLError("get  column name failed.");
                return -1;
            }
            column.name[sizeof(column.name) - 1] = '\0';
            if (preset != m_columnNames.end())
                column.SetName(*preset++);
            else
                column.SetName(LowerCaseText(column.name));
            column.column = static_cast<uint16_t>(i + 1);
        }
        return 0;
    }

    int PreFetch() override
    {
        MV_PROFILE_SCOPE(Scope("PreFetch").c_str());
        ICacheInputStream* in = GetCacheInputStream(this->GetSession());
        ICacheOutputStream* out = GetCacheOutputStream(this->GetSession());
        if (in != nullptr && in->FindSection(this->GetListKey().c_str()))
        {
            const int32_t count = ReadColumnCount(*in);
            while (count > 0 && m_columns.size() < static_cast<size_t>(count))
                m_columns.emplace_back();
        }
        if (out != nullptr)
            WriteInt32(*out, static_cast<int32_t>(m_columns.size()));
        for (Column& column : m_columns)
            column.EmptyValue();
        return 0;
    }

    SQLRETURN Fetch() override
    {
        MV_PROFILE_SCOPE(Scope("Fetch").c_str());
        if (m_columns.empty())
            return SQL_SUCCESS;
        ICacheInputStream* in = GetCacheInputStream(this->GetSession());
        const bool replayed = in != nullptr && in->FindSection(this->GetListKey().c_str());
        const SQLRETURN code = Base::Fetch();
        if (replayed || (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO))
            return code;
        for (Column& column : m_columns)
        {
            SQLLEN indicator = SQL_NULL_DATA;
            const SQLRETURN read = this->ReadLongColumn(column.column, column.text, &indicator);
            if (read < 0)
                return read;
            column.SetValue(column.text.substr(0, sizeof(column.value) - 1));
            column.indicator = indicator;
        }
        return code;
    }

    // Records or replays the row; the rows end when the driver has no more (or nothing was bound).
    int PostFetch() override
    {
        MV_PROFILE_SCOPE(Scope("PostFetch").c_str());
        Serialize(GetCacheInputStream(this->GetSession()));
        Serialize(GetCacheOutputStream(this->GetSession()));
        return this->m_bNoData || m_columns.empty() ? 100 : 0;
    }

    // The template-name check only; the readers build the items.
    int CreateItem(I** item) override
    {
        MV_PROFILE_SCOPE(Scope("CreateItem").c_str());
        return Base::CreateItem(item);
    }

    int Serialize(ICacheOutputStream* out) override
    {
        if (out != nullptr)
            for (const Column& column : m_columns)
                *out << column;
        return 0;
    }
    int Serialize(ICacheInputStream* in) override
    {
        if (in != nullptr && in->FindSection(this->GetListKey().c_str()))
            for (Column& column : m_columns)
                *in >> column;
        return 0;
    }

    std::string& GetTypeName(std::string& name) override
    {
        name = "ExecuteDatabaseListT";
        return name;
    }

    virtual int Load(const char* catalog, const char* schema, const char* object)
    {
        this->m_strCatalog = catalog != nullptr ? catalog : "";
        return Load(schema, object);
    }
    int Load(const char* catalog, const char* schema, const char* object, bool) override
    {
        return Load(catalog, schema, object);
    }
    int Load(const char* schema, const char* object) override
    {
        this->m_strSchema = schema != nullptr ? schema : "";
        this->m_strObject = object != nullptr ? object : "";
        return Base::Load();
    }

    size_t GetColumnCount() const { return m_columns.size(); }
    // The name of the column at a position; empty past the last column.
    std::string GetColumnName(size_t index) const
    {
        return index < m_columns.size() ? std::string(m_columns[index].name) : std::string();
    }
    // The whole value of the column at a position; empty for NULL and past the last column.
    std::string GetColumnText(size_t index) const
    {
        return index < m_columns.size() ? m_columns[index].text : std::string();
    }
    // Whether the column at a position holds NULL (a column past the last one does).
    bool IsColumnNull(size_t index) const
    {
        return index >= m_columns.size() || m_columns[index].indicator == SQL_NULL_DATA;
    }

protected:
    ~CODBCExecuteDatabaseListT() override = default;

    static std::string Scope(const char* operation)
    {
        return std::string("CODBCExecuteDatabaseListT<class IMVDBListT<class IMVDBExecuteDatabaseInfo>,class "
                           "IMVDBExecuteDatabaseInfo>::") +
               operation;
    }

    std::string m_strQuery;
    std::string m_strGroupTable;
    std::string m_strGroupSchema;
    // Names of the result columns by position, installed by the reader's constructor.
    std::list<std::string> m_columnNames;
    std::deque<Column> m_columns;
};
