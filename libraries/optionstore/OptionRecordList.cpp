// The INI option store and the options XML built from it.
#include "OptionRecordList.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include "CRowInfoT.h"
#include "MVDBOptionAccess.h"
#include "MVProfile.h"

namespace
{

// Keeps the program's options in one shared list of records, fills it from defaults and an INI
// file, and writes it out as XML or onto an option set. LoadIni reads the defaults first, because
// StoreIniValue needs a record's type and value table to convert the INI text. Lookups compare
// section and key exactly, so LoadIni puts both in upper case before storing.
// CXMLOptionsBuilder::Build leaves its result in a string shared by the whole process, which
// get_Xml returns.
std::string ToUpper(std::string text)
{
    // The cast matters because toupper is undefined for negative values, which bytes above 7F can
    // be.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Only spaces and tabs go; other white space stays. A text of nothing but blanks gives an empty
// string.
std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Every leading and trailing double quote removed.
std::string StripQuotes(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] == '"')
        ++first;
    while (last > first && text[last - 1] == '"')
        --last;
    return text.substr(first, last - first);
}

// An exact, case-sensitive match over the whole id table, with kOptionIdLast included.
bool PairInIdTable(const std::string& section, const std::string& key)
{
    for (int id = 0; id <= kOptionIdLast; ++id)
    {
        const OptionIdEntry& entry = GetOptionIdEntry(id);
        if (section == entry.Section && key == entry.Key)
            return true;
    }
    return false;
}

// Together with PairInIdTable this tells a key that belongs to another section from one the table
// does not know at all.
bool KeyInIdTable(const std::string& key)
{
    for (int id = 0; id <= kOptionIdLast; ++id)
    {
        if (key == GetOptionIdEntry(id).Key)
            return true;
    }
    return false;
}

// The "key=value" lines of a section, read whole however long the section is.
std::vector<std::string> ReadSectionLines(const std::string& section, const std::string& fileName)
{
    std::vector<char> buffer(10000);
    for (;;)
    {
        // A length within two of the buffer size is taken as a sign of cut text. With 10000 bytes,
        // 9998 or more leads to another read with 20000.
        const unsigned int length = GetPrivateProfileSection(
            section.c_str(), buffer.data(), static_cast<unsigned int>(buffer.size()), fileName.c_str());
        if (length + 2 < buffer.size())
            break;
        buffer.assign(buffer.size() * 2, '\0');
    }
    std::vector<std::string> lines;
    // The lines are separated by NULs and an empty one ends the list, so an empty section yields
    // no lines.
    for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1)
        lines.emplace_back(p);
    return lines;
}

std::string g_optionsXml;

std::string OptionElement(int id, const std::string& section, const std::string& key,
                          const std::string& value)
{
    return "<Option id=\"" + std::to_string(id) + "\" section=\"" + EscapeXmlText(section) + "\" name=\"" +
           EscapeXmlText(key) + "\" value=\"" + EscapeXmlText(value) + "\"/>";
}

} // namespace

// Case is ignored here, unlike in the lookups. GetPasswords uses it to collect values and Build to
// blank them, so a new password key has to be added here to be covered by both.
bool IsPasswordKey(const std::string& key)
{
    return strcasecmp(key.c_str(), "PWD") == 0 || strcasecmp(key.c_str(), "PWD2") == 0;
}

// Hands out the shared list itself. Adding a record may move the others, so pointers from the Find
// methods must not be kept across an insertion or Clear.
std::vector<OptionRecord>& OptionRecordList::Records()
{
    return GetOptionRecordList();
}

void OptionRecordList::Clear()
{
    Records().clear();
}

// One pass in list order in which either name counts, so an earlier record that matches by wizard
// name wins over a later one that matches by key name.
OptionRecord* OptionRecordList::FindByName(const std::string& section, const std::string& key)
{
    for (OptionRecord& record : Records())
    {
        if (record.IniSection == section && (record.KeyName == key || record.WizardName == key))
            return &record;
    }
    return nullptr;
}

OptionRecord* OptionRecordList::FindById(int id)
{
    const OptionIdEntry& entry = GetOptionIdEntry(id);
    if (*entry.Key == '\0')
        return nullptr;
    // Key names are tried over the whole list before wizard names, so the order of the records
    // cannot let a wizard name win as it can in FindByName.
    for (OptionRecord& record : Records())
        if (record.IniSection == entry.Section && record.KeyName == entry.Key)
            return &record;
    for (OptionRecord& record : Records())
        if (record.IniSection == entry.Section && record.WizardName == entry.Key)
            return &record;
    return nullptr;
}

std::string OptionRecordList::GetValueText(int id)
{
    const OptionRecord* record = FindById(id);
    return record != nullptr ? record->Default : std::string();
}

// Does nothing once the list has records, so values already loaded or changed are not overwritten.
void LoadDefaultOptions()
{
    if (!OptionRecordList::Records().empty())
        return;
    XMLOptionReader().ReadOptions();
    RegisterDefaultOptions();
}

// An unknown option and one with an empty value both give an empty string.
std::string OptionRecordList::GetValue(const std::string& section, const std::string& key)
{
    const OptionRecord* record = FindByName(section, key);
    return record != nullptr ? record->Default : std::string();
}

void OptionRecordList::SetValue(const std::string& section, const std::string& key, const std::string& value)
{
    if (OptionRecord* record = FindByName(section, key))
    {
        record->Default = value;
        return;
    }
    // The new record gets only section, key and value; its other fields keep their defaults, and
    // it goes to the end of the list.
    OptionRecord record;
    record.IniSection = section;
    record.KeyName = key;
    record.Default = value;
    Records().push_back(record);
}

void OptionRecordList::AddOption(int id, const std::string& value)
{
    SetValue(GetOptionSectionName(id), GetOptionKeyName(id), value);
}

// Converts the INI text by the type of the record: text is kept, a boolean becomes 1 or 0, and a
// named choice becomes its number. An empty value leaves text and boolean options as they were.
void OptionRecordList::StoreIniValue(const std::string& section, const std::string& key,
                                     const std::string& value)
{
    // An empty key could otherwise match a record that has no wizard name.
    if (key.empty())
        return;
    OptionRecord* record = FindByName(section, key);
    if (record == nullptr)
    {
        const bool inTable = PairInIdTable(section, key);
        if (!inTable && KeyInIdTable(key))
            return; // the key belongs to other sections only
        // SetValue adds the record but does not return it, so it is looked up again and is sure to
        // be found.
        SetValue(section, key, std::string());
        record = FindByName(section, key);
        // Marks a key the id table does not know; Build writes such records after the numbered
        // options.
        record->Extra = !inTable;
    }
    const std::string old = record->Default;
    if (record->Type == OPTION_TYPE_TEXT)
    {
        record->Default = value.empty() ? old : value;
    }
    else if (record->Type == OPTION_TYPE_BOOL)
    {
        // Only the start of the text counts: "yes" and "10" give 1, while "TRUE" gives 0.
        if (value.empty())
            record->Default = old;
        else
            record->Default = (strncasecmp(value.c_str(), "YES", 3) == 0 || value[0] == '1') ? "1" : "0";
    }
    else if (record->ValueTable != nullptr && record->ValueCount > 0)
    {
        // At most 100 characters take part in the comparison. If no entry of the table matches,
        // the old value stays.
        const std::string head = value.substr(0, 100);
        for (int i = 0; i < record->ValueCount; ++i)
        {
            if (strcasecmp(head.c_str(), record->ValueTable[i].Value) == 0)
            {
                record->Default = std::to_string(record->ValueTable[i].Number);
                break;
            }
        }
    }
    else
    {
        // Here an empty value becomes 0 instead of keeping the old one.
        record->Default = value.empty() ? "0" : value;
    }
}

void OptionRecordList::LoadIni(const std::string& iniPath, int targetDbmsType)
{
    if (Records().empty())
        XMLOptionReader().ReadOptions(targetDbmsType);
    // Set before the INI file is read, so a value for this option in the file still replaces it.
    if (targetDbmsType == 1)
        AddOption(74, "SYYYY-MM-DD HH24:MI:SS.FF");
    for (const std::string& sectionName : ReadProfileSectionNames(iniPath))
    {
        const std::string section = ToUpper(sectionName);
        // The section is read under the name the file uses; only the stored name is in upper case.
        for (const std::string& line : ReadSectionLines(sectionName, iniPath))
        {
            // The first equals sign splits the line, so a value may contain more of them. A line
            // without one serves as both key and value.
            const size_t eq = line.find('=');
            std::string key = eq == std::string::npos ? line : line.substr(0, eq);
            std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
            key = ToUpper(TrimBlanks(key));
            // Blanks are trimmed before the quotes go, so blanks inside the quotes survive: the
            // value of sep = " a=b " keeps its outer spaces.
            value = StripQuotes(TrimBlanks(value));
            StoreIniValue(section, key, value);
        }
    }
}

int GetSectionDbmsType(const std::string& section)
{
    // A product name fails the test for an id no product has; generic names pass every test.
    if (DbmsNameMatchesType(section, -2))
        return -1;
    // The lowest id that matches wins; a name that matches none of the 100 gives -1.
    for (int id = 0; id < 100; ++id)
    {
        if (DbmsNameMatchesType(section, id))
            return id;
    }
    return -1;
}

int OptionRecordList::ApplyTo(IMVDBOptionSet* object)
{
    DB_VERSION_INFO target;
    // Without a TargetDB parameter the product comes from a default-constructed version.
    if (!GetParam<IMVDBOptionSet, DB_VERSION_INFO>(object, "TargetDB", &target))
        target = DB_VERSION_INFO();
    const int targetType = target.primary.DbmsType;
    // A section's product, found once for the records of that section.
    std::unordered_map<std::string, int> sectionTypes;
    for (const OptionRecord& record : Records())
    {
        auto found = sectionTypes.find(record.IniSection);
        if (found == sectionTypes.end())
            found = sectionTypes.emplace(record.IniSection, GetSectionDbmsType(record.IniSection)).first;
        const int sectionType = found->second;
        // Sections that name no product give -1 and are passed over, so only options of the
        // target's own product reach the object.
        if (sectionType < 0 || sectionType != targetType)
            continue;
        const std::string& name = record.KeyName.empty() ? record.WizardName : record.KeyName;
        SetParam<IMVDBOptionSet, std::string>(object, name, &record.Default);
    }
    return 0;
}

// Returns the plain values in list order, duplicates included. Only the key name is tested, not
// the wizard name.
std::vector<std::string> OptionRecordList::GetPasswords()
{
    std::vector<std::string> passwords;
    for (const OptionRecord& record : Records())
    {
        if (IsPasswordKey(record.KeyName) && !record.Default.empty())
            passwords.push_back(record.Default);
    }
    return passwords;
}

int CXMLOptionsBuilder::Build(const char* projectXml)
{
    // The first record of each section and key or wizard name, as FindByName finds it.
    std::unordered_map<std::string, const OptionRecord*> index;
    for (const OptionRecord& record : OptionRecordList::Records())
    {
        // emplace does not replace an entry, so the first record wins. The line break keeps
        // section AB with key C apart from section A with key BC. The pointers stay good because
        // nothing is added to the list during Build.
        index.emplace(record.IniSection + '\n' + record.KeyName, &record);
        index.emplace(record.IniSection + '\n' + record.WizardName, &record);
    }
    auto valueOf = [&index](const std::string& section, const std::string& key)
    {
        const auto found = index.find(section + '\n' + key);
        return found != index.end() ? found->second->Default : std::string();
    };
    std::string xml = "<Options>";
    for (int id = 0; id <= kOptionIdLast; ++id)
    {
        const std::string section = GetOptionSectionName(id);
        const std::string key = GetOptionKeyName(id);
        // Passwords never leave the program through the options XML.
        const std::string value = IsPasswordKey(key) ? std::string() : valueOf(section, key);
        // Handled before the test for an empty section. The project goes in as markup, without
        // escaping, so it has to be well-formed itself; with a null project the element is left
        // out.
        if (id == 507)
        {
            if (projectXml == nullptr)
                continue;
            std::string project = projectXml;
            if (strncasecmp(project.c_str(), "<?xml", 5) == 0)
            {
                // An XML declaration may stand only at the very start of a document, so it is cut
                // before embedding. Searching from position 1 skips its own bracket: <?xml
                // version="1.0"?><P/> becomes <P/>.
                const size_t next = project.find('<', 1);
                project = next == std::string::npos ? std::string() : project.substr(next);
            }
            xml += "<Option id=\"507\" section=\"\" name=\"PROJECTFILE\">" + project + "</Option>";
            continue;
        }
        if (section.empty())
            continue;
        // The value is written twice, whole as an attribute and split at the commas into child
        // elements. "ID, NAME,," gives two columns, ID and NAME, since blank parts are dropped.
        if (id == 114)
        {
            xml += "<Option id=\"114\" section=\"" + section + "\" name=\"" + key + "\" value=\"" +
                   EscapeXmlText(value) + "\">";
            size_t start = 0;
            while (start <= value.size())
            {
                size_t comma = value.find(',', start);
                if (comma == std::string::npos)
                    comma = value.size();
                const std::string column = TrimBlanks(value.substr(start, comma - start));
                if (!column.empty())
                    xml += "<Column name=\"" + EscapeXmlText(column) + "\"/>";
                // After the last part this is one past the size, which ends the loop; an empty
                // value takes one turn and adds nothing.
                start = comma + 1;
            }
            xml += "</Option>";
            continue;
        }
        xml += OptionElement(id, section, key, value);
    }
    // Extra options are numbered on from the table's count in list order, so their ids can differ
    // when the INI file does.
    int extraId = kOptionIdCount;
    for (const OptionRecord& record : OptionRecordList::Records())
    {
        if (!record.Extra)
            continue;
        xml += OptionElement(extraId++, record.IniSection, record.KeyName,
                             IsPasswordKey(record.KeyName) ? std::string() : record.Default);
    }
    xml += "</Options>";
    // Replaced only when the text is complete, so a reader gets a whole document.
    g_optionsXml = xml;
    return 0;
}

// A reference to the shared string: the next Build, by whichever builder, changes what it shows.
// It is empty before the first one.
const std::string& CXMLOptionsBuilder::get_Xml()
{
    return g_optionsXml;
}

// Product numbers without an entry, such as 12 or 15, give "common". Two of the names contain
// capitals, so a comparison has to respect case.
std::string GetDataMigratorDbmsName(const DbmsDescriptor& dbms)
{
    switch (dbms.DbmsType)
    {
    case 0:
        return "db2";
    case 1:
        return "oracle";
    case 2:
        return "mssql";
    case 3:
        return "sybase";
    case 4:
        return "mysql";
    case 5:
        return "pervasive";
    case 6:
        return "informix";
    case 7:
        return "postgre";
    case 8:
        return "enterprisedb";
    case 9:
        return "greenplum";
    case 10:
        return "hirdb";
    case 11:
        return "odbc";
    case 13:
        return "ants";
    case 14:
        return "solid";
    case 19:
        return "neoview";
    case 23:
        return "netezza";
    case 24:
        return "HPNonStop";
    case 27:
        return "Teradata";
    case 30:
        return "saphana";
    case 31:
        return "cache";
    case 32:
        return "vpostgres";
    case 33:
        return "adabas";
    case 34:
        return "4dsqlserver";
    case 35:
        return "ingres";
    default:
        return "common";
    }
}
