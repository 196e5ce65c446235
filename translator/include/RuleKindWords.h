// The object kinds rules name in their own words ("Table", "StoredProcedure", "File Script" ...).
#pragma once

#include <string>

// The kind of a rule word; false (kind unchanged) for a word that is not one.
bool RuleKindWord(const std::string& word, int& kind);
// The rule word's kind, else the general kind name's (MVDBIdentifierStringToType).
int RuleObjectKind(const std::string& word);
