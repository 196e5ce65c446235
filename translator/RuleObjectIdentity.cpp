// Object identities of the rules: an object's ObjectID by kind, schema and name (through a synonym
// of the source database when it is not cached), its schema and name by id, the identifier
// registry, cached objects and table and column options.
#include <set>
#include <utility>

#include "CMigravaDatabaseInfo.h"
#include "CRegex.h"
#include "DatabaseInfoStack.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectKinds.h"
#include "RuleServiceBodies.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

namespace
{

constexpr int kTableKind = 0;
constexpr int kViewKind = 2;
constexpr int kSynonymKind = 3;

// Returns the DBMS type, and the major version through the optional pointer. Both are -1 when
// there is no info or no version, a value that matches none of the product tests in ObjectIdOf.
int DbmsOf(IMVDBDatabaseInfo2* info, int* major = nullptr)
{
    const DB_VERSION_INFO* version = info != nullptr ? info->GetDbmsVersionPtr() : nullptr;
    if (major != nullptr)
        *major = version != nullptr ? version->primary.MajorVersion : -1;
    return version != nullptr ? version->primary.DbmsType : -1;
}

// An object text through the size-then-copy protocol.
template <class Getter> std::string ObjectText(Getter get)
{
    // The first call passes no buffer and asks for the length. A non-zero code with a length is
    // accepted, as a getter may answer that way when it lacks room; only a non-zero code without a
    // length ends here.
    unsigned length = 0;
    if (get(nullptr, 0, &length) != 0 && length == 0)
        return std::string();
    // One character is added for the terminator that the getter writes.
    std::string text(length + 1, '\0');
    if (get(&text[0], length + 1, &length) != 0)
        return std::string();
    // Cuts at the first terminator or the reported length, whichever is shorter. A five-letter
    // name reported as 5 gives five letters, and so does one reported as 6 with the terminator
    // counted in.
    text.resize(std::min<size_t>(length, text.find('\0')));
    return text;
}

// Finds an object by id. Any non-zero code clears the pointer, so callers need to test the pointer
// alone.
IMVDBPtr<IMVDBObjectInfo> ObjectById(IMVDBDatabaseInfo2* info, int32_t id)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    if (info != nullptr && info->get_ObjectId(id, object.GetAddressOf()) != 0)
        object.Clear();
    return object;
}

// Returns the first object the info lists for this kind, schema and name, or an empty pointer.
// Further matches are not looked at, and an item without the object interface counts as not found.
IMVDBPtr<IMVDBObjectInfo> CachedObject(IMVDBDatabaseInfo2* info, int kind, const std::string& schema,
                                       const std::string& name)
{
    IMVDBPtr<IMVDBObjectInfo> found;
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    if (info == nullptr ||
        info->GetCachedObjects(kind, "", schema.c_str(), name.c_str(), list.GetAddressOf(), 0) != 0 || !list)
        return found;
    IMVDBPtr<IMVDBUnknown> item;
    if (list->get_Next(item.GetAddressOf()) == 0 && item)
        item->QueryInterface(IMVDBObjectInfo::GetIDI(), found.GetVoidAddressOf());
    return found;
}

// Looks in the cache first and then follows a synonym of the source database, calling itself with
// the synonym's target. The answer is the id as text, or "-1" when nothing is found or a step
// fails. The set followed is shared by all levels of the recursion.
std::string ObjectIdOf(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target, const std::string& kindName,
                       const std::string& schemaArgument, const std::string& name,
                       std::set<std::pair<std::string, std::string>>& followed)
{
    std::string result = "-1";
    try
    {
        const int kind = MVDBIdentifierStringToType(kindName.c_str());
        const int sourceDbms = DbmsOf(source);
        // For this product the schema is left out of the lookups, while the unchanged argument is
        // still used below to compare names.
        const std::string schema = sourceDbms == 4 ? std::string() : schemaArgument;
        IMVDBPtr<IMVDBObjectInfo> object = CachedObject(source, kind, schema, name);
        // Tables and views stand in for each other: a request for a view that is not cached is
        // tried as a table, and the reverse. Other kinds get a single lookup.
        if (!object && kind == kViewKind)
            object = CachedObject(source, kTableKind, schema, name);
        else if (!object && kind == kTableKind)
            object = CachedObject(source, kViewKind, schema, name);
        // A cached object ends the search. If it has no ObjectID parameter the answer stays "-1",
        // and no synonym is tried.
        if (object)
        {
            int id = 0;
            if (GetParam<IMVDBObjectInfo, int>(object.Get(), "ObjectID", &id))
                result = std::to_string(id);
            return result;
        }
        int targetMajor = -1;
        const int targetDbms = DbmsOf(target, &targetMajor);
        // For these pairs of target and source the synonym search is skipped, so an object that is
        // not cached gives "-1" without a query.
        if (targetDbms == 4 || (targetDbms == 2 && ((sourceDbms == 0 && targetMajor == 9) ||
                                                    sourceDbms == 10 || sourceDbms == 30)))
            return result;
        if (source == nullptr)
            return result;
        IMVDBPtr<IMVDBDatabaseSession> session;
        source->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf());
        // The throw leads to the handler at the end, which logs and lets "-1" be returned; result
        // is not changed before the recursive call.
        if (!session)
            throw 0;
        std::string query;
        // An empty schema becomes the pattern "%", so the synonym is searched for in every schema.
        session->GetQuery(query, kSynonymKind, schema.empty() ? "%" : schema.c_str(), name.c_str(), false);
        // A product without synonyms has no such query: the object is not there.
        if (query.empty())
            return result;
        std::string answer;
        if (source->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0)
            throw 0;
        // The expressions take the shortest text between the quotes, so a match stops at the end
        // of its own attribute. Both attributes must be present for the synonym to be followed.
        CRegex schemaExpression(" schema=\"(.*?)\"");
        CRegex objectExpression(" object=\"(.*?)\"");
        if (schemaExpression.Match(answer) && objectExpression.Match(answer))
        {
            const std::string nextSchema = schemaExpression.GetGroup(1);
            const std::string nextName = objectExpression.GetGroup(1);
            // Each name is followed once, so a chain that comes back ends.
            if ((nextSchema != schemaArgument || nextName != name) &&
                followed.insert(std::make_pair(nextSchema, nextName)).second)
                result = ObjectIdOf(source, target, kindName, nextSchema, nextName, followed);
        }
    }
    catch (...)
    {
        // Each level of the recursion has this handler, so a failure deep in a chain returns "-1"
        // to the level above instead of an exception.
        LogTrace("CMigravaDatabaseInfo::GetObjectID");
        LogTrace(": Unknown error\n");
    }
    return result;
}

// Reads an id from rule text. Text that is no number, empty text and values outside 32 bits give
// 0. Trailing characters are ignored, so "42abc" gives 42.
int32_t IdOf(const std::string& text)
{
    try
    {
        size_t used = 0;
        const long value = std::stol(text, &used, 10);
        return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace

// Registers the identity functions. The lambdas keep a pointer to info, which must outlive the
// map.
void AddObjectIdentityBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies)
{
    CMigravaDatabaseInfo* self = &info;
    // The infos are fetched on each call, not once at registration, because a rule such as
    // UpdateSourceDatabaseFull can put another one in their place.
    auto source = [self] { return self->m_dbHelper.GetDbInfoSource(); };
    auto target = [self] { return self->m_dbHelper.GetDbInfoTarget(); };
    // The identifier, cache and option functions act on the innermost database info.
    auto current = [source] { return xml::GetDBInfo2(source()); };
    const auto text = &TextBody;
    const auto number = &NumberBody;

    bodies["GetObjectID"] = text(
        [source, target](RuleArguments& a)
        {
            // The starting name is entered first, so a chain that leads back to it is not followed
            // a second time.
            std::set<std::pair<std::string, std::string>> followed{{a[1].Text, a[2].Text}};
            return ObjectIdOf(source(), target(), a[0].Text, a[1].Text, a[2].Text, followed);
        });
    // Id to name, the reverse of GetObjectID. An unknown id gives an empty string, as it does in
    // GetSchemaName.
    bodies["GetObjectName"] = text(
        [source](RuleArguments& a)
        {
            IMVDBPtr<IMVDBObjectInfo> object = ObjectById(source(), IdOf(a[0].Text));
            if (!object)
                return std::string();
            return ObjectText([&](char* b, unsigned s, unsigned* l) { return object->get_Name(b, s, l); });
        });
    bodies["GetSchemaName"] = text(
        [source](RuleArguments& a)
        {
            IMVDBPtr<IMVDBObjectInfo> object = ObjectById(source(), IdOf(a[0].Text));
            if (!object)
                return std::string();
            return ObjectText([&](char* b, unsigned s, unsigned* l) { return object->get_Schema(b, s, l); });
        });
    // Passes on the code that the database info returns; -3 is the answer when there is no info to
    // ask.
    bodies["AddIdentifierTarget"] = number(
        [current](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::AddIdentifierTarget");
            IMVDBDatabaseInfo2* info = current();
            if (info == nullptr)
                return -3.0;
            return static_cast<double>(info->AddIdentifierTarget(
                MVDBIdentifierStringToType(a[0].Text.c_str()), a[1].Text.c_str(), a[2].Text.c_str(),
                a[3].Text.c_str(), a[4].Text.c_str(), a[5].Text.c_str()));
        });
    bodies["AddIdentifierType"] = number(
        [current](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::AddIdentifierType");
            IMVDBDatabaseInfo2* info = current();
            if (info == nullptr)
                return -3.0;
            return static_cast<double>(info->AddIdentifierType(a[0].Text.c_str(), a[1].Text.c_str()));
        });
    // Cache lookup alone: unlike GetObjectID it neither swaps table and view nor follows synonyms,
    // and it asks the innermost info. A missing object or a missing ObjectID gives -1.
    bodies["GetObjectFromCache"] = number(
        [current](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetObjectFromCache");
            IMVDBPtr<IMVDBObjectInfo> object =
                CachedObject(current(), MVDBIdentifierStringToType(a[0].Text.c_str()), a[1].Text, a[2].Text);
            int id = -1;
            if (!object || !GetParam<IMVDBObjectInfo, int>(object.Get(), "ObjectID", &id))
                return -1.0;
            return static_cast<double>(id);
        });
    // Stores a text option on a table found by id. The result is 1 even when the id belongs to no
    // table, so it does not tell the caller whether the option was stored.
    bodies["SetTableOption"] = [current](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetTableOption");
        const double raw = a[0].Double;
        // The range is checked before the cast, because converting a double outside the int32_t
        // range is undefined. NaN fails both comparisons and becomes 0 too.
        const int32_t id = raw >= INT32_MIN && raw <= INT32_MAX ? static_cast<int32_t>(raw) : 0;
        IMVDBPtr<IMVDBObjectInfo> object = ObjectById(current(), id);
        IMVDBPtr<IMVDBTableInfo> table;
        if (object)
            object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf());
        if (table)
            SetParam<IMVDBTableInfo, std::string>(table.Get(), a[1].Text, &a[2].Text);
        out = Variant::FromInt32(1);
        return disp::kOk;
    };
    bodies["GetAtribute"] = text(
        [current](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetAtribute");
            IMVDBPtr<IMVDBObjectInfo> object = ObjectById(current(), IdOf(a[0].Text));
            if (!object)
                return std::string();
            const std::string& name = a[1].Text;
            unsigned length = 0;
            // This probe is stricter than the one in ObjectText: any non-zero code means no
            // attribute, even if a length was reported.
            if (object->GetAttribute(name.c_str(), nullptr, 0, &length) != 0)
                return std::string();
            return ObjectText([&](char* b, unsigned s, unsigned* l)
                              { return object->GetAttribute(name.c_str(), b, s, l); });
        });
    // Reads one option of a column found by id. An id that is unknown or belongs to another kind
    // of object gives an empty string, the same answer as for an option that is not set.
    bodies["GetColumnOption"] = text(
        [current](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetColumnOption");
            const int32_t id = IdOf(a[0].Text);
            IMVDBPtr<IMVDBObjectInfo> object = ObjectById(current(), id);
            IMVDBPtr<IMVDBColumnInfo> column;
            if (object)
                object->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf());
            if (!column)
                return std::string();
            std::string value;
            if (!GetParam<IMVDBColumnInfo, std::string>(column.Get(), a[1].Text, &value))
                value.clear();
            // The column name is fetched for the trace line below; the returned value does not
            // depend on it.
            const std::string name =
                ObjectText([&](char* b, unsigned s, unsigned* l) { return column->get_Name(b, s, l); });
            LogTraceF("\nGetColumnOption: id - %f\tcolName - %s\tOptName - %s\tvalue - %s",
                      static_cast<double>(id), name.c_str(), a[1].Text.c_str(), value.c_str());
            return value;
        });
}
