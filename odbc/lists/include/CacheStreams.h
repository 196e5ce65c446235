// Record and replay streams of the lists: the two stream interfaces a client may install on a
// session, the record forms of integers, texts and column buffers, and the section key of a list.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "CODBCColumnBuffer.h"

class CODBCDatabaseSession;

// Receives the record of a list's loads: values written after BeginSection belong to that key.
// Implemented by clients: the operations keep their fixed slots (no virtual destructor first).
class ICacheOutputStream
{
public:
    virtual void Write(const void* buffer, uint64_t count) = 0;
    virtual void BeginSection(const char* key) = 0;

protected:
    ~ICacheOutputStream() = default;
};

// Gives back a record: FindSection positions on a key's section (staying where it is when already
// reading inside it); Read delivers the next bytes of it and answers how many it delivered.
class ICacheInputStream
{
public:
    virtual uint64_t Read(void* buffer, uint64_t count) = 0;
    virtual bool FindSection(const char* key) = 0;

protected:
    ~ICacheInputStream() = default;
};

// A stream that ran short or holds an impossible length: the replay fails instead of guessing.
class CCacheStreamError : public std::runtime_error
{
public:
    explicit CCacheStreamError(const std::string& what) : std::runtime_error(what) {}
};

// The streams installed on a session, or null. A client installs an object that is both the
// session's std::istream/std::ostream and one of these interfaces.
ICacheInputStream* GetCacheInputStream(CODBCDatabaseSession* session);
ICacheOutputStream* GetCacheOutputStream(CODBCDatabaseSession* session);

// The section key of one load: the list's class, the object kind, the catalog, the two patterns and
// the statement text of a runner, each part length-prefixed so that no two different requests
// share a key.
std::string MakeListCacheKey(const std::string& listClass, int objectKind, const std::string& catalog,
                             const std::string& schema, const std::string& object,
                             const std::string& statement = std::string());

void WriteInt32(ICacheOutputStream& out, int32_t value);
void WriteInt16(ICacheOutputStream& out, int16_t value);
void WriteFlag(ICacheOutputStream& out, bool value);
// Length (4 bytes) and bytes.
void WriteString(ICacheOutputStream& out, const std::string& text);
// Length up to the first zero byte (at most size) and those bytes.
void WriteTextField(ICacheOutputStream& out, const char* field, size_t size);

int32_t ReadInt32(ICacheInputStream& in);
int16_t ReadInt16(ICacheInputStream& in);
bool ReadFlag(ICacheInputStream& in);
// Fails on a negative length or a short stream; reads in pieces of at most 1024 bytes.
void ReadString(ICacheInputStream& in, std::string& text);
// Fails on a length that does not fit the field (size - 1 bytes) or a short stream.
void ReadTextField(ICacheInputStream& in, char* field, size_t size);
// A result's column count: a count no result can have (over 32767) fails as a damaged stream.
int32_t ReadColumnCount(ICacheInputStream& in);
// Reads a value into an indicator field.
inline void ReadIndicator(ICacheInputStream& in, SQLLEN& indicator)
{
    indicator = ReadInt32(in);
}

template <int N> ICacheOutputStream& operator<<(ICacheOutputStream& out, const CODBCColumnBufferT<N>& buffer)
{
    WriteTextField(out, buffer.name, sizeof(buffer.name));
    WriteTextField(out, buffer.value, sizeof(buffer.value));
    WriteInt16(out, static_cast<int16_t>(buffer.column));
    WriteInt32(out, static_cast<int32_t>(buffer.indicator));
    WriteString(out, buffer.text);
    return out;
}

template <int N> ICacheInputStream& operator>>(ICacheInputStream& in, CODBCColumnBufferT<N>& buffer)
{
    ReadTextField(in, buffer.name, sizeof(buffer.name));
    ReadTextField(in, buffer.value, sizeof(buffer.value));
    buffer.column = static_cast<uint16_t>(ReadInt16(in));
    ReadIndicator(in, buffer.indicator);
    ReadString(in, buffer.text);
    return in;
}

inline ICacheInputStream& operator>>(ICacheInputStream& in, std::string& text)
{
    ReadString(in, text);
    return in;
}
