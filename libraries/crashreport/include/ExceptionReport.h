// The crash report: when the program dies by a fault signal, a report of the fault (time, code,
// module and segment of the fault address, registers, call stack along the frame pointers) is
// written beside the program, then the signal takes its previous course. Everything here that a
// signal handler runs is async-signal-safe: no allocation, no locks, no stdio.
#pragma once

#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <ucontext.h>

class ExceptionReport
{
public:
    // Opens the report file beside the program (see InstallCrashHandler).
    ExceptionReport();
    // Opens the report file `path`: created or emptied, mode 0600, never through a symbolic link.
    explicit ExceptionReport(const char* path);
    ~ExceptionReport() { Close(); }
    ExceptionReport(const ExceptionReport&) = delete;
    ExceptionReport& operator=(const ExceptionReport&) = delete;

    // Writes one whole report of the signal.
    void WriteReport(int signal, const siginfo_t* info, const ucontext_t* context);
    void Close();
    // Writes the call-stack block: the context's frame, then the frame-pointer chain while each
    // frame lies in the stack that holds the stack pointer.
    void WriteCallStack(const ucontext_t* context);

    bool IsOpen() const { return m_fd >= 0; }
    int GetFd() const { return m_fd; }

private:
    int m_fd = -1;
};

// Formats a line (%s, %c, %d, %u, %X and %lX with zero padding and width) into at most 1024
// characters and writes it to the report.
void CrashReportPrintF(ExceptionReport* report, const char* format, ...);

// The name of an exception code ("ACCESS_VIOLATION"); "" for a code without a name.
const char* ExceptionCodeName(uint32_t code);
// The exception code a signal is reported with.
uint32_t SignalExceptionCode(int signal, const siginfo_t* info, const ucontext_t* context);

// When the address lies in a loaded module: its path, the number of its load segment (from 1)
// and the offset within that segment. The path is set whenever a module holds the address.
bool GetModuleSectionOfAddress(uintptr_t address, char* modulePath, size_t pathSize, unsigned* section,
                               uintptr_t* offset);

// The report path of a program: the extension of three characters or more after the last "."
// of the file name becomes "RPT"; a name without such an extension gets ".RPT" added.
void CrashReportPath(const char* programPath, char* out, size_t size);

// The signal handler: writes the report, restores the previous disposition and raises the
// signal again.
void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context);
// Installs TopLevelExceptionFilter for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP on an
// alternate stack of the calling thread, with the report beside the running program.
void InstallCrashHandler();
// Names the folder (the run's output folder) that takes the report, under the program's report
// name, when the file beside the program cannot be opened; null or "" takes the choice back.
void SetCrashReportFolder(const char* folder);
// Runs work(argument) on a thread whose stack holds `bytes` (deeply nested code recurses far in
// libxslt and libxml2), with an alternate signal stack of its own for the report, and waits for
// it; answers work's result. Without such a thread, work runs on the calling thread.
int RunOnLargeStack(size_t bytes, int (*work)(void*), void* argument);
// Runs call(argument); a SIGSEGV or SIGBUS inside it (code of a loaded library faulting on a state
// it cannot survive) is written to the report as any fault, and then answers false instead of
// ending the process. Whoever called into the faulting library must not call it again.
bool CallCatchingFaults(void (*call)(void*), void* argument);
