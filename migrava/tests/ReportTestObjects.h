// Metadata objects for the report and table-statistics tests: plain objects with options, and a
// table info that holds its columns in memory.
#pragma once

#include <string>

#include "CColumnInfoT.h"
#include "CMVDBUnknownList.h"
#include "CObjectInfoT.h"
#include "MVDBMain.h"
#include "ObjectKinds.h"

namespace MvReportTest
{

// An object of any kind: XMLName is the kind's element name.
class CTestObject : public CObjectInfoT<28, IMVDBObjectInfo>
{
public:
    CTestObject(const std::string& kind, const std::string& schema, const std::string& name)
    {
        // The typed setter takes and drops a reference: hold one meanwhile.
        ++m_refCount;
        ::SetOption<std::string>(this, "XMLName", &kind);
        --m_refCount;
        set_Schema(schema.c_str());
        set_Name(name.c_str());
    }
};

// A table whose columns are given by the test (kind 17 answers them; other kinds none).
class CTestTable : public CObjectInfoT<0, IMVDBTableInfo>
{
public:
    CTestTable(const std::string& schema, const std::string& name) : m_columns(new CMVDBUnknownList())
    {
        set_Schema(schema.c_str());
        set_Name(name.c_str());
    }
    void AddColumn(const std::string& name, const std::string& typeName)
    {
        IMVDBPtr<CColumnInfoBase> column(new CColumnInfoBase());
        column->m_columnName = name;
        IMVDBPtr<IMVDBDataTypeInfo> type;
        column->get_DataTypeInfo(type.GetAddressOf());
        static_cast<CDataTypeInfo*>(type.Get())->Values().TypeName = typeName;
        m_columns->Add(static_cast<IMVDBColumnInfo*>(column.Get()));
    }

    int get_ObjectsFromCash(int32_t kind, IMVDBListT<IMVDBUnknown>** list) override
    {
        return get_Objects(kind, list);
    }
    int get_Objects(int32_t kind, IMVDBListT<IMVDBUnknown>** list) override
    {
        if (list == nullptr)
            return -4;
        *list = nullptr;
        if (kind != 17)
            return 300;
        *list = m_columns.Get();
        (*list)->AddRef();
        return 0;
    }
    int CreateObjects(int32_t, const char*) override { return -3; }
    int CreateObjects(int32_t, IMVDBListT<IMVDBUnknown>*) override { return -3; }

private:
    IMVDBPtr<CMVDBUnknownList> m_columns;
};

template <class T> void SetOpt(IMVDBOptionSet* object, const char* name, T value)
{
    ::SetOption<T>(object, name, &value);
}

} // namespace MvReportTest
