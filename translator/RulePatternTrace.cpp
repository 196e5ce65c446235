// The pattern trace: per-pattern time and memory of the rules' StartPattern/StopPattern pairs,
// appended to "Patterns(<date>).trc" in the folder MIGRAVA_PATTERN_TRACE names (no trace without it).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "CMigravaDatabaseInfo.h"

namespace
{

using disp::Variant;
using Arguments = std::vector<Variant>;

} // namespace

// Available memory of the whole machine in bytes: a MemAvailable value of 2048 gives 2097152,
// since the kernel reports it in kB. Answers 0 when the file cannot be read or has no such key.
long long CMigravaDatabaseInfo::AvailableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long long value = 0;
    std::string unit;
    while (meminfo >> key >> value)
    {
        // Drops the rest of the line, unit included, so the next read starts at a key whether or
        // not this line had a unit.
        std::getline(meminfo, unit);
        if (key == "MemAvailable:")
            return value * 1024;
    }
    return 0;
}

// Does nothing when a trace is already open. On a failure m_patternTrace stays null, and that null
// keeps StartPattern and StopPattern from gathering statistics.
void CMigravaDatabaseInfo::OpenPatternTrace()
{
    const char* folder = std::getenv("MIGRAVA_PATTERN_TRACE");
    if (folder == nullptr || folder[0] == '\0' || m_patternTrace != nullptr)
        return;
    // The error_code form does not throw on a file system error; a folder that could not be made
    // shows up as a failed open below.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    // The name holds only the local day, so traces opened on the same day in the same folder share
    // one file.
    std::strftime(date, sizeof date, "%y %b %d", &local);
    const std::string path = std::string(folder) + "/Patterns(" + date + ").trc";
    // Appended to, created 0600 when missing; a link in its place is not followed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    // On success the stream owns the descriptor and fclose closes it; only a failed fdopen leaves
    // it to be closed here.
    m_patternTrace = ::fdopen(fd, "a");
    if (m_patternTrace == nullptr)
    {
        ::close(fd);
        return;
    }
    m_patternTracePath = path;
}

// The statistics are dropped even when no trace was open.
void CMigravaDatabaseInfo::ClosePatternTrace()
{
    if (m_patternTrace != nullptr)
    {
        std::fflush(m_patternTrace);
        std::fclose(m_patternTrace);
        m_patternTrace = nullptr;
    }
    m_patternStatistics.clear();
}

void CMigravaDatabaseInfo::StartPatternStatistics(const std::string& name)
{
    PatternStatistics& record = m_patternStatistics[name];
    // Only the outermost start takes the clock and the memory. For a pattern that calls itself,
    // the second start just raises Nesting from 1 to 2.
    if (record.Nesting == 0)
    {
        record.Started = std::chrono::steady_clock::now();
        record.StartAvailable = AvailableMemory();
    }
    ++record.Nesting;
}

// Measures from the outermost start at each stop, so an inner stop gives the time since the outer
// start, and the last stop overwrites it with the full time.
void CMigravaDatabaseInfo::StopPatternStatistics(PatternStatistics& record)
{
    record.ElapsedMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - record.Started)
                                            .count());
    // Start minus now, so a positive number means that available memory fell while the pattern
    // ran.
    record.MemoryDelta = record.StartAvailable - AvailableMemory();
    if (record.Nesting > 0)
        --record.Nesting;
}

// The pointer leads into the map itself, so it must not be kept past ClosePatternTrace, which
// clears the map. Null means the name was not recorded.
const CMigravaDatabaseInfo::PatternStatistics*
CMigravaDatabaseInfo::FindPatternStatistics(const std::string& name) const
{
    const auto found = m_patternStatistics.find(name);
    return found != m_patternStatistics.end() ? &found->second : nullptr;
}

// The bodies capture this object, so it must outlive the map they are put in.
void CMigravaDatabaseInfo::AddPatternBodies(std::map<std::string, Body>& bodies)
{
    bodies["StartPattern"] = [this](Arguments& a, Variant& out)
    {
        if (m_patternTrace != nullptr)
            StartPatternStatistics(a[0].Text);
        if (m_traceMode != 0)
            LogTraceF("\nTranslator> Started CR %s...", a[0].Text.c_str());
        out = Variant::FromText(std::string());
        return disp::kOk;
    };
    bodies["StopPattern"] = [this](Arguments& a, Variant& out)
    {
        if (m_patternTrace != nullptr)
        {
            PatternStatistics& record = m_patternStatistics[a[0].Text];
            StopPatternStatistics(record);
            std::fprintf(m_patternTrace, "Pattern conversion info: %s\ttime\t%d\tmemory\t%lld\n",
                         a[0].Text.c_str(), record.ElapsedMs, record.MemoryDelta);
            // Flushed after each line, so the finished patterns are in the file even if the
            // process ends abruptly.
            std::fflush(m_patternTrace);
        }
        if (m_traceMode != 0)
            LogTraceF("\nTranslator> Finished CR %s", a[0].Text.c_str());
        out = Variant::FromText(std::string());
        return disp::kOk;
    };
}
