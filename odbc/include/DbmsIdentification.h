// Names the connected product from what its driver reports: DBMS id from the product and driver
// names, the edition (subtype) rules of Sybase, EnterpriseDB and DB2, and the version numbers.
#pragma once

#include <cstdint>
#include <string>

#include "DbmsDescriptor.h"

// DBMS id (MVDB_DB_*) whose name occurs in the product text; 36 when none does.
int32_t GetDbmsTypeFromName(const std::string& product, const std::string& driver);
// Sybase edition: 0 SQL Anywhere, 1 ASE, 2 Adaptive Server Anywhere, 3 IQ, -1 unknown.
int32_t GetSybaseSubType(const std::string& product, const std::string& driver);
// 1 when the product text names EDB, else -1.
int32_t GetEdbSubType(const std::string& product, const std::string& driver);
// DB2 edition from the product text and the driver's maximum name lengths; -1 unknown.
int32_t GetDb2SubType(const std::string& product, int32_t major, int32_t minor, int catalogLength,
                      int schemaLength, int tableLength, int columnLength);
// The text without & < > ' " @ and form feed.
std::string RemoveSpecialChars(const std::string& text);

// Cuts a server's version answer to its version part: for Sybase from the first digit to the first
// blank, tab, "/" or backslash after it; for the other products from the first digit.
std::string CutVersionText(int32_t dbmsType, const std::string& text);
// Reads major, minor and (MySQL, Ingres) release from the start of a version text into the
// descriptor; a number that is not there leaves its field as it was.
void ParseVersionText(const std::string& text, DbmsDescriptor& descriptor);
// Sybase ASE writes release 12.5 as minor 5; it is kept as 50.
void AdjustSybaseMinorVersion(DbmsDescriptor& descriptor);
