// Data-type infos (kind 1) and the list of a product's source data types built from its type catalog.
#pragma once

#include <cstdint>
#include <string>

#include "CMVDBUnknownList.h"
#include "CObjectInfoT.h"

// The values of one data type; "known" flags say which of them apply.
struct CDataTypeValues
{
    std::string TypeName;
    std::string TypeText; // a second text that the readers may fill
    std::string CreateParams;
    int32_t TypeId = -1; // internal type id; -1 until resolved
    int32_t Size = 0;
    bool SizeKnown = false;
    int32_t MinScale = 0;
    bool MinScaleKnown = false;
    int32_t MaxScale = 0;
    bool MaxScaleKnown = false;
    bool FixedPrecScale = false;
    bool Unsigned = false;
    bool UnsignedKnown = false;
    int32_t IntervalPrecision = 0;
    bool IntervalPrecisionKnown = false;
    int32_t OdbcType = -1;
    int32_t FurtherValue1 = 0;
    int32_t FurtherValue2 = 0;
};

class CDataTypeInfo : public CObjectInfoT<1, IMVDBDataTypeInfo>
{
public:
    // The session (or database info) whose product resolves the type; may be null. It is kept
    // without a reference and reads as null once that database info is gone.
    explicit CDataTypeInfo(IMVDBDatabaseInfo2* session = nullptr);

    int get_TypeName(char* buffer, unsigned size, unsigned* length) override;
    int get_DataType(int32_t* type) override;
    int get_TypeText(char* buffer, unsigned size, unsigned* length) override;
    int get_Length(int32_t* value) override;
    int get_Precision(int32_t* value) override;
    int get_MinScale(int32_t* value) override;
    int get_MaxScale(int32_t* value) override;
    int get_FixedPrecScale(bool* value) override;
    int get_CreateParams(char* buffer, unsigned size, unsigned* length) override;
    int get_Unsigned(bool* value) override;
    int get_IntervalPrecision(int32_t* value) override;
    int get_FurtherValue1() override { return m_values.FurtherValue1; }
    int get_FurtherValue2() override { return m_values.FurtherValue2; }

    // Resolves the internal type id from the catalog of version when it is not known yet.
    virtual int32_t GetDataType(const DB_VERSION_INFO& version);
    // The stored internal type id as it is.
    virtual int32_t GetDataType() { return m_values.TypeId; }

    bool IsLengthValid();
    bool IsPrecisionValid();
    bool IsUnsignedValid();
    bool IsUnsigned();

    CDataTypeValues& Values() { return m_values; }
    IMVDBDatabaseInfo2* GetSession() { return get_DatabaseInfo(); }

protected:
    ~CDataTypeInfo() override = default;

    CDataTypeValues m_values;
};

// The source data types of the session's product, one new CDataTypeInfo per get_Next.
class CDataTypeInfoList : public CMVDBListT<IMVDBDataTypeInfo>
{
public:
    explicit CDataTypeInfoList(IMVDBDatabaseInfo2* session);

    int get_Length(int* count) override { return count == nullptr ? -4 : -3; }
    // The next type; 400 for a synonym record (skipped), 100 at the end.
    int get_Next(IMVDBDataTypeInfo** item) override;
    int Reset() override;
    int Add(IMVDBDataTypeInfo*) override { return static_cast<int>(0x80004001u); }
    int Clear() override { return -3; }

    // 300 when the product's catalog holds no record, else 0.
    using CMVDBListT<IMVDBDataTypeInfo>::Load;
    virtual int Load();
    virtual int CreateItem(IMVDBDataTypeInfo** item);

protected:
    ~CDataTypeInfoList() override = default;

private:
    IMVDBPtr<IMVDBDatabaseInfo2> m_session;
    DB_VERSION_INFO m_version;
};
