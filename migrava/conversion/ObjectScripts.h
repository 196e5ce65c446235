// The text of one DDL section from the target scripts of a range of objects.
#pragma once

#include <string>

#include "DependencySort.h"

// Appends "\n" + script + "\n\n" for each object of [first, last) that is not excluded and has a
// non-blank "TargetScript". A drop-table entry is written once per table and call: "RENAMED"
// replaces the table's name where it stands as a whole identifier, and "COMMENTED" 1 writes
// nothing. A check or unique constraint for Teradata (27) with exportData "1" is preceded by the
// check-constraint delimiter line.
void AppendObjectScripts(std::string& text, MVDBObjectInfoList::const_iterator first,
                         MVDBObjectInfoList::const_iterator last, const std::string& exportData,
                         int targetId);

// Replaces name by replacement wherever it is not part of a longer identifier.
std::string ReplaceWholeIdentifier(const std::string& text, const std::string& name,
                                   const std::string& replacement);
