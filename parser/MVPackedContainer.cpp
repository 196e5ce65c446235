// Reading and writing of packed containers: header parsing, the position-dependent scrambling
// and zlib (de)compression with every failure reported.
#include "MVPackedContainer.h"

#include <cctype>
#include <cstdint>
#include <zlib.h>

namespace MVPacked
{
namespace
{

// The two position-dependent values of the scrambling: an exclusive-or mask and an offset.
inline unsigned char XorAt(size_t i)
{
    // The position is cut to 32 bits. Position 0 gives 0x5B and position 1 gives 0xF8; from 256 on
    // the shifted term joins in, so 256 gives 0x5A.
    const uint32_t x = static_cast<uint32_t>(i);
    return static_cast<unsigned char>((x * 0x9Du + 0x5Bu) ^ (x >> 8) ^ (x >> 17));
}

inline unsigned char OffsetAt(size_t i)
{
    const uint32_t x = static_cast<uint32_t>(i);
    return static_cast<unsigned char>(x * 7u + 0x33u + (x >> 8) * 13u);
}

void SetError(std::string* error, const char* text)
{
    if (error)
        *error = text;
}

} // namespace

// Accepts "<size>.<flag>.<payload>" and writes the three outputs only on success. For "12.Z.data"
// the size is 12, the flag is 'Z' and the payload starts at index 5.
bool ParsePackedHeader(const std::string& container, size_t& declaredSize, char& flag, size_t& payloadOffset)
{
    const size_t first = container.find('.');
    if (first == std::string::npos)
        return false;
    size_t pos = 0;
    while (pos < first && std::isspace(static_cast<unsigned char>(container[pos])))
        ++pos;
    if (pos == first)
        return false;
    size_t value = 0;
    for (; pos < first; ++pos)
    {
        const char c = container[pos];
        if (c < '0' || c > '9')
            return false;
        // Stops a size before it can wrap: while value is at most (max - 9) / 10, multiplying by
        // ten and adding any digit still fits.
        if (value > (static_cast<size_t>(-1) - 9) / 10)
            return false;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    size_t f = first + 1;
    while (f < container.size() && std::isspace(static_cast<unsigned char>(container[f])))
        ++f;
    if (f >= container.size())
        return false;
    const size_t second = container.find('.', first + 1);
    if (second == std::string::npos)
        return false;
    declaredSize = value;
    flag = container[f];
    payloadOffset = second + 1;
    return true;
}

size_t UnscramblePayload(unsigned char* bytes, size_t count)
{
    // Undoes ScramblePayload in reverse order, mask first and then offset: 0xF0 at position 0
    // becomes 0xAB and then 0x78. Positions count from the payload's first byte, so a payload
    // cannot be processed in separately started pieces.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>((bytes[i] ^ XorAt(i)) - OffsetAt(i));
    return count;
}

size_t ScramblePayload(unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(static_cast<unsigned char>(bytes[i] + OffsetAt(i)) ^ XorAt(i));
    return count;
}

long UnpackResource(const std::string& container, std::string& content, std::string* error)
{
    content.clear();
    size_t declared = 0;
    size_t offset = 0;
    char flag = 0;
    if (!ParsePackedHeader(container, declared, flag, offset))
    {
        SetError(error, "bad packed header");
        return -1;
    }
    // Checked before the output buffer is allocated, because the header alone decides how large
    // that buffer gets.
    if (declared > kMaxDeclaredSize)
    {
        SetError(error, "declared size over the limit");
        return -1;
    }
    std::string payload = container.substr(offset);
    // An empty resource may carry no zlib stream at all; once payload bytes are present, even a
    // declared size of zero goes through zlib.
    if (declared == 0 && payload.empty())
        return 0;
    UnscramblePayload(reinterpret_cast<unsigned char*>(payload.data()), payload.size());

    std::string out(declared, '\0');
    unsigned char dummy = 0;
    // Goes in as the buffer's capacity and comes back as the number of bytes written.
    uLongf length = static_cast<uLongf>(declared);
    const int rc =
        uncompress(declared ? reinterpret_cast<Bytef*>(out.data()) : &dummy, &length,
                   reinterpret_cast<const Bytef*>(payload.data()), static_cast<uLong>(payload.size()));
    if (rc != Z_OK)
    {
        SetError(error, rc == Z_BUF_ERROR ? "content larger than its declared size" : "decompression failed");
        return -1;
    }
    // Content shorter than declared is accepted, so the declared size acts as an upper limit and
    // the returned length is the real one.
    out.resize(length);
    content.swap(out);
    return static_cast<long>(content.size());
}

std::string PackResource(const std::string& content, char flag)
{
    uLongf bound = compressBound(static_cast<uLong>(content.size()));
    std::string payload(bound, '\0');
    if (compress2(reinterpret_cast<Bytef*>(payload.data()), &bound,
                  reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return std::string();
    // The buffer was sized for the worst case; without this cut its unused tail would be scrambled
    // and stored too.
    payload.resize(bound);
    ScramblePayload(reinterpret_cast<unsigned char*>(payload.data()), payload.size());
    return std::to_string(content.size()) + "." + flag + "." + payload;
}

} // namespace MVPacked
