// The import-all section over written objects and real dependency ties, run by the shell.
#include "ImportSections.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "ObjectTexts.h"

namespace
{

// A file that can't be opened gives an empty string, so a script that never ran shows up as a
// failed comparison on its log.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test builds its own database object, output set and temporary folder. Add fills all three,
// and objects keeps a pointer to each added object, so the raw pointers that Add returns stay
// usable for the whole test.
class ImportSectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/mv_import_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf " + folder).c_str()), 0); }

    IMVDBObjectInfo* Add(const std::string& kind, const std::string& name)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        // Just "Table" is created with type 0; a view, function, script or any other kind gets 28,
        // and its kind is carried by the XMLName parameter.
        EXPECT_EQ(database->create_new_object(object.GetAddressOf(), kind == "Table" ? 0 : 28), 0);
        ::SetParam(object.Get(), "XMLName", &kind);
        object->set_Name(name.c_str());
        const std::string file = folder + "/" + name + ".sql";
        ::SetParam(object.Get(), "DDLFile", &file);
        const int ok = 0;
        ::SetParam(object.Get(), "ConvertStatus", &ok);
        // A per-object script that records that it ran.
        const std::string script = folder + "/" + name + ".sh";
        // The log name is relative, so the scripts must run with the test folder as current
        // folder. The temporary stream closes at the end of this statement, so the text is on disk
        // before chmod makes the script callable.
        std::ofstream(script) << "#!/bin/sh\necho " << name << " >> ran.log\n";
        chmod(script.c_str(), 0755);
        std::ofstream(file) << "-- " << name << "\n";
        outputs.Add(object.Get());
        objects.push_back(object);
        return object.Get();
    }

    IMVDBPtr<CMVDBDatabaseInfo> database{new CMVDBDatabaseInfo()};
    OutputObjectSet outputs;
    MVDBObjectInfoList objects;
    std::string folder;
};

// Prefix and suffix wrap each object name into a call such as ./"f.sh".
const ShellSectionStyle kShell{".sh", "./", "", std::string(39, '#'), "#", ""};

} // namespace

TEST_F(ImportSectionsTest, ObjectsRunOnceInDependencyOrderAndTheScriptPasses)
{
    IMVDBObjectInfo* table = Add("Table", "t");
    IMVDBObjectInfo* view = Add("View", "v");
    IMVDBObjectInfo* function = Add("Function", "f");
    IMVDBObjectInfo* procedure = Add("StoredProcedure", "p");
    IMVDBObjectInfo* init = Add("Function", "init");
    Add("UserDefinedType", "u");
    const bool yes = true;
    ::SetParam(init, "IsInitImportObject", &yes);
    // The ties ask for f and t before v, and v before p. The function is named first here, yet t
    // must still run first, as the log check at the end shows.
    view->AddDepend(function, 0);
    view->AddDepend(table, 0);
    procedure->AddDepend(view, 0);

    ImportAllRun run;
    run.targetId = 7;
    // Called while the section is built, so outputs is captured by reference. For f the referring
    // objects are just v, which ends up as the line "# referenced by v".
    run.references = [&](IMVDBObjectInfo* object)
    {
        std::vector<std::string> names;
        for (const auto& other : GetReferringObjects(outputs, object))
            names.push_back(GetObjectNameText(other.Get()));
        return JoinReferenceNames(names, "#");
    };
    const std::string section = BuildImportAllSection(outputs, kShell, run);
    // The function comes before its view, inside the View piece.
    const size_t viewPiece = section.find("echo Importing views");
    ASSERT_NE(viewPiece, std::string::npos) << section;
    // find returns npos, the largest size_t, for missing text, so these two checks work as a pair:
    // without f.sh the first would hold but the second fails.
    EXPECT_LT(viewPiece, section.find("./\"f.sh\""));
    EXPECT_LT(section.find("./\"f.sh\""), section.find("./\"v.sh\""));
    // The part after || names the piece, "views", and not the kind of the object, since f runs
    // inside the View piece. Being on the left of ||, a failing script does not trip set -e by
    // itself.
    EXPECT_NE(section.find("./\"f.sh\" || mv_code_failed \"views\" \"function f (f.sh)\"\n"
                           "# referenced by v\n"),
              std::string::npos)
        << section;
    // The object flagged IsInitImportObject and the user-defined type were both added to the
    // outputs, but neither may be called from this section.
    EXPECT_EQ(section.find("init"), std::string::npos);
    EXPECT_EQ(section.find("u.sh"), std::string::npos);

    const std::string script = folder + "/import.sh";
    std::ofstream(script) << "#!/bin/sh\nset -e\n" << section;
    EXPECT_EQ(std::system(("sh -n " + script).c_str()), 0);
    EXPECT_EQ(std::system(("shellcheck -S error " + script).c_str()), 0);
    // The cd is needed twice over: the calls start with ./ and the object scripts append to
    // ran.log in the current folder.
    EXPECT_EQ(std::system(("cd " + folder + " && sh ./import.sh >/dev/null").c_str()), 0) << section;
    EXPECT_EQ(ReadAll(folder + "/ran.log"), "t\nf\nv\np\n");
}

TEST_F(ImportSectionsTest, KindsTakenPerProducts)
{
    // Returns the kinds in the order they are taken, each followed by a blank, so the expected
    // strings end in a blank and a change of order fails too.
    auto kinds = [](int source, int sourceSub, int target, int targetSub, bool first)
    {
        ImportAllRun run;
        run.sourceId = source;
        run.sourceSubType = sourceSub;
        run.targetId = target;
        run.targetSubType = targetSub;
        std::string text;
        for (int kind : ImportAllKinds(run, first))
            text += std::to_string(kind) + " ";
        return text;
    };
    EXPECT_EQ(kinds(1, -1, 7, -1, true), "0 1 2 3 6 7 8 9 10 11 13 14 15 ");
    EXPECT_EQ(kinds(29, -1, 1, -1, true), "0 1 2 3 4 6 7 8 9 10 11 13 14 15 ");
    // Sequences go before the tables, with the user-defined types. PostgreSQL and MariaDB accounts
    // reach a target of their own kind only; events come last, on a target of their own product
    // only.
    EXPECT_EQ(kinds(7, -1, 7, -1, true), "0 1 2 3 4 6 7 8 9 10 11 13 14 15 16 ");
    EXPECT_EQ(kinds(4, -1, 4, -1, true), "0 1 2 3 4 6 7 8 9 10 11 13 14 15 16 ");
    // Same source as the line above with another target: kinds 4 and 16 drop out.
    EXPECT_EQ(kinds(4, -1, 7, -1, true), "0 1 2 3 6 7 8 9 10 11 13 14 15 ");
    EXPECT_EQ(kinds(3, 1, 2, -1, true), "0 1 2 3 6 7 8 9 13 14 15 ");
    // Against the line above just the last argument changes, and kind 10 comes in.
    EXPECT_EQ(kinds(3, 1, 2, -1, false), "0 1 2 3 6 7 8 9 10 13 14 15 ");
    EXPECT_EQ(kinds(2, -1, 3, 1, true), "0 1 2 3 6 7 8 9 13 14 15 ");
    // The target's subtype decides on kind 11: absent for subtype 1, present for 3.
    EXPECT_EQ(kinds(2, -1, 3, 3, true), "0 1 2 3 6 7 8 9 11 13 14 15 ");
}

TEST_F(ImportSectionsTest, TwoStepGroupFilesGatherScriptsByPrefix)
{
    Add("Script", "load_a");
    Add("Script", "load_b");
    Add("Script", "other");
    const std::string group = folder + "/group.sql";
    ImportAllRun run;
    run.targetId = 7;
    run.twoSteps = true;
    // A script is gathered once per prefix it matches, in prefix order: "load_" takes load_a and
    // load_b, then "load_b" takes load_b again, and "other" matches none. The second group lies in
    // a folder that doesn't exist, so it can't be written.
    run.groups = {{group, {"load_", "load_b"}}, {folder + "/no/such/group.sql", {"x"}}};
    // Starts as true, so the false below can come just from the failed second group. The first
    // group's file must be complete all the same.
    bool written = true;
    BuildImportAllSection(outputs, kShell, run, &written);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(group), "-- load_a\n-- load_b\n-- load_b\n");
}
