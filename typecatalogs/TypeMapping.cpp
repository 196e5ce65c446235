// The type mapping's entry points on this deliverable's registry, and the type-name key that
// source look-ups use (upper case, parenthesised groups emptied).
#include "TypeMapping.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unordered_map>

#include <cctype>

// Turns source type names into internal type ids, and internal ids into complete target type
// texts. Several functions pass straight to the shared registry; worked out here are the name key,
// the per-product column clean-up and the filling of parameter patterns. GetSourceTypeRecords
// finds records by a key in upper case with emptied groups: "decimal(10,2)" gives "DECIMAL()" and
// params "10,2;". For a target column, GetCompleteTargetColumnType gets the bare text,
// CompleteTargetTypeName picks a catalog record for it, and FormatTypeWithParams inserts the
// numbers.
std::string ExtractTypeParams(const std::string& typeName, std::string& params)
{
    std::string key = typeName;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    params.clear();
    size_t open = key.find('(');
    while (open != std::string::npos)
    {
        if (open + 1 < key.size())
        {
            // The group ends at the first ")" after the "(". Without one the text stays as it is
            // and only a ";" is recorded, so "CHAR(10" keeps its digits in the key.
            const size_t close = key.find(')', open + 1);
            if (close != std::string::npos)
            {
                params.append(key, open + 1, close - open - 1);
                key.erase(open + 1, close - open - 1);
            }
        }
        // One ";" is written per "(", even for an empty group, so the position in params tells
        // which group a number came from: "INTERVAL DAY(3) TO SECOND(6)" gives "3;6;".
        params += ';';
        if (open + 2 >= key.size())
            break;
        // The emptied group now takes two characters, "()", so the search goes on right behind it.
        open = key.find('(', open + 2);
    }
    return key;
}

std::string GetTypeNameWithoutParams(const std::string& typeName)
{
    std::string params;
    return ExtractTypeParams(typeName, params);
}

namespace
{
// Fallback table from ODBC type codes to internal type ids, built once on the first call. Codes
// may share an id: 9 and 91 both give 41, 11 and 93 both give 46, so the table can't be inverted.
const std::unordered_map<int32_t, int32_t>& InitOdbcTypeMap()
{
    static const std::unordered_map<int32_t, int32_t> map = {
        {1, 0},    {12, 1},   {-1, 3},   {-8, 6},   {-9, 7},   {-10, 8},  {3, 22},   {2, 23},
        {5, 30},   {4, 31},   {7, 37},   {6, 38},   {8, 40},   {-7, 24},  {-6, 29},  {-5, 32},
        {-2, 14},  {-3, 15},  {-4, 18},  {9, 41},   {91, 41},  {10, 42},  {92, 42},  {11, 46},
        {93, 46},  {101, 51}, {107, 52}, {102, 53}, {103, 54}, {108, 55}, {109, 56}, {110, 57},
        {104, 58}, {111, 59}, {112, 60}, {105, 61}, {113, 62}, {106, 63}, {-11, 91}};
    return map;
}
} // namespace

int32_t OdbcTypeToInternalType(int32_t odbcType)
{
    const auto& map = InitOdbcTypeMap();
    const auto found = map.find(odbcType);
    // -1 is the "no such type" answer, the same value ResolveSourceDataType tests for after the
    // catalog look-up.
    return found == map.end() ? -1 : found->second;
}

// Tries the most specific source first: the product's catalog, then two money names, then the bare
// ODBC code. The result is still -1 when the code is not in the table either.
int32_t ResolveSourceDataType(DB_VERSION_INFO key, int32_t odbcType, const std::string& typeName,
                              int32_t length, int32_t precision, int32_t scale)
{
    const int32_t id = SourceDataType(key, typeName, length, precision, scale);
    if (id != -1)
        return id;
    // The money names must be tested before the ODBC fallback, which sees only the code and could
    // not return 48 or 49: neither id is in its table. The whole name has to match, in any letter
    // case.
    if (strcasecmp(typeName.c_str(), "SMALLMONEY") == 0)
        return 48;
    if (strcasecmp(typeName.c_str(), "MONEY") == 0)
        return 49;
    return OdbcTypeToInternalType(odbcType);
}

int32_t SourceDataType(DB_VERSION_INFO key, const std::string& typeName, int32_t length, int32_t precision,
                       int32_t scale)
{
    return GetTypeCatalogRegistry().SourceDataType(key, typeName, length, precision, scale);
}

void FindTargetTypes(DB_VERSION_INFO key, int32_t typeId, int32_t length, int32_t precision, int32_t scale,
                     std::vector<const TargetTypeRecord*>& out, bool collectTooSmall)
{
    GetTypeCatalogRegistry().FindTargetTypes(key, typeId, length, precision, scale, out, collectTooSmall);
}

std::string GetTargetDataType(DB_VERSION_INFO key, int32_t typeId, int32_t length, int32_t precision,
                              int32_t scale)
{
    return GetTypeCatalogRegistry().GetTargetDataType(key, typeId, length, precision, scale);
}

// Narrows a 64-bit size for the 32-bit look-ups by clamping, since a plain cast could wrap a huge
// size into a small or negative one. Any negative size becomes -1, which FormatTypeWithParams
// reads as "use the record's maximum".
int32_t SaturateTypeSize(int64_t size)
{
    if (size < 0)
        return -1;
    return size > MV_UNLIMITED ? MV_UNLIMITED : static_cast<int32_t>(size);
}

void FindTargetTypes(DB_VERSION_INFO key, int32_t typeId, int64_t length, int32_t precision, int32_t scale,
                     std::vector<const TargetTypeRecord*>& out, bool collectTooSmall)
{
    // The saturated size is an int32_t, so this call picks the 32-bit overload; passing the
    // int64_t on would make the function call itself forever.
    FindTargetTypes(key, typeId, SaturateTypeSize(length), precision, scale, out, collectTooSmall);
}

std::string GetTargetDataType(DB_VERSION_INFO key, int32_t typeId, int64_t length, int32_t precision,
                              int32_t scale)
{
    return GetTargetDataType(key, typeId, SaturateTypeSize(length), precision, scale);
}

const SourceTypeRecord* FindInternalType(int32_t typeId)
{
    return GetTypeCatalogRegistry().FindInternalType(typeId);
}

std::string GetInternalTypeName(int32_t typeId)
{
    return GetTypeCatalogRegistry().GetInternalTypeName(typeId);
}

int32_t GetInternalTypeSizeKind(int32_t typeId)
{
    return GetTypeCatalogRegistry().GetInternalTypeSizeKind(typeId);
}

int32_t GetInternalTypeIdByName(const std::string& name)
{
    return GetTypeCatalogRegistry().GetInternalTypeIdByName(name);
}

// Identity columns of two products get a fixed type name before the catalog is asked, so length,
// precision and scale play no part for them. For other products the identity flag changes nothing
// and the ordinary target text is returned.
std::string GetTargetColumnDataType(DB_VERSION_INFO key, int32_t typeId, int32_t length, int32_t precision,
                                    int32_t scale, bool identity)
{
    if (identity && key.primary.DbmsType == 5)
        return typeId == 30 ? "SMALLIDENTITY" : "IDENTITY";
    if (identity && key.primary.DbmsType == 3)
        return "NUMERIC";
    return GetTargetDataType(key, typeId, length, precision, scale);
}

namespace
{
bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The decimal number at position at (advanced past it); false when no digit stands there.
bool ReadNumber(const std::string& text, size_t& at, int32_t& value)
{
    const size_t start = at;
    long long number = 0;
    // Only plain digits are taken, so a sign or a blank ends the number or, in first place, makes
    // the read fail. On failure value and at are left untouched, and a caller's earlier value
    // survives.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && number < 1000000000)
        number = number * 10 + (text[at++] - '0');
    if (at == start)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool EndsNumber(const std::string& text, size_t at, const char* enders)
{
    // The end of the text counts as a proper end; otherwise the next character must be one of
    // enders. This rejects a number with other text stuck to it, such as "3x".
    return at >= text.size() || std::strchr(enders, text[at]) != nullptr;
}

void RemoveAll(std::string& text, const std::string& what)
{
    // The search resumes at the cut itself because the rest of the text has moved up to it. The
    // searched text must not be empty, or the loop would never end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}
} // namespace

// Rewrites a column's type name and numbers in place by the rules of its product. The name comes
// back as a key, in upper case, without trailing blanks and with empty groups, even for products
// that have no case below. A number may change while its flag stays false, so callers should go by
// the flags for what was read from the text.
void AdjustColumnDataType(DB_VERSION_INFO key, std::string& typeName, int32_t& length, bool& lengthSet,
                          int32_t& scale, bool& scaleSet, int32_t& leading, bool& leadingSet)
{
    std::string params;
    std::string name = ExtractTypeParams(typeName, params);
    // For a name of blanks only, find_last_not_of gives npos, npos + 1 wraps to 0, and the whole
    // name is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    if (EqualsNoCase(name, "TIMESTAMP()"))
        name = "TIMESTAMP";
    const DbmsDescriptor& d = key.primary;
    bool forBitData = true;
    switch (d.DbmsType)
    {
    case 2:
        RemoveAll(name, " IDENTITY");
        // A length that was set to 0 stands for "no limit" here and becomes the largest 32-bit
        // value. The major version is compared as unsigned, so a negative one also passes the
        // test.
        if (static_cast<uint32_t>(d.MajorVersion) >= 9 && lengthSet && length == 0)
        {
            // The name is searched, not compared, so "NVARCHAR" counts as well; the LONG forms
            // contain the same words and have to be excluded by name.
            const bool varchar =
                name.find("VARCHAR") != std::string::npos && name.find("LONG VARCHAR") == std::string::npos;
            const bool varbinary = name.find("VARBINARY") != std::string::npos &&
                                   name.find("LONG VARBINARY") == std::string::npos;
            if (varchar || varbinary)
                length = 2147483647;
        }
        break;
    case 3:
        if (d.SubType == 1)
            RemoveAll(name, " IDENTITY");
        else
            forBitData = false;
        break;
    case 6:
    {
        // The incoming flags are dropped: from here on only what is set below counts as given.
        lengthSet = scaleSet = leadingSet = false;
        // A scale of 255 on a DECIMAL without parentheses is replaced by an explicit 0.
        // "DECIMAL(5)" has the key "DECIMAL()" and does not match.
        if (EqualsNoCase(name, "DECIMAL") && scale == 255)
        {
            scale = 0;
            scaleSet = true;
        }
        static const char* const plain[] = {
            "INTERVAL YEAR() TO YEAR",    "INTERVAL YEAR() TO MONTH",    "INTERVAL MONTH() TO MONTH",
            "INTERVAL DAY() TO DAY",      "INTERVAL DAY() TO HOUR",      "INTERVAL DAY() TO MINUTE",
            "INTERVAL DAY() TO SECOND",   "INTERVAL HOUR() TO HOUR",     "INTERVAL HOUR() TO MINUTE",
            "INTERVAL HOUR() TO SECOND",  "INTERVAL MINUTE() TO MINUTE", "INTERVAL MINUTE() TO SECOND",
            "INTERVAL SECOND() TO SECOND"};
        static const char* const fraction[] = {
            "INTERVAL DAY() TO FRACTION()", "INTERVAL HOUR() TO FRACTION()",
            "INTERVAL MINUTE() TO FRACTION()", "INTERVAL SECOND() TO FRACTION()"};
        size_t at = 0;
        // A name equals at most one form, so sharing the read position between the rounds does no
        // harm. "INTERVAL DAY(3) TO SECOND" has params "3;", which gives leading 3 with its flag
        // set.
        for (const char* form : plain)
            if (name == form && ReadNumber(params, at, leading))
                leadingSet = EndsNumber(params, at, ";.");
        for (const char* form : fraction)
        {
            // The read position may have been moved by the loop above, so it starts again at the
            // first group.
            at = 0;
            if (name != form || !ReadNumber(params, at, leading) || !EndsNumber(params, at, ";."))
                continue;
            leadingSet = true;
            // An optional ".digits" after the leading number is read into scale first, without
            // setting the flag; the number of the second group then replaces it.
            if (at < params.size() && params[at] == '.')
            {
                ++at;
                ReadNumber(params, at, scale);
            }
            // Steps over the ";" to the second group. For "3;5;" the position goes from 1 to 2,
            // scale becomes 5 and its flag is set. A position past the end is harmless, as
            // ReadNumber checks it.
            ++at;
            if (ReadNumber(params, at, scale))
                scaleSet = EndsNumber(params, at, ";");
        }
        break;
    }
    case 0:
        if (d.SubType == 1 && name == "LONG VARCHAR" && length < 32673)
            name = "VARCHAR";
        // Strips parentheses only at the end of the name: "CHAR()" becomes "CHAR", while
        // "CHARACTER() FOR BIT DATA" keeps its group in the middle.
        if (d.SubType == 2)
            while (!name.empty() && (name.back() == '(' || name.back() == ')'))
                name.pop_back();
        break;
    case 7:
    case 8:
    case 9:
    case 32:
        // Only the names without parentheses match, so a declared length such as "VARCHAR(20)" is
        // not overwritten by the default of 4000.
        if ((name == "CHARACTER VARYING" || name == "VARCHAR") && !lengthSet)
        {
            length = 4000;
            lengthSet = true;
        }
        break;
    case 1:
    {
        size_t at = 0;
        // The lengths of these names are fixed by the type; lengthSet is left as the caller passed
        // it.
        if (name == "BFILE")
            length = 255;
        else if (name == "ROWID" || name == "UROWID")
            length = 18;
        else if (name == "INTERVAL YEAR() TO MONTH" && ReadNumber(params, at, leading))
            leadingSet = EndsNumber(params, at, ";");
        else if (name == "INTERVAL DAY() TO SECOND()" && ReadNumber(params, at, leading))
        {
            leadingSet = EndsNumber(params, at, ";");
            if (leadingSet && at < params.size())
            {
                ++at;
                // The second number must be the last thing in params. "INTERVAL DAY(2) TO
                // SECOND(6)" gives "2;6;": leading is 2, scale is 6, and the closing ";" at
                // position 3 is the final character.
                if (ReadNumber(params, at, scale))
                    scaleSet = at >= params.size() || (params[at] == ';' && at + 1 == params.size());
            }
        }
        break;
    }
    default:
        break;
    }
    if (forBitData && (d.DbmsType == 0 || d.DbmsType == 10 || d.DbmsType == 30))
    {
        // "CHARACTER (10) FOR BIT DATA" keeps the blank before its group; removing it gives both
        // spellings the same name, which matters because look-ups compare names exactly.
        if (name == "CHARACTER () FOR BIT DATA")
            name = "CHARACTER() FOR BIT DATA";
        else if (name == "VARCHAR () FOR BIT DATA")
            name = "VARCHAR() FOR BIT DATA";
    }
    typeName = name;
}

// Appends the catalog records of one type name to out, which is not cleared first and stays
// unchanged for an unknown name. The pointers lead into the catalog's own list, so they are valid
// only while that list is neither changed nor freed.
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
    // The two maps hold the first and last position of a name, and everything between them is
    // taken without comparing names, so the list must keep the records of a name together. The end
    // is tested after the push because the last position belongs to the range.
    for (size_t at = from->second; at < list.size(); ++at)
    {
        out.push_back(&list[at]);
        if (at == to->second)
            break;
    }
}

// Completes a source type text with its numbers, using the catalog record that suits the type id
// and length.
std::string GetCompleteTypeName(DB_VERSION_INFO key, const std::string& typeName, int32_t length,
                                int32_t scale, int32_t leading, int32_t typeId)
{
    std::vector<const SourceTypeRecord*> records;
    GetSourceTypeRecords(key, typeName, records);
    if (records.empty())
    {
        // Without a catalog record nothing fills an empty parameter list ("VARCHAR()" of a
        // product without a type catalog): it is left out.
        std::string name = typeName;
        for (size_t at = name.find("()"); at != std::string::npos; at = name.find("()", at))
            name.erase(at, 2);
        return name;
    }
    // The last record is the fallback when none of the wanted type is large enough; the length is
    // then cut to that record's maximum.
    const SourceTypeRecord* chosen = records.back();
    // The first fitting record wins. Sizes are compared as unsigned, so length -1 becomes
    // 4294967295 and fits only a record whose MaxSize is also -1, or one without parameters.
    for (const SourceTypeRecord* r : records)
        if (r->TypeId == typeId && (r->CreateParams[0] == '\0' ||
                                    static_cast<uint32_t>(r->MaxSize) >= static_cast<uint32_t>(length)))
        {
            chosen = r;
            break;
        }
    return FormatTypeWithParams(key, typeName, length, chosen->MaxSize, leading, chosen->MaxLeadingPrecision,
                                scale, chosen->MinScale, chosen->MaxScale, chosen->CreateParams);
}

namespace
{
void ReplaceEvery(std::string& text, const std::string& what, const std::string& with)
{
    // Continues behind the inserted text, so a replacement that contains the searched word is not
    // replaced again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// "1K", "512M", "2G": a large-object size with its unit.
std::string SizeWithUnit(uint32_t length)
{
    // Rounds up to whole K and adds in 64 bits, so that a length near 4294967295 cannot wrap to a
    // tiny one. Length 2147483647 gives 2097152 K, which is printed as "2G".
    const uint32_t k = static_cast<uint32_t>((static_cast<uint64_t>(length) + 1023) >> 10);
    char text[32];
    if (k < 1024)
        std::snprintf(text, sizeof text, "%u%c", k == 0 ? 1u : k, 'K');
    else if ((k >> 10) < 1024)
        std::snprintf(text, sizeof text, "%u%c", k >> 10, 'M');
    else
        std::snprintf(text, sizeof text, "%u%c", k >> 20, 'G');
    return text;
}
} // namespace

// Fills a catalog pattern such as "PRECISION,SCALE" with numbers cut to the record's limits and
// puts the result into the name's parentheses. With an empty pattern the name is returned with its
// groups emptied and the numbers are ignored.
std::string FormatTypeWithParams(DB_VERSION_INFO key, const std::string& typeName, int32_t length,
                                 int32_t maxSize, int32_t leading, int32_t maxLeading, int32_t scale,
                                 int32_t minScale, int32_t maxScale, const std::string& createParams)
{
    std::string result = GetTypeNameWithoutParams(typeName);
    if (createParams.empty())
        return result;
    const DbmsDescriptor& d = key.primary;
    // Length -1 asks for the largest size the record allows, provided the record has a positive
    // maximum.
    int32_t l = length == -1 && maxSize > 0 ? maxSize : length;
    if (l > maxSize)
    {
        TypeMappingTraceF("\nType length cut to the catalog's maximum: %s %d -> %d", typeName.c_str(), l,
                          maxSize);
        l = maxSize;
    }
    std::string lengthText = std::to_string(l);
    // The name is compared as passed in, so "CLOB" gets a size with a unit while "clob" or
    // "CLOB(10)" gets the plain number.
    if ((d.DbmsType == 0 || d.DbmsType == 10 || d.DbmsType == 30) &&
        (typeName == "CLOB" || typeName == "BLOB" || typeName == "DBCLOB"))
        lengthText = SizeWithUnit(static_cast<uint32_t>(l));
    // An empty text makes a pattern consisting only of this placeholder empty too, so no
    // parentheses are added and the result stays "FLOAT".
    if (d.DbmsType == 3 && d.SubType == 1 && result == "FLOAT" && leading == 0)
        lengthText.clear();
    // Each side has its own limit: a negative scale is raised to minScale, any other is lowered to
    // maxScale.
    int32_t s = scale < 0 ? std::max(scale, minScale) : std::min(scale, maxScale);
    int32_t p = std::min(leading, maxLeading);
    if (d.DbmsType == 10)
    {
        if (typeName == "TIMESTAMP")
        {
            // Odd scales round up to the next even one; the largest int rounds down instead.
            if (s > 0 && s % 2 == 1)
                s = s == INT32_MAX ? s - 1 : s + 1;
            if (s == 0)
                s = 6;
        }
        else if (typeName == "DEC" && s < 0)
        {
            // The digits before the point grow by the negative scale, up to the largest precision.
            p = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(p) - s, INT32_MAX));
            s = 0;
        }
    }
    std::string pattern = createParams;
    // Longer placeholders go first because they contain the shorter ones: replacing "LENGTH" first
    // would turn "MAX LENGTH" into "MAX 20". "PRECISION" takes the length text, so for decimals
    // the length argument carries the precision: length 10 and scale 2 turn "PRECISION,SCALE" into
    // "10,2".
    ReplaceEvery(pattern, "MAX LENGTH", lengthText);
    ReplaceEvery(pattern, "LENGTH", lengthText);
    ReplaceEvery(pattern, "LEADING PRECISION", std::to_string(p));
    ReplaceEvery(pattern, "PRECISION", lengthText);
    ReplaceEvery(pattern, "SCALE", std::to_string(s));

    size_t read = 0;
    auto nextPart = [&]()
    {
        const size_t end = pattern.find(';', read);
        const std::string part =
            pattern.substr(read, end == std::string::npos ? std::string::npos : end - read);
        read = end == std::string::npos ? pattern.size() : end + 1;
        return part;
    };
    size_t slot = result.find(')');
    // Pattern parts go into the groups from left to right: "2;6" with "INTERVAL DAY() TO SECOND()"
    // gives "INTERVAL DAY(2) TO SECOND(6)".
    while (slot != std::string::npos && read < pattern.size())
    {
        const std::string part = nextPart();
        result.insert(slot, part);
        // The insertion has pushed the ")" back by the part's length; one more character steps
        // past it to the next group.
        slot = result.find(')', slot + part.size() + 1);
    }
    // A part left over when the groups run out gets parentheses of its own at the end: "VARCHAR"
    // and "20" give "VARCHAR(20)". Parts after that one are dropped.
    if (read < pattern.size())
        result += "(" + nextPart() + ")";
    return result;
}

// Adds the numbers to a bare target text by way of the target product's own source catalog. A text
// unknown to that catalog is returned unchanged.
std::string CompleteTargetTypeName(DB_VERSION_INFO target, const std::string& targetText, int32_t length,
                                   int32_t leading, int32_t scale, int32_t typeId)
{
    std::vector<const SourceTypeRecord*> records;
    GetSourceTypeRecords(target, targetText, records);
    if (records.empty())
        return targetText;
    // A text may stand for several types, some without parameters (Oracle's NUMBER of FLOAT, its
    // VARCHAR2 of type 2). Records with a pattern, in this order: the column type's record that
    // holds the numbers, the first that holds them, the column type's record, the first; the
    // numbers are cut to the chosen record's limits.
    const auto holds = [&](const SourceTypeRecord* r)
    {
        // The unsigned comparison makes length -1 the largest of all, so only a record whose
        // MaxSize is -1 holds it.
        return static_cast<uint32_t>(length) <= static_cast<uint32_t>(r->MaxSize) && r->MinScale <= scale &&
               scale <= r->MaxScale;
    };
    const auto choose = [&](bool ownType, bool holding) -> const SourceTypeRecord*
    {
        for (const SourceTypeRecord* r : records)
            if (r->CreateParams[0] != '\0' && (!ownType || r->TypeId == typeId) && (!holding || holds(r)))
                return r;
        return nullptr;
    };
    const SourceTypeRecord* chosen = choose(true, true);
    if (chosen == nullptr)
        chosen = choose(false, true);
    if (chosen == nullptr)
        chosen = choose(true, false);
    if (chosen == nullptr)
        chosen = choose(false, false);
    // Reached only when no record has a pattern; FormatTypeWithParams then returns the name
    // without numbers.
    if (chosen == nullptr)
        chosen = records.front();
    return FormatTypeWithParams(target, targetText, length, chosen->MaxSize, leading,
                                chosen->MaxLeadingPrecision, scale, chosen->MinScale, chosen->MaxScale,
                                chosen->CreateParams);
}

// Builds the full column type for a target product from an internal type id. Precision is passed
// as 0 to both look-ups, since the length carries it.
std::string GetCompleteTargetColumnType(DB_VERSION_INFO target, const std::string& columnName, int32_t typeId,
                                        int64_t length, int32_t scale, int32_t leading, bool identity)
{
    const int32_t size = SaturateTypeSize(length);
    std::vector<const TargetTypeRecord*> rows;
    FindTargetTypes(target, typeId, size, 0, scale, rows, false);
    if (rows.empty())
    {
        TypeMappingTraceF("\nWARNING: column %s: type %s (%d) has no target type; VARCHAR is used",
                          columnName.c_str(), GetInternalTypeName(typeId).c_str(), typeId);
        // The scale belonged to a type the target does not have, so it is cleared before the text
        // is fetched and completed.
        scale = 0;
    }
    const std::string text = GetTargetColumnDataType(target, typeId, size, 0, scale, identity);
    // Without a target row the original id would match the wrong records or none, so id 1 steers
    // the choice of record instead.
    return CompleteTargetTypeName(target, text, size, leading, scale, rows.empty() ? 1 : typeId);
}
