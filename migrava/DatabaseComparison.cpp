// The comparison of two databases (/D and /D2) and the files it writes.
#include "DatabaseComparison.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "CRowInfoT.h"
#include "DatabaseInfoXslt.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVEFile.h"
#include "Migrava.h"
#include "ObjectTexts.h"
#include "OptionRecordList.h"
#include "ReportManager.h"
#include "SourceStructure.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// Reads the objects of two databases, pairs them off and writes an HTML report plus a patch
// script. MakeDiffDatabaseReport drives the run: it connects both sessions, switches them to
// comparison mode and has ReadComparisonObjects store a "SourceScript" option on each object.
// CompareObjectLists then drops the equal pairs and turns the rest into DiffObj entries, which
// WriteComparisonFiles writes out. The modes must be set before the objects are read, and the
// scripts must be stored before the pairing, because the equality test reads them back from the
// objects.
std::string TextOption(IMVDBObjectInfo* object, const char* name)
{
    std::string value;
    GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    return value;
}

// Writes the whole text; false with the system's error text when the file cannot be written.
bool WriteWholeText(const std::string& path, const std::string& text, std::string* error)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
    {
        *error = std::strerror(errno);
        return false;
    }
    // An empty text counts as written, since zero bytes written equals its size of zero.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Kept because the fclose below can overwrite errno before the message is built.
    const int savedErrno = errno;
    // fclose stands first in the condition so that the file is closed even after a short write. It
    // also flushes the buffer, so a full disk may show up only here.
    if (std::fclose(file) != 0 || !written)
    {
        *error = std::strerror(written ? errno : savedErrno);
        std::remove(path.c_str()); // a part of the file is no file
        return false;
    }
    return true;
}

} // namespace

// Moves matching pairs out of both lists, so what stays in them has no partner under this test.
// Each object of first takes the earliest match in second, and that match is erased at once, so it
// cannot be paired twice. The counts are added to, not reset.
std::vector<DiffObj> ExcludeSameObjects(MVDBObjectInfoList& first, MVDBObjectInfoList& second,
                                        std::map<int, int>& counts, const ObjectPairTest& same,
                                        Migrava* owner)
{
    MV_PROFILE_SCOPE("Migrava::ExcludeSameObjects");
    std::vector<DiffObj> pairs;
    for (auto a = first.begin(); a != first.end();)
    {
        auto b = second.begin();
        while (b != second.end() && !same(a->Get(), b->Get()))
            ++b;
        if (b == second.end())
        {
            // Only an unmatched object moves the iterator on; after a match, erase already returns
            // the next position.
            ++a;
            continue;
        }
        pairs.emplace_back(a->Get(), b->Get(), owner);
        ++counts[pairs.back().GetKind()];
        second.erase(b);
        a = first.erase(a);
    }
    return pairs;
}

// The lists are taken by value because the pairing erases from them; the caller's lists stay
// whole. Example: with A, B, C in first and B, a changed C and D in second, the first pass removes
// B, the second pairs both Cs, and A and D stay one-sided, giving three differences.
std::vector<DiffObj> CompareObjectLists(MVDBObjectInfoList first, MVDBObjectInfoList second,
                                        const ObjectPairTest& same, const ObjectPairTest& sameButSource,
                                        std::map<int, int>& equalCounts, Migrava* owner,
                                        const std::string& diffProgram)
{
    // The strict test must run first: the looser one would also accept equal objects and list them
    // as changed. Only the per-kind counts of this pass are kept.
    ExcludeSameObjects(first, second, equalCounts, same, owner);
    std::map<int, int> changedCounts;
    std::vector<DiffObj> differences = ExcludeSameObjects(first, second, changedCounts, sameButSource, owner);
    // A null second side marks an object found only in the first database; the next loop does the
    // reverse.
    for (const auto& object : first)
        differences.emplace_back(object.Get(), nullptr, owner);
    for (const auto& object : second)
        differences.emplace_back(nullptr, object.Get(), owner);
    for (DiffObj& entry : differences)
    {
        // The diff program is set before FindDiff runs on the entry.
        entry.SetDiffProgram(diffProgram);
        entry.FindDiff();
    }
    return differences;
}

std::string GetComparisonPatch(const std::vector<DiffObj>& differences)
{
    std::string patch;
    // Entries of kind 13 stay in the report but add nothing to the patch.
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
    if (!WriteWholeText(reportPath, page + "\n", error))
    {
        LogPrint(("Failed: " + *error).c_str());
        LogTrace("\nLeft CreateOutFile - Error");
        return -1;
    }
    LogPrint("OK");
    // The patch lies beside the report under the same base name: migrava_report.html gives
    // migrava_report.sql.
    const std::string patchPath = std::filesystem::path(reportPath).replace_extension(".sql").string();
    LogPrint("\nCreating patch file...");
    // If this write fails the result is -1, though the report written before it stays on disk.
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

void SetComparison(IMVDBDatabaseSession* session, bool on)
{
    // The target is set only when switching on; switching off clears the flag and leaves
    // "TargetDB" as it is.
    if (on)
    {
        const DB_VERSION_INFO target = ComparisonTarget();
        SetParam<IMVDBDatabaseSession, DB_VERSION_INFO>(session, "TargetDB", &target);
    }
    SetParam<IMVDBDatabaseSession, bool>(session, "Comparison", &on);
}

} // namespace

// Fills objects with the selected objects of one session, kind by kind, and returns 0, or a
// negative code when the stylesheet is absent or a listing fails. After a failed listing the
// vector may already hold objects of earlier kinds.
int Migrava::ReadComparisonObjects(IMVDBDatabaseSession* session, MVDBObjectInfoList& objects)
{
    MV_PROFILE_SCOPE("Migrava::GetObjects");
    objects.clear();
    const std::shared_ptr<xml::XMLTransformer> transformer = session->GetSQLScriptTransformer();
    if (!transformer)
    {
        LogTrace("\nERROR: the source script stylesheet is not loaded");
        return -1;
    }
    CXMLDatabaseInfoBuilder builder(session);
    for (int kind = 0; kind < kObjectKindCount; ++kind)
    {
        // A kind without a name filter is not part of the comparison.
        const std::string& names = m_objectFilters[kind];
        if (names.empty())
            continue;
        {
            // The session's name list splits the "|"-separated names and templates.
            IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
            const int listed = session->get_Objects(kind, names.c_str(), list.GetAddressOf(), 5);
            if (listed == 300)
                continue; // the source has no objects of this kind
            if (listed < 0)
            {
                OnDatabaseSessionError(nullptr);
                return listed;
            }
            for (;;)
            {
                IMVDBPtr<IMVDBObjectInfo> object;
                if (!list || list->get_Next(object.GetAddressOf()) != 0 || !object)
                    break;
                std::string body;
                if (kind == 0)
                    builder.GetTable(object.Get(), body, false);
                else
                    object->get_BodyXML_Option(body);
                std::string script;
                // One transformer serves every object of the session, so it is reset before each
                // input.
                transformer->Reset();
                // The chain stops at the first step that fails, and the error text is then logged.
                // The object is still added, with an empty script, so one failed transformation
                // does not end the run.
                if (!body.empty() && transformer->LoadInput(body, "") &&
                    transformer->SetTextParameter("SCHEMA", GetObjectSchemaText(object.Get())) &&
                    transformer->SetTextParameter("OBJECT", GetObjectNameText(object.Get())) &&
                    transformer->SetParameter("ComparisonSource", "true()") &&
                    transformer->Transform({MakeDatabaseInfoExtension(session)}))
                    script = transformer->GetResult();
                else
                    LogTraceF("\nERROR: no source script for %s: %s", GetObjectNameText(object.Get()).c_str(),
                              transformer->GetLastErrorText().c_str());
                SetOption<std::string>(object.Get(), "SourceScript", &script);
                objects.push_back(object);
            }
        }
    }
    return 0;
}

int Migrava::MakeDiffDatabaseReport()
{
    MV_PROFILE_SCOPE("Migrava::MakeDiffDatabaseReport");
    // Saved before the first Connect, because m_sourceVersion no longer holds the given value
    // afterwards.
    const DB_VERSION_INFO given = m_sourceVersion;
    if (Connect(m_session.Get(), m_dataSource.c_str(), m_user.c_str(), m_password.c_str()) != 0 ||
        SetParamsAfterConnect() != 0)
        return -1;
    IMVDBPtr<IMVDBDatabaseSession> second;
    if (CreateDatabaseSession(second.GetAddressOf()) != 0 || !second)
        return -1;
    OptionRecordList::ApplyTo(second.Get());
    SetSessionParams(second.Get());
    // The second database is whatever product it is, not the first's.
    const DB_VERSION_INFO first = m_sourceVersion;
    m_sourceVersion = given;
    const int connected = Connect(second.Get(), m_dataSource2.c_str(), m_user2.c_str(), m_password2.c_str());
    // Restored before the result is checked, so a failed second connection also leaves the first
    // database's version in place.
    m_sourceVersion = first;
    if (connected != 0)
        return -1;
    // Disconnects the second session on every return below. It is declared after the session
    // pointer and before the object lists, so the lists are released first, then the connection
    // closes, then the session itself goes.
    struct SecondSession
    {
        Migrava* run;
        IMVDBDatabaseSession* session;
        ~SecondSession() { run->Disconnect(session); }
    } const disconnectSecond{this, second.Get()};

    for (IMVDBDatabaseSession* session : {m_session.Get(), second.Get()})
        SetComparison(session, true);
    MVDBObjectInfoList firstObjects, secondObjects;
    if (ReadComparisonObjects(m_session.Get(), firstObjects) != 0 ||
        ReadComparisonObjects(second.Get(), secondObjects) != 0)
        return -1;
    LogPrint("\n\nComparing...");

    // Compares kind and target name without schema, so a table EMP in schema HR can pair with EMP
    // in schema HR2.
    auto sameButSource = [this](IMVDBObjectInfo* a, IMVDBObjectInfo* b)
    {
        return TextOption(a, "XMLName") == TextOption(b, "XMLName") &&
               GetOutTableName(a, 0, true) == GetOutTableName(b, 0, true);
    };
    // Checks the names first, so scripts are compared only for objects that could be a pair. The
    // second script has its own schema replaced by the first's; otherwise HR.EMP and HR2.EMP would
    // differ by schema name alone.
    auto same = [&sameButSource](IMVDBObjectInfo* a, IMVDBObjectInfo* b)
    {
        if (!sameButSource(a, b))
            return false;
        const std::string firstSchema = GetObjectSchemaText(a);
        const std::string secondSchema = GetObjectSchemaText(b);
        return PatchDiffString(TextOption(a, "SourceScript"), "", "") ==
               PatchDiffString(TextOption(b, "SourceScript"), secondSchema, firstSchema);
    };
    std::map<int, int> equalCounts;
    std::vector<DiffObj> differences =
        CompareObjectLists(firstObjects, secondObjects, same, sameButSource, equalCounts, this);
    for (IMVDBDatabaseSession* session : {m_session.Get(), second.Get()})
        SetComparison(session, false);

    ComparedDatabases databases;
    databases.firstDsn = m_dataSource;
    databases.firstDescription = GetConnectInfo(m_session.Get());
    databases.secondDsn = m_dataSource2;
    databases.secondDescription = GetConnectInfo(second.Get());
    std::string error;
    const std::string reportPath = CombinePath(m_outputFolder, "migrava_report.html", true);
    // The failure text has already been logged by WriteComparisonFiles, so only the code is passed
    // on.
    if (WriteComparisonFiles(reportPath, *ReportManager::Factory(this), databases, differences, equalCounts,
                             &error) != 0)
        return -1;
    LogPrint("OK\n");
    return 0;
}
