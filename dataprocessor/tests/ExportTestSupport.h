// Shared pieces of the exporter's tests.
#pragma once

#include <cstdio>
#include <string>

namespace ExportTest
{

// What a shell command writes to its standard output; its wait status in *status.
inline std::string RunText(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int rc = pclose(pipe);
    if (status != nullptr)
        *status = rc;
    return out;
}

} // namespace ExportTest
