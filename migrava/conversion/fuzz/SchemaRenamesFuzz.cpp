// Any bytes as a PostgreSQL statement whose schema names are moved: with no schema to move the text
// comes back byte for byte, and moving one must not fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SchemaRenames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (RenameSchemasInPgText(input, [](const std::string&) { return std::string(); }) != input)
        std::abort();
    RenameSchemasInPgText(
        input, [](const std::string& schema)
        { return schema == "shop" || schema == "S" ? std::string("\"Sales\"") : std::string(); });
    return 0;
}
