// Option bag, file object and small file-system and time helpers of the extension functions.
#include "MVOptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <sys/time.h>

#include "MVEException.h"

namespace Mve
{

// Builds the bytes in a local string and touches the map only once kind and name are accepted, so
// a rejected call (-3) leaves the options unchanged. A null value stores zero or empty text.
// Setting a name again replaces both its kind and its bytes.
int MVOptions::SetOptionValue(int kind, const char* name, const void* value)
{
    if (kind < 0 || kind > 3 || name == nullptr)
        return -3;
    std::string bytes;
    switch (kind)
    {
    case MVOPTION_FLAG:
        bytes.assign(1, value != nullptr ? *static_cast<const char*>(value) : 0);
        break;
    case MVOPTION_INT:
    {
        int32_t number = value != nullptr ? *static_cast<const int32_t*>(value) : 0;
        bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
        break;
    }
    case MVOPTION_CSTRING:
        bytes = value != nullptr ? static_cast<const char*>(value) : "";
        // The terminator is stored too, because GetOptionValue reads the buffer back as a C
        // string: "ab" takes 3 bytes.
        bytes.push_back('\0');
        break;
    case MVOPTION_STRING:
        bytes = value != nullptr ? *static_cast<const std::string*>(value) : std::string();
        bytes.push_back('\0');
        break;
    }
    Value& stored = m_options[name];
    stored.kind = kind;
    stored.bytes = std::make_unique<MVBuffer>();
    stored.bytes->Resize(static_cast<unsigned>(bytes.size()));
    std::memcpy(stored.bytes->data, bytes.data(), bytes.size());
    return 0;
}

// Same store as SetOptionValue, but a negative result is raised as an exception, with a null name
// shown as empty text.
int MVOptions::SetOption(int kind, const char* name, const void* value)
{
    const int result = SetOptionValue(kind, name, value);
    if (result < 0)
        ThrowMVException(-972, "MVEOptions", __LINE__, "cannot set option: %s", name != nullptr ? name : "");
    return result;
}

// Returns -2 for an unknown or null name and -3 for a kind that does not match. What out must
// point to follows from kind: a std::string for both text kinds, one byte for a flag, an int32_t
// for an int.
int MVOptions::GetOptionValue(int kind, const char* name, void* out)
{
    if (name == nullptr)
        return -2;
    const auto found = m_options.find(name);
    if (found == m_options.end())
        return -2;
    const Value& stored = found->second;
    // The two text kinds may be read as each other, since both are stored as terminated bytes. A
    // flag (1 byte) and an int (4 bytes) must match exactly, or the memcpy below would copy the
    // wrong size.
    const bool text = kind == MVOPTION_CSTRING || kind == MVOPTION_STRING;
    const bool storedText = stored.kind == MVOPTION_CSTRING || stored.kind == MVOPTION_STRING;
    if (text != storedText || (!text && kind != stored.kind))
        return -3;
    // A null out makes the call a test for presence and matching kind.
    if (out == nullptr)
        return 0;
    if (text)
        *static_cast<std::string*>(out) = reinterpret_cast<const char*>(stored.bytes->data);
    else
        std::memcpy(out, stored.bytes->data, static_cast<size_t>(stored.bytes->size));
    return 0;
}

bool MVOptions::IsEmpty()
{
    return m_options.empty();
}

bool MVOptions::HasOption(const char* name)
{
    return name != nullptr && m_options.count(name) != 0;
}

MVFile::~MVFile()
{
    Close();
}

// An option that is absent or stored under another kind reads as false.
bool MVFile::Flag(const char* name)
{
    char flag = 0;
    return GetOptionValue(MVOPTION_FLAG, name, &flag) == 0 && flag != 0;
}

void MVFile::Open(const std::string& path)
{
    // A file still open is closed first, and unlinked if it was marked for deletion, even when the
    // open that follows fails.
    Close();
    // The option is read at this moment, so ReadOnly must be set before the call.
    const int fd = ::open(path.c_str(), (Flag("ReadOnly") ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        ThrowMVException(-999, "MVEFile", __LINE__, "cannot open file: %s", path.c_str());
    m_fd = fd;
    m_path = path;
    m_deleteOnClose = false;
}

void MVFile::Create(const std::string& path)
{
    Close();
    // An existing file is emptied; mode 0600 applies only when the file is new.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        ThrowMVException(-998, "MVEFile", __LINE__, "cannot create file: %s", path.c_str());
    m_fd = fd;
    m_path = path;
    // Captured now, so a later change of the option does not affect this file.
    m_deleteOnClose = Flag("DeleteOnClose");
}

void MVFile::Close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    if (m_deleteOnClose)
        ::unlink(m_path.c_str());
    // Reset only after the unlink, which needs the path. The -1 makes a second Close, such as the
    // destructor's, return at once.
    m_fd = -1;
    m_path.clear();
    m_deleteOnClose = false;
}

// Makes one read call, so the result can be below count; 0 means end of file.
uint64_t MVFile::Read(void* buffer, uint64_t count)
{
    const ssize_t n = ::read(m_fd, buffer, count);
    if (n < 0)
        ThrowMVException(-997, "MVEFile", __LINE__, "cannot read from file: %s", m_path.c_str());
    return static_cast<uint64_t>(n);
}

// Makes one write call; the result can be below count, and the caller has to write the rest.
uint64_t MVFile::Write(const void* buffer, uint64_t count)
{
    const ssize_t n = ::write(m_fd, buffer, count);
    if (n < 0)
        ThrowMVException(-996, "MVEFile", __LINE__, "cannot write to file: %s", m_path.c_str());
    return static_cast<uint64_t>(n);
}

void MVFile::Flush()
{
    if (::fsync(m_fd) != 0)
        ThrowMVException(-996, "MVEFile", __LINE__, "cannot write to file: %s", m_path.c_str());
}

// Leaves the position at the new end as well; bytes gained by growing read as zero.
void MVFile::SetSize(uint64_t size)
{
    if (::lseek(m_fd, static_cast<off_t>(size), SEEK_SET) < 0 ||
        ::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
        ThrowMVException(-995, "MVEFile", __LINE__, "cannot access file: %s", m_path.c_str());
}

uint64_t MVFile::GetSize()
{
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        ThrowMVException(-995, "MVEFile", __LINE__, "cannot access file: %s", m_path.c_str());
    return static_cast<uint64_t>(st.st_size);
}

uint64_t MVFile::Tell()
{
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0)
        ThrowMVException(-995, "MVEFile", __LINE__, "cannot access file: %s", m_path.c_str());
    return static_cast<uint64_t>(at);
}

void MVFile::Seek(int64_t position)
{
    // -1 stands for the end of the file.
    if (position == -1)
    {
        SeekToEnd();
        return;
    }
    if (::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0)
        ThrowMVException(-995, "MVEFile", __LINE__, "cannot access file: %s", m_path.c_str());
}

void MVFile::Rewind()
{
    Seek(0);
}

void MVFile::SeekToEnd()
{
    if (::lseek(m_fd, 0, SEEK_END) < 0)
        ThrowMVException(-995, "MVEFile", __LINE__, "cannot access file: %s", m_path.c_str());
}

} // namespace Mve

bool FileExists(const char* path)
{
    struct stat st
    {
    };
    return path != nullptr && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Creates one level only; false also when the directory already exists.
bool MakeDirectory(const char* path)
{
    return path != nullptr && ::mkdir(path, 0755) == 0;
}

void CTimeStamp::SetNow()
{
    struct timeval now
    {
    };
    gettimeofday(&now, nullptr);
    seconds = now.tv_sec;
    milliseconds = static_cast<uint16_t>(now.tv_usec / 1000);
}

// Positive when the other time is later: from 10 s 900 ms to 12 s 100 ms gives 2 + (100 - 900) /
// 1000 = 1.2.
double CTimeStamp::SecondsTo(int64_t otherSeconds, uint16_t otherMilliseconds) const
{
    return static_cast<double>(otherSeconds - seconds) +
           (static_cast<double>(otherMilliseconds) - static_cast<double>(milliseconds)) / 1000.0;
}

// The result lives in a per-thread buffer that the next call on the same thread overwrites.
const char* GetShortDateString()
{
    static thread_local char text[16];
    const time_t now = std::time(nullptr);
    char buffer[32];
    struct tm local
    {
    };
    localtime_r(&now, &local);
    asctime_r(&local, buffer); // "Www Mmm dd hh:mm:ss yyyy\n"
    // Year, month and day are cut by fixed offsets: "Tue Mar  5 14:07:09 2024" gives "24 Mar  5".
    std::snprintf(text, sizeof text, "%.2s %.3s %.2s", buffer + 22, buffer + 4, buffer + 8);
    return text;
}
