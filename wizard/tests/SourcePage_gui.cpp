// The source-database page on the real servers' data sources: the listing, preselection, DBMS
// detection, file data sources, Next's connection rules and the new-data-source dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <sstream>

#include "CommandOutput.h"
#include "DataExchangeManager.h"
#include "DbmsCatalog.h"
#include "NewDataSourceDialog.h"
#include "SourceDatabasePage.h"
#include "SourceFixtures.h"
#include "TestConnection.h"
#include "WelcomePage.h"
#include "WizardRun.h"
#include "WzdPages.h"

namespace
{

// Drives the wizard's source page as a user would, finding controls by their numeric object names,
// and checks it through the options, the current page and the trace file. OnSourcePage writes the
// project ini, starts the wizard, moves to the page, runs the test's lambda and then closes the
// wizard. Values seen inside the lambda are largely copied to locals and checked once the run is
// over. A handler for a modal dialog has to be installed before the action that opens it, because
// that action does not return until the dialog closes.
std::string Option(int id)
{
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(id, &value);
    return VariantToText(value);
}

void SetOption(int id, const std::string& text)
{
    disp::Variant value = disp::Variant::FromText(text);
    GetOptionExchange()->SetOptionValue(id, &value);
}

// Overlapping matches count, as the search resumes one character after each hit: "aa" occurs twice
// in "aaa". An empty search text matches at each position and at the end, so "ab" gives 3; a check
// for zero hits therefore needs a non-empty text.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class SourcePage : public WizardTest
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        s_odbc = SharedTestOdbcIni();
        // A fatal failure here leaves before the base class is set up. GoogleTest then skips the
        // test body but still calls TearDown.
        ASSERT_NE(s_odbc, nullptr);
        WizardTest::SetUp();
    }
    // Runs the wizard on the source page with the option DSN given.
    void OnSourcePage(const std::string& dsn,
                      std::function<void(CMigravaWzdDlg&, CSourceDatabasePage&)> drive)
    {
        // The ini must be on disk before Run, because the data source to preselect comes from it.
        std::filesystem::create_directories(m_working);
        std::ofstream(m_working + "/migrava_wzd.ini") << "[_WZD_SOURCE_DB]\nSOURCE=0\nDSN=" << dsn << "\n";
        Run(
            [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
            {
                sheet.next();
                // A failed ASSERT inside drive returns from that lambda alone, so the lines below
                // still close the wizard.
                drive(sheet, *sheet.SourcePage());
                // Installed before reject, which brings up the confirmation and would otherwise
                // wait for an answer.
                OnModal("CExitConfirm", [](QWidget* dialog) { Click(dialog, "1408"); });
                sheet.reject();
            });
    }
    static QComboBox* List(CSourceDatabasePage& page) { return page.findChild<QComboBox*>("1000"); }
    static void Select(CSourceDatabasePage& page, const QString& name)
    {
        QComboBox* list = List(page);
        // findText matches the whole name by default, so "mv_pg" does not stop at "mv_pg_default".
        const int at = list->findText(name);
        // Leaves just this helper on failure; the calling lambda carries on with the old
        // selection.
        ASSERT_GE(at, 0) << name.toStdString();
        list->setCurrentIndex(at);
        // Qt sends activated for a user's choice but not for setCurrentIndex, so it is emitted by
        // hand to reach whatever handles a real selection.
        emit list->activated(at);
    }
    static void Type(CSourceDatabasePage& page, const char* control, const std::string& text)
    {
        auto* edit = page.findChild<QLineEdit*>(control);
        edit->clear();
        // Key clicks go through the edit's own input handling and send textEdited, which setText
        // would not.
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // Next with a message box answered by its first button; its text comes back.
    static std::string NextAnswering(CMigravaWzdDlg& sheet)
    {
        // Shared with the handler, which keeps its own reference, so the string exists for as long
        // as either side needs it.
        auto text = std::make_shared<std::string>();
        // QPointer turns null when the timer is destroyed, so the delete below does nothing if the
        // watcher is already gone.
        QPointer<QTimer> watcher = OnModal("QMessageBox",
                                           [text](QWidget* widget)
                                           {
                                               auto* box = static_cast<QMessageBox*>(widget);
                                               *text = box->text().toStdString();
                                               // The click ends the box and lets next return, so
                                               // the text is copied before it.
                                               box->buttons().first()->click();
                                           });
        sheet.next();
        // No box came: the watcher must not answer a later one.
        delete watcher.data();
        // Empty when no box appeared.
        return *text;
    }
    std::string Trace() const { return MvTest::ReadFileBytes(m_working + "/migrava_wzd.trc"); }

    // Fetched again in each SetUp; the fixture does not delete it.
    static CTestOdbcIni* s_odbc;
};

CTestOdbcIni* SourcePage::s_odbc = nullptr;

TEST_F(SourcePage, ListsEveryDataSourceOnceAndDetectsItsDbms)
{
    std::vector<std::string> expected;
    std::istringstream names(CommandOutput("odbcinst -q -s"));
    // The tool prints each name in brackets on its own line: "[mv_pg]" has 7 characters and yields
    // the 5 of "mv_pg". The length test drops an empty "[]".
    for (std::string line; std::getline(names, line);)
        if (line.size() > 2 && line.front() == '[')
            expected.push_back(line.substr(1, line.size() - 2));
    std::sort(
        expected.begin(), expected.end(),
        [](const std::string& a, const std::string& b)
        { return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0; });
    // unique removes equal neighbours, so it relies on the sort above. The comparison here is
    // exact, so names differing in case both stay.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    std::vector<std::string> listed;
    std::string preselected;
    std::string driver;
    std::vector<std::pair<int, int>> detected;
    OnSourcePage("mv_pg_",
                 [&](CMigravaWzdDlg& sheet, CSourceDatabasePage& page)
                 {
                     QComboBox* list = List(page);
                     for (int i = 0; i < list->count(); ++i)
                         listed.push_back(list->itemText(i).toStdString());
                     // Read before the loop, whose selections would replace the preselected entry
                     // and its driver.
                     preselected = Option(27);
                     driver = page.findChild<QLabel*>("1005")->text().toStdString();
                     for (const char* dsn : {"mv_pg", "mv_mysql", "mv_sqlite", "mv_pervasive"})
                     {
                         Select(page, dsn);
                         detected.emplace_back(sheet.GetSourceDbmsType(), sheet.GetSourceDbmsSubType());
                     }
                 });
    EXPECT_EQ(listed, expected);
    // Guards the setup: the lists could also be equal with the long name absent from both.
    EXPECT_NE(std::find(listed.begin(), listed.end(), CTestOdbcIni::kLongName), listed.end());
    // No entry is "mv_pg_": the first of those it begins, in the sorted list.
    EXPECT_EQ(preselected, "mv_pg_default");
    EXPECT_EQ(driver, "PostgreSQL Unicode");
    // In the order of the names in the loop: mv_pg, mv_mysql, mv_sqlite, mv_pervasive.
    const std::vector<std::pair<int, int>> dbms = {{7, -2}, {4, -2}, {36, -2}, {MVDB_DB_PERVASIVE, -2}};
    EXPECT_EQ(detected, dbms);
}

TEST_F(SourcePage, FileDataSourceSwitchesTheControlsAndNextWaitsForAPath)
{
    // One snapshot of which controls are enabled. The fields follow the order in which the state
    // lambda fills them, so both must change together.
    struct State
    {
        bool List, New, Driver, Path, Browse, Next;
        bool operator==(const State& o) const
        {
            return List == o.List && New == o.New && Driver == o.Driver && Path == o.Path &&
                   Browse == o.Browse && Next == o.Next;
        }
    };
    std::vector<State> states;
    OnSourcePage("mv_pg",
                 [&](CMigravaWzdDlg&, CSourceDatabasePage& page)
                 {
                     auto state = [&]
                     {
                         auto on = [&](const char* id) { return page.findChild<QWidget*>(id)->isEnabled(); };
                         states.push_back({on("1000"), on("1012"), on("1005"), on("1161"), on("1014"),
                                           page.IsNextBtnEnable()});
                     };
                     state();
                     page.findChild<QRadioButton*>("1160")->click();
                     state();
                     // The test does not create this file: a typed path is enough to enable Next.
                     Type(page, "1161", "/tmp/source.dsn");
                     state();
                     // Read without an explicit exchange call, so the page must have stored the
                     // choice and the path as they were entered.
                     EXPECT_EQ(Option(26), "1");
                     EXPECT_EQ(Option(28), "/tmp/source.dsn");
                 });
    // The snapshots in turn: listed source, file source without a path, file source with one. Only
    // Next differs between the last two.
    const std::vector<State> expected = {{true, true, true, false, false, true},
                                         {false, false, false, true, true, false},
                                         {false, false, false, true, true, true}};
    EXPECT_EQ(states, expected);
}

TEST_F(SourcePage, NextLoadsOnceAndReconnectsOnlyAfterAFailure)
{
    ASSERT_EQ(MvTest::EnsureSourceFixture("mv_pg"), "");
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    std::string refused;
    int pageAfterRefusal = 0;
    std::string project;
    std::vector<std::string> lists;
    int pageAfterLoad = 0;
    // Starts at the value that fails, as the page numbers above do with 0, so a lambda that stops
    // early cannot pass the test.
    bool emptyPasswordValid = true;
    OnSourcePage("mv_pg",
                 [&](CMigravaWzdDlg& sheet, CSourceDatabasePage& page)
                 {
                     Type(page, "1002", user);
                     // Moves the typed user and the still empty password into the options before
                     // the validity of option 30 is asked.
                     page.DoDataExchange(true);
                     emptyPasswordValid = GetOptionExchange()->IsOptionValid(30);
                     // The prefix makes it differ from the real password whatever that is, and
                     // keeps the real one inside it for the trace check at the end.
                     Type(page, "1004", "wrong-" + password);
                     // Marks the 14 options so that those cleared by a successful load can be told
                     // from those left alone.
                     for (int id = 477; id <= 490; ++id)
                         SetOption(id, "old");
                     refused = NextAnswering(sheet);
                     pageAfterRefusal = sheet.currentId();
                     Type(page, "1004", password);
                     NextAnswering(sheet);
                     pageAfterLoad = sheet.currentId();
                     // Taken before going back, so the values are those of the first successful
                     // load.
                     project = Option(507);
                     for (int id = 477; id <= 490; ++id)
                         lists.push_back(Option(id));
                     // Back and Next again, then a new password alone: no new connection.
                     sheet.back();
                     sheet.next();
                     sheet.back();
                     Type(page, "1004", "another");
                     sheet.next();
                 });
    EXPECT_FALSE(emptyPasswordValid);
    EXPECT_NE(refused.find("password"), std::string::npos) << refused;
    EXPECT_EQ(pageAfterRefusal, IDD_SOURCE_DATABASE);
    EXPECT_EQ(pageAfterLoad, IDD_TARGET_DATABASE);
    EXPECT_NE(project.find("name=\"t_types\""), std::string::npos) << project.substr(0, 500);
    // 490 - 477 + 1 = 14 entries, and index 1 is option 478, the one that keeps its mark.
    std::vector<std::string> expected(14, "");
    expected[1] = "old"; // 478, EXPORTSCHEMAS
    EXPECT_EQ(lists, expected);
    const std::string trace = Trace();
    // The refused attempt and the successful one. The two later Nexts add no line, although the
    // password changed before the last.
    EXPECT_EQ(Count(trace, "connecting to mv_pg as " + user), 2u) << trace;
    // The wrong password contains the right one, so this covers both attempts.
    EXPECT_EQ(Count(trace, password), 0u);
}

TEST_F(SourcePage, ANewProjectFolderSelectsItsDataSourceAgainAndForcesANewConnection)
{
    ASSERT_EQ(MvTest::EnsureSourceFixture("mv_pg"), "");
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    const std::string other = m_working + "/other project";
    std::filesystem::create_directories(other);
    // Names the data source already in use, so a second connection cannot be put down to a changed
    // DSN.
    std::ofstream(other + "/migrava_wzd.ini") << "[_WZD_SOURCE_DB]\nSOURCE=0\nDSN=mv_pg\n";
    std::string selectedAfterSwitch;
    int pageAfterSwitch = 0;
    int pageAfterNext = 0;
    OnSourcePage("mv_pg",
                 [&](CMigravaWzdDlg& sheet, CSourceDatabasePage& page)
                 {
                     Type(page, "1002", user);
                     Type(page, "1004", password);
                     NextAnswering(sheet);
                     // Another entry chosen, then back to the welcome page for another folder.
                     sheet.back();
                     // Moves the selection away from mv_pg, so finding it selected later shows
                     // that the new folder's ini was applied.
                     Select(page, "mv_sqlite");
                     sheet.back();
                     auto* welcome = qobject_cast<CWelcomePage*>(sheet.currentPage());
                     // Returns from the lambda alone; the page numbers then stay 0 and the checks
                     // below fail as well.
                     ASSERT_NE(welcome, nullptr);
                     welcome->AddRecentProject(other);
                     // Relies on the project just added standing first in the list.
                     welcome->ProjectList()->setCurrentIndex(0);
                     sheet.next();
                     pageAfterSwitch = sheet.currentId();
                     selectedAfterSwitch = List(page)->currentText().toStdString();
                     Type(page, "1002", user);
                     Type(page, "1004", password);
                     NextAnswering(sheet);
                     pageAfterNext = sheet.currentId();
                 });
    EXPECT_EQ(pageAfterSwitch, IDD_SOURCE_DATABASE);
    EXPECT_EQ(selectedAfterSwitch, "mv_pg");
    EXPECT_EQ(pageAfterNext, IDD_TARGET_DATABASE);
    // Same data source and user: only the folder change made the second connection.
    EXPECT_EQ(Count(Trace(), "connecting to mv_pg as " + user), 2u) << Trace();
}

TEST_F(SourcePage, NewDataSourceIsListedSelectedAndConnects)
{
    MvTest::CTempFolder folder("wzd_newdsn");
    const std::string database = folder.Path().string() + "/new.db";
    std::string selected;
    int pageAfterNext = 0;
    std::string traceOfUnknown;
    OnSourcePage("",
                 [&](CMigravaWzdDlg& sheet, CSourceDatabasePage& page)
                 {
                     // Fills nothing at once: it arms a handler for the next dialog, so it must be
                     // called before the button is clicked.
                     const auto fill =
                         [](const std::string& driver, const std::string& name, const std::string& attributes)
                     {
                         // Captures by copy, because the handler runs after fill has returned and
                         // its reference parameters may be gone.
                         OnModal("CNewDataSourceDialog",
                                 [=](QWidget* widget)
                                 {
                                     auto* dialog = static_cast<CNewDataSourceDialog*>(widget);
                                     dialog->m_driver->setEditText(QString::fromStdString(driver));
                                     dialog->m_name->setText(QString::fromStdString(name));
                                     dialog->m_attributes->setPlainText(QString::fromStdString(attributes));
                                     dialog->accept();
                                 });
                     };
                     // No file exists at this path yet; SQLite creates a missing database when it
                     // is opened.
                     fill("SQLite3", "mv_new_source", "Database=" + database);
                     page.findChild<QPushButton*>("1012")->click();
                     // Read before the second dialog, so it shows what the successful one
                     // selected.
                     selected = Option(27);
                     fill("No Such Driver", "mv_never", "");
                     page.findChild<QPushButton*>("1012")->click();
                     // Chosen explicitly, so that Next does not depend on what the failed attempt
                     // left selected.
                     Select(page, "mv_new_source");
                     NextAnswering(sheet);
                     pageAfterNext = sheet.currentId();
                 });
    EXPECT_EQ(selected, "mv_new_source");
    EXPECT_EQ(pageAfterNext, IDD_TARGET_DATABASE);
    const std::string ini = CTestOdbcIni::ReadFile(s_odbc->Folder() + "/odbc.ini");
    EXPECT_EQ(CTestOdbcIni::Value(ini, "mv_new_source", "Database"), database) << ini;
    // The attempt with the unknown driver must leave no section behind; its error is looked for in
    // the trace below.
    EXPECT_EQ(ini.find("mv_never"), std::string::npos);
    // Connects with a separate ODBC client, so the new entry is shown to work outside the wizard
    // too.
    EXPECT_NE(CommandOutput("echo 'select 1;' | isql -b mv_new_source 2>&1").find("1"), std::string::npos);
    EXPECT_NE(Trace().find("New data source: Error="), std::string::npos) << Trace();
}

} // namespace
