// MVDBLaunch: runs an import script with its output on the console and in a log, passes what is
// typed to it, and kills its whole process tree on SIGINT, SIGTERM or SIGHUP, or on a "terminate"
// request of a controlling program on the /REQPORT and /EVENTPORT loopback ports.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "CConsoleProcessManager.h"
#include "MVEControlChannel.h"
#include "MVVersion.h"

namespace
{

// Index 0 is the read end main polls, index 1 the write end. Both are opened non-blocking, so
// neither a signal handler writing to a full pipe nor main reading an empty one can stall.
int g_terminate[2] = {-1, -1}; // the terminate event: a self-pipe

// What set the terminate event.
constexpr char kBySignal = 1;
// Either value ends the run; kBySignal also makes main print "CtrlHandler".
constexpr char kByRequest = 2;

// Runs inside a signal handler as well as in the listener's callback, so it must keep to
// async-signal-safe calls; the single write is one.
void SetTerminate(char by)
{
    // A signal may land between a failing call and the code that reads its errno, so the handler
    // must leave errno as it found it.
    const int saved = errno;
    // A write that fails because the pipe is full loses nothing: the bytes already waiting wake
    // main just as well.
    if (::write(g_terminate[1], &by, 1) < 0)
    {
    }
    errno = saved;
}

void OnSignal(int)
{
    SetTerminate(kBySignal);
}

// Reads the decimal number after the first prefix characters. Text without digits, zero, a
// negative number or one above 65535 gives 0, which means "no port": "/REQPORT=5001" with prefix 9
// gives 5001, "/REQPORT=70000" gives 0.
int PortNumber(const std::string& argument, size_t prefix)
{
    const long port = std::strtol(argument.c_str() + prefix, nullptr, 10);
    return port > 0 && port <= 65535 ? static_cast<int>(port) : 0;
}

// The control connections: request port first, then event port; "started" once both are open;
// a first request beginning with "terminate" sets the terminate event (the listener answers "ok").
void ServeControl(Mve::MVControlChannel* channel, int requestPort, int eventPort)
{
    // The short circuit keeps the order: the event port is not tried until the request port is
    // open.
    if (!channel->OpenRequest(requestPort) || !channel->OpenEvent(eventPort))
        return; // the script runs on without a controller
    channel->StartListener(
        [](const char* data, size_t length)
        {
            // The length is tested first because data is compared as raw bytes; text after the
            // nine letters does not matter.
            if (length >= 9 && std::memcmp(data, "terminate", 9) == 0)
                SetTerminate(kByRequest);
        });
    // Sent after the listener was started, so a controller may answer "started" with a request at
    // once.
    channel->SendEvent("started\n");
}

// Loops because one write may take just part of the data. An interrupted write is repeated;
// another failure drops the rest without a report.
void WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0)
    {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void Print(const std::string& text)
{
    WriteAll(STDOUT_FILENO, text.data(), text.size());
}

// Holds the descriptor without owning it: main opens and closes it. Append does nothing while fd
// is -1.
struct LogFile
{
    int fd = -1;
    void Append(const char* data, size_t length)
    {
        if (fd >= 0)
            WriteAll(fd, data, length);
    }
};

// Takes over text, which must come from new[] and end in NUL. The context is main's LogFile, so
// the callback has to be cleared before that log is closed.
void LaunchOutputCallback(void* context, char* text)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    WriteAll(STDOUT_FILENO, text, length);
    static_cast<LogFile*>(context)->Append(text, length);
    delete[] text;
}

// The size test comes first, so a text shorter than the prefix never matches; letter case is
// ignored.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

std::string BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Waits for one byte or the end of input before returning, and its 1 becomes the exit status of
// the program.
int Usage(const std::string& name)
{
    char text[1024];
    std::snprintf(
        text, sizeof text,
        "\n\nUsage: %s /BAT=BatFile\n\n    /BAT   - bat file name (default migrava_all.bat)\n\n    %s "
        "/bat=migrava_all.bat\n\nPress any key to continue...",
        name.c_str(), name.c_str());
    Print(text);
    char key;
    while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR)
    {
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::time_t now = std::time(nullptr);
    char version[64];
    std::snprintf(version, sizeof version, "%d.%d Build %d", MV_VERSION_MAJOR, MV_VERSION_MINOR,
                  MV_VERSION_PATCH);
    // ctime ends its text with a newline, so the banner needs none of its own.
    const std::string banner = std::string(version) + " - Database and Application Migration Software.\n" +
                               "Copyright (c) Migrava developers\nTimestamp: " + std::ctime(&now);
    Print(banner);
    const std::string name = BaseName(argv[0]);
    std::vector<std::string> args(argv + 1, argv + argc);
    // "/BAT=" is five characters long, so an argument of exactly that length names no script and
    // gets the usage text.
    if (args.empty() || args[0] == "/help" || args[0] == "/?" || !StartsWithNoCase(args[0], "/BAT=") ||
        args[0].size() <= 5)
        return Usage(name);
    // Arguments go by position: script, log, request port, event port. Ports count only when there
    // are exactly four; with another number both stay 0 and no control thread starts.
    if (args.size() == 4 &&
        (!StartsWithNoCase(args[2], "/REQPORT=") || !StartsWithNoCase(args[3], "/EVENTPORT=")))
        return Usage(name);
    const std::string script = args[0].substr(5);
    const int requestPort = args.size() == 4 ? PortNumber(args[2], 9) : 0;
    const int eventPort = args.size() == 4 ? PortNumber(args[3], 11) : 0;
    std::string logName;
    // The first five characters are dropped as the option's prefix; an argument no longer than
    // that falls back to the default name.
    if (args.size() >= 2 && args[1].size() > 5)
        logName = args[1].substr(5);
    else
    {
        // The default log lies beside the script: "imp/run.bat" gives "imp/migrava_imp.log", and
        // plain "run.bat" gives "migrava_imp.log" in the current folder.
        const size_t slash = script.rfind('/');
        logName =
            slash == std::string::npos ? "migrava_imp.log" : script.substr(0, slash) + "/migrava_imp.log";
    }
    // Existence is enough: /bin/sh reads the script, so it needs no execute permission.
    if (::access(script.c_str(), F_OK) != 0)
    {
        const int error = errno;
        Print("\n\nError: Opening bat file - " + script + "\n" + std::strerror(error) + "\n");
        return 1;
    }

    // Has to exist before the handlers are installed, since OnSignal writes to it; O_CLOEXEC keeps
    // it out of the script's process.
    if (::pipe2(g_terminate, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction action
    {
    };
    // No SA_RESTART is set, so a signal can make blocking calls fail with EINTR, which the read
    // and write loops here retry.
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    LogFile log;
    log.fd = ::open(logName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log.fd < 0)
    {
        Print("\n\nError: Creating log file - " + logName + "\n" + std::strerror(errno) + "\n");
        return 1;
    }
    // The banner went to the console before the log was open, so it is added to the log here.
    log.Append(banner.data(), banner.size());

    int exitCode = 1;
    // Accepts until the run ends, without a time limit.
    Mve::MVControlChannel control;
    control.SetAcceptTimeout(std::numeric_limits<int>::max());
    std::thread controlThread;
    // Opening the ports waits for the controller to connect, so it gets its own thread and the
    // script starts without delay.
    if (requestPort != 0)
        controlThread = std::thread(ServeControl, &control, requestPort, eventPort);
    {
        // The inner scope destroys the manager before the control channel and the log are closed.
        CConsoleProcessManager manager;
        manager.Create();
        manager.SetOutputCallback(&LaunchOutputCallback, &log);
        if (!manager.StartProgram({"/bin/sh", script}, ""))
        {
            const std::string message = std::string(std::strerror(errno)) + "\r\n";
            Print(message);
            manager.SetOutputCallback(nullptr, nullptr);
        }
        else
        {
            // Typed input goes to the log and the script; the forwarder stops before the log closes.
            int stop[2];
            if (::pipe2(stop, O_CLOEXEC) != 0)
                stop[0] = stop[1] = -1;
            std::thread forwarder(
                [&]
                {
                    char buffer[254];
                    pollfd polls[2] = {{STDIN_FILENO, POLLIN, 0}, {stop[0], POLLIN, 0}};
                    for (;;)
                    {
                        if (::poll(polls, 2, -1) < 0 && errno != EINTR)
                            return;
                        // The stop pipe is looked at before the input, so pending keystrokes
                        // cannot hold up the end of the run.
                        if (polls[1].revents != 0)
                            return;
                        if (polls[0].revents == 0)
                            continue;
                        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                        if (n < 0 && errno == EINTR)
                            continue;
                        // The end of typed input ends just this thread; the script runs on.
                        if (n <= 0)
                            return;
                        log.Append(buffer, static_cast<size_t>(n));
                        manager.WriteInput(buffer, static_cast<size_t>(n));
                    }
                });
            // May be called repeatedly: after the first join the thread is no longer joinable and
            // the call returns at once.
            auto stopForwarder = [&]
            {
                if (!forwarder.joinable())
                    return;
                if (stop[1] >= 0)
                    WriteAll(stop[1], "x", 1);
                forwarder.join();
            };
            bool killed = false;
            int code = 0;
            for (;;)
            {
                // One poll both waits for the terminate event and paces the exit check below to
                // about ten times a second.
                pollfd wait{g_terminate[0], POLLIN, 0};
                ::poll(&wait, 1, 100);
                char drained[16];
                const ssize_t set = wait.revents != 0 ? ::read(g_terminate[0], drained, sizeof drained) : 0;
                if (set > 0)
                {
                    // Several events may have been drained together, so the whole batch is
                    // searched for a signal.
                    if (std::memchr(drained, kBySignal, static_cast<size_t>(set)) != nullptr)
                        Print("CtrlHandler");
                    killed = true;
                    const bool ok = manager.KillProcessTree();
                    // Waits at most 200 times 10 ms, about two seconds, for the killed script's
                    // exit code.
                    for (int i = 0; i < 200 && !manager.GetExitCode(&code); ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    stopForwarder();
                    manager.CloseProcessHandles();
                    Print(ok ? "\r\nTerminate Process Complete\r\n"
                             : "\r\n\"Can't stop Migration process.\" [Error=" + std::to_string(errno) +
                                   "]\r\n");
                    break;
                }
                if (manager.GetExitCode(&code))
                {
                    stopForwarder();
                    manager.CloseProcessHandles(); // the output still in the pipe is delivered first
                    break;
                }
            }
            manager.SetOutputCallback(nullptr, nullptr);
            stopForwarder();
            if (stop[0] >= 0)
            {
                ::close(stop[0]);
                ::close(stop[1]);
            }
            // A killed run reports 1 whatever the script returned; a code of -1 becomes 255, its
            // form as an eight-bit exit status.
            exitCode = killed ? 1 : (code == -1 ? 255 : code);
        }
    }
    // The accept has practically no time limit, so it must be cancelled before the join, or the
    // join could wait forever. Close follows the join because the thread uses the channel.
    control.CancelAccept();
    if (controlThread.joinable())
        controlThread.join();
    control.Close();
    ::close(log.fd);
    return exitCode;
}
