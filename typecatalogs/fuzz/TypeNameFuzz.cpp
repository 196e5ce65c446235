// Fuzz target of the type-name texts a driver reports: the type-name key, the complete type text
// of several products and a pattern filled with the numbers that follow the name.
#include "TypeMapping.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    int32_t numbers[3];
    std::memcpy(numbers, data, sizeof numbers);
    const std::string text(reinterpret_cast<const char*>(data) + 12, size - 12);
    const size_t bar = text.find('|');
    const std::string name = text.substr(0, bar);
    const std::string pattern = bar == std::string::npos ? std::string("LENGTH") : text.substr(bar + 1);
    std::string params;
    ExtractTypeParams(name, params);
    for (const int32_t dbms : {0, 1, 3, 4, 7, 10, 30, 36})
    {
        DB_VERSION_INFO key;
        key.primary.DbmsType = dbms;
        key.primary.SubType = dbms == 3 ? 1 : -1;
        GetCompleteTypeName(key, name, numbers[0], numbers[1], numbers[2], numbers[0] & 127);
        CompleteTargetTypeName(key, name, numbers[0], numbers[2], numbers[1], numbers[1] & 127);
        FormatTypeWithParams(key, name, numbers[0], numbers[1], numbers[2], numbers[1], numbers[1],
                             numbers[2], numbers[0], pattern);
    }
    return 0;
}
