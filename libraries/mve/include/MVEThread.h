// Worker threads and critical sections of the system library.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include <pthread.h>

namespace Mve
{

// A recursive lock: the owning thread may enter it again.
class MVCriticalSection
{
public:
    MVCriticalSection() = default;
    virtual ~MVCriticalSection() = default;
    MVCriticalSection(const MVCriticalSection&) = delete;
    MVCriticalSection& operator=(const MVCriticalSection&) = delete;

    virtual void Enter() { m_mutex.lock(); }
    virtual void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a critical section for one scope.
class MVCriticalSectionLock
{
public:
    explicit MVCriticalSectionLock(MVCriticalSection& section) : m_section(section) { m_section.Enter(); }
    ~MVCriticalSectionLock() { m_section.Leave(); }
    MVCriticalSectionLock(const MVCriticalSectionLock&) = delete;
    MVCriticalSectionLock& operator=(const MVCriticalSectionLock&) = delete;

private:
    MVCriticalSection& m_section;
};

// What a thread function receives: a field that is always 0, then the user data.
struct MVThreadArgs
{
    int32_t reserved;
    void* userData;
};
using MVThreadFunction = void (*)(MVThreadArgs* args);

// One worker thread (8 MB stack) running `function`. Threads are never killed: Terminate asks the
// function to end through the stop request given at construction, then joins it, so the function
// must return once the stop request has run.
class MVThread
{
public:
    MVThread(MVThreadFunction function, void* userData, std::function<void()> stopRequest = {});
    // Terminate when still started.
    virtual ~MVThread();

    MVThread(const MVThread&) = delete;
    MVThread& operator=(const MVThread&) = delete;

    // Starts the function on a new thread unless one is running; throws MVException* (-994) when
    // no thread can be made.
    void Start();
    // When running, runs the stop request and waits for the function to return.
    void Terminate();
    // True from Start until the function has returned.
    bool IsRunning() const { return m_running.load(); }

private:
    static void* Procedure(void* self);
    void Join();

    pthread_t m_handle{};
    bool m_started = false; // m_handle holds a thread not yet joined
    MVCriticalSection m_lock;
    std::atomic<bool> m_running{false};
    MVThreadFunction m_function;
    void* m_userData;
    std::function<void()> m_stopRequest;
    MVThreadArgs m_args{0, nullptr};
};

} // namespace Mve
