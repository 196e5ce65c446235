// A log kept in memory: what is printed and what is traced, for tests to read.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "ILog.h"
#include "MVDBUnknown.h"

// Sorts incoming text into two public strings, print calls into one and trace calls into the
// other, appended in call order with no separator added.
class CMemoryLog : public MVDBUnknownT<ILog>
{
public:
    // Ignored, so traces are still collected after a call with false.
    void SetTraceEnabled(bool) override {}
    void Print(const char* text) override { printed += text; }
    void PrintConsole(const char* text) override { printed += text; }
    void Trace(const char* text) override { trace += text; }
    void TraceV(const char* format, va_list args) override
    {
        char buffer[8192];
        // Formatted text is cut to 8191 characters plus the terminating null: a trace of 10000
        // characters loses its last 1809.
        vsnprintf(buffer, sizeof(buffer), format, args);
        trace += buffer;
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
    // Detail text is dropped and reaches neither string.
    void TraceDetail(const char*) override {}

    std::string trace;
    std::string printed;
};
