// One side of the commander.
#include "Panel.h"

#include "CommanderSettings.h"
#include "FileSystemView.h"
#include "MakeDirectoryDialog.h"
#include "RecentFolders.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>

namespace
{

// Runs one side of the window: a file view and, while a file is open, an editor that takes the
// view's place. handleKey turns keys into commands; editSelectedFile and openEditFile swap the
// view for an editor, and closeEdit swaps it back once the editor agrees. Path, editing and cursor
// changes are reported by signals, and the editor itself comes from a function held in PanelHooks.
// init must run before a file is opened, as it supplies the layout the editor goes into. The free
// functions at the end choose between two panels and take paths apart.
const int kNoKey = 0x01FFFFFF;
// Used until a FontSize is saved, which closeEdit, increaseFont and decreaseFont do.
const int kDefaultFontSize = 12;

QPushButton* HeadButton(const char* icon, const char* toolTip)
{
    auto* button = new QPushButton(QIcon(icon), QString());
    button->setToolTip(toolTip);
    button->setMaximumSize(20, 20);
    // An explicit hide lasts when a layout adopts the button, so it stays out of sight until
    // openEditFile shows it.
    button->hide();
    return button;
}

} // namespace

// One object for the whole program, made on the first call. Until its openEditor is set,
// openEditFile opens nothing.
PanelHooks& PanelHooks::instance()
{
    static PanelHooks hooks;
    return hooks;
}

Panel::Panel(QObject* parent)
    : QObject(parent), m_view(std::make_unique<FileSystemView>()),
      m_maximizeButton(HeadButton(":/images/file.png", "Maximize Panel")),
      m_closeButton(HeadButton(":/images/close.png", "Close Panel"))
{
    // maximizeSubPanel reads the checked state, which a plain button would never change.
    m_maximizeButton->setCheckable(true);
}

Panel::~Panel()
{
    // Null means init never ran, so the buttons were not put into a layout.
    if (m_headLayout != nullptr)
    {
        m_headLayout->removeWidget(m_maximizeButton);
        m_headLayout->removeWidget(m_closeButton);
    }
    m_editor.reset();
    m_view.reset();
    delete m_maximizeButton;
    delete m_closeButton;
}

void Panel::init(QBoxLayout* panelLayout, QHBoxLayout* headLayout, QWidget* mainWindow, QStatusBar* statusBar,
                 bool isSource)
{
    // The signals are connected before the view's init, so whatever it emits while starting is
    // already passed on.
    connect(m_view.get(), &FileSystemView::changeCurrentPath, this, &Panel::changeOutputDirEx);
    connect(m_view.get(), &FileSystemView::changeFolder, this, &Panel::changeFolderEx);
    connect(m_view.get(), &FileSystemView::editFile, this, [this] { editSelectedFile(true); });
    connect(m_view.get(), &FileSystemView::changeIcon, this, &Panel::changeWaitIcon);
    connect(m_maximizeButton, &QPushButton::clicked, this, &Panel::maximizeSubPanel);
    connect(m_closeButton, &QPushButton::clicked, this, &Panel::closeEdit);
    m_view->init(panelLayout, mainWindow, statusBar);
    m_panelLayout = panelLayout;
    m_headLayout = headLayout;
    m_isSource = isSource;
    // The stretch takes the free width and keeps the two buttons at the right end.
    headLayout->addStretch(0);
    headLayout->addWidget(m_maximizeButton);
    headLayout->addWidget(m_closeButton);
}

void Panel::currentPath(QString& out) const
{
    m_view->currentPath(out);
}

QString Panel::currentPath() const
{
    QString out;
    m_view->currentPath(out);
    return out;
}

QStringList Panel::selectedPaths(bool maskFolders) const
{
    return m_view->selectedPaths(maskFolders);
}

void Panel::reload()
{
    m_view->refresh();
}

void Panel::refresh()
{
    m_view->updateFileView();
}

void Panel::updateStatus()
{
    m_view->updateStatusInfo();
}

void Panel::takeStatusLine()
{
    m_view->takeStatusLine();
}

void Panel::setFilter(const QString& text)
{
    m_view->setMask(text);
}

// The view gets the same argument whichever mode is wanted, so the comparison is what makes a
// repeated request do nothing.
void Panel::setFlatView(bool on)
{
    if (on != m_view->isFlatMode())
        m_view->switchView(false);
}

void Panel::readSettings(QSettings& settings, const QString& group)
{
    m_view->readSettings(settings, group);
}

void Panel::writeSettings(QSettings& settings, const QString& group) const
{
    m_view->writeSettings(settings, group);
}

bool Panel::hasGroup(QSettings& settings, const QString& group) const
{
    // Looks only at the groups directly below the current one, so a nested name such as "a/b" is
    // not found.
    return settings.childGroups().contains(group);
}

void Panel::makeDirectory()
{
    if (createDirectory(currentPath()))
        refresh();
}

void Panel::removeSelected()
{
    m_view->removeSelected();
}

// Lines are numbered from 0, as in the editor. Without an open editor nothing is added.
void Panel::addLinesToComparator(FileComparator* comparator, FileComparator::Part part)
{
    if (comparator == nullptr || m_editor == nullptr)
        return;
    for (int line = 0; line < m_editor->lineCount(); ++line)
        comparator->addLine(m_editor->lineText(line), line, part);
}

// A line outside 0 to lineCount() - 1, or no open editor, gives an empty string.
QString Panel::editorLine(int line)
{
    return m_editor != nullptr && line >= 0 && line < m_editor->lineCount() ? m_editor->lineText(line)
                                                                            : QString();
}

void Panel::setEditorText(const QString& text)
{
    if (m_editor != nullptr)
        m_editor->setText(text);
}

void Panel::selectLine(int line)
{
    if (m_editor != nullptr && line >= 0 && line < m_editor->lineCount())
        m_editor->selectLine(line);
}

void Panel::gotoLine(int line)
{
    if (m_editor != nullptr && line >= 0 && line < m_editor->lineCount())
        m_editor->gotoLine(line);
}

bool Panel::hasFocus() const
{
    if (m_editor != nullptr && m_editor->hasFocus())
        return true;
    return m_view->hasFocus();
}

int Panel::handleKey(QObject* watched, QEvent* event)
{
    const int code = m_view->keyCode(watched, event);
    switch (code)
    {
    case Qt::Key_Escape:
        closeEdit();
        return code;
    case Qt::Key_F4:
        editSelectedFile(true);
        // F4, F7, F8 and Delete return kNoKey in place of their own code, while Escape, F3 and
        // Insert return the code itself.
        return kNoKey;
    case Qt::Key_F3:
        editSelectedFile(false);
        return code;
    case Qt::Key_F7:
        makeDirectory();
        return kNoKey;
    case Qt::Key_Insert:
        m_view->selectNextItem();
        return code;
    case Qt::Key_F8:
    case Qt::Key_Delete:
        removeSelected();
        return kNoKey;
    default:
        return code;
    }
}

bool Panel::closeEdit()
{
    if (m_editor != nullptr)
    {
        const int fontSize = m_editor->fontSize();
        // The editor can refuse to close. Nothing has been changed by then, so the file stays open
        // and the caller learns it from false.
        if (!m_editor->closePrompt())
            return false;
        auto settings = openCommanderSettings();
        setMainWindowValue(*settings, "FontSize", fontSize);
        // The path shown goes back from the file to its folder.
        emit changeCurrentPath(currentPath());
        m_maximizeButton->hide();
        m_closeButton->hide();
        emit showOppositePanel(false);
        // Released before closeEditSignal, so receivers of that signal find the panel without an
        // editor.
        m_editor.reset();
        emit closeEditSignal();
    }
    m_view->show();
    m_view->setFocus();
    return true;
}

void Panel::hideUnselectedFiles()
{
    m_view->hideUnmarkedFiles();
}

void Panel::markFiles(const QStringList& names, bool green)
{
    m_view->markFiles(names, green);
}

void Panel::showPath(QString folder)
{
    m_view->setPath(folder);
    emit changeCurrentPath(folder);
}

// Expects a folder name, or "name/.." to go up. For "docs/.." the first part is "docs", and the
// panel goes up only if its own folder is called "docs". This keeps a panel in another folder
// where it is.
void Panel::showFolder(QString folderName)
{
    QString first = folderName;
    QString last;
    splitFolderPath(first, last);
    if (last == "..")
    {
        QString current;
        lastPathComponent(currentPath(), current);
        if (first == current)
            m_view->showFolderEx("..");
        return;
    }
    m_view->showFolderEx(last);
}

void Panel::changePath(QString rootPath)
{
    m_view->changePath(rootPath);
}

void Panel::changeOutputDirEx(QString outputDir)
{
    emit changeCurrentPath(outputDir);
}

void Panel::changeFolderEx(QString folderName)
{
    emit changeFolder(folderName);
}

void Panel::editSelectedFile(bool isEdit)
{
    if (m_editor != nullptr)
        return;
    // The folder is remembered even when no file is selected and nothing opens.
    RecentFolderStorage::instance()->addFolder(currentPath());
    const QList<QFileInfo> selected = m_view->selectedFileInfos();
    // With several files selected, the last one is opened; a folder in that place stops the
    // command.
    if (selected.isEmpty() || selected.last().isDir())
        return;
    const QString path = selected.last().absoluteFilePath();
    openEditFile(path, isEdit);
    qDebug() << "file name: " << path;
    emit startEdit(path);
    // openEditFile can return without an editor, hence the check.
    if (m_editor != nullptr)
        m_editor->setLanguage(m_languageName);
}

void Panel::openEditFile(QString absoluteFilePath, bool isEdit)
{
    QString name;
    lastPathComponent(absoluteFilePath, name);
    // In flat mode a file may lie in a subfolder, so its full path is needed. Otherwise the name
    // is joined on directly, which needs a current path ending in a slash: "/home/docs/" and
    // "a.txt" give "/home/docs/a.txt".
    const QString file = m_view->isFlatMode() ? absoluteFilePath : currentPath() + name;
    qDebug() << "absolute file path" << file;
    if (!QFileInfo::exists(file))
        return;
    // An editor that refuses to close keeps its file, and the new one is not opened.
    if (m_editor != nullptr && !closeEdit())
        return;
    auto& hooks = PanelHooks::instance();
    if (!hooks.openEditor)
        return;
    auto settings = openCommanderSettings();
    const QString encoding = settings->value(m_isSource ? "/SRCENC=" : "/TRGENC=", "System").toString();
    m_view->hide();
    m_maximizeButton->show();
    m_closeButton->show();
    emit changeCurrentPath(file);
    m_editor = hooks.openEditor(file, isEdit, m_panelLayout, encoding.toLatin1());
    if (m_editor == nullptr)
    {
        closeEdit();
        return;
    }
    m_editor->setFontSize(mainWindowValue(*settings, "FontSize", kDefaultFontSize).toInt());
    m_editor->closed = [this] { closeEdit(); };
}

void Panel::changeConversion(QString conversion)
{
    // Kept for files opened later, as editSelectedFile passes it to each new editor.
    m_languageName = conversion;
    if (m_editor != nullptr)
        m_editor->setLanguage(conversion);
}

void Panel::showRootDir()
{
    m_view->goRoot();
}

void Panel::showPrevDir()
{
    m_view->goUp();
}

void Panel::changeOppositePanel()
{
    emit changeOppositePanel(currentPath());
}

void Panel::startConversionSlot()
{
    emit startConversionSignal();
}

void Panel::increaseFont()
{
    if (m_editor == nullptr)
        return;
    m_editor->zoom(1);
    auto settings = openCommanderSettings();
    // The size is read back from the editor after the zoom, so what is saved is what it really
    // uses.
    setMainWindowValue(*settings, "FontSize", m_editor->fontSize());
}

void Panel::decreaseFont()
{
    if (m_editor == nullptr)
        return;
    m_editor->zoom(-1);
    auto settings = openCommanderSettings();
    setMainWindowValue(*settings, "FontSize", m_editor->fontSize());
}

bool Panel::isThreadStopped()
{
    return m_view->isListingFinished();
}

void Panel::stopFlatViewThread()
{
    m_view->stopListing();
}

void Panel::maximizeSubPanel()
{
    // The button has already switched when clicked arrives, so this is the new state: true means
    // this side is now maximized.
    const bool checked = m_maximizeButton->isChecked();
    m_maximizeButton->setToolTip(checked ? "Minimize Panel" : "Maximize Panel");
    emit showOppositePanel(checked);
}

void Panel::setOppositePanelVisible(bool isHide)
{
    emit showOppositePanel(isHide);
}

void Panel::changeWaitIcon(bool done)
{
    if (done)
        emit changeCursorArray();
    else
        emit changeCursorBusy();
}

// With the focus in neither panel the first one counts as active, and passivePanel then returns
// the second, so the two answers differ for the same focus.
Panel* activePanel(Panel* first, Panel* second)
{
    return second->hasFocus() ? second : first;
}

Panel* passivePanel(Panel* first, Panel* second)
{
    return second->hasFocus() ? first : second;
}

// Leaves out untouched when the path has no parts, as with "/", so callers should start with an
// empty string.
void lastPathComponent(const QString& path, QString& out)
{
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        out = parts.last();
}

// Keeps only the ends: "/a/b/c" gives path "a" and last "c". A single part goes into both, and an
// empty path changes neither.
void splitFolderPath(QString& path, QString& last)
{
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    last = parts.last();
    path = parts.first();
}

void parentFolderName(const QString& path, QString& out)
{
    const QStringList parts = path.split('/');
    if (parts.size() >= 2)
        out = parts.at(parts.size() - 2);
}

void appendMaskFolderName(const QStringList& list, QString& out)
{
    if (list.size() != 1 || !list.first().contains("*.*"))
        return;
    QString name;
    parentFolderName(list.first(), name);
    if (!name.isEmpty())
        out += name;
}

void setWidgetHidden(QWidget* widget, bool hide)
{
    widget->setVisible(!hide);
}
