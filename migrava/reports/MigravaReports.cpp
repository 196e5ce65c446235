// The run's report files as the driver writes them: the writer over the run's folders, facts,
// source session, report manager and reporting stylesheet.
#include "Migrava.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBSQLConverter.h"
#include "MVDBOptionAccess.h"
#include "MVDBModule.h"
#include "MVXsltResources.h"
#include "ReportManager.h"
#include "ReportWriter.h"

ReportWriter Migrava::MakeReportWriter()
{
    ReportRunInfo run;
    run.outputFolder = m_outputFolder;
    run.reportFolder = m_reportFolder;
    run.dataSource = m_dataSource;
    run.version = GetProgramBanner();
    if (m_session && m_sessionConnected)
        run.sourceConnection = GetConnectInfo(m_session.Get());
    run.targetDatabaseName = m_targetDatabaseName;
    run.targetServerName = m_targetHost;
    run.targetDbms = m_targetDisplayName;
    run.targetVersion = m_targetVersionText;
    run.startTime = m_startTime;
    run.rulesFolder = MVXslt::GetExecutableDir() + "/rules";
    if (!m_reportTransformer)
        m_reportTransformer = GetTransformHelper(118);
    if (!m_reportTransformer)
    {
        // The reporting stylesheet is loaded once; a run without it writes no pages.
        auto transformer = xml::CreateXMLTransformer();
        if (InitTransformHelper(118, transformer) == 0)
            m_reportTransformer = transformer;
        else
            LogTrace("\nERROR: the reporting stylesheet (XSLT 118) does not load");
    }
    return ReportWriter(run, m_session.Get(), *ReportManager::Factory(this), m_reportTransformer);
}

std::string Migrava::GetReportFilePath(const std::string& type)
{
    MV_PROFILE_SCOPE("Migrava::GetReportFilePath");
    return ::GetReportFilePath(m_outputFolder, m_reportFolder, type);
}

std::string Migrava::GetTranslatorReportXML()
{
    MV_PROFILE_SCOPE("Migrava::GetTranslatorReportXML");
    if (!HasCommand("/GENRPT") && m_session)
        GetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "GENRPT", &m_generateReports);
    if (!m_converter || !m_generateReports)
        return std::string();
    ReportManager& manager = *ReportManager::Factory(this);
    ReportObjectSet failed;
    manager.IsErrors(failed);
    const MVDBObjectInfoRefs objects(manager.GetObjects().begin(), manager.GetObjects().end());
    const MVDBObjectInfoRefs errors(failed.begin(), failed.end());
    const MVDBTableInfoRefs tables(manager.GetTables().begin(), manager.GetTables().end());
    std::string text;
    if (m_converter->get_NormalizeNameReport(text, objects, errors, tables) < 0)
    {
        LogTrace("\nERROR: the translator's report failed");
        return std::string();
    }
    return text;
}

void Migrava::WriteReportHTML(int)
{
    MakeReportWriter().WriteReportHTML(m_translatorReport);
}

void Migrava::WriteStatHtmlReport(int)
{
    MakeReportWriter().WriteStatHtmlReport();
}

void Migrava::WriteReport(const std::string& path, const std::string& xml, const std::string& type,
                          const std::string& scriptName)
{
    MakeReportWriter().WriteReport(path, xml, type, scriptName);
}

std::string Migrava::GetExecInfoXml()
{
    return MakeReportWriter().GetExecInfoXml();
}

std::string Migrava::GetConvertedObjectReportXml(const std::string& kind)
{
    return MakeReportWriter().GetConvertedObjectReportXml(kind);
}
