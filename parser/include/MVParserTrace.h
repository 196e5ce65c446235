// Trace output of the parser library: lines go to a sink that the component installs
// (the module log's trace); with no sink installed they are dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace MVParserTrace
{

using Sink = std::function<void(const std::string&)>;

// Installs the sink (an empty function removes it).
void SetSink(Sink sink);
// printf-style trace line.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// While lines is set, the calling thread's trace lines are appended to it instead of reaching the
// sink (a worker keeps them for the thread that takes its result); nullptr ends that.
void KeepOnThisThread(std::vector<std::string>* lines);

} // namespace MVParserTrace
