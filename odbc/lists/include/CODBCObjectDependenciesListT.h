// The objects of its own kind that a view, procedure or function refers to: one new info per
// dependency row, naming the referenced object by schema and name.
#pragma once

#include <string>

#include "CODBCObjectInfos.h"
#include "CODBCObjectList.h"

// Columns: 1 schema and 2 name of the depending object, 3 schema and 4 name of the referenced one.
template <int N, class C> class CODBCObjectDependenciesListT : public CODBCObjectList
{
public:
    using CODBCObjectList::GetQuery;
    using CODBCObjectList::Load;
    using CODBCObjectList::Serialize;

    explicit CODBCObjectDependenciesListT(CODBCDatabaseSession* session) : CODBCObjectList(session)
    {
        // BindColumns passes these numbers to BindText, so they must match the positions in the
        // query's select list.
        m_colRefSchema.column = 3;
        m_colRefName.column = 4;
    }

    // GetTypeName answers the same text for every N, so this kind is what keeps the records of,
    // say, view (2) and function (7) dependencies apart in GetListKey.
    int GetObjectKind() const override { return N; }

    std::string& GetTypeName(std::string& name) override
    {
        name = "ObjectDependenciesListT";
        return name;
    }

    std::string& GetQuery(std::string& query, const std::string&, const std::string& schema,
                          const std::string& object) override
    {
        // The catalog argument is ignored and an empty one passed on. An empty query text makes
        // OpenCursor answer 300 instead of failing.
        query = m_pDatabaseSession->GetQuery(MVDB_QUERY_OBJECTDEPENDENCIESLIST, N, std::string(), schema,
                                             object, true);
        return query;
    }

    int BindColumns() override
    {
        try
        {
            const int result = CODBCObjectList::BindColumns();
            if (result < 0)
                return result;
            // The driver writes into these member buffers on each later fetch, so they must live
            // as long as the cursor. A refused bind throws -1, which the handler below turns into
            // the result.
            BindText(m_colRefSchema.column, m_colRefSchema.value, sizeof(m_colRefSchema.value),
                     &m_colRefSchema.indicator);
            BindText(m_colRefName.column, m_colRefName.value, sizeof(m_colRefName.value),
                     &m_colRefName.indicator);
            return result;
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

    int PreFetch() override
    {
        const int result = CODBCObjectList::PreFetch();
        if (result >= 0)
        {
            // A fetch that finds no row leaves bound buffers untouched; without this, the previous
            // row's names would remain and PostFetch would miss the end.
            m_colRefSchema.EmptyValue();
            m_colRefName.EmptyValue();
        }
        return result;
    }

    int PostFetch() override
    {
        const int result = CODBCObjectList::PostFetch();
        if (result < 0 || result == 100)
            return result;
        m_colRefSchema.text = MVDBTrimRight(m_colRefSchema.ValueText());
        m_colRefName.text = m_colRefName.ValueText();
        // Both names empty means no row is left, and 100 makes get_Next end the list for good. An
        // empty schema with name "V1" is still a row.
        if (m_colRefSchema.text.empty() && m_colRefName.text.empty())
            return 100;
        return result;
    }

    // Every row becomes an item: no name check applies.
    int CreateItem(IMVDBObjectInfo** out) override
    {
        IMVDBPtr<IMVDBObjectInfo> item;
        const int created = m_pDatabaseSession->create_new_object(item.GetAddressOf(), N);
        // Success without an object also counts as a failure, -1.
        if (created < 0 || !item)
            return created < 0 ? created : -1;
        item->set_Schema(m_colRefSchema.text.c_str());
        item->set_Name(m_colRefName.text.c_str());
        return item->QueryInterface(IMVDBObjectInfo::GetIDI(), reinterpret_cast<void**>(out));
    }

    int Serialize(ICacheOutputStream* out) override
    {
        if (out == nullptr)
            return 0;
        *out << m_colRefSchema << m_colRefName;
        // The referenced names go before the base fields; the reading overload must keep this
        // order.
        return CODBCObjectList::Serialize(out);
    }

    int Serialize(ICacheInputStream* in) override
    {
        // Without a recorded section the fields keep what the driver fetched.
        if (in == nullptr || !in->FindSection(GetListKey().c_str()))
            return 0;
        *in >> m_colRefSchema >> m_colRefName;
        return CODBCObjectList::Serialize(in);
    }

protected:
    ~CODBCObjectDependenciesListT() override = default;

    CODBCColumnBufferT<128> m_colRefSchema;
    CODBCColumnBufferT<128> m_colRefName;
};
