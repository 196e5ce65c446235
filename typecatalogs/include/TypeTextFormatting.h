// The complete text of a source type: the records of a type name and its parameters filled into
// the record's parameter pattern.
#pragma once

#include <string>
#include <vector>

#include "TypeCatalogRegistry.h"

// Appends every source record of the type name, first to last of the name, in catalog order.
void GetSourceTypeRecords(DB_VERSION_INFO key, const std::string& typeName,
                          std::vector<const SourceTypeRecord*>& out);
// The type text with its "()" slots and parameters filled from length, leading precision and scale.
std::string FormatTypeWithParams(DB_VERSION_INFO key, const std::string& typeName, int32_t length,
                                 int32_t maxSize, int32_t leadingPrecision, int32_t maxLeadingPrecision,
                                 int32_t scale, int32_t minScale, int32_t maxScale,
                                 const std::string& createParams);
// The complete text of a source type through its catalog record.
std::string GetCompleteTypeName(DB_VERSION_INFO key, const std::string& typeName, int32_t length,
                                int32_t scale, int32_t leadingPrecision, int32_t typeId);
