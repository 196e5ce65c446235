// How a source column type is written for the target when a conversion rule asks: a rule that
// matches the type and its sizes, the default column mapping, and their XML and text forms.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "DbmsDescriptor.h"
#include "TypeMapping.h"

struct SourceTypeRecord;

// The escaped texts of one mapping.
struct DataTypeMapping
{
    std::string name;   // the source type name as passed in
    std::string type;   // the internal type name, "UNKNOWN" when none
    std::string source; // the complete source type text
    std::string target; // the target type text
};

// One rule and the source column it is tried on.
struct DataTypeRuleQuery
{
    DB_VERSION_INFO source;
    DB_VERSION_INFO target;
    std::string sourceTypeName;
    std::string internalTypeName;
    int32_t sourceLength = 0;
    int32_t sourceLength2 = 0;
    int32_t sourcePrecision = 0;
    int32_t sourceScale = 0;
    bool sourceFlag = false; // identity column
    std::string ruleTypeName;
    int32_t ruleLength = 0;
    int32_t ruleLength2 = 0;
    int32_t ruleMinScale = 0;
    int32_t ruleMaxScale = 0;
    bool ruleFlag = false;
    std::string ruleTarget;
    bool complete = false;
    bool exact = false;
};

DataTypeMapping MapDataTypeByRule(const DataTypeRuleQuery& query);
// "<DataType name=".." type=".." source=".." target="..">target</DataType>"
std::string BuildDataTypeMappingXml(const DataTypeRuleQuery& query);
// name, type, source and target joined by "__MV_DELIM_DOT__".
std::string MapDataTypeToString(const DataTypeRuleQuery& query);
// The target type text of a column type; typeId -1 is resolved (and written back).
std::string MapColumnDataType(const DB_VERSION_INFO& source, const DB_VERSION_INFO& target,
                              std::string typeName, int32_t& typeId, int32_t length, int32_t length2,
                              int32_t precision, int32_t scale, bool identity, bool complete);
// The record of the name with the id, else the last record of the name, else nullptr.
const SourceTypeRecord* FindSourceTypeRecordById(const DB_VERSION_INFO& version, const std::string& typeName,
                                                 int32_t typeId);
// The column-type adjustment of the product, zero lengths left as they are; name, length, scale.
void AdjustColumnDataTypeName(const DB_VERSION_INFO& version, std::string& typeName, int32_t& length,
                              int32_t& scale);

// The column-type services the mapping calls; the library starts with the catalogs' own answers
// and the readers' implementations replace them when their library registers them.
struct ColumnTypeServices
{
    // Per-product correction of a column type: name, length, scale, precision; the flag lets a
    // zero length of a long SQL Server character or binary type stand for the maximum.
    std::function<void(const DB_VERSION_INFO&, std::string&, int32_t&, int32_t&, int32_t&, bool)> adjust;
    // Target type of a column: version, type id, length, precision, scale, identity.
    std::function<std::string(const DB_VERSION_INFO&, int32_t, int32_t, int32_t, int32_t, bool)>
        targetColumnType;
    // Source column type to the complete target text: source, target, name (out: target type
    // name), type id (out), length, precision, scale, identity.
    std::function<std::string(const DB_VERSION_INFO&, const DB_VERSION_INFO&, std::string&, int32_t&,
                              int32_t&, int32_t&, int32_t&, bool)>
        columnTargetType;
};
void SetColumnTypeServices(const ColumnTypeServices& services);
ColumnTypeServices GetColumnTypeServices();
