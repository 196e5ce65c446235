// The target-database page: its product list, the values in and out, which controls show, are
// enabled and valid for each product, the shared PostgreSQL values, the data-source lists, and
// the INI file it leaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "AdvancedDialog.h"
#include "DataExchangeManager.h"
#include "IdentifierRules.h"
#include "OptionRecordList.h"
#include "OptionValues.h"
#include "PreviewConverterHook.h"
#include "SourceDatabasePage.h"
#include "SourceFixtures.h"
#include "TargetDatabasePage.h"
#include "TargetFields.h"
#include "TempFolder.h"
#include "TestConnection.h"
#include "TestFolder.h"
#include "WholeTexts.h"
#include "WizardRun.h"
#include "WzdPages.h"

namespace
{

// Goes through the option exchange, so the page that handles the option sees the change at once,
// as it would from any other owner.
void Set(int id, int value)
{
    disp::Variant v = disp::Variant::FromInt32(value);
    GetOptionExchange()->SetOptionValue(id, &v);
}

// The project as text; Set() can carry integers only.
void SetOption507(const std::string& text)
{
    disp::Variant v = disp::Variant::FromText(text);
    GetOptionExchange()->SetOptionValue(507, &v);
}

// Numbers come back as their decimal text, which is why the tests compare with strings such as
// "14".
std::string Get(int id)
{
    disp::Variant v;
    GetOptionExchange()->GetOptionValue(id, &v);
    return VariantToText(v);
}

// The ids each target shows, as ranges (inclusive), before the ports that never show.
std::vector<std::pair<int, int>> ShownRanges(int target)
{
    // Both ends of a pair belong to it. Target 14 shows 346, 348 to 351 and 357, so 347 is not
    // among its fields. Targets 2, 3 and 4 share one set, as do 17 and 18, while 19 has one id
    // fewer than 20 and 21. An unknown target gives no ids.
    switch (target)
    {
    case 0:
        return {{265, 270}};
    case 1:
        return {{166, 169}};
    case 2:
    case 3:
    case 4:
        return {{203, 206}};
    case 5:
        return {{223, 227}};
    case 6:
        return {{307, 309}};
    case 7:
        return {{358, 362}, {368, 368}};
    case 8:
        return {{230, 233}};
    case 9:
        return {{412, 416}};
    case 10:
        return {{423, 427}};
    case 11:
        return {{439, 443}};
    case 12:
        return {{288, 292}};
    case 13:
        return {{318, 322}};
    case 14:
        return {{346, 346}, {348, 351}, {357, 357}};
    case 15:
        return {{369, 373}, {379, 379}};
    case 16:
        return {{380, 384}, {390, 390}};
    case 17:
    case 18:
        return {{391, 395}, {401, 401}};
    case 19:
        return {{296, 299}};
    case 20:
    case 21:
        return {{296, 300}};
    case 22:
        return {{282, 286}};
    case 23:
        return {{310, 314}};
    case 24:
        return {{402, 405}};
    case 25:
        return {{407, 410}};
    case 26:
        return {{332, 336}};
    case 27:
        return {{250, 253}};
    case 28:
        return {{255, 258}};
    case 29:
        return {{304, 306}};
    default:
        return {};
    }
}

// Ports that lie inside a product's range but are not shown. The two sets differ in 206 alone,
// which is hidden and yet enabled.
const std::set<int> kHiddenPorts = {206, 269, 286, 292, 314, 384, 395, 405, 410, 416, 427, 443};
const std::set<int> kDisabledPorts = {269, 286, 292, 314, 384, 395, 405, 410, 416, 427, 443};

// An empty list holds no id, so a target without ranges expects all fields hidden.
bool InRanges(int id, const std::vector<std::pair<int, int>>& ranges)
{
    for (const auto& r : ranges)
        if (id >= r.first && id <= r.second)
            return true;
    return false;
}

// Brings the wizard to the target page, hands it to the test's function and leaves through the
// exit question. Choose() and Type() act on the page as a user would, so that the page's own
// handlers run, while Set() and Get() work on the option values directly.
class TargetPage : public WizardTest
{
protected:
    // Runs the wizard on the target page (the source page passed without a connection).
    void OnTargetPage(std::function<void(CMigravaWzdDlg&, CTargetDatabasePage&)> drive)
    {
        Run(
            [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
            {
                // Two steps: to the source page, then past it to the target page.
                sheet.next();
                sheet.next();
                auto* page = qobject_cast<CTargetDatabasePage*>(sheet.Page(IDD_TARGET_DATABASE));
                // When the page was not reached the function is not called, so the variables a
                // test fills in it keep their starting values.
                if (sheet.currentId() == IDD_TARGET_DATABASE && page != nullptr)
                    drive(sheet, *page);
                else
                    ADD_FAILURE() << "not on the target page: " << sheet.currentId();
                // The answer to the exit question is arranged before reject(), because the modal
                // dialog opens inside that call and holds it until a button is pressed.
                OnModal("CExitConfirm", [this](QWidget* dialog) { Click(dialog, m_exitButton); });
                sheet.reject();
            });
    }
    // Looks the product up by its value, not by its position. Setting the index in code does not
    // emit activated(), so the signal is sent by hand.
    static void Choose(CTargetDatabasePage& page, int target)
    {
        QComboBox* list = page.TargetList();
        const int at = list->findData(target);
        list->setCurrentIndex(at);
        emit list->activated(at);
    }
    // Real key strokes make the line edit emit what it emits for a user, which setText() would not
    // do in full. A failed ASSERT leaves only this helper; the test goes on.
    static void Type(CTargetDatabasePage& page, int id, const std::string& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(page.Control(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // The button that answers the exit question. The INI file test changes it to "1410" and reads
    // the file afterwards.
    const char* m_exitButton = "1408";
};

TEST_F(TargetPage, ListsThirtyProductsAndTakesValuesByTheirRules)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    // The named data sources used further down come from this shared ODBC configuration, so it is
    // needed before the wizard starts.
    ASSERT_NE(SharedTestOdbcIni(), nullptr);
    // A sequence of option values with the list entry it must select and what the two options read
    // back as.
    struct Case
    {
        std::vector<std::pair<int, int>> Values; // (id, value) set in this order
        int Selected;                            // the target list's value afterwards
        const char* Target;                      // 140 read back
        const char* SubType;                     // 141 read back
    };
    // Option 141 refines a target within its family: 140 = 2 and then 141 = 3 select entry 4, and
    // 140 reads back as 4. A value that does not fit changes nothing: 141 = 1 after 140 = 3 leaves
    // entry 3 and reads back 2. Target 30 has no entry of its own and lands on 29.
    const Case cases[] = {
        {{{140, 2}, {141, 3}}, 4, "4", "3"},    {{{140, 2}, {141, 2}}, 3, "3", "2"},
        {{{140, 3}, {141, 1}}, 3, "3", "2"},    {{{140, 19}, {141, 5}}, 20, "20", "5"},
        {{{140, 19}, {141, 6}}, 21, "21", "6"}, {{{140, 21}, {141, 4}}, 21, "21", "6"},
        {{{140, 18}}, 18, "18", "0"},           {{{140, 30}}, 29, "29", "0"},
    };
    std::vector<QString> names;
    std::vector<int> data;
    std::vector<int> validSubTypes;
    std::string accessWithAccessSource;
    std::string accessWithOtherSource;
    bool sybaseDatabaseUntouched = false;
    // The values are gathered inside the wizard and mostly checked after it has closed. The cases
    // share one page and are not reset between, so each begins with the state left by the one
    // before.
    OnTargetPage(
        [&](CMigravaWzdDlg&, CTargetDatabasePage& page)
        {
            for (int i = 0; i < page.TargetList()->count(); ++i)
            {
                names.push_back(page.TargetList()->itemText(i));
                data.push_back(page.TargetList()->itemData(i).toInt());
            }
            for (const Case& c : cases)
            {
                for (const auto& value : c.Values)
                    Set(value.first, value.second);
                EXPECT_EQ(page.TargetList()->currentData().toInt(), c.Selected);
                EXPECT_EQ(Get(140), c.Target);
                EXPECT_EQ(Get(141), c.SubType);
            }
            // Asks for the validity of option 141 under each target; 3 and 4 are the ones expected
            // to have it.
            for (int target = 0; target < 30; ++target)
            {
                Set(140, target);
                if (GetOptionExchange()->IsOptionValid(141))
                    validSubTypes.push_back(target);
            }
            // Entry 29 stands for two targets, told apart by the chosen data source: with
            // mv_access_copy option 140 reads back as 30, with mv_sqlite as 29.
            Set(140, 30);
            auto* odbc = qobject_cast<QComboBox*>(page.Control(304));
            odbc->setCurrentIndex(odbc->findText("mv_access_copy"));
            accessWithAccessSource = Get(140);
            odbc->setCurrentIndex(odbc->findText("mv_sqlite"));
            accessWithOtherSource = Get(140);
            Set(140, 1);
            // A marker value. Option 297 is not among the fields of target 1, so the page must
            // leave the caller's variant alone, type and number both.
            disp::Variant untouched = disp::Variant::FromInt32(77);
            page.GetOptionValue(297, &untouched);
            sybaseDatabaseUntouched = untouched.Type == disp::VarType::Int32 && untouched.Int32 == 77;
        });
    ASSERT_EQ(names.size(), 30u);
    // Target 30 has no line in the list although it can be read back.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Access"), 0);
    // Item data and position agree, so the list is in target order without gaps.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(data[static_cast<size_t>(i)], i);
    EXPECT_EQ(names[29], "Odbc");
    EXPECT_EQ(validSubTypes, (std::vector<int>{3, 4}));
    EXPECT_EQ(accessWithAccessSource, "30");
    EXPECT_EQ(accessWithOtherSource, "29");
    EXPECT_TRUE(sybaseDatabaseUntouched);
}

// Compares the page with the tables above for all targets, with option 165 on and off, and then
// checks validity on a few fields.
TEST_F(TargetPage, EachProductShowsEnablesAndValidatesOnlyItsOwnFields)
{
    // Mismatches are collected as text, since one wrong rule could break hundreds of combinations
    // and bury the first of them.
    std::vector<std::string> faults;
    OnTargetPage(
        [&](CMigravaWzdDlg&, CTargetDatabasePage& page)
        {
            IOptionExchange* exchange = GetOptionExchange();
            for (const int generate : {1, 0})
            {
                Set(165, generate);
                for (int target = 0; target < 30; ++target)
                {
                    Choose(page, target);
                    for (const TargetField& field : TargetFields())
                    {
                        const int id = field.Id;
                        // Visibility depends on the product alone, while enabling also needs
                        // option 165. For target 2 with 165 at 1, field 206 is thus expected
                        // enabled but not visible; with 165 at 0 none of the fields is enabled.
                        const bool mine = InRanges(id, ShownRanges(target));
                        const bool visible = mine && kHiddenPorts.count(id) == 0;
                        const bool enabled = generate != 0 && mine && kDisabledPorts.count(id) == 0;
                        if (exchange->IsOptionVisible(id) != visible ||
                            exchange->IsOptionEnabled(id) != enabled)
                            faults.push_back("target " + std::to_string(target) +
                                             " G=" + std::to_string(generate) + " id " + std::to_string(id));
                        // Some ids may have no control, so the widget is compared only when there
                        // is one. isVisibleTo() asks about the control relative to the page,
                        // whatever the state of the windows around it.
                        if (QWidget* control = page.Control(id))
                            if (control->isVisibleTo(&page) != visible || control->isEnabled() != enabled)
                                faults.push_back("control of " + std::to_string(id) + " for target " +
                                                 std::to_string(target));
                    }
                    // The version boxes: the common one whatever "Generate import scripts" says.
                    const bool common = target != 0 && target != 23;
                    if (exchange->IsOptionEnabled(144) != common ||
                        exchange->IsOptionVisible(142) != (target == 0) ||
                        exchange->IsOptionVisible(143) != (target == 13) ||
                        exchange->IsOptionVisible(144) != (target != 0 && target != 13))
                        faults.push_back("versions for target " + std::to_string(target));
                }
            }
            // The loop ended with option 165 at 0, where the fields are off and could not be typed
            // in.
            Set(165, 1);
            // A text field is valid once filled; a port by its own text.
            Choose(page, 1);
            Type(page, 169, "1521");
            // True is the direction from the controls to the values; validity is judged on what
            // has been taken over, so the typed text must be stored first.
            page.DoDataExchange(true);
            EXPECT_TRUE(exchange->IsOptionValid(169));
            // 166 belongs to the same product but was left empty, and 322 is the port of target
            // 13, where nothing was typed.
            EXPECT_FALSE(exchange->IsOptionValid(166));
            EXPECT_FALSE(exchange->IsOptionValid(322));
        });
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
}

// In the window at its natural size each product's layout shows whole: every label and box its whole
// text, every field its height.
TEST_F(TargetPage, EachProductsFieldsShowWholeInTheWindow)
{
    std::vector<std::string> cut;
    int products = 0;
    OnTargetPage(
        [&](CMigravaWzdDlg& sheet, CTargetDatabasePage& page)
        {
            QComboBox* list = page.TargetList();
            // The counter moves with the index and is checked after the run, so a page that was
            // never reached cannot pass as one without cut texts.
            for (int i = 0; i < list->count(); ++i, ++products)
            {
                Choose(page, list->itemData(i).toInt());
                // The new layout gets its sizes from posted events; measuring before they run
                // would see the old product's geometry.
                QApplication::processEvents();
                for (const std::string& text : CutTexts(&sheet))
                    cut.push_back(list->itemText(i).toStdString() + ": " + text);
            }
        });
    EXPECT_EQ(products, 30);
    for (const std::string& text : cut)
        ADD_FAILURE() << text;
}

// Opens the dialog of each product that has one, changes its edits and check boxes and cancels it,
// then compares the options with a copy taken before.
TEST_F(TargetPage, AdvancedOpensEachProductsDialogFromThePageAndCancelKeepsItsValues)
{
    std::vector<std::string> faults;
    std::set<std::string> classes;
    OnTargetPage(
        [&](CMigravaWzdDlg&, CTargetDatabasePage& page)
        {
            // The button's object name is its control id as text.
            auto* advanced = page.findChild<QPushButton*>(QString::number(20001));
            ASSERT_NE(advanced, nullptr);
            for (int target = 0; target < 30; ++target)
            {
                Choose(page, target);
                // A null result means the product has no such dialog; for those the test checks
                // that none opens.
                const AdvDialogSpec* spec = FindAdvancedDialog(target);
                std::vector<std::string> before;
                if (spec != nullptr)
                    for (const AdvControl& control : spec->Controls)
                        before.push_back(Get(control.Id));
                // Held by shared pointers because the handler keeps its own copies and may outlive
                // this pass of the loop.
                auto shown = std::make_shared<std::string>();
                auto fired = std::make_shared<bool>(false);
                // Has to be set up before the click, which does not return until the dialog is
                // closed.
                QTimer* watcher = OnModal("CAdvancedDialog",
                                          [shown, fired](QWidget* widget)
                                          {
                                              *fired = true;
                                              // The plain cast relies on the class name given to
                                              // OnModal, which lets only this dialog through.
                                              auto* dialog = static_cast<CAdvancedDialog*>(widget);
                                              *shown = dialog->windowTitle().toStdString();
                                              // Text edits get a value and check boxes are
                                              // flipped, so that a dialog which stored its
                                              // controls on Cancel would leave a trace in the
                                              // options.
                                              for (auto* edit : dialog->findChildren<QLineEdit*>())
                                                  edit->setText("7");
                                              for (auto* check : dialog->findChildren<QCheckBox*>())
                                                  check->click();
                                              dialog->reject();
                                          });
                if (advanced->isEnabled() && advanced->isVisibleTo(&page))
                    advanced->click();
                // A watcher that saw no dialog is still waiting and would answer the next
                // product's dialog with this pass's variables.
                if (!*fired)
                    delete watcher;
                if (spec == nullptr)
                {
                    if (*fired)
                        faults.push_back("a dialog for target " + std::to_string(target));
                    continue;
                }
                classes.insert(spec->ClassName);
                // The caption is still empty when no dialog came up, so a button that is off for a
                // product with a dialog is reported here too.
                if (*shown != spec->Caption)
                    faults.push_back("target " + std::to_string(target) + " showed \"" + *shown + "\"");
                // The values are compared in the order of the dialog's control list, the same
                // order in which they were copied.
                for (size_t i = 0; i < spec->Controls.size(); ++i)
                    if (Get(spec->Controls[i].Id) != before[i])
                        faults.push_back("target " + std::to_string(target) + " option " +
                                         std::to_string(spec->Controls[i].Id) + " changed by Cancel");
            }
        });
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
    // Several products share a dialog class, so the set of names is smaller than the number of
    // targets.
    EXPECT_EQ(classes.size(), 23u);
}

TEST_F(TargetPage, TrustedFlagsDisableOnlyTheirOwnProductsLogin)
{
    OnTargetPage(
        [&](CMigravaWzdDlg&, CTargetDatabasePage& page)
        {
            IOptionExchange* exchange = GetOptionExchange();
            struct Case
            {
                int Target, Flag, User, Password;
            };
            // Target, flag, user and password ids. In each row the flag lies within the product's
            // own ranges, after its login fields.
            for (const Case& c : {Case{0, 270, 267, 268}, Case{14, 357, 349, 350}, Case{7, 368, 360, 361},
                                  Case{15, 379, 371, 372}, Case{16, 390, 382, 383}, Case{17, 401, 393, 394}})
            {
                Choose(page, c.Target);
                // Checked before the click as well, so a login field that is off for another
                // reason cannot pass as switched off by the flag.
                EXPECT_TRUE(exchange->IsOptionEnabled(c.User)) << c.Target;
                qobject_cast<QCheckBox*>(page.Control(c.Flag))->click();
                EXPECT_FALSE(exchange->IsOptionEnabled(c.User)) << c.Target;
                EXPECT_FALSE(exchange->IsOptionEnabled(c.Password)) << c.Target;
                EXPECT_FALSE(page.Control(c.Password)->isEnabled()) << c.Target;
                // The second click takes the flag back, so the next product starts from the same
                // state.
                qobject_cast<QCheckBox*>(page.Control(c.Flag))->click();
            }
            // Netezza's box leaves PostgreSQL's flag as it was.
            Choose(page, 14);
            // Targets 14 and 15 have flags of their own: 357 is set first, then 379 is set and
            // cleared, and 357 must stay at 1 throughout.
            qobject_cast<QCheckBox*>(page.Control(357))->click();
            Choose(page, 15);
            qobject_cast<QCheckBox*>(page.Control(379))->click();
            EXPECT_EQ(Get(357), "1");
            EXPECT_EQ(Get(379), "1");
            qobject_cast<QCheckBox*>(page.Control(379))->click();
            EXPECT_EQ(Get(357), "1");
            EXPECT_EQ(Get(379), "0");
        });
}

// Targets 14 and 7 keep one set of values behind two sets of controls. The second half checks what
// a change of target clears.
TEST_F(TargetPage, VPostgresSharesPostgreSqlsValuesAndATargetChangeEmptiesTheVersion)
{
    OnTargetPage(
        [&](CMigravaWzdDlg&, CTargetDatabasePage& page)
        {
            Choose(page, 14);
            // Field 346 of target 14 pairs with 358 of target 7, and port 351 with 362. The host
            // is then typed on the other side to show that the sharing works in both directions.
            Type(page, 346, "pg-host");
            Type(page, 351, "5433");
            Choose(page, 7);
            EXPECT_EQ(qobject_cast<QLineEdit*>(page.Control(358))->text(), "pg-host");
            EXPECT_EQ(Get(362), "5433");
            Type(page, 358, "vpg-host");
            Choose(page, 14);
            EXPECT_EQ(qobject_cast<QLineEdit*>(page.Control(346))->text(), "vpg-host");
            EXPECT_EQ(Get(346), "vpg-host");

            // A target change also drops the preview converter made for the old target.
            struct Counter : IPreviewConverter
            {
                bool ConvertXML(const std::string&, std::string&) override { return false; }
                void ObsoleteConverter() override { ++Obsoleted; }
                int Obsoleted = 0;
            } converter;
            // Hooked in only now, so the target changes above are not counted.
            SetPreviewConverter(&converter);
            Choose(page, 1);
            Type(page, 144, "19");
            page.DoDataExchange(true);
            // The version typed into box 144 can also be read as option 145 once the controls have
            // been taken over.
            EXPECT_EQ(Get(145), "19");
            Choose(page, 14);
            // Both the stored value and the visible text have to be empty, or the old text would
            // be stored again at the next exchange.
            EXPECT_EQ(Get(144), "");
            EXPECT_EQ(qobject_cast<QLineEdit*>(page.Control(144))->text(), "");
            // The converter is a local of this function, so the hook must let go of it before it
            // is destroyed.
            SetPreviewConverter(nullptr);
            // Two changes since it was hooked in: to target 1 and back to 14.
            EXPECT_EQ(converter.Obsoleted, 2);
        });
}

TEST_F(TargetPage, PervasiveAndAntsListOnlyTheirDataSources)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    ASSERT_NE(SharedTestOdbcIni(), nullptr);
    std::vector<QString> pervasive;
    std::vector<QString> ants;
    int odbc = 0;
    OnTargetPage(
        [&](CMigravaWzdDlg&, CTargetDatabasePage& page)
        {
            // The lists are copied out, because the page and its controls are gone once the wizard
            // has closed.
            for (const auto& entry : {std::make_pair(311, &pervasive), std::make_pair(402, &ants)})
            {
                auto* list = qobject_cast<QComboBox*>(page.Control(entry.first));
                for (int i = 0; i < list->count(); ++i)
                    entry.second->push_back(list->itemText(i));
            }
            odbc = qobject_cast<QComboBox*>(page.Control(304))->count();
        });
    EXPECT_EQ(pervasive, std::vector<QString>{"mv_pervasive"});
    EXPECT_EQ(ants, std::vector<QString>{"mv_ants"});
    // The general ODBC list holds at least eight sources, so the two short lists are the result of
    // selection and not of a configuration with few entries.
    EXPECT_GE(odbc, 8);
}

// Runs the wizard twice for each setting of the password box: once to type values and leave with
// button 1410, once to see them read back from the file.
TEST_F(TargetPage, PostgreSqlConnectionReachesTheIniFileWithTheScrambledPassword)
{
    const std::string password = "Tgt-Secret-9";
    for (const int savePassword : {1, 0})
    {
        // The store lives as long as the process, so values from the previous pass are dropped
        // before the wizard starts.
        CWzdOptionStore::Instance().Reset();
        m_exitButton = "1410";
        OnTargetPage(
            [&](CMigravaWzdDlg& sheet, CTargetDatabasePage& page)
            {
                Choose(page, 14);
                Type(page, 346, "127.0.0.1");
                Type(page, 348, "mv_db");
                Type(page, 349, "mv_user");
                Type(page, 350, password);
                Type(page, 351, "55432");
                // Box 164 is clicked only in the pass that saves the password; the other pass
                // leaves it as it starts.
                if (savePassword != 0)
                    qobject_cast<QCheckBox*>(page.Control(164))->click();
                // Going on to the next page makes the wizard take over the typed values before it
                // exits.
                sheet.next();
            });
        const std::string ini = CTestOdbcIni::ReadFile(m_ini);
        EXPECT_EQ(CTestOdbcIni::Value(ini, "COMMON", "TARGET"), "Postgre") << ini;
        EXPECT_EQ(CTestOdbcIni::Value(ini, "POSTGRE", "HOST"), "127.0.0.1");
        EXPECT_EQ(CTestOdbcIni::Value(ini, "POSTGRE", "DATABASE"), "mv_db");
        EXPECT_EQ(CTestOdbcIni::Value(ini, "POSTGRE", "USER"), "mv_user");
        EXPECT_EQ(CTestOdbcIni::Value(ini, "POSTGRE", "PORT"), "55432");
        // The plain password must not occur in the file in either pass, under whatever key.
        EXPECT_EQ(ini.find(password), std::string::npos);
        // An empty PWD is expected exactly when the box was left alone.
        EXPECT_EQ(CTestOdbcIni::Value(ini, "POSTGRE", "PWD").empty(), savePassword == 0) << ini;
        // The console program's reader sees the same values.
        OptionRecordList::Clear();
        OptionRecordList::LoadIni(m_ini, 7);
        // The file holds the name "Postgre", and the reader turns it into the target's number.
        EXPECT_EQ(OptionRecordList::GetValue("COMMON", "TARGET"), "14"); // its position: PostgreSQL
        EXPECT_EQ(OptionRecordList::GetValue("POSTGRE", "HOST"), "127.0.0.1");
        EXPECT_EQ(OptionRecordList::GetValue("POSTGRE", "DATABASE"), "mv_db");
        EXPECT_EQ(OptionRecordList::GetValue("POSTGRE", "USER"), "mv_user");
        EXPECT_EQ(OptionRecordList::GetValue("POSTGRE", "PORT"), "55432");
        // The record list is shared by the process, so it is emptied and the defaults are loaded
        // again before the wizard runs once more.
        OptionRecordList::Clear();
        LoadDefaultOptions();
        // The next run reads the same values back.
        CWzdOptionStore::Instance().Reset();
        std::string host;
        std::string readPassword;
        // This run only reads, so it leaves by the ordinary exit button.
        m_exitButton = "1408";
        OnTargetPage(
            [&](CMigravaWzdDlg&, CTargetDatabasePage& page)
            {
                EXPECT_EQ(page.GetTarget(), 14);
                // Read from the control, which shows that the value reached the page and not just
                // the option store.
                host = qobject_cast<QLineEdit*>(page.Control(346))->text().toStdString();
                readPassword = Get(350);
            });
        EXPECT_EQ(host, "127.0.0.1");
        // A saved password comes back in plain form although the file does not hold it so; an
        // unsaved one comes back empty.
        EXPECT_EQ(readPassword, savePassword != 0 ? password : "");
        // Removed so that the pass without a saved password does not start from the file of the
        // pass with one.
        std::filesystem::remove(m_ini);
    }
}

// Back and Next, by the sheet's buttons, leave every value the user typed on the page, the
// password included, whether it is saved to the INI file or not.
TEST_F(TargetPage, TypedValuesAndThePasswordSurviveBackAndNext)
{
    // The table below keeps a pointer to this string's characters, so it has to stay alive and
    // unchanged as long as the table is used.
    const std::string password = "Tgt-Kept-7";
    struct Field
    {
        int Id;
        const char* Text;
    };
    const Field fields[] = {
        {346, "127.0.0.1"}, {348, "mv_db"}, {349, "mv_user"}, {350, password.c_str()}, {351, "55432"}};
    std::vector<std::string> afterNext, afterBack;
    OnTargetPage(
        [&](CMigravaWzdDlg& sheet, CTargetDatabasePage& page)
        {
            Choose(page, 14);
            for (const Field& field : fields)
                Type(page, field.Id, field.Text);
            // Reads the visible texts in the order of the table, so results and expectations share
            // one index.
            const auto read = [&]
            {
                std::vector<std::string> texts;
                for (const Field& field : fields)
                    texts.push_back(qobject_cast<QLineEdit*>(page.Control(field.Id))->text().toStdString());
                return texts;
            };
            // A click on a disabled button does nothing, so each use is followed by a check of the
            // current page or by one on the values.
            const auto press = [&](QWizard::WizardButton which)
            {
                QTest::mouseClick(sheet.button(which), Qt::LeftButton);
                QApplication::processEvents();
            };
            // Leaves forward and returns; the values are read only after the page is current
            // again.
            press(QWizard::NextButton);
            EXPECT_NE(sheet.currentId(), IDD_TARGET_DATABASE);
            press(QWizard::BackButton);
            EXPECT_EQ(sheet.currentId(), IDD_TARGET_DATABASE);
            afterNext = read();
            // Typed, then Back at once: the page before, and forward again.
            Type(page, 349, "other_user");
            press(QWizard::BackButton);
            EXPECT_EQ(sheet.currentId(), IDD_SOURCE_DATABASE);
            // No source connection here, so the source page's Next button is off.
            sheet.next();
            EXPECT_EQ(sheet.currentId(), IDD_TARGET_DATABASE);
            afterBack = read();
        });
    // An ASSERT, because the vectors stay empty when the page was not reached and the loop indexes
    // them.
    ASSERT_EQ(afterNext.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(afterNext[i], fields[i].Text) << fields[i].Id;
    ASSERT_EQ(afterBack.size(), std::size(fields));
    // All fields but 349 still have their first text; that one was typed again before Back.
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(afterBack[i], fields[i].Id == 349 ? std::string("other_user") : std::string(fields[i].Text))
            << fields[i].Id;
}

} // namespace

namespace
{

// The children of every element named name, each serialised, in document order.
std::vector<std::string> ChildrenOf(const std::string& text, const char* name)
{
    // An element without children adds an empty string, so the size of the result is the number of
    // elements found.
    std::vector<std::string> out;
    // Text nodes made of blanks alone are dropped, so that indentation does not matter when two
    // results are compared.
    xmlDocPtr doc =
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NOBLANKS);
    // Unreadable text gives one entry that matches no real mapping, so a comparison fails and says
    // why.
    if (doc == nullptr)
        return {"(unreadable)"};
    // Visits siblings in a loop and children by recursion. It also goes on inside a match, so a
    // nested element of the same name gets its own entry after the outer one.
    std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr node)
    {
        for (xmlNodePtr n = node; n != nullptr; n = n->next)
        {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            if (xmlStrEqual(n->name, BAD_CAST name))
            {
                std::string children;
                for (xmlNodePtr c = n->children; c != nullptr; c = c->next)
                {
                    // xmlNodeDump appends to its buffer, so each child gets a new one; the text is
                    // copied out before the buffer is freed.
                    xmlBufferPtr buffer = xmlBufferCreate();
                    xmlNodeDump(buffer, doc, c, 0, 0);
                    children += reinterpret_cast<const char*>(xmlBufferContent(buffer));
                    xmlBufferFree(buffer);
                }
                out.push_back(children);
            }
            walk(n->children);
        }
    };
    walk(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return out;
}

// A missing attribute and an empty one both give the empty string. xmlGetProp returns a copy that
// belongs to the caller, so it is freed here once the text has been taken.
std::string Attribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// What the page's mapping gives for every DataType of each DataTypes block, read back as XML;
// firsts receives each source type's complete name with its first target type's name.
std::vector<std::string> ExpectedMappings(CTargetDatabasePage& page, const std::string& project,
                                          std::vector<std::pair<std::string, std::string>>* firsts = nullptr)
{
    // Blanks are kept in this parse, which is harmless because nodes that are not elements are
    // skipped below.
    xmlDocPtr doc = xmlReadMemory(project.data(), static_cast<int>(project.size()), nullptr, nullptr, 0);
    std::vector<std::string> blocks;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // Looks at direct children of the root only, while ChildrenOf searches at any depth. The two
    // counts agree only if no DataTypes block lies deeper.
    for (xmlNodePtr types = root != nullptr ? root->children : nullptr; types != nullptr; types = types->next)
    {
        if (types->type != XML_ELEMENT_NODE || !xmlStrEqual(types->name, BAD_CAST "DataTypes"))
            continue;
        std::string expected;
        for (xmlNodePtr type = types->children; type != nullptr; type = type->next)
        {
            if (type->type != XML_ELEMENT_NODE)
                continue;
            // The page answers for the target it has at this moment, so the call belongs between
            // two target changes. A missing length, precision or scale becomes 0, since atoi gives
            // 0 for an empty text.
            const std::string range = page.GetDBMSToDBMSDataTypeMappingRange(
                0, 0, 0, 0, Attribute(type, "name"), Attribute(type, "type"),
                std::atoi(Attribute(type, "length").c_str()), std::atoi(Attribute(type, "precision").c_str()),
                std::atoi(Attribute(type, "maxScale").c_str()));
            expected += range;
            if (firsts != nullptr)
            {
                // The searched text name=" is 6 characters long, so the value starts at at + 6 and
                // its length is the position of the closing quote less at + 6. A range that begins
                // <T name="INT" gives "INT"; a range without a name gives an empty text.
                const size_t at = range.find("name=\"");
                const std::string first = at == std::string::npos
                                              ? std::string()
                                              : range.substr(at + 6, range.find('"', at + 6) - at - 6);
                firsts->push_back({Attribute(type, "completeName"), first});
            }
        }
        // The pieces are wrapped in a root and sent through ChildrenOf, so they are written out in
        // the same way as the blocks taken from the project and can be compared as text.
        const std::vector<std::string> parsed = ChildrenOf("<R>" + expected + "</R>", "R");
        blocks.push_back(parsed.empty() ? std::string() : parsed.front());
    }
    xmlFreeDoc(doc);
    return blocks;
}

// The "Global data type mapping" lines of a Migrava trace: source complete name, target text.
std::vector<std::pair<std::string, std::string>> TracedMapping(const std::string& trace)
{
    std::vector<std::pair<std::string, std::string>> lines;
    // The leading line break ties the heading to the start of a line; the closing one puts the
    // rows right after it.
    const std::string marker = "\nGlobal data type mapping...\n";
    const size_t start = trace.find(marker);
    if (start == std::string::npos)
        return lines;
    std::stringstream rows(trace.substr(start + marker.size()));
    // The table ends at the first empty row or at the end of the trace.
    for (std::string row; std::getline(rows, row) && !row.empty();)
    {
        // Columns of 25 characters and three spaces; a longer source name is followed by three.
        const size_t gap = row.find("   ", row.size() > 25 && row[24] != ' ' ? 25 : 0);
        if (gap == std::string::npos)
            break;
        std::string source = row.substr(0, gap);
        // Takes off the padding; a text of blanks alone becomes empty.
        source.erase(source.find_last_not_of(' ') + 1);
        std::string target = row.substr(row.find_first_not_of(' ', gap));
        target.erase(target.find_last_not_of(' ') + 1);
        lines.push_back({source, target});
    }
    return lines;
}

} // namespace

// Connects to a real source, changes the target and compares the resolved types in option 507 with
// the page's own mapping, then with the trace of a Migrava run. The last part merges saved
// selections into the same loaded project.
TEST_F(TargetPage, ATargetChangeRewritesTheProjectsResolvedDataTypes)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    OwnPgDatabase own("mv_wzd_target_types", "mv_pg_target_types");
    ASSERT_EQ(own.Create(), "");
    std::vector<std::string> mysql;
    std::vector<std::string> oracle;
    std::vector<std::string> expectedMysql;
    std::vector<std::string> expectedOracle;
    std::vector<std::pair<std::string, std::string>> firstMysql;
    std::string loadedProject;
    std::string sameForAnyFirstArguments;
    std::string withoutDataTypes;
    size_t dataTypes = 0;
    // Uses Run() directly, because OnTargetPage() passes the source page without a connection and
    // this test needs a loaded project.
    Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            sheet.next();
            CSourceDatabasePage& source = *sheet.SourcePage();
            QComboBox* list = source.findChild<QComboBox*>("1000");
            list->setCurrentIndex(list->findText(QString::fromStdString(own.Dsn)));
            // The choice is signalled by hand, since setting the index in code does not count as
            // the user's.
            emit list->activated(list->currentIndex());
            source.findChild<QLineEdit*>("1002")->setText(
                QString::fromStdString(MvTest::EnvText("MV_TEST_USER")));
            source.findChild<QLineEdit*>("1004")->setText(
                QString::fromStdString(MvTest::EnvText("MV_TEST_PASSWORD")));
            // Next on the source page makes the connection; if that fails the wizard does not
            // reach the target page, which is what the check below catches.
            sheet.next();
            auto* page = qobject_cast<CTargetDatabasePage*>(sheet.Page(IDD_TARGET_DATABASE));
            if (sheet.currentId() != IDD_TARGET_DATABASE || page == nullptr)
                ADD_FAILURE() << "no connection";
            else
            {
                // The project is copied before the first change of target, so both expectations
                // are worked out from the same source types.
                const std::string loaded = Get(507);
                loadedProject = loaded;
                dataTypes = ChildrenOf(loaded, "DataTypes").size();
                Choose(*page, 13);
                mysql = ChildrenOf(Get(507), "ResolvedDataTypes");
                // Must come before the change to target 1, as the mapping is asked for the current
                // target.
                expectedMysql = ExpectedMappings(*page, loaded, &firstMysql);
                // The same type is asked for with other values in the first four arguments; equal
                // answers justify the zeros that ExpectedMappings passes.
                sameForAnyFirstArguments =
                    page->GetDBMSToDBMSDataTypeMappingRange(7, 3, 99, 1, "int4", "", 0, 10, 0) ==
                            page->GetDBMSToDBMSDataTypeMappingRange(0, 0, 0, 0, "int4", "", 0, 10, 0)
                        ? "same"
                        : "differs";
                Choose(*page, 1);
                oracle = ChildrenOf(Get(507), "ResolvedDataTypes");
                expectedOracle = ExpectedMappings(*page, loaded);
                // A project with old resolved types but no DataTypes block. The next change of
                // target has to remove the old block and leave the tables element in place.
                SetOption507(
                    "<DatabaseInfo DbmsType=\"7\"><Tables/><ResolvedDataTypes><DataType/></ResolvedDataTypes>"
                    "</DatabaseInfo>");
                Choose(*page, 13);
                withoutDataTypes = Get(507);
            }
            // Arranged before reject(), which opens the question and waits for its answer.
            OnModal("CExitConfirm", [](QWidget* dialog) { Click(dialog, "1408"); });
            sheet.reject();
        });
    // Without at least one block the comparisons below would hold for two empty lists.
    ASSERT_GE(dataTypes, 1u);
    ASSERT_EQ(expectedMysql.size(), dataTypes);
    EXPECT_EQ(mysql, expectedMysql);
    EXPECT_FALSE(expectedMysql.front().empty());
    EXPECT_EQ(oracle, expectedOracle);
    // Different targets must give different mappings, or a change that did nothing could pass.
    EXPECT_NE(expectedOracle, expectedMysql);

    // Migrava over the same source for MySQL traces the same first target type for each source
    // type (the trace adds the sizes the source gives).
    MvTest::CTempFolder out("wzd_types_out");
    // The password goes to the child through the environment, so it does not appear on the command
    // line; it is removed again once the program has ended.
    setenv("MIGRAVA_PASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    // The table pattern names a schema that is not there, so the run is about the type mapping and
    // not about data. The timeout ends a hanging program after 120 seconds, which shows as a
    // status other than 0.
    const std::string command = "cd '" + out.Path().string() + "' && timeout 120 '" + MV_BIN_DIR +
                                "/Migrava' /D=" + own.Dsn + " /U=" + MvTest::EnvText("MV_TEST_USER") +
                                " '/DIR=" + out.Path().string() +
                                "' '/T=mv_no_such_schema.*' /TARGET=MySQL /TRACE >run.log 2>&1";
    const int status = std::system(command.c_str());
    unsetenv("MIGRAVA_PASSWORD");
    EXPECT_EQ(status, 0) << command << "\n" << MvTest::ReadFileBytes((out.Path() / "run.log").string());
    const auto traced = TracedMapping(MvTest::ReadFileBytes((out.Path() / "migrava.trc").string()));
    // More than ten rows are required, so a heading that was not found or a table cut short does
    // not count as agreement.
    ASSERT_GT(traced.size(), 10u);
    ASSERT_EQ(traced.size(), firstMysql.size());
    for (size_t i = 0; i < traced.size(); ++i)
    {
        EXPECT_EQ(traced[i].first, firstMysql[i].first) << i;
        const std::string target = UpperCaseText(traced[i].second);
        const std::string first = UpperCaseText(firstMysql[i].second);
        // The traced type may carry sizes: "VARCHAR(40)" agrees with "VARCHAR". The bracket is
        // part of the compared prefix, so "INTEGER" does not agree with "INT". Both sides are in
        // upper case by now.
        EXPECT_TRUE(target == first || target.rfind(first + "(", 0) == 0)
            << traced[i].first << ": traced " << traced[i].second << ", the page's first "
            << firstMysql[i].second;
    }
    EXPECT_EQ(sameForAnyFirstArguments, "same");
    EXPECT_EQ(withoutDataTypes.find("ResolvedDataTypes"), std::string::npos) << withoutDataTypes;
    EXPECT_NE(withoutDataTypes.find("<Tables"), std::string::npos) << withoutDataTypes;

    // Selections saved in the folder for this same database merge into the real load; saved for
    // another database they do not.
    xmlDocPtr doc =
        xmlReadMemory(loadedProject.data(), static_cast<int>(loadedProject.size()), nullptr, nullptr, 0);
    ASSERT_NE(doc, nullptr);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    std::string names;
    // Copies the attributes that describe the source database from the loaded root, so that the
    // saved file written below claims to come from the same database.
    for (const char* attribute :
         {"DatabaseName", "DbmsType", "DbmsName", "DbmsVersion", "MajorDbmsVersion", "MinorDbmsVersion"})
        names += std::string(" ") + attribute + "=\"" + Attribute(root, attribute) + "\"";
    std::string schema;
    // Finds the schema of t_types in the loaded project; the search stops as soon as the text is
    // filled, also in the outer calls.
    std::function<void(xmlNodePtr)> find = [&](xmlNodePtr node)
    {
        for (xmlNodePtr n = node; n != nullptr && schema.empty(); n = n->next)
        {
            if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "Table") &&
                Attribute(n, "name") == "t_types")
                schema = Attribute(n, "schema");
            find(n->children);
        }
    };
    find(root);
    xmlFreeDoc(doc);
    // The schema is part of the saved selection and of the text searched for afterwards, so an
    // empty one would make both meaningless.
    ASSERT_FALSE(schema.empty());
    MvTest::CTempFolder saved("wzd_types_saved");
    // Writes a saved selection with the given database attributes, applies the merge stylesheet to
    // the loaded project and returns the result. It reads loadedProject by reference, so it sees
    // the marks removed below.
    const auto merge = [&](const std::string& info)
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the stylesheet reads it.
        std::ofstream(saved.Path() / "migrava.xml")
            << "<DatabaseInfo" << info << "><SelectedObjects><Tables><Table schema=\"" << schema
            << "\" name=\"t_types\" target=\"T_SAVED\"/></Tables></SelectedObjects></DatabaseInfo>";
        std::string out;
        EXPECT_EQ(CDataExchangeManager::ApplyXSLT(
                      loadedProject, 1231, out, nullptr, true,
                      [&](xml::XMLTransformer& t)
                      { CDataExchangeManager::AddMigravaParam(t, saved.Path().string()); }),
                  0);
        return out;
    };
    // The project as the source loader gave it: the page's own merge has marked it since.
    for (size_t mark = loadedProject.find(" load=\"1\""); mark != std::string::npos;
         mark = loadedProject.find(" load=\"1\"", mark))
        loadedProject.erase(mark, 9);
    const std::string same = merge(names);
    // Schema and name together identify the table; the search relies on the two attributes
    // standing next to each other in this order.
    const size_t at = same.find("schema=\"" + schema + "\" name=\"t_types\"");
    ASSERT_NE(at, std::string::npos) << same.substr(0, 300);
    // Cuts the rest of the start tag, so the marks checked below are known to sit on this table
    // and not on another.
    const std::string tag = same.substr(at, same.find('>', at) - at);
    EXPECT_NE(tag.find("target=\"T_SAVED\""), std::string::npos) << tag;
    EXPECT_NE(tag.find("selected=\"true\""), std::string::npos) << tag;
    EXPECT_NE(tag.find("merged=\"true\""), std::string::npos) << tag;
    // One selected element in the whole result: the saved table and nothing else.
    EXPECT_EQ(Occurrences(same, "selected=\"true\""), 1u);
    std::string otherNames = names;
    // The 14 characters DatabaseName=" are replaced by the same text with an "x" behind it, which
    // changes the first letter of the name and leaves the other attributes alone.
    otherNames.replace(otherNames.find("DatabaseName=\""), 14, "DatabaseName=\"x");
    const std::string other = merge(otherNames);
    EXPECT_EQ(other.find("selected=\"true\""), std::string::npos);
    // The marks were erased from the input, so finding one shows that the stylesheet did process
    // the project even though it selected nothing.
    EXPECT_NE(other.find("load=\"1\""), std::string::npos);
}
