// The table facts of a script: a script file's CREATE TABLE statements, with the keys, checks,
// indexes, defaults and comments its other statements add, read from its parse tree into the
// DatabaseInfo XML the table rules take from a source database (GetTableColumns), so that a
// script's tables convert without one.
#pragma once

#include <libxml/tree.h>

#include <map>
#include <string>

#include "DbmsDescriptor.h"

class ScriptTableFacts
{
public:
    // Reads the tables of the script tree; source names the product whose type catalog gives each
    // column's internal type. A tree without CREATE TABLE gives no facts.
    void Build(const xmlDoc* tree, const DB_VERSION_INFO& source);
    void Clear() { m_tables.clear(); }
    bool Empty() const { return m_tables.empty(); }
    // The facts of a table ("<Table ...>...</Table>"), by schema and name as written, else without
    // regard to case, else (schema empty) of the one table of that name; empty when none.
    std::string Find(const std::string& schema, const std::string& table) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> m_tables;
};
