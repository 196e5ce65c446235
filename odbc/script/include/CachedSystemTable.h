// One system table copied into memory: column names, rows of text cells and, for its key
// columns, an index from cell text to row positions.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct CachedSystemTable
{
    typedef std::vector<std::string> Row;
    typedef std::multimap<std::string, size_t> Index;

    std::string name;
    // Upper case, in result-set order.
    std::vector<std::string> columnNames;
    // One text per column; a null cell is "NULL".
    std::vector<Row> rows;
    // Upper-case key column name -> cell text -> row positions (equal texts in load order).
    std::map<std::string, Index> indexes;

    // Empties the columns, rows and indexes; the name stays.
    void Clear()
    {
        columnNames.clear();
        rows.clear();
        indexes.clear();
    }
    // Upper-cases the column names and indexes every column named by a key (any letter case).
    void BuildIndexes(const std::vector<std::string>& keys);
    // Position of the column (exact upper-case name); -1 when absent.
    int FindColumn(const std::string& upperName) const;
};

// Table name (compared exactly) -> table.
typedef std::map<std::string, CachedSystemTable> CachedSystemTables;

// ASCII upper case.
std::string ScriptUpperCase(const std::string& text);
