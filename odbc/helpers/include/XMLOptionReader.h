// The options schema reader: reads the schema resource (type "XML", id 103) into option
// records, filtered by product, and registers the defaults in the module's default option set.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "OptionValueTables.h"
#include "XMLElementReader.h"

// The id of the options schema among the module's "XML" resources.
constexpr int kOptionsSchemaResourceId = 103;

// Value types of the schema's type and IniDataType attributes.
enum OptionType : int
{
    OPTION_TYPE_TEXT = 0,  // "BSTR"
    OPTION_TYPE_BOOL = 1,  // "BOOL"
    OPTION_TYPE_CHOICE = 2 // "UINT"
};

// One option of the schema.
struct OptionRecord
{
    int Type = OPTION_TYPE_TEXT;
    int IniDataType = OPTION_TYPE_TEXT;
    std::string CommandLineName; // as written, "NULL" included
    std::string KeyName;         // empty for "NULL"
    std::string WizardName;      // empty for "NULL"
    std::string IniSection;      // empty for "NULL"
    const OptionValue* ValueTable = nullptr;
    int ValueCount = 0;
    std::string Default; // the converted default; the option store keeps the current value here
    bool Applies = true; // the section applies to the product the schema was read for
    bool Extra = false;  // set by the option store for options that came only from an INI file
};

// The module's record list, in insertion order.
std::vector<OptionRecord>& GetOptionRecordList();

class XMLOptionReader : public Mve::XMLElementReader
{
public:
    XMLOptionReader() = default;

    // Reads the schema and appends one record per Option element (every record applies).
    void ReadOptions();
    // Reads the schema, marking records whose section does not apply to dbmsType.
    void ReadOptions(int dbmsType);
    // Element handler for "Option"; userData is the reader.
    static void GetOption(xmlNodePtr node, void* userData);
    // Parses one Option element and appends its record.
    void ParseOption(xmlNodePtr node);
    // Reads a schema's text: true when a plain reading of the text did, false when the XML parser
    // did (for a text beyond plain XML, or one that is not well formed).
    bool ReadSchema(const std::string& schema);

private:
    void Read();
    bool ReadPlainSchema(const std::string& schema);
    // Appends the record of an Option's attributes (slots as the reader numbers them).
    void AddRecord(const std::string* values, const bool* present);

    int m_dbmsType = 0;
    bool m_filter = false;
    std::unordered_map<std::string, bool> m_sectionApplies;
};

// 2 for "UINT", 1 for "BOOL", 0 for anything else.
int ParseOptionType(const std::string& text);
// The default as stored: symbolic choice defaults as numbers, booleans as "1"/"0".
std::string ParseOptionDefault(const std::string& text, int type);
// Rebuilds the record list and the module's default option set for dbmsType.
void LoadOptionDefaults(int dbmsType);
// Writes the record defaults and the fixed object defaults into the module's default option set.
void RegisterDefaultOptions();
