// Fuzz target: any bytes as the record every list class replays (the first byte picks the source
// product). A damaged record may fail a list with -1; nothing may crash, hang or leak.
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>

#include "CODBCDatabaseSession.h"
#include "CODBCObjectDependenciesListT.h"
#include "CODBCObjectWithBodyListT.h"
#include "CacheStreams.h"
#include "IMVDBObjectInfo.h"

namespace
{
// Every section key finds the same bytes, read from the start for each list.
class CBytesReplay : public std::istream, public ICacheInputStream
{
public:
    // The stream base has no buffer, so normal extraction from it fails; the bytes come through
    // Read.
    CBytesReplay(const uint8_t* data, size_t size) : std::istream(nullptr), m_data(data), m_size(size) {}
    uint64_t Read(void* buffer, uint64_t count) override
    {
        // m_position never passes m_size, so the subtraction can't wrap. With 10 bytes, position 8
        // and count 5, this gives 2, and later reads give 0.
        const uint64_t n = count < m_size - m_position ? count : m_size - m_position;
        if (n != 0)
            std::memcpy(buffer, m_data + m_position, n);
        m_position += n;
        return n;
    }
    // The position isn't moved, so a second section sought through the same object continues where
    // the last read stopped.
    bool FindSection(const char*) override { return true; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// Stops at the first nonzero result, be it the end or an error. The cap bounds a list whose
// damaged record would yield items without end.
template <class L> void Drain(L* list)
{
    for (int i = 0; i < 4096; ++i)
    {
        IMVDBPtr<IMVDBObjectInfo> item;
        if (list->get_Next(item.GetAddressOf()) != 0)
            return;
    }
}

void DrainUnknown(IMVDBListT<IMVDBUnknown>* list)
{
    for (int i = 0; i < 4096; ++i)
    {
        IMVDBPtr<IMVDBUnknown> item;
        if (list->get_Next(item.GetAddressOf()) != 0)
            return;
    }
}

struct Offline
{
    IMVDBPtr<CODBCDatabaseSession> session;
    CBytesReplay replay;
    Offline(const DB_VERSION_INFO& version, const uint8_t* data, size_t size)
        : session(new CODBCDatabaseSession()), replay(data, size)
    {
        session->set_DbmsVersion(&version);
        session->SetInputStream(&replay);
    }
    // The session holds a pointer to replay, and members die in reverse order, replay first.
    // Detaching here, before either goes, keeps the session from being left with a dangling
    // stream.
    ~Offline() { session->SetInputStream(nullptr); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int32_t products[][2] = {{7, -1}, {4, -1}, {1, -1}, {6, -1},
                                          {3, 2},  {2, -1}, {0, 0},  {29, -1}};
    if (size < 1)
        return 0;
    DB_VERSION_INFO version;
    version.primary.DbmsType = products[data[0] % 8][0];
    version.primary.SubType = products[data[0] % 8][1];
    // Bits 0 to 2 of the byte pick the product, bits 3 to 5 a version from 9 to 16, and bit 6 the
    // last Load argument below. For 74 that is product 2, version 10 and false.
    version.primary.MajorVersion = 9 + data[0] / 8 % 8;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    for (const int kind : {0, 2, 3, 4, 5, 6, 7, 8, 9, 12, 14, 15, 16})
    {
        // A new Offline per kind puts the replay back at byte 0. The list is declared after it and
        // so is released while session and stream still exist.
        Offline offline(version, bytes, length);
        IMVDBPtr<CODBCObjectList> list;
        list.Attach(CreateObjectWithBodyList(offline.session.Get(), kind));
        if (list && list->Load("", "S", "%", (data[0] & 0x40) == 0) == 0)
            Drain(list.Get());
    }
    for (const int kind : {2, 6, 7})
    {
        Offline offline(version, bytes, length);
        IMVDBPtr<CODBCObjectList> list;
        // The kind is a template argument and must be known at compile time, hence a branch for
        // each.
        if (kind == 2)
            list = new CODBCObjectDependenciesListT<2, CODBCViewInfo>(offline.session.Get());
        else if (kind == 6)
            list = new CODBCObjectDependenciesListT<6, CODBCStoredProcedureInfo>(offline.session.Get());
        else
            list = new CODBCObjectDependenciesListT<7, CODBCFunctionInfo>(offline.session.Get());
        if (list->Load("S", "V") == 0)
            Drain(list.Get());
    }
    for (const int kind : {17, 18, 19, 21, 22, 24, 25, 26, 32})
    {
        Offline offline(version, bytes, length);
        IMVDBPtr<IMVDBObjectInfo> object;
        if (offline.session->create_new_object(object.GetAddressOf(), 0) != 0 || !object)
            continue;
        object->set_Schema("S");
        object->set_Name("T");
        IMVDBPtr<IMVDBTableInfo> table;
        // The result is not looked at; the null test on table below decides whether the parts can
        // be asked for.
        object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf());
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> parts;
        if (table && table->get_Objects(kind, parts.GetAddressOf()) == 0 && parts)
            DrainUnknown(parts.Get());
    }
    {
        // The answer is of no interest here or in the next block; the calls just have to survive
        // the bytes.
        Offline offline(version, bytes, length);
        std::string result;
        offline.session->ExecuteDatabaseQuery("select 1", result);
    }
    {
        Offline offline(version, bytes, length);
        offline.session->GetTableRowCount("T");
    }
    {
        Offline offline(version, bytes, length);
        IMVDBPtr<IMVDBListT<IMVDBDataTypeInfo>> types;
        // Looped in place because the items are IMVDBDataTypeInfo, which neither drain helper
        // takes; the cap is the same.
        if (offline.session->get_DataTypes(types.GetAddressOf()) == 0 && types)
            for (int i = 0; i < 4096; ++i)
            {
                IMVDBPtr<IMVDBDataTypeInfo> type;
                if (types->get_Next(type.GetAddressOf()) != 0)
                    break;
            }
    }
    return 0;
}
