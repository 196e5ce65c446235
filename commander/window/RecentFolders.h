// The recently used folders: at most 15, oldest first, each with its menu action, kept in the
// group "RecentOpenFolder" of the commander's settings.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSettings;

class Folder : public QObject
{
    Q_OBJECT
public:
    explicit Folder(const QString& folder);
    ~Folder() override;
    QAction* action() const { return m_action; }
    QString folder() const { return m_folder; }

signals:
    void changeRootFolder(QString folder);

private slots:
    void changeRootFolderEx();

private:
    QAction* m_action; // owned
    QString m_folder;
};

class RecentFolderStorage : public QObject
{
    Q_OBJECT
public:
    static RecentFolderStorage* instance();
    static const int kMaxFolders = 15;

    // Adds path as the newest entry; an entry of the same path goes, the oldest goes when full.
    void addFolder(const QString& path);
    void removeFolder(const QString& path);
    // Appends every entry's action to menu, oldest first.
    void addActionsTo(QMenu* menu) const;
    void readSettings(QSettings& settings);
    // Rewrites the group whole, so removed folders do not come back.
    void writeSettings(QSettings& settings) const;
    QStringList folders() const;
    void clear();

signals:
    void changeRootFolder(QString folder);

private slots:
    void changeRootFolderEx(QString folder);

private:
    RecentFolderStorage() = default;
    std::vector<std::unique_ptr<Folder>> m_folders;
};
