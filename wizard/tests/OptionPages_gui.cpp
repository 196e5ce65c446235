// The DDL, data export and export file pages' rules by target and switches, and the export-data
// question on leaving the export file page.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "DataDefinitionOptionsPage.h"
#include "DataExchangeManager.h"
#include "OptionValues.h"
#include "DataExportOptionsPage.h"
#include "ExportFileOptionsPage.h"
#include "ExportTasksPage.h"
#include "WizardGuiSupport.h"
#include "WzdOptionStore.h"

namespace
{

bool Enabled(int id)
{
    return GetOptionExchange()->IsOptionEnabled(id);
}

bool Valid(int id)
{
    return GetOptionExchange()->IsOptionValid(id);
}

// Wizard target indexes.
enum Target
{
    kMssql = 0,
    kOracle = 1,
    kDb2zOS = 3,
    kMysql = 13,
    kPostgres = 14,
    kSybase = 19,
    kPervasive = 23,
    kOdbc = 29,
    kAccess = 30,
};

// The pages are members, so they exist before SetUp runs. The store is reset before HandOptionsTo
// because each page takes its initial values from it there; the other order would start the pages
// on what an earlier test left.
class OptionPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWzdOptionStore::Instance().Reset();
        HandOptionsTo({&m_tasks, &m_ddl, &m_data, &m_file});
    }
    void TearDown() override
    {
        // The exchange is a singleton and outlives the fixture, while its handlers point at the
        // member pages. They have to be cleared here, before those members are destroyed.
        CDataExchangeManager::Instance().ClearOptionHandlers();
        CWzdOptionStore::Instance().Reset();
    }

    CExportTasksPage m_tasks{"t"};
    CDataDefinitionOptionsPage m_ddl{"t"};
    CDataExportOptionsPage m_data{"t"};
    CExportFileOptionsPage m_file{"t"};
};

TEST_F(OptionPages, WithoutExportDataNoDataOptionIsEnabledOrValid)
{
    SetOption(140, kOracle);
    // Nearly every switch is turned on first, so that 462 alone can explain the disabled options
    // below. 61, 80 and 85 get 0, 72 keeps its reset value, and 63 and 66 then have their 1
    // replaced by text.
    for (int id = 61; id <= 85; ++id)
        if (id != 72)
            SetOption(id, id == 61 || id == 80 || id == 85 ? 0 : 1);
    SetOption(63, std::string(","));
    SetOption(66, std::string());
    SetOption(462, 0);
    for (int id = 61; id <= 91; ++id)
    {
        EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_FALSE(Valid(id)) << id;
    }
    // Nothing but 462 changes here, so the results that differ from the loop above come from it.
    // 85 still holds 0 and is enabled and valid all the same.
    SetOption(462, 1);
    EXPECT_TRUE(Enabled(63)); // CSV
    EXPECT_TRUE(Valid(63));
    EXPECT_FALSE(Enabled(64)); // fixed length only
    EXPECT_FALSE(Valid(66));   // an empty text
    EXPECT_TRUE(Enabled(85));
    EXPECT_TRUE(Valid(85));
}

TEST_F(OptionPages, TheTargetsDefaultFormatIsReadAndKept)
{
    const struct
    {
        int Target;
        int Format; // -1: the stored one (4) stays
    } cases[] = {{kAccess, 3},   {kOdbc, 3},   {kMssql, 2},     {kMysql, 2}, {kOracle, 0},
                 {kPostgres, 0}, {kDb2zOS, 6}, {kPervasive, 5}, {6, -1}};
    for (const auto& c : cases)
    {
        SetOption(140, c.Target);
        // 4 is stored while it can be told from each default in the table. For Access the read
        // then gives 3; for target 6, which has no default here, it still gives 4.
        SetOption(61, 4);
        SetOption(62, 1);
        const std::string expected = std::to_string(c.Format < 0 ? 4 : c.Format);
        EXPECT_EQ(GetOption(61), expected) << c.Target;
        EXPECT_FALSE(Enabled(61) && GetOption(462) == "1") << c.Target;
        // With 62 off again the default must remain: Access still reads 3 and does not fall back
        // to 4, so the default has replaced the stored value.
        SetOption(62, 0);
        EXPECT_EQ(GetOption(61), expected) << "stored for " << c.Target;
    }
}

TEST_F(OptionPages, DdlRulesFollowTheTarget)
{
    // Neither value decides alone: 116 at 2 enables 115 for Oracle but not for MySQL, and at 0 it
    // enables it for MySQL too.
    const struct
    {
        int Target;
        int EmptySchema;
        bool OutSchema;
    } schemas[] = {{kMysql, 2, false},
                   {kOracle, 2, true},
                   {kOracle, 1, false},
                   {kMysql, 0, true},
                   {kPervasive, 2, false}};
    SetOption(464, 0); // OUTSCHEMA does not depend on DDL
    for (const auto& c : schemas)
    {
        SetOption(140, c.Target);
        SetOption(116, c.EmptySchema);
        EXPECT_EQ(Enabled(115), c.OutSchema) << c.Target << "/" << c.EmptySchema;
    }
    // The last row left 115 disabled, yet "dbo" is valid below: validity here looks at the text
    // and not at whether the option is enabled.
    SetOption(115, std::string());
    EXPECT_FALSE(Valid(115));
    SetOption(115, std::string("dbo"));
    EXPECT_TRUE(Valid(115));

    // Cascade needs a suitable target, 464 and 110 together. Each false row breaks just one of the
    // three: MySQL as target, then 110 off, then 464 off.
    const struct
    {
        int Target;
        int Ddl;
        int DropTable;
        bool Cascade;
    } cascades[] = {{kOracle, 1, 1, true}, {kPostgres, 1, 1, true}, {kMssql, 1, 1, true},
                    {kMysql, 1, 1, false}, {kOracle, 1, 0, false},  {kOracle, 0, 1, false}};
    for (const auto& c : cascades)
    {
        SetOption(140, c.Target);
        SetOption(464, c.Ddl);
        SetOption(110, c.DropTable);
        EXPECT_EQ(Enabled(111), c.Cascade) << c.Target << "/" << c.Ddl << "/" << c.DropTable;
    }
    // The last cascade row left 464 at 0, so it is switched on again before 130 is tried as the
    // switch for 129.
    SetOption(464, 1);
    SetOption(130, 0);
    SetOption(129, std::string(";"));
    EXPECT_FALSE(Enabled(129));
    SetOption(130, 1);
    EXPECT_TRUE(Enabled(129));
    EXPECT_TRUE(Valid(129));
}

TEST_F(OptionPages, LobsInFileFollowsTheTargetAndAccessFormat)
{
    SetOption(462, 1);
    // 62 must be off, or reading 61 would give the target's default. Access with format 0 would
    // then count as format 3, and its false row would fail.
    SetOption(62, 0);
    const struct
    {
        int Target;
        int Format;
        bool Enabled;
    } cases[] = {{kMssql, 3, false},  {kSybase, 3, false}, {kMysql, 3, false},
                 {kAccess, 0, false}, {kAccess, 3, true},  {kOracle, 0, true}};
    for (const auto& c : cases)
    {
        SetOption(140, c.Target);
        SetOption(61, c.Format);
        EXPECT_EQ(Enabled(100), c.Enabled) << c.Target << "/" << c.Format;
    }
    SetOption(140, kOracle);
    SetOption(100, 0);
    EXPECT_FALSE(Enabled(102));
    EXPECT_FALSE(Enabled(101));
    SetOption(100, 1);
    EXPECT_TRUE(Enabled(102));
    EXPECT_TRUE(Enabled(101));
    SetOption(101, std::string());
    EXPECT_FALSE(Valid(101));
    SetOption(104, 0);
    EXPECT_FALSE(Enabled(105));
}

TEST_F(OptionPages, TheExportDataQuestionDecidesExportData)
{
    SetOption(462, 1);
    SetOption(463, 0);
    SetOption(187, 0);
    // The answer is set up before QueryNextPage is called, since the dialog opens inside that
    // call. Button 1408 turns 462 off and leaves 463 at 0, which is why the next call asks again.
    OnModal("CExportDataDialog", [](QWidget* dialog) { Click(dialog, "1408"); });
    EXPECT_TRUE(m_file.QueryNextPage());
    EXPECT_EQ(GetOption(462), "0");
    EXPECT_EQ(GetOption(463), "0");

    OnModal("CExportDataDialog",
            [](QWidget* dialog)
            {
                dialog->findChild<QCheckBox*>("1653")->setChecked(true);
                Click(dialog, "1410");
            });
    EXPECT_TRUE(m_file.QueryNextPage());
    EXPECT_EQ(GetOption(462), "1");
    EXPECT_EQ(GetOption(463), "1");

    // Not asked again, nor while the data migration tool is used.
    SetOption(462, 0);
    EXPECT_TRUE(m_file.QueryNextPage());
    // 463 goes back to 0 so that 187 alone has to hold the question back. 462 was set to 0 before
    // both calls, so the check at the end covers the two of them.
    SetOption(463, 0);
    SetOption(187, 1);
    EXPECT_TRUE(m_file.QueryNextPage());
    EXPECT_EQ(GetOption(462), "0");
}

} // namespace
