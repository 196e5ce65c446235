// Value tables of the options schema and its symbolic defaults: static, read-only data that
// option records point into.
#pragma once

#include <string>

// One allowed value of a choice option: its number, the word written in INI files and the
// wizard's label.
struct OptionValue
{
    int Number;
    const char* Value;
    const char* Display;
};

// The entry count of the named table (0 for an unknown name) and its first entry (null then).
int FindValueTable(const char* name, const OptionValue** table);
// True and the number as decimal text when name is a symbolic default; exact comparison.
bool ResolveSymbolicDefault(const char* name, std::string& text);
