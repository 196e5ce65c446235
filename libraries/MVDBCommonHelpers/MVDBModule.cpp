// The module's log and profiler hooks. Every module links its own copy (hidden visibility), so
// each program and library keeps its own installed log, profiler and pending texts.
#include "MVDBModule.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{

// Plain pointers, zero before any constructor runs, so hooks called from other static
// constructors or destructors find either a valid object or null.
ILog* g_log = nullptr;
IProfiler* g_profiler = nullptr;
std::string* g_pendingPrint = nullptr;
std::string* g_pendingTrace = nullptr;
// Set once the pending texts are freed, so text printed by destructors that run later is dropped
// instead of allocating a string that nothing would delete.
bool g_unloaded = false;

// Releases the installed log and profiler and the pending texts when the module unloads.
struct ModuleHooksRelease
{
    // The log and profiler go first because releasing them may run code that prints. With g_log
    // already null such text lands in the pending strings, which are therefore deleted afterwards.
    // Text still waiting at this point is lost.
    ~ModuleHooksRelease()
    {
        SetGlobalLog(nullptr);
        SetGlobalProfiler(nullptr);
        delete g_pendingPrint;
        g_pendingPrint = nullptr;
        delete g_pendingTrace;
        g_pendingTrace = nullptr;
        g_unloaded = true;
    }
} g_release;

// Takes the new reference before giving up the old one, so installing the object already in the
// slot cannot drop its count to zero. The slot changes before Release, so code run by that release
// sees the new object or null, not the one going away.
template <class T> void Install(T*& slot, T* next)
{
    if (next != nullptr)
        next->AddRef();
    T* const previous = slot;
    slot = next;
    if (previous != nullptr)
        previous->Release();
}

// Formats twice: the first pass only measures, the second writes. For "%d" with 42, needed is 2,
// the string gets 2 characters, and the size of 3 lets the terminator fall on the string's own. A
// null format, a formatting error and an empty result all give an empty string.
std::string FormatV(const char* format, va_list args)
{
    if (format == nullptr)
        return std::string();
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and leaves args intact for the
    // second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return std::string();
    std::string text(static_cast<size_t>(needed), '\0');
    std::vsnprintf(&text[0], text.size() + 1, format, args);
    return text;
}

// Hands pending text and then text to write; before a log exists text is kept instead.
void PrintThrough(std::string*& pending, const char* text, void (ILog::*write)(const char*))
{
    const char* const safe = text != nullptr ? text : "";
    if (g_log == nullptr)
    {
        if (g_unloaded)
            return;
        if (pending == nullptr)
            pending = new std::string;
        pending->append(safe);
        return;
    }
    if (pending != nullptr && !pending->empty())
    {
        // The waiting text is moved out and cleared before the write, so a log that prints from
        // inside the call does not write it a second time.
        const std::string waiting = std::move(*pending);
        pending->clear();
        (g_log->*write)(waiting.c_str());
    }
    (g_log->*write)(safe);
}

} // namespace

// Installing a log does not write the waiting texts. Each goes out with the next LogPrint or
// LogTrace, even one given empty or null text.
void SetGlobalLog(ILog* log)
{
    Install(g_log, log);
}

void SetGlobalProfiler(IProfiler* profiler)
{
    Install(g_profiler, profiler);
}

ILog* GetGlobalLog()
{
    return g_log;
}

IProfiler* GetGlobalProfiler()
{
    return g_profiler;
}

// Id 0 means no point, and the enter and leave functions ignore it. MV_PROFILE_SCOPE asks again
// while its stored id is 0, so a profiler installed late is still picked up.
int GetProfilePointId(const char* name)
{
    if (g_profiler == nullptr)
        return 0;
    return g_profiler->RegisterPoint(name != nullptr ? name : "");
}

void ProfilePointEnter(int id)
{
    if (id != 0 && g_profiler != nullptr)
        g_profiler->EnterPoint(id);
}

void ProfilePointLeave(int id)
{
    if (id != 0 && g_profiler != nullptr)
        g_profiler->LeavePoint(id);
}

void LogPrint(const char* text)
{
    PrintThrough(g_pendingPrint, text, &ILog::Print);
}

void LogTrace(const char* text)
{
    PrintThrough(g_pendingTrace, text, &ILog::Trace);
}

// Checks for the log before formatting, so unlike LogPrint nothing waits for a later log.
void LogPrintF(const char* format, ...)
{
    if (g_log == nullptr)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    LogPrint(text.c_str());
}

bool LogTraceWritten()
{
    if (g_log == nullptr)
        return false;
    void* state = nullptr;
    // A successful query hands over a reference, which is released below. A log without this
    // interface counts as writing, because callers skip their trace work on false.
    if (g_log->QueryInterface(ILogTraceState::GetIDI(), &state) != 0 || state == nullptr)
        return true;
    ILogTraceState* const traceState = static_cast<ILogTraceState*>(state);
    const bool written = traceState->IsTraceWritten();
    traceState->Release();
    return written;
}

// Goes straight to the log's TraceV, past g_pendingTrace, so text left waiting by LogTrace stays
// there and may appear after this line.
void LogTraceF(const char* format, ...)
{
    if (g_log == nullptr || format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    g_log->TraceV(format, args);
    va_end(args);
}

void LogConsolePrintF(const char* format, ...)
{
    if (g_log == nullptr)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    g_log->PrintConsole(text.c_str());
}

std::string FormatCompilerStyleMessage(int kind, const char* fileName, int line, int code, const char* text)
{
    const char* const safeText = text != nullptr ? text : "";
    if (fileName == nullptr || *fileName == '\0')
        return std::string("\n") + safeText;
    char buffer[64];
    const std::string file(fileName);
    const std::string where = line != 0 ? file + "(" + std::to_string(line) + ")" : file;
    switch (kind)
    {
    case 0:
        return "\n\t" + where + " : " + safeText;
    case 1:
        return "\n" + where + " : " + safeText;
    case 2:
        std::snprintf(buffer, sizeof buffer, "warning W%0*d: ", 4, code);
        return "\n" + where + " : " + buffer + safeText;
    case 3:
        std::snprintf(buffer, sizeof buffer, "error E%0*d: ", 4, code);
        return "\n" + where + " : " + buffer + safeText;
    default:
        return std::string();
    }
}

// Does not test for a log, so diagnostics issued before one is installed wait in the pending print
// text, unlike those of LogPrintF.
void LogCompilerMessage(int kind, const char* fileName, int line, int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    LogPrint(FormatCompilerStyleMessage(kind, fileName, line, code, text.c_str()).c_str());
}

std::string GetLogTroubleshootingNotes()
{
    return g_log != nullptr ? g_log->GetTroubleshootingNotes() : std::string();
}

void LogEnable(bool on)
{
    if (g_log != nullptr)
        g_log->SetEnabled(on);
}

std::string GetProfilerCallStack(int depth)
{
    return g_profiler != nullptr ? g_profiler->GetCallStack(depth) : std::string();
}

void ProfilerStartTimer(const char* name)
{
    if (g_profiler != nullptr)
        g_profiler->StartTimer(name != nullptr ? name : "");
}

// An installed profiler also answers -1 for an unknown timer, so -1 alone does not tell the two
// cases apart.
int ProfilerGetTimerMs(const char* name)
{
    return g_profiler != nullptr ? g_profiler->GetTimerMs(name != nullptr ? name : "") : -1;
}

std::string ProfilerFormatTimer(const char* name)
{
    return g_profiler != nullptr ? g_profiler->FormatTimer(name != nullptr ? name : "") : std::string();
}

void ProfilerSaveSnapshot(const char* name)
{
    if (g_profiler != nullptr)
        g_profiler->SaveSnapshot(name != nullptr ? name : "");
}

std::string ProfilerReportSinceSnapshot(const char* name)
{
    return g_profiler != nullptr ? g_profiler->GetReportSinceSnapshot(name != nullptr ? name : "")
                                 : std::string();
}
