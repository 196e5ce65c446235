// SIGINT and SIGTERM ask a run to stop: the handler notes the first signal, and the run polls it
// where it polls the stop event of a controlling program; a second signal ends the process at
// once. A run that does not end soon after a stop was asked for is ended by its stop watcher.
#pragma once

#include <string>

// Installs the handler for SIGINT and SIGTERM (system calls restart after it).
void InstallStopSignals();
// The signal that asked the run to stop; 0 when none came.
int GetStopSignal();
// The exit code of a run a signal stopped: 128 plus the signal's number.
int StopSignalExitCode(int signal);
// True for the first caller only: that caller writes the run's last line; the stop watcher
// then leaves the ending to it.
bool ClaimRunEnd();
// What the run is busy with, for the stop watcher's last line ("converting x"); empty: nothing
// to name. Any thread.
void SetStopActivity(const std::string& activity);
std::string GetStopActivity();
