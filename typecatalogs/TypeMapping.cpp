// The type mapping's entry points on this deliverable's registry, and the type-name key that
// source look-ups use (upper case, parenthesised groups emptied).
#include "TypeMapping.h"

#include <strings.h>

#include <unordered_map>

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

namespace
{
const std::unordered_map<int32_t, int32_t>& InitOdbcTypeMap()
{
    static const std::unordered_map<int32_t, int32_t> map = {
        {1, 0},    {12, 1},   {-1, 3},   {-8, 6},   {-9, 7},   {-10, 8},  {3, 22},   {2, 23},
        {5, 30},   {4, 31},   {7, 37},   {6, 38},   {8, 40},   {-7, 24},  {-6, 29},  {-5, 32},
        {-2, 14},  {-3, 15},  {-4, 18},  {9, 41},   {91, 41},  {10, 42},  {92, 42},  {11, 46},
        {93, 46},  {101, 51}, {107, 52}, {102, 53}, {103, 54}, {108, 55}, {109, 56}, {110, 57},
        {104, 58}, {111, 59}, {112, 60}, {105, 61}, {113, 62}, {106, 63}, {-11, 91}};
    return map;
}
} // namespace

int32_t OdbcTypeToInternalType(int32_t odbcType)
{
    const auto& map = InitOdbcTypeMap();
    const auto found = map.find(odbcType);
    return found == map.end() ? -1 : found->second;
}

int32_t ResolveSourceDataType(DB_VERSION_INFO key, int32_t odbcType, const std::string& typeName,
                              int32_t length, int32_t precision, int32_t scale)
{
    const int32_t id = SourceDataType(key, typeName, length, precision, scale);
    if (id != -1)
        return id;
    if (strcasecmp(typeName.c_str(), "SMALLMONEY") == 0)
        return 48;
    if (strcasecmp(typeName.c_str(), "MONEY") == 0)
        return 49;
    return OdbcTypeToInternalType(odbcType);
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
