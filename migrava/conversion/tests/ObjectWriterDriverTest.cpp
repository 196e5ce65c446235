// The driver's object writer: files, header lines, groups, refused paths and import scripts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "MigravaTestSupport.h"
#include "ObjectNames.h"
#include "ObjectTexts.h"
#include "ObjectWriter.h"

namespace
{

// Takes the place of a real script frame. No file is made: each request is kept as one string of
// shell, base name and kind number, so a test can check which script the driver asked for, and
// that it asked for none.
class RecordingFrame : public ObjectScriptFrame
{
public:
    // The text ends its own line because the object's body follows it directly in the written
    // file.
    std::string GetHeaderCommandsForSQLfiles() override { return "\\set ON_ERROR_STOP 1\n"; }
    int CreateCmdFileForDatabaseObject(const std::string& base, int kind) override
    {
        calls.push_back("cmd " + base + " " + std::to_string(kind));
        return 0;
    }
    int CreateBourneShellScriptForDatabaseObject(const std::string& base, int kind) override
    {
        calls.push_back("sh " + base + " " + std::to_string(kind));
        return 0;
    }
    std::vector<std::string> calls;
};

class ObjectWriterDriverTest : public MvMigravaTest::DriverTest
{
protected:
    // The caller gets a bare pointer and must not release it. The fixture's list holds the object
    // once the local pointer is gone.
    IMVDBObjectInfo* Object(const std::string& kind, const std::string& script)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        // EXPECT rather than ASSERT, since ASSERT returns void and cannot stand in a function that
        // returns a value.
        EXPECT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
        ::SetParam(object.Get(), "XMLName", &kind);
        ::SetParam(object.Get(), "TargetScript", &script);
        // This list is also what the walk test hands to ExtractObjects, so the order of the Object
        // calls is the order of the walk.
        objects.push_back(object);
        return object.Get();
    }
    std::string Out() const { return (m_folder / "out").string(); }
    // Gives the whole file with its line ends unchanged, or an empty string when it cannot be
    // opened.
    std::string File(const std::string& name) const
    {
        std::ifstream in(Out() + "/" + name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Members are destroyed in reverse order, so the object list goes before the database that
    // created its objects.
    IMVDBPtr<CMVDBDatabaseInfo> database{new CMVDBDatabaseInfo()};
    MVDBObjectInfoList objects;
    RecordingFrame frame;
};

} // namespace

TEST_F(ObjectWriterDriverTest, OracleFunctionFileAndItsScript)
{
    std::filesystem::create_directories(Out());
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=Oracle", "/DIR=" + Out()}));
    Driver().SetObjectScriptFrame(&frame);
    // The body ends in CR LF, yet the text expected below has LF alone: that line end, then the
    // slash on its own line, then the SHOW ERRORS and EXIT lines.
    IMVDBObjectInfo* function =
        Object("Function", "CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;\r\n");
    ASSERT_EQ(Driver().WriteObject(function, "hr_f", "HR", "F", ""), 0);
    const std::string text = File("hr_f.sql");
    EXPECT_NE(text.find("-- Function definition script HR.F for Oracle\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find(
            "\\set ON_ERROR_STOP 1\n"
            "CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;\n\n/\n\nSHOW ERRORS;\n\nEXIT;\n\n"),
        std::string::npos)
        << text;
    // Writing also records the full path on the object, where the import sections can find it
    // later.
    std::string file;
    GetDDLFileParam(function, file);
    EXPECT_EQ(file, Out() + "/hr_f.sql");
    // Without an /IMPS option the shell script is asked for, here with 7, the kind number of a
    // function.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"sh hr_f 7"}));

    // NeedRemove writes nothing and makes no script.
    IMVDBObjectInfo* removed = Object("View", "x");
    const std::string one = "1";
    ::SetParam(removed, "NeedRemove", &one);
    // Leaving out a removed object counts as success, so the result is 0 and not -1.
    EXPECT_EQ(Driver().WriteObject(removed, "hr_x", "HR", "X", ""), 0);
    EXPECT_FALSE(std::filesystem::exists(Out() + "/hr_x.sql"));
    // The variable still holds the path of hr_f.sql, so the empty result shows that the call
    // overwrites it when the object has no path.
    GetDDLFileParam(removed, file);
    EXPECT_EQ(file, "");
    EXPECT_EQ(frame.calls.size(), 1u);
}

TEST_F(ObjectWriterDriverTest, WindowsImportsGetCrLfAndRefusedOrUnwritablePathsFail)
{
    std::filesystem::create_directories(Out());
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=PostgreSQL", "/IMPS=Windows", "/DIR=" + Out()}));
    Driver().SetObjectScriptFrame(&frame);
    IMVDBObjectInfo* view = Object("View", "CREATE VIEW v AS SELECT 1;");
    ASSERT_EQ(Driver().WriteObject(view, "v", "", "v", ""), 0);
    const std::string text = File("v.sql");
    // The first LF must sit one place after the first CR. A bare LF in an earlier line would make
    // the two positions differ.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    EXPECT_NE(text.find("CREATE VIEW v AS SELECT 1;\r\n\r\n"), std::string::npos);
    // The same option that changes the line ends also picks the cmd script. The kind number of a
    // view is 2.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"cmd v 2"}));

    // Joined to the output folder this base name would land one level up, which is where the next
    // line looks for it.
    EXPECT_EQ(Driver().WriteObject(view, "../escape", "", "v", ""), -1);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "escape.sql"));
    // Root may write whatever the mode bits say, so the unwritable folder proves something only
    // for other users.
    if (geteuid() != 0)
    {
        chmod(Out().c_str(), 0500);
        EXPECT_EQ(Driver().WriteObject(view, "w", "", "w", ""), -1);
        // Write permission comes back before the checks, so the folder can be changed again even
        // if one of them fails.
        chmod(Out().c_str(), 0700);
        EXPECT_FALSE(std::filesystem::exists(Out() + "/w.sql"));
    }
    // Still the one call from the first write: a failed write must not leave an import script for
    // a file that does not exist.
    EXPECT_EQ(frame.calls.size(), 1u);
}

TEST_F(ObjectWriterDriverTest, RulesAreTrimmedAndCppHalvesTakeTheirExtensions)
{
    std::filesystem::create_directories(Out());
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=MSSQL", "/DIR=" + Out()}));
    ObjectConverterHooks hooks;
    // The rules below pass an empty base name, so the file name comes from this hook: dbo_r
    // becomes dbo_r.sql.
    hooks.fileName = [](IMVDBObjectInfo*, int) { return std::string("dbo_r"); };
    Driver().SetObjectConverterHooks(hooks);
    // Blanks and a line end trim to nothing, and an empty rule is skipped with success.
    EXPECT_EQ(Driver().WriteObject(Object("Rule", "  \n "), "", "dbo", "r", ""), 0);
    EXPECT_FALSE(std::filesystem::exists(Out() + "/dbo_r.sql"));
    EXPECT_EQ(Driver().WriteObject(Object("Rule", "  CREATE RULE r AS @v > 0\n"), "", "dbo", "r", ""), 0);
    EXPECT_EQ(File("dbo_r.sql").find("-- Rule definition script dbo.r for "), 0u) << File("dbo_r.sql");
    // The line end right before CREATE shows that the two leading spaces are gone. The trailing
    // one is trimmed too, so GO follows on the very next line.
    EXPECT_NE(File("dbo_r.sql").find("\nCREATE RULE r AS @v > 0\nGO\n\n"), std::string::npos)
        << File("dbo_r.sql");

    IMVDBObjectInfo* procedure = Object("StoredProcedure", "class Orders {};");
    // The last argument replaces the sql extension, so one procedure can be written twice under
    // one base name without the second file replacing the first.
    EXPECT_EQ(Driver().WriteObject(procedure, "Orders", "", "p", "h"), 0);
    EXPECT_TRUE(std::filesystem::exists(Out() + "/Orders.h"));
    EXPECT_EQ(Driver().WriteObject(procedure, "Orders", "", "p", "cpp"), 0);
    EXPECT_TRUE(std::filesystem::exists(Out() + "/Orders.cpp"));
}

TEST_F(ObjectWriterDriverTest, ScriptFilesAreWrittenAsTheyAreIntoTheirFolders)
{
    std::filesystem::create_directories(Out());
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=PostgreSQL", "/DIR=" + Out()}));
    Driver().SetObjectScriptFrame(&frame);
    // The folder must not appear either, so the check for empty text comes before any folder is
    // made.
    EXPECT_EQ(Driver().WriteObject(Object("Script", ""), "sub/empty", "", "empty.sql", ""), 0);
    EXPECT_FALSE(std::filesystem::exists(Out() + "/sub"));
    IMVDBObjectInfo* script = Object("Script", "select 1;\r\n");
    EXPECT_EQ(Driver().WriteObject(script, "sub/load_sql", "", "load.sql", ""), 0);
    // The whole text is compared: a script gets no header and no terminator, and only its CR LF
    // turns into LF. The folder sub is created on the way, and the _sql of the base name does not
    // show in the file name.
    EXPECT_EQ(File("sub/load.sql"), "select 1;\n");
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_EQ(Driver().WriteObject(script, "../../x", "", "x", ""), -1);
}

TEST_F(ObjectWriterDriverTest, TheWalkConvertsAndWritesDirtyObjectsThroughTheDriver)
{
    std::filesystem::create_directories(Out());
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=PostgreSQL", "/DIR=" + Out()}));
    ObjectConverterHooks hooks;
    hooks.convertDBObject = [](IMVDBObjectInfo*, const std::string& in, std::string& out)
    {
        out = "CREATE VIEW " + in + " AS SELECT 1;--MigravaSD";
        return 0;
    };
    hooks.prepareTranslator = [](IMVDBObjectInfo*, int, const std::string&) { return true; };
    hooks.fileName = [](IMVDBObjectInfo* object, int) { return GetObjectNameText(object); };
    Driver().SetObjectConverterHooks(hooks);
    // The clean view stands before c on purpose: skipping it must not end the walk.
    for (const char* name : {"a", "b", "clean", "c"})
    {
        // Already converted: the walk writes what the object holds.
        IMVDBObjectInfo* view = Object("View", std::string("CREATE VIEW ") + name + " AS SELECT 1;");
        view->set_Name(name);
        const bool dirty = std::string(name) != "clean";
        ::SetParam(view, "Dirty", &dirty);
    }
    EXPECT_EQ(Driver().ExtractObjects(objects), 0);
    for (const char* name : {"a", "b", "c"})
        EXPECT_TRUE(std::filesystem::exists(Out() + "/" + name + ".sql")) << name;
    EXPECT_FALSE(std::filesystem::exists(Out() + "/clean.sql"));
    EXPECT_NE(File("b.sql").find("CREATE VIEW b AS SELECT 1;\n\n"), std::string::npos) << File("b.sql");
    // Only written views count under kind 2, so the four objects give 3.
    EXPECT_EQ(Driver().GetOutObjectCount(2), 3u);
}

TEST_F(ObjectWriterDriverTest, ImportSectionsOfTheDriverNameReferringObjects)
{
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=PostgreSQL", "/DIR=" + Out()}));
    IMVDBObjectInfo* function = Object("Function", "f");
    IMVDBObjectInfo* view = Object("View", "v");
    function->set_Schema("hr");
    function->set_Name("f");
    view->set_Schema("hr");
    view->set_Name("v");
    // The view uses the function, so the function is the one with a referring object and the view
    // has none.
    view->AddDepend(function, 0);
    const int ok = 0;
    for (IMVDBObjectInfo* object : {function, view})
    {
        ::SetParam(object, "ConvertStatus", &ok);
        // Nothing is written in this test, so the path that WriteObject would have recorded is set
        // by hand.
        SetDDLFileParam(object, Out() + "/" + GetObjectNameText(object) + ".sql");
        Driver().GetOutputObjectSet().Add(object);
    }
    std::string references;
    Driver().GetReferenceString(references, function, "#");
    EXPECT_NE(references.find("v"), std::string::npos) << references;
    // The string still holds the function's references, so an empty result shows that it is
    // replaced and not added to.
    Driver().GetReferenceString(references, view, "#");
    EXPECT_EQ(references, "");

    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const ShellSectionStyle shell{".sh", "./", "", std::string(39, '#'), "#", ""};
    EXPECT_EQ(Driver().WriteObjectsShellSectionAll(file, shell), 0);
    // The stream was just written, and it must be repositioned before it can be read.
    std::rewind(file);
    std::string text;
    char buffer[256];
    // A line longer than the buffer arrives in pieces, which the appending joins again.
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        text += buffer;
    std::fclose(file);
    // The reference note belongs to the function's section, so it comes before the command that
    // runs the view's script.
    EXPECT_LT(text.find(")\"\n# referenced by "), text.find("./\"v.sh\"")) << text;
    EXPECT_EQ(Driver().WriteObjectsShellSectionAll(nullptr, shell), -1);
}

// Each object's import script names the object itself, or its target name when it has one.
TEST_F(ObjectWriterDriverTest, ObjectImportScriptsEchoTheObjectsName)
{
    std::filesystem::create_directories(Out());
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=MySQL", "/IMPS=UNIX", "/DIR=" + Out()}));
    // From here the driver's own frame writes real sh files, which is why this test reads them
    // instead of recorded calls.
    Driver().UseImportScriptFrame();
    IMVDBObjectInfo* view = Object("View", "CREATE VIEW v AS SELECT 1");
    // The echoed name is built from the schema and name arguments, space included, while the file
    // is named after the base name.
    ASSERT_EQ(Driver().WriteObject(view, "app_v_file", "app", "Sales View", ""), 0);
    EXPECT_NE(File("app_v_file.sh").find("echo 'Importing view app.Sales View to "), std::string::npos)
        << File("app_v_file.sh");
    IMVDBObjectInfo* renamed = Object("View", "CREATE VIEW w AS SELECT 1");
    const std::string target = "w2", targetSchema = "tgt";
    ::SetParam(renamed, "TargetObjectName", &target);
    ::SetParam(renamed, "TargetObjectSchema", &targetSchema);
    // The target schema and name replace app.w in the echoed text only. The script is still called
    // app_w.sh.
    ASSERT_EQ(Driver().WriteObject(renamed, "app_w", "app", "w", ""), 0);
    EXPECT_NE(File("app_w.sh").find("echo 'Importing view tgt.w2 to "), std::string::npos)
        << File("app_w.sh");
}
