// Ordering objects by their dependency ties: every object after the objects it depends on.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "MVDBMain.h"

class IMVDBObjectInfo;

typedef std::vector<IMVDBPtr<IMVDBObjectInfo>> MVDBObjectInfoList;

// Raised when a cycle of ties cannot be broken; what() is "Calculating depend error".
class DependError : public std::runtime_error
{
public:
    DependError() : std::runtime_error("Calculating depend error") {}
};

// True when the object's "XMLName" is exactly "Table".
bool ObjectTableP(IMVDBObjectInfo* object);
// The table an object belongs to: itself for a table, else its "Parent", else null.
IMVDBObjectInfo* GetDependParent(IMVDBObjectInfo* object);

namespace DependencySort
{
// The objects of the list in dependency order; a cycle is broken at its strongest tie (a tie
// between objects of one owner is then removed from the model). A cycle of type-0 ties (or of
// negative types) logs the report of the list and raises DependError. Objects named twice stay
// twice. Walks iteratively, so long chains need no deep stack.
MVDBObjectInfoList SortByDepend(const MVDBObjectInfoList& list);
// The tables of the list in their order, each followed by the objects that belong to it in
// dependency order; an object that also depends on another table follows that table.
MVDBObjectInfoList SortByTables(const MVDBObjectInfoList& list);
// One line per object with ties: its record padded to 50 characters, then its ties.
std::string ViewDepend(const MVDBObjectInfoList& list);
// The report name of an object: its outermost parent's, else "schema.name" or the name.
std::string GetOutObjectName(IMVDBObjectInfo* object);
} // namespace DependencySort
