// Folder creation and removal through the system calls, relative to an open folder so that no link
// on the way is followed.
#include "FileOperations.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Makes folders and removes entries through POSIX calls and turns errno into readable reasons. A
// name is checked first, so that it stands for one entry of its folder. Removal opens the parent
// folder and works downwards through folder descriptors, adding failures to one shared list while
// the remaining siblings are still tried.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void noteStayed(QStringList& stayed, const QString& path, int error)
{
    stayed.append(path + ": " + systemText(error));
}

// Removes the entry name of the open folder dirFd; path is its full path for messages.
bool removeAt(int dirFd, const QByteArray& name, const QString& path, QStringList& stayed)
{
    struct stat status;
    // AT_SYMLINK_NOFOLLOW describes a link itself, so a link to a folder is not S_ISDIR and is
    // unlinked below like a file.
    if (fstatat(dirFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    {
        noteStayed(stayed, path, errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode))
    {
        if (unlinkat(dirFd, name.constData(), 0) == 0)
            return true;
        noteStayed(stayed, path, errno);
        return false;
    }
    // O_NOFOLLOW makes the open fail if the folder was replaced by a link since fstatat looked at
    // it.
    const int fd = openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        noteStayed(stayed, path, errno);
        return false;
    }
    DIR* dir = fdopendir(fd);
    if (dir == nullptr)
    {
        // The reason is noted before close(), which may change errno. fd is closed by hand because
        // a failed fdopendir does not take it over.
        noteStayed(stayed, path, errno);
        close(fd);
        return false;
    }
    // The names are collected before anything is removed, so that the removals do not disturb the
    // running readdir.
    std::vector<QByteArray> names;
    while (const dirent* entry = readdir(dir))
    {
        // Hidden entries (and "." and "..") are not listed: they keep their folder.
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    bool childStayed = false;
    // The |= calls removeAt for each child even after one has stayed; a short-circuiting || would
    // skip the rest.
    for (const QByteArray& child : names)
        childStayed |= !removeAt(fd, child, path + "/" + QFile::decodeName(child), stayed);
    // This closes fd too, so it has to come after the children, which are removed relative to fd.
    closedir(dir);
    if (unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0)
        return true;
    // If a child stayed, it or something below it is already in the list. Otherwise the folder
    // gives its own reason, such as "Directory not empty" when a hidden entry is left.
    if (!childStayed)
        noteStayed(stayed, path, errno);
    return false;
}

} // namespace

namespace FileOperations
{

QString entryNameError(const QString& name)
{
    if (name.isEmpty())
        return "The name is empty";
    if (name == "." || name == "..")
        return QString("The name \"%1\" is not a name of its own").arg(name);
    if (name.contains('/'))
        return "A name may not hold \"/\"";
    if (name.contains(QChar(0)))
        return "A name may not hold a NUL character";
    return QString();
}

bool makeFolder(const QString& parent, const QString& name, QString& error)
{
    // A valid name leaves error empty, which is also its value on success.
    error = entryNameError(name);
    if (!error.isEmpty())
        return false;
    QString path = parent;
    if (!path.endsWith('/'))
        path += '/';
    // mkdir itself refuses an existing entry, a dangling link included, so no separate check is
    // needed that could be outdated by the time of the call. The process umask narrows 0777.
    if (mkdir(QFile::encodeName(path + name).constData(), 0777) == 0)
        return true;
    error = systemText(errno);
    return false;
}

bool removeObject(const QString& path, QStringList& stayed)
{
    // "/a/b/" becomes "/a/b"; with the slash left on, fileName() would be empty. A lone "/" is
    // kept and then refused for its empty name.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const QFileInfo info(trimmed);
    const QString name = info.fileName();
    if (!entryNameError(name).isEmpty())
    {
        stayed.append(path + ": " + entryNameError(name));
        return false;
    }
    const int parentFd = open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
    {
        noteStayed(stayed, trimmed, errno);
        return false;
    }
    const bool removed = removeAt(parentFd, QFile::encodeName(name), trimmed, stayed);
    close(parentFd);
    return removed;
}

} // namespace FileOperations
