// Parameter renaming of statement texts (numbered placeholders, embedded host variables) and the
// COBOL layouts: fixed-format statement lines, fixed-format sources to free text, qualified names.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "MVDBModule.h"
#include "RuleTextOperations.h"

namespace
{

using NameRule = std::function<void(ParameterNames& known, ParameterNames& found, const std::string& match)>;
using ReplaceRule = std::function<std::string(const std::string& text, const std::string& oldName,
                                              const std::string& newName)>;

// Apostrophes stay as they are because the attributes are written between double quotes.
std::string EscapeAttribute(const std::string& text)
{
    std::string out;
    for (char c : text)
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    return out;
}

// Quote states before every position of the text (one more entry than characters).
std::vector<char> QuoteStates(const std::string& text, bool keepAcrossLines)
{
    // Each entry is ' ' outside literals or the quote character that is open. An opening quote
    // itself still reads as outside and a closing one as inside: a'b' gives blank, blank, ', ',
    // blank.
    std::vector<char> states(text.size() + 1, ' ');
    char state = ' ';
    for (size_t i = 0; i < text.size(); ++i)
    {
        states[i] = state;
        const char c = text[i];
        // Both halves are consumed at once, otherwise the first would close the literal. Doubled
        // double quotes need no such case, since closing and reopening ends in the same state.
        if (c == '\'' && state == '\'' && i + 1 < text.size() && text[i + 1] == '\'')
        {
            // A doubled quote inside a literal stays in it.
            states[++i] = state;
            continue;
        }
        if (c == '\'' || c == '"')
        {
            // A quote of the other kind inside a literal matches neither branch and is plain text.
            if (c == state)
                state = ' ';
            else if (state == ' ')
                state = c;
        }
        else if (c == '\n' && !keepAcrossLines)
            state = ' ';
    }
    states[text.size()] = state;
    return states;
}

// Collects all matches from the original text first, then replaces them one name after another.
// The newName rule decides the name of a match not yet known for this file, and params receives
// the list of pairs. An invalid pattern leaves the text unchanged and the list empty.
std::string RenameParameters(const std::string& text, const std::string& pattern, const std::string& file,
                             ParameterRegistry& registry, std::string& params, const NameRule& newName,
                             const ReplaceRule& replace)
{
    // The known names are a working copy. Rules add to it so that its size can number the next
    // parameter, but only the found names go back to the registry.
    std::string working = text;
    ParameterNames known;
    const auto entry = registry.find(file);
    if (entry != registry.end())
        known = entry->second;
    ParameterNames found;
    params += "<Params>";
    CompiledPattern compiled(pattern, PCRE2_MULTILINE);
    if (!compiled.IsCompiled())
    {
        LogTraceF("\nError pcre_compile: %s, %d", compiled.Error().c_str(), compiled.ErrorOffset());
        params += "</Params>";
        return working;
    }
    size_t from = 0;
    size_t start = 0;
    size_t end = 0;
    // The next search starts at the match's end, so adjacent parameters are both found.
    while (compiled.Find(text, from, start, end, PCRE2_NOTEMPTY))
    {
        const std::string match = text.substr(start, end - start);
        const auto old = known.find(match);
        if (old != known.end())
            found[match] = old->second;
        else
            newName(known, found, match);
        from = end;
    }
    ParameterNames& stored = registry[file];
    // insert does not overwrite, so a name given to a parameter in an earlier call for this file
    // stays.
    for (const auto& pair : found)
        stored.insert(pair);
    // Each replacement works on the output of the one before, so a new name must not contain
    // another old name by accident. "?0?" meets this because the old names in that direction carry
    // '#'.
    for (const auto& pair : found)
    {
        if (replace)
            working = replace(working, pair.first, pair.second);
        params += "<Param oldName=\"" + EscapeAttribute(pair.first) + "\" newName=\"" +
                  EscapeAttribute(pair.second) + "\"/>";
    }
    params += "</Params>";
    return working;
}

std::string ReplacePlain(const std::string& text, const std::string& oldName, const std::string& newName)
{
    // An empty old name would match at every position without moving forward, so it has to leave
    // here.
    if (oldName == newName || oldName.empty())
        return text;
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(oldName); at != std::string::npos; at = text.find(oldName, from))
    {
        out.append(text, from, at - from);
        out += newName;
        // The search goes on in the original text, so inserted names are not scanned again.
        from = at + oldName.size();
    }
    return out + text.substr(from);
}

bool IsNameChar(char c)
{
    // Bytes from 0x80 up count as name characters, so a name followed by a multi-byte UTF-8 letter
    // is not taken as complete.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == ':' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Whole host-variable names outside literals.
std::string ReplaceHostVariable(const std::string& text, const std::string& oldName,
                                const std::string& newName)
{
    if (oldName.empty())
        return text;
    const std::vector<char> states = QuoteStates(text, true);
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(oldName); at != std::string::npos; at = text.find(oldName, from))
    {
        const size_t end = at + oldName.size();
        // The character before is tested only for names starting with a colon; the one after is
        // always tested. Replacing :id by MVP_param0 in ":id = ':id' AND :id2" gives "MVP_param0 =
        // ':id' AND :id2": the second is in a literal, the third is a longer name.
        const bool whole = (at == 0 || !IsNameChar(text[at - 1]) || oldName[0] != ':') &&
                           (end == text.size() || !IsNameChar(text[end]));
        out.append(text, from, at - from);
        out += whole && states[at] == ' ' ? newName : oldName;
        from = end;
    }
    return out + text.substr(from);
}

std::string WithoutFirst(const std::string& text, const std::string& part)
{
    const size_t at = text.find(part);
    return at == std::string::npos ? text : text.substr(0, at) + text.substr(at + part.size());
}

// Builds a readable name from a host variable. ":CUST-ID INDICATOR :CUST-IND" becomes
// "v_CUST_ID_v_CUST_IND". The keyword is found in a lower-case copy of equal length, so the
// indexes fit both strings and the case of the name is kept.
std::string DerivedName(const std::string& match)
{
    std::string lower = match;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string name;
    for (size_t i = 0; i < match.size();)
    {
        if (lower.compare(i, 11, " indicator ") == 0)
        {
            name += '_';
            i += 11;
            continue;
        }
        const char c = match[i++];
        if (c == ' ' || c == '-')
            name += '_';
        else if (c == ':')
            name += "v_";
        else
            name += c;
    }
    return name;
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

size_t LeadingWhite(const std::string& text)
{
    size_t n = 0;
    while (n < text.size() && IsWhite(text[n]))
        ++n;
    return n;
}

// Signed version of rfind: a negative start or no hit gives -1, which lets the caller subtract one
// and loop without wrapping around.
long LastOf(const std::string& text, char c, long at)
{
    if (at < 0)
        return -1;
    const size_t found = text.rfind(c, static_cast<size_t>(at));
    return found == std::string::npos ? -1 : static_cast<long>(found);
}

// Appends the text to out line by line, dropping empty lines. With wrap, a line that is too long
// is cut once and the remainder goes through this function again.
void FormatCobolLines(const std::string& text, size_t indent, size_t margin, size_t sequence, bool wrap,
                      std::string& out)
{
    size_t begin = 0;
    while (begin <= text.size())
    {
        const size_t lineEnd = std::min(text.find('\n', begin), text.size());
        const std::string line = text.substr(begin, lineEnd - begin);
        begin = lineEnd + 1;
        if (line.empty())
            continue;
        const size_t lead = LeadingWhite(line);
        std::string trimmed = line.substr(lead);
        // A line already indented deeper than asked keeps its own depth.
        const size_t ind = std::max(indent, lead);
        // With a sequence of 6 the first asterisk lands in column 7, the COBOL indicator column.
        // These lines are not wrapped.
        if (trimmed.compare(0, 2, "**") == 0)
        {
            out += std::string(sequence, ' ') + trimmed + "\n";
            continue;
        }
        out += std::string(ind, ' ');
        // The state is taken over everything written so far, so a literal left open by an earlier
        // line or an outer call puts its quote character before this one.
        const char carried = QuoteStateAt(out, out.size(), true);
        const std::string prefix =
            carried == '\'' || carried == '"' ? std::string(1, carried) : std::string();
        if (!wrap || ind + trimmed.size() <= margin)
        {
            out += prefix + trimmed + "\n";
            continue;
        }
        // Characters left for text: indent 11 and margin 72 leave 61. An indent at or beyond the
        // margin leaves 0, where a plain subtraction would wrap around.
        const long room = margin > ind ? static_cast<long>(margin - ind) : 0;
        const std::string written = out + trimmed;
        const std::vector<char> states = QuoteStates(written, false);
        // Turns an index in the trimmed line into one in the written text. It relies on
        // out.size(), so nothing may be appended to out until the cut is chosen.
        auto stateBefore = [&](long index)
        { return states[std::min(out.size() + static_cast<size_t>(std::max(index, 0L)), written.size())]; };
        const char st = stateBefore(room);
        long n = -1;
        if (st == ' ')
        {
            // Outside a literal the cut falls before the last blank, tab or comma that fits, so a
            // comma starts the next line.
            const size_t at = trimmed.find_last_of(" \t,", static_cast<size_t>(room));
            n = at == std::string::npos ? -1 : static_cast<long>(at);
        }
        else
        {
            // The margin falls inside a literal, so the cut goes one character before its opening
            // quote and the literal moves down whole: "NAME = 'long..." keeps "NAME =". The loop
            // steps further back while the cut is still inside a literal, as with a doubled quote.
            n = LastOf(trimmed, st, room) - 1;
            while (n > 0 && stateBefore(n) != ' ')
                n = LastOf(trimmed, st, n) - 1;
            if (n <= 0)
            {
                // The literal starts the line: cut after its closing quote.
                n = -1;
                size_t q = trimmed.find(st, 1);
                while (q != std::string::npos)
                {
                    // Only a quote with the outside state after it really closes the literal;
                    // halves of a doubled quote are passed over. The piece may then exceed the
                    // margin, as the literal is not split.
                    if (stateBefore(static_cast<long>(q) + 1) == ' ')
                    {
                        n = static_cast<long>(q) + 1;
                        break;
                    }
                    q = trimmed.find(st, q + 1);
                }
            }
        }
        if (n <= 0 || static_cast<size_t>(n) >= trimmed.size())
        {
            // No cut point (or an unclosed literal): the piece is written whole.
            out += prefix + trimmed + "\n";
            continue;
        }
        out += prefix + trimmed.substr(0, static_cast<size_t>(n)) + "\n";
        // The cut is at least 1, so the remainder is shorter each time and the recursion ends.
        FormatCobolLines(trimmed.substr(static_cast<size_t>(n)), indent, margin, sequence, wrap, out);
    }
}

} // namespace

// Looks only at the text before the position. Between the halves of a doubled quote it therefore
// answers ' ': for 'a''b' at 3 it sees just 'a'. A position past the end gives '\0', which is
// distinct from every quote state.
char QuoteStateAt(const std::string& text, size_t position, bool keepAcrossLines)
{
    if (position > text.size())
        return '\0';
    return QuoteStates(text.substr(0, position), keepAcrossLines)[position];
}

// Mode "1" turns names such as #id# or #ids[]# into numbered placeholders; any other mode turns
// the placeholders back.
std::string ReplaceXmlParameterText(const std::string& text, const std::string& mode, const std::string& file,
                                    ParameterRegistry& forward, ParameterRegistry& reverse,
                                    std::string& params)
{
    if (mode == "1")
        return RenameParameters(
            text, "(#[\\w]+([[][]])?#)", file, forward, params,
            [](ParameterNames& known, ParameterNames& found, const std::string& match)
            {
                if (found.count(match) != 0)
                    return;
                // Numbering goes on across calls for the same file: with two names registered, the
                // next new one becomes "?2?".
                const std::string name = "?" + std::to_string(known.size()) + "?";
                found[match] = name;
                known[match] = name;
            },
            ReplacePlain);
    // The inverse table is built from the forward names only when the file has no entry yet, so
    // the forward passes of a file have to come before its first reverse pass.
    if (reverse.find(file) == reverse.end())
    {
        ParameterNames& inverse = reverse[file];
        const auto names = forward.find(file);
        if (names != forward.end())
            for (const auto& pair : names->second)
                inverse[pair.second] = pair.first;
    }
    return RenameParameters(
        text, "(\\?[0-9]+\\?)", file, reverse, params,
        [](ParameterNames& known, ParameterNames& found, const std::string& match)
        {
            if (found.count(match) != 0)
                return;
            // A placeholder without a known original maps to itself: the text stays, but it still
            // appears in the parameter list.
            found[match] = match;
            known[match] = match;
        },
        ReplacePlain);
}

std::string ReplaceCobolParameterText(const std::string& text, const std::string& file, bool derivedNames,
                                      bool cppSource, ParameterRegistry& forward, std::string& params)
{
    // Variables separated only by blanks, or by the INDICATOR keyword, form one match and get one
    // name. The first pattern accepts several blanks around the keyword, the second exactly one.
    const char* pattern = cppSource ? "(:[\\w\\-:.]+([ ]+INDICATOR[ ]+)?([ ]*:[\\w\\-:.]+)*)"
                                    : "(:[\\w\\-:.]+( INDICATOR )?([ ]*:[\\w\\-:.]+)*)";
    return RenameParameters(
        text, pattern, file, forward, params,
        [derivedNames](ParameterNames& known, ParameterNames& found, const std::string& match)
        {
            // Brings both spellings to a common form: ":A INDICATOR :B" becomes ":A:B".
            const std::string stripped = WithoutFirst(match, " INDICATOR ");
            if (found.count(match) != 0)
                return;
            std::string fromIndicator;
            bool hasIndicatorForm = false;
            for (const auto& pair : found)
                if (WithoutFirst(pair.first, " INDICATOR ") == match && pair.first != match)
                {
                    fromIndicator = pair.second;
                    hasIndicatorForm = true;
                }
            // The keyword spelling came first, so the short one shares its name. Nothing is added
            // to the known names, so the numbering does not move on.
            if (hasIndicatorForm)
            {
                found[match] = fromIndicator;
                return;
            }
            const auto plain = found.find(stripped);
            if (plain != found.end() && !plain->second.empty() && stripped != match)
            {
                // The short spelling came first: the long one is mapped to that spelling, ":A:B",
                // not to the name given to it.
                found[match] = stripped;
                return;
            }
            // On an empty registry ":ID" becomes "v_ID" with derived names, otherwise
            // "MVP_param0".
            const std::string name =
                derivedNames ? DerivedName(match) : "MVP_param" + std::to_string(known.size());
            found[match] = name;
            known[match] = name;
        },
        ReplaceHostVariable);
}

std::string FormatCobolSql(const std::string& text, double indent, bool wrap)
{
    // Limited before the cast, since converting NaN or an out-of-range double to size_t is
    // undefined. The minimum of 11 blanks starts the text in column 12, COBOL area B.
    const double wanted = std::isfinite(indent) ? std::min(std::max(indent, 11.0), 1000.0) : 11.0;
    const size_t ind = static_cast<size_t>(wanted);
    // Line feeds inside literals go, with the blanks and line feeds after them.
    std::string joined;
    const std::vector<char> states = QuoteStates(text, true);
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The formatter works by lines and would tear such a literal apart. A literal with "ab", a
        // line feed, three blanks and "cd" becomes 'abcd'.
        if (text[i] == '\n' && states[i] != ' ')
        {
            while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\n'))
                ++i;
            continue;
        }
        joined += text[i];
    }
    std::string out;
    // Fixed format: text ends at column 72, and the first 6 columns are the sequence area.
    FormatCobolLines(joined, ind, 72, 6, wrap, out);
    // The first line gets back the leading width of the input instead of the indent, so the result
    // can replace the statement where it stood; later lines keep the indent.
    out = std::string(LeadingWhite(joined), ' ') + out.substr(LeadingWhite(out));
    // The formatter ends each line with a line feed; the last one goes if the input had none.
    if ((joined.empty() || joined.back() != '\n') && !out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string CobolAnsiToFree(const std::string& text)
{
    // Counted up front because the loop skips empty lines; they are put back at the end.
    size_t trailing = 0;
    while (trailing < text.size() && text[text.size() - 1 - trailing] == '\n')
        ++trailing;
    std::string out;
    bool first = true;
    size_t begin = 0;
    while (begin < text.size())
    {
        const size_t lineEnd = std::min(text.find('\n', begin), text.size());
        std::string line = text.substr(begin, lineEnd - begin);
        begin = lineEnd + 1;
        if (line.empty())
            continue;
        // Such a line holds nothing beyond the sequence area. It still yields a line of six
        // blanks, unlike an empty line, which is dropped.
        if (line.size() < 7)
            line.clear();
        if (line.size() > 72)
            line.resize(72);
        // A hyphen in column 7 continues the line before, so the text is joined without a line
        // feed. Its leading blanks and the quote that reopens the literal go: 'abc continued by
        // 'def' gives 'abcdef'.
        if (line.size() >= 7 && line[6] == '-')
        {
            std::string rest = line.substr(7);
            rest.erase(0, LeadingWhite(rest));
            if (!rest.empty() && (rest[0] == '\'' || rest[0] == '"'))
                rest.erase(0, 1);
            out += rest;
            continue;
        }
        // The sequence area is overwritten with blanks while column 7 and the rest stay: "000100
        // MOVE A" becomes six blanks and " MOVE A".
        out += (first ? "      " : "\n      ") + (line.size() > 6 ? line.substr(6) : std::string());
        first = false;
    }
    return out + std::string(trailing, '\n');
}

// Drops everything up to the given separator: "A.B.C" with "." gives "B.C" for 1 and "C" for 2.
// With fewer separators than asked the whole name comes back.
std::string CorrectCobolName(const std::string& name, const std::string& separator, double count)
{
    // A fraction is cut off, so 1.9 counts as 1. NaN and infinity become 0, which returns the name
    // unchanged.
    const double whole = std::isfinite(count) ? std::trunc(count) : 0;
    if (!(whole > 0) || separator.empty())
        return name;
    size_t at = std::string::npos;
    size_t from = 0;
    for (double i = 0; i < whole; ++i)
    {
        at = name.find(separator, from);
        if (at == std::string::npos)
            return name;
        from = at + 1;
    }
    return name.substr(at + 1);
}
