// Small text, date and number jobs of the rules: counting and replacing substrings, whole-text
// pattern matches, camel-case names, form-file values, reference-cursor numbering, dates, number
// bases, hexadecimal escapes, documentation comments, Pascal directives, converted VB blocks, rule
// data files and deleting files of the output folder.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "MVDBModule.h"
#include "MVEUtf8.h"
#include "RuleFiles.h"
#include "RuleServiceBodies.h"
#include "RuleTextOperations.h"
#include "RuleTextSupport.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

namespace
{

// Code points of a UTF-8 text; invalid bytes pass as single units.
std::vector<std::string> CodePoints(const std::string& text)
{
    std::vector<std::string> points;
    for (size_t at = 0; at < text.size();)
    {
        char32_t code = 0;
        size_t length = 0;
        // An undecodable byte counts as one point of length 1, so the loop moves on and joining
        // the points gives the text back byte for byte.
        if (!DecodeUtf8Char(text, at, code, length))
            length = 1;
        points.emplace_back(text, at, length);
        at += length;
    }
    return points;
}

// Turns the order of the characters but keeps the bytes within each, so a multi-byte character
// survives.
std::string ReverseText(const std::string& text)
{
    std::vector<std::string> points = CodePoints(text);
    std::string out;
    out.reserve(text.size());
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        out += *it;
    return out;
}

// Reads a date-time field: leading blanks, then decimal digits; 0 without digits.
int DateField(const std::string& text, size_t at, size_t length)
{
    int value = 0;
    size_t i = at;
    const size_t end = std::min(text.size(), at + length);
    while (i < end && text[i] == ' ')
        ++i;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// The calendar time of a 'YYYY-MM-DD HH:MM:SS' text; false for a short text or a moment before 1970.
bool ReadDateTime(const std::string& text, std::time_t& out)
{
    // Fields are read by position and the separators are not checked. 2024-03-05 07:08:09 gives
    // tm_year 124 and tm_mon 2, as tm counts years from 1900 and months from 0.
    if (text.size() < 19)
        return false;
    std::tm fields{};
    fields.tm_year = DateField(text, 0, 4) - 1900;
    fields.tm_mon = DateField(text, 5, 2) - 1;
    fields.tm_mday = DateField(text, 8, 2);
    fields.tm_hour = DateField(text, 11, 2);
    fields.tm_min = DateField(text, 14, 2);
    fields.tm_sec = DateField(text, 17, 2);
    fields.tm_isdst = -1;
    // The fields are local time, with -1 above leaving summer time to mktime. It also carries
    // values out of range, so month 13 becomes January of the next year. A failure is -1 and falls
    // under the same test as a time before 1970.
    out = std::mktime(&fields);
    return out >= 0;
}

} // namespace

double Utf16Length(const std::string& text)
{
    double units = 0;
    for (const std::string& point : CodePoints(text))
    {
        const unsigned char lead = static_cast<unsigned char>(point[0]);
        // A four-byte character takes a surrogate pair: one letter and one such character count 1
        // + 2 = 3. An invalid byte counts 1.
        units += point.size() == 4 && lead >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Gives each branch of an IF the same starting number and goes on after END from the highest. From
// 0, the keywords SELECT, IF, SELECT, ELSE, SELECT, SELECT, END answer 1, 1, 2, 1, 2, 3, 3.
// Keywords must be in capitals; other words leave the counter as it is.
int RefCursorStep(const std::string& keyword)
{
    VariableMaps& state = Variables();
    std::lock_guard<std::mutex> lock(state.lock);
    int32_t& index = state.curIndex;
    auto& stack = state.refCursors;
    if (keyword == "IF")
    {
        try
        {
            // first is the counter at the IF, second the highest counter reached in the branches
            // closed so far.
            stack.emplace_back(index, 0);
        }
        catch (const std::bad_alloc&)
        {
            stack.clear();
            index = 0;
        }
    }
    else if ((keyword == "ELSE" || keyword == "ELSEIF" || keyword == "END") && !stack.empty())
    {
        auto& top = stack.back();
        top.second = std::max(top.second, index);
        if (keyword == "END")
        {
            index = top.second;
            stack.pop_back();
        }
        else
            index = top.first;
    }
    else if (keyword == "SELECT")
        ++index;
    else if (keyword == "NULL")
    {
        index = 0;
        stack.clear();
    }
    return index;
}

double CountSubstrings(const std::string& text, const std::string& part)
{
    if (part.empty())
        return 0;
    double count = 0;
    // The search goes on one byte after a hit, so overlapping hits count: aa occurs 2 times in
    // aaa.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string SubstringAfterLast(const std::string& text, const std::string& part)
{
    if (text.find(part) == std::string::npos)
        return text;
    // With a one-character part the last separator is the first one in the reversed text: a.b.c
    // becomes c.b.a, the piece before the first dot is c, and turning it round gives the answer. A
    // text without the part came back whole above.
    const std::string reversed = ReverseText(text);
    const size_t at = reversed.find(part);
    return ReverseText(reversed.substr(0, at == std::string::npos ? 0 : at));
}

std::string ReplaceText(const std::string& text, const std::string& search, const std::string& replacement,
                        double mode)
{
    // The cast drops fractions, so 1.9 counts as 1; a value that is not finite cannot be cast and
    // becomes -1. Mode 0 replaces each hit, 1 the first, 2 the last, and another mode or an empty
    // search text changes nothing.
    const long m = std::isfinite(mode) ? static_cast<long>(mode) : -1;
    if (search.empty() || m < 0 || m > 2)
        return text;
    if (m == 0)
    {
        std::string out;
        size_t from = 0;
        for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, from))
        {
            out.append(text, from, at - from);
            out += replacement;
            // Going on behind the hit keeps inserted text out of the search: a replaced by aa in
            // aba gives aabaa and the loop ends.
            from = at + search.size();
        }
        return out + text.substr(from);
    }
    const size_t at = m == 1 ? text.find(search) : text.rfind(search);
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + replacement + text.substr(at + search.size());
}

// A pattern that does not compile answers 0 like a text that does not match; only the trace tells
// them apart.
int WholeMatch(const std::string& text, const std::string& pattern)
{
    CompiledPattern compiled(pattern, 0);
    if (!compiled.IsCompiled())
    {
        LogTraceF("\nTranslator> RegexMatch: pattern '%s' does not compile: %s", pattern.c_str(),
                  compiled.Error().c_str());
        return 0;
    }
    size_t start = 0;
    size_t end = 0;
    return compiled.Find(text, 0, start, end, PCRE2_ANCHORED | PCRE2_ENDANCHORED) ? 1 : 0;
}

// The start counts from 0 and a text without digits gives 0. For abcde and xbcdx with start 1 the
// answer is bcd.
std::string CommonRun(const std::string& first, const std::string& second, const std::string& startText)
{
    const long start = std::strtol(startText.c_str(), nullptr, 10);
    if (start < 0)
    {
        LogTraceF("\nTranslator> FindCommon: negative start %ld", start);
        return std::string();
    }
    const size_t from = static_cast<size_t>(start);
    if (from > first.size() || from > second.size())
        return std::string();
    const size_t shorter = std::min(first.size(), second.size());
    size_t p = from;
    while (p < shorter && first[p] == second[p])
        ++p;
    return first.substr(from, p - from);
}

// order_line-id gives OrderLineId, or orderLineId when capitalise is 0. The whole name is lowered
// first, so capitals inside a word are lost.
std::string CamelCaseName(const std::string& name, int capitalise)
{
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string out;
    size_t i = 0;
    while (i < lower.size())
    {
        const size_t end = std::min(lower.find_first_of("_-", i), lower.size());
        if (end > i)
        {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(lower[i])));
            out.append(lower, i + 1, end - i - 1);
        }
        i = end + 1;
    }
    if (capitalise == 0 && !out.empty())
        out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
    return out;
}

// The offset is hexadecimal, 1F being 31, and values begin on the byte after it. Byte 5 ends a
// value, and a zero byte cuts it short: after the offset byte, a b 0 5 c d gives
// ab__MV_DELIM_DOT__cd. An offset outside the data gives an empty text.
std::string FormPropertyValues(const std::string& data, const std::string& offsetText)
{
    const long long offset = std::strtoll(offsetText.c_str(), nullptr, 16);
    if (offset < 0 || static_cast<unsigned long long>(offset) >= data.size())
        return std::string();
    std::string out;
    bool open = false;
    size_t fieldStart = 0;
    auto field = [&](size_t end)
    {
        const size_t zero = data.find('\0', fieldStart);
        return data.substr(fieldStart, std::min(end, zero) - fieldStart);
    };
    for (size_t i = static_cast<size_t>(offset) + 1; i <= data.size(); ++i)
    {
        const char c = i < data.size() ? data[i] : '\0';
        if (c == '\x05')
        {
            if (open)
                out += field(i) + "__MV_DELIM_DOT__";
            open = false;
        }
        else if (c != '\0' && !open)
        {
            open = true;
            fieldStart = i;
        }
    }
    if (open)
        out += field(data.size());
    return out;
}

std::string CurrentDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

std::string FormatDateTime(const std::string& text, const std::string& format)
{
    std::time_t moment = 0;
    if (!ReadDateTime(text, moment))
    {
        LogTraceF("\nTranslator> GetFormattedDatetime: '%s' is no date after 1970", text.c_str());
        return std::string();
    }
    std::tm local{};
    localtime_r(&moment, &local);
    char buffer[128];
    const size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
    // strftime answers 0 when the result does not fit the buffer, whose content is then undefined;
    // building from n gives an empty text in that case.
    return std::string(buffer, n);
}

double DaysBetween(const std::string& first, const std::string& second)
{
    std::time_t a = 0;
    std::time_t b = 0;
    if (!ReadDateTime(first, a) || !ReadDateTime(second, b))
    {
        LogTraceF("\nTranslator> GetDiffDate: '%s' or '%s' is no date after 1970", first.c_str(),
                  second.c_str());
        return 0;
    }
    // Second minus first, so it is negative when the second is earlier, and parts of a day stay:
    // one day and 12 hours give 1.5. An unreadable date gave 0 above, as two equal dates do here.
    return static_cast<double>(b - a) / 86400.0;
}

// Sums from the last digit on: 1F in base 16 is 15 * 1 + 1 * 16 = 31. Letters are valued from
// capital A, 65 - 55 = 10. The sum is unsigned 64-bit and wraps beyond that.
double NumberFromBase(const std::string& number, const std::string& baseText)
{
    const uint64_t base = static_cast<uint64_t>(static_cast<int64_t>(std::atoi(baseText.c_str())));
    uint64_t value = 0;
    uint64_t weight = 1;
    const std::string reversed = ReverseText(number);
    for (char c : reversed)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        const int64_t digit =
            std::isalpha(u) != 0 ? static_cast<int64_t>(u) - 55 : static_cast<int64_t>(u) - 48;
        value += static_cast<uint64_t>(digit) * weight;
        weight *= base;
    }
    return static_cast<double>(value);
}

std::string NumberToBase(const std::string& number, const std::string& baseText)
{
    const int base = std::atoi(baseText.c_str());
    if (base < 2 || base > 36)
    {
        LogTraceF("\nTranslator> ConvertDecimalNumToNewBase: base %d is outside 2-36", base);
        return std::string();
    }
    errno = 0;
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    // Subtracting from 0 as unsigned also gives the right size for the lowest long long, which
    // cannot be negated as signed.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits;
    do
    {
        // Digits come lowest first and are put in front: -10 in base 2 gives 0, 1, 0, 1 and ends
        // as -1010. The do-while lets 0 write one digit.
        const int digit = static_cast<int>(magnitude % static_cast<uint64_t>(base));
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10));
        magnitude /= static_cast<uint64_t>(base);
    } while (magnitude != 0);
    return value < 0 ? "-" + digits : digits;
}

// Builds a string expression: A\x41B gives 'A' + CHAR(65) + 'B', \x41B gives CHAR(65) + 'B', and
// abc without an escape gives 'abc'.
std::string HexEscapesToChar(const std::string& text)
{
    LogTraceF("\nConvertHexNumToChar input: %s", text.c_str());
    CompiledPattern escape("\\\\[xX][0-9a-fA-F]{1,2}", PCRE2_MULTILINE);
    std::string out;
    bool openQuote = true;
    bool closeQuote = true;
    size_t from = 0;
    size_t start = 0;
    size_t end = 0;
    while (escape.Find(text, from, start, end, PCRE2_NOTEMPTY))
    {
        uint32_t code = 0;
        for (size_t i = start + 2; i < end; ++i)
        {
            const char c = text[i];
            code = code * 16 +
                   static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                             ? c - '0'
                                             : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        }
        const std::string call = "CHAR(" + std::to_string(static_cast<int32_t>(code)) + ")";
        out.append(text, from, start - from);
        const bool first = start == 0;
        const bool last = end == text.size();
        if (first && last)
        {
            LogTraceF("\nConvertHexNumToChar output: %s", call.c_str());
            return call;
        }
        if (first)
        {
            out += call + " + '";
            openQuote = false;
        }
        else if (last)
        {
            out += "' + " + call;
            closeQuote = false;
        }
        else
            out += "' + " + call + " + '";
        from = end;
    }
    out.append(text, from, std::string::npos);
    if (openQuote)
        out.insert(0, "'");
    if (closeQuote)
        out += "'";
    LogTraceF("\nConvertHexNumToChar output: %s", out.c_str());
    return out;
}

// Compares digit texts of any length without converting them: leading zeros go, then the longer is
// greater. 007 and 12 become 7 and 12, so the answer is -1; 0 and an empty text are equal.
int CompareUnsigned(const std::string& first, const std::string& second)
{
    const std::string a = first.substr(std::min(first.find_first_not_of('0'), first.size()));
    const std::string b = second.substr(std::min(second.find_first_not_of('0'), second.size()));
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return static_cast<signed char>(a[i]) < static_cast<signed char>(b[i]) ? -1 : 1;
    return 0;
}

// The pattern takes comments of word characters and blanks alone, with two stars at each end; one
// with a full stop or a hyphen inside is passed over.
std::string DocumentationComments(const std::string& text)
{
    CompiledPattern comment("(/\\*\\*[\\w\\s]*\\*\\*/)", 0);
    std::string out;
    size_t from = 0;
    size_t start = 0;
    size_t end = 0;
    while (from <= text.size() && comment.Find(text, from, start, end, 0))
    {
        out += text.substr(start, end - start) + "\n ";
        from = end > start ? end : end + 1;
    }
    return out;
}

// Every match removed (line anchors at each line, as the pattern dialect of these rules has them).
std::string ReplaceAllMatches(const std::string& text, uint32_t options, const std::string& pattern)
{
    CompiledPattern compiled(pattern, options);
    std::string out;
    size_t from = 0;
    size_t start = 0;
    size_t end = 0;
    size_t copied = 0;
    while (from <= text.size() && compiled.Find(text, from, start, end, 0))
    {
        out.append(text, copied, start - copied);
        copied = end;
        if (end > start)
            from = end;
        else
        {
            // After an empty match the next character is copied by hand and stepped over, or the
            // same match would come again for ever. At the end of the text copied becomes size +
            // 1, which append would refuse, hence the test after the loop.
            if (end < text.size())
                out += text[end];
            copied = end + 1;
            from = end + 1;
        }
    }
    if (copied < text.size())
        out.append(text, copied, std::string::npos);
    return out;
}

std::string PascalWithoutDirectives(const std::string& text)
{
    // This pass comes first because it also takes the blanks before a directive at the start of a
    // line; the second removes the remaining brace and parenthesis-star comments but leaves the
    // blanks around them.
    const std::string withoutDirectives = ReplaceAllMatches(
        text, PCRE2_MULTILINE,
        "^([\\s]*)[{][\\$](((IFDEF|IFNDEF|ENDIF)[\\s]+[a-zA-Z_]+[\\w]*)|(ELSE|ENDIF))([\\s]*)[\\}]");
    return ReplaceAllMatches(
        withoutDirectives, 0,
        "([{])([^}]*)([}])|([\\(][\\*])(([\\*][^\\)\\*]|[^\\*][\\)]|[^\\*)]|[\\*])*)([\\*][\\)])");
}

// The id is the rest of the marker's line. For id 12 the answer is the converted text between the
// first two places where the end marker with 12 stands; if either is missing or nothing lies
// between, the source comes back.
std::string ConvertedVbPart(const std::string& source, const std::string& converted)
{
    const std::string marker = "'MIGRAVA_VB_CODEBLOCK_";
    const size_t at = source.find(marker);
    if (source.empty() || at == std::string::npos)
        return source;
    const size_t idStart = at + marker.size();
    const size_t lineEnd = source.find('\n', idStart);
    const std::string id =
        lineEnd == std::string::npos ? std::string() : source.substr(idStart, lineEnd - idStart);
    const std::string endMarker = "//MIGRAVA_VB_CODEBLOCK_" + id;
    const size_t first = converted.find(endMarker);
    std::string result;
    if (first != std::string::npos)
    {
        const size_t second = converted.find(endMarker, first + 1);
        if (second != std::string::npos && second >= first + endMarker.size())
            result = converted.substr(first + endMarker.size(), second - first - endMarker.size());
    }
    return result.empty() ? source : result;
}

std::string ReadDataFile(const std::string& name)
{
    std::string slashed = name;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    const std::filesystem::path path(slashed);
    bool climbs = false;
    for (const auto& part : path)
        climbs = climbs || part == "..";
    if (slashed.empty() || path.is_absolute() || climbs)
    {
        LogTraceF("\nTranslator> GetDatFile: %s is not a name inside the data folder", name.c_str());
        return std::string();
    }
    // Packed or XML data through the rule-file reader, other plain data as it is.
    std::string text;
    if (ReadRuleFile(text, ".dat/" + slashed) == 0 ||
        ReadWholeFile(text, GetRulePath(".dat/" + slashed)) == 0)
        return text;
    return std::string();
}

double RemoveOutputFile(const std::string& outputFolder, const std::string& name)
{
    std::string slashed = name;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    std::error_code error;
    bool inside = false;
    if (!outputFolder.empty() && !slashed.empty())
    {
        // Both paths are resolved, links and .. included, before they are compared; a path that
        // cannot be resolved comes back empty and counts as outside.
        const std::filesystem::path base = std::filesystem::weakly_canonical(outputFolder, error);
        const std::filesystem::path file = std::filesystem::weakly_canonical(
            std::filesystem::path(slashed).is_absolute() ? std::filesystem::path(slashed)
                                                         : std::filesystem::path(outputFolder) / slashed,
            error);
        const std::string root = base.string();
        const std::string full = file.string();
        // The slash after the root matters: with root /out, /output/x starts with the same letters
        // but is outside. The length test leaves out the folder itself.
        inside = !root.empty() && full.size() > root.size() + 1 && full.compare(0, root.size(), root) == 0 &&
                 (full[root.size()] == '/' || root.back() == '/');
        if (inside)
            slashed = full;
    }
    if (!inside)
    {
        LogTraceF("\nTranslator> RemoveFile: %s is outside the output folder", name.c_str());
        return 0;
    }
    struct stat status;
    if (lstat(slashed.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return 0;
    return ::unlink(slashed.c_str()) == 0 ? 1 : 0;
}

// Only this one combination of source, target and kind changes the identifier. DbmsOf gives -1
// without a database, so the name then stays as it is.
std::string PrepareProcedureIdentifier(int sourceDbms, int targetDbms, int kind,
                                       const std::string& identifier)
{
    if (sourceDbms == 1 && targetDbms == 10 && kind == 6)
        return ReplaceSpecialChars(identifier);
    return identifier;
}
