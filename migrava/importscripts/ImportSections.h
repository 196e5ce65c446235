// The import-all section of the run-wide import script: every written object in dependency order,
// cut into one section per kind; and the group files of two-step runs.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ObjectOutput.h"

// A group file of a two-step run and the file-name prefixes of the scripts it gathers.
struct ScriptGroup
{
    std::string path;
    std::vector<std::string> prefixes;
};

struct ImportAllRun
{
    int sourceId = -1, sourceSubType = -1, targetId = -1, targetSubType = -1;
    bool twoSteps = false;
    std::vector<ScriptGroup> groups;
    // The reference list of an object (see JoinReferenceNames).
    std::function<std::string(IMVDBObjectInfo*)> references;
    // Objects the script makes before the tables: left out here.
    std::set<IMVDBObjectInfo*> madeBefore;
};

// Whether the section takes user accounts: written in the source's own statements, they reach a
// target of the same kind only (and Interbase or Firebird accounts an Oracle target).
bool ImportAllTakesAccounts(int sourceId, int targetId);

// The kinds 0 to 15 the section takes; the first pass also leaves rules out for Sybase and
// Microsoft SQL Server targets.
std::vector<int> ImportAllKinds(const ImportAllRun& run, bool firstPass);

// The section text. Objects marked "IsInitImportObject" are left out; each kind's piece runs from
// the end of the previous piece to its own last object that is not excluded. In a two-step run the
// group files are filled before the Script piece; false in written when a group file could not be
// written.
std::string BuildImportAllSection(const OutputObjectSet& outputs, const ShellSectionStyle& style,
                                  const ImportAllRun& run, bool* written = nullptr);

// Creates every group file empty, then appends the file of each object whose file name starts with
// one of a group's prefixes (once per matching prefix). An unreadable object file is skipped; false
// when a group file cannot be written.
bool FillScriptGroups(const std::vector<ScriptGroup>& groups, const MVDBObjectInfoList& ordered);
