// The DataType elements that map one source type and size range to the target, as the rules and
// the type-mapping stylesheets read them.
#pragma once

#include <cstdint>
#include <string>

class IMVDBDatabaseInfo2;

// The mapping of a source type (its canonical name, or "" to look it up) of the source's session
// to the target's product; empty without a live source session or target.
std::string GetDataTypeMappingRange(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target,
                                    const std::string& sourceName, const std::string& canonicalName,
                                    int32_t length, int32_t precision, int32_t scale);
