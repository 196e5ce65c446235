// The names of a table during a run: its SQL name on the source, on the target, and the base name
// of its output files.
#pragma once

#include <string>

class IMVDBDatabaseInfo2;
class IMVDBObjectInfo;
class IMigravaCallback;

// "schema.name", each part written by the session's normaliser for the database's product (the
// schema as kind 33, the name as kind 0); the name alone when omitSchema is set or the schema
// comes out empty. Without a normaliser the parts stay as given.
std::string GetSQLTableName(IMVDBDatabaseInfo2* session, const std::string& schema, const std::string& name,
                            bool omitSchema, IMVDBDatabaseInfo2* database);

// The table's name as the source's statements write it; an object with a "Parent" is named by its
// parent (through callback, with the schema). Empty for a null object.
std::string GetSourceTableName(IMVDBDatabaseInfo2* session, IMigravaCallback* callback,
                               IMVDBObjectInfo* table, bool omitSchema, bool withSchema);
// The table's name as the target writes it (an object with a "Parent": its parent's source name).
std::string GetTargetTableName(IMVDBDatabaseInfo2* session, IMVDBDatabaseInfo2* target,
                               IMigravaCallback* callback, IMVDBObjectInfo* table, bool omitSchema);

// The base name of a table's output files from its translated target name: dots become "_" (the
// ANTS target keeps them), every character a file name or a shell script cannot carry safely
// becomes "_", the text is lower-cased and blanks become "_" (Pervasive keeps them). Never empty,
// never "." or "..", never holding "/".
std::string GetOutputFileBaseName(const std::string& targetName, int targetId);
