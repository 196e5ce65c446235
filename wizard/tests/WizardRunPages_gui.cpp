// The import options page, the migration page's log view and its outside programs, and the summary
// page's forward and backward arrivals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataExchangeManager.h"
#include "ImportOptionsPage.h"
#include "MVEFile.h"
#include "MigrationPage.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "SummaryPage.h"
#include "TempFolder.h"
#include "TestFolder.h"
#include "WzdOptionStore.h"
#include "WzdPages.h"

namespace fs = std::filesystem;

namespace
{

std::string Read(const fs::path& path)
{
    return MvTest::ReadFileBytes(path);
}

// Asks through the option exchange instead of reading a widget, so a test sees the text that the
// rest of the wizard would get for this id.
std::string Value(int id)
{
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(id, &value);
    return VariantToText(value);
}

// Two of these tests build a page by itself and so do by hand what the sheet would do; the third
// runs the whole application. The fixture gives each of them a fresh home folder and an empty
// option store.
class RunPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("HOME", m_home.Path().c_str(), 1);
        // XDG_CONFIG_HOME takes precedence over HOME/.config, so a value from the user's session
        // would lead outside the temporary folder if only HOME were changed.
        setenv("XDG_CONFIG_HOME", (m_home.Path() / ".config").c_str(), 1);
        CWzdOptionStore::Instance().Reset();
    }
    void TearDown() override
    {
        // Handlers are pointers to a page on the test's stack, which is already destroyed when
        // TearDown runs. Clearing them keeps the next test from calling a dead page.
        CDataExchangeManager::Instance().ClearOptionHandlers();
        CWzdOptionStore::Instance().Reset();
    }
    MvTest::CTempFolder m_home{"wzd_pages_home"};
};

// Switches one page from local to remote and back-checks each state twice: through the option
// values the page reports and through which controls are enabled.
TEST_F(RunPages, ImportOptionsFollowWhereTheImportRuns)
{
    CImportOptionsPage page("Migrava");
    // No sheet registers the page here, so its ids 0 to 25 are registered by hand; without this
    // Value() and IsOptionValid() would not reach it.
    for (int id = 0; id <= 25; ++id)
        CDataExchangeManager::Instance().SetOptionHandler(id, &page);
    CWzdOptionStore::Instance().SetText(464, "1");
    page.show();
    page.UpdateCtrlsState(); // as on activation
    auto* remote = page.findChild<QRadioButton*>("1185");
    auto* local = page.findChild<QRadioButton*>("1184");
    auto* systems = page.findChild<QComboBox*>("1082");
    // Both folders are filled before the local choice, so the empty options 5 and 6 below show
    // that the page holds the text back, not that nothing was typed.
    page.findChild<QLineEdit*>("1186")->setText("/remote/in");
    page.findChild<QLineEdit*>("1187")->setText("/remote/lob");
    local->click();
    // Local: this system (Unix), no remote folders whatever the controls hold.
    EXPECT_EQ(Value(2), "1");
    EXPECT_EQ(Value(9), "1");
    EXPECT_EQ(Value(5), "");
    EXPECT_EQ(Value(6), "");
    EXPECT_TRUE(page.findChild<QCheckBox*>("1054")->isEnabled());
    EXPECT_FALSE(systems->isEnabled());

    remote->click();
    systems->setCurrentIndex(0);
    EXPECT_FALSE(page.findChild<QCheckBox*>("1054")->isEnabled());
    EXPECT_TRUE(systems->isEnabled());
    EXPECT_TRUE(page.findChild<QLineEdit*>("1186")->isEnabled());
    EXPECT_FALSE(page.findChild<QLineEdit*>("1003")->isEnabled());
    systems->setCurrentIndex(1);
    EXPECT_TRUE(page.findChild<QLineEdit*>("1003")->isEnabled());
    // The text typed before the local choice is still there: choosing local hides the folder from
    // the option but does not erase it.
    EXPECT_EQ(Value(5), "/remote/in");
    EXPECT_TRUE(GetOptionExchange()->IsOptionValid(5));
    // While the import is remote the folder is required, so emptying the field alone turns option
    // 5 invalid.
    page.findChild<QLineEdit*>("1186")->setText("");
    EXPECT_FALSE(GetOptionExchange()->IsOptionValid(5));

    auto* sequences = page.findChild<QComboBox*>("1180");
    sequences->setCurrentIndex(1);
    EXPECT_EQ(page.findChild<QLabel*>("1183")->text(), " - Data, constraints, indexes");
    EXPECT_TRUE(sequences->isEnabled());
    // Writing to the store does not notify the page; the sequence list follows option 464 only
    // once UpdateCtrlsState() has run again.
    CWzdOptionStore::Instance().SetText(464, "0");
    page.UpdateCtrlsState();
    EXPECT_FALSE(sequences->isEnabled());
}

// Feeds output to the log view in chosen chunks. A progress line gives way to the next one, and
// also to the closing "Ok" line, although that one starts with a newline and not a carriage
// return.
TEST_F(RunPages, ProgressLinesOverwriteEachOtherAndSplitCharactersShowWhole)
{
    CMigrationPage page("Migrava");
    page.show();
    // The last two chunks cut the two-byte UTF-8 character C3 A9 in half, so the page has to keep
    // C3 until A9 arrives; decoding each chunk alone would spoil both bytes.
    const char* chunks[] = {"Table emp",
                            "\nExporting rows... 0",
                            "\rExporting rows... 1000",
                            "\rExporting rows... 2000",
                            "\nExporting rows... Ok (3 rows exported, 1Kb, 0 sec )",
                            "\ncaf\xc3",
                            "\xa9 done\n"};
    for (const char* chunk : chunks)
        emit page.MigrationProcessMessage(QByteArray(chunk));
    // Handles whatever the page may have queued before the text is compared.
    QApplication::processEvents();
    EXPECT_EQ(page.LogView()->toPlainText().toStdString(),
              "Table emp\nExporting rows... Ok (3 rows exported, 1Kb, 0 sec )\ncaf\xc3\xa9 done\n");

    // Chunks as a loaded pipe cuts them: a table's last line and the next table's first progress line in
    // one, a progress number split in two, the wizard's own line in between.
    CMigrationPage cut("Migrava");
    // The count 500 comes as "5" and "00", and the fourth piece stops right after "Exporting
    // rows", so no single piece is enough to recognise the line.
    const char* pieces[] = {
        "\nExporting rows... 0", "\rExporting rows... 5",
        "00\rExporting rows... 900\nExporting rows... Ok (1000 rows exported, 1Kb, 2 sec )"
        "\nExecuting query... t2 Ok\nExporting rows... 0",
        "\rExporting rows", "... 7\nExporting rows... Ok (7 rows exported, 0Kb, 0 sec )\n"};
    for (const char* piece : pieces)
        emit cut.MigrationProcessMessage(QByteArray(piece));
    QApplication::processEvents();
    // The counts 0, 500 and 900 of the first table and 0 and 7 of the second are gone. The leading
    // newline of the first piece stays as an empty first line, and the query line between the
    // tables is kept.
    EXPECT_EQ(cut.LogView()->toPlainText().toStdString(),
              "\nExporting rows... Ok (1000 rows exported, 1Kb, 2 sec )\nExecuting query... t2 Ok\n"
              "Exporting rows... Ok (7 rows exported, 0Kb, 0 sec )\n");
}

// Puts recording scripts in place of the desktop's xdg-open and xdg-email, presses the pages'
// buttons in a fixed order and compares the whole record at the end.
TEST_F(RunPages, OutsideProgramsGetTheirArgumentsAndMailNeedsItsClient)
{
    MvTest::CTempFolder bin("wzd_pages_bin");
    MvTest::CTempFolder logFolder("wzd_pages_logs");
    std::ofstream(logFolder.Path() / "migrava.log") << "export\n";
    const fs::path record = bin.Path() / "record";
    for (const char* tool : {"xdg-open", "xdg-email"})
    {
        // Each call appends one line with a bar after every argument, so "/data/out dir|" proves
        // that a path with a space was passed as one argument. Both scripts share the file, which
        // keeps the order of calls across them.
        std::ofstream(bin.Path() / tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> '"
                                         << record.string() << "'\necho >> '" << record.string() << "'\n";
        // A file written by ofstream is not executable, and a PATH search would pass over it.
        fs::permissions(bin.Path() / tool, fs::perms::owner_all, fs::perm_options::add);
    }
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin.Path().string() + ":" + path).c_str(), 1);
    std::string recorded;
    bool mailWithout = true;
    CMigravaWzdApp app({"MigravaWzd"}, MV_BIN_DIR);
    app.SetSheetHook(
        [&](CMigravaWzdDlg& sheet)
        {
            QTimer::singleShot(0, &sheet,
                               [&]
                               {
                                   disp::Variant dir = disp::Variant::FromText("/data/out dir");
                                   GetOptionExchange()->SetOptionValue(92, &dir);
                                   // A relative report folder is taken below the output folder:
                                   // "reports" is recorded as "/data/out dir/reports".
                                   disp::Variant rpt = disp::Variant::FromText("reports");
                                   GetOptionExchange()->SetOptionValue(94, &rpt);
                                   sheet.ComposeCmdLine();
                                   // This folder stays empty and serves further down as a PATH in
                                   // which no program can be found.
                                   fs::create_directories(m_home.Path() / "out");
                                   auto* page = static_cast<CMigrationPage*>(sheet.Page(IDD_MIGRATION));
                                   page->OnViewExportFolderButton();
                                   page->OnViewReportButton();
                                   static_cast<CSummaryPage*>(sheet.Page(IDD_SUMMARY))->EditOptionsFile();
                                   static_cast<CSummaryPage*>(sheet.Page(IDD_SUMMARY))->EditProjectFile();
                                   EXPECT_TRUE(page->findChild<QPushButton*>("1457")->isEnabled());
                                   // The output folder is still "/data/out dir", which has no logs
                                   // to send, so this first mail carries no attachment.
                                   page->OnSendToSupport();
                                   // The logs an output folder holds go along.
                                   disp::Variant logs = disp::Variant::FromText(logFolder.Path().string());
                                   GetOptionExchange()->SetOptionValue(92, &logs);
                                   sheet.ComposeCmdLine();
                                   page->OnSendToSupport();
                                   std::ofstream(logFolder.Path() / "migrava_imp.log") << "import\n";
                                   // Now both logs exist and both are attached, the export log
                                   // first; the call before found only migrava.log.
                                   page->OnSendToSupport();
                                   recorded = Read(record);
                                   // A PATH without the mail client.
                                   setenv("PATH", (m_home.Path() / "out").c_str(), 1);
                                   // The mail button's state is worked out here, so the changed
                                   // PATH shows only after this call.
                                   page->UpdateCtrlsState();
                                   mailWithout = page->findChild<QPushButton*>("1457")->isEnabled();
                                   // QWizard declares done() protected while QDialog has it
                                   // public; the call is virtual, so the sheet's own version still
                                   // runs.
                                   static_cast<QDialog&>(sheet).done(0);
                               });
        });
    app.InitInstance();
    // The environment belongs to the whole process, and the steps above left PATH pointing at an
    // empty folder.
    setenv("PATH", path.c_str(), 1);
    const std::string project = app.GetProjectFolder();
    const std::string logs = logFolder.Path().string();
    // Seven calls give seven lines: the output folder, the report, the INI file, the project file,
    // then three mails with no, one and two attachments, each attachment behind its own --attach.
    EXPECT_EQ(recorded, "/data/out dir|\n/data/out dir/reports|\n" + project + "/migrava_wzd.ini|\n" +
                            project +
                            "/migrava.xml|\n--subject|Migration Issues (Corvane Support) |--body| |"
                            "support@corvane.example|\n" +
                            "--subject|Migration Issues (Corvane Support) |--body| |--attach|" + logs +
                            "/migrava.log|support@corvane.example|\n" +
                            "--subject|Migration Issues (Corvane Support) |--body| |--attach|" + logs +
                            "/migrava.log|--attach|" + logs + "/migrava_imp.log|support@corvane.example|\n");
    EXPECT_FALSE(mailWithout);
}

} // namespace
