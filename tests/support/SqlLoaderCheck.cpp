// A test-side check of SQL*Loader control files.
#include "SqlLoaderCheck.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace
{

// Changes bytes one for one, so a position found in the upper-case text also fits the original;
// the POSITION check relies on that.
std::string Upper(std::string text)
{
    // Through unsigned char, because toupper is undefined for the negative values a plain char can
    // have.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const char* head)
{
    return text.compare(0, std::string(head).size(), head) == 0;
}

// The text without comment lines and CRs.
std::string Body(const std::string& text)
{
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (StartsWith(line, "--"))
            continue;
        // Every kept line ends in "\n", the last one too, which the search for a "(" at a line
        // start builds on.
        out += line + "\n";
    }
    return out;
}

// Parts of text split at commas outside quotes and parentheses.
std::vector<std::string> SplitTop(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    char quote = 0;
    for (char c : text)
    {
        // Only the same kind of quote ends a quoted part. A doubled quote closes and reopens at
        // once, so 'it''s, ok' stays one part.
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0)
        {
            // The comma itself belongs to neither part; continue skips the append below.
            parts.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    // "a,,b" gives three parts with an empty middle one, while "a,b," gives two. Blanks after a
    // last comma still count as a part and are trimmed to an empty one.
    if (!part.empty())
        parts.push_back(part);
    for (std::string& p : parts)
    {
        const size_t first = p.find_first_not_of(" \t\n");
        const size_t last = p.find_last_not_of(" \t\n");
        p = first == std::string::npos ? std::string() : p.substr(first, last - first + 1);
    }
    return parts;
}

// The field list: from the first "(" that starts a line to the last ")".
bool FieldList(const std::string& body, std::string& list, size_t& at)
{
    // at ends up on the "(" itself: one past the line end that was found, or 0 when the body opens
    // with it.
    at = body.find("\n(");
    if (at == std::string::npos && StartsWith(body, "("))
        at = 0;
    else if (at != std::string::npos)
        ++at;
    const size_t close = body.find_last_of(')');
    if (at == std::string::npos || close == std::string::npos || close < at)
        return false;
    list = body.substr(at + 1, close - at - 1);
    return true;
}

} // namespace

// The definitions in their order, trimmed; a text without a field list gives an empty vector.
std::vector<std::string> SqlLoaderFields(const std::string& text)
{
    std::string list;
    size_t at = 0;
    if (!FieldList(Body(text), list, at))
        return {};
    return SplitTop(list);
}

// Collects problems instead of stopping at the first, so one call can report several; an empty
// result means none was found. Only a missing field list ends the check early, since the later
// steps need it.
std::vector<std::string> CheckSqlLoaderControl(const std::string& text, size_t exportedColumns)
{
    std::vector<std::string> problems;
    const std::string body = Body(text);

    // Quotes and parentheses.
    int depth = 0;
    char quote = 0;
    for (char c : body)
    {
        // Parentheses inside quotes are not counted, and a quote that runs over a line end is
        // reported once for each line end it crosses.
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            else if (c == '\n')
                problems.push_back("a quote is open at a line end");
        }
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
        {
            problems.push_back("a parenthesis closes that was not opened");
            // Back to 0, so one stray ")" is not reported again as an imbalance: "())" goes 1, 0,
            // -1, is reported, and ends at 0.
            depth = 0;
        }
    }
    if (quote != 0)
        problems.push_back("a quote is not closed");
    if (depth != 0)
        problems.push_back("parentheses are not balanced");

    std::string list;
    size_t listAt = 0;
    if (!FieldList(body, list, listAt))
    {
        problems.push_back("no field list");
        return problems;
    }

    // Clauses before the field list, each in its place.
    static const char* const clauses[] = {
        "OPTIONS(", "UNRECOVERABLE", "LOAD DATA", "CHARACTERSET ", "LENGTH SEMANTICS ",
        "INFILE ",  "INTO TABLE ",   "",          "FIELDS "};
    // These share place 7, the empty entry of clauses. That entry is skipped in the prefix search,
    // as an empty head would match every line.
    static const char* const methods[] = {"APPEND", "REPLACE", "TRUNCATE", "INSERT"};
    std::istringstream in(body.substr(0, listAt));
    std::string line;
    int last = -1;
    bool loadData = false, infile = false, into = false, fields = false;
    while (std::getline(in, line))
    {
        if (line.empty())
            continue;
        const std::string upper = Upper(line);
        int index = -1;
        for (int i = 0; i < 9; ++i)
            if (*clauses[i] != '\0' && StartsWith(upper, clauses[i]))
                index = i;
        for (const char* method : methods)
            if (upper == method)
                index = 7;
        if (index < 0)
        {
            problems.push_back("unknown clause: " + line);
            continue;
        }
        // "<=" also reports a clause given twice. After INTO TABLE (6), an INFILE (5) is out of
        // order; last then becomes 5, so a following FIELDS (8) is accepted.
        if (index <= last)
            problems.push_back("clause out of order: " + line);
        last = index;
        loadData = loadData || index == 2;
        infile = infile || index == 5;
        into = into || index == 6;
        if (index == 8)
        {
            fields = true;
            // 17 is the length of "TRAILING NULLCOLS": the words must be the last thing on the
            // line.
            const size_t trailing = upper.find("TRAILING NULLCOLS");
            if (trailing != std::string::npos && trailing + 17 != upper.size())
                problems.push_back("TRAILING NULLCOLS does not end the FIELDS line");
            if (upper.find("TERMINATED BY X'") != std::string::npos)
            {
                // The digits start two characters on, after X and its quote. X'0D0A' passes with
                // four digits; X'9' is reported, as a byte takes two.
                const size_t from = upper.find("X'") + 2;
                const size_t to = upper.find('\'', from);
                const std::string hex = upper.substr(from, to - from);
                if (hex.empty() || hex.size() % 2 != 0 ||
                    hex.find_first_not_of("0123456789ABCDEF") != std::string::npos)
                    problems.push_back("bad hexadecimal terminator: " + line);
            }
        }
    }
    if (!loadData || !infile || !into || !fields)
        problems.push_back("LOAD DATA, INFILE, INTO TABLE or FIELDS is missing");

    // Field definitions.
    const std::vector<std::string> definitions = SplitTop(list);
    size_t columns = 0;
    // The end of the last accepted POSITION; a bad or overlapping one leaves it as it was.
    long lastEnd = 0;
    for (const std::string& definition : definitions)
    {
        if (definition.empty())
        {
            problems.push_back("an empty field definition");
            continue;
        }
        const std::string upper = Upper(definition);
        // Without a blank the find gives npos, and substr then takes the whole definition as the
        // name.
        const size_t blank = definition.find_first_of(" \t\n");
        const std::string name = definition.substr(0, blank);
        if (upper.find(" FILLER") != std::string::npos)
        {
            if (name.size() > 30)
                problems.push_back("FILLER name longer than 30 characters: " + name);
        }
        else
            ++columns;
        // 11 is the length of " POSITION (", so the scan starts at the first number. After (1:10),
        // the range (11:20) passes and (10:20) is reported, because both ends belong to the field.
        // FILLER fields take part too, as they occupy space in the record.
        const size_t position = upper.find(" POSITION (");
        if (position != std::string::npos)
        {
            long from = 0, to = 0;
            if (std::sscanf(definition.c_str() + position + 11, "%ld:%ld", &from, &to) != 2 || from < 1 ||
                to < from)
                problems.push_back("bad POSITION: " + definition);
            else if (from <= lastEnd)
                problems.push_back("POSITION overlaps or goes back: " + definition);
            else
                lastEnd = to;
        }
    }
    // FILLER fields are left out of this count, because they load no column.
    if (columns != exportedColumns)
        problems.push_back("field definitions: " + std::to_string(columns) +
                           ", exported columns: " + std::to_string(exportedColumns));
    return problems;
}
