// Fuzz target: the byte statistics of the encoding guess. The counts never exceed the halves of
// the sample, and well-formed UTF-8 holding a multi-byte character always reads as UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ByteStatistics.h"
#include "MVEUtf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t even = 0;
    size_t odd = 0;
    countControlBytes(data, size, even, odd);
    if (even > (size + 1) / 2 || odd > size / 2)
        std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool multiByte = false;
    for (unsigned char c : text)
        multiByte = multiByte || c >= 0x80;
    if (multiByte && IsWellFormedUtf8(text) && !isValidUtf8(data, size))
        std::abort();
    return 0;
}
