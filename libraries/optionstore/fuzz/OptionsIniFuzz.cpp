// Fuzz target: any INI text through the option store and the options XML. Nothing may crash and
// the options XML must always be well-formed.
#include <libxml/parser.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "OptionRecordList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/mv_options_fuzz_" + std::to_string(getpid()) + ".ini";
    // The schema is read once; each input starts from its records.
    static const std::vector<OptionRecord> schema = []()
    {
        OptionRecordList::Clear();
        XMLOptionReader().ReadOptions(7);
        return OptionRecordList::Records();
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    OptionRecordList::Records() = schema;
    OptionRecordList::LoadIni(path, size > 0 ? data[0] % 90 : 7);
    CXMLOptionsBuilder::Build(nullptr);
    const std::string& xml = CXMLOptionsBuilder::get_Xml();
    xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "options.xml", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr)
        std::abort();
    xmlFreeDoc(document);
    return 0;
}
