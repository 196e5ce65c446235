// Pairing two databases' objects, the equal and the changed pairs, the objects of one side, and
// the comparison's page and patch files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "DatabaseComparison.h"
#include "ObjectTexts.h"
#include "ProgramRunner.h"
#include "ReportManager.h"
#include "ReportTestObjects.h"

using MvMigravaTest::ReadWhole;
using MvReportTest::CTestObject;
using MvReportTest::CTestTable;
using MvReportTest::SetOpt;

namespace
{

// Small in-memory objects are compared here without a database. Views and tables get a name and a
// "SourceScript" option, and the two predicates SameName and SameText decide which of them pair up
// and which pairs count as equal. The first test follows the lists through pairing and difference
// building; the second takes the differences on to the patch text and to the page and patch files,
// including the cases where a file cannot be created.
std::string Name(IMVDBObjectInfo* object)
{
    return object != nullptr ? GetObjectNameText(object) : std::string("-");
}

IMVDBPtr<IMVDBObjectInfo> View(const std::string& name, const std::string& script)
{
    // Kind and schema are the same for each view made here, so the tests tell views apart by name
    // and script alone.
    IMVDBPtr<IMVDBObjectInfo> view(new CTestObject("View", "s", name));
    SetOpt<std::string>(view.Get(), "SourceScript", script);
    return view;
}

// Same name; same script too for the equal test.
bool SameName(IMVDBObjectInfo* a, IMVDBObjectInfo* b)
{
    return Name(a) == Name(b);
}
bool SameText(IMVDBObjectInfo* a, IMVDBObjectInfo* b)
{
    std::string x, y;
    ::GetOption<std::string>(a, "SourceScript", &x);
    ::GetOption<std::string>(b, "SourceScript", &y);
    // The names are compared as well, because two views with the same script but different names
    // must not count as equal.
    return SameName(a, b) && x == y;
}

TEST(DatabaseComparisonTest, PairsCountsAndOneSidedObjects)
{
    // The first match from the start of the second list pairs; a paired object leaves both lists.
    MVDBObjectInfoList first = {View("a", "1"), View("b", "1"), View("c", "1")};
    // The second list holds "a" twice with different scripts, which shows which one is taken: the
    // first in list order, with script "1".
    MVDBObjectInfoList second = {View("c", "1"), View("a", "1"), View("a", "2")};
    // The count starts at 5 so that the test can tell adding from overwriting: the two pairs of
    // views must bring it to 7.
    std::map<int, int> counts = {{2, 5}};
    const std::vector<DiffObj> pairs = ExcludeSameObjects(first, second, counts, SameName, nullptr);
    ASSERT_EQ(2u, pairs.size());
    EXPECT_EQ("a", Name(pairs[0].GetFirst()));
    EXPECT_EQ("a", Name(pairs[0].GetSecond()));
    std::string pairedScript;
    ::GetOption<std::string>(pairs[0].GetSecond(), "SourceScript", &pairedScript);
    EXPECT_EQ("1", pairedScript);
    EXPECT_EQ("c", Name(pairs[1].GetFirst()));
    EXPECT_EQ(7, counts[2]);
    ASSERT_EQ(1u, first.size());
    EXPECT_EQ("b", Name(first[0].Get()));
    // What remains is the second "a", since its partner in the first list was already taken by the
    // earlier one.
    ASSERT_EQ(1u, second.size());

    // Equal pairs are only counted; changed pairs come first, then the first's, then the second's.
    std::map<int, int> equal;
    IMVDBPtr<CTestTable> t1(new CTestTable("s", "t"));
    SetOpt<std::string>(t1.Get(), "SourceScript", "CREATE TABLE t (\n  a INT\n)");
    // Each list holds views in a different order, and the table has no partner. "same" has equal
    // scripts, "changed" differs in its script, and the others exist on one side only.
    const std::vector<DiffObj> differences =
        CompareObjectLists({View("same", "x\n"), View("changed", "x\n"), View("onlyFirst", "x\n"),
                            IMVDBPtr<IMVDBObjectInfo>(t1.Get())},
                           {View("onlySecond", "y\n"), View("changed", "y\n"), View("same", "x\n")}, SameText,
                           SameName, equal, nullptr);
    // The pair "same" is the only equal one, so the views' key 2 gets 1 and the table adds no
    // entry.
    EXPECT_EQ((std::map<int, int>{{2, 1}}), equal);
    std::vector<std::string> listed;
    for (const DiffObj& entry : differences)
        listed.push_back(Name(entry.GetFirst()) + "/" + Name(entry.GetSecond()));
    EXPECT_EQ((std::vector<std::string>{"changed/changed", "onlyFirst/-", "t/-", "-/onlySecond"}), listed);
    EXPECT_EQ((std::set<int>{1}), differences[0].GetFirstLines());
    EXPECT_TRUE(differences[1].GetFirstLines().empty());
}

TEST(DatabaseComparisonTest, PagePatchAndTheirFailures)
{
    // The process id and the test's name keep runs at the same time from sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("mv_comparison_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    IMVDBPtr<CTestTable> first(new CTestTable("s", "orders"));
    IMVDBPtr<CTestTable> second(new CTestTable("s", "orders"));
    first->AddColumn("ID", "INTEGER");
    first->AddColumn("QTY", "INTEGER");
    second->AddColumn("ID", "INTEGER");
    SetOpt<std::string>(first.Get(), "SourceScript",
                        "CREATE TABLE s.orders (\n  ID INTEGER,\n  QTY INTEGER NOT NULL\n)");
    SetOpt<std::string>(second.Get(), "SourceScript", "CREATE TABLE s.orders (\n  ID INTEGER\n)");
    // This object exists on the first side only, and the expected patch holds no statement for it.
    IMVDBPtr<CTestObject> script(new CTestObject("Script", "", "a.sql"));
    SetOpt<std::string>(script.Get(), "SourceScript", "select 1;\n");
    std::map<int, int> equal;
    std::vector<DiffObj> differences =
        CompareObjectLists({IMVDBPtr<IMVDBObjectInfo>(script.Get()), IMVDBPtr<IMVDBObjectInfo>(first.Get())},
                           {IMVDBPtr<IMVDBObjectInfo>(second.Get())}, SameText, SameName, equal, nullptr);
    // The patch changes the second database to match the first. QTY exists only in the first
    // table, so it is added, and its NOT NULL appears in the first table's script but was not
    // given to AddColumn.
    const std::string patch = "ALTER TABLE \"s\".\"orders\" ADD \"QTY\" INTEGER NOT NULL;\n\n\n";
    EXPECT_EQ(patch, GetComparisonPatch(differences));

    ReportManager manager(nullptr);
    const ComparedDatabases databases{"db1", "PostgreSQL", "db2", "PostgreSQL"};
    std::string error;
    const auto page = folder / "migrava_report.html";
    ASSERT_EQ(0, WriteComparisonFiles(page.string(), manager, databases, differences, equal, &error))
        << error;
    EXPECT_NE(std::string::npos, ReadWhole(page).find("Comparison Results"));
    // The patch file lies beside the page under the same name with the extension .sql, and holds
    // the patch text plus one line end. With an empty patch only that line end is left, as checked
    // below.
    EXPECT_EQ(patch + "\n", ReadWhole(folder / "migrava_report.sql"));

    // No difference: the page says so and the patch is one empty line.
    std::vector<DiffObj> none;
    ASSERT_EQ(0, WriteComparisonFiles(page.string(), manager, databases, none, equal, &error));
    EXPECT_NE(std::string::npos, ReadWhole(page).find("No differences"));
    EXPECT_EQ("\n", ReadWhole(folder / "migrava_report.sql"));

    // A page or patch that cannot be created ends with -1 and the system's error.
    std::filesystem::remove(folder / "migrava_report.sql");
    // The page's own folder does not exist, so creating the page fails, and no patch may be left
    // behind either.
    EXPECT_EQ(-1, WriteComparisonFiles((folder / "missing" / "r.html").string(), manager, databases,
                                       differences, equal, &error));
    EXPECT_EQ("No such file or directory", error);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing" / "r.sql"));
    // A folder standing where the patch belongs makes only the patch fail; the page can still be
    // created.
    std::filesystem::create_directories(folder / "migrava_report.sql");
    // Without clearing it, the text of the earlier failure could pass for one set by the next
    // call.
    error.clear();
    EXPECT_EQ(-1, WriteComparisonFiles(page.string(), manager, databases, differences, equal, &error));
    EXPECT_EQ("Is a directory", error);
    // A failed write must leave the folder that was in its way untouched.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "migrava_report.sql"));
    std::filesystem::remove_all(folder);
}

} // namespace
