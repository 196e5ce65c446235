// Any bytes as a PostgreSQL statement whose schema names are moved: with no schema to move the text
// comes back byte for byte, and moving one must not fault; as a body, each name it holds is told once
// at most a byte, none empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SchemaRenames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto none = [](const std::string&) { return std::string(); };
    if (RenameSchemasInPgText(input, {none, nullptr}) != input)
        std::abort();
    RenameSchemasInPgText(
        input, {[](const std::string& schema)
                { return schema == "shop" || schema == "S" ? std::string("\"Sales\"") : std::string(); },
                [](const std::string& schema, const std::string& name)
                { return schema == "shop" && name == "t" ? std::string("sales.t2") : std::string(); }});
    size_t names = 0;
    VisitPgCodeNames(input,
                     [&](const std::string&, const std::string& name, bool)
                     {
                         if (name.empty())
                             std::abort();
                         ++names;
                     });
    if (names > size)
        std::abort();
    return 0;
}
