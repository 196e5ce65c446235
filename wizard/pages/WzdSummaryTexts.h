// The summary shown before a run and the completion report after it, from the options, the
// composed commands and the run's tick counts. Every line ends with "\r\n".
#pragma once

#include <cstdint>
#include <string>

class IOptionExchange;
struct ComposedCommands;

// Tick counts (milliseconds) of one migration.
struct RunTimes
{
    uint64_t MigrationStart = 0;
    uint64_t ExportStart = 0;
    uint64_t ExportEnd = 0;
    uint64_t ImportStart = 0;
    uint64_t ImportEnd = 0;
    uint64_t LastEnd = 0;
};

struct ElapsedTime
{
    unsigned Days = 0, Hours = 0, Minutes = 0, Seconds = 0, Milliseconds = 0;
};

void SplitElapsedTime(uint64_t start, uint64_t end, ElapsedTime& out);
std::string FormatElapsedTime(unsigned days, unsigned hours, unsigned minutes, unsigned seconds);

void FormatSummaryInfo(IOptionExchange& exchange, const ComposedCommands& commands, std::string& text);
void FormatCompleteInfo(IOptionExchange& exchange, const ComposedCommands& commands, const RunTimes& times,
                        std::string& text);
