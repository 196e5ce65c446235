// Names a check constraint's text refers to, for leaving out checks over dropped columns.
#pragma once

#include <set>
#include <string>

// True when a check constraint's column, or a name in its clause outside string literals (quotes
// removed), is one of the given upper-cased names.
bool CheckNamesAnyOf(const std::string& columnName, const std::string& clause,
                     const std::set<std::string>& upperNames);
