// Names of the run's output files: the per-table DDL files and their group file, and object
// names made safe and unique as file names.
#pragma once

#include <map>
#include <set>
#include <string>

#include "IMVDBDatabaseSession.h"
#include "MVDBMain.h"

class PathManager
{
public:
    PathManager() = default;
    PathManager(const PathManager&) = delete;
    PathManager& operator=(const PathManager&) = delete;

    // Holds the session (source of "TARGET_FILES_GROUPING") and the run's /DDL switch.
    void SetDatabaseSession(IMVDBDatabaseSession* session, bool ddlOnly);
    // True with /DDL when "TARGET_FILES_GROUPING" is "all" in any case.
    bool IsGroupingOn();
    std::string GetGroupFileName() const;
    void GetGroupName(std::string& name) const;
    std::string BuildGroupFilePath(const std::string& folder, const std::string& name) const;
    bool GetGroupFilePath(const std::string& folder, std::string& path);
    std::string GetTableFileName(bool ddl, const std::string& folder, const std::string& name);
    std::string GetIndexesFileName(const std::string& folder, const std::string& name);
    std::string GetConstraintsFileName(const std::string& folder, const std::string& name);
    // "a+" when grouping is on, so that every writer appends to the group file.
    void GetOpenMode(std::string& mode);
    void DeleteGroupFileIfGrouping(const std::string& folder);
    // Appends "EXIT" and the delimiter to an existing group file.
    void FinishPass(const std::string& folder, const std::string& delimiter);

    // The folder joined with the name by one "/" (the name alone for an empty folder).
    static std::string JoinPath(const std::string& folder, const std::string& name);

private:
    IMVDBPtr<IMVDBDatabaseSession> m_session;
    bool m_ddlOnly = false;
};

// An object name made into a file name: lower-cased unless the case is kept, characters a file
// name cannot hold removed, "con" avoided, and unique among the names the process produced.
class FileName
{
public:
    FileName(const std::string& name, bool keepCase, bool replaceNonEnglish);
    const std::string& GetName() const { return m_name; }
    operator const std::string&() const { return m_name; }

    std::string NormalizeFileName(const std::string& name, bool keepCase);

    // Forgets the names produced so far (tests).
    static void ResetNames();

private:
    std::string m_name;
    bool m_replaceNonEnglish = false;
};
