// One panel side's file list: which folder is shown, the folder or flat listing of it, the file
// information of every row, and the watcher that lists the folder again when it changes on disk.
#pragma once

#include "FileViews.h"
#include "FolderPath.h"

#include <QFileSystemWatcher>
#include <QObject>

#include <atomic>
#include <functional>

class QBoxLayout;
class QSettings;
class QStatusBar;

class FileSystemView : public QObject
{
    Q_OBJECT
public:
    explicit FileSystemView(QObject* parent = nullptr);
    ~FileSystemView() override;

    void init(QBoxLayout* layout, QWidget* parent, QStatusBar* statusBar);
    // Shows the folder last visited on the drive of path.
    void changePath(QString path);
    void setPath(const QString& path);
    void goUp() { showFolderEx(".."); }
    void goRoot();
    void refresh();
    void switchView(bool relistOnly);
    void setMask(const QString& mask) { currentView()->setMask(mask); }
    // Stops the flat listing and a running removal (after its current entry).
    void stopListing()
    {
        m_stopRemoval = true;
        currentView()->stopListing();
    }
    bool isListingFinished() const;
    bool isFlatMode() const { return !m_folderMode; }
    void currentPath(QString& out) const;
    void appendCurrentPath(QString& out) const { m_folder.path(out); }
    static void diskName(const QString& path, QString& out);
    static bool folderHasEntries(const QString& path);
    bool isDir(QTreeWidgetItem* item) const;
    // The key code of a key press on the list (after keypad Enter opened the one selected row);
    // 0x1ffffff for anything else.
    int keyCode(QObject* watched, QEvent* event);
    void readSettings(QSettings& settings, const QString& group) { m_folder.readSettings(settings, group); }
    void writeSettings(QSettings& settings, const QString& group) const
    {
        m_folder.writeSettings(settings, group);
    }

    bool hasFocus() const;
    void setFocus();
    void show();
    void hide();

    QList<QFileInfo> selectedFileInfos() const;
    QStringList selectedPaths(bool maskFolders) const;
    // Asks "Removing object(s)" for the selection and removes it on Yes; the entries that stay are
    // named after the list was read again.
    void removeSelected();
    void removeObjects(const QStringList& paths);
    // Runs change while the watcher watches nothing, so the view's own change lists nothing again.
    bool withoutWatcher(const std::function<bool()>& change);
    // A row's entry renamed in place: its information follows the new path.
    void renamedEntry(const QString& oldPath, const QFileInfo& info);
    void selectNextItem() { m_tree->selectNext(); }
    // Colours the rows of the named files (names or paths) green or red, bold; folders stay plain.
    void markFiles(const QStringList& names, bool green);
    void markItem(QTreeWidgetItem* row, bool green);
    // Hides the file rows that are not marked; folders and ".." stay.
    void hideUnmarkedFiles();
    // " <count>  files (<size>) " of the files in path as the disk holds them, hidden ones left out.
    static void folderTotals(const QString& path, QString& out);
    TreeWidget* tree() const { return m_tree; }
    FileView* currentView() const
    {
        return m_folderMode ? static_cast<FileView*>(m_full.get()) : m_flat.get();
    }
    const FileInfoMap& fileInfos() const { return m_fileInfos; }

signals:
    void changeAbsolutePath(QString path);
    void changeCurrentPath(QString path);
    void changeFolder(QString folderName);
    void changeIcon(bool done);
    void editFile();

public:
    // Makes this view the one whose counts the status line shows, and shows them.
    void takeStatusLine();

public slots:
    // Shows this view's counts, unless the other panel's view holds the status line.
    void updateStatusInfo();
    void updateFileView();
    void proceedDoubleClick(QTreeWidgetItem* item, int column);
    void showFolderEx(QString folderName, QString rootFolder = QString());

private slots:
    void stopFlatListView();

private:
    void listFolder(const QString& path);

    FolderPath m_folder;
    FileInfoMap m_fileInfos;
    std::unique_ptr<FlatFileView> m_flat;
    std::unique_ptr<FullFileView> m_full;
    bool m_folderMode = true;
    QFileSystemWatcher m_watcher;
    TreeWidget* m_tree;
    QBoxLayout* m_layout = nullptr;
    QStatusBar* m_statusBar = nullptr;
    bool m_inLayout = false;
    std::atomic_bool m_stopRemoval{false};
    bool m_removing = false;
};
