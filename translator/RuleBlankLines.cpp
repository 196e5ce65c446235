// Runs of blank lines in converted text.
#include "RuleBlankLines.h"

#include <vector>

namespace
{

bool IsRegexBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// Finds the first run of blank lines that follows a line end at or after from; start and end stay
// untouched on false. In "a\n \n\nb" the line end at 1 gives start 2 and end 5.
bool FindBlankLines(const std::string& text, size_t from, size_t& start, size_t& end)
{
    for (size_t p = text.find_first_of("\r\n", from); p != std::string::npos;
         p = text.find_first_of("\r\n", p + 1))
    {
        // The line end is "\r\n", "\n" or "\n\r", tried in that order.
        std::vector<size_t> ends;
        if (text.compare(p, 2, "\r\n") == 0)
            ends.push_back(p + 2);
        if (text[p] == '\n')
        {
            ends.push_back(p + 1);
            if (text.compare(p, 2, "\n\r") == 0)
                ends.push_back(p + 2);
        }
        for (const size_t after : ends)
        {
            size_t run = after;
            while (run < text.size() && IsRegexBlank(text[run]))
                ++run;
            // Backs up to the last newline among the blanks, so the indent of the next text line
            // stays outside the run.
            const size_t last = run > after ? text.rfind('\n', run - 1) : std::string::npos;
            if (last != std::string::npos && last >= after)
            {
                start = after;
                end = last + 1;
                return true;
            }
        }
    }
    return false;
}
