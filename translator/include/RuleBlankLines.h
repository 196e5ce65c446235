// The runs of blank lines that the Oracle layout of the rules folds into one line end.
#pragma once

#include <cstddef>
#include <string>

// The blank lines after the first line end at or after `from` that blank lines follow: [start,
// end) runs from behind that line end to the end of the last line end of the blank run. False
// when there is none.
bool FindBlankLines(const std::string& text, size_t from, size_t& start, size_t& end);
