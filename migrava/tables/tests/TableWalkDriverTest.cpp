// The driver's table walk over its command line: /TABLST writes the table list file instead of
// converting, and a failing table stops the walk unless /NSTOP is given.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CMVDBUnknownList.h"
#include "MigravaTestSupport.h"
#include "ObjectTexts.h"
#include "ReportTestObjects.h"

namespace
{

using MvMigravaTest::DriverTest;
using MvReportTest::CTestTable;

// Each round runs in a fixed order: Read() parses the switches, Select() fills slot 0 and installs
// the recording hook, then ExportTables() walks. A test that runs a second round calls Select()
// again after its second Read().
class TableWalkDriverTest : public DriverTest
{
protected:
    // Dirty tables A, B, C (each depending on the one before) in slot 0.
    void Select()
    {
        IMVDBPtr<CMVDBUnknownList> list(new CMVDBUnknownList());
        IMVDBObjectInfo* previous = nullptr;
        for (const char* name : {"A", "B", "C"})
        {
            IMVDBPtr<CTestTable> table(new CTestTable("S", name));
            MvReportTest::SetOpt<std::string>(table.Get(), "XMLName", "Table");
            MvReportTest::SetOpt<bool>(table.Get(), "Dirty", true);
            if (previous != nullptr)
                table->AddDepend(previous, 0);
            previous = table.Get();
            // The raw pointer in previous outlives this iteration's smart pointer. The entry in
            // tables keeps the object reachable for the next AddDepend() and lets tests change its
            // options after Select().
            tables.push_back(IMVDBPtr<IMVDBObjectInfo>(table.Get()));
            list->Add(static_cast<IMVDBObjectInfo*>(table.Get()));
        }
        Driver().GetTableWalk().Slot(0) = IMVDBPtr<IMVDBListT<IMVDBUnknown>>(list.Get());
        Driver().GetTableWalk().GetHooks().convert =
            [this](IMVDBTableInfo* table, CTableWalk::Position, CTableWalk::Position)
        {
            converted.push_back(GetObjectNameText(table));
            // The name is recorded before the comparison, so failAt counts from 1 and a failing
            // table still appears in converted. With failAt = 2, A makes the size 1 and returns 0,
            // B makes it 2 and returns -1. The default 0 never matches, because the size is at
            // least 1 here.
            return converted.size() == failAt ? -1 : 0;
        };
    }
    // A file that cannot be opened yields an empty string, so a missing list file shows up as a
    // failed text comparison.
    std::string ReadFile(const std::string& name)
    {
        std::ifstream in((m_folder / name).string());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::vector<IMVDBPtr<IMVDBObjectInfo>> tables;
    std::vector<std::string> converted;
    size_t failAt = 0;
};

TEST_F(TableWalkDriverTest, ListModeWritesEveryDirtyTableAndConvertsNothing)
{
    ASSERT_EQ(0, Read({"/D=x", "/TABLST", "/T=S.*", "/DIR=" + m_folder.string()}));
    Select();
    Driver().ExportTables();
    EXPECT_EQ(Driver().CloseListFile(), 0);
    EXPECT_TRUE(converted.empty());
    EXPECT_EQ(Driver().GetTableWalk().GetTableCount(), 3);
    EXPECT_EQ(Driver().GetTableWalk().GetSuccessCount(), 3);
    const std::string text = ReadFile("migrava.lst");
    EXPECT_EQ(text.rfind(";List of tables for template: S.*\n;", 0), 0u) << text;
    EXPECT_NE(text.find(";Timestamp: "), std::string::npos) << text;
    // Three lines of four characters each, such as "S.A\n", make the 12 compared at the end.
    EXPECT_EQ(text.substr(text.size() - 12), "S.A\nS.B\nS.C\n") << text;

    // Without the timestamp line the output is fully predictable, so this round can compare the
    // whole file.
    WriteIni("[common]\nGENERATE_VERSION_TIMESTAMP=NO\n");
    ASSERT_EQ(0, Read({"/D=x", "/TABLST=tables.lst", "/T=S.*", "/DIR=" + m_folder.string()}));
    Select();
    Driver().ExportTables();
    EXPECT_EQ(Driver().CloseListFile(), 0);
    EXPECT_EQ(ReadFile("tables.lst"), ";List of tables for template: S.*\nS.A\nS.B\nS.C\n");
}

TEST_F(TableWalkDriverTest, AFailingTableStopsTheWalkWithoutNonStop)
{
    ASSERT_EQ(0, Read({"/D=x"}));
    Select();
    failAt = 2;
    Driver().ExportTables();
    EXPECT_EQ(converted, (std::vector<std::string>{"A", "B"}));
    // Only A counts: B failed and C was never reached.
    EXPECT_EQ(Driver().GetTableWalk().GetSuccessCount(), 1);

    ASSERT_EQ(0, Read({"/D=x", "/NSTOP"}));
    tables.clear();
    // failAt is still 2 and is compared with the size of converted. Left at two entries, the next
    // push would make it 3 and no table would fail.
    converted.clear();
    Select();
    Driver().ExportTables();
    EXPECT_EQ(converted, (std::vector<std::string>{"A", "B", "C"}));
    // B fails again, but A and C succeed.
    EXPECT_EQ(Driver().GetTableWalk().GetSuccessCount(), 2);
}

TEST_F(TableWalkDriverTest, NothingDirtyInTheSelectionWalksNoTable)
{
    // One dirty table is enough for the walk.
    ASSERT_EQ(0, Read({"/D=x"}));
    Select();
    for (const auto& table : tables)
        MvReportTest::SetOpt<bool>(table.Get(), "Dirty", false);
    // B and C stay in the list but are not dirty, so only A may reach the hook.
    MvReportTest::SetOpt<bool>(tables[0].Get(), "Dirty", true);
    Driver().ExportTables();
    EXPECT_EQ(converted, std::vector<std::string>{"A"});

    ASSERT_EQ(0, Read({"/D=x"}));
    tables.clear();
    converted.clear();
    Select();
    for (const auto& table : tables)
        MvReportTest::SetOpt<bool>(table.Get(), "Dirty", false);
    Driver().ExportTables();
    EXPECT_TRUE(converted.empty());
    EXPECT_EQ(Driver().GetTableWalk().GetTableCount(), 0);
}

} // namespace
