// Running the SQL parser of a product for the rules (colouring and block modes).
#pragma once

#include <string>

#include "DbmsDescriptor.h"

// The grammar part of the parser interface id for a product ("MVParser" + grammar + ".dll").
std::string ParserLibraryNameOf(const DB_VERSION_INFO& version);
// Parses query with the parser of the named product (loaded from the library's own folder) in the given mode
// ("-cl" colouring, "-cb" blocks); out receives the parser's output, empty when it cannot parse. Always 0.
int ParseForColoring(const std::string& query, const std::string& dbmsName, const std::string& mode,
                     std::string& out);
