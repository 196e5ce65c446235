/*
 * Finds out whether a check constraint touches one of a set of columns by scanning its clause from
 * left to right, without parsing the SQL. Literals are skipped; quoted and bare names are cut out,
 * upper-cased and looked up, so the set must hold upper-cased names.
 */
#include "CheckClauseNames.h"

#include <cctype>

namespace
{

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

bool CheckNamesAnyOf(const std::string& columnName, const std::string& clause,
                     const std::set<std::string>& upperNames)
{
    if (upperNames.count(Upper(columnName)) != 0)
        return true;
    const auto isNamePart = [](char c)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 on count as part of a name, which keeps a UTF-8 name in one piece.
        return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
    };
    for (size_t at = 0; at < clause.size();)
    {
        const char c = clause[at];
        std::string name;
        if (c == '\'')
        {
            // A literal: '' inside it reads as two literals, which skips the same text.
            const size_t end = clause.find('\'', at + 1);
            at = end == std::string::npos ? clause.size() : end + 1;
            continue;
        }
        if (c == '"' || c == '`' || c == '[')
        {
            const char close = c == '[' ? ']' : c;
            const size_t end = clause.find(close, at + 1);
            name = clause.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            // Without a closing quote the rest of the clause is the name and the scan ends.
            at = end == std::string::npos ? clause.size() : end + 1;
        }
        else if (isNamePart(c))
        {
            const size_t begin = at;
            while (at < clause.size() && isNamePart(clause[at]))
                ++at;
            name = clause.substr(begin, at - begin);
        }
        else
        {
            ++at;
            continue;
        }
        // Qualified names are looked up part by part: t.qty gives T, then QTY.
        if (upperNames.count(Upper(name)) != 0)
            return true;
    }
    return false;
}
