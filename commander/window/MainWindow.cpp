// The commander's main window.
#include "MainWindow.h"

#include "AboutDialog.h"
#include "CommanderSettings.h"
#include "CopyObjects.h"
#include "FileDiff.h"
#include "FilterDialog.h"
#include "FindScript.h"
#include "Commander.h"
#include "Conversion.h"
#include "ConnectionOptionsDialog.h"
#include "ConversionScript.h"
#include "EncodingOptionsDialog.h"
#include "LogView.h"
#include "MigrationOptionsDialog.h"
#include "TextEncodings.h"
#include "MVECodePage.h"
#include "ProductFolders.h"
#include "MainWindowUi.h"
#include "Panel.h"
#include "PanelManager.h"
#include "RecentFolders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCodec>
#include <QUrl>
#include <QTextCursor>

namespace
{

const char* const kMainWindowGroup = "Main Window";

// Rebuilds the command history with passwords removed from each entry. The text is expected to
// start with ";": ";a;b" splits into "", "a" and "b", mid(1) drops the empty first part, and the
// result is ";a;b" again. Without the leading ";" the first command would be lost.
QString StoredHistory(const QString& history)
{
    QString out;
    for (const QString& entry : history.split(';').mid(1))
        out += ";" + withoutPasswords(entry);
    return out;
}

} // namespace

// The order of the steps matters. The panel manager exists before the conversion script, which
// takes its pointer; the script exists before createActions, which connects Stop to it; and the
// actions exist before the panel manager and the find script are initialised with them. Settings
// are read once the panels are set up.
MainWindow::MainWindow(QWidget* parent, QApplication* application, const QString& extraOptions)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>()), m_application(application),
      m_extraOptions(extraOptions)
{
    m_ui->setupUi(this);
    m_panelManager = std::make_unique<PanelManager>();
    createConversionScript();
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
    readSettings();
    readAnsiCodePage(iniFilePath());
    setWindowTitle("Migrava Commander");
    setWindowIcon(QIcon(":/images/Migrava.png"));
}

MainWindow::~MainWindow()
{
    // Focus moves while the base class goes: it must not reach this window any more.
    if (m_application != nullptr)
        disconnect(m_application, nullptr, this, nullptr);
    // Background work is stopped first. The settings are written while the panel manager still
    // exists, since it stores its own part of them, and only then is it destroyed.
    m_panelManager->stopFlatViewThreads();
    m_findScript->stopFind();
    writeSettings();
    // From here on the pointer is null, which eventFilter and closeEvent test before they use the
    // panels.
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
    // Cancel is hidden until turnWaitingMode reports a busy cursor.
    m_cancelAction->setVisible(false);
    connect(m_cancelAction, &QAction::triggered, this, &MainWindow::stopThread);
    m_runAction = new QAction(QIcon(":/images/start.png"), "F5 - Run (only for left panel)", this);
    m_runAction->setToolTip("F5 - Run (only for left panel)");
    connect(m_runAction, &QAction::triggered, this, &MainWindow::startConversionEx);
    m_stopAction = new QAction(QIcon(":/images/stop.png"), "Stop", this);
    // Needs m_conversionScript, so createConversionScript has to run before this method.
    connect(m_stopAction, &QAction::triggered, m_conversionScript, &ConversionScript::stopConversion);
    m_migrationAction = new QAction("Migration...", this);
    m_encodingAction = new QAction(QIcon(":/images/translate.png"), "Encoding...", this);
    connect(m_ui->aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_ui->connectionOptionsAction, &QAction::triggered, this, &MainWindow::showConnectionOptions);
    connect(m_migrationAction, &QAction::triggered, this, &MainWindow::migrationOptions);
    connect(m_encodingAction, &QAction::triggered, this, &MainWindow::showEncodingOptions);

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

// The buttons share their slots with the menu actions and the function keys, so a guard such as
// the one in copyFiles covers every way in.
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
    // initSubMenu finds this entry by its text, so the title here and the one compared there must
    // stay the same.
    m_recentFoldersMenu = m_ui->menuNew->addMenu("Recent Folders");
    RecentFolderStorage::instance()->addActionsTo(m_recentFoldersMenu);
    connect(m_ui->menuNew, &QMenu::hovered, this, &MainWindow::initSubMenu);
    connect(RecentFolderStorage::instance(), &RecentFolderStorage::changeRootFolder, this,
            &MainWindow::changeRoot);
}

void MainWindow::readSettings()
{
    auto settings = openCommanderSettings();
    settings->beginGroup(kMainWindowGroup);
    const QSize size = settings->value("size", QSize(-1, -1)).toSize();
    // No stored size means a first start: the window opens maximised and the position is not read.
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
    const QStringList history = settings->value("Commands").toString().split(';', Qt::SkipEmptyParts);
    m_ui->comboBoxEditCommand->insertItems(0, history);
    // A blank entry goes in front of the history and is selected, so the window starts with no
    // command chosen.
    m_ui->comboBoxEditCommand->insertItem(0, QString());
    m_ui->comboBoxEditCommand->setCurrentIndex(0);
    readRunOptions(*settings, m_runOptions);
    // A password among the stored run options wins; the password store is asked when there is
    // none. An empty answer leaves "/P" absent, so later contains("/P") tests stay false.
    if (!m_runOptions.contains("/P"))
    {
        const QString password = m_passwordStore.read();
        if (!password.isEmpty())
            m_runOptions.insert("/P", password);
    }
    settings->endGroup();
    // The encodings are kept outside the window's group. They are read after endGroup, just as
    // writeSettings and showEncodingOptions write them; inside the group the keys would not match.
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
    // The combo box history passes through StoredHistory, so commands reach the settings without
    // their passwords.
    comboHistory(m_ui->comboBoxEditCommand, history);
    settings->setValue("Commands", StoredHistory(history));
    writeRunOptions(*settings, m_runOptions);
    // The password goes to the password store by its own path. If the store refuses it,
    // savePassword puts a notice in the log view.
    savePassword();
    settings->endGroup();
    settings->setValue("/SRCENC=", m_sourceEncoding);
    settings->setValue("/TRGENC=", m_targetEncoding);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The files of a run are being prepared on a worker: the window stays until they are.
    if (m_conversionScript != nullptr && m_conversionScript->isPreparing())
    {
        event->ignore();
        return;
    }
    // A modified file's save question answered Cancel keeps the window, and its settings unwritten.
    if (m_panelManager != nullptr &&
        (!m_panelManager->fileDiff()->close() || !m_panelManager->left()->closeEdit() ||
         !m_panelManager->right()->closeEdit()))
    {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    event->accept();
}

// Both panels are offered the event, and each answers with the key it recognised. Where both could
// apply the right panel's answer is tested first. Returning true keeps the event from the watched
// widget.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_panelManager == nullptr || m_panelManager->isIncomplete())
        return false;
    const int right = m_panelManager->handleRightKey(watched, event);
    const int left = m_panelManager->handleLeftKey(watched, event);
    Panel* viewer = nullptr;
    if (right == Qt::Key_F3)
        viewer = m_panelManager->right();
    else if (left == Qt::Key_F3)
        viewer = m_panelManager->left();
    // The same condition as above, so viewer is set here. The button and the actions change only
    // if the key really left the panel with an open editor; the key is consumed either way.
    if (right == Qt::Key_F3 || left == Qt::Key_F3)
    {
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
    // F5 is taken from the left panel alone, because a run converts what is selected there.
    if (left == Qt::Key_F5)
    {
        startConversionEx();
        return true;
    }
    // The file list has opened the row itself; the list's own activation would open the next one.
    return right == Qt::Key_Enter || left == Qt::Key_Enter;
}

// Shows the cursor and ties Cancel to it: the action is visible for Qt::BusyCursor and hidden for
// any other shape. The find script, the panel manager and copyFiles all report through here.
void MainWindow::turnWaitingMode(Qt::CursorShape cursor)
{
    qDebug() << "MainWindow::ChangeCursor" << static_cast<int>(cursor);
    setCursor(cursor);
    const bool busy = cursor == Qt::BusyCursor;
    m_cancelAction->setVisible(busy);
    if (busy)
        m_cancelAction->setShortcut(QKeySequence("Ctrl+K"));
}

// Stops whatever may be running without asking which it is. A copy sees m_stopCopy at its next
// stop check, the search and the flat view are told directly, and the cursor returns to normal at
// once, perhaps before the copy has noticed.
void MainWindow::stopThread()
{
    m_stopCopy = true;
    m_findScript->stopFind();
    m_panelManager->stopFlatViewThreads();
    turnWaitingMode(Qt::ArrowCursor);
}

void MainWindow::ShowFilterDialog()
{
    FilterDialog dialog;
    QString filter;
    // A dialog that is not accepted leaves the panels' filter as it was.
    if (dialog.execFilter(filter))
        m_panelManager->setFilter(filter);
}

void MainWindow::showFindLog()
{
    // Tab 0 holds the search results and tab 1 the conversion log; ShowConversionLog relies on the
    // same order.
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
    // The flag is restored on every way out of the method, so a failed or cancelled copy does not
    // block the next one.
    const QScopedValueRollback<bool> copying(m_copying, true);
    // The source is the active panel and the target the other one; both are fixed now, so a focus
    // change during the copy does not redirect it.
    Panel* from = m_panelManager->activePanel();
    Panel* to = m_panelManager->passivePanel();
    CopyObjects copy(from->selectedPaths(false), to->currentPath());
    // Cleared before the copy starts, or a Cancel pressed earlier, even for a search, would end
    // this copy at its first check.
    m_stopCopy = false;
    copy.setStopCheck([this] { return m_stopCopy.load(); });
    copy.setWaitingMode([this](bool busy) { turnWaitingMode(busy ? Qt::BusyCursor : Qt::ArrowCursor); });
    copy.setProgress([this](int entries)
                     { statusBar()->showMessage(tr(" %1 entries copied").arg(entries)); });
    // The target panel is listed again only when execute reports success.
    if (copy.execute(this))
        to->refresh();
}

void MainWindow::createConversionScript()
{
    // Takes the panel manager's pointer, so the manager must have been created already.
    m_conversionScript = new ConversionScript(m_panelManager.get(), this);
    connect(m_conversionScript, &ConversionScript::pauseMode, this, &MainWindow::pauseMode);
    connect(m_conversionScript, &ConversionScript::conversionMode, this, &MainWindow::conversionMode);
    connect(m_conversionScript, &ConversionScript::preparing, this,
            [this](bool busy)
            { m_ui->labelProcessState->setText(busy ? tr("Preparing") : tr("Not Running")); });
    connect(m_conversionScript, &ConversionScript::changeConversionIndexes, this,
            &MainWindow::changeConversionIndexes);
    Conversion* conversion = Commander::instance()->conversion();
    connect(conversion, &Conversion::standardOutputChanged, this, &MainWindow::printStandartOutput);
    connect(conversion, &ChildProcess::stateChanged, this, &MainWindow::changeProcessState);
    // The log view follows the output at most ten times a second.
    m_outputTimer.setSingleShot(true);
    m_outputTimer.setInterval(100);
    connect(&m_outputTimer, &QTimer::timeout, this, &MainWindow::showOutput);
    m_ui->labelProcessState->setText(tr("Not Running"));
    // The browser must not follow links itself: it would try to load "error:0" as a document and
    // replace the log. With this off, a click still emits anchorClicked, which openErrorLink
    // handles.
    m_ui->textEditLogView->setOpenLinks(false);
    connect(m_ui->textEditLogView, &QTextBrowser::anchorClicked, this, &MainWindow::openErrorLink);
}

// Gathers everything a run needs and hands it to the conversion script: the left editor's changes
// are saved first, then the command is added to the history, the INI is settled and the option
// text composed. A refused save prompt ends it before anything has changed.
void MainWindow::startConversionEx()
{
    PanelEditor* editor = leftEditor();
    if (editor != nullptr &&
        !editor->savePrompt(
            tr("The document %1 has been modified.<br/>Save changes to the file before conversion?")))
        return;
    const int sourceIndex = m_ui->sourceCombo->currentIndex();
    const int targetIndex = m_ui->targetCombo->currentIndex();
    QComboBox* commands = m_ui->comboBoxEditCommand;
    // An editable combo box may hold typed text that is not in its list yet, so the line edit is
    // read where there is one.
    const QString command =
        commands->lineEdit() != nullptr ? commands->lineEdit()->text() : commands->currentText();
    // The comparison is exact and case sensitive: "/a" and "/A" become two history entries, while
    // a repeated command is not added again.
    if (commands->findText(command, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        commands->insertItem(0, command);
    // The default INI is used only if the options name none and the file is really there after
    // ensureIniFile; otherwise defaultIni stays empty.
    QString defaultIni;
    if (!m_runOptions.contains("/INI=") && ensureIniFile() && iniFileExists())
        defaultIni = iniFilePath();
    // The run's INI names the code page the program reads, and so the one "System" means here.
    readAnsiCodePage(m_runOptions.contains("/INI=") ? m_runOptions.value("/INI=") : defaultIni);
    const QString options = composeOptionText(command, m_runOptions, defaultIni, m_extraOptions);
    // The target is set before convertSelected, which starts the work with the direction already
    // known.
    m_conversionScript->setTargetDirection(m_ui->targetCombo->currentText());
    m_conversionScript->convertSelected(sourceIndex, targetIndex, options);
}

void MainWindow::showConnectionOptions()
{
    // Without a stored "SDC" the user DSN is preselected; any stored value other than "1" selects
    // the other choice.
    ConnectionOptionsDialog dialog(this, !m_runOptions.contains("SDC") || m_runOptions.value("SDC") == "1");
    if (m_runOptions.contains("SD"))
        dialog.selectUserDsn(m_runOptions.value("SD"));
    if (m_runOptions.contains("FD"))
        dialog.setFileDsn(m_runOptions.value("FD"));
    if (m_runOptions.contains("/P"))
        dialog.setPassword(m_runOptions.value("/P"));
    if (m_runOptions.contains("/U"))
        dialog.setUserName(m_runOptions.value("/U"));
    dialog.exec();
    // The dialog reports Cancel through this flag, not through the result of exec, and the run
    // options then stay untouched.
    if (dialog.cancelled)
        return;
    m_runOptions.insert("/D", dialog.dataSource());
    m_runOptions.insert("/P", dialog.password());
    m_runOptions.insert("/U", dialog.userName());
    m_runOptions.insert("SD", dialog.userDsn());
    m_runOptions.insert("FD", dialog.fileDsn());
    m_runOptions.insert("SDC", dialog.isUserDsnChecked() ? "1" : "0");
    // Stored at once, so the new password does not depend on the window closing normally.
    savePassword();
}

// Appends one line per error behind the log text and makes those with a known input file
// clickable. The link carries an index into m_errorPlaces, so the list is emptied first and filled
// in step with the links.
void MainWindow::showErrorLinks()
{
    m_errorPlaces.clear();
    QTextCursor cursor(m_ui->textEditLogView->document());
    cursor.movePosition(QTextCursor::End);
    for (const ConversionError& error : Commander::instance()->conversion()->errors())
    {
        const QString path = m_conversionScript->inputPath(error.script);
        const QString text =
            QString("%1:%2 %3").arg(path.isEmpty() ? error.script : path).arg(error.line).arg(error.message);
        cursor.insertBlock();
        // An error without an input path is plain text and takes no index: if the first of three
        // errors has none, the other two become "error:0" and "error:1".
        if (path.isEmpty())
        {
            cursor.insertText(text);
            continue;
        }
        QTextCharFormat link;
        link.setAnchor(true);
        // The size before the append is the index the place will get; appending first would shift
        // every link by one.
        link.setAnchorHref("error:" + QString::number(m_errorPlaces.size()));
        link.setForeground(Qt::blue);
        link.setFontUnderline(true);
        cursor.insertText(text, link);
        m_errorPlaces.append({path, error.line});
    }
}

void MainWindow::openErrorLink(const QUrl& link)
{
    bool ok = false;
    const int index = link.path().toInt(&ok);
    // Anything but "error:" with a valid index is ignored: with two places, "error:1" opens the
    // second, while "error:2" and "error:x" do nothing.
    if (link.scheme() != "error" || !ok || index < 0 || index >= m_errorPlaces.size())
        return;
    const auto& place = m_errorPlaces.at(index);
    Panel* left = m_panelManager->left();
    // The panel moves to the file's folder before the file is opened. The editor is tested
    // afterwards, because opening may leave none.
    left->showPath(QFileInfo(place.first).absolutePath() + "/");
    left->openEditFile(place.first, false);
    if (left->editor() != nullptr)
        left->editor()->goToLine(place.second);
}

void MainWindow::savePassword()
{
    const QString password = m_runOptions.value("/P");
    // A missing "/P" reads as an empty string and is stored too. The notice appears only for a
    // real password the store refused, and once per window.
    if (m_passwordStore.store(password) || password.isEmpty() || m_toldPasswordNotSaved)
        return;
    m_toldPasswordNotSaved = true;
    m_ui->textEditLogView->append(tr("The password was not saved: no secret store answered. It is kept "
                                     "until Migrava Commander closes."));
}

void MainWindow::migrationOptions()
{
    MigrationOptionsDialog dialog(this);
    if (m_runOptions.contains("/PRJF="))
        dialog.setProjectPath(m_runOptions.value("/PRJF="));
    if (m_runOptions.contains("/INI="))
        dialog.setIniPath(m_runOptions.value("/INI="));
    if (m_runOptions.contains("/TBLDDL="))
        dialog.setDdlPath(m_runOptions.value("/TBLDDL="));
    if (m_runOptions.contains(" "))
        dialog.setExtraOptions(m_runOptions.value(" "));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::pair<const char*, QString> fields[] = {{"/PRJF=", dialog.projectPath()},
                                                      {"/INI=", dialog.iniPath()},
                                                      {"/TBLDDL=", dialog.ddlPath()},
                                                      {" ", dialog.extraOptions()}};
    // An emptied field removes its key rather than storing an empty value. startConversionEx
    // depends on this: with "/INI=" absent it falls back to the default INI.
    for (const auto& field : fields)
    {
        if (field.second.isEmpty())
            m_runOptions.remove(field.first);
        else
            m_runOptions.insert(field.first, field.second);
    }
}

// The left editor's changes are settled before the dialog opens, as a new codec may change how its
// file is read. The choices are written to the settings straight away.
void MainWindow::showEncodingOptions()
{
    PanelEditor* editor = leftEditor();
    if (editor != nullptr &&
        !editor->discardPrompt(tr(
            "The document %1 has been modified.<br/>Discard changes to the file before changing encoding?")))
        return;
    EncodingOptionsDialog dialog(this);
    if (!m_sourceEncoding.isEmpty())
        dialog.setSourceEncoding(m_sourceEncoding);
    if (!m_targetEncoding.isEmpty())
        dialog.setTargetEncoding(m_targetEncoding);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The old source encoding is kept for the comparison below, which decides whether the open
    // editor needs another codec. The target encoding does not touch the editor.
    const QString oldSource = m_sourceEncoding;
    m_sourceEncoding = dialog.sourceEncoding();
    m_targetEncoding = dialog.targetEncoding();
    {
        auto settings = openCommanderSettings();
        settings->setValue("/SRCENC=", m_sourceEncoding);
        settings->setValue("/TRGENC=", m_targetEncoding);
    }
    // Asked again: the editor may have closed while the dialog ran.
    editor = leftEditor();
    if (editor != nullptr && isEncodingChangeNeeded(m_sourceEncoding, oldSource))
        editor->setCodec(m_sourceEncoding);
}

// Gives null unless the left panel is editing; callers must test it before each use.
PanelEditor* MainWindow::leftEditor() const
{
    Panel* left = m_panelManager->left();
    return left->isEditing() ? left->editor() : nullptr;
}

// Shows the pause icon on the run action, since the next press would pause. The label and the tool
// tip change only when isRunning is true.
void MainWindow::pauseMode(bool isRunning)
{
    if (isRunning)
    {
        m_ui->labelProcessState->setText(tr("Running"));
        m_runAction->setToolTip(tr("F5 - Run (only for left panel)"));
    }
    m_runAction->setIcon(QIcon(":/images/pause.png"));
}

// The counterpart of pauseMode: the run is paused, so the run action offers to resume it.
void MainWindow::conversionMode()
{
    m_ui->labelProcessState->setText(tr("Pause"));
    m_runAction->setIcon(QIcon(":/images/start.png"));
    m_runAction->setToolTip(tr("Resume"));
}

void MainWindow::changeConversionIndexes(int sourceIndex, int targetIndex)
{
    m_ui->sourceCombo->setCurrentIndex(sourceIndex);
    m_ui->targetCombo->setCurrentIndex(targetIndex);
}

void MainWindow::changeProcessState(QProcess::ProcessState state)
{
    // The right panel is listed again on every state change, as a run may have written files
    // there.
    m_panelManager->refreshRight();
    switch (state)
    {
    case QProcess::NotRunning:
        m_ui->labelProcessState->setText(tr("Not Running"));
        m_runAction->setIcon(QIcon(":/images/start.png"));
        m_runAction->setToolTip(tr("F5 - Run (only for left panel)"));
        // The order matters when the process ends. showOutput stops a waiting timer and writes the
        // last output; the error links come after it, because an update with changed text replaces
        // the end of the log and would remove them.
        showOutput();
        showErrorLinks();
        // Results are re-encoded before the run folder is removed, and the right panel is
        // refreshed again to show the files as they are after both steps.
        m_conversionScript->reencodeResults();
        m_conversionScript->removeRunFolder();
        m_panelManager->refreshRight();
        break;
    case QProcess::Starting:
        m_ui->labelProcessState->setText(tr("Starting"));
        break;
    case QProcess::Running:
        m_ui->labelProcessState->setText(tr("Running"));
        ShowConversionLog();
        break;
    }
}

void MainWindow::printStandartOutput()
{
    // A running timer is not restarted, so steady output cannot keep postponing the update:
    // changes at 0, 30 and 90 ms lead to one write at about 100 ms.
    if (!m_outputTimer.isActive())
        m_outputTimer.start();
}

void MainWindow::showOutput()
{
    // Needed when the method is called directly at the end of a run: a timer still waiting would
    // otherwise write the log once more.
    m_outputTimer.stop();
    // The code page comes from the last readAnsiCodePage call, which startConversionEx makes with
    // the run's own INI, so the log is decoded to suit that run.
    QTextCodec* codec = QTextCodec::codecForName(IsAnsiCodePage932() ? "Shift_JIS" : "UTF-8");
    m_logFeed.update(m_ui->textEditLogView, Commander::instance()->conversion()->output(), codec);
}

void MainWindow::changeRoot(QString folder)
{
    // A recent folder opens in the panel that is active when it is chosen.
    m_panelManager->activePanel()->showPath(folder);
}

void MainWindow::initSubMenu(QAction* action)
{
    if (action == nullptr || action->text() != "Recent Folders")
        return;
    // The list is rebuilt each time the pointer reaches the entry, so folders visited since the
    // last time appear; clearing first prevents duplicates.
    m_recentFoldersMenu->clear();
    RecentFolderStorage::instance()->addActionsTo(m_recentFoldersMenu);
}

void MainWindow::focusChanged(QWidget*, QWidget*)
{
    m_panelManager->focusChanged();
}
