// The recently used folders.
#include "RecentFolders.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QMenu>
#include <QSettings>

#include <algorithm>

namespace
{

// Keeps a list of folders, each entry owning the menu action that reopens it. A triggered action
// makes its entry emit the folder, and the storage emits it again, so listeners need to connect
// only to the storage. Reading the settings feeds the stored paths through the same adding step as
// a newly used folder. The single storage is made on first use and destroyed with the application
// object.
const char* const kGroup = "RecentOpenFolder";
RecentFolderStorage* s_storage = nullptr;

void DestroyStorage()
{
    delete s_storage;
    s_storage = nullptr;
}

} // namespace

Folder::Folder(const QString& folder) : m_action(new QAction(folder)), m_folder(folder)
{
    connect(m_action, &QAction::triggered, this, &Folder::changeRootFolderEx);
}

Folder::~Folder()
{
    // The action was made without a parent, so nothing else frees it; its destruction also takes
    // it out of the menus that show it.
    delete m_action;
}

void Folder::changeRootFolderEx()
{
    emit changeRootFolder(m_folder);
}

RecentFolderStorage* RecentFolderStorage::instance()
{
    if (s_storage == nullptr)
    {
        s_storage = new RecentFolderStorage;
        // Runs when the application object is destroyed. The pointer is cleared there, so a later
        // call would make a new storage and register the routine again.
        qAddPostRoutine(&DestroyStorage);
    }
    return s_storage;
}

void RecentFolderStorage::addFolder(const QString& path)
{
    if (static_cast<int>(m_folders.size()) >= kMaxFolders)
        m_folders.erase(m_folders.begin());
    removeFolder(path);
    auto folder = std::make_unique<Folder>(path);
    connect(folder.get(), &Folder::changeRootFolder, this, &RecentFolderStorage::changeRootFolderEx);
    m_folders.push_back(std::move(folder));
}

void RecentFolderStorage::removeFolder(const QString& path)
{
    auto found = std::find_if(m_folders.begin(), m_folders.end(),
                              [&](const std::unique_ptr<Folder>& f) { return f->folder() == path; });
    if (found == m_folders.end())
        return;
    (*found)->disconnect(this);
    m_folders.erase(found);
}

void RecentFolderStorage::addActionsTo(QMenu* menu) const
{
    for (const auto& folder : m_folders)
        menu->addAction(folder->action());
}

void RecentFolderStorage::readSettings(QSettings& settings)
{
    settings.beginGroup(kGroup);
    // Keys come back sorted as text ("10" before "2"); the stored order is the numeric one.
    QStringList keys = settings.childKeys();
    // A key that is not a number converts to 0 and so sorts among the first.
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (const QString& key : keys)
    {
        const QString value = settings.value(key, QString()).toString();
        qDebug() << value;
        if (!value.isEmpty())
            addFolder(value);
    }
    settings.endGroup();
}

void RecentFolderStorage::writeSettings(QSettings& settings) const
{
    settings.beginGroup(kGroup);
    settings.remove("");
    // Numbering starts afresh at each save: three folders get the keys 0, 1 and 2, oldest first.
    int position = 0;
    for (const auto& folder : m_folders)
        settings.setValue(QString::number(position++), folder->folder());
    settings.endGroup();
}

QStringList RecentFolderStorage::folders() const
{
    QStringList out;
    for (const auto& folder : m_folders)
        out.append(folder->folder());
    return out;
}

void RecentFolderStorage::clear()
{
    m_folders.clear();
}

void RecentFolderStorage::changeRootFolderEx(QString folder)
{
    qDebug() << "edc" << folder;
    emit changeRootFolder(folder);
}
