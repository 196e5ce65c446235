// An exclusive lock on a file, held while the object lives: test programs that run side by side
// against the same servers take it around what they must not do at the same time.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace MvTest
{

class CFileLock
{
public:
    explicit CFileLock(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~CFileLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace MvTest
