// The log interface: the one log object of a run, handed by the host to every module.
// Operation order is fixed across modules.
#pragma once

#include <cstdarg>
#include <string>

#include "MVDBUnknown.h"

class ILog : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDILog"; }

    // Turns tracing on or off (no file is opened).
    virtual void SetTraceEnabled(bool on) = 0;
    // Main output: console, log file and trace, with a troubleshooting note where one applies.
    virtual void Print(const char* text) = 0;
    // Writes the text to standard output.
    virtual void PrintConsole(const char* text) = 0;
    // Writes the text to the trace file.
    virtual void Trace(const char* text) = 0;
    // Writes formatted text to the trace file.
    virtual void TraceV(const char* format, va_list args) = 0;
    // Writes formatted text to the trace file.
    virtual void TraceF(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // Writes the text to the log file, then to the trace.
    virtual void WriteLog(const char* text) = 0;
    // Master switch of all output.
    virtual void SetEnabled(bool on) = 0;
    // The troubleshooting notes collected so far.
    virtual std::string GetTroubleshootingNotes() = 0;
    // Writes the text to the trace file when detail tracing was asked for.
    virtual void TraceDetail(const char* text) = 0;

protected:
    ~ILog() = default;
};

// Asked of a log through QueryInterface: whether traced lines reach a file now, so that a caller
// can leave out work done only for trace lines nobody keeps. A log without it keeps every line.
class ILogTraceState : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDILogTraceState"; }

    virtual bool IsTraceWritten() = 0;

protected:
    ~ILogTraceState() = default;
};
