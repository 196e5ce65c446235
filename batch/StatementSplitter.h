// Cuts a SQL script into statements at a delimiter, the way the target's own client reads it:
// a delimiter inside a quoted literal or name, a comment or (on PostgreSQL) a dollar-quoted body
// does not end a statement. The splitter reads the text in place and copies nothing.
#pragma once

#include <stddef.h>

#include <string>

// The quoting and comment rules of the product the script runs on.
enum class SqlDialect
{
    Generic,    // '...' ('' doubled), "..." and `...` names, "--" and "/* */" comments
    PostgreSQL, // as Generic, plus E'...' escapes, nested "/* */" and $tag$ bodies
    MySQL // as Generic, plus backslash escapes in '...' and "...", "#" comments, "--" only before a blank
};

// One piece of the script: the text from `begin` to `next`. Pieces follow one another without
// gap or overlap and together hold every byte of the script.
struct SqlStatementPiece
{
    size_t begin = 0;      // first byte after the previous delimiter
    size_t statement = 0;  // first byte of the statement: after the blanks and line comments before it
    size_t end = 0;        // one past the statement's last byte: where its delimiter starts
    size_t next = 0;       // one past the delimiter; end when the text ended the statement
    bool empty = true;     // the statement holds only blanks and comments
    bool unclosed = false; // a quoted text, block comment or dollar body opened and the text ended in it
};

class CStatementSplitter
{
public:
    // text (of length bytes) must outlive the splitter. An empty delimiter never cuts. A delimiter
    // that begins with a letter (GO) cuts only when it stands alone on its line; any other is
    // found anywhere outside quotes and comments. Delimiters are compared without case.
    CStatementSplitter(const char* text, size_t length, std::string delimiter, SqlDialect dialect);

    // The next piece; false when the text is used up.
    bool Next(SqlStatementPiece* piece);

private:
    // The length of the delimiter found at `at` (0 when none ends the statement there).
    size_t DelimiterAt(size_t at, size_t pieceBegin) const;
    // One past a quoted text or comment that opens at `at`; `at` itself when none opens there.
    size_t SkipQuotedOrComment(size_t at, size_t pieceBegin) const;
    // One past the line comment or blanks that start at `at`; `at` when neither does.
    size_t SkipBlankOrLineComment(size_t at) const;
    bool IsLineCommentAt(size_t at) const;
    // The line feed that ends the line of `at`, or the text's length.
    size_t LineEnd(size_t at) const;
    size_t SkipQuoted(size_t at, char quote, bool backslashEscapes) const;
    size_t SkipBlockComment(size_t at) const;
    size_t SkipDollarQuoted(size_t at, size_t pieceBegin) const;

    const char* m_text;
    size_t m_length;
    std::string m_delimiter;
    SqlDialect m_dialect;
    bool m_delimiterIsWord;
    bool m_dollarQuotes;
    size_t m_position = 0;
    mutable bool m_ranOff = false; // the last skip found no closing quote, comment end or tag
};

// True for the blanks that separate statements: space, tab, line feed, vertical tab, form feed
// and carriage return.
bool IsSqlBlank(char c);
