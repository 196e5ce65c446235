// Colour spans of the parser moved into the RTF of a viewer.
#include "SqlColoring.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// Turns the parser's colour spans into "\cf" commands inside RTF. ReadColourSpans parses them,
// ToRtfOffsets converts, sorts and thins them out, and ColourRtf strips old colouring, installs
// the colour table and walks the text runs to insert the commands. Offsets count the characters of
// the text as written in RTF, without control words; RtfWidth and NextRun must agree on that
// count, or colours drift. ColourRtf relies on the order and the freedom from overlap that
// ToRtfOffsets provides.
const char* const kSqlColourTable =
    "{\\colortbl \\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128"
    "\\blue0;\\red0\\green0\\blue0;\\red0\\green0\\blue200;}";

std::vector<ColourSpan> ReadColourSpans(const std::string& serial)
{
    std::vector<ColourSpan> spans;
    size_t at = 0;
    while (true)
    {
        const size_t end = serial.find('\n', at);
        if (end == std::string::npos)
            break;
        const std::string line = serial.substr(at, end - at);
        ColourSpan span;
        // A line with fewer than three numbers is skipped and the reading goes on.
        if (std::sscanf(line.c_str(), "%d %d %d", &span.Colour, &span.Start, &span.End) == 3)
            spans.push_back(span);
        at = end + 1;
    }
    return spans;
}

namespace
{

bool IsEscaped(char c)
{
    return c == '\\' || c == '{' || c == '}';
}

// Width of a character among the RTF's text characters: an escape's length; a line end or tab is
// a control word and no text.
int RtfWidth(char c)
{
    if (c == '\n' || c == '\t')
        return 0;
    if (static_cast<unsigned char>(c) > 127)
        return 4;
    return IsEscaped(c) ? 2 : 1;
}

// The RTF text offset of the character at p; in end mode that of its escape's last character.
int RtfOffset(const std::string& text, int p, bool endMode)
{
    // For "a{b" the widths are 1, 2 and 1, so the brace starts at 1 and ends at 2, and "b" is at
    // 3. Starts and ends thus fall on the edges of an escape, and a command never splits one.
    int offset = 0;
    for (int i = 0; i < p; ++i)
        offset += RtfWidth(text[static_cast<size_t>(i)]);
    return endMode ? offset + RtfWidth(text[static_cast<size_t>(p)]) - 1 : offset;
}

} // namespace

std::vector<ColourSpan> ToRtfOffsets(const std::string& text, const std::vector<ColourSpan>& spans)
{
    std::vector<ColourSpan> out;
    const int size = static_cast<int>(text.size());
    for (const ColourSpan& span : spans)
    {
        // End is inclusive, so it must be below the size. The test also guards the indexing of
        // text below.
        if (span.Start < 0 || span.End < span.Start || span.End >= size)
            continue;
        const char first = text[static_cast<size_t>(span.Start)];
        if ((first == '\n' || first == '\t') && span.Start == span.End)
            continue;
        ColourSpan moved = span;
        moved.Start = RtfOffset(text, span.Start, false);
        moved.End = RtfOffset(text, span.End, true);
        // Catches longer spans without visible text: for "\n\t" the end lands one before the
        // start. A span over "ab\n" at offset 0 survives and ends at 1, on the "b".
        if (moved.End < moved.Start)
            continue;
        out.push_back(moved);
    }
    // Being stable, the sort keeps the parser's order for equal starts, so the first of them wins
    // below.
    std::stable_sort(out.begin(), out.end(),
                     [](const ColourSpan& a, const ColourSpan& b) { return a.Start < b.Start; });
    // A span that overlaps the one before it is dropped: colours do not nest.
    std::vector<ColourSpan> kept;
    // The comparison is with the last span kept, not the last one seen: of 0-4, 3-6 and 5-8 the
    // middle one goes and 5-8 stays.
    for (const ColourSpan& span : out)
        if (kept.empty() || span.Start > kept.back().End)
            kept.push_back(span);
    return kept;
}

namespace
{

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Length of the control word at rtf[at] ("\" and its word characters); 0 when none starts there.
size_t ControlWordLength(const std::string& rtf, size_t at)
{
    // Escapes such as "\\", "\{" and "\'e9" give 0, since no letter follows the backslash. The
    // number counts as part of the word: "\cf1" has length 4.
    if (at + 1 >= rtf.size() || rtf[at] != '\\' || !std::isalpha(static_cast<unsigned char>(rtf[at + 1])))
        return 0;
    size_t end = at + 1;
    while (end < rtf.size() && IsWordChar(rtf[end]))
        ++end;
    return end - at;
}

bool IsColourWord(const std::string& rtf, size_t at, size_t length)
{
    // Length 4 means at least one digit after "\cf"; longer words that merely begin with these
    // letters fail the digit test.
    if (length < 4 || rtf.compare(at, 3, "\\cf") != 0)
        return false;
    for (size_t i = at + 3; i < at + length; ++i)
        if (!std::isdigit(static_cast<unsigned char>(rtf[i])))
            return false;
    return true;
}

// Where the document's text starts: after the last group that closes at the top level.
long DocumentStart(const std::string& rtf)
{
    int depth = 0;
    long start = -1;
    for (size_t i = 0; i < rtf.size(); ++i)
    {
        const char c = rtf[i];
        // Skipping the character after a backslash keeps "\{" and "\}" from changing the depth.
        if (c == '\\')
        {
            ++i; // the escaped character or the control word's first letter
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}')
        {
            --depth;
            // Back at depth 1, a group directly inside the document group has just closed. Later
            // ones overwrite start, and -1 remains when there is none.
            if (depth == 1)
                start = static_cast<long>(i) + 1;
        }
    }
    return start;
}

// A run of document text: the text characters after a control word, up to an unescaped "}" or the
// next control word.
struct TextRun
{
    size_t Begin = 0;
    size_t Length = 0;
};

// Searches from at for a control word followed by text and leaves at on the character that ended
// the run. In "\fs20 SELECT\par" the run is "SELECT". A run can be empty, as between two "\par"
// lines.
bool NextRun(const std::string& rtf, size_t& at, TextRun& run)
{
    while (at < rtf.size())
    {
        const size_t word = ControlWordLength(rtf, at);
        if (word == 0)
        {
            ++at;
            continue;
        }
        size_t begin = at + word;
        // The single blank or line break behind a word is its delimiter and stays out of the run,
        // so it is not counted in the offsets.
        if (begin < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[begin])))
            ++begin;
        else if (!(begin + 1 < rtf.size() && rtf[begin] == '\\' &&
                   (rtf[begin + 1] == '\\' || rtf[begin + 1] == '\'')))
        {
            at = begin;
            continue;
        }
        size_t end = begin;
        // An escape is stepped over as a pair, so "\}" does not end the run and the text "\\par"
        // is not taken for a control word.
        while (end < rtf.size() && rtf[end] != '}' && ControlWordLength(rtf, end) == 0)
            end += rtf[end] == '\\' && end + 1 < rtf.size() ? 2 : 1;
        run.Begin = begin;
        run.Length = end - begin;
        at = end;
        return true;
    }
    return false;
}

// Where the first "{\\colortbl ... }" group on one line starts; `end` is behind its "}".
size_t FindColourTable(const std::string& rtf, size_t& end)
{
    static const std::string opening = "{\\colortbl";
    for (size_t at = rtf.find(opening); at != std::string::npos; at = rtf.find(opening, at + 1))
    {
        // Whichever comes first decides: a line break before the brace rejects this group and the
        // search goes on.
        const size_t close = rtf.find_first_of("}\n", at + opening.size());
        if (close != std::string::npos && rtf[close] == '}')
        {
            end = close + 1;
            return at;
        }
    }
    return std::string::npos;
}

// Where the first "\\deflang" with a number starts.
size_t FindDeflang(const std::string& rtf)
{
    static const std::string word = "\\deflang";
    for (size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1))
    {
        const size_t digit = at + word.size();
        if (digit < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[digit])) != 0)
            return at;
    }
    return std::string::npos;
}

} // namespace

std::string RemoveColouring(const std::string& rtf)
{
    std::string out;
    // Tells whether the output ends in a control word. "\par\cf1 x" must become "\par x", as
    // without the blank the word would read "\parx"; "a\cf1 b" becomes "ab".
    bool afterWord = false;
    for (size_t i = 0; i < rtf.size();)
    {
        const size_t word = ControlWordLength(rtf, i);
        if (word != 0)
        {
            if (IsColourWord(rtf, i, word))
            {
                i += word;
                // After another control word the blank delimits that word and stays.
                if (!afterWord && i < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[i])))
                    ++i;
                continue;
            }
            out.append(rtf, i, word);
            i += word;
            afterWord = true;
            continue;
        }
        // Copying the pair whole keeps the second backslash of "\\cf1" from being read as the
        // start of a command.
        if (rtf[i] == '\\' && i + 1 < rtf.size())
        {
            out.append(rtf, i, 2);
            i += 2;
        }
        else
            out += rtf[i++];
        afterWord = false;
    }
    return out;
}

int ColourRtf(const std::string& rtfIn, const std::vector<ColourSpan>& spans, std::string& out)
{
    std::string rtf = RemoveColouring(rtfIn);
    out = rtf;
    std::string work;
    // The offsets contain no carriage returns, so they must not be counted in the runs either.
    for (const char c : rtf)
        if (c != '\r')
            work += c;
    size_t tableEnd = 0;
    const size_t table = FindColourTable(work, tableEnd);
    // Consulted only without a table. RTF from PlainTextToRtf takes this way, and the table goes
    // in right before its "\deflang1033".
    const size_t deflang = table == std::string::npos ? FindDeflang(work) : std::string::npos;
    if (table != std::string::npos)
        work.replace(table, tableEnd - table, kSqlColourTable);
    else if (deflang != std::string::npos)
        work.insert(deflang, kSqlColourTable);
    else
        return -1;
    // Found only after the table is in place, because inserting it moves the text behind it.
    const long start = DocumentStart(work);
    if (start < 0)
        return -1;

    size_t current = 0;
    bool placed = false;
    // Number of text characters in the runs already handled, in the same unit as the span offsets.
    long t = 0;
    size_t at = static_cast<size_t>(start);
    TextRun run;
    while (current < spans.size() && NextRun(work, at, run))
    {
        const long n = static_cast<long>(run.Length);
        std::vector<std::pair<long, std::string>> inserts;
        // Text ahead of the first span is set to colour 0 explicitly, in each run until a span is
        // placed.
        if (!placed && spans.front().Start != 0)
            inserts.emplace_back(0, "\\cf0 ");
        // A span placed earlier that ended in no run is closed here.
        if (placed && spans[current].Start < t && spans[current].End < t)
        {
            inserts.emplace_back(0, "\\cf0 ");
            ++current;
        }
        // The span began in an earlier run and ends in this one. With t = 10, n = 8 and a span
        // 6-12, "\cf0 " goes in at 12 - 10 + 1 = 3, behind the run's third character.
        if (current < spans.size() && spans[current].Start < t && spans[current].End >= t &&
            spans[current].End < t + n)
        {
            inserts.emplace_back(spans[current].End - t + 1, "\\cf0 ");
            ++current;
        }
        while (current < spans.size() && spans[current].Start >= t && spans[current].Start < t + n)
        {
            const ColourSpan& span = spans[current];
            inserts.emplace_back(span.Start - t, "\\cf" + std::to_string(span.Colour) + " ");
            placed = true;
            // The span goes on past this run: current stays on it, so that a later run closes it.
            if (span.End >= t + n)
                break;
            inserts.emplace_back(span.End - t + 1, "\\cf0 ");
            ++current;
        }
        std::string replacement = work.substr(run.Begin, run.Length);
        // The positions refer to the run before any insertion and come in ascending order. With
        // "\cf1 " at 2 and "\cf0 " at 5, the second is placed at 5 + 5 = 10.
        long shift = 0;
        for (const auto& insert : inserts)
        {
            replacement.insert(static_cast<size_t>(insert.first + shift), insert.second);
            shift += static_cast<long>(insert.second.size());
        }
        size_t begin = run.Begin;
        // A replacement that starts with a backslash ends the previous word by itself, so the
        // blank is dropped: "\fs20 SELECT" becomes "\fs20\cf2 SELECT".
        if (begin > 0 && std::isspace(static_cast<unsigned char>(work[begin - 1])) && !replacement.empty() &&
            replacement[0] == '\\')
            --begin;
        work.replace(begin, run.Begin + run.Length - begin, replacement);
        // Continuing behind the replacement keeps NextRun from finding the new "\cf" words and
        // counting their text again. For the same reason t grows by the original length n.
        at = begin + replacement.size();
        t += n;
    }
    out = work;
    return 0;
}
