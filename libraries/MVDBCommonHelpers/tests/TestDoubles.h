// A log and a profiler that record what they are given, for the tests of this folder.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "ILog.h"
#include "IProfiler.h"
#include "MVDBModule.h"

// Counted implementations of the log and profiler interfaces that append what they receive to
// public vectors, which tests compare with expected lists. CScopedRecordingLog connects a log to
// the module hooks and disconnects it at the end of the scope; the profiler has to be installed
// and removed by the test itself. Operations that no list needs are empty or return fixed answers.
class CRecordingLog : public MVDBUnknownT<ILog>
{
public:
    // Holds both Print and PrintConsole output, in the order of the calls.
    std::vector<std::string> printed;
    std::vector<std::string> traced;

    void SetTraceEnabled(bool) override {}
    void Print(const char* text) override { printed.emplace_back(text); }
    void PrintConsole(const char* text) override { printed.emplace_back(text); }
    void Trace(const char* text) override { traced.emplace_back(text); }
    void TraceV(const char* format, va_list args) override
    {
        // Longer output is cut to 2047 characters plus the terminator.
        char text[2048];
        std::vsnprintf(text, sizeof text, format, args);
        traced.emplace_back(text);
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char*) override {}
    void SetEnabled(bool) override {}
    std::string GetTroubleshootingNotes() override { return "notes"; }
    void TraceDetail(const char*) override {}
    int RefCount() const { return m_refCount; }
};

// Installs a fresh recording log into this module's hooks for its lifetime.
class CScopedRecordingLog
{
public:
    CScopedRecordingLog() : m_log(new CRecordingLog) { SetGlobalLog(m_log); }
    // Runs before m_log is released, so the hook lets go first. It always leaves no log installed
    // and does not restore an earlier one, so these objects should not be nested.
    ~CScopedRecordingLog() { SetGlobalLog(nullptr); }
    CRecordingLog* operator->() const { return m_log.Get(); }
    CRecordingLog* Get() const { return m_log.Get(); }

private:
    IMVDBPtr<CRecordingLog> m_log;
};

class CRecordingProfiler : public MVDBUnknownT<IProfiler>
{
public:
    std::vector<std::string> registered;
    std::vector<std::string> calls;

    int RegisterPoint(const std::string& name) override
    {
        registered.push_back(name);
        // The size after the insertion serves as the id, so ids start at 1 and never collide with
        // 0, which the hooks treat as no point. A repeated name would get a new id, which lets
        // tests detect double registration.
        return static_cast<int>(registered.size());
    }
    void EnterPoint(int id) override { calls.push_back("enter " + std::to_string(id)); }
    void LeavePoint(int id) override { calls.push_back("leave " + std::to_string(id)); }
    void SaveSnapshot(const std::string&) override {}
    std::string GetReportSinceSnapshot(const std::string&) override { return "report"; }
    // Echoes the depth, so a test can see that its argument arrived.
    std::string GetCallStack(int depth) override { return "stack " + std::to_string(depth); }
    void StartTimer(const std::string&) override {}
    std::string FormatTimer(const std::string&) override { return "1 sec"; }
    int GetTimerMs(const std::string&) override { return 7; }
    void TrackComObject(IMVDBUnknown*) override {}
    std::string GetComObjectsReport() override { return std::string(); }
    void TrackMemoryBlock(void*, int, const char*, int) override {}
    void UntrackMemoryBlock(void*) override {}
    void Reserved() override {}
    std::string GetMemoryBlocksReport() override { return std::string(); }
};
