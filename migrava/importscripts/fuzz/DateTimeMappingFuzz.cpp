// Fuzz target: any mapping file through the date and time column rewrite. The input is the table
// name, a line end, the control text, an empty line and the mapping file. Nothing may crash, and
// without a usable record the control text comes back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DateTimeConcat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t line = text.find('\n');
    const std::string table = text.substr(0, line);
    const size_t gap = line == std::string::npos ? std::string::npos : text.find("\n\n", line + 1);
    const std::string control =
        line == std::string::npos ? std::string() : text.substr(line + 1, gap - line - 1);
    std::string mapping = gap == std::string::npos ? std::string() : text.substr(gap + 2);
    FILE* file = fmemopen(mapping.empty() ? nullptr : &mapping[0], mapping.size(), "r");
    const std::string result = ApplyDateTimeConcatMapping(control, file, "fuzz", table);
    if (file != nullptr)
        std::fclose(file);
    if (mapping.find_first_not_of(" \t\r\n\v\f") == std::string::npos && result != control)
        std::abort();
    return 0;
}
