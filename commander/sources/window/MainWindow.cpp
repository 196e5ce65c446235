// The commander's main window.
#include "MainWindow.h"

#include "AboutDialog.h"
#include "CommanderSettings.h"
#include "CopyObjects.h"
#include "FileDiff.h"
#include "FilterDialog.h"
#include "FindScript.h"
#include "MainWindowUi.h"
#include "Panel.h"
#include "PanelManager.h"
#include "RecentFolders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStatusBar>

namespace
{

// Joins the left and right panels, the search, the recent folders and the command buttons in one
// window. Buttons, menu actions and the keys seen by the event filter lead to shared slots, which
// work on the active panel or on the active and passive pair. Settings are read near the end of
// construction and written in the destructor while the panel manager still exists. The busy cursor
// and the Cancel action go together, and cancelling reaches the copy, the search and the flat view
// threads alike.
const char* const kMainWindowGroup = "Main Window";

// Drops what stands before the first ';' and puts a ';' before each entry that follows: "x;a;b"
// becomes ";a;b". Passwords are taken out here, before the history reaches the settings.
QString StoredHistory(const QString& history)
{
    QString out;
    for (const QString& entry : history.split(';').mid(1))
        out += ";" + withoutPasswords(entry);
    return out;
}

} // namespace

MainWindow::MainWindow(QWidget* parent, QApplication* application, const QString& extraOptions)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>()), m_application(application),
      m_extraOptions(extraOptions)
{
    // Creates the widgets that all the following steps use.
    m_ui->setupUi(this);
    m_panelManager = std::make_unique<PanelManager>();
    // Has to run before the panel manager and the search are initialised, as both are given the
    // actions made here.
    createActions();
    connectCommandButtons();
    createRecentFoldersMenu();
    m_ui->tabWidget->hide();
    // The application may be null; the window then gets no focus changes, and the destructor has
    // nothing to disconnect.
    if (application != nullptr)
        connect(application, &QApplication::focusChanged, this, &MainWindow::focusChanged);
    connect(m_ui->setFilterAction, &QAction::triggered, this, &MainWindow::ShowFilterDialog);
    m_panelManager->init(m_ui.get(), this, m_findAction, m_runAction);
    connect(m_panelManager.get(), &PanelManager::turnWaitingMode, this, &MainWindow::turnWaitingMode);
    m_findScript = new FindScript(this);
    m_findScript->init(m_ui->treeWidgetSearchResults, m_findAction, m_panelManager.get());
    connect(m_findScript, &FindScript::showFindLog, this, &MainWindow::showFindLog);
    connect(m_findScript, &FindScript::turnWaitingMode, this, &MainWindow::turnWaitingMode);
    new CopyToBuffer(m_ui->treeWidgetSearchResults, QApplication::clipboard(), this);
    // Comes after the panel manager is set up, since the stored panel state is passed on to it.
    readSettings();
    setWindowTitle("Migrava Commander");
    setWindowIcon(QIcon(":/images/Migrava.png"));
}

MainWindow::~MainWindow()
{
    // Focus moves while the base class goes: it must not reach this window any more.
    if (m_application != nullptr)
        disconnect(m_application, nullptr, this, nullptr);
    // The threads and the search are stopped first, then the settings are written, which still
    // needs the panel manager.
    m_panelManager->stopFlatViewThreads();
    m_findScript->stopFind();
    writeSettings();
    // Released while the window's widgets still exist. The pointer is null from here on, which
    // eventFilter() and closeEvent() check.
    m_panelManager.reset();
}

void MainWindow::createActions()
{
    m_findAction = new QAction(QIcon(":/images/find.png"), "&Find", this);
    m_findAction->setShortcut(QKeySequence("Ctrl+F"));
    m_copyFileAction = new QAction(QIcon(":/images/start.png"), "Copy file", this);
    connect(m_copyFileAction, &QAction::triggered, this, &MainWindow::copyFiles);
    m_cancelAction = new QAction("&Cancel", this);
    m_cancelAction->setShortcut(QKeySequence("Ctrl+K"));
    // Hidden until turnWaitingMode() shows it for the time of a busy cursor.
    m_cancelAction->setVisible(false);
    connect(m_cancelAction, &QAction::triggered, this, &MainWindow::stopThread);
    m_runAction = new QAction(QIcon(":/images/start.png"), "F5 - Run (only for left panel)", this);
    m_runAction->setToolTip("F5 - Run (only for left panel)");
    connect(m_runAction, &QAction::triggered, this, &MainWindow::startConversionEx);
    m_stopAction = new QAction(QIcon(":/images/stop.png"), "Stop", this);
    m_migrationAction = new QAction("Migration...", this);
    m_encodingAction = new QAction(QIcon(":/images/translate.png"), "Encoding...", this);
    connect(m_ui->aboutAction, &QAction::triggered, this, &MainWindow::showAbout);

    m_ui->toolBar->addSeparator();
    m_ui->toolBar->addAction(m_runAction);
    m_ui->toolBar->addAction(m_stopAction);
    m_ui->toolBar->addSeparator();
    m_ui->menuNew->addAction(m_findAction);
    m_ui->menuNew->addAction(m_copyFileAction);
    m_ui->menuNew->addAction(m_cancelAction);
    m_ui->menuConversion->addAction(m_runAction);
    m_ui->menuConversion->addAction(m_stopAction);
    m_ui->menuOptions->addAction(m_migrationAction);
    m_ui->menuOptions->addAction(m_encodingAction);
}

void MainWindow::connectCommandButtons()
{
    connect(m_ui->conversionButton, &QPushButton::clicked, this, &MainWindow::startConversionEx);
    connect(m_ui->copyFilesButton, &QPushButton::clicked, this, &MainWindow::copyFiles);
    connect(m_ui->makeDirButton, &QPushButton::clicked, this, &MainWindow::makeDir);
    connect(m_ui->removeButton, &QPushButton::clicked, this, &MainWindow::deleteObject);
    connect(m_ui->logViewButton, &QPushButton::clicked, this, &MainWindow::viewLog);
}

void MainWindow::createRecentFoldersMenu()
{
    m_recentFoldersMenu = m_ui->menuNew->addMenu("Recent Folders");
    RecentFolderStorage::instance()->addActionsTo(m_recentFoldersMenu);
    // The submenu is filled above and filled again when the pointer reaches its entry, so that it
    // follows later changes of the list.
    connect(m_ui->menuNew, &QMenu::hovered, this, &MainWindow::initSubMenu);
    connect(RecentFolderStorage::instance(), &RecentFolderStorage::changeRootFolder, this,
            &MainWindow::changeRoot);
}

void MainWindow::readSettings()
{
    auto settings = openCommanderSettings();
    settings->beginGroup(kMainWindowGroup);
    const QSize size = settings->value("size", QSize(-1, -1)).toSize();
    // (-1, -1) is the default for a size that was never stored, so the first start is maximized.
    // The position is restored together with a stored size.
    if (size == QSize(-1, -1))
    {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    else
    {
        resize(size);
        move(settings->value("pos", QPoint(-1, -1)).toPoint());
    }
    m_panelManager->readSettings(*settings);
    RecentFolderStorage::instance()->readSettings(*settings);
    // The stored text begins with ';', as in ";a;b". SkipEmptyParts drops the empty part before it
    // and leaves "a" and "b".
    const QStringList history = settings->value("Commands").toString().split(';', Qt::SkipEmptyParts);
    m_ui->comboBoxEditCommand->insertItems(0, history);
    // The empty entry on top makes the command line start empty, with the history below it.
    m_ui->comboBoxEditCommand->insertItem(0, QString());
    m_ui->comboBoxEditCommand->setCurrentIndex(0);
    // The two encodings are kept outside the group, so the group has to be closed before they are
    // read; writeSettings() does the same.
    settings->endGroup();
    m_sourceEncoding = settings->value("/SRCENC=", "System").toString();
    m_targetEncoding = settings->value("/TRGENC=", "System").toString();
}

void MainWindow::writeSettings()
{
    auto settings = openCommanderSettings();
    settings->beginGroup(kMainWindowGroup);
    settings->setValue("size", size());
    settings->setValue("pos", pos());
    m_panelManager->writeSettings(*settings);
    RecentFolderStorage::instance()->writeSettings(*settings);
    QString history;
    comboHistory(m_ui->comboBoxEditCommand, history);
    settings->setValue("Commands", StoredHistory(history));
    settings->endGroup();
    settings->setValue("/SRCENC=", m_sourceEncoding);
    settings->setValue("/TRGENC=", m_targetEncoding);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // If the file comparison refuses to close, this window stays open as well.
    if (m_panelManager != nullptr && !m_panelManager->fileDiff()->close())
    {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    event->accept();
}

// Passes each event to both panels' key handlers, which return the key that was pressed. A result
// of true ends the event here; false lets the watched object handle it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Events can arrive before the panels are complete and after the destructor has released the
    // manager.
    if (m_panelManager == nullptr || m_panelManager->isIncomplete())
        return false;
    const int right = m_panelManager->handleRightKey(watched, event);
    const int left = m_panelManager->handleLeftKey(watched, event);
    Panel* viewer = nullptr;
    if (right == Qt::Key_F3)
        viewer = m_panelManager->right();
    else if (left == Qt::Key_F3)
        viewer = m_panelManager->left();
    if (right == Qt::Key_F3 || left == Qt::Key_F3)
    {
        // Asked after the handlers have run, so it tells the panel's state after the key. viewer
        // is set here, because one of the two results is F3; the right panel goes first.
        if (viewer->isEditing())
        {
            m_ui->pushButtonView->setText("F3 - Find");
            m_findAction->setEnabled(false);
            m_panelManager->showFontActions();
        }
        return true;
    }
    if (right == Qt::Key_F6 || left == Qt::Key_F6)
    {
        copyFiles();
        return true;
    }
    // F5 is taken from the left panel alone; from the right one it falls through to the return
    // below and is not consumed.
    if (left == Qt::Key_F5)
    {
        startConversionEx();
        return true;
    }
    // The file list has opened the row itself; the list's own activation would open the next one.
    return right == Qt::Key_Enter || left == Qt::Key_Enter;
}

void MainWindow::turnWaitingMode(Qt::CursorShape cursor)
{
    qDebug() << "MainWindow::ChangeCursor" << static_cast<int>(cursor);
    setCursor(cursor);
    // Any cursor other than the busy one counts as the end of the work and hides the Cancel
    // action.
    const bool busy = cursor == Qt::BusyCursor;
    m_cancelAction->setVisible(busy);
    if (busy)
        m_cancelAction->setShortcut(QKeySequence("Ctrl+K"));
}

void MainWindow::stopThread()
{
    // A running copy reads this flag through its stop check, so it ends between entries and not at
    // once.
    m_stopCopy = true;
    m_findScript->stopFind();
    m_panelManager->stopFlatViewThreads();
    turnWaitingMode(Qt::ArrowCursor);
}

void MainWindow::ShowFilterDialog()
{
    FilterDialog dialog;
    QString filter;
    // The dialog fills filter on Cancel too, so the panels get it only after Ok.
    if (dialog.execFilter(filter))
        m_panelManager->setFilter(filter);
}

void MainWindow::showFindLog()
{
    // The tab widget is hidden at the start and can be hidden again with the log button, so it is
    // shown before its page is chosen.
    m_ui->tabWidget->show();
    m_ui->tabWidget->setCurrentIndex(0);
}

void MainWindow::ShowConversionLog()
{
    m_ui->tabWidget->show();
    m_ui->tabWidget->setCurrentIndex(1);
}

void MainWindow::showAbout()
{
    EdyukAboutDialog dialog(nullptr);
    dialog.exec();
}

void MainWindow::viewLog()
{
    m_ui->tabWidget->setVisible(!m_ui->tabWidget->isVisible());
}

void MainWindow::makeDir()
{
    m_panelManager->activePanel()->makeDirectory();
}

void MainWindow::deleteObject()
{
    m_panelManager->activePanel()->removeSelected();
}

void MainWindow::copyFiles()
{
    // The window stays live while a copy runs: another one waits until it has ended.
    if (m_copying)
        return;
    // Sets the flag back on every way out, also when the dialog is cancelled.
    const QScopedValueRollback<bool> copying(m_copying, true);
    // Both panels are fetched once, so the refresh below reaches the panel that was copied to,
    // even if the focus has moved meanwhile.
    Panel* from = m_panelManager->activePanel();
    Panel* to = m_panelManager->passivePanel();
    CopyObjects copy(from->selectedPaths(false), to->currentPath());
    // Cleared for each copy; a Cancel from earlier would otherwise end this one at its first
    // check.
    m_stopCopy = false;
    copy.setStopCheck([this] { return m_stopCopy.load(); });
    copy.setWaitingMode([this](bool busy) { turnWaitingMode(busy ? Qt::BusyCursor : Qt::ArrowCursor); });
    copy.setProgress([this](int entries)
                     { statusBar()->showMessage(tr(" %1 entries copied").arg(entries)); });
    // True also after failures or a stop, when some entries may have been copied, so the target
    // panel is read again. Nothing is refreshed after Cancel or without a selection.
    if (copy.execute(this))
        to->refresh();
}

void MainWindow::startConversionEx()
{
    // Converting the left panel's selection comes with the conversion control.
}

void MainWindow::changeRoot(QString folder)
{
    m_panelManager->activePanel()->showPath(folder);
}

void MainWindow::initSubMenu(QAction* action)
{
    // The signal comes for each entry of the menu. The text has to match the title given in
    // createRecentFoldersMenu(), or the list is no longer renewed.
    if (action == nullptr || action->text() != "Recent Folders")
        return;
    m_recentFoldersMenu->clear();
    RecentFolderStorage::instance()->addActionsTo(m_recentFoldersMenu);
}

void MainWindow::focusChanged(QWidget*, QWidget*)
{
    m_panelManager->focusChanged();
}
