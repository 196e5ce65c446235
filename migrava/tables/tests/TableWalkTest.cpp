// The table walk's groups, stops and list file, the row-search select texts and the output file
// base names, over objects held in memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "CMVDBUnknownList.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectTexts.h"
#include "OutputNaming.h"
#include "ReportTestObjects.h"
#include "RowSearch.h"
#include "TableNames.h"
#include "TableWalk.h"

using MvReportTest::CTestObject;
using MvReportTest::CTestTable;

namespace
{

// Tests add tables and parts through the helpers, set the hooks on the walk and then call
// ExportTables. The helpers return plain pointers, which stay usable because the objects member
// keeps a reference for the whole test.
class TableWalkTest : public ::testing::Test
{
protected:
    // Each call also appends the table to the selection, so the order of the calls is the
    // selection order. A table made with dirty false is not converted by the walk; its stored
    // ConvertStatus is used instead.
    IMVDBObjectInfo* Table(const std::string& name, bool dirty = true)
    {
        IMVDBPtr<CTestTable> table(new CTestTable("S", name));
        MvReportTest::SetOpt<std::string>(table.Get(), "XMLName", "Table");
        MvReportTest::SetOpt<bool>(table.Get(), "Dirty", dirty);
        objects.push_back(IMVDBPtr<IMVDBObjectInfo>(table.Get()));
        selected->Add(static_cast<IMVDBObjectInfo*>(table.Get()));
        return table.Get();
    }
    // An object of the table, standing in the walk order where the test puts it.
    IMVDBObjectInfo* Part(const std::string& name, IMVDBObjectInfo* table)
    {
        IMVDBPtr<CTestObject> object(new CTestObject("Index", "S", name));
        IMVDBUnknown* parent = table;
        ::SetParam(static_cast<IMVDBObjectInfo*>(object.Get()), "Parent", &parent);
        // The part is kept alive but not added to the selection. A test that wants it walked puts
        // it in the table list itself.
        objects.push_back(IMVDBPtr<IMVDBObjectInfo>(object.Get()));
        return object.Get();
    }
    IMVDBPtr<CMVDBUnknownList> selected{new CMVDBUnknownList()};
    std::vector<IMVDBPtr<IMVDBObjectInfo>> objects;
    CTableWalk walk;
    std::vector<std::string> groups;
};

// Slot 0 stays empty here, so ExportTables must return without calling the hook and leave both
// counters at zero.
TEST_F(TableWalkTest, NoSelectionStartsNoWalk)
{
    int converted = 0;
    walk.GetHooks().convert = [&](IMVDBTableInfo*, CTableWalk::Position, CTableWalk::Position)
    {
        ++converted;
        return 0;
    };
    walk.ExportTables();
    EXPECT_EQ(converted, 0);
    EXPECT_EQ(walk.GetTableCount(), 0);
    EXPECT_EQ(walk.GetSuccessCount(), 0);
}

// Four tables form the chain A, B, C, D, each depending on the one before. C is clean and holds a
// failed status, which separates the tables converted before it from the one the stop keeps
// untouched.
TEST_F(TableWalkTest, GroupsStopsAndStoredStatuses)
{
    IMVDBObjectInfo* a = Table("A");
    IMVDBObjectInfo* b = Table("B");
    IMVDBObjectInfo* c = Table("C", false);
    IMVDBObjectInfo* d = Table("D");
    // Any non-zero value would count as a failure; 7 just differs from the 0 that the convert hook
    // returns.
    int stored = 7;
    ::SetParam<IMVDBObjectInfo, int>(c, "ConvertStatus", &stored);
    b->AddDepend(a, 0);
    c->AddDepend(b, 0);
    d->AddDepend(c, 0);
    walk.Slot(0) = IMVDBPtr<IMVDBListT<IMVDBUnknown>>(selected.Get());
    std::vector<std::string> named;
    std::vector<int> statuses = {0, 0};
    walk.GetHooks().convert =
        [&](IMVDBTableInfo* table, CTableWalk::Position first, CTableWalk::Position last)
    {
        std::string group;
        for (auto at = first; at != last; ++at)
            group += (group.empty() ? "" : " ") + GetObjectNameText(at->Get());
        groups.push_back(group);
        EXPECT_EQ(walk.GetCurrentTable(), table);
        // The group is pushed before this line, so the first call reads statuses[0] and the second
        // statuses[1]. Calls beyond the prepared statuses succeed with 0.
        return groups.size() <= statuses.size() ? statuses[groups.size() - 1] : 0;
    };
    // This hook is called for tables that the walk passes without converting, so the collected
    // names show which ones were skipped.
    walk.GetHooks().setOutPutTableInfo = [&](IMVDBTableInfo* table)
    { named.push_back(GetObjectNameText(table)); };
    walk.ExportTables();
    // The table count covers the whole selection, including D, which the walk does not reach.
    EXPECT_EQ(walk.GetTableCount(), 4);
    // C is not dirty: its names are set and its stored status stops the walk before D.
    EXPECT_EQ(named, std::vector<std::string>{"C"});
    // A and B were converted with status 0. C's stored 7 is not a success, and D never had its
    // turn.
    EXPECT_EQ(walk.GetSuccessCount(), 2);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups, (std::vector<std::string>{"A", "B"}));
    // D keeps its flag because the walk ended before it, while A's flag was cleared by its
    // successful conversion. That difference decides what the next run converts.
    bool dirty = true;
    ::GetOption<bool>(d, "Dirty", &dirty);
    EXPECT_TRUE(dirty);
    ::GetOption<bool>(a, "Dirty", &dirty);
    EXPECT_FALSE(dirty);

    // With nonstop the walk goes on past C and D is converted.
    groups.clear();
    named.clear();
    walk.GetSettings().nonStop = true;
    walk.ExportTables();
    // A and B are clean after the first run, so they now take the same way as C and only D reaches
    // the convert hook.
    EXPECT_EQ(named, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0], "D");
    // The stored zero statuses of A and B count as successes along with D's conversion; C's 7
    // still does not, which gives 3 of 4.
    EXPECT_EQ(walk.GetSuccessCount(), 3);
    EXPECT_EQ(walk.GetCurrentTable(), nullptr);
}

// The groups are cut from one flat list. Parts standing before their table must open that table's
// group rather than end the previous one, and no convert call may get an empty range.
TEST_F(TableWalkTest, ObjectsOfTheNextTableGoWithItAndNoGroupIsEmpty)
{
    IMVDBObjectInfo* a = Table("A");
    IMVDBObjectInfo* b = Table("B");
    IMVDBObjectInfo* c = Table("C");
    IMVDBObjectInfo* bFirst = Part("b1", b);
    IMVDBObjectInfo* bSecond = Part("b2", b);
    IMVDBObjectInfo* aOwn = Part("a1", a);
    IMVDBObjectInfo* cOwn = Part("c1", c);
    // A, a1, b1, b2, B, C's object before C with nothing between: every object converts with its table.
    MVDBObjectInfoList order;
    for (IMVDBObjectInfo* object : {a, aOwn, bFirst, bSecond, b, cOwn, c})
        order.push_back(IMVDBPtr<IMVDBObjectInfo>(object));
    // The list is set directly, with no selection in slot 0, so the walk has to take this order as
    // given.
    walk.GetTableList() = order;
    std::vector<std::string> seen;
    walk.GetHooks().convert = [&](IMVDBTableInfo*, CTableWalk::Position first, CTableWalk::Position last)
    {
        std::string group;
        for (auto at = first; at != last; ++at)
            group += (group.empty() ? "" : " ") + GetObjectNameText(at->Get());
        seen.push_back(group);
        return 0;
    };
    // A query that gives no tables leaves the prepared list as it stands.
    walk.GetSettings().query = "q";
    walk.GetHooks().tablesFromSelects = [](const std::string&)
    { return IMVDBPtr<IMVDBListT<IMVDBUnknown>>(); };
    walk.ExportTables();
    // The cuts fall before b1 and before c1, where the parent changes: A with a1 behind it, then
    // b1 and b2 ahead of B, then c1 ahead of C.
    EXPECT_EQ(seen, (std::vector<std::string>{"A a1", "b1 b2 B", "c1 C"}));
}

TEST_F(TableWalkTest, ListFileHeadersAndFailures)
{
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/mv_tablst_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    CTableListFile::Settings settings;
    settings.folder = folder;
    settings.objectTemplate = "S.*";
    settings.generatedBy = "Migrava 1.0";
    settings.startTime = 0;
    {
        CTableListFile file(settings);
        // No file name was set, so the path ends in the default name.
        EXPECT_EQ(file.Path(), std::string(folder) + "/migrava.lst");
        EXPECT_EQ(file.Write("S.A"), 0);
        EXPECT_EQ(file.Write("S.\"B c\""), 0);
        EXPECT_EQ(file.Close(), 0);
    }
    std::ifstream in(std::string(folder) + "/migrava.lst");
    std::stringstream text;
    text << in.rdbuf();
    // ctime_r needs at least 26 bytes and ends its text with a newline, so the expected text has
    // no line break of its own after the stamp. Computing it here keeps the test independent of
    // the time zone.
    char stamp[64] = {0};
    const time_t zero = 0;
    ctime_r(&zero, stamp);
    EXPECT_EQ(text.str(), ";List of tables for template: S.*\n;Generated by Migrava 1.0\n;Timestamp: " +
                              std::string(stamp) + "S.A\nS.\"B c\"\n");

    // Without the timestamp both the Generated and the Timestamp lines disappear; the template
    // line stays.
    settings.timestamp = false;
    settings.name = "t.lst";
    settings.crlf = true;
    {
        // There is no Close call here, so the end of the scope has to bring the text to disk
        // before it is read back.
        CTableListFile file(settings);
        EXPECT_EQ(file.Write("S.A"), 0);
    }
    std::ifstream second(std::string(folder) + "/t.lst");
    std::stringstream secondText;
    secondText << second.rdbuf();
    EXPECT_EQ(secondText.str(), ";List of tables for template: S.*\r\nS.A\r\n");

    // This folder does not exist, so the file cannot be created and the first Write reports it
    // with -1.
    settings.folder = std::string(folder) + "/missing";
    CTableListFile missing(settings);
    EXPECT_EQ(missing.Write("S.A"), -1);
    // rmdir removes only an empty folder, so both files go first.
    std::remove((std::string(folder) + "/migrava.lst").c_str());
    std::remove((std::string(folder) + "/t.lst").c_str());
    rmdir(folder);
}

// In the first step of a path a pair is a column and its condition. In later steps it is the
// step's own column and the matching column of the step before, and the flag tells whether the
// step's table is the one holding the reference.
TEST(RowSearchSelectTest, TextsOfOnePathAndSemiJoins)
{
    RowSearchPath orders(1);
    orders[0].name = "ORDERS";
    // The condition is put straight behind the column, so ID and =5 become t0.ID=5.
    orders[0].pairs = {{"ID", "=5"}};
    EXPECT_EQ(BuildRowSearchSelect({orders}), "select t0.* from ORDERS t0 where t0.ID=5");
    RowSearchPath items = orders;
    items.push_back({"ITEMS", {{"ORDER_ID", "ID"}}, true});
    EXPECT_EQ(BuildRowSearchSelect({items}),
              "select t1.* from ORDERS t0, ITEMS t1 where t1.ORDER_ID=t0.ID and t0.ID=5");
    // A condition with a blank keeps it; a two-column key joins both pairs.
    RowSearchPath like(1);
    like[0].name = "C";
    like[0].pairs = {{"NAME", " like 'A%'"}};
    like.push_back({"O", {{"R", "R"}, {"C_ID", "ID"}}, true});
    EXPECT_EQ(BuildRowSearchSelect({like}),
              "select t1.* from C t0, O t1 where t1.R=t0.R and t1.C_ID=t0.ID and t0.NAME like 'A%'");
    // Towards a referenced table, or along two paths: one row per row of the table.
    RowSearchPath up = orders;
    // Several orders can share a customer, and a plain join would return that customer once for
    // each of them. The exists form avoids the repeats.
    up.push_back({"CUSTOMERS", {{"ID", "CUSTOMER_ID"}}, false});
    EXPECT_EQ(BuildRowSearchSelect({up}),
              "select x.* from CUSTOMERS x where exists (select 1 from ORDERS t0 where "
              "x.ID=t0.CUSTOMER_ID and (t0.ID=5))");
    // Both paths end in ITEMS through different columns. Each gets its own exists part, and
    // joining them with or returns an item matched by both only once.
    RowSearchPath other = orders;
    other.push_back({"ITEMS", {{"ALT_ID", "ID"}}, true});
    EXPECT_EQ(
        BuildRowSearchSelect({items, other}),
        "select x.* from ITEMS x where exists (select 1 from ORDERS t0 where x.ORDER_ID=t0.ID and (t0.ID=5)) "
        "or exists (select 1 from ORDERS t0 where x.ALT_ID=t0.ID and (t0.ID=5))");
    // With no path there is no condition to build, and the result is empty rather than a select of
    // everything.
    EXPECT_EQ(BuildRowSearchSelect({}), "");
}

// The same target gives different bases under different ids: Sch.Tab keeps its dot only with 13,
// and the blank in My Table survives with 5 but not with 4. Path separators never reach the
// result, an empty target still gives a name, and con, a reserved device name on Windows, gets an
// underscore.
TEST(TableNamesTest, OutputFileBaseNames)
{
    const struct
    {
        const char* target;
        int id;
        const char* base;
    } cases[] = {
        {"Sch.Tab", 1, "sch_tab"},
        {"Sch.Tab", 13, "sch.tab"},
        {"S.My Table", 5, "s_my table"},
        {"S.My Table", 4, "s_my_table"},
        {"a/../b", 4, "a__b"},
        {"..", 13, "_."},
        {"x..y", 13, "x._y"},
        {"../etc", 13, "__etc"},
        {"S.$HOME`id`", 4, "s_homeid"},
        {"", 4, "_"},
        {"con", 4, "con_"},
        {"S.Grüße", 4, "s_grüße"},
    };
    // The run's file-name rules, each name as the first of its run.
    const auto normalize = [](const std::string& text)
    {
        FileName::ResetNames();
        return FileName(text, true, false).GetName();
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetOutputFileBaseName(c.target, c.id, normalize), c.base) << c.target << " " << c.id;
    // The names are shared by the whole process, so they are cleared again for tests that run
    // later.
    FileName::ResetNames();
}

} // namespace
