// Any bytes as an Informix DECIMAL storage form through its text: the text fits its field and,
// in the width the reader uses, reads back as a number.
#include "CisamDataFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int width = 2 + data[0] % 100;
    CisamDecimal value;
    if (!DecodeCisamDecimal(data + 1, size - 1, value, nullptr) || value.sign < 0)
        return 0;
    for (const int w : {89, width})
    {
        const std::string text = CisamDecimalToText(value, w);
        if (text.size() > static_cast<size_t>(w))
            __builtin_trap();
        if (w == 89)
        {
            char* end = nullptr;
            strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0')
                __builtin_trap();
        }
    }
    return 0;
}
