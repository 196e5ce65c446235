// The "urn:DatabaseInfo" type-mapping functions answered by this library.
#pragma once

// Lets "GetDBMSToDBMS", "GetDefDBMSToDBMS" and "GetDBMSToDBMSDataTypeMappingRange" of the calling
// module's extension object answer over the bound info as source and a database info of its
// "TargetDB" version as target.
void InstallDatabaseInfoTypeMapper();
