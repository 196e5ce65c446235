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
