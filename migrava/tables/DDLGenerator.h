// The import script generator of a run: per table it converts the table's sub-objects, sorts them
// into a table, a constraints and an index part and writes them to up to three SQL files beside the
// data files. The per-table and per-object import script writers are members of the same class.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <string>

#include "CheckClauseNames.h"
#include "DbmsDescriptor.h"
#include "DependencySort.h"

class Migrava;
class IMVDBObjectInfo;
class IMVDBUnknown;

// The lines that separate the parts of a table's DDL text; they never reach a file.
extern const char* const kTableScriptDelimiter;
extern const char* const kConstraintScriptDelimiter;
extern const char* const kIndexScriptDelimiter;

class DDLGenerator
{
public:
    typedef MVDBObjectInfoList::const_iterator Position;

    explicit DDLGenerator(Migrava* owner) : m_owner(owner) {}
    DDLGenerator(const DDLGenerator&) = delete;
    DDLGenerator& operator=(const DDLGenerator&) = delete;

    // The table's DDL files from its sub-objects [first, end): 0, or -1 when a conversion or a
    // file failed, or the target is undefined under /DDL. 0 also when nothing is done.
    int Generate(IMVDBObjectInfo* table, Position first, Position end);
    // Appends the table part; -1 when the spatial metadata of an Oracle table cannot be read.
    int CreateTabScript(std::string& out, Position first, Position end);
    int CreateConstraintsScript(std::string& out, Position first, Position end);
    int CreateIdxScript(std::string& out, Position first, Position end);
    // Writes the parts of text to their files (all to the group file with grouping): 0, or -1 when
    // a file cannot be opened (nothing is written) or written.
    int WriteDDLScript(std::string text, bool oneFile);
    void WriteIdxFileHeader(std::string& out, const std::string& target, time_t time);
    DB_VERSION_INFO GetTargetDbms();
    // "DB2", "ORACLE", "MSSQL", "MYSQL", "POSTGRESQL"; empty for other targets.
    std::string GetTargetDbmsKeyword(const DB_VERSION_INFO& target);
    // The password of the target login of a tool's INI section (for scripts that hand it to the
    // tool through the environment only).
    std::string GetDestPassword(const std::string& section);

    // Project-only.
    Migrava* GetOwner() const { return m_owner; }
    // The exporter of the run (an IMVDataExporter); not owned.
    void SetExporter(IMVDBUnknown* exporter) { m_exporter = exporter; }
    IMVDBUnknown* GetExporter() const { return m_exporter; }
    // The table whose import script is written next; not owned.
    void SetTable(IMVDBObjectInfo* table) { m_table = table; }
    IMVDBObjectInfo* GetTable() const { return m_table; }
    // What the last Generate left for the import script writers.
    bool TableHasConstraints() const { return m_tableHasConstraints; }
    bool TableHasIndexes() const { return m_tableHasIndexes; }
    // The per-table import script: windows is set for the command file, else the shell script.
    // Without a writer no script is written and the trace says so.
    void SetTableScriptWriter(std::function<void(bool windows)> writer)
    {
        m_tableScriptWriter = std::move(writer);
    }
    void WriteTableScript(bool windows);
    // The comment markers of the target's SQL files ("--" and "", "/*" and "*/" for HiRDB).
    static void CommentMarkers(int targetId, std::string& open, std::string& close);

private:
    // The banner and time stamp lines of a header.
    std::string VersionLines(const std::string& open, const std::string& close, time_t time) const;
    // Reports a file of the table that cannot be written.
    void ReportFileError(const char* context, int code);
    // Oracle: the spatial metadata row of a table with a geometry column, read from the source,
    // appended as its INSERT statement; 0, or -1 when the metadata cannot be read.
    int WriteSpatialMetadata(std::string& work);

    std::string m_outputName;  // the table Generate works on: its output name
    std::string m_targetTable; // and its name in the target
    Migrava* m_owner = nullptr;
    IMVDBUnknown* m_exporter = nullptr;
    IMVDBObjectInfo* m_table = nullptr;
    IMVDBObjectInfo* m_generating = nullptr;
    bool m_tableHasConstraints = false;
    bool m_tableHasIndexes = false;
    std::function<void(bool)> m_tableScriptWriter;
};

// True when text holds a character that is not an ASCII letter, a digit or '_'.
bool HasNonIdentifierChars(const std::string& text);

// The number of objects in [first, last) whose "ConvertStatus" (-1 when absent) is 0.
size_t CountConvertStatusOk(MVDBObjectInfoList::const_iterator first,
                            MVDBObjectInfoList::const_iterator last);
