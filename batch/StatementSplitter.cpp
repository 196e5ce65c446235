// The statement splitter: one pass over the script with the quoting rules of its dialect. An
// unclosed quote or comment runs to the end of the text, so the rest is one statement.
#include "StatementSplitter.h"

#include <string.h>

#include <utility>

namespace
{

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A byte that continues a name (PostgreSQL and MySQL allow "$" after the first character).
bool IsNameByte(char c)
{
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// A byte that may start a dollar-quote tag.
bool IsTagStart(char c)
{
    return IsLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsLineBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

bool IsSqlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

CStatementSplitter::CStatementSplitter(const char* text, size_t length, std::string delimiter,
                                       SqlDialect dialect)
    : m_text(text), m_length(length), m_delimiter(std::move(delimiter)), m_dialect(dialect),
      m_delimiterIsWord(!m_delimiter.empty() && IsLetter(m_delimiter[0])),
      m_dollarQuotes(dialect == SqlDialect::PostgreSQL && (m_delimiter.empty() || m_delimiter[0] != '$'))
{
}

bool CStatementSplitter::Next(SqlStatementPiece* piece)
{
    if (m_position >= m_length)
        return false;
    SqlStatementPiece found;
    found.begin = m_position;
    size_t at = m_position;
    while (at < m_length && DelimiterAt(at, found.begin) == 0)
    {
        const size_t skipped = SkipBlankOrLineComment(at);
        if (skipped == at)
            break;
        at = skipped;
    }
    found.statement = at;
    found.end = found.next = m_length;
    while (at < m_length)
    {
        const size_t delimiter = DelimiterAt(at, found.begin);
        if (delimiter != 0)
        {
            found.end = at;
            found.next = at + delimiter;
            break;
        }
        m_ranOff = false;
        const size_t skipped = SkipQuotedOrComment(at, found.begin);
        found.unclosed = m_ranOff;
        if (skipped != at)
        {
            // A quoted text is part of the statement; a comment is not.
            const char c = m_text[at];
            if (c == '\'' || c == '"' || c == '`' || c == '$' || c == 'E' || c == 'e')
                found.empty = false;
            at = skipped;
            continue;
        }
        if (!IsSqlBlank(m_text[at]))
            found.empty = false;
        ++at;
    }
    m_position = found.next;
    *piece = found;
    return true;
}

size_t CStatementSplitter::DelimiterAt(size_t at, size_t pieceBegin) const
{
    const size_t size = m_delimiter.size();
    if (size == 0 || size > m_length - at || Lower(m_text[at]) != Lower(m_delimiter[0]))
        return 0;
    for (size_t i = 1; i < size; ++i)
    {
        if (Lower(m_text[at + i]) != Lower(m_delimiter[i]))
            return 0;
    }
    if (!m_delimiterIsWord)
        return size;
    // A word delimiter stands alone on its line: only blanks before it on the line (the piece's
    // start counts as a line start) and after it up to the line end.
    for (size_t before = at; before > pieceBegin; --before)
    {
        const char c = m_text[before - 1];
        if (c == '\n')
            break;
        if (!IsLineBlank(c))
            return 0;
    }
    size_t after = at + size;
    while (after < m_length && IsLineBlank(m_text[after]))
        ++after;
    if (after < m_length && m_text[after] != '\n')
        return 0;
    return after - at;
}

size_t CStatementSplitter::LineEnd(size_t at) const
{
    const void* lineEnd = memchr(m_text + at, '\n', m_length - at);
    return lineEnd != nullptr ? static_cast<size_t>(static_cast<const char*>(lineEnd) - m_text) : m_length;
}

size_t CStatementSplitter::SkipBlankOrLineComment(size_t at) const
{
    if (IsSqlBlank(m_text[at]))
        return at + 1;
    if (!IsLineCommentAt(at))
        return at;
    return LineEnd(at);
}

bool CStatementSplitter::IsLineCommentAt(size_t at) const
{
    const char c = m_text[at];
    if (c == '#')
        return m_dialect == SqlDialect::MySQL;
    if (c != '-' || at + 1 >= m_length || m_text[at + 1] != '-')
        return false;
    if (m_dialect != SqlDialect::MySQL)
        return true;
    // MySQL reads "--" as a comment only before a blank or at the end.
    return at + 2 >= m_length || IsSqlBlank(m_text[at + 2]);
}

size_t CStatementSplitter::SkipQuotedOrComment(size_t at, size_t pieceBegin) const
{
    const char c = m_text[at];
    const bool mysql = m_dialect == SqlDialect::MySQL;
    switch (c)
    {
    case '\'':
        return SkipQuoted(at, '\'', mysql);
    case '"':
        return SkipQuoted(at, '"', mysql);
    case '`':
        return SkipQuoted(at, '`', false);
    case 'E':
    case 'e':
        // PostgreSQL's escape string E'...': a backslash escapes the next byte.
        if (m_dialect == SqlDialect::PostgreSQL && at + 1 < m_length && m_text[at + 1] == '\'' &&
            (at == pieceBegin || !IsNameByte(m_text[at - 1])))
            return SkipQuoted(at + 1, '\'', true);
        return at;
    case '/':
        return at + 1 < m_length && m_text[at + 1] == '*' ? SkipBlockComment(at) : at;
    case '$':
        return m_dollarQuotes ? SkipDollarQuoted(at, pieceBegin) : at;
    default:
        break;
    }
    if (!IsLineCommentAt(at))
        return at;
    return LineEnd(at);
}

size_t CStatementSplitter::SkipQuoted(size_t at, char quote, bool backslashEscapes) const
{
    // A doubled quote closes and opens again, so it needs no rule of its own.
    for (size_t i = at + 1; i < m_length; ++i)
    {
        if (backslashEscapes && m_text[i] == '\\')
            ++i;
        else if (m_text[i] == quote)
            return i + 1;
    }
    m_ranOff = true;
    return m_length;
}

size_t CStatementSplitter::SkipBlockComment(size_t at) const
{
    const bool nested = m_dialect == SqlDialect::PostgreSQL;
    int depth = 1;
    for (size_t i = at + 2; i + 1 < m_length; ++i)
    {
        if (m_text[i] == '*' && m_text[i + 1] == '/')
        {
            ++i;
            if (--depth == 0)
                return i + 1;
        }
        else if (nested && m_text[i] == '/' && m_text[i + 1] == '*')
        {
            ++depth;
            ++i;
        }
    }
    m_ranOff = true;
    return m_length;
}

size_t CStatementSplitter::SkipDollarQuoted(size_t at, size_t pieceBegin) const
{
    // $1 is a parameter and a$b$ a name: a tag is empty or a name, and follows no name byte.
    if (at > pieceBegin && IsNameByte(m_text[at - 1]))
        return at;
    size_t tagEnd = at + 1;
    if (tagEnd < m_length && IsTagStart(m_text[tagEnd]))
    {
        while (tagEnd < m_length && IsNameByte(m_text[tagEnd]) && m_text[tagEnd] != '$')
            ++tagEnd;
    }
    if (tagEnd >= m_length || m_text[tagEnd] != '$')
        return at;
    const size_t tagLength = tagEnd + 1 - at;
    for (size_t i = tagEnd + 1; i + tagLength <= m_length; ++i)
    {
        if (m_text[i] == '$' && memcmp(m_text + i, m_text + at, tagLength) == 0)
            return i + tagLength;
    }
    m_ranOff = true;
    return m_length;
}
