// The pattern report, the conversion report log and the run report with its statistics.
#include <cctype>
#include <cinttypes>
#include <cstring>

#include "CMVDBSQLTranslator.h"
#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVXsltResources.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"
#include "RuleFiles.h"

namespace
{

// The fields of a line cut at its markers. A marker that is missing empties its field and the
// ones after it (the fields before it keep their text).
std::vector<std::string> CutChained(const std::string& line, const std::vector<const char*>& markers)
{
    std::vector<std::string> fields(markers.size() + 1);
    size_t position = 0;
    for (size_t k = 0; k < markers.size(); ++k)
    {
        const size_t found = line.find(markers[k], position);
        if (found == std::string::npos)
            return fields; // this field and the ones after it stay empty
        fields[k] = line.substr(position, found - position);
        position = found + std::strlen(markers[k]);
    }
    fields[markers.size()] = line.substr(position);
    return fields;
}

std::vector<std::string> CutAbsolute(const std::string& line, const std::vector<const char*>& markers)
{
    std::vector<std::string> fields(markers.size() + 1);
    std::vector<size_t> starts(markers.size());
    for (size_t k = 0; k < markers.size(); ++k)
        starts[k] = line.find(markers[k]);
    for (size_t k = 0; k <= markers.size(); ++k)
    {
        const size_t begin = k == 0 ? 0 : starts[k - 1];
        if (k > 0 && begin == std::string::npos)
            break; // a missing marker: its field and every later one stay empty
        const size_t from = k == 0 ? 0 : begin + std::strlen(markers[k - 1]);
        const size_t to = k < markers.size() ? starts[k] : std::string::npos;
        if (to != std::string::npos && to < from)
            continue;
        fields[k] = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    return fields;
}

std::string Attr(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + MVXslt::EscapeXmlText(value) + "\"";
}

struct Kind
{
    const char* marker;
    std::vector<const char*> markers; // markers after the first one (chained kinds)
    std::vector<const char*> names;   // attribute names of the fields in order
    bool single;
};

std::string FormatReportLine(const std::string& line, const std::string& pattern)
{
    static const std::vector<Kind> kinds = {
        {"##Map##", {}, {"PatReportSrc", "PatReportTrg"}, true},
        {"##Sample##", {}, {"PatReportSample", "PatReportCnt"}, true},
        {"##Error##", {}, {"PatReportError"}, true},
        {"##Warning##", {}, {"PatReportWarning"}, true},
        {"##PkgObject##",
         {"##ObjStatLn##", "##ObjStatTotalLn##", "##ObjStatAllLn##"},
         {"PatReportPkgObj", "PatReportPkgObjN", "PatReportStatObjLn", "PatReportStatObjTLn",
          "PatReportStatObjAllLn"},
         false},
        {"##CartProd##", {}, {"PatReportObjTp", "PatReportObj"}, true},
        {"##ObjStatInfo##",
         {"##ObjStatLn##", "##ObjStatTotalLn##", "##ObjStatAllLn##"},
         {"PatReportObjStatTp", "PatReportStatObj", "PatReportStatObjLn", "PatReportStatObjTLn",
          "PatReportStatObjAllLn"},
         false},
        {"##DataFlowInfo##",
         {"##DataFlowLn##", "##DataFlowCnt##", "##DataFlowAllCnt##", "##DataFlowString##", "##DataFlowSts##"},
         {"PatReportDFStat", "PatReportStatDFTp", "PatReportStatDFLn", "PatReportStatDFCnt",
          "PatReportStatDFAllCnt", "PatReportStatDFStrt", "PatReportStatDFStrSt"},
         false},
        {"##OprStatInfo##", {}, {"PatReportOprTp", "PatReportOprCnt"}, true},
        {"##SFnStatInfo##", {}, {"PatReportSFnTp", "PatReportSFnCnt"}, true},
        {"##UFnStatInfo##", {}, {"PatReportUFnTp", "PatReportUFnCnt"}, true},
        {"##JoinStatInfo##",
         {"##StsCnt##"},
         {"PatReportJoin", "PatReportJoinCnt", "PatReportJoinTCnt"},
         false},
    };
    for (const Kind& kind : kinds)
    {
        if (line.find(kind.marker) == std::string::npos)
            continue;
        std::vector<const char*> markers = {kind.marker};
        markers.insert(markers.end(), kind.markers.begin(), kind.markers.end());
        std::vector<std::string> fields = CutChained(line, markers);
        std::string out = "<Report" + Attr("PatName", pattern) + Attr("PatReport", line);
        for (size_t k = 0; k < kind.names.size(); ++k)
            out += Attr(kind.names[k], fields[k]);
        return out + "/>";
    }
    if (line.find("##ObjOprStatInfo##") != std::string::npos)
    {
        const auto f = CutChained(line, {"##ObjOprStatInfo##", "##ObjOprN##", "##ObjOprCnt##"});
        return "<Report" + Attr("PatName", pattern) + Attr("PatReport", line) +
               Attr("PatReportObjOpr", f[0]) + Attr("PatReportObjOprN", f[2]) +
               Attr("PatReportObjOprTp", f[1]) + Attr("PatReportObjOprCnt", f[3]) + "/>";
    }
    if (line.find("##ObjMap##") != std::string::npos)
    {
        const auto f = CutChained(line, {"##ObjMap##"});
        const std::string out = "<Report" + Attr("ObjReportType", pattern) + Attr("PatReport", line) +
                                Attr("ObjReportSrc", f[0]) + Attr("ObjReportTrg", f[1]) + "/>";
        LogTraceF("\nObjMap: [%s]", out.c_str());
        return out;
    }
    if (line.find("##DTObjSchStatInfo##") != std::string::npos)
    {
        static const std::vector<const char*> markers = {
            "##DTObjSchStatInfo##",  "##DTObjNStatInfo##", "##DTObjSchTrgStatInfo##",
            "##DTObjNTrgStatInfo##", "##DTColNStatInfo##", "##DTColNTrgStatInfo##",
            "##DTSrcStatInfo##",     "##DTTrgStatInfo##",  "##Position##",
            "##DTReason##"};
        static const char* names[] = {"type",      "schema",   "name",     "schemaTrg", "nameTrg", "column",
                                      "columnTrg", "sourceDt", "targetDt", "pos",       "reason"};
        const auto f = CutAbsolute(line, markers);
        std::string out = "<Report" + Attr("PatName", pattern);
        for (size_t k = 0; k < 11; ++k)
            out += Attr(names[k], f[k]);
        out += "/>";
        LogTraceF("\nObjMap: [%s]", out.c_str());
        return out;
    }
    return "<Report" + Attr("PatName", pattern) + Attr("PatReport", line) + "/>";
}

std::string Trim(const std::string& text, char c)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == c)
        ++begin;
    while (end > begin && text[end - 1] == c)
        --end;
    return text.substr(begin, end - begin);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string MakeReportPageName(const std::string& name)
{
    size_t begin = 0;
    while (begin < name.size() && name[begin] == '.')
        ++begin;
    while (begin < name.size() && (name[begin] == '\\' || name[begin] == '/'))
        ++begin;
    std::string out;
    for (size_t i = begin; i < name.size(); ++i)
    {
        const char c = name[i];
        if (c == ':')
            continue;
        out += (c == '.' || c == '\\' || c == '/' || c == ' ') ? '_' : c;
    }
    return out;
}

namespace
{

template <class T> T OptionOr(IMVDBObjectInfo* object, const char* name, T fallback)
{
    T value = fallback;
    if (object != nullptr && object->HasOption(name) && GetParam<IMVDBObjectInfo, T>(object, name, &value))
        return value;
    return fallback;
}

// A count or size the driver stores as int and the exporter as a 64-bit integer.
int64_t CountOr(IMVDBObjectInfo* object, const char* name, int64_t fallback)
{
    std::string key;
    if (object == nullptr || !object->HasOption(name) || !object->GetOptionType(name, key))
        return fallback;
    if (key == MVDBTypeKey<int>())
        return OptionOr<int>(object, name, static_cast<int>(fallback));
    if (key == MVDBTypeKey<unsigned long>())
        return static_cast<int64_t>(
            OptionOr<unsigned long>(object, name, static_cast<unsigned long>(fallback)));
    if (key == MVDBTypeKey<long>())
        return OptionOr<long>(object, name, fallback);
    return fallback;
}

std::string TextOf(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*getter)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    if ((object->*getter)(nullptr, 0, &length) != 0)
        return std::string();
    std::string text(length + 1, '\0');
    (object->*getter)(&text[0], length + 1, &length);
    text.resize(length);
    return text;
}

} // namespace

bool CMVDBSQLTranslator::IsDetailUrlShown()
{
    if (!IsRavantorParent())
        return true;
    std::string detail;
    if (m_sourceInfo)
        GetParam<IMVDBDatabaseInfo2, std::string>(m_sourceInfo.Get(), "DETAIL_REPORT", &detail);
    return detail == "1";
}

std::string CMVDBSQLTranslator::GetPatternReport()
{
    const auto& store = m_extension->m_patternReport;
    if (store.empty())
        return std::string();
    const std::string one = "1";
    if (m_sourceInfo)
        SetParam<IMVDBDatabaseInfo2, std::string>(m_sourceInfo.Get(), "PATTERN_REPORT_GENERATED", &one);
    const bool url = IsDetailUrlShown();
    std::string out = "<PatternReport>";
    for (const PatternReportObject& object : store)
    {
        const std::string name =
            MVXslt::EscapeXmlText(MakeReportPageName(m_inputFolder + "\\" + Trim(object.Key, '.')));
        out += "<Object name=\"" + name + "\" ";
        if (url)
            out += "url=\"" + name + ".html\" ";
        out += ">";
        for (const auto& line : object.Lines)
            out += FormatReportLine(line.second, line.first);
        out += "</Object>";
    }
    return out + "</PatternReport>";
}

int CMVDBSQLTranslator::get_ConversionReportLog(const char* name, std::string& log)
{
    std::string wanted = Upper(name != nullptr ? name : "");
    const size_t dot = wanted.find_last_of('.');
    if (dot != std::string::npos)
        wanted.erase(dot);
    std::map<std::string, std::vector<std::pair<std::string, long>>> types;
    for (const PatternReportObject& object : m_extension->m_patternReport)
    {
        if (Upper(Trim(object.Key, '.')) != wanted)
            continue;
        for (const auto& line : object.Lines)
        {
            if (line.second.find("##PkgObject##") == std::string::npos)
                continue;
            const auto f = CutChained(
                line.second, {"##PkgObject##", "##ObjStatLn##", "##ObjStatTotalLn##", "##ObjStatAllLn##"});
            types[f[0]].emplace_back(f[1], std::strtol(f[2].c_str(), nullptr, 10));
        }
    }
    for (const auto& type : types)
    {
        std::string title = type.first;
        if (!title.empty())
            title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        const size_t count = type.second.size();
        log += title + (count > 1 ? "s" : "") + ": ";
        long sum = 0;
        for (size_t k = 0; k < count; ++k)
        {
            const long lines = type.second[k].second;
            sum += lines;
            log +=
                type.second[k].first + "(" + std::to_string(lines) + " line" + (lines == 1 ? "" : "s") + ")";
            if (k + 1 < count)
                log += ", ";
        }
        log += "(" + std::to_string(count) + " " + title + (count == 1 ? "" : "s") + ", " +
               std::to_string(sum) + " line" + (sum == 0 || sum == 1 ? "" : "s") + ")\n";
    }
    return 0;
}

ObjectStatistics CMVDBSQLTranslator::GetObjectStatistics(IMVDBObjectInfo* object, int kind)
{
    ObjectStatistics s;
    s.schema = TextOf(object, &IMVDBObjectInfo::get_Schema);
    s.name = TextOf(object, &IMVDBObjectInfo::get_Name);
    LogTraceF("\n\nSCHEMA_NAME: %s, OBJECT_NAME: %s\n\n", s.schema.c_str(), s.name.c_str());
    s.filePath = OptionOr<std::string>(object, "FilePath", "");
    s.convertTime = static_cast<uint32_t>(CountOr(object, "ConvertTime", 0));
    s.logicalLines = OptionOr<int>(object, "LogicalLines", 0);
    s.lines = static_cast<uint32_t>(CountOr(object, "RowsCount", 0));
    if (kind == 0)
        s.size = CountOr(object, "TableDBDataSize", 0);
    else
        s.size = static_cast<int64_t>(OptionOr<std::string>(object, "SourceScript", "").size());
    s.converted = OptionOr<int>(object, "ConvertStatus", 0) == 0;
    s.invalid = OptionOr<std::string>(object, "DBObjectStatus", "") == "INVALID";
    return s;
}

void CMVDBSQLTranslator::CollectObjectStatistics(const MVDBObjectInfoRefs& objects)
{
    if (m_statisticsCollected)
        return;
    for (const auto& object : objects)
    {
        if (!object)
            continue;
        const std::string kindName = OptionOr<std::string>(object.Get(), "XMLName", "");
        const int kind = MVDBIdentifierStringToType(kindName.c_str());
        // Data types, rules and defaults are no converted objects; the name table gives the
        // text "DataType" the number 31, the kind list the number 1.
        if (kind == 1 || kind == 10 || kind == 11 || kind == 31)
            continue;
        m_statistics[kind].push_back(GetObjectStatistics(object.Get(), kind));
    }
    if (!objects.empty())
        m_statisticsCollected = true;
}

std::string CMVDBSQLTranslator::GetConvertedObjectsReport(int kind)
{
    const auto found = m_statistics.find(kind);
    if (found == m_statistics.end())
        return std::string();
    const std::string k = MVDBIdentifierTypeToString(kind);
    std::string out = "<" + k + " ";
    if (IsDetailUrlShown())
        out += "url=\"" + k + ".html\" ";
    out += ">";
    int64_t totalSize = 0;
    int64_t totalTime = 0;
    int64_t totalLines = 0;
    int64_t totalLogLines = 0;
    int64_t converted = 0;
    char text[512];
    for (const ObjectStatistics& s : found->second)
    {
        std::string name = s.schema.empty() ? s.name : s.schema + "." + s.name;
        size_t begin = 0;
        while (begin < name.size() && name[begin] == '.')
            ++begin;
        while (begin < name.size() && name[begin] == '\\')
            ++begin;
        name.erase(0, begin);
        const uint32_t seconds = s.convertTime / 1000;
        out += "<Object name=\"" + MVXslt::EscapeXmlText(name) + "\"";
        std::snprintf(text, sizeof text, " size=\"%" PRId64 "\" convTime=\"%u\" convStatus=\"%s\" ", s.size,
                      seconds, s.converted ? "Ok" : "Failed");
        out += text;
        if (kind == 0)
            std::snprintf(text, sizeof text, "numOfLines=\"%u\" />", s.lines);
        else
            std::snprintf(text, sizeof text, "numOfLines=\"%u\" numOfLogLines=\"%d\" />", s.lines,
                          s.logicalLines);
        out += text;
        totalSize += s.size;
        totalTime += seconds;
        totalLines += s.lines;
        totalLogLines += s.logicalLines;
        converted += s.converted ? 1 : 0;
    }
    const int64_t count = static_cast<int64_t>(found->second.size());
    std::snprintf(text, sizeof text,
                  "<Total totalSize=\"%" PRId64 "\" count=\"%" PRId64 "\" ok=\"%" PRId64
                  "\" failed=\"%" PRId64 "\" totalTime=\"%" PRId64 "\" totalLines=\"%" PRId64
                  "\" totalLogLines=\"%" PRId64 "\" />",
                  totalSize, count, converted, count - converted, totalTime, totalLines, totalLogLines);
    return out + text + "</" + k + ">";
}

std::string CMVDBSQLTranslator::GetObjectsSummaryReport()
{
    std::string objectsText;
    int64_t objects = 0, ok = 0, failed = 0, time = 0, rows = 0, size = 0, lines = 0, logLines = 0,
            logSize = 0;
    char text[768];
    for (const auto& kind : m_statistics)
    {
        int64_t linesSum = 0, logSum = 0, sizeSum = 0, timeSum = 0, parsed = 0;
        for (const ObjectStatistics& s : kind.second)
        {
            timeSum += s.convertTime;
            logSum += s.logicalLines;
            linesSum += s.lines;
            sizeSum += s.size;
            parsed += s.converted ? 1 : 0;
        }
        const int64_t number = static_cast<int64_t>(kind.second.size());
        const int64_t seconds = timeSum / 1000;
        std::snprintf(text, sizeof text,
                      "<Object type=\"%s\" number=\"%" PRId64 "\" lines=\"%" PRId64 "\" logLines=\"%" PRId64
                      "\" parsed=\"%" PRId64 "\" failed=\"%" PRId64 "\" time=\"%" PRId64 "\" size=\"%" PRId64
                      "\" />",
                      MVXslt::EscapeXmlText(MVDBIdentifierTypeToString(kind.first)).c_str(), number, linesSum,
                      logSum, parsed, number - parsed, seconds, sizeSum);
        objectsText += text;
        objects += number;
        ok += parsed;
        failed += number - parsed;
        time += seconds;
        if (kind.first == 0)
        {
            rows += linesSum;
            size += sizeSum;
        }
        else
        {
            lines += linesSum;
            logLines += logSum;
            logSize += sizeSum;
        }
    }
    if (objectsText.empty())
        return std::string();
    std::string reportPath;
    if (m_sourceInfo)
        GetParam<IMVDBDatabaseInfo2, std::string>(m_sourceInfo.Get(), "REPORT_PATH", &reportPath);
    const size_t slash = reportPath.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? reportPath : reportPath.substr(slash + 1);
    std::snprintf(text, sizeof text,
                  "<Total objects=\"%" PRId64 "\" lines=\"%" PRId64 "\" logLines=\"%" PRId64
                  "\" rows=\"%" PRId64 "\" size=\"%" PRId64 "\" logSize=\"%" PRId64 "\" ok=\"%" PRId64
                  "\" failed=\"%" PRId64 "\" time=\"%" PRId64 "\" />",
                  objects, lines, logLines, rows, size, logSize, ok, failed, time);
    return "<ObjectsSummaryInformation url=\"" + MVXslt::EscapeXmlText(file) + "\"><Objects>" + objectsText +
           "</Objects>" + text + "</ObjectsSummaryInformation>";
}

std::string CMVDBSQLTranslator::GetExportDataXml(const MVDBTableInfoRefs& tables)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::GetExportDataXml");
    std::string out;
    char text[256];
    for (const auto& table : tables)
    {
        if (!table)
            continue;
        IMVDBObjectInfo* object = table.Get();
        const std::string name = OptionOr<std::string>(object, "TableName", "");
        const int64_t rows = CountOr(object, "RowsCount", 0);
        const int64_t time = CountOr(object, "ConvertTime", 0);
        const int status = OptionOr<int>(object, "ConvertStatus", 0);
        const int64_t dataSize = CountOr(object, "TableDataSize", 0);
        std::snprintf(text, sizeof text,
                      "\" rows=\"%" PRId64 "\" time=\"%" PRId64 "\" datasize=\"%" PRId64 "\" status=\"", rows,
                      time / 1000, dataSize);
        out +=
            "<Table name=\"" + MVXslt::EscapeXmlText(name) + text + (status != 0 ? "Failed" : "Ok") + "\" />";
    }
    return out.empty() ? out : "<ExportData>" + out + "</ExportData>";
}

int CMVDBSQLTranslator::get_NormalizeNameReport(std::string& out, const MVDBObjectInfoRefs& objects,
                                                const MVDBObjectInfoRefs&, const MVDBTableInfoRefs& tables)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::get_NormalizeNameReport");
    auto publish = [this](const std::string& name, const std::string& value)
    {
        if (m_sourceInfo)
            SetParam<IMVDBDatabaseInfo2, std::string>(m_sourceInfo.Get(), name, &value);
    };
    CollectObjectStatistics(objects);
    const std::string summary = GetObjectsSummaryReport();
    publish("REPORT_SUMMARY", summary);
    const std::string pattern = GetPatternReport();
    publish("REPORT_PATTERN", pattern);
    const std::string exported = GetExportDataXml(tables);
    publish("REPORT_EXPORTED_TABLES", exported);
    std::string normalized;
    if (m_sourceInfo)
        if (CNormalizeName* normalizer = m_sourceInfo->get_NormalizeName())
            normalized = normalizer->GetNormalizeNameReport();
    publish("REPORT_NORMALIZED_NAMES", normalized);
    std::string body = summary + pattern + exported + normalized;
    body += "<ConversionSummary ";
    if (IsDetailUrlShown())
        body += "url=\"detailed.html\" ";
    body += ">";
    for (int kind = 0; kind <= 15; ++kind)
    {
        const std::string converted = GetConvertedObjectsReport(kind);
        publish("REPORT_CONVERTED_OBJECT_" + MVDBIdentifierTypeToString(kind), converted);
        body += converted;
    }
    body += "</ConversionSummary>";
    out = "<root>" + body + "</root>";
    return 0;
}
