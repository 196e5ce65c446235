// Operating-system error texts, CSV decoding, character-buffer edits and export delimiters.
#include "MVEUtils.h"

#include "MVDBModule.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "MVEBuffer.h"

// Offers small text helpers: hex digits, system error messages, quoted CSV fields, escapes, word
// lookup, replacements and export placeholders. The hex digit function answers -1 for a character
// that is no digit, and the character parser and the unescaper use this to tell a 0x escape from
// plain text. The methods that hand out a pointer into a member string overwrite that string on
// their next use, so a caller must copy a text it wants to keep.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace
{

std::string Upper(const char* text)
{
    std::string s = text;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

const char* CSystemError::GetErrorMessage(const char* context, int code)
{
    MV_PROFILE_SCOPE("CSystemError::GetErrorMessage");
    Mve::FormatString(m_message, "%s\nOS Error: %d - ", context ? context : "", code);
    char text[512];
    // The GNU strerror_r answers a pointer that may or may not be the given buffer.
    const char* systemText = strerror_r(code, text, sizeof(text));
    if (systemText)
        m_message += systemText;
    return m_message.c_str();
}

// Unquoted, empty or null input comes back as the same pointer, leading blanks included; only a
// quoted field is decoded into m_buffer. For example, "a""b",c gives a"b, since a doubled quote
// stands for one and a single quote ends the field.
const char* CCSVString::ConvertFromCSV(const char* text)
{
    MV_PROFILE_SCOPE("CCSVString::ConvertFromCSV");
    if (!text || !*text)
        return text;
    const char* p = text;
    while (*p == ' ')
        ++p;
    if (*p != '"')
        return text;
    m_buffer.clear();
    m_buffer.reserve(std::strlen(p));
    for (++p; *p; ++p)
    {
        if (*p == '"')
        {
            if (p[1] != '"')
                break;
            ++p;
        }
        m_buffer += *p;
    }
    return m_buffer.c_str();
}

// Reads "0x41" as A; otherwise the first character is the value, so "0x" without a digit gives 0
// as a character.
char ParseCharValue(const char* text)
{
    MV_PROFILE_SCOPE("ParseCharValue");
    if (!text)
        return 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexDigitValue(text[2]) >= 0)
    {
        unsigned int value = 0;
        // The mask keeps the last two digits: "0x141" runs through 1 and 14 hex to 41 hex.
        for (const char* p = text + 2; HexDigitValue(*p) >= 0; ++p)
            value = (value << 4 | static_cast<unsigned int>(HexDigitValue(*p))) & 0xFFu;
        return static_cast<char>(value);
    }
    return text[0];
}

std::string UnescapeControlChars(const std::string& source)
{
    MV_PROFILE_SCOPE("UnescapeControlChars");
    std::string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        const char c = source[i];
        // Backslash pairs are handled first, so two backslashes followed by n give one backslash
        // and an n, not a line feed. An unknown pair keeps its backslash.
        if (c == '\\' && i + 1 < source.size())
        {
            const char n = source[i + 1];
            const char resolved = n == '\\' ? '\\' : n == 'r' ? '\r' : n == 'n' ? '\n' : n == 't' ? '\t' : 0;
            if (resolved)
            {
                out += resolved;
                ++i;
                continue;
            }
        }
        // Exactly two hex digits are used: "0x414" gives A and then 4, while "0x4" stays as it is.
        if (c == '0' && i + 3 < source.size() && (source[i + 1] == 'x' || source[i + 1] == 'X'))
        {
            const int high = HexDigitValue(source[i + 2]);
            const int low = HexDigitValue(source[i + 3]);
            if (high >= 0 && low >= 0)
            {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

char* UnescapeControlChars(const char* source, char* destination)
{
    MV_PROFILE_SCOPE("UnescapeControlChars");
    if (!source || !destination)
        return destination;
    // The result is built in full before it is copied, so destination may be the source itself.
    const std::string out = UnescapeControlChars(std::string(source));
    // The result is never longer than the source.
    std::memcpy(destination, out.c_str(), out.size() + 1);
    return destination;
}

bool IsWordInList(const char* list, const char* word)
{
    MV_PROFILE_SCOPE("IsWordInList");
    if (!list || !*list || !word || !*word)
        return false;
    const std::string l = Upper(list);
    const std::string w = Upper(word);
    const size_t at = l.find(w);
    if (at == std::string::npos)
        return false;
    // The match must be bounded by a blank, a comma or an end of the list, so INT inside POINT is
    // refused. Case does not count, as both sides are in upper case.
    const bool startOk = at == 0 || l[at - 1] == ' ' || l[at - 1] == ',';
    const size_t end = at + w.size();
    const bool endOk = end == l.size() || l[end] == ' ' || l[end] == ',';
    return startOk && endOk;
}

// Writes the character c twice wherever it occurs: it's becomes it''s with length 5 when c is the
// apostrophe. Null text gives an empty result.
std::string DoubleCharInText(const char* text, char c, int* length)
{
    MV_PROFILE_SCOPE("DoubleCharInText");
    std::string out;
    if (text)
        for (const char* p = text; *p; ++p)
        {
            out += *p;
            if (*p == c)
                out += c;
        }
    if (length)
        *length = static_cast<int>(out.size());
    return out;
}

std::string& ReplaceAllInPlace(std::string& text, const std::string& pattern, const std::string& replacement)
{
    MV_PROFILE_SCOPE("ReplaceAllInPlace");
    // An empty pattern is found at any position, so the loop would not end.
    if (pattern.empty())
        return text;
    size_t at = 0;
    while ((at = text.find(pattern, at)) != std::string::npos)
    {
        text.replace(at, pattern.size(), replacement);
        // Steps over the inserted text; otherwise replacing a by aa would find its own output
        // again without end.
        at += replacement.size();
    }
    return text;
}

char* ReplaceChar(char* text, char from, char to)
{
    MV_PROFILE_SCOPE("ReplaceChar");
    if (!text)
        return nullptr;
    for (char* p = text; *p; ++p)
        if (*p == from)
            *p = to;
    return text;
}

// Goes through the whole string, also past NUL characters, where the pointer version stops at the
// first one.
std::string& ReplaceChar(std::string& text, char from, char to)
{
    MV_PROFILE_SCOPE("ReplaceChar");
    for (char& c : text)
        if (c == from)
            c = to;
    return text;
}

CExportDelimiters::CExportDelimiters(DB_VERSION_INFO target)
{
    MV_PROFILE_SCOPE("CExportDelimiters::CExportDelimiters");
    // For other targets both placeholders keep the values they have from their declaration.
    if (target.primary.DbmsType == 3 && target.primary.SubType == 3)
    {
        columnPlaceholder = "CDEL";
        linePlaceholder = "LDEL";
    }
}
