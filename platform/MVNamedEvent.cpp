// Named events over POSIX named semaphores.
#include "MVNamedEvent.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace
{

// Where the C library keeps the semaphore of a name.
std::string SemaphoreFilePath(const std::string& name)
{
    // "/abc" and "abc" both lead to "/dev/shm/sem.abc".
    return "/dev/shm/sem." + (name.empty() || name[0] != '/' ? name : name.substr(1));
}

// lstat does not follow links, so a symbolic link fails the regular-file test whatever it points
// to. The owner must be the effective user.
bool OwnedFile(const std::string& path, struct stat* info)
{
    return lstat(path.c_str(), info) == 0 && S_ISREG(info->st_mode) && info->st_uid == geteuid();
}

} // namespace

std::string MigravaStopEventName(pid_t pid)
{
    return std::string(kMigravaStopEventName) + "." + std::to_string(pid);
}

// Wall-clock start time of a process; pid 0 means the calling one. When the start cannot be read,
// the current time is returned instead.
struct timespec ProcessStartTime(pid_t pid)
{
    struct timespec now = {};
    struct timespec boot = {};
    clock_gettime(CLOCK_REALTIME, &now);
    clock_gettime(CLOCK_BOOTTIME, &boot);
    // Field 22 of the process's stat file: the start in clock ticks since boot, behind the command's
    // closing parenthesis (the command may hold blanks).
    std::ifstream stat(pid == 0 ? std::string("/proc/self/stat") : "/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Searches from the end because the command itself may contain a closing parenthesis.
    const size_t close = text.rfind(')');
    unsigned long long ticks = 0;
    if (close != std::string::npos)
    {
        std::istringstream fields(text.substr(close + 1));
        std::string field;
        // The first field behind the parenthesis is number 3, so counting starts there.
        for (int index = 3; index <= 22 && fields >> field; ++index)
        {
            if (index == 22)
                ticks = std::strtoull(field.c_str(), nullptr, 10);
        }
    }
    const long hertz = sysconf(_SC_CLK_TCK);
    if (ticks == 0 || hertz <= 0)
        return now;
    // With 1000 s since boot and 25000 ticks at 100 per second, the process started 250 s after
    // boot, which is 750 s ago; that age is then taken off the wall clock.
    const long double sinceStart = (static_cast<long double>(boot.tv_sec) + boot.tv_nsec / 1e9L) -
                                   static_cast<long double>(ticks) / hertz;
    const long double start = static_cast<long double>(now.tv_sec) + now.tv_nsec / 1e9L - sinceStart;
    struct timespec result = {};
    result.tv_sec = static_cast<time_t>(start);
    result.tv_nsec = static_cast<long>((start - static_cast<long double>(result.tv_sec)) * 1e9L);
    return result;
}

MVNamedEvent::MVNamedEvent(std::string name) : m_name(std::move(name)) {}

MVNamedEvent::~MVNamedEvent()
{
    Close();
}

// Opens the semaphore and keeps it only when the file behind the name is this user's both before
// and after the open (so a file replaced in between is not taken).
bool MVNamedEvent::OpenChecked(int flags)
{
    const std::string path = SemaphoreFilePath(m_name);
    struct stat before = {};
    // A missing file is no error yet: with O_CREAT it is about to be made, and without it sem_open
    // fails by itself.
    const bool existed = lstat(path.c_str(), &before) == 0;
    if (existed && !OwnedFile(path, &before))
    {
        errno = EACCES;
        return false;
    }
    // Mode and starting count are passed only when creating. The count of 0 means a new event
    // starts unsignalled.
    sem_t* semaphore =
        (flags & O_CREAT) != 0 ? sem_open(m_name.c_str(), flags, 0600, 0) : sem_open(m_name.c_str(), flags);
    if (semaphore == SEM_FAILED)
        return false;
    struct stat after = {};
    if (!OwnedFile(path, &after) ||
        (existed && (after.st_ino != before.st_ino || after.st_dev != before.st_dev)))
    {
        sem_close(semaphore);
        // Set after sem_close, which could change errno. Create relies on the value: anything but
        // EEXIST ends its attempt.
        errno = EACCES;
        return false;
    }
    m_semaphore = semaphore;
    // IsLinked later compares these two with the file then found behind the name.
    m_device = after.st_dev;
    m_inode = after.st_ino;
    return true;
}

bool MVNamedEvent::Open()
{
    if (m_semaphore != nullptr)
        return true;
    return OpenChecked(0);
}

// Opens the event only if its name was linked at or after notBefore. An older one of this user is
// a leftover: its name is removed and the call fails, so a later Create can make a fresh one.
bool MVNamedEvent::OpenMadeSince(const struct timespec& notBefore)
{
    if (m_semaphore != nullptr)
        return true;
    // A name's change time is when it was linked; a post does not change it.
    struct stat info = {};
    const std::string path = SemaphoreFilePath(m_name);
    if (!OwnedFile(path, &info))
        return false;
    if (info.st_ctim.tv_sec < notBefore.tv_sec ||
        (info.st_ctim.tv_sec == notBefore.tv_sec && info.st_ctim.tv_nsec < notBefore.tv_nsec))
    {
        sem_unlink(m_name.c_str());
        return false;
    }
    if (!OpenChecked(0))
        return false;
    // The age was read before the open, so the opened file must be the same one; otherwise its age
    // is unknown and it is dropped.
    if (m_device != info.st_dev || m_inode != info.st_ino)
    {
        Close();
        return false;
    }
    return true;
}

// O_EXCL tells making from finding. Only the object that made the semaphore sets m_created and so
// removes the name in Close; one that finds it in place just opens it.
bool MVNamedEvent::Create()
{
    if (m_semaphore != nullptr)
        return true;
    if (OpenChecked(O_CREAT | O_EXCL))
    {
        m_created = true;
        return true;
    }
    return errno == EEXIST && OpenChecked(0);
}

bool MVNamedEvent::Post()
{
    return m_semaphore != nullptr && sem_post(m_semaphore) == 0;
}

bool MVNamedEvent::TryWait()
{
    if (m_semaphore == nullptr)
        return false;
    while (sem_trywait(m_semaphore) != 0)
    {
        // An interrupted call is tried again; any other error, including a count of zero, means
        // there is nothing to take.
        if (errno != EINTR)
            return false;
    }
    return true;
}

void MVNamedEvent::Close()
{
    if (m_semaphore == nullptr)
        return;
    // Asked before the handle is cleared, since IsLinked is false without one. The name is removed
    // only while it still leads to the semaphore made here, so a successor under the same name
    // stays.
    const bool linked = IsLinked();
    sem_close(m_semaphore);
    m_semaphore = nullptr;
    if (m_created && linked)
        sem_unlink(m_name.c_str());
    m_created = false;
}

// Leaves the count alone when a post is already waiting, so repeated calls do not pile up signals.
bool MVNamedEvent::PostOnce()
{
    if (m_semaphore == nullptr)
        return false;
    int value = 0;
    if (sem_getvalue(m_semaphore, &value) == 0 && value > 0)
        return true;
    return sem_post(m_semaphore) == 0;
}

// Takes posts until the count is zero: a count of 3 needs three successful waits and a fourth that
// fails. False means the event is not open.
bool MVNamedEvent::Drain()
{
    if (m_semaphore == nullptr)
        return false;
    while (TryWait())
    {
    }
    return true;
}

bool MVNamedEvent::IsLinked() const
{
    struct stat info = {};
    return m_semaphore != nullptr && OwnedFile(SemaphoreFilePath(m_name), &info) && info.st_dev == m_device &&
           info.st_ino == m_inode;
}

// Makes the name lead to an open semaphore again after it was removed or replaced. The old handle
// is closed directly because the name no longer belongs to it, and m_created is reset so that
// Create alone decides who removes the new name.
bool MVNamedEvent::Relink()
{
    if (IsLinked())
        return true;
    if (m_semaphore != nullptr)
    {
        sem_close(m_semaphore);
        m_semaphore = nullptr;
    }
    m_created = false;
    return Create();
}
