// File and memory sinks of the data exporter.
#include "DataOutputer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "ExportHelpers.h"

// Gives the exporter one interface over two kinds of output: a file behind a write buffer, and a
// string held in memory. The caller owns the sink the factory returns; CreateOutputer has to
// succeed before Write accepts data, and Destroy ends the session. In the file sink, small writes
// gather in m_pending and reach the descriptor through Flush and WriteOut, so reading back from
// the file or truncating it flushes first. m_position follows the writes, and -1 means that the
// size has to be measured again. File failures leave their errno in m_lastError for the caller to
// report.
DataOutputer* DataOutputer::Factory(int type)
{
    switch (type)
    {
    case TypeFile:
        return new DataOutputerFile();
    case TypeMemory:
        return new DataOutputerMemory();
    default:
        throw "Unknown data outputer type";
    }
}

// ---- file sink ----

namespace
{
// The write block of the file sink; a larger write goes out on its own.
constexpr size_t kBlock = 64 * 1024;
} // namespace

DataOutputerFile::~DataOutputerFile()
{
    if (m_file >= 0)
    {
        // Bytes still in m_pending would be lost with the object. The result is dropped here, so
        // call Destroy first when a failed last write must be noticed.
        Flush();
        close(m_file);
    }
}

int DataOutputerFile::GetHandle()
{
    if (m_file >= 0)
        Flush();
    return m_file;
}

// write may take fewer bytes than asked, so the loop resumes at data + done: with 100 bytes and a
// first result of 60, the second call sends the remaining 40.
bool DataOutputerFile::WriteOut(const char* data, size_t length)
{
    size_t done = 0;
    while (done < length)
    {
        const ssize_t n = write(m_file, data + done, length - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // Part of the data may already be in the file, so the tracked offset no longer holds.
            m_position = -1;
            return Fail();
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool DataOutputerFile::Flush()
{
    if (m_pending.empty())
        return true;
    const bool ok = WriteOut(m_pending.data(), m_pending.size());
    // Cleared on failure too: part of the block may already be written, and a later Flush would
    // send those bytes twice.
    m_pending.clear();
    return ok;
}

bool DataOutputerFile::Fail()
{
    m_lastError = errno;
    return false;
}

bool DataOutputerFile::OutputerValidP()
{
    return m_file >= 0;
}

bool DataOutputerFile::CreateOutputer(const char* fileName, unsigned long desiredAccess,
                                      unsigned long shareMode, const void*, unsigned long creationDisposition,
                                      unsigned long, const void*)
{
    if (m_file >= 0)
        Destroy();
    m_pending.clear();
    if (!fileName)
    {
        errno = EINVAL;
        return Fail();
    }
    const bool read = (desiredAccess & MVOutput::kGenericRead) != 0;
    const bool write = (desiredAccess & MVOutput::kGenericWrite) != 0 || !read;
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    switch (creationDisposition)
    {
    case MVOutput::kCreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case MVOutput::kCreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case MVOutput::kOpenExisting:
        break;
    case MVOutput::kOpenAlways:
        flags |= O_CREAT;
        break;
    case MVOutput::kTruncateExisting:
        flags |= O_TRUNC;
        break;
    default:
        errno = EINVAL;
        return Fail();
    }
    // GetLastRow reads the tail back, so a write-only sink is opened for reading too when it can be.
    if ((flags & O_ACCMODE) == O_WRONLY)
    {
        const int fd = open(fileName, (flags & ~O_ACCMODE) | O_RDWR, 0666);
        // The retry with the write-only flags keeps a file usable that grants write permission but
        // not read permission.
        m_file = fd >= 0 ? fd : open(fileName, flags, 0666);
    }
    else
        m_file = open(fileName, flags, 0666);
    if (m_file < 0)
        return Fail();
    m_position = 0;
    if (shareMode == MVOutput::kShareNone && flock(m_file, LOCK_EX | LOCK_NB) != 0)
    {
        // Fail stores the lock error before close can change errno; it is put back below for
        // callers that read errno.
        Fail();
        close(m_file);
        m_file = -1;
        errno = m_lastError;
        return false;
    }
    return OutputerValidP();
}

bool DataOutputerFile::Write(const void* data, uint32_t length, uint32_t* written, void*)
{
    if (written)
        *written = 0;
    if (m_file < 0)
    {
        errno = EBADF;
        return Fail();
    }
    const char* p = static_cast<const char*>(data);
    // Flushing before a write that does not fit keeps the order. With 60000 bytes pending, 6000
    // more would pass 65536, so the 60000 go out and the 6000 start a new block.
    if (m_pending.size() + length > kBlock && !Flush())
        return false;
    // The buffer is empty here, since any pending byte plus a full block exceeds kBlock and was
    // flushed above; the direct write cannot overtake earlier data.
    if (length >= kBlock)
    {
        if (!WriteOut(p, length))
            return false;
    }
    else
    {
        if (m_pending.capacity() < kBlock)
            m_pending.reserve(kBlock);
        m_pending.append(p, length);
    }
    if (written)
        *written = length;
    if (m_position >= 0)
        m_position += length;
    return true;
}

bool DataOutputerFile::Destroy()
{
    if (m_file < 0)
        return false;
    const bool flushed = Flush();
    // close can replace errno, so the flush error is kept aside and wins over whatever close
    // reports.
    const int saved = errno;
    const int r = close(m_file);
    m_file = -1;
    m_position = -1;
    if (!flushed)
    {
        errno = saved;
        return false;
    }
    return r == 0 || Fail();
}

bool DataOutputerFile::MVGetFileSizeEx(int64_t* size)
{
    *size = 0;
    // The writers ask after every row: the position is kept from the writes since the last seek.
    if (m_file >= 0 && m_position >= 0)
    {
        *size = m_position;
        return true;
    }
    if (!Flush() || !::MVGetFileSizeEx(m_file, size))
        return Fail();
    m_position = *size;
    return true;
}

// Cuts the bytes from rowStart to currentSize off the end of the output and returns them,
// zero-terminated, in an array the caller must delete[]. currentSize has to be the present end,
// because the tail is counted back from there.
char* DataOutputerFile::GetLastRow(int64_t currentSize, int64_t rowStart, int64_t* length)
{
    *length = 0;
    const int64_t tail = currentSize - rowStart;
    if (m_file < 0 || tail < 0 || rowStart < 0)
    {
        errno = m_file < 0 ? EBADF : EINVAL;
        Fail();
        return nullptr;
    }
    if (tail == 0)
        return new char[1]();
    // A row still in the buffer leaves it without touching the file.
    if (static_cast<uint64_t>(tail) <= m_pending.size())
    {
        char* buffer = new char[tail + 1];
        const size_t at = m_pending.size() - static_cast<size_t>(tail);
        m_pending.copy(buffer, static_cast<size_t>(tail), at);
        m_pending.resize(at);
        buffer[tail] = 0;
        *length = tail;
        if (m_position >= 0)
            m_position -= tail;
        return buffer;
    }
    if (!Flush())
        return nullptr;
    m_position = -1;
    char* buffer = new char[tail + 1];
    int64_t position = 0;
    int64_t got = 0;
    bool ok = MVSetFilePointerEx(m_file, -tail, &position, MVOutput::kFileEnd);
    while (ok && got < tail)
    {
        const ssize_t n = read(m_file, buffer + got, static_cast<size_t>(tail - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = EIO; // the file is shorter than the caller's size
            ok = false;
            break;
        }
        got += n;
    }
    // The seek back is needed as well as the cut: reading left the offset at the old end, and a
    // write there would leave a gap of zeros.
    ok = ok && MVSetFilePointerEx(m_file, position, nullptr, MVOutput::kFileBegin) &&
         ftruncate(m_file, position) == 0;
    if (!ok)
    {
        Fail();
        delete[] buffer;
        return nullptr;
    }
    buffer[tail] = 0;
    *length = tail;
    return buffer;
}

std::string DataOutputerFile::get_data()
{
    return std::string();
}

bool DataOutputerFile::SetEndOfFile(int64_t position, int moveMethod)
{
    int64_t at = 0;
    if (m_file < 0)
    {
        errno = EBADF;
        return Fail();
    }
    if (!Flush())
        return false;
    m_position = -1;
    if (!MVSetFilePointerEx(m_file, position, &at, moveMethod) || ftruncate(m_file, at) != 0)
        return Fail();
    return true;
}

// ---- memory sink ----

bool DataOutputerMemory::OutputerValidP()
{
    return m_open;
}

bool DataOutputerMemory::CreateOutputer(const char*, unsigned long, unsigned long, const void*, unsigned long,
                                        unsigned long, const void*)
{
    m_open = true;
    return true;
}

bool DataOutputerMemory::Write(const void* data, uint32_t length, uint32_t* written, void*)
{
    if (written)
        *written = 0;
    if (!m_open)
        return false;
    m_data.append(static_cast<const char*>(data), length);
    if (written)
        *written = length;
    return true;
}

bool DataOutputerMemory::Destroy()
{
    // Stops further writes but keeps m_data, so get_data still returns the output afterwards.
    m_open = false;
    return true;
}

bool DataOutputerMemory::MVGetFileSizeEx(int64_t* size)
{
    *size = static_cast<int64_t>(m_data.size());
    return true;
}

char* DataOutputerMemory::GetLastRow(int64_t currentSize, int64_t rowStart, int64_t* length)
{
    *length = 0;
    const int64_t size = static_cast<int64_t>(m_data.size());
    if (rowStart < 0 || currentSize < rowStart || currentSize > size)
        return nullptr;
    const int64_t tail = currentSize - rowStart;
    char* buffer = new char[tail + 1];
    m_data.copy(buffer, static_cast<size_t>(tail), static_cast<size_t>(rowStart));
    buffer[tail] = 0;
    // The next Write continues at rowStart: 100 bytes with rowStart 80 and currentSize 100 return
    // 20 and leave 80.
    m_data.resize(static_cast<size_t>(rowStart));
    *length = tail;
    return buffer;
}

std::string DataOutputerMemory::get_data()
{
    return m_data;
}

bool DataOutputerMemory::SetEndOfFile(int64_t, int)
{
    return true;
}
