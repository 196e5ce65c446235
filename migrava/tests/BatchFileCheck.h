// Test-side check of a Windows command file: CR LF line ends only, and every "goto" has its label.
// Answers the first fault, or an empty text.
#pragma once

#include <cctype>
#include <set>
#include <sstream>
#include <string>

namespace batchcheck
{

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
inline std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

inline std::string Check(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return "a line end without CR at " + std::to_string(i);
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            return "a CR without LF at " + std::to_string(i);
    }
    // The command processor defines :eof itself, so a jump there needs no label line.
    std::set<std::string> labels{":eof"};
    std::set<std::string> targets;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        // getline removes only the LF; a CR left on would become part of a label.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        const std::string trimmed = Lower(line.substr(start));
        if (trimmed.compare(0, 3, "rem") == 0 && (trimmed.size() == 3 || trimmed[3] == ' '))
            continue;
        // The label ends at the first blank: ":Done here" is stored as ":done".
        if (trimmed[0] == ':' && trimmed.size() > 1 && trimmed[1] != ':')
        {
            labels.insert(trimmed.substr(0, trimmed.find_first_of(" \t")));
            continue;
        }
        // One line can hold several jumps, as in "if x (goto a) else goto b"; each must start a
        // word, so "mygoto a" does not count.
        for (size_t at = trimmed.find("goto "); at != std::string::npos; at = trimmed.find("goto ", at + 5))
        {
            if (at > 0 && !std::isspace(static_cast<unsigned char>(trimmed[at - 1])) &&
                trimmed[at - 1] != '(' && trimmed[at - 1] != '&')
                continue;
            size_t name = trimmed.find_first_not_of(" \t", at + 5);
            if (name == std::string::npos)
                return "a goto without a label: " + line;
            std::string label = trimmed.substr(name, trimmed.find_first_of(" \t)&", name) - name);
            // "goto :end" and "goto end" both become ":end", the form in which labels are stored.
            if (label[0] != ':')
                label = ":" + label;
            targets.insert(label);
        }
    }
    // Compared after the whole text is read, since a jump may go forward to a later label.
    for (const std::string& target : targets)
        if (labels.count(target) == 0)
            return "goto " + target.substr(1) + " has no label";
    return std::string();
}

} // namespace batchcheck
