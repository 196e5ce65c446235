// What an outside client built from the published interfaces brings along: loading a library's
// factory by file name, and a log and a profiler of its own that the libraries call by slot.
#pragma once

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "PublishedInterfaces.h"

// The factory export of a library loaded by path; null when either step fails. The library stays
// loaded for the process, as the system's own loader keeps it.
inline MVDBLIBCreateInstanceFn LoadFactory(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    return reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(handle, "MVDBLIBCreateInstance"));
}

// A text read through a copy-out getter: length first, then the whole text.
template <class Getter> std::string CopyOut(Getter getter)
{
    unsigned length = 0;
    if (getter(nullptr, 0u, &length) != 0)
        return "<failed>";
    std::vector<char> buffer(length + 1);
    if (getter(buffer.data(), length + 1, &length) != 0)
        return "<failed>";
    return std::string(buffer.data(), length);
}

// Reference counting for client objects that live in static storage or on the stack: nothing is
// deleted, and the count shows whether the libraries gave back every reference they took.
template <class I> class CClientObject : public I
{
public:
    int AddRef() override { return ++m_count; }
    int Release() override { return --m_count; }
    void Destroy() override {}
    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        if (id == nullptr || (m_id != id && std::string(id) != "IDIMVDBUnknown"))
            return -1;
        *out = static_cast<I*>(this);
        AddRef();
        return 0;
    }
    int Count() const { return m_count; }

protected:
    explicit CClientObject(const char* id) : m_id(id) {}
    ~CClientObject() = default;

private:
    std::atomic<int> m_count{0};
    std::string m_id;
};

// Records each log operation under its own name, so a call that reached the wrong slot shows.
class CClientLog final : public CClientObject<ILog>
{
public:
    CClientLog() : CClientObject<ILog>("IDILog") {}

    void SetTraceEnabled(bool on) override { calls["SetTraceEnabled"] += on ? "1" : "0"; }
    void Print(const char* text) override { calls["Print"] += text; }
    void PrintConsole(const char* text) override { calls["PrintConsole"] += text; }
    void Trace(const char* text) override { calls["Trace"] += text; }
    void TraceV(const char* format, va_list args) override
    {
        char text[4096];
        std::vsnprintf(text, sizeof text, format, args);
        calls["TraceV"] += text;
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char* text) override { calls["WriteLog"] += text; }
    void SetEnabled(bool on) override { calls["SetEnabled"] += on ? "1" : "0"; }
    std::string GetTroubleshootingNotes() override { return std::string(); }
    void TraceDetail(const char* text) override { calls["TraceDetail"] += text; }

    // Everything that reached the trace operations.
    std::string Traced() { return calls["Trace"] + calls["TraceV"] + calls["TraceDetail"]; }

    std::map<std::string, std::string> calls;
};

// Counts the points, entries and leaves the libraries report.
class CClientProfiler final : public CClientObject<IProfiler>
{
public:
    CClientProfiler() : CClientObject<IProfiler>("IDIProfiler") {}

    int RegisterPoint(const std::string& name) override
    {
        points.push_back(name);
        return static_cast<int>(points.size());
    }
    void EnterPoint(int id) override
    {
        ++entered;
        lastEntered = id;
    }
    void LeavePoint(int) override { ++left; }
    void SaveSnapshot(const std::string&) override {}
    std::string GetReportSinceSnapshot(const std::string&) override { return std::string(); }
    std::string GetCallStack(int) override { return std::string(); }
    void StartTimer(const std::string&) override {}
    std::string FormatTimer(const std::string&) override { return std::string(); }
    int GetTimerMs(const std::string&) override { return -1; }
    void TrackComObject(IMVDBUnknown*) override {}
    std::string GetComObjectsReport() override { return std::string(); }
    void TrackMemoryBlock(void*, int, const char*, int) override {}
    void UntrackMemoryBlock(void*) override {}
    void Reserved() override {}
    std::string GetMemoryBlocksReport() override { return std::string(); }

    std::vector<std::string> points;
    int entered = 0;
    int left = 0;
    int lastEntered = 0;
};
