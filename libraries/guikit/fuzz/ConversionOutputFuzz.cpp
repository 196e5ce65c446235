// Fuzz target: the migration program's output through the windowed programs' reader. The first byte
// sets a chunk size; the text read in such chunks must read as the whole text read at once.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ConversionOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunk = 1 + data[0] % 64;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    ConversionOutput whole;
    whole.reset("head");
    whole.append(text, length);
    ConversionOutput pieces;
    pieces.reset("head");
    for (size_t at = 0; at < length; at += chunk)
        pieces.append(text + at, std::min(chunk, length - at));
    if (whole.text() != pieces.text() || !(whole.errors() == pieces.errors()))
        std::abort();
    for (const ScriptParseError& error : whole.errors())
    {
        if (error.token.empty() || error.line < 0)
            std::abort();
    }
    return 0;
}
