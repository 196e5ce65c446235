// The rows of a panel's file list: the list widget, the map from a row's key to its file
// information, and the two ways of filling it: one folder (FullFileView) or a whole tree in one
// flat list (FlatFileView), listed by a worker thread that hands its entries over in batches.
#pragma once

#include <QFileInfo>
#include <QMap>
#include <QThread>
#include <QTreeWidget>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class QFileIconProvider;

// The item data role of column 0 that holds a row's key (its absolute path).
const int kItemKeyRole = 55;
QString itemKey(const QTreeWidgetItem* item);

class FileInfoMap
{
public:
    void insert(const QString& key, const QFileInfo& info) { m_infos.insert(key, info); }
    bool find(const QString& key, QFileInfo& info) const;
    void remove(const QString& key) { m_infos.remove(key); }
    void clear() { m_infos.clear(); }
    int size() const { return m_infos.size(); }

private:
    QMap<QString, QFileInfo> m_infos;
};

class TreeWidget : public QTreeWidget
{
public:
    explicit TreeWidget(QWidget* parent = nullptr);
    void addItem(const QString& key, QTreeWidgetItem* row);
    // Rows added between the two calls join the list in one insertion.
    void beginRows() { m_collecting = true; }
    void endRows();
    // Makes the last row whose column 0 text is text the current, selected row.
    void selectItem(const QString& text);
    // Adds the row below the last selected row to the selection.
    void selectNext();

private:
    bool m_collecting = false;
    QList<QTreeWidgetItem*> m_pending;
};

class FileView
{
public:
    virtual ~FileView() = default;
    virtual void setMask(const QString& mask) { m_mask = mask; }
    virtual void setupColumns(TreeWidget* tree) = 0;
    virtual void listObjects(TreeWidget* tree, const QString& path, FileInfoMap* map) = 0;
    // Builds one row (nothing for ".").
    virtual void showObjectEx(TreeWidget* tree, const QFileInfo& info, FileInfoMap* map);
    virtual void makeEditable(QTreeWidgetItem*) {}
    virtual QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& name, const QString& ext) const;
    virtual int nameColumn() const = 0;
    virtual int extColumn() const = 0;
    virtual QThread* listingThread() const { return nullptr; }
    virtual void stopListing() {}
    virtual void itemNames(const QFileInfo& info, QString& name, QString& folder) const = 0;
    virtual bool marksFolders() const { return true; }

    bool isFiltered() const { return m_mask != "*.*"; }
    QString mask() const { return m_mask; }
    static QIcon iconFor(const QFileInfo& info);
    // The date column's text: "dd.MM.yyyy hh:mm", with "hh:mm ap" in a United States locale.
    static QString dateText(const QDateTime& time);

protected:
    QString m_mask = "*.*";
};

class FullFileView : public FileView
{
public:
    void setupColumns(TreeWidget* tree) override;
    void listObjects(TreeWidget* tree, const QString& path, FileInfoMap* map) override;
    void makeEditable(QTreeWidgetItem* row) override;
    int nameColumn() const override { return 0; }
    int extColumn() const override { return 1; }
    void itemNames(const QFileInfo& info, QString& name, QString& folder) const override;
};

// Walks a tree with an explicit stack: the entries of each folder from the last to the first by
// name, a folder's contents right after its row, a subfolder's ".." after them. A link to a folder
// is one entry and never entered. A stop request ends the walk before the next entry.
class FlatListWorker : public QThread
{
    Q_OBJECT
public:
    void setRoot(const QString& path) { m_root = path; }
    void requestStop() { m_stop = true; }
    void clearStop()
    {
        m_stop = false;
        m_inFlight = 0;
    }
    // The GUI thread has made rows of one batch.
    void batchTaken() { --m_inFlight; }
    static const int kBatchSize = 200;
    // Batches handed over but not yet made into rows; the walk waits beyond this, so the GUI
    // thread's queue never fills with rows and the window keeps answering.
    static const int kMaxInFlight = 2;

signals:
    void entries(QVector<QFileInfo> batch);

protected:
    void run() override;

private:
    void deliver(QVector<QFileInfo>& batch);

    QString m_root;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_inFlight{0};
};

class FlatFileView : public FileView
{
public:
    FlatFileView();
    ~FlatFileView() override;
    void setupColumns(TreeWidget* tree) override;
    // Starts the worker; its batches become rows on the GUI thread.
    void listObjects(TreeWidget* tree, const QString& path, FileInfoMap* map) override;
    int nameColumn() const override { return 1; }
    int extColumn() const override { return 2; }
    QThread* listingThread() const override { return m_worker.get(); }
    // Asks the worker to stop and waits for it; batches still queued are dropped.
    void stopListing() override;
    void itemNames(const QFileInfo& info, QString& name, QString& folder) const override;
    bool marksFolders() const override { return false; }
    // Called on the GUI thread when the current listing has delivered its last row.
    void setFinishedHandler(std::function<void()> handler) { m_finished = std::move(handler); }

private:
    std::function<void()> m_finished;
    TreeWidget* m_tree = nullptr; // of the running listing; not owned
    std::unique_ptr<FlatListWorker> m_worker;
    // Receives one listing's batches; deleting it drops the batches still queued.
    std::unique_ptr<QObject> m_receiver;
};
