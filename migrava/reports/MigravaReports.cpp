// The run's report files as the driver writes them: the writer over the run's folders, facts,
// source session, report manager and reporting stylesheet.
#include "RunReports.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBSQLConverter.h"
#include "MVDBOptionAccess.h"
#include "MVDBModule.h"
#include "MVXsltResources.h"
#include "ReportManager.h"
#include "ReportWriter.h"
#include "Migrava.h"

// Builds a ReportWriter from the run's current state and passes the driver's report requests on to
// it. Each write goes through MakeReportWriter, so folders, connection and target values are read
// again at every call, while the stylesheet transformer is kept in m_reportTransformer between
// calls. GetTranslatorReportXML takes another path: it asks the converter for a report over the
// objects and tables held by the shared ReportManager.
ReportWriter RunReports::MakeReportWriter()
{
    ReportRunInfo run;
    run.outputFolder = m_run.OutputFolder();
    run.reportFolder = m_run.ReportFolder();
    run.dataSource = m_run.GetDataSource();
    run.version = GetProgramBanner();
    // Connection details are asked for only while a source session exists and is connected;
    // otherwise sourceConnection keeps its initial value.
    if (m_run.SourceSession() && m_run.SessionConnected())
        run.sourceConnection = m_run.GetConnectInfo(m_run.SourceSession().Get());
    run.targetDatabaseName = m_run.TargetDatabaseName();
    run.targetServerName = m_run.TargetHost();
    run.targetDbms = m_run.GetTargetDisplayName();
    run.targetVersion = m_run.GetTargetVersionText();
    run.startTime = m_run.GetRunStartTime();
    run.rulesFolder = MVXslt::GetExecutableDir() + "/rules";
    if (!m_reportTransformer)
        m_reportTransformer = m_run.GetTransformHelper(118);
    if (!m_reportTransformer)
    {
        // The reporting stylesheet is loaded once; a run without it writes no pages.
        auto transformer = xml::CreateXMLTransformer();
        // Zero means the stylesheet loaded. After a failure m_reportTransformer stays empty, so
        // the next call tries again.
        if (m_run.InitTransformHelper(118, transformer) == 0)
            m_reportTransformer = transformer;
        else
            LogTrace("\nERROR: the reporting stylesheet (XSLT 118) does not load");
    }
    return ReportWriter(run, m_run.SourceSession().Get(), *ReportManager::Factory(m_run.Driver()),
                        m_reportTransformer);
}

std::string RunReports::GetReportFilePath(const std::string& type)
{
    MV_PROFILE_SCOPE("Migrava::GetReportFilePath");
    return ::GetReportFilePath(m_run.OutputFolder(), m_run.ReportFolder(), type);
}

std::string RunReports::GetTranslatorReportXML()
{
    MV_PROFILE_SCOPE("Migrava::GetTranslatorReportXML");
    // Unless the run has the /GENRPT command, the source session's GENRPT option can set the run's
    // flag, so this must come before the flag is tested below.
    if (!m_run.HasCommand("/GENRPT") && m_run.SourceSession())
        GetParam<IMVDBDatabaseSession, bool>(m_run.SourceSession().Get(), "GENRPT", &m_run.GenerateReports());
    if (!m_run.GetConverter() || !m_run.GenerateReports())
        return std::string();
    ReportManager& manager = *ReportManager::Factory(m_run.Driver());
    ReportObjectSet failed;
    // The failed objects go to the converter as a list of their own, next to the full list that
    // also contains them.
    manager.IsErrors(failed);
    const MVDBObjectInfoRefs objects(manager.GetObjects().begin(), manager.GetObjects().end());
    const MVDBObjectInfoRefs errors(failed.begin(), failed.end());
    const MVDBTableInfoRefs tables(manager.GetTables().begin(), manager.GetTables().end());
    std::string text;
    // A negative result is a failure; it returns the same empty string as a run without reports,
    // and only the trace tells them apart.
    if (m_run.GetConverter()->get_NormalizeNameReport(text, objects, errors, tables) < 0)
    {
        LogTrace("\nERROR: the translator's report failed");
        return std::string();
    }
    return text;
}

void RunReports::WriteReportHTML(int)
{
    MakeReportWriter().WriteReportHTML(m_translatorReport);
}

void RunReports::WriteStatHtmlReport(int)
{
    MakeReportWriter().WriteStatHtmlReport();
}

void RunReports::WriteReport(const std::string& path, const std::string& xml, const std::string& type,
                             const std::string& scriptName)
{
    MakeReportWriter().WriteReport(path, xml, type, scriptName);
}

std::string RunReports::GetExecInfoXml()
{
    return MakeReportWriter().GetExecInfoXml();
}

std::string RunReports::GetConvertedObjectReportXml(const std::string& kind)
{
    return MakeReportWriter().GetConvertedObjectReportXml(kind);
}
