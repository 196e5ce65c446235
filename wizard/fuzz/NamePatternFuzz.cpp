// Fuzz target: a filter pattern and an object name (split at the first NUL byte) matched as the
// objects list filters. Nothing may crash; a plain pattern always matches itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "NamePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string pattern = input.substr(0, split);
    const std::string name = split == std::string::npos ? pattern : input.substr(split + 1);
    MatchNamePattern(pattern, name);
    NamePatternRegex(pattern);
    if (pattern.find_first_of("*?[") == std::string::npos && !MatchNamePattern(pattern, pattern))
        std::abort();
    return 0;
}
