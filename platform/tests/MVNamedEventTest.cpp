// Named events between an asking and a watching side: open only when present, auto-reset polls,
// removal by the creator, and events of another user left alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "MVNamedEvent.h"
#include "SkipWhenMissing.h"

namespace
{

std::string TestEventName(const char* suffix)
{
    return "/mv_test_event_" + std::to_string(getpid()) + "_" + suffix;
}

std::string EventFile(const std::string& name)
{
    return "/dev/shm/sem." + name.substr(1);
}

TEST(NamedEventTest, WatcherSeesEachPostOnceAndOnlyWhileTheEventExists)
{
    const std::string name = TestEventName("posts");
    MVNamedEvent watcher(name);
    EXPECT_FALSE(watcher.Open());
    EXPECT_FALSE(watcher.TryWait());

    MVNamedEvent asker(name);
    ASSERT_TRUE(asker.Create());
    struct stat info = {};
    ASSERT_EQ(0, stat(EventFile(name).c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);

    ASSERT_TRUE(watcher.Open());
    EXPECT_FALSE(watcher.TryWait());
    ASSERT_TRUE(asker.Post());
    EXPECT_TRUE(watcher.TryWait());
    EXPECT_FALSE(watcher.TryWait());

    // A second asker shares the event and does not remove it.
    {
        MVNamedEvent second(name);
        ASSERT_TRUE(second.Create());
        ASSERT_TRUE(second.Post());
    }
    EXPECT_TRUE(watcher.TryWait());

    asker.Close();
    EXPECT_NE(0, access(EventFile(name).c_str(), F_OK));
    MVNamedEvent late(name);
    EXPECT_FALSE(late.Open());
}

TEST(NamedEventTest, EventOfAnotherUserIsNeitherOpenedNorCreatedOver)
{
    if (geteuid() != 0)
        MV_SKIP_MISSING("needs root to give the event to another user");
    const std::string name = TestEventName("foreign");
    MVNamedEvent other(name);
    ASSERT_TRUE(other.Create());
    ASSERT_TRUE(other.Post());
    ASSERT_EQ(0, chown(EventFile(name).c_str(), 65534, 65534));

    MVNamedEvent watcher(name);
    EXPECT_FALSE(watcher.Open());
    EXPECT_FALSE(watcher.TryWait());
    MVNamedEvent asker(name);
    EXPECT_FALSE(asker.Create());
    EXPECT_FALSE(asker.Post());
}

TEST(NamedEventTest, PostOnceCountsOneRequestAndDrainTakesEvery)
{
    const std::string name = TestEventName("once");
    MVNamedEvent asker(name);
    ASSERT_TRUE(asker.Create());
    MVNamedEvent watcher(name);
    ASSERT_TRUE(watcher.Open());
    EXPECT_TRUE(asker.PostOnce());
    EXPECT_TRUE(asker.PostOnce());
    EXPECT_TRUE(watcher.TryWait());
    EXPECT_FALSE(watcher.TryWait());

    ASSERT_TRUE(asker.Post());
    ASSERT_TRUE(asker.Post());
    EXPECT_TRUE(asker.Drain());
    EXPECT_FALSE(watcher.TryWait());
}

// Two askers share a name: when the creator closes, the other makes the name again before its
// next request, and the creator's close never removes a name made by someone else.
TEST(NamedEventTest, RelinkMakesARemovedNameAgainAndCloseLeavesAnothersName)
{
    const std::string name = TestEventName("relink");
    MVNamedEvent second(name);
    {
        MVNamedEvent first(name);
        ASSERT_TRUE(first.Create());
        ASSERT_TRUE(second.Create());
        EXPECT_TRUE(second.IsLinked());
    }
    EXPECT_NE(0, access(EventFile(name).c_str(), F_OK));
    EXPECT_FALSE(second.IsLinked());
    ASSERT_TRUE(second.Relink());
    EXPECT_EQ(0, access(EventFile(name).c_str(), F_OK));

    MVNamedEvent watcher(name);
    ASSERT_TRUE(watcher.Open());
    ASSERT_TRUE(second.PostOnce());
    EXPECT_TRUE(watcher.TryWait());

    // The creator's close leaves a name that another program made again after removing its own.
    ASSERT_EQ(0, sem_unlink(name.c_str()));
    MVNamedEvent third(name);
    ASSERT_TRUE(third.Create());
    second.Close();
    EXPECT_EQ(0, access(EventFile(name).c_str(), F_OK));
}

// A watcher heeds an event made since the moment it names; an older one is stale: not opened,
// and its name removed so that the next asker makes a fresh one.
TEST(NamedEventTest, AnEventMadeBeforeTheWatchersStartIsStaleAndRemoved)
{
    const std::string name = TestEventName("stale");
    MVNamedEvent asker(name);
    ASSERT_TRUE(asker.Create());
    ASSERT_TRUE(asker.Post());
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct timespec later = now;
    later.tv_sec += 5;
    struct timespec earlier = now;
    earlier.tv_sec -= 5;

    MVNamedEvent fresh(name);
    ASSERT_TRUE(fresh.OpenMadeSince(earlier));
    EXPECT_TRUE(fresh.TryWait());
    fresh.Close();

    MVNamedEvent watcher(name);
    EXPECT_FALSE(watcher.OpenMadeSince(later));
    EXPECT_FALSE(watcher.IsOpen());
    EXPECT_NE(0, access(EventFile(name).c_str(), F_OK));
    // The stale event's asker no longer owns the name and leaves it alone.
    EXPECT_FALSE(asker.IsLinked());
}

// The start time of a process lies between its fork and now.
TEST(NamedEventTest, ProcessStartTimeIsWhenTheProcessBegan)
{
    struct timespec before = {};
    clock_gettime(CLOCK_REALTIME, &before);
    const pid_t child = fork();
    if (child == 0)
    {
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    const struct timespec started = ProcessStartTime(child);
    struct timespec after = {};
    clock_gettime(CLOCK_REALTIME, &after);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const double seconds = started.tv_sec + started.tv_nsec / 1e9;
    // The start is counted in clock ticks: a tick of slack before the fork.
    EXPECT_GE(seconds, before.tv_sec + before.tv_nsec / 1e9 - 0.05);
    EXPECT_LE(seconds, after.tv_sec + after.tv_nsec / 1e9);
}

} // namespace
