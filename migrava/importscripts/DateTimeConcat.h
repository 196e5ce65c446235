// Rewrite of a loader control text so that a time column's field is loaded together with its date
// column, as a mapping file says.
#pragma once

#include <cstdio>
#include <string>

// The control text with the "TM_... DATE \"HH24:MI:SS\"" field of every mapped time column turned
// into one DATE field built from the date and the time column. The mapping file holds records of
// three words (table pattern, date column, time column): "*" applies to every table, another
// pattern to the tables whose name holds it, and a table's own record wins over "*". Unchanged when
// the path is empty or the file cannot be read. Names are matched literally; a word longer than
// 1023 characters is cut, and a short last record is traced and ignored.
std::string ApplyDateTimeConcatMapping(const std::string& controlText, const std::string& mappingPath,
                                       const std::string& tableName);
// The same over an open mapping file (read to its end, not closed); a null file changes nothing.
std::string ApplyDateTimeConcatMapping(const std::string& controlText, FILE* mapping,
                                       const std::string& mappingName, const std::string& tableName);
