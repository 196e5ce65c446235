// Column infos (kind 17): the column's own texts, default and identity texts and its data type.
#pragma once

#include <memory>
#include <string>

#include "CDataTypeInfo.h"
#include "CMVDBUnknownList.h"
#include "CObjectInfoT.h"

// L: the list class, D: the data-type info class that a column creates on first request.
template <class L, class D> class CColumnInfoT : public CObjectInfoT<17, IMVDBColumnInfo>
{
public:
    int get_Schema(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_ownSchema, buffer, size, length);
    }
    int get_Name(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_ownName, buffer, size, length);
    }

    int get_ColumnName(char* buffer, unsigned size, unsigned* length) override
    {
        if (!m_columnName.empty())
            return CopyStringOut(m_columnName, buffer, size, length);
        std::string option;
        ::GetOption<std::string>(this, "ColumnName", &option);
        return CopyStringOut(option, buffer, size, length);
    }

    int get_DataTypeInfo(IMVDBDataTypeInfo** info) override
    {
        if (!m_dataTypeInfo)
            m_dataTypeInfo = new D();
        if (info == nullptr)
            return -4;
        *info = m_dataTypeInfo.Get();
        (*info)->AddRef();
        return 0;
    }
    int get_DefaultValue(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_defaultValue, buffer, size, length);
    }
    int get_IdentityGenerated(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_identityGenerated, buffer, size, length);
    }
    int get_IdentityCycle(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_identityCycle, buffer, size, length);
    }
    int get_ExistingDataTypeInfo(IMVDBDataTypeInfo** info) override
    {
        if (!m_dataTypeInfo)
            return -1;
        return m_dataTypeInfo->QueryInterface(IMVDBDataTypeInfo::GetIDI(), reinterpret_cast<void**>(info));
    }
    int set_DataTypeInfo(IMVDBUnknown* object) override
    {
        if (object == nullptr)
            return 0;
        // Held with a reference so that it can never be read after it is freed.
        m_dataTypeObject = object;
        m_dataTypeInfo.Clear();
        object->QueryInterface(IMVDBDataTypeInfo::GetIDI(), m_dataTypeInfo.GetVoidAddressOf());
        return 0;
    }

    // Own operation; the reader's column detaches itself from its owner here.
    virtual int DetachFromOwner() { return 0; }

    // Filled by the readers.
    std::string m_ownSchema;
    std::string m_ownName;
    std::string m_columnName;
    std::string m_defaultValue;
    std::string m_identityGenerated;
    std::string m_identityCycle;

protected:
    ~CColumnInfoT() override = default;

    IMVDBPtr<IMVDBUnknown> m_dataTypeObject;
    IMVDBPtr<IMVDBDataTypeInfo> m_dataTypeInfo;
};

// A column created by a database info, which it keeps as its owner without a reference.
class CColumnInfoBase : public CColumnInfoT<CMVDBUnknownList, CDataTypeInfo>
{
public:
    explicit CColumnInfoBase(IMVDBDatabaseInfo2* owner = nullptr);

    // The database info that created the column; null once it is gone.
    IMVDBDatabaseInfo2* get_Owner() const { return m_owner->Info; }

protected:
    ~CColumnInfoBase() override = default;

private:
    std::shared_ptr<CDatabaseInfoLink> m_owner;
};
