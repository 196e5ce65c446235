// Options schema reader and default registration.
#include "XMLOptionReader.h"

#include <cstring>

#include "MVDBMain.h"
#include "MVResources.h"

std::vector<OptionRecord>& GetOptionRecordList()
{
    static std::vector<OptionRecord> records;
    return records;
}

int ParseOptionType(const std::string& text)
{
    if (text == "UINT")
        return OPTION_TYPE_CHOICE;
    if (text == "BOOL")
        return OPTION_TYPE_BOOL;
    return OPTION_TYPE_TEXT;
}

std::string ParseOptionDefault(const std::string& text, int type)
{
    if (type == OPTION_TYPE_CHOICE)
    {
        std::string number;
        return ResolveSymbolicDefault(text.c_str(), number) ? number : text;
    }
    if (type == OPTION_TYPE_BOOL)
        return text == "TRUE" ? "1" : "0";
    return text;
}

void XMLOptionReader::ReadOptions()
{
    MV_PROFILE_SCOPE("XMLOptionReader::ReadOptions");
    Read();
}

void XMLOptionReader::ReadOptions(int dbmsType)
{
    MV_PROFILE_SCOPE("XMLOptionReader::ReadOptions");
    m_dbmsType = dbmsType;
    m_filter = true;
    Read();
}

void XMLOptionReader::Read()
{
    std::string schema;
    if (!MVLoadResource("XML", kOptionsSchemaResourceId, schema))
    {
        LogTraceF("\nERROR: FindResource returns NULL(ID = %d)", kOptionsSchemaResourceId);
        return;
    }
    LoadFromMemory(schema.data(), static_cast<int>(schema.size()));
    if (GetDocument() == nullptr)
    {
        LogTraceF("\nERROR: the options schema (ID = %d) does not parse", kOptionsSchemaResourceId);
        return;
    }
    SetElementHandler("Option", &XMLOptionReader::GetOption, this);
    Process();
}

void XMLOptionReader::GetOption(xmlNodePtr node, void* userData)
{
    MV_PROFILE_SCOPE("XMLOptionReader::GetOption");
    static_cast<XMLOptionReader*>(userData)->ParseOption(node);
}

namespace
{

// The attributes of an Option element that make its record, in the order they are read.
enum OptionAttribute : size_t
{
    ATTR_NAME,
    ATTR_TYPE,
    ATTR_DEFAULT,
    ATTR_NAME_WZD,
    ATTR_INI_TYPE,
    ATTR_COMMAND_LINE,
    ATTR_INI_SECTION,
    ATTR_VALID_VALUES,
    ATTR_COUNT
};

constexpr const char* kOptionAttributeNames[ATTR_COUNT] = {
    "name",       "type", "default", "nameWzd", "IniDataType", "CommandLineName", "INIFileSectionName",
    "ValidValues"};

// An attribute's text with entities replaced; a lone text child is read in place.
std::string AttributeValue(xmlNodePtr node, xmlAttrPtr attribute)
{
    const xmlNode* child = attribute->children;
    if (child == nullptr)
        return std::string();
    if (child->next == nullptr && child->type == XML_TEXT_NODE)
        return child->content != nullptr ? reinterpret_cast<const char*>(child->content) : std::string();
    std::string value;
    if (xmlChar* content = xmlNodeListGetString(node->doc, attribute->children, 1))
    {
        value = reinterpret_cast<const char*>(content);
        xmlFree(content);
    }
    return value;
}

} // namespace

void XMLOptionReader::ParseOption(xmlNodePtr node)
{
    MV_PROFILE_SCOPE("XMLOptionReader::ParseOption");
    std::string values[ATTR_COUNT];
    bool present[ATTR_COUNT] = {};
    if (node != nullptr)
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next)
        {
            const char* name = reinterpret_cast<const char*>(attribute->name);
            for (size_t i = 0; i < ATTR_COUNT; ++i)
                if (std::strcmp(name, kOptionAttributeNames[i]) == 0)
                {
                    // The last of equal names counts, as when the attributes were collected by name.
                    values[i] = AttributeValue(node, attribute);
                    present[i] = true;
                    break;
                }
        }
    const auto find = [&](OptionAttribute which) -> const std::string*
    { return present[which] ? &values[which] : nullptr; };
    const auto orEmpty = [](const std::string& v) { return v == "NULL" ? std::string() : v; };

    OptionRecord record;
    if (const std::string* v = find(ATTR_NAME))
        record.KeyName = orEmpty(*v);
    if (const std::string* v = find(ATTR_TYPE))
        record.Type = ParseOptionType(*v);
    if (const std::string* v = find(ATTR_DEFAULT))
        record.Default = ParseOptionDefault(*v, record.Type);
    if (const std::string* v = find(ATTR_NAME_WZD))
        record.WizardName = orEmpty(*v);
    if (const std::string* v = find(ATTR_INI_TYPE))
        record.IniDataType = ParseOptionType(*v);
    if (const std::string* v = find(ATTR_COMMAND_LINE))
        record.CommandLineName = *v;
    if (const std::string* v = find(ATTR_INI_SECTION))
    {
        if (m_filter)
            record.Applies = DbmsNameMatchesType(*v, m_dbmsType);
        record.IniSection = orEmpty(*v);
    }
    if (const std::string* v = find(ATTR_VALID_VALUES))
    {
        const OptionValue* table = nullptr;
        const int count = FindValueTable(v->c_str(), &table);
        if (count > 0)
        {
            record.ValueTable = table;
            record.ValueCount = count;
        }
    }
    GetOptionRecordList().push_back(std::move(record));
}

namespace
{

// Empties the module's default option set, keeping the object and its reference count, so that
// one product's defaults never remain for the next.
void ClearDefaultOptionSet()
{
    GetDefaultOptionSet()->ClearOptions();
}

template <class V> void SetDefault(const char* name, const V& value)
{
    SetParam(GetDefaultOptionSet(), name, &value);
}

} // namespace

void LoadOptionDefaults(int dbmsType)
{
    GetOptionRecordList().clear();
    ClearDefaultOptionSet();
    {
        XMLOptionReader reader;
        reader.ReadOptions(dbmsType);
    }
    RegisterDefaultOptions();
}

void RegisterDefaultOptions()
{
    if (GetOptionRecordList().empty())
    {
        XMLOptionReader reader;
        reader.ReadOptions();
    }
    for (const OptionRecord& record : GetOptionRecordList())
        if (record.Applies && !record.KeyName.empty())
            SetDefault(record.KeyName.c_str(), record.Default);

    const std::string empty;
    const std::string zero = "0";
    const std::string one = "1";
    SetDefault("ConstraintsForIdentityInCreateTable", zero);
    SetDefault("CHARSET", one);
    SetDefault("Comparison", false);
    SetDefault("IsConnected", zero);
    SetDefault("ResolvedDataTypesXML", empty);
    SetDefault("NOT_GENERATE_INDEX", zero);
    SetDefault("TargetDataType", empty);
    SetDefault("TargetObjectCreatedInTranslator", false);
    SetDefault("BodyEncrypted", false);
    SetDefault("DependXML", empty);
    SetDefault("ConvertStatus", -1);
    SetDefault("ErrorDescription", empty);
    SetDefault("Dirty", true);
    SetDefault("SortStatus", 0);
    SetDefault("BodyXML", empty);
    SetDefault("SourceScript", empty);
    SetDefault("TargetScript", empty);
    SetDefault("Parent", static_cast<IMVDBUnknown*>(nullptr));
    SetDefault("Exclude", zero);
    SetDefault("DatabaseInfo", static_cast<IMVDBUnknown*>(nullptr));
    SetDefault("TableName", empty);
    SetDefault("SplitElementP", one);
    SetDefault("Proc2Func", empty);
    SetDefault("CallProc2Func", false);
    SetDefault("ConvertTime", 0u);
    SetDefault("RowsCount", 0u);
    SetDefault("INDEXES_TABLESPACE", empty);
    SetDefault("DBObjectStatus", std::string("VALID"));
    SetDefault("IsInitImportObject", zero);
    SetDefault("RowsSearchUsing", zero);
    SetDefault("RowsSearchDirection", zero);
    SetDefault("IsIdentity", zero);
    SetDefault("IdentityStart", one);
    SetDefault("IdentityInc", one);
    SetDefault("IdentityMax", zero);
    SetDefault("Nullable", std::string("2"));
    SetDefault("ColumnName", empty);
    SetDefault("TypeName", empty);
    SetDefault("DataType", empty);
    SetDefault("TypeExtension", 0);
    SetDefault("DATABASE_PRJ", empty);
    SetDefault("IsAnsi", false);
    SetDefault("REPLACE_NON_EN_SYMBOLS", empty);
    SetDefault("MULTIPROCESSING", empty);
    SetDefault("CONVERT_CLUSTERED_INDEX_TO", empty);
    SetDefault("GENERATE_IDENTITY_IF_PK", empty);
}
