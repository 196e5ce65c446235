// Hand scans over object texts and scripts.
#include "ObjectTextScans.h"

#include <algorithm>

namespace
{

void ReplaceEvery(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The text with its line ends made "\n".
std::string LineFeeds(std::string text)
{
    // The pairs must go before the single "\r": "a\r\nb" becomes "a\nb", whereas replacing "\r"
    // first would turn the one line end into two.
    ReplaceEvery(text, "\r\n", "\n");
    ReplaceEvery(text, "\n\r", "\n");
    ReplaceEvery(text, "\r", "\n");
    return text;
}

// Where the quoted run opening at `open` closes (a doubled quote stays inside), or npos.
size_t QuotedRunEnd(const std::string& text, size_t open)
{
    const char quote = text[open];
    // In "a""b" with the opening quote at 0, the quote at 2 is followed by another, so the search
    // resumes at 4 and returns 5.
    for (size_t at = text.find(quote, open + 1); at != std::string::npos; at = text.find(quote, at + 2))
        if (at + 1 >= text.size() || text[at + 1] != quote)
            return at;
    return std::string::npos;
}

bool IsWordChar(char c)
{
    // Plain ASCII ranges, independent of the locale; characters such as "$" or "#" end a word
    // here.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Returns the start position itself when no word stands there, which is how the callers notice a
// missing name.
size_t WordEnd(const std::string& text, size_t at)
{
    while (at < text.size() && IsWordChar(text[at]))
        ++at;
    return at;
}

} // namespace

// The text is copied in pieces: a short quoted run goes over byte for byte, and everything between
// such runs passes through LineFeeds, comments and literals included. The states serve to keep a
// quote inside a comment or literal from opening a run, as the apostrophe in "-- don't" would.
std::string ValidateOutput(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t plain = 0; // the start of the text not yet written
    enum class State
    {
        Code,
        LineComment,
        BlockComment,
        Literal
    } state = State::Code;
    for (size_t at = 0; at < text.size(); ++at)
    {
        const char c = text[at];
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        switch (state)
        {
        // Line ends are not yet converted while scanning, so a lone "\r" has to end the comment
        // too.
        case State::LineComment:
            if (c == '\n' || c == '\r')
                state = State::Code;
            break;
        case State::BlockComment:
            if (c == '*' && next == '/')
            {
                ++at;
                state = State::Code;
            }
            break;
        case State::Literal:
            if (c == '\'')
                state = State::Code; // a doubled quote closes and opens again
            break;
        case State::Code:
            if (c == '-' && next == '-')
            {
                ++at;
                state = State::LineComment;
            }
            else if (c == '/' && next == '*')
            {
                ++at;
                state = State::BlockComment;
            }
            else if (c == '\'')
                state = State::Literal;
            else if (c == '"' || c == '`')
            {
                // A run that closes and is no longer than a name keeps its bytes; the scan goes
                // on after every run that closes, so that a second pass sees the same runs.
                const size_t close = QuotedRunEnd(text, at);
                // Without a closing quote the scan stops, and the rest of the text gets its line
                // ends converted at the end like any plain text.
                if (close == std::string::npos)
                    at = text.size();
                else if (close - at - 1 > kLongestQuotedName)
                    at = close;
                else
                {
                    // For a\r\n"x\r\ny" the part before the quote is written as a\n, while the run
                    // keeps its inner "\r\n". The plain part then restarts behind the closing
                    // quote.
                    out += LineFeeds(text.substr(plain, at - plain));
                    out.append(text, at, close + 1 - at);
                    plain = close + 1;
                    at = close;
                }
            }
            break;
        }
    }
    out += LineFeeds(text.substr(plain));
    return out;
}

bool FindAddType(const std::string& text, std::string& name, std::string& type)
{
    static const std::string call = "execute sp_addtype ";
    for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1))
    {
        const size_t nameStart = at + call.size();
        const size_t nameEnd = WordEnd(text, nameStart);
        // A call without a name or without the exact separator is passed over and the search goes
        // on. The outputs are set only on success.
        if (nameEnd == nameStart || text.compare(nameEnd, 3, ", \"") != 0)
            continue;
        const size_t typeStart = nameEnd + 3;
        const size_t lineEnd = std::min(text.find_first_of("\r\n", typeStart), text.size());
        // The type ends at the last quote of its line, so quotes further inside stay part of it.
        // From execute sp_addtype zip, "char(5)" come the name zip and the type char(5); an empty
        // pair of quotes is rejected below.
        const size_t quote = text.rfind('"', lineEnd - 1);
        if (lineEnd == typeStart || quote == std::string::npos || quote <= typeStart)
            continue;
        name = text.substr(nameStart, nameEnd - nameStart);
        type = text.substr(typeStart, quote - typeStart);
        return true;
    }
    return false;
}

std::string FindClassName(const std::string& header, const std::string& otherwise)
{
    for (size_t at = header.find("class"); at != std::string::npos; at = header.find("class", at + 1))
    {
        size_t i = at + 5;
        const size_t blanks = i;
        while (i < header.size() && IsBlank(header[i]))
            ++i;
        const size_t nameStart = i;
        const size_t nameEnd = WordEnd(header, nameStart);
        // At least one blank must follow the keyword, which rules out words such as "classes".
        if (i == blanks || nameEnd == nameStart)
            continue;
        i = nameEnd;
        while (i < header.size() && IsBlank(header[i]))
            ++i;
        // Only a name directly followed by its brace counts, so in "class A; class B {" the
        // declaration of A is passed over and B is returned.
        if (i < header.size() && header[i] == '{')
            return header.substr(nameStart, nameEnd - nameStart);
    }
    return otherwise;
}
