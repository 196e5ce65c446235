// The objects of one compared database for the comparison report.
#include "DatabaseComparison.h"
#include "IMVDBDatabaseSession.h"
#include "MVDBModule.h"
#include "Comparison.h"
#include "OptionRecordList.h"

MVDBObjectInfoList& Comparison::GetObjects(MVDBObjectInfoList& out, IMVDBPtr<IMVDBDatabaseSession>& session,
                                           bool first,
                                           IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> (&lists)[kObjectKindCount],
                                           const std::string& dataSource, const std::string& user,
                                           const std::string& password)
{
    MV_PROFILE_SCOPE("Migrava::GetObjects");
    session.Clear();
    if (m_run.CreateDatabaseSession(session.GetAddressOf()) < 0 || !session)
        throw -1;
    OptionRecordList::ApplyTo(session.Get());
    m_run.SetSessionParams(session.Get());
    // The source scripts are made while the structure is read: they take the comparison's form.
    SetComparison(session.Get(), true);
    // The password goes to the session only: it is never part of a message.
    if (m_run.Connect(session.Get(), dataSource.c_str(), user.c_str(), password.c_str()) < 0)
        throw -1;
    m_run.BuildOptions();

    // The structure read runs over this session, these templates and these lists; the run's own
    // come back afterwards.
    std::vector<std::string> templates;
    CreateTemplateListsForCompare(templates, first, m_run.GetProjectXml());
    // Without schemas in the project the run's own templates (/T, /V ...) select the objects.
    if (templates.empty() || templates[0].empty())
        templates = m_run.ObjectFilters();
    std::vector<std::string> runFilters = m_run.ObjectFilters();
    IMVDBPtr<IMVDBDatabaseSession> runSession = m_run.SourceSession();
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> runLists[kObjectKindCount];
    for (int kind = 0; kind < kObjectKindCount; ++kind)
        runLists[kind] = m_run.ObjectLists()[kind];
    m_run.ObjectFilters() = templates;
    m_run.SourceSession() = session;
    ProfilerSaveSnapshot("ReadDataSourceStructure");
    const int read = m_run.ReadDataSourceStructure();
    for (int kind = 0; kind < kObjectKindCount; ++kind)
    {
        lists[kind] = m_run.ObjectLists()[kind];
        m_run.ObjectLists()[kind] = runLists[kind];
    }
    m_run.ObjectFilters() = runFilters;
    m_run.SourceSession() = runSession;
    if (read < 0)
    {
        if (ILog* log = GetGlobalLog())
            log->TraceDetail(ProfilerReportSinceSnapshot("ReadDataSourceStructure").c_str());
        m_run.Disconnect(session.Get());
        throw -1;
    }
    m_run.Disconnect(session.Get());

    for (int kind = 0; kind < kObjectKindCount; ++kind)
    {
        if (!lists[kind])
            continue;
        MVDBObjectInfoList flat;
        m_run.CreateFlatObjectList(flat, lists[kind].Get());
        out.insert(out.end(), flat.begin(), flat.end());
    }
    return out;
}
