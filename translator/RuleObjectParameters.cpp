// Rule functions that keep facts on the source's metadata objects: table, column, object and
// database parameters, dirty markers, script objects, the target names of the converted object
// and the global type declarations of generated 4GL code.
#include <cstdlib>

#include "CDatabaseInfoHelper.h"
#include "CMVDBUnknownList.h"
#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoStack.h"
#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "MVDBOptionAccess.h"
#include "MVXsltResources.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"
#include "RuleServiceBodies.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

namespace
{

// Reads a parameter as text. The value starts out as the fallback and the return of GetParam is
// not checked, so a parameter that is not written leaves the fallback standing.
template <class O> std::string TextParam(O* object, const std::string& name, const std::string& fallback)
{
    std::string value = fallback;
    GetParam<O, std::string>(object, name, &value);
    return value;
}

bool StartsWithText(const std::string& text, const char* prefix)
{
    // Comparing from position 0 is valid for an empty text as well, and a text shorter than the
    // prefix does not match.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

// Registers the parameter functions. The lambdas refer to info, its helper and state, which must
// outlive the map. Many setters answer "Ok" or "Error" as text, and the matching getters use
// "Error" for a missing object or parameter, so a stored value "Error" cannot be told from a miss.
void AddObjectParameterBodies(CMigravaDatabaseInfo& info, RuleServiceState& state, RuleBodyMap& bodies)
{
    CDatabaseInfoHelper& helper = info.m_dbHelper;
    const auto text = &TextBody;
    // Finds a table by schema and name with an empty catalog. A negative code clears the pointer,
    // so the bodies below test the pointer alone.
    auto table = [&helper](const std::string& schema, const std::string& name)
    {
        IMVDBPtr<IMVDBTableInfo> found;
        if (helper.GetTable(found, "", schema, name, true, false) < 0)
            found.Clear();
        return found;
    };
    // Finds an object of the source by its id. The pointer is empty without a source or on a
    // negative code, and callers test it.
    auto byId = [&helper](double id)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        IMVDBDatabaseInfo2* source = helper.GetDbInfoSource();
        if (source == nullptr || source->get_ObjectId(static_cast<int32_t>(id), object.GetAddressOf()) < 0)
            object.Clear();
        return object;
    };

    // Builds the body that marks a table: a non-zero third argument sets the Dirty parameter, zero
    // takes the mark away. The answer is "Error" only when the table is not found.
    auto dirtyTable = [table](const char* scope)
    {
        return [table, scope](RuleArguments& a, Variant& out)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetDirtyTable");
            (void)scope;
            std::string result = "Error";
            if (IMVDBPtr<IMVDBTableInfo> found = table(a[0].Text, a[1].Text))
            {
                const bool dirty = a[2].Int32 != 0;
                SetParam<IMVDBTableInfo, bool>(found.Get(), "Dirty", &dirty);
                result = "Ok";
            }
            out = Variant::FromText(result);
            return disp::kOk;
        };
    };
    bodies["SetDirtyTableDDL"] = dirtyTable("DDL");
    bodies["SetDirtyTableData"] = dirtyTable("Data");
    bodies["SetDirtyTableShell"] = dirtyTable("Shell");
    // Takes schema, table, parameter name and value. "Ok" says that the table was found; the
    // outcome of SetParam itself is not looked at.
    bodies["SetTableParamValue"] = text(
        [table](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetTableParamValue");
            IMVDBPtr<IMVDBTableInfo> found = table(a[0].Text, a[1].Text);
            if (!found)
                return std::string("Error");
            SetParam<IMVDBTableInfo, std::string>(found.Get(), a[2].Text, &a[3].Text);
            return std::string("Ok");
        });
    bodies["GetTableParamValue"] = text(
        [table](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetTableParamValue");
            IMVDBPtr<IMVDBTableInfo> found = table(a[0].Text, a[1].Text);
            return found ? TextParam(found.Get(), a[2].Text, "Error") : std::string("Error");
        });
    // Like SetTableParamValue one level down: schema, table and column choose the object, the last
    // two arguments are the parameter's name and value.
    bodies["SetColumnParamValue"] = text(
        [&helper](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetColumnParamValue");
            IMVDBPtr<IMVDBColumnInfo> column;
            if (helper.GetColumn(column, a[0].Text, a[1].Text, a[2].Text) < 0 || !column)
                return std::string("Error");
            SetParam<IMVDBColumnInfo, std::string>(column.Get(), a[3].Text, &a[4].Text);
            return std::string("Ok");
        });
    bodies["GetColumnParamValue"] = text(
        [&helper](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetColumnParamValue");
            IMVDBDatabaseInfo2* source = helper.GetDbInfoSource();
            DB_VERSION_INFO version;
            // The check for temporary tables needs the source's version. If that cannot be read,
            // the check is skipped and the normal column lookup decides.
            if (source != nullptr && source->get_DbmsVersion(&version) >= 0)
            {
                const DbmsDescriptor& d = version.primary;
                const std::string& schema = a[0].Text;
                // Only these DBMS descriptors have their # names treated as temporary tables; for
                // other sources such a name goes through the normal lookup.
                const bool server = d.DbmsType == 2 || (d.DbmsType == 3 && d.SubType == 1);
                // An empty schema counts as dbo, and the comparison ignores case, with or without
                // brackets. So "#tmp" in schema "DBO" ends here with "Error", while "#tmp" in
                // schema "sales" goes on to the column lookup.
                const bool dbo = schema.empty() || strcasecmp(schema.c_str(), "dbo") == 0 ||
                                 strcasecmp(schema.c_str(), "[dbo]") == 0;
                if (server && dbo && StartsWithText(a[1].Text, "#"))
                    return std::string("Error"); // a temporary table has no metadata
            }
            IMVDBPtr<IMVDBColumnInfo> column;
            if (helper.GetColumn(column, a[0].Text, a[1].Text, a[2].Text) < 0 || !column)
                return std::string("Error");
            return TextParam(column.Get(), a[3].Text, "Error");
        });
    // Stores a parameter on the source info itself. The answer is "Ok" with or without a source,
    // so a rule that needs certainty has to read the value back.
    bodies["SetDatabaseParamValue"] = text(
        [&helper](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetDatabaseParamValue");
            if (IMVDBDatabaseInfo2* source = helper.GetDbInfoSource())
                SetParam<IMVDBDatabaseInfo2, std::string>(source, a[0].Text, &a[1].Text);
            return std::string("Ok");
        });
    bodies["GetDatabaseParamValue"] = text(
        [&helper](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetDatabaseParamValue");
            IMVDBDatabaseInfo2* source = helper.GetDbInfoSource();
            return source != nullptr ? TextParam(source, a[0].Text, "Error") : std::string("Error");
        });
    // Shared by SetObjectParamValue and SetDirtyObject: turns the kind name into a type, takes the
    // object from the cache and stores the value as text. An object that is not cached gives
    // "Error".
    auto setObject = [&helper](const std::string& kind, const std::string& schema, const std::string& name,
                               const std::string& parameter, const std::string& value)
    {
        IMVDBPtr<IMVDBObjectInfo> object =
            helper.GetCachedObject(MVDBIdentifierStringToType(kind.c_str()), schema, name);
        if (!object)
            return std::string("Error");
        SetParam<IMVDBObjectInfo, std::string>(object.Get(), parameter, &value);
        return std::string("Ok");
    };
    bodies["SetObjectParamValue"] = text(
        [setObject](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetObjectParamValue");
            return setObject(a[0].Text, a[1].Text, a[2].Text, a[3].Text, a[4].Text);
        });
    // Finds the object the same way as setObject, so a value stored by SetObjectParamValue is read
    // back with the same kind, schema and name.
    bodies["GetObjectParamValue"] = text(
        [&helper](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetObjectParamValue");
            IMVDBPtr<IMVDBObjectInfo> object =
                helper.GetCachedObject(MVDBIdentifierStringToType(a[0].Text.c_str()), a[1].Text, a[2].Text);
            return object ? TextParam(object.Get(), a[3].Text, "Error") : std::string("Error");
        });
    bodies["SetDirtyObject"] = text(
        [setObject](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetDirtyObject");
            // The mark is stored as the text "1" or "0", since setObject writes strings; the table
            // functions above write Dirty as a bool.
            return setObject(a[0].Text, a[1].Text, a[2].Text, "Dirty", a[3].Int32 != 0 ? "1" : "0");
        });
    // Finds its object by id rather than by name and returns an empty string in every case, so an
    // unknown id passes without notice.
    bodies["SetOption"] = text(
        [byId](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetOption");
            if (IMVDBPtr<IMVDBObjectInfo> object = byId(a[0].Double))
                SetParam<IMVDBObjectInfo, std::string>(object.Get(), a[1].Text, &a[2].Text);
            return std::string();
        });
    // An unknown id and an option that is not set both give an empty string here, not the "Error"
    // of the functions that look objects up by name.
    bodies["GetOption"] = text(
        [byId](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetOption");
            IMVDBPtr<IMVDBObjectInfo> object = byId(a[0].Double);
            return object ? TextParam(object.Get(), a[1].Text, "") : std::string();
        });
    // Creates an object in the innermost database info, stores its kind name as XMLName and
    // returns its ObjectID, or -1 if it could not be created. The new object is not put in the
    // cache here; AddToCache does that with the returned id.
    bodies["CreateScriptObject"] = [&helper](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::CreateScriptObject");
        double id = -1;
        IMVDBDatabaseInfo2* owner = xml::GetDBInfo2(helper.GetDbInfoSource());
        IMVDBPtr<IMVDBObjectInfo> object;
        if (owner != nullptr && owner->create_new_object(object.GetAddressOf(), 28) >= 0 && object)
        {
            // AddToCache reads XMLName back to learn the kind under which to file the object, so
            // it has to be set before that call.
            SetParam<IMVDBObjectInfo, std::string>(object.Get(), "XMLName", &a[0].Text);
            int32_t objectId = -1;
            GetParam<IMVDBObjectInfo, int32_t>(object.Get(), "ObjectID", &objectId);
            id = objectId;
        }
        out = Variant::FromDouble(id);
        return disp::kOk;
    };
    // Sets an attribute on an object found by id and marks the object as NeedDepend. The result is
    // an empty string, also for an unknown id.
    bodies["AddAtribute"] = text(
        [byId](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::AddAtribute");
            if (IMVDBPtr<IMVDBObjectInfo> object = byId(a[0].Double))
            {
                object->SetAttribute(a[1].Text.c_str(), a[2].Text.c_str());
                const bool need = true;
                // The mark is written twice, as a parameter and as an attribute, because the two
                // are read through different calls, GetParam and GetAttribute.
                SetParam<IMVDBObjectInfo, bool>(object.Get(), "NeedDepend", &need);
                object->SetAttribute("NeedDepend", "1");
            }
            return std::string();
        });
    // Files an object under the given schema and name, where GetCachedObject can look for it. The
    // object must exist in the innermost info, the one CreateScriptObject creates it in; otherwise
    // nothing happens.
    bodies["AddToCache"] = text(
        [&helper](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::AddToCache");
            IMVDBDatabaseInfo2* owner = xml::GetDBInfo2(helper.GetDbInfoSource());
            IMVDBPtr<IMVDBObjectInfo> object;
            if (owner == nullptr ||
                owner->get_ObjectId(static_cast<int32_t>(a[0].Double), object.GetAddressOf()) < 0 || !object)
                return std::string();
            // The kind comes from the object's own XMLName, not from an argument. Without that
            // parameter the conversion is given an empty string.
            const int kind = MVDBIdentifierStringToType(TextParam(object.Get(), "XMLName", "").c_str());
            // The cache call takes a list, so the single object is wrapped in one.
            IMVDBPtr<CMVDBUnknownList> list(new CMVDBUnknownList());
            list->Add(object.Get());
            owner->AddObjectsToCache(kind, "", a[1].Text.c_str(), a[2].Text.c_str(), list.Get());
            return std::string();
        });
    // Splits the converted object's target name into schema and name and stores both on the source
    // object, whose id is held as text in m_trId. The result is 0 in every case, also when source,
    // target or object is missing.
    bodies["SetOutputNames"] = [&info](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetOutputNames");
        IMVDBDatabaseInfo2* source = info.m_dbHelper.GetDbInfoSource();
        IMVDBDatabaseInfo2* target = info.m_dbHelper.GetDbInfoTarget();
        out = Variant::FromDouble(0);
        if (source == nullptr || target == nullptr)
            return disp::kOk;
        std::string schema;
        std::string name;
        // The split follows the target's DBMS version, since the text is a name in the target's
        // syntax.
        SplitQualifiedName(a[0].Text, schema, name, GetDatabaseDbmsVersion(IdentifierInfoOf(target)));
        // "orders" has no dot and is moved from schema to name, leaving the schema empty. With a
        // dot in the text the split is kept as it is, even if the name part is empty.
        if (name.empty() && a[0].Text.find('.') == std::string::npos)
        {
            name = schema; // no dot: the whole text is the name
            schema.clear();
        }
        IMVDBPtr<IMVDBObjectInfo> object;
        if (source->get_ObjectId(std::atoi(info.m_trId.c_str()), object.GetAddressOf()) >= 0 && object)
        {
            SetParam<IMVDBObjectInfo, std::string>(object.Get(), "TargetObjectName", &name);
            SetParam<IMVDBObjectInfo, std::string>(object.Get(), "TargetObjectSchema", &schema);
        }
        return disp::kOk;
    };
    // Returns the global variable name for a type declaration, choosing one on the first request
    // and reusing it afterwards. a[0] is the type text and a[1] the suggested name. Each call also
    // rewrites the declarations in the g_types script object, if that is cached.
    bodies["GlobalTypes"] = text(
        [&helper, &state](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GlobalTypes");
            const std::string& type = a[0].Text;
            std::string name;
            const auto known = state.globalTypeNames.find(type);
            if (known != state.globalTypeNames.end())
                name = known->second;
            else
            {
                // The suggested name is reserved in its original form first, so the loop below
                // does not accept it as the global name.
                state.usedGlobalTypeNames.insert(a[1].Text);
                name = a[1].Text;
                // Each prefix is tried once, in this order, on what the one before has left.
                // "g_m_total" loses both and becomes "total", while "m_g_total" loses only "m_".
                for (const char* prefix : {"g_", "m_", "l_"})
                    if (StartsWithText(name, prefix))
                        name.erase(0, 2);
                // The remaining underscores are dropped, so "g_order_rec" ends up as "orderrec".
                std::string plain;
                for (char c : name)
                    if (c != '_')
                        plain += c;
                name = plain;
                IMVDBDatabaseInfo2* source = helper.GetDbInfoSource();
                IMVDBDatabaseInfo2* target = helper.GetDbInfoTarget();
                // Each try starts from the name the last one produced and stops at the first that
                // is not in use. The limit keeps the loop finite; after 1000 tries the last name
                // is taken as it is.
                for (int tries = 0; tries < 1000; ++tries)
                {
                    name = MakeUniqueLabelIn(source, target, name, "GlobalTypes");
                    if (state.usedGlobalTypeNames.count(name) == 0)
                        break;
                }
                // Both records are needed: the first lets the same type find its name again, the
                // second keeps other types from taking it.
                state.globalTypeNames[type] = name;
                state.usedGlobalTypeNames.insert(name);
            }
            // The text is built from all known types, not just the new one, so a call made before
            // g_types was cached loses nothing: the next call with the object present writes the
            // full list.
            if (IMVDBPtr<IMVDBObjectInfo> script = helper.GetCachedObject(13, "", "g_types"))
            {
                std::string declaration = "GLOBALS \nDEFINE \n";
                bool first = true;
                for (const auto& entry : state.globalTypeNames)
                {
                    if (!first)
                        declaration += ",\n";
                    first = false;
                    // The variable comes before its type: name "orderrec" with type "INTEGER"
                    // gives "orderrec INTEGER", and a comma and line break separate the entries.
                    declaration += entry.second + " " + entry.first;
                }
                declaration += "\nEND GLOBALS";
                // The declaration becomes the content of an XML element, so characters such as <
                // and & in a type text have to be escaped to keep BodyXML well formed.
                const std::string body =
                    "<Script><Body>" + MVXslt::EscapeXmlText(declaration) + "</Body></Script>";
                SetParam<IMVDBObjectInfo, std::string>(script.Get(), "BodyXML", &body);
            }
            return name;
        });
    // Removes the identifiers of one kind from the source's name normalizer. Without a source or a
    // normalizer nothing is done, and the answer is an empty string each time.
    bodies["RemoveIdentifiers"] = text(
        [&helper](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::RemoveIdentifiers");
            IMVDBDatabaseInfo2* source = helper.GetDbInfoSource();
            if (CNormalizeName* names = source != nullptr ? source->get_NormalizeName() : nullptr)
                names->RemoveIdentifiers(MVDBIdentifierStringToType(a[0].Text.c_str()));
            return std::string();
        });
}
