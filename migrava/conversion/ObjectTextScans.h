// Scans over texts the run reads or writes: the line ends of an object's file, the user types of
// a script and the class of a C++ header.
#pragma once

#include <cstddef>
#include <string>

// The longest quoted run that is taken for a name: every target's limit lies below it.
constexpr size_t kLongestQuotedName = 1024;

// Every "\r\n", then "\n\r", then any remaining "\r" becomes "\n", except inside a quoted name
// ("..." or `...` that closes within kLongestQuotedName bytes, outside literals and comments),
// which keeps its bytes.
std::string ValidateOutput(const std::string& text);

// The first `execute sp_addtype name, "type"` of a script: the name and the text up to the line's
// last double quote.
bool FindAddType(const std::string& text, std::string& name, std::string& type);

// The name of the first `class Name {` of a C++ header, or `otherwise`.
std::string FindClassName(const std::string& header, const std::string& otherwise);
