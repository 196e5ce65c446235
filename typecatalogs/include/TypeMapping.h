// Reading the data-type catalogs of this deliverable: a source type name to an internal type id,
// an internal type id to a target type text, and the names of the internal types.
#pragma once

#include "TypeCatalogRegistry.h"

#include <string>
#include <vector>

// The type-name key: the name upper-cased with every parenthesised group emptied ("varchar(20)" gives
// "VARCHAR()"); params receives each removed group followed by ";" ("2;6;").
std::string ExtractTypeParams(const std::string& typeName, std::string& params);
// The type-name key alone.
std::string GetTypeNameWithoutParams(const std::string& typeName);

// Internal type id of a source column type for a length and scale; -1 when the name is unknown.
int32_t SourceDataType(DB_VERSION_INFO key, const std::string& typeName, int32_t length, int32_t precision,
                       int32_t scale);
// Internal type id of a column or driver type: the source catalog first, then "SMALLMONEY" 48 and
// "MONEY" 49, then the driver's ODBC SQL type code; -1 when none of them knows the type.
int32_t ResolveSourceDataType(DB_VERSION_INFO key, int32_t odbcType, const std::string& typeName,
                              int32_t length, int32_t precision, int32_t scale);
// Target type text of a column: identity columns of Pervasive ("SMALLIDENTITY", "IDENTITY") and
// Sybase ("NUMERIC") targets, else GetTargetDataType.
std::string GetTargetColumnDataType(DB_VERSION_INFO key, int32_t typeId, int32_t length, int32_t precision,
                                    int32_t scale, bool identity);
// Normalises a column type as a driver of the source product reports it: the name becomes its
// type-name key and length, scale and leading precision (each with its present flag) are adjusted.
void AdjustColumnDataType(DB_VERSION_INFO key, std::string& typeName, int32_t& length, bool& lengthSet,
                          int32_t& scale, bool& scaleSet, int32_t& leading, bool& leadingSet);
// Internal type id of an ODBC SQL type code; -1 when the code is not in the table.
int32_t OdbcTypeToInternalType(int32_t odbcType);
// Appends the target rows of an internal type id (see CTypeCatalogRegistry::FindTargetTypes).
void FindTargetTypes(DB_VERSION_INFO key, int32_t typeId, int32_t length, int32_t precision, int32_t scale,
                     std::vector<const TargetTypeRecord*>& out, bool collectTooSmall);
// Target type text of an internal type id, length and scale.
std::string GetTargetDataType(DB_VERSION_INFO key, int32_t typeId, int32_t length, int32_t precision,
                              int32_t scale);

// A 64-bit size in the catalogs' 32-bit range: above 2147483647 saturates there; a negative size
// (unknown) stays -1, which lies above every limit.
int32_t SaturateTypeSize(int64_t size);
// The same look-ups for a 64-bit length.
void FindTargetTypes(DB_VERSION_INFO key, int32_t typeId, int64_t length, int32_t precision, int32_t scale,
                     std::vector<const TargetTypeRecord*>& out, bool collectTooSmall);
std::string GetTargetDataType(DB_VERSION_INFO key, int32_t typeId, int64_t length, int32_t precision,
                              int32_t scale);

// The internal catalog's record of an id, or nullptr.
const SourceTypeRecord* FindInternalType(int32_t typeId);
// Canonical name of an internal type id; "UNKNOWN" for -1 and ids without a record.
std::string GetInternalTypeName(int32_t typeId);
// SizeKind of an internal type id; -1 for ids without a record.
int32_t GetInternalTypeSizeKind(int32_t typeId);
// Internal type id of a canonical name (exact match); -1 when none.
int32_t GetInternalTypeIdByName(const std::string& name);

// Appends the source catalog's records of a type name (by its type-name key): from the first
// record of the name up to and including its last.
void GetSourceTypeRecords(DB_VERSION_INFO key, const std::string& typeName,
                          std::vector<const SourceTypeRecord*>& out);
// The complete text of a source type with its parameters ("VARCHAR(20)", "NUMERIC(10,2)"), built
// with the pattern of the name's record for the type id; the name as given when the catalog lacks it.
std::string GetCompleteTypeName(DB_VERSION_INFO key, const std::string& typeName, int32_t length,
                                int32_t scale, int32_t leading, int32_t typeId);
// The type-name key of a name with its parameters filled from a create-parameters pattern
// ("LENGTH", "PRECISION,SCALE", "LEADING PRECISION;SCALE"), each limited to the record's limits.
std::string FormatTypeWithParams(DB_VERSION_INFO key, const std::string& typeName, int32_t length,
                                 int32_t maxSize, int32_t leading, int32_t maxLeading, int32_t scale,
                                 int32_t minScale, int32_t maxScale, const std::string& createParams);
// A target type text completed with a column's numbers: the pattern of a record bearing the text in
// the target product's source catalog (the record of the column's type id, else another, that holds
// the numbers); the text as given when no record bears it or none has a pattern.
std::string CompleteTargetTypeName(DB_VERSION_INFO target, const std::string& targetText, int32_t length,
                                   int32_t leading, int32_t scale, int32_t typeId = -1);
// The complete target type of a column: GetTargetColumnDataType, then CompleteTargetTypeName. A type
// id the target catalog lacks is traced as a WARNING naming the column and the type.
std::string GetCompleteTargetColumnType(DB_VERSION_INFO target, const std::string& columnName, int32_t typeId,
                                        int64_t length, int32_t scale, int32_t leading, bool identity);
