// Module hooks: each module (program or shared library) keeps its own installed log and
// profiler and reaches them only through these functions.
#pragma once

#include <atomic>
#include <string>

#include "ILog.h"
#include "IProfiler.h"

// Installs the log (null uninstalls); the previous one loses its reference.
void SetGlobalLog(ILog* log);
// Installs the profiler (null uninstalls); the previous one loses its reference.
void SetGlobalProfiler(IProfiler* profiler);
// The installed log or null (no reference added).
ILog* GetGlobalLog();
// The installed profiler or null (no reference added).
IProfiler* GetGlobalProfiler();

// Registers a profile point; 0 without a profiler.
int GetProfilePointId(const char* name);
// Enters the point (nothing for id 0 or without a profiler).
void ProfilePointEnter(int id);
// Leaves the point (nothing for id 0 or without a profiler).
void ProfilePointLeave(int id);

// Prints through the log; before a log exists the text waits and is printed ahead of the next one.
void LogPrint(const char* text);
// Traces through the log; before a log exists the text waits like LogPrint's.
void LogTrace(const char* text);
// Formats and prints; dropped without a log.
void LogPrintF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Whether traced text reaches a file: false without a log, true for a log that does not say.
bool LogTraceWritten();
// Formats into the trace; dropped without a log.
void LogTraceF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats and writes to the console through the log; dropped without a log.
void LogConsolePrintF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One diagnostic line: kind 0 continuation, 1 plain, 2 warning, 3 error; empty for other kinds.
std::string FormatCompilerStyleMessage(int kind, const char* fileName, int line, int code, const char* text);
// Formats the text and prints it as a compiler-style line.
void LogCompilerMessage(int kind, const char* fileName, int line, int code, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// The log's troubleshooting notes; empty without a log.
std::string GetLogTroubleshootingNotes();
// Turns the log's output on or off.
void LogEnable(bool on);

// The profiler's call stack of at most depth points; empty without a profiler.
std::string GetProfilerCallStack(int depth);
void ProfilerStartTimer(const char* name);
// Elapsed milliseconds of the timer; -1 without a profiler.
int ProfilerGetTimerMs(const char* name);
std::string ProfilerFormatTimer(const char* name);
void ProfilerSaveSnapshot(const char* name);
std::string ProfilerReportSinceSnapshot(const char* name);

// Enters a profile point for the lifetime of the object.
class CProfileScope
{
public:
    explicit CProfileScope(int id) : m_id(id) { ProfilePointEnter(m_id); }
    ~CProfileScope() { ProfilePointLeave(m_id); }
    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;

private:
    const int m_id;
};

// Opens the profile scope of a method, e.g. MV_PROFILE_SCOPE("CLog::Print"). The point is
// registered on the first call made while a profiler is installed, then kept for the module;
// without a profiler the name is not even made.
#define MV_PROFILE_SCOPE(pointName)                                                                          \
    static std::atomic<int> mvProfilePointId_{0};                                                            \
    if (mvProfilePointId_.load(std::memory_order_relaxed) == 0 && GetGlobalProfiler() != nullptr)            \
        mvProfilePointId_.store(GetProfilePointId(pointName), std::memory_order_relaxed);                    \
    const CProfileScope mvProfileScope_(mvProfilePointId_.load(std::memory_order_relaxed))
