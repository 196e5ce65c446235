// Table and column lookups of the extension functions over the source database info.
#include "CDatabaseInfoHelper.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "DbmsCatalog.h"
#include "IdentifierRules.h"
#include "MVEUtf8.h"
#include "MVXsltResources.h"
#include "TypeMapping.h"

namespace
{

constexpr int kTableKind = 0;
constexpr int kColumnKind = 17;
// This and kBypassCache are bit flags that GetTable combines with "|" for ListTables.
constexpr int kTemplateNameCheck = 8;
constexpr int kBypassCache = 16;
// Compared with the source's DbmsType in GetTableColumnType, where interval types of this system
// get special treatment.
constexpr int kTeradata = 27;

std::string TrimBlanks(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone ends here, since substr with a start of npos would throw.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Compares the whole name without regard to case, so "interval day" matches, but a name with a
// precision in it, such as "INTERVAL DAY(4)", does not.
bool IsIntervalTypeName(const std::string& name)
{
    static const char* const kIntervals[] = {"INTERVAL DAY",
                                             "INTERVAL YEAR",
                                             "INTERVAL MONTH",
                                             "INTERVAL HOUR",
                                             "INTERVAL SECOND",
                                             "INTERVAL MINUTE",
                                             "INTERVAL HOUR TO MINUTE",
                                             "INTERVAL HOUR TO SECOND",
                                             "INTERVAL MINUTE TO SECOND",
                                             "INTERVAL DAY TO SECOND",
                                             "INTERVAL YEAR TO MONTH",
                                             "INTERVAL DAY TO MINUTE",
                                             "INTERVAL DAY TO HOUR"};
    for (const char* interval : kIntervals)
        if (strcasecmp(name.c_str(), interval) == 0)
            return true;
    return false;
}

// Reads a text property in two calls: one without a buffer to learn the length, one to fill a
// buffer of that size. ok is only ever set to false, so one flag can cover several reads; the
// caller starts it as true.
template <class I> std::string ReadText(I* object, int (I::*get)(char*, unsigned, unsigned*), bool& ok)
{
    unsigned length = 0;
    if ((object->*get)(nullptr, 0, &length) < 0)
    {
        ok = false;
        return std::string();
    }
    // One character more than the length leaves room for the terminating zero; the resize below
    // then cuts the text at the first zero.
    std::string text(length + 1, '\0');
    if ((object->*get)(&text[0], length + 1, &length) < 0)
    {
        ok = false;
        return std::string();
    }
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string Upper(std::string text)
{
    UpperCaseUtf8(text);
    return text;
}

} // namespace

// Goes through the setters but ignores their answers: a helper without a source can be built, and
// its table lookups then find nothing.
CDatabaseInfoHelper::CDatabaseInfoHelper(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target)
{
    set_SourceDatabaseInfo(source);
    set_TargetDatabaseInfo(target);
}

// A null pointer is stored as well and only reported by -1, so passing null detaches the current
// source.
int CDatabaseInfoHelper::set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::set_SourceDatabaseInfo");
    m_source = info;
    return info == nullptr ? -1 : 0;
}

int CDatabaseInfoHelper::set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::set_TargetDatabaseInfo");
    m_target = info;
    return info == nullptr ? -1 : 0;
}

// Without a source the mode is 0, the same value the call starts from.
int CDatabaseInfoHelper::GetIdentifierSearchMode() const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetIdentifierSearchMode");
    int32_t mode = 0;
    if (m_source)
        m_source->get_IdentifierCase(&mode);
    return mode;
}

std::string CDatabaseInfoHelper::NormalizeIdentifier(const std::string& name) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::NormalizeIdentifier");
    // A name from the rules carries its control characters as XML stand-ins; the source has them.
    IMVDBIdentifierInfo* identifiers = IdentifierInfoOf(m_source.Get());
    if (identifiers == nullptr)
        return RestoreXmlStandIns(name);
    return NormalizeIdentifierCase(RestoreXmlStandIns(name), identifiers, nullptr);
}

void CDatabaseInfoHelper::GetNormalizeIdentifier(std::string& out, const std::string& name) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetNormalizeIdentifier");
    out = NormalizeIdentifier(name);
}

// Looks up with an empty catalog.
IMVDBPtr<IMVDBObjectInfo> CDatabaseInfoHelper::GetCachedObject(int kind, const std::string& schema,
                                                               const std::string& name) const
{
    return GetCachedObject(kind, "", schema, name);
}

// Returns the first object the cache lists for the names, or an empty pointer. The names are used
// as given, so callers normalise them beforehand.
IMVDBPtr<IMVDBObjectInfo> CDatabaseInfoHelper::GetCachedObject(int kind, const std::string& catalog,
                                                               const std::string& schema,
                                                               const std::string& name) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetCachedObject");
    IMVDBPtr<IMVDBObjectInfo> found;
    if (!m_source)
        return found;
    try
    {
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
        // Only an answer of exactly 0 counts here; a positive status is treated as "not found"
        // too.
        if (m_source->GetCachedObjects(kind, catalog.c_str(), schema.c_str(), name.c_str(),
                                       list.GetAddressOf(), 0) != 0 ||
            !list)
            return found;
        IMVDBPtr<IMVDBUnknown> item;
        if (list->get_Next(item.GetAddressOf()) == 0 && item)
            item->QueryInterface(IMVDBObjectInfo::GetIDI(), found.GetVoidAddressOf());
    }
    catch (...)
    {
        // An exception becomes an empty result, and a pointer that was already filled is dropped
        // with it.
        found.Clear();
    }
    return found;
}

// Gives the database name to use as the schema for MySQL, and an empty string for every other
// system. It uses m_source without a check, so the caller must have tested it, as GetTable does.
std::string CDatabaseInfoHelper::SchemaOfUnqualifiedName() const
{
    // MySQL has no level below the database: the run reads a selected table under the session's
    // database, while a listing of a name without one finds it in that database with no schema.
    const DB_VERSION_INFO* version = m_source->GetDbmsVersionPtr();
    std::string database;
    if (version != nullptr && version->primary.DbmsType == MVDB_DB_MySQL)
        m_source->GetDatabaseNameText(database);
    return database;
}

// Walks a table listing to its end and keeps none of the items. GetTable calls it for its effect
// on the cache, from which it fetches the object afterwards.
bool CDatabaseInfoHelper::ListTables(const std::string& catalog, const std::string& schema,
                                     const std::string& name, int flags) const
{
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    const int result = m_source->get_Objects(kTableKind, catalog.c_str(), schema.c_str(), name.c_str(),
                                             list.GetAddressOf(), flags);
    // 300 is not negative but still means no usable list, so it needs its own test.
    if (result < 0 || result == 300 || !list)
        return false;
    for (;;)
    {
        IMVDBPtr<IMVDBObjectInfo> item;
        const int next = list->get_Next(item.GetAddressOf());
        // 100 marks the end of the list and is the only way to succeed; a negative status on the
        // way makes the whole listing fail.
        if (next == 100)
            return true;
        if (next < 0)
            return false;
    }
}

// Finds a table in up to three steps: the cached object under the session's database, a listing,
// and a lookup in the cache the listing has been through. It returns 0 exactly when out is filled,
// and -1 otherwise.
int CDatabaseInfoHelper::GetTable(IMVDBPtr<IMVDBTableInfo>& out, const std::string& catalog,
                                  const std::string& schema, const std::string& name, bool useOnlyCache,
                                  bool alreadyNormalised) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetTable");
    out.Clear();
    if (!m_source)
        return -1;
    // Names a caller has already normalised are passed on as they are, so they are not put through
    // the case rules a second time.
    const std::string c = alreadyNormalised ? catalog : NormalizeIdentifier(catalog);
    const std::string s = alreadyNormalised ? schema : NormalizeIdentifier(schema);
    const std::string n = alreadyNormalised ? name : NormalizeIdentifier(name);
    // Catalog and schema may be empty, but a table name is required.
    if (n.empty())
        return -1;
    try
    {
        // The run's own read of the table, where the name stands for one the cache holds.
        if (s.empty() && useOnlyCache)
        {
            // SchemaOfUnqualifiedName gives text only for MySQL. Elsewhere the database stays
            // empty, the cache is not asked here, and the listing below does the work.
            const std::string database = SchemaOfUnqualifiedName();
            IMVDBPtr<IMVDBObjectInfo> cached =
                database.empty() ? IMVDBPtr<IMVDBObjectInfo>() : GetCachedObject(kTableKind, c, database, n);
            if (cached && cached->QueryInterface(IMVDBTableInfo::GetIDI(), out.GetVoidAddressOf()) == 0 &&
                out)
                return 0;
            // The shortcut may have failed halfway, so out is emptied before the normal path fills
            // it.
            out.Clear();
        }
        // This listing runs even with useOnlyCache; that flag only spares the second one, which
        // goes past the cache. Either listing failing ends the lookup.
        if (!ListTables(c, s, n, kTemplateNameCheck))
            return -1;
        if (!useOnlyCache && !ListTables(c, s, n, kTemplateNameCheck | kBypassCache))
            return -1;
        IMVDBPtr<IMVDBObjectInfo> object = GetCachedObject(kTableKind, c, s, n);
        if (object)
            object->QueryInterface(IMVDBTableInfo::GetIDI(), out.GetVoidAddressOf());
    }
    catch (...)
    {
        out.Clear();
    }
    return out ? 0 : -1;
}

// Drops the status code, so an empty pointer is the only sign of failure. noRefresh is handed on
// as useOnlyCache.
IMVDBPtr<IMVDBTableInfo> CDatabaseInfoHelper::GetTable(const std::string& schema, const std::string& name,
                                                       bool noRefresh) const
{
    IMVDBPtr<IMVDBTableInfo> table;
    GetTable(table, "", schema, name, noRefresh, false);
    return table;
}

// Finds a column by comparing upper-case names, so case does not matter. The loop runs through the
// whole list, and of two columns that differ only in case the later one is returned.
IMVDBPtr<IMVDBColumnInfo> CDatabaseInfoHelper::GetColumn(IMVDBPtr<IMVDBTableInfo> table,
                                                         const std::string& column) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetColumn");
    IMVDBPtr<IMVDBColumnInfo> found;
    if (!table)
        return found;
    const std::string wanted = Upper(NormalizeIdentifier(column));
    try
    {
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
        if (table->get_Objects(kColumnKind, list.GetAddressOf()) < 0 || !list)
            return found;
        for (;;)
        {
            IMVDBPtr<IMVDBUnknown> item;
            // Any non-zero status ends the walk, an error as well as the end of the list; columns
            // matched up to then still count.
            if (list->get_Next(item.GetAddressOf()) != 0 || !item)
                break;
            IMVDBPtr<IMVDBColumnInfo> candidate;
            // Entries that do not offer the column interface are passed over.
            if (item->QueryInterface(IMVDBColumnInfo::GetIDI(), candidate.GetVoidAddressOf()) != 0)
                continue;
            unsigned length = 0;
            candidate->get_ColumnName(nullptr, 0, &length);
            // Sized from the first call plus the terminating zero, which the resize below removes
            // again so that the comparison sees the bare name.
            std::string name(length + 1, '\0');
            candidate->get_ColumnName(&name[0], length + 1, &length);
            name.resize(length);
            if (Upper(name) == wanted)
                found = candidate;
        }
    }
    catch (...)
    {
        found.Clear();
    }
    return found;
}

int CDatabaseInfoHelper::GetColumn(IMVDBPtr<IMVDBColumnInfo>& out, const std::string& schema,
                                   const std::string& table, const std::string& column) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetColumn");
    out.Clear();
    // The cache alone: a second listing past the cache would be one more query per column.
    IMVDBPtr<IMVDBTableInfo> found = GetTable(schema, table, true);
    if (!found)
        return -1;
    out = GetColumn(found, column);
    return out ? 0 : -1;
}

// Collects the columns already held for the table, in list order. A null table or a missing list
// gives an empty vector, not an error.
std::vector<IMVDBPtr<IMVDBColumnInfo>> CDatabaseInfoHelper::GetTableCachedColumnVector(IMVDBTableInfo* table)
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetTableCachedColumnVector");
    std::vector<IMVDBPtr<IMVDBColumnInfo>> columns;
    if (table == nullptr)
        return columns;
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    if (table->get_ObjectsFromCash(kColumnKind, list.GetAddressOf()) != 0 || !list)
        return columns;
    // Rewinds first, as the list may have been read before and would then start in the middle.
    list->Reset();
    for (;;)
    {
        IMVDBPtr<IMVDBUnknown> item;
        if (list->get_Next(item.GetAddressOf()) != 0 || !item)
            break;
        IMVDBPtr<IMVDBColumnInfo> column;
        if (item->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()) == 0 && column)
            columns.push_back(column);
    }
    return columns;
}

// A missing type and a failed read both give an empty string, so the caller cannot tell them
// apart.
std::string CDatabaseInfoHelper::GetType(IMVDBPtr<IMVDBDataTypeInfo> type) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetType");
    if (!type)
        return std::string();
    bool ok = true;
    const std::string name = ReadText(type.Get(), &IMVDBDataTypeInfo::get_TypeName, ok);
    return ok ? name : std::string();
}

// Describes a column's type as an XML fragment for the rules: its name, numbers, internal type and
// original text. Every failure on the way gives an empty string.
std::string CDatabaseInfoHelper::GetTableColumnType(const std::string& schemaName,
                                                    const std::string& tableName,
                                                    const std::string& columnName) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetTableColumnType");
    if (!m_source)
        return std::string();
    try
    {
        const std::string schema = TrimBlanks(schemaName);
        const std::string tableText = TrimBlanks(tableName);
        const std::string columnText = TrimBlanks(columnName);
        DB_VERSION_INFO version;
        if (m_source->get_DbmsVersion(&version) < 0)
            return std::string();
        IMVDBPtr<IMVDBTableInfo> table = GetTable(schema, tableText, true);
        if (!table)
            return std::string();
        IMVDBPtr<IMVDBColumnInfo> column = GetColumn(table, columnText);
        if (!column)
            return std::string();
        IMVDBPtr<IMVDBDataTypeInfo> type;
        if (column->get_DataTypeInfo(type.GetAddressOf()) < 0 || !type)
            return std::string();
        bool ok = true;
        const std::string typeName = ReadText(type.Get(), &IMVDBDataTypeInfo::get_TypeName, ok);
        // Shares the flag with the read above, so one test covers both texts.
        const std::string origin = ReadText(type.Get(), &IMVDBDataTypeInfo::get_TypeText, ok);
        if (!ok)
            return std::string();
        int32_t length = 0, scale = 0, leading = 0, internal = -1;
        bool hasLength = true;
        int answer = type->get_Length(&length);
        // 300 says that this type has no length, so the precision takes its place and hasLength
        // remembers the switch. A type with precision 10 and no length therefore continues with
        // length 10.
        if (answer == 300)
        {
            hasLength = false;
            answer = type->get_Precision(&length);
        }
        if (answer < 0 || type->get_MaxScale(&scale) < 0 || type->get_IntervalPrecision(&leading) < 0 ||
            type->get_DataType(&internal) < 0)
            return std::string();
        // Values a getter does not apply to (300) count as 0.
        if (answer == 300)
            length = 0;
        const bool interval = version.primary.DbmsType == kTeradata && IsIntervalTypeName(typeName);
        // An interval without a leading precision is given 2 digits.
        if (interval && leading == 0)
            leading = 2;
        const int32_t size = length;
        // Example: a Teradata INTERVAL DAY with neither length nor precision has size 0 and
        // leading 2, so both numbers come out as 2. If it reports length 4, the length stays 4 and
        // the precision is still 2. For other types both equal size.
        const int32_t precision = interval ? leading : size;
        const int32_t lengthOut = interval && !hasLength ? leading : size;
        // The tags take 55 characters and three 32-bit numbers at most 33, so 160 leaves room and
        // nothing is cut off.
        char numbers[160];
        std::snprintf(numbers, sizeof numbers,
                      "<length>%d</length><precision>%d</precision><scale>%d</scale>", lengthOut, precision,
                      scale);
        // The three texts are escaped because a name holding "<" or "&" would break the fragment;
        // the numbers need no escaping.
        return "<data_type><dt_unknown><T__UNKNOWN>" + MVXslt::EscapeXmlText(typeName) + "</T__UNKNOWN>" +
               numbers + "<MVDBType>" + MVXslt::EscapeXmlText(GetInternalTypeName(internal)) +
               "</MVDBType><origin_name>" + MVXslt::EscapeXmlText(origin) +
               "</origin_name></dt_unknown></data_type>";
    }
    catch (...)
    {
        // An exception gives the same empty answer as a column that was not found.
        return std::string();
    }
}
