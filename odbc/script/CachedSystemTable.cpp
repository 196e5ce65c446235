/*
 * Prepares a cached table for lookups: it upper-cases the column names in place, then maps the
 * values of each key column to row numbers, which keyed script loops use instead of scanning the
 * table.
 */
#include "CachedSystemTable.h"

std::string ScriptUpperCase(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

void CachedSystemTable::BuildIndexes(const std::vector<std::string>& keys)
{
    indexes.clear();
    for (std::string& column : columnNames)
        column = ScriptUpperCase(column);
    for (const std::string& key : keys)
    {
        // The names are already upper case here, so the key must be too. Unknown columns are
        // skipped, and a key listed twice is indexed once, since a second pass would enter its
        // rows again.
        const int position = FindColumn(ScriptUpperCase(key));
        if (position < 0 || indexes.count(columnNames[position]) != 0)
            continue;
        Index& index = indexes[columnNames[position]];
        for (size_t row = 0; row < rows.size(); ++row)
            if (static_cast<size_t>(position) < rows[row].size())
                index.emplace(rows[row][position], row);
    }
}

int CachedSystemTable::FindColumn(const std::string& upperName) const
{
    for (size_t i = 0; i < columnNames.size(); ++i)
        if (columnNames[i] == upperName)
            return static_cast<int>(i);
    return -1;
}
