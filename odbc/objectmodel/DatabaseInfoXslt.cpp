// The functions of the extension object "urn:DatabaseInfo", registered by name from one table.
// Object arguments are ObjectIDs as texts; an empty or unknown id leaves everything unchanged.
#include "DatabaseInfoXslt.h"

#include <cerrno>
#include <cstdlib>

namespace
{

using xml::XsltKind;
using xml::XsltValue;
typedef XsltValue (*DatabaseInfoFunction)(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args);

// The registered object of an id text; null for an empty, malformed or unknown id.
IMVDBPtr<IMVDBObjectInfo> FindObject(IMVDBDatabaseInfo2* info, const std::string& idText)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    if (info == nullptr || idText.empty())
        return object;
    errno = 0;
    char* end = nullptr;
    const long id = std::strtol(idText.c_str(), &end, 10);
    if (errno != 0 || end == idText.c_str() || *end != '\0' || id < INT32_MIN || id > INT32_MAX)
        return object;
    IMVDBObjectInfo* found = nullptr;
    if (info->get_ObjectId(static_cast<int32_t>(id), &found) == 0)
        object.Attach(found);
    return object;
}

// AddDepend(id1, id2, level): object id1 depends on object id2 with that level.
XsltValue AddDepend(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    IMVDBPtr<IMVDBObjectInfo> other = FindObject(info, args[1].Text);
    const double level = args[2].Number;
    // A level that is not a number in range (NaN from a bad text) records nothing.
    if (object && other && level >= INT32_MIN && level <= INT32_MAX)
        object->AddDepend(other.Get(), static_cast<int32_t>(level));
    return XsltValue::FromString("");
}

// SetOption(id, name, value): writes an option of the object as text.
XsltValue SetOption(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    if (object && !args[1].Text.empty())
        ::SetOption<std::string>(object.Get(), args[1].Text, &args[2].Text);
    return XsltValue::FromString("");
}

struct FunctionEntry
{
    const char* Name;
    std::vector<XsltKind> Arguments;
    DatabaseInfoFunction Call;
};

// Every function of the extension object; names are matched without regard to case.
const std::vector<FunctionEntry>& FunctionTable()
{
    static const std::vector<FunctionEntry> table = {
        {"AddDepend", {XsltKind::String, XsltKind::String, XsltKind::Number}, &AddDepend},
        {"SetOption", {XsltKind::String, XsltKind::String, XsltKind::String}, &SetOption},
    };
    return table;
}

} // namespace

xml::XsltExtensionObject MakeDatabaseInfoExtension(IMVDBDatabaseInfo2* info)
{
    xml::XsltExtensionObject object;
    object.NamespaceUri = MVDB_DATABASE_INFO_NAMESPACE;
    for (const FunctionEntry& entry : FunctionTable())
    {
        const DatabaseInfoFunction call = entry.Call;
        object.Functions.push_back({entry.Name, entry.Arguments,
                                    [info, call](const std::vector<XsltValue>& args)
                                    { return call(info, args); }});
    }
    return object;
}
