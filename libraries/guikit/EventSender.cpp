// The stop event of the migration program, asking side.
#include "EventSender.h"

#include "MVNamedEvent.h"

#include <QDebug>

#include <cerrno>

// When the event can be neither opened nor created, the object still exists and m_lastError tells
// why.
EventSender::EventSender(qint64 pid)
    : m_Event(std::make_unique<MVNamedEvent>(MigravaStopEventName(static_cast<pid_t>(pid))))
{
    struct timespec since = ProcessStartTime(static_cast<pid_t>(pid));
    // Moves the time bound one second before the process start, which leaves some slack in the
    // comparison.
    since.tv_sec -= 1;
    if (!m_Event->OpenMadeSince(since) && !m_Event->Create())
        Fail("EventSender m_Event == 0");
}

EventSender::~EventSender()
{
    if (!m_Event)
        return;
    m_Event->Drain();
    m_Event->Close();
}

// The new sender is built before the one in the holder is destroyed.
void EventSender::create(std::unique_ptr<EventSender>& holder, qint64 pid)
{
    holder = std::make_unique<EventSender>(pid);
}

// Reads errno, so it must directly follow the failed call. The constant false lets it end an "||"
// chain.
bool EventSender::Fail(const char* context)
{
    m_lastError = QString("%1 %2").arg(QString::fromLatin1(context)).arg(errno);
    qWarning().noquote() << m_lastError;
    return false;
}

bool EventSender::Send()
{
    return m_Event->PostOnce() || Fail("EventSender::Send");
}

bool EventSender::Reset()
{
    return m_Event->Drain() || Fail("EventSender::Reset");
}

bool EventSender::Ensure()
{
    return m_Event->Relink() || Fail("EventSender m_Event == 0");
}

bool EventSender::isOpen() const
{
    return m_Event->IsOpen();
}
