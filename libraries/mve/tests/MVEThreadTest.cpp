// Tests of worker threads and critical sections.
#include "MVEThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <pthread.h>

using namespace Mve;

namespace
{
// The stack size and the reserved value are plain fields. That works because the thread writes
// them before it sets the atomic started, and the test reads them only after seeing it set. The -1
// shows whether the 0 was really passed.
struct Work
{
    std::atomic<int> runs{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};
    size_t stackSize = 0;
    int32_t reserved = -1;
};

void RunUntilStopped(MVThreadArgs* args)
{
    auto* work = static_cast<Work*>(args->userData);
    work->reserved = args->reserved;
    pthread_attr_t attributes;
    // Asks for the attributes of the running thread, so the size is the one actually in effect.
    // They have to be destroyed after a successful call.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0)
    {
        pthread_attr_getstacksize(&attributes, &work->stackSize);
        pthread_attr_destroy(&attributes);
    }
    ++work->runs;
    work->started = true;
    while (!work->stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
} // namespace

TEST(MVThread, StartsOnceWhileRunningAndTerminateAsksAndJoins)
{
    Work work;
    int stopRequests = 0;
    MVThread thread(&RunUntilStopped, &work,
                    [&]
                    {
                        ++stopRequests;
                        work.stop = true;
                    });
    thread.Start();
    // Ignored because the thread is running, so the function is entered only once.
    thread.Start();
    while (!work.started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(thread.IsRunning());
    thread.Terminate();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(work.runs, 1);
    EXPECT_EQ(stopRequests, 1);
    EXPECT_EQ(work.reserved, 0);
    EXPECT_GE(work.stackSize, 8u * 1024u * 1024u);

    // A thread whose function has ended is started anew; Terminate then has nothing to ask.
    thread.Start();
    // The stop flag is still set from the first round, so this second run ends by itself.
    while (thread.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(work.runs, 2);
    thread.Terminate();
    EXPECT_EQ(stopRequests, 1);
}

TEST(MVThread, DestructionEndsARunningThread)
{
    // Outlives the inner scope, since both the thread and its stop request use it until the
    // destructor has joined.
    Work work;
    {
        MVThread thread(&RunUntilStopped, &work, [&] { work.stop = true; });
        thread.Start();
    }
    EXPECT_TRUE(work.stop);
}

TEST(MVCriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    MVCriticalSection section;
    section.Enter();
    section.Enter();
    std::atomic<bool> entered{false};
    std::thread other(
        [&]
        {
            MVCriticalSectionLock lock(section);
            entered = true;
        });
    section.Leave();
    // Time for the other thread to get in, should one Leave wrongly release a section that was
    // entered twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered) << "still held once";
    section.Leave();
    other.join();
    EXPECT_TRUE(entered);
}
