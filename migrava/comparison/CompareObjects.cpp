// The objects of one compared database for the comparison report.
#include "DatabaseComparison.h"
#include "IMVDBDatabaseSession.h"
#include "MVDBModule.h"
#include "Migrava.h"
#include "OptionRecordList.h"

MVDBObjectInfoList& Migrava::GetObjects(MVDBObjectInfoList& out, IMVDBPtr<IMVDBDatabaseSession>& session,
                                        bool first,
                                        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> (&lists)[kObjectKindCount],
                                        const std::string& dataSource, const std::string& user,
                                        const std::string& password)
{
    MV_PROFILE_SCOPE("Migrava::GetObjects");
    session.Clear();
    if (CreateDatabaseSession(session.GetAddressOf()) < 0 || !session)
        throw -1;
    OptionRecordList::ApplyTo(session.Get());
    SetSessionParams(session.Get());
    // The source scripts are made while the structure is read: they take the comparison's form.
    SetComparison(session.Get(), true);
    // The password goes to the session only: it is never part of a message.
    if (Connect(session.Get(), dataSource.c_str(), user.c_str(), password.c_str()) < 0)
        throw -1;
    BuildOptions();

    // The structure read runs over this session, these templates and these lists; the run's own
    // come back afterwards.
    std::vector<std::string> templates;
    CreateTemplateListsForCompare(templates, first, m_projectXml);
    // Without schemas in the project the run's own templates (/T, /V ...) select the objects.
    if (templates.empty() || templates[0].empty())
        templates = m_objectFilters;
    std::vector<std::string> runFilters = m_objectFilters;
    IMVDBPtr<IMVDBDatabaseSession> runSession = m_session;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> runLists[kObjectKindCount];
    for (int kind = 0; kind < kObjectKindCount; ++kind)
        runLists[kind] = m_objectLists[kind];
    m_objectFilters = templates;
    m_session = session;
    ProfilerSaveSnapshot("ReadDataSourceStructure");
    const int read = ReadDataSourceStructure();
    for (int kind = 0; kind < kObjectKindCount; ++kind)
    {
        lists[kind] = m_objectLists[kind];
        m_objectLists[kind] = runLists[kind];
    }
    m_objectFilters = runFilters;
    m_session = runSession;
    if (read < 0)
    {
        if (ILog* log = GetGlobalLog())
            log->TraceDetail(ProfilerReportSinceSnapshot("ReadDataSourceStructure").c_str());
        Disconnect(session.Get());
        throw -1;
    }
    Disconnect(session.Get());

    for (int kind = 0; kind < kObjectKindCount; ++kind)
    {
        if (!lists[kind])
            continue;
        MVDBObjectInfoList flat;
        CreateFlatObjectList(flat, lists[kind].Get());
        out.insert(out.end(), flat.begin(), flat.end());
    }
    return out;
}
