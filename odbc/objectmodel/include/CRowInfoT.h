// Row infos (keys, indexes, constraints, comments, bindings: one metadata query row each) and the
// column items that carry a default value, an identity definition or an identity's maximum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <libxml/tree.h>

#include "CColumnInfoT.h"
#include "CObjectInfoT.h"

// Escapes a text for an XML attribute value; characters XML cannot carry become U+FFFD.
std::string EscapeXmlText(const std::string& text);
// A column name as an XML attribute name: kept when it is one, otherwise its invalid characters
// become "_" (and "_" goes in front of an invalid first character).
std::string MakeXmlAttributeName(const std::string& name);
// The attribute names of a row's columns: fixed up, and names repeated after the fix-up get
// "_2", "_3", ...
std::vector<std::string> RowAttributeNames(const MVDBColumnNames& names);
// The row as one "<Row .../>" element with those names.
std::string BuildRowXml(const MVDBColumnNames& names, const MVDBRowValues& values);
// Adds the row as the "Row" element a parser reads from BuildRowXml's text; false (perhaps with a
// partial element) when the text would read otherwise or memory runs out.
bool AddRowElement(xmlNode* parent, const MVDBColumnNames& names, const MVDBRowValues& values);

template <int N, class L, class D>
class CExecuteDatabaseInfoT : public CObjectInfoT<N, IMVDBExecuteDatabaseInfo>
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

    int get_Values(MVDBRowValues* values) override
    {
        if (values == nullptr)
            return -4;
        if (values != &m_values)
            *values = m_values;
        return 0;
    }
    int get_ColumnNames(MVDBColumnNames* names) override
    {
        if (names == nullptr)
            return -4;
        if (names != &m_columnNames)
            *names = m_columnNames;
        return 0;
    }
    int get_RowXml(std::string& xml) override
    {
        xml = BuildRowXml(m_columnNames, m_values);
        return 0;
    }
    int AddRowElement(xmlNode* parent) override
    {
        return ::AddRowElement(parent, m_columnNames, m_values) ? 0 : -1;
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
        m_dataTypeObject = object;
        m_dataTypeInfo.Clear();
        object->QueryInterface(IMVDBDataTypeInfo::GetIDI(), m_dataTypeInfo.GetVoidAddressOf());
        return 0;
    }

    // Own operations: the row readers set the values, then the column names.
    virtual int set_ColumnNames(const MVDBColumnNames& names)
    {
        m_columnNames = names;
        return 0;
    }
    virtual int set_Values(const MVDBRowValues& values)
    {
        m_values = values;
        return 0;
    }

    std::string m_ownSchema;
    std::string m_ownName;

protected:
    ~CExecuteDatabaseInfoT() override = default;

    MVDBRowValues m_values;
    MVDBColumnNames m_columnNames;
    IMVDBPtr<IMVDBUnknown> m_dataTypeObject;
    IMVDBPtr<IMVDBDataTypeInfo> m_dataTypeInfo;
};

template <class L, class D> using CPrimaryKeyInfoT = CExecuteDatabaseInfoT<21, L, D>;
template <class L, class D> using CForeignKeyInfoT = CExecuteDatabaseInfoT<22, L, D>;
template <class L, class D> using CUniqueConstraintsInfoT = CExecuteDatabaseInfoT<24, L, D>;
template <class L, class D> using CCheckConstraintsInfoT = CExecuteDatabaseInfoT<25, L, D>;
template <class L, class D> using CCommentsInfoT = CExecuteDatabaseInfoT<26, L, D>;
template <class L, class D> using CRuleBindingInfoT = CExecuteDatabaseInfoT<29, L, D>;
template <class L, class D> using CDefaultBindingInfoT = CExecuteDatabaseInfoT<30, L, D>;
template <class L, class D> using CIndexesInfoT = CExecuteDatabaseInfoT<32, L, D>;

// Answers QueryInterface for the item interface I, then "IDIMVDBUnknown".
template <class I> class CColumnItemT : public MVDBUnknownT<I>
{
public:
    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        if (MVDBIdEquals(id, I::GetIDI()))
        {
            *out = static_cast<I*>(this);
            this->AddRef();
            return 0;
        }
        return MVDBUnknownT<I>::QueryInterface(id, out);
    }

protected:
    // -4 for a null out, 100 for NULL (indicator -1, out untouched), else the value and 0.
    template <class V> static int Answer(V value, int32_t indicator, V* out)
    {
        if (out == nullptr)
            return -4;
        if (indicator == -1)
            return 100;
        *out = value;
        return 0;
    }
};

template <class L> class CColumnDefaultValueInfoT : public CColumnItemT<IMVDBColumnDefaultValueInfo>
{
public:
    int get_ColumnName(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(ColumnName, buffer, size, length);
    }
    int get_DefaultValue(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(DefaultValue, buffer, size, length);
    }

    std::string ColumnName;
    std::string DefaultValue;
};

template <class L> class CColumnIdentityInfoT : public CColumnItemT<IMVDBColumnIdentityInfo>
{
public:
    int get_ColumnName(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(ColumnName, buffer, size, length);
    }
    int get_Start(int64_t* value) override { return Answer(Start, StartIndicator, value); }
    int get_Increment(int64_t* value) override { return Answer(Increment, IncrementIndicator, value); }
    int get_Generated(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(Generated, buffer, size, length);
    }
    int get_MinValue(double* value) override { return Answer(MinValue, MinValueIndicator, value); }
    int get_MaxValue(double* value) override { return Answer(MaxValue, MaxValueIndicator, value); }
    int get_Cycle(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(Cycle, buffer, size, length);
    }

    std::string ColumnName;
    int64_t Start = 0;
    int32_t StartIndicator = -1;
    int64_t Increment = 0;
    int32_t IncrementIndicator = -1;
    std::string Generated;
    double MinValue = 0;
    int32_t MinValueIndicator = -1;
    double MaxValue = 0;
    int32_t MaxValueIndicator = -1;
    std::string Cycle;
};

template <class L> class CColumnIdentityMaxInfoT : public CColumnItemT<IMVDBColumnIdentityMaxInfo>
{
public:
    int get_MaxValue(int64_t* value) override { return Answer(MaxValue, Indicator, value); }

    int32_t Indicator = -1;
    int64_t MaxValue = 0;
};
