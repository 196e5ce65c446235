// Fuzz target: any script text with marked names through the XML the name translation loads. The
// document must always be well-formed.
#include <libxml/parser.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ObjectConversionText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string xml = BuildMarkedNamesXml(text);
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (doc == nullptr)
        std::abort();
    xmlFreeDoc(doc);
    MakeConversionFailureBlock(text);
    return 0;
}
