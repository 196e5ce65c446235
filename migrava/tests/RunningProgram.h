// A program started by a test and followed while it runs: its standard output collected, a
// controller's loopback connections, and the wait for a port to listen.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CrashReportLines.h"
#include "MVEProcess.h"

namespace MvMigravaTest
{

using Clock = std::chrono::steady_clock;

using MvCrashReportTest::AsanOptionsWithoutFaultHandlers;

// Runs a program in the background of a test and collects its standard output while the test talks
// to it over loopback sockets. Start launches it and leaves a second thread reading the pipe;
// Output can be called meanwhile, and Finish waits for the end. Call Finish once after each Start,
// before the object is destroyed, because the reading thread uses its members. The free functions
// pick a port, wait for a listener, connect and receive, with time limits on their waits.
class RunningProgram
{
public:
    void Start(const std::vector<std::string>& args, const std::string& folder,
               const std::vector<std::pair<std::string, std::string>>& environment = {})
    {
        m_process.SetWorkingFolder(folder);
        m_process.SetEnvironment("HOME", folder);
        for (const auto& [name, value] : environment)
            m_process.SetEnvironment(name, value);
        // Only standard output is piped; input and error output go to the null stream.
        m_process.SetStreams(Mve::MVStream::Null, Mve::MVStream::Pipe, Mve::MVStream::Null);
        m_process.Start(args);
        // Communicate occupies its thread until the program ends, hence the separate one. The
        // async policy matters: a deferred task would not start until get(), and wait_for would
        // never report it ready.
        m_done = std::async(std::launch::async,
                            [this]()
                            {
                                return m_process.Communicate(
                                    "",
                                    [this](int stream, const char* data, size_t length)
                                    {
                                        if (stream == 1)
                                        {
                                            const std::lock_guard<std::mutex> lock(m_lock);
                                            m_output.append(data, length);
                                        }
                                    });
                            });
    }
    // Waits for the end (killing the program after the time); how it ended.
    Mve::MVProcessStatus Finish(std::chrono::seconds limit = std::chrono::seconds(60))
    {
        if (m_done.wait_for(limit) != std::future_status::ready)
        {
            // ADD_FAILURE records the failure without leaving the function, so the kill and the
            // wait below still happen.
            ADD_FAILURE() << "the program did not end in time";
            m_process.Kill(SIGKILL);
        }
        // Waits for the reader even after a kill, so the output is complete and the status is read
        // after the task has finished. It also empties the future, which rules out a second call.
        m_done.get();
        return m_process.GetStatus();
    }
    pid_t GetPid() const { return m_process.GetPid(); }
    std::string Output()
    {
        // The copy is made under the lock because the reader may be appending; before Finish it
        // holds what has arrived so far.
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_output;
    }

private:
    Mve::MVEProcess m_process;
    std::future<int> m_done;
    std::mutex m_lock;
    std::string m_output;
};

// Binding to port 0 lets the system choose a free port, which getsockname then reads back. The
// socket is closed before returning so that the program can bind the port; nothing reserves it in
// between.
inline int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The listening sockets of the port as `ss -ltnH` shows them ("" when none).
inline std::string ListeningOn(int port)
{
    std::string output;
    Mve::MVProcessOptions options;
    Mve::RunProcessCapture({"ss", "-ltnH", "sport = :" + std::to_string(port)}, options, &output, nullptr);
    return output;
}

// Waits until something listens on the port (at most 30 s); what ss shows then.
inline std::string WaitListening(int port)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    std::string shown;
    // The port is looked at before the clock, so there is at least one try. After the deadline the
    // result is the empty string.
    while ((shown = ListeningOn(port)).empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return shown;
}

// Retries every 20 ms for about 30 s, so the program may still be starting. The caller owns the
// returned descriptor and must close it; -1 means the time ran out.
inline int ConnectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        if (Clock::now() > deadline)
        {
            close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fd;
}

// Everything that arrives until the peer closes or nothing comes for the time.
inline std::string ReceiveUntilClosed(int fd, int milliseconds = 30000)
{
    std::string text;
    for (;;)
    {
        pollfd waitFor = {fd, POLLIN, 0};
        // The time applies to each wait, not to the whole call. The marker lets a test tell a
        // silent peer from one that closed.
        if (poll(&waitFor, 1, milliseconds) <= 0)
            return text + "<no end>";
        char buffer[256];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

// Exactly `size` bytes (fewer when the peer closes or the time passes).
inline std::string ReceiveBytes(int fd, size_t size, int milliseconds = 30000)
{
    std::string text;
    while (text.size() < size)
    {
        pollfd waitFor = {fd, POLLIN, 0};
        if (poll(&waitFor, 1, milliseconds) <= 0)
            break;
        char buffer[256];
        // The limit keeps bytes beyond the requested size in the socket for the next call: for 300
        // bytes, a full first read of 256 leaves at most 44 to ask for.
        const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, size - text.size()), 0);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

} // namespace MvMigravaTest
