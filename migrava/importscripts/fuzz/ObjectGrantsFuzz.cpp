// Fuzz target: any answer text through the reading of the grants on objects. Nothing may crash;
// every grant read has its kind, a statement of one line, and reads back the same once encoded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ObjectGrants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string again;
    for (const ObjectGrant& grant : ParseObjectGrants(text))
    {
        if ((grant.kind != 'r' && grant.kind != 'f') || grant.statement.empty() ||
            grant.statement.find_first_of("\r\n") != std::string::npos)
            std::abort();
        const std::string row =
            std::string(1, grant.kind) + "\t" + grant.schema + "\t" + grant.name + "\t" + grant.statement;
        for (const unsigned char c : row)
        {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", c);
            again += hex;
        }
        again += " ";
    }
    const auto first = ParseObjectGrants(text);
    const auto second = ParseObjectGrants(again);
    if (first.size() != second.size())
        std::abort();
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i].schema != second[i].schema || first[i].name != second[i].name ||
            first[i].statement != second[i].statement)
            std::abort();
    return 0;
}
