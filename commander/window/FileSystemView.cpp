// One panel side's file list.
#include "FileSystemView.h"

#include "FileOperations.h"
#include "ItemEditDelegate.h"
#include "ResponsiveRun.h"

#include <QBoxLayout>
#include <QDebug>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStatusBar>

#include <atomic>

namespace
{

const int kNoKey = 0x1ffffff;

} // namespace

// Starts in folder view on "/", with the watcher set but nothing listed yet; rows first appear
// through listFolder. The finished handler captures this, which is why the destructor ends the
// flat listing before anything else.
FileSystemView::FileSystemView(QObject* parent)
    : QObject(parent), m_flat(std::make_unique<FlatFileView>()), m_full(std::make_unique<FullFileView>()),
      m_tree(new TreeWidget)
{
    m_tree->setObjectName("FileSystemViewTreeWidget");
    m_tree->setItemDelegate(new ItemEditDelegate(this, m_tree));
    currentView()->setupColumns(m_tree);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileSystemView::updateFileView);
    connect(m_tree, &QTreeWidget::itemActivated, this, &FileSystemView::proceedDoubleClick);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &FileSystemView::updateStatusInfo);
    m_flat->setFinishedHandler([this] { stopFlatListView(); });
    m_folder.setPath("/");
    m_watcher.addPath("/");
}

FileSystemView::~FileSystemView()
{
    // Waits for the worker and drops its receiver, so no batch still in the event queue can add
    // rows to a tree that is about to be deleted.
    m_flat->stopListing();
    // The layout's widget owns the tree once it is placed.
    if (!m_inLayout)
        delete m_tree;
}

void FileSystemView::init(QBoxLayout* layout, QWidget* parent, QStatusBar* statusBar)
{
    m_layout = layout;
    m_statusBar = statusBar;
    // The parent sees the tree's events before the tree does; keyCode reads such a watched object
    // and event.
    if (parent != nullptr)
        m_tree->installEventFilter(parent);
    layout->addWidget(m_tree);
    m_inLayout = true;
}

// Every change of folder, view or disk content ends here, and rows, file information and watcher
// are replaced together. The old flat listing has to stop before the tree is cleared, or its late
// batches would land among the new rows.
void FileSystemView::listFolder(const QString& path)
{
    if (!m_folderMode)
        m_flat->stopListing();
    // One folder is watched at a time, so the old one goes before the new one is added.
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_watcher.addPath(path);
    m_fileInfos.clear();
    m_tree->clear();
    if (!m_folderMode)
        emit changeIcon(false);
    // The folder view has all its rows when this returns. The flat view has only started its
    // worker, and its rows come later through the event loop.
    currentView()->listObjects(m_tree, path, &m_fileInfos);
    if (!m_folderMode && !m_flat->listingThread()->isRunning())
        emit changeIcon(true);
    // Only the folder view shows ".." in column 0. Flat rows carry their folder there and have not
    // arrived yet, so in flat mode this selects nothing.
    m_tree->selectItem("..");
}

void FileSystemView::stopFlatListView()
{
    // The worker is at its last instruction: once it has returned, isListingFinished holds.
    m_flat->listingThread()->wait();
    emit changeIcon(true);
}

// Of a path that is not empty only the drive counts: pathForDrive gets the drive and replaces the
// rest. An empty path skips that and reaches setPath as it is.
void FileSystemView::changePath(QString path)
{
    if (!path.isEmpty())
    {
        path = QDir::fromNativeSeparators(path);
        QString drive;
        diskName(path, drive);
        m_folder.pathForDrive(drive, path);
        qDebug() << "FileSystemView::DiskName" << drive << "FileSystemView::Path" << path;
    }
    setPath(path);
}

void FileSystemView::setPath(const QString& path)
{
    m_folder.setPath(path);
    // A folder shown by its path is the drive's last folder too, so it comes back after a restart.
    m_folder.remember();
    // The path is read back from m_folder instead of using the argument, so the rows, the watcher
    // and the signal all work with the same text.
    QString shown;
    m_folder.path(shown);
    listFolder(shown);
    emit changeCurrentPath(shown);
}

// For a name, the base path comes from the current folder or, in flat mode, from the row itself;
// ".." moves m_folder up instead. The arguments are taken by value because the listing at the end
// deletes the row they may have come from.
void FileSystemView::showFolderEx(QString folderName, QString rootFolder)
{
    QString path;
    if (folderName != "..")
    {
        if (m_folderMode)
        {
            currentPath(path);
        }
        else
        {
            path = rootFolder;
            // A folder that has gone or cannot be read leaves the view as it was, since m_folder
            // has not been touched yet.
            if (!folderHasEntries(path))
                return;
            // The flat view's rows name their folder: that folder becomes the shown one.
            m_folder.setPath(path);
        }
        qDebug() << path;
        // The base must end in "/", because the name is appended directly: "/home/me/" and "src"
        // give "/home/me/src".
        path += folderName;
        m_folder.enter(folderName);
        emit changeFolder(path);
    }
    else
    {
        QString name;
        m_folder.up(name);
        qDebug() << "************" << name;
        currentPath(path);
        emit changeFolder(name + "/..");
    }
    QString shown;
    currentPath(shown);
    listFolder(shown);
    updateStatusInfo();
    emit changeCurrentPath(path);
}

void FileSystemView::proceedDoubleClick(QTreeWidgetItem* item, int)
{
    if (item == nullptr)
        return;
    // Both texts are copied before anything opens, as showFolderEx clears the tree and the item
    // goes with it. Column 0 is the name in the folder view and the row's folder in the flat view,
    // where showFolderEx needs it as the base.
    const QString name = item->text(currentView()->nameColumn());
    const QString first = item->text(0);
    qDebug() << "DoubleClicked" << name;
    if (isDir(item))
        showFolderEx(name, first);
    else
        emit editFile();
}

// Unlike changePath, this goes to the drive's root whatever folder was visited last, and the root
// then becomes the remembered one.
void FileSystemView::goRoot()
{
    QString path;
    currentPath(path);
    QString drive;
    diskName(path, drive);
    m_folder.setPath(drive);
    m_folder.remember();
    listFolder(drive);
    emit changeCurrentPath(drive);
}

void FileSystemView::refresh()
{
    m_tree->clear();
    updateFileView();
}

void FileSystemView::updateFileView()
{
    QString path;
    currentPath(path);
    listFolder(path);
}

void FileSystemView::switchView(bool relistOnly)
{
    // The old view must stop before the flag flips. listFolder stops the flat worker only while
    // flat mode is on, so a listing left running here would go on adding rows to the folder view.
    currentView()->stopListing();
    m_folderMode = !m_folderMode;
    // The two views differ in number and meaning of columns, so the headers change before the new
    // rows are written.
    currentView()->setupColumns(m_tree);
    QString path;
    currentPath(path);
    // With relistOnly the same folder is listed in the other view without touching m_folder or
    // announcing a path.
    if (relistOnly)
    {
        listFolder(path);
        return;
    }
    m_folder.setPath(path);
    listFolder(path);
    emit changeCurrentPath(path);
}

bool FileSystemView::isListingFinished() const
{
    // A folder listing is complete when its call returns, so only the flat worker can still be
    // busy.
    return m_folderMode || !m_flat->listingThread()->isRunning();
}

void FileSystemView::currentPath(QString& out) const
{
    // Cleared first so that out holds the path alone; appendCurrentPath passes its string on with
    // the text it already has.
    out.clear();
    m_folder.path(out);
}

void FileSystemView::diskName(const QString& path, QString& out)
{
    // Keeps everything up to the first slash: "C:/work/a" gives "C:/" and "/home/me" gives "/".
    // Without a slash out stays unchanged.
    const int i = path.indexOf('/');
    if (i >= 0)
        out = path.left(i + 1);
}

bool FileSystemView::folderHasEntries(const QString& path)
{
    QDir dir(path);
    // The default filter also lists "." and "..", so an ordinary empty folder still counts as
    // having entries; a missing or unreadable one does not.
    return dir.exists() && !dir.entryList().isEmpty();
}

bool FileSystemView::isDir(QTreeWidgetItem* item) const
{
    QFileInfo info;
    // Asks the stored file information, not the row's text. A row without information counts as a
    // file.
    return item != nullptr && m_fileInfos.find(itemKey(item), info) && info.isDir();
}

int FileSystemView::keyCode(QObject* watched, QEvent* event)
{
    if (watched != m_tree || event->type() != QEvent::KeyPress)
        return kNoKey;
    auto* key = static_cast<QKeyEvent*>(event);
    // Only the keypad's key is Key_Enter; the main one is Key_Return and is merely reported. With
    // several rows selected nothing is opened.
    const bool keypadEnter = key->key() == Qt::Key_Enter;
    if (keypadEnter && m_tree->selectedItems().size() == 1)
        proceedDoubleClick(m_tree->selectedItems().first(), 0);
    return key->key();
}

bool FileSystemView::hasFocus() const
{
    return m_tree->hasFocus();
}

void FileSystemView::setFocus()
{
    m_tree->setFocus(Qt::OtherFocusReason);
}

void FileSystemView::show()
{
    m_tree->show();
}

void FileSystemView::hide()
{
    m_tree->hide();
}

// Rows without stored information are left out. A selected ".." row is included, so callers that
// change files have to skip it, as removeSelected does.
QList<QFileInfo> FileSystemView::selectedFileInfos() const
{
    QList<QFileInfo> out;
    for (QTreeWidgetItem* item : m_tree->selectedItems())
    {
        QFileInfo info;
        if (m_fileInfos.find(itemKey(item), info))
            out.append(info);
    }
    return out;
}

QStringList FileSystemView::selectedPaths(bool maskFolders) const
{
    QString base;
    currentPath(base);
    QStringList out;
    for (QTreeWidgetItem* item : m_tree->selectedItems())
    {
        const QString name = item->text(0);
        if (name.isEmpty() || name == "..")
            continue;
        const QString path = base + name;
        if (item->text(2) == "<Dir>" && maskFolders)
            out.append(path + "/*.*");
        else if (!item->text(1).isEmpty())
            out.append(path + "." + item->text(1));
        else
            out.append(path);
    }
    return out;
}

void FileSystemView::removeSelected()
{
    // The window stays live while a removal runs: a second one waits until it has ended.
    if (m_removing)
        return;
    // The paths are kept as text because the watcher may list the folder again while the question
    // is open, which deletes the selected rows.
    QStringList paths;
    if (m_folderMode)
        paths = selectedPaths(false);
    else
    {
        // The flat rows name files below the folder: their own paths, never the ".." row.
        for (const QFileInfo& info : selectedFileInfos())
            if (info.fileName() != "..")
                paths.append(info.absoluteFilePath());
    }
    if (paths.isEmpty())
        return;
    QString list;
    for (const QString& path : paths)
        list += QDir::toNativeSeparators(path) + "\n";
    QMessageBox box(QMessageBox::Question, tr("Removing object(s)"),
                    tr("Would you like to remove next %1 object(s):\n%2").arg(paths.size()).arg(list),
                    QMessageBox::Yes | QMessageBox::No);
    if (box.exec() == QMessageBox::Yes)
        removeObjects(paths);
}

void FileSystemView::removeObjects(const QStringList& paths)
{
    QStringList stayed;
    // Cleared at each start, or a stopListing call made earlier would end this removal before its
    // first entry.
    m_stopRemoval = false;
    m_removing = true;
    emit changeIcon(false);
    // Each entry asks first whether to stop: the asks count the entries begun.
    std::atomic_int begun{0};
    const auto stop = [this, &begun]
    {
        ++begun;
        return m_stopRemoval.load();
    };
    const auto tick = [this, &begun]
    {
        if (m_statusBar != nullptr)
            m_statusBar->showMessage(tr(" %1 entries removed").arg(begun.load()));
    };
    // The work uses stayed, begun and paths by reference, so the code below relies on it having
    // ended when this call returns.
    runWhileResponsive(
        [&]
        {
            for (const QString& path : paths)
            {
                // Ends the run between the chosen paths; the stop function does the same for
                // entries inside a folder.
                if (m_stopRemoval.load())
                    break;
                FileOperations::removeObject(path, stayed, stop);
            }
        },
        tick);
    m_removing = false;
    emit changeIcon(true);
    refresh();
    if (stayed.isEmpty())
        return;
    // Keeps the message box to a usable height: of 23 entries, 20 are named and the text ends with
    // "... and 3 more".
    const int shown = 20;
    QString text = tr("These objects were not removed:\n") + QStringList(stayed.mid(0, shown)).join("\n");
    if (stayed.size() > shown)
        text += tr("\n... and %1 more").arg(stayed.size() - shown);
    QMessageBox box(QMessageBox::Warning, tr("Removing object(s)"), text, QMessageBox::Ok);
    box.exec();
}

// The folders watched before are watched again whatever change returns. The change should not show
// another folder itself: listFolder would watch that one, and the old ones would then be added
// beside it.
bool FileSystemView::withoutWatcher(const std::function<bool()>& change)
{
    const QStringList watched = m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    const bool result = change();
    if (!watched.isEmpty())
        m_watcher.addPaths(watched);
    return result;
}

// Only the map moves to the new path. The row's own key must be set to the same absolute path by
// the caller, or later lookups for that row find nothing.
void FileSystemView::renamedEntry(const QString& oldPath, const QFileInfo& info)
{
    m_fileInfos.remove(oldPath);
    m_fileInfos.insert(info.absoluteFilePath(), info);
}

namespace
{
// The status bar's property naming the view whose counts it shows.
const char* const kStatusOwner = "statusLineOwner";
} // namespace

void FileSystemView::takeStatusLine()
{
    if (m_statusBar == nullptr)
        return;
    // Stored as a plain QObject pointer on the shared bar, so either panel's view can read it back
    // and compare it with itself.
    m_statusBar->setProperty(kStatusOwner, QVariant::fromValue(static_cast<QObject*>(this)));
    updateStatusInfo();
}

void FileSystemView::updateStatusInfo()
{
    if (m_statusBar == nullptr)
        return;
    // Both panels share one status bar: a listing refreshed in the other panel (a file watcher, a
    // finished run) must not replace the counts of the panel the user works in.
    const QObject* owner = m_statusBar->property(kStatusOwner).value<QObject*>();
    if (owner != nullptr && owner != this)
        return;
    // The folder view counts file rows; the flat view every row but "..", folders included.
    const auto addToTotals = [this](QTreeWidgetItem* row, int& count, qint64& size)
    {
        // The folder view's ".." needs no test of its own: it is a directory and so has "<Dir>" in
        // column 2. In the flat view column 1 is the name.
        if (m_folderMode ? row->text(2) == "<Dir>" : row->text(1) == "..")
            return;
        // A row without information is still counted but adds no bytes.
        QFileInfo info;
        if (m_fileInfos.find(itemKey(row), info))
            size += info.size();
        ++count;
    };
    // With English digit grouping, 12, " files " and 3456 give " 12 files (3,456)".
    const auto totalsText = [](int count, const QString& label, qint64 size)
    { return QString(" %1").arg(count) + label + "(" + QString("%L1").arg(size) + ")"; };
    int files = 0;
    qint64 size = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        addToTotals(m_tree->topLevelItem(i), files, size);
    int selected = 0;
    qint64 selectedSize = 0;
    for (QTreeWidgetItem* row : m_tree->selectedItems())
        addToTotals(row, selected, selectedSize);
    QString text;
    // With a filter on, the shown rows are only part of the folder, so the totals read from disk
    // go in front of them.
    if (currentView()->isFiltered())
    {
        QString path;
        currentPath(path);
        folderTotals(path, text);
        text += totalsText(files, tr(" files in filtered view "), size);
    }
    else
        text = totalsText(files, tr(" files "), size);
    text += totalsText(selected, tr(" selected files "), selectedSize);
    m_statusBar->showMessage(text);
}

void FileSystemView::folderTotals(const QString& path, QString& out)
{
    int count = 0;
    qint64 size = 0;
    // Reads the folder itself, not its subfolders, and takes no notice of the mask.
    for (const QFileInfo& info : QDir(path).entryInfoList(QDir::Files))
    {
        ++count;
        size += info.size();
    }
    out = QString(" %1 ").arg(count) + tr(" files ") + QString("(%1) ").arg(size);
}

void FileSystemView::markFiles(const QStringList& names, bool green)
{
    // Rows are found by their own path, exactly: a name is never taken for another that starts
    // like it or differs in case.
    QHash<QString, QTreeWidgetItem*> rows;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        rows.insert(itemKey(m_tree->topLevelItem(i)), m_tree->topLevelItem(i));
    QString folder;
    currentPath(folder);
    for (const QString& text : names)
    {
        // An absolute path is used as given. Otherwise only the file name counts and is looked for
        // in the shown folder: with "/home/me/" shown, "sub/a.txt" becomes "/home/me/a.txt".
        const QString path = QFileInfo(text).isAbsolute() ? text : folder + QFileInfo(text).fileName();
        QTreeWidgetItem* row = rows.value(path);
        QFileInfo info;
        if (row != nullptr && !(m_fileInfos.find(itemKey(row), info) && info.isDir()))
            markItem(row, green);
    }
}

void FileSystemView::markItem(QTreeWidgetItem* row, bool green)
{
    const int column = currentView()->nameColumn();
    QColor colour = row->foreground(column).color();
    // A row never coloured has no brush, so it starts from black: green gives (0, 100, 0) and red
    // (255, 0, 0). A row marked both ways keeps both channels and becomes (255, 100, 0).
    if (row->foreground(column).style() == Qt::NoBrush)
        colour = QColor(0, 0, 0);
    if (green)
        colour.setGreen(100);
    else
        colour.setRed(255);
    row->setForeground(column, colour);
    QFont font = row->font(column);
    font.setWeight(75);
    row->setFont(column, font);
}

// Depends on the brush markItem leaves: a row without one was never marked. Rows are hidden, not
// deleted, so they still count in updateStatusInfo, and the next listing brings them back.
void FileSystemView::hideUnmarkedFiles()
{
    qDebug() << "FileSystemView::HideNotSelectedFiles";
    const int column = currentView()->nameColumn();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem* row = m_tree->topLevelItem(i);
        QFileInfo info;
        if (!m_fileInfos.find(itemKey(row), info))
            break;
        const QColor colour = row->foreground(column).color();
        const bool marked = row->foreground(column).style() != Qt::NoBrush &&
                            (colour.red() != 0 || colour.green() != 0 || colour.black() != 0);
        if (!marked && !info.isDir() && row->text(column) != "..")
            row->setHidden(true);
    }
}
