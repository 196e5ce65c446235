// The control channel a controlling program holds with a running program over two loopback TCP
// connections: the controller connects to the request port, then to the event port; the program
// reports events on the event connection and answers the first request with "ok".
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "MVEThread.h"

namespace Mve
{

class MVControlChannel
{
public:
    // Receives the first request (at most kRequestSize bytes) on the listener thread.
    using RequestHandler = std::function<void(const char* data, size_t length)>;
    static constexpr size_t kRequestSize = 32;
    static constexpr int kDefaultAcceptTimeoutMs = 60000;

    MVControlChannel();
    // Close.
    virtual ~MVControlChannel();
    MVControlChannel(const MVControlChannel&) = delete;
    MVControlChannel& operator=(const MVControlChannel&) = delete;

    // How long one Accept waits for the controller.
    void SetAcceptTimeout(int milliseconds) { m_acceptTimeoutMs = milliseconds; }

    // Listens on 127.0.0.1:port with a backlog of 1 and accepts one connection from a socket of
    // this process's user; a connection from another user's socket is closed and the wait goes
    // on. The connected socket, or -1 (bind, listen or accept failure, time-out; see
    // GetLastError). The listening socket is closed either way.
    int Accept(int port);
    // Accept for the request port and the event port, in that order.
    bool OpenRequest(int port);
    bool OpenEvent(int port);
    bool IsOpen() const { return m_request >= 0 && m_event >= 0; }

    // Starts the thread that waits for the first request on the request connection, hands it to
    // `handler` and answers "ok"; it ends after that request, when the controller closes the
    // connection or on StopListener.
    void StartListener(RequestHandler handler);
    // Sends text on the event connection; the bytes sent, or -1.
    ssize_t SendEvent(const std::string& text);
    // Ends the listener thread and waits for it.
    void StopListener();
    void CloseRequest();
    void CloseEvent();
    // StopListener, CloseRequest, CloseEvent.
    void Close();

    // Why the last Accept failed.
    const std::string& GetLastError() const { return m_lastError; }

    // Ends a waiting Accept from another thread and makes every later one fail at once.
    void CancelAccept();

private:
    static void ListenerProcedure(MVThreadArgs* args);
    void Listen();

    int m_request = -1;
    int m_event = -1;
    int m_wake[2] = {-1, -1};   // wakes the listener for StopListener
    int m_cancel[2] = {-1, -1}; // readable once CancelAccept ran
    int m_acceptTimeoutMs = kDefaultAcceptTimeoutMs;
    RequestHandler m_handler;
    std::unique_ptr<MVThread> m_listener;
    std::string m_lastError;
};

// The user owning the socket at the other end of the connected IPv4 TCP socket `fd`, read from
// /proc/net/tcp (the peer lives on this host); -1 when it is not found.
long ConnectedPeerUid(int fd);

} // namespace Mve
