// Named events shared between programs: POSIX named semaphores, mode 0600. The side that asks
// (a stop, for example) creates the event, posts it and removes it when it closes; the side that
// watches only opens an existing one and polls it. An event owned by another user is never used.
#pragma once

#include <semaphore.h>

#include <string>

// The event a controlling program posts to stop a migration run.
constexpr const char* kMigravaStopEventName = "/MigravaStopEvent";

class MVNamedEvent
{
public:
    // name: "/" followed by the event's name.
    explicit MVNamedEvent(std::string name);
    // Close.
    ~MVNamedEvent();
    MVNamedEvent(const MVNamedEvent&) = delete;
    MVNamedEvent& operator=(const MVNamedEvent&) = delete;

    // Opens the existing event; false when there is none or it belongs to another user.
    bool Open();
    // Creates the event (not posted) or opens an existing one of this user; false when that fails
    // or the event belongs to another user. An event created here is removed by Close.
    bool Create();
    bool IsOpen() const { return m_semaphore != nullptr; }
    // Sets the event; false when it is not open.
    bool Post();
    // True when the event was set; the set is taken (auto-reset). False when not open.
    bool TryWait();
    // Closes the event, and removes its name when this object created it.
    void Close();

    const std::string& GetName() const { return m_name; }

private:
    bool OpenChecked(int flags);

    std::string m_name;
    sem_t* m_semaphore = nullptr;
    bool m_created = false;
};
