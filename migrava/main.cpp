// The Migrava console program: one migration run from the command line to the exit code.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "MVDBModule.h"
#include "Migrava.h"

// Runs one migration through the driver and turns its end into the exit code: the result of Make,
// or 1 after any exception.
int main(int argc, char** argv)
{
    Migrava* driver = Migrava::GetInstance(argc, argv);
    int result = 0;
    try
    {
        result = driver->Make();
    }
    catch (const char* text)
    {
        std::fputs(text, stdout);
        return 1;
    }
    catch (const std::string& text)
    {
        std::fputs(text.c_str(), stdout);
        return 1;
    }
    catch (const std::exception& e)
    {
        std::printf("Std exception: %s\n", e.what());
        return 1;
    }
    catch (...)
    {
        LogTrace("\nUnknown error");
        LogTrace(ProfilerReportSinceSnapshot("MakeALL").c_str());
        return 1;
    }
    // Reached only without an exception; flushing first lets a reader of piped output see it
    // before the one-second wait.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return result;
}
