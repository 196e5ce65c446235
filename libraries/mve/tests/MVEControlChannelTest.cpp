// The loopback control channel with a controller in the test: the protocol order, time-outs and
// failures of the accept, the listener's end, and connections of another user.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "MVEControlChannel.h"
#include "SkipWhenMissing.h"

using Mve::MVControlChannel;

namespace
{

using Clock = std::chrono::steady_clock;

// Binding to port 0 lets the kernel choose an unused loopback port, and getsockname reads its
// number back. The socket is closed before the return so that the code under test can bind the
// same port itself.
int FreePort()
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

// A single attempt without retry. The caller owns the returned socket and must close it. On
// failure the socket is closed here and -1 comes back, so repeated attempts leave no descriptors
// open.
int ConnectOnce(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    close(fd);
    return -1;
}

// Connects as soon as the port listens (within 10 s).
int Connect(int port)
{
    // The port is opened by another thread or process, so early attempts may be refused and are
    // repeated every 10 ms. The deadline is tested after an attempt, so at least one is made, and
    // -1 is returned once the time has passed.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    for (;;)
    {
        const int fd = ConnectOnce(port);
        if (fd >= 0 || Clock::now() > deadline)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// What arrives within the time; "" at end of connection or when nothing came.
std::string Receive(int fd, int milliseconds = 5000)
{
    // Poll limits the wait. "<nothing>" means the connection stayed quiet, while "" means recv
    // reported its end or an error. The tests depend on this difference to tell an open connection
    // from a closed one.
    pollfd waitFor = {fd, POLLIN, 0};
    if (poll(&waitFor, 1, milliseconds) <= 0)
        return "<nothing>";
    char buffer[256];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// With MSG_NOSIGNAL a write to a closed connection returns an error instead of raising SIGPIPE,
// which would end the whole test process. A failed ASSERT leaves only this helper, not the calling
// test.
void Send(int fd, const std::string& text)
{
    ASSERT_EQ(static_cast<ssize_t>(text.size()), send(fd, text.data(), text.size(), MSG_NOSIGNAL));
}

// The program's side of the channel, run on a thread of its own because opening a port waits for
// the controller to connect. The future is declared last and so destroyed first, and a future from
// std::async waits for its task, so the thread is finished before the channel it uses is
// destroyed.
struct Server
{
    MVControlChannel channel;
    std::promise<std::string> request;
    std::future<bool> opened;

    void Open(int requestPort, int eventPort)
    {
        // The request port comes first and the event port is opened only after it succeeded, so a
        // controller has to connect in the same order. The result is true only when the greeting
        // was sent as well.
        opened = std::async(std::launch::async,
                            [this, requestPort, eventPort]()
                            {
                                if (!channel.OpenRequest(requestPort) || !channel.OpenEvent(eventPort))
                                    return false;
                                // A promise takes one value and set_value throws on a second call,
                                // so this handler can run only once for each Server.
                                channel.StartListener([this](const char* data, size_t length)
                                                      { request.set_value(std::string(data, length)); });
                                // 8 is the length of "started\n", seven letters and the line end.
                                return channel.SendEvent("started\n") == 8;
                            });
    }
};

TEST(ControlChannelTest, ControllerGetsStartedOkForTheFirstRequestOnlyAndTerminated)
{
    const int requestPort = FreePort();
    const int eventPort = FreePort();
    Server server;
    server.Open(requestPort, eventPort);
    const int request = Connect(requestPort);
    ASSERT_GE(request, 0);
    const int event = Connect(eventPort);
    ASSERT_GE(event, 0);
    // Waits for the opening thread to finish, so from here on the test may use the channel from
    // its own thread.
    ASSERT_TRUE(server.opened.get());
    EXPECT_EQ("started\n", Receive(event));

    // The first 32 characters are "terminate and more text than the". The handler gets just these,
    // and the rest of the text must not count as another request.
    const std::string longRequest = "terminate and more text than the 32 bytes read at once";
    Send(request, longRequest);
    EXPECT_EQ("ok", Receive(request));
    EXPECT_EQ(longRequest.substr(0, 32), server.request.get_future().get());
    // The connection is still open but a second request gets no "ok", hence "<nothing>" and not
    // "".
    Send(request, "again");
    EXPECT_EQ("<nothing>", Receive(request, 300));

    EXPECT_EQ(11, server.channel.SendEvent("terminated\n"));
    server.channel.Close();
    // Text sent before Close still arrives, and only then does the connection end. Request bytes
    // left unread may turn the close into a reset, which Receive also answers with "".
    EXPECT_EQ("terminated\n", Receive(event));
    EXPECT_EQ("", Receive(event));
    EXPECT_EQ("", Receive(request));
    close(request);
    close(event);
}

TEST(ControlChannelTest, ListenerEndsWhenTheControllerClosesAndCloseNeverWaitsForARequest)
{
    // In the first run the controller hangs up before Close; in the second its connection stays
    // open and silent while Close runs.
    for (const bool controllerCloses : {true, false})
    {
        const int requestPort = FreePort();
        const int eventPort = FreePort();
        Server server;
        server.Open(requestPort, eventPort);
        const int request = Connect(requestPort);
        const int event = Connect(eventPort);
        ASSERT_TRUE(server.opened.get());
        if (controllerCloses)
            close(request);
        const Clock::time_point start = Clock::now();
        server.channel.Close();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        // A zero wait only asks for the state: the handler was not called, so neither the hang-up
        // nor Close is passed on as a request.
        EXPECT_EQ(std::future_status::timeout, server.request.get_future().wait_for(std::chrono::seconds(0)));
        if (!controllerCloses)
            close(request);
        close(event);
    }
}

TEST(ControlChannelTest, AcceptGivesUpOnTimeOutBusyPortOrBadPortAndReleasesThePort)
{
    MVControlChannel channel;
    channel.SetAcceptTimeout(200);
    const int port = FreePort();
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(channel.OpenRequest(port));
    // The limit is 10 ms below the 200 ms time-out to leave room for timer rounding.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(190));
    EXPECT_NE(std::string::npos, channel.GetLastError().find("no connection on port"))
        << channel.GetLastError();
    // ConnectOnce is used because Connect would keep trying a closed port for 10 s.
    EXPECT_LT(ConnectOnce(port), 0) << "the listening socket is closed after the time-out";

    // A port another listener holds.
    const int busy = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 here, so the kernel picks one, and the socket is kept listening so that the
    // channel's own bind must fail.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(busy, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ASSERT_EQ(0, listen(busy, 1));
    socklen_t length = sizeof address;
    getsockname(busy, reinterpret_cast<sockaddr*>(&address), &length);
    EXPECT_FALSE(channel.OpenRequest(ntohs(address.sin_port)));
    EXPECT_EQ(0u, channel.GetLastError().find("bind")) << channel.GetLastError();
    // Cut to 16 bits, 65536 becomes 0 and -1 becomes 65535, and bind takes 0 as "any free port".
    // Without a range check these values would open a port the caller did not ask for.
    for (const int bad : {0, -1, 65536})
    {
        EXPECT_FALSE(channel.OpenRequest(bad));
        EXPECT_NE(std::string::npos, channel.GetLastError().find("out of range"));
    }
    EXPECT_FALSE(channel.IsOpen());
    close(busy);
}

TEST(ControlChannelTest, CancelEndsAWaitingAcceptAndEveryLaterOne)
{
    MVControlChannel channel;
    const int port = FreePort();
    std::future<bool> opened =
        std::async(std::launch::async, [&channel, port]() { return channel.OpenRequest(port); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the accept is waiting by now
    const Clock::time_point start = Clock::now();
    channel.CancelAccept();
    EXPECT_FALSE(opened.get());
    // The cancel stays in force: this accept starts after it and still fails, though no controller
    // ever connects.
    EXPECT_FALSE(channel.OpenEvent(FreePort()));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_NE(std::string::npos, channel.GetLastError().find("cancelled")) << channel.GetLastError();
}

TEST(ControlChannelTest, ConnectionOfAnotherUserIsClosedAndTheAcceptGoesOn)
{
    if (geteuid() != 0)
        MV_SKIP_MISSING("needs root to connect as another user");
    const int port = FreePort();
    MVControlChannel channel;
    std::future<int> accepted =
        std::async(std::launch::async, [&channel, port]() { return channel.Accept(port); });
    // The user id belongs to a process, so the other user needs a child process. The group is
    // changed first because setgid is no longer permitted once root is given up. The child leaves
    // through _exit so that it does not run the test program's exit handlers. Its codes are 0 for
    // closed, 1 for not closed, 2 for a failed change of user and 3 for no connection.
    const pid_t child = fork();
    if (child == 0)
    {
        // As nobody: connect, then report whether the program closed the connection.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        int fd = -1;
        for (int i = 0; i < 1000 && fd < 0; ++i)
        {
            fd = ConnectOnce(port);
            if (fd < 0)
                usleep(10000);
        }
        if (fd < 0)
            _exit(3);
        pollfd waitFor = {fd, POLLIN, 0};
        char c = 0;
        // The end of a connection makes the socket readable, so poll returns 1 and recv then gives
        // 0, or -1 after a reset. A received byte or a silent connection counts as not closed.
        const bool closed = poll(&waitFor, 1, 5000) == 1 && recv(fd, &c, 1, 0) <= 0;
        _exit(closed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the other user's connection was not closed";
    // Turning the other user away must not end the call: Accept is still waiting and then takes
    // the connection made by this process.
    EXPECT_EQ(std::future_status::timeout, accepted.wait_for(std::chrono::milliseconds(0)));
    const int own = Connect(port);
    ASSERT_GE(own, 0);
    const int served = accepted.get();
    EXPECT_GE(served, 0);
    EXPECT_EQ(static_cast<long>(geteuid()), Mve::ConnectedPeerUid(served));
    close(served);
    close(own);
}

} // namespace
