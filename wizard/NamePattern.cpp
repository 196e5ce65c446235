// Filter patterns as regular expressions.
#include "NamePattern.h"

#include <QString>

#include "CRegex.h"

// "EMP*_?" becomes "(?i)^EMP.*_.$".
std::string NamePatternRegex(const std::string& pattern)
{
    std::string regex = "(?i)^";
    for (const char c : pattern)
    {
        switch (c)
        {
        case '*':
            regex += ".*";
            break;
        case '?':
            regex += '.';
            break;
        // Left unescaped, as is the closing bracket, so a set such as [A-C] keeps its regular
        // expression meaning.
        case '[':
            regex += '[';
            break;
        case '\\':
        case '^':
        case '$':
        case '.':
        case '|':
        case '+':
        case '(':
        case ')':
        case '{':
        case '}':
            regex += '\\';
            regex += c;
            break;
        default:
            regex += c;
        }
    }
    return regex + "$";
}

bool MatchNamePattern(const std::string& pattern, const std::string& text)
{
    // Without wildcards it is a caseless substring test: "emp" matches "NEW_EMPLOYEES", and an
    // empty pattern matches every text.
    if (pattern.find_first_of("*[?") == std::string::npos)
        return QString::fromStdString(text).toUpper().contains(QString::fromStdString(pattern).toUpper());
    CRegex regex(NamePatternRegex(pattern));
    if (!regex.IsCompiled())
        return true;
    return regex.Match(text);
}
