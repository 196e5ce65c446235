// A small scanner of SQLite's CREATE TABLE texts: tokens with their places, the column list split
// into definitions, and the CHECK constraints of each.
#include "SqliteTableText.h"

#include <cctype>
#include <set>

namespace
{

// Finds the CHECK constraints in a SQLite CREATE TABLE text without a full SQL parser. The text is
// cut into tokens, the column list's parentheses are located, and each top-level comma ends a
// definition that is searched for checks. Tokens keep their offsets, so a condition is copied from
// the source text and not rebuilt. Text that cannot be read this way gives an empty result. A
// second entry point also makes the constraint names unique.
enum class TokenKind
{
    Word,   // a bare word: a keyword or a plain name
    Name,   // a quoted name ("..", `..`, [..]), unquoted in text
    String, // a '...' literal, unquoted in text
    Open,
    Close,
    Comma,
    Other
};

// begin and end are byte offsets into the scanned text, end being one past the token. They cover
// the quotes, which text leaves out.
struct Token
{
    TokenKind kind;
    std::string text;
    size_t begin;
    size_t end;
};

bool IsWordByte(unsigned char c)
{
    // Bytes from 0x80 up count as word bytes, so a UTF-8 name stays in one token. Digits count
    // too, so a number is also a Word.
    return std::isalnum(c) != 0 || c == '_' || c == '$' || c >= 0x80;
}

// The text of a quoted token from after its opening mark; close doubled inside stands for itself
// (not for [..]). False when the text ends first.
bool ReadQuoted(const std::string& text, size_t& at, char close, bool doubled, std::string& out)
{
    for (++at; at < text.size(); ++at)
    {
        if (text[at] != close)
        {
            out += text[at];
            continue;
        }
        // With doubling on, 'it''s' reads as it's; in [..] the first ] ends the name.
        if (doubled && at + 1 < text.size() && text[at + 1] == close)
        {
            out += close;
            ++at;
            continue;
        }
        ++at;
        return true;
    }
    return false;
}

// The tokens of the text without blanks and comments; false for an unterminated quote.
bool Tokens(const std::string& text, std::vector<Token>& tokens)
{
    size_t at = 0;
    while (at < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const size_t begin = at;
        if (std::isspace(c) != 0)
        {
            ++at;
            continue;
        }
        if (text.compare(at, 2, "--") == 0)
        {
            const size_t end = text.find('\n', at);
            at = end == std::string::npos ? text.size() : end + 1;
            continue;
        }
        if (text.compare(at, 2, "/*") == 0)
        {
            const size_t end = text.find("*/", at + 2);
            at = end == std::string::npos ? text.size() : end + 2;
            continue;
        }
        Token token{TokenKind::Other, std::string(), begin, begin + 1};
        if (c == '\'' || c == '"' || c == '`' || c == '[')
        {
            token.kind = c == '\'' ? TokenKind::String : TokenKind::Name;
            if (!ReadQuoted(text, at, c == '[' ? ']' : static_cast<char>(c), c != '[', token.text))
                return false;
        }
        else if (IsWordByte(c))
        {
            token.kind = TokenKind::Word;
            while (at < text.size() && IsWordByte(static_cast<unsigned char>(text[at])))
                token.text += text[at++];
        }
        else
        {
            token.kind = c == '('   ? TokenKind::Open
                         : c == ')' ? TokenKind::Close
                         : c == ',' ? TokenKind::Comma
                                    : TokenKind::Other;
            token.text = text.substr(at++, 1);
        }
        token.end = at;
        tokens.push_back(token);
    }
    return true;
}

bool IsKeyword(const Token& token, const char* keyword)
{
    // A quoted "check" is a name, not a keyword, so a column may be called that. The keyword
    // argument must be in upper case, as only the token is folded.
    if (token.kind != TokenKind::Word)
        return false;
    size_t i = 0;
    for (; keyword[i] != '\0'; ++i)
        if (i >= token.text.size() ||
            std::toupper(static_cast<unsigned char>(token.text[i])) != static_cast<unsigned char>(keyword[i]))
            return false;
    return i == token.text.size();
}

bool IsName(const Token& token)
{
    // SQLite also accepts a '...' literal where a name is expected, hence String.
    return token.kind == TokenKind::Word || token.kind == TokenKind::Name || token.kind == TokenKind::String;
}

// The index of the parenthesis that closes the one at open; tokens.size() when none does.
size_t Matching(const std::vector<Token>& tokens, size_t open)
{
    // Parentheses inside quotes or comments never became Open or Close tokens, so plain counting
    // is enough.
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i)
    {
        if (tokens[i].kind == TokenKind::Open)
            ++depth;
        else if (tokens[i].kind == TokenKind::Close && --depth == 0)
            return i;
    }
    return tokens.size();
}

// The index of the column list's opening parenthesis: CREATE [TEMP|TEMPORARY] TABLE [IF NOT
// EXISTS] [schema.]name (; tokens.size() when the text is no such statement.
size_t ColumnListStart(const std::vector<Token>& tokens)
{
    size_t i = 0;
    // Moves on only when the word matches, so optional words can be tried in turn.
    auto keyword = [&](const char* word)
    {
        if (i < tokens.size() && IsKeyword(tokens[i], word))
        {
            ++i;
            return true;
        }
        return false;
    };
    if (!keyword("CREATE"))
        return tokens.size();
    if (!keyword("TEMP"))
        keyword("TEMPORARY");
    if (!keyword("TABLE"))
        return tokens.size();
    if (keyword("IF") && !(keyword("NOT") && keyword("EXISTS")))
        return tokens.size();
    if (i >= tokens.size() || !IsName(tokens[i++]))
        return tokens.size();
    if (i + 1 < tokens.size() && tokens[i].kind == TokenKind::Other && tokens[i].text == "." &&
        IsName(tokens[i + 1]))
        i += 2;
    // CREATE TABLE t AS SELECT has no parenthesis here and so gives no column list.
    return i < tokens.size() && tokens[i].kind == TokenKind::Open ? i : tokens.size();
}

// The checks of one column definition or table constraint, tokens [from, to).
void DefinitionChecks(const std::string& text, const std::vector<Token>& tokens, size_t from, size_t to,
                      std::vector<SqliteCheckConstraint>& checks)
{
    if (from >= to)
        return;
    const Token& first = tokens[from];
    const bool tableConstraint = IsKeyword(first, "CONSTRAINT") || IsKeyword(first, "PRIMARY") ||
                                 IsKeyword(first, "UNIQUE") || IsKeyword(first, "CHECK") ||
                                 IsKeyword(first, "FOREIGN");
    // A table constraint belongs to no column. For a column definition the first token is the
    // name, and the scan starts after it.
    const std::string column = tableConstraint ? std::string() : first.text;
    std::string pending;
    for (size_t i = tableConstraint ? from : from + 1; i < to; ++i)
    {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Open)
        {
            // Skips type arguments, default expressions and the like, so a word inside them is not
            // taken for a constraint.
            i = Matching(tokens, i);
            continue;
        }
        if (IsKeyword(token, "CONSTRAINT"))
        {
            // The name waits for the constraint that follows. In a INT CONSTRAINT nn NOT NULL
            // CHECK (a > 0), NOT clears nn, so the check is reported without a name.
            pending = i + 1 < to && IsName(tokens[i + 1]) ? tokens[++i].text : std::string();
            continue;
        }
        if (IsKeyword(token, "CHECK") && i + 1 < to && tokens[i + 1].kind == TokenKind::Open)
        {
            const size_t close = Matching(tokens, i + 1);
            if (close >= to)
                return;
            // Only the outer blanks are cut: CHECK ( a > 0 ) gives "a > 0", with inner spacing,
            // quotes and comments as written.
            size_t begin = tokens[i + 1].end;
            size_t end = tokens[close].begin;
            while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0)
                ++begin;
            while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0)
                --end;
            checks.push_back({pending, column, text.substr(begin, end - begin)});
            pending.clear();
            i = close;
            continue;
        }
        // Any other constraint takes the name written before it.
        for (const char* word : {"PRIMARY", "NOT", "NULL", "UNIQUE", "DEFAULT", "COLLATE", "REFERENCES",
                                 "FOREIGN", "GENERATED", "AS"})
            if (IsKeyword(token, word))
                pending.clear();
    }
}

} // namespace

std::vector<SqliteCheckConstraint> SqliteCheckConstraints(const std::string& createTable)
{
    std::vector<Token> tokens;
    if (!Tokens(createTable, tokens))
        return {};
    const size_t open = ColumnListStart(tokens);
    if (open >= tokens.size())
        return {};
    const size_t close = Matching(tokens, open);
    if (close >= tokens.size())
        return {};
    std::vector<SqliteCheckConstraint> checks;
    size_t from = open + 1;
    // The closing parenthesis is included because it ends the last definition, which no comma
    // follows. Nested parentheses are jumped over, so the comma in DECIMAL(10,2) splits nothing.
    for (size_t i = open + 1; i <= close; ++i)
    {
        if (tokens[i].kind == TokenKind::Open)
            i = Matching(tokens, i);
        else if (tokens[i].kind == TokenKind::Comma || i == close)
        {
            DefinitionChecks(createTable, tokens, from, i, checks);
            from = i + 1;
        }
    }
    return checks;
}

std::vector<SqliteCheckConstraint> SqliteNamedCheckConstraints(const std::string& table,
                                                               const std::string& createTable)
{
    std::vector<SqliteCheckConstraint> checks = SqliteCheckConstraints(createTable);
    // SQLite lets two checks have one name; a target does not: the later one gets a number.
    std::set<std::string> written;
    // All written names are collected first, so a made-up name cannot take one that a later check
    // already carries.
    for (const SqliteCheckConstraint& check : checks)
        if (!check.name.empty())
            written.insert(check.name);
    std::set<std::string> taken;
    for (SqliteCheckConstraint& check : checks)
    {
        // The first check with a given name keeps it; repeats and unnamed checks get a new one
        // below.
        if (!check.name.empty() && taken.insert(check.name).second)
            continue;
        const std::string base = !check.name.empty()
                                     ? check.name
                                     : table + (check.column.empty() ? "" : "_" + check.column) + "_check";
        std::string name = base;
        // Checks named c, c and c1 become c, c2 and c1: the second c cannot use c1, which is
        // written later. Two unnamed checks on column a of table t become t_a_check and
        // t_a_check1.
        for (int n = 1; taken.count(name) != 0 || (name != check.name && written.count(name) != 0); ++n)
            name = base + std::to_string(n);
        taken.insert(name);
        check.name = name;
    }
    return checks;
}
