// Trace output of the parser library: lines go to a sink that the component installs
// (the module log's trace); with no sink installed they are dropped.
#pragma once

#include <functional>
#include <string>

namespace MVParserTrace
{

using Sink = std::function<void(const std::string&)>;

// Installs the sink (an empty function removes it).
void SetSink(Sink sink);
// printf-style trace line.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace MVParserTrace
