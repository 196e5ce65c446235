// The Migrava console program: one migration run from the command line to the exit code.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include <malloc.h>

#include "ExceptionReport.h"
#include "MVDBModule.h"
#include "Migrava.h"
#include "StopSignals.h"

namespace
{

// The run's stack: 1 GB of address space, of which only what the run touches is memory.
constexpr size_t kRunStackBytes = size_t(1) << 30;

// Before main: a fault anywhere in the run leaves the crash report beside the program.
const bool g_crashHandlerInstalled = (InstallCrashHandler(), true);

// Prints through the log, or straight to the console when the run ended before the log existed.
void PrintFinal(const char* text)
{
    if (GetGlobalLog() != nullptr)
        LogPrint(text);
    else
        std::fputs(text, stdout);
    std::fflush(stdout);
}

// A run frees and asks again for many large blocks (files read whole, XML buffers, the grammar
// tables): kept in the heap, they cost no new page faults. The allocator's settings a user gives
// in GLIBC_TUNABLES stay as given.
void KeepFreedHeap()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "glibc.malloc.") != nullptr)
        return;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
}

struct Arguments
{
    int argc;
    char** argv;
};

// The whole run, on a stack that deeply nested code cannot exhaust before libxslt's own depth limit
// fails the object.
int Run(void* arguments)
{
    const Arguments& a = *static_cast<Arguments*>(arguments);
    Migrava* driver = Migrava::GetInstance(a.argc, a.argv);
    int result = 0;
    try
    {
        result = driver->Make();
    }
    catch (const char* text)
    {
        PrintFinal(text);
        return 1;
    }
    catch (const std::string& text)
    {
        PrintFinal(text.c_str());
        return 1;
    }
    catch (const std::exception& e)
    {
        PrintFinal((std::string("Std exception: ") + e.what() + "\n").c_str());
        return 1;
    }
    catch (...)
    {
        LogTrace("\nUnknown error");
        LogTrace(ProfilerReportSinceSnapshot("MakeALL").c_str());
        return 1;
    }
    std::fflush(stdout);
    // A controlling program gets a second to read the channel's last event before the process
    // goes; a run ended by a stop request, or one that nobody controls, exits at once.
    if (driver->HadControlChannel() && !driver->GetStopEvent().IsSet())
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    KeepFreedHeap();
    InstallStopSignals();
    Arguments arguments{argc, argv};
    return RunOnLargeStack(kRunStackBytes, &Run, &arguments);
}
