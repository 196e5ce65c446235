// The session's object cache: lists kept by what was asked (kind, catalog, schema, name pattern),
// the registry that tells row readers which tables' rows to keep, identifier targets and types,
// and an object list view over a cached list.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CMVDBUnknownList.h"
#include "IMVDBObjectInfo.h"

// What the table readers of one session remember: the kinds read for all tables at once and the
// tables such a read covered, and the kinds the product has no query for (300).
struct CTableReadState
{
    std::set<int32_t> precached;
    std::map<int32_t, std::set<std::string>> covered;
    std::map<int32_t, int> notSupported;
    // Per kind read for all tables: the tables listed when it ran (keys of GetTableKeys).
    std::map<int32_t, std::set<std::string>> listed;
};

class CSessionObjectCache
{
public:
    // first|second|kind|third; upper-cased when the quoted-identifier case is 4 (mixed).
    static std::string MakeKey(int32_t quotedCase, int32_t kind, const std::string& first,
                               const std::string& second, const std::string& third);

    int AddObjectsToCache(int32_t quotedCase, int32_t kind, const char* first, const char* second,
                          const char* third, IMVDBListT<IMVDBUnknown>* list);
    // 0 with the cached list reset to its start; 100 when absent or bypassed (flag 16); -4 null out.
    int FindCachedObjects(int32_t quotedCase, int32_t kind, const char* first, const char* second,
                          const char* third, IMVDBListT<IMVDBUnknown>** list, int32_t flags);
    // Forgets one cached list: 0, or 100 when it was not cached.
    int DropCachedObjects(int32_t quotedCase, int32_t kind, const char* first, const char* second,
                          const char* third);
    // Rows of tables are always kept; other rows when a table list of that catalog, schema and name was
    // cached.
    bool NeedToCache(int32_t kind, const char* catalog, const char* schema, const char* table) const;
    int AddIdentifierTarget(int32_t quotedCase, int32_t kind, const char* first, const char* schema,
                            const char* name, const char* fourth, const char* target);
    int GetIdentifierTarget(int32_t quotedCase, int32_t kind, const char* first, const char* schema,
                            const char* name, const char* fourth, std::string& target) const;
    // upperCase: the product compares type names without case (Sybase).
    int AddIdentifierType(const char* name, const char* type, bool upperCase);
    int GetIdentifierType(const char* name, std::string& type, bool upperCase) const;
    // Releases every cached list.
    void Clear();
    size_t GetListCount() const { return m_lists.size(); }
    // The keys (MakeKey with case 4 and kind 0) of every table list cached so far.
    const std::set<std::string>& GetTableKeys() const { return m_tableKeys; }
    // Catalog, schema and name of every table list cached so far, in the order of caching.
    const std::vector<std::array<std::string, 3>>& GetTableNames() const { return m_tableNames; }

private:
    std::map<std::string, IMVDBPtr<IMVDBListT<IMVDBUnknown>>> m_lists;
    std::map<std::string, int32_t> m_listRegistry;
    std::set<std::string> m_tableKeys;
    std::vector<std::array<std::string, 3>> m_tableNames;
    std::map<std::string, std::string> m_targets;
    std::map<std::string, int32_t> m_targetRegistry;
    std::map<std::string, std::string> m_types;
};

// An object list that reads the items of a cached list.
class CCachedObjectList : public CMVDBListT<IMVDBObjectInfo>
{
public:
    explicit CCachedObjectList(IMVDBListT<IMVDBUnknown>* items) : m_items(items) {}
    int get_Next(IMVDBObjectInfo** item) override;
    int Reset() override { return m_items->Reset(); }
    int get_Length(int* count) override { return m_items->get_Length(count); }

private:
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> m_items;
};

// A list of items of interface I over a cached list.
template <class I> class CCachedItemList : public CMVDBListT<I>
{
public:
    explicit CCachedItemList(IMVDBListT<IMVDBUnknown>* items) : m_items(items) {}
    int get_Next(I** item) override
    {
        if (item == nullptr)
            return -4;
        *item = nullptr;
        IMVDBPtr<IMVDBUnknown> next;
        const int result = m_items->get_Next(next.GetAddressOf());
        if (result != 0 || !next)
            return result;
        return next->QueryInterface(I::GetIDI(), reinterpret_cast<void**>(item));
    }
    int Reset() override { return m_items->Reset(); }
    int get_Length(int* count) override { return m_items->get_Length(count); }

private:
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> m_items;
};
