// Comment transforms and the literal-chain layout of the rule functions. All work on bytes of
// UTF-8 text; markers are ASCII, so multi-byte characters pass through untouched.
#include "RuleCommentText.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <vector>

namespace
{

// compare stops at the end of the text, so a marker cut off there does not match. An i beyond
// text.size() would throw.
bool At(const std::string& text, size_t i, const char* marker)
{
    return text.compare(i, std::char_traits<char>::length(marker), marker) == 0;
}

bool Begins(const std::string& text, const char* prefix)
{
    return At(text, 0, prefix);
}

bool Ends(const std::string& text, const char* suffix)
{
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool Contains(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

// "//" found, but not at the start.
bool HasInnerLineComment(const std::string& text)
{
    const size_t at = text.find("//");
    return at != std::string::npos && at != 0;
}

// The search resumes behind the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos)
    {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::string TrimChar(std::string text, char c)
{
    const size_t first = text.find_first_not_of(c);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(c);
    return text.substr(first, last - first + 1);
}

std::string TrimRightChar(std::string text, char c)
{
    const size_t last = text.find_last_not_of(c);
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

// Blanks, then tabs, then blanks from both ends.
std::string TrimBlanksTabs(const std::string& text)
{
    // The order matters, as this is not a trim of any mix: "\t \tx" loses its first tab, then the
    // blank, and keeps the second tab.
    return TrimChar(TrimChar(TrimChar(text, ' '), '\t'), ' ');
}

std::string RemoveBlanks(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

bool IsSpaceByte(char c)
{
    // The cast is needed because isspace is undefined for negative values, which UTF-8 bytes give
    // where char is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The first marker at or after from that is outside string literals.
size_t FindOutsideLiterals(const std::string& text, const std::string& marker, size_t from)
{
    for (size_t i = from; i < text.size(); ++i)
    {
        // A literal is jumped over whole; a quote without a partner makes the rest a literal, so
        // nothing more is found.
        if (text[i] == '\'')
        {
            const size_t close = text.find('\'', i + 1);
            if (close == std::string::npos)
                return std::string::npos;
            i = close;
            continue;
        }
        if (At(text, i, marker.c_str()))
            return i;
    }
    return std::string::npos;
}

} // namespace

std::string ConvertCommentText(const std::string& text, const std::string& dbmsName)
{
    const bool nested = dbmsName == "SYBASE_ASA" || dbmsName == "SYBASE_ASE";
    const size_t n = text.size();
    std::string out;
    int depth = 0;
    size_t i = 0;
    while (i < n)
    {
        const char c = text[i];
        if (depth == 0 && c == '\'')
        {
            // A string literal is copied whole ('' inside it closes and reopens).
            const size_t close = text.find('\'', i + 1);
            const size_t end = close == std::string::npos ? n : close + 1;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (depth == 0 && (At(text, i, "--") || At(text, i, "//")))
        {
            const size_t lineEnd = std::min(text.find('\n', i), n);
            out += ReplaceAll(text.substr(i, lineEnd - i), "//", "--");
            i = lineEnd;
            continue;
        }
        if (At(text, i, "/*"))
        {
            if (depth == 0)
            {
                out += "--";
                depth = 1;
                i += 2;
                continue;
            }
            if (nested)
                out += '/';
            ++depth;
            ++i;
            continue;
        }
        if (depth > 0 && At(text, i, "*/"))
        {
            --depth;
            // An inner closer stays as text: the star is written here and the slash on the next
            // round. Only the closer that brings depth to 0 is dropped.
            if (depth > 0)
            {
                out += '*';
                ++i;
                continue;
            }
            i += 2;
            // Code after the comment on its line must not become part of the line comment.
            const size_t lineEnd = std::min(text.find('\n', i), n);
            const size_t code = text.find_first_not_of(" \t\r", i);
            if (code != std::string::npos && code < lineEnd)
                out += '\n';
            continue;
        }
        if (depth > 0 && At(text, i, "//"))
        {
            out += "--";
            i += 2;
            continue;
        }
        if (depth > 0 && c == '\n')
            out += "\n--";
        else
            out += c;
        ++i;
    }
    // Done last and over the whole output, literals included.
    out = ReplaceAll(out, "&gt;", ">");
    return ReplaceAll(out, "&lt;", "<");
}

// Turns line comments that start with marker into block comments, or deletes them when remove is
// set. The byte scanner walks the text once and passes over literals and block comments; the other
// way searches for the marker again and again and edits a working copy. The two differ in what
// happens to the newline on removal.
std::string CommentSing2MultText(const std::string& text, const std::string& marker, bool remove,
                                 bool byteScanner)
{
    // An empty marker would match at every position.
    if (marker.empty())
        return text;
    const size_t n = text.size();
    const size_t markerLength = marker.size();
    std::string out;
    if (byteScanner)
    {
        size_t i = 0;
        while (i < n)
        {
            // The last byte is copied unexamined: no two-byte marker fits there, and a one-byte
            // marker in that place stays as it is.
            if (i == n - 1)
            {
                out += text[i];
                break;
            }
            if (text[i] == '\'')
            {
                // A string literal is copied whole.
                const size_t close = text.find('\'', i + 1);
                const size_t end = close == std::string::npos ? n : close + 1;
                out.append(text, i, end - i);
                i = end;
                continue;
            }
            if (At(text, i, "/*"))
            {
                if (remove)
                {
                    const size_t close = text.find("*/", i);
                    if (close == std::string::npos)
                        break; // an unterminated comment runs to the end
                    i = close + 2;
                    continue;
                }
                // A block comment already there is copied as it stands, so a marker inside it is
                // not wrapped into a nested comment.
                size_t j = i;
                out += text[j++]; // '/'
                while (j < n)
                {
                    const char c = text[j++];
                    out += c;
                    if (c == '*' && j < n && text[j] == '/')
                    {
                        out += '/';
                        ++j;
                        break;
                    }
                }
                i = j;
                continue;
            }
            if (At(text, i, marker.c_str()))
            {
                const size_t lineEnd = text.find('\n', i);
                if (!remove)
                    out += "/*" +
                           text.substr(i + markerLength, lineEnd == std::string::npos
                                                             ? std::string::npos
                                                             : lineEnd - i - markerLength) +
                           "*/";
                if (lineEnd == std::string::npos)
                    break;
                // Scanning resumes on the newline itself, so it is copied in both modes.
                i = lineEnd;
                continue;
            }
            out += text[i++];
        }
        return out;
    }

    // The marker loop; the search goes on after what it wrote, so no comment is nested, and
    // skips string literals.
    std::string work = text;
    size_t from = 0;
    for (;;)
    {
        const size_t at = FindOutsideLiterals(work, marker, from);
        if (at == std::string::npos)
            break;
        const std::string rest = work.substr(at + markerLength);
        const bool block = marker == "/*";
        if (remove)
        {
            const size_t end = block ? rest.find("*/") : rest.find('\n');
            if (end == std::string::npos)
            {
                work.erase(at);
                break;
            }
            // Here the newline goes with a removed line comment: "a --b\nc" becomes "a c". A block
            // comment loses its two-byte closer instead.
            work = work.substr(0, at) + rest.substr(end + (block ? 2 : 1));
            from = at;
            continue;
        }
        // Text that is already a block comment needs no conversion, so this marker only has work
        // to do on removal.
        if (block)
            break;
        const size_t end = rest.find('\n');
        if (end == std::string::npos)
        {
            work = work.substr(0, at) + "/*" + rest + "*/";
            break;
        }
        work = work.substr(0, at) + "/*" + rest.substr(0, end) + "*/" + rest.substr(end);
        from = at + 2 + end + 2;
    }
    return work;
}

// Replaces the first marker only, wherever it stands; a missing or empty marker returns the text
// unchanged.
std::string ConvertSingleCommentText(const std::string& text, const std::string& marker,
                                     const std::string& replacement)
{
    const size_t at = marker.empty() ? std::string::npos : text.find(marker);
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + replacement + text.substr(at + marker.size());
}

std::string ConvertCommentNestedText(const std::string& text, bool ecpg)
{
    std::string out;
    int depth = 0;
    size_t i = 0;
    while (i < text.size())
    {
        if (At(text, i, "/*"))
        {
            out += '/';
            if (depth > 0 && ecpg)
                out += ' ';
            else
                ++depth;
            // Only the slash has been consumed; the star is copied by a later round.
            ++i;
            continue;
        }
        if (depth > 0 && At(text, i, "*/"))
        {
            --depth;
            if (depth > 0 && text.find("*/", i + 2) != std::string::npos)
            {
                out += "* /";
                i += 2;
                continue;
            }
            out += '*';
            ++i;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// Puts a blank after "--" where visible text follows directly: "--x" becomes "-- x". Block
// comments are copied whole, so a "--" inside them is left alone, and "#" comments pass unchanged.
std::string LineCommentsWithBlankText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size())
    {
        if (At(text, i, "/*"))
        {
            const size_t close = text.find("*/", i + 2);
            const size_t end = close == std::string::npos ? text.size() : close + 2;
            out.append(text, i, end - i);
            i = end;
        }
        else if (At(text, i, "--") || text[i] == '#')
        {
            const size_t opener = text[i] == '#' ? 1 : 2;
            out.append(text, i, opener);
            i += opener;
            // Read as unsigned so that the first byte of a multi-byte character counts as visible.
            // At the end of the text a blank stands in, and nothing is added.
            const unsigned char next = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
            if (opener == 2 && next > ' ' && next != 0x7f)
                out += ' ';
            const size_t end = text.find('\n', i);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            out.append(text, i, stop - i);
            i = stop;
        }
        else
            out += text[i++];
    }
    return out;
}

// Drops block, "--" and "#" comments, taking at each step the marker that comes first. A line
// comment takes its newline with it, so "a--b\nc" becomes "ac"; a comment without an end drops the
// rest of the text.
std::string WithoutCommentsText(const std::string& text)
{
    std::string out;
    // Where each marker next begins at or after the scan (npos: nowhere); found again once passed.
    size_t nextLine = text.find("--"), nextBlock = text.find("/*"), nextHash = text.find('#');
    size_t from = 0;
    for (;;)
    {
        const size_t n = text.size() - from;
        // Gives the marker's distance from the scan position, or n when there is none. A cached
        // hit is searched again only once the scan has passed it, which spares rescanning the rest
        // for each comment.
        auto next = [&](size_t& cached, const char* marker)
        {
            if (cached != std::string::npos && cached < from)
                cached = text.find(marker, from);
            if (cached == std::string::npos)
            {
                // The rule searched the rest with the marker behind it: "-" at its end opens "--".
                return marker[1] == marker[0] && n > 0 && text.back() == marker[0] ? n - 1 : n;
            }
            return cached - from;
        };
        const size_t line = next(nextLine, "--"), block = next(nextBlock, "/*"), hash = next(nextHash, "#");
        // No test against n is needed: being smaller than line already means that a block opener
        // was found.
        if (block < line && block <= hash)
        {
            out.append(text, from, block);
            const size_t close = text.find("*/", from + block + 2);
            if (close == std::string::npos)
                break;
            from = close + 2;
        }
        else if ((line < n && line <= hash) || hash < n)
        {
            const size_t at = line <= hash ? line : hash;
            out.append(text, from, at);
            const size_t end = text.find('\n', from + at);
            if (end == std::string::npos)
                break;
            from = end + 1;
        }
        else
        {
            out.append(text, from, n);
            break;
        }
    }
    return out;
}

// Returns 1 at the first character that is neither white space nor U+3000, and 0 when there is
// none, as for empty text. It does not look for comment markers.
int IsCommentsText(const std::string& text)
{
    // The placeholder becomes the UTF-8 form of U+3000, so it counts as blank below.
    const std::string marked = ReplaceAll(text, "??MG??", "\xE3\x80\x80");
    size_t i = 0;
    while (i < marked.size())
    {
        const unsigned char lead = static_cast<unsigned char>(marked[i]);
        char32_t cp = lead;
        size_t length = 1;
        if (lead >= 0xF0)
            length = 4, cp = lead & 0x07;
        else if (lead >= 0xE0)
            length = 3, cp = lead & 0x0F;
        else if (lead >= 0xC0)
            length = 2, cp = lead & 0x1F;
        // Each following byte adds six bits: E3 80 80 starts as 3 and ends as 0x3000. The bound on
        // i + k stops a sequence cut off by the end of the text.
        for (size_t k = 1; k < length && i + k < marked.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(marked[i + k]) & 0x3F);
        i += length;
        // Tested apart, because what iswspace accepts depends on the locale.
        if (cp == 0x3000)
            continue;
        if (!std::iswspace(static_cast<wint_t>(cp)))
            return 1;
    }
    return 0;
}

// Overlapping hits count, as the search moves on by one byte: "aa" occurs twice in "aaa".
int CntStr(const std::string& text, const std::string& what)
{
    if (what.empty())
        return 0;
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

std::string SetConcatText(const std::string& text, const std::string& language)
{
    enum class Layout
    {
        Java,
        VbNet,
        Cpp,
        Plain
    };
    const char* name = language.c_str();
    // Case is ignored, and a language not listed here gets the plain layout.
    const Layout layout = strcasecmp(name, "java") == 0 || strcasecmp(name, "jpl") == 0 ? Layout::Java
                          : strcasecmp(name, "vbnet") == 0                              ? Layout::VbNet
                          : strcasecmp(name, "cpp") == 0                                ? Layout::Cpp
                                                                                        : Layout::Plain;
    // plusClose ends the literal of the previous line and joins the next one. commentClose only
    // breaks the line, for cases such as a line ending in a comment, where a quote would land
    // inside the comment.
    const char* plusClose = " \"+\n";
    const char* commentClose = " \n";
    const char* open = "\" ";

    // White space is cut from both ends first, so blank lines around the text produce no literals
    // of their own.
    size_t first = 0;
    while (first < text.size() && IsSpaceByte(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && IsSpaceByte(text[last - 1]))
        --last;
    const std::string work = text.substr(first, last - first);

    std::vector<std::string> lines;
    size_t start = 0;
    for (;;)
    {
        const size_t lf = work.find('\n', start);
        if (lf == std::string::npos)
        {
            lines.push_back(work.substr(start));
            break;
        }
        std::string line = work.substr(start, lf - start);
        // Drops the CR of a CRLF line end, which would otherwise land inside the literal.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = lf + 1;
    }

    std::string r;
    std::string p; // the previous line as appended
    // Block comments still open when the current line starts; only the Java layout updates it.
    int depth = 0;
    for (size_t index = 0; index < lines.size(); ++index)
    {
        const bool isLast = index + 1 == lines.size();
        const std::string& line = lines[index];
        // Reached for text of a single line, which needs no quotes or joins.
        if (isLast && r.empty())
        {
            r += line;
            break;
        }
        size_t indentEnd = 0;
        while (indentEnd < line.size() && IsSpaceByte(line[indentEnd]))
            ++indentEnd;
        const std::string indent = line.substr(0, indentEnd);
        std::string l = line.substr(indentEnd);
        // Markers are tested on l2, without outer blanks, and l3, without any blanks. The output
        // comes from l, so inner spacing survives.
        const std::string l2 = TrimBlanksTabs(l);
        const std::string l3 = RemoveBlanks(l2);
        // A line comment after code closes the literal before it (the first line too).
        auto splitLineComment = [&]()
        {
            // In the line a // x the literal is closed before the comment, giving a "+ // x, and
            // the next round then adds only a line break. Inside a block comment "//" means
            // nothing, hence the depth test.
            if (depth == 0 && HasInnerLineComment(l3))
            {
                // Blanks between two slashes make "//" in L3 only: no line comment then.
                const size_t at = l2.find("//");
                if (at != std::string::npos)
                    l = l2.substr(0, at) + "\"+ " + l2.substr(at);
            }
        };
        // The first line opens no literal, since the caller's quote already stands before it.
        if (r.empty())
        {
            if (layout == Layout::Java)
                splitLineComment();
            r += l;
            p = l;
            continue;
        }
        if (layout == Layout::VbNet)
        {
            r += indent + l;
            continue;
        }
        if (layout == Layout::Cpp)
        {
            r += " \"\\\n" + indent + open + l;
            continue;
        }
        if (layout == Layout::Plain)
        {
            r += " \"\n" + indent + open + l;
            continue;
        }

        depth += CntStr(p, "/*") - CntStr(p, "*/");
        const std::string p2 = TrimBlanksTabs(p);
        const std::string p3 = RemoveBlanks(p2);
        if (isLast && Begins(l2, "/*") && Ends(l2, "*/") && l2.size() >= 4 &&
            l2.substr(2, l2.size() - 4).find("*/") == std::string::npos)
        {
            r += commentClose + indent + l;
            break;
        }
        // Close the previous line.
        if (depth == 0 && !Begins(p2, "/*") && Ends(p2, "*/") && Contains(p2, "/*"))
        {
            const size_t at = r.rfind("/*");
            const std::string a =
                TrimRightChar(TrimRightChar(TrimRightChar(r.substr(0, at), ' '), '\t'), ' ');
            const std::string b = r.substr(a.size());
            r = a + " \"+" + b + commentClose;
        }
        else if (!isLast && depth == 0 && (Begins(p3, "*///") || Begins(p3, "--*///")))
            r += commentClose;
        else if (depth == 0 && Begins(p2, "//"))
            r += commentClose;
        else if (depth != 0 || Ends(p2, "*/") || p.empty())
            r += commentClose;
        else if (depth == 0 && HasInnerLineComment(p3) && Contains(p2, "//"))
            r += commentClose;
        else
            r += plusClose;
        // The indent goes before the opening quote, so it shapes the source and stays out of the
        // string.
        r += indent;
        if (isLast)
        {
            // The last line always opens the literal the caller closes.
            r += open + l;
            break;
        }
        // No literal is opened on a line that starts inside a block comment, begins with a comment
        // or is empty.
        if (depth == 0 && !Begins(l2, "/*") && !Begins(l2, "//") && !l.empty())
            r += open;
        splitLineComment();
        r += l;
        // Kept in its split form, so the next round's tests see the line as it was written.
        p = l;
    }

    if (layout == Layout::Java)
    {
        // The trim above removed a blank at the end of the text, looking past line ends; one is
        // put back, so text appended by the caller does not run into the last word.
        const size_t end = text.find_last_not_of("\r\n");
        if (end != std::string::npos && text[end] == ' ')
            r += ' ';
    }
    return r;
}
