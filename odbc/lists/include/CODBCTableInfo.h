// Tables: the table info (kind 0) that reads its columns, defaults, identities and further parts
// on demand, and the table list that finds the tables of the source.
#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "CODBCObjectInfos.h"
#include "CODBCObjectWithBodyListT.h"
#include "MVXslt.h"

class CODBCTableInfo : public CODBCObjectInfoT<0, IMVDBTableInfo>
{
public:
    explicit CODBCTableInfo(IMVDBDatabaseInfo2* session);

    int get_ObjectsFromCash(int32_t kind, IMVDBListT<IMVDBUnknown>** list) override;
    int get_Objects(int32_t kind, IMVDBListT<IMVDBUnknown>** list) override
    {
        return get_Objects(kind, list, nullptr);
    }
    // Builds child objects of a kind from a rows text (indexes, foreign keys and primary keys in
    // TablePartObjects, the other kinds through their stylesheets); 0 or -1.
    int CreateObjects(int32_t kind, const char* xmlText) override;
    // Takes this table's rows of a list read for many tables.
    int CreateObjects(int32_t kind, IMVDBListT<IMVDBUnknown>* list) override;
    // Forgets the kind's cached list of this table and that a read of all tables covered it.
    int DropCachedObjects(int32_t kind) override;

    // Builds child objects of a kind from rows handed over as a document (a "Result" element of
    // "Row" elements, as CreateObjects reads a rows text): 0 or -1; -3 for a kind whose rows must
    // come as text.
    int CreateObjectsFromRows(int32_t kind, std::shared_ptr<xmlDoc> rows);

    // The child objects of a kind; "UnknownList" as the list name gives an empty, cached list.
    virtual int get_Objects(int32_t kind, IMVDBListT<IMVDBUnknown>** list, const char* listName);
    // The result of the last read of a kind for this table, or a kind the product lacks (300).
    virtual bool GetReadStructureStatus(int32_t kind, int32_t* status);
    virtual int SetReadStructureStatus(int32_t kind, int32_t status);

    // Runs the query class Q for this table and hands its rows to CreateObjects: 0 objects were
    // created, 100 no row, else the failure of the query.
    template <class Q> int ReadObjects(int32_t kind, const std::list<std::string>& columnNames);

    // Reads a key, index, constraint, comment or binding kind with its row query into script
    // objects: 0, 100 (no row), else the failure.
    int ReadTablePartRows(int32_t kind);

    // Escaping of stylesheet parameter texts.
    static std::string EscapeXmlParamText(const std::string& text);

protected:
    ~CODBCTableInfo() override = default;

    CODBCDatabaseSession* Session();

private:
    // Runs the kind's stylesheet over the input that load gives the transformer: 0 or -1.
    int RunPartStylesheet(int32_t kind, const std::function<bool(xml::XMLTransformer&)>& load);
    // Builds the kinds TablePartObjects knows from the rows document: 0 or -1.
    int BuildPartObjects(int32_t kind, const std::shared_ptr<xmlDoc>& rows);

    std::map<int32_t, int32_t> m_readStructureStatus;
};

template <class Q> int CODBCTableInfo::ReadObjects(int32_t kind, const std::list<std::string>& columnNames)
{
    MV_PROFILE_SCOPE("CODBCTableInfo::ReadObjects");
    CODBCDatabaseSession* session = Session();
    if (session == nullptr)
        return -1;
    IMVDBPtr<Q> query(new Q(session));
    if (!columnNames.empty())
        query->SetColumnNames(columnNames);
    const int loaded = query->Load(m_schema.c_str(), m_name.c_str());
    if (loaded != 0)
        return loaded;
    const std::string result = query->GetResult();
    if (ILog* log = GetGlobalLog())
        log->TraceDetail(
            ("\nReadObjects (" + MVDBIdentifierTypeToString(kind) + ") result: " + result).c_str());
    if (result == "<Error/>")
        return -1;
    if (result == "<Result></Result>")
        return 100;
    return CreateObjects(kind, result.c_str()) == 0 ? 0 : -1;
}

// The tables of the source (kind 0): the product's table-list query, or the catalog function with
// the product's table types.
class CODBCTableList : public CODBCObjectWithBodyListT<0, CODBCTableInfo>
{
public:
    typedef CODBCObjectWithBodyListT<0, CODBCTableInfo> ListBase;
    using ListBase::GetQuery;
    using ListBase::Load;
    using ListBase::Serialize;

    explicit CODBCTableList(CODBCDatabaseSession* session);

    int Load(const char* catalog, const char* schema, const char* object, bool) override
    {
        return ListBase::Load(catalog, schema, object, false);
    }
    int OpenCursor() override;
    int BindColumns() override;
    int PreFetch() override;
    int PostFetch() override;
    int CreateItem(IMVDBObjectInfo** out) override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "TableList";
        return name;
    }
    int SetTemplateNameCheck(bool on) override
    {
        m_bTemplateNameCheckCopy = on;
        return ListBase::SetTemplateNameCheck(on);
    }

    // The table types of a product for the catalog function.
    static std::string GetTableTypes(const DbmsDescriptor& d);

protected:
    ~CODBCTableList() override = default;

private:
    bool m_bTemplateNameCheckCopy = false;
    bool m_bCatalogFunction = false;
    std::string m_tableTypes;
    CODBCColumnBufferT<128> m_colType;
    CODBCColumnBufferT<128> m_colRemarks;
    std::string m_typeText;
    std::string m_remarksText;
};
