// The profiler of a run: call counts and times per profile point, snapshots and reports since
// them, named timers, the call stack of open points, and reports of tracked objects and blocks.
#pragma once

#include "IProfiler.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Statistics of one profile point; times are clock ticks (nanoseconds).
struct ProfilePointRecord
{
    int64_t totalTime = 0;
    int64_t childTime = 0; // spent in points entered while this one was innermost
    int count = 0;
    std::string name;
    int64_t start = 0;
};

// A registered memory block.
struct MemoryBlockRecord
{
    int size = 0;
    std::string file;
    int line = 0;
};

class CProfiler : public MVDBUnknownT<IProfiler>
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // clock: the time source (steady_clock by default; tests pass their own).
    explicit CProfiler(Clock clock = nullptr);
    ~CProfiler() override;

    int QueryInterface(const char* id, void** out) override;

    int RegisterPoint(const std::string& name) override;
    void EnterPoint(int id) override;
    void LeavePoint(int id) override;
    void SaveSnapshot(const std::string& name) override;
    std::string GetReportSinceSnapshot(const std::string& name) override;
    std::string GetCallStack(int depth) override;
    void StartTimer(const std::string& name) override;
    std::string FormatTimer(const std::string& name) override;
    int GetTimerMs(const std::string& name) override;
    void TrackComObject(IMVDBUnknown* object) override;
    std::string GetComObjectsReport() override;
    void TrackMemoryBlock(void* address, int size, const char* file, int line) override;
    void UntrackMemoryBlock(void* address) override;
    void Reserved() override {}
    std::string GetMemoryBlocksReport() override;

    // The report text of the records under the title, smallest total time first.
    virtual std::string FormatReport(std::vector<ProfilePointRecord> points, const std::string& title);

private:
    int64_t Now() const;        // clock ticks
    uint32_t TickCount() const; // milliseconds, 32-bit wrap-around
    bool ValidId(int id) const { return id >= 1 && static_cast<size_t>(id) <= points.size(); }

    Clock clock;
    const int64_t frequency = 1000000000; // ticks per second
    int allocatedBlocks = 0;
    int freedBlocks = 0;
    std::vector<ProfilePointRecord> points;
    std::vector<IMVDBUnknown*> trackedObjects; // one reference each
    std::map<uintptr_t, MemoryBlockRecord> memoryBlocks;
    std::unordered_map<std::string, std::vector<ProfilePointRecord>> snapshots;
    std::map<std::string, uint32_t> timers;
    std::deque<int> callStack; // 0-based point indexes, innermost last
    std::recursive_mutex lock;
};
