// The profiler under a fake clock: nested times, reports since snapshots, timers, the call
// stack and the tracked-object and memory-block reports.
#include "MVEProfiler.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

struct FakeClock
{
    // An hour past the clock's epoch, so no time taken in a test equals a default time_point.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    void AdvanceMs(int ms) { now += std::chrono::milliseconds(ms); }
    CProfiler::Clock Source()
    {
        // The function holds a pointer to this clock, so the clock must outlive the profiler and
        // must not be moved.
        return [this] { return now; };
    }
};

// Owns one reference to a profiler, as the host does.
struct ProfilerFixture : ::testing::Test
{
    // Declared before the profiler and so destroyed after it, since the profiler reads the time
    // through a pointer to this member.
    FakeClock clock;
    IMVDBPtr<CProfiler> profiler{new CProfiler(clock.Source())};

    // One complete visit to a point. Used between another point's enter and leave, it counts as
    // nested in that point.
    void Call(int id, int ms)
    {
        profiler->EnterPoint(id);
        clock.AdvanceMs(ms);
        profiler->LeavePoint(id);
    }
};

TEST_F(ProfilerFixture, ReportSinceSnapshotListsOnlyPointsCalledSinceSortedByTime)
{
    const int outer = profiler->RegisterPoint("Outer");
    const int inner = profiler->RegisterPoint("Inner");
    const int idle = profiler->RegisterPoint("Idle");
    // These 50 ms and the next 5 ms lie before the snapshot: Idle must be missing from the report
    // and Outer must not show 65.
    Call(idle, 50);
    Call(outer, 5);
    profiler->SaveSnapshot("start");

    // Outer runs for 10 + 30 + 20 = 60 ms, of which Inner takes 30, leaving a plain time of 30.
    // Inner's second call stands alone and brings it to 35 ms in two calls.
    profiler->EnterPoint(outer);
    clock.AdvanceMs(10);
    Call(inner, 30);
    clock.AdvanceMs(20);
    profiler->LeavePoint(outer);
    Call(inner, 5);
    // A point registered after the snapshot has no saved values to subtract and is still reported,
    // while one that is never called is left out.
    const int late = profiler->RegisterPoint("Late");
    Call(late, 1);
    profiler->RegisterPoint("NeverCalled");

    // The order follows time, not plain time: by plain time Outer (30) would come before Inner
    // (35).
    EXPECT_EQ("\nProfiling: start\n"
              "\tLate\t time\t 1\t plain time\t 1\t count\t 1\n"
              "\tInner\t time\t 35\t plain time\t 35\t count\t 2\n"
              "\tOuter\t time\t 60\t plain time\t 30\t count\t 1\n",
              profiler->GetReportSinceSnapshot("start"));
    EXPECT_EQ("", profiler->GetReportSinceSnapshot("other"));
}

TEST_F(ProfilerFixture, EqualTimesKeepIdOrderAndDuplicateNamesCountSeparately)
{
    const int a = profiler->RegisterPoint("Same");
    const int b = profiler->RegisterPoint("Same");
    EXPECT_NE(a, b);
    profiler->SaveSnapshot("s");
    // The later id gets 7 ms in one call and the earlier one 14 ms in two. The smaller time is
    // listed first, and the equal names are not merged.
    Call(b, 7);
    Call(a, 7);
    Call(a, 7);
    EXPECT_EQ("\nProfiling: s\n"
              "\tSame\t time\t 7\t plain time\t 7\t count\t 1\n"
              "\tSame\t time\t 14\t plain time\t 14\t count\t 2\n",
              profiler->GetReportSinceSnapshot("s"));
}

TEST_F(ProfilerFixture, TimerTexts)
{
    // From 500 ms on, the text changes to whole seconds, rounded down: 500 gives "0 sec" and 1999
    // gives "1 sec".
    struct Case
    {
        int ms;
        const char* text;
    } cases[] = {{0, "0 msec"}, {499, "499 msec"}, {500, "0 sec"}, {1999, "1 sec"}, {2000, "2 sec"}};
    for (const Case& c : cases)
    {
        // Starting a timer that is already known sets it back to zero. Otherwise the third case
        // would read 0 + 499 + 500 = 999 ms.
        profiler->StartTimer("t");
        clock.AdvanceMs(c.ms);
        EXPECT_EQ(c.ms, profiler->GetTimerMs("t"));
        EXPECT_EQ(c.text, profiler->FormatTimer("t")) << c.ms;
    }
    EXPECT_EQ(-1, profiler->GetTimerMs("unknown"));
    EXPECT_EQ("", profiler->FormatTimer("unknown"));
}

TEST_F(ProfilerFixture, CallStackListsOpenPointsInnermostFirst)
{
    const int a = profiler->RegisterPoint("A");
    const int b = profiler->RegisterPoint("B");
    const int c = profiler->RegisterPoint("C");
    profiler->EnterPoint(a);
    profiler->EnterPoint(b);
    profiler->EnterPoint(c);
    // The argument limits how many points are listed: 0 lists none, -1 lists all, and a limit
    // above the number of open points, such as 10 below, does no harm. Each name is followed by a
    // newline and a tab, so the text ends in a tab.
    EXPECT_EQ("Call stack:\n\t", profiler->GetCallStack(0));
    EXPECT_EQ("Call stack:\n\tC\n\tB\n\t", profiler->GetCallStack(2));
    EXPECT_EQ("Call stack:\n\tC\n\tB\n\tA\n\t", profiler->GetCallStack(-1));
    profiler->LeavePoint(c);
    EXPECT_EQ("Call stack:\n\tB\n\tA\n\t", profiler->GetCallStack(10));
}

// Adds nothing to the reference counting of its base, which is all the report needs.
class Counted : public MVDBUnknownT<IMVDBUnknown>
{
};

TEST_F(ProfilerFixture, ComObjectsReportListsObjectsHeldElsewhere)
{
    EXPECT_EQ(
        "\nProfiling com objects:\nCom objects count: 0\nCom objects references:\nUnreleased com objects: 0",
        profiler->GetComObjectsReport());

    IMVDBPtr<IMVDBUnknown> held(new Counted);
    IMVDBPtr<IMVDBUnknown> dropped(new Counted);
    profiler->TrackComObject(held);
    profiler->TrackComObject(dropped);
    dropped.Clear(); // only the profiler's reference remains
    // The first object now has three holders: held, second and the profiler. The other has the
    // profiler alone, so just one counts as unreleased.
    IMVDBPtr<IMVDBUnknown> second = held;
    EXPECT_EQ("\nProfiling com objects:\nCom objects count: 2\nCom objects references: 3\nUnreleased com "
              "objects: 1",
              profiler->GetComObjectsReport());
    // The fixture's release of the profiler drops its references; ASan reports a leak otherwise.
}

TEST_F(ProfilerFixture, MemoryBlocksReportUsesFullAddressesInHex)
{
    int blocks[2];
    // Three track calls count as allocated, although the third replaces the entry of the second,
    // and two untrack calls count as freed, although the null one matches nothing. One entry
    // remains, with the size, file and line given last.
    profiler->TrackMemoryBlock(&blocks[1], 8, nullptr, 0);
    profiler->TrackMemoryBlock(&blocks[0], 16, "a.cpp", 12);
    profiler->TrackMemoryBlock(&blocks[0], 32, "b.cpp", 7); // same address: replaced
    profiler->UntrackMemoryBlock(&blocks[1]);
    profiler->UntrackMemoryBlock(nullptr); // never tracked, still counted

    char addr[32];
    // The address differs from run to run, so the expected text is built with the same %p form.
    std::snprintf(addr, sizeof(addr), "%p", static_cast<void*>(&blocks[0]));
    EXPECT_EQ(std::string(
                  "\nProfiling unreleased memory blocks:\nTotally allocated blocks: 3, totally freed blocks: "
                  "2\nunreleased blocks: 1\naddr: ") +
                  addr + ", size: 32, file: b.cpp, line: 7",
              profiler->GetMemoryBlocksReport());
}

TEST_F(ProfilerFixture, QueryInterfaceAnswersOnlyTheBase)
{
    // Starts as a non-null value so that the null check below shows that a refused query clears
    // it.
    void* out = &out;
    EXPECT_EQ(-1, profiler->QueryInterface("IDIMVDBUnknown", nullptr));
    EXPECT_EQ(-1, profiler->QueryInterface("IDILog", &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, profiler->QueryInterface("IDIMVDBUnknown", &out));
    // A successful query adds a reference for the caller. Without this release the profiler would
    // outlive the fixture.
    static_cast<IMVDBUnknown*>(out)->Release();
}

} // namespace
