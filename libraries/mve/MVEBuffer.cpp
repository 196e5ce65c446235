// Growable byte buffer, buffered byte streams and printf-style formatting of the system library.
#include "MVEBuffer.h"

#include "MVDBModule.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Mve
{

// Holds bytes in a malloc block, moves a read stream and a write stream over such a block, and
// formats text through a temporary one. Growth is decided in Resize, which then calls Allocate or
// Reallocate; the write stream resizes before it copies. The streams reach the buffer through a
// pointer, so they see changes made elsewhere, and the buffer has to stay alive while they are
// used. Sizes that do not fit an int are refused by throwing.
static const char* const kBufferSource = "MVEBuffer";

// The exception is thrown as a pointer to a heap object, so a handler must catch MVException* and
// takes over the object.
void ThrowMVException(int code, const char* file, int line, const char* format, ...)
{
    MV_PROFILE_SCOPE("Mve::ThrowMVException");
    std::string text;
    va_list args;
    va_start(args, format);
    FormatStringV(text, format, args);
    va_end(args);
    throw new MVException(code, std::move(text), file, line);
}

// A negative n becomes an unsigned value above INT_MAX (-1 turns into 4294967295), which Resize
// refuses.
MVBuffer::MVBuffer(int n)
{
    MV_PROFILE_SCOPE("MVBuffer::MVBuffer");
    Resize(static_cast<unsigned int>(n));
}

MVBuffer::~MVBuffer()
{
    MV_PROFILE_SCOPE("MVBuffer::~MVBuffer");
    std::free(data);
}

// Does not carry the old contents over and leaves size alone. The new block is obtained before the
// old one is freed, so a failed malloc leaves the buffer as it was.
void MVBuffer::Allocate(int n)
{
    MV_PROFILE_SCOPE("MVBuffer::Allocate");
    if (n == capacity)
        return;
    if (n < 0)
        ThrowMVException(-993, kBufferSource, 76, "Not enough memory, try to alloc: %d", n);
    unsigned char* block = nullptr;
    if (n > 0)
    {
        block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(n)));
        if (!block)
            ThrowMVException(-993, kBufferSource, 76, "Not enough memory, try to alloc: %d", n);
    }
    std::free(data);
    data = block;
    capacity = n;
}

// Keeps the contents up to the smaller of the two capacities. size is not adjusted, so after
// shrinking it can exceed capacity; End allows for that.
void MVBuffer::Reallocate(int n)
{
    MV_PROFILE_SCOPE("MVBuffer::Reallocate");
    if (n == capacity)
        return;
    if (n < 0)
        ThrowMVException(-993, kBufferSource, 94, "Not enough memory, try to alloc: %d", n);
    if (n == 0)
    {
        Free();
        return;
    }
    // On failure realloc leaves the old block valid, so data must not be overwritten before the
    // check.
    auto* block = static_cast<unsigned char*>(std::realloc(data, static_cast<size_t>(n)));
    if (!block)
        ThrowMVException(-993, kBufferSource, 94, "Not enough memory, try to alloc: %d", n);
    data = block;
    capacity = n;
}

void MVBuffer::Free()
{
    MV_PROFILE_SCOPE("MVBuffer::Free");
    if (!data)
        return;
    std::free(data);
    data = nullptr;
    capacity = 0;
}

// A smaller n lowers size and keeps the block. Growth at least doubles the capacity up to INT_MAX,
// so small appends seldom copy: from 100, a request for 101 gives 200 and one for 500 gives 500.
// Bytes gained are not cleared.
void MVBuffer::Resize(unsigned int n)
{
    // The fields are ints: a size beyond INT_MAX cannot be held and is refused, not truncated.
    if (n > static_cast<unsigned int>(INT_MAX))
        ThrowMVException(-993, kBufferSource, 76, "Not enough memory, try to alloc: %u", n);
    if (n > static_cast<unsigned int>(capacity))
    {
        const long long doubled = 2LL * capacity;
        const int wanted = static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(n, doubled)));
        if (capacity != 0)
            Reallocate(wanted);
        else
            Allocate(wanted);
    }
    size = static_cast<int>(n);
}

uint64_t MVBufferedInput::End() const
{
    // A freed buffer keeps its size but holds no bytes: there is nothing to read.
    if (m_buffer->data == nullptr || m_buffer->size <= 0)
        return 0;
    return static_cast<uint64_t>(std::min(m_buffer->size, m_buffer->capacity));
}

// Copies what is left when less than length remains, and returns that count.
uint64_t MVBufferedInput::Read(void* destination, uint64_t length)
{
    MV_PROFILE_SCOPE("MVBufferedInput::Read");
    const uint64_t end = End();
    if (m_position >= end)
        return 0;
    const uint64_t n = std::min(length, end - m_position);
    if (n > 0)
        std::memcpy(destination, m_buffer->data + m_position, n);
    m_position += n;
    return n;
}

bool MVBufferedInput::IsEnd()
{
    return m_position >= End();
}

bool MVBufferedInput::Skip(uint64_t count)
{
    MV_PROFILE_SCOPE("MVBufferedInput::Skip");
    const uint64_t end = End();
    // Comparing before adding keeps a huge count from wrapping. With 10 bytes and position 4, a
    // count of 7 fails the test 4 <= 3 and lands on 10.
    m_position = (count <= end && m_position <= end - count) ? m_position + count : end;
    return true;
}

bool MVBufferedInput::Seek(uint64_t position)
{
    MV_PROFILE_SCOPE("MVBufferedInput::Seek");
    m_position = std::min(position, End());
    return true;
}

bool MVBufferedInput::Rewind()
{
    MV_PROFILE_SCOPE("MVBufferedInput::Rewind");
    m_position = 0;
    return true;
}

bool MVBufferedInput::SeekToEnd()
{
    MV_PROFILE_SCOPE("MVBufferedInput::SeekToEnd");
    m_position = End();
    return true;
}

// Checks before narrowing: 4294967301 cast straight to 32 bits would become 5.
static unsigned int CheckedLength(uint64_t n)
{
    if (n > static_cast<uint64_t>(INT_MAX))
        ThrowMVException(-993, kBufferSource, 76, "Not enough memory, try to alloc: %llu",
                         static_cast<unsigned long long>(n));
    return static_cast<unsigned int>(n);
}

// The data ends where the write ends: after Rewind on 10 bytes, writing 4 leaves size at 4. source
// must not point into the same buffer, because Resize can move the block.
void MVBufferedOutput::Write(const void* source, uint64_t length)
{
    MV_PROFILE_SCOPE("MVBufferedOutput::Write");
    const uint64_t end = m_position + length;
    if (end < m_position)
        ThrowMVException(-993, kBufferSource, 76, "Not enough memory, try to alloc: %llu",
                         static_cast<unsigned long long>(length));
    m_buffer->Resize(CheckedLength(end));
    if (length > 0)
        std::memcpy(m_buffer->data + m_position, source, length);
    m_position = end;
}

// Unlike the reader's Seek, this sets the buffer's size to position, cutting the data or extending
// it with bytes that are not cleared.
bool MVBufferedOutput::Seek(uint64_t position)
{
    MV_PROFILE_SCOPE("MVBufferedOutput::Seek");
    m_buffer->Resize(CheckedLength(position));
    m_position = position;
    return true;
}

bool MVBufferedOutput::Rewind()
{
    MV_PROFILE_SCOPE("MVBufferedOutput::Rewind");
    m_position = 0;
    return true;
}

bool MVBufferedOutput::SeekToEnd()
{
    MV_PROFILE_SCOPE("MVBufferedOutput::SeekToEnd");
    m_position = m_buffer->size > 0 ? static_cast<uint64_t>(m_buffer->size) : 0;
    return true;
}

// No argument may point into out, which is cleared before the arguments are read. The caller still
// has to call va_end on args.
void FormatStringV(std::string& out, const char* format, va_list args)
{
    MV_PROFILE_SCOPE("Mve::FormatStringV");
    out.clear();
    if (!format || !*format)
        return;
    MVBuffer buffer(static_cast<int>(std::min<size_t>(INT_MAX / 2, std::strlen(format)) * 2));
    va_list copy;
    // vsnprintf uses up the list it is given, so each pass needs a fresh copy.
    va_copy(copy, args);
    int length =
        std::vsnprintf(reinterpret_cast<char*>(buffer.data), static_cast<size_t>(buffer.size), format, copy);
    va_end(copy);
    if (length < 0)
        return; // an encoding error leaves nothing to show
    // The length leaves out the final NUL, so a length equal to size also means cut text. "%d"
    // starts with 4 bytes; 12345 has length 5, so the buffer grows to 6 and the second pass fits.
    while (length >= buffer.size)
    {
        buffer.Resize(static_cast<unsigned int>(length) + 1);
        va_copy(copy, args);
        length = std::vsnprintf(reinterpret_cast<char*>(buffer.data), static_cast<size_t>(buffer.size),
                                format, copy);
        va_end(copy);
        if (length < 0)
            return;
    }
    out.assign(reinterpret_cast<const char*>(buffer.data), static_cast<size_t>(length));
}

void FormatString(std::string& out, const char* format, ...)
{
    MV_PROFILE_SCOPE("Mve::FormatString");
    va_list args;
    va_start(args, format);
    FormatStringV(out, format, args);
    va_end(args);
}

std::string Format(const char* format, ...)
{
    MV_PROFILE_SCOPE("Mve::Format");
    std::string out;
    va_list args;
    va_start(args, format);
    FormatStringV(out, format, args);
    va_end(args);
    return out;
}

} // namespace Mve
