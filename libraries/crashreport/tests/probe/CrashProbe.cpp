// Dies the way its argument names, with the crash handler installed: segv, stack, divide, trap,
// breakpoint, abort, bus, library (a fault inside the C library), exit (no fault); caught (two
// library faults inside CallCatchingFaults, then exit 3), caught-then-segv (one caught, then a
// fault outside it). A third
// argument names the run's folder that takes the report when the program's folder cannot.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "ExceptionReport.h"

namespace
{

volatile int g_zero = 0;
volatile int g_depthLimit = 1 << 30;
int* volatile g_null = nullptr;

__attribute__((noinline, no_sanitize("undefined"))) void WriteThroughNull()
{
    *g_null = 1;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) int Recurse(int depth)
{
    volatile char block[4096];
    block[0] = static_cast<char>(depth);
    if (depth > g_depthLimit)
        return 0;
    return Recurse(depth + 1) + block[0];
}

__attribute__((noinline, no_sanitize("undefined"))) int Divide()
{
    return 100 / g_zero;
}

__attribute__((noinline)) void TouchPastFileEnd(const char* folder)
{
    const std::string path = std::string(folder) + "/bus.bin";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    static_cast<volatile char*>(page)[0] = 1; // the file is empty: no page behind it
}

__attribute__((noinline, no_sanitize("undefined"))) size_t LibraryFault()
{
    const char* volatile text = nullptr;
    return strlen(text);
}

} // namespace

int main(int argc, char** argv)
{
    InstallCrashHandler();
    if (argc > 3)
        SetCrashReportFolder(argv[3]);
    const std::string how = argc > 1 ? argv[1] : "";
    if (how == "segv")
        WriteThroughNull();
    else if (how == "stack")
        return Recurse(0);
    else if (how == "divide")
        return Divide();
    else if (how == "trap")
        __builtin_trap();
    else if (how == "breakpoint")
        __asm__ volatile("int3");
    else if (how == "abort")
        abort();
    else if (how == "bus")
        TouchPastFileEnd(argc > 2 ? argv[2] : ".");
    else if (how == "library")
        return static_cast<int>(LibraryFault());
    else if (how == "caught" || how == "caught-then-segv")
    {
        const auto fault = [](void*) { LibraryFault(); };
        int survived = 0;
        for (int i = 0; i < (how == "caught" ? 2 : 1); ++i)
            if (!CallCatchingFaults(fault, nullptr))
                ++survived;
        if (how == "caught-then-segv")
            WriteThroughNull();
        int ran = 0;
        CallCatchingFaults([](void* p) { ++*static_cast<int*>(p); }, &ran);
        return survived == 2 && ran == 1 ? 3 : 1;
    }
    return 0;
}
