// The wizard's option store: per option id the schema record (name, section, type, valid values)
// and the current value as text; BOOL and UINT values are positions in their valid-values table.
#pragma once

#include <string>
#include <vector>

#include "XMLOptionReader.h"

class CWzdOptionStore
{
public:
    // The process-wide store, filled from the schema on first use.
    static CWzdOptionStore& Instance();

    // Back to the schema defaults.
    void Reset();
    // The record of an id; an id outside 0..512 answers an empty text record.
    const OptionRecord& Record(int id) const;
    bool IsText(int id) const { return Record(id).Type == OPTION_TYPE_TEXT; }
    std::string GetText(int id) const;
    void SetText(int id, const std::string& text);

private:
    CWzdOptionStore();

    struct Entry
    {
        OptionRecord Record;
        std::string Value;
    };
    std::vector<Entry> m_entries;
};

// The position of the valid-values entry whose number is the text's number; the text itself when
// the record has no table or no entry matches.
std::string ValueNumberToPosition(const OptionRecord& record, const std::string& number);
