// The text of a converted object's file: header comment lines, the body and the terminator the
// target expects after an object of its kind; and writing it whole or appending it.
#pragma once

#include <string>

#include "ObjectTextScans.h"

// The kind's name with a blank before each inner capital, lower-cased, first letter upper-cased
// ("Stored procedure").
std::string KindDefinitionName(int kind);

// What the terminator of an object depends on.
struct TerminatorRun
{
    int sourceId = -1, targetId = -1;
    int targetMajorVersion = -1;
    std::string delimiter = ";";
    // "WITHOUT_DELIMITER" of an Oracle procedure.
    bool withoutDelimiter = false;
};

// The body followed by the terminator of its kind and target. mysqlDelimiter is set when a MySQL
// synonym of a routine needs the "//" delimiter. Kind 1 and kinds from 17 on write no body.
std::string TerminateBody(int kind, std::string body, const TerminatorRun& run, bool& mysqlDelimiter);

// Header lines of an object file.
struct ObjectHeader
{
    std::string opener = "--", closer;
    std::string definition; // "View", "Rule" ...
    std::string fullName;   // "schema.name" or the name
    std::string targetName; // the /TARGET text
    bool versionLines = true;
    std::string version;   // the program's version text
    std::string timestamp; // ctime form of the run's start, line break removed
    std::string commands;  // header commands for SQL files
};
std::string BuildObjectHeader(const ObjectHeader& header);

// Writes text as the whole file at path: into a temporary file beside it, then renamed over it, so
// a failure leaves no partial file; with append the text is added to the end of the file. Every
// write and the close are checked; false with errno set on failure.
bool WriteObjectFile(const std::string& path, const std::string& text, bool append);

// True when path, joined inside folder, stays inside it (no ".." component, not absolute) and is
// at most 1023 characters long.
bool IsOutputPathAllowed(const std::string& folder, const std::string& name);

// The per-object import scripts and SQL-file header commands of the DDL generator, as the object
// writer uses them.
class ObjectScriptFrame
{
public:
    virtual ~ObjectScriptFrame() = default;
    virtual std::string GetHeaderCommandsForSQLfiles() = 0;
    virtual int CreateCmdFileForDatabaseObject(const std::string& baseName, int kind) = 0;
    virtual int CreateBourneShellScriptForDatabaseObject(const std::string& baseName, int kind) = 0;
};
