// The asking side of one migration run's stop event "/MigravaStopEvent.<pid of the run>": it
// creates the event, sets it once per request, takes back a request nobody consumed, and removes
// the name at the end.
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class MVNamedEvent;

class EventSender
{
public:
    // Creates the stop event of the run with process id `pid`, or opens the one another program
    // made for it since the run started (an older one is stale and made anew).
    explicit EventSender(qint64 pid);
    // Takes back a pending request, closes the event and removes the name it created.
    ~EventSender();
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // Allocates a sender for the run `pid` into holder.
    static void create(std::unique_ptr<EventSender>& holder, qint64 pid);

    // Sets the event unless it is set already; false when it is not open or the post failed.
    bool Send();
    // Takes back every pending request; false when the event is not open.
    bool Reset();
    // Makes the event again when its name was removed (another program closed it); before a run.
    bool Ensure();
    bool isOpen() const;
    // What the last failure was, with the system's error number ("EventSender::Send 9").
    const QString& lastError() const { return m_lastError; }

private:
    bool Fail(const char* context);

    std::unique_ptr<MVNamedEvent> m_Event;
    QString m_lastError;
};
