// What the driver answers about the columns of the table whose data moves: target types from the
// type catalogs, the identity definition and the largest long value.
#pragma once

#include <cstdint>
#include <string>

#include "CODBCManager.h"

// The column's target type from the type catalogs (length ColumnSize, scale DecimalDigits, the
// column object's "IsIdentity"). A DB2 or SAP HANA CLOB or BLOB longer than 1 GiB gets
// " NOT LOGGED".
std::string GetCatalogColumnType(const DB_VERSION_INFO& source, const DB_VERSION_INFO& target,
                                 const RSColumnDesc& column);

// Reads the table's identity definition into the result columns' objects ("IsIdentity",
// "IdentityStart", "IdentityInc", exact texts), then the identity column's current maximum
// unless ddlOnly. 0, 100 when the source has no identity query, or the failing code (traced with
// the reader's message; the maximum is still read).
int SetColumnIdentity(CODBCManager& reader, const std::string& tableName, bool ddlOnly);

// SetColumnIdentity when identity columns are converted; nothing otherwise.
int GetColumnExtendedInfo(CODBCManager& reader, const std::string& tableName, bool convertIdentity,
                          bool ddlOnly);

// The largest long value read from a column that is not skipped; 0 when there is none.
uint32_t GetMaxLongData(const CODBCManager& reader);
