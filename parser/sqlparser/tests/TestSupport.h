// Helpers of the parser component tests: a log that keeps what each channel received, an error
// object of the caller's kind, and database infos of a given product.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBError.h"
#include "MVDBMain.h"

namespace sqlparsertest
{

// Gives the parser tests in-memory versions of the log and error interfaces and builds database
// infos from bare version numbers. Text sent to the log is appended to public strings that the
// class itself never clears, so a test reads everything since construction. Formatted traces pass
// through one va_list method and end up in the same string as plain ones.
inline std::string Base()
{
    return MV_SQLPARSER_TEST_BASE;
}

class CCaptureLog : public MVDBUnknownT<ILog>
{
public:
    void SetTraceEnabled(bool) override {}
    void Print(const char* text) override { printed += text; }
    void PrintConsole(const char* text) override { console += text; }
    void Trace(const char* text) override { traced += text; }
    // Formats twice: the first pass writes nothing and returns the length, the second fills the
    // buffer. Each pass uses up its va_list, so the first works on a copy.
    void TraceV(const char* format, va_list args) override
    {
        va_list copy;
        va_copy(copy, args);
        const int n = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (n <= 0)
            return;
        // The extra byte takes the terminating zero and the resize below drops it: "ab" gives n =
        // 2, a buffer of 3 and a final length of 2.
        std::string buffer(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(&buffer[0], buffer.size(), format, args);
        buffer.resize(static_cast<size_t>(n));
        traced += buffer;
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char* text) override { printed += text; }
    void SetEnabled(bool) override {}
    std::string GetTroubleshootingNotes() override { return std::string(); }
    void TraceDetail(const char*) override {}

    std::string printed;
    std::string traced;
    std::string console;
};

class CTestError : public MVDBUnknownT<IMVDBError>
{
public:
    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -1;
        *out = nullptr;
        if (MVDBIdEquals(id, IMVDBError::GetIDI()))
        {
            *out = static_cast<IMVDBError*>(this);
            // The caller receives a counted reference and has to release it.
            AddRef();
            return 0;
        }
        return MVDBUnknownT<IMVDBError>::QueryInterface(id, out);
    }
    void GetErrorMessage(char*, uint16_t, uint16_t*) override {}
    const char* GetErrorMessage() override { return message.c_str(); }
    void SetSystemError(const char*) override {}
    void SetErrorMessage(const char* text) override
    {
        // Keeps at most 511 characters; null clears the message.
        message = text != nullptr ? std::string(text).substr(0, 511) : "";
    }

    std::string message;
};

inline IMVDBPtr<CMVDBDatabaseInfo> MakeInfo(int dbms, int subType = -1, int major = -1, int minor = -1)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = dbms;
    version.primary.SubType = subType;
    version.primary.MajorVersion = major;
    version.primary.MinorVersion = minor;
    return IMVDBPtr<CMVDBDatabaseInfo>(new CMVDBDatabaseInfo(version));
}

} // namespace sqlparsertest
