// Options schema reader and default registration.
#include "XMLOptionReader.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string_view>

#include "MVDBMain.h"
#include "MVResources.h"

// One list for the whole process: both readings append to it, and RegisterDefaultOptions takes the
// schema's defaults from it.
std::vector<OptionRecord>& GetOptionRecordList()
{
    static std::vector<OptionRecord> records;
    return records;
}

// The match is exact and case-sensitive; any other text, "uint" included, becomes a text option.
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
        // A choice default may be a symbol: if it resolves, its number is stored, otherwise the
        // text is kept as written.
        std::string number;
        return ResolveSymbolicDefault(text.c_str(), number) ? number : text;
    }
    // Only the exact text "TRUE" gives "1"; "true" and "1" both give "0".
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
    // Both members must be set before Read, because AddRecord uses them to decide Applies for each
    // section.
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
    ReadSchema(schema);
}

// True means the plain scan read the text. False covers both a reading by the XML parser and a
// failed parse, so it does not tell whether records were added.
bool XMLOptionReader::ReadSchema(const std::string& schema)
{
    if (ReadPlainSchema(schema))
        return true;
    LoadFromMemory(schema.data(), static_cast<int>(schema.size()));
    if (GetDocument() == nullptr)
    {
        LogTraceF("\nERROR: the options schema (ID = %d) does not parse", kOptionsSchemaResourceId);
        return false;
    }
    // The reader passes itself as user data because the handler is a plain function; GetOption
    // casts it back.
    SetElementHandler("Option", &XMLOptionReader::GetOption, this);
    Process();
    return false;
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

// The order pairs each name with its OptionAttribute value, so both lists change together. A
// missing entry would be a null pointer, which OptionAttributeIndex reads through.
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
    // Several children, or a lone one that is not text, such as an entity reference, are joined by
    // libxml2 into a new buffer, which is freed once copied.
    if (xmlChar* content = xmlNodeListGetString(node->doc, attribute->children, 1))
    {
        value = reinterpret_cast<const char*>(content);
        xmlFree(content);
    }
    return value;
}

// The attribute's slot, ATTR_COUNT for a name the record does not keep.
size_t OptionAttributeIndex(const char* name, size_t length)
{
    // The length is passed in because the plain scan's names are not null-terminated. Case counts
    // here, unlike for the element name. Comparing lengths keeps "name" (4) apart from "nameWzd"
    // (7) and keeps memcmp within both texts.
    for (size_t i = 0; i < ATTR_COUNT; ++i)
        if (kOptionAttributeNames[i][0] == name[0] && std::strlen(kOptionAttributeNames[i]) == length &&
            std::memcmp(name, kOptionAttributeNames[i], length) == 0)
            return i;
    return ATTR_COUNT;
}

// Character classes of the plain reading, by byte.
enum CharClass : unsigned char
{
    // Each class is one bit, so a byte can have several and Is can test for more than one at once.
    // A letter is 2 + 4 = 6, a digit 4, and "<" is 0.
    CHAR_SPACE = 1,
    CHAR_NAME_START = 2,
    CHAR_NAME = 4,
    CHAR_BEYOND = 8 // beyond plain XML: not ASCII, or a control character
};

struct CharClasses
{
    unsigned char of[256] = {};
    constexpr CharClasses()
    {
        for (int c = 0; c < 256; ++c)
        {
            // White space is tested first because tab, line feed and carriage return lie below
            // 0x20 and would otherwise count as control characters. A colon gets no class, so a
            // prefixed name such as "a:b" ends the plain scan.
            unsigned char k = 0;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                k = CHAR_SPACE;
            else if (c < 0x20 || c >= 0x80)
                k = CHAR_BEYOND;
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
                k = CHAR_NAME_START | CHAR_NAME;
            else if ((c >= '0' && c <= '9') || c == '-' || c == '.')
                k = CHAR_NAME;
            of[c] = k;
        }
    }
};
constexpr CharClasses kCharClasses;

bool Is(char c, unsigned char classes)
{
    // Without the cast a byte such as 0xE9 could be a negative char and index before the table.
    return (kCharClasses.of[static_cast<unsigned char>(c)] & classes) != 0;
}

// "Option" in any case: the element reader matches its handlers without regard to case.
bool IsOptionName(std::string_view name)
{
    // The size is checked first because the view has no terminator and strncasecmp would read six
    // characters.
    return name.size() == 6 && strncasecmp(name.data(), "Option", 6) == 0;
}

struct PlainOption
{
    // The strings are reused from one element to the next, so a slot can still hold an earlier
    // element's text; present tells which slots belong to the current one.
    std::string values[ATTR_COUNT];
    bool present[ATTR_COUNT] = {};
};

// The Option elements of a document in a plain subset of XML, in document order, the inside of an
// Option not searched (as the element reader walks): ASCII only; elements, attributes and comments;
// attribute values without entities, "<" or white space other than blanks. False for anything
// else, and for every document that is not well formed, which the XML parser then reads. Each
// Option found goes to onOption as it is read (a slot's value counts only where it is present).
template <class OnOption> bool ScanPlainOptions(const std::string& text, OnOption&& onOption)
{
    constexpr size_t kMaxDepth = 200;
    for (const char c : text)
        if (Is(c, CHAR_BEYOND))
            return false;
    const char* q = text.data();
    const char* const end = q + text.size();
    const auto skipSpace = [&q, end]
    {
        const char* from = q;
        while (q < end && Is(*q, CHAR_SPACE))
            ++q;
        // The result tells whether any space was passed; the attribute loop needs it to insist on
        // a gap before each attribute.
        return q != from;
    };
    const auto readName = [&q, end]
    {
        const char* from = q;
        if (q < end && Is(*q, CHAR_NAME_START))
            while (q < end && Is(*q, CHAR_NAME))
                ++q;
        return std::string_view(from, static_cast<size_t>(q - from));
    };
    // Names of the elements still open, innermost last. They are views into text, so nothing is
    // copied, and each end tag must equal the last one exactly, case included.
    std::vector<std::string_view> open;
    std::vector<std::string_view> attributes;
    PlainOption option;
    // In <Options><Option><Option/></Option></Options> the outer Option sets this to 2, the inner
    // one is then not handled, and the end tag at depth 2 sets it back to 0.
    size_t optionDepth = 0; // the depth of the open Option element, 0 outside one
    bool rooted = false;
    while (q < end)
    {
        if (*q != '<')
        {
            const char* lt = std::find(q, end, '<');
            // Outside the root only white space may stand. Inside it text is skipped, but "&" or
            // "]]>" leaves the document to the XML parser.
            const std::string_view content(q, static_cast<size_t>(lt - q));
            if (open.empty() ? content.find_first_not_of(" \t\n\r") != std::string_view::npos
                             : content.find('&') != std::string_view::npos ||
                                   content.find("]]>") != std::string_view::npos)
                return false;
            q = lt;
            continue;
        }
        const std::string_view rest(q, static_cast<size_t>(end - q));
        if (rest.compare(0, 4, "<!--") == 0)
        {
            // The search starts after the opening four characters, so "<!-->" does not close
            // itself. The first "--" must be the end: "<!-- a -- b -->" is refused, as XML forbids
            // a double dash inside a comment.
            const size_t dashes = rest.find("--", 4);
            if (dashes == std::string_view::npos || rest.compare(dashes, 3, "-->") != 0)
                return false;
            q += dashes + 3;
            continue;
        }
        ++q;
        if (q < end && *q == '/')
        {
            ++q;
            const std::string_view name = readName();
            skipSpace();
            if (open.empty() || name != open.back() || q >= end || *q != '>')
                return false;
            ++q;
            // Compared before the pop, while open.size() is still the depth of the element being
            // closed.
            if (optionDepth == open.size())
                optionDepth = 0;
            open.pop_back();
            continue;
        }
        const std::string_view name = readName();
        // An empty name also catches "<?" and "<!" forms, so a document with an XML declaration, a
        // DOCTYPE or a CDATA section goes to the XML parser. The second test refuses another root
        // element.
        if (name.empty() || (open.empty() && rooted))
            return false;
        // Decided before the attributes are read, so that only a handled Option has its values
        // stored; other elements are still checked for form.
        const bool handled = optionDepth == 0 && IsOptionName(name);
        std::fill(std::begin(option.present), std::end(option.present), false);
        attributes.clear();
        bool closed = false;
        for (;;)
        {
            const bool spaced = skipSpace();
            if (q >= end)
                return false;
            if (*q == '>')
            {
                ++q;
                break;
            }
            if (*q == '/')
            {
                if (q + 1 >= end || q[1] != '>')
                    return false;
                q += 2;
                closed = true;
                break;
            }
            const std::string_view attribute = readName();
            // Refuses a="1"b="2" for the missing gap, and a repeated name, both of which are not
            // well formed.
            if (!spaced || attribute.empty() ||
                std::find(attributes.begin(), attributes.end(), attribute) != attributes.end())
                return false;
            attributes.push_back(attribute);
            skipSpace();
            if (q >= end || *q != '=')
                return false;
            ++q;
            skipSpace();
            if (q >= end || (*q != '"' && *q != '\''))
                return false;
            const char quote = *q++;
            const char* value = q;
            while (q < end && *q != quote)
            {
                // An XML parser turns tabs and line breaks in a value into blanks and replaces
                // entities. Refusing them here keeps the raw slice equal to the value the parser
                // would give.
                if (*q == '<' || *q == '&' || *q == '\t' || *q == '\n' || *q == '\r')
                    return false;
                ++q;
            }
            if (q >= end)
                return false;
            const size_t slot = OptionAttributeIndex(attribute.data(), attribute.size());
            if (handled && slot < ATTR_COUNT)
            {
                option.values[slot].assign(value, static_cast<size_t>(q - value));
                option.present[slot] = true;
            }
            // Steps over the closing quote, which the loop above has found.
            ++q;
        }
        // Runs before the rest of the document is checked, so a later false means the caller has
        // to undo what onOption did.
        if (handled)
            onOption(option);
        rooted = true;
        if (!closed)
        {
            open.push_back(name);
            // With 200 elements open the scan goes on; the 201st sends the document to the XML
            // parser. An element closed by "/>" is never pushed and does not count.
            if (open.size() > kMaxDepth)
                return false;
            // Set after the push, so it equals the depth at which the matching end tag is
            // compared. An Option closed by "/>" never gets here and hides nothing that follows.
            if (handled)
                optionDepth = open.size();
        }
    }
    // An empty text or one with only comments has no root, and a cut-off one leaves elements open;
    // both give false.
    return rooted && open.empty();
}

} // namespace

bool XMLOptionReader::ReadPlainSchema(const std::string& schema)
{
    std::vector<OptionRecord>& records = GetOptionRecordList();
    // Records from earlier reads stay in the list, so a failed scan removes only those beyond this
    // count. Without that, the Options found before the failure would be listed twice.
    const size_t before = records.size();
    if (ScanPlainOptions(schema,
                         [this](const PlainOption& option) { AddRecord(option.values, option.present); }))
        return true;
    // The XML parser reads the text again from the start.
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(before), records.end());
    return false;
}

void XMLOptionReader::ParseOption(xmlNodePtr node)
{
    MV_PROFILE_SCOPE("XMLOptionReader::ParseOption");
    // The same two arrays as in PlainOption, so both readings share AddRecord and build equal
    // records.
    std::string values[ATTR_COUNT];
    bool present[ATTR_COUNT] = {};
    if (node != nullptr)
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next)
        {
            const size_t i =
                OptionAttributeIndex(reinterpret_cast<const char*>(attribute->name),
                                     std::strlen(reinterpret_cast<const char*>(attribute->name)));
            if (i < ATTR_COUNT)
            {
                // The last of equal names counts, as when the attributes were collected by name.
                values[i] = AttributeValue(node, attribute);
                present[i] = true;
            }
        }
    AddRecord(values, present);
}

void XMLOptionReader::AddRecord(const std::string* values, const bool* present)
{
    // Null for an absent attribute, which leaves the record's field at its initial value and keeps
    // leftover text in values from being read.
    const auto find = [&](OptionAttribute which) -> const std::string*
    { return present[which] ? &values[which] : nullptr; };
    // The schema text "NULL" stands for no value in the key, wizard name and section; the default
    // and the command-line name are kept as written.
    const auto orEmpty = [](const std::string& v) { return v == "NULL" ? std::string() : v; };

    OptionRecord record;
    if (const std::string* v = find(ATTR_NAME))
        record.KeyName = orEmpty(*v);
    if (const std::string* v = find(ATTR_TYPE))
        record.Type = ParseOptionType(*v);
    // Needs Type to be set already: "TRUE" becomes "1" for a BOOL option but stays "TRUE" for a
    // text one.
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
        {
            // Sections repeat: each is matched to the product once a read.
            auto found = m_sectionApplies.find(*v);
            if (found == m_sectionApplies.end())
                found = m_sectionApplies.emplace(*v, DbmsNameMatchesType(*v, m_dbmsType)).first;
            // The product is matched against the section as written, before "NULL" is turned into
            // an empty text. Without a filter Applies keeps its initial value.
            record.Applies = found->second;
        }
        record.IniSection = orEmpty(*v);
    }
    if (const std::string* v = find(ATTR_VALID_VALUES))
    {
        const OptionValue* table = nullptr;
        const int count = FindValueTable(v->c_str(), &table);
        // An unknown table name leaves the record without a value list.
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
    // The set is emptied in place, so holders of a pointer to it keep a valid object.
    GetDefaultOptionSet()->ClearOptions();
}

// The type of value is deduced and goes on to SetParam, so zero (the text "0"), 0, 0u and false
// are passed as four different types. Changing a literal below changes the type handed over.
template <class V> void SetDefault(const char* name, const V& value)
{
    SetParam(GetDefaultOptionSet(), name, &value);
}

} // namespace

void LoadOptionDefaults(int dbmsType)
{
    // The list must be emptied first, or RegisterDefaultOptions would use the previous product's
    // records as well.
    GetOptionRecordList().clear();
    ClearDefaultOptionSet();
    {
        XMLOptionReader reader;
        reader.ReadOptions(dbmsType);
    }
    // Runs after the filtered read. Options of other products are in the list too, with Applies
    // false, so it is empty only if nothing was read; RegisterDefaultOptions then reads again
    // without a filter.
    RegisterDefaultOptions();
}

void RegisterDefaultOptions()
{
    if (GetOptionRecordList().empty())
    {
        XMLOptionReader reader;
        reader.ReadOptions();
    }
    // Options of other products and those without a key are skipped here but stay in the list.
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
    // The cast gives SetDefault the interface pointer type; a bare nullptr would be deduced as
    // std::nullptr_t.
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
    // Wrapped in std::string because a bare literal would be deduced as a character array.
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
