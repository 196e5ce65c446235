// The stop signals of a run.
#include "StopSignals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{

// The handler writes this, so it has a type that a signal cannot catch half written. Once set it
// keeps the first signal's number.
volatile sig_atomic_t g_stopSignal = 0;
std::atomic<bool> g_runEndClaimed{false};
std::mutex g_activityLock;
std::string g_activity;

// Digits of a small positive number into `out`; the count written.
size_t FormatNumber(int value, char* out)
{
    char digits[16];
    size_t count = 0;
    // Digits come lowest first, so 15 is stored as 5, 1 and turned round below. The body runs once
    // even for 0.
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < sizeof digits);
    for (size_t i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return count;
}

// Runs in signal context, where only async-signal-safe calls are allowed: hence write, _exit and
// FormatNumber instead of stdio.
void NoteStopSignal(int signal)
{
    if (g_stopSignal == 0)
    {
        g_stopSignal = signal;
        return;
    }
    // A second signal: the user does not wait for the run to wind down.
    char line[64] = "\nStopped at once by signal ";
    size_t length = std::strlen(line);
    length += FormatNumber(signal, line + length);
    line[length++] = '\n';
    ssize_t written = write(STDOUT_FILENO, line, length);
    (void)written;
    // The code comes from the first signal, the printed line from the second: SIGINT then SIGTERM
    // prints 15 and exits with 130.
    _exit(128 + g_stopSignal);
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

bool ClaimRunEnd()
{
    // The exchange sets the flag and reads its old value in one step, so two racing threads cannot
    // both get true.
    return !g_runEndClaimed.exchange(true);
}

void SetStopActivity(const std::string& activity)
{
    std::lock_guard<std::mutex> guard(g_activityLock);
    g_activity = activity;
}

std::string GetStopActivity()
{
    std::lock_guard<std::mutex> guard(g_activityLock);
    return g_activity;
}
