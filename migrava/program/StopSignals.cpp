// The stop signals of a run.
#include "StopSignals.h"

#include <signal.h>

#include <cstring>

namespace
{

volatile sig_atomic_t g_stopSignal = 0;

void NoteStopSignal(int signal)
{
    if (g_stopSignal == 0)
        g_stopSignal = signal;
}

} // namespace

void InstallStopSignals()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int GetStopSignal()
{
    return g_stopSignal;
}

int StopSignalExitCode(int signal)
{
    return 128 + signal;
}
