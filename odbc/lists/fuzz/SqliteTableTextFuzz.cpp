// Fuzz target: SQLite CREATE TABLE texts through the reader of their checks. Nothing may crash,
// every clause is a piece of the text, and the named checks have names of their own.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "SqliteTableText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const SqliteCheckConstraint& check : SqliteCheckConstraints(text))
        if (text.find(check.clause) == std::string::npos)
            std::abort();
    std::set<std::string> names;
    for (const SqliteCheckConstraint& check : SqliteNamedCheckConstraints("t", text))
        if (check.name.empty() || !names.insert(check.name).second)
            std::abort();
    return 0;
}
