// The functions of the extension object "urn:DatabaseInfo", registered by name from one table.
// Object arguments are ObjectIDs as texts; an empty or unknown id leaves everything unchanged.
#include "DatabaseInfoXslt.h"

#include <cerrno>
#include <cstdlib>

#include "CMVDBUnknownList.h"
#include "CRegex.h"
#include "DbmsCatalog.h"
#include "ObjectKinds.h"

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

std::string ObjectIdText(IMVDBObjectInfo* object)
{
    int32_t id = 0;
    ::GetParam(object, "ObjectID", &id);
    return std::to_string(id);
}

std::string XmlNameOf(IMVDBObjectInfo* object)
{
    std::string name;
    ::GetParam(object, "XMLName", &name);
    return name;
}

std::string AttributeOf(IMVDBObjectInfo* object, const char* name)
{
    const MVDBAttributeMap* attributes = object->get_Attributes();
    const auto found = attributes->find(name);
    return found != attributes->end() ? found->second : std::string();
}

// The kind of a script object's type name; plain objects for names that are no kind.
int32_t KindOfTypeName(const std::string& type)
{
    const int32_t kind = MVDBIdentifierStringToType(type.c_str());
    return kind < 0 || kind == 0 || kind == 17 ? 28 : kind;
}

// CreateScriptObject(type): a new object of that type name; its ObjectID.
XsltValue CreateScriptObject(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    if (info == nullptr || info->create_new_object(object.GetAddressOf(), KindOfTypeName(args[0].Text)) < 0 ||
        !object)
        return XsltValue::FromString("");
    ::SetParam(object.Get(), "XMLName", &args[0].Text);
    return XsltValue::FromString(ObjectIdText(object.Get()));
}

// AddScriptToTable(table, script): the script becomes a child of the table's one "SqlScripts" child.
XsltValue AddScriptToTable(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> table = FindObject(info, args[0].Text);
    IMVDBPtr<IMVDBObjectInfo> script = FindObject(info, args[1].Text);
    if (!table || !script)
        return XsltValue::FromString("");
    IMVDBPtr<IMVDBObjectInfo> scripts;
    for (const int32_t id : *table->get_ChildObjects())
    {
        IMVDBPtr<IMVDBObjectInfo> child = FindObject(info, std::to_string(id));
        if (child && XmlNameOf(child.Get()) == "SqlScripts")
        {
            scripts = child;
            break;
        }
    }
    if (!scripts)
    {
        if (info->create_new_object(scripts.GetAddressOf(), 28) < 0 || !scripts)
            return XsltValue::FromString("");
        const std::string name = "SqlScripts";
        ::SetParam(scripts.Get(), "XMLName", &name);
        table->AddChildObject(std::stoi(ObjectIdText(scripts.Get())));
    }
    scripts->AddChildObject(std::stoi(ObjectIdText(script.Get())));
    return XsltValue::FromString("");
}

// AddAtribute(id, name, value).
XsltValue AddAtribute(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    if (object && !args[1].Text.empty())
        object->SetAttribute(args[1].Text.c_str(), args[2].Text.c_str());
    return XsltValue::FromString("");
}

// AddChildObject(parent, child).
XsltValue AddChildObject(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> parent = FindObject(info, args[0].Text);
    IMVDBPtr<IMVDBObjectInfo> child = FindObject(info, args[1].Text);
    if (parent && child)
        parent->AddChildObject(std::stoi(ObjectIdText(child.Get())));
    return XsltValue::FromString("");
}

// GetObjectFromCache(type, schema, name): the cached object's ObjectID, or -1.
XsltValue GetObjectFromCache(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
    if (info != nullptr &&
        info->GetCachedObjects(KindOfTypeName(args[0].Text), "", args[1].Text.c_str(), args[2].Text.c_str(),
                               cached.GetAddressOf(), 0) == 0 &&
        cached)
    {
        IMVDBPtr<IMVDBUnknown> item;
        IMVDBPtr<IMVDBObjectInfo> object;
        if (cached->get_Next(item.GetAddressOf()) == 0 && item &&
            item->QueryInterface(IMVDBObjectInfo::GetIDI(), object.GetVoidAddressOf()) == 0)
            return XsltValue::FromString(ObjectIdText(object.Get()));
    }
    return XsltValue::FromString("-1");
}

// AddObjectsToCache(id): caches the object under its type, "schema" and "object" attributes.
XsltValue AddObjectsToCache(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    IMVDBPtr<IMVDBObjectInfo> object = FindObject(info, args[0].Text);
    if (!object)
        return XsltValue::FromString("");
    IMVDBPtr<CMVDBUnknownList> list(new CMVDBUnknownList());
    list->Add(object.Get());
    info->AddObjectsToCache(KindOfTypeName(XmlNameOf(object.Get())), "",
                            AttributeOf(object.Get(), "schema").c_str(),
                            AttributeOf(object.Get(), "object").c_str(), list.Get());
    return XsltValue::FromString("");
}

// GetSourceDatabase(): the code name of the source product ("ORA", "MSSQL", "POSTGRESQL", ...).
XsltValue GetSourceDatabase(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>&)
{
    DB_VERSION_INFO version;
    if (info == nullptr || info->get_DbmsVersion(&version) < 0)
        return XsltValue::FromString("");
    const DbmsDescriptor& d = version.primary;
    return XsltValue::FromString(GetDbmsCodeName(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion));
}

MVDBIdentifierNormalizer& Normalizer()
{
    static MVDBIdentifierNormalizer normalizer = nullptr;
    return normalizer;
}

// NormalizeIdentifier(name): the name as the source stores it (quotes removed, case folded where
// the product folds); unchanged without a normalizer.
XsltValue NormalizeIdentifier(IMVDBDatabaseInfo2* info, const std::vector<XsltValue>& args)
{
    const MVDBIdentifierNormalizer normalizer = Normalizer();
    return XsltValue::FromString(normalizer != nullptr ? normalizer(info, args[0].Text) : args[0].Text);
}

std::string RegexPattern(const std::string& pattern, const std::string& flags)
{
    std::string options;
    for (const char flag : flags)
        if (flag == 'i' || flag == 'm' || flag == 's' || flag == 'x')
            options += flag;
    return options.empty() ? pattern : "(?" + options + ")" + pattern;
}

// RegExpTest(text, pattern, flags).
XsltValue RegExpTest(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    CRegex expression(RegexPattern(args[1].Text, args[2].Text));
    return XsltValue::FromBoolean(expression.Match(args[0].Text));
}

std::string XmlAttributeText(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// RegExp2Nodeset(text, pattern, flags): every match as "Items/Item/@res0".
XsltValue RegExp2Nodeset(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    CRegex expression(RegexPattern(args[1].Text, args[2].Text));
    std::string xml = "<Items>";
    std::string rest = args[0].Text;
    while (!rest.empty() && expression.Match(rest))
    {
        const std::string match = expression.GetGroup(0);
        const size_t at = rest.find(match);
        if (match.empty() || at == std::string::npos)
            break;
        xml += "<Item res0=\"" + XmlAttributeText(match) + "\"/>";
        rest = rest.substr(at + match.size());
    }
    xml += "</Items>";
    return XsltValue::FromXml(xml);
}

// MakeUpper(text).
XsltValue MakeUpper(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    std::string text = args[0].Text;
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return XsltValue::FromString(text);
}

// replace(text, what, by): every occurrence.
XsltValue Replace(IMVDBDatabaseInfo2*, const std::vector<XsltValue>& args)
{
    std::string text = args[0].Text;
    const std::string& what = args[1].Text;
    if (what.empty())
        return XsltValue::FromString(text);
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + args[2].Text.size()))
        text.replace(at, what.size(), args[2].Text);
    return XsltValue::FromString(text);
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
        {"CreateScriptObject", {XsltKind::String}, &CreateScriptObject},
        {"AddScriptToTable", {XsltKind::String, XsltKind::String}, &AddScriptToTable},
        {"AddAtribute", {XsltKind::String, XsltKind::String, XsltKind::String}, &AddAtribute},
        {"AddChildObject", {XsltKind::String, XsltKind::String}, &AddChildObject},
        {"GetObjectFromCache", {XsltKind::String, XsltKind::String, XsltKind::String}, &GetObjectFromCache},
        {"AddObjectsToCache", {XsltKind::String}, &AddObjectsToCache},
        {"GetSourceDatabase", {}, &GetSourceDatabase},
        {"NormalizeIdentifier", {XsltKind::String}, &NormalizeIdentifier},
        {"RegExpTest", {XsltKind::String, XsltKind::String, XsltKind::String}, &RegExpTest},
        {"RegExp2Nodeset", {XsltKind::String, XsltKind::String, XsltKind::String}, &RegExp2Nodeset},
        {"MakeUpper", {XsltKind::String}, &MakeUpper},
        {"replace", {XsltKind::String, XsltKind::String, XsltKind::String}, &Replace},
    };
    return table;
}

} // namespace

void SetDatabaseInfoIdentifierNormalizer(MVDBIdentifierNormalizer normalizer)
{
    Normalizer() = normalizer;
}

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
