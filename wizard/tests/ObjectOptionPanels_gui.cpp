// The object option panels hosted in a tab: every binding round trips through the exchange and
// migrava_wzd.ini, changes reach the options at once, and the panels' own rules.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "DataDefinitionOptionsPage.h"
#include "DataExportOptionsPage.h"
#include "ExportFileOptionsPage.h"
#include "ExportTasksPage.h"
#include "ObjectOptionPanels.h"
#include "ObjectsNameConvertion.h"
#include "OptionStorage.h"
#include "OptionValues.h"
#include "TabCtrlEx.h"
#include "TempFolder.h"
#include "WzdOptionStore.h"

namespace
{

// Wizard target indexes.
constexpr int kOracle = 1;
constexpr int kDb2zOS = 3;
constexpr int kMysql = 13;
constexpr int kPostgres = 14;
constexpr int kIngres = 26;

// Converts nothing and counts how often a panel declares earlier conversions outdated. The class
// of the same name in the name mapping tests does not clash, since both live in unnamed
// namespaces.
class CountingConverter : public IPreviewConverter
{
public:
    bool ConvertXML(const std::string&, std::string&) override { return false; }
    void ObsoleteConverter() override { ++Obsoleted; }
    int Obsoleted = 0;
};

// Hosts the nine panels in one tab control, as the tests need tab changes to load and commit them.
// The four pages receive the options, the panels edit them, and the shared store lies between the
// two.
class ObjectOptionPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWzdOptionStore::Instance().Reset();
        // Runs after the store is reset, so the pages take over options in their initial state.
        Register();
        m_host.resize(700, 600);
        m_tabs = new CTabCtrlEx(&m_host);
        m_tabs->setGeometry(0, 0, 700, 24);
        const std::pair<const char*, CWzdOptDialog*> panels[] = {
            {"Formats", new CDataExportTablesDataOptions}, {"General", new CDataExportTablesRowsOptions},
            {"Files", new CDataExportTablesTextOptions},   {"Tables", new CDDLObjectsOptions},
            {"DDL Options", new CDDLOptionsCommonPage},    {"SQL Scripts", new CDDLScriptsOptions},
            {"Object Names", new CObjectsNameConvertion},  {"SP Options", new CProceduresOptions},
            {"Sequences Options", new CSequencesOptions},
        };
        for (const auto& panel : panels)
        {
            panel.second->SetParentPtr(m_tabs);
            m_tabs->AddTab(panel.first, panel.second);
            // m_panels is filled in tab order, so an index in it is also the tab number for
            // SelectTab.
            m_panels.push_back(panel.second);
        }
        m_host.show();
        // Registered after the tabs are built, so Obsoleted starts at 0 for the test body whatever
        // the setup did.
        SetPreviewConverter(&m_converter);
    }
    void TearDown() override
    {
        SetPreviewConverter(nullptr);
        // The handlers refer to the pages, which are members of this fixture, so they are cleared
        // before the pages go.
        CDataExchangeManager::Instance().ClearOptionHandlers();
        CWzdOptionStore::Instance().Reset();
    }
    // Also called in the middle of the round trip test, after the store has been reset and read
    // again from the file.
    void Register() { HandOptionsTo({&m_tasks, &m_ddl, &m_data, &m_file}); }
    // Shows each table-bound panel in turn and runs action on each of its bindings.
    void ForEachBinding(const std::function<void(CBoundOptionsPanel*, const OptionBinding&)>& action)
    {
        for (size_t i = 0; i < m_panels.size(); ++i)
        {
            // Panels without a binding table, such as the object name panel, are skipped here; the
            // round trip test treats that one by itself.
            auto* panel = dynamic_cast<CBoundOptionsPanel*>(m_panels[i]);
            if (panel == nullptr)
                continue;
            // The tab is selected before its bindings are visited: showing a panel loads its
            // controls, and leaving it commits them.
            m_tabs->SelectTab(static_cast<int>(i));
            for (const OptionBinding& binding : panel->Bindings())
                action(panel, binding);
        }
    }
    template <typename T> T* Control(CWzdOptDialog* panel, int id)
    {
        // Each control carries its numeric id as its object name. A wrong id or type records a
        // failure and returns null. ASSERT_NE cannot be used, because the function returns a
        // value.
        auto* control = panel->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // Finds a panel by its template id, so the tests do not depend on the tab order. An unknown id
    // records a failure and returns null.
    CWzdOptDialog* Show(int templateId)
    {
        for (size_t i = 0; i < m_panels.size(); ++i)
            if (m_panels[i]->TemplateId() == templateId)
            {
                m_tabs->SelectTab(static_cast<int>(i));
                return m_panels[i];
            }
        ADD_FAILURE() << templateId;
        return nullptr;
    }

    // The pages are declared before m_host. Members are destroyed in reverse order, so the pages
    // outlive the host widget.
    CExportTasksPage m_tasks{"t"};
    CDataDefinitionOptionsPage m_ddl{"t"};
    CDataExportOptionsPage m_data{"t"};
    CExportFileOptionsPage m_file{"t"};
    QWidget m_host;
    CTabCtrlEx* m_tabs = nullptr;
    std::vector<CWzdOptDialog*> m_panels;
    CountingConverter m_converter;
};

// A value of the binding's control that differs from what it shows now.
QString Probe(QWidget* control, int option)
{
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked() ? "0" : "1";
    if (auto* combo = qobject_cast<QComboBox*>(control))
    {
        const OptionRecord& record = CWzdOptionStore::Instance().Record(option);
        int last = combo->count() - 1;
        // A combo may list more entries than the option accepts. With 5 entries and a ValueCount
        // of 3, last becomes 2; the probe is then 0 if entry 2 is current and 2 otherwise.
        if (record.ValueCount > 0)
            last = std::min(last, record.ValueCount - 1);
        return QString::number(combo->currentIndex() == last ? 0 : last);
    }
    // The option number is part of the text, so two edits bound to each other's options would be
    // noticed. Option 74, for example, gets "81".
    return QString::number(7 + option);
}

// Sets the value from code. In Qt, setChecked does not emit clicked and setText does not emit
// textEdited, so this is not the same as a user's command; tests that need the command use click
// or send keys.
void Put(QWidget* control, const QString& value)
{
    if (auto* box = qobject_cast<QCheckBox*>(control))
        box->setChecked(value == "1");
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentIndex(value.toInt());
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(value);
}

QString Read(QWidget* control)
{
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked() ? "1" : "0";
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return QString::number(combo->currentIndex());
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    // A control of another type reads as empty, which cannot equal a numeric probe, so the
    // comparison reports it.
    return QString();
}

TEST_F(ObjectOptionPanels, EveryBindingRoundTripsThroughTheExchangeAndTheIniFile)
{
    // The user's formats and the stored data format in force, and a target without own rules.
    SetOption(140, kOracle);
    SetOption(462, 1);
    // The key is the template id together with the control id, so a control number used on two
    // panels would not mix up their values.
    std::map<std::pair<int, int>, QString> probes;
    ForEachBinding(
        [&](CBoundOptionsPanel* panel, const OptionBinding& binding)
        {
            QWidget* control = Control<QWidget>(panel, binding.Control);
            QString value = Probe(control, binding.Option);
            // These options get fixed values instead of a changed one. Option 62 at 1 makes the
            // target's own format rule and puts option 61 back to 0, which could overwrite the
            // probe of the format choice.
            if (binding.Option == 62)
                value = "0";
            else if (binding.Option == 75 || binding.Option == 77 || binding.Option == 79)
                value = "1";
            Put(control, value);
            probes[{panel->TemplateId(), binding.Control}] = value;
        });
    // The name panel: its pairs, rules and choices.
    const std::pair<int, QString> names[] = {{1364, "1"},  {1358, "_"}, {1365, "1"}, {1356, ""},
                                             {1360, "0"},  {1361, "0"}, {1362, "1"}, {1487, "0"},
                                             {1456, "p_"}, {1470, "1"}, {1471, "0"}, {1516, "1"}};
    CWzdOptDialog* namePanel = Show(1357);
    for (const auto& name : names)
        Put(Control<QWidget>(namePanel, name.first), name.second);
    // Put can only select an entry by index, while this combo is editable and takes a pattern of
    // its own.
    Control<QComboBox>(namePanel, 1372)->setEditText("%RWORD%_r");
    m_tabs->SelectTab(0); // commits the last panel shown
    // The first panel is now the current one, so no tab change will commit it; it is stored by
    // hand before saving.
    m_panels[0]->UpdateData(true);

    MvTest::CTempFolder folder{"wzd_panels"};
    // The ini file and the folder passed with it both lie in the temporary folder, so the user's
    // own settings are not touched.
    const WzdStoragePaths paths{folder.Path().string() + "/migrava_wzd.ini", folder.Path().string(), "MV"};
    std::string output, error;
    ASSERT_TRUE(SaveOptions(paths, CDataExchangeManager::Instance(), output, error)) << error;
    // Clearing the store here makes sure that the values compared below come from the file and not
    // from memory.
    CWzdOptionStore::Instance().Reset();
    ReadOptions(paths);
    // The pages are given the options again before any panel is shown with the loaded values.
    Register();

    int compared = 0;
    ForEachBinding(
        [&](CBoundOptionsPanel* panel, const OptionBinding& binding)
        {
            const QString shown = Read(Control<QWidget>(panel, binding.Control));
            const QString probe = probes[{panel->TemplateId(), binding.Control}];
            EXPECT_EQ(shown.toStdString(), probe.toStdString())
                << panel->TemplateId() << "/" << binding.Control << " option " << binding.Option;
            ++compared;
        });
    // Fixes the number of bindings visited, so a panel that drops out of the walk cannot go
    // unnoticed. Adding or removing a binding means changing this number.
    EXPECT_EQ(compared, 59);
    Show(1357);
    for (const auto& name : names)
        EXPECT_EQ(Read(Control<QWidget>(namePanel, name.first)).toStdString(), name.second.toStdString())
            << name.first;
    EXPECT_EQ(Control<QComboBox>(namePanel, 1372)->currentText(), "%RWORD%_r");
    // Box 1365 was checked with edit 1356 left empty. That combination means "remove", so the flag
    // in option 39 is set.
    EXPECT_EQ(GetOption(39), "1"); // subsequent positions removed

    // Controls reach the options the console program reads under these names.
    const struct
    {
        int Template;
        int Control;
        const char* Key;
    } keys[] = {{1326, 1008, "DATETIME_FRACTION"},
                {1327, 1661, "USE_DATA_MIGRATION_TOOL"},
                {1325, 1089, "OUTFORMAT"},
                {1330, 1482, "CONVERT_INDEXES"},
                {1324, 1353, "EMPTY_SCHEMA"},
                {1322, 1398, "REPLICATION_CONVERT"},
                {1458, 1479, "REFCUR_NAME_FOR_RESULT_SETS"},
                {1503, 1504, "START_VALUE_EXTRACTION_WITH_SEQUENCE_INCREMENT"}};
    for (const auto& name : keys)
    {
        auto* panel = dynamic_cast<CBoundOptionsPanel*>(Show(name.Template));
        ASSERT_NE(panel, nullptr);
        for (const OptionBinding& binding : panel->Bindings())
        {
            if (binding.Control == name.Control)
            {
                // The binding leads from the control to its option, and the store's record from
                // the option to its key. Control 1089 on panel 1325, for instance, must end at
                // OUTFORMAT.
                EXPECT_EQ(CWzdOptionStore::Instance().Record(binding.Option).KeyName, name.Key);
            }
        }
    }
}

TEST_F(ObjectOptionPanels, AFormatChangeIsWrittenAtOnceAndTheDependentControlsFollow)
{
    SetOption(140, kOracle);
    SetOption(462, 1);
    // With option 62 off, the user's own format choice is in force. It is set before Show, because
    // the panel takes its state from the options when it is shown.
    SetOption(62, 0);
    SetOption(61, 0);
    CWzdOptDialog* files = Show(1325);
    auto* format = Control<QComboBox>(files, 1089);
    EXPECT_EQ(format->itemText(3), "INSERT statements");
    // The format decides which edit can be used: 1033 for the first entry, 1047 for fixed length.
    EXPECT_TRUE(Control<QLineEdit>(files, 1033)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(files, 1047)->isEnabled());
    // One Down key moves the choice from entry 0 to entry 1, and option 61 follows without a call
    // to UpdateData.
    QTest::keyClick(format, Qt::Key_Down); // Fixed length
    EXPECT_EQ(GetOption(61), "1");
    EXPECT_FALSE(Control<QLineEdit>(files, 1033)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(files, 1047)->isEnabled());
    // The target's own format disables the choice at once.
    Control<QCheckBox>(files, 1158)->click();
    EXPECT_EQ(GetOption(62), "1");
    // Switching to the target's own format replaces the "1" chosen just before.
    EXPECT_EQ(GetOption(61), "0"); // Oracle: CSV
    EXPECT_FALSE(format->isEnabled());

    // Typing a datetime format with its switch on disables the fraction choice.
    CWzdOptDialog* formats = Show(1326);
    Control<QCheckBox>(formats, 1191)->click();
    auto* datetime = Control<QLineEdit>(formats, 1038);
    datetime->clear();
    datetime->setFocus();
    // Keys are sent instead of calling setText, so the panel reacts as it does to a user's typing
    // and option 74 is up to date without a commit.
    QTest::keyClicks(datetime, "YYYY");
    EXPECT_EQ(GetOption(74), "YYYY");
    EXPECT_FALSE(Control<QComboBox>(formats, 1008)->isEnabled());
}

TEST_F(ObjectOptionPanels, TheTargetDecidesIndexesOnKeysAndGlobalVariables)
{
    SetOption(464, 1);
    SetOption(140, kDb2zOS);
    // Indexes are switched off on purpose; for DB2 for z/OS, showing the panel must turn both the
    // box and the option back on.
    SetOption(126, 0);
    CWzdOptDialog* scripts = Show(1322);
    auto* indexes = Control<QCheckBox>(scripts, 1071);
    EXPECT_TRUE(indexes->isChecked());
    EXPECT_EQ(GetOption(126), "1");
    // The click would uncheck the box, but the panel restores it and the option stays at 1.
    indexes->click();
    EXPECT_TRUE(indexes->isChecked());
    EXPECT_EQ(GetOption(126), "1");
    // The target changes while the panel is open. The next click succeeds, so the rule goes by the
    // current target and not by the one in force when the panel was shown.
    SetOption(140, kOracle);
    indexes->click();
    EXPECT_FALSE(indexes->isChecked());
    EXPECT_EQ(GetOption(126), "0");

    const struct
    {
        int Target;
        bool Enabled;
    } cases[] = {{kMysql, true}, {kIngres, true}, {kOracle, false}, {kPostgres, false}};
    for (const auto& c : cases)
    {
        SetOption(140, c.Target);
        // From the second pass on this selects the tab that is already current, and box 1483 must
        // still follow the new target.
        CWzdOptDialog* procedures = Show(1458);
        EXPECT_EQ(Control<QCheckBox>(procedures, 1483)->isEnabled(), c.Enabled) << c.Target;
        EXPECT_TRUE(Control<QCheckBox>(procedures, 1485)->isEnabled()) << c.Target;
    }
}

TEST_F(ObjectOptionPanels, ObjectNamePairsBecomeTextAndRemoveFlag)
{
    CWzdOptDialog* names = Show(1357);
    // A fresh project's variable prefix survives a visit, as does a pair without its wizard copy.
    SetOption(40, std::string("_"));
    names->UpdateData(false);
    // The box and "v_" come from the initial options of a reset store; the test has set nothing
    // but option 40.
    EXPECT_TRUE(Control<QCheckBox>(names, 1487)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(names, 1456)->text(), "v_");
    EXPECT_EQ(Control<QLineEdit>(names, 1358)->text(), "_");
    // Storing a panel that was loaded and not edited must leave the text and the remove flag of
    // each pair as they were.
    names->UpdateData(true);
    EXPECT_EQ(GetOption(49), "v_");
    EXPECT_EQ(GetOption(50), "0");
    EXPECT_EQ(GetOption(40), "_");
    EXPECT_EQ(GetOption(41), "0");
    // Each row ties a check box and its edit to two options, one for the text and one for the
    // remove flag.
    const struct
    {
        int Check;
        int Edit;
        int TextId;
        int RemoveId;
    } pairs[] = {{1364, 1358, 40, 41}, {1365, 1356, 38, 39}, {1487, 1456, 49, 50}};
    // Two options hold three states: checked with text stores the text and 0, checked without text
    // stores nothing and 1, and unchecked stores nothing and 0 whatever the edit contains.
    const struct
    {
        bool Checked;
        const char* Text;
        const char* Stored;
        const char* Remove;
    } cases[] = {{true, "", "", "1"}, {true, "_", "_", "0"}, {false, "_", "", "0"}, {false, "", "", "0"}};
    for (const auto& pair : pairs)
        for (const auto& c : cases)
        {
            Control<QCheckBox>(names, pair.Check)->setChecked(c.Checked);
            Control<QLineEdit>(names, pair.Edit)->setText(c.Text);
            names->UpdateData(true);
            EXPECT_EQ(GetOption(pair.TextId), c.Stored)
                << pair.Check << " " << c.Checked << " '" << c.Text << "'";
            EXPECT_EQ(GetOption(pair.RemoveId), c.Remove)
                << pair.Check << " " << c.Checked << " '" << c.Text << "'";
            // Loading again shows the pair as stored; the text stays in its wizard copy.
            Control<QCheckBox>(names, pair.Check)->setChecked(!c.Checked);
            // The box was just set to the wrong state, so it can be right afterwards only if the
            // load really sets it.
            names->UpdateData(false);
            EXPECT_EQ(Control<QCheckBox>(names, pair.Check)->isChecked(), c.Checked) << pair.Check;
            // In the case {false, "_"} the stored option is empty, yet the edit shows "_" again,
            // so the text must have been kept apart from that option.
            EXPECT_EQ(Control<QLineEdit>(names, pair.Edit)->text().toStdString(), c.Text) << pair.Check;
            EXPECT_EQ(Control<QLineEdit>(names, pair.Edit)->isEnabled(), c.Checked) << pair.Check;
        }

    auto* reserved = Control<QComboBox>(names, 1372);
    auto* replace = Control<QCheckBox>(names, 1362);
    replace->setChecked(true);
    reserved->setEditText("%RWORD%_x");
    names->UpdateData(true);
    EXPECT_EQ(GetOption(48), "%RWORD%_x");
    EXPECT_EQ(GetOption(54), "1");
    replace->click(); // a command: unchecked stores the plain pattern whatever the combo shows
    EXPECT_EQ(GetOption(54), "0");
    EXPECT_EQ(GetOption(48), "%RWORD%");
    EXPECT_FALSE(reserved->isEnabled());
    // This is the first drop in the whole test: the many setChecked, setText and UpdateData calls
    // before it left the converter alone, and the click caused one.
    EXPECT_EQ(m_converter.Obsoleted, 1);

    Control<QComboBox>(names, 1470)->setCurrentIndex(1);
    Control<QCheckBox>(names, 1516)->setChecked(true);
    // The index of the combo and the state of the box are both stored as "1".
    names->UpdateData(true);
    EXPECT_EQ(GetOption(51), "1");
    EXPECT_EQ(GetOption(58), "1");
}

TEST_F(ObjectOptionPanels, CommandsTakeThePanelsOwnStepsAndEnterKeepsThePanelOpen)
{
    // Clicks on the data panels leave the preview converter; the DDL and name panels drop it.
    const struct
    {
        int Template;
        int Control;
        int Obsoleted;
    } clicks[] = {{1326, 1036, 0}, {1325, 1092, 0}, {1330, 1011, 0}, {1324, 1066, 0},
                  {1322, 1070, 1}, {1458, 1478, 1}, {1503, 1504, 1}};
    for (const auto& c : clicks)
    {
        // Reset before Show runs, so a drop caused by changing tabs would be counted too. The
        // expected 0 and 1 therefore also say that changing tabs causes none.
        m_converter.Obsoleted = 0;
        Control<QCheckBox>(Show(c.Template), c.Control)->click();
        EXPECT_EQ(m_converter.Obsoleted, c.Obsoleted) << c.Template;
    }
    m_converter.Obsoleted = 0;
    QTest::keyClicks(Control<QLineEdit>(Show(1324), 1069), "dbo");
    // One drop for each of the three characters typed, although the click on box 1066 of the same
    // panel caused none.
    EXPECT_EQ(m_converter.Obsoleted, 3);

    // A panel inside a dialog with a default button: Enter in an edit neither closes the dialog
    // nor reaches the option before the next command.
    QDialog dialog;
    // This panel sits directly in a dialog without a tab control, so the test has to load it with
    // UpdateData itself.
    auto* procedures = new CProceduresOptions(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    // If Enter reached the default button, accept would hide the dialog and set its result to 1.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(procedures);
    layout->addWidget(ok);
    SetOption(133, std::string("Migrava.ref_cur"));
    procedures->UpdateData(false);
    dialog.show();
    auto* refcur = Control<QLineEdit>(procedures, 1479);
    refcur->setFocus();
    // With the old text selected, typing replaces it instead of adding to it.
    refcur->selectAll();
    QTest::keyClicks(refcur, "rc");
    QTest::keyClick(refcur, Qt::Key_Return);
    QTest::keyClick(refcur, Qt::Key_Escape);
    // Visibility is the check that covers Escape, since a rejected dialog has the result 0 as
    // well.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(GetOption(133), "Migrava.ref_cur");
    // A click on another control of the panel is a command and commits the whole panel, including
    // the text typed into the edit.
    Control<QCheckBox>(procedures, 1486)->click();
    EXPECT_EQ(GetOption(133), "rc");
}

} // namespace
