// Named events shared between programs: POSIX named semaphores, mode 0600. The side that asks
// (a stop, for example) creates the event, posts it and removes it when it closes; the side that
// watches only opens an existing one and polls it. An event owned by another user is never used.
#pragma once

#include <semaphore.h>
#include <time.h>
#include <sys/types.h>

#include <string>

// The stem of the event a controlling program posts to stop a migration run; each run's event
// adds "." and the run's process id.
constexpr const char* kMigravaStopEventName = "/MigravaStopEvent";

// The stop event of the migration run with process id `pid`: "/MigravaStopEvent.<pid>".
std::string MigravaStopEventName(pid_t pid);

// When process `pid` (0: this one) started, on the real-time clock; now when that is unknown.
struct timespec ProcessStartTime(pid_t pid = 0);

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
    // Opens the existing event unless its name was made before `notBefore` (a stale one left by
    // a program that has gone): that name is removed and false answered.
    bool OpenMadeSince(const struct timespec& notBefore);
    // Creates the event (not posted) or opens an existing one of this user; false when that fails
    // or the event belongs to another user. An event created here is removed by Close.
    bool Create();
    bool IsOpen() const { return m_semaphore != nullptr; }
    // Sets the event; false when it is not open.
    bool Post();
    // True when the event was set; the set is taken (auto-reset). False when not open.
    bool TryWait();
    // Closes the event, and removes its name when this object created it and the name still
    // leads to it.
    void Close();

    // Sets the event only while it is unset, so it never counts more than one request; false
    // when it is not open.
    bool PostOnce();
    // Takes every pending set; false when it is not open.
    bool Drain();
    // True while the event's name leads to the event this object holds open.
    bool IsLinked() const;
    // Makes the event again when its name no longer leads to it (another program removed it);
    // true when open and linked afterwards.
    bool Relink();

    const std::string& GetName() const { return m_name; }

private:
    bool OpenChecked(int flags);

    std::string m_name;
    sem_t* m_semaphore = nullptr;
    bool m_created = false;
    dev_t m_device = 0; // the file behind the name when it was opened
    ino_t m_inode = 0;
};
