// An in-memory list of object infos: the objects in the order added, each kept once.
#pragma once

#include <vector>

#include "CMVDBUnknownList.h"
#include "IMVDBObjectInfo.h"

// Holds object infos in a vector and hands them out through one shared read cursor, which Reset
// and Clear set back to the start. Calls answer 0 on success and -4 for a null argument.
class CObjectInfoList : public CMVDBListT<IMVDBObjectInfo>
{
public:
    int get_Length(int* count) override
    {
        if (count == nullptr)
            return -4;
        *count = static_cast<int>(m_items.size());
        return 0;
    }
    // Answers 100 at the end with a null item. An item handed out carries an added reference,
    // which the caller has to release.
    int get_Next(IMVDBObjectInfo** item) override
    {
        if (item == nullptr)
            return -4;
        *item = nullptr;
        if (m_cursor >= m_items.size())
            return 100;
        *item = m_items[m_cursor++].Get();
        (*item)->AddRef();
        ++m_readCount;
        return 0;
    }
    int Reset() override
    {
        m_cursor = 0;
        m_readCount = 0;
        return 0;
    }
    int Add(IMVDBObjectInfo* item) override
    {
        if (item == nullptr)
            return -4;
        // Sameness is pointer identity; a repeated object still answers 0.
        for (const auto& held : m_items)
            if (held.Get() == item)
                return 0;
        m_items.emplace_back(item);
        return 0;
    }
    int Clear() override
    {
        m_items.clear();
        m_cursor = 0;
        return 0;
    }

private:
    std::vector<IMVDBPtr<IMVDBObjectInfo>> m_items;
    size_t m_cursor = 0;
};
