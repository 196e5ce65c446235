// Data-type infos and the list of a product's source data types from its type catalog.
#include "CDataTypeInfo.h"

#include "TypeMapping.h"

// Describes single data types and walks the type catalog of a product. The list takes the version
// from its session once, when it is built, then looks the catalog up on each call and keeps only a
// position in it. For each record that is no synonym, get_Next has CreateItem copy the values into
// a new info, whose getters answer from that copy. Load only tells whether the catalog has records
// and does not have to come before get_Next.
CDataTypeInfo::CDataTypeInfo(IMVDBDatabaseInfo2* session)
{
    set_DatabaseInfo(session);
}

int CDataTypeInfo::get_TypeName(char* buffer, unsigned size, unsigned* length)
{
    return CopyStringOut(m_values.TypeName, buffer, size, length);
}

int CDataTypeInfo::get_DataType(int32_t* type)
{
    if (type == nullptr)
        return -4;
    *type = GetDataType();
    return 0;
}

int CDataTypeInfo::get_TypeText(char* buffer, unsigned size, unsigned* length)
{
    return CopyStringOut(m_values.TypeText, buffer, size, length);
}

namespace
{
// Whether the value applies is checked first, so a null pointer gives 300 rather than -4 when it
// does not. In both cases nothing is written.
template <class V> int Answer(bool applies, V value, V* out)
{
    if (!applies)
        return 300;
    if (out == nullptr)
        return -4;
    *out = value;
    return 0;
}
} // namespace

int CDataTypeInfo::get_Length(int32_t* value)
{
    return Answer(IsLengthValid(), m_values.Size, value);
}

int CDataTypeInfo::get_Precision(int32_t* value)
{
    return Answer(IsPrecisionValid(), m_values.Size, value);
}

int CDataTypeInfo::get_MinScale(int32_t* value)
{
    return Answer(m_values.MinScaleKnown, m_values.MinScale, value);
}

int CDataTypeInfo::get_MaxScale(int32_t* value)
{
    return Answer(m_values.MaxScaleKnown, m_values.MaxScale, value);
}

int CDataTypeInfo::get_FixedPrecScale(bool* value)
{
    return Answer(true, m_values.FixedPrecScale, value);
}

int CDataTypeInfo::get_CreateParams(char* buffer, unsigned size, unsigned* length)
{
    return CopyStringOut(m_values.CreateParams, buffer, size, length);
}

int CDataTypeInfo::get_Unsigned(bool* value)
{
    return Answer(IsUnsignedValid(), IsUnsigned(), value);
}

int CDataTypeInfo::get_IntervalPrecision(int32_t* value)
{
    return Answer(m_values.IntervalPrecisionKnown, m_values.IntervalPrecision, value);
}

// Works the id out on first need and stores it; -1 stands for not known yet. Once an id is stored
// it is returned whatever version is passed, and later changes to name, size or scale no longer
// affect it.
int32_t CDataTypeInfo::GetDataType(const DB_VERSION_INFO& version)
{
    if (m_values.TypeId == -1)
        m_values.TypeId = SourceDataType(version, m_values.TypeName, m_values.Size, m_values.Size,
                                         m_values.MaxScaleKnown ? m_values.MaxScale : m_values.MinScale);
    return m_values.TypeId;
}

// Size holds either a length or a precision. It is a length only when no scale is known and the
// size kind is 0, so get_Length and get_Precision never both answer for one type.
bool CDataTypeInfo::IsLengthValid()
{
    return m_values.SizeKnown && !m_values.MinScaleKnown && !m_values.MaxScaleKnown &&
           GetInternalTypeSizeKind(GetDataType()) == 0;
}

bool CDataTypeInfo::IsPrecisionValid()
{
    return m_values.SizeKnown &&
           (m_values.MinScaleKnown || m_values.MaxScaleKnown || GetInternalTypeSizeKind(GetDataType()) == 1);
}

// Ids 33 to 36 are unsigned by themselves, even if the values say nothing about it; for other ids
// the flag decides.
bool CDataTypeInfo::IsUnsignedValid()
{
    const int32_t id = GetDataType();
    return (id >= 33 && id <= 36) || m_values.UnsignedKnown;
}

bool CDataTypeInfo::IsUnsigned()
{
    const int32_t id = GetDataType();
    return (id >= 33 && id <= 36) || m_values.Unsigned;
}

CDataTypeInfoList::CDataTypeInfoList(IMVDBDatabaseInfo2* session) : m_session(session)
{
    if (session != nullptr)
        session->get_DbmsVersion(&m_version);
}

int CDataTypeInfoList::Reset()
{
    m_readCount = 0;
    return 0;
}

// An int that is thrown is taken as the result code and anything else becomes -1, so no exception
// reaches the caller. get_Next does the same.
int CDataTypeInfoList::Load()
{
    try
    {
        return GetSourceTypeList(m_version).empty() ? 300 : 0;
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

int CDataTypeInfoList::get_Next(IMVDBDataTypeInfo** item)
{
    if (item == nullptr)
        return -4;
    *item = nullptr;
    try
    {
        const std::vector<SourceTypeRecord>& records = GetSourceTypeList(m_version);
        // The position stays put at the end, so further calls keep answering 100 until Reset.
        if (m_readCount < 0 || static_cast<size_t>(m_readCount) >= records.size())
            return 100;
        // A synonym gives 400 and a null item but still moves the position on. Callers must go on
        // until 100: with a synonym as the second of three records they get an item, 400, an item,
        // then 100.
        if (records[m_readCount].IsSynonym)
        {
            ++m_readCount;
            return 400;
        }
        const int result = CreateItem(item);
        // Moves on only after CreateItem, which reads the record at this position. If that throws,
        // the position is unchanged and the next call meets the same record again.
        ++m_readCount;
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

int CDataTypeInfoList::CreateItem(IMVDBDataTypeInfo** item)
{
    const std::vector<SourceTypeRecord>& records = GetSourceTypeList(m_version);
    // The code is thrown as an int so that the matching handler in get_Next returns it.
    if (item == nullptr || m_readCount < 0 || static_cast<size_t>(m_readCount) >= records.size())
        throw static_cast<int>(0x80004005u); // E_FAIL
    const SourceTypeRecord& record = records[m_readCount];
    IMVDBPtr<CDataTypeInfo> info(new CDataTypeInfo(m_session.Get()));
    CDataTypeValues& v = info->Values();
    v.TypeName = record.Name != nullptr ? record.Name : "";
    v.CreateParams = record.CreateParams != nullptr ? record.CreateParams : "";
    v.TypeId = record.TypeId;
    // A size kind of -1 means the type has no size; SizeKnown is then not set, and both length and
    // precision depend on it.
    if (record.SizeKind != -1)
    {
        v.Size = record.MaxSize;
        v.SizeKnown = true;
    }
    // A known scale also decides how Size is read: a record with MaxSize 38 and a scale gives 38
    // as precision and 300 for length.
    if (record.HasScale)
    {
        v.MinScale = record.MinScale;
        v.MaxScale = record.MaxScale;
        v.MinScaleKnown = v.MaxScaleKnown = true;
    }
    if (record.HasLeadingPrecision)
    {
        v.IntervalPrecision = record.MaxLeadingPrecision;
        v.IntervalPrecisionKnown = true;
    }
    v.FixedPrecScale = record.FixedPrecScale;
    return info->QueryInterface(IMVDBDataTypeInfo::GetIDI(), reinterpret_cast<void**>(item));
}
