// The splitter of typed option texts. Every item is non-empty without blanks at its ends, starts
// a parameter unless it is the text's start, and the items keep the text's characters in order.
#include "MVECommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    bool first = true;
    for (const std::string& item : SplitParametersLine(text))
    {
        if (item.empty() || item.front() == ' ' || item.back() == ' ' || (!first && item.front() != '/'))
            std::abort();
        const size_t at = text.find(item, from);
        if (at == std::string::npos)
            std::abort();
        from = at + item.size();
        first = false;
        ParameterItemValue(item);
        ParameterItemName(item);
    }
    return 0;
}
