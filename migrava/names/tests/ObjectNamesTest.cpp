// Target names of objects, quoted paths and the output-file parameters.
#include "ObjectNames.h"
#include "ObjectTexts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"

// Checks how object names turn into SQL names, output file names and comment text by comparing
// whole results for small cases. Objects come from an unconnected CMVDBDatabaseInfo through
// create_new_object, and the parameters set on them are what the naming code reads back. In the
// tests of MakeObjectFileName the run is filled with lambdas in place of the converter and the
// driver, so a result shows what the naming itself adds. Those tests change the run or the object
// between expectations, so the order of their statements matters.
TEST(ObjectNames, FullNameJoinsNormalisedPartsAndOmitsAnEmptySchema)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = 7;
    version.primary.MajorVersion = 15;
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo(version));
    struct Case
    {
        int kind;
        const char* schema;
        const char* name;
        const char* full;
    };
    // Schema and name are quoted separately and the dot stays outside the quotes: "hr" with "Order
    // Items" gives hr."Order Items". An empty schema takes its dot away too.
    const Case cases[] = {
        {0, "", "orders", "orders"},
        {0, "hr", "orders", "hr.orders"},
        {0, "hr", "Order Items", "hr.\"Order Items\""},
        {6, "my schema", "p", "\"my schema\".p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizedObjectFullName(database.Get(), c.kind, c.schema, c.name), c.full) << c.name;
    // Without a database nothing is normalised.
    EXPECT_EQ(NormalizedObjectFullName(nullptr, 0, "a b", "c"), "a b.c");
}

TEST(ObjectNames, EncloseObjectQuotesPathsWithAnInnerBlank)
{
    // The quotes go round the finished path, extension included. An empty name makes the first
    // argument the whole path, so "out/my orders" just gains ".ldi". The last case has a leading
    // blank, which does not count as an inner one.
    EXPECT_EQ(EncloseObject("out/", "orders", "sql"), "out/orders.sql");
    EXPECT_EQ(EncloseObject("my out/", "orders", "log"), "\"my out/orders.log\"");
    EXPECT_EQ(EncloseObject("out/my orders", "", "ldi"), "\"out/my orders.ldi\"");
    EXPECT_EQ(EncloseObject(" out/", "orders", "sql"), " out/orders.sql");
}

TEST(ObjectNames, FileParametersReadAndWrite)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    IMVDBPtr<IMVDBObjectInfo> object;
    ASSERT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
    // Starts with a text neither parameter holds, so the comparison below proves that the getter
    // wrote the value.
    std::string value = "stale";
    EXPECT_EQ(SetDDLFileParam(object.Get(), "dir/orders.sql"), 0);
    EXPECT_EQ(SetDDLFileOriginalParam(object.Get(), "orders.sql"), 0);
    EXPECT_TRUE(GetDDLFileParam(object.Get(), value));
    EXPECT_EQ(value, "dir/orders.sql");
    EXPECT_TRUE(GetDDLFileOriginalParam(object.Get(), value));
    EXPECT_EQ(value, "orders.sql");
    // With a null object the setter returns -1, while the getter returns false and also empties
    // value, which held "orders.sql" until then. A caller that ignores the result therefore does
    // not go on with an earlier object's file.
    EXPECT_EQ(SetDDLFileParam(nullptr, "x"), -1);
    EXPECT_FALSE(GetDDLFileParam(nullptr, value));
    EXPECT_EQ(value, "");
}

TEST(ObjectNames, OutputFileNamesPerKindAndProducts)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    // A fresh object per case keeps parameters of one case out of the next. EXPECT is needed here
    // because a failing ASSERT returns without a value, which a lambda returning a pointer cannot
    // do.
    auto make = [&]()
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        EXPECT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
        return object;
    };
    // Records each request for a translated name as "name/kind", so the test can tell whether the
    // translation was asked for and with which kind.
    std::vector<std::string> translated;
    ObjectFileNameRun run;
    run.sourceId = 1;
    run.targetId = 7;
    run.translatedObjectName = [&](const std::string& name, int kind)
    {
        translated.push_back(name + "/" + std::to_string(kind));
        return name;
    };
    run.translateScript = [](const std::string& text) { return text; };
    // The "!" makes keepCase visible in the result: a name that ends in it was normalised with its
    // case kept.
    run.normalizeFileName = [](const std::string& name, bool keepCase)
    { return name + (keepCase ? "!" : ""); };

    // A script keeps its DDLFile; without one it is named like a package between products and
    // loses its last extension within one product.
    IMVDBPtr<IMVDBObjectInfo> script = make();
    SetDDLFileParam(script.Get(), "sub/Report.SQL");
    // The stored DDLFile is returned with its folder and case untouched; schema and name play no
    // part.
    EXPECT_EQ(MakeObjectFileName(run, "HR", "x", 13, script.Get()), "sub/Report.SQL");
    IMVDBPtr<IMVDBObjectInfo> bare = make();
    EXPECT_EQ(MakeObjectFileName(run, "HR", "Pkg", 13, bare.Get()), "hr_pkg");
    // The script of kind 13 was translated as kind 9 under its full name, and "HR.Pkg" then became
    // "hr_pkg".
    EXPECT_EQ(translated.back(), "HR.Pkg/9");
    run.targetId = 1;
    EXPECT_EQ(MakeObjectFileName(run, "", "report.sql", 13, bare.Get()), "report");
    // The last extension is taken from the joined name: "hr.name" loses ".name" and leaves the
    // schema.
    EXPECT_EQ(MakeObjectFileName(run, "hr", "name", 13, bare.Get()), "hr");

    // Oracle to Java (not MAP) upper-cases the first character after normalising.
    run.targetId = 42;
    IMVDBPtr<IMVDBObjectInfo> table = make();
    EXPECT_EQ(MakeObjectFileName(run, "HR", "Orders", 0, table.Get()), "Hr_orders");
    const std::string map = "map";
    ::SetParam(table.Get(), "CONNECTION", &map);
    // The object's CONNECTION parameter alone switches the upper-casing off; the run is the same
    // as in the case before.
    EXPECT_EQ(MakeObjectFileName(run, "HR", "Orders", 0, table.Get()), "hr_orders");
    // Oracle to HP NonStop converted to Java keeps the case.
    run.targetId = 24;
    const std::string one = "1";
    ::SetParam(table.Get(), "CONVERTED_TO_JAVA", &one);
    EXPECT_EQ(MakeObjectFileName(run, "HR", "Orders", 0, table.Get()), "HR_Orders!");

    // Objects cut out of a package, and Interbase procedures for DB2, skip the translation.
    translated.clear();
    IMVDBPtr<IMVDBObjectInfo> fromPackage = make();
    ::SetParam(fromPackage.Get(), "CREATED_FROM_PACKAGE", &one);
    run.sourceId = 7;
    run.targetId = 1;
    EXPECT_EQ(MakeObjectFileName(run, "", "P", 6, fromPackage.Get()), "p");
    run.sourceId = 29;
    run.targetId = 0;
    EXPECT_EQ(MakeObjectFileName(run, "S", "P", 6, table.Get()), "s_p");
    EXPECT_TRUE(translated.empty());
    // The same object and source with target 1 instead of 0 is translated again, which shows that
    // the exception depends on the target as well as the source.
    run.targetId = 1;
    EXPECT_EQ(MakeObjectFileName(run, "S", "P", 6, table.Get()), "s_p");
    EXPECT_EQ(translated, (std::vector<std::string>{"S.P/6"}));
}

TEST(ObjectNames, AFileNumberedPerObjectLeavesOffTheConvertersNumber)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    IMVDBPtr<IMVDBObjectInfo> object;
    ASSERT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
    // The text translateScript hands back. The lambda holds it by reference, so a case sets its
    // converter output by assigning here.
    std::string target;
    ObjectFileNameRun run;
    run.sourceId = 30;
    run.targetId = 5;
    run.translatedObjectName = [](const std::string& name, int) { return name; };
    run.translateScript = [&](const std::string&) { return target; };
    run.normalizeFileName = [](std::string name, bool)
    {
        // Removes the quoting characters, so the expected names show what is left of the
        // converter's name.
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '`' || c == '"'; }),
                   name.end());
        return name;
    };
    // The converter's numbering goes; a name it changed otherwise stays.
    const std::vector<std::pair<std::string, std::string>> cases = {{"`touch_row2`", "touch_row"},
                                                                    {"s.\"Touch_Row12\"", "s_touch_row"},
                                                                    {"`touch_rows`", "touch_rows"},
                                                                    {"`touch_row2x`", "touch_row2x"},
                                                                    {"`audit`", "audit"}};
    for (const auto& c : cases)
    {
        target = c.first;
        run.numbersEachObject = true;
        // The digits go only when the rest is the object's own name, compared without case:
        // "Touch_Row12" minus "12" is touch_row. In "touch_row2x" the digit is not at the end, and
        // "touch_rows" has none, so both stay.
        EXPECT_EQ(MakeObjectFileName(run, "s", "touch_row", 8, object.Get()), c.second) << c.first;
    }
    // Without numbering per object the converter's name is the file's.
    target = "`touch_row2`";
    run.numbersEachObject = false;
    EXPECT_EQ(MakeObjectFileName(run, "s", "touch_row", 8, object.Get()), "touch_row2");
}

TEST(CommentSafeText, NoNameEndsTheCommentLineItIsShownIn)
{
    struct Case
    {
        std::string name;
        bool block;
        std::string shown;
    } cases[] = {
        {"inj\nCREATE TABLE x (i int);\n--", false, "inj\\nCREATE TABLE x (i int);\\n--"},
        {"cr\rname", false, "cr\\rname"},
        {std::string("a\tb\x01\x1f\x7f", 6), false, "a\\tb\\x01\\x1F\\x7F"},
        {"x */ DROP TABLE t; /*", true, "x * / DROP TABLE t; /*"},
        {"x */ y", false, "x */ y"},
        {"plain \xC3\xA9 name", false, "plain \xC3\xA9 name"},
    };
    // Line breaks and tabs become their two-character escapes and other control bytes become "\x"
    // with two upper-case hex digits. Bytes of a UTF-8 letter pass through unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, CommentSafeText(c.name, c.block)) << c.name;
}
