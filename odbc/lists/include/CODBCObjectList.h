// The list of database objects of one kind matching a catalog, a schema and a name pattern: three
// bound text columns for catalog, schema and name, and two spare columns for derived lists.
#pragma once

#include "CODBCListT.h"
#include "IMVDBObjectInfo.h"

class CODBCObjectList : public CODBCListT<IMVDBListT<IMVDBObjectInfo>, IMVDBObjectInfo>
{
public:
    typedef CODBCListT<IMVDBListT<IMVDBObjectInfo>, IMVDBObjectInfo> Base;
    using Base::GetQuery;
    using Base::Load;
    using Base::Serialize;

    explicit CODBCObjectList(CODBCDatabaseSession* session);

    std::string& GetQuery(std::string& query) override;
    int BindColumns() override;
    int PreFetch() override;
    // Ends the rows on SQL_NO_DATA; a row without catalog, schema and name is skipped with a warning.
    int PostFetch() override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;

    // The list's query for the request; empty here (derived lists build theirs).
    virtual std::string& GetQuery(std::string& query, const std::string& catalog, const std::string& schema,
                                  const std::string& object);
    // Stores the request (null texts as empty) and loads.
    virtual int Load(const char* catalog, const char* schema, const char* object);
    int Load(const char* catalog, const char* schema, const char* object, bool withBody) override;
    int Load(const char* schema, const char* object) override;

protected:
    bool m_bCatalogGiven = false;
    char m_szCatalog[128];
    SQLLEN m_nCatalogInd = SQL_NULL_DATA;
    uint16_t m_nCatalogCol = MVDB_COLUMN_UNBOUND;
    char m_szSchema[128];
    SQLLEN m_nSchemaInd = SQL_NULL_DATA;
    uint16_t m_nSchemaCol = 1;
    char m_szName[128];
    SQLLEN m_nNameInd = SQL_NULL_DATA;
    uint16_t m_nNameCol = 2;
    CODBCColumnBufferT<128> m_colExtra1;
    CODBCColumnBufferT<128> m_colExtra2;
};
