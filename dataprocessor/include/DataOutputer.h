// Sinks of the data exporter: every byte of a data file, conflict file or LOB value goes through a
// DataOutputer, backed by a file or by a string in memory.
#pragma once

#include <cstdint>
#include <string>

// Access, sharing and creation arguments of CreateOutputer, with the values the writers pass.
namespace MVOutput
{
constexpr unsigned long kGenericRead = 0x80000000UL;
constexpr unsigned long kGenericWrite = 0x40000000UL;
constexpr unsigned long kShareNone = 0; // an exclusive advisory lock is taken
constexpr unsigned long kShareRead = 1;
constexpr unsigned long kShareWrite = 2;
constexpr unsigned long kCreateNew = 1;
constexpr unsigned long kCreateAlways = 2;
constexpr unsigned long kOpenExisting = 3;
constexpr unsigned long kOpenAlways = 4;
constexpr unsigned long kTruncateExisting = 5;
// Move methods of SetEndOfFile and MVSetFilePointerEx.
constexpr int kFileBegin = 0;
constexpr int kFileCurrent = 1;
constexpr int kFileEnd = 2;
} // namespace MVOutput

class DataOutputer
{
public:
    enum Type
    {
        TypeFile = 0,
        TypeMemory = 1
    };
    // A new sink of the type (0 file, 1 memory); the caller deletes it. Any other type throws the
    // text "Unknown data outputer type" as a character pointer.
    static DataOutputer* Factory(int type);

    virtual ~DataOutputer() = default;
    // True while the sink is open.
    virtual bool OutputerValidP() = 0;
    // Opens the sink. File: a new file gets 0666 less the umask; security attributes, flags and
    // template are unused.
    virtual bool CreateOutputer(const char* fileName, unsigned long desiredAccess, unsigned long shareMode,
                                const void* securityAttributes, unsigned long creationDisposition,
                                unsigned long flagsAndAttributes, const void* templateFile) = 0;
    // Writes all `length` bytes; `written` receives the count that went out (may be null).
    virtual bool Write(const void* data, uint32_t length, uint32_t* written, void* overlapped) = 0;
    // Closes the sink; false when it was not open or the close failed.
    virtual bool Destroy() = 0;
    // The current position (for a sink written from its start: its size).
    virtual bool MVGetFileSizeEx(int64_t* size) = 0;
    // Takes the bytes from `rowStart` to the end (`currentSize`) out of the sink and returns them in a
    // new buffer the caller frees with delete[]; null on a failure (length 0).
    virtual char* GetLastRow(int64_t currentSize, int64_t rowStart, int64_t* length) = 0;
    // Memory: everything written; file: empty.
    virtual std::string get_data() = 0;
    // Moves the position (MVOutput::kFileBegin/Current/End) and cuts the sink there.
    virtual bool SetEndOfFile(int64_t position, int moveMethod) = 0;

    // The errno of the last failed operation, 0 when none failed.
    int GetLastErrorCode() const { return m_lastError; }

protected:
    int m_lastError = 0;
};

class DataOutputerFile : public DataOutputer
{
public:
    DataOutputerFile() = default;
    ~DataOutputerFile() override;
    DataOutputerFile(const DataOutputerFile&) = delete;
    DataOutputerFile& operator=(const DataOutputerFile&) = delete;

    bool OutputerValidP() override;
    bool CreateOutputer(const char* fileName, unsigned long desiredAccess, unsigned long shareMode,
                        const void* securityAttributes, unsigned long creationDisposition,
                        unsigned long flagsAndAttributes, const void* templateFile) override;
    bool Write(const void* data, uint32_t length, uint32_t* written, void* overlapped) override;
    bool Destroy() override;
    bool MVGetFileSizeEx(int64_t* size) override;
    char* GetLastRow(int64_t currentSize, int64_t rowStart, int64_t* length) override;
    std::string get_data() override;
    bool SetEndOfFile(int64_t position, int moveMethod) override;

    // The file descriptor, -1 when closed; what was buffered is written first.
    // Seeking through the handle leaves the position MVGetFileSizeEx keeps stale.
    int GetHandle();

private:
    bool Fail();
    // Writes the buffered bytes out; false (with the errno kept) when the write failed.
    bool Flush();
    bool WriteOut(const char* data, size_t length);
    int m_file = -1;
    // Bytes written but not yet out: one write a block instead of one a value.
    std::string m_pending;
    // The file position while only Write moved it since it was last read; -1 when unknown.
    int64_t m_position = -1;
};

class DataOutputerMemory : public DataOutputer
{
public:
    bool OutputerValidP() override;
    bool CreateOutputer(const char* fileName, unsigned long desiredAccess, unsigned long shareMode,
                        const void* securityAttributes, unsigned long creationDisposition,
                        unsigned long flagsAndAttributes, const void* templateFile) override;
    bool Write(const void* data, uint32_t length, uint32_t* written, void* overlapped) override;
    bool Destroy() override;
    bool MVGetFileSizeEx(int64_t* size) override;
    char* GetLastRow(int64_t currentSize, int64_t rowStart, int64_t* length) override;
    std::string get_data() override;
    bool SetEndOfFile(int64_t position, int moveMethod) override;

private:
    std::string m_data;
    bool m_open = false;
};
