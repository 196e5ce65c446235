// Ends the event loop on SIGTERM or SIGINT.
#include "QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Turns a signal into an ordinary event: the handler writes a byte into this pipe, and a notifier
// in the event loop drains it and quits the application.
int s_pipe[2] = {-1, -1};

extern "C" void WriteSignal(int)
{
    const char byte = 1;
    // Only an async-signal-safe write here; the loop reads it.
    [[maybe_unused]] const ssize_t written = write(s_pipe[1], &byte, 1);
}

} // namespace

void quitOnTerminationSignals(QCoreApplication* application)
{
    // A pipe that already exists makes a repeated call do nothing. Non-blocking ends keep a full
    // pipe from stalling the handler and let the draining read end.
    if (s_pipe[0] >= 0 || pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application,
                     [application]
                     {
                         char byte = 0;
                         while (read(s_pipe[0], &byte, 1) > 0)
                         {
                         }
                         application->quit();
                     });
    struct sigaction action = {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed last, so the handler finds the pipe open.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
