// Test-side check of a bcp non-XML format file (version 6.0): answers the first fault, or an empty
// text when the file is sound.
#pragma once

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bcpcheck
{

// The fields of a line: blanks separate them, a double-quoted field keeps its blanks.
inline std::vector<std::string> Fields(const std::string& line)
{
    // A quoted field keeps its quotes in the result, which QuotedEscaped relies on. An unclosed
    // quote runs to the end of the line, and substr clips the length.
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        size_t start = i;
        if (line[i] == '"')
        {
            ++i;
            // A backslash takes the next character with it, so the quote in \" does not end the
            // field.
            while (i < line.size() && line[i] != '"')
                i += line[i] == '\\' ? 2 : 1;
            ++i;
        }
        else
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
        fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Digits only, at least one: "12" passes, while "", "-1" and "1 " fail.
inline bool Number(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A terminator in double quotes whose backslashes start known C escapes.
inline bool QuotedEscaped(const std::string& text)
{
    // The size test rejects a lone quote, which would count as both front and back.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    for (size_t i = 1; i + 1 < text.size(); ++i)
    {
        if (text[i] == '"')
            return false;
        if (text[i] == '\\')
        {
            // The escaped character has to lie before the closing quote: in the three characters
            // "\" the backslash would otherwise escape the closing quote itself.
            if (i + 2 >= text.size() || std::string("tnr0\\\"").find(text[i + 1]) == std::string::npos)
                return false;
            ++i;
        }
    }
    return true;
}

// rowTerminator: the last line's terminator as written ("\"\\r\\n\""); empty: not compared.
inline std::string Check(const std::string& text, const std::string& rowTerminator = std::string())
{
    std::string body = text;
    // Only the CR is erased, so line ends are compared as LF from here on and the version line is
    // plain "6.0".
    for (size_t at = body.find("\r\n"); at != std::string::npos; at = body.find("\r\n", at))
        body.erase(at, 1);
    if (body.empty() || body.back() != '\n')
        return "the file does not end with a line end";
    std::vector<std::string> lines;
    std::istringstream in(body);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.size() < 2 || lines[0] != "6.0")
        return "no version line 6.0";
    if (!Number(lines[1]))
        return "no column count";
    const size_t count = std::strtoul(lines[1].c_str(), nullptr, 10);
    // Two lines precede the columns, so a count of 3 needs 5 lines in all.
    if (lines.size() - 2 != count)
        return "column count " + lines[1] + " but " + std::to_string(lines.size() - 2) + " lines";
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& line = lines[i + 2];
        const std::string where = "line " + std::to_string(i + 3) + ": ";
        const std::vector<std::string> f = Fields(line);
        // Checked first because the tests below index up to f[5].
        if (f.size() != 7)
            return where + std::to_string(f.size()) + " fields";
        if (f[0] != std::to_string(i + 1))
            return where + "host order " + f[0];
        if (f[1] != "SQLCHAR")
            return where + "type " + f[1];
        if (f[2] != "0")
            return where + "prefix " + f[2];
        // Number runs first, so strtol sees digits only; a value too big for long is clamped to
        // its maximum and still fails the limit.
        if (!Number(f[3]) || std::strtol(f[3].c_str(), nullptr, 10) > 8000)
            return where + "length " + f[3];
        if (!QuotedEscaped(f[4]))
            return where + "terminator " + f[4];
        // Only the last column carries the row terminator; those before it just need to be well
        // formed.
        if (i + 1 == count && !rowTerminator.empty() && f[4] != rowTerminator)
            return where + "row terminator " + f[4];
        // Host and server order both have to equal the line's position, so columns may be neither
        // skipped nor reordered.
        if (f[5] != std::to_string(i + 1))
            return where + "server order " + f[5];
    }
    return std::string();
}

} // namespace bcpcheck
