// Any bytes as the MSysQueries rows of one stored query: one row a line, its attribute and flag
// in the first two bytes, then name 1, name 2, expression and order key separated by 0x1F. The
// rebuilt text, fields and parameters must come out without a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AccessQueryText.h"

namespace
{

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool Lookup(const std::string& name, std::vector<AccessField>& fields, int depth)
{
    if (depth > 3 || name.empty())
        return false;
    fields = {{name, static_cast<int>(name.size() % 21)}, {"a", 4}, {"*", 0}};
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<AccessQueryRow> rows;
    for (const std::string& line : Split(input, '\n'))
    {
        if (line.size() < 2)
            continue;
        AccessQueryRow row;
        row.attribute = static_cast<unsigned char>(line[0]) % 13;
        row.flag = static_cast<signed char>(line[1]);
        const std::vector<std::string> parts = Split(line.substr(2), '\x1f');
        row.name1 = parts[0];
        row.name2 = parts.size() > 1 ? parts[1] : std::string();
        row.expression = parts.size() > 2 ? parts[2] : std::string();
        row.order = parts.size() > 3 ? parts[3] : std::string();
        rows.push_back(row);
    }
    const AccessQueryDef def =
        BuildAccessQuery(rows, [](const std::string& name, std::vector<AccessField>& fields)
                         { return Lookup(name, fields, 0); });
    for (const AccessField& field : def.fields)
        AccessQuoteName(field.name);
    BuildAccessQuery(rows, AccessFieldLookup());
    return 0;
}
