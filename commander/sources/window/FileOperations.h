// Changes on disk made by the panels' file commands. A symbolic link is always an entry of its own:
// it is removed as a link and never entered.
#pragma once

#include <QString>
#include <QStringList>

namespace FileOperations
{

// Why name cannot be one entry of a folder (empty, ".", "..", or holding "/" or NUL); empty when it can.
QString entryNameError(const QString& name);

// Makes the folder name inside parent, one level, never over an existing entry of any kind. On
// failure error says why.
bool makeFolder(const QString& parent, const QString& name, QString& error);

// Removes path: a file or link goes as itself; a folder loses its entries that are not hidden and
// then goes when it is empty. Every entry that stays is appended to stayed as "path: reason"; a
// folder is named only when none of its own entries stayed. True when path is gone.
bool removeObject(const QString& path, QStringList& stayed);

} // namespace FileOperations
