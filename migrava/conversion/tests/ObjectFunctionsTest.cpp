// The driver's small object, name and kind functions.
#include "ObjectFunctions.h"

#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"

namespace
{

// Builds a version record with just the product number and major version set. The default major of
// -1 stands for a version that was not given.
DB_VERSION_INFO Product(int id, int major = -1)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = id;
    version.primary.MajorVersion = major;
    return version;
}

} // namespace

TEST(ObjectFunctions, ProjectFileDocumentLosesEveryDeclaration)
{
    // XML allows a declaration only at the very start of a document, so both inputs must lose
    // theirs before they are placed inside ROOT.
    EXPECT_EQ(BuildProjectFileXml("<?xml version=\"1.0\" ?><Project a=\"1\"/>",
                                  "<?xml version=\"1.0\" ?><DatabaseInfo/>"),
              "<ROOT><ProjectFile><Project a=\"1\"/></ProjectFile><DatabaseInfo/></ROOT>");
    // Empty inputs still produce the ProjectFile element, while the second document leaves nothing
    // behind.
    EXPECT_EQ(BuildProjectFileXml("", ""), "<ROOT><ProjectFile></ProjectFile></ROOT>");
}

TEST(ObjectFunctions, ChildListIsDepthFirstAndSkipsUnknownChildrenButNotTheirDescendants)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo(Product(7)));
    // Creates an object in the database, whose ids link parents to children. The XMLName option
    // carries the kind that the walk goes by; the creation number is 28 for all of them.
    auto make = [&](const char* xmlName, const char* name)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        EXPECT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
        const std::string kind = xmlName;
        ::SetOption<std::string>(object.Get(), "XMLName", &kind);
        object->set_Name(name);
        return object;
    };
    // Reads the object's id, or 0 if the option is not there.
    auto id = [](IMVDBObjectInfo* object)
    {
        int value = 0;
        ::GetOption<int>(object, "ObjectID", &value);
        return value;
    };
    auto root = make("Table", "root");
    auto unknown = make("Unknown", "hidden");
    auto index = make("Index", "ix");
    auto drop = make("DropTable", "drop");
    auto data = make("TableData", "data");
    auto underUnknown = make("Trigger", "trg");
    auto dropIndex = make("DropIndex", "dropix");
    // Children are linked by id, not by pointer, and the order of these calls is the order in
    // which the walk visits them.
    root->AddChildObject(id(index.Get()));
    root->AddChildObject(id(unknown.Get()));
    root->AddChildObject(id(data.Get()));
    index->AddChildObject(id(drop.Get()));
    unknown->AddChildObject(id(underUnknown.Get()));
    underUnknown->AddChildObject(id(dropIndex.Get()));
    // A loop back to the root and an id nothing holds end the walk without repeats.
    dropIndex->AddChildObject(id(root.Get()));
    dropIndex->AddChildObject(99999);

    std::vector<std::string> names;
    for (const auto& child : MVDBGetChildObjectsList(root.Get()))
        names.push_back(GetObjectNameText(child.Get()));
    // The walk takes ix and its child drop, passes over hidden but keeps trg and dropix below it,
    // then returns to data. The starting object is not listed up front; root appears here because
    // dropix names it as a child, and it is not descended into again. The id 99999 adds nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"ix", "drop", "trg", "dropix", "root", "data"}));
    EXPECT_TRUE(MVDBGetChildObjectsList(data.Get()).empty());
    EXPECT_TRUE(MVDBGetChildObjectsList(nullptr).empty());
}

TEST(ObjectFunctions, KindSupportFollowsTheProduct)
{
    // For kind 3 on product 2 the major version matters: 9 is supported, 8 is not, and -1 is
    // accepted as well. The other rows leave the version at -1 or vary the product.
    struct Case
    {
        int kind, dbms, major;
        bool supported;
    };
    const Case cases[] = {
        {3, 2, 9, true},   {3, 2, 8, false},   {3, 2, -1, true},   {3, 1, -1, true},   {3, 7, -1, false},
        {5, 7, -1, true},  {5, 2, 11, true},   {5, 3, -1, false},  {5, 12, -1, false}, {10, 2, -1, true},
        {11, 2, -1, true}, {10, 3, -1, false}, {11, 7, -1, false}, {0, 12, -1, true},  {6, 36, -1, true},
    };
    for (const Case& c : cases)
    {
        IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo(Product(c.dbms, c.major)));
        EXPECT_EQ(IsObjectKindSupported(c.kind, database.Get()), c.supported)
            << c.kind << " on " << c.dbms << " " << c.major;
    }
    // Without a database the product is undefined.
    EXPECT_FALSE(IsObjectKindSupported(3, nullptr));
    EXPECT_FALSE(IsObjectKindSupported(5, nullptr));
    // Kind 0 needs no particular product, so it is supported even without a database.
    EXPECT_TRUE(IsObjectKindSupported(0, nullptr));
}

TEST(ObjectFunctions, DisplayNamesAndRegexEscapes)
{
    EXPECT_EQ(GetObjectTypeDisplayName(6), "stored procedure");
    EXPECT_EQ(GetObjectTypeDisplayName(27), "table data");
    EXPECT_EQ(GetObjectTypeDisplayName(33), "schema");
    // A number without a kind gives an empty text, not an error.
    EXPECT_EQ(GetObjectTypeDisplayName(-1), "");

    EXPECT_EQ(EscapeRegexChars("a.b*"), "a\\.b\\*");
    // The closing ] and } and the backslash pass through unchanged; the next check holds the
    // characters that do get a backslash.
    EXPECT_EQ(EscapeRegexChars("a]b}c\\d"), "a]b}c\\d");
    EXPECT_EQ(EscapeRegexChars("*+?{^.$|()["), "\\*\\+\\?\\{\\^\\.\\$\\|\\(\\)\\[");
}

TEST(ObjectFunctions, StatementDelimiterPerProduct)
{
    // These products get an empty delimiter, so callers must be ready for a text of length zero.
    for (const int id : {0, 5, 10, 30})
        EXPECT_EQ(GetStatementDelimiter(Product(id)), "") << id;
    for (const int id : {1, 2, 4, 7, 36})
        EXPECT_EQ(GetStatementDelimiter(Product(id)), ";") << id;
}

TEST(ObjectFunctions, TargetOwnerQualifiedNames)
{
    // The owner sa, in either case, becomes dbo on products 2 and 3 but SA on product 1, where
    // owners are put in upper case. Product 7 gets no schema. A dotted name such as hr.emp
    // overrides the owner and keeps its case. The last row shows that upper-casing also works on a
    // two-byte UTF-8 letter.
    struct Case
    {
        const char* owner;
        const char* name;
        int target;
        const char* schema;
        const char* object;
    };
    const Case cases[] = {
        {"SA", "orders", 2, "dbo", "orders"},          {"sa", "orders", 3, "dbo", "orders"},
        {"scott", "emp", 1, "SCOTT", "emp"},           {"scott", "emp", 7, "", "emp"},
        {"sa", "orders", 1, "SA", "orders"},           {"", "emp", 1, "", "emp"},
        {"scott", "hr.emp", 1, "hr", "emp"},           {"joe", "x", 2, "joe", "x"},
        {"\xc3\xa9mile", "t", 0, "\xc3\x89MILE", "t"},
    };
    for (const Case& c : cases)
    {
        // Both results start with a wrong value, so the rows that expect an empty schema prove
        // that it was written and not just left alone.
        std::string schema = "stale", name = "stale";
        GetTargetOwnerQualifiedName(c.owner, c.name, schema, name, Product(c.target));
        EXPECT_EQ(schema, c.schema) << c.owner << " " << c.name << " " << c.target;
        EXPECT_EQ(name, c.object) << c.owner << " " << c.name << " " << c.target;
    }
}

TEST(ObjectFunctions, OptionNamesAndSectionsByNumber)
{
    EXPECT_EQ(GetOptionName(0), "RUN_IMPORT_REMOTLY");
    EXPECT_EQ(GetOptionIniSection(0), "_WZD_COMMON");
    EXPECT_EQ(GetOptionName(1), "AUTOSTART_IMPORT");
    EXPECT_EQ(GetOptionIniSection(1), "_WZD_COMMON");
    EXPECT_EQ(GetOptionName(2), "IMPORT_SYSTEM");
    EXPECT_EQ(GetOptionIniSection(2), "COMMON");
    EXPECT_EQ(GetOptionName(3), "USE_ODBC_FUNCTIONS");
    EXPECT_EQ(GetOptionIniSection(3), "COMMON");
    // Numbers that have no option, whether too high or negative, yield an empty text from both
    // functions.
    EXPECT_EQ(GetOptionName(513), "");
    EXPECT_EQ(GetOptionIniSection(-1), "");
}
