// An Access stored query's view statement rewritten for PostgreSQL: names in the target's form,
// strings in apostrophes, "&" as "||", #date# literals, Yes/No, IIf and the conversion functions
// Access shares with SQL, TOP as FETCH FIRST. A construct with no PostgreSQL form here (a crosstab,
// a form reference, a function without a counterpart) leaves the statement unconverted, with its
// reason.
#pragma once

#include <functional>
#include <set>
#include <string>

struct AccessViewConversion
{
    // The PostgreSQL statement; empty when reason is set.
    std::string text;
    // Why the statement has no PostgreSQL form ("crosstab query", "function Format" ...); empty
    // when it converted.
    std::string reason;
    // Every name the statement uses, as Access writes it without brackets (the first part of a
    // qualified name): the views it may read.
    std::set<std::string> names;
};

// Converts the statement; targetName gives a bare Access name in the target's form (quoted where
// the target needs it).
AccessViewConversion ConvertAccessView(const std::string& text,
                                       const std::function<std::string(const std::string&)>& targetName);
