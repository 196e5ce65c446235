// Complete type texts from the source catalogs.
#include "TypeTextFormatting.h"

#include <algorithm>

#include "TypeMapping.h"

namespace
{

// Builds complete type texts from a product's source catalog. GetCompleteTypeName collects the
// records of a name through GetSourceTypeRecords, chooses one by type id and length, and gives its
// limits and pattern to FormatTypeWithParams. That function cuts the numbers to the limits, puts
// them in place of the pattern's words and inserts the parts, separated by ";", into the name's
// parentheses. Names are matched by the key from GetTypeNameWithoutParams, so letter case and
// given parameters don't affect the look-up.
void ReplaceEvery(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The pattern part from pos up to the next ";" (or the end); pos moves past it and its ";".
std::string NextPart(const std::string& pattern, size_t& pos)
{
    const size_t end = pattern.find(';', pos);
    const std::string part = pattern.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // At the last part pos becomes the pattern's size, which is what ends the callers' loops.
    pos = end == std::string::npos ? pattern.size() : end + 1;
    return part;
}

} // namespace

void GetSourceTypeRecords(DB_VERSION_INFO key, const std::string& typeName,
                          std::vector<const SourceTypeRecord*>& out)
{
    const std::string name = GetTypeNameWithoutParams(typeName);
    const TypeNamePositionMap& first = GetSourceTypeFirstByName(key);
    const TypeNamePositionMap& last = GetSourceTypeLastByName(key);
    const auto from = first.find(name);
    const auto to = last.find(name);
    if (from == first.end() || to == last.end())
        return;
    const std::vector<SourceTypeRecord>& list = GetSourceTypeList(key);
    // Both positions are inclusive, so a name with a single record has equal ones. The size check
    // keeps a stale last position from reading past the list.
    for (size_t i = from->second; i <= to->second && i < list.size(); ++i)
        out.push_back(&list[i]);
}

std::string FormatTypeWithParams(DB_VERSION_INFO key, const std::string& typeName, int32_t length,
                                 int32_t maxSize, int32_t leadingPrecision, int32_t maxLeadingPrecision,
                                 int32_t scale, int32_t minScale, int32_t maxScale,
                                 const std::string& createParams)
{
    std::string result = GetTypeNameWithoutParams(typeName);
    if (createParams.empty())
        return result;
    const int32_t dbms = key.primary.DbmsType;
    // -1 means the record's maximum; other lengths are cut to it below.
    int32_t l = (length == -1 && maxSize > 0) ? maxSize : length;
    l = std::min(l, maxSize);
    std::string lengthText = std::to_string(l);
    if ((dbms == 0 || dbms == 10 || dbms == 30) &&
        (typeName == "CLOB" || typeName == "BLOB" || typeName == "DBCLOB"))
    {
        const uint32_t k = (static_cast<uint32_t>(l) + 1023u) >> 10;
        if (k < 1024)
            lengthText = std::to_string(k == 0 ? 1 : k) + "K";
        else if ((k >> 10) < 1024)
            lengthText = std::to_string(k >> 10) + "M";
        else
            lengthText = std::to_string(k >> 20) + "G";
    }
    if (dbms == 3 && key.primary.SubType == 1 && result == "FLOAT" && leadingPrecision == 0)
        lengthText.clear();
    // A negative scale is bounded from below, any other from above.
    int32_t s = scale < 0 ? std::max(scale, minScale) : std::min(scale, maxScale);
    int32_t p = std::min(leadingPrecision, maxLeadingPrecision);
    if (dbms == 10 && typeName == "TIMESTAMP")
    {
        if (s > 0 && s % 2 == 1)
            ++s;
        if (s == 0)
            s = 6;
    }
    if (dbms == 10 && typeName == "DEC" && s < 0)
    {
        // Subtracting the negative scale widens the precision: 5 with scale -2 becomes 7 with
        // scale 0.
        p -= s;
        s = 0;
    }
    std::string pattern = createParams;
    // "MAX LENGTH" and "LEADING PRECISION" must be replaced before the shorter words they contain,
    // or "MAX" and "LEADING" would remain in the result.
    ReplaceEvery(pattern, "MAX LENGTH", lengthText);
    ReplaceEvery(pattern, "LENGTH", lengthText);
    ReplaceEvery(pattern, "LEADING PRECISION", std::to_string(p));
    ReplaceEvery(pattern, "PRECISION", lengthText);
    ReplaceEvery(pattern, "SCALE", std::to_string(s));
    size_t pos = 0;
    size_t close = result.find(')');
    while (close != std::string::npos && pos < pattern.size())
    {
        const std::string part = NextPart(pattern, pos);
        result.insert(close, part);
        // Skips the inserted part and its ")" so the next part lands in the next group.
        close = result.find(')', close + part.size() + 1);
    }
    // A name without a free group gets one appended: "CHAR" with "5" gives "CHAR(5)".
    if (pos < pattern.size())
        result += "(" + NextPart(pattern, pos) + ")";
    return result;
}

std::string GetCompleteTypeName(DB_VERSION_INFO key, const std::string& typeName, int32_t length,
                                int32_t scale, int32_t leadingPrecision, int32_t typeId)
{
    std::vector<const SourceTypeRecord*> records;
    GetSourceTypeRecords(key, typeName, records);
    if (records.empty())
        return typeName;
    // Used when no record of the type id is large enough. The unsigned comparison below makes
    // length -1 larger than any ordinary maximum.
    const SourceTypeRecord* chosen = records.back();
    for (const SourceTypeRecord* record : records)
        if (record->TypeId == typeId &&
            (record->CreateParams[0] == '\0' ||
             static_cast<uint32_t>(record->MaxSize) >= static_cast<uint32_t>(length)))
        {
            chosen = record;
            break;
        }
    return FormatTypeWithParams(key, typeName, length, chosen->MaxSize, leadingPrecision,
                                chosen->MaxLeadingPrecision, scale, chosen->MinScale, chosen->MaxScale,
                                chosen->CreateParams);
}
