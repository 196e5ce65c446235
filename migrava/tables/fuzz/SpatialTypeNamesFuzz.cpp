// Fuzz target: table DDL through the spatial type qualifier. Nothing may crash, the text only
// grows, and qualifying the result again changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SpatialTypeNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string once = QualifySpatialTypeNames(text);
    if (once.size() < text.size() || QualifySpatialTypeNames(once) != once)
        std::abort();
    return 0;
}
