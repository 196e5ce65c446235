// Folder creation and removal through the system calls, relative to an open folder so that no link
// on the way is followed.
#include "FileOperations.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Creates, renames, removes and copies entries through system calls and turns their errors into
// text. Removal and copying open the parent folder and hand its descriptor to removeAt or
// TreeCopy, which descend by recursion, naming each entry relative to its open folder. A failed
// entry is noted and its siblings are still tried; a stop is asked for before each entry and
// undoes nothing already done. errno is read or saved before any clean-up call, which could change
// it.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void noteFailure(QStringList& stayed, const QString& path, int error)
{
    stayed.append(path + ": " + systemText(error));
}

// Removes the entry name of the open folder dirFd; path is its full path for messages.
bool removeAt(int dirFd, const QByteArray& name, const QString& path, QStringList& stayed,
              const std::function<bool()>& shouldStop)
{
    // A stop adds no line to stayed: the entry remains, but nothing failed.
    if (shouldStop && shouldStop())
        return false;
    struct stat status;
    // Looks at the link itself, so a link to a folder counts as no folder and is merely unlinked,
    // its target untouched.
    if (fstatat(dirFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    {
        noteFailure(stayed, path, errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode))
    {
        if (unlinkat(dirFd, name.constData(), 0) == 0)
            return true;
        noteFailure(stayed, path, errno);
        return false;
    }
    // The open fails if the entry has become a link or a plain file since the check above.
    const int fd = openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        noteFailure(stayed, path, errno);
        return false;
    }
    // On success dir takes over fd and closedir closes it; only after a failure must fd be closed
    // here.
    DIR* dir = fdopendir(fd);
    if (dir == nullptr)
    {
        noteFailure(stayed, path, errno);
        close(fd);
        return false;
    }
    // The names are gathered first because removing entries during readdir leaves open which ones
    // it still returns.
    std::vector<QByteArray> names;
    while (const dirent* entry = readdir(dir))
    {
        // Hidden entries (and "." and "..") are not listed: they keep their folder.
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    bool childStayed = false;
    // The |= calls removeAt for every child, so one that stays does not keep its siblings from
    // being removed.
    for (const QByteArray& child : names)
        childStayed |= !removeAt(fd, child, path + "/" + QFile::decodeName(child), stayed, shouldStop);
    // Closed only now, as the children were removed relative to fd, which belongs to dir.
    closedir(dir);
    // Removes nothing but an empty folder, so trying it after a child stayed simply fails.
    if (unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0)
        return true;
    // A child that failed already has its own line. The folder is noted when no listed child
    // stayed, for example when only hidden entries keep it from being empty.
    if (!childStayed)
        noteFailure(stayed, path, errno);
    return false;
}

// Closes the descriptor on every way out of a function; a negative one from a failed open is left
// alone. A copy would close the same descriptor twice, so build it in place.
struct FdCloser
{
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Copies until the end of from. On false, errno still holds the error of the failed read or write
// for the caller to save; calls interrupted by a signal are repeated.
bool copyBytes(int from, int to)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take less than it was given: if 40000 of 65536 bytes are taken, the next round
        // writes the other 25536 from that offset.
        for (ssize_t done = 0; done < got;)
        {
            const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
}

// Copies one tree and adds up the outcome in a result it only refers to, so that result and the
// stop check must outlive it.
class TreeCopy
{
public:
    TreeCopy(FileOperations::CopyResult& result, const std::function<bool()>& shouldStop)
        : m_result(result), m_shouldStop(shouldStop)
    {
    }

    // Copies the entry name of the open folder fromDir to the same name in toDir.
    void copyAt(int fromDir, int toDir, const QByteArray& name, const QString& path)
    {
        // Once stopped is set, the remaining entries on all levels return at once and the stop
        // check is not asked again.
        if (m_result.stopped || (m_shouldStop && m_shouldStop()))
        {
            m_result.stopped = true;
            return;
        }
        struct stat status;
        if (fstatat(fromDir, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(path, errno);
        if (S_ISLNK(status.st_mode))
            return copyLink(fromDir, toDir, name, path, status);
        if (S_ISREG(status.st_mode))
            return copyFile(fromDir, toDir, name, path, status);
        if (S_ISDIR(status.st_mode))
            return copyFolder(fromDir, toDir, name, path, status);
        // Pipes, sockets and devices are reported and not opened; opening a pipe for reading could
        // wait endlessly for a writer.
        m_result.failed.append(path + ": " + QObject::tr("not a file, folder or link"));
    }

private:
    void fail(const QString& path, int error) { noteFailure(m_result.failed, path, error); }

    void copyLink(int fromDir, int toDir, const QByteArray& name, const QString& path,
                  const struct stat& status)
    {
        // Some file systems give a link's size as 0: the buffer takes the longest path.
        QByteArray target(static_cast<int>(std::max<off_t>(status.st_size, PATH_MAX)) + 1, '\0');
        const ssize_t length =
            readlinkat(fromDir, name.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0)
            return fail(path, errno);
        // readlinkat writes no closing zero byte; cutting the array to the length read gives
        // constData a proper end.
        target.truncate(static_cast<int>(length));
        // The link's text is kept as it is, so a relative link resolves from its new place.
        if (symlinkat(target.constData(), toDir, name.constData()) != 0)
            return fail(path, errno);
        ++m_result.copied;
    }

    void copyFile(int fromDir, int toDir, const QByteArray& name, const QString& path,
                  const struct stat& status)
    {
        FdCloser from{openat(fromDir, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
        if (from.fd < 0)
            return fail(path, errno);
        // O_EXCL makes this fail on an existing name, even one that appeared after copyEntry's
        // check. The mask keeps only the permission bits, 04755 becoming 0755, and the umask may
        // take away more.
        FdCloser to{openat(toDir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           status.st_mode & 0777)};
        if (to.fd < 0)
            return fail(path, errno);
        if (!copyBytes(from.fd, to.fd))
        {
            // Saved because unlinkat may change errno. The partial file can be removed because
            // O_EXCL proved that this call created it.
            const int error = errno;
            unlinkat(toDir, name.constData(), 0);
            return fail(path, error);
        }
        ++m_result.copied;
    }

    void copyFolder(int fromDir, int toDir, const QByteArray& name, const QString& path,
                    const struct stat& status)
    {
        // The source is opened before the new folder is made, so an unreadable one leaves no empty
        // folder behind.
        const int fromFd = openat(fromDir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fromFd < 0)
            return fail(path, errno);
        DIR* dir = fdopendir(fromFd);
        if (dir == nullptr)
        {
            fail(path, errno);
            close(fromFd);
            return;
        }
        // The new folder stays writable for its entries; its own mode follows once they are in.
        if (mkdirat(toDir, name.constData(), (status.st_mode & 0777) | S_IRWXU) != 0)
        {
            fail(path, errno);
            closedir(dir);
            return;
        }
        FdCloser toFd{openat(toDir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
        if (toFd.fd < 0)
        {
            fail(path, errno);
            closedir(dir);
            return;
        }
        // The folder counts before its entries: with three files inside that all succeed, the
        // total is 4.
        ++m_result.copied;
        std::vector<QByteArray> names;
        while (const dirent* entry = readdir(dir))
        {
            const QByteArray child(entry->d_name);
            // Hidden entries are copied too, whereas removeAt leaves them.
            if (child != "." && child != "..")
                names.push_back(child);
        }
        for (const QByteArray& child : names)
            copyAt(fromFd, toFd.fd, child, path + "/" + QFile::decodeName(child));
        closedir(dir);
        // A folder of mode 0555 was created with 0755 to let its entries in and gets 0555 back
        // here. fchmod ignores the umask, and it also runs after a stop.
        fchmod(toFd.fd, status.st_mode & 0777);
    }

    FileOperations::CopyResult& m_result;
    const std::function<bool()>& m_shouldStop;
};

// QFileInfo gives an empty file name for "/a/", so "/a//" is cut to "/a". A lone "/" stays as it
// is.
QString withoutTrailingSlash(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    return trimmed;
}

} // namespace

namespace FileOperations
{

// An empty result means the name is usable as a single entry of a folder; the callers test for
// just that.
QString entryNameError(const QString& name)
{
    if (name.isEmpty())
        return "The name is empty";
    if (name == "." || name == "..")
        return QString("The name \"%1\" is not a name of its own").arg(name);
    if (name.contains('/'))
        return "A name may not hold \"/\"";
    // The system calls read the name up to its first NUL, so anything behind one would be lost and
    // another entry meant.
    if (name.contains(QChar(0)))
        return "A name may not hold a NUL character";
    return QString();
}

bool makeFolder(const QString& parent, const QString& name, QString& error)
{
    error = entryNameError(name);
    if (!error.isEmpty())
        return false;
    QString path = parent;
    if (!path.endsWith('/'))
        path += '/';
    // An existing entry of that name fails here and its error text is returned. The umask narrows
    // the mode 0777.
    if (mkdir(QFile::encodeName(path + name).constData(), 0777) == 0)
        return true;
    error = systemText(errno);
    return false;
}

bool renameEntry(const QString& folder, const QString& oldName, const QString& newName, QString& error)
{
    error.clear();
    // Counts as success without touching the disk; RENAME_NOREPLACE would refuse the name as
    // taken.
    if (oldName == newName)
        return true;
    for (const QString& name : {oldName, newName})
    {
        error = entryNameError(name);
        if (!error.isEmpty())
            return false;
    }
    FdCloser dir{open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // A plain rename would replace an existing newName; this flag makes the call fail instead. If
    // the folder did not open, the rename is not tried and errno is that of open.
    if (dir.fd < 0 || renameat2(dir.fd, QFile::encodeName(oldName).constData(), dir.fd,
                                QFile::encodeName(newName).constData(), RENAME_NOREPLACE) != 0)
    {
        error = systemText(errno);
        return false;
    }
    return true;
}

bool removeObject(const QString& path, QStringList& stayed, const std::function<bool()>& shouldStop)
{
    const QString trimmed = withoutTrailingSlash(path);
    const QFileInfo info(trimmed);
    const QString name = info.fileName();
    // "/" yields an empty name and "/a/.." yields "..", so both are refused before anything is
    // opened.
    if (!entryNameError(name).isEmpty())
    {
        stayed.append(path + ": " + entryNameError(name));
        return false;
    }
    const int parentFd = open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
    {
        noteFailure(stayed, trimmed, errno);
        return false;
    }
    const bool removed = removeAt(parentFd, QFile::encodeName(name), trimmed, stayed, shouldStop);
    close(parentFd);
    return removed;
}

CopyResult copyEntry(const QString& source, const QString& targetFolder,
                     const std::function<bool()>& shouldStop)
{
    CopyResult result;
    const QFileInfo info(withoutTrailingSlash(source));
    const QString name = info.fileName();
    const QString error = entryNameError(name);
    if (!error.isEmpty())
    {
        result.failed.append(source + ": " + error);
        return result;
    }
    const QString destination = withoutTrailingSlash(targetFolder) + "/" + name;
    struct stat status;
    // lstat also finds a link whose target is gone. Any entry of that name refuses the whole
    // source, so folders are never merged, and exists is set without a line in failed.
    if (lstat(QFile::encodeName(destination).constData(), &status) == 0)
    {
        result.exists = true;
        return result;
    }
    // A folder copied into itself or below itself would never end.
    if (info.isDir() && !info.isSymLink())
    {
        const QString from = info.canonicalFilePath();
        const QString into = QFileInfo(targetFolder).canonicalFilePath();
        // Canonical paths reveal a target that is reached through a link. From "/a", the targets
        // "/a" and "/a/b" are refused while "/ab" passes, thanks to the added slash.
        if (!from.isEmpty() && (into == from || into.startsWith(from + "/")))
        {
            result.failed.append(source + ": " + QObject::tr("a folder cannot be copied into itself"));
            return result;
        }
    }
    FdCloser fromDir{open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (fromDir.fd < 0)
    {
        noteFailure(result.failed, info.path(), errno);
        return result;
    }
    FdCloser toDir{open(QFile::encodeName(targetFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (toDir.fd < 0)
    {
        noteFailure(result.failed, targetFolder, errno);
        return result;
    }
    // The temporary fills result through its reference; both folder descriptors stay open until
    // the function returns.
    TreeCopy(result, shouldStop).copyAt(fromDir.fd, toDir.fd, QFile::encodeName(name), info.filePath());
    return result;
}

} // namespace FileOperations
