// SIGINT and SIGTERM ask a run to stop: the handler notes the signal, and the run polls it
// where it polls the stop event of a controlling program.
#pragma once

// Installs the handler for SIGINT and SIGTERM (system calls restart after it).
void InstallStopSignals();
// The signal that asked the run to stop; 0 when none came.
int GetStopSignal();
// The exit code of a run a signal stopped: 128 plus the signal's number.
int StopSignalExitCode(int signal);
