// The comparison of two databases (/D and /D2) as a run does it: each database read through a
// session of its own with the project's schemas, the objects compared and the files written.
#pragma once

#include <string>
#include <vector>

#include "RunContext.h"

class Comparison
{
public:
    explicit Comparison(RunContext& run) : m_run(run) {}

    // Compares the two databases and writes the comparison page, the patch and the general
    // command file; 0, or -1 when a database cannot be read or a file cannot be written.
    int MakeDiffDatabaseReport();
    // The 17 object-name templates of one compared database from the project's schemas.
    std::vector<std::string>& CreateTemplateListsForCompare(std::vector<std::string>& out, bool first,
                                                            const std::string& projectXml);
    // Every object of one compared database: connects a new session (kept in `session`), reads its
    // structure with the project's schemas of that database into `lists`, disconnects, and appends the
    // objects of kinds 0 to 16 to `out`. Throws int -1 when the session or the read fails.
    MVDBObjectInfoList& GetObjects(MVDBObjectInfoList& out, IMVDBPtr<IMVDBDatabaseSession>& session,
                                   bool first,
                                   IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> (&lists)[kObjectKindCount],
                                   const std::string& dataSource, const std::string& user,
                                   const std::string& password);

private:
    RunContext& m_run;
};
