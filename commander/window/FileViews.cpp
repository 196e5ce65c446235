// The rows of a panel's file list.
#include "FileViews.h"

#include "FileMask.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLocale>

#include <vector>

namespace
{

// Columns after the first fit their contents; while a large listing grows they keep their width,
// since fitting them measures every row again at each insertion.
void FitColumns(TreeWidget* tree, bool fit)
{
    QHeaderView* header = tree->header();
    // Column 0 is left out because SetColumns makes it stretch over the remaining width.
    for (int i = 1; i < tree->columnCount(); ++i)
        header->setSectionResizeMode(i, fit ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
}

void SetColumns(TreeWidget* tree, const QStringList& labels)
{
    // The columns must exist before their resize modes can be set.
    tree->setColumnCount(labels.size());
    tree->setHeaderLabels(labels);
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    FitColumns(tree, true);
}

QFileInfoList FolderEntries(const QString& path)
{
    // Hidden entries are left out, but "." and ".." are included, so the callers have to deal with
    // both. An unreadable folder gives an empty list.
    return QDir(path).entryInfoList(QDir::AllEntries, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QString itemKey(const QTreeWidgetItem* item)
{
    // The key is the entry's absolute path, stored by addItem, and it is the only link between a
    // row and its FileInfoMap entry.
    return item->data(0, kItemKeyRole).toString();
}

bool FileInfoMap::find(const QString& key, QFileInfo& info) const
{
    // On a miss info keeps its former value, so callers must look at the result first.
    auto found = m_infos.constFind(key);
    if (found == m_infos.constEnd())
        return false;
    info = found.value();
    return true;
}

TreeWidget::TreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    // A click on a selected row starts editing, but only if the row has the editable flag, which
    // FullFileView::makeEditable sets.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setItemsExpandable(false);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows stay in the order they were added, which FullFileView relies on to keep ".." and the
    // folders on top.
    setSortingEnabled(false);
    // Every row is one line: the view need not measure each row of a large listing.
    setUniformRowHeights(true);
}

// While a batch is being collected the row waits in m_pending and is not yet part of the tree, so
// searches over the top-level items miss it until endRows.
void TreeWidget::addItem(const QString& key, QTreeWidgetItem* row)
{
    row->setData(0, kItemKeyRole, key);
    if (m_collecting)
        m_pending.append(row);
    else
        addTopLevelItem(row);
}

void TreeWidget::endRows()
{
    m_collecting = false;
    // One insertion for the whole batch makes the view update once instead of once per row. The
    // tree owns the rows from here on.
    addTopLevelItems(m_pending);
    m_pending.clear();
}

// Compares column 0 only. The last match wins, and without a match the selection stays as it is.
void TreeWidget::selectItem(const QString& text)
{
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i)
    {
        if (topLevelItem(i)->text(0) == text)
            last = topLevelItem(i);
    }
    if (last == nullptr)
        return;
    setCurrentItem(last);
    last->setSelected(true);
}

void TreeWidget::selectNext()
{
    int lastRow = -1;
    for (QTreeWidgetItem* item : selectedItems())
        lastRow = std::max(lastRow, indexOfTopLevelItem(item));
    if (lastRow < 0 || lastRow + 1 >= topLevelItemCount())
        return;
    // Adds to the selection instead of moving it: with rows 2 and 5 selected, row 6 joins them.
    // With nothing selected, or with the last row selected, nothing happens.
    topLevelItem(lastRow + 1)->setSelected(true);
}

QIcon FileView::iconFor(const QFileInfo& info)
{
    static QFileIconProvider provider;
    return provider.icon(info);
}

QString FileView::dateText(const QDateTime& time)
{
    // The locale decides only the clock; the date is day.month.year everywhere. 5 March 2024,
    // 14:07 gives "05.03.2024 02:07 pm" for the United States and "05.03.2024 14:07" elsewhere.
    const bool us = QLocale().country() == QLocale::UnitedStates;
    const QString date = QStringLiteral("%1.%2.%3")
                             .arg(time.date().day(), 2, 10, QChar('0'))
                             .arg(time.date().month(), 2, 10, QChar('0'))
                             .arg(time.date().year(), 4, 10, QChar('0'));
    return date + " " + time.toString(us ? "hh:mm ap" : "hh:mm");
}

// Fills a row for either view; c is the column last written. The folder view puts "a.tar.gz" as
// "a.tar", "gz", size, date; the flat view has the same cells one column further right, after the
// folder. Flat batches are also shown through here on the tree's thread, where icons and rows may
// be made.
void FileView::showObjectEx(TreeWidget* tree, const QFileInfo& info, FileInfoMap* map)
{
    const QString fileName = info.fileName();
    if (fileName == ".")
        return;
    QString name;
    QString folder;
    itemNames(info, name, folder);
    auto* row = new QTreeWidgetItem;
    row->setText(0, folder.isEmpty() ? name : folder);
    makeEditable(row);
    int c = 0;
    if (!folder.isEmpty())
    {
        c = 1;
        row->setText(1, name);
    }
    row->setIcon(c, iconFor(info));
    QString size;
    if (info.isDir())
    {
        if (marksFolders())
            size = "<Dir>";
        // Steps over the extension column, leaving it empty, so that size and date line up with
        // those of the files.
        ++c;
    }
    else
    {
        ++c;
        row->setText(c, info.fileName().contains('.') ? info.suffix() : QString());
        size = QStringLiteral("%L1").arg(info.size());
    }
    row->setText(c + 1, size);
    if (fileName != "..")
        row->setText(c + 2, dateText(info.lastModified()));
    // The map and the row get the same key; with different ones the row's information could not be
    // found.
    const QString key = info.absoluteFilePath();
    map->insert(key, info);
    tree->addItem(key, row);
}

QTreeWidgetItem* FileView::findItem(QTreeWidget* tree, const QString& name, const QString& ext) const
{
    // The name needs to match only at its start and without regard to case, while the extension
    // must be equal. "rep" with "txt" finds "report.txt", and the first such row is returned.
    for (QTreeWidgetItem* row : tree->findItems(name, Qt::MatchStartsWith, nameColumn()))
    {
        if (row->text(extColumn()) == ext)
            return row;
    }
    return nullptr;
}

void FullFileView::setupColumns(TreeWidget* tree)
{
    SetColumns(tree, {"Name", "Ext", "Size", "Date"});
}

void FullFileView::listObjects(TreeWidget* tree, const QString& path, FileInfoMap* map)
{
    QFileInfoList up;
    QFileInfoList folders;
    QFileInfoList files;
    // Sorted into three groups so that ".." comes first, then folders, then files, each in name
    // order. The mask applies to files only, so folders stay reachable. "." falls among the
    // folders and is dropped by showObjectEx.
    for (const QFileInfo& info : FolderEntries(path))
    {
        if (info.fileName() == "..")
            up.append(info);
        else if (info.isDir())
            folders.append(info);
        else if (matchesFileMask(info.fileName(), m_mask))
            files.append(info);
    }
    for (const QFileInfoList* group : {&up, &folders, &files})
    {
        for (const QFileInfo& info : *group)
            showObjectEx(tree, info, map);
    }
}

void FullFileView::makeEditable(QTreeWidgetItem* row)
{
    row->setFlags(row->flags() | Qt::ItemIsEditable);
}

void FullFileView::itemNames(const QFileInfo& info, QString& name, QString& folder) const
{
    // An empty folder tells showObjectEx to put the name in column 0.
    folder.clear();
    // A folder keeps its whole name, so "v1.2" is not split at the dot as a file name would be.
    name = info.isDir() || info.fileName() == ".." ? info.fileName() : info.completeBaseName();
}

// Walks the tree on the worker thread with its own stack instead of recursion. The last entry
// pushed is taken first: for a folder "a" and a file "b" the order is "b", "a", then what "a"
// holds.
void FlatListWorker::run()
{
    std::vector<QFileInfo> stack;
    for (const QFileInfo& info : FolderEntries(m_root))
    {
        if (info.fileName() != ".")
            stack.push_back(info);
    }
    QVector<QFileInfo> batch;
    while (!stack.empty() && !m_stop)
    {
        const QFileInfo info = stack.back();
        stack.pop_back();
        if (info.fileName() == ".")
            continue;
        batch.append(info);
        // Links are not entered, as one pointing back up could make the walk endless; ".." would
        // lead out of the root for the same reason.
        if (info.isDir() && !info.isSymLink() && info.fileName() != "..")
        {
            for (const QFileInfo& inner : FolderEntries(info.absoluteFilePath()))
                stack.push_back(inner);
        }
        if (batch.size() >= kBatchSize)
            deliver(batch);
    }
    if (!batch.isEmpty())
        deliver(batch);
}

void FlatListWorker::deliver(QVector<QFileInfo>& batch)
{
    // Holds the walk back while too many batches wait for the tree, so a huge folder cannot flood
    // the event queue. A stop request also ends this wait, which lets stopListing wait for the
    // thread without a deadlock.
    while (m_inFlight >= kMaxInFlight && !m_stop)
        QThread::msleep(1);
    if (m_stop)
        return;
    // Counted before the signal goes out, so batchTaken cannot run ahead of it.
    ++m_inFlight;
    emit entries(batch);
    batch.clear();
}

FlatFileView::FlatFileView() : m_worker(std::make_unique<FlatListWorker>())
{
    // Batches cross from the worker to the tree's thread in queued signals, which need a
    // registered type.
    qRegisterMetaType<QVector<QFileInfo>>("QVector<QFileInfo>");
}

FlatFileView::~FlatFileView()
{
    // A QThread must not be destroyed while it runs.
    stopListing();
}

void FlatFileView::setupColumns(TreeWidget* tree)
{
    SetColumns(tree, {"Directory", "Name", "Ext", "Size", "Date"});
}

void FlatFileView::listObjects(TreeWidget* tree, const QString& path, FileInfoMap* map)
{
    stopListing();
    // The receiver lives on the calling thread, so both handlers run there and may touch the tree.
    // A new one for each listing keeps the batches of different listings apart.
    m_receiver = std::make_unique<QObject>();
    QObject::connect(m_worker.get(), &FlatListWorker::entries, m_receiver.get(),
                     [this, tree, map](const QVector<QFileInfo>& batch)
                     {
                         tree->beginRows();
                         for (const QFileInfo& info : batch)
                             showObjectEx(tree, info, map);
                         tree->endRows();
                         // Reported only once the rows are in, which allows the worker to send
                         // another batch.
                         m_worker->batchTaken();
                     });
    // A stopped listing's end reaches its own receiver only, which is gone by then.
    QObject::connect(m_worker.get(), &QThread::finished, m_receiver.get(),
                     [this, tree]
                     {
                         FitColumns(tree, true);
                         if (m_finished)
                             m_finished();
                     });
    FitColumns(tree, false);
    m_tree = tree;
    // The thread has ended by now, so the stop flag and root can be set without a race. Both must
    // be set before start, since run reads them.
    m_worker->clearStop();
    m_worker->setRoot(path);
    m_worker->start(QThread::LowestPriority);
}

void FlatFileView::stopListing()
{
    if (m_worker->isRunning())
    {
        m_worker->requestStop();
        m_worker->wait();
    }
    // A stopped listing never reaches its finished handler, so the columns are fitted here.
    if (m_receiver != nullptr && m_tree != nullptr)
        FitColumns(m_tree, true);
    // Destroying the receiver also discards batches already queued for it.
    m_receiver.reset();
}

void FlatFileView::itemNames(const QFileInfo& info, QString& name, QString& folder) const
{
    name = info.isDir() || info.fileName() == ".." ? info.fileName() : info.completeBaseName();
    // The slash lets showFolderEx append a name directly. "/home/me" becomes "/home/me/", while
    // the root "/" would become "//" and is put right below.
    folder = info.path() + "/";
    if (folder == "//")
        folder = "/";
}
