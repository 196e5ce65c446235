// Worker threads over pthreads (joinable, 8 MB stack): a thread is asked to end, never killed.
#include "MVEThread.h"

#include "MVEException.h"
#include "MVDBModule.h"

namespace Mve
{

// Runs one function on a pthread of its own and lets the same object start it again once it has
// ended. m_running says whether the function is still at work, m_started whether there is a handle
// left to join, and after a natural end only the second is true. Start and Terminate exclude each
// other through m_lock.
static const char* const kSource = "MVEThread";
static const size_t kStackSize = 8u * 1024u * 1024u;

MVThread::MVThread(MVThreadFunction function, void* userData, std::function<void()> stopRequest)
    : m_function(function), m_userData(userData), m_stopRequest(std::move(stopRequest))
{
}

MVThread::~MVThread()
{
    MV_PROFILE_SCOPE("MVThread::~MVThread");
    Terminate();
}

void* MVThread::Procedure(void* self)
{
    auto* thread = static_cast<MVThread*>(self);
    if (thread->m_function)
        thread->m_function(&thread->m_args);
    // Set without taking m_lock: Terminate holds that lock while it joins this thread, so waiting
    // for it here would block both.
    thread->m_running.store(false);
    return nullptr;
}

void MVThread::Start()
{
    MV_PROFILE_SCOPE("MVThread::Start");
    MVCriticalSectionLock lock(m_lock);
    if (m_running.load())
        return;
    Join(); // an earlier run that has ended on its own
    m_args = MVThreadArgs{0, m_userData};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        ThrowMVException(-994, kSource, __LINE__, "resource unavailable: %s", "");
    pthread_attr_setstacksize(&attributes, kStackSize);
    // Set before the thread exists, because a short function may finish and store false before
    // pthread_create returns.
    m_running.store(true);
    const int rc = pthread_create(&m_handle, &attributes, &MVThread::Procedure, this);
    pthread_attr_destroy(&attributes);
    if (rc != 0)
    {
        m_running.store(false);
        ThrowMVException(-994, kSource, __LINE__, "resource unavailable: %s", "");
    }
    m_started = true;
}

void MVThread::Join()
{
    if (!m_started)
        return;
    if (pthread_equal(m_handle, pthread_self()))
        pthread_detach(m_handle); // a thread ending itself cannot wait for itself
    else
        pthread_join(m_handle, nullptr);
    m_started = false;
    m_handle = pthread_t{};
}

void MVThread::Terminate()
{
    MV_PROFILE_SCOPE("MVThread::Terminate");
    MVCriticalSectionLock lock(m_lock);
    if (!m_started)
        return;
    // The request must come before the join, or a function that ends only when asked would be
    // waited for without end.
    if (m_running.load() && m_stopRequest)
        m_stopRequest();
    Join();
    m_running.store(false);
}

} // namespace Mve
