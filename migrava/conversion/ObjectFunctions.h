// Small functions of the driver over objects, names and kinds: the dependency document, an
// object's descendants, the kinds a product has, regex escaping, statement terminators, the
// target schema of an object and the option-number look-ups.
#pragma once

#include <string>
#include <vector>

#include "DbmsDescriptor.h"
#include "MVDBMain.h"
#include "ObjectTexts.h"

class IMVDBDatabaseInfo2;
class IMVDBObjectInfo;

// "<ROOT><ProjectFile>" project "</ProjectFile>" databaseInfo "</ROOT>" without any
// "<?xml version=\"1.0\" ?>" declaration.
std::string BuildProjectFileXml(const std::string& project, const std::string& databaseInfo);

// Every kept descendant of the object, parent before its children, depth first: a child is kept
// when its "XMLName" names a kind or is "DropTable", "DropIndex" or "TableData"; the descendants
// of a child that is not kept are still listed. Each id is visited once.
std::vector<IMVDBPtr<IMVDBObjectInfo>> MVDBGetChildObjectsList(IMVDBObjectInfo* object);

// Whether the product of the database info (undefined when null) has objects of the kind.
bool IsObjectKindSupported(int kind, IMVDBDatabaseInfo2* database);

// The text with a backslash before each of * + ? { ^ . $ | ( ) [.
std::string EscapeRegexChars(const std::string& text);

// "" for the products that end statements without a terminator (0, 5, 10, 30), else ";".
std::string GetStatementDelimiter(const DB_VERSION_INFO& version);

// Splits name into the target's schema and name; a name without schema takes the owner ("sa"
// becomes "dbo" on targets 2 and 3; upper-cased on targets 1, 0, 30 and 10).
void GetTargetOwnerQualifiedName(const std::string& owner, const std::string& name, std::string& schemaOut,
                                 std::string& nameOut, const DB_VERSION_INFO& target);

// The option's INI key and section by option number (0 to 512); empty texts outside the range.
std::string GetOptionName(int option);
std::string GetOptionIniSection(int option);
