/*
 * Rewrites DDL text in one pass from left to right, copying it piece by piece into a new string.
 * At each position quoted text and comments go through whole, then single characters that cannot
 * belong to a name; what remains is gathered into the longest possible word. A word equal to the
 * type name, with no dot directly before or after it, gets the schema prefix. That prefix ends in
 * a dot, so running the function on its own result changes nothing.
 */
#include "SpatialTypeNames.h"

#include <cctype>
#include <cstring>

namespace
{

bool IsNamePart(char c)
{
    // The cast keeps bytes from 0x80 up non-negative, as isalnum requires; they count as name
    // parts, so a UTF-8 letter never splits a word.
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

// The end of a quoted text or comment starting at "at", or npos when it does not start there.
size_t SkipQuotedOrComment(const std::string& text, size_t at)
{
    const char c = text[at];
    if (c == '\'' || c == '"' || c == '`' || c == '[')
    {
        // '' inside a literal reads as two literals, which skips the same text.
        const size_t end = text.find(c == '[' ? ']' : c, at + 1);
        return end == std::string::npos ? text.size() : end + 1;
    }
    if (c == '-' && at + 1 < text.size() && text[at + 1] == '-')
    {
        const size_t end = text.find('\n', at + 2);
        return end == std::string::npos ? text.size() : end;
    }
    if (c == '/' && at + 1 < text.size() && text[at + 1] == '*')
    {
        const size_t end = text.find("*/", at + 2);
        return end == std::string::npos ? text.size() : end + 2;
    }
    return std::string::npos;
}

} // namespace

std::string QualifySpatialTypeNames(const std::string& text)
{
    static const char kType[] = "SDO_GEOMETRY";
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();)
    {
        const size_t skipped = SkipQuotedOrComment(text, at);
        if (skipped != std::string::npos)
        {
            out.append(text, at, skipped - at);
            at = skipped;
            continue;
        }
        if (!IsNamePart(text[at]))
        {
            out += text[at++];
            continue;
        }
        const size_t begin = at;
        while (at < text.size() && IsNamePart(text[at]))
            ++at;
        const bool qualified = begin > 0 && text[begin - 1] == '.';
        const bool qualifier = at < text.size() && text[at] == '.';
        // The comparison is case-sensitive, and sizeof counts the terminating null, hence the
        // minus 1.
        if (at - begin == sizeof kType - 1 && text.compare(begin, at - begin, kType) == 0 && !qualified &&
            !qualifier)
            out += "MDSYS.";
        out.append(text, begin, at - begin);
    }
    return out;
}
