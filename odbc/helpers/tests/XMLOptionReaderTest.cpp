// The options schema: its shape, the records read from it, and the defaults registered per product.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MVDBMain.h"
#include "MVResources.h"
#include "XMLOptionReader.h"

namespace
{

// Checks the options schema from its raw XML to the registered defaults. XMLOptionReader turns the
// schema into records in one global list, by a plain reading or by the XML parser, and
// RegisterDefaultOptions or LoadOptionDefaults brings their defaults into the default option set,
// where DefaultText looks them up. Reading appends to the list, so tests that read directly clear
// it first.
std::string DefaultText(const char* name)
{
    // Stays in place when the option is not registered, which tells a missing option from one
    // whose default is empty.
    std::string value = "<unset>";
    GetOption(static_cast<IMVDBOptionSet*>(GetDefaultOptionSet()), name, &value);
    return value;
}

// Needs the section as well as the key, because keys such as HOST and USER occur in several
// sections. The pointer leads into the global list, so it is good just until that list is cleared
// or grows.
const OptionRecord* FindRecord(const std::string& section, const std::string& key)
{
    for (const OptionRecord& r : GetOptionRecordList())
        if (r.IniSection == section && r.KeyName == key)
            return &r;
    return nullptr;
}

struct PageCount
{
    Mve::XMLElementReader reader;
    std::vector<std::pair<std::string, int>> pages;
    bool attributesInOrder = true;
};

// Called once per page. The reader does not go into an element that has a handler, so the options
// below the page are walked here.
void CountPage(xmlNodePtr page, void* data)
{
    PageCount* count = static_cast<PageCount*>(data);
    xmlChar* name = GetNodeAttribute(page, "name");
    int options = 0;
    // The order in which the attributes of an option must stand in the schema.
    static const char* const order[] = {
        "nameWzd", "type",       "default", "IniDataType", "CommandLineName", "INIFileSectionName",
        "name",    "ValidValues"};
    for (xmlNodePtr o = page->children; o != nullptr; o = o->next)
    {
        // Skips the text nodes that white space between the elements produces.
        if (o->type != XML_ELEMENT_NODE)
            continue;
        ++options;
        int i = 0;
        // The bound is tested before the array is read, so a ninth attribute clears the flag and
        // does not reach past the end.
        for (xmlAttrPtr a = o->properties; a != nullptr; a = a->next, ++i)
            if (i >= 8 || std::string(reinterpret_cast<const char*>(a->name)) != order[i])
                count->attributesInOrder = false;
        // Catches an option with too few attributes, which the loop alone would accept if those
        // present were in order.
        if (i != 8)
            count->attributesInOrder = false;
    }
    count->pages.emplace_back(reinterpret_cast<const char*>(name), options);
    xmlFree(name);
}

} // namespace

TEST(OptionsSchema, PagesCountsAndAttributes)
{
    std::string schema;
    ASSERT_TRUE(MVLoadResource("XML", kOptionsSchemaResourceId, schema));
    // Searching backwards from position 0 can match just at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(0u, schema.rfind("<Migrava>", 0)); // no XML declaration
    PageCount count;
    count.reader.LoadFromMemory(schema.data(), static_cast<int>(schema.size()));
    count.reader.SetElementHandler("page", &CountPage, &count);
    count.reader.Process();
    // Pages in document order with their number of options. The numbers add up to 513, the count
    // of records that the other tests expect.
    const std::vector<std::pair<std::string, int>> expected = {
        {"IMPORTOPTIONS", 28},      {"SOURCEDATABASE", 6},       {"SOURCEDATABASE2", 6}, {"OBJECTNAME", 22},
        {"EXPORTDATAOPTIONS", 32},  {"EXPORTOUTPUTOPTIONS", 15}, {"WELCOME", 2},         {"DDLOPTIONS", 34},
        {"EXPORTDESTINATION", 317}, {"EXPORTTASKS", 15},         {"EXPORTOBJECTS", 31},  {"EXPORTQUERY", 4},
        {"OPTIMIZATIONOPT", 1}};
    EXPECT_EQ(expected, count.pages);
    EXPECT_TRUE(count.attributesInOrder);
}

TEST(OptionsSchema, RecordsReadFromTheSchema)
{
    // Other tests in the process share this list, and leftovers would change the counts below.
    GetOptionRecordList().clear();
    {
        // The reader is gone before the records are looked at, so they must not depend on it.
        XMLOptionReader reader;
        reader.ReadOptions();
    }
    const std::vector<OptionRecord>& records = GetOptionRecordList();
    ASSERT_EQ(513u, records.size());
    std::set<std::string> sections;
    int nameless = 0;
    int uintIni = 0;
    for (const OptionRecord& r : records)
    {
        sections.insert(r.IniSection);
        nameless += r.KeyName.empty() ? 1 : 0;
        uintIni += r.IniDataType == OPTION_TYPE_CHOICE ? 1 : 0;
        EXPECT_TRUE(r.Applies);
        EXPECT_FALSE(r.Extra);
    }
    EXPECT_EQ(46u, sections.size()); // 45 named sections and "NULL"
    EXPECT_EQ(15, nameless);
    EXPECT_EQ(22, uintIni);

    struct Case
    {
        const char* section;
        const char* key;
        // 0 is text, 1 is BOOL and 2 is UINT, as ParseOptionType gives them.
        int type;
        // Kept as text even for numbers. A constant with a known value is already replaced by it,
        // while others such as MSSQL_2012 stay as written.
        const char* defaultValue;
        const char* commandLine;
        int valueCount;
    } cases[] = {
        {"_WZD_SOURCE_DB", "DSN", 0, "", "D", 0},
        {"_WZD_SOURCE_DB", "USER", 0, "", "U", 0},
        {"_WZD_SOURCE_DB", "SOURCE", 2, "0", "NULL", 0},
        {"ORACLE", "SERVICE_NAME", 0, "", "TD", 0},
        {"ORACLE", "USER", 0, "", "TU", 0},
        {"ORACLE", "LOAD_OPTION", 2, "0", "NULL", 4},
        {"MSSQL", "SERVER_NAME", 0, "", "TH", 0},
        {"PERVASIVE", "SERVER_NAME", 0, "", "NULL", 0},
        {"HIRDB", "HOST", 0, "", "TD", 0},
        {"MYSQL", "HOST", 0, "", "TH", 0},
        {"MSSQL", "TARGET_VERSION", 2, "MSSQL_2012", "TVER", 6},
        {"COMMON", "TARGET", 2, "2", "TARGET", 31},
        {"COMMON", "IMPORT_SYSTEM", 2, "1", "IMPS", 2},
        {"COMMON", "DIR", 0, ".\\Export", "DIR", 0},
        {"DDL", "TARGET_BL", 2, "TBLDBT_DEFAULT", "NULL", 2},
        {"DDL", "CONVERT_SP_RETSTATUS_OUTPARAM", 2, "CHDVV_YES", "NULL", 3},
        {"CS", "DATA_MODEL", 0, "DBML", "NULL", 0},
        {"_WZD_COMMON", "(null)", 2, "1", "GCMD", 2},
        {"_WZD_COMMON", "EXPORT_DBO_TMPLT_EVENTS", 0, "*", "SQ", 0},
        {"DATA_MIGRATOR", "DISABLE_TRIGGERS", 1, "1", "NULL", 0},
        {"SAPHANA", "COLUMN_STORE_TABLES", 1, "0", "NULL", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.section << " " << c.key);
        const OptionRecord* r = FindRecord(c.section, c.key);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.type, r->Type);
        EXPECT_EQ(c.defaultValue, r->Default);
        EXPECT_EQ(c.commandLine, r->CommandLineName);
        EXPECT_EQ(c.valueCount, r->ValueCount);
        // The table pointer and the count must agree: null exactly when there are no values to
        // choose from.
        EXPECT_EQ(c.valueCount == 0, r->ValueTable == nullptr);
    }
    const OptionRecord* target = FindRecord("COMMON", "TARGET");
    ASSERT_NE(nullptr, target);
    EXPECT_STREQ("DB2", target->ValueTable[2].Value);
    EXPECT_STREQ("IBM DB2 for Linux, Unix and Windows", target->ValueTable[2].Display);

    {
        XMLOptionReader again;
        again.ReadOptions();
    }
    // Reading does not clear the list first, so a second pass doubles it: 2 x 513 = 1026.
    EXPECT_EQ(1026u, GetOptionRecordList().size());
    GetOptionRecordList().clear();
}

namespace
{

// Every field of the records, one line a record.
std::string RecordsText(const std::vector<OptionRecord>& records)
{
    // The value table is written as its address, so two texts match just when both readers picked
    // the same table. That holds within one process, which is all the comparison needs.
    std::string text;
    for (const OptionRecord& r : records)
        text += std::to_string(r.Type) + "|" + std::to_string(r.IniDataType) + "|" + r.CommandLineName + "|" +
                r.KeyName + "|" + r.WizardName + "|" + r.IniSection + "|" +
                std::to_string(reinterpret_cast<uintptr_t>(r.ValueTable)) + "|" +
                std::to_string(r.ValueCount) + "|" + r.Default + "|" + (r.Applies ? "1" : "0") +
                (r.Extra ? "1" : "0") + "\n";
    return text;
}

// The records the XML parser's walk reads from a text.
std::string ParsedRecords(const std::string& text)
{
    // Leaves its records in the global list as well as returning them as text, so the caller has
    // to clear the list before the next read.
    GetOptionRecordList().clear();
    {
        XMLOptionReader reader;
        reader.LoadFromMemory(text.data(), static_cast<int>(text.size()));
        // Registering the handler by hand goes straight to the parser's walk and so gives the
        // yardstick for the plain reading.
        reader.SetElementHandler("Option", &XMLOptionReader::GetOption, &reader);
        reader.Process();
    }
    return RecordsText(GetOptionRecordList());
}

} // namespace

// The schema's text is read without the XML parser where the text is plain XML: the same records
// as the parser's walk; any text beyond that (or not well formed) is left to the parser.
TEST(OptionsSchema, PlainReadingGivesTheParsersRecords)
{
    std::string schema;
    ASSERT_TRUE(MVLoadResource("XML", kOptionsSchemaResourceId, schema));
    const struct
    {
        // The second text nests an Option within an OPTION; the inner one gives no record, since a
        // handled element is not descended into. The third hides an Option in a comment, which
        // must not count either.
        std::string text;
        // Whether the plain reading can take the text by itself. Entities, tabs or line breaks in
        // a value, non-ASCII letters, an XML declaration, prefixes and CDATA all make it false, as
        // does text that is not well formed.
        bool plain;
    } cases[] = {
        {schema, true},
        {"<a><Option name=\"x\" type=\"BOOL\" default=\"TRUE\" ValidValues='g_OutputCmdFiles'/>"
         "<option name='y' other=\"1\"></option><b><OPTION name=\"z\"><Option name=\"inner\"/></OPTION></b>"
         "<Options><Option   name = \"w\"\n type=\"UINT\" default=\"OFR_UNIX\" /></Options></a>",
         true},
        {"<!-- c -->\n<a>text > <!-- <Option name=\"no\"/> --><Option name=\"x\" nameWzd=\"\"/></a>\n", true},
        {"<a><Option name=\"a&amp;b\" default=\"&#65;\"/></a>", false},
        {"<a><Option name=\"a\tb\" default=\"c\nd\"/></a>", false},
        {"<a><Option name=\"\xC3\xA9\"/></a>", false},
        {"<?xml version=\"1.0\"?><a><Option name=\"x\"/></a>", false},
        {"<a xmlns:p=\"u\"><p:Option name=\"x\"/></a>", false},
        {"<a><![CDATA[x]]><Option name=\"x\"/></a>", false},
        // not well formed: the parser reads no record
        {"<a><Option name=\"x\"></a>", false},
        {"<a><Option name=\"x\" name=\"y\"/></a>", false},
        {"<a><Option name=\"x\"type=\"BOOL\"/></a>", false},
        {"<a/><b><Option name=\"x\"/></b>", false},
        {"x<a><Option name=\"x\"/></a>", false},
        {"<a>]]><Option name=\"x\"/></a>", false},
        {"<a>&<Option name=\"x\"/></a>", false},
        {"<a><!-- a -- b --><Option name=\"x\"/></a>", false},
        {"<a><Option name=\"x\"/>", false},
        {"<a><Option name=\"x/></a>", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 80));
        const std::string parsed = ParsedRecords(c.text);
        GetOptionRecordList().clear();
        // A result of false does not mean that no records were read: the list must equal the
        // parser's in both cases.
        const bool plain = XMLOptionReader().ReadSchema(c.text);
        EXPECT_EQ(c.plain, plain);
        EXPECT_EQ(parsed, RecordsText(GetOptionRecordList()));
    }
    const std::string records = ParsedRecords(schema);
    // Keeps the comparison above from passing with two empty lists. Each record ends in one line
    // break, so 513 of them mean 513 records.
    EXPECT_EQ(513, std::count(records.begin(), records.end(), '\n'));
    GetOptionRecordList().clear();
}

TEST(OptionsSchema, DefaultConversions)
{
    struct Case
    {
        const char* text;
        int type;
        // For BOOL just the exact TRUE gives 1, so "true" gives 0. For UINT a known constant
        // becomes its number, as MSSQL_2005 becomes 2, and unknown text passes unchanged. Text
        // options are not converted, even when they look like a constant.
        const char* expected;
    } cases[] = {
        {"TRUE", 1, "1"},
        {"true", 1, "0"},
        {"FALSE", 1, "0"},
        {"", 1, "0"},
        {"MSSQL_2005", 2, "2"},
        {"CHDVV_DEFAULT", 2, "2"},
        {"MSSQL_2012", 2, "MSSQL_2012"},
        {"1000", 2, "1000"},
        {"OFR_WINDOWS", 0, "OFR_WINDOWS"},
        {"x", 0, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ParseOptionDefault(c.text, c.type)) << c.text << " " << c.type;
    EXPECT_EQ(2, ParseOptionType("UINT"));
    EXPECT_EQ(1, ParseOptionType("BOOL"));
    // The type names are matched by case too, and whatever is not recognised counts as text.
    EXPECT_EQ(0, ParseOptionType("uint"));
    const OptionValue* table = nullptr;
    // A name without a table gives a count of 0 and leaves the pointer null.
    EXPECT_EQ(0, FindValueTable("g_DataModels", &table));
    EXPECT_EQ(nullptr, table);
}

TEST(OptionsSchema, DefaultsRegisteredPerProduct)
{
    LoadOptionDefaults(1);
    // The records of all products are read each time; the product decides which defaults are
    // registered, not how many records there are.
    EXPECT_EQ(513u, GetOptionRecordList().size());
    struct Case
    {
        const char* name;
        // The text as registered. "<unset>" marks options of other products, such as BATCH_SIZE,
        // while an empty string means that the option is there with an empty default.
        const char* value;
    } oracle[] = {
        {"SQLLOADER", "sqlldr"},
        {"SQLPLUS", "sqlplus"},
        {"REPLACE_RESERVED_WORDS", "1"},
        {"(null)", "1"},
        {"CACHE_OBJECTS_COUNT", "1000000"},
        {"TARGET", "2"},
        {"IMPORT_SYSTEM", "1"},
        {"MIGRATION_SEQUENCE", "0"},
        {"ANSI_QUOTED_IDENTIFIERS", "2"},
        {"CONVERT_SP_RETSTATUS_OUTPARAM", "CHDVV_YES"},
        {"SHELL_LOCATION", "/bin/sh"},
        {"EXPORTQUERYTEXT", "SELECT * FROM "},
        {"DATETIME_FORMAT", "YYYY-MM-DD HH24:MI:SS.FFF"},
        {"OPTIMIZATION_BY_PERFOMANCE", "1"},
        {"DISABLE_TRIGGERS", "1"},
        {"BATCH_SIZE", "<unset>"},
        {"DATA_LOAD_FORMAT", "<unset>"},
        {"TARGET_VERSION", ""},
        {"HOST", ""},
        {"ConstraintsForIdentityInCreateTable", "0"},
        {"DBObjectStatus", "VALID"},
        {"Nullable", "2"},
        {"IdentityStart", "1"},
        {"CHARSET", "1"},
    };
    for (const Case& c : oracle)
        EXPECT_EQ(c.value, DefaultText(c.name)) << c.name;
    // Both variables start with a value other than the expected one, so the checks below pass just
    // when GetOption really writes to them.
    bool dirty = false;
    int convertStatus = 0;
    EXPECT_TRUE(GetOption(static_cast<IMVDBOptionSet*>(GetDefaultOptionSet()), "Dirty", &dirty));
    EXPECT_TRUE(dirty);
    EXPECT_TRUE(
        GetOption(static_cast<IMVDBOptionSet*>(GetDefaultOptionSet()), "ConvertStatus", &convertStatus));
    EXPECT_EQ(-1, convertStatus);

    // A second product's read carries nothing of the first over.
    LoadOptionDefaults(2);
    // Still 513 and not 1026, so loading for another product replaces the records where a bare
    // ReadOptions would add to them.
    EXPECT_EQ(513u, GetOptionRecordList().size());
    // An option that the first product had set must be gone again, not just overwritten where the
    // second has its own value.
    EXPECT_EQ("<unset>", DefaultText("SQLLOADER"));
    EXPECT_EQ("1000", DefaultText("BATCH_SIZE"));
    EXPECT_EQ("MSSQL_2012", DefaultText("TARGET_VERSION"));

    LoadOptionDefaults(7);
    EXPECT_EQ("<unset>", DefaultText("BATCH_SIZE"));
    // Each switch has to remove the options of the product before: HEX appears for PostgreSQL here
    // and is unset again for product 30 below.
    EXPECT_EQ("HEX", DefaultText("DATA_LOAD_FORMAT"));
    LoadOptionDefaults(30);
    EXPECT_EQ("0", DefaultText("COLUMN_STORE_TABLES"));
    EXPECT_EQ("<unset>", DefaultText("DATA_LOAD_FORMAT"));
}

TEST(OptionsSchema, RegisterWithoutRecordsReadsEverySection)
{
    GetOptionRecordList().clear();
    // With an empty list the function reads the schema itself and for no particular product. That
    // is why the Oracle default sqlldr and the PostgreSQL default HEX are both there afterwards,
    // which no single product gives.
    RegisterDefaultOptions();
    EXPECT_EQ(513u, GetOptionRecordList().size());
    EXPECT_EQ("sqlldr", DefaultText("SQLLOADER"));
    EXPECT_EQ("HEX", DefaultText("DATA_LOAD_FORMAT"));
    GetOptionRecordList().clear();
}

TEST(OptionsSchema, ProductSectionsApplyToTheirProductOnly)
{
    // Sections that belong to one product, with its type number. HPNonStop stands in two spellings
    // because the lookup is by exact text.
    const std::map<std::string, int> products = {{"ORACLE", 1},
                                                 {"DB2", 0},
                                                 {"SAPHANA", 30},
                                                 {"HIRDB", 10},
                                                 {"JAVA", 42},
                                                 {"JPL", 71},
                                                 {"MSSQL", 2},
                                                 {"INFORMIX", 6},
                                                 {"TERADATA", 27},
                                                 {"SYBASE", 3},
                                                 {"CACHE", 31},
                                                 {"PERVASIVE", 5},
                                                 {"MYSQL", 4},
                                                 {"INGRES", 35},
                                                 {"POSTGRE", 7},
                                                 {"VPOSTGRES", 32},
                                                 {"NETEZZA", 23},
                                                 {"GREENPLUM", 9},
                                                 {"ENTERPRISEDB", 8},
                                                 {"ANTS", 13},
                                                 {"SOLID", 14},
                                                 {"NEOVIEW", 19},
                                                 {"HPNONSTOP", 24},
                                                 {"HPNonStop", 24},
                                                 {"VERTICAANALYTICDATABASE", 25},
                                                 {"CS", 17}};
    // A sample of products. 24 is reached by two sections, and 36 is in no row of the map, so for
    // it every product section must be marked as not applying.
    for (const int dbmsType : {0, 1, 4, 7, 24, 36})
    {
        GetOptionRecordList().clear();
        {
            XMLOptionReader reader;
            // Given a product, the reader keeps the records of other products and marks them
            // through Applies, so the loop below sees both kinds.
            reader.ReadOptions(dbmsType);
        }
        for (const OptionRecord& r : GetOptionRecordList())
        {
            SCOPED_TRACE(testing::Message() << dbmsType << " " << r.IniSection << " " << r.KeyName);
            const auto product = products.find(r.IniSection);
            // Tested before the map, as ODBC is not in it and would otherwise fall to the last
            // branch, which expects sections shared by all products to apply.
            if (r.IniSection == "ODBC")
                EXPECT_FALSE(r.Applies);
            else if (product != products.end())
                EXPECT_EQ(product->second == dbmsType, r.Applies);
            else
                EXPECT_TRUE(r.Applies);
        }
    }
    GetOptionRecordList().clear();
}
