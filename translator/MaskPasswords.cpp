// Hides password values in the options XML before it is traced. A plain scan: the options text is
// traced on every translator start, so this runs whether tracing is on or not.
#include "MaskPasswords.h"

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsWordChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// After "PWD" or "pwd" (any case) at `at`, with an optional "2": the index past them, or npos.
size_t PastName(const std::string& text, size_t at)
{
    static const char name[] = "pwd";
    if (text.size() - at < 3)
        return std::string::npos;
    for (size_t i = 0; i < 3; ++i)
        if ((text[at + i] | 0x20) != name[i])
            return std::string::npos;
    at += 3;
    return at < text.size() && text[at] == '2' ? at + 1 : at;
}

// An element <PWD ...>value</PWD> starting at `open` (a "<"): sets where its start tag ends (the
// ">") and where its end tag begins; false when the text there is no such element.
bool MatchElement(const std::string& text, size_t open, size_t* startEnd, size_t* close)
{
    const size_t name = PastName(text, open + 1);
    if (name == std::string::npos || name >= text.size() || (text[name] != '>' && !IsBlank(text[name])))
        return false;
    const size_t tagEnd = text.find('>', name);
    if (tagEnd == std::string::npos)
        return false;
    const size_t end = text.find('<', tagEnd + 1);
    if (end == std::string::npos || end + 1 >= text.size() || text[end + 1] != '/')
        return false;
    const size_t endName = PastName(text, end + 2);
    if (endName == std::string::npos || endName >= text.size() || text[endName] != '>')
        return false;
    *startEnd = tagEnd;
    *close = end;
    return true;
}

std::string MaskElements(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t done = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    {
        size_t startEnd = 0;
        size_t close = 0;
        if (!MatchElement(text, at, &startEnd, &close))
            continue;
        out.append(text, done, startEnd + 1 - done).append("*****");
        done = close;
        at = text.find('>', close + 2);
    }
    return out.append(text, done, std::string::npos);
}

// An attribute PWD = "value" starting at `at`: sets where its quoted value begins and ends.
bool MatchAttribute(const std::string& text, size_t at, size_t* quote, size_t* quoteEnd)
{
    if (at > 0 && IsWordChar(text[at - 1]))
        return false;
    size_t next = PastName(text, at);
    if (next == std::string::npos)
        return false;
    while (next < text.size() && IsBlank(text[next]))
        ++next;
    if (next >= text.size() || text[next] != '=')
        return false;
    ++next;
    while (next < text.size() && IsBlank(text[next]))
        ++next;
    if (next >= text.size() || (text[next] != '"' && text[next] != '\''))
        return false;
    const size_t end = text.find(text[next], next + 1);
    if (end == std::string::npos)
        return false;
    *quote = next;
    *quoteEnd = end;
    return true;
}

std::string MaskAttributes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t done = 0;
    for (size_t at = 0; at < text.size(); ++at)
    {
        if ((text[at] | 0x20) != 'p')
            continue;
        size_t quote = 0;
        size_t quoteEnd = 0;
        if (!MatchAttribute(text, at, &quote, &quoteEnd))
            continue;
        out.append(text, done, quote - done).append("\"*****\"");
        done = quoteEnd + 1;
        at = quoteEnd;
    }
    return out.append(text, done, std::string::npos);
}

} // namespace

std::string MaskPasswords(const std::string& optionsXml)
{
    return MaskAttributes(MaskElements(optionsXml));
}
