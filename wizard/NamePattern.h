// Object-name patterns of the export filters: "*", "?" and "[" are wildcards over the whole name
// (without regard to case); a pattern without them matches where it occurs inside the name.
#pragma once

#include <string>

// True when text matches pattern; a wildcard pattern that does not compile matches everything.
bool MatchNamePattern(const std::string& pattern, const std::string& text);
// The anchored, caseless regular expression a wildcard pattern stands for.
std::string NamePatternRegex(const std::string& pattern);
