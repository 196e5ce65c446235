// Row steps of the object list: clearing a row, turning it into texts, the end of the rows, and
// its record in the cache streams.
#include "CODBCObjectList.h"

CODBCObjectList::CODBCObjectList(CODBCDatabaseSession* session) : Base(session)
{
    // The three name buffers start as empty strings. Columns 3 and 5 are the places of the two
    // extra values unless a derived list sets others.
    m_szCatalog[0] = m_szSchema[0] = m_szName[0] = '\0';
    m_colExtra1.column = 3;
    m_colExtra2.column = 5;
}

std::string& CODBCObjectList::GetQuery(std::string& query)
{
    return GetQuery(query, m_strCatalog, m_strSchema, m_strObject);
}

// The plain object list has no query of its own. Lists such as the sequence list override this
// form, which the form above calls with the filters kept by Load.
std::string& CODBCObjectList::GetQuery(std::string& query, const std::string&, const std::string&,
                                       const std::string&)
{
    query.clear();
    return query;
}

// Keeps the filters and then loads. They have to be set first, because GetQuery reads them from
// the members. Null counts as an empty filter, and a catalog given here is what lets BindColumns
// bind the catalog column.
int CODBCObjectList::Load(const char* catalog, const char* schema, const char* object)
{
    m_strCatalog = catalog != nullptr ? catalog : "";
    if (!m_strCatalog.empty())
        m_bCatalogGiven = true;
    m_strSchema = schema != nullptr ? schema : "";
    m_strObject = object != nullptr ? object : "";
    return Base::Load();
}

// The last argument has no effect.
int CODBCObjectList::Load(const char* catalog, const char* schema, const char* object, bool)
{
    return Load(catalog, schema, object);
}

// This form leaves the catalog filter as it was set before.
int CODBCObjectList::Load(const char* schema, const char* object)
{
    m_strSchema = schema != nullptr ? schema : "";
    m_strObject = object != nullptr ? object : "";
    return Base::Load();
}

int CODBCObjectList::BindColumns()
{
    try
    {
        // A schema or catalog that is not bound gets an empty buffer, so PostFetch sees an empty
        // name for it. Errors thrown as int while binding become the result.
        if (m_nSchemaCol == MVDB_COLUMN_UNBOUND)
            m_szSchema[0] = '\0';
        else
            BindText(m_nSchemaCol, m_szSchema, sizeof(m_szSchema), &m_nSchemaInd);
        if (m_nCatalogCol != MVDB_COLUMN_UNBOUND && m_bCatalogGiven)
            BindText(m_nCatalogCol, m_szCatalog, sizeof(m_szCatalog), &m_nCatalogInd);
        else
            m_szCatalog[0] = '\0';
        if (m_nNameCol != MVDB_COLUMN_UNBOUND)
            BindText(m_nNameCol, m_szName, sizeof(m_szName), &m_nNameInd);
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

int CODBCObjectList::PreFetch()
{
    MV_PROFILE_SCOPE("CODBCObjectList::PreFetch");
    // A column that is not bound or not filled must not show the previous row, so buffers,
    // indicators and row texts are all reset before the fetch.
    m_szCatalog[0] = m_szSchema[0] = m_szName[0] = '\0';
    m_nCatalogInd = m_nSchemaInd = m_nNameInd = SQL_NULL_DATA;
    m_strRowCatalog.clear();
    m_strRowSchema.clear();
    m_strRowName.clear();
    m_colExtra1.EmptyValue();
    return 0;
}

int CODBCObjectList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCObjectList::PostFetch");
    // A recorded row is read into the buffers first, and only then is the row written to the
    // output. Both steps come before the buffers are turned into texts, so replayed and fetched
    // rows take the same path from here on.
    Serialize(GetCacheInputStream(GetSession()));
    Serialize(GetCacheOutputStream(GetSession()));
    if (m_bNoData)
        return 100;
    // The length is limited by the buffer's size, even when the buffer holds no terminator. The
    // schema loses its trailing blanks, while catalog and name keep theirs.
    m_strRowCatalog.assign(m_szCatalog, strnlen(m_szCatalog, sizeof(m_szCatalog)));
    m_strRowSchema = MVDBTrimRight(std::string(m_szSchema, strnlen(m_szSchema, sizeof(m_szSchema))));
    m_strRowName.assign(m_szName, strnlen(m_szName, sizeof(m_szName)));
    m_colExtra1.text = m_colExtra1.ValueText();
    // A row without any name gives 1, which marks it as skipped, unlike 100 for the end of the
    // rows.
    if (m_strRowCatalog.empty() && m_strRowSchema.empty() && m_strRowName.empty())
    {
        std::string typeName;
        GetTypeName(typeName);
        LogTraceF("\nWARNING: %s skipped a row without catalog, schema and name", typeName.c_str());
        return 1;
    }
    return 0;
}

int CODBCObjectList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return 0;
    // For each name the buffer, its indicator and the row text are written. Order and widths must
    // stay as the reading Serialize expects them, so a change here needs the same change there.
    WriteTextField(*out, m_szCatalog, sizeof(m_szCatalog));
    WriteInt32(*out, static_cast<int32_t>(m_nCatalogInd));
    WriteString(*out, m_strRowCatalog);
    WriteTextField(*out, m_szSchema, sizeof(m_szSchema));
    WriteInt32(*out, static_cast<int32_t>(m_nSchemaInd));
    WriteString(*out, m_strRowSchema);
    WriteTextField(*out, m_szName, sizeof(m_szName));
    WriteInt32(*out, static_cast<int32_t>(m_nNameInd));
    WriteString(*out, m_strRowName);
    *out << m_colExtra1;
    return 0;
}

int CODBCObjectList::Serialize(ICacheInputStream* in)
{
    // Without an input stream or a section under this list's key, the buffers keep what the fetch
    // gave them.
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    ReadTextField(*in, m_szCatalog, sizeof(m_szCatalog));
    ReadIndicator(*in, m_nCatalogInd);
    ReadString(*in, m_strRowCatalog);
    ReadTextField(*in, m_szSchema, sizeof(m_szSchema));
    ReadIndicator(*in, m_nSchemaInd);
    ReadString(*in, m_strRowSchema);
    ReadTextField(*in, m_szName, sizeof(m_szName));
    ReadIndicator(*in, m_nNameInd);
    ReadString(*in, m_strRowName);
    *in >> m_colExtra1;
    return 0;
}
