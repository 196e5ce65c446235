// Name templates of the source structure read: table-list files, and the text of script and
// table-list files.
#include "SourceStructure.h"

#include <fstream>
#include <sstream>

#include "CRegex.h"
#include "MVECodePage.h"

namespace
{

// Reads source text files into memory and flattens a table list into one line of names joined by a
// separator. ReadSourceFile picks the decoding from the file's first bytes and reports whether a
// Unicode mark was honoured. TableListTemplate takes text as it is given, drops a generated
// header, turns line feeds into separators and tidies doubled and trailing ones. The two share no
// state.
std::string Trim(const std::string& text, const char* blanks = " \t\r\n")
{
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

// The separator must not be empty: an empty one matches at each position without moving on, so the
// loop that merges doubles would not end.
std::string TableListTemplate(const std::string& text, const std::string& separator)
{
    std::string body = text;
    CRegex header(";List of tables[^\\n]*\\n;Generated[^\\n]*\\n;Timestamp[^\\n]*\\n");
    const size_t listAt = body.find(";List of tables");
    if (listAt != std::string::npos && header.Match(body.substr(listAt)))
    {
        const std::string matched = header.GetGroup(0);
        const size_t at = body.find(matched);
        // The header and the line after it (the writer leaves that line empty).
        size_t rest = at + matched.size();
        const size_t lineEnd = body.find('\n', rest);
        rest = lineEnd == std::string::npos ? body.size() : lineEnd + 1;
        body = body.substr(rest);
    }
    body = Trim(body, " ");
    std::string joined;
    for (const char c : body)
    {
        if (c == '\r')
            continue;
        if (c == '\n')
            joined += separator;
        else
            joined += c;
    }
    // Doubled separators become one, in one pass.
    std::string single;
    single.reserve(joined.size());
    for (size_t at = 0; at < joined.size();)
    {
        // With the separator "| ", the lines a, an empty one and b arrive as "a| | b| ", leave
        // this loop as "a| b| " and end as "a| b" once trailing separator characters are popped.
        if (joined.compare(at, separator.size(), separator) == 0)
        {
            single += separator;
            at += separator.size();
            while (joined.compare(at, separator.size(), separator) == 0)
                at += separator.size();
        }
        else
            single += joined[at++];
    }
    joined.swap(single);
    while (!joined.empty() && separator.find(joined.back()) != std::string::npos)
        joined.pop_back();
    return joined;
}

bool ReadSourceFile(const std::string& path, std::string& text, bool* isUtf8)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    std::string bytes = content.str();
    bool utf8 = false;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
        utf8 = true;
        bytes.erase(0, 3);
    }
    else if (bytes.size() >= 2 &&
             (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0))
    {
        const char* from = bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
        std::string converted;
        // If the conversion fails, the bytes stay as read, mark included, and the UTF-8 flag stays
        // false.
        if (ConvertCodePage(bytes.substr(2), from, "UTF-8", converted, true))
        {
            bytes.swap(converted);
            utf8 = true;
        }
    }
    else
        DecodeAnsiText(bytes); // a file without a mark that is not UTF-8 is in the ANSI code page
    text.swap(bytes);
    if (isUtf8 != nullptr)
        *isUtf8 = utf8;
    return true;
}
