// The parser library's trace sink.
#include "MVParserTrace.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace MVParserTrace
{
namespace
{
Sink& CurrentSink()
{
    // Built on first use, so tracing works even during static initialization.
    static Sink sink;
    return sink;
}

// Not owned: the vector must stay alive until its thread calls KeepOnThisThread again, with null
// to return to the sink.
thread_local std::vector<std::string>* t_kept = nullptr;
} // namespace

void KeepOnThisThread(std::vector<std::string>* lines)
{
    t_kept = lines;
}

void SetSink(Sink sink)
{
    CurrentSink() = std::move(sink);
}

void Trace(const char* format, ...)
{
    std::vector<std::string>* const kept = t_kept;
    Sink* const sink = kept == nullptr ? &CurrentSink() : nullptr;
    // With neither a keeper nor a sink, the formatting cost is skipped.
    if (sink != nullptr && !*sink)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up a va_list, so it runs on a copy and leaves args for the real formatting.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0)
    {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);
    if (kept != nullptr)
        kept->push_back(std::move(text));
    else
        (*sink)(text);
}

} // namespace MVParserTrace
