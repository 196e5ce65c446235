// The type mapping's entry points on this deliverable's registry, and the type-name key that
// source look-ups use (upper case, parenthesised groups emptied).
#include "TypeMapping.h"

#include <cctype>

std::string ExtractTypeParams(const std::string& typeName, std::string& params)
{
    std::string key = typeName;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    params.clear();
    size_t open = key.find('(');
    while (open != std::string::npos)
    {
        if (open + 1 < key.size())
        {
            const size_t close = key.find(')', open + 1);
            if (close != std::string::npos)
            {
                params.append(key, open + 1, close - open - 1);
                key.erase(open + 1, close - open - 1);
            }
        }
        params += ';';
        if (open + 2 >= key.size())
            break;
        open = key.find('(', open + 2);
    }
    return key;
}

std::string GetTypeNameWithoutParams(const std::string& typeName)
{
    std::string params;
    return ExtractTypeParams(typeName, params);
}

int32_t SourceDataType(DB_VERSION_INFO key, const std::string& typeName, int32_t length, int32_t precision,
                       int32_t scale)
{
    return GetTypeCatalogRegistry().SourceDataType(key, typeName, length, precision, scale);
}

void FindTargetTypes(DB_VERSION_INFO key, int32_t typeId, int32_t length, int32_t precision, int32_t scale,
                     std::vector<const TargetTypeRecord*>& out, bool collectTooSmall)
{
    GetTypeCatalogRegistry().FindTargetTypes(key, typeId, length, precision, scale, out, collectTooSmall);
}

std::string GetTargetDataType(DB_VERSION_INFO key, int32_t typeId, int32_t length, int32_t precision,
                              int32_t scale)
{
    return GetTypeCatalogRegistry().GetTargetDataType(key, typeId, length, precision, scale);
}

int32_t SaturateTypeSize(int64_t size)
{
    if (size < 0)
        return -1;
    return size > MV_UNLIMITED ? MV_UNLIMITED : static_cast<int32_t>(size);
}

void FindTargetTypes(DB_VERSION_INFO key, int32_t typeId, int64_t length, int32_t precision, int32_t scale,
                     std::vector<const TargetTypeRecord*>& out, bool collectTooSmall)
{
    FindTargetTypes(key, typeId, SaturateTypeSize(length), precision, scale, out, collectTooSmall);
}

std::string GetTargetDataType(DB_VERSION_INFO key, int32_t typeId, int64_t length, int32_t precision,
                              int32_t scale)
{
    return GetTargetDataType(key, typeId, SaturateTypeSize(length), precision, scale);
}

const SourceTypeRecord* FindInternalType(int32_t typeId)
{
    return GetTypeCatalogRegistry().FindInternalType(typeId);
}

std::string GetInternalTypeName(int32_t typeId)
{
    return GetTypeCatalogRegistry().GetInternalTypeName(typeId);
}

int32_t GetInternalTypeSizeKind(int32_t typeId)
{
    return GetTypeCatalogRegistry().GetInternalTypeSizeKind(typeId);
}

int32_t GetInternalTypeIdByName(const std::string& name)
{
    return GetTypeCatalogRegistry().GetInternalTypeIdByName(name);
}
