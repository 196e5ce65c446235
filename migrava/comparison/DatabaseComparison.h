// The database comparison: the selected objects of two databases paired, the equal pairs counted,
// the others compared line by line, and the comparison page and the patch script that gives the
// second database's tables the first one's columns.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DependencySort.h"
#include "DiffObj.h"

class IMVDBDatabaseSession;
class ReportManager;

// Switches a session's comparison mode: on, it writes source scripts as the comparison reads them
// (the target set to Oracle with nothing beside it); off leaves the target as it is.
void SetComparison(IMVDBDatabaseSession* session, bool on);

// Whether two objects (first database, second database) are the same.
typedef std::function<bool(IMVDBObjectInfo* first, IMVDBObjectInfo* second)> ObjectPairTest;

// Walks the first list: an object with a match in the second list (the first match from its
// start) makes a pair, both leave their lists and the pair's kind is counted. The pairs in order.
std::vector<DiffObj> ExcludeSameObjects(MVDBObjectInfoList& first, MVDBObjectInfoList& second,
                                        std::map<int, int>& counts, const ObjectPairTest& same,
                                        Migrava* owner);

// The differences of two object lists: equal pairs (same) are only counted in equalCounts; pairs
// of the same object (sameButSource) and the objects of one side only are returned, each
// compared with diff (the program given).
std::vector<DiffObj> CompareObjectLists(MVDBObjectInfoList first, MVDBObjectInfoList second,
                                        const ObjectPairTest& same, const ObjectPairTest& sameButSource,
                                        std::map<int, int>& equalCounts, Migrava* owner,
                                        const std::string& diffProgram = "diff");

// The two databases as the page names them.
struct ComparedDatabases
{
    std::string firstDsn, firstDescription, secondDsn, secondDescription;
};

// The patch script: the patch of every entry but scripts, each followed by an empty line.
std::string GetComparisonPatch(const std::vector<DiffObj>& differences);

// The comparison page's path in the output folder; the patch lies beside it (extension ".sql").
std::string ComparisonReportPath(const std::string& outputFolder);

// Writes the comparison page to reportPath and the patch beside it (extension ".sql"). -1 with
// the system's error text in error when either file cannot be created (no patch then).
int WriteComparisonFiles(const std::string& reportPath, ReportManager& manager,
                         const ComparedDatabases& databases, std::vector<DiffObj>& differences,
                         const std::map<int, int>& equalCounts, std::string* error);
