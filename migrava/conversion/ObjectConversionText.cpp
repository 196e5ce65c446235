// Texts of the per-object conversion that need no converter: the XML of a script text with
// marked names, the failure block, the size measure and the routine statements of a MySQL script.
#include <libxml/parser.h>

#include <cctype>
#include <string>

#include "CRowInfoT.h"
#include "ObjectConversionText.h"

namespace
{

const char kOpenMark[] = "<qualified_sql_identifier>";
const char kCloseMark[] = "</qualified_sql_identifier>";

// Whether the text is well-formed XML content (elements balanced, references defined).
bool IsWellFormedContent(const std::string& content)
{
    const std::string xml = "<x>" + content + "</x>";
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (doc == nullptr)
        return false;
    xmlFreeDoc(doc);
    return true;
}

// A marked name: kept as it stands when its content is well-formed XML (escaped text, element
// markup), otherwise its content escaped as text.
std::string EscapeMarkedName(const std::string& content)
{
    if (IsWellFormedContent(content))
        return content;
    return EscapeXmlText(content);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Takes `word` (any case) at `at`; true and `at` past it when it is there.
bool TakeWord(const std::string& text, size_t& at, const char* word)
{
    size_t i = at;
    for (const char* w = word; *w != '\0'; ++w, ++i)
    {
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != *w)
            return false;
    }
    at = i;
    return true;
}

// Takes one or more blanks.
bool TakeBlanks(const std::string& text, size_t& at)
{
    const size_t start = at;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at > start;
}

} // namespace

std::string BuildMarkedNamesXml(const std::string& text)
{
    std::string xml = "<SQL>";
    size_t at = 0;
    while (true)
    {
        const size_t open = text.find(kOpenMark, at);
        if (open == std::string::npos)
            break;
        const size_t close = text.find(kCloseMark, open + sizeof kOpenMark - 1);
        if (close == std::string::npos)
            break; // an unclosed mark is plain text
        xml += EscapeXmlText(text.substr(at, open - at));
        const size_t inner = open + sizeof kOpenMark - 1;
        xml += kOpenMark + EscapeMarkedName(text.substr(inner, close - inner)) + kCloseMark;
        at = close + sizeof kCloseMark - 1;
    }
    xml += EscapeXmlText(text.substr(at));
    xml += "</SQL>";
    return xml;
}

std::string MakeConversionFailureBlock(const std::string& errorText)
{
    std::string block = "\nError - can't convert the following object\n" + errorText + "\n" + "\n\n";
    while (!block.empty() && std::isspace(static_cast<unsigned char>(block.back())))
        block.pop_back();
    std::string out;
    for (const char c : block)
    {
        out += c;
        if (c == '\n')
            out += "----";
    }
    return out;
}

int LogicalLinesOf(const std::string& text)
{
    const size_t n = text.size();
    return static_cast<int>(n / 33 + (n > 0 ? 1 : 0));
}

// Whether a statement, after blanks and comments ("--" and "#" lines, "/* */" blocks), creates a
// routine, trigger or event: CREATE [OR REPLACE] [DEFINER = who] [AGGREGATE] PROCEDURE|FUNCTION|
// TRIGGER|EVENT. One pass over the text.
bool CreatesRoutine(const std::string& text)
{
    size_t at = 0;
    while (at < text.size())
    {
        if (IsBlank(text[at]))
            ++at;
        else if (text.compare(at, 2, "--") == 0 || text[at] == '#')
        {
            const size_t end = text.find('\n', at);
            if (end == std::string::npos)
                return false;
            at = end + 1;
        }
        else if (text.compare(at, 2, "/*") == 0)
        {
            const size_t end = text.find("*/", at + 2);
            if (end == std::string::npos)
                return false;
            at = end + 2;
        }
        else
            break;
    }
    if (!TakeWord(text, at, "CREATE") || !TakeBlanks(text, at))
        return false;
    size_t next = at;
    if (TakeWord(text, next, "OR") && TakeBlanks(text, next) && TakeWord(text, next, "REPLACE") &&
        TakeBlanks(text, next))
        at = next;
    next = at;
    if (TakeWord(text, next, "DEFINER"))
    {
        while (next < text.size() && IsBlank(text[next]))
            ++next;
        if (next < text.size() && text[next] == '=')
        {
            ++next;
            while (next < text.size() && IsBlank(text[next]))
                ++next;
            const size_t who = next;
            while (next < text.size() && !IsBlank(text[next]))
                ++next;
            if (next > who && TakeBlanks(text, next))
                at = next;
        }
    }
    next = at;
    if (TakeWord(text, next, "AGGREGATE") && TakeBlanks(text, next))
        at = next;
    for (const char* kind : {"PROCEDURE", "FUNCTION", "TRIGGER", "EVENT"})
    {
        next = at;
        if (TakeWord(text, next, kind))
            return next == text.size() || !IsWordChar(text[next]);
    }
    return false;
}

// A MySQL script's routines, triggers and events with "DELIMITER //" lines around them, so that
// the client keeps their inner semicolons; the other statements keep their marks.
std::string WithMySqlDelimiters(const std::string& text)
{
    static const std::string mark = "--MigravaSD";
    std::string out;
    size_t from = 0;
    while (from < text.size())
    {
        const size_t at = text.find(mark, from);
        const size_t end = at == std::string::npos ? text.size() : at;
        std::string statement = text.substr(from, end - from);
        const size_t body = statement.find_first_not_of(" \t\r\n");
        const size_t last = statement.find_last_not_of(" \t\r\n;");
        if (at != std::string::npos && body != std::string::npos && last != std::string::npos &&
            statement.find(';', body) < last && CreatesRoutine(statement))
            out += statement.substr(0, body) + "DELIMITER //\n" + statement.substr(body, last + 1 - body) +
                   "\n//\nDELIMITER ;\n";
        else
            out += statement + (at != std::string::npos ? mark : std::string());
        from = at == std::string::npos ? text.size() : at + mark.size();
    }
    return out;
}

std::string WithoutClientCommands(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text[start] == '\\')
            out += "-- Migrava: not converted (client command): ";
        out.append(text, start, end - start);
        start = end;
    }
    return out;
}

std::string WithVersionedCommentsOpened(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    // The end of a versioned comment that is open: its "*/" is dropped.
    bool open = false;
    while (i < n)
    {
        const char c = text[i];
        if (c == '\'' || c == '"' || c == '`')
        {
            // A quoted text up to its closing quote (a doubled or escaped one inside).
            size_t j = i + 1;
            while (j < n)
            {
                if (text[j] == '\\' && c != '`' && j + 1 < n)
                    j += 2;
                else if (text[j] == c && j + 1 < n && text[j + 1] == c)
                    j += 2;
                else if (text[j] == c)
                    break;
                else
                    ++j;
            }
            j = j < n ? j + 1 : n;
            out.append(text, i, j - i);
            i = j;
        }
        else if (c == '/' && i + 2 < n && text[i + 1] == '*' &&
                 (text[i + 2] == '!' || (text[i + 2] == 'M' && i + 3 < n && text[i + 3] == '!')))
        {
            size_t j = i + (text[i + 2] == '!' ? 3 : 4);
            while (j < n && std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            // A command of the client (MariaDB's "\\- enable the sandbox mode") stays a comment.
            if (j < n && text[j] == '\\')
            {
                const size_t end = text.find("*/", j);
                const size_t k = end == std::string::npos ? n : end + 2;
                out.append(text, i, k - i);
                i = k;
                continue;
            }
            if (open)
                out += ' ';
            open = true;
            i = j;
        }
        else if (c == '*' && open && i + 1 < n && text[i + 1] == '/')
        {
            open = false;
            i += 2;
        }
        else if (c == '/' && i + 1 < n && text[i + 1] == '*')
        {
            const size_t end = text.find("*/", i + 2);
            const size_t j = end == std::string::npos ? n : end + 2;
            out.append(text, i, j - i);
            i = j;
        }
        else if ((c == '-' && i + 2 < n && text[i + 1] == '-' &&
                  (text[i + 2] == ' ' || text[i + 2] == '\t')) ||
                 c == '#')
        {
            const size_t end = text.find('\n', i);
            const size_t j = end == std::string::npos ? n : end;
            out.append(text, i, j - i);
            i = j;
        }
        else
            out += text[i++];
    }
    return out;
}
