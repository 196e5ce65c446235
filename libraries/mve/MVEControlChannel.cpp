// The loopback control channel: accepts with a time limit and a user check, a listener thread that
// blocks in poll, and a close that joins the listener before its socket goes.
#include "MVEControlChannel.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Mve
{

namespace
{

// Opens loopback TCP connections to a controller, one for requests and one for events. Accept
// takes a single connection within a time limit and from a process of the same effective user;
// OpenRequest and OpenEvent keep its descriptor. StartListener then runs Listen on a thread that
// waits on the request socket and a wake pipe, hands one request to the handler and answers it. A
// descriptor of -1 means closed, and the thread must end before the request socket or the wake
// pipe is closed.
void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

std::string SystemText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// "0100007F:1F90" as /proc/net/tcp writes an address (the 32-bit value as stored, then the port).
bool ParseProcAddress(const std::string& text, uint32_t* address, unsigned* port)
{
    unsigned long a = 0;
    unsigned p = 0;
    if (std::sscanf(text.c_str(), "%8lx:%4x", &a, &p) != 2)
        return false;
    *address = static_cast<uint32_t>(a);
    *port = p;
    return true;
}

} // namespace

// Finds the uid through the peer's own row in the kernel's TCP table. Both ends of a loopback
// connection are listed there, so the match is crosswise: the row's local address must be our peer
// and its remote address our own end. With the listener on port 5000 and the client on 40000, the
// wanted row has local port 40000 and remote port 5000. Returns -1 when no row matches.
long ConnectedPeerUid(int fd)
{
    sockaddr_in local = {};
    sockaddr_in peer = {};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
        return -1;
    length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET)
        return -1;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // heading
    while (std::getline(table, line))
    {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        std::istringstream fields(line);
        std::string slot, localText, remoteText, state, queues, timer, retransmits;
        long uid = -1;
        if (!(fields >> slot >> localText >> remoteText >> state >> queues >> timer >> retransmits >> uid))
            continue;
        uint32_t localAddress = 0, remoteAddress = 0;
        unsigned localPort = 0, remotePort = 0;
        if (!ParseProcAddress(localText, &localAddress, &localPort) ||
            !ParseProcAddress(remoteText, &remoteAddress, &remotePort))
            continue;
        // Addresses are compared unswapped because both sides hold the value as stored, while the
        // table's ports are plain numbers, so the socket's ports go through ntohs.
        if (localAddress == peer.sin_addr.s_addr && localPort == ntohs(peer.sin_port) &&
            remoteAddress == local.sin_addr.s_addr && remotePort == ntohs(local.sin_port))
            return uid;
    }
    return -1;
}

MVControlChannel::MVControlChannel()
{
    // Non-blocking, so CancelAccept cannot hang on a full pipe. If the pipe cannot be made, both
    // ends are -1, and poll ignores a negative descriptor.
    if (pipe2(m_cancel, O_CLOEXEC | O_NONBLOCK) != 0)
        m_cancel[0] = m_cancel[1] = -1;
}

MVControlChannel::~MVControlChannel()
{
    Close();
    CloseFd(m_cancel[0]);
    CloseFd(m_cancel[1]);
}

void MVControlChannel::CancelAccept()
{
    const char cancel = 0;
    if (m_cancel[1] >= 0 && write(m_cancel[1], &cancel, 1) < 0)
        return;
}

int MVControlChannel::Accept(int port)
{
    m_lastError.clear();
    if (port <= 0 || port > 65535)
    {
        m_lastError = "port " + std::to_string(port) + " out of range";
        return -1;
    }
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (listener < 0)
    {
        m_lastError = SystemText("socket");
        return -1;
    }
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        m_lastError = SystemText("bind");
        CloseFd(listener);
        return -1;
    }
    if (listen(listener, 1) != 0)
    {
        m_lastError = SystemText("listen");
        CloseFd(listener);
        return -1;
    }
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed before the loop, so interrupted waits and refused connections use up
    // the same time instead of starting it afresh.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_acceptTimeoutMs);
    int connection = -1;
    while (connection < 0)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
        {
            m_lastError = "no connection on port " + std::to_string(port) + " within " +
                          std::to_string(m_acceptTimeoutMs / 1000) + " s";
            break;
        }
        pollfd waitFor[2] = {{listener, POLLIN, 0}, {m_cancel[0], POLLIN, 0}};
        const int ready = poll(waitFor, 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
        {
            m_lastError = SystemText("poll");
            break;
        }
        if (ready <= 0)
            continue;
        // Checked before the listener, so a cancel wins over a connection that arrived in the same
        // poll. The byte is not read here and stays in the pipe.
        if (waitFor[1].revents != 0)
        {
            m_lastError = "accept on port " + std::to_string(port) + " cancelled";
            break;
        }
        int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0)
        {
            if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED)
                continue;
            m_lastError = SystemText("accept");
            break;
        }
        // A peer whose owner cannot be found gives -1 and is refused like another user's.
        if (ConnectedPeerUid(accepted) != static_cast<long>(geteuid()))
        {
            CloseFd(accepted); // another user's socket: not a controller of this run
            continue;
        }
        connection = accepted;
    }
    CloseFd(listener);
    return connection;
}

bool MVControlChannel::OpenRequest(int port)
{
    CloseRequest();
    m_request = Accept(port);
    return m_request >= 0;
}

bool MVControlChannel::OpenEvent(int port)
{
    CloseEvent();
    m_event = Accept(port);
    return m_event >= 0;
}

void MVControlChannel::StartListener(RequestHandler handler)
{
    StopListener();
    if (m_request < 0)
        return;
    if (pipe2(m_wake, O_CLOEXEC) != 0)
    {
        m_wake[0] = m_wake[1] = -1;
        return;
    }
    // The handler and the wake pipe must be in place before Start, since the new thread reads
    // both. The lambda's byte makes m_wake[0] readable, which ends the poll without time limit in
    // Listen.
    m_handler = std::move(handler);
    m_listener = std::make_unique<MVThread>(&MVControlChannel::ListenerProcedure, this,
                                            [this]()
                                            {
                                                const char stop = 0;
                                                if (write(m_wake[1], &stop, 1) < 0)
                                                    return;
                                            });
    m_listener->Start();
}

void MVControlChannel::ListenerProcedure(MVThreadArgs* args)
{
    static_cast<MVControlChannel*>(args->userData)->Listen();
}

void MVControlChannel::Listen()
{
    char buffer[kRequestSize] = {};
    for (;;)
    {
        pollfd waitFor[2] = {{m_request, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = poll(waitFor, 2, -1);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // A request already waiting is answered even when the channel is closing.
        if (waitFor[0].revents == 0)
        {
            if (waitFor[1].revents != 0)
                return;
            continue;
        }
        // A hang-up or socket error also leads here, since any revents counts; recv then tells
        // them apart by returning 0 or -1.
        const ssize_t received = recv(m_request, buffer, sizeof buffer, 0);
        if (received == 0)
            return; // the controller closed the connection
        if (received < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        // The handler gets the byte count because a request that fills the buffer has no zero
        // after it.
        if (m_handler)
            m_handler(buffer, static_cast<size_t>(received));
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which by default ends the process.
        send(m_request, "ok", 2, MSG_NOSIGNAL);
        return;
    }
}

ssize_t MVControlChannel::SendEvent(const std::string& text)
{
    if (m_event < 0)
        return -1;
    return send(m_event, text.data(), text.size(), MSG_NOSIGNAL);
}

// May be called with no listener running: the pointer is then null and CloseFd skips -1. The pipe
// is closed after the thread object is gone, because Listen polls one end and the lambda writes to
// the other.
void MVControlChannel::StopListener()
{
    if (m_listener)
        m_listener->Terminate();
    m_listener.reset();
    CloseFd(m_wake[0]);
    CloseFd(m_wake[1]);
}

void MVControlChannel::CloseRequest()
{
    // Listen uses m_request, so its thread has to be gone before the descriptor is closed and its
    // number can be reused.
    StopListener();
    CloseFd(m_request);
}

void MVControlChannel::CloseEvent()
{
    CloseFd(m_event);
}

void MVControlChannel::Close()
{
    StopListener();
    CloseRequest();
    CloseEvent();
}

} // namespace Mve
