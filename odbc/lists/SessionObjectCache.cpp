// The session's object cache.
#include "SessionObjectCache.h"

#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "ObjectKinds.h"

namespace
{
// Remembers, for one session, object lists already loaded plus the targets and types found for
// identifiers, so that a repeated request is answered from memory. A request becomes a single text
// key, and lookups work only when the caller passes the same case rule as when it stored the
// entry. Beside the lists and targets, registries hold the same keys in upper case, whatever the
// rule. Reads return 0 for a hit and mostly 100 for a miss; a null text argument counts as an
// empty one.
std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

// The kind sits between the second and third parts, so ("db", "dbo", "Orders") of kind 0 gives
// "db|dbo|0|Orders". With quotedCase 4 the whole key is folded, and spellings that differ only in
// case share one entry.
std::string CSessionObjectCache::MakeKey(int32_t quotedCase, int32_t kind, const std::string& first,
                                         const std::string& second, const std::string& third)
{
    std::string key = first + "|" + second + "|" + std::to_string(kind) + "|" + third;
    if (quotedCase == 4)
        key = UpperCaseText(key);
    return key;
}

int CSessionObjectCache::AddObjectsToCache(int32_t quotedCase, int32_t kind, const char* first,
                                           const char* second, const char* third,
                                           IMVDBListT<IMVDBUnknown>* list)
{
    MV_PROFILE_SCOPE("CDatabaseSession::AddObjectsToCache");
    int length = 0;
    if (list != nullptr)
        list->get_Length(&length);
    LogTraceF("\n\tObject list (%s, %s, %s) [length %d] added to cache",
              MVDBIdentifierTypeToString(kind).c_str(), Text(second).c_str(), Text(third).c_str(), length);
    // A later list under the same key replaces the earlier one. A null list is stored too, but
    // FindCachedObjects treats that entry as a miss.
    m_lists[MakeKey(quotedCase, kind, Text(first), Text(second), Text(third))] = list;
    m_listRegistry[MakeKey(4, kind, Text(first), Text(second), Text(third))] = 1;
    // The folded key set lets a table into m_tableNames once, in the spelling seen first.
    if (kind == 0 && m_tableKeys.insert(MakeKey(4, 0, Text(first), Text(second), Text(third))).second)
        m_tableNames.push_back({Text(first), Text(second), Text(third)});
    return 0;
}

int CSessionObjectCache::FindCachedObjects(int32_t quotedCase, int32_t kind, const char* first,
                                           const char* second, const char* third,
                                           IMVDBListT<IMVDBUnknown>** list, int32_t flags)
{
    if ((flags & 16) != 0)
        return 100;
    const auto found = m_lists.find(MakeKey(quotedCase, kind, Text(first), Text(second), Text(third)));
    if (found == m_lists.end() || !found->second)
        return 100;
    // The stored list itself is handed out, not a copy, so it is rewound first; otherwise a caller
    // would start where the previous reader stopped.
    const int reset = found->second->Reset();
    if (reset < 0)
        return reset;
    if (list == nullptr)
        return -4;
    *list = found->second.Get();
    (*list)->AddRef();
    return 0;
}

int CSessionObjectCache::DropCachedObjects(int32_t quotedCase, int32_t kind, const char* first,
                                           const char* second, const char* third)
{
    // Only the list goes. Its registry entry stays, so NeedToCache still answers true for that
    // table.
    return m_lists.erase(MakeKey(quotedCase, kind, Text(first), Text(second), Text(third))) != 0 ? 0 : 100;
}

bool CSessionObjectCache::NeedToCache(int32_t kind, const char* catalog, const char* schema,
                                      const char* table) const
{
    MV_PROFILE_SCOPE("CDatabaseSession::NeedToCache");
    if (kind == 0)
        return true;
    // Other kinds are worth caching only for a table whose own list was added at some time.
    return m_listRegistry.count(MakeKey(4, 0, Text(catalog), Text(schema), Text(table))) != 0;
}

int CSessionObjectCache::AddIdentifierTarget(int32_t quotedCase, int32_t kind, const char* first,
                                             const char* schema, const char* name, const char* fourth,
                                             const char* target)
{
    MV_PROFILE_SCOPE("CDatabaseSession::AddIdentifierTarget");
    const std::string qualified = Text(schema) + "." + Text(name);
    const size_t length = Text(first).size() + Text(schema).size() + Text(name).size() + Text(fourth).size() +
                          Text(target).size();
    LogTraceF("\n\tIdentifier target (%s, %s, %s, %s, %s) [length %d, mapsize %d] readed",
              MVDBIdentifierTypeToString(kind).c_str(), Text(first).c_str(), Text(schema).c_str(),
              Text(name).c_str(), Text(fourth).c_str(), static_cast<int>(length),
              static_cast<int>(m_targets.size()));
    // Schema and name are joined into the second key part, as GetIdentifierTarget does; a repeated
    // key takes the newest target.
    m_targets[MakeKey(quotedCase, kind, Text(first), qualified, Text(fourth))] = Text(target);
    m_targetRegistry[MakeKey(4, kind, Text(first), qualified, Text(fourth))] = 1;
    return 0;
}

int CSessionObjectCache::GetIdentifierTarget(int32_t quotedCase, int32_t kind, const char* first,
                                             const char* schema, const char* name, const char* fourth,
                                             std::string& target) const
{
    const auto found =
        m_targets.find(MakeKey(quotedCase, kind, Text(first), Text(schema) + "." + Text(name), Text(fourth)));
    if (found == m_targets.end())
        return -1;
    target = found->second;
    return 0;
}

int CSessionObjectCache::AddIdentifierType(const char* name, const char* type, bool upperCase)
{
    const std::string key = upperCase ? UpperCaseText(Text(name)) : Text(name);
    // Unlike the targets, the first type stays: a second add for the same key changes nothing and
    // returns -1.
    return m_types.emplace(key, Text(type)).second ? 0 : -1;
}

int CSessionObjectCache::GetIdentifierType(const char* name, std::string& type, bool upperCase) const
{
    const auto found = m_types.find(upperCase ? UpperCaseText(Text(name)) : Text(name));
    if (found == m_types.end())
        return 100;
    type = found->second;
    return 0;
}

void CSessionObjectCache::Clear()
{
    // The lists are moved out first, so m_lists is already empty while they are released.
    // Registries, table names, targets and types are kept.
    auto lists = std::move(m_lists);
    m_lists.clear();
    lists.clear();
}

int CCachedObjectList::get_Next(IMVDBObjectInfo** item)
{
    if (item == nullptr)
        return -4;
    *item = nullptr;
    IMVDBPtr<IMVDBUnknown> next;
    const int result = m_items->get_Next(next.GetAddressOf());
    // An end or error code of the inner list passes through unchanged, with the item left null.
    if (result != 0 || !next)
        return result;
    return next->QueryInterface(IMVDBObjectInfo::GetIDI(), reinterpret_cast<void**>(item));
}
