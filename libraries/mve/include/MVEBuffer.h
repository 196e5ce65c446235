// Growable byte buffer of the system library, byte streams over it and printf-style formatting
// into a std::string through such a buffer.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "MVEException.h"

namespace Mve
{

// Scratch memory from the C heap. Fields are public: users read data and size directly.
class MVBuffer
{
public:
    MVBuffer() = default;
    explicit MVBuffer(int size);
    virtual ~MVBuffer();

    MVBuffer(const MVBuffer&) = delete;
    MVBuffer& operator=(const MVBuffer&) = delete;

    // A fresh block of `size` bytes (contents not kept); throws MVException* (-993) when out of memory.
    virtual void Allocate(int size);
    // The block resized to `size` bytes, contents kept; throws MVException* (-993) when out of memory.
    virtual void Reallocate(int size);
    // Frees the block; size keeps its value.
    virtual void Free();

    // Grows the capacity to max(n, 2 * capacity) when needed and sets the used size to n.
    void Resize(unsigned int n);

    unsigned char* data = nullptr;
    int capacity = 0;
    int size = 0;
};

// A byte source with a 64-bit read position.
class IMVInput
{
public:
    virtual ~IMVInput() = default;
    virtual bool Open(int32_t mode) = 0;
    virtual uint64_t Read(void* destination, uint64_t length) = 0;
    virtual bool IsEnd() = 0;
    virtual bool Skip(uint64_t count) = 0;
    virtual bool Close(int32_t mode) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual bool Rewind() = 0;
    virtual bool SeekToEnd() = 0;
    virtual uint64_t GetPosition() = 0;
};

// A byte sink with a 64-bit write position.
class IMVOutput
{
public:
    virtual ~IMVOutput() = default;
    virtual bool Open(int32_t mode) = 0;
    virtual void Write(const void* source, uint64_t length) = 0;
    virtual void Close(int32_t mode) = 0;
    virtual void Flush() = 0;
    virtual void Reset() = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual bool Rewind() = 0;
    virtual bool SeekToEnd() = 0;
    virtual uint64_t GetPosition() = 0;
};

// Reads from a buffer the caller keeps alive; the end is the buffer's size.
class MVBufferedInput : public IMVInput
{
public:
    explicit MVBufferedInput(MVBuffer* buffer) : m_buffer(buffer) {}
    bool Open(int32_t) override { return true; }
    uint64_t Read(void* destination, uint64_t length) override;
    bool IsEnd() override;
    bool Skip(uint64_t count) override;
    bool Close(int32_t) override { return true; }
    bool Seek(uint64_t position) override;
    bool Rewind() override;
    bool SeekToEnd() override;
    uint64_t GetPosition() override { return m_position; }

private:
    uint64_t End() const;
    MVBuffer* m_buffer;
    uint64_t m_position = 0;
};

// Writes into a buffer the caller keeps alive; the content's length is the buffer's size.
class MVBufferedOutput : public IMVOutput
{
public:
    explicit MVBufferedOutput(MVBuffer* buffer) : m_buffer(buffer) {}
    bool Open(int32_t) override { return true; }
    void Write(const void* source, uint64_t length) override;
    void Close(int32_t) override {}
    void Flush() override {}
    void Reset() override { m_position = 0; }
    bool Seek(uint64_t position) override;
    bool Rewind() override;
    bool SeekToEnd() override;
    uint64_t GetPosition() override { return m_position; }

private:
    MVBuffer* m_buffer;
    uint64_t m_position = 0;
};

// printf-style formatting into `out`; an empty format gives an empty text.
void FormatString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FormatStringV(std::string& out, const char* format, va_list args);
// The same, answering the text.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Mve
