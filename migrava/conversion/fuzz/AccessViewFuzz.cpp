// Any bytes as an Access stored query's view statement through the rewrite for PostgreSQL: it
// either converts or names a reason, never both, and the rewrite must not fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AccessViewText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const AccessViewConversion result =
        ConvertAccessView(input, [](const std::string& name) { return "\"" + name + "\""; });
    if (!result.reason.empty() && !result.text.empty())
        std::abort();
    return 0;
}
