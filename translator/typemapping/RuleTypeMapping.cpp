// Data-type mapping for the conversion rules.
#include "RuleTypeMapping.h"

#include <mutex>
#include <vector>

#include "CRowInfoT.h"
#include "MVDBMain.h"
#include "TypeMapping.h"
#include "TypeMapping.h"

namespace
{

// Changes only ASCII letters, whatever the locale; other bytes, including those of multibyte
// characters, stay as they are.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

ColumnTypeServices DefaultServices()
{
    ColumnTypeServices services;
    // The default adjustment leaves every value unchanged, so callers can call it without testing
    // for an empty function.
    services.adjust = [](const DB_VERSION_INFO&, std::string&, int32_t&, int32_t&, int32_t&, bool) {};
    services.targetColumnType = [](const DB_VERSION_INFO& target, int32_t typeId, int32_t length,
                                   int32_t precision, int32_t scale, bool identity) -> std::string
    {
        // Identity columns of these two target types get fixed names, and typeId 30 selects the
        // small form. All other cases go through the general lookup.
        if (identity && target.primary.DbmsType == 5)
            return typeId == 30 ? "SMALLIDENTITY" : "IDENTITY";
        if (identity && target.primary.DbmsType == 3)
            return "NUMERIC";
        return GetTargetDataType(target, typeId, length, precision, scale);
    };
    services.columnTargetType = [](const DB_VERSION_INFO& source, const DB_VERSION_INFO& target,
                                   std::string& name, int32_t& typeId, int32_t& length, int32_t& precision,
                                   int32_t& scale, bool identity)
    {
        typeId = SourceDataType(source, name, length, precision, scale);
        // The service is fetched anew so that a replacement installed later is used here too. That
        // takes the non-recursive mutex, so this function must not be called with the lock held.
        // On return, name holds the bare target type while the result is the completed text.
        name = GetColumnTypeServices().targetColumnType(target, typeId, length, precision, scale, identity);
        return GetCompleteTypeName(target, name, length, scale, precision, typeId);
    };
    return services;
}

std::mutex g_servicesMutex;
ColumnTypeServices& Services()
{
    // Built on first use. The two public accessors below hold g_servicesMutex while they touch
    // this object.
    static ColumnTypeServices services = DefaultServices();
    return services;
}

bool FitsRule(const DataTypeRuleQuery& q, const std::string& pattern)
{
    if (Upper(q.sourceTypeName) != Upper(q.ruleTypeName))
        return false;
    // Lengths are compared as unsigned, so -1 becomes 4294967295. A rule length of -1 therefore
    // accepts any source length, while a source length of -1 fits only a rule length of -1. With a
    // rule length of 100, a source length of 50 fits and 101 does not.
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    if (q.exact ? (q.sourceLength != q.ruleLength || q.sourceLength2 != q.ruleLength2)
                : (u(q.sourceLength) > u(q.ruleLength) || u(q.sourceLength2) > u(q.ruleLength2)))
        return false;
    // The scale limits count only if the type's parameter text mentions SCALE. The caller leaves
    // the pattern empty for most product pairs, and then scale is ignored.
    if (pattern.find("SCALE") != std::string::npos)
    {
        // This value marks a limit that is not set. With an open minimum and a maximum of 0, scale
        // -3 passes and scale 2 fails.
        const int32_t open = INT32_MIN;
        if (q.ruleMinScale != open && q.sourceScale < q.ruleMinScale)
            return false;
        if (q.ruleMaxScale != open && q.sourceScale > q.ruleMaxScale)
            return false;
    }
    return true;
}

} // namespace

// Empty members keep the function already installed, so a caller can replace one service alone.
// Passing an empty structure does not bring the defaults back.
void SetColumnTypeServices(const ColumnTypeServices& services)
{
    const std::lock_guard<std::mutex> lock(g_servicesMutex);
    ColumnTypeServices& current = Services();
    if (services.adjust)
        current.adjust = services.adjust;
    if (services.targetColumnType)
        current.targetColumnType = services.targetColumnType;
    if (services.columnTargetType)
        current.columnTargetType = services.columnTargetType;
}

// Returns a copy, so the lock is released before any service runs; the default columnTargetType
// takes the same lock again.
ColumnTypeServices GetColumnTypeServices()
{
    const std::lock_guard<std::mutex> lock(g_servicesMutex);
    return Services();
}

const SourceTypeRecord* FindSourceTypeRecordById(const DB_VERSION_INFO& version, const std::string& typeName,
                                                 int32_t typeId)
{
    MV_PROFILE_SCOPE("FindSourceTypeRecordById");
    std::vector<const SourceTypeRecord*> records;
    GetSourceTypeRecords(version, typeName, records);
    for (const SourceTypeRecord* record : records)
        if (record->TypeId == typeId)
            return record;
    // With no matching id the last record for the name is returned, so a non-null result proves
    // only that the name is known, not the id.
    return records.empty() ? nullptr : records.back();
}

void AdjustColumnDataTypeName(const DB_VERSION_INFO& version, std::string& typeName, int32_t& length,
                              int32_t& scale)
{
    MV_PROFILE_SCOPE("AdjustColumnDataTypeName");
    int32_t precision = 0;
    GetColumnTypeServices().adjust(version, typeName, length, scale, precision, false);
}

// The unnamed parameter is ignored; precision starts from length2 instead. With length 0 and
// length2 10, both the length and the precision become 10. typeId is updated for the caller when
// it arrives as -1, while typeName is a private copy.
std::string MapColumnDataType(const DB_VERSION_INFO& source, const DB_VERSION_INFO& target,
                              std::string typeName, int32_t& typeId, int32_t length, int32_t length2, int32_t,
                              int32_t scale, bool identity, bool complete)
{
    MV_PROFILE_SCOPE("MapColumnDataType");
    const ColumnTypeServices services = GetColumnTypeServices();
    int32_t l = length != 0 ? length : length2;
    int32_t precision = length2;
    if (typeId == -1)
    {
        const std::string completeText =
            services.columnTargetType(source, target, typeName, typeId, l, precision, scale, identity);
        // The service has already rewritten typeName to the bare target type, which is the answer
        // when no complete text is wanted.
        return complete ? completeText : typeName;
    }
    // The adjustment must come first, because it may change the length, scale and precision that
    // both later calls use.
    services.adjust(source, typeName, l, scale, precision, true);
    const std::string typeText = services.targetColumnType(target, typeId, l, precision, scale, identity);
    if (!complete)
        return typeText;
    return GetCompleteTypeName(target, typeText, l, scale, precision, typeId);
}

// Checks the rule, then works out the internal type, the source text and the target text. If the
// source does not fit the rule, typeId stays -1 and both texts stay empty, but the source name is
// still returned.
DataTypeMapping MapDataTypeByRule(const DataTypeRuleQuery& q)
{
    MV_PROFILE_SCOPE("MapDataTypeByRule");
    const int32_t length = q.sourceLength != 0 ? q.sourceLength : q.sourceLength2;
    int32_t typeId = -1;
    std::string sourceText;
    std::string targetText;
    std::string pattern;
    const int32_t s = q.source.primary.DbmsType;
    const int32_t t = q.target.primary.DbmsType;
    // Only these two product pairs load the parameter text, so only they can have their scale
    // tested in FitsRule.
    if ((s == 19 && t == 27) || (s == 2 && t == 7))
        if (const SourceTypeRecord* record = FindSourceTypeRecordById(q.source, Upper(q.sourceTypeName), -1))
            pattern = Upper(record->CreateParams);
    if (FitsRule(q, pattern))
    {
        if (!q.internalTypeName.empty())
            typeId = GetInternalTypeIdByName(q.internalTypeName);
        std::string text = q.ruleTarget;
        const bool hasText = !text.empty();
        // With the same product and major version and no target in the rule, the source name is
        // kept if the target knows it. Types 5 and 1 are left out and take the mapped name.
        if (s == t && q.source.primary.MajorVersion == q.target.primary.MajorVersion && t != 5 && t != 1 &&
            !hasText && FindSourceTypeRecordById(q.target, q.sourceTypeName, typeId) != nullptr)
            text = q.sourceTypeName;
        // Needed even when text replaces the result below, because this call also fills in typeId,
        // which supplies the type name returned at the end.
        targetText =
            MapColumnDataType(q.source, q.target, q.sourceTypeName, typeId, q.sourceLength, q.sourceLength2,
                              q.sourcePrecision, q.sourceScale, q.sourceFlag, q.complete);
        if (!text.empty())
        {
            targetText = text;
            if (q.complete)
            {
                // A target written in the rule is used word for word; only a name taken from the
                // source still needs its length and scale added.
                if (!hasText)
                    targetText = GetCompleteTypeName(q.target, text, length, q.sourceScale, 0, -1);
            }
            else if (!hasText || text.find('(') != std::string::npos)
            {
                // For a bare name, the type is formatted with a marker as its parameter text, and
                // the marker is then cut out with its parentheses: "X(--REMOVE--)" becomes "X". If
                // the marker is absent or appears more than once, targetText keeps the unformatted
                // text.
                std::string adjusted = text;
                int32_t zeroLength = 0;
                int32_t zeroScale = 0;
                AdjustColumnDataTypeName(q.target, adjusted, zeroLength, zeroScale);
                std::string formatted =
                    FormatTypeWithParams(q.target, adjusted, 0, 0, 0, 0, 0, 0, 0, "--REMOVE--");
                const std::string marker = "(--REMOVE--)";
                const size_t at = formatted.find(marker);
                if (at != std::string::npos && formatted.find(marker, at + 1) == std::string::npos)
                    targetText = formatted.erase(at, marker.size());
            }
        }
        sourceText = GetCompleteTypeName(q.source, q.sourceTypeName, length, q.sourceScale, 0, -1);
    }
    // All four fields are escaped here, so the two functions below can join them directly and must
    // not escape them again.
    return {EscapeXmlText(q.sourceTypeName), EscapeXmlText(GetInternalTypeName(typeId)),
            EscapeXmlText(sourceText), EscapeXmlText(targetText)};
}

std::string BuildDataTypeMappingXml(const DataTypeRuleQuery& query)
{
    MV_PROFILE_SCOPE("BuildDataTypeMappingXml");
    const DataTypeMapping m = MapDataTypeByRule(query);
    const std::string xml = "<DataType name=\"" + m.name + "\" type=\"" + m.type + "\" source=\"" + m.source +
                            "\" target=\"" + m.target + "\">" + m.target + "</DataType>";
    // The XML is passed as an argument, not as the format, so a percent sign in a type text is not
    // read as a conversion.
    LogTraceF("%s\n", xml.c_str());
    return xml;
}

// The fields come in the order name, type, source, target. The delimiters are written even when
// fields are empty, so a source that does not fit the rule still yields three of them, with
// nothing after the second and third. The text stays XML-escaped although it is not XML.
std::string MapDataTypeToString(const DataTypeRuleQuery& query)
{
    MV_PROFILE_SCOPE("MapDataTypeToString");
    const DataTypeMapping m = MapDataTypeByRule(query);
    const std::string delimiter = "__MV_DELIM_DOT__";
    const std::string text = m.name + delimiter + m.type + delimiter + m.source + delimiter + m.target;
    LogTraceF("\nTranslator> Datatype mapping: %s\n", text.c_str());
    return text;
}
