// Row tables of the target catalogs from iPhone to Oracle SQL Forms, defined once each; catalogs
// that share a row set register the same table under their own keys.
#pragma once

#include "TypeCatalogRecords.h"

extern const TargetTypeRecord IPhoneTargetTypeRows[9];
extern const TargetTypeRecord JavaTargetTypeRows[35];
extern const TargetTypeRecord KshTargetTypeRows[46];
extern const TargetTypeRecord Mssql8TargetTypeRows[69];
extern const TargetTypeRecord (&Mssql9TargetTypeRows)[72];
extern const TargetTypeRecord Mssql10TargetTypeRows[91];
extern const TargetTypeRecord (&MySql40TargetTypeRows)[84];
extern const TargetTypeRecord MySql41TargetTypeRows[84];
extern const TargetTypeRecord (&MySql50TargetTypeRows)[86];
extern const TargetTypeRecord MySql51TargetTypeRows[86];
extern const TargetTypeRecord NeoviewTargetTypeRows[48];
extern const TargetTypeRecord NetezzaTargetTypeRows[52];
extern const TargetTypeRecord OracleSqlFormsTargetTypeRows[1];
