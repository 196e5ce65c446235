// The options schema reader over an arbitrary document: parse, walk the Option elements into
// records and convert their defaults; the reading of a schema's text gives the walk's records.
#include "FuzzSupport.h"
#include "XMLOptionReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// Compares the lists position by position, so the same records in another order count as
// different.
bool SameRecords(const std::vector<OptionRecord>& a, const std::vector<OptionRecord>& b)
{
    // Equal sizes keep b[i] within range in the loop below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Type != b[i].Type || a[i].IniDataType != b[i].IniDataType ||
            a[i].CommandLineName != b[i].CommandLineName || a[i].KeyName != b[i].KeyName ||
            a[i].WizardName != b[i].WizardName || a[i].IniSection != b[i].IniSection ||
            a[i].ValueTable != b[i].ValueTable || a[i].ValueCount != b[i].ValueCount ||
            a[i].Default != b[i].Default || a[i].Applies != b[i].Applies || a[i].Extra != b[i].Extra)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = fuzz::ParseXml("<a/>", nullptr); // silences libxml2's messages
    (void)quiet;
    // The list outlives a call, and a record left from an earlier input would count as one of this
    // walk's.
    GetOptionRecordList().clear();
    {
        // The reader's scope ends before the checks, so they run on records that must stand
        // without it.
        XMLOptionReader reader;
        reader.LoadFromMemory(reinterpret_cast<const char*>(data), static_cast<int>(size));
        reader.SetElementHandler("Option", &XMLOptionReader::GetOption, &reader);
        reader.Process();
    }
    for (const OptionRecord& record : GetOptionRecordList())
    {
        // A count of 0 passes with or without a table; a count of 3 with a null table fails.
        if (record.ValueCount < 0 || (record.ValueCount > 0 && record.ValueTable == nullptr))
            fuzz::Fail("options_xml_fuzzer", "a record's value table does not match its count");
        (void)ParseOptionDefault(record.Default, OPTION_TYPE_CHOICE);
    }
    // A copy, not a reference: the next line empties the list so that ReadSchema's records can be
    // compared alone.
    const std::vector<OptionRecord> walked = GetOptionRecordList();
    GetOptionRecordList().clear();
    // A fresh reader takes no state from the walk; the explicit size keeps NUL bytes in the text.
    XMLOptionReader().ReadSchema(std::string(reinterpret_cast<const char*>(data), size));
    if (!SameRecords(walked, GetOptionRecordList()))
        fuzz::Fail("options_xml_fuzzer", "the schema text's reading differs from the walk's records");
    GetOptionRecordList().clear();
    return 0;
}
