// The run report collector. Everything it reports is read from the registered objects' options
// at report time; sizes, rows and totals are 64-bit, and every name put into HTML or XML is escaped.
#include "ReportManager.h"

#include <cctype>
#include <cinttypes>
#include <filesystem>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "CRowInfoT.h"
#include "DiffObj.h"
#include "MVDBModule.h"
#include "ObjectTexts.h"
#include "ObjectKinds.h"

namespace
{

// Collects the objects and tables of a run and turns their options into text, HTML and XML
// reports. AddObject and AddTable store only pointers, so the options for status, time and script
// must be set before a report is asked for. IsErrors decides which objects failed, and the error
// table, the error file list and IsNotConverted build on its answer; NotConvertedReasons reads the
// converter's marks out of each target script. GetSummaryReport adds to running totals that
// GetTotalsText prints, so ClearTotals comes first, then one summary per kind, then the totals.
// GetDatabaseDiffReport stands apart and works from its arguments alone.
ReportManager* g_reportManager = nullptr;

// The result is an empty string when GetParam writes nothing into value, and callers treat empty
// as "not set".
std::string TextOption(IMVDBObjectInfo* object, const char* name)
{
    std::string value;
    GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    return value;
}

// The preset is what comes back when GetParam writes nothing, so each caller chooses the meaning
// of a missing option. IsErrors passes -1 for ConvertStatus, which keeps a missing status from
// looking like the success value 0.
int IntOption(IMVDBObjectInfo* object, const char* name, int preset)
{
    int value = preset;
    GetParam<IMVDBObjectInfo, int>(object, name, &value);
    return value;
}

bool BoolOption(IMVDBObjectInfo* object, const char* name)
{
    bool value = false;
    GetParam<IMVDBObjectInfo, bool>(object, name, &value);
    return value;
}

// A count or size that writers store as 64-bit or as int: read with the type it was stored with.
int64_t WideOption(IMVDBObjectInfo* object, const char* name, int64_t preset)
{
    std::string key;
    // The option's recorded type key is compared with that of int; a match is read through
    // IntOption, anything else is asked for as long. The presets used in this file, 0 and -1,
    // survive the narrowing to int.
    if (object->GetOptionType(name, key) && key == MVDBTypeKey<int>())
        return IntOption(object, name, static_cast<int>(preset));
    long value = static_cast<long>(preset);
    GetParam<IMVDBObjectInfo, long>(object, name, &value);
    return value;
}

// The kind number is worked out from the XMLName text at each call. Kind 0 is the one whose data
// size and rows are reported; the checks for "not converted" marks pass over it.
int KindOf(IMVDBObjectInfo* object)
{
    return MVDBIdentifierStringToType(TextOption(object, "XMLName").c_str());
}

// Escaped for HTML text and attribute values (the apostrophe as a character reference, which
// every HTML parser knows).
std::string HtmlText(const std::string& text)
{
    std::string escaped = EscapeXmlText(text);
    const std::string apos = "&apos;";
    // The replacement does not contain the searched text, so searching on from the same position
    // ends. "it&apos;s" becomes "it&#39;s".
    for (size_t at = escaped.find(apos); at != std::string::npos; at = escaped.find(apos, at))
        escaped.replace(at, apos.size(), "&#39;");
    return escaped;
}

// Declared apart from the definition to carry the attribute, which lets the compiler check the
// arguments from the second on against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring call below uses up the list it is given, so it works on a copy and args stays
    // fresh for the call that writes.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The first call only measured the length, without the terminator. The second call gets size()
    // + 1, so its closing zero lands on the string's own terminator. A formatting error gives a
    // negative length and an empty result.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, args);
    va_end(args);
    return text;
}

// Count, line or row sum, seconds, OK count and size of one kind or one script extension.
struct SummaryFigures
{
    int count = 0;
    // Filled from RowsCount for every kind: it is printed and totalled as rows for kind 0 and as
    // lines of code for the others.
    int64_t linesOrRows = 0;
    int seconds = 0;
    int okCount = 0;
    int64_t size = 0;
};

// The reasons of the "not converted" comments the converter left in a script; whole when the
// script holds nothing else.
std::vector<std::string> NotConvertedReasons(const std::string& script, bool& whole)
{
    static const std::string mark = "/* Migrava: not converted (";
    std::vector<std::string> reasons;
    std::string rest;
    size_t from = 0;
    // Cuts the marked comments out one by one: the text between them is gathered in rest, and from
    // always points just behind the last complete comment.
    for (size_t at = script.find(mark); at != std::string::npos; at = script.find(mark, from))
    {
        rest += script.substr(from, at - from);
        const size_t close = script.find(')', at + mark.size());
        const size_t end = script.find("*/", at + mark.size());
        // A mark without a closing parenthesis or comment end gives no reason and stops the scan.
        // Since from has not moved, the text from there on, mark included, goes into rest as
        // ordinary script.
        if (close == std::string::npos || end == std::string::npos)
            break;
        reasons.push_back(script.substr(at + mark.size(), close - at - mark.size()));
        from = end + 2;
    }
    rest += from < script.size() ? script.substr(from) : std::string();
    // What is left creates nothing when its lines are blank, comments ("--", the commented
    // source) or client delimiter lines.
    whole = !reasons.empty();
    std::istringstream lines(rest);
    std::string line;
    while (whole && std::getline(lines, line))
    {
        // Semicolons and slashes are skipped along with blanks, so a line of only ";" or "/"
        // counts as empty. With one mark, a ";" line and "DELIMITER ;;" the script is still whole;
        // a line starting with CREATE makes it partial.
        const size_t first = line.find_first_not_of(" \t\r;/");
        if (first == std::string::npos || line.compare(first, 2, "--") == 0 ||
            strncasecmp(line.c_str() + first, "DELIMITER ", 10) == 0)
            continue;
        whole = false;
    }
    return reasons;
}

// The extension group of a script's target name ("srf" ...), empty when it joins none.
std::string ScriptGroupKey(const std::string& name)
{
    if (name.size() < 3)
        return std::string();
    // Takes the last three characters without looking for a dot: "load.srf" gives "srf",
    // "load.sql" gives nothing. The lower-casing below puts "srF" and "srf" in one group.
    const std::string e = name.substr(name.size() - 3);
    if (e.compare(0, 2, "sr") != 0 && e != "+_i" && e != "scc")
        return std::string();
    std::string key = e;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// "Tables", "Stored procedures", "Indexes": a kind's heading.
std::string KindHeading(int kind)
{
    std::string words = GetObjectTypeDisplayName(kind);
    // The empty check is needed because the first character is overwritten in place, and back()
    // below must not be called on an empty string.
    if (!words.empty())
        words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    if (!words.empty() && words.back() == 'x')
        words += "e";
    return words + "s";
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Line breaks as <br/>, no "--MigravaSD" marks, apostrophes as they are.
std::string PageText(const std::string& text)
{
    // The escaping writes line breaks inside a text as character references.
    std::string page = ReplaceAll(ReplaceAll(text, "&#10;", "\n"), "&#13;", "");
    // Works on text that is already escaped and lets the tags around it through. Line breaks must
    // be plain "\n" by now to become <br/>: "a&#13;&#10;b" first turns into "a\nb" and then into
    // "a<br/>b".
    return ReplaceAll(ReplaceAll(ReplaceAll(page, "\n", "<br/>"), "--MigravaSD", ""), "&apos;", "'");
}

// schema.name (the parent's for an object that stands for another), or the name alone.
std::string QualifiedName(IMVDBObjectInfo* object)
{
    IMVDBUnknown* parent = nullptr;
    // The parent's name replaces the object's own and does not prefix it. The call repeats
    // upwards, so the topmost parent names the object and Parent links must not form a ring. A
    // parent that does not offer IMVDBObjectInfo is ignored.
    if (object->HasOption("Parent") && GetParam<IMVDBObjectInfo, IMVDBUnknown*>(object, "Parent", &parent) &&
        parent != nullptr)
    {
        IMVDBPtr<IMVDBObjectInfo> parentInfo;
        if (parent->QueryInterface(IMVDBObjectInfo::GetIDI(), parentInfo.GetVoidAddressOf()) == 0 &&
            parentInfo)
            return QualifiedName(parentInfo.Get());
    }
    const std::string schema = GetObjectSchemaText(object);
    const std::string name = GetObjectNameText(object);
    return schema.empty() ? name : schema + "." + name;
}

// One side's cell: the text's lines (those that differ in red) inside an anchor or a link to it.
std::string DiffCell(const std::string& text, const std::string& anchor, const std::set<int>& lines,
                     bool target)
{
    // The same anchor text serves both sides of a link: with target set it becomes the place
    // jumped to, otherwise the link that leads there.
    std::string cell = (target ? "<A name=\"" : "<A href=\"#") + EscapeXmlText(anchor) + "\">";
    std::istringstream in(text);
    std::string line;
    // Lines are numbered from 1, so the numbers in the set must be counted the same way.
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (lines.count(number) != 0)
            cell += "<I><font color=\"red\">" + EscapeXmlText(line) + "</font></I>";
        else
            cell += EscapeXmlText(line);
        // getline took the line end away; it is put back here so that PageText can turn it into
        // <br/>.
        cell += "\n";
    }
    return PageText(cell + "</A>");
}

} // namespace

ReportManager::ReportManager(Migrava* owner) : m_owner(owner) {}

// The first call fixes the owner for good; the argument of later calls is not used.
ReportManager* ReportManager::Factory(Migrava* owner)
{
    MV_PROFILE_SCOPE("ReportManager::Factory");
    // Lives to the end of the process, so the registered objects stay held for the whole run.
    if (g_reportManager == nullptr)
        g_reportManager = new ReportManager(owner);
    return g_reportManager;
}

// Null is dropped here, which is why the loops over m_objects use each entry without checking it.
void ReportManager::AddObject(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("ReportManager::AddObject");
    if (object != nullptr)
        m_objects.insert(IMVDBPtr<IMVDBObjectInfo>(object));
}

// Tables are held apart from m_objects, and nothing is added there. The data export and the table
// count read m_tables, while the error and summary reports walk m_objects.
void ReportManager::AddTable(IMVDBTableInfo* table)
{
    MV_PROFILE_SCOPE("ReportManager::AddTable");
    if (table != nullptr)
        m_tables.insert(IMVDBPtr<IMVDBTableInfo>(table));
}

// GetSummaryReport only ever adds to these totals, so they are reset before a new round of
// summaries or objects would be counted again. The registered objects and the skipped list stay.
void ReportManager::ClearTotals()
{
    MV_PROFILE_SCOPE("ReportManager::ClearTotals");
    m_totalObjects = 0;
    m_totalLines = 0;
    m_totalRows = 0;
}

int ReportManager::GetExportTablesCount() const
{
    MV_PROFILE_SCOPE("ReportManager::GetExportTablesCount");
    return static_cast<int>(m_tables.size());
}

// Any value but 0 is a failure, including the -1 that GetExportDataXml uses for a table without a
// status.
std::string ReportManager::ParseConvertStatus(int status)
{
    MV_PROFILE_SCOPE("ReportManager::ParseConvertStatus");
    return status != 0 ? "Failed" : "Ok";
}

// Adds to the given set without clearing it, so callers start from an empty one. An object fails
// either by its status or, with status 0, by a script that holds nothing but marks of which at
// least one names a real failure.
void ReportManager::IsErrors(ReportObjectSet& errors)
{
    MV_PROFILE_SCOPE("ReportManager::IsErrors");
    for (const auto& object : m_objects)
    {
        // An object that never got a status did not finish: it counts as failed.
        if (IntOption(object.Get(), "ConvertStatus", -1) != 0)
        {
            errors.insert(object);
            continue;
        }
        // So does one of which nothing was converted because it could not be read or converted;
        // what a target has no form for (a sequence to MySQL) is marked by design, not failed.
        if (KindOf(object.Get()) == 0 || BoolOption(object.Get(), "Exclude") ||
            BoolOption(object.Get(), "TargetObjectCreatedInTranslator"))
            continue;
        bool lost = false;
        // The call in the loop header runs once, before the first pass, so lost already has its
        // final value when the body tests it.
        for (const std::string& reason : NotConvertedReasons(TextOption(object.Get(), "TargetScript"), lost))
            if (lost && (reason == "text the parser could not read" || reason == "conversion failed"))
            {
                errors.insert(object);
                break;
            }
    }
}

// Yields the objects that ended without failure but with nothing converted. A script lost to
// "conversion failed" is already in errors and is left out here; one lost wholly for another
// reason goes into missing, which is added to and not cleared.
void ReportManager::IsNotConverted(ReportObjectSet& missing)
{
    MV_PROFILE_SCOPE("ReportManager::IsNotConverted");
    ReportObjectSet errors;
    IsErrors(errors);
    for (const auto& object : m_objects)
    {
        if (errors.count(object) != 0 || KindOf(object.Get()) == 0 || BoolOption(object.Get(), "Exclude") ||
            BoolOption(object.Get(), "TargetObjectCreatedInTranslator"))
            continue;
        bool lost = false;
        // Only the flag matters here; the reasons themselves are not used.
        NotConvertedReasons(TextOption(object.Get(), "TargetScript"), lost);
        if (lost)
            missing.insert(object);
    }
}

// Picks the unit by size and rounds to the nearest whole number by adding half a unit before
// dividing: 1536 bytes give (1536 + 512) / 1024 = 2, "2 Kb". Negative sizes are printed as plain
// bytes.
std::string ReportManager::GetFileSizeText(int64_t bytes)
{
    MV_PROFILE_SCOPE("ReportManager::GetFileSizeText");
    const int64_t kb = 1024, mb = kb * kb, gb = mb * kb;
    if (bytes < 0)
        return Format("%" PRId64 " b", bytes);
    if (bytes > INT64_C(0xFFFFFFFF) || bytes > gb)
        return Format("%" PRId64 " Gb", (bytes + gb / 2) / gb);
    // The limits are exclusive, so a value of exactly one unit is shown in the smaller one:
    // 1048576 bytes print as "1024 Kb", and 1024 bytes as "1024 b".
    if (bytes > mb)
        return Format("%" PRId64 " Mb", (bytes + mb / 2) / mb);
    if (bytes >= 1025)
        return Format("%" PRId64 " Kb", (bytes + 512) / kb);
    return Format("%" PRId64 " b", bytes);
}

// The title is inserted as it is, so it must be ready for HTML and bring its own spaces: "
// Database Comparison " gives "Migrava Database Comparison Report". The opened BODY has to be
// closed with ReportFooter.
std::string ReportManager::GetCommonHTMLReportHeader(const std::string& title)
{
    MV_PROFILE_SCOPE("ReportManager::GetCommonHTMLReportHeader");
    return "<HTML><title>Migrava" + title + "Report</title><BODY>";
}

std::string ReportManager::ReportFooter()
{
    MV_PROFILE_SCOPE("ReportManager::ReportFooter");
    return "</BODY></HTML>";
}

// Returns nothing at all when no object failed, so that GetReportHTML can join the parts without
// leaving an empty table.
std::string ReportManager::GetErrorObjects()
{
    MV_PROFILE_SCOPE("ReportManager::GetErrorObjects");
    ReportObjectSet errors;
    IsErrors(errors);
    if (errors.empty())
        return std::string();
    std::string html = "<br/><br/><center><strong>Errors Summary</strong></center><br/><br/>"
                       "<table border=\"2\" borderColor=\"midnightblue\" width=\"100%\" frame=\"box\">"
                       "<tr><td width=\"25%\"><strong>Object Name</strong></td>"
                       "<td width=\"*\"><strong>Reason</strong></td></tr>";
    for (const auto& object : errors)
    {
        // The name links to the object's file, with its kind; the reason is the first error line.
        const std::string schema = GetObjectSchemaText(object.Get());
        const std::string name = (schema.empty() ? "" : schema + ".") + GetObjectNameText(object.Get());
        const std::string file = TextOption(object.Get(), "DDLFile");
        std::string cell = HtmlText(name);
        if (!file.empty())
        {
            std::error_code error;
            // This overload reports trouble through error and returns an empty path instead of
            // throwing, so one bad file name does not end the report. A relative name is resolved
            // against the directory current at report time.
            const std::string path = std::filesystem::absolute(file, error).string();
            cell = "<a href=\"file://" + HtmlText(path) + "\">" + cell + "</a>";
        }
        const std::string kind = TextOption(object.Get(), "XMLName");
        if (!kind.empty())
            cell += " (" + HtmlText(kind) + ")";
        std::string reason = TextOption(object.Get(), "ErrorDescription");
        // Leading breaks and blanks are cut first, or a text that starts with a line break would
        // yield an empty first line. "\r\n Syntax error\r\nnear x" becomes "Syntax error"; a text
        // without a line end is kept whole.
        const size_t start = reason.find_first_not_of("\r\n ");
        reason = start == std::string::npos ? std::string() : reason.substr(start);
        reason = reason.substr(0, reason.find_first_of("\r\n"));
        if (reason.empty())
            reason = "Failed";
        html += "<tr><td width=\"25%\">" + cell + "</td><td width=\"*\">" + HtmlText(reason) + "</td></tr>";
    }
    return html + "</table><br/>";
}

// Returns a fragment without page header or footer, empty when both parts are. An object whose
// conversion failed and whose script carries a mark appears in both tables.
std::string ReportManager::GetReportHTML()
{
    MV_PROFILE_SCOPE("ReportManager::GetReportHTML");
    return GetErrorObjects() + GetLostObjectsHTML();
}

// Reads one skipped object per line as kind, name and reason, separated by tabs. Entries are
// appended to m_skipped, so repeated calls add up.
void ReportManager::AddSkippedObjects(const std::string& lines)
{
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        SkippedObject skipped;
        std::string kind;
        // A line without a kind or a name field is passed over.
        if (!std::getline(fields, kind, '\t') || !std::getline(fields, skipped.name, '\t') || kind.empty())
            continue;
        // An object kind's number, or the word of a kind that has none (a collation).
        if (kind.find_first_not_of("0123456789") == std::string::npos && kind.size() <= 3)
            skipped.kind = GetObjectTypeDisplayName(std::stoi(kind));
        else if (kind == "collation")
            skipped.kind = kind;
        else
            continue;
        // The rest of the line is the reason, with any further tabs kept. A line that ends after
        // the name, such as "5\tdbo.f", gets the default text.
        if (!std::getline(fields, skipped.reason) || skipped.reason.empty())
            skipped.reason = "body is not available";
        m_skipped.push_back(skipped);
    }
}

// Joins all entries into one line of plain, unescaped text, as in "Not read: view a (reason), view
// b (reason)"; with nothing skipped the result is empty.
std::string ReportManager::GetNotReadSummary() const
{
    std::string text;
    for (const SkippedObject& skipped : m_skipped)
        text += (text.empty() ? "Not read: " : ", ") + skipped.kind + " " + skipped.name + " (" +
                skipped.reason + ")";
    return text;
}

std::string ReportManager::GetLostObjectsHTML()
{
    std::string rows;
    // Escapes name, kind and reason itself, so callers hand over raw text; escaping before the
    // call would show the character references on the page.
    const auto row = [&rows](const std::string& name, const std::string& kind, const std::string& reason)
    {
        rows += "<tr><td width=\"25%\">" + HtmlText(name) + " (" + HtmlText(kind) + ")</td><td width=\"*\">" +
                HtmlText(reason) + "</td></tr>";
    };
    for (const auto& entry : m_objects)
    {
        IMVDBObjectInfo* object = entry.Get();
        const int kind = KindOf(object);
        if (kind == 0 || BoolOption(object, "Exclude") ||
            BoolOption(object, "TargetObjectCreatedInTranslator"))
            continue;
        bool whole = false;
        const std::vector<std::string> reasons =
            NotConvertedReasons(TextOption(object, "TargetScript"), whole);
        if (reasons.empty())
            continue;
        // The flag chooses the wording: a script with other statements besides the marks was
        // converted in part.
        std::string why = whole ? "Not converted: " : "Converted in part, not converted: ";
        for (size_t i = 0; i < reasons.size(); ++i)
            why += (i == 0 ? "" : ", ") + reasons[i];
        const std::string schema = GetObjectSchemaText(object);
        row((schema.empty() ? "" : schema + ".") + GetObjectNameText(object), GetObjectTypeDisplayName(kind),
            why);
    }
    // Skipped entries are known only by their texts and have no registered object here, so they
    // get their rows after the loop.
    for (const SkippedObject& skipped : m_skipped)
        row(skipped.name, skipped.kind, "Not read: " + skipped.reason);
    if (rows.empty())
        return std::string();
    return "<br/><br/><center><strong>Objects Not Converted</strong></center><br/><br/>"
           "<table border=\"2\" borderColor=\"midnightblue\" width=\"100%\" frame=\"box\">"
           "<tr><td width=\"25%\"><strong>Object Name</strong></td>"
           "<td width=\"*\"><strong>Reason</strong></td></tr>" +
           rows + "</table><br/>";
}

std::string ReportManager::GetErrorFileList()
{
    MV_PROFILE_SCOPE("ReportManager::GetErrorFileList");
    ReportObjectSet errors;
    IsErrors(errors);
    std::string list;
    // A failed object without a file is traced but not listed. Objects that share a file list it
    // once each, and every path ends with a line break.
    for (const auto& object : errors)
    {
        const std::string file = TextOption(object.Get(), "DDLFile");
        LogTraceF("\nINFO param %s (value: %s)", "DDLFile", file.c_str());
        if (!file.empty())
            list += file + "\n";
    }
    return list;
}

std::string ReportManager::GetExportDataXml()
{
    MV_PROFILE_SCOPE("ReportManager::GetExportDataXml");
    std::string xml = "<Migrava><Data>";
    for (const auto& table : m_tables)
    {
        IMVDBObjectInfo* object = table.Get();
        const std::string name = TextOption(object, "TableName");
        const int64_t rows = WideOption(object, "RowsCount", 0);
        const unsigned time = static_cast<unsigned>(IntOption(object, "ConvertTime", 0));
        const int status = IntOption(object, "ConvertStatus", -1);
        const int64_t size = WideOption(object, "TableDataSize", 0);
        // ConvertTime is divided by 1000 and cut to whole units, so 2500 is written as 2. The name
        // is escaped because it stands inside an attribute.
        xml += Format("<Table name=\"%s\" rows=\"%" PRId64 "\" time=\"%u\" datasize=\"%" PRId64 "\" ",
                      EscapeXmlText(name).c_str(), rows, time / 1000, size);
        xml += "status=\"" + ParseConvertStatus(status) + "\" />";
    }
    return xml + "</Data></Migrava>";
}

std::string ReportManager::GetTotalsText(bool html)
{
    MV_PROFILE_SCOPE("ReportManager::GetTotalsText");
    if (html)
        return "not implemented";
    // These figures hold what the GetSummaryReport calls since the last ClearTotals added up.
    // Objects of kind 0 are in the object count, but their rows go into the separate row total,
    // whose line is left out when it is 0.
    std::string text = Format("Total number of objects: %" PRId64 " object(s)", m_totalObjects);
    text += Format("\nTotal lines of code for objects: %" PRId64 " line(s)", m_totalLines);
    if (m_totalRows != 0)
        text += Format("\nTotal row counts: %" PRId64 " row(s)", m_totalRows);
    return text;
}

std::string ReportManager::GetSummaryReportHTML()
{
    MV_PROFILE_SCOPE("ReportManager::GetSummaryReportHTML");
    return "Not implemented";
}

// Sums up the objects of one kind and adds the result to the run totals, so a second call for the
// same kind counts them twice. The text stays empty when no object of the kind was counted.
void ReportManager::GetSummaryReport(std::string& text, bool html, int kind, bool groupScriptsByExtension)
{
    MV_PROFILE_SCOPE("ReportManager::GetSummaryReport");
    text.clear();
    SummaryFigures whole;
    std::map<std::string, SummaryFigures> groups;
    // Objects the converter left wholly or in part as "not converted" comments, with the reasons.
    std::string notConverted;
    int labelKind = kind;
    for (const auto& entry : m_objects)
    {
        IMVDBObjectInfo* object = entry.Get();
        if (KindOf(object) != kind)
            continue;
        int64_t size = 0;
        if (kind == 0)
        {
            size = WideOption(object, "TableDataSize", 0);
            // One such object is enough to label the closing line as kind 2; the choice of objects
            // and the totals still go by kind.
            if (BoolOption(object, "TableConvertedFromView"))
                labelKind = 2;
        }
        const int64_t rows = WideOption(object, "RowsCount", -1);
        // Each time is cut before it is summed: two objects of 1500 add 1 + 1 = 2 seconds, not 3.
        const int seconds = IntOption(object, "ConvertTime", 0) / 1000;
        const int status = IntOption(object, "ConvertStatus", 0);
        // Added before the exclusion test, so an excluded object still contributes its time to the
        // closing line but not to the count, rows or size.
        whole.seconds += seconds;
        if (BoolOption(object, "Exclude") || BoolOption(object, "TargetObjectCreatedInTranslator"))
            continue;
        bool lost = false;
        const std::vector<std::string> reasons =
            kind == 0 ? std::vector<std::string>()
                      : NotConvertedReasons(TextOption(object, "TargetScript"), lost);
        if (!reasons.empty())
        {
            std::string why;
            for (const std::string& reason : reasons)
                why += (why.empty() ? "" : ", ") + reason;
            notConverted += (notConverted.empty() ? "" : ", ") + GetObjectNameText(object) +
                            (lost ? "" : " in part") + " (" + why + ")";
        }
        SummaryFigures one;
        one.count = 1;
        // An object of which nothing was converted is not Ok.
        one.okCount = status == 0 && !lost ? 1 : 0;
        // -1 stands for a missing RowsCount and must not lower the sum.
        one.linesOrRows = rows != -1 ? rows : 0;
        one.size = size;
        one.seconds = seconds;
        whole.count += one.count;
        whole.okCount += one.okCount;
        whole.linesOrRows += one.linesOrRows;
        whole.size += one.size;
        if (groupScriptsByExtension && kind == 13)
        {
            std::string name = TextOption(object, "TargetObjectName");
            if (name.empty())
                name = GetObjectNameText(object);
            const std::string key = ScriptGroupKey(name);
            if (!key.empty())
            {
                // The first access creates the group with all figures at zero.
                SummaryFigures& group = groups[key];
                group.count += one.count;
                group.okCount += one.okCount;
                group.linesOrRows += one.linesOrRows;
                group.size += one.size;
                group.seconds += one.seconds;
            }
        }
    }
    // Leaving here keeps the totals untouched and the text empty.
    if (whole.count == 0)
        return;
    m_totalObjects += whole.count;
    if (kind == 0)
        m_totalRows += whole.linesOrRows;
    else
        m_totalLines += whole.linesOrRows;
    if (html)
    {
        text = GetSummaryReportHTML();
        return;
    }
    // Lines per extension appear only when there are at least two groups to set against each
    // other; the map puts them in alphabetical order.
    if (groups.size() >= 2)
    {
        for (const auto& [key, group] : groups)
            text += GetSummaryReportPlainText(kind, group.count, group.linesOrRows, group.seconds,
                                              group.okCount, group.size, "." + key + " file") +
                    "\n";
    }
    if (!groups.empty())
        text += "\n";
    text += GetSummaryReportPlainText(labelKind, whole.count, whole.linesOrRows, whole.seconds, whole.okCount,
                                      whole.size, GetObjectTypeDisplayName(labelKind));
    if (!notConverted.empty())
        text += "\nNot converted: " + notConverted;
}

// The failed count is not passed in but derived: 5 objects with 3 Ok print as "3 Ok, 2 Failed".
// The size is shown for kind 0 only, other kinds ignore sizeBytes.
std::string ReportManager::GetSummaryReportPlainText(int kind, int count, int64_t linesOrRows, int seconds,
                                                     int okCount, int64_t sizeBytes,
                                                     const std::string& kindWords)
{
    MV_PROFILE_SCOPE("ReportManager::GetSummaryReportPlainText");
    if (kind != 0)
        return Format("Total: %d %s(s), %d Ok, %d Failed, %" PRId64 " line(s), %d sec", count,
                      kindWords.c_str(), okCount, count - okCount, linesOrRows, seconds);
    return Format("Total: %d %s(s), %d Ok, %d Failed, %" PRId64 " row(s), %d sec, %s", count,
                  kindWords.c_str(), okCount, count - okCount, linesOrRows, seconds,
                  GetFileSizeText(sizeBytes).c_str());
}

// Builds a complete page: the two databases, a table of counts per kind, then the differing
// objects in two passes, first as a list of names and then with scripts and patches. The caller's
// vector is reordered by this.
std::string
ReportManager::GetDatabaseDiffReport(const std::string& firstDsn, const std::string& firstDescription,
                                     const std::string& secondDsn, const std::string& secondDescription,
                                     std::vector<DiffObj>& differences, const std::map<int, int>& equalCounts)
{
    MV_PROFILE_SCOPE("ReportManager::GetDatabaseDiffReport");
    std::string html = GetCommonHTMLReportHeader(" Database Comparison ");
    html += "<br/><br/><strong>First Database: <span style=\"padding:0px 2px\"/></strong>" +
            HtmlText(firstDsn) + " " + HtmlText(firstDescription) +
            "<br/><strong>Second Database: <span style=\"padding:0px 2px\"/></strong>" + HtmlText(secondDsn) +
            " " + HtmlText(secondDescription) + "<br/>";
    if (differences.empty())
        return html + "No differences" + ReportFooter();

    // The passes below open a new table whenever the kind name changes, so entries of a kind must
    // lie together. The stable sort keeps the caller's order within a kind.
    std::stable_sort(differences.begin(), differences.end(),
                     [](const DiffObj& a, const DiffObj& b) { return a.GetKind() < b.GetKind(); });
    // A missing object reads as an empty script, so one test covers both an absent side and a side
    // without a script.
    auto script = [](IMVDBObjectInfo* object)
    { return object != nullptr ? TextOption(object, "SourceScript") : std::string(); };

    struct Counts
    {
        int different = 0, omittedInFirst = 0, omittedInSecond = 0;
    };
    std::map<int, Counts> counts;
    for (const DiffObj& entry : differences)
    {
        // With no script on either side there is nothing to show; the passes below use the same
        // test, so counts and rows cover the same entries.
        if (script(entry.GetFirst()).empty() && script(entry.GetSecond()).empty())
            continue;
        Counts& kind = counts[entry.GetKind()];
        // At least one side is present here, as two null sides have no scripts and were skipped.
        // The last branch therefore means that the second is absent.
        if (entry.GetFirst() != nullptr && entry.GetSecond() != nullptr)
            ++kind.different;
        else if (entry.GetFirst() == nullptr)
            ++kind.omittedInFirst;
        else
            ++kind.omittedInSecond;
    }
    html +=
        "<h3><center>Comparison Results</center></h3><table border=\"2\" borderColor=\"midnightblue\" "
        "width=\"100%\" frame=\"box\"><tr><td><strong>Type</strong></td><td><strong>Equal</strong></td><td>"
        "<strong>Different</strong></td><td><strong>Omitted in First</strong></td><td><strong>Omitted in "
        "Second</strong></td></tr>";
    // Rows come out in the order of the kind numbers; a kind above 32 would need this bound raised
    // to get a row.
    for (int kind = 0; kind <= 32; ++kind)
    {
        const auto found = counts.find(kind);
        if (found == counts.end())
            continue;
        const Counts& c = found->second;
        if (c.different == 0 && c.omittedInFirst == 0 && c.omittedInSecond == 0)
            continue;
        // The row exists because of a difference, so a kind with equal objects only is not listed
        // even if equalCounts has it.
        const auto equal = equalCounts.find(kind);
        html += "<tr><td>" + KindHeading(kind) + "</td><td>" +
                std::to_string(equal != equalCounts.end() ? equal->second : 0) + "</td><td>" +
                std::to_string(c.different) + "</td><td>" + std::to_string(c.omittedInFirst) + "</td><td>" +
                std::to_string(c.omittedInSecond) + "</td></tr>";
    }
    html += "</table><br/><br/>";

    // Pass 0 writes the names as links, pass 1 the scripts as their targets, with the patch beside
    // them.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Stands for "no table open yet": the first entry shown differs from it and opens a table
        // without closing one before.
        std::string group = "%";
        for (const DiffObj& entry : differences)
        {
            const int kind = entry.GetKind();
            // The script pass leaves out kinds 1 to 16 except 13: kind 5 is listed by name only,
            // while 0, 13 and 17 also get script and patch.
            if (pass == 1 && kind >= 1 && kind <= 16 && kind != 13)
                continue;
            std::string first = script(entry.GetFirst()), second = script(entry.GetSecond());
            if (first.empty() && second.empty())
                continue;
            const std::string kindName = MVDBIdentifierTypeToString(kind);
            if (kindName != group)
            {
                if (group != "%")
                    html += "</table>";
                group = kindName;
                html += "<br/><h4><center>" + KindHeading(kind) +
                        "</center></h4><br/><table border=\"2\" borderColor=\"midnightblue\" width=\"100%\" "
                        "frame=\"box\"><tr>";
                html += pass == 1 ? "<td width=\"33%\"><strong>First</strong></td><td width=\"20\"></td><td "
                                    "width=\"33%\"><strong>Second</strong></td><td "
                                    "width=\"*\"><strong>Patch</strong></td>"
                                  : "<td width=\"45%\"><strong>First</strong></td><td width=\"20\"></td><td "
                                    "width=\"*\"><strong>Second</strong></td>";
                html += "</tr>";
            }
            // A pair diff could not compare is never shown as equal.
            std::string mark = first.empty() ? "&lt;--" : second.empty() ? "--&gt;" : "!=";
            // The arrow marks cover a side without a script, so only pairs with both scripts can
            // get this text in place of "!=".
            if (!first.empty() && !second.empty() && !entry.IsCompared())
                mark = "not compared";
            const std::string firstName = entry.GetFirst() != nullptr ? QualifiedName(entry.GetFirst()) : "";
            const std::string secondName =
                entry.GetSecond() != nullptr ? QualifiedName(entry.GetSecond()) : "";
            if (pass == 0)
            {
                // The script gives way to the name only where there was one, so a missing side
                // stays a blank cell that agrees with the arrow.
                if (!first.empty())
                    first = firstName;
                if (!second.empty())
                    second = secondName;
            }
            // The anchor must come out the same in both passes for the links to work. The closing
            // 1 or 2 keeps the sides apart when both databases hold the same name: "dbo.t" ends in
            // "dbo.t1" here and "dbo.t2" on the other side.
            const std::string firstCell =
                DiffCell(first, kindName + firstName + "1", entry.GetFirstLines(), pass == 1);
            const std::string secondCell =
                DiffCell(second, kindName + secondName + "2", entry.GetSecondLines(), pass == 1);
            if (pass == 1)
            {
                // Escaping comes before PageText; the other way round the inserted <br/> tags
                // would be escaped and shown as text.
                const std::string patch = entry.GetPatch().empty()
                                              ? "<center>-</center>"
                                              : PageText(EscapeXmlText(entry.GetPatch()));
                html += "<tr><td width=\"33%\">" + firstCell +
                        "</td><td width=\"20\" align=\"center\"><strong>" + mark +
                        "</strong></td><td align=\"top\" width=\"33%\">" + secondCell +
                        "</td><td align=\"top\" width=\"*\">" + patch + "</td></tr>";
            }
            else
                html += "<tr><td width=\"33%\">" + firstCell +
                        "</td><td width=\"20\" align=\"center\"><strong>" + mark +
                        "</strong></td><td width=\"%\">" + secondCell + "</td><td width=\"*\"></td></tr>";
        }
        html += "</table>";
        if (pass == 0)
            html += "<br/>\n\n";
    }
    return html + ReportFooter();
}
