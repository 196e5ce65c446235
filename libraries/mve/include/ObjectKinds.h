// Object kinds as numbers and names, the table-type filter per product, the default identifier
// cases of a product, and the module's object id counter.
#pragma once

#include <cstdint>
#include <string>

// Name of an object kind; the empty text for -1 and for kinds without a name.
std::string MVDBIdentifierTypeToString(int kind);
// Kind of a name (exact case); -1 for "Unknown", 13 (Script) for any text not known.
int MVDBIdentifierStringToType(const char* name);
// Table-type filter text for the driver's table catalog function.
const char* GetTableTypes(int32_t dbmsType, int32_t subType);
// Identifier case (1 upper, 2 lower, 3 case-sensitive, 4 mixed) for drivers that do not report it.
int GetDefaultIdentifierCase(int32_t dbmsType, int32_t subType, int32_t majorVersion, int32_t minorVersion);
// Quoted-identifier case, the same codes.
int GetDefaultQuotedIdentifierCase(int32_t dbmsType, int32_t subType, int32_t majorVersion,
                                   int32_t minorVersion);
// The next object id of this module (the first is 1); safe on any thread.
int32_t NewObjectId();
