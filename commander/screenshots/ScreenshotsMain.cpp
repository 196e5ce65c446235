// Writes one PNG of each of the commander's windows (main window, about box, the file command, option
// and conversion dialogs, the delete, terminate and save prompts, the search results, a viewed file and
// the difference view) into the folder given as the one argument, for a reviewer. It runs with a fixture home
// folder of its own.
#include "AboutDialog.h"
#include "CommanderFonts.h"
#include "ConnectionOptionsDialog.h"
#include "ConversionDialog.h"
#include "ConversionOptionsDialog.h"
#include "ConversionScript.h"
#include "EditPanelEditor.h"
#include "CopyDialog.h"
#include "EncodingOptionsDialog.h"
#include "FilterDialog.h"
#include "FindDialog.h"
#include "FindScript.h"
#include "MakeDirectoryDialog.h"
#include "MainWindow.h"
#include "MigrationOptionsDialog.h"
#include "MainWindowUi.h"
#include "Panel.h"
#include "PanelManager.h"
#include "FileSystemView.h"

#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace
{

// Replaces a file's whole content. QFile makes no folders, so the callers make the path first.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Runs the pending events first, so that a widget just shown is laid out before it is taken.
// grab() renders the widget itself, so other windows lying over it do not get into the picture.
// False when the PNG could not be saved.
bool Shoot(QWidget* widget, const QString& folder, const char* name)
{
    QApplication::processEvents();
    return widget->grab().save(folder + "/" + name + ".png");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MigravaCommanderScreenshots FOLDER\n");
        return 2;
    }
    // Deleted with its contents when main returns, which is after the windows and the application
    // are gone, as it is declared before them.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // Both variables are set before the application and the windows exist, so that code which
    // finds the home or settings folder through them gets the fixture and not the user's own.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    QDir(home.path()).mkpath("scripts/Sub");
    WriteFile(home.path() + "/scripts/A.sql", "SELECT 1;\nSELECT 2 FROM t;\nSELECT 3;\n");
    QDir(home.path()).mkpath("other");
    WriteFile(home.path() + "/other/A.sql", "SELECT 1;\nSELECT 20 FROM t;\nSELECT 3;\nSELECT 4;\n");
    WriteFile(home.path() + "/scripts/b.txt", "notes\n");
    WriteFile(home.path() + "/README", "readme\n");

    // Held by pointer so that it can be destroyed at a chosen point, after the block with the
    // widgets.
    auto application = std::make_unique<QApplication>(argc, argv);
    registerCommanderFonts();
    registerEditPanelEditor();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    {
        MainWindow window(nullptr, application.get(), QString());
        // A maximized or full-screen state would override the size set next; clearing it gives a
        // picture of 1200 by 800.
        window.setWindowState(Qt::WindowNoState);
        window.resize(1200, 800);
        window.show();
        ok &= Shoot(&window, folder, "MainWindow");
        EdyukAboutDialog about;
        // The dialogs are opened with show() and not exec(), which would wait for a user and never
        // reach the shot.
        about.show();
        ok &= Shoot(&about, folder, "AboutDialog");
        CopyDialog copy(&window);
        copy.setWindowTitle("Copy");
        copy.outputPathEdit()->setText(home.path() + "/scripts/A.sql");
        copy.show();
        ok &= Shoot(&copy, folder, "CopyDialog");
        FilterDialog filter;
        filter.setWindowTitle("Filter");
        filter.filterCombo()->addItems({"*.sql", "*.*"});
        filter.show();
        ok &= Shoot(&filter, folder, "FilterDialog");
        FindDialog find(&window);
        find.setWindowTitle("Find");
        find.readSettings(home.path() + "/scripts/");
        find.show();
        ok &= Shoot(&find, folder, "FindDialog");
        MakeDirectoryDialog makeDirectory(&window);
        makeDirectory.nameEdit()->setText("new folder");
        makeDirectory.show();
        ok &= Shoot(&makeDirectory, folder, "MakeDirectoryDialog");
        QMessageBox prompt(QMessageBox::Question, "Removing object(s)",
                           "Would you like to remove next 2 object(s):\n" + home.path() + "/scripts/A.sql\n" +
                               home.path() + "/scripts/Sub\n",
                           QMessageBox::Yes | QMessageBox::No);
        prompt.show();
        ok &= Shoot(&prompt, folder, "RemovePrompt");

        ConnectionOptionsDialog connection(&window, true);
        connection.setUserName("migrator");
        connection.setPassword("secret");
        connection.show();
        ok &= Shoot(&connection, folder, "ConnectionOptionsDialog");
        // The dialog comes from the panel manager and is not destroyed at the end of this block
        // like the local ones, so it is hidden after its shot.
        ConversionOptionsDialog* options = window.panelManager()->optionsDialog(true);
        // findText gives -1 when the direction list lacks the name, and the box then shows no
        // choice.
        options->comboBoxConversion->setCurrentIndex(options->comboBoxConversion->findText("PostgreSQL"));
        options->show();
        ok &= Shoot(options, folder, "ConversionOptionsDialog");
        options->hide();
        MigrationOptionsDialog migration(&window);
        migration.setIniPath(home.path() + "/migrava.ini");
        migration.setExtraOptions("/TRACE");
        migration.show();
        ok &= Shoot(&migration, folder, "MigrationOptionsDialog");
        ConversionDialog conversion(nullptr);
        conversion.setWindowTitle("Conversion");
        conversion.outputPathEdit()->setText(home.path() + "/out/");
        conversion.sourceCombo()->addItem("PostgreSQL");
        conversion.targetCombo()->addItem("MySQL");
        conversion.readMasks();
        conversion.show();
        ok &= Shoot(&conversion, folder, "ConversionDialog");
        EncodingOptionsDialog encoding(&window);
        encoding.setSourceEncoding("windows-1251");
        encoding.setTargetEncoding("UTF-8");
        encoding.show();
        ok &= Shoot(&encoding, folder, "EncodingOptionsDialog");
        // The conversion script's own prompt. Its text and buttons are otherwise set just before
        // it is run modally, so they are set here by hand to show it without a run.
        QMessageBox* terminate = window.conversionScript()->terminatePrompt();
        terminate->setText("Migrava is not responding to Terminate request. Do you want to terminate?");
        terminate->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        terminate->show();
        ok &= Shoot(terminate, folder, "TerminatePrompt");
        terminate->hide();

        // The hits of a search in the window's "Search Results" tab.
        window.findScript()->findCommandEvent("*.sql;*.txt", home.path() + "/scripts/", "e", 2, false, false);
        // Waits at most 500 times 10 ms, about 5 s, for the search to end. After that the picture
        // is taken with the hits there are.
        for (int i = 0; i < 500 && window.findScript()->isSearching(); ++i)
            QThread::msleep(10);
        // The waiting loop runs no events, so what was queued for this thread meanwhile is
        // delivered here, before the log is shown.
        QApplication::processEvents();
        window.showFindLog();
        ok &= Shoot(&window, folder, "SearchResults");

        // A file viewed in the left panel, the save question of a modified one, and the two panels'
        // selected files compared side by side.
        Panel* left = window.panelManager()->left();
        Panel* right = window.panelManager()->right();
        // The panels get different folders, each with its own A.sql, for the comparison at the
        // end.
        left->showPath(home.path() + "/scripts/");
        right->showPath(home.path() + "/other/");
        left->openEditFile(home.path() + "/scripts/A.sql", false);
        ok &= Shoot(&window, folder, "Viewer");
        // The viewer is closed before the comparison, so that the isEditing() check on the left
        // panel speaks of the compared file and not of this one.
        left->closeEdit();
        QMessageBox save(QMessageBox::Warning, "Migrava Commander",
                         "The document A.sql has been modified.<br/>Save changes to the file before closing?",
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        save.show();
        ok &= Shoot(&save, folder, "SavePrompt");
        save.hide();
        for (Panel* panel : {left, right})
        {
            QTreeWidget* tree = panel->view()->tree();
            // The match is exact on column 0, which is searched for the name without its
            // extension: "A", not "A.sql".
            const QList<QTreeWidgetItem*> rows = tree->findItems("A", Qt::MatchExactly, 0);
            if (!rows.isEmpty())
            {
                tree->setCurrentItem(rows.first());
                // The current row and the selected rows are separate things in Qt; selecting the
                // row outright does not leave it to the tree's selection mode.
                rows.first()->setSelected(true);
            }
        }
        window.ui()->actionShow_Dif_Files->trigger();
        // Without this check a comparison that did not open would still give a picture of the
        // window and an exit status of 0.
        ok &= left->isEditing() && right->isEditing();
        ok &= Shoot(&window, folder, "DifferenceView");
    }
    // The block above has ended, so the main window and the local dialogs are already destroyed.
    // Qt needs widgets to go before the application object.
    application.reset();
    return ok ? 0 : 1;
}
