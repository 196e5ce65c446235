// The copy-out contract of text getters across module boundaries.
#include "MVDBErrorInfo.h"

#include <cstring>

// Reports the full length before the buffer is checked, so a null buffer still gets it. Text "abc"
// fits size 4 whole; size 3 gives "ab" and length 2.
int CopyStringOut(const std::string& text, char* buffer, unsigned size, unsigned* length)
{
    if (length == nullptr)
        return -1;
    *length = static_cast<unsigned>(text.size());
    if (size == 0)
        return 0;
    if (buffer == nullptr)
        return -1;
    if (text.size() < size)
    {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return 0;
    }
    std::memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = '\0';
    *length = size - 1;
    return 0;
}
