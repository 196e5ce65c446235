// The module's log and profiler hooks: pending text, formatted output, profile points and
// compiler-style lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MVDBMain.h"
#include "TestDoubles.h"

namespace
{

// Gives the profiler test a method with one named point. It is called once without a profiler and
// twice with one, to show when the point gets registered.
void ProfiledMethod()
{
    MV_PROFILE_SCOPE("CTest::ProfiledMethod");
}

// Prints whatever earlier tests left pending, so each test starts clean.
void FlushPending()
{
    // The log must be installed before the two calls, because pending text is handed over by a
    // print or trace that finds a log. What arrives is dropped with this local log.
    CScopedRecordingLog log;
    LogPrint("");
    LogTrace("");
}

} // namespace

TEST(ModuleHooks, TextPrintedBeforeALogWaitsForTheFirstPrint)
{
    FlushPending();
    // Without a log, plain prints are joined in order, so "A" and "B" become "AB", and the null
    // text adds nothing. The formatted variants below are not kept at all.
    LogPrint("A");
    LogPrint("B");
    LogPrint(nullptr);
    LogTrace("t");
    LogPrintF("dropped %d", 1);
    LogTraceF("dropped %d", 2);
    LogConsolePrintF("dropped %d", 3);

    CScopedRecordingLog log;
    // Installing a log delivers nothing by itself; the pending "AB" arrives as one entry just
    // ahead of "C".
    EXPECT_TRUE(log->printed.empty());
    LogPrint("C");
    LogPrint("D");
    EXPECT_EQ(log->printed, (std::vector<std::string>{"AB", "C", "D"}));
    LogTrace("u");
    // Pending trace text is held apart from pending print text, so "t" shows up here and not in
    // the printed list.
    EXPECT_EQ(log->traced, (std::vector<std::string>{"t", "u"}));

    LogPrintF("%s=%d", "n", 4);
    LogTraceF("%s=%d", "m", 5);
    LogConsolePrintF("c%d", 6);
    // The recording log puts console output in the same list as prints, so "c6" is last and "n=4"
    // comes just before it.
    EXPECT_EQ(log->printed.back(), "c6");
    EXPECT_EQ(log->printed[log->printed.size() - 2], "n=4");
    EXPECT_EQ(log->traced.back(), "m=5");
    EXPECT_EQ(GetLogTroubleshootingNotes(), "notes");
}

TEST(ModuleHooks, InstallingTheSameLogKeepsItsCount)
{
    IMVDBPtr<CRecordingLog> log(new CRecordingLog);
    SetGlobalLog(log);
    // One reference belongs to the local pointer and one to the hook. Installing the same log
    // again must leave this at 2, and replacing it must give the hook's reference back.
    EXPECT_EQ(log->RefCount(), 2);
    SetGlobalLog(log);
    EXPECT_EQ(log->RefCount(), 2);
    EXPECT_EQ(GetGlobalLog(), log.Get());
    IMVDBPtr<CRecordingLog> other(new CRecordingLog);
    SetGlobalLog(other);
    EXPECT_EQ(log->RefCount(), 1);
    SetGlobalLog(nullptr);
    EXPECT_EQ(other->RefCount(), 1);
    EXPECT_EQ(GetLogTroubleshootingNotes(), "");
}

TEST(ModuleHooks, TraceCountsAsWrittenUnlessTheLogSaysOtherwise)
{
    SetGlobalLog(nullptr);
    EXPECT_FALSE(LogTraceWritten());
    // A log that cannot tell keeps every trace line, and the question leaves its count as it was.
    IMVDBPtr<CRecordingLog> log(new CRecordingLog);
    SetGlobalLog(log);
    EXPECT_TRUE(LogTraceWritten());
    EXPECT_EQ(log->RefCount(), 2);
    SetGlobalLog(nullptr);
}

TEST(ModuleHooks, ProfilePointsRegisterOnceAfterTheProfilerArrives)
{
    // With no profiler installed, the queries return fixed fallbacks: point id 0, timer value -1
    // and empty text.
    EXPECT_EQ(GetProfilePointId("X"), 0);
    EXPECT_EQ(GetProfilerCallStack(3), "");
    EXPECT_EQ(ProfilerGetTimerMs("t"), -1);
    EXPECT_EQ(ProfilerFormatTimer("t"), "");
    EXPECT_EQ(ProfilerReportSinceSnapshot("s"), "");
    ProfiledMethod(); // no profiler: runs unprofiled

    IMVDBPtr<CRecordingProfiler> profiler(new CRecordingProfiler);
    SetGlobalProfiler(profiler);
    // Id 0 stands for "no point", so neither the direct calls nor a scope built on 0 may reach the
    // profiler.
    ProfilePointEnter(0);
    ProfilePointLeave(0);
    {
        const CProfileScope scope(0);
    }
    EXPECT_TRUE(profiler->calls.empty());

    // The earlier run without a profiler must not have fixed the point's id at 0, or nothing would
    // be recorded here. The name is then registered on the first of these calls and id 1 is reused
    // on the second.
    ProfiledMethod();
    ProfiledMethod();
    EXPECT_EQ(profiler->registered, (std::vector<std::string>{"CTest::ProfiledMethod"}));
    EXPECT_EQ(profiler->calls, (std::vector<std::string>{"enter 1", "leave 1", "enter 1", "leave 1"}));
    EXPECT_EQ(GetProfilerCallStack(3), "stack 3");
    EXPECT_EQ(ProfilerGetTimerMs("t"), 7);
    EXPECT_EQ(ProfilerFormatTimer("t"), "1 sec");
    EXPECT_EQ(ProfilerReportSinceSnapshot("s"), "report");
    SetGlobalProfiler(nullptr);
}

TEST(ModuleHooks, CompilerStyleLines)
{
    struct Case
    {
        int kind;
        const char* file;
        int line;
        int code;
        const char* expected;
    };
    const Case cases[] = {
        {3, "a.sql", 12, 42, "\na.sql(12) : error E0042: x"},
        {3, "a.sql", 0, 42, "\na.sql : error E0042: x"},
        {2, "a.sql", 5, 123456, "\na.sql(5) : warning W123456: x"},
        {1, "a.sql", 5, 1, "\na.sql(5) : x"},
        {0, "a.sql", 5, 1, "\n\ta.sql(5) : x"},
        {0, "a.sql", 0, 1, "\n\ta.sql : x"},
        {3, "", 12, 42, "\nx"},
        {7, "", 12, 42, "\nx"},
        {4, "a.sql", 12, 42, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCompilerStyleMessage(c.kind, c.file, c.line, c.code, "x"), c.expected) << c.kind;

    // Text left pending by an earlier test would otherwise arrive as an extra entry before the
    // expected line.
    FlushPending();
    CScopedRecordingLog log;
    LogCompilerMessage(2, "b.sql", 3, 7, "bad %s", "name");
    EXPECT_EQ(log->printed, (std::vector<std::string>{"\nb.sql(3) : warning W0007: bad name"}));
}
