// The option bag and file object of the system library that the extension functions use for
// temporary and output files, the file-system tests, and a time stamp with a short date text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "MVEBuffer.h"

namespace Mve
{

enum MVOptionKind
{
    MVOPTION_FLAG = 0,
    MVOPTION_INT = 1,
    MVOPTION_CSTRING = 2,
    MVOPTION_STRING = 3,
};

class MVOptions
{
public:
    MVOptions() = default;
    virtual ~MVOptions() = default;
    MVOptions(const MVOptions&) = delete;
    MVOptions& operator=(const MVOptions&) = delete;

    // 0; -3 for a kind outside 0..3. Kind 2 takes a C string, 3 a std::string.
    virtual int SetOptionValue(int kind, const char* name, const void* value);
    // SetOptionValue that throws MVException* (-972, "cannot set option: %s") on failure.
    virtual int SetOption(int kind, const char* name, const void* value);
    // -2 absent; -3 another kind (2 and 3 are one); kinds 2 and 3 fill a std::string.
    virtual int GetOptionValue(int kind, const char* name, void* out);
    virtual bool IsEmpty();
    virtual bool HasOption(const char* name);

private:
    struct Value
    {
        int kind = 0;
        std::unique_ptr<MVBuffer> bytes;
    };
    // Names are copied: a caller's buffer may go away after the call.
    std::map<std::string, Value> m_options;
};

class MVFile : public MVOptions
{
public:
    MVFile() = default;
    ~MVFile() override;

    // Each throws MVException* with its code and the path when the system reports an error.
    virtual void Open(const std::string& path);   // -999
    virtual void Create(const std::string& path); // -998
    virtual void Close();
    virtual uint64_t Read(void* buffer, uint64_t count);        // -997
    virtual uint64_t Write(const void* buffer, uint64_t count); // -996
    virtual void Flush();                                       // -996
    virtual void SetSize(uint64_t size);                        // -995
    virtual uint64_t GetSize();                                 // -995
    virtual uint64_t Tell();                                    // -995
    // Position -1 moves to the end.
    virtual void Seek(int64_t position); // -995
    virtual void Rewind();
    virtual void SeekToEnd(); // -995

    bool IsOpen() const { return m_fd >= 0; }

private:
    bool Flag(const char* name);
    int m_fd = -1;
    std::string m_path;
    bool m_deleteOnClose = false;
};

} // namespace Mve

// True for a regular file (a folder gives false).
bool FileExists(const char* path);
// True when the folder was created (one level).
bool MakeDirectory(const char* path);

struct CTimeStamp
{
    int64_t seconds = 0;
    uint16_t milliseconds = 0;
    void SetNow();
    double SecondsTo(int64_t otherSeconds, uint16_t otherMilliseconds) const;
};

// "yy Mon dd" of today (a static buffer, overwritten by the next call).
const char* GetShortDateString();
