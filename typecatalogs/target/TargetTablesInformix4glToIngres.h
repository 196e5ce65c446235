// Row tables of the target catalogs from Informix 4GL to Ingres, defined once each; catalogs that
// share a row set (EnterpriseDB and Greenplum, Firebird and Interbase) register the same table.
#pragma once

#include "TypeCatalogRecords.h"

extern const TargetTypeRecord AccessTargetTypeRows[51];
extern const TargetTypeRecord AntsTargetTypeRows[54];
extern const TargetTypeRecord CacheTargetTypeRows[77];
extern const TargetTypeRecord CSharpTargetTypeRows[16];
extern const TargetTypeRecord Db2ZosTargetTypeRows[66];
extern const TargetTypeRecord (&Db2OtherTargetTypeRows)[66];
extern const TargetTypeRecord EnterpriseDbTargetTypeRows[55];
extern const TargetTypeRecord FirebirdTargetTypeRows[55];
extern const TargetTypeRecord HirdbTargetTypeRows[66];
extern const TargetTypeRecord HpNonStopTargetTypeRows[47];
extern const TargetTypeRecord Informix4glTargetTypeRows[56];
extern const TargetTypeRecord InformixTargetTypeRows[84];
extern const TargetTypeRecord IngresTargetTypeRows[85];
