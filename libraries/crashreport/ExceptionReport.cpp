// The crash report writer and the fault-signal handler. The handler's path uses only
// async-signal-safe calls (open, read, write, fchmod, clock_gettime, sigaction, raise) and its own
// formatting; module and stack look-ups read /proc/self/maps.
#include "ExceptionReport.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <setjmp.h>
#include <stdarg.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace
{

// One LineBuffer keeps at most 1023 characters, and Put drops what comes after that, so a longer
// report line loses its tail, its newline included.
constexpr size_t kLineSize = 1024;
constexpr size_t kPathSize = 1024;
// Bounds both ChainLength and the loop in WriteCallStack, so a damaged stack cannot keep the
// handler busy without end.
constexpr int kMaxFrames = 128;
// InstallCrashHandler takes over these signals, and RunOnLargeStack blocks the same set in the
// waiting thread, so a signal added here reaches both.
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
// The signals that CallCatchingFaults can survive. TopLevelExceptionFilter tests for the same two
// by name, and the unblocking after the jump lists them again, so the three places have to change
// together.
const int kGuardedSignals[] = {SIGSEGV, SIGBUS};

// Filled by InstallCrashHandler so that the handler finds the path ready. While it is empty, the
// ExceptionReport constructor works it out itself and SetCrashReportFolder does nothing.
char g_reportPath[4096] = "";
// The report in the run's output folder, for a program whose own folder cannot be written.
char g_fallbackPath[4096] = "";
// Nonzero only while g_fallbackPath holds a complete path. SetCrashReportFolder clears it before
// touching the path and sets it last, so a handler that interrupts the copy does not open half a
// name.
volatile sig_atomic_t g_fallbackReady = 0;
long g_utcOffset = 0; // seconds east of UTC when the handler was installed
// Indexed by signal number. An entry counts only when g_saved has the same index set, otherwise
// the filter goes back to the default action.
struct sigaction g_previous[NSIG];
bool g_saved[NSIG] = {};
// Set while a report is being written. A second, different signal raised by the writer itself then
// skips the report and goes straight to the jump or the previous handler.
volatile sig_atomic_t g_inHandler = 0;
// Where a fault inside CallCatchingFaults goes on, per thread; null outside such a call.
thread_local sigjmp_buf* t_faultGuard = nullptr;
// The handler runs here because after a stack overflow the normal stack has no room left for its
// frame. The path and line buffers of the report functions must fit in these 64 KB together.
alignas(16) char g_alternateStack[64 * 1024];

// ---- formatting without the C library's stdio

struct LineBuffer
{
    // The text carries no terminating zero, so readers must go by length.
    char text[kLineSize];
    size_t length = 0;
    void Put(char c)
    {
        // Keeps length at 1023 or below. Further characters are dropped silently and do not fail
        // the report.
        if (length + 1 < sizeof text)
            text[length++] = c;
    }
    void PutText(const char* s)
    {
        for (; s != nullptr && *s != '\0'; ++s)
            Put(*s);
    }
};

// Digits come out lowest first, so they are collected in an array and put out backwards. The
// caller passes the magnitude and the sign apart. With value 5, negative and width 4, a pad of '0'
// gives "-005" and a pad of ' ' gives "  -5".
void PutNumber(LineBuffer& out, unsigned long long value, unsigned base, int width, char pad, bool negative)
{
    char digits[32];
    int count = 0;
    // The loop body runs before the test, so zero still yields one digit. A 64-bit value needs at
    // most 20 decimal digits, well inside the array.
    do
    {
        digits[count++] = "0123456789ABCDEF"[value % base];
        value /= base;
    } while (value != 0 && count < 31);
    // The sign takes one place of the width. With zero padding it has to stand before the zeros,
    // with blank padding directly before the digits.
    if (negative)
    {
        if (pad == '0')
            out.Put('-');
        --width;
    }
    for (int i = count; i < width; ++i)
        out.Put(pad);
    if (negative && pad != '0')
        out.Put('-');
    while (count > 0)
        out.Put(digits[--count]);
}

// Understands a small part of the printf language: an optional '0', a width, any number of 'l',
// then s, c, d, u, X or %. There is no precision, no left alignment and no lower-case x. "%016lX"
// is read as pad '0', width 16, long, base 16.
void FormatV(LineBuffer& out, const char* format, va_list args)
{
    for (const char* p = format; *p != '\0'; ++p)
    {
        if (*p != '%')
        {
            out.Put(*p);
            continue;
        }
        ++p;
        char pad = ' ';
        if (*p == '0')
        {
            pad = '0';
            ++p;
        }
        int width = 0;
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (*p++ - '0');
        bool isLong = false;
        // "l" and "ll" are treated alike and fetched as long, which has 64 bits on the x86-64
        // Linux this code reads its registers from.
        while (*p == 'l')
        {
            isLong = true;
            ++p;
        }
        switch (*p)
        {
        case 's':
        {
            const char* s = va_arg(args, const char*);
            // The width is not applied to strings, and a null pointer prints as nothing.
            out.PutText(s != nullptr ? s : "");
            break;
        }
        case 'c':
            out.Put(static_cast<char>(va_arg(args, int)));
            break;
        case 'd':
        {
            const long long v = isLong ? va_arg(args, long) : va_arg(args, int);
            // The magnitude is formed by unsigned subtraction, because negating the smallest
            // signed value would overflow.
            PutNumber(out,
                      v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v),
                      10, width, pad, v < 0);
            break;
        }
        case 'u':
        case 'X':
        {
            const unsigned long long v = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            PutNumber(out, v, *p == 'u' ? 10 : 16, width, pad, false);
            break;
        }
        case '%':
            out.Put('%');
            break;
        // A format that ends inside a conversion stops here. Going on would let the loop step past
        // the terminating zero.
        case '\0':
            return;
        // An unknown conversion prints nothing and takes no argument, so the arguments after it
        // would be read by the wrong conversions.
        default:
            break;
        }
    }
}

// write may take only a part of the text, so the loop goes on with the rest. An interrupted call
// is repeated, while any other error or a zero result gives up, since the handler has no one to
// tell.
void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0)
    {
        const ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

// ---- /proc/self/maps

struct Mapping
{
    uintptr_t start = 0;
    uintptr_t end = 0;
    // Empty for anonymous memory. Names such as "[stack]" do not begin with '/', and callers use
    // that to tell modules from other mappings.
    char path[kPathSize] = "";
    uintptr_t moduleBase = 0; // start of the module's mapping at file offset 0, 0 when unknown
    uintptr_t moduleBaseEnd = 0;
    bool moduleBaseReadable = false;
};

// Reads lower-case digits only, the form the kernel writes in maps. Moves p to the first character
// that is no digit and returns false when there was none, so an empty field is noticed.
bool ParseHex(const char*& p, uintptr_t* value)
{
    uintptr_t v = 0;
    const char* start = p;
    for (;; ++p)
    {
        const char c = *p;
        if (c >= '0' && c <= '9')
            v = v * 16 + static_cast<uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = v * 16 + static_cast<uintptr_t>(c - 'a' + 10);
        else
            break;
    }
    *value = v;
    return p != start;
}

// One line: "start-end perms offset dev inode path".
bool ParseMapsLine(const char* line, uintptr_t* start, uintptr_t* end, bool* readable, uintptr_t* offset,
                   const char** path, bool* executable = nullptr)
{
    const char* p = line;
    // The tests run left to right and each one moves p on, so their order is the order of the
    // fields. The outputs may already be partly written when false is returned.
    if (!ParseHex(p, start) || *p++ != '-' || !ParseHex(p, end) || *p++ != ' ')
        return false;
    *readable = *p == 'r';
    // p stands on the permissions, such as "r-xp", whose third letter is the execute right. The
    // two tests before it keep the read inside a line that ends early.
    if (executable != nullptr)
        *executable = p[0] != '\0' && p[1] != '\0' && p[2] == 'x';
    while (*p != ' ' && *p != '\0')
        ++p;
    while (*p == ' ')
        ++p;
    if (!ParseHex(p, offset))
        return false;
    for (int field = 0; field < 2; ++field) // device and inode
    {
        while (*p == ' ')
            ++p;
        while (*p != ' ' && *p != '\0')
            ++p;
    }
    // Everything up to the end of the line is the path, so a path with blanks stays whole. It
    // points into the caller's line and lasts only as long as that line does.
    while (*p == ' ')
        ++p;
    *path = p;
    return true;
}

// Calls visit(line) for each line of /proc/self/maps until it answers false.
template <typename Visit> void ForEachMapsLine(Visit visit)
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char chunk[4096];
    // Room for the longest path kept plus the fields before it. The excess of a longer line is
    // dropped, but its end is still recognised, so the next line starts clean.
    char line[kPathSize + 128];
    size_t lineLength = 0;
    bool going = true;
    ssize_t n = 0;
    // A line may be split between two reads. The partial text stays in line and lineLength across
    // rounds, and visit sees the line only once its newline arrives.
    while (going && (n = read(fd, chunk, sizeof chunk)) > 0)
    {
        for (ssize_t i = 0; i < n && going; ++i)
        {
            if (chunk[i] != '\n')
            {
                if (lineLength + 1 < sizeof line)
                    line[lineLength++] = chunk[i];
                continue;
            }
            line[lineLength] = '\0';
            lineLength = 0;
            going = visit(static_cast<const char*>(line));
        }
    }
    close(fd);
}

// The mapping that holds the address, with the start of its module; false when none does.
bool FindMapping(uintptr_t address, Mapping* out)
{
    bool found = false;
    char basePath[kPathSize] = "";
    uintptr_t base = 0, baseEnd = 0;
    bool baseReadable = false;
    ForEachMapsLine(
        [&](const char* line)
        {
            uintptr_t start = 0, end = 0, offset = 0;
            bool readable = false;
            const char* path = nullptr;
            if (!ParseMapsLine(line, &start, &end, &readable, &offset, &path))
                return true;
            // maps is sorted by address, so a module's offset 0 mapping comes before its others.
            // The latest one is remembered, and this happens before the address test so that an
            // address inside that very mapping finds its own base.
            if (offset == 0 && path[0] == '/')
            {
                base = start;
                baseEnd = end;
                baseReadable = readable;
                strncpy(basePath, path, sizeof basePath - 1);
                basePath[sizeof basePath - 1] = '\0';
            }
            if (address < start || address >= end)
                return true;
            found = true;
            out->start = start;
            out->end = end;
            strncpy(out->path, path, sizeof out->path - 1);
            out->path[sizeof out->path - 1] = '\0';
            // The remembered base belongs to this mapping only if both come from the same file.
            // Otherwise the module fields of out stay as the caller initialised them, with
            // moduleBase at 0.
            if (path[0] == '/' && strcmp(path, basePath) == 0)
            {
                out->moduleBase = base;
                out->moduleBaseEnd = baseEnd;
                out->moduleBaseReadable = baseReadable;
            }
            return false;
        });
    return found;
}

// The executable mappings of modules, read once per call stack.
struct CodeRanges
{
    uintptr_t start[512];
    uintptr_t end[512];
    size_t count = 0;

    void Load()
    {
        count = 0;
        ForEachMapsLine(
            [this](const char* line)
            {
                uintptr_t s = 0, e = 0, offset = 0;
                bool readable = false, executable = false;
                const char* path = nullptr;
                if (ParseMapsLine(line, &s, &e, &readable, &offset, &path, &executable) && executable &&
                    path[0] == '/')
                {
                    start[count] = s;
                    end[count] = e;
                    ++count;
                }
                // Stops the walk when the 512th range has been stored, so the next store cannot
                // run past the arrays. Code in later mappings is then not recognised.
                return count < sizeof start / sizeof start[0];
            });
    }
    bool Holds(uintptr_t address) const
    {
        for (size_t i = 0; i < count; ++i)
        {
            if (address >= start[i] && address < end[i])
                return true;
        }
        return false;
    }
};
CodeRanges g_codeRanges;

// ---- time

void CivilFromDays(long days, int* year, int* month, int* day)
{
    days += 719468;
    // Division rounds toward zero, so negative days are shifted first to get the era below and
    // keep dayOfEra from 0 to 146096.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    *day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

// A frame pointer addresses two words, the caller's saved frame pointer and above it the return
// address, so the test asks for word alignment and for room for both.
bool IsFrameInStack(uintptr_t frame, const Mapping& stack)
{
    return frame % sizeof(uintptr_t) == 0 && frame >= stack.start &&
           frame + 2 * sizeof(uintptr_t) <= stack.end;
}

} // namespace

// Each call formats into its own buffer and goes out by write at once, with nothing held back, so
// the lines already printed survive if a later step of the report faults.
void CrashReportPrintF(ExceptionReport* report, const char* format, ...)
{
    if (report == nullptr || !report->IsOpen() || format == nullptr)
        return;
    LineBuffer line;
    va_list args;
    va_start(args, format);
    FormatV(line, format, args);
    va_end(args);
    WriteAll(report->GetFd(), line.text, line.length);
}

// Gives the Windows-style names for the codes. The table is wider than what SignalExceptionCode
// yields, and an unknown code, 0 among them, gives an empty text and not null.
const char* ExceptionCodeName(uint32_t code)
{
    switch (code)
    {
    case 0x80000001:
        return "GUARD_PAGE";
    case 0x80000002:
        return "DATATYPE_MISALIGNMENT";
    case 0x80000003:
        return "BREAKPOINT";
    case 0x80000004:
        return "SINGLE_STEP";
    case 0xC0000005:
        return "ACCESS_VIOLATION";
    case 0xC0000006:
        return "IN_PAGE_ERROR";
    case 0xC0000008:
        return "INVALID_HANDLE";
    case 0xC000001D:
        return "ILLEGAL_INSTRUCTION";
    case 0xC0000025:
        return "NONCONTINUABLE_EXCEPTION";
    case 0xC0000026:
        return "INVALID_DISPOSITION";
    case 0xC000008C:
        return "ARRAY_BOUNDS_EXCEEDED";
    case 0xC000008D:
        return "FLT_DENORMAL_OPERAND";
    case 0xC000008E:
        return "FLT_DIVIDE_BY_ZERO";
    case 0xC000008F:
        return "FLT_INEXACT_RESULT";
    case 0xC0000090:
        return "FLT_INVALID_OPERATION";
    case 0xC0000091:
        return "FLT_OVERFLOW";
    case 0xC0000092:
        return "FLT_STACK_CHECK";
    case 0xC0000093:
        return "FLT_UNDERFLOW";
    case 0xC0000094:
        return "INT_DIVIDE_BY_ZERO";
    case 0xC0000095:
        return "INT_OVERFLOW";
    case 0xC0000096:
        return "PRIV_INSTRUCTION";
    case 0xC00000FD:
        return "STACK_OVERFLOW";
    case 0x40000015:
        return "ABORT";
    default:
        return "";
    }
}

// Translates a signal and its si_code into the numbers ExceptionCodeName knows. Without info the
// code counts as 0, so the general case of each signal is chosen. A signal not listed gives 0.
uint32_t SignalExceptionCode(int signal, const siginfo_t* info, const ucontext_t* context)
{
    const int code = info != nullptr ? info->si_code : 0;
    switch (signal)
    {
    case SIGSEGV:
        // Only these two codes carry a fault address that can be compared. Neither is 0, so info
        // is known not to be null in the branch.
        if ((code == SEGV_MAPERR || code == SEGV_ACCERR) && context != nullptr)
        {
            // A fault next to the stack pointer is the stack running into its guard area.
            const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
            const uintptr_t sp = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
            const uintptr_t near = 64 * 1024;
            // Takes 64 KB on either side of the stack pointer, adding on both sides so that small
            // values do not wrap. With the stack pointer at 0x7FFD00010000, a fault at
            // 0x7FFD0000FFF8 counts as an overflow, while a null pointer access stays an access
            // violation.
            if (address + near >= sp && address <= sp + near)
                return 0xC00000FD;
        }
        return 0xC0000005;
    case SIGBUS:
        return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGFPE:
        switch (code)
        {
        case FPE_INTDIV:
            return 0xC0000094;
        case FPE_INTOVF:
            return 0xC0000095;
        case FPE_FLTDIV:
            return 0xC000008E;
        case FPE_FLTOVF:
            return 0xC0000091;
        case FPE_FLTUND:
            return 0xC0000093;
        case FPE_FLTRES:
            return 0xC000008F;
        case FPE_FLTSUB:
            return 0xC000008C;
        default:
            return 0xC0000090;
        }
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGTRAP:
        return code == TRAP_TRACE ? 0x80000004 : 0x80000003;
    case SIGABRT:
        return 0x40000015;
    default:
        return 0;
    }
}

// Gives the address as load segment number and offset, which stay the same from run to run
// wherever the module is loaded. When it returns false, section and offset are 0, but modulePath
// may already name the module, and the report prints it all the same.
bool GetModuleSectionOfAddress(uintptr_t address, char* modulePath, size_t pathSize, unsigned* section,
                               uintptr_t* offset)
{
    *section = 0;
    *offset = 0;
    if (pathSize > 0)
        modulePath[0] = '\0';
    Mapping mapping;
    if (!FindMapping(address, &mapping) || mapping.path[0] != '/' || mapping.moduleBase == 0)
        return false;
    if (pathSize > 0)
    {
        strncpy(modulePath, mapping.path, pathSize - 1);
        modulePath[pathSize - 1] = '\0';
    }
    const uintptr_t base = mapping.moduleBase;
    // The ELF header is read straight from the module's memory, so that mapping must be readable
    // and large enough. Otherwise the look-up itself would fault.
    if (!mapping.moduleBaseReadable || mapping.moduleBaseEnd - base < sizeof(Elf64_Ehdr))
        return false;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(base);
    // The program headers are read in place as well, so the table has to end inside the offset 0
    // mapping, and its entries must have the size this code steps by.
    if (memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64 ||
        header->e_phentsize != sizeof(Elf64_Phdr) ||
        header->e_phoff + static_cast<uintptr_t>(header->e_phnum) * sizeof(Elf64_Phdr) >
            mapping.moduleBaseEnd - base)
        return false;
    const auto* segments = reinterpret_cast<const Elf64_Phdr*>(base + header->e_phoff);
    // The load bias: the module's first load segment starts at its mapping of offset 0.
    uintptr_t bias = 0;
    bool haveBias = false;
    for (unsigned i = 0; i < header->e_phnum && !haveBias; ++i)
    {
        if (segments[i].p_type == PT_LOAD)
        {
            const uintptr_t align = segments[i].p_align > 1 ? segments[i].p_align : 1;
            // The segment address is rounded down to its alignment, as the mapping begins there. A
            // program linked at 0x400000 and mapped there gets bias 0, and a library linked at 0
            // gets its base as bias.
            bias = base - (segments[i].p_vaddr & ~(align - 1));
            haveBias = true;
        }
    }
    if (!haveBias)
        return false;
    const uintptr_t relative = address - bias;
    unsigned number = 0;
    for (unsigned i = 0; i < header->e_phnum; ++i)
    {
        const Elf64_Phdr& segment = segments[i];
        if (segment.p_type != PT_LOAD)
            continue;
        // Only load segments are counted, starting from 1, which leaves 0 to mean not found. With
        // bias 0x555555554000 and a second load segment at 0x1000, the address 0x555555555010
        // gives section 2, offset 0x10.
        ++number;
        // The size in memory can exceed the size in the file, as with zero-initialised data, and
        // those addresses belong to the segment too.
        const uintptr_t size = segment.p_memsz > segment.p_filesz ? segment.p_memsz : segment.p_filesz;
        if (relative >= segment.p_vaddr && relative <= segment.p_vaddr + size)
        {
            *section = number;
            *offset = relative - segment.p_vaddr;
            return true;
        }
    }
    return false;
}

// An extension of three or more characters is replaced, otherwise ".RPT" is appended:
// "/opt/tool.exe" and "/opt/tool" both give "/opt/tool.RPT", and "/opt/lib.so" gives
// "/opt/lib.so.RPT". A leading dot, as in "/opt/.tool", does not begin an extension. The result is
// empty when it does not fit.
void CrashReportPath(const char* programPath, char* out, size_t size)
{
    if (size == 0)
        return;
    const size_t length = strlen(programPath);
    const char* slash = strrchr(programPath, '/');
    // The search starts at the last slash, so a dot in a folder name is not taken for the
    // extension.
    const char* dot = strrchr(slash != nullptr ? slash : programPath, '.');
    size_t keep = length;
    const char* suffix = ".RPT";
    if (dot != nullptr && dot != slash + 1 && strlen(dot + 1) >= 3)
    {
        // Keeps the dot itself, which is why the suffix for this case has none.
        keep = static_cast<size_t>(dot + 1 - programPath);
        suffix = "RPT";
    }
    const size_t suffixLength = strlen(suffix);
    if (keep + suffixLength + 1 > size)
    {
        out[0] = '\0';
        return;
    }
    memcpy(out, programPath, keep);
    memcpy(out + keep, suffix, suffixLength + 1);
}

ExceptionReport::ExceptionReport()
{
    if (g_reportPath[0] == '\0')
    {
        char program[sizeof g_reportPath];
        const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
        if (n <= 0)
            return;
        // readlink writes no terminating zero. One byte of the buffer was held back for it.
        program[n] = '\0';
        CrashReportPath(program, g_reportPath, sizeof g_reportPath);
    }
    // O_TRUNC replaces the report of an earlier crash, and O_NOFOLLOW makes the open fail when the
    // report name is a symbolic link. O_CLOEXEC keeps the descriptor out of programs started
    // later.
    if (g_reportPath[0] != '\0')
        m_fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Tried only after the first open failed. If both fail the object stays closed, and callers
    // have to ask IsOpen.
    if (m_fd < 0 && g_fallbackReady)
        m_fd = open(g_fallbackPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The mode given to open applies only to a newly created file, so one left from an earlier run
    // gets its rights set here.
    if (m_fd >= 0)
        fchmod(m_fd, 0600);
}

// Needs g_reportPath, so it has an effect only after InstallCrashHandler or a first
// default-constructed report. A null or empty folder switches the fallback off. "/out//" with
// "/opt/tool.RPT" gives "/out/tool.RPT".
void SetCrashReportFolder(const char* folder)
{
    g_fallbackReady = 0;
    if (folder == nullptr || folder[0] == '\0' || g_reportPath[0] == '\0')
        return;
    const char* slash = strrchr(g_reportPath, '/');
    const char* name = slash != nullptr ? slash + 1 : g_reportPath;
    size_t length = strlen(folder);
    while (length > 1 && folder[length - 1] == '/')
        --length;
    // Counts the slash and the terminating zero. When the path does not fit, the flag is still 0
    // from above and there is no fallback.
    if (length + 1 + strlen(name) + 1 > sizeof g_fallbackPath)
        return;
    memcpy(g_fallbackPath, folder, length);
    g_fallbackPath[length] = '/';
    strcpy(g_fallbackPath + length + 1, name);
    g_fallbackReady = 1;
}

ExceptionReport::ExceptionReport(const char* path)
{
    m_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd >= 0)
        fchmod(m_fd, 0600);
}

void ExceptionReport::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    // Marks the report as closed, so a second Close does nothing and cannot close a descriptor
    // that has since been reused.
    m_fd = -1;
}

// Called from inside the signal handler. The parts go from cheap to risky, with time and code
// first and the stack walk last, so a fault in the walk still leaves the first lines in the file.
void ExceptionReport::WriteReport(int signal, const siginfo_t* info, const ucontext_t* context)
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    // The offset was taken at installation because localtime_r may not be called in a handler. A
    // change to or from summer time during the run therefore does not show.
    const long local = static_cast<long>(now.tv_sec) + g_utcOffset;
    long days = local / 86400;
    long seconds = local % 86400;
    // The remainder of a negative time is negative, so a day is borrowed. A local time of -3600
    // becomes day -1 and second 82800, which is 23:00 on 31.12.1969.
    if (seconds < 0)
    {
        seconds += 86400;
        --days;
    }
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, &year, &month, &day);
    CrashReportPrintF(
        this, "//%02d.%02d.%04d %02d:%02d:%02d.%d =====================================================\n",
        day, month, year, static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
        static_cast<int>(seconds % 60), static_cast<int>(now.tv_nsec / 1000000));

    const uint32_t code = SignalExceptionCode(signal, info, context);
    CrashReportPrintF(this, "Exception code: %08X %s\n", code, ExceptionCodeName(code));
    // Without a context there are no registers and no stack to walk, so the report ends after the
    // exception code.
    if (context == nullptr)
    {
        CrashReportPrintF(this, "\n");
        return;
    }
    const greg_t* r = context->uc_mcontext.gregs;
    const uintptr_t rip = static_cast<uintptr_t>(r[REG_RIP]);
    char module[kPathSize];
    unsigned section = 0;
    uintptr_t offset = 0;
    // The result is ignored because all three outputs are set even on failure, to 0, 0 and an
    // empty or known path.
    GetModuleSectionOfAddress(rip, module, sizeof module, &section, &offset);
    CrashReportPrintF(this, "Fault address:  %016lX %02X:%016lX %s\n", rip, section, offset, module);

    // One 64-bit word packs four selectors: CS in the lowest 16 bits, then GS, FS and SS.
    // 0x002B000000000033 prints as CS 0033 and SS 002B.
    const unsigned long segments = static_cast<unsigned long>(r[REG_CSGSFS]);
    CrashReportPrintF(this, "\nRegisters:\n");
    CrashReportPrintF(this, "RAX:%016lX\nRBX:%016lX\nRCX:%016lX\nRDX:%016lX\nRSI:%016lX\nRDI:%016lX\n",
                      r[REG_RAX], r[REG_RBX], r[REG_RCX], r[REG_RDX], r[REG_RSI], r[REG_RDI]);
    CrashReportPrintF(
        this,
        "R8:%016lX\nR9:%016lX\nR10:%016lX\nR11:%016lX\nR12:%016lX\nR13:%016lX\nR14:%016lX\nR15:%016lX\n",
        r[REG_R8], r[REG_R9], r[REG_R10], r[REG_R11], r[REG_R12], r[REG_R13], r[REG_R14], r[REG_R15]);
    CrashReportPrintF(this, "CS:RIP:%04X:%016lX\n", static_cast<unsigned>(segments & 0xFFFF), rip);
    CrashReportPrintF(this, "SS:RSP:%04X:%016lX  RBP:%016lX\n",
                      static_cast<unsigned>((segments >> 48) & 0xFFFF), r[REG_RSP], r[REG_RBP]);
    CrashReportPrintF(this, "FS:%04X  GS:%04X\n", static_cast<unsigned>((segments >> 32) & 0xFFFF),
                      static_cast<unsigned>((segments >> 16) & 0xFFFF));
    CrashReportPrintF(this, "Flags:%08X\n", static_cast<unsigned>(r[REG_EFL]));
    WriteCallStack(context);
    CrashReportPrintF(this, "\n");
}

// Stack words are read as raw memory, redzones of the address checker included.
#define MV_RAW_MEMORY __attribute__((no_sanitize("address")))

// A frame of the chain: in the stack, and its return address in a module's code.
MV_RAW_MEMORY bool IsCodeFrame(uintptr_t frame, const Mapping& stack)
{
    if (!IsFrameInStack(frame, stack))
        return false;
    const uintptr_t* words = reinterpret_cast<const uintptr_t*>(frame);
    // The link must be 0, the end of the chain, or lie higher in the stack. Callers sit at higher
    // addresses, and the strict rise means that a chain cannot run in a circle.
    return g_codeRanges.Holds(words[1]) &&
           (words[0] == 0 || (words[0] > frame && IsFrameInStack(words[0], stack)));
}

// The number of linked frames of the chain from frame.
MV_RAW_MEMORY int ChainLength(uintptr_t frame, const Mapping& stack)
{
    int length = 0;
    // Each frame is checked before its link is read. A link of 0 fails the check in the next round
    // and ends the count.
    while (length < kMaxFrames && IsCodeFrame(frame, stack))
    {
        ++length;
        frame = *reinterpret_cast<const uintptr_t*>(frame);
    }
    return length;
}

// For a fault in code that keeps no frame pointer (the C library): the return address into the
// nearest caller that keeps one, and that caller's frame. The words above the stack pointer that
// point into code are taken in turn as the return address; the code below it must have kept the
// caller's frame pointer, so the caller's frame is the smallest value saved there that lies above
// the return address and starts a chain of frames. False when none is found.
MV_RAW_MEMORY bool FindCallerAbove(uintptr_t sp, const Mapping& stack, uintptr_t* code, uintptr_t* frame)
{
    // Rounds the stack pointer up to a whole word. The search covers at most 4096 bytes above it
    // and stops at the last full word of the stack mapping.
    const uintptr_t first = (sp + sizeof(uintptr_t) - 1) & ~(sizeof(uintptr_t) - 1);
    const uintptr_t last = first + 4096 < stack.end ? first + 4096 : stack.end - sizeof(uintptr_t);
    if (first < stack.start)
        return false;
    for (uintptr_t at = first; at <= last; at += sizeof(uintptr_t))
    {
        const uintptr_t returnAddress = *reinterpret_cast<const uintptr_t*>(at);
        if (!g_codeRanges.Holds(returnAddress))
            continue;
        uintptr_t best = 0;
        // Looks at the words below the candidate only. With sp at 0x1000, a return address at
        // 0x1018 and the value 0x1040 saved at 0x1010, frame 0x1040 is taken if it starts a chain.
        // A stray code pointer without such a saved frame is passed over.
        for (uintptr_t saved = first; saved < at; saved += sizeof(uintptr_t))
        {
            const uintptr_t value = *reinterpret_cast<const uintptr_t*>(saved);
            if (value > at && (best == 0 || value < best) && ChainLength(value, stack) > 0)
                best = value;
        }
        if (best != 0)
        {
            *code = returnAddress;
            *frame = best;
            return true;
        }
    }
    return false;
}

MV_RAW_MEMORY void ExceptionReport::WriteCallStack(const ucontext_t* context)
{
    CrashReportPrintF(this, "\nCall stack:\n");
    CrashReportPrintF(this, "Address           Frame             Logical addr          Module\n");
    const uintptr_t sp = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
    uintptr_t code = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
    uintptr_t frame = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RBP]);
    Mapping stack;
    const bool haveStack = FindMapping(sp, &stack);
    // Has to come before the first IsCodeFrame below, which would otherwise judge by empty or old
    // ranges.
    g_codeRanges.Load();
    for (int step = 0; step < kMaxFrames; ++step)
    {
        char module[kPathSize];
        unsigned section = 0;
        uintptr_t offset = 0;
        GetModuleSectionOfAddress(code, module, sizeof module, &section, &offset);
        CrashReportPrintF(this, "%016lX  %016lX  %04X:%016lX %s\n", code, frame, section, offset, module);
        // Without the bounds of the stack no frame can be checked before it is read, so only the
        // faulting address is listed.
        if (!haveStack)
            return;
        if (step == 0 && !IsCodeFrame(frame, stack))
        {
            // The faulting code keeps no frame pointer: go on with its caller.
            if (!FindCallerAbove(sp, stack, &code, &frame))
                return;
            // code and frame now describe the caller, so the next round prints them and then
            // follows the chain in the ordinary way.
            continue;
        }
        if (!IsFrameInStack(frame, stack))
            return;
        const uintptr_t next = reinterpret_cast<const uintptr_t*>(frame)[0];
        const uintptr_t returnAddress = reinterpret_cast<const uintptr_t*>(frame)[1];
        // At step 0 IsCodeFrame has already checked the link, or the loop has gone on with the
        // caller. Later frames are checked here, and a link that is 0 or does not rise ends the
        // list.
        if (step > 0 && (next <= frame || !IsFrameInStack(next, stack)))
            return;
        code = returnAddress;
        frame = next;
    }
}

// Writes the report first, then leaves in one of two ways: back into CallCatchingFaults if this
// thread has a guard, or by raising the signal again under the previous handler. A guarded fault
// is thus reported too, even though the program goes on.
void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (g_inHandler == 0)
    {
        g_inHandler = 1;
        ExceptionReport report;
        if (report.IsOpen())
            report.WriteReport(signal, info, static_cast<const ucontext_t*>(context));
        report.Close();
    }
    if ((signal == SIGSEGV || signal == SIGBUS) && t_faultGuard != nullptr)
    {
        sigjmp_buf* guard = t_faultGuard;
        // The guard is used up before the jump. CallCatchingFaults puts the outer one back when it
        // lands.
        t_faultGuard = nullptr;
        // The handler is left without returning, so the flag is cleared here, or no later fault in
        // the program would get a report.
        g_inHandler = 0;
        errno = savedErrno;
        siglongjmp(*guard, 1);
    }
    // The old handler must be back in place before raise, otherwise the signal would come to this
    // function again.
    if (signal > 0 && signal < NSIG && g_saved[signal])
        sigaction(signal, &g_previous[signal], nullptr);
    else
    {
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigaction(signal, &fallback, nullptr);
    }
    errno = savedErrno;
    // Pending until the handler returns, then delivered under the previous disposition.
    raise(signal);
}

// Has to run once, before any CallCatchingFaults: sigaction stores the handler it finds as the
// previous one, and the filter hands the signal back to that. The path, the time offset and the
// alternate stack are ready before the first handler is set.
void InstallCrashHandler()
{
    char program[sizeof g_reportPath];
    const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n > 0)
    {
        program[n] = '\0';
        CrashReportPath(program, g_reportPath, sizeof g_reportPath);
    }
    const time_t now = time(nullptr);
    struct tm local = {};
    if (localtime_r(&now, &local) != nullptr)
        g_utcOffset = local.tm_gmtoff;

    stack_t alternate = {};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    // An alternate stack belongs to the calling thread only. The worker of RunOnLargeStack
    // therefore sets up one for itself.
    sigaltstack(&alternate, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = &TopLevelExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // No further signals are held off while the handler runs, only the one being handled. Another
    // crash signal can thus come in between, which g_inHandler provides for.
    sigemptyset(&action.sa_mask);
    for (const int signal : kCrashSignals)
    {
        if (sigaction(signal, &action, &g_previous[signal]) == 0)
            g_saved[signal] = true;
    }
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __asan_handle_no_return();
#endif

// Returns true when call came back and false when it ended in SIGSEGV or SIGBUS on this thread.
// The jump runs no destructors in the frames it leaves, so locks or memory held by call at the
// fault stay held.
bool CallCatchingFaults(void (*call)(void*), void* argument)
{
    // A program that installed no crash handler gets the handler for these two signals alone.
    static const bool installed = []
    {
        // Runs once per process, on the first call. Signals that InstallCrashHandler already took
        // are skipped, so their saved previous handler is not overwritten.
        for (const int signal : kGuardedSignals)
        {
            if (g_saved[signal])
                continue;
            struct sigaction action = {};
            action.sa_sigaction = &TopLevelExceptionFilter;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            if (sigaction(signal, &action, &g_previous[signal]) == 0)
                g_saved[signal] = true;
        }
        return true;
    }();
    (void)installed;
    sigjmp_buf here;
    // Calls may nest. The outer guard is read before sigsetjmp and not changed afterwards, so its
    // value is still valid after the jump, and a later fault goes to the outer call.
    sigjmp_buf* const outer = t_faultGuard;
    // The 0 means the signal mask is not saved, so siglongjmp does not restore it and the branch
    // below has to unblock the signals itself.
    if (sigsetjmp(here, 0) != 0)
    {
        t_faultGuard = outer;
#if defined(__SANITIZE_ADDRESS__)
        // The frames the fault left were never unwound: their shadow is cleared.
        __asan_handle_no_return();
#endif
        // The handler was left by a jump: the signals it held off are let through again.
        sigset_t faults;
        sigemptyset(&faults);
        sigaddset(&faults, SIGSEGV);
        sigaddset(&faults, SIGBUS);
        pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
        return false;
    }
    // Set only after sigsetjmp has filled the buffer, since a fault before that would jump to
    // nowhere. It must be reset before returning, as the buffer dies with this function.
    t_faultGuard = &here;
    call(argument);
    t_faultGuard = outer;
    return true;
}

namespace
{
struct LargeStackCall
{
    int (*work)(void*);
    void* argument;
    int result;
    sigset_t mask; // the caller's signal mask, the worker's own
};
// There is only one such stack, so only one worker of RunOnLargeStack may run at a time, and work
// must not start another.
alignas(16) char g_workerAlternateStack[64 * 1024];
} // namespace

// Runs work on a new thread with the given stack size and waits for its result. If the thread
// cannot be prepared or started, work runs on the caller's own stack. A fault guard of the calling
// thread does not cover the worker, because t_faultGuard is kept per thread.
int RunOnLargeStack(size_t bytes, int (*work)(void*), void* argument)
{
    LargeStackCall call{work, argument, 0, {}};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return work(argument);
    // A fault signal sent to the process reaches the thread that runs the work, as it reached the
    // program's only thread before: the waiting thread holds it off.
    sigset_t faults, previous;
    sigemptyset(&faults);
    for (const int signal : kCrashSignals)
        sigaddset(&faults, signal);
    // Blocked before the thread is created, because a new thread inherits the mask. The worker
    // thus starts with these signals held off until its alternate stack is in place.
    pthread_sigmask(SIG_BLOCK, &faults, &previous);
    call.mask = previous;
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, bytes) == 0 &&
                         pthread_create(
                             &thread, &attributes,
                             [](void* p) -> void*
                             {
                                 // A stack overflow is reported from a stack of its own.
                                 stack_t alternate = {};
                                 alternate.ss_sp = g_workerAlternateStack;
                                 alternate.ss_size = sizeof g_workerAlternateStack;
                                 sigaltstack(&alternate, nullptr);
                                 LargeStackCall* c = static_cast<LargeStackCall*>(p);
                                 // Comes after sigaltstack, so a crash signal let through here
                                 // already finds the alternate stack.
                                 pthread_sigmask(SIG_SETMASK, &c->mask, nullptr);
                                 c->result = c->work(c->argument);
                                 // The stack is ours, not the thread library's to free.
                                 alternate.ss_flags = SS_DISABLE;
                                 sigaltstack(&alternate, nullptr);
                                 return nullptr;
                             },
                             &call) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
    {
        // No worker exists to take the signals, so the caller's mask is restored before the work
        // runs here.
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return work(argument);
    }
    // call lives on this function's stack and the worker writes to it, so the function may not
    // return before the join. After it, result is complete and safe to read.
    pthread_join(thread, nullptr);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return call.result;
}
