// Rewrites of the query before parsing: code-page repair and ideographic spaces, the options
// that switch C directives, and the per-language rewrites of ASP pages, fixed-format COBOL and JCL.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "CMVDBSQLParser.h"
#include "MVDBOptionAccess.h"
#include "MVECodePage.h"
#include "MVXsltResources.h"

namespace
{

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  // The casts are needed because tolower is undefined
                                                  // for negative char values, which bytes above 127
                                                  // can be.
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// The lines between line feeds, empty ones skipped, and the number of line feeds at the end.
std::vector<std::string> NonEmptyLines(const std::string& text, size_t& trailing)
{
    // "A\n\nB\n\n" gives the lines A and B and trailing = 2. Callers join the lines with single
    // line feeds and then add the trailing ones back, so blank lines inside the text disappear
    // while those at its end survive.
    trailing = 0;
    while (trailing < text.size() && text[text.size() - 1 - trailing] == '\n')
        ++trailing;
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= text.size())
    {
        size_t at = text.find('\n', from);
        if (at == std::string::npos)
            at = text.size();
        if (at > from)
            lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return lines;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

namespace MVSourcePreparation
{

std::string MarkIdeographicSpaces(const std::string& text, bool enabled)
{
    if (!enabled)
        return text;
    // The UTF-8 bytes of U+3000. In valid UTF-8 this sequence cannot begin inside another
    // character, so a plain byte search finds whole characters only.
    static const std::string space = "\xE3\x80\x80";
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (;;)
    {
        const size_t at = text.find(space, from);
        if (at == std::string::npos)
            break;
        out.append(text, from, at - from);
        out += "??MG??";
        from = at + space.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

// Puts each code block between two equal marker lines and collects the same marked code in
// blocks.vbText. For example "<%x=1%>" becomes
// "<%\n'MIGRAVA_VB_CODEBLOCK_0\nx=1'MIGRAVA_VB_CODEBLOCK_0\n%>". The markers start with an
// apostrophe, so Visual Basic reads them as comments. Throughout, copied is the end of what has
// already gone to out, and search is where the next "<%" is looked for.
std::string WrapVbCodeBlocks(const std::string& page, VbBlocks& blocks)
{
    std::string out;
    size_t copied = 0;
    size_t search = 0;
    int number = 0;
    for (;;)
    {
        const size_t open = page.find("<%", search);
        if (open == std::string::npos || open + 2 >= page.size())
            break;
        const size_t s = open + 2;
        // Directives, output expressions and a block opening directly with "Option Explicit" get
        // no marker and no number. They are copied through the character after "<%", and the
        // search resumes behind it.
        if (page[s] == '@' || page[s] == '=' || page.compare(s, 15, "Option Explicit") == 0)
        {
            out.append(page, copied, s + 1 - copied);
            search = copied = s + 1;
            continue;
        }
        // The block ends at "%>"; a Visual Basic comment runs to its line's end.
        size_t e = s;
        bool closed = false;
        while (e < page.size())
        {
            if (page[e] == '%' && e + 1 < page.size() && page[e + 1] == '>')
            {
                closed = true;
                break;
            }
            // A "%>" inside a comment does not end the block, so the scan jumps past the line
            // feed. A comment on the page's last line takes the scan to the end and leaves the
            // block unclosed.
            if (page[e] == '\'')
            {
                const size_t nl = page.find('\n', e);
                e = nl == std::string::npos ? page.size() : nl + 1;
            }
            else
                ++e;
        }
        if (!closed)
            break; // an unterminated block stays as it is
        const std::string marker = "'MIGRAVA_VB_CODEBLOCK_" + std::to_string(number++) + "\n";
        const std::string code = page.substr(s, e - s);
        out.append(page, copied, s - copied);
        out += "\n" + marker + code + marker + "%>";
        blocks.vbText += marker + code + marker;
        blocks.codes.push_back(code);
        search = copied = e + 2;
    }
    // Adds what follows the last handled block, including an unterminated one, since copied then
    // still stands before it.
    if (copied < page.size())
        out.append(page, copied, std::string::npos);
    return out;
}

// Fixed-format lines carry a sequence area in columns 1 to 6, an indicator in column 7 and code up
// to column 72. The sequence area is replaced by six blanks, and whatever lies beyond column 72 is
// cut off.
std::string ConvertCobolFixedFormat(const std::string& text)
{
    size_t trailing = 0;
    const std::vector<std::string> lines = NonEmptyLines(text, trailing);
    std::string out;
    bool first = true;
    // The line feed is written before a line, not after it, so that a continuation can be appended
    // straight to the line before.
    auto write = [&](const std::string& line, bool indent)
    {
        if (!first)
            out += '\n';
        first = false;
        if (indent)
            out += "      ";
        out += line;
    };
    for (std::string line : lines)
    {
        // Such a line has no column 7 and leaves only six blanks. The check also guarantees that
        // line[6] exists further down.
        if (line.size() < 7)
        {
            write(std::string(), true);
            continue;
        }
        if (line.size() > 72)
            line.resize(72);
        // These lines are not laid out in COBOL columns, so they keep their text from column 1 on.
        if (StartsWith(line, "-INC") || StartsWith(line, "ZMEMBER"))
        {
            write(line, false);
            continue;
        }
        const unsigned char indicator = static_cast<unsigned char>(line[6]);
        // A continuation joins the previous line without its leading blanks and its reopening
        // quote: after MOVE "ABC a continuation holding "DEF" gives MOVE "ABCDEF". For other
        // lines, a letter in column 7 is dropped and the text after it kept as code, while an
        // indicator such as '*' lands in column 7 again.
        if (indicator == '-')
        {
            std::string rest = line.substr(7);
            rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size()
                                                                           : rest.find_first_not_of(' '));
            if (!rest.empty() && (rest[0] == '\'' || rest[0] == '"'))
                rest.erase(0, 1);
            out += rest;
        }
        else if (std::isalpha(indicator))
            write(line.substr(7), true);
        else
            write(line.substr(6), true);
    }
    out.append(trailing, '\n');
    return out;
}

std::string TrimJclColumns(const std::string& text)
{
    size_t trailing = 0;
    const std::vector<std::string> lines = NonEmptyLines(text, trailing);
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            out += '\n';
        // Columns after 72 are not part of a JCL statement; an 80-column line loses its last eight
        // characters.
        out += lines[i].size() > 72 ? lines[i].substr(0, 72) : lines[i];
    }
    out.append(trailing, '\n');
    return out;
}

} // namespace MVSourcePreparation

// The order matters: the code page is dealt with first, because the ideographic space is searched
// for as UTF-8 bytes, and the language rewrites then work on the result. In pattern-tool mode the
// text is parsed exactly as set, and the lexer's directive switch is not touched.
void CMVDBSQLParser::PrepareQuery()
{
    // The caller's text stays as set; each parse prepares a fresh copy of it.
    m_prepared = m_query;
    if (m_patternTool)
        return;
    // Text that is not UTF-8 is in the ANSI code page.
    if (DecodeAnsiText(m_prepared) || MVXslt::IsValidUtf8(m_prepared))
        m_prepared = MVSourcePreparation::MarkIdeographicSpaces(m_prepared, true);
    // Only the value 1, which is also the starting value, turns directives on; any other number
    // turns them off.
    int directives = 1;
    GetParam(m_dbInfo.Get(), "PARSE_DIRECTIVES", &directives);
    m_lexer->m_Extension.cDirectives = directives == 1;
    PrepareSourceByDbms(m_prepared);
}

void CMVDBSQLParser::PrepareSourceByDbms(std::string& text)
{
    IMVDBDatabaseInfo2* info = m_dbInfo.Get();
    switch (DbmsId())
    {
    case 52:
    {
        std::string path;
        std::string asp;
        if (m_object)
            GetParam(m_object.Get(), "FilePath", &path);
        GetParam(info, "ASP2ASPNET", &asp);
        const size_t dot = path.rfind('.');
        // A path without a dot counts as its own extension. With no object the path stays empty
        // and fails the test below, so the later SetParam calls on m_object run only when there is
        // an object.
        const std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
        if (!EqualsNoCase(extension, "asp") || !EqualsNoCase(asp, "yes"))
            return;
        MVSourcePreparation::VbBlocks blocks;
        text = MVSourcePreparation::WrapVbCodeBlocks(text, blocks);
        // WrapVbCodeBlocks numbers its markers from 0 in the order in which it stores the codes,
        // so each parameter has the same name as the marker around its block in the page.
        for (size_t i = 0; i < blocks.codes.size(); ++i)
            SetParam(m_object.Get(), "MIGRAVA_VB_CODEBLOCK_" + std::to_string(i), &blocks.codes[i]);
        std::string objectId;
        if (m_object)
            GetParam(m_object.Get(), "ObjectID", &objectId);
        // The object id in the name keeps the collected code of different pages apart in the
        // shared database info.
        SetParam(info, objectId + "VBPart", &blocks.vbText);
        return;
    }
    case 63:
    case 84:
    {
        // Only "1" switches this conversion on, whereas the JCL option below also accepts "yes" in
        // any letter case.
        std::string cobol = "FALSE";
        GetParam(info, "COBOLANSIFORMAT", &cobol);
        if (cobol == "1")
            text = MVSourcePreparation::ConvertCobolFixedFormat(text);
        return;
    }
    case 67:
    {
        std::string jcl = "FALSE";
        GetParam(info, "JCLANSIFORMAT", &jcl);
        if (jcl == "1" || EqualsNoCase(jcl, "YES"))
            text = MVSourcePreparation::TrimJclColumns(text);
        return;
    }
    default:
        return;
    }
}
