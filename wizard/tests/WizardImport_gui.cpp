// The wizard as a user meets it, by keys and clicks from the welcome page to Finish with its
// defaults: thirty tables whose foreign keys run in every direction of their names go into a fresh
// MariaDB or PostgreSQL database, every table's rows equal to the source's. Into PostgreSQL the
// defaults take the source's roles too, which the server has already: they are kept.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <string>
#include <vector>

#include "CatalogSummary.h"
#include "ExportObjectsList.h"
#include "ExportObjectsPage.h"
#include "MigrationPage.h"
#include "SourceDatabasePage.h"
#include "TargetDatabasePage.h"
#include "WizardRun.h"
#include "WzdPages.h"

namespace
{

// Sends mouse and key events to the wizard's own widgets, so a page reacts as it would to a
// person. The test prepares a source and a target database, then passes Run a callback that walks
// the sheet page by page. No helper returns a result: after a step the callback reads the sheet's
// current page id to learn whether it worked. What it saw is left in local variables, which are
// checked once Run returns, before the rows of both databases are compared.
void Press(QAbstractButton* button)
{
    // A failed ASSERT leaves just this helper; the caller carries on with the failure recorded.
    ASSERT_NE(button, nullptr);
    // What the pages queued (their button states) comes first, as between a user's actions.
    QApplication::processEvents();
    // A disabled button ignores the click, which the caller notices by the page id staying the
    // same.
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// Types the text into an empty edit, as a user does after a click into it.
void Type(QWidget* control, const std::string& text)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    // Typing would replace the selection, but an empty text types nothing; Delete clears the old
    // content in that case too.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// Picks an entry of a drop-down list as a user does by keys: F4 opens the list, the arrows move in
// it, Return chooses (one choice, however far the entry is).
void Pick(QComboBox* list, const std::string& name)
{
    ASSERT_NE(list, nullptr);
    // The match is exact and case-sensitive, and a missing entry gives -1.
    const int wanted = list->findText(QString::fromStdString(name));
    ASSERT_GE(wanted, 0) << name;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F4);
    QAbstractItemView* view = list->view();
    // Keys must not go to the list before it is open.
    ASSERT_TRUE(WaitFor([view] { return view->isVisible(); }, 10000));
    QTest::keyClick(view, Qt::Key_Home);
    // For row 2, Home goes to row 0 and two Downs follow. The count bounds the loop, so a row the
    // arrows cannot reach ends in the check below instead of an endless loop.
    for (int step = 0; step < list->count() && view->currentIndex().row() != wanted; ++step)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(list->currentText().toStdString(), name);
}

// One run of the test. Name becomes part of database and data source names and the test's own
// suffix, so it may hold just letters, digits and underscores.
struct ImportCase
{
    const char* Name;
    const char* Product; // the target list's entry
    // Decides which target is created, which port variable is read, and how the copied tables are
    // looked up afterwards.
    bool Pg;
    // host, database, user, password, port of the product's fields
    int Fields[5];
};

class WizardImport : public WizardTest, public ::testing::WithParamInterface<ImportCase>
{
};

// The tables of the fixture, ko_01 to ko_30.
std::vector<std::string> KeyOrderTables()
{
    std::vector<std::string> tables;
    // The zero is padded by hand: 9 gives ko_09, 10 gives ko_10.
    for (int n = 1; n <= 30; ++n)
        tables.push_back((n < 10 ? "ko_0" : "ko_") + std::to_string(n));
    return tables;
}

// Each table's row count and checksum over its columns as the source has them, one table a line.
std::string Checksums(MvTest::CTestConnection& source, MvTest::CTestConnection& c, bool pg,
                      const std::string& schema)
{
    using MvMigravaTest::CatalogServer;
    // The column list comes from the source even when c is the target, so both calls sum the same
    // columns, in the same order and with the same type classes, whatever the target calls its
    // types.
    std::string out;
    for (const std::string& table : KeyOrderTables())
    {
        std::vector<MvTest::TestRow> rows;
        const std::string failure =
            source.QueryRows("SELECT column_name, data_type FROM information_schema.columns WHERE"
                             " table_schema = 'mv_ko' AND table_name = ? ORDER BY ordinal_position",
                             rows, {table});
        if (!failure.empty())
            return failure;
        std::vector<MvMigravaTest::CatalogColumn> columns;
        for (const MvTest::TestRow& row : rows)
            columns.push_back({*row[0], MvMigravaTest::CatalogTypeClass(*row[1])});
        std::string checksum;
        const std::string error = MvMigravaTest::CatalogChecksum(
            c, pg ? CatalogServer::PostgreSql : CatalogServer::MySql, schema, table, columns, checksum);
        // An error takes the checksum's place on its table's line, so the remaining tables are
        // still compared.
        out += table + " " + (error.empty() ? checksum : error) + "\n";
    }
    return out;
}

TEST_P(WizardImport, DefaultsFromTheFirstPageToFinishImportEveryTableWhole)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const ImportCase c = GetParam();
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    // The case name keeps the sources of the two cases apart, as in mv_wzd_import_src_pg.
    MvTest::COwnPgDatabase source("mv_wzd_import_src_" + std::string(c.Name));
    ASSERT_EQ(source.Create(MvTest::FixtureScriptStatements("mv_pg", "KeyOrder")), "");
    const std::string dsn = "mv_pg_wzd_import_" + std::string(c.Name);
    ASSERT_EQ(source.UseInDataSources(dsn), "");
    // A fresh target database.
    MvTest::COwnPgDatabase pgTarget("mv_wzd_import_to_pg");
    const std::string mysqlTarget = "mv_wzd_import_to_mysql";
    MvTest::CTestConnection admin;
    if (c.Pg)
        ASSERT_EQ(pgTarget.Create(), "");
    else
    {
        ASSERT_EQ(admin.Connect("mv_mysql"), "");
        // A failed run leaves this database behind, and creating it again would then fail.
        ASSERT_EQ(admin.Execute("drop database if exists " + mysqlTarget), "");
        ASSERT_EQ(admin.Execute("create database " + mysqlTarget + " character set utf8mb4"), "");
    }
    const std::string database = c.Pg ? pgTarget.Name : mysqlTarget;
    const std::string port = MvTest::EnvText(c.Pg ? "MV_PG_PORT" : "MV_MYSQL_PORT");

    // Filled by the callback and read after Run. If the callback leaves early, view stays empty
    // and the first check on it fails.
    std::string view;
    int lastPage = 0;
    bool finished = false;
    Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            const auto next = [&] { Press(sheet.button(QWizard::NextButton)); };
            const auto fail = [&](const std::string& where)
            {
                const std::string trace = MvTest::ReadFileBytes(m_working + "/migrava_wzd.trc");
                // Shows the end of the trace: of 5000 bytes the last 3000, from offset 2000; a
                // shorter trace is shown whole.
                ADD_FAILURE() << where << ": on page " << sheet.currentId() << "\n"
                              << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
                Exit(sheet, "1408");
            };
            next();
            CSourceDatabasePage& sourcePage = *sheet.SourcePage();
            Pick(sourcePage.findChild<QComboBox*>("1000"), dsn);
            Type(sourcePage.findChild<QLineEdit*>("1002"), user);
            Type(sourcePage.findChild<QLineEdit*>("1004"), password);
            next();
            auto* target = qobject_cast<CTargetDatabasePage*>(sheet.Page(IDD_TARGET_DATABASE));
            if (sheet.currentId() != IDD_TARGET_DATABASE)
                return fail("the source page");
            Pick(target->TargetList(), c.Product);
            // In the order of ImportCase::Fields: the host goes to control 318 for MySQL and 346
            // for PostgreSQL, the port to 322 and 351.
            const std::string values[] = {"127.0.0.1", database, user, password, port};
            for (int i = 0; i < 5; ++i)
                Type(target->Control(c.Fields[i]), values[i]);
            next();
            auto* objects = qobject_cast<CDatabaseExportObjectsPage*>(sheet.Page(IDD_EXPORT_OBJECTS));
            if (sheet.currentId() != IDD_EXPORT_OBJECTS)
                return fail("the target page");
            Press(objects->findChild<QPushButton*>("1063"));
            next();
            if (sheet.currentId() != IDD_TARGET_OBJECTS)
                return fail("the objects page");
            next();
            // Export the data too, when asked.
            OnModal("CExportDataDialog", [](QWidget* dialog) { Click(dialog, "1410"); });
            next();
            // Passes however many pages lie in between. A page that does not let go keeps its id,
            // which ends the loop as a failure.
            while (sheet.currentId() != IDD_SUMMARY && sheet.currentId() != IDD_MIGRATION &&
                   sheet.button(QWizard::NextButton)->isEnabled())
            {
                const int at = sheet.currentId();
                next();
                if (sheet.currentId() == at)
                    return fail("a page before the summary");
            }
            if (sheet.currentId() == IDD_SUMMARY)
                next();
            auto* run = static_cast<CMigrationPage*>(sheet.Page(IDD_MIGRATION));
            if (sheet.currentId() != IDD_MIGRATION)
                return fail("the summary");
            const auto text = [&] { return run->LogView()->toPlainText().toStdString(); };
            // The log alone does not show that the page has stopped working, so the waits ask for
            // its state too.
            const auto settled = [&] { return run->State() == Idle || run->State() == RunCompleted; };
            // The page may also be idle before it starts, hence the log text as a second
            // condition. The wait lasts at most 15 minutes; its result is not used, as the next
            // check reads the log.
            WaitFor([&] { return text().find("Export ") != std::string::npos && settled(); }, 900000);
            if (text().find("Export completed") == std::string::npos)
                return fail("the export: " + text());
            // Without the automatic import the user starts it.
            if (text().find("Click \"Start Import\"") != std::string::npos)
                Press(run->findChild<QPushButton*>("1017"));
            // A failed import ends the wait as well, rather than using up the time; success is
            // checked after Run.
            const auto imported = [&]
            {
                const std::string t = text();
                return t.find("Import completed") != std::string::npos ||
                       t.find("Import failed") != std::string::npos;
            };
            WaitFor([&] { return imported() && settled(); }, 900000);
            // Copied while the page is still there, as the later checks have just this text.
            view = text();
            next();
            lastPage = sheet.currentId();
            if (QAbstractButton* finish = sheet.button(QWizard::FinishButton); finish->isVisible())
            {
                Press(finish);
                finished = true;
            }
            // Still open when Finish was not offered or did not close the sheet.
            if (sheet.isVisible())
                Exit(sheet, "1408");
        });
    ASSERT_NE(view.find("Export completed"), std::string::npos) << view;
    ASSERT_NE(view.find("Import completed"), std::string::npos) << view;
    if (c.Pg)
    {
        EXPECT_NE(view.find("Migrava: role \"" + user + "\" exists already: kept"), std::string::npos);
    }
    EXPECT_EQ(lastPage, IDD_COMPLETION);
    EXPECT_TRUE(finished);

    MvTest::CTestConnection from, to;
    ASSERT_EQ(from.ConnectWith(source.ConnectionString()), "");
    if (c.Pg)
        ASSERT_EQ(to.ConnectWith(pgTarget.ConnectionString()), "");
    else
        ASSERT_EQ(to.Connect("mv_mysql"), "");
    const std::string expected = Checksums(from, from, true, "mv_ko");
    // Two empty tables would agree and prove nothing, so no source table may have zero rows.
    EXPECT_EQ(expected.find("0 d41d8cd98f00b204e9800998ecf8427e"), std::string::npos) << expected;
    // In MySQL a schema is the database itself, so its name stands where PostgreSQL has mv_ko.
    EXPECT_EQ(Checksums(from, to, c.Pg, c.Pg ? "mv_ko" : mysqlTarget), expected) << view;
    // After any failure, EXPECT ones included, the MySQL target stays on the server until the next
    // run drops it.
    if (!c.Pg && !HasFailure())
        admin.Execute("drop database if exists " + mysqlTarget);
}

// Product must equal the list entry to the letter, because Pick searches for it exactly.
INSTANTIATE_TEST_SUITE_P(IntoBothServers, WizardImport,
                         ::testing::Values(ImportCase{"mysql", "MySQL", false, {318, 319, 320, 321, 322}},
                                           ImportCase{"pg", "PostgreSQL", true, {346, 348, 349, 350, 351}}),
                         [](const ::testing::TestParamInfo<ImportCase>& info) { return info.param.Name; });

} // namespace
