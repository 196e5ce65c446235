// A table whose export did not end (a read or write failure, a stop): no file is left that would
// load part of it. Its data files are kept as "<file>.partial", which no script names, and its load
// script and load files are removed.
#pragma once

#include <string>
#include <vector>

struct PartialTableFiles
{
    // The export folder the names below are in.
    std::string folder;
    // The table's data files and delimiter-conflict files, as the export named them.
    std::vector<std::string> dataFiles;
    // The table's load script and the files it runs (load files, format files).
    std::vector<std::string> loadFiles;
};

// Renames every data file that exists to "<file>.partial" and removes every load file that exists.
// Gives the names the data were kept under; each failure is added to errors, one line each.
std::vector<std::string> SetAsidePartialTable(const PartialTableFiles& files, std::string& errors);
