// The extension object "urn:DatabaseInfo": functions that a stylesheet calls to reach a database
// info and its object infos (ids are ObjectIDs), bound for one transform.
#pragma once

#include "IMVDBDatabaseInfo.h"
#include "MVXslt.h"

// The namespace of the database-info extension object.
constexpr const char* MVDB_DATABASE_INFO_NAMESPACE = "urn:DatabaseInfo";

// Every function of the extension object bound to info (no reference is taken: the transform
// runs while the caller holds info).
xml::XsltExtensionObject MakeDatabaseInfoExtension(IMVDBDatabaseInfo2* info);

// How "NormalizeIdentifier" folds a name for a database info (the identifier rules live with the
// sessions); without one the name is answered unchanged.
typedef std::string (*MVDBIdentifierNormalizer)(IMVDBDatabaseInfo2* info, const std::string& name);
void SetDatabaseInfoIdentifierNormalizer(MVDBIdentifierNormalizer normalizer);

// What "GetSourceDatabase" answers: the source product's code name ("ORA", "POSTGRESQL", ...);
// empty without a version.
std::string DatabaseInfoSourceName(IMVDBDatabaseInfo2* info);
// What "NormalizeIdentifier" answers for a name.
std::string DatabaseInfoNormalizedName(IMVDBDatabaseInfo2* info, const std::string& name);

// What "CreateScriptObject" makes: a new object of the type name (null when none is made).
IMVDBPtr<IMVDBObjectInfo> DatabaseInfoNewScriptObject(IMVDBDatabaseInfo2* info, const std::string& type);
// What "AddScriptToTable" does: script becomes a child of the table's one "SqlScripts" child.
void DatabaseInfoAddScriptToTable(IMVDBDatabaseInfo2* info, IMVDBObjectInfo* table, IMVDBObjectInfo* script);
// What "RegExpTest" answers, and the matches "RegExp2Nodeset" lists, in order.
bool DatabaseInfoRegexTest(const std::string& text, const std::string& pattern, const std::string& flags);
std::vector<std::string> DatabaseInfoRegexMatches(const std::string& text, const std::string& pattern,
                                                  const std::string& flags);

// How "ParseObject" parses a source text for a product (the catalogue's product name): 0 and the
// parse XML in tree, or a negative code. Without one the function answers an Error element.
typedef int (*MVDBObjectParser)(const std::string& text, const std::string& product, std::string& tree);
void SetDatabaseInfoObjectParser(MVDBObjectParser parser);

// How the type-mapping functions answer over the info as source and its "TargetDB" target:
// function 0 "GetDBMSToDBMS" and 1 "GetDefDBMSToDBMS" (a DataType element), 2
// "GetDBMSToDBMSDataTypeMappingRange" (DataType elements as text). Without one they answer an
// Error element (0, 1) or an empty text (2).
typedef xml::XsltValue (*MVDBTypeMapper)(IMVDBDatabaseInfo2* info, int function,
                                         const std::vector<xml::XsltValue>& args);
void SetDatabaseInfoTypeMapper(MVDBTypeMapper mapper);
