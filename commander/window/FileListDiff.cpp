// Folder comparison between the panels.
#include "FileListDiff.h"

#include "Panel.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStatusBar>

namespace
{

// Compares the folders of the two panels and marks the outcome in both. The free functions work on
// plain listings read from disk; compareBy feeds them with the panels' current folders and marks
// the names they return. Checking a comparison action goes through switchComparison, which
// compares at once and ties the same comparison to both panels' folder changes until the action is
// unchecked. Hiding unselected files comes after the marking.
enum class Sameness
{
    Same,
    Different,
    Unreadable
};

Sameness compareContent(const QString& pathA, const QString& pathB, QStringList& unreadable)
{
    QFile a(pathA);
    QFile b(pathB);
    // Both files are opened before either result is tested, so a pair that cannot be opened names
    // both paths.
    const bool openA = a.open(QIODevice::ReadOnly);
    const bool openB = b.open(QIODevice::ReadOnly);
    if (!openA)
        unreadable << pathA;
    if (!openB)
        unreadable << pathB;
    if (!openA || !openB)
        return Sameness::Unreadable;
    // 65536 bytes at a time, so large files are never held whole in memory and the first unequal
    // block ends the reading.
    const qint64 block = 1 << 16;
    for (;;)
    {
        const QByteArray bytesA = a.read(block);
        const QByteArray bytesB = b.read(block);
        // Checked before the bytes are compared: a failed read returns an empty array, and two of
        // them would pass for two files ending alike.
        if (a.error() != QFileDevice::NoError || b.error() != QFileDevice::NoError)
        {
            if (a.error() != QFileDevice::NoError)
                unreadable << pathA;
            if (b.error() != QFileDevice::NoError)
                unreadable << pathB;
            return Sameness::Unreadable;
        }
        if (bytesA != bytesB)
            return Sameness::Different;
        // The blocks are equal here, so one empty block means both files have ended. Two empty
        // files get here in the first round.
        if (bytesA.isEmpty())
            return Sameness::Same;
    }
}

} // namespace

FolderListing listFolderFiles(const QString& folder)
{
    FolderListing out;
    const QDir dir(folder, QString(), QDir::Name | QDir::IgnoreCase, QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : dir.entryInfoList())
    {
        // isDir looks through links: a link to a folder is left out, a link to a file is listed
        // with the size of its target.
        if (!info.isDir())
            out.append({info.fileName(), info.size()});
    }
    return out;
}

void findDifferentFiles(const QString& folderA, const FolderListing& a, const QString& folderB,
                        const FolderListing& b, COMPARE_CRITERIA criterion, QStringList& out,
                        QStringList& unreadable)
{
    // Indexed by name so that each entry of a needs one lookup; the output keeps the order of a.
    QHash<QString, qint64> sizesB;
    for (const auto& entry : b)
        sizesB.insert(entry.first, entry.second);
    for (const auto& entry : a)
    {
        const auto found = sizesB.constFind(entry.first);
        // A name on one side only is no difference here; absentNames reports those.
        if (found == sizesB.constEnd())
            continue;
        bool different = false;
        // Sizes 10 and 12 differ under both criteria. With 10 and 10, BY_SIZE calls the files
        // equal while BY_CONTENT reads them.
        if (criterion == BY_SIZE)
            different = entry.second != found.value();
        else if (criterion == BY_CONTENT)
        {
            // Unequal sizes differ without reading; equal ones are read through.
            different = entry.second != found.value() ||
                        compareContent(QDir(folderA).filePath(entry.first),
                                       QDir(folderB).filePath(entry.first), unreadable) != Sameness::Same;
        }
        // An unreadable pair of equal size ends up both here and in unreadable.
        if (different)
            out << entry.first;
    }
}

QStringList absentNames(const FolderListing& first, const FolderListing& second)
{
    QSet<QString> names;
    for (const auto& entry : second)
        names.insert(entry.first);
    // Keeps the order of first. compareBy calls this twice with the listings swapped to get both
    // sides.
    QStringList out;
    for (const auto& entry : first)
    {
        if (!names.contains(entry.first))
            out << entry.first;
    }
    return out;
}

void FileListDiff::connectActions(QAction* size, QAction* content, QAction* showSelected, Panel* left,
                                  Panel* right)
{
    connect(size, &QAction::triggered, this, &FileListDiff::compareFilesBySize);
    connect(content, &QAction::triggered, this, &FileListDiff::compareFilesByContent);
    connect(showSelected, &QAction::triggered, this, &FileListDiff::toggleUnselected);
    // The slots use these pointers without testing them, so the actions and panels must outlive
    // their use here.
    sizeAction = size;
    contentAction = content;
    showSelectedAction = showSelected;
    leftPanel = left;
    rightPanel = right;
}

void FileListDiff::setStatusBar(QStatusBar* statusBar)
{
    m_statusBar = statusBar;
}

void FileListDiff::switchComparison(QAction* action, COMPARE_CRITERIA criterion,
                                    QList<QMetaObject::Connection>& connections,
                                    void (FileListDiff::*rerun)(QString))
{
    // Looked up anew on each run, since the active panel may have changed.
    Panel* a = activePanel(rightPanel, leftPanel);
    Panel* b = passivePanel(rightPanel, leftPanel);
    if (action->isChecked())
    {
        compareBy(criterion);
        for (Panel* panel : {a, b})
            connections << connect(panel, &Panel::changeCurrentPath, this, rerun);
        return;
    }
    // Each criterion keeps its own list, so unchecking one leaves the other's connections alone.
    // Clearing it keeps old handles from piling up at the next check.
    for (const auto& connection : connections)
        disconnect(connection);
    connections.clear();
    b->reload();
    a->reload();
    if (showSelectedAction->isChecked())
    {
        b->hideUnselectedFiles();
        a->hideUnselectedFiles();
    }
}

void FileListDiff::compareFilesBySize()
{
    switchComparison(sizeAction, BY_SIZE, m_sizeConnections, &FileListDiff::compareBySize);
}

void FileListDiff::compareFilesByContent()
{
    switchComparison(contentAction, BY_CONTENT, m_contentConnections, &FileListDiff::compareByContent);
}

void FileListDiff::toggleUnselected()
{
    Panel* a = activePanel(rightPanel, leftPanel);
    Panel* b = passivePanel(rightPanel, leftPanel);
    // Showing everything again needs both panels reloaded. compareBy does that and sets the marks
    // again; with no comparison checked, a plain reload is enough. If both comparisons are
    // checked, size wins.
    if (showSelectedAction->isChecked())
    {
        a->hideUnselectedFiles();
        b->hideUnselectedFiles();
    }
    else if (sizeAction->isChecked())
        compareBy(BY_SIZE);
    else if (contentAction->isChecked())
        compareBy(BY_CONTENT);
    else
    {
        a->reload();
        b->reload();
    }
}

void FileListDiff::compareBySize(QString)
{
    // The new path in the signal is not needed: compareBy reads the current folders of both
    // panels.
    compareBy(BY_SIZE);
}

void FileListDiff::compareByContent(QString)
{
    compareBy(BY_CONTENT);
}

void FileListDiff::compareBy(COMPARE_CRITERIA criterion)
{
    qDebug() << "**************** MainWindow::CompareBy ************************";
    Panel* a = activePanel(rightPanel, leftPanel);
    Panel* b = passivePanel(rightPanel, leftPanel);
    // Reloading comes before the marking, and the folders are read afterwards. The listings come
    // from disk, not from the panels' rows.
    a->reload();
    b->reload();
    const QString folderA = a->currentPath();
    const QString folderB = b->currentPath();
    const FolderListing listingA = listFolderFiles(folderA);
    const FolderListing listingB = listFolderFiles(folderB);
    QStringList different;
    QStringList unreadable;
    findDifferentFiles(folderA, listingA, folderB, listingB, criterion, different, unreadable);
    qDebug() << "Different files: " << different.size();
    // The flag tells the two kinds of mark apart. If one folder holds x of 5 bytes and y, the
    // other x of 7 bytes and z, then x is marked true in both, and y and z false in their own
    // panels.
    a->markFiles(different, true);
    b->markFiles(different, true);
    const QStringList absentInB = absentNames(listingA, listingB);
    qDebug() << "Absent files: " << absentInB;
    a->markFiles(absentInB, false);
    const QStringList absentInA = absentNames(listingB, listingA);
    qDebug() << "Absent files: " << absentInA;
    b->markFiles(absentInA, false);
    // Runs last, when both kinds of mark are set on both sides.
    if (showSelectedAction->isChecked())
    {
        a->hideUnselectedFiles();
        b->hideUnselectedFiles();
    }
    // The guarded pointer turns null when the status bar is destroyed; the marks are set either
    // way.
    if (!unreadable.isEmpty() && m_statusBar != nullptr)
        m_statusBar->showMessage(tr("Cannot read: %1").arg(unreadable.join(", ")));
}
