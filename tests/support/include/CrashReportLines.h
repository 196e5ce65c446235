// Reading a crash report in tests: its lines by prefix and its call-stack frames; the sanitizer
// options under which a fault takes its default course, so that the report is written.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace MvCrashReportTest
{

// ASAN_OPTIONS with the sanitizer's own fault handlers off, so a fault takes its default course.
inline std::string AsanOptionsWithoutFaultHandlers()
{
    const char* current = std::getenv("ASAN_OPTIONS");
    std::string options = current != nullptr ? current : "";
    if (!options.empty())
        options += ":";
    return options + "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
}

inline std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// The frame lines of the call stack: address, frame, segment:offset, module.
struct FrameLine
{
    std::string address, frame, logical, module;
};
inline std::vector<FrameLine> Frames(const std::string& report)
{
    std::vector<FrameLine> frames;
    const size_t start = report.find("Address           Frame");
    if (start == std::string::npos)
        return frames;
    std::istringstream in(report.substr(start));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && !line.empty())
    {
        std::istringstream fields(line);
        FrameLine frame;
        fields >> frame.address >> frame.frame >> frame.logical;
        std::getline(fields, frame.module);
        if (!frame.module.empty() && frame.module[0] == ' ')
            frame.module.erase(0, 1);
        frames.push_back(frame);
    }
    return frames;
}

} // namespace MvCrashReportTest
