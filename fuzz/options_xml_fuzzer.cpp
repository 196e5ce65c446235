// The options schema reader over an arbitrary document: parse, walk the Option elements into
// records and convert their defaults.
#include "FuzzSupport.h"
#include "XMLOptionReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = fuzz::ParseXml("<a/>", nullptr); // silences libxml2's messages
    (void)quiet;
    GetOptionRecordList().clear();
    XMLOptionReader reader;
    reader.LoadFromMemory(reinterpret_cast<const char*>(data), static_cast<int>(size));
    reader.SetElementHandler("Option", &XMLOptionReader::GetOption, &reader);
    reader.Process();
    for (const OptionRecord& record : GetOptionRecordList())
    {
        if (record.ValueCount < 0 || (record.ValueCount > 0 && record.ValueTable == nullptr))
            fuzz::Fail("options_xml_fuzzer", "a record's value table does not match its count");
        (void)ParseOptionDefault(record.Default, OPTION_TYPE_CHOICE);
    }
    GetOptionRecordList().clear();
    return 0;
}
