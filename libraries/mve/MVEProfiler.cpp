// The profiler: per-point statistics under one re-entrant lock, with child time charged to
// the point that was innermost when a nested point was left.
#include "MVEProfiler.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

// A caller can supply its own clock; an empty one is replaced by the steady clock, which never
// runs backwards.
CProfiler::CProfiler(Clock c)
    : clock(c ? std::move(c) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

// Gives back the one reference that TrackComObject took for each entry.
CProfiler::~CProfiler()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (IMVDBUnknown* object : trackedObjects)
        object->Release();
    trackedObjects.clear();
    memoryBlocks.clear();
}

int CProfiler::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    return MVDBUnknownT<IProfiler>::QueryInterface(id, out);
}

int64_t CProfiler::Now() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(clock().time_since_epoch()).count();
}

// The milliseconds are cut to 32 bits and wrap after about 49.7 days, so two values may only be
// compared by their unsigned difference.
uint32_t CProfiler::TickCount() const
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock().time_since_epoch()).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

// Returns an id that starts at 1, while points and callStack use id - 1. Names are not compared,
// so registering the same name twice makes two points.
int CProfiler::RegisterPoint(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    ProfilePointRecord record;
    record.name = name;
    points.push_back(std::move(record));
    return static_cast<int>(points.size());
}

void CProfiler::EnterPoint(int id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!ValidId(id))
        return;
    points[id - 1].start = Now();
    callStack.push_back(id - 1);
}

// The top of the stack is popped without comparing it to id, so points must be left in the reverse
// order of entering. If an outer point runs from 0 to 100 and an inner one from 10 to 40, the
// inner gets 30. The outer gets 100 in total with 30 as child time, which leaves 70 as plain time.
void CProfiler::LeavePoint(int id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!ValidId(id))
        return;
    ProfilePointRecord& point = points[id - 1];
    point.count++;
    const int64_t elapsed = Now() - point.start;
    point.totalTime += elapsed;
    if (!callStack.empty())
        callStack.pop_back();
    if (!callStack.empty())
        points[callStack.back()].childTime += elapsed;
}

void CProfiler::SaveSnapshot(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // A full copy, so later counts do not change it. Saving under a used name replaces the earlier
    // snapshot.
    snapshots[name] = points;
}

std::string CProfiler::GetReportSinceSnapshot(const std::string& name)
{
    std::vector<ProfilePointRecord> collected;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        const auto found = snapshots.find(name);
        if (found == snapshots.end())
            return std::string();
        const std::vector<ProfilePointRecord>& snapshot = found->second;
        // Points are only ever appended, so the same index means the same point in both lists. A
        // count of 5 in the snapshot and 8 now is reported as 3; points without a new count are
        // left out. Points registered after the snapshot are reported in full.
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (i < snapshot.size())
            {
                ProfilePointRecord diff = snapshot[i];
                diff.count = points[i].count - snapshot[i].count;
                diff.totalTime = points[i].totalTime - snapshot[i].totalTime;
                diff.childTime = points[i].childTime - snapshot[i].childTime;
                if (diff.count != 0)
                    collected.push_back(std::move(diff));
            }
            else if (points[i].count != 0)
            {
                collected.push_back(points[i]);
            }
        }
    }
    return FormatReport(std::move(collected), name);
}

std::string CProfiler::FormatReport(std::vector<ProfilePointRecord> records, const std::string& title)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::string text = "\nProfiling: " + title + "\n";
    // Ascending by total time, so the most expensive point stands last. Points with equal times
    // keep their order of registration.
    std::stable_sort(records.begin(), records.end(),
                     [](const ProfilePointRecord& a, const ProfilePointRecord& b)
                     { return static_cast<double>(a.totalTime) < static_cast<double>(b.totalTime); });
    const double freq = static_cast<double>(frequency);
    for (const ProfilePointRecord& r : records)
    {
        // The result is in whole milliseconds, with the rest cut off, and frequency must be the
        // number of Now units per second. At 1000000000, a total of 2500000 gives 2.
        const auto timeMs = static_cast<int32_t>(static_cast<double>(r.totalTime * 1000) / freq);
        const auto plainMs =
            static_cast<int32_t>(static_cast<double>((r.totalTime - r.childTime) * 1000) / freq);
        char line[128];
        std::snprintf(line, sizeof(line), "\t time\t %d\t plain time\t %d\t count\t %d\n", timeMs, plainMs,
                      r.count);
        // The name is added outside the fixed buffer, so a long one is not cut off.
        text += "\t" + r.name + line;
    }
    return text;
}

std::string CProfiler::GetCallStack(int depth)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::string text = "Call stack:\n\t";
    // A negative depth turns into a very large unsigned number and so lists the whole stack. The
    // innermost point comes first.
    const auto limit = static_cast<unsigned int>(depth);
    unsigned int listed = 0;
    for (auto it = callStack.rbegin(); it != callStack.rend() && listed < limit; ++it, ++listed)
        text += points[*it].name + "\n\t";
    return text;
}

void CProfiler::StartTimer(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    timers[name] = TickCount();
}

std::string CProfiler::FormatTimer(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Takes the lock a second time on the same thread, which works because the mutex is recursive.
    const int ms = GetTimerMs(name);
    if (ms == -1)
        return std::string();
    char text[32];
    // Below 500 the text is in milliseconds, from there on in whole seconds with the rest dropped:
    // 499 gives "499 msec" and 2700 gives "2 sec".
    if (ms < 500)
        std::snprintf(text, sizeof(text), "%d msec", ms);
    else
        std::snprintf(text, sizeof(text), "%u sec", static_cast<unsigned int>(ms) / 1000u);
    return text;
}

int CProfiler::GetTimerMs(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const auto found = timers.find(name);
    if (found == timers.end())
        return -1;
    // The unsigned difference stays right across one wrap of the counter: from 4294967000 to 200
    // it is 496.
    return static_cast<int>(TickCount() - found->second);
}

void CProfiler::TrackComObject(IMVDBUnknown* object)
{
    if (object == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The profiler's own reference keeps the object alive for later reports. Tracking an object
    // twice adds two entries and two references.
    object->AddRef();
    trackedObjects.push_back(object);
}

std::string CProfiler::GetComObjectsReport()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::string text =
        "\nProfiling com objects:\nCom objects count: " + std::to_string(trackedObjects.size()) +
        "\nCom objects references: ";
    int unreleased = 0;
    for (IMVDBUnknown* object : trackedObjects)
    {
        // AddRef is used to read the count: if it returns 4, there were 3 before. Above 1, someone
        // besides this entry still holds the object. The matching Release cannot destroy it, as
        // the profiler's reference remains.
        const int references = object->AddRef() - 1; // includes the profiler's own reference
        object->Release();
        if (references > 1)
        {
            unreleased++;
            text += std::to_string(references) + ", ";
        }
    }
    // Removes the separator after the last number, or the blank after the colon when no object was
    // listed.
    while (!text.empty() && (text.back() == ',' || text.back() == ' '))
        text.pop_back();
    return text + "\nUnreleased com objects: " + std::to_string(unreleased);
}

void CProfiler::TrackMemoryBlock(void* address, int size, const char* file, int line)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // An address that is handed out again overwrites its old record, while the counter still grows
    // with each call.
    memoryBlocks[reinterpret_cast<uintptr_t>(address)] = MemoryBlockRecord{size, file ? file : "", line};
    allocatedBlocks++;
}

void CProfiler::UntrackMemoryBlock(void* address)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    memoryBlocks.erase(reinterpret_cast<uintptr_t>(address));
    // Counted even when the address was not recorded, so the two counters need not differ by
    // exactly the number of blocks still listed.
    freedBlocks++;
}

std::string CProfiler::GetMemoryBlocksReport()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    char line[160];
    std::snprintf(
        line, sizeof(line),
        "\nProfiling unreleased memory blocks:\nTotally allocated blocks: %d, totally freed blocks: "
        "%d\nunreleased blocks: %d",
        allocatedBlocks, freedBlocks, static_cast<int>(memoryBlocks.size()));
    std::string text = line;
    for (const auto& [address, block] : memoryBlocks)
    {
        std::snprintf(line, sizeof(line), "\naddr: 0x%" PRIxPTR ", size: %d, file: ", address, block.size);
        text += line;
        // Added directly to the string, so a long path is not limited by the size of line.
        text += block.file;
        text += ", line: " + std::to_string(block.line);
    }
    return text;
}
