// The names of a table during a run: its SQL name on the source, on the target, and the base name
// of its output files.
#pragma once

#include <functional>
#include <string>

#include "DbmsDescriptor.h"

class IMVDBDatabaseInfo2;
class IMVDBObjectInfo;
class IMigravaCallback;

// "schema.name", each part written by the session's normaliser for the database's product (the
// schema as kind 33, the name as kind 0); the name alone when omitSchema is set or the schema
// comes out empty. Without a normaliser the parts stay as given.
std::string GetSQLTableName(IMVDBDatabaseInfo2* session, const std::string& schema, const std::string& name,
                            bool omitSchema, IMVDBDatabaseInfo2* database);

// A bare name as the target's table DDL writes it: quoted only where its characters or a reserved
// word need it, so that a mixed-case name folds as the target folds the tables' names.
std::string GetFoldedTargetName(IMVDBDatabaseInfo2* session, const std::string& name,
                                IMVDBDatabaseInfo2* target);

// The table's name as the source's statements write it; an object with a "Parent" is named by its
// parent (through callback, with the schema). Empty for a null object.
std::string GetSourceTableName(IMVDBDatabaseInfo2* session, IMigravaCallback* callback,
                               IMVDBObjectInfo* table, bool omitSchema, bool withSchema);
// The table's name as the target writes it (an object with a "Parent": its parent's source name).
std::string GetTargetTableName(IMVDBDatabaseInfo2* session, IMVDBDatabaseInfo2* target,
                               IMigravaCallback* callback, IMVDBObjectInfo* table, bool omitSchema);

// The base name of a table's output files from its translated target name: dots become "_" (the
// ANTS target keeps them), the text passes the run's file-name rules (normalizeFileName: the
// driver's NormalizeFileName, case kept), is lower-cased and blanks become "_" (Pervasive keeps
// them); characters a shell script cannot carry safely become "_". Never empty, never "." or
// "..", never holding "/".
std::string GetOutputFileBaseName(const std::string& targetName, int targetId,
                                  const std::function<std::string(const std::string&)>& normalizeFileName);

// The identifier XML of a column for the converter: a "qualified_sql_identifier" holding the
// column's "sql_identifier" (kind 17) that names the table part of qualifiedTable, both written as
// the source writes them.
std::string GetTranslatedColName(IMVDBDatabaseInfo2* session, const std::string& column,
                                 const std::string& qualifiedTable, const DB_VERSION_INFO& source);
