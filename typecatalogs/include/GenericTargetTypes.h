// The generic SQL target rows: one fixed row set that many target catalogs consist of
// (plain SQL texts such as "VARCHAR", "CLOB", "DECIMAL"). Defined once, shared by every catalog that uses it.
#pragma once

#include "TypeCatalogRecords.h"

constexpr size_t GenericTargetTypeRowsCount = 50;

// The rows in catalog order; Rows(GenericTargetTypeRows) gives the table of a catalog def.
extern const TargetTypeRecord GenericTargetTypeRows[GenericTargetTypeRowsCount];
