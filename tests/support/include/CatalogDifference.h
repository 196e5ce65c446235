// Two catalog texts (one fact a line) compared as the tests of recreated schemas compare them.
#pragma once

#include <string>

namespace MvTest
{

// The lines only one of two catalog texts has ("-" the first's, "+" the second's), each once;
// empty when both hold the same lines as often.
std::string CatalogDifference(const std::string& first, const std::string& second);

} // namespace MvTest
