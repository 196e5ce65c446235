// The run's log and trace, the log header and the facts about the machine the run executes on.
#include <langinfo.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "MVDBModule.h"
#include "MVELog.h"
#include "MVVersion.h"
#include "MVXslt.h"
#include "Migrava.h"

namespace
{

// "kB" figures of /proc/self/status or /proc/meminfo, in bytes; 0 when missing.
uint64_t ProcFigure(const char* file, const char* key)
{
    // A missing or unreadable file gives no lines, so the loop never runs and the caller gets 0,
    // the same answer as for a key that is not there.
    std::ifstream in(file);
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(in, line))
    {
        // The colon must follow the key directly, so a longer key with the same start does not
        // match. For "VmRSS:   2048 kB", strtoull skips the blanks, stops at the unit and yields
        // 2048, returned as 2097152 bytes.
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength && line[keyLength] == ':')
            return std::strtoull(line.c_str() + keyLength + 1, nullptr, 10) * 1024;
    }
    return 0;
}

// Counts the entries of /proc/self/fd, which include the descriptor the iterator itself holds
// while it lists. 0xFFFFFFFF reports that nothing could be counted; an error halfway returns the
// count reached so far.
unsigned long OpenHandleCount()
{
    std::error_code error;
    unsigned long count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return error && count == 0 ? 0xFFFFFFFFul : count;
}

// Takes the value of the first PRETTY_NAME line without its surrounding quotes. "Linux" is the
// answer when the file or the line is missing.
std::string OsReleaseName()
{
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line))
    {
        if (line.compare(0, 12, "PRETTY_NAME=") != 0)
            continue;
        std::string value = line.substr(12);
        // The length test keeps a value that is a single quote character from being read as both
        // the opening and the closing quote.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "Linux";
}

// The larger units are shifts that drop the remainder: 1610612736 bytes print as 1536 MB and 1 GB.
void TraceSizes(const char* name, uint64_t bytes, bool withTab)
{
    LogTraceF("%s%s: %" PRIu64 " (B), %" PRIu64 " (KB), %" PRIu64 " (MB), %" PRIu64 " (GB)\n",
              withTab ? "\t" : "", name, bytes, bytes >> 10, bytes >> 20, bytes >> 30);
}

// Total of the previous PrintMemoryStatus report in KB. It starts at 0, so the first report shows
// its whole total as the difference.
int64_t g_previousTotalKb = 0;

} // namespace

uint64_t ProcessWorkingSetSize()
{
    return ProcFigure("/proc/self/status", "VmRSS");
}

uint64_t ProcessPagefileUsage()
{
    return ProcFigure("/proc/self/status", "VmSwap");
}

std::string GetProgramVersion()
{
    char version[64];
    // The build number is the patch number moved up by 16 bits: patch 3 prints as Build 196608.
    const int build = MV_VERSION_PATCH * 65536;
    std::snprintf(version, sizeof version, "%d.%d Build %d %s", MV_VERSION_MAJOR, MV_VERSION_MINOR, build,
                  "64bit");
    return version;
}

std::string GetProgramBanner()
{
    return "Migrava Brevant " + GetProgramVersion();
}

std::string GetProgramDescription()
{
    return "Database and Application Migration Software.\n"
           "Moves schema, code and data between database products.";
}

// Needs the settings of SetParams (log name, output folder, trace and profile switches), since the
// log is built from them. A second call returns at once and keeps the first log.
void Migrava::InitLogSystem()
{
    MV_PROFILE_SCOPE("Migrava::InitLogSystem");
    if (m_log)
        return;
    std::string traceName = m_logName;
    size_t replaced = 0;
    // Every ".log" in the name is exchanged, in lower case only: "run.log" gives "run.trc", while
    // "run.txt" and "RUN.LOG" have no match and get ".trc" appended. The replacement is as long as
    // the original, so the search goes on right behind it.
    for (size_t at = traceName.find(".log"); at != std::string::npos; at = traceName.find(".log", at + 4))
    {
        traceName.replace(at, 4, ".trc");
        ++replaced;
    }
    if (replaced == 0)
        traceName += ".trc";
    if (!m_trace)
        traceName.clear();
    // Has to run before the log is built, because its answer decides whether CLog receives file
    // names or empty ones.
    m_outputFailure = ProbeOutputFiles();
    // Without a writable log the log prints to the console only; the run then ends on it.
    CLog* log = m_outputFailure.empty() ? new CLog(m_outputFolder, m_logName, traceName, m_profile)
                                        : new CLog(m_outputFolder, std::string(), std::string(), m_profile);
    // Passwords are masked on every channel from the first line on.
    for (const std::string& secret : GetSecrets())
        log->AddSecret(secret);
    // m_log holds the reference; the global log and the XML layer are handed the plain pointer.
    // They get it after the secrets are added, so no line can reach the log through them unmasked.
    m_log = IMVDBPtr<ILog>(log);
    SetGlobalLog(log);
    xml::InitLog(log);
}

void Migrava::WriteLogHeader()
{
    MV_PROFILE_SCOPE("Migrava::WriteLogHeader");
    if (!m_log)
        return;
    char when[64] = "";
    // ctime_r writes up to 26 bytes and ends its text with a line break, so the timestamp closes
    // its own line.
    ctime_r(&m_startTime, when);
    const std::string first = GetProgramBanner() + " - " + GetProgramDescription() + "\nTimestamp: " + when;
    m_log->WriteLog(first.c_str());
    m_log->WriteLog("\n\nCommand Prompt:");
    std::string commandLine;
    // Asks for the masked form, which prints ***** in place of the values of the password options.
    m_log->WriteLog(GetCmdLineString(commandLine, true).c_str());
    m_log->WriteLog(("\nIni file path: " + m_iniPath).c_str());
    // A user's script that stops this run posts the event named here.
    m_log->WriteLog(("\nStop event: " + m_stopEvent.GetName()).c_str());
    if (CommandValue("/PRJF").empty())
        m_log->WriteLog("\n\nProject file path: none\n");
    // "FIXED" is the alias SetParamsBody fills in when a source type but no data source is given;
    // the header then leaves out the alias, the target and the import system.
    if (m_dataSource != "FIXED")
    {
        m_log->WriteLog(("\nDatasource alias: " + m_dataSource).c_str());
        if (!m_targetDisplayName.empty())
            m_log->WriteLog(
                ("\nTarget database: " + m_targetDisplayName + " " + m_targetVersionText).c_str());
        m_log->WriteLog(m_importSystem == 1 ? "\nImport system: Windows" : "\nImport system: Unix");
    }
    LogPrint("");
}

int Migrava::WindowsVersion()
{
    MV_PROFILE_SCOPE("Migrava::WindowsVersion");
    return 2;
}

std::string Migrava::WindowsVersionName()
{
    MV_PROFILE_SCOPE("Migrava::WindowsVersionName");
    std::string text = "Operating system: " + OsReleaseName();
    struct utsname name;
    if (uname(&name) == 0)
        text += std::string(" (") + name.sysname + " " + name.release + " " + name.machine + ")";
    return text;
}

void PrintMemoryStatus(bool on, const char* label)
{
    MV_PROFILE_SCOPE("PrintMemoryStatus");
    if (!on)
        return;
    LogTraceF("\n\n");
    LogTraceF("GLOBAL MEMORY STATUS (%s):\n", label);
    const uint64_t totalPhysical = ProcFigure("/proc/meminfo", "MemTotal");
    // MemAvailable also counts cache the kernel can reclaim, so the load worked out below is lower
    // than one based on MemFree.
    const uint64_t freePhysical = ProcFigure("/proc/meminfo", "MemAvailable");
    const uint64_t totalSwap = ProcFigure("/proc/meminfo", "SwapTotal");
    const uint64_t freeSwap = ProcFigure("/proc/meminfo", "SwapFree");
    const uint64_t virtualSize = ProcFigure("/proc/self/status", "VmSize");
    struct rlimit limit;
    // 128 TB stands as the address space unless RLIMIT_AS sets a limit for the process.
    uint64_t totalVirtual = uint64_t(1) << 47;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        totalVirtual = limit.rlim_cur;
    // With 16 GB in total and 4 GB available this gives 75. The test avoids a division by zero
    // when /proc/meminfo could not be read.
    const unsigned long load =
        totalPhysical > 0 ? static_cast<unsigned long>((totalPhysical - freePhysical) * 100 / totalPhysical)
                          : 0;
    LogTraceF("\tpercent of memory in use: %lu\n", load);
    TraceSizes("total of physical memory", totalPhysical, true);
    TraceSizes("free of physical memory", freePhysical, true);
    TraceSizes("total of paging file", totalSwap, true);
    TraceSizes("free of paging file", freeSwap, true);
    TraceSizes("total of virtual memory", totalVirtual, true);
    // The values are unsigned: without the comparison a process larger than the limit would show a
    // huge free size instead of 0.
    TraceSizes("free of virtual memory", totalVirtual > virtualSize ? totalVirtual - virtualSize : 0, true);
    // The address of a local variable shows roughly where the stack stands at this call.
    int stackMark = 0;
    LogTraceF("TOP OF THE STACK: 0x%016" PRIxPTR "\n", reinterpret_cast<uintptr_t>(&stackMark));
    const unsigned long handles = OpenHandleCount();
    LogTraceF("NUMBER OF OPEN HANDLES: %lu, %lu (tw), %lu (ml)\n", handles, handles / 1000,
              handles / 1000 / 1000);
    uint64_t maxWorkingSet = totalPhysical;
    if (getrlimit(RLIMIT_RSS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        maxWorkingSet = limit.rlim_cur;
    TraceSizes("MINIMUM WORKING SET", 0, false);
    TraceSizes("MAXIMUM WORKING SET", maxWorkingSet, false);
    LogTraceF("PROCESS MEMORY STATUS:\n");
    struct rusage usage;
    unsigned long faults = 0;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        faults = static_cast<unsigned long>(usage.ru_minflt + usage.ru_majflt);
    LogTraceF("\tPageFaultCount: %lu, %lu (tw), %lu (ml)\n", faults, faults / 1000, faults / 1000 / 1000);
    const uint64_t workingSet = ProcFigure("/proc/self/status", "VmRSS");
    const uint64_t peakWorkingSet = ProcFigure("/proc/self/status", "VmHWM");
    const uint64_t swap = ProcFigure("/proc/self/status", "VmSwap");
    TraceSizes("PeakWorkingSetSize", peakWorkingSet, true);
    TraceSizes("WorkingSetSize", workingSet, true);
    TraceSizes("QuotaPeakPagedPoolUsage", 0, true);
    TraceSizes("QuotaPagedPoolUsage", 0, true);
    TraceSizes("QuotaPeakNonPagedPoolUsage", 0, true);
    TraceSizes("QuotaNonPagedPoolUsage", 0, true);
    TraceSizes("PagefileUsage", swap, true);
    // No peak is read for swap, so the current figure is printed on both lines.
    TraceSizes("PeakPagefileUsage", swap, true);
    // Signed, because the difference to the previous report is negative when memory was given
    // back.
    const int64_t totalKb = static_cast<int64_t>((workingSet >> 10) + (swap >> 10));
    LogTraceF("\tTotalMemorySize: %" PRId64 " (KB), %" PRId64 " (MB), %" PRId64 " (GB)\n", totalKb,
              totalKb / 1024, totalKb / 1024 / 1024);
    const int64_t diff = totalKb - g_previousTotalKb;
    LogTraceF("\tTotalMemorySizeDiff: %" PRId64 " (KB), %" PRId64 " (MB), %" PRId64 " (GB), Location: %s\n",
              diff, diff / 1024, diff / 1024 / 1024, label);
    // Stored after the difference is printed, so that the next report is measured against this
    // one.
    g_previousTotalKb = totalKb;
    LogTraceF("\n");
}
