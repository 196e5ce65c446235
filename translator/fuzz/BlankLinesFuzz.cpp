// Any bytes as converted text through the scan for runs of blank lines and the folding of each
// into one line end. A found run lies after a line end at or after where the scan starts, holds
// only blanks and ends with a line feed; folding drops only blanks and leaves no run behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RuleBlankLines.h"

namespace
{

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "\nblank_lines: check failed: %s\n", what);
    std::abort();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (!IsBlank(c))
            out += c;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t from = text.empty() ? 0 : data[0] % (text.size() + 1);
    size_t start = 0, end = 0;
    if (FindBlankLines(text, from, start, end))
    {
        if (start <= from || start >= end || end > text.size())
            Fail("the run lies outside the text after where the scan starts");
        if (text[start - 1] != '\n' && text[start - 1] != '\r')
            Fail("the run does not follow a line end");
        if (text[end - 1] != '\n')
            Fail("the run does not end with a line feed");
        for (size_t i = start; i < end; ++i)
            if (!IsBlank(text[i]))
                Fail("the run holds a byte that is not blank");
    }
    // The fold of the rules.
    std::string out = text;
    start = end = 0;
    while (FindBlankLines(out, start, start, end))
        out.erase(start, end - start);
    if (WithoutBlanks(out) != WithoutBlanks(text))
        Fail("folding dropped a byte that is not blank");
    if (FindBlankLines(out, 0, start, end))
        Fail("a run of blank lines is left after folding");
    return 0;
}
