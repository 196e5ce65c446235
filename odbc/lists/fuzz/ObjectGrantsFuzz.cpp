// Fuzz target: any answer text through the reading of the grants on objects. Nothing may crash;
// every grant read has its kind, a statement of one line, a column grant a place for its column,
// and reads back the same once encoded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ObjectGrants.h"

namespace
{

std::string Hex(const std::string& text)
{
    std::string hex;
    for (const unsigned char c : text)
    {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", c);
        hex += pair;
    }
    return hex;
}

// A statement "DO $tag$...$tag$" whose body holds no end of its own before its last characters.
bool Dollars(const std::string& statement, const std::string& tag)
{
    if (statement.compare(0, 4 + tag.size(), "DO $" + tag) != 0)
        return false;
    const size_t open = statement.find('$', 4);
    if (open == std::string::npos)
        return false;
    const std::string quote = statement.substr(3, open - 2);
    return statement.size() >= 3 + 2 * quote.size() &&
           statement.find(quote, 3 + quote.size()) == statement.size() - quote.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string again;
    const auto first = ParseObjectGrants(text);
    for (const ObjectGrant& grant : first)
    {
        if (std::string("rfstqu").find(grant.kind) == std::string::npos || grant.before.empty() ||
            grant.object.empty() || grant.Statement().find_first_of("\r\n") != std::string::npos ||
            (grant.kind == 'q' && !Dollars(grant.Statement(), "mv")) ||
            (grant.kind != 'q' && grant.column.empty() &&
             grant.Statement("x") != grant.before + "x" + grant.after) ||
            (grant.kind != 'q' && !grant.column.empty() &&
             grant.Statement("", "c").find("(c)") == std::string::npos))
            std::abort();
        again += Hex(std::string(1, grant.kind)) + ":" + Hex(grant.schema) + ":" + Hex(grant.name) + ":" +
                 Hex(grant.column) + ":" + Hex(grant.before) + ":" + Hex(grant.object) + ":" +
                 Hex(grant.after) + " ";
    }
    const auto second = ParseObjectGrants(again);
    if (first.size() != second.size())
        std::abort();
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i].kind != second[i].kind || first[i].schema != second[i].schema ||
            first[i].name != second[i].name || first[i].Statement() != second[i].Statement())
            std::abort();
    return 0;
}
