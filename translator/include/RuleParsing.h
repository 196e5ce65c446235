// Running the SQL parser of a product for the rules (colouring and block modes).
#pragma once

#include <string>

#include "DbmsDescriptor.h"

// Parses query with the parser of the named product (loaded from the library's own folder) in the given mode
// ("-cl" colouring, "-cb" blocks); out receives the parser's output, empty when it cannot parse. Always 0.
int ParseForColoring(const std::string& query, const std::string& dbmsName, const std::string& mode,
                     std::string& out);
