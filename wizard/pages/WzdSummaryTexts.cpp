// Summary and completion texts.
#include "WzdSummaryTexts.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "DataExchangeManager.h"
#include "IOptionExchange.h"
#include "WzdCmdLine.h"
#include "WzdOptionStore.h"

namespace
{

// Builds the texts shown before and after a run by reading options through an IOptionExchange and
// appending lines to the caller's string. Texts wraps the exchange and writes the blocks; each
// Format function writes its own head and then shares Tail for the steps, objects, files and
// commands. The position held by option 140 picks, through LinesOf, the form and option ids that
// describe the target connection. Nothing clears the string, so text already in it stays in front.
enum Form
{
    kNone,
    kServerDbTrusted, // 0
    kServiceUser,     // "Service", user
    kDbUser,          // "Database", user
    kHostUser,        // "Host", user
    kHostDbUser,
    kServerDbUser,
};

// The ids stand in print order. Two-line forms keep the user at ids[1] and fill ids[2] with 0. As
// 0 is also a real option id, read by Import, the form and not the id tells how many entries
// count.
struct TargetLines
{
    Form form;
    int ids[3];
};

TargetLines LinesOf(int index)
{
    // The labels are positions in the value table of option 140, so they must follow that table's
    // order. Position 12 gives server 288, database 289 and user 290; a position not listed, such
    // as 9, gives kNone and no connection lines.
    switch (index)
    {
    case 0:
        return {kServerDbTrusted, {265, 266, 267}};
    case 1:
        return {kServiceUser, {166, 167, 0}};
    case 2:
    case 3:
    case 4:
        return {kDbUser, {203, 204, 0}};
    case 5:
        return {kHostUser, {223, 225, 0}};
    case 6:
        return {kDbUser, {307, 308, 0}};
    case 7:
        return {kHostDbUser, {358, 359, 360}};
    case 8:
        return {kHostUser, {230, 231, 0}};
    case 12:
        return {kServerDbUser, {288, 289, 290}};
    case 13:
        return {kHostDbUser, {318, 319, 320}};
    case 14:
        return {kHostDbUser, {346, 348, 349}};
    case 15:
        return {kHostDbUser, {369, 370, 371}};
    case 16:
        return {kHostDbUser, {380, 381, 382}};
    case 17:
    case 18:
        return {kHostDbUser, {391, 392, 393}};
    case 19:
    case 20:
        return {kServerDbUser, {296, 297, 298}};
    // Reads the same ids as positions 19 and 20, but the first line is labelled "Host" instead of
    // "Server".
    case 21:
        return {kHostDbUser, {296, 297, 298}};
    case 22:
        return {kServerDbUser, {282, 283, 284}};
    case 23:
        return {kServerDbUser, {310, 311, 312}};
    case 26:
        return {kHostDbUser, {332, 333, 334}};
    case 27:
        return {kHostUser, {250, 251, 0}};
    case 28:
        return {kHostUser, {255, 256, 0}};
    case 29:
        return {kDbUser, {304, 305, 0}};
    default:
        return {kNone, {0, 0, 0}};
    }
}

// The list option decides whether the line appears and the count option supplies its number. The
// text needs exactly one %d, as Objects passes a single int.
struct ObjectKind
{
    int list, count;
    const char* text;
};

// The completion report's order; the summary puts triggers before functions.
const ObjectKind kKinds[] = {
    {477, 492, "Number of tables: %d\r\n"},
    {479, 494, "Number of views: %d\r\n"},
    {481, 496, "Number of stored procedures: %d\r\n"},
    {482, 497, "Number of functions: %d\r\n"},
    {483, 498, "Number of triggers: %d\r\n"},
    {484, 499, "Number of packages: %d\r\n"},
    {485, 500, "Number of user accounts: %d\r\n"},
    {487, 502, "Number of sequences: %d\r\n"},
    {480, 495, "Number of synonyms: %d\r\n"},
    {488, 503, "Number of exceptions: %d\r\n"},
    {489, 504, "Number of events: %d\r\n"},
};

class Texts
{
public:
    explicit Texts(IOptionExchange& exchange) : m_exchange(exchange) {}

    std::string Get(int id)
    {
        disp::Variant value;
        m_exchange.GetOptionValue(id, &value);
        return VariantToText(value);
    }
    // Text that does not start with a number counts as 0, so On treats an empty option as switched
    // off.
    int Int(int id) { return std::atoi(Get(id).c_str()); }
    bool On(int id) { return Int(id) != 0; }
    // The table entry at the option's position (its name or display text).
    std::string Entry(int id, bool display)
    {
        const OptionRecord& record = CWzdOptionStore::Instance().Record(id);
        const int position = Int(id);
        // A position outside the table gives an empty name; the caller still prints its label.
        if (record.ValueTable == nullptr || position < 0 || position >= record.ValueCount)
            return std::string();
        return display ? record.ValueTable[position].Display : record.ValueTable[position].Value;
    }

    void Add(std::string& text, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        char buffer[64];
        va_list copy;
        // The first formatting pass uses up an argument list, so it works on a copy and leaves
        // args intact for a second pass with a larger buffer.
        va_copy(copy, args);
        const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
        va_end(copy);
        // The length excludes the terminating zero: 63 characters fit the buffer, 64 take the
        // longer path. A negative length means a formatting error and adds nothing.
        if (n >= 0 && static_cast<size_t>(n) < sizeof buffer)
            text += buffer;
        else if (n >= 0)
        {
            // One byte more than the text leaves room for the terminating zero, which the resize
            // then cuts off again.
            std::string big(static_cast<size_t>(n) + 1, '\0');
            std::vsnprintf(&big[0], big.size(), format, args);
            big.resize(static_cast<size_t>(n));
            text += big;
        }
        va_end(args);
    }
    void Line(std::string& text, const char* label, int id)
    {
        text += std::string(label) + ": " + Get(id) + "\r\n";
    }

    void TargetConnection(std::string& text, bool withUser)
    {
        const int index = Int(140);
        const TargetLines lines = LinesOf(index);
        const char* first = "Host";
        switch (lines.form)
        {
        case kNone:
            return;
        case kServerDbTrusted:
            Line(text, "Server", lines.ids[0]);
            Line(text, "Database", lines.ids[1]);
            if (withUser)
            {
                // Option 270 replaces the user name line; it is looked at only for this form.
                if (On(270))
                    text += "Use trusted connection\r\n";
                else
                    Line(text, "User name", lines.ids[2]);
            }
            return;
        case kServiceUser:
            Line(text, "Service", lines.ids[0]);
            break;
        case kDbUser:
            Line(text, "Database", lines.ids[0]);
            break;
        case kHostUser:
            Line(text, "Host", lines.ids[0]);
            break;
        case kServerDbUser:
            // Only the label differs from the host form, so the rest is shared by falling through.
            first = "Server";
            [[fallthrough]];
        case kHostDbUser:
            Line(text, first, lines.ids[0]);
            Line(text, "Database", lines.ids[1]);
            if (withUser)
                Line(text, "User name", lines.ids[2]);
            return;
        }
        // Reached only by the two-line forms, whose user is the second id; the three-line forms
        // have returned by now.
        if (withUser)
            Line(text, "User name", lines.ids[1]);
    }

    void Objects(std::string& text, bool summaryOrder)
    {
        // Exporting everything wins over a query, and either one replaces the list of counts.
        if (On(466))
        {
            text += "Export All Objects\r\n";
            return;
        }
        if (On(491))
        {
            text += "Use a query to specify the data to export\r\n";
            return;
        }
        std::vector<const ObjectKind*> kinds;
        for (const ObjectKind& kind : kKinds)
            kinds.push_back(&kind);
        // Indexes 3 and 4 are functions and triggers in kKinds; reordering that table means
        // changing this swap. Pointers are swapped, so the shared table stays as it is.
        if (summaryOrder)
            std::swap(kinds[3], kinds[4]);
        // Validity of the list option decides, not the count, so a valid kind with no objects
        // prints 0.
        for (const ObjectKind* kind : kinds)
            if (m_exchange.IsOptionValid(kind->list))
                Add(text, kind->text, Int(kind->count));
    }

    void Import(std::string& text, const ComposedCommands& commands)
    {
        if (!On(165))
            return;
        text += "\r\n";
        const bool remote = On(0);
        if (remote)
        {
            text += "Import will be executed on a remote system\r\n";
            text += "System: " + Entry(2, false) + "\r\n";
            Line(text, "Directory", 5);
            Line(text, "LOB Directory", 6);
        }
        else
        {
            text += "Run Import locally\r\n";
            if (On(1))
                text += "Start import automatically\r\n";
        }
        text += "Migration sequence: " + Entry(7, false) + "\r\n";
        // The import command is shown only for a local import; a remote one shows the system and
        // directories instead.
        if (!remote)
            text += "\r\nImport Command: " + commands.Import.Display + "\r\n";
    }

    // Steps common to both texts after the target block.
    void Tail(std::string& text, const ComposedCommands& commands, bool summaryOrder)
    {
        text += "\r\n";
        if (On(464))
            text += "Generate DDL statements\r\n";
        if (On(462))
            text += "Export Data\r\n";
        Objects(text, summaryOrder);
        text += "\r\n";
        Line(text, "Export directory", 92);
        Line(text, "Log file name", 95);
        Line(text, "Report file name", 94);
        text += "\r\nExport Command: " + commands.Export.Display + "\r\n";
        Import(text, commands);
    }

    std::string Source() { return Get(On(26) ? 28 : 27); }

private:
    IOptionExchange& m_exchange;
};

// Rounds to the nearest second but stays in milliseconds: 1499 gives 1000 and 1500 gives 2000.
uint64_t WholeSeconds(uint64_t ticks)
{
    return (ticks + 500) / 1000 * 1000;
}

std::string Elapsed(uint64_t span)
{
    ElapsedTime time;
    SplitElapsedTime(0, span, time);
    return FormatElapsedTime(time.Days, time.Hours, time.Minutes, time.Seconds);
}

} // namespace

// The end must not lie before the start, as the unsigned difference would wrap. A difference of
// 93784005 gives 1 day, 2 hours, 3 minutes, 4 seconds and 5 milliseconds; each division drops the
// smaller units and each remainder drops the larger ones.
void SplitElapsedTime(uint64_t start, uint64_t end, ElapsedTime& out)
{
    const uint64_t d = end - start;
    out.Days = static_cast<unsigned>(d / 86400000);
    out.Hours = static_cast<unsigned>(d / 3600000 % 24);
    out.Minutes = static_cast<unsigned>(d / 60000 % 60);
    out.Seconds = static_cast<unsigned>(d / 1000 % 60);
    out.Milliseconds = static_cast<unsigned>(d % 1000);
}

std::string FormatElapsedTime(unsigned days, unsigned hours, unsigned minutes, unsigned seconds)
{
    // Even four ten-digit numbers with " days " and two colons need only 48 characters, so nothing
    // is cut.
    char buffer[64];
    if (days != 0)
        std::snprintf(buffer, sizeof buffer, "%u days %02u:%02u:%02u", days, hours, minutes, seconds);
    else
        std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", hours, minutes, seconds);
    return buffer;
}

void FormatSummaryInfo(IOptionExchange& exchange, const ComposedCommands& commands, std::string& text)
{
    Texts t(exchange);
    text += "Source Database: " + t.Source() + "\r\n";
    t.Line(text, "User name", 29);
    // Without an import there is no target to connect to, so the whole target block is left out.
    if (t.On(165))
    {
        text += "\r\nTarget Database type: " + t.Entry(140, true) + "\r\n";
        t.TargetConnection(text, true);
    }
    t.Tail(text, commands, true);
}

void FormatCompleteInfo(IOptionExchange& exchange, const ComposedCommands& commands, const RunTimes& times,
                        std::string& text)
{
    Texts t(exchange);
    // A step that never ended (or ended before its latest start) took no time of its own.
    const auto span = [](uint64_t start, uint64_t end)
    { return end >= start ? WholeSeconds(end) - WholeSeconds(start) : uint64_t{0}; };
    // Both ticks are rounded before they are subtracted: 1400 to 2600 counts as 1000 to 3000, thus
    // 2 seconds, although 1200 ms passed. The total is the sum of both spans, so the three printed
    // times agree and a pause between the steps is not counted.
    const uint64_t exportSpan = span(times.ExportStart, times.ExportEnd);
    const uint64_t importSpan = span(times.ImportStart, times.ImportEnd);
    text += "Migration elapsed time: " + Elapsed(exportSpan + importSpan) +
            "\r\n\tExport: " + Elapsed(exportSpan) + "\r\n\tImport: " + Elapsed(importSpan) + "\r\n";
    text += "\r\nSource Database: " + t.Source() + "\r\n";
    // The target type also matters when only DDL is generated; the connection is printed just for
    // an import, here without the user.
    if (t.On(464) || t.On(165))
    {
        text += "\r\nTarget Database type: " + t.Entry(140, true) + "\r\n";
        if (t.On(165))
            t.TargetConnection(text, false);
    }
    t.Tail(text, commands, false);
}
