// Reading of the source structure's inputs: name templates from table-list files and the
// script files of the selection.
#pragma once

#include <string>
#include <vector>

// The template of a table-list file's text: the three header lines (";List of tables",
// ";Generated", ";Timestamp") and the line after them cut, lines joined by the separator.
std::string TableListTemplate(const std::string& text, const std::string& separator);
// A script or table-list file's text by its byte count (a NUL byte keeps the rest): a UTF-8 mark
// is dropped and sets isUtf8, a UTF-16 file (by its mark) becomes UTF-8, one without a mark that
// is not UTF-8 is decoded from the ANSI code page. False when unreadable.
bool ReadSourceFile(const std::string& path, std::string& text, bool* isUtf8);
