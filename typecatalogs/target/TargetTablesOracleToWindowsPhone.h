// Row tables of the target catalogs from Oracle to Windows Phone, defined once each; catalogs that
// share a row set (the generic rows, the script rows, the ANTS rows, the C# rows) register the
// tables of other files under their own keys.
#pragma once

#include "TypeCatalogRecords.h"

extern const TargetTypeRecord Oracle102TargetTypeRows[90];
extern const TargetTypeRecord (&Oracle83TargetTypeRows)[88];
extern const TargetTypeRecord (&Oracle92TargetTypeRows)[89];
extern const TargetTypeRecord PervasiveTargetTypeRows[51];
extern const TargetTypeRecord Postgres82TargetTypeRows[65];
extern const TargetTypeRecord (&Postgres84TargetTypeRows)[65];
extern const TargetTypeRecord SapHanaTargetTypeRows[67];
extern const TargetTypeRecord SolidTargetTypeRows[46];
extern const TargetTypeRecord Sybase125TargetTypeRows[59];
extern const TargetTypeRecord (&Sybase90TargetTypeRows)[59];
extern const TargetTypeRecord SybaseAsa12TargetTypeRows[51];
extern const TargetTypeRecord (&SybaseAsa9TargetTypeRows)[52];
extern const TargetTypeRecord SybaseIq9TargetTypeRows[62];
extern const TargetTypeRecord TeradataTargetTypeRows[38];
extern const TargetTypeRecord VPostgresTargetTypeRows[55];
extern const TargetTypeRecord VbNetTargetTypeRows[8];
extern const TargetTypeRecord VerticaTargetTypeRows[53];
extern const TargetTypeRecord VisualBasicTargetTypeRows[8];
