// Target names of objects and the output-file parameters of an object.
#pragma once

#include <functional>
#include <string>

class IMVDBDatabaseInfo2;
class IMVDBObjectInfo;

// Splits "schema.name" at its last dot outside double quotes; the parts keep their quotes.
void SplitName(const std::string& name, std::string& schema, std::string& table);

// "schema.name" with both parts normalised by the database's name normaliser (the schema as
// kind 33), or the normalised name alone when the schema is empty. Without a normaliser the
// parts stay as given.
std::string NormalizedObjectFullName(IMVDBDatabaseInfo2* database, int kind, const std::string& schema,
                                     const std::string& name);

// prefix + base + "." + extension, in double quotes when it holds a blank after its first
// character.
std::string EncloseObject(const std::string& prefix, const std::string& base, const std::string& extension);

// Read "DDLFile" / "DDLFileOriginal" and trace the value read; false when there is none.
bool GetDDLFileParam(IMVDBObjectInfo* object, std::string& value);
bool GetDDLFileOriginalParam(IMVDBObjectInfo* object, std::string& value);
// Trace and set them: 0, or -1 when the object takes no parameters.
int SetDDLFileParam(IMVDBObjectInfo* object, const std::string& value);
int SetDDLFileOriginalParam(IMVDBObjectInfo* object, const std::string& value);

// The object's XML attribute of that name; empty when it has none. std::invalid_argument when
// the object reports an impossible length.
std::string GetXMLAttribute(IMVDBObjectInfo* object, const char* name);

// What an object's output file name depends on besides the object.
struct ObjectFileNameRun
{
    IMVDBDatabaseInfo2* session = nullptr;
    int sourceId = -1, targetId = -1;
    // The identifier XML of a qualified name and its translation through the converter.
    std::function<std::string(const std::string& name, int kind)> translatedObjectName;
    std::function<std::string(const std::string& text)> translateScript;
    // The run's file-name normaliser (the same name gives the same file name).
    std::function<std::string(const std::string& name, bool keepCase)> normalizeFileName;
    // The normaliser numbers every object's file on its own: a number the converter appended to
    // make the target name unique is left off first (else "touch_row2" would be numbered again).
    bool numbersEachObject = false;
};

// The base name of the object's output file (no folder, no extension): a script keeps its
// "DDLFile", else takes its full name without extension (same products) or the package rules;
// other kinds take the translated "schema_name" lower-cased and made a file name.
std::string MakeObjectFileName(const ObjectFileNameRun& run, const std::string& schema,
                               const std::string& name, int kind, IMVDBObjectInfo* object);
