// The migration program's output as the windowed programs read it: progress lines rewritten in place,
// parse errors owned by the script being converted, whatever the chunks' borders.
#include "ConversionOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Feeds hand-written program output to ConversionOutput and compares the shown text and the
// collected parse errors with fixed expectations. kRun is the raw stream with its carriage
// returns, and kShown is what must be left of it after a reset to "head". The tests vary the chunk
// borders, the script that owns an error line, and what a reset clears.
const std::string kBlanks(79, ' ');

// The first carriage return goes back to the line's start, the 79 blanks wipe the progress text,
// and the second return lets the result take its place.
std::string Progress(const std::string& file, const std::string& result)
{
    return "\nConverting file (" + file + ")...Processing (1 lines, 1 of 2)\r" + kBlanks +
           "\rConverting file (" + file + ")..." + result;
}

// A run of two files as the program writes it: the second has a parse error between its progress
// line and the line's result, then the summary (which names no line).
const std::string kRun =
    "\nReading file list...(2 files) OK (0 sec)" + Progress("a.sql", "Ok (1 lines)") +
    "\nExtracting Script(b.sql, 9 bytes)...Ok\nConverting file (b.sql)...Processing (2 lines, 2 of 2)"
    "\n/*PARSER ERROR: PostgreSQL ()\n    line 2 - unexpected token )\n    Code lines:\n*/\n"
    "\r" +
    kBlanks +
    "\rConverting file (b.sql)...Ok (2 lines)\n\nParser errors (1 types):\n"
    "- unexpected token ')'\n";

// In kRun the error block stands between the progress text of b.sql and its result. Here the
// result is expected above the block, because it rewrites the line where the progress text stood.
const std::string kShown =
    "head\nReading file list...(2 files) OK (0 sec)\nConverting file (a.sql)...Ok (1 lines)\n"
    "Extracting Script(b.sql, 9 bytes)...Ok\nConverting file (b.sql)...Ok (2 lines)\n"
    "/*PARSER ERROR: PostgreSQL ()\n    line 2 - unexpected token )\n    Code lines:\n*/\n\n"
    "Parser errors (1 types):\n- unexpected token ')'\n";

TEST(ConversionOutputTest, ProgressLinesAppearOnceWhateverTheChunks)
{
    // With chunks of one byte, each carriage return and file name arrives split; 80 is one more
    // than the run of blanks.
    for (size_t chunk : {kRun.size(), size_t(1), size_t(7), size_t(80)})
    {
        ConversionOutput output;
        output.reset("head");
        size_t changes = 0;
        for (size_t at = 0; at < kRun.size(); at += chunk)
            changes += output.append(kRun.data() + at, std::min(chunk, kRun.size() - at)) ? 1 : 0;
        EXPECT_EQ(kShown, output.text()) << "chunk " << chunk;
        EXPECT_EQ(std::vector<ScriptParseError>({{"b.sql", 2, ")"}}), output.errors()) << "chunk " << chunk;
        // The text grows over many calls, yet just one may return true, matching the single parse
        // error of the run.
        EXPECT_EQ(1u, changes);
    }
}

// An error goes to the script named last before it. Quotes around a token are dropped, "endFailed"
// gives "end", and a line without its line break gives nothing yet.
TEST(ConversionOutputTest, ErrorLinesAndTheirScripts)
{
    const struct
    {
        const char* name;
        std::string text;
        std::vector<ScriptParseError> errors;
    } cases[] = {
        {"quoted token before the next script",
         "\nConverting file (a.sql)...\nx error: line 12 - unexpected token 'x'\n"
         "hint\nConverting file (b.sql)...\n",
         {{"a.sql", 12, "x"}}},
        {"after the last script line",
         "\nConverting file (a.sql)...\n  line 1 - unexpected token ;\n",
         {{"a.sql", 1, ";"}}},
        {"token ending at Failed",
         "\nCollecting statistics for file (s.sql)...\nline 3 - unexpected token endFailed\n",
         {{"s.sql", 3, "end"}}},
        {"before any script", "line 3 - unexpected token x\n", {}},
        {"unfinished line", "\nConverting file (a.sql)...\nline 4 - unexpected token x", {}},
        {"no line number",
         "\nConverting file (a.sql)...\n- unexpected token 'x'\nline - unexpected token y\n",
         {}},
        {"path with parentheses",
         "\nConverting file (/p (1)/a.sql)...Ok\nline 5 - unexpected token 'a b'\n",
         {{"/p (1)/a.sql", 5, "a b"}}},
    };
    for (const auto& c : cases)
    {
        ConversionOutput output;
        output.reset("");
        output.appendText(c.text);
        EXPECT_EQ(c.errors, output.errors()) << c.name;
    }
}

TEST(ConversionOutputTest, ResetStartsANewRun)
{
    ConversionOutput output;
    output.reset("one");
    output.appendText("\nConverting file (a.sql)...\nline 1 - unexpected token x\n");
    ASSERT_EQ(1u, output.errors().size());
    // The second reset must drop the first run's error as well as its text.
    output.reset("two");
    EXPECT_TRUE(output.errors().empty());
    EXPECT_EQ("two", output.text());
}

} // namespace
