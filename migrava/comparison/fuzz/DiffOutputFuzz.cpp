// Fuzz target: any diff output through the line-number reader, and any script text through the
// comparison's normalisation. Nothing may crash, and every line number read is positive.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DiffObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DiffObj entry(nullptr, nullptr, nullptr);
    entry.ParseDiffOutput(text);
    for (const std::set<int>* lines : {&entry.GetFirstLines(), &entry.GetSecondLines()})
        if (!lines->empty() && *lines->begin() < 0)
            std::abort();
    // The first line names the schema to replace and its replacement.
    const size_t end = text.find('\n');
    const std::string head = text.substr(0, end == std::string::npos ? 0 : end);
    const size_t blank = head.find(' ');
    PatchDiffString(text, head.substr(0, blank), blank == std::string::npos ? "" : head.substr(blank + 1));
    return 0;
}
