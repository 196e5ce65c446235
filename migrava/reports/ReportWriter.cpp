// Writes the run's report files. Every value put into a report document is escaped, the
// normalised-name report is always a closed document, each script gets a page of its own and the
// statistics input is read whole.
#include "ReportWriter.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <libxml/tree.h>

#include "CRowInfoT.h"
#include "DatabaseInfoXslt.h"
#include "MVDBModule.h"
#include "MVResources.h"
#include "ObjectKinds.h"
#include "ReportManager.h"

namespace
{

// a and b joined by one "/".
std::string JoinPath(const std::string& a, const std::string& b)
{
    // An empty side adds no separator, so an empty output folder leaves the other part as a
    // relative path: "" and "reports" give "reports", not "/reports".
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a.back() == '/' ? a + b : a + "/" + b;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. The searched text must not be empty: it would match at each position
    // and the loop would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Writes the text as it is (LF line ends); false when the file cannot be created.
// The whole text or no file: a file the disk could not take is removed, not left short or empty.
bool WriteTextFile(const std::string& path, const std::string& text)
{
    bool written = false;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        // Closing flushes what is still buffered, so a full disk may show up only here. That is
        // why the stream state is read after the close and not after the output.
        out.close();
        written = static_cast<bool>(out);
    }
    if (!written)
    {
        // Removing the file can change errno, and PrintReportFileFailure reads it afterwards to
        // name the reason, so the value of the failed write is put back.
        const int code = errno;
        std::remove(path.c_str());
        errno = code;
    }
    return written;
}

// The line of a report file that could not be written, on a line of its own.
void PrintReportFileFailure(const std::string& path)
{
    // Copied before the string work below can change it. WritePage sets errno to 0 ahead of each
    // write, so a leftover value from earlier work is not printed as the reason; 0 prints the path
    // alone.
    const int code = errno;
    std::string line = "\nError: Can't create report file " + path;
    if (code != 0)
        line += std::string(": ") + std::strerror(code);
    LogPrint(line.c_str());
}

// Errors go into the error code and are dropped. If the folder could not be made, the write that
// follows fails and is reported there.
void CreateParentFolders(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!parent.empty() && !std::filesystem::is_directory(parent, error))
        std::filesystem::create_directories(parent, error);
}

// The result without its XML declarations.
std::string WithoutXmlDeclarations(std::string text)
{
    // The space in the searched text keeps other instructions such as "<?xml-stylesheet" in place.
    // After an erase the search goes on from the same position, where the following text now
    // stands.
    for (size_t at = text.find("<?xml "); at != std::string::npos; at = text.find("<?xml ", at))
    {
        const size_t end = text.find("?>", at);
        // An unclosed declaration ends the loop; continuing would find the same position again
        // without end.
        if (end == std::string::npos)
            break;
        size_t stop = end + 2;
        if (stop < text.size() && text[stop] == '\n')
            ++stop;
        text.erase(at, stop - at);
    }
    return text;
}

std::string TextOption(IMVDBObjectInfo* object, const char* name)
{
    std::string value;
    GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    return value;
}

// The extension functions a page may call: the source session's and GetDatFile.
std::vector<xml::XsltExtensionObject> PageExtensions(IMVDBDatabaseInfo2* source,
                                                     const std::string& rulesFolder)
{
    xml::XsltExtensionObject object;
    if (source != nullptr)
        object = MakeDatabaseInfoExtension(source);
    // Set even when the session's extension was not built, so that GetDatFile is found under this
    // namespace in a run without a source.
    object.NamespaceUri = MVDB_DATABASE_INFO_NAMESPACE;
    // The folder is captured by value, so the function does not depend on the caller's string
    // staying alive. Reading args[0] relies on the single String argument declared here.
    object.Functions.push_back(
        {"GetDatFile", {xml::XsltKind::String}, [rulesFolder](const std::vector<xml::XsltValue>& args) {
             return xml::XsltValue::FromString(ReadReportDatFile(rulesFolder, args[0].Text));
         }});
    return {object};
}

} // namespace

// Takes a bare file name and reads it from the ".dat" folder under the rules folder: "a.txt" is
// read, while "sub/a.txt", "sub\a.txt" and ".." are refused. A refused name, a missing file and an
// empty file all give the same empty text.
std::string ReadReportDatFile(const std::string& rulesFolder, const std::string& name)
{
    if (rulesFolder.empty() || name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return std::string();
    std::ifstream in(JoinPath(rulesFolder, ".dat/" + name), std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

// Builds the path from the folder settings and the report type. With output folder "out", report
// folder ".\reports" and type "main", the folder becomes "./reports", then "reports", and the
// result is "out/reports/migrava_report.html". An empty report folder places the file directly in
// the output folder.
std::string GetReportFilePath(const std::string& outputFolder, const std::string& reportFolder,
                              const std::string& type)
{
    // A setting written on Windows (".\reports") names the same folder here.
    std::string folder = ReplaceAll(reportFolder, "\\", "/");
    if (folder.compare(0, 2, "./") == 0)
        folder.erase(0, 2);
    // A report folder that starts with "/" is used as it stands and the output folder is ignored.
    const std::string base =
        !folder.empty() && folder.front() == '/' ? folder : JoinPath(outputFolder, folder);
    std::string file;
    // The fixed types match in any letter case. Another type becomes the file name unchanged, so
    // callers must replace path separators first, as GetScriptReportName and the kind loop in
    // WriteReportHTML do.
    if (strcasecmp(type.c_str(), "main") == 0)
        file = "migrava_report.html";
    else if (strcasecmp(type.c_str(), "detailed") == 0)
        file = "migrava_detailed_report.html";
    else if (strcasecmp(type.c_str(), "NormalizeName") == 0)
        file = "NormalizeNameReport.xml";
    else
        file = type + ".html";
    return JoinPath(base, file);
}

// Turns a script path into a name fit for a file: leading dots and then leading separators are
// dropped, colons vanish, and separators, dots and spaces become "_". So "./src/my pkg.sql" gives
// "src_my_pkg_sql". WriteScriptReports also looks up the pattern objects by this name, so a change
// here must match the names in the pattern report.
std::string GetScriptReportName(const std::string& scriptPath)
{
    size_t start = scriptPath.find_first_not_of('.');
    // A path of nothing but dots and separators moves the start to the end and gives an empty
    // name.
    start = start == std::string::npos ? scriptPath.size() : start;
    const size_t afterSeparators = scriptPath.find_first_not_of("\\/", start);
    start = afterSeparators == std::string::npos ? scriptPath.size() : afterSeparators;
    std::string name;
    for (size_t i = start; i < scriptPath.size(); ++i)
    {
        const char c = scriptPath[i];
        if (c == ':')
            continue;
        name += (c == '\\' || c == '/' || c == '.' || c == ' ') ? '_' : c;
    }
    return name;
}

ReportWriter::ReportWriter(const ReportRunInfo& run, IMVDBDatabaseInfo2* source, ReportManager& manager,
                           std::shared_ptr<xml::XMLTransformer> transformer)
    : m_run(run), m_source(source), m_manager(manager), m_transformer(std::move(transformer))
{
}

std::string ReportWriter::GetReportFilePath(const std::string& type) const
{
    // The leading "::" selects the free function; without it the lookup would stop at this member.
    return ::GetReportFilePath(m_run.outputFolder, m_run.reportFolder, type);
}

std::string ReportWriter::GetReportOption(const std::string& name) const
{
    // Without a source session an option reads as empty, so the switches that WriteReportHTML
    // compares with "1" count as off.
    std::string value;
    if (m_source != nullptr)
        GetParam<IMVDBDatabaseInfo2, std::string>(m_source, name, &value);
    return value;
}

std::string ReportWriter::GetExecInfoXml() const
{
    // ctime_r needs room for at least 26 characters.
    char when[64] = {};
    const time_t start = m_run.startTime;
    ctime_r(&start, when);
    std::string sourceDb = ReplaceAll(ReplaceAll(m_run.sourceConnection, "(", ""), ")", "");
    // Each attribute ends with a space, so the pieces can be appended in any number and the
    // closing name attribute still stands apart.
    auto attribute = [](const char* name, const std::string& value)
    { return std::string(name) + "=\"" + EscapeXmlText(value) + "\" "; };
    std::string xml = "<ExecInfo " + attribute("version", m_run.version) + attribute("endTime", when);
    if (!sourceDb.empty())
        xml += attribute("sourceDB", sourceDb);
    if (!m_run.targetDatabaseName.empty())
        xml += attribute("targetDBName", m_run.targetDatabaseName);
    if (!m_run.targetServerName.empty())
        xml += attribute("targetServerName", m_run.targetServerName);
    xml += attribute("targetDB", m_run.targetDbms + " " + m_run.targetVersion);
    xml += attribute("targetDBVersion", m_run.targetVersion);
    if (!m_run.dataSource.empty())
        xml += attribute("DSN", m_run.dataSource);
    return xml + "name=\"Brevant\" />";
}

std::string ReportWriter::GetConvertedObjectReportXml(const std::string& kind) const
{
    // The kind completes the option name, so "Script" reads REPORT_CONVERTED_OBJECT_Script. The
    // option's text goes in unescaped because it has to be markup already.
    return "<ConversionSummary url=\"detailed.html\" >" + GetReportOption("REPORT_CONVERTED_OBJECT_" + kind) +
           "</ConversionSummary>";
}

// Does nothing when the statistics text file cannot be opened. Otherwise a page is written in
// either case: it starts as the error page and is replaced only after the stylesheet, the input
// and the transformation have all succeeded.
void ReportWriter::WriteStatHtmlReport()
{
    MV_PROFILE_SCOPE("Migrava::WriteStatHtmlReport");
    const std::string input = JoinPath(m_run.outputFolder, "queries_col_usage_stat.txt");
    const std::string output = JoinPath(m_run.outputFolder, "queries_col_usage_stat.html");
    std::ifstream in(input, std::ios::binary);
    if (!in)
        return;
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string errorPage =
        "<HTML><title>Migrava Report</title><BODY>transform helper error</BODY></HTML>";
    std::string page = errorPage;
    std::string stylesheet;
    // A transformer of its own, because this page needs another stylesheet and m_transformer must
    // keep the reporting one for the pages that follow.
    auto transformer = xml::CreateXMLTransformer();
    if (MVLoadResource("XSLT", 132, stylesheet) && transformer->LoadStylesheet(stylesheet))
    {
        transformer->Reset();
        std::vector<xml::XsltExtensionObject> extensions;
        if (m_source != nullptr)
            extensions.push_back(MakeDatabaseInfoExtension(m_source));
        if (transformer->LoadInput(whole.str(), input) && transformer->Transform(extensions))
            page = transformer->GetResult();
    }
    if (page == errorPage)
        LogTraceF("\nWriteStatHtmlReport: %s cannot be transformed", input.c_str());
    if (!WriteTextFile(output, page))
        LogTraceF("\nWriteStatHtmlReport: %s cannot be created", output.c_str());
}

std::string ReportWriter::RenderPage(const std::string& path, const std::string& xml, const std::string& type,
                                     const std::string& scriptName, bool& ok)
{
    // Success is reported apart from the text, since a transformation may succeed and still give
    // an empty body.
    ok = false;
    if (!m_transformer)
    {
        LogTrace("\nWriteReport: the reporting stylesheet is not loaded");
        return std::string();
    }
    // One transformer renders page after page, so it is reset before the next input and parameters
    // are loaded.
    m_transformer->Reset();
    const auto extensions = PageExtensions(m_source, m_run.rulesFolder);
    if (m_transformer->LoadInput(xml, path) &&
        m_transformer->SetTextParameter("DETAIL_REPORT", GetReportOption("DETAIL_REPORT")) &&
        m_transformer->SetTextParameter("REPORT_TYPE", type) &&
        m_transformer->SetTextParameter("SCRIPT_NAME", scriptName) && m_transformer->Transform(extensions))
    {
        ok = true;
        // The result is placed in the middle of an HTML page, where an XML declaration may not
        // stand.
        return WithoutXmlDeclarations(m_transformer->GetResult());
    }
    return std::string();
}

void ReportWriter::WritePage(const std::string& path, const std::string& body, const std::string& type)
{
    // Holds the rendered body alone, without the page header, the failed objects or the footer.
    m_lastReportText = body;
    // The main page ends with the objects that failed.
    const std::string errors = strcasecmp(type.c_str(), "main") == 0 ? m_manager.GetReportHTML() : "";
    errno = 0;
    if (!WriteTextFile(path, ReportManager::GetCommonHTMLReportHeader(" ") + "<font face=\"Arial\">" + body +
                                 errors + "</font>" + ReportManager::ReportFooter()))
        PrintReportFileFailure(path);
    // Exported tables are also written as XML beside the main page, under the same name:
    // "migrava_report.html" gives "migrava_report.xml".
    if (strcasecmp(type.c_str(), "main") == 0 && m_manager.GetExportTablesCount() > 0)
    {
        const std::string xmlPath = std::filesystem::path(path).replace_extension(".xml").string();
        errno = 0;
        if (!WriteTextFile(xmlPath, m_manager.GetExportDataXml()))
            PrintReportFileFailure(xmlPath);
    }
}

void ReportWriter::WriteReport(const std::string& path, const std::string& xml, const std::string& type,
                               const std::string& scriptName)
{
    LogTraceF("WriteReport: %s\n", path.c_str());
    CreateParentFolders(path);
    LogTraceF("SCRIPT_NAME: %s\n", ("'" + scriptName + "'").c_str());
    bool ok = false;
    std::string body = RenderPage(path, xml, type, scriptName, ok);
    // A missing transformer was already logged by RenderPage, so the error is printed only for a
    // failed transformation. The page is written in both cases, with an empty body.
    if (!ok && m_transformer)
        LogPrint(("\nError: Can't transform report " + path).c_str());
    WritePage(path, body, type);
}

// The objects of a pattern report by name (the first of a name), with the element's opening and
// closing tags; false when the text is not one plain PatternReport element.
static bool SplitPatternReport(const std::string& pattern, std::map<std::string, std::string>& objects,
                               std::string& open, std::string& close)
{
    objects.clear();
    open.clear();
    close.clear();
    // A blank pattern is accepted with empty tags, so the script pages can still share their
    // common part.
    if (pattern.find_first_not_of(" \t\r\n") == std::string::npos)
        return true;
    const std::shared_ptr<xmlDoc> document = xml::CreateXMLDocument(pattern);
    const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    // Only the translator's form: one bare PatternReport of objects.
    if (root == nullptr || root->ns != nullptr || root->nsDef != nullptr || root->properties != nullptr ||
        xmlStrcmp(root->name, BAD_CAST "PatternReport") != 0 || root->prev != nullptr ||
        root->next != nullptr)
        return false;
    open = "<PatternReport>";
    close = "</PatternReport>";
    const std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), xmlBufferFree);
    if (!buffer)
        return false;
    for (xmlNode* child = root->children; child != nullptr; child = child->next)
    {
        if (child->type != XML_ELEMENT_NODE || child->ns != nullptr ||
            xmlStrcmp(child->name, BAD_CAST "Object") != 0)
            continue;
        // libxml2 returns a copy that must be freed with xmlFree. An object without a name is
        // skipped, as no script could look it up.
        xmlChar* name = xmlGetNoNsProp(child, BAD_CAST "name");
        if (name == nullptr)
            continue;
        const std::string key = reinterpret_cast<const char*>(name);
        xmlFree(name);
        if (objects.count(key) != 0)
            continue;
        // The buffer is reused, and a dump appends to it; without emptying it, an object would
        // carry the text of those before it.
        xmlBufferEmpty(buffer.get());
        if (xmlNodeDump(buffer.get(), document.get(), child, 0, 0) < 0)
            return false;
        objects.emplace(key, std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                                         static_cast<size_t>(xmlBufferLength(buffer.get()))));
    }
    return true;
}

// Writes one page per script. If the pattern can be split, the shared part is rendered once and
// each page adds a small rendering of its own object: 100 scripts take 101 short renderings
// instead of 100 over the whole pattern. This holds only while the stylesheet gives the same
// output for the two parts rendered apart as for both together.
void ReportWriter::WriteScriptReports(const std::vector<std::string>& scripts, const std::string& shared,
                                      const std::string& pattern)
{
    std::map<std::string, std::string> objects;
    std::string open, close;
    // Without a transformer this path still writes the pages, with empty bodies.
    if (!m_transformer || !SplitPatternReport(pattern, objects, open, close))
    {
        for (const std::string& script : scripts)
        {
            const std::string name = GetScriptReportName(script);
            WriteReport(GetReportFilePath(name), "<root>" + shared + pattern + "</root>", "script", name);
        }
        return;
    }
    // What every script page shows is rendered once; each page adds its own object's findings.
    std::string common;
    bool commonOk = false;
    bool commonDone = false;
    for (const std::string& script : scripts)
    {
        const std::string name = GetScriptReportName(script);
        const std::string path = GetReportFilePath(name);
        LogTraceF("WriteReport: %s\n", path.c_str());
        CreateParentFolders(path);
        LogTraceF("SCRIPT_NAME: %s\n", ("'" + name + "'").c_str());
        if (!commonDone)
        {
            common = RenderPage(path, "<root>" + shared + "</root>", "script", "", commonOk);
            // Set even if the rendering failed, so it is not tried again; each script then reports
            // its error and gets an empty page.
            commonDone = true;
        }
        // A script with no findings still gets its own rendering, with no object inside the
        // PatternReport element.
        const auto found = objects.find(name);
        bool ownOk = false;
        const std::string own =
            commonOk ? RenderPage(path,
                                  "<root>" + open + (found != objects.end() ? found->second : "") + close +
                                      "</root>",
                                  "script", name, ownOk)
                     : std::string();
        if (!ownOk)
            LogPrint(("\nError: Can't transform report " + path).c_str());
        WritePage(path, ownOk ? common + own : std::string(), "script");
    }
}

void ReportWriter::WriteReportHTML(const std::string& translatorReport)
{
    MV_PROFILE_SCOPE("Migrava::WriteReportHTML");
    try
    {
        WriteStatHtmlReport();
        const std::string execInfo = GetExecInfoXml();
        // The translator's report without its own opening "<root>"; an empty one still closes.
        std::string normalized;
        // The run information goes right behind the opening tag, which is 6 characters long:
        // "<root><A/></root>" becomes "<root>", the ExecInfo element, then "<A/></root>". The
        // translator's own closing tag ends the document.
        if (translatorReport.compare(0, 6, "<root>") == 0)
            normalized = "<root>" + execInfo + translatorReport.substr(6);
        else
            normalized = "<root>" + execInfo + translatorReport + "</root>";
        const std::string normalizedPath = GetReportFilePath("NormalizeName");
        CreateParentFolders(normalizedPath);
        if (!WriteTextFile(normalizedPath, normalized))
            LogTraceF("\nWriteReportHTML: %s cannot be created", normalizedPath.c_str());

        std::vector<std::string> scripts;
        // A set, so that many objects of one kind lead to a single detailed page.
        std::set<std::string> kinds;
        for (const auto& object : m_manager.GetObjects())
        {
            const std::string xmlName = TextOption(object.Get(), "XMLName");
            if (MVDBIdentifierStringToType(xmlName.c_str()) == 13)
                scripts.push_back(TextOption(object.Get(), "FilePath"));
            else
                kinds.insert(xmlName);
        }
        const std::string pattern = GetReportOption("REPORT_PATTERN");
        const std::string names = GetReportOption("REPORT_NORMALIZED_NAMES");
        // The statistics page and the normalised-name report are already written here, so an empty
        // report folder suppresses just the pages below.
        if (m_run.reportFolder.empty())
            return;

        const std::string body = m_run.dataSource == "FIXED" ? GetConvertedObjectReportXml("Script")
                                                             : GetReportOption("REPORT_SUMMARY");
        // The main page names what the target calls otherwise.
        WriteReport(GetReportFilePath("main"), "<root>" + execInfo + body + names + "</root>", "main", "");
        const bool detailed = GetReportOption("DETAIL_REPORT") == "1";
        if (detailed)
            WriteReport(GetReportFilePath("detailed"), "<root>" + execInfo + names + pattern + "</root>",
                        "detailed", "");
        // Script pages depend on this option alone and are written even when the detailed report
        // is off.
        if (GetReportOption("PATTERN_REPORT_GENERATED") == "1")
        {
            WriteScriptReports(scripts, execInfo + GetConvertedObjectReportXml("Script") + names, pattern);
        }
        if (detailed)
        {
            for (const std::string& kind : kinds)
            {
                // Only the file name is changed. The option lookup and the report type below need
                // the kind as it was registered.
                std::string file = kind;
                for (char& c : file)
                    if (c == '.' || c == '\\' || c == '/')
                        c = '_';
                WriteReport(GetReportFilePath(file),
                            "<root>" + execInfo + GetConvertedObjectReportXml(kind) + names + pattern +
                                "</root>",
                            kind, "");
            }
        }
    }
    catch (...)
    {
        // An exception ends the remaining reports but does not reach the caller; pages written
        // before it stay on disk.
        LogTrace("WriteReportHTML error");
    }
}
