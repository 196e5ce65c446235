// Changes on disk made by the panels' file commands. A symbolic link is always an entry of its own:
// it is removed as a link and never entered.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace FileOperations
{

// Why name cannot be one entry of a folder (empty, ".", "..", or holding "/" or NUL); empty when it can.
QString entryNameError(const QString& name);

// Makes the folder name inside parent, one level, never over an existing entry of any kind. On
// failure error says why.
bool makeFolder(const QString& parent, const QString& name, QString& error);

// Renames the entry oldName of folder to newName (one level, never over an existing entry); the
// same name does nothing. On failure error says why.
bool renameEntry(const QString& folder, const QString& oldName, const QString& newName, QString& error);

// Removes path: a file or link goes as itself; a folder loses its entries that are not hidden and
// then goes when it is empty. Every entry that stays is appended to stayed as "path: reason"; a
// folder is named only when none of its own entries stayed. True when path is gone.
// shouldStop, asked before each entry, ends the removal early (the rest stays, unnamed).
bool removeObject(const QString& path, QStringList& stayed,
                  const std::function<bool()>& shouldStop = nullptr);

// What copyEntry did: whether the destination already existed (nothing was written then), and
// every entry that failed as "path: reason".
struct CopyResult
{
    bool exists = false;
    QStringList failed;
    int copied = 0;
    bool stopped = false;
    bool ok() const { return !exists && failed.isEmpty() && !stopped; }
};

// Copies source (a file, a link as a link with the same target text, or a folder with all its
// entries, hidden ones too) into the folder targetFolder under its own name. Nothing that exists
// is replaced; a folder is never copied into itself. shouldStop is asked before each entry.
CopyResult copyEntry(const QString& source, const QString& targetFolder,
                     const std::function<bool()>& shouldStop = nullptr);

} // namespace FileOperations
