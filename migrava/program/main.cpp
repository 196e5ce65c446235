// The Migrava console program: one migration run from the command line to the exit code.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "ExceptionReport.h"
#include "MVDBModule.h"
#include "Migrava.h"
#include "StopSignals.h"

namespace
{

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

} // namespace

int main(int argc, char** argv)
{
    InstallStopSignals();
    Migrava* driver = Migrava::GetInstance(argc, argv);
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
