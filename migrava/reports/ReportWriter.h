// The run's report files: NormalizeNameReport.xml, the main and detailed pages, one page per
// converted object kind and per converted script, the export summary XML beside the main page
// and the column-usage statistics page. The pages are report documents run through the
// reporting stylesheet; the translator's fragments are read from the source database's options.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "IMVDBDatabaseInfo.h"
#include "MVXslt.h"

class ReportManager;

// The run facts a report shows and the folders it is written to.
struct ReportRunInfo
{
    std::string outputFolder;
    std::string reportFolder; // relative to the output folder, or absolute; empty: no pages
    std::string dataSource;   // the /D name
    std::string version;      // the program's version text
    std::string sourceConnection;
    std::string targetDatabaseName;
    std::string targetServerName;
    std::string targetDbms;
    std::string targetVersion;
    time_t startTime = 0;
    std::string rulesFolder; // the rules folder whose ".dat" files the pages may read
};

// The text of a file of the rules folder's ".dat" folder; empty when the name has a folder part
// or the file cannot be read.
std::string ReadReportDatFile(const std::string& rulesFolder, const std::string& name);

// The path of a report file of a type: "main", "detailed" and "NormalizeName" (any letter case)
// have their own names, any other type T is "T.html"; the report folder is joined to the output
// folder unless it is absolute.
std::string GetReportFilePath(const std::string& outputFolder, const std::string& reportFolder,
                              const std::string& type);

// The file name part of a script's report page: "./src dir/a.sql" gives "src_dir_a_sql".
std::string GetScriptReportName(const std::string& scriptPath);

class ReportWriter
{
public:
    // source: the source database whose options hold the report fragments (may be null);
    // transformer: the reporting stylesheet, loaded (null: no pages are written).
    ReportWriter(const ReportRunInfo& run, IMVDBDatabaseInfo2* source, ReportManager& manager,
                 std::shared_ptr<xml::XMLTransformer> transformer);

    // Writes every report file; translatorReport is the translator's "<root>...</root>" text.
    void WriteReportHTML(const std::string& translatorReport);
    // queries_col_usage_stat.html from queries_col_usage_stat.txt of the output folder.
    void WriteStatHtmlReport();
    // One page (and, for the main page, the export summary XML beside it).
    void WriteReport(const std::string& path, const std::string& xml, const std::string& type,
                     const std::string& scriptName);

    // The page of each script: the part every script page shows is rendered once, with no script
    // name, and each page adds what the stylesheet makes of its own object of the pattern report.
    void WriteScriptReports(const std::vector<std::string>& scripts, const std::string& shared,
                            const std::string& pattern);

    std::string GetReportFilePath(const std::string& type) const;
    // The "<ExecInfo .../>" element, every value escaped.
    std::string GetExecInfoXml() const;
    // "<ConversionSummary ...>" around the translator's fragment of one kind.
    std::string GetConvertedObjectReportXml(const std::string& kind) const;
    // A text option of the source database, empty when unset.
    std::string GetReportOption(const std::string& name) const;
    // The body of the last page written.
    const std::string& GetLastReportText() const { return m_lastReportText; }

private:
    // The stylesheet's output for a report document (ok: the transform ran).
    std::string RenderPage(const std::string& path, const std::string& xml, const std::string& type,
                           const std::string& scriptName, bool& ok);
    // Writes a page around its body.
    void WritePage(const std::string& path, const std::string& body, const std::string& type);

    ReportRunInfo m_run;
    IMVDBDatabaseInfo2* m_source;
    ReportManager& m_manager;
    std::shared_ptr<xml::XMLTransformer> m_transformer;
    std::string m_lastReportText;
};
