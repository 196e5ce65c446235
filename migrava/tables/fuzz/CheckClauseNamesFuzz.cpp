// Fuzz target: a check constraint's clause through the scanner that finds the names it refers to.
// The input's first line is the column name, the second a name to look for, the rest the clause.
// Nothing may crash, and a clause naming the sought name bare is always found.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "CheckClauseNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string column, sought, clause, line;
    std::getline(in, column);
    std::getline(in, sought);
    while (std::getline(in, line))
        clause += line + "\n";
    std::set<std::string> names{sought};
    CheckNamesAnyOf(column, clause, names);
    // "X" alone between blanks is a name wherever the clause leaves off.
    if (!CheckNamesAnyOf("", clause + "\n X ", {"X"}) && clause.find('\'') == std::string::npos &&
        clause.find('"') == std::string::npos && clause.find('`') == std::string::npos &&
        clause.find('[') == std::string::npos)
        std::abort();
    return 0;
}
