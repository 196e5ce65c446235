// The run's report files as a run writes them: the writer over the run's folders, facts, source
// session, report manager and reporting stylesheet, and the translator's report of the run.
#pragma once

#include <memory>
#include <string>

#include "MVXslt.h"
#include "RunContext.h"

class ReportWriter;

class RunReports
{
public:
    explicit RunReports(RunContext& run) : m_run(run) {}

    // The path of a report file: "main" (migrava_report.html), "detailed"
    // (migrava_detailed_report.html), "NormalizeName" (NormalizeNameReport.xml), else type + ".html",
    // in the report folder (relative to the output folder, or absolute).
    std::string GetReportFilePath(const std::string& type);
    // Writes every report file of the run with the translator's report kept; the value is not used.
    void WriteReportHTML(int value);
    // The translator's report of the run (its fragments land in the source session's options);
    // empty when reports are off or there is no converter.
    std::string GetTranslatorReportXML();
    // Keeps the translator's report for WriteReportHTML.
    void SetTranslatorReport(const std::string& text) { m_translatorReport = text; }
    // queries_col_usage_stat.html from queries_col_usage_stat.txt; the value is not used.
    void WriteStatHtmlReport(int value);
    // One report page (and, for "main", the export summary XML beside it).
    void WriteReport(const std::string& path, const std::string& xml, const std::string& type,
                     const std::string& scriptName);
    std::string GetExecInfoXml();
    std::string GetConvertedObjectReportXml(const std::string& kind);

private:
    // The report writer over the run's state.
    ReportWriter MakeReportWriter();

    RunContext& m_run;
    // The reporting stylesheet's transformer and the translator's report text.
    std::shared_ptr<xml::XMLTransformer> m_reportTransformer;
    std::string m_translatorReport;
};
