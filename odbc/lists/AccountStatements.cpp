/*
 * Builds the SQL text that recreates database accounts on a PostgreSQL or MariaDB target: a CREATE
 * statement, then a GRANT for each role membership and, for a MariaDB user, the default role. The
 * two statement builders share the quoting and membership helpers, and put an SQL comment in front
 * of the statement for what is not carried over. CreatedWhenMissing works on script text instead:
 * it walks the text token by token, picks out CREATE ROLE and CREATE USER statements with quoted
 * names, and rewrites them so that an existing account is kept and reported. Text it does not
 * recognise is copied through unchanged.
 */
#include "AccountStatements.h"

#include <algorithm>
#include <cctype>

namespace
{
const char kPasswordNote[] = "/* Migrava: not converted (password): the password is not read; set it "
                             "on the target */\n";

// Doubles the quote character inside the text. In single quotes it doubles backslashes too,
// because MariaDB reads a backslash in a string as an escape: a\b becomes 'a\\b' there, but "a\b"
// in double quotes.
std::string Delimited(const std::string& text, char quote)
{
    std::string result(1, quote);
    for (const char c : text)
    {
        result += c;
        if (c == quote || (quote == '\'' && c == '\\'))
            result += c == '\\' ? '\\' : quote;
    }
    return result + quote;
}

std::string PostgresIdentifier(const std::string& name)
{
    return Delimited(name, '"');
}

// Strips a trailing " WORD" outside the quoted name; true when it was there.
bool TakeFlag(std::string& item, const std::string& word)
{
    // The leading blank belongs to the match. A quoted name ends in its quote, so "x DEFAULT"
    // inside quotes does not match, and an item no longer than the tail is left alone, so a name
    // is not stripped to nothing.
    const std::string tail = " " + word;
    if (item.size() <= tail.size() || item.compare(item.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    item.erase(item.size() - tail.size());
    return true;
}

// Accepts unsigned decimals with at most one dot and a digit on both sides of it: 10 and 1.5 pass;
// .5, 5., -1 and the empty text do not. The digit count is tested first, which keeps back() off an
// empty string.
bool IsNumber(const std::string& text)
{
    size_t digits = 0, dots = 0;
    for (const char c : text)
    {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && dots == 0 && digits > 0)
            ++dots;
        else
            return false;
    }
    return digits > 0 && text.back() != '.';
}

// The GRANT of each role the account has, then the role it starts with.
std::string Memberships(const std::string& memberOf, const std::string& grantee, bool withDefault)
{
    // The role text goes into the statements as the list quotes it. If several memberships carry
    // the default flag, the last one wins. SET DEFAULT ROLE comes after the grants because MariaDB
    // accepts only a role the user already holds.
    std::string text, defaultRole;
    for (const std::string& item : SplitQuotedNames(memberOf))
    {
        const RoleMembership m = ParseRoleMembership(item);
        text += "GRANT " + m.role + " TO " + grantee + (m.admin ? " WITH ADMIN OPTION" : "") + ";\n";
        if (m.isDefault && withDefault)
            defaultRole = m.role;
    }
    if (!defaultRole.empty())
        text += "SET DEFAULT ROLE " + defaultRole + " FOR " + grantee + ";\n";
    return text;
}
} // namespace

// The flags are taken from the end inwards, so an item has to read name, ADMIN, DEFAULT. "r" ADMIN
// DEFAULT loses DEFAULT first, then ADMIN, and leaves "r" with both flags set.
RoleMembership ParseRoleMembership(const std::string& item)
{
    RoleMembership m;
    m.role = item;
    m.isDefault = TakeFlag(m.role, "DEFAULT");
    m.admin = TakeFlag(m.role, "ADMIN");
    return m;
}

// Reads name and number pairs; an empty name means that a limit name is expected next.
// "MAX_USER_CONNECTIONS 5 FOO 3" gives the clause MAX_USER_CONNECTIONS 5 and sets dropped: FOO is
// unknown, and 3 is then tried as a name and is unknown as well.
std::string MariaDbLimitClause(const std::string& limits, bool* dropped)
{
    static const char* const kNames[] = {"MAX_QUERIES_PER_HOUR", "MAX_UPDATES_PER_HOUR",
                                         "MAX_CONNECTIONS_PER_HOUR", "MAX_USER_CONNECTIONS",
                                         "MAX_STATEMENT_TIME"};
    std::string clause, name, word;
    bool bad = false;
    size_t from = 0;
    while (from < limits.size())
    {
        const size_t end = std::min(limits.find(' ', from), limits.size());
        word = limits.substr(from, end - from);
        from = end + 1;
        if (word.empty())
            continue;
        if (name.empty())
        {
            bool known = false;
            for (const char* candidate : kNames)
                known = known || word == candidate;
            if (known)
                name = word;
            else
                bad = true;
        }
        else
        {
            // The value is written into the statement without quotes, so nothing but a plain
            // number gets through.
            if (IsNumber(word))
                clause += (clause.empty() ? "" : " ") + name + " " + word;
            else
                bad = true;
            name.clear();
        }
    }
    // A name still waiting here had no value after it, which counts as a dropped limit too.
    if (dropped != nullptr)
        *dropped = bad || !name.empty();
    return clause;
}

// Splits at commas outside quotes and keeps the quotes in the items: "a,b" ADMIN,"c" gives two
// items. Empty items are skipped, and blanks are not trimmed.
std::vector<std::string> SplitQuotedNames(const std::string& list)
{
    std::vector<std::string> items;
    std::string item;
    char quote = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const char c = list[i];
        if (quote != 0)
        {
            item += c;
            if (c == quote)
            {
                // Both characters of a doubled quote are taken at once, so the scan stays inside
                // the name.
                if (i + 1 < list.size() && list[i + 1] == quote)
                    item += list[++i];
                else
                    quote = 0;
            }
        }
        else if (c == ',')
        {
            if (!item.empty())
                items.push_back(item);
            item.clear();
        }
        else
        {
            if (c == '"' || c == '`')
                quote = c;
            item += c;
        }
    }
    if (!item.empty())
        items.push_back(item);
    return items;
}

std::string PostgresAccountStatement(const std::string& name, const std::string& attributes,
                                     const std::string& memberOf)
{
    const std::string role = PostgresIdentifier(name);
    // The blanks around both texts make this a whole-word search: NOLOGIN does not count as LOGIN.
    // The password note is written only for roles that can log in.
    const bool login = (" " + attributes + " ").find(" LOGIN ") != std::string::npos;
    std::string text = login ? kPasswordNote : "";
    text += "CREATE ROLE " + role + (attributes.empty() ? "" : " WITH " + attributes) + ";\n";
    return text + Memberships(memberOf, role, false);
}

std::string MariaDbAccountStatement(const std::string& user, const std::string& host, bool role,
                                    bool hasPassword, const std::string& limits, const std::string& memberOf)
{
    // A role is a single backquoted name, while a user is 'user'@'host'. The same text is used as
    // the grantee in the membership statements below.
    const std::string account =
        role ? Delimited(user, '`') : Delimited(user, '\'') + "@" + Delimited(host, '\'');
    std::string text = hasPassword && !role ? kPasswordNote : "";
    bool dropped = false;
    const std::string clause = role ? std::string() : MariaDbLimitClause(limits, &dropped);
    if (dropped)
        text += "/* Migrava: not converted (account limits): a limit the reader does not know */\n";
    text += (role ? "CREATE ROLE " : "CREATE USER ") + account + (clause.empty() ? "" : " WITH " + clause) +
            ";\n";
    return text + Memberships(memberOf, account, !role);
}

std::string CutMembershipNote()
{
    return "/* Migrava: not converted (role memberships): the list is longer than the reader takes */\n";
}

std::string PostgresDollarQuoted(const std::string& text, const std::string& tag)
{
    for (int n = 0;; ++n)
    {
        // Tries $tag$, $tag1$, $tag2$ and so on until the first match in text plus closing quote
        // is the closing quote itself. That also rules out a text whose end runs into the quote:
        // with tag n, a text ending in $n would close too early, so $n1$ is taken.
        const std::string quote = "$" + tag + (n == 0 ? std::string() : std::to_string(n)) + "$";
        if ((text + quote).find(quote) == text.size())
            return quote + text + quote;
    }
}

namespace
{

const size_t npos = std::string::npos;

// One past the closing quote of the quoted text at `at` (npos when it is not closed): a doubled
// quote stays inside, and where backslash is set a backslash escapes the next character.
size_t QuotedEnd(const std::string& text, size_t at, bool backslash)
{
    const char quote = text[at];
    for (size_t i = at + 1; i < text.size(); ++i)
    {
        if (backslash && text[i] == '\\')
            ++i;
        else if (text[i] == quote)
        {
            if (i + 1 < text.size() && text[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
    }
    return npos;
}

// One past a PostgreSQL dollar-quoted string at `at`; at + 1 where no tag opens one there.
size_t DollarEnd(const std::string& text, size_t at)
{
    size_t i = at + 1;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        ++i;
    // A tag cannot start with a digit, so $1 is a parameter and just its dollar sign is skipped.
    // An empty tag, $$, is valid.
    if (i >= text.size() || text[i] != '$' ||
        (i > at + 1 && std::isdigit(static_cast<unsigned char>(text[at + 1]))))
        return at + 1;
    const std::string tag = text.substr(at, i + 1 - at);
    const size_t close = text.find(tag, i + 1);
    return close == npos ? npos : close + tag.size();
}

// Where the token at `at` ends: a quoted text, a comment or one character; npos when a quote or
// comment is not closed. comment tells whether it was a comment.
size_t TokenEnd(const std::string& text, size_t at, bool mariaDb, bool& comment)
{
    const char c = text[at];
    comment = false;
    // A backquote opens a quoted text in MariaDB only, and there a backslash escapes inside ' and
    // " but not inside backquotes.
    if (c == '\'' || c == '"' || (c == '`' && mariaDb))
        return QuotedEnd(text, at, mariaDb && c != '`');
    if ((c == '-' && text.compare(at, 2, "--") == 0) || (mariaDb && c == '#'))
    {
        comment = true;
        const size_t line = text.find('\n', at);
        return line == npos ? text.size() : line;
    }
    if (c == '/' && text.compare(at, 2, "/*") == 0)
    {
        comment = true;
        const size_t close = text.find("*/", at + 2);
        return close == npos ? npos : close + 2;
    }
    if (c == '$' && !mariaDb)
        return DollarEnd(text, at);
    return at + 1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The keyword at `at` (any case) followed by a blank; the position after the blanks, or npos.
size_t AfterWord(const std::string& text, size_t at, const char* word)
{
    // The word must be given in capitals, since the text is capitalised before it is compared. The
    // blank required after it keeps CREATE from matching CREATED.
    size_t i = at;
    for (const char* w = word; *w != 0; ++w, ++i)
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != *w)
            return npos;
    if (i >= text.size() || !IsBlank(text[i]))
        return npos;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

// The offsets count from the start of the whole script, not of the statement. They are meaningful
// only after ParseCreate returned true, because a failed parse can leave some of them set.
struct CreateStatement
{
    bool user = false;     // CREATE USER rather than CREATE ROLE
    size_t keywordEnd = 0; // after ROLE or USER
    std::string account;   // the account as the statement names it
    size_t end = 0;        // one past its semicolon
};

// A CREATE ROLE "x" (PostgreSQL), CREATE ROLE `x` or CREATE USER 'u'@'h' (MariaDB) statement at
// `at`, up to its semicolon.
bool ParseCreate(const std::string& text, size_t at, bool mariaDb, CreateStatement& s)
{
    size_t i = AfterWord(text, at, "CREATE");
    if (i == npos)
        return false;
    size_t name = AfterWord(text, i, "ROLE");
    s.user = name == npos && mariaDb;
    if (s.user)
        name = AfterWord(text, i, "USER");
    if (name == npos)
        return false;
    s.keywordEnd = name;
    // Steps back over the blanks so that IF NOT EXISTS can go right behind the keyword. In CREATE
    // ROLE `r`; the name starts at 12 and keywordEnd becomes 11.
    while (s.keywordEnd > i && IsBlank(text[s.keywordEnd - 1]))
        --s.keywordEnd;
    const char quote = !mariaDb ? '"' : s.user ? '\'' : '`';
    // An unquoted name or a statement that already says IF NOT EXISTS ends here and stays as
    // written.
    if (name >= text.size() || text[name] != quote)
        return false;
    size_t end = QuotedEnd(text, name, s.user);
    if (end != npos && s.user)
        end = end < text.size() && text[end] == '@' && end + 1 < text.size() && text[end + 1] == '\''
                  ? QuotedEnd(text, end + 1, true)
                  : npos;
    if (end == npos || (end < text.size() && !IsBlank(text[end]) && text[end] != ';'))
        return false;
    s.account = text.substr(name, end - name);
    // The attributes, up to the semicolon outside quotes.
    for (size_t t = end; t < text.size();)
    {
        if (text[t] == ';')
        {
            s.end = t + 1;
            return true;
        }
        bool comment = false;
        t = TokenEnd(text, t, mariaDb, comment);
        if (t == npos || comment)
            return false;
    }
    return false;
}

std::string PostgresCreatedWhenMissing(const std::string& statement, const std::string& role)
{
    std::string name;
    // Drops the outer quotes and halves the doubled ones, since pg_roles stores the bare name:
    // "a""b" becomes a"b.
    for (size_t i = 1; i + 1 < role.size(); ++i)
    {
        name += role[i];
        if (role[i] == '"')
            ++i;
    }
    const std::string body = "BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = " +
                             PostgresDollarQuoted(name, "n") +
                             ") THEN RAISE NOTICE 'Migrava: role % exists already: kept', " +
                             PostgresDollarQuoted(role, "n") + "; ELSE " + statement + " END IF; END";
    // The statement brings its own semicolon into the block. The body gets another tag than the
    // literals inside it, so these do not end the block.
    return "DO " + PostgresDollarQuoted(body, "mv") + ";";
}

std::string MariaDbCreatedWhenMissing(const std::string& text, const CreateStatement& s, size_t at)
{
    const std::string note =
        "Migrava: " + std::string(s.user ? "account " : "role ") + s.account + " exists already: kept";
    std::string upper = s.account;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Every server has the role PUBLIC, and none creates it.
    if (!s.user && upper == "`PUBLIC`")
        return "SELECT " + Delimited(note, '\'') + " AS Note;";
    // The statement comes first in the account's session: the warnings counted are its own.
    return text.substr(at, s.keywordEnd - at) + " IF NOT EXISTS" +
           text.substr(s.keywordEnd, s.end - s.keywordEnd) + "\nSELECT " + Delimited(note, '\'') +
           " AS Note FROM DUAL WHERE @@warning_count > 0;";
}

} // namespace

// copied marks the end of the text already written to out; the scan runs ahead of it and the gap
// is copied in one piece. Blanks and comments leave statementStart as it is, so a CREATE behind a
// note is still found. After a rewritten statement the flag stays true, as its semicolon has been
// consumed.
std::string CreatedWhenMissing(const std::string& text, AccountTarget target)
{
    const bool mariaDb = target == AccountTarget::MariaDb;
    std::string out;
    size_t copied = 0;
    bool statementStart = true;
    for (size_t i = 0; i < text.size();)
    {
        CreateStatement s;
        if (statementStart && !IsBlank(text[i]) && ParseCreate(text, i, mariaDb, s))
        {
            out += text.substr(copied, i - copied);
            out += mariaDb ? MariaDbCreatedWhenMissing(text, s, i)
                           : PostgresCreatedWhenMissing(text.substr(i, s.end - i), s.account);
            copied = i = s.end;
            continue;
        }
        bool comment = false;
        const size_t next = TokenEnd(text, i, mariaDb, comment);
        // An unclosed quote or comment stops the scan, and the rest of the text goes out as it
        // came.
        if (next == npos)
            break;
        if (text[i] == ';')
            statementStart = true;
        else if (!comment && !IsBlank(text[i]))
            statementStart = false;
        i = next;
    }
    return out + text.substr(copied);
}
