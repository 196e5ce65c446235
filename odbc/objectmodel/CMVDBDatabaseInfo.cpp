// The standalone database info and the small classes of the container: the item list, the
// column info that keeps its owner.
#include "CMVDBDatabaseInfo.h"

CMVDBDatabaseInfo::CMVDBDatabaseInfo(const DB_VERSION_INFO& version)
{
    MV_PROFILE_SCOPE("CMVDBDatabaseInfo::CMVDBDatabaseInfo");
    SetDbmsType(version);
}

CMVDBDatabaseInfo::CMVDBDatabaseInfo(int dbmsId, int subType, int majorVersion, int minorVersion)
{
    MV_PROFILE_SCOPE("CMVDBDatabaseInfo::CMVDBDatabaseInfo");
    SetDbmsType(dbmsId, subType, majorVersion, minorVersion);
}

int CMVDBDatabaseInfo::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    // Both ids yield the same IMVDBDatabaseInfo2 pointer, and AddRef gives the caller a reference
    // of its own. Other ids are left to the base class, with *out already null.
    if (MVDBIdEquals(id, IMVDBDatabaseInfo::GetIDI()) || MVDBIdEquals(id, IMVDBDatabaseInfo2::GetIDI()))
    {
        *out = static_cast<IMVDBDatabaseInfo2*>(this);
        AddRef();
        return 0;
    }
    return CDatabaseInfoT::QueryInterface(id, out);
}

void CMVDBDatabaseInfo::SetDbmsType(const DB_VERSION_INFO& version)
{
    MV_PROFILE_SCOPE("CMVDBDatabaseInfo::SetDbmsType");
    m_version = version;
}

void CMVDBDatabaseInfo::SetDbmsType(int dbmsId, int subType, int majorVersion, int minorVersion)
{
    MV_PROFILE_SCOPE("CMVDBDatabaseInfo::SetDbmsType");
    // Only the primary descriptor is filled. The secondary is reset so that one from an earlier
    // call does not survive beside the new primary.
    m_version.primary = DbmsDescriptor{dbmsId, subType, majorVersion, minorVersion, -1, -1};
    m_version.secondary = DbmsDescriptor();
}

int CMVDBDatabaseInfo::get_DbmsVersion(DB_VERSION_INFO* version)
{
    MV_PROFILE_SCOPE("CMVDBDatabaseInfo::get_DbmsVersion");
    if (version == nullptr)
        return -4;
    *version = m_version;
    return 0;
}

// Reports an empty name as success: the length becomes 0 and the buffer is not touched, so callers
// must go by the length and not read the buffer.
int CMVDBDatabaseInfo::GetDatabaseName(char*, unsigned, unsigned* length)
{
    MV_PROFILE_SCOPE("CMVDBDatabaseInfo::GetDatabaseName");
    if (length == nullptr)
        return -1;
    *length = 0;
    return 0;
}

int CMVDBDatabaseInfo::GetDbmsName(char*, unsigned, unsigned* length)
{
    MV_PROFILE_SCOPE("CMVDBDatabaseInfo::GetDbmsName");
    if (length == nullptr)
        return -1;
    *length = 0;
    return 0;
}

// Returns the new object's ObjectID, or -1 when no object could be created. A null kind name is
// handled as an empty one, both for the type lookup and for "XMLName".
int CMVDBDatabaseInfo::CreateObject(const char* kindName, const char* schema, const char* name, int32_t flags)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    if (create_new_object(object.GetAddressOf(),
                          MVDBIdentifierStringToType(kindName != nullptr ? kindName : "")) != 0)
        return -1;
    object->set_Schema(schema);
    object->set_Name(name);
    const std::string xmlName = kindName != nullptr ? kindName : "";
    ::SetOption<std::string>(object.Get(), "XMLName", &xmlName);
    if ((flags & 1) != 0)
    {
        const int createdInTranslator = 1;
        ::SetOption<int>(object.Get(), "TargetObjectCreatedInTranslator", &createdInTranslator);
    }
    int id = 0;
    ::GetOption<int>(object.Get(), "ObjectID", &id);
    return id;
}

int CMVDBDatabaseInfo::GetInputStream(std::istream** stream)
{
    if (stream != nullptr)
        *stream = nullptr;
    return 0;
}

int CMVDBDatabaseInfo::GetOutputStream(std::ostream** stream)
{
    if (stream != nullptr)
        *stream = nullptr;
    return 0;
}

// The link must exist before it is bound: binding stores the owner in it and, if the owner is a
// CDatabaseInfoLinks, registers it there, so that ReleaseLinks can null the pointer later.
CColumnInfoBase::CColumnInfoBase(IMVDBDatabaseInfo2* owner) : m_owner(std::make_shared<CDatabaseInfoLink>())
{
    BindDatabaseInfoLink(m_owner, owner);
}

CMVDBUnknownList::~CMVDBUnknownList() = default;

int CMVDBUnknownList::get_Length(int* count)
{
    if (count == nullptr)
        return -4;
    *count = static_cast<int>(m_items.size());
    return 0;
}

int CMVDBUnknownList::get_Next(IMVDBUnknown** item)
{
    if (item == nullptr)
        return -4;
    *item = nullptr;
    // Reading past the end does not rewind: 100 comes back until Reset or Clear, or until Add
    // appends an item, which is then read next.
    if (m_readCount == 0)
        m_cursor = 0;
    if (m_cursor >= m_items.size())
        return 100;
    IMVDBUnknown* next = m_items[m_cursor++].Get();
    ++m_readCount;
    return next->QueryInterface(IMVDBUnknown::GetIDI(), reinterpret_cast<void**>(item));
}

int CMVDBUnknownList::Reset()
{
    m_cursor = 0;
    m_readCount = 0;
    return 0;
}

int CMVDBUnknownList::Add(IMVDBUnknown* item)
{
    // Null and duplicate items are ignored but still answer 0, so the result does not tell whether
    // the list grew. Duplicates are recognised by pointer.
    if (item == nullptr || !m_members.insert(item).second)
        return 0;
    m_items.emplace_back(item);
    return 0;
}

int CMVDBUnknownList::Clear()
{
    m_members.clear();
    // The items move to a local that is destroyed on return, so their references are released only
    // after the list is empty and its cursor reset.
    auto items = std::move(m_items);
    m_items.clear();
    m_cursor = 0;
    m_readCount = 0;
    return 0;
}

int CMVDBUnknownList::get_Statistics(int* first, int* second)
{
    if (first == nullptr || second == nullptr)
        return -4;
    *first = static_cast<int>(m_items.size());
    *second = 0;
    return 0;
}
