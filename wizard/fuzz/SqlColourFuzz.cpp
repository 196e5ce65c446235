// Object bodies through the viewers' RTF: written, coloured with spans taken from the input, and
// read back, the text must come back whole and nothing may read outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RtfText.h"
#include "SqlColoring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first line holds spans as the parser writes them, the rest is the body.
    const size_t split = input.find('\x01');
    const std::string serial = split == std::string::npos ? std::string() : input.substr(0, split);
    const std::string body = split == std::string::npos ? input : input.substr(split + 1);
    std::string text;
    for (const char c : body)
        if (c != '\r')
            text += c;
    const std::string rtf = PlainTextToRtf(text);
    std::string coloured;
    if (ColourRtf(rtf, ToRtfOffsets(text, ReadColourSpans(serial)), coloured) != 0)
        std::abort();
    std::string shown;
    for (const RtfRun& run : ReadRtf(coloured).Runs)
        shown += run.Text;
    if (shown != text)
        std::abort();
    ReadRtf(input);
    RemoveColouring(input);
    return 0;
}
