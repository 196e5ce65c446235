// The wizard under a real X server: start-up, navigation, exit confirmation, welcome page, help.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "DataExchangeManager.h"
#include "MVEFile.h"
#include "MVProfile.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "RecentProjects.h"
#include "TempFolder.h"
#include "TestConnection.h"
#include "WelcomePage.h"
#include "TestFolder.h"
#include "WzdOptionStore.h"
#include "WzdPages.h"
#include "WizardRun.h"

namespace
{

// True for a folder as well as a file. Any failure of stat, a missing parent folder included,
// counts as absent.
bool Exists(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0;
}

// Run() returns only after the sheet has closed, so a drive function that gets the sheet must end
// by closing it, and the files are checked afterwards. In the exit question 1410 is Yes, 1408 is
// No and 1409 is Cancel.
class WizardWindow : public WizardTest
{
};

TEST_F(WizardWindow, StartsOnTheWelcomePageWithLogAndTrace)
{
    int page = 0;
    const bool shown = Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            // The sheet exists only during Run(), so its state is copied out here for the checks
            // below.
            page = sheet.currentId();
            Exit(sheet, "1408");
        });
    EXPECT_TRUE(shown);
    EXPECT_EQ(page, IDD_WELCOME);
    EXPECT_TRUE(Exists(m_working + "/migrava_wzd.log"));
    const std::string trace = MvTest::ReadFileBytes(m_working + "/migrava_wzd.trc");
    // The profiler's report (its points are registered by the first run of the process).
    EXPECT_NE(trace.find("WizardAll"), std::string::npos) << trace;
    EXPECT_FALSE(Exists(m_working + "/migrava_wzd.ini")); // No writes nothing
}

// Stores a password the way the source page would, saves with Yes and then searches every file
// below the temporary home for its plain text.
TEST_F(WizardWindow, ASavedPasswordIsInNoFileInClear)
{
    const std::string password = "Cl3ar-Secret-Value";
    Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            disp::Variant pwd = disp::Variant::FromText(password);
            GetOptionExchange()->SetOptionValue(30, &pwd);
            // Option 31 goes with the password in 30: the case is a password that is to be saved,
            // not one that is dropped on exit.
            disp::Variant on = disp::Variant::FromInt32(1);
            GetOptionExchange()->SetOptionValue(31, &on);
            Exit(sheet, "1410");
        });
    // Without the INI file the search below would pass with nothing saved, so the test stops here.
    ASSERT_TRUE(Exists(m_working + "/migrava_wzd.ini"));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.Path()))
    {
        if (!entry.is_regular_file())
            continue;
        ++files;
        EXPECT_EQ(MvTest::ReadFileBytes(entry.path().string()).find(password), std::string::npos)
            << entry.path();
    }
    // Guards against an empty search, for instance if the wizard wrote its files outside the
    // temporary home.
    EXPECT_GE(files, 3); // the INI file, the log and the trace
}

// The program folder is an empty one, so the library cannot be found. Run() returning false means
// that the sheet hook was never called.
TEST_F(WizardWindow, WithoutTheManagerLibraryOnlyTheErrorShows)
{
    MvTest::CTempFolder programFolder("wzd_program");
    std::string text;
    // The answer is prepared before Run(), because the message box blocks inside it until somebody
    // closes it.
    OnModal("QMessageBox",
            [&](QWidget* box)
            {
                text = static_cast<QMessageBox*>(box)->text().toStdString();
                static_cast<QMessageBox*>(box)->accept();
            });
    EXPECT_FALSE(Run([](CMigravaWzdDlg&, CMigravaWzdApp&) {}, {"MigravaWzd"}, programFolder.Path().string()));
    EXPECT_EQ(text, "Error: Database manager library mvdbodbc.dll couldn't be loaded\n");
}

// A bare file name is placed in the project folder, not the current directory, and it replaces the
// default INI name instead of adding a second file.
TEST_F(WizardWindow, AFileArgumentIsTheIniFileOfTheProjectFolder)
{
    Run([](CMigravaWzdDlg& sheet, CMigravaWzdApp&) { Exit(sheet, "1410"); }, {"MigravaWzd", "other.ini"});
    EXPECT_EQ(m_ini, m_working + "/other.ini");
    EXPECT_TRUE(Exists(m_ini));
    EXPECT_FALSE(Exists(m_working + "/migrava_wzd.ini"));
}

// Walks with Next from the first page to the last, once with import scripts and once without. The
// walks have ten and nine pages; only the import options page drops out.
TEST_F(WizardWindow, NextFollowsThePageTable)
{
    struct Case
    {
        const char* ImportScripts;
        std::vector<int> Pages;
    };
    const Case cases[] = {
        {"1",
         {IDD_WELCOME, IDD_SOURCE_DATABASE, IDD_TARGET_DATABASE, IDD_EXPORT_OBJECTS, IDD_TARGET_OBJECTS,
          IDD_EXPORT_FILE_OPTIONS, IDD_IMPORT_OPTIONS, IDD_SUMMARY, IDD_MIGRATION, IDD_COMPLETION}},
        {"0",
         {IDD_WELCOME, IDD_SOURCE_DATABASE, IDD_TARGET_DATABASE, IDD_EXPORT_OBJECTS, IDD_TARGET_OBJECTS,
          IDD_EXPORT_FILE_OPTIONS, IDD_SUMMARY, IDD_MIGRATION, IDD_COMPLETION}},
    };
    for (const Case& c : cases)
    {
        std::vector<int> walked;
        // These two start with the failing value, so the checks after Run() also fail if the drive
        // function never ran.
        bool backOnWelcome = true;
        bool ownsNothing = false;
        Run(
            [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
            {
                // Turns the digit into a number, '1' - '0' = 1. It is set while the welcome page
                // is still showing, so the whole walk follows it.
                disp::Variant on = disp::Variant::FromInt32(c.ImportScripts[0] - '0');
                GetOptionExchange()->SetOptionValue(165, &on);
                backOnWelcome = sheet.button(QWizard::BackButton)->isEnabled();
                ownsNothing = true;
                // The pages built so far own their ranges: the import page 0 to 25, the source
                // page 26 to 31, the data page 61 to 91, the file page 92 to 106, the DDL page 109
                // to 139, the target page 140 to 461, the tasks page 462 to 476 and 491.
                for (int id = 0; id <= kWzdLastOptionId; ++id)
                {
                    // Ids in the gaps, such as 32 to 60 or 107 and 108, must have no handler at
                    // this point. The check comes before the first Next, which could build further
                    // pages.
                    const CWzdPage* owner = id <= 25                 ? sheet.Page(IDD_IMPORT_OPTIONS)
                                            : id >= 26 && id <= 31   ? sheet.Page(IDD_SOURCE_DATABASE)
                                            : id >= 61 && id <= 91   ? sheet.Page(IDD_DATA_EXPORT_OPTIONS)
                                            : id >= 92 && id <= 106  ? sheet.Page(IDD_EXPORT_FILE_OPTIONS)
                                            : id >= 109 && id <= 139 ? sheet.Page(IDD_DDL_OPTIONS)
                                            : id >= 140 && id <= 461 ? sheet.Page(IDD_TARGET_DATABASE)
                                            : (id >= 462 && id <= 476) || id == 491
                                                ? sheet.Page(IDD_EXPORT_TASKS)
                                                : nullptr;
                    ownsNothing =
                        ownsNothing && CDataExchangeManager::Instance().GetOptionHandler(id) == owner;
                }
                walked.push_back(sheet.currentId());
                disp::Variant never = disp::Variant::FromInt32(1);
                GetOptionExchange()->SetOptionValue(463, &never); // no export-data question
                // nextId() is -1 on the last page. Each next() has to succeed: a page that refused
                // to be left would keep this loop running for ever.
                while (sheet.nextId() != -1)
                {
                    sheet.next();
                    walked.push_back(sheet.currentId());
                }
                Exit(sheet, "1408");
            });
        EXPECT_EQ(walked, c.Pages) << "GENERATE_IMPORT_SCRIPTS " << c.ImportScripts;
        EXPECT_FALSE(backOnWelcome);
        EXPECT_TRUE(ownsNothing);
    }
}

TEST_F(WizardWindow, ExitQuestionDecidesWhatIsWritten)
{
    // Cancel stays, then Yes writes the INI and closes.
    bool stayed = false;
    Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            // The answer is set up before reject(), which does not return until the question is
            // closed.
            OnModal("CExitConfirm", [](QWidget* dialog) { Click(dialog, "1409"); });
            sheet.reject();
            stayed = sheet.isVisible();
            // After Cancel the sheet is still open, so a second exit is needed to let Run()
            // return.
            Exit(sheet, "1410");
        });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(Exists(m_working + "/migrava_wzd.ini"));
}

// Asks twice to save in another location: the first time the folder chooser is cancelled, which
// must keep the sheet open, and the second time a folder is picked.
TEST_F(WizardWindow, SaveElsewhereWritesThereOrNothing)
{
    MvTest::CTempFolder elsewhere("wzd_elsewhere");
    const std::string target = elsewhere.Path().string();
    bool stayed = false;
    Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            // The chooser opens while Exit() is still inside reject(), so its answer has to be
            // waiting before Exit() is called.
            OnModal("QFileDialog", [](QWidget* dialog) { static_cast<QFileDialog*>(dialog)->reject(); });
            Exit(sheet, "1410", true);
            stayed = sheet.isVisible();
            OnModal("QFileDialog",
                    [&](QWidget* dialog)
                    {
                        auto* chooser = static_cast<QFileDialog*>(dialog);
                        chooser->setDirectory(QString::fromStdString(target));
                        chooser->selectFile(QString::fromStdString(target));
                        // QFileDialog makes accept() protected, so it is called through QDialog,
                        // where it is public; the virtual call still reaches the file dialog's
                        // version.
                        static_cast<QDialog*>(chooser)->accept();
                    });
            Exit(sheet, "1410", true);
        });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(Exists(m_working + "/migrava_wzd.ini"));
    EXPECT_TRUE(Exists(target + "/migrava_wzd.ini"));
    // The folder saved to also becomes the first recent project.
    EXPECT_EQ(ReadRegistryString("Project0"), target);
}

// Picks a project other than the default on the welcome page and checks that its INI file supplies
// the options from then on.
TEST_F(WizardWindow, AnotherRecentProjectRereadsItsOptions)
{
    MvTest::CTempFolder other("wzd_other");
    const std::string folder = other.Path().string();
    MV_SKIP_WITHOUT_TEST_DATABASES();
    // The source page reads DSN back as the listed data source its value begins.
    std::ofstream(folder + "/migrava_wzd.ini") << "[_WZD_SOURCE_DB]\nDSN=mv_sq\n";
    // The welcome page fills its list from these keys, so the folder must be there before Run()
    // builds the page.
    WriteRegistryString("Project0", folder);
    std::string dsn;
    std::string selected;
    Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            QComboBox* list = sheet.WelcomePage()->ProjectList();
            list->setCurrentIndex(list->findText(QString::fromStdString(folder)));
            // The chosen project takes effect when the welcome page is left; the options are read
            // only after this step. The file's "mv_sq" then comes back as "mv_sqlite".
            sheet.next();
            disp::Variant value;
            GetOptionExchange()->GetOptionValue(27, &value);
            dsn = VariantToText(value);
            GetOptionExchange()->GetOptionValue(108, &value);
            selected = VariantToText(value);
            Exit(sheet, "1408");
        });
    EXPECT_EQ(dsn, "mv_sqlite");
    EXPECT_EQ(selected, folder);
    // The exit was answered with No, and the key still names the chosen folder.
    EXPECT_EQ(ReadRegistryString("Project0"), folder);
}

TEST_F(WizardWindow, RecentProjectsKeepTenWithTheDefaultFirst)
{
    // Ten stored projects plus the default folder make eleven, one more than the list holds: the
    // default goes first, p0 to p8 follow and p9 falls off.
    for (int i = 0; i < 10; ++i)
        WriteRegistryString("Project" + std::to_string(i), "/projects/p" + std::to_string(i));
    CWelcomePage page("Migrava Brevant Wizard");
    QComboBox* list = page.ProjectList();
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->itemText(0).toStdString(), m_working);
    EXPECT_EQ(list->itemText(9).toStdString(), "/projects/p8");

    // Folders are compared without regard to case: the new spelling goes to the top and
    // /projects/p5 is removed, so the count stays at ten.
    page.AddRecentProject("/PROJECTS/P5");
    EXPECT_EQ(list->itemText(0).toStdString(), "/PROJECTS/P5");
    EXPECT_EQ(list->count(), 10);
    EXPECT_EQ(list->findText("/projects/p5"), -1);

    // The order is now /PROJECTS/P5, the default folder, /projects/p0. Saving with index 2
    // selected writes /projects/p0 as Project0 and moves the former first entry to Project1.
    list->setCurrentIndex(2);
    const std::string third = list->itemText(2).toStdString();
    page.SaveRecentProjects();
    EXPECT_EQ(ReadRegistryString("Project0"), third);
    EXPECT_EQ(ReadRegistryString("Project1"), "/PROJECTS/P5");
}

// Neither the missing keys nor the empty Project7 end the reading: the default, /projects/a and
// /projects/stale make three entries. Saving those three leaves Project9 as it was.
TEST_F(WizardWindow, FewerProjectsLeaveTheHigherKeys)
{
    WriteRegistryString("Project0", "/projects/a");
    WriteRegistryString("Project7", "");
    WriteRegistryString("Project9", "/projects/stale");
    CWelcomePage page("Migrava Brevant Wizard");
    EXPECT_EQ(page.ProjectList()->count(), 3);
    page.SaveRecentProjects();
    EXPECT_EQ(ReadRegistryString("Project9"), "/projects/stale");
}

TEST_F(WizardWindow, BrowsingToAListedFolderMovesItUp)
{
    MvTest::CTempFolder listed("wzd_listed");
    const std::string folder = listed.Path().string();
    WriteRegistryString("Project0", folder);
    CWelcomePage page("Migrava Brevant Wizard");
    // The default folder holds index 0, so the listed one starts at index 1 and the move to the
    // top can be seen.
    ASSERT_EQ(page.ProjectList()->itemText(1).toStdString(), folder);
    OnModal("QFileDialog",
            [&](QWidget* dialog)
            {
                auto* chooser = static_cast<QFileDialog*>(dialog);
                chooser->setDirectory(QString::fromStdString(folder));
                chooser->selectFile(QString::fromStdString(folder));
                static_cast<QDialog*>(chooser)->accept();
            });
    page.OnBrowseProjectDir();
    EXPECT_EQ(page.ProjectList()->itemText(0).toStdString(), folder);
    // Still two entries: the folder was moved, not added again.
    EXPECT_EQ(page.ProjectList()->count(), 2);
}

// Presses F1 twice, in two runs: with a recording xdg-open first in PATH, and with a PATH that
// leads to no program at all, where a message must appear instead.
TEST_F(WizardWindow, F1OpensTheHelpPageThroughXdgOpen)
{
    MvTest::CTempFolder bin("wzd_bin");
    const std::string record = bin.Path().string() + "/args";
    const std::string fake = bin.Path().string() + "/xdg-open";
    // The argument count is written first, so "1|path|" shows that the help path came as a single
    // argument.
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record << "'\n";
    chmod(fake.c_str(), 0755);
    const std::string path = std::getenv("PATH");
    struct Case
    {
        std::string Path;
        bool Message;
    };
    const Case cases[] = {{bin.Path().string() + ":" + path, false}, {bin.Path().string() + "/none", true}};
    for (const Case& c : cases)
    {
        setenv("PATH", c.Path.c_str(), 1);
        std::string message;
        std::string help;
        Run(
            [&](CMigravaWzdDlg& sheet, CMigravaWzdApp& app)
            {
                help = app.GetHelpPath();
                // Set up in both cases, so that a message in the successful one is caught too and
                // fails the check for an empty text.
                OnModal("QMessageBox",
                        [&](QWidget* box)
                        {
                            message = static_cast<QMessageBox*>(box)->text().toStdString();
                            static_cast<QMessageBox*>(box)->accept();
                        });
                sheet.activateWindow();
                // A key press goes by the focus, and the sheet can have that only once the window
                // system has made it active.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
                // The key goes to the widget with the focus, as a user's would, or to the sheet
                // itself if no widget has it.
                QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &sheet,
                                Qt::Key_F1);
                // Lets events run for a moment, so that what F1 set off is dealt with before the
                // exit question opens.
                QTest::qWait(50);
                Exit(sheet, "1408");
            });
        setenv("PATH", path.c_str(), 1);
        if (c.Message)
        {
            EXPECT_EQ(message, "Can't open default Web Browser");
            // No program ran in this case, and the record still holds the previous run's
            // arguments, so the checks below do not apply.
            continue;
        }
        EXPECT_EQ(help, std::string(MV_BIN_DIR) + "/Doc/index.html");
        EXPECT_EQ(MvTest::ReadFileBytes(record), "1|" + help + "|");
        EXPECT_EQ(message, "");
    }
}

} // namespace
