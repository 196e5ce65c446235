// Row tables of the source type catalogs, one array per distinct row set; several DBMS ids may
// register the same table. Fields per row: TypeId, Name, MaxSize, SizeKind, MaxLeadingPrecision,
// HasLeadingPrecision, MinScale, MaxScale, HasScale, FixedPrecScale, CreateParams, IsSynonym.
#pragma once

#include "TypeCatalogRecords.h"

// Declares the row tables that SourceCatalogs.cpp binds to DBMS ids, while the rows themselves are
// defined in separate source files. The explicit lengths matter: the Catalog templates deduce the
// row count from them, so a table and its declaration must change together. The extern
// declarations also give the const arrays external linkage, which they would otherwise lack, so a
// defining file has to include this header.
extern const SourceTypeRecord OracleSourceTypes[70];
extern const SourceTypeRecord MssqlSourceTypes[38];
extern const SourceTypeRecord SybaseAseSourceTypes[39];
extern const SourceTypeRecord SybaseSourceTypes[39];
extern const SourceTypeRecord MysqlSourceTypes[42];
extern const SourceTypeRecord PervasiveSourceTypes[30];
extern const SourceTypeRecord InformixSourceTypes[76];
extern const SourceTypeRecord PostgresSourceTypes[52];
// Declared as a reference because the rows are a member of a file-local object built at compile
// time; callers use it like a plain array.
extern const SourceTypeRecord (&PostgresFamilySourceTypes)[41];
extern const SourceTypeRecord (&NetezzaSourceTypes)[40];
extern const SourceTypeRecord PostgresStyleSourceTypes[39];
extern const SourceTypeRecord HirdbSourceTypes[40];
extern const SourceTypeRecord Db2SourceTypes[29];
extern const SourceTypeRecord NeoviewSourceTypes[57];
extern const SourceTypeRecord GenericSqlSourceTypes[47];
extern const SourceTypeRecord (&HpNonStopSourceTypes)[47];
extern const SourceTypeRecord (&VerticaSourceTypes)[47];
extern const SourceTypeRecord TeradataSourceTypes[45];
extern const SourceTypeRecord SasSourceTypes[41];
extern const SourceTypeRecord InterbaseFirebirdSourceTypes[29];
extern const SourceTypeRecord SapHanaSourceTypes[36];
extern const SourceTypeRecord SqlBaseSourceTypes[54];
extern const SourceTypeRecord AnsiSourceTypes[60];
extern const SourceTypeRecord AccessSourceTypes[60];
extern const SourceTypeRecord ProgressSqlSourceTypes[21];
// Registered for id 47 as well as 75, whereas id 46 takes ProgressSqlSourceTypes.
extern const SourceTypeRecord FourDSourceTypes[25];
extern const SourceTypeRecord SqrSourceTypes[21];
extern const SourceTypeRecord JavaSourceTypes[17];
extern const SourceTypeRecord CppSourceTypes[12];
extern const SourceTypeRecord CSharpSourceTypes[9];
extern const SourceTypeRecord VbSourceTypes[8];
extern const SourceTypeRecord VbNetSourceTypes[8];
extern const SourceTypeRecord Informix4glSourceTypes[75];
