// Fuzz target: any bytes as a cached-table script, prepared and run over a small fixed cache.
// A script may fail to prepare or to run; nothing may crash, hang or leak.
#include <cstdint>
#include <string>

#include "ScriptParser.h"

namespace
{
CachedSystemTable Table(const std::string& name, std::vector<std::string> columns,
                        std::vector<std::vector<std::string>> rows, const std::vector<std::string>& keys)
{
    CachedSystemTable table;
    table.name = name;
    table.columnNames = std::move(columns);
    table.rows = std::move(rows);
    table.BuildIndexes(keys);
    return table;
}

const CachedSystemTables& Cache()
{
    static const CachedSystemTables cache = []
    {
        CachedSystemTables tables;
        tables["t"] = Table(
            "t", {"A", "B", "C"},
            {{"1", "x", "NULL"}, {"2", "y", ""}, {"10", "\xE9", " a\r\n"}, {"-3", "NULL", "08"}}, {"A", "B"});
        tables["u"] = Table("u", {"X", "Y"}, {{"1", "2147483647"}, {"x", "-2147483648"}}, {"x"});
        tables["sysobjects"] =
            Table("sysobjects", {"ID", "NAME", "UID", "TYPE"},
                  {{"100", "orders", "1", "U "}, {"101", "ck", "1", "C "}, {"102", "pk", "1", "K"}},
                  {"id", "name"});
        tables["sysusers"] = Table("sysusers", {"NAME", "UID"}, {{"dbo", "1"}}, {"name"});
        return tables;
    }();
    return cache;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string script(reinterpret_cast<const char*>(data), size);
    // Nested loops multiply their rows without bound: more than eight loops could run for ages
    // over even these small tables, so such inputs are only prepared.
    size_t loops = 0;
    for (size_t at = script.find("foreach"); at != std::string::npos; at = script.find("foreach", at + 1))
        ++loops;
    CachedSystemTables cache = Cache();
    CScriptParser parser;
    if (parser.Prepare(script, &cache) && loops <= 8)
    {
        CachedSystemTable result;
        parser.Execute(&result);
    }
    return 0;
}
