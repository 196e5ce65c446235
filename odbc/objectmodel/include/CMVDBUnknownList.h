// The generic list base and the simple in-memory list of components that every metadata list
// keeps its items in and that the database info hands out.
#pragma once

#include <set>
#include <vector>

#include "IMVDBList.h"
#include "MVDBMain.h"

// Base of every list of items of interface I: a read counter; the rest belongs to derived lists.
template <class I> class CMVDBListT : public MVDBUnknownT<IMVDBListT<I>>
{
public:
    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        if (MVDBIdEquals(id, MVDBListId<I>::Get()))
        {
            *out = static_cast<IMVDBListT<I>*>(this);
            this->AddRef();
            return 0;
        }
        return MVDBUnknownT<IMVDBListT<I>>::QueryInterface(id, out);
    }

    int get_Length(int*) override { return -3; }
    int Reset() override
    {
        m_readCount = 0;
        return 0;
    }
    int Add(I*) override { return -3; }
    int Clear() override { return -3; }
    int get_Statistics(int* first, int*) override
    {
        if (first == nullptr)
            return -4;
        *first = m_readCount;
        return 0;
    }
    int Load(const char*, const char*, const char*, bool) override { return -3; }
    int Load(const char*, const char*) override { return -3; }
    int SetTemplateNameCheck(bool) override { return -3; }

protected:
    int m_readCount = 0;
};

// Items in insertion order, each held with a reference; an item is kept once.
class CMVDBUnknownList : public CMVDBListT<IMVDBUnknown>
{
public:
    CMVDBUnknownList() = default;

    int get_Length(int* count) override;
    // The next item asked for "IDIMVDBUnknown"; 100 at the end.
    int get_Next(IMVDBUnknown** item) override;
    int Reset() override;
    // Keeps the item unless the same pointer is already a member; always 0.
    int Add(IMVDBUnknown* item) override;
    int Clear() override;
    // Item count and 0.
    int get_Statistics(int* first, int* second) override;

protected:
    ~CMVDBUnknownList() override;

private:
    std::vector<IMVDBPtr<IMVDBUnknown>> m_items;
    std::set<IMVDBUnknown*> m_members;
    size_t m_cursor = 0;
};
