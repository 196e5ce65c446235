// The run's INI option store: every option of the options schema, overwritten by every section and
// key of the INI file, copied into a session's option set and written out as the options XML.
#pragma once

#include <string>
#include <vector>

#include "DbmsDescriptor.h"
#include "XMLOptionReader.h"

class IMVDBOptionSet;

// Section and key (upper case) of one option id; an empty section writes no XML element.
struct OptionIdEntry
{
    const char* Section;
    const char* Key;
};

constexpr int kOptionIdCount = 513;
constexpr int kOptionIdLast = kOptionIdCount - 1;

// The table entry of an id; empty texts for an id outside 0..512.
const OptionIdEntry& GetOptionIdEntry(int id);
inline const char* GetOptionSectionName(int id)
{
    return GetOptionIdEntry(id).Section;
}
inline const char* GetOptionKeyName(int id)
{
    return GetOptionIdEntry(id).Key;
}

// True for the INI keys that hold passwords ("PWD", "PWD2", any case).
bool IsPasswordKey(const std::string& key);

class OptionRecordList
{
public:
    // Fills the store from the schema (once) and then from every section of the INI file.
    static void LoadIni(const std::string& iniPath, int targetDbmsType);
    // The first record of the section whose key or wizard name is key (exact comparison); null if none.
    static OptionRecord* FindByName(const std::string& section, const std::string& key);
    // The record's current value; empty when there is no record.
    static std::string GetValue(const std::string& section, const std::string& key);
    // Sets the record's value, appending a record when there is none.
    static void SetValue(const std::string& section, const std::string& key, const std::string& value);
    // SetValue under the section and key of an option id.
    static void AddOption(int id, const std::string& value);
    // Stores one INI entry (section and key upper case) by the record's type.
    static void StoreIniValue(const std::string& section, const std::string& key, const std::string& value);
    // Copies the records of the sections that name the object's "TargetDB" product into its option
    // set as text parameters; 0.
    static int ApplyTo(IMVDBOptionSet* object);
    // The password values the store holds (INI keys PWD and PWD2), for masking.
    static std::vector<std::string> GetPasswords();
    // The records in store order.
    static std::vector<OptionRecord>& Records();
    // Empties the store (the next LoadIni reads the schema again).
    static void Clear();
    // The first record whose key, or else wizard name, is the id's key in the id's section; null
    // for an id outside 0..512, an id without a key, or no such record.
    static OptionRecord* FindById(int id);
    // The current value of FindById's record; empty when there is none.
    static std::string GetValueText(int id);
};

// Reads the whole options schema (no product filter) into the store and the module's default
// option set, once per process: a store that holds records is left alone.
void LoadDefaultOptions();

class CXMLOptionsBuilder
{
public:
    // Rebuilds the options XML; projectXml null writes no PROJECTFILE element. Answers 0.
    static int Build(const char* projectXml);
    // The text of the last build; empty before the first.
    static const std::string& get_Xml();
};

// The INI section keyword of a product ("postgre", "mssql", ...; "common" for others).
std::string GetDataMigratorDbmsName(const DbmsDescriptor& dbms);

// The product id named by an INI section ("Oracle" 1, "Postgre" 7, ...); -1 for a generic section.
int GetSectionDbmsType(const std::string& section);
