// Record forms of the list streams and the bridge from a session's installed streams.
#include "CacheStreams.h"

#include "CODBCDatabaseSession.h"

#include <istream>
#include <ostream>

// Moves the simple fields of list records to and from a binary cache stream, and finds that stream
// by asking the session for its installed standard stream and casting it across to the cache
// interface. Integers travel low byte first whatever the host's order, and a text travels as a
// 32-bit byte count and then its bytes, without a terminator. Nothing in the stream marks a
// field's type, so a reader must call in the same order and widths as the writer did. A broken
// stream throws CCacheStreamError; a missing one is only a null result.
ICacheInputStream* GetCacheInputStream(CODBCDatabaseSession* session)
{
    std::istream* stream = nullptr;
    if (session == nullptr || session->GetInputStream(&stream) != 0 || stream == nullptr)
        return nullptr;
    return dynamic_cast<ICacheInputStream*>(stream);
}

ICacheOutputStream* GetCacheOutputStream(CODBCDatabaseSession* session)
{
    std::ostream* stream = nullptr;
    if (session == nullptr || session->GetOutputStream(&stream) != 0 || stream == nullptr)
        return nullptr;
    return dynamic_cast<ICacheOutputStream*>(stream);
}

std::string MakeListCacheKey(const std::string& listClass, int objectKind, const std::string& catalog,
                             const std::string& schema, const std::string& object,
                             const std::string& statement)
{
    std::string key = listClass + "." + std::to_string(objectKind);
    // Each part carries its length, so a dot or colon inside a name cannot make two different sets
    // of parts give one key. Class L, kind 4, schema ab and nothing else give "L.4.0:.2:ab.0:.0:".
    for (const std::string* part : {&catalog, &schema, &object, &statement})
        key += "." + std::to_string(part->size()) + ":" + *part;
    return key;
}

void WriteInt32(ICacheOutputStream& out, int32_t value)
{
    unsigned char bytes[4];
    // The cast to unsigned keeps the shift well defined for negative values; 258 is written as the
    // bytes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    out.Write(bytes, 4);
}

void WriteInt16(ICacheOutputStream& out, int16_t value)
{
    unsigned char bytes[2] = {static_cast<unsigned char>(static_cast<uint16_t>(value) & 0xFF),
                              static_cast<unsigned char>((static_cast<uint16_t>(value) >> 8) & 0xFF)};
    out.Write(bytes, 2);
}

void WriteFlag(ICacheOutputStream& out, bool value)
{
    const unsigned char byte = value ? 1 : 0;
    out.Write(&byte, 1);
}

void WriteString(ICacheOutputStream& out, const std::string& text)
{
    WriteInt32(out, static_cast<int32_t>(text.size()));
    if (!text.empty())
        out.Write(text.data(), text.size());
}

void WriteTextField(ICacheOutputStream& out, const char* field, size_t size)
{
    // The search stops at size, so a field without a terminator is not read past its end.
    const size_t length = strnlen(field, size);
    WriteInt32(out, static_cast<int32_t>(length));
    if (length != 0)
        out.Write(field, length);
}

namespace
{
void ReadExactly(ICacheInputStream& in, void* buffer, uint64_t count)
{
    // A zero count leaves the stream alone; for the others a short read counts as a failure.
    if (count != 0 && in.Read(buffer, count) != count)
        throw CCacheStreamError("the record stream ended early");
}
} // namespace

int32_t ReadInt32(ICacheInputStream& in)
{
    unsigned char bytes[4];
    ReadExactly(in, bytes, 4);
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return static_cast<int32_t>(value);
}

int16_t ReadInt16(ICacheInputStream& in)
{
    unsigned char bytes[2];
    ReadExactly(in, bytes, 2);
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

bool ReadFlag(ICacheInputStream& in)
{
    unsigned char byte = 0;
    ReadExactly(in, &byte, 1);
    return byte != 0;
}

void ReadString(ICacheInputStream& in, std::string& text)
{
    const int32_t length = ReadInt32(in);
    text.clear();
    if (length < 0)
        throw CCacheStreamError("negative text length in the record stream");
    char piece[1024];
    int32_t remaining = length;
    // Reading in pieces lets the string grow only with bytes that arrived, so a corrupt length
    // cannot reserve a huge buffer. A short read is accepted here and the loop asks for the rest.
    while (remaining > 0)
    {
        const uint64_t want = remaining < 1024 ? remaining : 1024;
        const uint64_t got = in.Read(piece, want);
        if (got == 0 || got > want)
            throw CCacheStreamError("the record stream ended inside a text");
        text.append(piece, got);
        remaining -= static_cast<int32_t>(got);
    }
}

void ReadTextField(ICacheInputStream& in, char* field, size_t size)
{
    const int32_t length = ReadInt32(in);
    // One byte stays reserved for the terminator: a field of 8 takes at most 7 bytes.
    if (length < 0 || static_cast<size_t>(length) >= size)
        throw CCacheStreamError("a text in the record stream does not fit its field");
    ReadExactly(in, field, length);
    field[length] = '\0';
}

int32_t ReadColumnCount(ICacheInputStream& in)
{
    const int32_t count = ReadInt32(in);
    // Only the upper bound is tested; a negative count goes back to the caller unchanged.
    if (count > 32767)
        throw CCacheStreamError("the record stream holds an impossible column count");
    return count;
}
