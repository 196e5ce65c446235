// The finishing of converted texts and the UTF-16 forms of the Java bridge.
#include "ConverterText.h"

// Applies the last edits to converted text and translates strings between UTF-8 and UTF-16.
// SplitLongLines and ReplacePlaceholders change the caller's string in place, while the two UTF
// functions return a new one. Malformed input never fails a UTF conversion: it turns into U+FFFD.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "MVDBModule.h"
#include "MVECodePage.h"
#include "MVEUtf8.h"

namespace ConverterText
{

namespace
{

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one matches at every position and
// the loop would never end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

constexpr int kLongLine = 1024;
constexpr const char* kDelimiters = " \t,;:()";

} // namespace

// Returns 0, or -1 when the pattern does not compile or some line could not be cut; the lines
// after such a line are still processed. Lengths count bytes, not characters.
int SplitLongLines(std::string& text)
{
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "(?:^|\\n)([^\\n]{%d,})(?:$|\\n)", kLongLine);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_MULTILINE, &errorCode, &errorOffset, nullptr);
    if (code == nullptr)
        return -1;
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    int result = 0;
    size_t offset = 0;
    // A result above 1 means that group 1, the line without its newlines, was captured; anything
    // else ends the loop.
    while (offset <= text.size() && pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                                offset, 0, match, nullptr) > 1)
    {
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(match);
        size_t start = vector[2];
        size_t end = vector[3];
        // A line of exactly 1024 bytes matches the pattern but needs no cut.
        while (end - start > static_cast<size_t>(kLongLine))
        {
            // The last delimiter after the line's first character within its first kLongLine + 1.
            size_t cut = std::string::npos;
            // The line's first character is left out because after a cut the rest begins with the
            // delimiter; cutting there again would add newlines forever.
            for (size_t at = start + kLongLine; at > start; --at)
                if (std::strchr(kDelimiters, text[at]) != nullptr && text[at] != '\0')
                {
                    cut = at;
                    break;
                }
            if (cut == std::string::npos)
            {
                LogTraceF("\nConverter: a line of %zu characters has no delimiter within %d; left whole\n",
                          end - start, kLongLine);
                result = -1;
                break;
            }
            // The newline goes in front of the delimiter: 1500 bytes with the last reachable
            // delimiter at 1000 become pieces of 1000 and 500.
            text.insert(cut, 1, '\n');
            ++end;
            start = cut + 1;
        }
        offset = end;
    }
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    return result;
}

void ReplacePlaceholders(std::string& text)
{
    // Both byte strings are the ideographic space U+3000, in code page 932 and in UTF-8.
    ReplaceAll(text, "??MG??", IsAnsiCodePage932() ? std::string("\x81\x40") : std::string("\xE3\x80\x80"));
    ReplaceAll(text, "MIGRAVA_DATA_LINK_ESCAPE_REPLACER", std::string(1, '\x10'));
}

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        uint32_t code = 0xFFFD;
        size_t length = 1;
        char32_t value = 0;
        size_t decoded = 0;
        // An undecodable byte yields one U+FFFD and is skipped alone, so decoding resumes at the
        // next byte.
        if (DecodeUtf8Char(text, i, value, decoded))
        {
            code = value;
            length = decoded;
        }
        i += length;
        if (code >= 0x10000)
        {
            // U+1F600 leaves 0xF600, which gives the pair D83D DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(code));
    }
    return out;
}

std::string Utf16ToUtf8(const char16_t* text, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        uint32_t code = text[i];
        // A valid pair is consumed as one code point, D83D DE00 giving U+1F600; a lone surrogate
        // becomes U+FFFD.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80)
            out.push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

} // namespace ConverterText
