// The commander's two panels as a pair.
#include "PanelManager.h"

#include "ConversionOptionsDialog.h"

#include "Commander.h"
#include "CommanderSettings.h"
#include "Conversion.h"
#include "FileDiff.h"
#include "FileListDiff.h"
#include "FontActions.h"
#include "FileSystemView.h"
#include "MainWindowUi.h"
#include "Panel.h"

#include <QDir>
#include <QFileDialog>
#include <QScrollBar>
#include <QSettings>

namespace
{

// Builds the left and right panels, wires them to the main window's widgets and keeps the pair in
// step. init has to run before the panels are used: it creates them, fills the direction and drive
// combos and connects the buttons, actions and signals. From then on work starts with a signal, a
// key or a focus change. View and edit commands go to the active panel, while the left side stands
// for the conversion source and the right side for the target. The sync modes are connections
// between the two panels, remade or cut as the mode or the focus changes.
const char* const kDefaultSource = "Microsoft SQL Server";
// Both defaults are looked up in m_directions by readSettings, so each must match an entry there
// exactly to be selected.
const char* const kDefaultTarget = "Oracle";

// Selects the first entry that begins with the drive, ignoring case, so "c:" finds "C:\". Without
// a match the selection stays as it was. A changed selection emits currentTextChanged, which moves
// the panel, unless the caller blocks the combo's signals.
void SelectDrive(QComboBox* drives, const QString& drive)
{
    for (int i = 0; i < drives->count(); ++i)
    {
        if (drives->itemText(i).startsWith(drive, Qt::CaseInsensitive))
        {
            drives->setCurrentIndex(i);
            return;
        }
    }
}

// The drive of a path: its text up to the first separator, with the separator.
QString DriveOf(const QString& nativePath)
{
    // With a backslash as separator, "C:\work\a.sql" has its first one at 2, so left(3) gives
    // "C:\"; "/home/a" gives "/". A text without a separator gives an empty string, which ShowPath
    // takes as no drive.
    const int i = nativePath.indexOf(QDir::separator());
    return i < 0 ? QString() : nativePath.left(i + 1);
}

// A side's path label shows the path; its drive list selects the path's drive.
void ShowPath(QLabel* label, QComboBox* drives, const QString& path)
{
    const QString text = QDir::toNativeSeparators(path);
    label->setText(text);
    const QString drive = DriveOf(text);
    if (drive.isEmpty())
        return;
    // The panel has already moved and is only reporting its path. Unblocked, a new drive in the
    // combo would go back to the panel's changePath and send it to the drive itself.
    const QSignalBlocker blocker(drives);
    SelectDrive(drives, drive);
}

} // namespace

// Only the two comparison objects exist from here on; the panels, the font actions and the option
// dialogs stay null until init.
PanelManager::PanelManager(QObject* parent)
    : QObject(parent), m_fileDiff(std::make_unique<FileDiff>()),
      m_folderDiff(std::make_unique<FileListDiff>())
{
}

PanelManager::~PanelManager()
{
    // init gave both comparison objects the panel pointers, so they go before the panels. The
    // panels were created without a parent and must be deleted here; if init never ran, both
    // pointers are null and delete does nothing.
    m_fileDiff.reset();
    m_folderDiff.reset();
    delete m_left;
    delete m_right;
}

void PanelManager::init(Ui::MainWindow* ui, QMainWindow* mainWindow, QAction* findInFilesAction, QAction*)
{
    // These pointers are stored first because createPanels and the later steps read m_ui, and
    // closeEditProc uses the find action.
    m_findInFilesAction = findInFilesAction;
    m_ui = ui;
    m_mainWindow = mainWindow;
    // The order of these steps matters: every later connect needs both panels, and
    // createOptionDialogs at the end needs the direction names that initDirections loads.
    createPanels(mainWindow);
    initDirections();
    connectDirectionCombos();
    connect(ui->toolButtonOptionLeft, &QToolButton::clicked, this, &PanelManager::showLeftDialogOption);
    connect(ui->toolButtonOptionRight, &QToolButton::clicked, this, &PanelManager::showRightDialogOption);
    fillDrives();
    connect(ui->LeftRootPushButton, &QPushButton::clicked, m_left, &Panel::showRootDir);
    connect(ui->RightRootPushButton, &QPushButton::clicked, m_right, &Panel::showRootDir);
    connect(ui->prevFolderLeftPushButton, &QPushButton::clicked, m_left, &Panel::showPrevDir);
    connect(ui->prevFolderRightPushButton, &QPushButton::clicked, m_right, &Panel::showPrevDir);
    // changeOppositePanel is both a slot without arguments and a signal with a path, so qOverload
    // has to pick one. The button calls the slot; the signal's path goes to the other panel's
    // showPath.
    connect(ui->openOppositeLeftButton, &QPushButton::clicked, m_left,
            qOverload<>(&Panel::changeOppositePanel));
    connect(ui->openOppositeRightButton, &QPushButton::clicked, m_right,
            qOverload<>(&Panel::changeOppositePanel));
    connect(m_left, qOverload<QString>(&Panel::changeOppositePanel), m_right, &Panel::showPath);
    connect(m_right, qOverload<QString>(&Panel::changeOppositePanel), m_left, &Panel::showPath);
    connect(ui->leftBrowseButton, &QPushButton::clicked, this, &PanelManager::showBrowseFolderDialogLeft);
    connect(ui->rightBrowseButton, &QPushButton::clicked, this, &PanelManager::showBrowseFolderDialogRight);
    m_fontActions = new FontActions(this);
    m_fontActions->connectPanels(m_left, m_right, ui->toolBar);
    // Opening a file in either panel brings up the font actions, also when it was not started from
    // the View or Edit button. closeEditProc hides them again.
    connect(m_left, &Panel::startEdit, this, &PanelManager::showFontPanel);
    connect(m_right, &Panel::startEdit, this, &PanelManager::showFontPanel);
    m_folderDiff->connectActions(ui->actionSelect_Different_by_Size_2, ui->actionSelect_Different_by_Content,
                                 ui->actionShow_Selected, m_left, m_right);
    m_folderDiff->setStatusBar(mainWindow->statusBar());
    m_fileDiff->setupActions(ui->actionShow_Dif_Files, mainWindow, m_left, m_right);
    connect(ui->syncBrowserAction, &QAction::triggered, this, &PanelManager::triggeredSyncBrowserMode);
    connect(ui->syncViewAction, &QAction::triggered, this, &PanelManager::triggeredSyncViewMode);
    connect(ui->actionFlat_List_View, &QAction::triggered, this, &PanelManager::showFlatListView);
    connect(m_left, &Panel::changeCurrentPath, this, &PanelManager::changeLeftPath);
    connect(m_right, &Panel::changeCurrentPath, this, &PanelManager::changeRightPath);
    connect(ui->pushButtonEdit, &QPushButton::clicked, this, &PanelManager::startEditCommand);
    connect(ui->pushButtonView, &QPushButton::clicked, this, &PanelManager::startViewCommand);
    for (Panel* panel : {m_left, m_right})
    {
        connect(panel, &Panel::changeCursorBusy, this, &PanelManager::changeCursorBusy);
        connect(panel, &Panel::changeCursorArray, this, &PanelManager::changeCursorArray);
    }
    createOptionDialogs();
}

void PanelManager::createPanels(QMainWindow* mainWindow)
{
    m_left = new Panel;
    m_left->init(m_ui->leftPanelLayout, m_ui->leftHeadLayout, mainWindow, m_ui->statusBar, true);
    connect(m_left, &Panel::closeEditSignal, this, &PanelManager::closeEditProc);
    // The slot is named as text because QMainWindow itself doesn't declare it. It is looked up at
    // run time, so a renamed slot still compiles and only the connection fails.
    connect(m_left, SIGNAL(startConversionSignal()), mainWindow, SLOT(startConversionEx()));
    m_right = new Panel;
    m_right->init(m_ui->rightPanelLayout, m_ui->rightHeadLayout, mainWindow, m_ui->statusBar, false);
    connect(m_right, &Panel::closeEditSignal, this, &PanelManager::closeEditProc);
    // The signal is about the opposite side, so the right panel's signal drives showLeftPanel and
    // the left panel's drives showRightPanel.
    connect(m_right, &Panel::showOppositePanel, this, &PanelManager::showLeftPanel);
    connect(m_left, &Panel::showOppositePanel, this, &PanelManager::showRightPanel);
    const int width = m_ui->panelSplitter->width();
    // The splitter shares out its real width in proportion to these sizes. At a width of 800 both
    // get 1600, so each side ends up with half.
    m_ui->panelSplitter->setSizes({2 * width, 2 * width});
}

// The combos are filled before they are connected, so the selection that addItems makes by itself
// is not reported. The two calls at the end hand that first selection to the conversion instead.
void PanelManager::initDirections()
{
    Conversion* conversion = Commander::instance()->conversion();
    conversion->directionNames(m_directions);
    m_ui->targetCombo->addItems(m_directions);
    connect(m_ui->targetCombo, &QComboBox::currentTextChanged, conversion, &Conversion::setTargetConversion);
    m_ui->sourceCombo->addItems(m_directions);
    connect(m_ui->sourceCombo, &QComboBox::currentTextChanged, conversion, &Conversion::setSourceConversion);
    conversion->setSourceConversion(m_ui->sourceCombo->currentText());
    conversion->setTargetConversion(m_ui->targetCombo->currentText());
}

// Runs after initDirections, so on a change the conversion hears of the new direction before the
// panel does. The combos already have a selection by now, hence the direct calls that give each
// panel its first direction.
void PanelManager::connectDirectionCombos()
{
    connect(m_ui->targetCombo, &QComboBox::currentTextChanged, m_right, &Panel::changeConversion);
    connect(m_ui->sourceCombo, &QComboBox::currentTextChanged, m_left, &Panel::changeConversion);
    m_left->changeConversion(m_ui->sourceCombo->currentText());
    m_right->changeConversion(m_ui->targetCombo->currentText());
}

// Needs m_directions filled. A changed option goes straight from the dialog to the conversion's
// source or target side.
void PanelManager::createOptionDialogs()
{
    Conversion* conversion = Commander::instance()->conversion();
    m_sourceOptions = std::make_unique<ConversionOptionsDialog>(true, m_directions, openCommanderSettings,
                                                                "ConversionOptionsDialog");
    connect(m_sourceOptions.get(), &ConversionOptionsDialog::ChangeOption, conversion,
            &Conversion::setSourceConversionOption);
    m_targetOptions = std::make_unique<ConversionOptionsDialog>(false, m_directions, openCommanderSettings,
                                                                "ConversionOptionsDialog");
    connect(m_targetOptions.get(), &ConversionOptionsDialog::ChangeOption, conversion,
            &Conversion::setTargetConversionOption);
}

void PanelManager::conversionOptions(bool isSource, QString& api, QString& db) const
{
    // The dialog pointer is null before createOptionDialogs, so this may be called only after
    // init.
    optionsDialog(isSource)->selectedOptions(api, db);
}

// A side's options dialog at the side's direction, through the hook when one is registered.
static int OpenOptions(ConversionOptionsDialog* dialog, bool isSource, int index)
{
    auto& open = PanelHooks::instance().conversionOptions;
    if (open)
        return open(isSource, index);
    // A rejected dialog becomes -1, the same value the hook uses for a cancelled one, so callers
    // need a single test.
    return dialog->execForIndex(index) ? dialog->currentIndex() : -1;
}

void PanelManager::showLeftDialogOption()
{
    const int index = OpenOptions(m_sourceOptions.get(), true, m_ui->sourceCombo->currentIndex());
    // The check keeps the direction after a cancel, since index -1 would clear the combo. A new
    // index emits currentTextChanged, which passes the direction on to the conversion and the left
    // panel.
    if (index >= 0)
        m_ui->sourceCombo->setCurrentIndex(index);
}

void PanelManager::showRightDialogOption()
{
    const int index = OpenOptions(m_targetOptions.get(), false, m_ui->targetCombo->currentIndex());
    if (index >= 0)
        m_ui->targetCombo->setCurrentIndex(index);
}

void PanelManager::fillDrives()
{
    for (const QFileInfo& drive : QDir::drives())
    {
        const QString text = QDir::toNativeSeparators(drive.absoluteFilePath());
        m_ui->leftDriveCombo->addItem(text);
        m_ui->rightDriveCombo->addItem(text);
    }
    // Connected only after the lists are filled; otherwise the first item added would become
    // current and move the panels at once. On a change the other side's drive is matched first,
    // then this side's panel moves.
    connect(m_ui->leftDriveCombo, &QComboBox::currentTextChanged, this, &PanelManager::changeLeftDrive);
    connect(m_ui->leftDriveCombo, &QComboBox::currentTextChanged, m_left, &Panel::changePath);
    connect(m_ui->rightDriveCombo, &QComboBox::currentTextChanged, this, &PanelManager::changeRightDrive);
    connect(m_ui->rightDriveCombo, &QComboBox::currentTextChanged, m_right, &Panel::changePath);
}

Panel* PanelManager::activePanel() const
{
    // The global function returns its second argument when that has the focus, else the first.
    // Passing the right panel first therefore makes it the active one when neither has the focus.
    // passivePanel must keep the same order to name the other side.
    return ::activePanel(m_right, m_left);
}

Panel* PanelManager::passivePanel() const
{
    return ::passivePanel(m_right, m_left);
}

QString PanelManager::leftCurrentPath() const
{
    return m_left->currentPath();
}

QString PanelManager::rightCurrentPath() const
{
    return m_right->currentPath();
}

QStringList PanelManager::leftSelectedPaths() const
{
    return m_left->selectedPaths(false);
}

bool PanelManager::isLeftEditing() const
{
    // The null test lets this be asked before createPanels has run.
    return m_left != nullptr && m_left->isEditing();
}

bool PanelManager::isRightEditing() const
{
    return m_right != nullptr && m_right->isEditing();
}

// The filter applies to both lists, but the status is updated just for the active panel.
void PanelManager::setFilter(const QString& text)
{
    for (Panel* panel : {m_left, m_right})
    {
        panel->setFilter(text);
        panel->refresh();
    }
    activePanel()->updateStatus();
}

void PanelManager::stopFlatViewThreads()
{
    m_right->stopFlatViewThread();
    m_left->stopFlatViewThread();
}

void PanelManager::refreshRight()
{
    m_right->refresh();
}

void PanelManager::showFontActions()
{
    if (m_fontActions != nullptr)
        m_fontActions->setVisible(true);
}

int PanelManager::handleLeftKey(QObject* watched, QEvent* event)
{
    // The panel acts on the key first; the code it returns decides what the pair has to do as
    // well.
    const int code = m_left->handleKey(watched, event);
    if (code == Qt::Key_Escape)
        closeEditProc();
    if (code == Qt::Key_V)
    {
        m_ui->syncBrowserAction->toggle();
        // toggle() doesn't emit triggered, so the handler has to be called by hand to make or cut
        // the link.
        triggeredSyncBrowserMode();
    }
    return code;
}

int PanelManager::handleRightKey(QObject* watched, QEvent* event)
{
    return m_right->handleKey(watched, event);
}

// Links one way only, from the active panel to the passive one. The old link is cut first, or a
// change of focus would leave links in both directions. Cutting a link that was never made does
// nothing.
void PanelManager::setSyncBrowserLink(bool on)
{
    disconnect(m_syncBrowser);
    if (on)
        m_syncBrowser = connect(activePanel(), &Panel::changeFolder, passivePanel(), &Panel::showFolder);
}

void PanelManager::focusChanged()
{
    // The focus can move while the window is still being built, before both panels exist.
    if (isIncomplete())
        return;
    if (m_ui->syncBrowserAction->isChecked())
        setSyncBrowserLink(true);
    updateViewButton(m_left, m_right);
    updateViewButton(m_right, m_left);
    // When both panels have an open file, the second call above overrides the first and may leave
    // either caption, so the text is set last.
    if (m_left->isEditing() && m_right->isEditing())
        m_ui->pushButtonView->setText("F3 - Find");
    // The panel the user has come to holds the status line until the other one gets the focus.
    if (m_left->hasFocus())
        m_left->takeStatusLine();
    else if (m_right->hasFocus())
        m_right->takeStatusLine();
}

// Sets up the F3 button for panel a, which has an open file, by where the focus is. In b the
// button views a file; in a it is captioned for finding. With the focus in neither, everything
// stays as it is.
void PanelManager::updateViewButton(Panel* a, Panel* b)
{
    if (!a->isEditing())
        return;
    if (b->hasFocus())
    {
        m_findInFilesAction->setEnabled(true);
        // Drops every connection of the button before making one. Without this, repeated focus
        // changes would pile up connections and one click would run startViewCommand several
        // times.
        m_ui->pushButtonView->disconnect();
        connect(m_ui->pushButtonView, &QPushButton::clicked, this, &PanelManager::startViewCommand);
        m_ui->pushButtonView->setText("F3 - View");
    }
    else if (a->hasFocus())
    {
        m_findInFilesAction->setEnabled(false);
        m_ui->pushButtonView->disconnect();
        m_ui->pushButtonView->setText("F3 - Find");
    }
}

// Puts the F3 button back to viewing after a file is closed in either panel or Escape is handled
// on the left. The button is disconnected first so that a click runs the command once.
void PanelManager::closeEditProc()
{
    if (m_findInFilesAction != nullptr)
        m_findInFilesAction->setEnabled(true);
    m_ui->pushButtonView->setText("F3 - View");
    m_ui->pushButtonView->disconnect();
    connect(m_ui->pushButtonView, &QPushButton::clicked, this, &PanelManager::startViewCommand);
    // The font actions stay while the other panel still has a file open.
    if (m_fontActions != nullptr && !m_left->isEditing() && !m_right->isEditing())
        m_fontActions->setVisible(false);
}

void PanelManager::showLeftPanel(bool hide)
{
    // A layout can't be hidden itself, so the widget that holds it is.
    setWidgetHidden(m_ui->verticalLayout->parentWidget(), hide);
}

void PanelManager::showRightPanel(bool hide)
{
    setWidgetHidden(m_ui->verticalLayout_2->parentWidget(), hide);
}

void PanelManager::browseForFolder(Panel* panel)
{
    QString folder =
        QFileDialog::getExistingDirectory(nullptr, "Open Directory", panel->currentPath(),
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled dialog keeps the panel's folder.
    if (folder.isEmpty())
        return;
    // The dialog normally returns "/home/a" without an end slash, which becomes "/home/a/". A root
    // such as "/" already has it and isn't doubled.
    if (!folder.endsWith('/'))
        folder += '/';
    panel->showPath(folder);
}

void PanelManager::showBrowseFolderDialogLeft()
{
    browseForFolder(m_left);
}

void PanelManager::showBrowseFolderDialogRight()
{
    browseForFolder(m_right);
}

void PanelManager::showFlatListView()
{
    const bool on = m_ui->actionFlat_List_View->isChecked();
    // The busy cursor comes before the panels start. Were it set afterwards, a panel that finished
    // at once would have its arrow cursor overwritten.
    if (on)
        emit turnWaitingMode(Qt::BusyCursor);
    m_left->setFlatView(on);
    m_right->setFlatView(on);
}

void PanelManager::changeCursorBusy()
{
    emit turnWaitingMode(Qt::BusyCursor);
}

void PanelManager::changeCursorArray()
{
    // Both panels must be done. If the left finishes while the right still runs, the cursor stays
    // busy until the right one's own signal arrives here.
    if (m_left->isThreadStopped() && m_right->isThreadStopped())
        emit turnWaitingMode(Qt::ArrowCursor);
}

void PanelManager::changeLeftPath(QString path)
{
    ShowPath(m_ui->leftPathLabel, m_ui->leftDriveCombo, path);
}

void PanelManager::changeRightPath(QString path)
{
    ShowPath(m_ui->rightPathLabel, m_ui->rightDriveCombo, path);
}

void PanelManager::changeLeftDrive(QString drive)
{
    // In Sync Browser mode the other combo follows, and its change comes back through
    // changeRightDrive. That selects the drive already current here, which emits nothing, so the
    // exchange ends.
    if (m_ui->syncBrowserAction->isChecked())
        SelectDrive(m_ui->rightDriveCombo, drive);
}

void PanelManager::changeRightDrive(QString drive)
{
    if (m_ui->syncBrowserAction->isChecked())
        SelectDrive(m_ui->leftDriveCombo, drive);
}

void PanelManager::startViewCommand()
{
    showFontActions();
    activePanel()->editSelectedFile(false);
}

void PanelManager::startEditCommand()
{
    showFontActions();
    activePanel()->editSelectedFile(true);
}

void PanelManager::connectLeftRightEditScrollbar()
{
    // Runs whenever a file is opened, so the other panel may have no editor yet; scrolling can be
    // linked only when both do.
    if (m_left->editor() == nullptr || m_right->editor() == nullptr)
        return;
    QScrollBar* l = m_left->editor()->scrollBar();
    QScrollBar* r = m_right->editor()->scrollBar();
    if (l == nullptr || r == nullptr)
        return;
    // The two links don't loop, because setValue emits only on a change. Moving the left bar to 12
    // sets the right to 12, which sets the left to 12 again, and nothing more is sent.
    m_scrollLinks << connect(r, &QScrollBar::valueChanged, l, &QScrollBar::setValue)
                  << connect(l, &QScrollBar::valueChanged, r, &QScrollBar::setValue);
}

void PanelManager::disconnectLeftRightEditScrollbar()
{
    for (const auto& link : m_scrollLinks)
        disconnect(link);
    // Links whose scroll bar is already gone were cut by Qt; disconnecting them again is harmless,
    // and clearing drops the old handles.
    m_scrollLinks.clear();
}

void PanelManager::showFontPanel(QString)
{
    showFontActions();
}

// Starts by cutting the links of the last run, so switching on twice can't open a file twice; when
// the mode is off it stops there.
void PanelManager::triggeredSyncViewMode()
{
    for (const auto& link : m_syncView)
        disconnect(link);
    m_syncView.clear();
    if (!m_ui->syncViewAction->isChecked())
        return;
    for (auto [from, to] : {std::make_pair(m_left, m_right), std::make_pair(m_right, m_left)})
    {
        // The signal carries only the file name, so the lambda supplies the default isEdit of
        // true. Its handle is kept because a lambda connection can be cut only through the handle
        // or one of its objects.
        m_syncView << connect(from, &Panel::startEdit, to, [to](QString file) { to->openEditFile(file); })
                   << connect(from, &Panel::closeEditSignal, to, &Panel::closeEdit);
        // These two connections are not kept in m_syncView and outlast a switch-off. The unique
        // flag stops the next switch-on from adding them again.
        connect(from, &Panel::startEdit, this, &PanelManager::connectLeftRightEditScrollbar,
                Qt::UniqueConnection);
        connect(from, &Panel::closeEditSignal, this, &PanelManager::disconnectLeftRightEditScrollbar,
                Qt::UniqueConnection);
    }
}

void PanelManager::triggeredSyncBrowserMode()
{
    setSyncBrowserLink(m_ui->syncBrowserAction->isChecked());
}

void PanelManager::readPanel(QSettings& settings, Panel* panel, const QString& group, const QString& disk)
{
    // At the first start the panel shows the home folder.
    if (!panel->hasGroup(settings, group))
    {
        panel->showPath(QDir::homePath() + "/");
        return;
    }
    panel->readSettings(settings, group);
    // The disk is passed here because readSettings selects it in the drive combo with signals
    // blocked, so the panel hasn't heard of it.
    panel->changePath(disk);
}

void PanelManager::readSettings(QSettings& settings)
{
    // A saved name that is no longer in the list gives index -1, which leaves the combo without a
    // selection. Signals stay on here, so a changed direction reaches the conversion and the
    // panels.
    m_ui->targetCombo->setCurrentIndex(
        m_directions.indexOf(settings.value("target", kDefaultTarget).toString()));
    m_ui->sourceCombo->setCurrentIndex(
        m_directions.indexOf(settings.value("source", kDefaultSource).toString()));
    const QString leftDisk = QDir::fromNativeSeparators(settings.value("leftDisk", "/").toString());
    const QString rightDisk = QDir::fromNativeSeparators(settings.value("rightDisk", "/").toString());
    {
        // Blocked so that restoring the drives doesn't move the panels before readPanel has read
        // their own settings.
        const QSignalBlocker l(m_ui->leftDriveCombo);
        const QSignalBlocker r(m_ui->rightDriveCombo);
        SelectDrive(m_ui->leftDriveCombo, leftDisk);
        SelectDrive(m_ui->rightDriveCombo, rightDisk);
    }
    readPanel(settings, m_left, "leftPanel", leftDisk);
    readPanel(settings, m_right, "rightPanel", rightDisk);
}

// The keys and group names must match those in readSettings. Directions are stored by name rather
// than index, so a reordered list still restores the right one.
void PanelManager::writeSettings(QSettings& settings)
{
    m_left->writeSettings(settings, "leftPanel");
    m_right->writeSettings(settings, "rightPanel");
    settings.setValue("target", m_ui->targetCombo->currentText());
    settings.setValue("source", m_ui->sourceCombo->currentText());
    settings.setValue("leftDisk", m_ui->leftDriveCombo->currentText());
    settings.setValue("rightDisk", m_ui->rightDriveCombo->currentText());
}
