// The UTF-8 decoder.
#include "MVEUtf8.h"

namespace
{

// Continuation bytes a lead byte takes, and the range of its first continuation byte.
struct Lead
{
    unsigned char from, to;
    size_t need;
    unsigned char low, high;
};

// Bytes 80 to C1 and F5 to FF are in no row, so they fail as lead bytes. The narrower ranges
// refuse overlong forms after E0 and F0, surrogates after ED and values above 10FFFF after F4.
const Lead kLeads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

} // namespace

// At least one byte must be left, since the first is read unchecked. On failure length still tells
// how many bytes to step over, never 0, and code holds the first byte.
bool DecodeUtf8Char(const char* text, size_t left, char32_t& code, size_t& length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    length = 1;
    code = p[0];
    if (p[0] < 0x80)
        return true;
    for (const Lead& lead : kLeads)
    {
        if (p[0] < lead.from || p[0] > lead.to)
            continue;
        // Counts the bytes that fit: E2 82 41 stops at 2, so length is 2 and the 41 is read afresh
        // next time.
        size_t n = 1;
        while (n <= lead.need && n < left && p[n] >= (n == 1 ? lead.low : 0x80) &&
               p[n] <= (n == 1 ? lead.high : 0xBF))
            ++n;
        length = n;
        if (n != lead.need + 1)
            return false;
        // The mask keeps the payload bits of the lead byte. E2 82 AC gives 2, then 82 hex, then
        // 20AC hex.
        char32_t value = p[0] & (0x7F >> (lead.need + 1));
        for (size_t i = 1; i < n; ++i)
            value = (value << 6) | (p[i] & 0x3F);
        code = value;
        return true;
    }
    return false;
}

bool DecodeUtf8Char(const std::string& text, size_t pos, char32_t& code, size_t& length)
{
    return DecodeUtf8Char(text.data() + pos, text.size() - pos, code, length);
}

bool IsWellFormedUtf8(const std::string& text)
{
    char32_t code = 0;
    size_t length = 0;
    for (size_t pos = 0; pos < text.size(); pos += length)
        if (!DecodeUtf8Char(text, pos, code, length))
            return false;
    return true;
}

namespace
{

constexpr char32_t kStandInBase = 0x10FF00;

} // namespace

// Answers false and leaves out unchanged for 0, tab, line feed, carriage return and codes from 20
// hex up. Code 1 becomes F4 8F BC 81.
bool AppendXmlStandIn(std::string& out, char32_t code)
{
    if (code < 0x1 || code >= 0x20 || code == '\t' || code == '\n' || code == '\r')
        return false;
    // The UTF-8 bytes of U+10FF00 + code.
    const char32_t standIn = kStandInBase + code;
    out += static_cast<char>(0xF0 | (standIn >> 18));
    out += static_cast<char>(0x80 | ((standIn >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((standIn >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (standIn & 0x3F));
    return true;
}

std::string RestoreXmlStandIns(const std::string& text)
{
    // Every stand-in starts with the bytes F4 8F BC.
    if (text.find("\xF4\x8F\xBC") == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        char32_t code = 0;
        size_t length = 0;
        // Malformed bytes take the other branch and are copied unchanged by their length.
        if (DecodeUtf8Char(text, i, code, length) && code > kStandInBase && code < kStandInBase + 0x20)
            out += static_cast<char>(code - kStandInBase);
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}
