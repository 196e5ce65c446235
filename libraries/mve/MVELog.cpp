// The log: console, log file and trace file, each write flushed so the files are complete at
// any moment, plus troubleshooting notes for recognised database error texts.
#include "MVELog.h"

#include "MVEFile.h"
#include "MVEUtils.h"

// Writes messages to the console, a log file and a trace file, replacing registered secrets with a
// fixed mask. Print searches the raw text for a known database error, adds its note the first
// time, then calls PrintConsole and WriteLog, and WriteLog passes the text on to Trace. Each of
// these three masks its own output, so a secret must be added before text that holds it is
// written. The define has to precede pcre2.h, which uses it to choose the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace
{

// The order matters: FindNote stops at the first pattern that matches anywhere in the text, even
// if that match has no note.
const char* const kPatterns[] = {
    "SQLSTATE [\\d]+", "SQLSTATE[\\d]+N", "error message \\([\\d]+\\)", "ORA-[\\d]+", "Loader-[\\d]+",
};

const char kNote01517[] =
    "SQLSTATE 01517 means that you are using a database containing native language data (German or French "
    "e.g) "
    "and\nyou have not configured the IBM DB2 client software to work with native language databases.\nSet "
    "the "
    "appropriate value for the DB2CODEPAGE registry variable on the client workstation. Please refer to the "
    "IBM\nDB2 Documentation for the codepage values.\n";

const char kNote0286N[] =
    "SQLSTATE0286N means that you are creating a table with the row length exceeding 4K. In "
    "order to create such\ntables, you have to create a tablespace with sufficient page size "
    "(at least \"<pagesize>\") in the database.\n";

const char kMask[] = "*****";

} // namespace

// A pattern that fails to compile is left out and the rest still work. The keys in notes must
// equal the matched text exactly, since FindNote looks up the match itself.
CTroubleshootingHints::CTroubleshootingHints()
{
    for (const char* pattern : kPatterns)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                         PCRE2_MULTILINE, &error, &offset, nullptr);
        if (code != nullptr)
            patterns.push_back(code);
    }
    notes["SQLSTATE 01517"] = kNote01517;
    notes["SQLSTATE0286N"] = kNote0286N;
}

CTroubleshootingHints::~CTroubleshootingHints()
{
    for (void* code : patterns)
        pcre2_code_free(static_cast<pcre2_code*>(code));
    notes.clear();
}

std::string CTroubleshootingHints::FindNote(const char* text) const
{
    if (text == nullptr)
        return std::string();
    const size_t length = std::strlen(text);
    for (void* p : patterns)
    {
        auto* code = static_cast<pcre2_code*>(p);
        pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
        if (match == nullptr)
            continue;
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text), length, 0, 0, match, nullptr);
        if (rc < 0)
        {
            pcre2_match_data_free(match);
            continue;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
        // ovector holds the start and end of the match. In "error SQLSTATE 01517 x" they are 6 and
        // 20, so the key is "SQLSTATE 01517".
        const std::string key(text + ovector[0], ovector[1] - ovector[0]);
        pcre2_match_data_free(match);
        const auto found = notes.find(key);
        return found == notes.end() ? std::string() : found->second;
    }
    return std::string();
}

CLog::CLog(const std::string& folderName, const std::string& logFileName, const std::string& traceFileName,
           bool detail)
    : traceEnabled(!traceFileName.empty()), detailTrace(detail), folder(folderName), logName(logFileName),
      traceName(traceFileName)
{
    OpenFiles();
}

// The trace file is opened only after the log file, so without a log name, or after a failed log
// open, there is no trace either. Mode w+ empties files left by an earlier run.
void CLog::OpenFiles()
{
    if (logName.empty())
        return;
    if (!folder.empty())
        CreateDirectoryPath(folder);
    logPath = MakeAbsolutePath(folder, logName);
    logFile = std::fopen(logPath.c_str(), "w+");
    if (logFile == nullptr)
    {
        // Copied first, since the calls that follow may change errno.
        const int code = errno;
        CSystemError error;
        std::printf("\n\nError: %s\n", error.GetErrorMessage("Creating log file", code));
        std::fflush(stdout);
        return;
    }
    if (!traceEnabled)
        return;
    tracePath = MakeAbsolutePath(folder, traceName);
    traceFile = std::fopen(tracePath.c_str(), "w+");
    if (traceFile == nullptr)
    {
        const int code = errno;
        CSystemError error;
        std::printf("\n\nError: %s\n", error.GetErrorMessage("Creating trace file", code));
        std::fflush(stdout);
    }
}

CLog::~CLog()
{
    if (logFile != nullptr)
    {
        std::printf("\nLog saved in %s\n", logPath.c_str());
        std::fflush(stdout);
        std::fclose(logFile);
        logFile = nullptr;
    }
    if (traceFile != nullptr)
    {
        std::printf("\nTrace saved in %s\n", tracePath.c_str());
        std::fflush(stdout);
        std::fclose(traceFile);
        traceFile = nullptr;
    }
}

// Each cast comes before the conversion to void*, because the two interfaces may sit at different
// addresses in the object. AddRef gives the caller a reference of its own to release.
int CLog::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (MVDBIdEquals(id, ILog::GetIDI()))
    {
        *out = static_cast<ILog*>(this);
        AddRef();
        return 0;
    }
    if (MVDBIdEquals(id, ILogTraceState::GetIDI()))
    {
        *out = static_cast<ILogTraceState*>(this);
        AddRef();
        return 0;
    }
    return MVDBUnknownT<ILog>::QueryInterface(id, out);
}

void CLog::AddSecret(const std::string& secret)
{
    // An empty secret would match at every position and keep the loop in Mask from ending.
    if (!secret.empty())
        secrets.push_back(secret);
}

std::string CLog::Mask(const char* text) const
{
    std::string out = text != nullptr ? text : "";
    for (const std::string& secret : secrets)
    {
        // The search goes on after the inserted mask, so a secret made of asterisks does not match
        // it again. With the secret abc, pwd=abc; is hit at 4, becomes pwd=*****; and the search
        // resumes at 9.
        for (size_t pos = out.find(secret); pos != std::string::npos;
             pos = out.find(secret, pos + sizeof(kMask) - 1))
            out.replace(pos, secret.size(), kMask);
    }
    return out;
}

void CLog::WriteAndFlush(FILE* file, const std::string& text)
{
    std::fputs(text.c_str(), file);
    std::fflush(file);
}

void CLog::Print(const char* text)
{
    if (!enabled)
        return;
    std::string output = text != nullptr ? text : "";
    const std::string note = hints.FindNote(output.c_str());
    // notes collects what has been shown, so a note appears once per log object however often its
    // error returns.
    if (!note.empty() && notes.find(note) == std::string::npos)
    {
        const std::string entry = "\n" + note + "\n";
        notes += entry;
        output += "\nMigrava Troubleshooting Note:";
        output += entry;
        output += "For more information, see Migrava documentation or contact us at " + supportAddress;
        output += "\n";
    }
    PrintConsole(output.c_str());
    WriteLog(output.c_str());
}

void CLog::PrintConsole(const char* text)
{
    if (!enabled)
        return;
    WriteAndFlush(stdout, Mask(text));
}

void CLog::Trace(const char* text)
{
    if (!enabled || !traceEnabled || traceFile == nullptr)
        return;
    WriteAndFlush(traceFile, Mask(text));
}

void CLog::TraceV(const char* format, va_list args)
{
    if (!enabled || !traceEnabled || traceFile == nullptr || format == nullptr)
        return;
    va_list copy;
    // vsnprintf uses up the argument list, so the measuring pass runs on a copy. For "%d rows"
    // with 12 it returns 7, and the buffer gets 8 for the closing zero, which resize then drops.
    // Masking the finished text also catches secrets that came in as arguments.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    WriteAndFlush(traceFile, Mask(text.c_str()));
}

void CLog::TraceF(const char* format, ...)
{
    if (!enabled)
        return;
    va_list args;
    va_start(args, format);
    TraceV(format, args);
    va_end(args);
}

void CLog::WriteLog(const char* text)
{
    if (!enabled)
        return;
    if (logFile != nullptr)
        WriteAndFlush(logFile, Mask(text));
    // Trace gets the unmasked text and masks it itself; it does nothing when tracing is off.
    Trace(text);
}

// Writes to the trace file alone, and needs detailTrace on top of the conditions that Trace
// checks.
void CLog::TraceDetail(const char* text)
{
    if (!enabled || !traceEnabled || !detailTrace || traceFile == nullptr)
        return;
    WriteAndFlush(traceFile, Mask(text));
}
