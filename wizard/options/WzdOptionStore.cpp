// The wizard's option store over the options schema records found by option id.
#include "WzdOptionStore.h"

#include <cstdlib>

#include "IOptionExchange.h"
#include "OptionRecordList.h"

std::string ValueNumberToPosition(const OptionRecord& record, const std::string& number)
{
    if (record.Type == OPTION_TYPE_TEXT || record.ValueTable == nullptr || number.empty())
        return number;
    const int value = std::atoi(number.c_str());
    for (int i = 0; i < record.ValueCount; ++i)
        if (record.ValueTable[i].Number == value)
            return std::to_string(i);
    return number;
}

CWzdOptionStore& CWzdOptionStore::Instance()
{
    static CWzdOptionStore store;
    return store;
}

CWzdOptionStore::CWzdOptionStore()
{
    Reset();
}

void CWzdOptionStore::Reset()
{
    LoadDefaultOptions();
    m_entries.assign(kWzdLastOptionId + 1, Entry());
    for (int id = kWzdFirstOptionId; id <= kWzdLastOptionId; ++id)
    {
        Entry& entry = m_entries[id];
        if (const OptionRecord* record = OptionRecordList::FindById(id))
        {
            entry.Record = *record;
            // A BOOL option without a table of its own reads and writes "No" and "Yes".
            if (record->Type == OPTION_TYPE_BOOL && record->ValueTable == nullptr)
                entry.Record.ValueCount = FindValueTable("g_CheckValidValues", &entry.Record.ValueTable);
            entry.Value = ValueNumberToPosition(*record, record->Default);
            continue;
        }
        // No schema record: the id's own name and section with an empty text.
        entry.Record.IniSection = GetOptionSectionName(id);
        entry.Record.KeyName = GetOptionKeyName(id);
    }
}

const OptionRecord& CWzdOptionStore::Record(int id) const
{
    static const OptionRecord none;
    if (id < kWzdFirstOptionId || id > kWzdLastOptionId)
        return none;
    return m_entries[id].Record;
}

std::string CWzdOptionStore::GetText(int id) const
{
    if (id < kWzdFirstOptionId || id > kWzdLastOptionId)
        return std::string();
    return m_entries[id].Value;
}

void CWzdOptionStore::SetText(int id, const std::string& text)
{
    if (id >= kWzdFirstOptionId && id <= kWzdLastOptionId)
        m_entries[id].Value = text;
}
