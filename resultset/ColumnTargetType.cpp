// Source column type to target type text through the type catalogs.
#include "ColumnTargetType.h"

#include "TypeMapping.h"
#include "TypeMapping.h"

// Settles the source type in three steps: the source name is adjusted with its length and scale,
// resolved to an internal type number, then turned into the target's complete type name. typeName,
// length and scale are in-out, so the caller's values change.
std::string GetColumnTargetType(const DB_VERSION_INFO& source, const DB_VERSION_INFO& target,
                                std::string& typeName, int32_t& length, bool& lengthSet, int32_t& leading,
                                bool& leadingSet, int32_t& scale, bool& scaleSet, bool identity,
                                int32_t odbcType, int32_t* internalType)
{
    std::string sourceName = typeName;
    AdjustColumnDataType(source, sourceName, length, lengthSet, scale, scaleSet, leading, leadingSet);
    int32_t type = ResolveSourceDataType(source, odbcType, sourceName, length, scale, scale);
    // An unresolved type falls back to type 1 with length 255 and scale 0, never as identity.
    if (type == -1)
    {
        type = 1;
        length = 255;
        scale = 0;
        typeName = GetTargetColumnDataType(target, 1, 255, 0, 0, false);
    }
    else
        typeName = GetTargetColumnDataType(target, type, length, scale, scale, identity);
    if (internalType != nullptr)
        *internalType = type;
    return GetCompleteTypeName(target, typeName, length, scale, leading, type);
}
