// The option exchange's routing, rules and stylesheet runner.
#include "DataExchangeManager.h"

#include <strings.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "IMVDBDatabaseInfo.h"
#include "MVResources.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVDBResources.h"
#include "TargetFormats.h"
#include "TargetVersion.h"
#include "WzdOptionStore.h"

namespace
{

// Wizard stylesheet id, the resource that holds its text, its stylesheet id attribute.
struct StylesheetEntry
{
    int Id;
    int Resource;
    const char* Name;
    int Imported = 0; // the resource an import of Name inlines, when not Resource
};

const StylesheetEntry kStylesheets[] = {
    {1210, 108, "Common.xslt"},
    {1211, 127, "CommonMatch.xslt"},
    {1208, 1208, "TableTypeMappingLoad.xslt"},
    {1209, 1209, "TableTypeMappingSave.xslt"},
    {1212, 1212, "TablesTypeMappingLoad.xslt"},
    {1213, 1213, "TablesTypeMappingSave.xslt"},
    {1214, 1214, "ObjectsNameMappingLoad.xslt"},
    {1215, 1215, "ObjectsNameMappingSave.xslt"},
    {1216, 1216, "ExportObjectsLoad.xslt"},
    {1217, 1217, "ExportObjectsSelectedSave.xslt"},
    {1218, 1218, "ChooseCurExportObjectLoad.xslt"},
    {1219, 1219, "ChooseCurExportObjectSave.xslt"},
    {1220, 1220, "DestanationExportObjectLoad.xslt"},
    {1221, 1221, "DestanationExportObjectSave.xslt"},
    {1222, 1222, "PreviewConvertingLoad.xslt"},
    {1223, 1223, "PreviewConvertingSave.xslt"},
    {1224, 1224, "MVDBErrorInfoParse.xslt", 111},
    {1225, 1225, "InsertTargetDBTypeMapping.xslt"},
    {1227, 1227, "PrepareProjectFile.xslt"},
    {1228, 1228, "NameIdentifiersLoad.xslt"},
    {1229, 1229, "NameIdentifiersSave.xslt"},
    {1230, 109, "TypeMapping.xslt"},
    {1231, 1231, "SelectedItemLoad.xslt"},
    {1453, 1208, "TableTypeMappingLoad.xslt"},
    {1454, 1209, "TableTypeMappingSave.xslt"},
    {1464, 1464, "MapsToIdentityLoad.xslt"},
    {1465, 1465, "MapsToIdentitySave.xslt"},
    {1466, 1466, "MapToIdentityLoad.xslt"},
    {1467, 1467, "MapToIdentitySave.xslt"},
};

// Takes a wizard id or a resource id, so 1453 and 1208 both give 1208; a number not in the table
// is returned as it is and tried as a resource.
int ResourceOf(int id)
{
    for (const StylesheetEntry& entry : kStylesheets)
        if (entry.Id == id || entry.Resource == id)
            return entry.Resource;
    return id;
}

void RemoveAll(std::string& text, const std::string& what)
{
    // The search resumes where the text was cut, so back-to-back copies all go. The searched text
    // must not be empty: it would match at the same place forever.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

} // namespace

std::string VariantToText(const disp::Variant& value)
{
    switch (value.Type)
    {
    case disp::VarType::Int16:
        return std::to_string(value.Int16);
    case disp::VarType::Int32:
        return std::to_string(value.Int32);
    case disp::VarType::Text:
        return value.Text;
    default:
        return std::string();
    }
}

bool TextToBool(const std::string& text)
{
    // Everything else is false, even "true" or "2".
    return text == "1" || strcasecmp(text.c_str(), "Yes") == 0;
}

void GetTargetDatabaseVersion(DB_VERSION_INFO& info)
{
    IOptionExchange* exchange = GetOptionExchange();
    disp::Variant target;
    // Both reads go through the exchange, so a page that owns the option answers before the store
    // does.
    exchange->GetOptionValue(140, &target);
    const int index = std::atoi(VariantToText(target).c_str());
    disp::Variant version;
    exchange->GetOptionValue(GetTargetVersionOptionId(index), &version);
    std::string versionText = VariantToText(version);
    if (index == 0)
    {
        // For target 0 the version text is read as a position in the value table of option 142, so
        // 2 is replaced by the Value of the row at index 2. A position outside the table leaves
        // the text as it was.
        const OptionRecord& record = CWzdOptionStore::Instance().Record(142);
        const int position = std::atoi(versionText.c_str());
        if (record.ValueTable != nullptr && position >= 0 && position < record.ValueCount)
            versionText = record.ValueTable[position].Value;
    }
    GetDBVersionInfo(index, versionText, info);
}

IOptionExchange* GetOptionExchange()
{
    return &CDataExchangeManager::Instance();
}

CDataExchangeManager& CDataExchangeManager::Instance()
{
    static CDataExchangeManager manager;
    return manager;
}

// One slot more than the last id lets an id index the vector directly.
CDataExchangeManager::CDataExchangeManager() : m_handlers(kWzdLastOptionId + 1, nullptr) {}

void CDataExchangeManager::SetOptionHandler(int id, IOptionExchange* owner)
{
    // Ids outside the range are ignored. The pointer is not owned, so it must be cleared before
    // the owner is destroyed, or the next request would call a dead object.
    if (id >= kWzdFirstOptionId && id <= kWzdLastOptionId)
        m_handlers[id] = owner;
}

IOptionExchange* CDataExchangeManager::GetOptionHandler(int id) const
{
    if (id < kWzdFirstOptionId || id > kWzdLastOptionId)
        return nullptr;
    return m_handlers[id];
}

void CDataExchangeManager::ClearOptionHandlers()
{
    m_handlers.assign(kWzdLastOptionId + 1, nullptr);
}

bool CDataExchangeManager::GetOptionValue(int id, disp::Variant* value)
{
    if (value == nullptr)
        return true;
    // Each of these ids has its switch at the next id: 74 asks 75. The test comes first, so with
    // the switch off neither the owner nor the store is asked for the format.
    if ((id == 74 || id == 76 || id == 78) && !IsOn(id + 1))
    {
        // The target's own format unless the user's (USE_..._FORMAT) is in force.
        DB_VERSION_INFO info;
        GetTargetDatabaseVersion(info);
        if (m_target != nullptr)
            SetParam(m_target, "TargetDB", &info);
        *value = disp::Variant::FromText(GetTargetDateTimeFormat(info.primary, id));
        return true;
    }
    // An owner that answers false has declined, and the store is asked instead.
    if (IOptionExchange* owner = GetOptionHandler(id))
        if (owner->GetOptionValue(id, value))
            return true;
    const CWzdOptionStore& store = CWzdOptionStore::Instance();
    if (store.IsText(id))
        *value = disp::Variant::FromText(store.GetText(id));
    else
        *value = disp::Variant::FromInt32(static_cast<int32_t>(std::atol(store.GetText(id).c_str())));
    return true;
}

bool CDataExchangeManager::SetOptionValue(int id, disp::Variant* value)
{
    const std::string text = value != nullptr ? VariantToText(*value) : std::string();
    CWzdOptionStore& store = CWzdOptionStore::Instance();
    const std::string& name = store.Record(id).KeyName;
    if (!name.empty() && m_target != nullptr)
        SetParam(m_target, name, &text);
    if (IOptionExchange* owner = GetOptionHandler(id))
        owner->SetOptionValue(id, value);
    // The store is written even when an owner exists, so fallback reads stay current. It comes
    // last: while the owner handles the new value, the store still holds the old one.
    store.SetText(id, text);
    return true;
}

bool CDataExchangeManager::IsOptionVisible(int id)
{
    if (IOptionExchange* owner = GetOptionHandler(id))
        return owner->IsOptionVisible(id);
    return true;
}

bool CDataExchangeManager::IsSet(int id)
{
    disp::Variant value;
    GetOptionValue(id, &value);
    // A number always counts as set, since even 0 turns into text.
    return !VariantToText(value).empty();
}

bool CDataExchangeManager::IsOn(int id)
{
    disp::Variant value;
    GetOptionValue(id, &value);
    return std::atoi(VariantToText(value).c_str()) != 0;
}

bool CDataExchangeManager::IsOptionEnabled(int id)
{
    // An owner's answer is final here; the rules below serve only ids without one.
    if (IOptionExchange* owner = GetOptionHandler(id))
        return owner->IsOptionEnabled(id);
    switch (id)
    {
    case 38:
        // A field that already has a value stays enabled after its switch goes off.
        return IsOn(39) || IsSet(38);
    case 40:
        return IsOn(41) || IsSet(40);
    case 43:
        return IsOn(42);
    case 48:
        return IsOn(54);
    case 49:
        return IsOn(50) || IsSet(49);
    case 103:
        return !IsOn(2);
    case 509:
        return !IsOn(508);
    case 510:
        return IsOn(508);
    default:
        return true;
    }
}

bool CDataExchangeManager::IsOptionValid(int id)
{
    if (IOptionExchange* owner = GetOptionHandler(id))
        return owner->IsOptionValid(id);
    if (id == 48)
        return IsOn(54);
    if (id == 507)
        return true;
    // Option 491 chooses the group: these ids need it off, 508 to 511 need it on. With 491 on, 480
    // is not valid even when it has a value.
    if (id >= 477 && id <= 506)
        return !IsOn(491) && IsSet(id);
    if (id == 508 || id == 511)
        return IsOn(491);
    if (id == 509 || id == 510)
        return IsOn(491) && IsSet(id);
    // Unlike in the enabled rules, an id without a rule gets false.
    return false;
}

int CDataExchangeManager::LoadXSLT(std::string& out, int resourceId)
{
    out.clear();
    const int r = LoadXsltResource(out, ResourceOf(resourceId));
    if (r < 0)
        return r;
    return InlineXsltImports(out,
                             [](const std::string& href) -> int32_t
                             {
                                 // Running and importing can differ: id 1224 runs resource 1224,
                                 // but an import of MVDBErrorInfoParse.xslt inlines 111.
                                 for (const StylesheetEntry& entry : kStylesheets)
                                     if (href == entry.Name)
                                         return entry.Imported != 0 ? entry.Imported : entry.Resource;
                                 return 0;
                             });
}

bool CDataExchangeManager::AddMigravaParam(xml::XMLTransformer& transformer, const std::string& folder)
{
    std::ifstream file(folder + "/migrava.xml", std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    return transformer.SetDocumentParameter("MigravaXML", text.str());
}

std::vector<int> CDataExchangeManager::RegisteredStylesheets()
{
    std::vector<int> ids;
    for (const StylesheetEntry& entry : kStylesheets)
        if (MVFindResource("XSLT", entry.Resource) != nullptr)
            ids.push_back(entry.Id);
    return ids;
}

int CDataExchangeManager::ApplyXSLT(const std::string& input, int resourceId, std::string& out,
                                    const xml::XsltExtensionObject* extension, bool asXml,
                                    const std::function<void(xml::XMLTransformer&)>& parameters)
{
    std::string stylesheet;
    const int loaded = LoadXSLT(stylesheet, resourceId);
    // Empty input is a success even when the stylesheet did not load, so this test comes before
    // the one on loaded.
    if (input.empty())
        return 0;
    if (loaded != 0)
        return loaded;
    std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer();
    if (!transformer->LoadInput(input, std::string()) || !transformer->LoadStylesheet(stylesheet))
    {
        LogTraceF("\nStylesheet %d: %s", resourceId, transformer->GetLastErrorText().c_str());
        disp::SetErrorInfo("CDataExchangeManager", transformer->GetLastErrorText());
        return xml::kXsltFailed;
    }
    // The caller's parameters go in after both documents are loaded and before the transformation
    // that uses them.
    if (parameters)
        parameters(*transformer);
    // Not as XML: the text content of the result document.
    transformer->SetKeepResultDocument(!asXml);
    std::vector<xml::XsltExtensionObject> extensions;
    if (extension != nullptr)
    {
        // A copy is changed, so the caller's object keeps its own namespace; the functions are
        // offered to the stylesheet under this URI.
        extensions.push_back(*extension);
        extensions.back().NamespaceUri = "urn:DatabaseInfo";
    }
    if (!transformer->Transform(extensions))
    {
        const std::string error = transformer->GetLastErrorText();
        LogTraceF("\nStylesheet %d: %s", resourceId, error.c_str());
        disp::SetErrorInfo("CDataExchangeManager", error);
        // A failure without a code of its own must still not look like 0.
        return transformer->GetLastResult() != 0 ? transformer->GetLastResult() : xml::kXsltFailed;
    }
    std::string result;
    if (asXml)
        result = transformer->GetResult();
    else if (const std::shared_ptr<xmlDoc> document = transformer->GetResultDocument())
    {
        // libxml2 allocates this string, so it is copied and then released with xmlFree.
        xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNode*>(document.get()));
        if (content != nullptr)
            result = reinterpret_cast<const char*>(content);
        xmlFree(content);
    }
    // Each exact copy goes, in the content as well as in the declaration; a spelling with single
    // quotes would not match.
    RemoveAll(result, "encoding=\"UTF-16\"");
    // This is the first touch of out, so a caller may pass one string as both input and out.
    out.swap(result);
    return 0;
}
