// How a controlling program watches and stops a run: the stop event polled by the run, and the
// control channel on the /REQPORT and /EVENTPORT loopback ports.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MVDBModule.h"
#include "MVEControlChannel.h"
#include "Migrava.h"
#include "StopSignals.h"

StopEvent::StopEvent() : m_event(MigravaStopEventName(getpid()))
{
    // A second of slack for the clocks the start time is worked out from.
    m_notBefore = ProcessStartTime();
    m_notBefore.tv_sec -= 1;
}

StopEvent::~StopEvent()
{
    StopWatch();
    std::fputs("~StopEvent\n", stdout);
}

void StopEvent::StopWatch()
{
    if (!m_watcher.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_quitLock);
        m_quit = true;
    }
    m_quitSignal.notify_all();
    m_watcher.join();
    m_quit = false;
}

bool StopEvent::Poll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_seen)
        return true;
    // The asking side may create the event at any time during the run.
    if (!m_event.IsOpen() && !m_event.OpenMadeSince(m_notBefore))
        return false;
    if (m_event.TryWait())
        m_seen = true;
    return m_seen;
}

bool StopEvent::IsSet()
{
    if (GetStopSignal() != 0 || m_seen)
        return true;
    return Poll();
}

void StopEvent::StartWatch(std::function<void(bool bySignal)> end, std::chrono::milliseconds grace)
{
    if (m_watcher.joinable())
        return;
    m_watcher = std::thread([this, end, grace]() { Watch(end, grace); });
}

void StopEvent::Watch(std::function<void(bool bySignal)> end, std::chrono::milliseconds grace)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point asked{};
    bool stopping = false;
    std::unique_lock<std::mutex> lock(m_quitLock);
    while (!m_quitSignal.wait_for(lock, std::chrono::milliseconds(100), [this]() { return m_quit; }))
    {
        if (!stopping)
        {
            stopping = GetStopSignal() != 0 || Poll();
            asked = Clock::now();
            continue;
        }
        if (Clock::now() - asked < grace)
            continue;
        const int signal = GetStopSignal();
        if (ClaimRunEnd())
        {
            if (end)
                end(signal != 0);
        }
        else if (Clock::now() - asked < 2 * grace)
            continue; // the run is writing its own last line
        std::fflush(stdout);
        // The main thread is still busy: no destructors, only the handlers meant for this end.
        std::quick_exit(signal != 0 ? StopSignalExitCode(signal) : 255);
    }
}

void PrintTerminatedByUser()
{
    // A stop signal ends the run with a line of its own.
    if (GetStopSignal() != 0 || !ClaimRunEnd())
        return;
    LogPrint("\nTerminated by user\n");
    LogTrace("\nTerminated by user\n");
}

namespace
{

// The listener thread's output: console and log, without the hint search of the main thread.
void PrintFromListener(const char* text)
{
    if (ILog* log = GetGlobalLog())
    {
        log->PrintConsole(text);
        log->WriteLog(text);
    }
    else
    {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

} // namespace

void Migrava::ListenRequestSocketThread(Migrava*, const char* data, size_t length)
{
    if (length >= 9 && std::memcmp(data, "terminate", 9) == 0)
        PrintFromListener("terminate recieved");
}

int Migrava::OpenControlSockets(int32_t requestPort, int32_t eventPort)
{
    if (requestPort == -1 || eventPort == -1)
        return 0;
    try
    {
        auto channel = std::make_unique<Mve::MVControlChannel>();
        bool opened = false;
        {
            MV_PROFILE_SCOPE("SOCKET_INIT");
            opened = channel->OpenRequest(requestPort);
        }
        if (opened)
        {
            MV_PROFILE_SCOPE("SOCKET_INIT");
            opened = channel->OpenEvent(eventPort);
        }
        if (!opened)
        {
            LogTraceF("\nERROR: Control sockets not opened (%s); the run goes on without them",
                      channel->GetLastError().c_str());
            return 0;
        }
        channel->StartListener([this](const char* data, size_t length)
                               { ListenRequestSocketThread(this, data, length); });
        m_controlChannel = std::move(channel);
        m_hadControlChannel = true;
        const ssize_t sent = m_controlChannel->SendEvent("started\n");
        return sent > 0 ? static_cast<int>(sent) : 0;
    }
    catch (...)
    {
        LogTrace("\nERROR: Sockets initialization is completed uncorrectly");
        return 0;
    }
}

void Migrava::CloseControlSockets()
{
    if (!m_controlChannel)
        return;
    m_controlChannel->SendEvent("terminated\n");
    // The listener is joined before the request socket it reads is closed.
    LogTrace("\nClosing hListenThread...");
    try
    {
        m_controlChannel->StopListener();
    }
    catch (...)
    {
        LogTrace("Failed");
        LogTrace("\nERROR: Closing handle hListenThread is completed uncorrectly");
    }
    LogTrace("OK");
    LogTrace("\nClosing RequestSocket...");
    m_controlChannel->CloseRequest();
    LogTrace("OK");
    LogTrace("\nClosing EventSocket...");
    m_controlChannel->CloseEvent();
    LogTrace("OK");
    m_controlChannel.reset();
}

IProfiler* Migrava::GetProfiler()
{
    if (m_profiler)
        m_profiler->AddRef();
    return m_profiler.Get();
}
