// Fuzz target: any bytes as the options XML whose passwords the trace hides. The scan must give what
// the two regular expressions it replaced give (compared on texts short enough for them).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MaskPasswords.h"
#include "MaskPasswordsByRegex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string masked = MaskPasswords(text);
    // The regular expressions recurse per character: keep them to short texts.
    if (size > 2048)
        return 0;
    if (masked != MaskPasswordsByRegex(text))
        abort();
    return 0;
}
