// Field encodings of the converter host's messages.
#include "ConverterHostProtocol.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace HostProtocol
{

// Encodes and decodes message fields, and clears away shared memory left by dead processes. Writer
// appends to a byte vector and Reader takes the fields back; nothing in the bytes marks a field's
// type, so both sides must use the same order. Once a read fails, m_ok stays false and later reads
// fail too, so a chain of reads can be checked at its end.
const char kSectionBaseName[] = "MigravaSharedMemory";
const char kDriverRecord[] = "MigravaEvent";
const char kHostRecord[] = "SqlConverterEvent";
const char kHostProgram[] = "MigravaHost";

// Removes a section if its name is the base, a process number and an underscore, it belongs to
// this user and that process is gone. Returns the number removed, or 0 if the folder cannot be
// opened.
int RemoveDeadSections()
{
    DIR* folder = opendir("/dev/shm");
    if (folder == nullptr)
        return 0;
    const size_t baseLength = std::strlen(kSectionBaseName);
    int removed = 0;
    while (const dirent* entry = readdir(folder))
    {
        const char* name = entry->d_name;
        if (std::strncmp(name, kSectionBaseName, baseLength) != 0)
            continue;
        const char* digits = name + baseLength;
        char* end = nullptr;
        errno = 0;
        const long pid = std::strtol(digits, &end, 10);
        // Skips names without digits or without the underscore right after them. Numbers of 0 or
        // below must not reach kill, where they address groups of processes, and the cast catches
        // numbers too large for pid_t.
        if (end == digits || *end != '_' || errno != 0 || pid <= 0 || pid != static_cast<pid_t>(pid))
            continue;
        struct stat st;
        // A link is judged as a link, not by its target, and so fails the regular file test.
        if (fstatat(dirfd(folder), name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid())
            continue;
        // Signal 0 sends nothing and just tests whether the process exists. A refusal for lack of
        // rights still means it is alive, so ESRCH alone counts as dead.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (shm_unlink((std::string("/") + name).c_str()) == 0)
            ++removed;
    }
    closedir(folder);
    return removed;
}

namespace
{

// Writes the lowest byte first on any machine: the 16-bit value 0x1234 becomes 34 12. The unsigned
// type keeps the shifts well defined for negative values.
template <class T> void PutLittle(std::vector<unsigned char>& bytes, T value)
{
    using U = std::make_unsigned_t<T>;
    U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes.push_back(static_cast<unsigned char>((bits >> (8 * i)) & 0xFF));
}

void PutDescriptor(Writer& writer, const DbmsDescriptor& d)
{
    writer.Int32(d.DbmsType);
    writer.Int32(d.SubType);
    writer.Int32(d.MajorVersion);
    writer.Int32(d.MinorVersion);
    writer.Int32(d.Spare1);
    writer.Int32(d.Spare2);
}

bool GetDescriptor(Reader& reader, DbmsDescriptor& d)
{
    return reader.Int32(d.DbmsType) && reader.Int32(d.SubType) && reader.Int32(d.MajorVersion) &&
           reader.Int32(d.MinorVersion) && reader.Int32(d.Spare1) && reader.Int32(d.Spare2);
}

} // namespace

void Writer::Byte(uint8_t value)
{
    m_bytes.push_back(value);
}

void Writer::Int16(int16_t value)
{
    PutLittle(m_bytes, value);
}

void Writer::Int32(int32_t value)
{
    PutLittle(m_bytes, value);
}

void Writer::Double(double value)
{
    int64_t bits = 0;
    // Copies the bit pattern; a cast would convert the number and lose its fraction.
    std::memcpy(&bits, &value, sizeof bits);
    PutLittle(m_bytes, bits);
}

void Writer::String(const std::string& text)
{
    // The length counts bytes and no terminator follows: "ab" takes 4 + 2 bytes.
    Int32(static_cast<int32_t>(text.size()));
    Raw(text.data(), text.size());
}

void Writer::Version(const DB_VERSION_INFO& version)
{
    PutDescriptor(*this, version.primary);
    PutDescriptor(*this, version.secondary);
}

void Writer::Map(const DetailMap& entries)
{
    Int32(static_cast<int32_t>(entries.size()));
    for (const auto& entry : entries)
    {
        String(entry.first);
        Int32(entry.second);
    }
}

void Writer::Raw(const void* data, size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
}

// Copies everything or nothing; on failure the position stays where it was.
bool Reader::Raw(void* data, size_t length)
{
    if (!m_ok || length > Left())
    {
        m_ok = false;
        return false;
    }
    if (length > 0)
        std::memcpy(data, m_data + m_position, length);
    m_position += length;
    return true;
}

bool Reader::Byte(uint8_t& value)
{
    return Raw(&value, 1);
}

bool Reader::Int16(int16_t& value)
{
    unsigned char b[2];
    if (!Raw(b, sizeof b))
        return false;
    value = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    return true;
}

bool Reader::Int32(int32_t& value)
{
    unsigned char b[4];
    if (!Raw(b, sizeof b))
        return false;
    const uint32_t bits = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                          (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    value = static_cast<int32_t>(bits);
    return true;
}

bool Reader::Double(double& value)
{
    unsigned char b[8];
    if (!Raw(b, sizeof b))
        return false;
    uint64_t bits = 0;
    // Starts with the last byte, the highest one, to undo the order PutLittle wrote.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[i];
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool Reader::String(std::string& text)
{
    text.clear();
    int32_t length = 0;
    if (!Int32(length))
        return false;
    // Checked before the text is built: a length of 10 with 4 bytes left fails and leaves the text
    // empty.
    if (length < 0 || static_cast<size_t>(length) > Left())
    {
        m_ok = false;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_data + m_position), static_cast<size_t>(length));
    m_position += static_cast<size_t>(length);
    return true;
}

bool Reader::Version(DB_VERSION_INFO& version)
{
    // Read into a local first, so the caller's version is unchanged if a field is missing.
    DB_VERSION_INFO read;
    if (!GetDescriptor(*this, read.primary) || !GetDescriptor(*this, read.secondary))
        return false;
    version = read;
    return true;
}

bool Reader::Map(DetailMap& entries)
{
    entries.clear();
    int32_t count = 0;
    if (!Int32(count))
        return false;
    // Each entry takes at least eight bytes: a count beyond that is a lie.
    if (count < 0 || static_cast<size_t>(count) > Left() / 8)
    {
        // An empty key takes 4 bytes for its length and the value 4 more, so 20 bytes left allow a
        // count of 2 at most.
        m_ok = false;
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        std::string key;
        int32_t value = 0;
        if (!String(key) || !Int32(value))
        {
            entries.clear();
            return false;
        }
        entries.emplace_back(std::move(key), value);
    }
    return true;
}

DB_VERSION_INFO UndefinedVersion()
{
    return DB_VERSION_INFO();
}

std::string RecordText(const char (&text)[128])
{
    // A field filled to all 128 characters has no terminator, so the search stops at its size.
    return std::string(text, strnlen(text, sizeof text));
}

} // namespace HostProtocol
