// The target type text of one source column: shared by the driver and the data exporter.
#pragma once

#include <cstdint>
#include <string>

#include "DbmsDescriptor.h"

// Maps a source column type to the complete target type text. The length, leading precision and
// scale (each with its present flag) are adjusted for the source in place, typeName becomes the
// target type name, and internalType (when given) receives the internal type id. A type the
// catalogs do not know is taken as internal type 1 with length 255 and scale 0.
std::string GetColumnTargetType(const DB_VERSION_INFO& source, const DB_VERSION_INFO& target,
                                std::string& typeName, int32_t& length, bool& lengthSet, int32_t& leading,
                                bool& leadingSet, int32_t& scale, bool& scaleSet, bool identity,
                                int32_t odbcType, int32_t* internalType = nullptr);
