// Output file names of converted script and application files: extension, user-interface suffix
// and file kind by the source and target products; Java class names; bitmap resources.
#pragma once

#include <string>

class IMVDBObjectInfo;

struct ScriptFileRun
{
    int sourceId = -1, targetId = -1;
    // The target's catalogue extension.
    std::string catalogueExtension;
    std::string uiType = "WPF";
    std::string asp2AspNet;
    std::string sourceDb = "DB2", targetDb = "MSSQL";
    std::string apiSourceDb = "Adaptive Server Enterprise", apiTargetDb = "MySQL";
};

// What an object gives the rules.
struct ScriptFileObject
{
    std::string name;       // as passed to the writer
    std::string xmlName;    // "Script" for a true script object
    std::string sourceFile; // the "file" attribute
    bool convertedToJava = false;
    std::string targetExt;
};

// The extension of the written file (before the file-kind table).
std::string ScriptTargetExtension(const ScriptFileRun& run, const ScriptFileObject& object);
// The base name with the user-interface suffix of the products.
std::string ScriptUiSuffix(const ScriptFileRun& run, const ScriptFileObject& object,
                           const std::string& baseName);
// The file-kind table by the name's ending: changes extension and base name.
void ApplyScriptFileKind(const std::string& name, std::string& extension, std::string& baseName);
// Extension and base name of a script object (the file-kind table only with an empty source
// script), including the keep rule for Oracle to HiRDB and COBOL between them.
void ScriptFileName(const ScriptFileRun& run, const ScriptFileObject& object, bool sourceScriptEmpty,
                    std::string& extension, std::string& baseName);
// For an Oracle source and an HP NonStop target the camel-cased class name with the kind's word;
// else the base name.
std::string JavaClassName(int sourceId, int targetId, int kind, const std::string& baseName);
// The bytes of a hexadecimal bitmap text: blanks dropped, from the first "424D" on, two digits a
// byte (a trailing odd digit ignored).
std::string DecodeBitmapText(const std::string& text);
