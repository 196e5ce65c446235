// The migration page under a real X server with a stand-in console program in a copy of the program
// folder: outcomes, the automatic and the manual import, a failed start, stopping a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "ClientScript.h"
#include "DataExchangeManager.h"
#include "FixtureScript.h"
#include "MVEFile.h"
#include "SkipWhenMissing.h"
#include "CConsoleProcessManager.h"
#include "MigrationPage.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "SummaryPage.h"
#include "TempFolder.h"
#include "TestConnection.h"
#include "TestFolder.h"
#include "WizardGuiSupport.h"
#include "WzdOptionStore.h"
#include "WzdPages.h"

namespace fs = std::filesystem;

namespace
{

std::string Read(const fs::path& path)
{
    return MvTest::ReadFileBytes(path);
}

// The stream is a temporary, so it is flushed and closed at the end of its own statement, before
// the permissions change and before anyone can run the file. Existing content is replaced, and a
// path that is a symlink is written through to its target.
void Write(const fs::path& path, const std::string& text, bool executable = false)
{
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// Tells whether a process still exists and is not a zombie. A killed child that its parent has not
// reaped keeps its /proc entry, so the entry alone would not do as an answer.
bool Alive(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    // A process that is gone has no stat file, the stream fails to open and nothing is read.
    if (!std::getline(stat, line))
        return false;
    // The program's name stands in parentheses and may itself hold spaces or a closing one, so the
    // search runs from the end. In "123 (sleep) S 1" the last parenthesis is at index 10 and the
    // state letter two further on, at 12.
    const size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

// Values of options that no built page owns yet, answered as valid.
class OptionOwner : public IOptionExchange
{
public:
    bool SetOptionValue(int, disp::Variant*) override { return true; }
    // The handler keeps no value: a set is accepted and dropped, and a get reports that there is
    // nothing to give.
    bool GetOptionValue(int, disp::Variant*) override { return false; }
    bool IsOptionVisible(int) override { return true; }
    bool IsOptionEnabled(int) override { return true; }
    bool IsOptionValid(int) override { return true; }
};

class MigrationRun : public ::testing::Test
{
protected:
    // Home and configuration point into a temporary folder before a test builds its application,
    // so the user's own settings stay out of the run and a test can later search everything
    // written there. The program folder is made of links to the build's files, with the console
    // program left out.
    void SetUp() override
    {
        setenv("HOME", m_home.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home.Path() / ".config").c_str(), 1);
        CWzdOptionStore::Instance().Reset();
        // The program folder's files but the console program, which the test writes.
        for (const auto& entry : fs::directory_iterator(MV_BIN_DIR))
            if (entry.path().filename() != "Migrava")
                fs::create_symlink(entry.path(), m_program.Path() / entry.path().filename());
    }
    void TearDown() override
    {
        // Both objects are singletons and outlive the fixture. Handlers or values left in them
        // would carry over into the next test of the same process.
        CDataExchangeManager::Instance().ClearOptionHandlers();
        CWzdOptionStore::Instance().Reset();
    }
    // Needs the program's name to be free or a plain file: if it were a link to the build's
    // program, the write would go through the link and overwrite that program. This is why SetUp
    // links everything else but not this one.
    void StandIn(const std::string& body) { Write(m_program.Path() / "Migrava", "#!/bin/sh\n" + body, true); }
    // Goes through the option exchange, as a page would, and not into the store directly. The
    // result is dropped, so a refused value shows only in a test's later checks.
    void Set(int id, int value)
    {
        disp::Variant v = disp::Variant::FromInt32(value);
        GetOptionExchange()->SetOptionValue(id, &v);
    }
    void SetText(int id, const std::string& text)
    {
        disp::Variant v = disp::Variant::FromText(text);
        GetOptionExchange()->SetOptionValue(id, &v);
    }
    // Walks from the welcome page to the migration page, waits for the run to settle, hands over.
    void Run(const std::function<void()>& options,
             const std::function<void(CMigravaWzdDlg&, CMigrationPage&)>& check)
    {
        CMigravaWzdApp app({"MigravaWzd"}, m_program.Path().string());
        app.SetSheetHook(
            [&](CMigravaWzdDlg& sheet)
            {
                // The hook only queues the walk. A zero timer fires once the event loop runs, so
                // the pages are driven from inside the sheet's own loop, as a user would drive
                // them.
                QTimer::singleShot(0, &sheet,
                                   [&]
                                   {
                                       Set(463, 1); // no export-data question on the way
                                       // Runs before the first Next, so the pages see the test's
                                       // values when they are entered. It comes after the setting
                                       // above, which a test can therefore override.
                                       options();
                                       m_output = fs::path(app.GetWorkingFolder()) / "Export";
                                       fs::create_directories(m_output);
                                       if (!m_importScript.empty())
                                           Write(m_output / "migrava_all.sh", m_importScript);
                                       // Ends at the migration page, or at the last page of the
                                       // chain, where nextId gives -1.
                                       while (sheet.currentId() != IDD_MIGRATION && sheet.nextId() != -1)
                                           sheet.next();
                                       auto* page = static_cast<CMigrationPage*>(sheet.Page(IDD_MIGRATION));
                                       Settle(*page);
                                       // An ASSERT inside the check returns from the check alone,
                                       // so the steps below still stop a live run and close the
                                       // sheet, and InitInstance can return.
                                       check(sheet, *page);
                                       if (page->State() == RunActive)
                                           page->TerminateMigration();
                                       // QWizard redeclares done as protected while QDialog has it
                                       // public, hence the cast. The call is virtual and still
                                       // ends up in the wizard's own version.
                                       static_cast<QDialog&>(sheet).done(0);
                                   });
            });
        app.InitInstance();
    }
    static bool Settle(CMigrationPage& page, int milliseconds = 30000)
    {
        // Waits for one of the three resting states while events go on being handled. Entering the
        // migration page puts it into RunStarting within the same call, so Idle is not met here
        // merely because the run has yet to begin.
        return WaitFor(
            [&] {
                return page.State() == Idle || page.State() == RunCompleted ||
                       page.State() == MigrationTerminated;
            },
            milliseconds);
    }
    static std::string View(CMigrationPage& page) { return page.LogView()->toPlainText().toStdString(); }

    MvTest::CTempFolder m_home{"wzd_run_home"};
    MvTest::CTempFolder m_program{"wzd_run_bin"};
    // Set by Run from the application's working folder, so it holds a path only from the options
    // step on.
    fs::path m_output;
    std::string m_importScript;
};

TEST_F(MigrationRun, TheExitCodeDecidesTheOutcomeAndTheImport)
{
    struct Case
    {
        int Exit;
        // Goes into option 1, which decides whether a successful export is followed by the import
        // without a click.
        int Autostart;
        const char* Import; // exit code of the import script, "" for none
        std::vector<const char*> Shown;
        std::vector<const char*> Absent;
    };
    // Exit code 0 counts as completed, 1 as completed with warning and 3 as failed, and only 0
    // leads on to the import even though the last two rows ask for it. The line break after
    // "Export completed" matters: without it the text would also match "Export completed with
    // warning" and "Export completed (Click".
    const Case cases[] = {
        {0, 1, "0", {"Export completed\n", "Starting Import...", "importing", "Import completed"}, {"Click"}},
        {0, 1, "2", {"Export completed\n", "Import failed"}, {}},
        {0,
         0,
         "",
         {"Export completed (Click \"Start Import\" for importing to the target database)"},
         {"Starting Import"}},
        {1, 1, "", {"Export completed with warning"}, {"Starting Import"}},
        {3, 1, "", {"Export failed"}, {"Starting Import"}},
    };
    for (const Case& c : cases)
    {
        StandIn("echo \"stand-in in $(pwd)\"\nexit " + std::to_string(c.Exit) + "\n");
        // The test is on the first character, so "0" counts as a script to write and only "" means
        // none. For "2" the script becomes "echo importing" followed by "exit 2".
        m_importScript = *c.Import ? std::string("echo importing\nexit ") + c.Import + "\n" : "";
        std::string view;
        std::string importLog;
        Run(
            [&]
            {
                Set(165, 1);
                Set(1, c.Autostart);
            },
            [&](CMigravaWzdDlg&, CMigrationPage& page)
            {
                // View and log are copied out here because the page does not outlive Run, while
                // the comparisons come after it.
                view = View(page);
                importLog = Read(m_output / "migrava_imp.log");
                EXPECT_TRUE(page.findChild<QPushButton*>("1019")->isEnabled());
                EXPECT_TRUE(page.findChild<QPushButton*>("1374")->isEnabled());
            });
        const std::string label = "exit " + std::to_string(c.Exit) + " import " + c.Import;
        EXPECT_NE(view.find("Starting Export..."), std::string::npos) << label << view;
        EXPECT_NE(view.find("stand-in in"), std::string::npos) << label << view;
        for (const char* shown : c.Shown)
            EXPECT_NE(view.find(shown), std::string::npos) << label << ": " << shown << "\n" << view;
        for (const char* absent : c.Absent)
            EXPECT_EQ(view.find(absent), std::string::npos) << label << ": " << absent << "\n" << view;
        // The log is looked at only in the rows that import.
        if (*c.Import)
        {
            EXPECT_NE(importLog.find("Database and Application Migration Software.\n"), std::string::npos)
                << importLog;
            EXPECT_NE(importLog.find("Timestamp: "), std::string::npos);
            EXPECT_NE(importLog.find("importing"), std::string::npos) << importLog;
        }
    }
}

TEST_F(MigrationRun, StartImportRewritesTheLogAndTheAutomaticImportAppends)
{
    StandIn("exit 0\n");
    m_importScript = "echo importing\n";
    Run([&] { Set(165, 1), Set(1, 1); },
        [&](CMigravaWzdDlg&, CMigrationPage& page)
        {
            const std::string log = m_output / "migrava_imp.log";
            // The import that followed the first export within Run has already written the log,
            // which shows that the file replaced below is the one in use.
            ASSERT_NE(Read(log).find("importing"), std::string::npos);
            // The automatic import appends to what is there.
            Write(log, "OLD RUN\n");
            // Option 1 is still set, so this one call runs the export and then the import, and
            // Settle waits for both.
            page.OnStartExport();
            ASSERT_TRUE(Settle(page));
            // A reverse search limited to position 0 can match only at the very start, so this
            // asks whether the old text still leads the file.
            EXPECT_EQ(Read(log).rfind("OLD RUN\n", 0), 0u) << Read(log);
            EXPECT_NE(Read(log).find("importing"), std::string::npos);
            // The import started by hand opens the log anew: the old text has to be gone and the
            // banner has to be back.
            page.OnStartImport();
            ASSERT_TRUE(Settle(page));
            const std::string fresh = Read(log);
            EXPECT_EQ(fresh.find("OLD RUN"), std::string::npos) << fresh;
            EXPECT_NE(fresh.find(" - Database and Application Migration Software.\n"), std::string::npos);
            EXPECT_NE(View(page).find("Import completed"), std::string::npos);
            EXPECT_EQ(page.findChild<QPushButton*>("1017")->text(), "Restart Import");
        });
}

TEST_F(MigrationRun, AMissingProgramIsTriedTenTimesAndFails)
{
    std::string view;
    Run([] {}, [&](CMigravaWzdDlg&, CMigrationPage& page) { view = View(page); });
    EXPECT_NE(view.find("ERROR: /Can't start Migration process./"), std::string::npos) << view;
    EXPECT_NE(view.find("Export failed"), std::string::npos) << view;
    const std::string trace = Read(fs::path(GetProductWorkingFolder()) / "migrava_wzd.trc");
    size_t notes = 0;
    // Counts the notes by moving on one character past each hit until none is left.
    for (size_t at = trace.find("Type migration - Export The thread not started."); at != std::string::npos;
         at = trace.find("Type migration - Export The thread not started.", at + 1))
        ++notes;
    // On failure only the last 3000 characters of the trace are printed; a shorter trace is
    // printed whole.
    EXPECT_EQ(notes, 10u) << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
}

TEST_F(MigrationRun, PasswordsReachTheChildOnlyThroughItsEnvironment)
{
    StandIn("echo \"ARGS $*\"\necho \"SOURCE ${MIGRAVA_PASSWORD:-none}\"\n"
            "tr '\\0' ' ' < /proc/$$/cmdline; echo\n");
    // Declared ahead of Run so that it is alive for as long as the wizard that calls it.
    OptionOwner owner;
    int pwd = -1;
    // Takes the first record with that name; the loop ends as soon as an id is found, and the -1
    // it began with is caught by the assertion below.
    for (int id = 0; id <= kWzdLastOptionId && pwd < 0; ++id)
        if (CWzdOptionStore::Instance().Record(id).CommandLineName == "P")
            pwd = id;
    ASSERT_GE(pwd, 0);
    std::string view, summary;
    Run(
        [&]
        {
            // The handler has to be in place before the value is set, because no page answers for
            // this option.
            CDataExchangeManager::Instance().SetOptionHandler(pwd, &owner);
            SetText(pwd, "pw-4711");
        },
        [&](CMigravaWzdDlg& sheet, CMigrationPage& page)
        {
            view = View(page);
            summary = static_cast<CSummaryPage*>(sheet.Page(IDD_SUMMARY))->Summary();
        });
    EXPECT_NE(view.find("SOURCE pw-4711"), std::string::npos) << view;
    const size_t args = view.find("ARGS ");
    ASSERT_NE(args, std::string::npos);
    EXPECT_EQ(view.find("pw-4711", view.find('\n', args)), view.find("SOURCE pw-4711") + 7) << view;
    EXPECT_EQ(summary.find("pw-4711"), std::string::npos);
    // The summary still shows that a password is given, but with asterisks in its place.
    EXPECT_NE(summary.find("/P=*****"), std::string::npos) << summary;
    EXPECT_NE(view.find("/INI="), std::string::npos);
}

TEST_F(MigrationRun, TerminateKillsTheTreeAndASecondRunWorks)
{
    // The stand-in keeps a child of its own.
    StandIn("sleep 120 &\necho \"PIDS $$ $!\"\nwait\n");
    Run([] {},
        [&](CMigravaWzdDlg&, CMigrationPage& page)
        {
            ASSERT_TRUE(WaitFor([&] { return View(page).find("PIDS ") != std::string::npos; }, 20000))
                << View(page);
            ASSERT_EQ(page.State(), RunActive);
            std::smatch pids;
            // A match result holds iterators into the searched string, so the text must be a named
            // variable that lives as long as pids does.
            const std::string view = View(page);
            ASSERT_TRUE(std::regex_search(view, pids, std::regex("PIDS (\\d+) (\\d+)")));
            QElapsedTimer clock;
            clock.start();
            // The buttons are found by object name, which here is a number as text. The click
            // takes the user's way to the stop, not a direct call of the page's method.
            page.findChild<QPushButton*>("1015")->click();
            ASSERT_TRUE(Settle(page, 10000));
            // The state can change before the last line reaches the view, so the text gets a wait
            // of its own. Both waits run against one clock, and the limit of 10 seconds is far
            // below the 120 of the sleep, so the end can only come from the stop.
            WaitFor([&] { return View(page).find("Export terminated") != std::string::npos; }, 10000);
            EXPECT_LT(clock.elapsed(), 10000);
            const std::string stopped = View(page);
            EXPECT_NE(stopped.find("Terminating Export..."), std::string::npos) << stopped;
            EXPECT_NE(stopped.find("Export terminated"), std::string::npos) << stopped;
            // The first id is the shell, the second its sleeping child. Killing only the shell
            // would leave the child running for the rest of its two minutes.
            EXPECT_FALSE(Alive(pids[1])) << pids[1];
            EXPECT_FALSE(Alive(pids[2])) << pids[2];
            EXPECT_TRUE(page.findChild<QPushButton*>("1019")->isEnabled());
            EXPECT_TRUE(page.findChild<QPushButton*>("1017")->isEnabled());
            // Differs from a run that ended by itself, after which this button is enabled.
            EXPECT_FALSE(page.findChild<QPushButton*>("1374")->isEnabled());
            // Again on the same runner.
            StandIn("echo second run\nexit 0\n");
            page.OnStartExport();
            ASSERT_TRUE(Settle(page)) << page.State() << View(page);
            EXPECT_NE(View(page).find("second run"), std::string::npos) << View(page);
        });
}

TEST_F(MigrationRun, ClosingDuringARunKillsTheTreeFirst)
{
    StandIn("sleep 120 &\necho \"PIDS $$ $!\"\nwait\n");
    std::string first, second;
    // Builds the application itself instead of using Run, which would wait for the run to settle
    // and then terminate it before closing. Here the closing has to do that.
    CMigravaWzdApp app({"MigravaWzd"}, m_program.Path().string());
    app.SetSheetHook(
        [&](CMigravaWzdDlg& sheet)
        {
            QTimer::singleShot(0, &sheet,
                               [&]
                               {
                                   Set(463, 1);
                                   while (sheet.currentId() != IDD_MIGRATION && sheet.nextId() != -1)
                                       sheet.next();
                                   auto* page = static_cast<CMigrationPage*>(sheet.Page(IDD_MIGRATION));
                                   WaitFor([&] { return View(*page).find("PIDS ") != std::string::npos; },
                                           20000);
                                   std::smatch pids;
                                   const std::string view = View(*page);
                                   // Without a match both strings stay empty, and the assertion
                                   // after InitInstance reports it. The sheet is closed in either
                                   // case, so the test cannot hang here.
                                   if (std::regex_search(view, pids, std::regex("PIDS (\\d+) (\\d+)")))
                                       first = pids[1], second = pids[2];
                                   // Has to be arranged before reject, because the confirmation
                                   // runs its own modal loop inside that call and nothing after it
                                   // would get a turn until the dialog is answered.
                                   OnModal("CExitConfirm", [](QWidget* dialog) { Click(dialog, "1408"); });
                                   sheet.reject();
                               });
        });
    app.InitInstance();
    ASSERT_FALSE(first.empty());
    // Checked without a wait: by the time InitInstance returns, both processes must already be
    // gone.
    EXPECT_FALSE(Alive(first));
    EXPECT_FALSE(Alive(second));
}

// A user's Back or Next, by click or by key, while a run goes on: the page stays and so does the run;
// once it has ended, Back works again and the completion page gives plain times.
TEST_F(MigrationRun, BackAndNextStayOffWhileTheRunGoesOn)
{
    const fs::path go = m_home.Path() / "go";
    StandIn("echo started\nwhile [ ! -f '" + go.string() + "' ]; do sleep 0.1; done\nexit 0\n");
    // Set at the end of the walk. Without it a walk that never ran would leave the test with no
    // failed check.
    bool checked = false;
    CMigravaWzdApp app({"MigravaWzd"}, m_program.Path().string());
    app.SetSheetHook(
        [&](CMigravaWzdDlg& sheet)
        {
            QTimer::singleShot(
                0, &sheet,
                [&]
                {
                    Set(463, 1);
                    while (sheet.currentId() != IDD_MIGRATION && sheet.nextId() != -1)
                        sheet.next();
                    auto* page = static_cast<CMigrationPage*>(sheet.Page(IDD_MIGRATION));
                    QAbstractButton* back = sheet.button(QWizard::BackButton);
                    QAbstractButton* next = sheet.button(QWizard::NextButton);
                    const bool started =
                        WaitFor([&] { return View(*page).find("started") != std::string::npos; }, 20000);
                    // The sheet's own queued button updates have run.
                    WaitFor([] { return false; }, 300);
                    // Expectations, not assertions, from here on: an early return would leave the
                    // file unwritten and the sheet open, and InitInstance would go on waiting.
                    EXPECT_TRUE(started) << View(*page);
                    EXPECT_FALSE(back->isEnabled());
                    EXPECT_FALSE(next->isEnabled());
                    QTest::mouseClick(back, Qt::LeftButton);
                    // Alt+B and Alt+N are the keyboard shortcuts of the two buttons and reach them
                    // by another way than a mouse click.
                    QTest::keyClick(&sheet, Qt::Key_B, Qt::AltModifier);
                    QTest::mouseClick(next, Qt::LeftButton);
                    QTest::keyClick(&sheet, Qt::Key_N, Qt::AltModifier);
                    // A condition that is never true makes a plain pause with events handled, so a
                    // page change queued by the clicks or keys would have happened before the page
                    // is checked.
                    WaitFor([] { return false; }, 200);
                    EXPECT_EQ(sheet.currentId(), IDD_MIGRATION);
                    EXPECT_EQ(page->State(), RunActive);
                    std::ofstream(go) << "";
                    EXPECT_TRUE(Settle(*page)) << page->State();
                    WaitFor([] { return false; }, 300);
                    EXPECT_TRUE(back->isEnabled());
                    EXPECT_TRUE(next->isEnabled());
                    QTest::mouseClick(next, Qt::LeftButton);
                    EXPECT_EQ(sheet.currentId(), IDD_COMPLETION);
                    const std::string summary =
                        static_cast<CCompletionPage*>(sheet.Page(IDD_COMPLETION))->Summary();
                    EXPECT_EQ(summary.find(" days "), std::string::npos) << summary;
                    checked = true;
                    static_cast<QDialog&>(sheet).done(0);
                });
        });
    app.InitInstance();
    EXPECT_TRUE(checked);
}

TEST_F(MigrationRun, TheCompletionPageIsRebuiltWithTheTimes)
{
    StandIn("exit 0\n");
    Run([] {},
        [&](CMigravaWzdDlg& sheet, CMigrationPage& page)
        {
            const int settled = page.State();
            const std::string view = View(page);
            sheet.next();
            auto* completion = static_cast<CCompletionPage*>(sheet.Page(IDD_COMPLETION));
            const std::string once = completion->Summary();
            EXPECT_EQ(once.rfind("Migration elapsed time: ", 0), 0u) << once;
            // No import took place in this run, so its time is shown as zero and not left out.
            EXPECT_NE(once.find("\tImport: 00:00:00\r\n"), std::string::npos) << once;
            sheet.back();
            // Back from the completion page does not start another run.
            EXPECT_EQ(page.State(), settled);
            EXPECT_EQ(View(page), view);
            sheet.next();
            // A second visit gives the same text, so the page is built anew from unchanged times
            // and nothing is appended to the first version.
            EXPECT_EQ(completion->Summary(), once);
            EXPECT_TRUE(sheet.button(QWizard::FinishButton)->isVisible());
        });
}

TEST_F(MigrationRun, BackFromTheMigrationPageKeepsTheSummaryCommandsAndIni)
{
    StandIn("exit 0\n");
    Run([&] { SetText(95, "first.log"); },
        [&](CMigravaWzdDlg& sheet, CMigrationPage& page)
        {
            auto* summary = static_cast<CSummaryPage*>(sheet.Page(IDD_SUMMARY));
            const std::string text = summary->Summary();
            const std::string display = sheet.Commands().Export.Display;
            const std::string ini = Read(sheet.App()->GetIniPath());
            EXPECT_NE(text.find("Log file name: first.log\r\n"), std::string::npos) << text;
            EXPECT_NE(ini.find("first.log"), std::string::npos);
            // Changed after the run so that a rebuild would show: if going back built the summary,
            // the commands or the file again, "second.log" would turn up in them.
            SetText(95, "second.log");
            sheet.back();
            EXPECT_EQ(summary->Summary(), text);
            EXPECT_EQ(sheet.Commands().Export.Display, display);
            EXPECT_EQ(Read(sheet.App()->GetIniPath()), ini);
            // Forward again from the page before: everything is new, and Next starts a new run.
            sheet.back();
            sheet.next();
            EXPECT_NE(summary->Summary().find("Log file name: second.log\r\n"), std::string::npos);
            EXPECT_NE(Read(sheet.App()->GetIniPath()).find("second.log"), std::string::npos);
            sheet.next();
            // Checked with no event loop in between, so Next itself must have begun the new run.
            EXPECT_EQ(page.State(), RunStarting);
            // Run's closing terminates only a run in RunActive, so this one has to get past
            // RunStarting before the check returns.
            Settle(page);
        });
}

// The id of the record with that command-line name (the first one).
int IdOf(const std::string& commandLineName)
{
    for (int id = 0; id <= kWzdLastOptionId; ++id)
        if (CWzdOptionStore::Instance().Record(id).CommandLineName == commandLineName)
            return id;
    return -1;
}

// Reads each regular file below the folder as bytes and looks for the text as it stands; an
// encoded form would not be found. An empty text matches the first file.
bool AnyFileHolds(const fs::path& folder, const std::string& text)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && Read(entry.path()).find(text) != std::string::npos)
            return true;
    return false;
}

// The real console program of the build on the PostgreSQL test server, stopped while its query runs.
TEST_F(MigrationRun, TheRealExportIsStoppedMidRunAndRunsAgain)
{
    const char* password = std::getenv("MV_TEST_PASSWORD");
    const char* user = std::getenv("MV_TEST_USER");
    if (password == nullptr || user == nullptr || std::getenv("ODBCINI") == nullptr)
        MV_SKIP_MISSING("the test servers (scripts/services.sh start build; . build/services/env.sh)");
    // Removing a name that does not exist is no error, while creating a link over an existing one
    // would throw. From here on the name leads to the build's own program, so StandIn must not be
    // used in this test.
    fs::remove(m_program.Path() / "Migrava");
    fs::create_symlink(fs::path(MV_BIN_DIR) / "Migrava", m_program.Path() / "Migrava");
    MvTest::CTempFolder out("wzd_run_out");
    OptionOwner owner;
    const int dsn = IdOf("D"), userId = IdOf("U"), pwd = IdOf("P");
    ASSERT_GE(dsn, 0);
    std::vector<pid_t> tree;
    std::string cmdline, stopped, again;
    qint64 stopTime = 0;
    Run(
        [&]
        {
            for (int id : {dsn, userId, pwd, 92})
                CDataExchangeManager::Instance().SetOptionHandler(id, &owner);
            SetText(dsn, "mv_pg");
            SetText(userId, user);
            SetText(pwd, password);
            SetText(92, out.Path().string());
            Set(491, 1);
            // The sleep must outlast everything up to the stop: Run's wait alone takes 30 of the
            // 120 seconds, which leaves about 90 for the click.
            SetText(509, "select pg_sleep(120) as s");
        },
        [&](CMigravaWzdDlg& sheet, CMigrationPage& page)
        {
            CConsoleProcessManager& runner = sheet.App()->GetRunner();
            ASSERT_TRUE(
                WaitFor([&] { return View(page).find("Executing query") != std::string::npos; }, 60000))
                << View(page);
            const pid_t pid = runner.GetProcessId();
            // Read while the process lives, because its /proc entry goes away with it. The
            // arguments are parted by zero bytes, which a std::string search passes over without
            // trouble.
            cmdline = Read("/proc/" + std::to_string(pid) + "/cmdline");
            // The tree has to be collected before the stop: once a parent has died, its children
            // can no longer be found through it.
            tree = CollectDescendants(pid);
            tree.push_back(pid);
            QElapsedTimer clock;
            clock.start();
            page.findChild<QPushButton*>("1015")->click();
            WaitFor([&] { return View(page).find("Export terminated") != std::string::npos; }, 10000);
            stopTime = clock.elapsed();
            stopped = View(page);
            // The same runner again, on the query file the summary wrote.
            Write(out.Path() / "migrava_wzd_select.sql", "select 1 as one");
            // Takes the query from the file just rewritten, so this run ends after a single row
            // instead of sleeping.
            page.OnStartExport();
            ASSERT_TRUE(Settle(page, 180000)) << View(page);
            again = View(page);
        });
    EXPECT_EQ(cmdline.find(password), std::string::npos);
    // Also shows that the command line was really read; an empty text would pass the check for the
    // password above.
    EXPECT_NE(cmdline.find(std::string("/SF=") + out.Path().string() + "/migrava_wzd_select.sql"),
              std::string::npos)
        << cmdline;
    EXPECT_LT(stopTime, 10000);
    EXPECT_NE(stopped.find("Terminating Export..."), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("Export terminated"), std::string::npos) << stopped;
    for (const pid_t member : tree)
        EXPECT_FALSE(Alive(std::to_string(member))) << member;
    EXPECT_NE(again.find("Exporting rows... Ok (1 rows exported"), std::string::npos) << again;
    EXPECT_NE(again.find("Export completed"), std::string::npos) << again;
    // Covers what the wizard and the program wrote below the home folder and the output folder,
    // such as settings, traces and scripts.
    EXPECT_FALSE(AnyFileHolds(m_home.Path(), password));
    EXPECT_FALSE(AnyFileHolds(out.Path(), password));
}

// The lines of the client's output, sorted.
std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    // Byte order, so capitals come before small letters: "Odd Names" sorts ahead of "w_big".
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A prepared project walked from the welcome page to the completion page with the real console
// program: the export of mv_pg's tables and the automatic import fill a fresh MySQL database.
TEST_F(MigrationRun, TheProjectMigratesIntoMySqlWithEveryRowCount)
{
    const char* password = std::getenv("MV_TEST_PASSWORD");
    const char* user = std::getenv("MV_TEST_USER");
    if (password == nullptr || user == nullptr || std::getenv("ODBCINI") == nullptr)
        MV_SKIP_MISSING("the test servers (scripts/services.sh start build; . build/services/env.sh)");
    const std::string database = "mv_wzd_target";
    {
        MvTest::CTestConnection source, admin;
        ASSERT_EQ(source.Connect("mv_pg"), "");
        ASSERT_EQ(MvTest::RunFixtureScript(source, "mv_pg", "WizardRun"), "");
        ASSERT_EQ(admin.Connect("mv_mysql"), "");
        // A failed run leaves its database behind, so an old one is dropped first and the import
        // meets an empty target.
        ASSERT_EQ(admin.Execute("drop database if exists " + database), "");
        ASSERT_EQ(admin.Execute("create database " + database + " character set utf8mb4"), "");
    }
    fs::remove(m_program.Path() / "Migrava");
    fs::create_symlink(fs::path(MV_BIN_DIR) / "Migrava", m_program.Path() / "Migrava");
    MvTest::CTempFolder out("wzd_mysql_out");
    OptionOwner owner;
    const int dsn = IdOf("D"), userId = IdOf("U"), pwd = IdOf("P");
    const std::vector<int> owned = {dsn, userId, pwd, 92,  140, 318, 319, 320,
                                    321, 322,    1,   165, 462, 464, 507};
    std::vector<std::string> cmdlines;
    std::string view, completion;
    int finalPage = 0;
    Run(
        [&]
        {
            for (int id : owned)
                CDataExchangeManager::Instance().SetOptionHandler(id, &owner);
            SetText(dsn, "mv_pg");
            SetText(userId, user);
            SetText(pwd, password);
            SetText(92, out.Path().string());
            Set(140, 13); // MySQL
            SetText(318, "127.0.0.1");
            SetText(319, database);
            SetText(320, user);
            SetText(321, password);
            SetText(322, MvTest::EnvText("MV_MYSQL_PORT"));
            Set(1, 1);
            Set(165, 1);
            Set(462, 1);
            Set(464, 1);
            // The three tables cover different cases: many rows, a name with a space and capitals,
            // and no rows at all.
            SetText(507, "<DatabaseInfo><Tables>"
                         "<Table schema=\"mv_wzd\" name=\"w_big\" selected=\"true\"/>"
                         "<Table schema=\"mv_wzd\" name=\"Odd Names\" selected=\"true\"/>"
                         "<Table schema=\"mv_wzd\" name=\"w_empty\" selected=\"true\"/>"
                         "</Tables></DatabaseInfo>");
        },
        [&](CMigravaWzdDlg& sheet, CMigrationPage& page)
        {
            CConsoleProcessManager& runner = sheet.App()->GetRunner();
            // Each child's command line while it runs: the export's, then the import's.
            pid_t seen = 0;
            // The condition also collects: a process id that differs from the last one seen has
            // its command line read once. A failed export ends the wait too, since no import
            // follows it and the import's lines would never come.
            const bool ended = WaitFor(
                [&]
                {
                    const pid_t pid = runner.GetProcessId();
                    if (pid > 0 && pid != seen)
                    {
                        seen = pid;
                        cmdlines.push_back(Read("/proc/" + std::to_string(pid) + "/cmdline"));
                    }
                    const std::string text = View(page);
                    return text.find("Import completed") != std::string::npos ||
                           text.find("Import failed") != std::string::npos ||
                           text.find("Export failed") != std::string::npos;
                },
                600000);
            ASSERT_TRUE(ended) << View(page);
            ASSERT_TRUE(Settle(page, 180000)) << View(page);
            view = View(page);
            sheet.next();
            finalPage = sheet.currentId();
            completion = static_cast<CCompletionPage*>(sheet.Page(IDD_COMPLETION))->Summary();
        });
    ASSERT_NE(view.find("Import completed"), std::string::npos) << view;
    for (const char* line : {"Starting Export...", "Export completed", "Starting Import..."})
        EXPECT_NE(view.find(line), std::string::npos) << line << "\n" << view;
    EXPECT_LT(view.find("Export completed"), view.find("Starting Import..."));
    // One progress line per table, each with its time.
    size_t progress = 0;
    std::istringstream lines(view);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Exporting rows...") != std::string::npos)
        {
            ++progress;
            EXPECT_NE(line.find("sec"), std::string::npos) << line;
        }
    EXPECT_EQ(progress, 3u) << view;
    EXPECT_EQ(finalPage, IDD_COMPLETION);
    EXPECT_EQ(completion.rfind("Migration elapsed time: ", 0), 0u) << completion;

    // Every table arrived with the source's row count.
    std::string counts;
    // The client's -N and -B switches leave out column headings and table borders, so each line of
    // output is just a table name.
    ASSERT_EQ(0, MvTest::RunClientScript(
                     MvTest::MariaDbCommand(database) + " -N -B",
                     "select table_name from information_schema.tables where table_schema = database();",
                     "MYSQL_PWD", &counts))
        << counts;
    std::string script;
    // Adds one statement per table, with backquotes because of the space in a name. For "Odd
    // Names" the result is the line "Odd Names 4".
    for (const std::string& line : SortedLines(counts))
        script += "select concat('" + line + " ', count(*)) from `" + line + "`;\n";
    std::string rows;
    ASSERT_EQ(
        0, MvTest::RunClientScript(MvTest::MariaDbCommand(database) + " -N -B", script, "MYSQL_PWD", &rows))
        << rows;
    // The list comes from the target's own catalogue, so a missing table, an extra one or a wrong
    // count each make the comparison fail.
    EXPECT_EQ(SortedLines(rows), (std::vector<std::string>{"Odd Names 4", "w_big 300000", "w_empty 0"}))
        << rows;

    const std::string importLog = Read(out.Path() / "migrava_imp.log");
    EXPECT_NE(importLog.find(" - Database and Application Migration Software.\n"), std::string::npos)
        << importLog.substr(0, 300);
    // The banner has to stand in the log's first line, ahead of the first line break.
    EXPECT_LT(importLog.find(" - Database and Application Migration Software."), importLog.find('\n'));
    ASSERT_EQ(cmdlines.size(), 2u);
    for (const std::string& cmdline : cmdlines)
        EXPECT_EQ(cmdline.find(password), std::string::npos) << cmdline;
    EXPECT_FALSE(AnyFileHolds(m_home.Path(), password));
    EXPECT_FALSE(AnyFileHolds(out.Path(), password));
    MvTest::CTestConnection admin;
    // After a failure the database stays for a look at what arrived; the next run drops it before
    // it starts.
    if (!::testing::Test::HasFailure() && admin.Connect("mv_mysql").empty())
        admin.Execute("drop database if exists " + database);
}

} // namespace

namespace
{

// At the window's natural size every button of the page shows whole, and showing the page again
// (Back to the summary, Next for a new run) leaves the window's size as it was.
TEST_F(MigrationRun, TheWindowKeepsItsNaturalSizeAndEveryButtonWhole)
{
    StandIn("echo a line that is long enough to be wrapped if the view wrapped its lines at all, and "
            "then some more words to make it longer than any window\nexit 0\n");
    std::vector<int> heights, widths;
    std::vector<std::string> clipped;
    Run([] {},
        [&](CMigravaWzdDlg& sheet, CMigrationPage& page)
        {
            // Four visits give one size to compare with and three that follow a Back and Next. The
            // last pass goes round as well, so the run it started has settled before Run closes
            // the sheet.
            for (int visit = 0; visit < 4; ++visit)
            {
                WaitFor([] { return false; }, 100);
                heights.push_back(sheet.height());
                widths.push_back(sheet.width());
                // A button counts as clipped when it is narrower than its size hint or when its
                // rectangle, turned into the window's coordinates, reaches outside the window. The
                // note gives its text with actual and wanted width.
                for (auto* button : page.findChildren<QPushButton*>())
                    if (button->width() < button->sizeHint().width() ||
                        !sheet.rect().contains(QRect(button->mapTo(&sheet, QPoint(0, 0)), button->size())))
                        clipped.push_back(button->text().toStdString() + " " +
                                          std::to_string(button->width()) + "/" +
                                          std::to_string(button->sizeHint().width()));
                QTest::mouseClick(sheet.button(QWizard::BackButton), Qt::LeftButton);
                QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
                // Back is disabled while a run goes on, so the next pass needs this run to have
                // ended.
                Settle(page);
            }
        });
    // An assertion, because the loop below compares with the first element.
    ASSERT_EQ(heights.size(), 4u);
    // The message is built only when the expectation fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(clipped.empty()) << clipped.front();
    for (size_t i = 1; i < heights.size(); ++i)
    {
        EXPECT_EQ(heights[i], heights[0]) << i;
        EXPECT_EQ(widths[i], widths[0]) << i;
    }
}

} // namespace
