// The extraction and conversion walk over selected objects.
#include "ObjectWalk.h"

#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "ObjectNames.h"
#include "ObjectOutput.h"
#include "ObjectTexts.h"

namespace
{

// One record for each call of the write hook. The script is copied at that moment, because a
// single object can be written twice with different text, as header and as source.
struct Written
{
    std::string file, schema, name, extension, script;
};

// Runs ExtractObjectList with every outside service replaced by a small function, so the walk's
// own decisions can be seen. The convert hook stores its result in "TargetScript", and the write
// hook later reads it from there. Printed text, writes and conversions collect in the fixture's
// fields, and the walk marks what it has done on the objects themselves. Several tests therefore
// walk twice and must clear what they do not want to carry over.
class ObjectWalkTest : public ::testing::Test
{
protected:
    // The hooks point back to this fixture and to outputs, so run must not be used after the
    // fixture is gone. A test may replace single hooks before it calls Walk.
    ObjectWalkTest()
    {
        run.targetId = 7;
        run.outputs = &outputs;
        run.print = [this](const std::string& text) { printed += text; };
        run.console = [this](const std::string& text) { consoleText += text; };
        run.sourceText = [](IMVDBObjectInfo* object)
        {
            std::string text;
            ::GetParam<IMVDBObjectInfo, std::string>(object, "Source", &text);
            return text;
        };
        run.fullName = [](IMVDBObjectInfo* object, int)
        { return GetObjectSchemaText(object) + "." + GetObjectNameText(object); };
        run.fileName = [](IMVDBObjectInfo* object, int) { return GetObjectNameText(object); };
        run.prepareTranslator = [](IMVDBObjectInfo*, int, const std::string&) { return true; };
        run.convert = [this](IMVDBObjectInfo* object)
        {
            std::string source;
            ::GetParam<IMVDBObjectInfo, std::string>(object, "Source", &source);
            // An empty converted echoes the source with a prefix, which lets a test see which
            // source was used. Setting it gives every object the same script.
            const std::string script = converted.empty() ? "converted " + source : converted;
            ::SetParam<IMVDBObjectInfo, std::string>(object, "TargetScript", &script);
            ++conversions;
            return 0;
        };
        run.write = [this](IMVDBObjectInfo* object, const std::string& file, const std::string& schema,
                           const std::string& name, const std::string& extension)
        {
            std::string script;
            ::GetParam<IMVDBObjectInfo, std::string>(object, "TargetScript", &script);
            written.push_back({file, schema, name, extension, script});
            return 0;
        };
        // Each reading moves the clock on by 1200 milliseconds, so a measured time depends only on
        // the number of readings and not on the speed of the machine.
        run.now = [this]() { return clock += 1200; };
    }
    // marked: whether the object carries a "Dirty" value at all (one just read from a source has none)
    IMVDBObjectInfo* Add(const std::string& kind, const std::string& name, const std::string& source,
                         bool dirty = true, bool marked = true)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        EXPECT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
        ::SetParam(object.Get(), "XMLName", &kind);
        ::SetParam(object.Get(), "Source", &source);
        // Leaving the value out is a case of its own, not the same as false: an object without it
        // must be converted.
        if (marked)
            ::SetParam(object.Get(), "Dirty", &dirty);
        object->set_Schema("hr");
        object->set_Name(name.c_str());
        list.push_back(object);
        return object.Get();
    }
    // The start value is none of the statuses that the tests expect, so a read that leaves it
    // alone is noticed.
    static int IntParam(IMVDBObjectInfo* object, const char* name)
    {
        int value = -99;
        ::GetParam<IMVDBObjectInfo, int>(object, name, &value);
        return value;
    }
    int Walk() { return ExtractObjectList(run, list); }

    IMVDBPtr<CMVDBDatabaseInfo> database{new CMVDBDatabaseInfo()};
    MVDBObjectInfoList list;
    OutputObjectSet outputs;
    ObjectWalkRun run;
    std::string printed, consoleText, converted;
    std::vector<Written> written;
    // Counts over all walks of a test and is never set back, so later checks expect the running
    // total.
    int conversions = 0;
    long long clock = 0;
};

} // namespace

TEST_F(ObjectWalkTest, DirtyObjectsAreConvertedWrittenAndCountedCleanOnesOnlyCounted)
{
    Add("View", "v1", "select 1\nfrom t");
    Add("Function", "f1", "f");
    Add("View", "clean", "x", false);
    IMVDBObjectInfo* last = Add("View", "v2", "select 2");
    // A fixed target name takes the place of the one from the fullName hook and must reach the
    // write hook.
    const std::string fixedName = "V2_TARGET";
    ::SetParam(last, "TargetObjectName", &fixedName);
    EXPECT_EQ(Walk(), 0);

    // The source has 8 + 1 + 6 = 15 bytes and two lines. A position of 0 means that nothing is
    // printed before this text. The total of 4 includes the clean view.
    EXPECT_EQ(
        printed.find(
            "\nExtracting View(hr.v1, 15 bytes)...Ok\nConverting view (hr.v1)...Ok (2 lines, 1 sec), 1 of 4"),
        0u)
        << printed;
    EXPECT_NE(printed.find("Converting function (hr.f1)...Ok (1 lines, 1 sec), 2 of 4"), std::string::npos);
    // The clean view is number 3 and prints nothing, but it still moves the counter, so the last
    // view is 4 of 4.
    EXPECT_NE(printed.find("Ok (1 lines, 1 sec), 4 of 4"), std::string::npos);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].script, "converted select 1\nfrom t");
    EXPECT_EQ(written[2].name, "V2_TARGET");
    EXPECT_EQ(outputs.Size(), 3u);
    EXPECT_EQ(IntParam(list[0].Get(), "ConvertStatus"), 0);
    EXPECT_EQ(IntParam(list[0].Get(), "RowsCount"), 2);
    // The clock gives multiples of 1200, so 1700 is one step and 500 more; it is still printed as
    // 1 second.
    EXPECT_EQ(IntParam(list[0].Get(), "ConvertTime"), 1700);
    bool dirty = true;
    ::GetParam(list[0].Get(), "Dirty", &dirty);
    // The walk clears the mark itself, which is what makes the second walk below do nothing.
    EXPECT_FALSE(dirty);

    // A second walk finds nothing dirty: nothing printed, converted or written.
    printed.clear();
    Walk();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(conversions, 3);
}

TEST_F(ObjectWalkTest, ObjectsWithoutDirtyAreConvertedAndAFailedWriteFailsTheObject)
{
    // As the source lists deliver them: no "Dirty" value at all.
    IMVDBPtr<IMVDBObjectInfo> view;
    // Built by hand with the least a source delivers: no mark and no schema either.
    ASSERT_EQ(database->create_new_object(view.GetAddressOf(), 28), 0);
    const std::string kind = "View";
    const std::string source = "select 1";
    ::SetParam(view.Get(), "XMLName", &kind);
    ::SetParam(view.Get(), "Source", &source);
    view->set_Name("v");
    list.push_back(view);
    Add("Function", "unwritable", "f");
    run.write = [this](IMVDBObjectInfo* object, const std::string& file, const std::string&,
                       const std::string&, const std::string&)
    {
        written.push_back({file, "", "", "", ""});
        return GetObjectNameText(object) == "unwritable" ? -1 : 0;
    };
    // A failed write does not end the walk or change its return value; it is seen only in the
    // status of the object.
    EXPECT_EQ(Walk(), 0);
    EXPECT_EQ(conversions, 2);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(IntParam(list[0].Get(), "ConvertStatus"), 0);
    EXPECT_EQ(IntParam(list[1].Get(), "ConvertStatus"), -1);
    // The word Ok may be printed only after the write has succeeded, not right after the
    // conversion.
    EXPECT_EQ(printed.find("unwritable)...Ok"), std::string::npos) << printed;
}

TEST_F(ObjectWalkTest, ObjectsReadFromTheSourceWithoutAMarkAreConverted)
{
    Add("View", "v_read", "select 1", true, false);
    Add("Trigger", "t_read", "t", true, false);
    EXPECT_EQ(Walk(), 0);
    EXPECT_EQ(conversions, 2) << printed;
    EXPECT_EQ(written.size(), 2u);
}

TEST_F(ObjectWalkTest, EmptyOrEncryptedBodiesFailAndUnsupportedKindsEndTheWalk)
{
    IMVDBObjectInfo* empty = Add("View", "empty", "");
    // This trigger does have a source text, so the flag alone must make it fail.
    IMVDBObjectInfo* encrypted = Add("Trigger", "enc", "x");
    const bool yes = true;
    ::SetParam(encrypted, "BodyEncrypted", &yes);
    Add("Sequence", "s", "create sequence s");
    Add("View", "after", "v");
    // Kind 5 is the sequence, the third object. The walk stops there without an error code, and
    // the view behind it is never converted.
    run.kindSupported = [](int kind) { return kind != 5; };
    EXPECT_EQ(Walk(), 0);
    EXPECT_NE(printed.find("Failed\nERROR: view body is not available (empty)."), std::string::npos);
    EXPECT_NE(printed.find("Failed\nERROR: trigger body is not available (encrypted)."), std::string::npos);
    // The summary counts them as failed.
    EXPECT_EQ(IntParam(empty, "ConvertStatus"), -1);
    EXPECT_EQ(IntParam(encrypted, "ConvertStatus"), -1);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(outputs.Size(), 0u);
    EXPECT_EQ(conversions, 0);
}

TEST_F(ObjectWalkTest, ScriptFilesKeepTheirFirstFileAndAreConvertedAgain)
{
    // The part after the last underscore of the name becomes the extension: load_sql with the file
    // sub/load is shown as sub/load.sql.
    IMVDBObjectInfo* script = Add("Script", "load_sql", "select 1");
    SetDDLFileParam(script, "sub/load");
    Walk();
    // The first file name is kept in a second parameter, from which later walks start again.
    std::string original;
    GetDDLFileOriginalParam(script, original);
    EXPECT_EQ(original, "sub/load");
    EXPECT_NE(printed.find("\nConverting file (sub/load.sql)..."), std::string::npos) << printed;
    EXPECT_NE(consoleText.find("Processing (1 lines, 1 of 1)"), std::string::npos);

    // Puts a full path with an extension in place of the name. The next walk must go back to
    // sub/load; building on this path would add the extension a second time.
    SetDDLFileParam(script, "/full/out/sub/load.sql");
    const bool dirty = true;
    ::SetParam(script, "Dirty", &dirty);
    printed.clear();
    Walk();
    std::string file;
    GetDDLFileParam(script, file);
    EXPECT_EQ(file, "sub/load");
    EXPECT_EQ(conversions, 2);
    EXPECT_NE(printed.find("Converting file (sub/load.sql)"), std::string::npos);

    // A name in MySQL's or SQL Server's delimiters gives the same extension, no delimiter kept.
    const auto plainName = run.fullName;
    // If the closing delimiter stayed, the extension would be "sql" plus that character and the
    // printed file name would be wrong.
    for (const char* quoted : {"`load_sql`", "[load_sql]"})
    {
        run.fullName = [quoted](IMVDBObjectInfo*, int) { return std::string(quoted); };
        ::SetParam(script, "Dirty", &dirty);
        printed.clear();
        Walk();
        EXPECT_NE(printed.find("Converting file (sub/load.sql)..."), std::string::npos) << printed;
    }
    run.fullName = plainName;

    // Five characters after the last underscore give no extension.
    IMVDBObjectInfo* other = Add("Script", "x_order", "y");
    // Leaves the new script alone in the list, so the printed text can come only from it. The dot
    // after x_order in the expected text has nothing behind it, as the extension is empty.
    list.erase(list.begin());
    printed.clear();
    Walk();
    EXPECT_NE(printed.find("Extracting Script(hr.x_order., 1 bytes)"), std::string::npos) << printed;
    (void)other;
}

TEST_F(ObjectWalkTest, CppProceduresAreSplitIntoHeaderAndSource)
{
    Add("StoredProcedure", "p", "create procedure p");
    run.targetId = 43;
    // The separator itself is dropped. The header ends with the line end before it, and the source
    // starts with the line end after it, as the expected scripts show. The class name Orders
    // becomes the file name of both parts.
    converted = "class Orders {\n};\n/***MIGRAVA_separator***/\nvoid Orders::Run() {}\n";
    Walk();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].file, "Orders");
    EXPECT_EQ(written[0].extension, "h");
    EXPECT_EQ(written[0].script, "class Orders {\n};\n");
    EXPECT_EQ(written[1].extension, "cpp");
    EXPECT_EQ(written[1].script, "\nvoid Orders::Run() {}\n");

    // Without a separator nothing is written and the object is not reported Ok after converting.
    written.clear();
    printed.clear();
    const bool dirty = true;
    ::SetParam(list[0].Get(), "Dirty", &dirty);
    converted = "struct X {};";
    Walk();
    EXPECT_TRUE(written.empty());
    // The text "sec)" occurs only in the Ok message after a conversion, so its absence shows that
    // this message was held back.
    EXPECT_EQ(printed.find("sec)"), std::string::npos);

    // A header without a class keeps the object's file name.
    written.clear();
    ::SetParam(list[0].Get(), "Dirty", &dirty);
    converted = "int f();\n/***MIGRAVA_separator***/\nint f() { return 0; }\n";
    Walk();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].file, "p");

    // When there is no separator, both output strings must keep their old content, not be emptied.
    std::string header = "h", body = "b";
    EXPECT_FALSE(CutUpCPPObjectText("none", header, body));
    EXPECT_EQ(header + body, "hb");
}

TEST_F(ObjectWalkTest, RulesSybaseTypesAndLinesOfCodeMode)
{
    IMVDBObjectInfo* rule = Add("Rule", "r", "create rule r as @v > 0");
    // The rule names its table in these attributes, and the sqlTableName hook joins them to
    // dbo.orders. The message uses this name and not that of the rule itself.
    rule->SetAttribute("schema", "dbo");
    rule->SetAttribute("object", "orders");
    Add("Rule", "clean", "x", false);
    run.sqlTableName = [](const std::string& schema, const std::string& object)
    { return schema + "." + object; };
    Walk();
    EXPECT_NE(printed.find("\nConverting Rule (dbo.orders)...Ok"), std::string::npos) << printed;
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].schema, "dbo");
    // A rule passes on the schema of its table but no file name.
    EXPECT_EQ(written[0].file, "");
    // For a rule the plain difference of two clock readings is stored, without the extra 500 seen
    // for a view.
    EXPECT_EQ(IntParam(rule, "ConvertTime"), 1200);
    EXPECT_EQ(outputs.Size(), 1u);

    list.clear();
    written.clear();
    run.targetId = 1;
    run.sourceId = 3;
    // This call is turned into a CREATE TYPE statement by the walk itself: ssn becomes the name,
    // and the quoted type is used without its quotes.
    IMVDBObjectInfo* type = Add("UserDefinedType", "t", "execute sp_addtype ssn, \"varchar(11)\"");
    // Not an sp_addtype call, so its script stays as it was. Had the convert hook run, the script
    // would begin with "converted".
    IMVDBObjectInfo* other = Add("UserDefinedType", "u", "exec something else");
    const std::string kept = "kept";
    ::SetParam(other, "TargetScript", &kept);
    const bool dirty = true;
    ::SetParam(other, "Dirty", &dirty);
    Walk();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].script, "CREATE TYPE ssn AS OBJECT (textdoc_typ  varchar(11));");
    EXPECT_EQ(written[1].script, "kept");
    // The total covers both walks so far and must still be 1 after the next one.
    EXPECT_EQ(conversions, 1);
    (void)type;

    // Lines of code only: nothing converted, the existing script still written.
    list.clear();
    written.clear();
    // In this mode the object still ends with status 0 although the convert hook was not called.
    run.statisticsMode = 4;
    IMVDBObjectInfo* view = Add("View", "v", "select 1");
    ::SetParam(view, "TargetScript", &kept);
    Walk();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].script, "kept");
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(IntParam(view, "ConvertStatus"), 0);
}

TEST_F(ObjectWalkTest, SameObjectIdEntersTheOutputsOnce)
{
    IMVDBObjectInfo* view = Add("View", "v", "select 1");
    // The list now holds one object twice. The second visit must neither add to the outputs nor
    // write again.
    list.push_back(list[0]);
    // Throws an int, which a handler for std::exception would not catch. The walk must survive it
    // and still write the object.
    run.preConvert = []() { throw 1; };
    Walk();
    EXPECT_EQ(outputs.Size(), 1u);
    EXPECT_EQ(written.size(), 1u);
    (void)view;
}
