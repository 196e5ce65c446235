// The comparison of two databases (/D and /D2) and the files it writes.
#include "DatabaseComparison.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "CRowInfoT.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVEFile.h"
#include "Comparison.h"
#include "Migrava.h"
#include "ObjectEquality.h"
#include "ObjectTexts.h"
#include "ReportManager.h"

namespace
{

// Writes the whole text; false with the system's error text when the file cannot be written.
bool WriteWholeText(const std::string& path, const std::string& text, std::string* error)
{
    // Mode "w" empties an existing file at once, so an earlier report is gone even if the write
    // then fails.
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
    {
        *error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Kept because fclose can overwrite errno before the reason for a short write is reported.
    const int savedErrno = errno;
    // fclose stands first in the condition so that the file is closed in either case. It also
    // flushes the buffer, so a full disk may show only here and counts as a failed write.
    if (std::fclose(file) != 0 || !written)
    {
        *error = std::strerror(written ? errno : savedErrno);
        std::remove(path.c_str()); // a part of the file is no file
        return false;
    }
    return true;
}

} // namespace

std::vector<DiffObj> ExcludeSameObjects(MVDBObjectInfoList& first, MVDBObjectInfoList& second,
                                        std::map<int, int>& counts, const ObjectPairTest& same,
                                        Migrava* owner)
{
    MV_PROFILE_SCOPE("Migrava::ExcludeSameObjects");
    std::vector<DiffObj> pairs;
    // The loop header has no step: an unmatched object is passed over and stays in the list, a
    // matched one is erased, which moves the iterator on.
    for (auto a = first.begin(); a != first.end();)
    {
        auto b = second.begin();
        while (b != second.end() && !same(a->Get(), b->Get()))
            ++b;
        if (b == second.end())
        {
            ++a;
            continue;
        }
        // The pair has to be built before the two erases, since its constructor reads the kind
        // from the objects and the iterators are invalid afterwards.
        pairs.emplace_back(a->Get(), b->Get(), owner);
        ++counts[pairs.back().GetKind()];
        // Taking the match out lets it pair only once: with two equal objects in the first list
        // and one in the second, the later of the two stays unmatched.
        second.erase(b);
        a = first.erase(a);
    }
    return pairs;
}

// Works on its own copies of the lists and empties them in two passes, the stricter test first.
// With T1, T2, T3 against T1, a changed T2 and T4, T1 is only counted, T2 becomes a pair, and T3
// and T4 become entries with one side null.
std::vector<DiffObj> CompareObjectLists(MVDBObjectInfoList first, MVDBObjectInfoList second,
                                        const ObjectPairTest& same, const ObjectPairTest& sameButSource,
                                        std::map<int, int>& equalCounts, Migrava* owner,
                                        const std::string& diffProgram)
{
    // The returned pairs are dropped on purpose; the call is made for the counts and for removing
    // equal objects, which the looser test below would otherwise report as differences.
    ExcludeSameObjects(first, second, equalCounts, same, owner);
    // Needed only to fill the parameter; these counts are not used afterwards.
    std::map<int, int> changedCounts;
    std::vector<DiffObj> differences = ExcludeSameObjects(first, second, changedCounts, sameButSource, owner);
    for (const auto& object : first)
        differences.emplace_back(object.Get(), nullptr, owner);
    for (const auto& object : second)
        differences.emplace_back(nullptr, object.Get(), owner);
    for (DiffObj& entry : differences)
    {
        // The program has to be set before FindDiff, which starts it. Entries with one side only
        // return from FindDiff at once.
        entry.SetDiffProgram(diffProgram);
        entry.FindDiff();
    }
    return differences;
}

std::string ComparisonReportPath(const std::string& outputFolder)
{
    return CombinePath(outputFolder, "migrava_report.html", true);
}

std::string GetComparisonPatch(const std::vector<DiffObj>& differences)
{
    std::string patch;
    // DiffObj builds a patch only for kind 0, so entries of other kinds have an empty text and add
    // nothing.
    for (const DiffObj& entry : differences)
        if (entry.GetKind() != 13 && !entry.GetPatch().empty())
            patch += entry.GetPatch() + "\n";
    return patch;
}

int WriteComparisonFiles(const std::string& reportPath, ReportManager& manager,
                         const ComparedDatabases& databases, std::vector<DiffObj>& differences,
                         const std::map<int, int>& equalCounts, std::string* error)
{
    // The page sorts the entries by kind; the patch follows that order.
    const std::string page =
        manager.GetDatabaseDiffReport(databases.firstDsn, databases.firstDescription, databases.secondDsn,
                                      databases.secondDescription, differences, equalCounts);
    LogPrint("\nCreating report file...");
    // A failure here returns before the patch is tried, while a failure of the patch leaves the
    // finished page in place. The error pointer must not be null, as it is read for the log.
    if (!WriteWholeText(reportPath, page + "\n", error))
    {
        LogPrint(("Failed: " + *error).c_str());
        LogTrace("\nLeft CreateOutFile - Error");
        return -1;
    }
    LogPrint("OK");
    // Only the extension changes: "out/migrava_report.html" gives "out/migrava_report.sql".
    const std::string patchPath = std::filesystem::path(reportPath).replace_extension(".sql").string();
    LogPrint("\nCreating patch file...");
    if (!WriteWholeText(patchPath, GetComparisonPatch(differences) + "\n", error))
    {
        LogPrint(("Failed: " + *error).c_str());
        LogTrace("\nLeft CreateOutFile - Error");
        return -1;
    }
    LogPrint("OK");
    return 0;
}

namespace
{

// The version a session takes for the comparison's target: Oracle, nothing beside it.
DB_VERSION_INFO ComparisonTarget()
{
    DB_VERSION_INFO target;
    target.primary.DbmsType = 1;
    target.primary.SubType = -1;
    target.primary.MajorVersion = -1;
    target.primary.MinorVersion = -1;
    target.secondary.DbmsType = 36;
    target.secondary.SubType = -1;
    target.secondary.MajorVersion = -1;
    target.secondary.MinorVersion = -1;
    return target;
}

} // namespace

void SetComparison(IMVDBDatabaseSession* session, bool on)
{
    if (on)
    {
        const DB_VERSION_INFO target = ComparisonTarget();
        SetParam<IMVDBDatabaseSession, DB_VERSION_INFO>(session, "TargetDB", &target);
    }
    SetParam<IMVDBDatabaseSession, bool>(session, "Comparison", &on);
}

// Reads both databases, pairs their objects, switches comparison mode off and writes the files, in
// that order. The first database uses the run's own session, the second a local one that lives
// until the descriptions are taken.
int Comparison::MakeDiffDatabaseReport()
{
    MV_PROFILE_SCOPE("Migrava::MakeDiffDatabaseReport");
    // Each database is read through a session of its own; the second connects with the product
    // given on the command line, not the one the first turned out to be.
    const DB_VERSION_INFO given = m_run.SourceVersion();
    MVDBObjectInfoList firstObjects, secondObjects;
    IMVDBPtr<IMVDBDatabaseSession> second;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> firstLists[kObjectKindCount], secondLists[kObjectKindCount];
    try
    {
        GetObjects(firstObjects, m_run.SourceSession(), true, firstLists, m_run.GetDataSource(),
                   m_run.GetUser(), m_run.GetPassword());
        if (m_run.SetParamsAfterConnect() != 0)
            return -1;
        // SourceVersion returns a reference into the run, so the assignment below changes the run
        // itself. The first database's version is kept here and put back whether the second read
        // succeeds or throws, because later steps work with the first session.
        const DB_VERSION_INFO first = m_run.SourceVersion();
        m_run.SourceVersion() = given;
        try
        {
            GetObjects(secondObjects, second, false, secondLists, m_run.GetDataSource2(), m_run.GetUser2(),
                       m_run.GetPassword2());
        }
        catch (...)
        {
            m_run.SourceVersion() = first;
            throw;
        }
        m_run.SourceVersion() = first;
    }
    catch (int code)
    {
        // Only int codes, as GetObjects throws them, become the return value; exceptions of other
        // types leave this method.
        return code;
    }
    LogPrint("\n\nComparing...");

    // Objects pair by kind and target name with their schema, so that only objects of the same
    // schema are compared.
    std::map<int, int> equalCounts;
    std::vector<DiffObj> differences =
        CompareObjectLists(firstObjects, secondObjects, SameObject(m_run.Driver(), true),
                           SameObjectButSource(m_run.Driver(), true), equalCounts, m_run.Driver());
    // This has to wait until CompareObjectLists is done, because FindDiff reads the source scripts
    // there and the mode decides how a session writes them.
    for (IMVDBDatabaseSession* session : {m_run.SourceSession().Get(), second.Get()})
        SetComparison(session, false);

    ComparedDatabases databases;
    databases.firstDsn = m_run.GetDataSource();
    databases.firstDescription = m_run.GetConnectInfo(m_run.SourceSession().Get());
    databases.secondDsn = m_run.GetDataSource2();
    databases.secondDescription = m_run.GetConnectInfo(second.Get());
    std::string error;
    const std::string reportPath = ComparisonReportPath(m_run.OutputFolder());
    if (WriteComparisonFiles(reportPath, *ReportManager::Factory(m_run.Driver()), databases, differences,
                             equalCounts, &error) != 0)
        return -1;
    // Reached only when both the page and the patch have been written.
    m_run.CreateGeneralCmd();
    LogPrint("OK\n");
    return 0;
}
