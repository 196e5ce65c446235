// The source's structure as a run reads it: the object lists of every kind (database or script
// files), the tables' own structure, the ties the server does not record and the checks on what
// was read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "RunContext.h"

class IMVDBUnknown;

class SourceStructureReader
{
public:
    explicit SourceStructureReader(RunContext& run) : m_run(run) {}

    // Reads the object lists of every kind with the run's filters; 0, else -1.
    int ReadDataSourceStructure();
    int ReadDataSourceStructure(IMVDBDatabaseSession* session, const std::string& templateText,
                                const char* tableListFile, const char* kindWord, int flags, int kind,
                                std::string& prefix, int& counter);
    // From PostgreSQL: ties each table read to the functions read that its checks, defaults,
    // generated columns and index expressions call (the server's own dependencies), so that the
    // import makes those functions first.
    void TieTableRoutines();
    // Ties the functions used (and those their bodies call) and every SQL function to the tables,
    // views and functions their SQL and PL/pgSQL bodies name, which the server does not record.
    void TieRoutineBodies(const std::vector<IMVDBObjectInfo*>& used,
                          const std::multimap<std::string, IMVDBObjectInfo*>& tables,
                          const std::multimap<std::string, IMVDBObjectInfo*>& functions);
    // Ties each table to the tables that the functions it calls read (directly or through other
    // functions), so that those tables, and then the functions, come before it.
    void TieTablesThroughRoutines(const std::multimap<std::string, IMVDBObjectInfo*>& tables,
                                  const std::multimap<std::string, IMVDBObjectInfo*>& functions);
    // Between PostgreSQL servers: -1, with each one named, when a table read has columns of a
    // domain or enum type the run does not read (/UDF); else 0.
    int CheckTableUserTypes();
    // Reads one kind of structure for every table of the list (see TableStructure.h).
    int ReadTableObjectStructure(IMVDBListT<IMVDBUnknown>* list, bool unknownList, int kind,
                                 std::string* status);
    // Reads every kind of structure of the tables with the progress lines of the log.
    void ReadTableObjects(IMVDBListT<IMVDBUnknown>* list, bool unknownList);
    int SetObjectTransformParams(IMVDBObjectInfo* object, std::string& out);
    // A script file as the object's body (FilePath, IsUtf8 and BodyXML); nothing when unreadable.
    void ReadScriptFileInto(IMVDBObjectInfo* object, const std::string& file);
    // Two-step runs: the parser prepares each script file of the object list's file map.
    void PreprocessScriptFiles(IMVDBDatabaseSession* session, xml::XMLTransformer& transformer);
    void WriteProjectObjectsFile(IMVDBListT<IMVDBObjectInfo>* list);
    static std::string MakeFolderEntry(const std::string& path);

private:
    RunContext& m_run;
};
