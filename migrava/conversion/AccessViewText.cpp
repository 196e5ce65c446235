// Access stored-query statements rewritten for PostgreSQL, token by token: a stack of open
// parentheses carries what each function call becomes (a CAST's type, IIf's THEN and ELSE).
#include "AccessViewText.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

namespace
{

// Bracket, String and Date tokens have lost their delimiters, so whoever writes them out has to
// quote them again in the target's way.
enum class Kind
{
    Space,
    Word,    // a bare name or keyword
    Bracket, // [name], brackets removed
    String,  // "..." or '...', quotes removed, doubled quotes undone
    Date,    // #...#, the hashes removed
    Number,
    Symbol,
};

struct Token
{
    Kind kind;
    std::string text;
};

// Thrown by the scanner and by the converter at the first construct that can't be rewritten.
// ConvertAccessView catches it and hands its text on as the reason.
struct Failure
{
    std::string reason;
};

// Bytes from 0x80 up count as part of a word, so a name with multi-byte UTF-8 characters stays one
// token.
bool WordByte(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// The cast to unsigned char is needed because toupper is undefined for negative values. Callers
// compare with the result but keep the original spelling for output.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Blanks become tokens too, which lets the converter keep the statement's layout. Each branch
// leaves `end` one past its token, and a token covers at least one byte of the text, so the loop
// moves on and ends.
std::vector<Token> Tokens(const std::string& text)
{
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        size_t end = at + 1;
        if (std::isspace(c))
        {
            while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])))
                ++end;
            tokens.push_back({Kind::Space, text.substr(at, end - at)});
        }
        else if (c == '[' || c == '#')
        {
            const char close = c == '[' ? ']' : '#';
            // The text up to the first closing sign is taken as it is, so quotes, dots and
            // keywords inside a bracketed name have no effect.
            end = text.find(close, at + 1);
            if (end == std::string::npos)
                throw Failure{c == '[' ? "unclosed name" : "unclosed date"};
            tokens.push_back({c == '[' ? Kind::Bracket : Kind::Date, text.substr(at + 1, end - at - 1)});
            ++end;
        }
        else if (c == '"' || c == '\'')
        {
            std::string value;
            for (;; ++end)
            {
                if (end >= text.size())
                    throw Failure{"unclosed string"};
                if (text[end] == static_cast<char>(c))
                {
                    // A doubled quote stands for one quote in the value. The increment here passes
                    // the first and the loop's own increment the second: "a""b" gives a"b.
                    if (end + 1 < text.size() && text[end + 1] == static_cast<char>(c))
                    {
                        value += text[end++];
                        continue;
                    }
                    break;
                }
                value += text[end];
            }
            tokens.push_back({Kind::String, value});
            ++end;
        }
        else if (std::isdigit(c) || (c == '.' && at + 1 < text.size() && std::isdigit(text[at + 1]) &&
                                     (tokens.empty() || tokens.back().kind != Kind::Word)))
        {
            while (end < text.size() &&
                   (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
                ++end;
            // The exponent is taken only when a digit follows the letter and its optional sign.
            // "1.5E+3" is one number, while "2e" gives the number 2 and the word e.
            if (end < text.size() && (text[end] == 'e' || text[end] == 'E'))
            {
                size_t exponent = end + 1;
                if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
                    ++exponent;
                if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent])))
                {
                    end = exponent;
                    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                        ++end;
                }
            }
            tokens.push_back({Kind::Number, text.substr(at, end - at)});
        }
        else if (WordByte(c))
        {
            while (end < text.size() && WordByte(static_cast<unsigned char>(text[end])))
                ++end;
            tokens.push_back({Kind::Word, text.substr(at, end - at)});
        }
        else
        {
            // Keeps "<=", ">=" and "<>" together as one symbol. All other symbols are single
            // bytes.
            if ((c == '<' || c == '>') && end < text.size() && (text[end] == '=' || text[end] == '>'))
                ++end;
            tokens.push_back({Kind::Symbol, text.substr(at, end - at)});
        }
        at = end;
    }
    return tokens;
}

// The SQL words that pass unchanged; any other bare word is a name or a function.
bool Keyword(const std::string& upper)
{
    // Entries are in upper case, and so must be the argument. Word deals with TOP, MOD,
    // DISTINCTROW and the like before it asks here, so they aren't in this list.
    static const char* const words[] = {
        "ALL",    "AND",  "ANY",    "AS",    "ASC",  "BETWEEN", "BY",     "CREATE", "DESC",  "DISTINCT",
        "ELSE",   "END",  "EXISTS", "FROM",  "FULL", "GROUP",   "HAVING", "IN",     "INNER", "IS",
        "JOIN",   "LEFT", "LIKE",   "NOT",   "NULL", "ON",      "OR",     "ORDER",  "OUTER", "RIGHT",
        "SELECT", "SOME", "THEN",   "UNION", "VIEW", "WHEN",    "WHERE"};
    for (const char* word : words)
        if (upper == word)
            return true;
    return false;
}

// What an Access function call becomes: the text in place of "Name(", the text in place of its
// ")", and the argument counts it takes.
struct Function
{
    // Holds the opening parenthesis itself, and `close` holds the matching one: CInt(x) becomes
    // "CAST(", then x, then " AS SMALLINT)".
    const char* open;
    const char* close;
    int minArgs, maxArgs;
};

// Looks a name up in upper case and gives null for an unknown one, which Word turns into a
// failure. The pointer leads into a static map that isn't changed after it is built, so a Frame
// may keep it.
const Function* FindFunction(const std::string& upper)
{
    static const std::map<std::string, Function> functions = {
        {"CCUR", {"CAST(", " AS NUMERIC(19,4))", 1, 1}},
        {"CDEC", {"CAST(", " AS NUMERIC)", 1, 1}},
        {"CINT", {"CAST(", " AS SMALLINT)", 1, 1}},
        {"CLNG", {"CAST(", " AS INTEGER)", 1, 1}},
        {"CSNG", {"CAST(", " AS REAL)", 1, 1}},
        {"CDBL", {"CAST(", " AS DOUBLE PRECISION)", 1, 1}},
        {"CSTR", {"CAST(", " AS TEXT)", 1, 1}},
        {"CDATE", {"CAST(", " AS TIMESTAMP)", 1, 1}},
        {"CBOOL", {"CAST(", " AS BOOLEAN)", 1, 1}},
        {"YEAR", {"CAST(EXTRACT(YEAR FROM ", ") AS INTEGER)", 1, 1}},
        {"MONTH", {"CAST(EXTRACT(MONTH FROM ", ") AS INTEGER)", 1, 1}},
        {"DAY", {"CAST(EXTRACT(DAY FROM ", ") AS INTEGER)", 1, 1}},
        {"HOUR", {"CAST(EXTRACT(HOUR FROM ", ") AS INTEGER)", 1, 1}},
        {"MINUTE", {"CAST(EXTRACT(MINUTE FROM ", ") AS INTEGER)", 1, 1}},
        {"SECOND", {"CAST(EXTRACT(SECOND FROM ", ") AS INTEGER)", 1, 1}},
        {"IIF", {"CASE WHEN ", " END", 3, 3}},
        {"NZ", {"COALESCE(", ")", 2, 2}},
        {"UCASE", {"UPPER(", ")", 1, 1}},
        {"LCASE", {"LOWER(", ")", 1, 1}},
        {"LEN", {"LENGTH(", ")", 1, 1}},
        {"TRIM", {"TRIM(", ")", 1, 1}},
        {"LTRIM", {"LTRIM(", ")", 1, 1}},
        {"RTRIM", {"RTRIM(", ")", 1, 1}},
        {"LEFT", {"LEFT(", ")", 2, 2}},
        {"RIGHT", {"RIGHT(", ")", 2, 2}},
        {"MID", {"SUBSTR(", ")", 2, 3}},
        {"INSTR", {"STRPOS(", ")", 2, 2}},
        {"ABS", {"ABS(", ")", 1, 1}},
        {"SQR", {"SQRT(", ")", 1, 1}},
        {"INT", {"FLOOR(", ")", 1, 1}},
        {"FIX", {"TRUNC(", ")", 1, 1}},
        {"SGN", {"SIGN(", ")", 1, 1}},
        {"SUM", {"SUM(", ")", 1, 1}},
        {"AVG", {"AVG(", ")", 1, 1}},
        {"COUNT", {"COUNT(", ")", 1, 1}},
        {"MIN", {"MIN(", ")", 1, 1}},
        {"MAX", {"MAX(", ")", 1, 1}},
        {"STDEV", {"STDDEV_SAMP(", ")", 1, 1}},
        {"STDEVP", {"STDDEV_POP(", ")", 1, 1}},
        {"VAR", {"VAR_SAMP(", ")", 1, 1}},
        {"VARP", {"VAR_POP(", ")", 1, 1}},
    };
    const auto found = functions.find(upper);
    return found == functions.end() ? nullptr : &found->second;
}

// A fixed set of ASCII characters, so the result doesn't depend on the locale as that of isspace
// does.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Takes one to `most` digits at `at` into `value`; false when there is none.
bool TakeNumber(const std::string& text, size_t& at, size_t most, int& value)
{
    // The limit in `most` also keeps `value` from overflowing, as the callers ask for four digits
    // at most. When there is no digit, `at` stays where it was and `value` is 0.
    const size_t start = at;
    value = 0;
    while (at < text.size() && at - start < most && IsDigit(text[at]))
        value = value * 10 + (text[at++] - '0');
    return at > start;
}

// Moves `at` on only when the character matches, so a caller can test for an optional sign, such
// as the colon before the seconds, and go on from the same place.
bool TakeChar(const std::string& text, size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

void SkipBlanks(const std::string& text, size_t& at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
}

// What may follow a date: nothing, or blanks and then one line.
bool DateTail(const std::string& text, size_t at)
{
    // The end of the text or a blank has to follow, so digits left over make the date invalid.
    // ReadDate relies on this to tell two-digit years from four-digit ones.
    if (at == text.size())
        return true;
    if (!IsBlank(text[at]))
        return false;
    SkipBlanks(text, at);
    return text.find_first_of("\r\n", at) == std::string::npos;
}

// month/day/year (two or four digits) or year-month-day; `rest` is what follows the date.
bool ReadDate(const std::string& text, int& year, int& month, int& day, std::string& rest)
{
    size_t start = 0;
    SkipBlanks(text, start);
    size_t at = start;
    if (TakeNumber(text, at, 2, month) && TakeChar(text, at, '/') && TakeNumber(text, at, 2, day) &&
        TakeChar(text, at, '/'))
    {
        // Two digits are tried first. For "1/5/2024" that reads 20, DateTail refuses the "2"
        // behind it, and the second round reads 2024. A year of three digits fails in both rounds.
        for (const size_t digits : {size_t{2}, size_t{4}})
        {
            // Each round works on a copy, so the second starts again at the year's first digit.
            size_t end = at;
            if (TakeNumber(text, end, digits, year) && end - at == digits && DateTail(text, end))
            {
                // Years 0 to 29 become 2000 to 2029 and 30 to 99 become 1930 to 1999. A year
                // written with four digits is left alone.
                if (digits == 2)
                    year += year < 30 ? 2000 : 1900;
                rest = text.substr(end);
                return true;
            }
        }
        // Text that began as month/day/ can't be a year-month-day date, so there is no second
        // attempt.
        return false;
    }
    // The attempt above may have moved `at`: of "2024-01-05" it takes "20" as a month before it
    // misses the slash. `month` is overwritten as well.
    at = start;
    if (TakeNumber(text, at, 4, year) && at - start == 4 && TakeChar(text, at, '-') &&
        TakeNumber(text, at, 2, month) && TakeChar(text, at, '-') && TakeNumber(text, at, 2, day) &&
        DateTail(text, at))
    {
        rest = text.substr(at);
        return true;
    }
    return false;
}

// Blanks, hours:minutes[:seconds], an optional AM or PM, blanks; `meridiem` is empty without one.
bool ReadClock(const std::string& text, int& hour, int& minute, int& second, std::string& meridiem)
{
    // Works on the rest that ReadDate left, which still has its leading blanks. Without at least
    // one the time would touch the date, and the test for `at` being 0 refuses that.
    size_t at = 0;
    SkipBlanks(text, at);
    if (at == 0 || !TakeNumber(text, at, 2, hour) || !TakeChar(text, at, ':'))
        return false;
    size_t start = at;
    // Minutes need exactly two digits, unlike hours, which may have one: "9:05" is read and "9:5"
    // is refused. The same holds for seconds.
    if (!TakeNumber(text, at, 2, minute) || at - start != 2)
        return false;
    second = 0;
    if (TakeChar(text, at, ':'))
    {
        start = at;
        if (!TakeNumber(text, at, 2, second) || at - start != 2)
            return false;
    }
    SkipBlanks(text, at);
    meridiem.clear();
    // At the end of the text substr gives an empty or shorter string, so a time without AM or PM
    // needs no length test of its own.
    const std::string two = Upper(text.substr(at, 2));
    if (two == "AM" || two == "PM")
    {
        meridiem = text.substr(at, 2);
        at += 2;
    }
    SkipBlanks(text, at);
    // Text left over after the time makes the whole literal invalid instead of being dropped.
    return at == text.size();
}

// A #date# literal as a PostgreSQL DATE or TIMESTAMP: month/day/year (a two-digit year below 30
// is in this century, as Access reads it) or year-month-day, with an optional time.
std::string DateLiteral(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    std::string rest;
    if (!ReadDate(text, year, month, day, rest))
        throw Failure{"date literal #" + text + "#"};
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1)
        throw Failure{"date literal #" + text + "#"};
    char date[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    // Nothing but blanks after the date means there is no time, and the literal becomes a DATE.
    // Otherwise the rest has to be a full time for a TIMESTAMP.
    if (rest.find_first_not_of(" \t") == std::string::npos)
        return std::string("DATE '") + date + "'";
    int hour = 0, minute = 0, second = 0;
    std::string meridiem;
    if (!ReadClock(rest, hour, minute, second, meridiem))
        throw Failure{"date literal #" + text + "#"};
    if (!meridiem.empty())
    {
        // The range has to be checked before the conversion below, which would turn 13 PM into 13
        // and so let it pass the test for 23.
        if (hour < 1 || hour > 12)
            throw Failure{"date literal #" + text + "#"};
        // The remainder makes 12 count as 0 before the half day is added: 12 AM gives 0, 12 PM
        // gives 12 and 3 PM gives 15.
        hour = hour % 12 + (Upper(meridiem) == "PM" ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59)
        throw Failure{"date literal #" + text + "#"};
    char time[48];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, minute, second);
    return std::string("TIMESTAMP '") + date + " " + time + "'";
}

// Tokens has already undone the doubled quotes, so each apostrophe in the value is doubled anew
// here: O'Neil becomes 'O''Neil'.
std::string StringLiteral(const std::string& value)
{
    std::string text = "'";
    for (const char c : value)
        text += c == '\'' ? std::string("''") : std::string(1, c);
    return text + "'";
}

// An Access LIKE pattern ("*" any text, "?" one character) in PostgreSQL's form; "#" (a digit)
// and "[...]" (a set) have none.
std::string LikePattern(const std::string& value)
{
    std::string pattern;
    for (const char c : value)
    {
        // The percent sign, the underscore and the backslash are plain characters in the Access
        // pattern but special in PostgreSQL's, so they get a backslash: 50%* becomes 50\%%.
        if (c == '*')
            pattern += '%';
        else if (c == '?')
            pattern += '_';
        else if (c == '%' || c == '_' || c == '\\')
            pattern += std::string("\\") + c;
        else if (c == '#' || c == '[')
            throw Failure{"LIKE pattern " + StringLiteral(value)};
        else
            pattern += c;
    }
    // Quoting comes last and works on the finished pattern, so an apostrophe in it is doubled like
    // in any other string.
    return StringLiteral(pattern);
}

// One open parenthesis of the output. Word pushes a frame for a function call and Symbol for a
// plain parenthesis, and the closing parenthesis takes the innermost one off.
struct Frame
{
    std::string name; // the function, empty for a plain parenthesis
    const Function* function = nullptr;
    int commas = 0;
    // Tells f() from f(x), as neither has a comma: the first has no argument and the second has
    // one.
    bool empty = true; // nothing yet between the parentheses
};

// Made for one statement and one Run, since the output, the names and the flags are not reset. The
// constructor already splits the text and can throw Failure, so it has to stand inside the
// caller's try block.
class Converter
{
public:
    Converter(const std::string& text, const std::function<std::string(const std::string&)>& targetName)
        : m_tokens(Tokens(text)), m_targetName(targetName)
    {
    }

    AccessViewConversion Run()
    {
        // m_at is a member because the handlers below move it over tokens they have used up
        // themselves, such as the parenthesis of a function call. The loop goes on behind the last
        // of them.
        for (m_at = 0; m_at < m_tokens.size(); ++m_at)
            Step(m_tokens[m_at]);
        if (!m_frames.empty())
            throw Failure{"unbalanced parentheses"};
        AccessViewConversion result;
        result.text = m_out;
        if (!m_top.empty())
        {
            // The row limit goes in front of closing blanks and semicolons. "SELECT TOP 5 a FROM
            // t;" ends in "FROM t", a new line, "FETCH FIRST 5 ROWS ONLY" and then the semicolon.
            const size_t end = result.text.find_last_not_of(" \t\r\n;");
            const std::string tail = result.text.substr(end + 1);
            result.text = result.text.substr(0, end + 1) + "\nFETCH FIRST " + m_top + " ROWS " +
                          (m_orderBy ? "WITH TIES" : "ONLY") + tail;
        }
        result.names = m_names;
        return result;
    }

private:
    // The next token that is not blank, or null.
    const Token* Next(size_t* index = nullptr) const
    {
        for (size_t i = m_at + 1; i < m_tokens.size(); ++i)
            if (m_tokens[i].kind != Kind::Space)
            {
                if (index != nullptr)
                    *index = i;
                return &m_tokens[i];
            }
        return nullptr;
    }
    // Looks past blanks without moving m_at. A string or a bracketed name with the same text
    // doesn't match, because the kind has to be Symbol.
    bool NextIs(const char* symbol) const
    {
        const Token* next = Next();
        return next != nullptr && next->kind == Kind::Symbol && next->text == symbol;
    }
    void Content()
    {
        if (!m_frames.empty())
            m_frames.back().empty = false;
    }
    void Name(const std::string& name)
    {
        // Only the first part of a qualified name is collected: t.c adds t and not c. Both parts
        // are written through m_targetName.
        if (!m_afterDot)
            m_names.insert(name);
        m_out += m_targetName(name);
    }

    void Step(const Token& token)
    {
        // The flag holds for the one token right after the dot. It is cleared for every token and
        // handed back just to names and words, whose handlers read it.
        const bool afterDot = m_afterDot;
        m_afterDot = false;
        // Runs before the token is handled, so an opening parenthesis counts as content of the
        // frame around it and not of its own. A closing one is left out, or f() would seem to have
        // an argument.
        if (token.kind != Kind::Space && !(token.kind == Kind::Symbol && token.text == ")"))
            Content();
        // Blanks may stand between LIKE and its pattern. Any other token in between clears the
        // flag, and a later string is then written as a plain literal.
        if (token.kind != Kind::Space && token.kind != Kind::String)
            m_likeNext = false;
        switch (token.kind)
        {
        case Kind::Space:
            m_out += token.text;
            return;
        case Kind::Bracket:
            m_afterDot = afterDot;
            Name(token.text);
            return;
        case Kind::String:
            m_out += m_likeNext ? LikePattern(token.text) : StringLiteral(token.text);
            m_likeNext = false;
            return;
        case Kind::Date:
            m_out += DateLiteral(token.text);
            return;
        case Kind::Number:
            m_out += token.text;
            return;
        case Kind::Symbol:
            Symbol(token.text);
            return;
        case Kind::Word:
            m_afterDot = afterDot;
            Word(token.text);
            return;
        }
    }

    void Symbol(const std::string& symbol)
    {
        if (symbol == "(")
        {
            m_frames.push_back(Frame{});
            m_out += "(";
        }
        else if (symbol == ")")
        {
            // The test has to come before back(), which is undefined on an empty vector.
            if (m_frames.empty())
                throw Failure{"unbalanced parentheses"};
            const Frame frame = m_frames.back();
            m_frames.pop_back();
            // "a, b, c" has two commas and so three arguments. Without any content the count is 0.
            const int args = frame.empty ? 0 : frame.commas + 1;
            if (frame.function != nullptr &&
                (args < frame.function->minArgs || args > frame.function->maxArgs))
                throw Failure{"function " + frame.name + " with " + std::to_string(args) + " argument(s)"};
            m_out += frame.function != nullptr ? frame.function->close : ")";
        }
        else if (symbol == ",")
        {
            // A comma belongs to the innermost frame, so those of a nested call don't disturb the
            // IIf around it. IIf(a, b, c) becomes CASE WHEN a THEN b ELSE c END. A third comma is
            // written as it is, and the argument count then fails at the closing parenthesis.
            if (!m_frames.empty() && m_frames.back().name == "IIf")
            {
                const int comma = ++m_frames.back().commas;
                m_out += comma == 1 ? " THEN" : comma == 2 ? " ELSE" : ",";
                return;
            }
            if (!m_frames.empty())
                ++m_frames.back().commas;
            m_out += ",";
        }
        else if (symbol == ".")
        {
            m_afterDot = true;
            m_out += ".";
        }
        else if (symbol == "&")
            m_out += "||";
        else if (symbol == "!")
            throw Failure{"form reference"};
        else if (symbol == "\\")
            throw Failure{"integer division"};
        else if (symbol == "?")
            throw Failure{"unnamed parameter"};
        else
            m_out += symbol;
    }

    void Word(const std::string& word)
    {
        const std::string upper = Upper(word);
        // Has to come first: behind a dot even a word such as Date, Top or Order is the name of a
        // column.
        if (m_afterDot)
        {
            Name(word);
            return;
        }
        if (upper == "TRANSFORM" || upper == "PIVOT")
            throw Failure{"crosstab query"};
        if (upper == "PARAMETERS")
            throw Failure{"parameter query"};
        if (upper == "XOR" || upper == "EQV" || upper == "IMP")
            throw Failure{"operator " + upper};
        if (upper == "DISTINCTROW")
        {
            // Distinct records of the tables read: over one table Access ignores the word; over
            // a join it drops rows that repeat the selected tables' records, as DISTINCT does
            // where their keys are selected.
            if (JoinedFrom())
                m_out += "DISTINCT";
            else
                SkipSpace();
            return;
        }
        if (upper == "TOP")
        {
            Top();
            return;
        }
        // Applies to bare words. A field written as [Yes] arrives as a Bracket token and stays a
        // name.
        if (upper == "YES" || upper == "TRUE")
        {
            m_out += "TRUE";
            return;
        }
        if (upper == "NO" || upper == "FALSE")
        {
            m_out += "FALSE";
            return;
        }
        if (upper == "MOD")
        {
            m_out += "%";
            return;
        }
        // LEFT and RIGHT name a join or, before a parenthesis, a function.
        if (Keyword(upper) && !((upper == "LEFT" || upper == "RIGHT") && NextIs("(")))
        {
            if (upper == "LIKE")
                m_likeNext = true;
            // Set by VIEW and cleared by the next keyword or by the view's name itself. In "CREATE
            // VIEW Totals (a, b)" it keeps Totals from being looked up as a function.
            m_viewName = upper == "VIEW";
            // Only an ORDER BY outside all parentheses sorts the rows that TOP counts, so one
            // inside a subquery doesn't lead to WITH TIES.
            if (upper == "ORDER" && m_frames.empty())
                m_orderBy = true;
            // The row limit is written at the end of the statement, where it would apply to the
            // whole union and not to the SELECT that had the TOP.
            if (upper == "UNION" && !m_top.empty())
                throw Failure{"TOP in a union"};
            m_out += word;
            return;
        }
        if (upper == "NOW" || upper == "DATE" || upper == "TIME")
        {
            NoArguments(word, upper == "NOW"    ? "LOCALTIMESTAMP(0)"
                              : upper == "DATE" ? "CURRENT_DATE"
                                                : "LOCALTIME(0)");
            return;
        }
        // The view's own name comes before its column list, not before arguments.
        if (!NextIs("(") || m_viewName)
        {
            m_viewName = false;
            Name(word);
            return;
        }
        const Function* function = FindFunction(upper);
        if (function == nullptr)
            throw Failure{"function " + word};
        // A parenthesis is known to follow at this point. Moving m_at onto it keeps Symbol from
        // pushing a second frame for it and from writing it again, as `open` already contains it.
        size_t open = 0;
        Next(&open);
        m_at = open;
        Frame frame;
        // The one spelling "IIf" is what Symbol compares with when it meets a comma. Other
        // functions keep the statement's spelling for the failure text.
        frame.name = upper == "IIF" ? "IIf" : word;
        frame.function = function;
        m_frames.push_back(frame);
        m_out += function->open;
    }

    // The FROM clause of the SELECT under way joins tables.
    bool JoinedFrom() const
    {
        int depth = 0;
        bool from = false;
        // Looks ahead without moving m_at, with the depth counted from the current word. A closing
        // parenthesis below depth 0 ends the subquery this SELECT stands in, and with it the
        // search.
        for (size_t i = m_at + 1; i < m_tokens.size(); ++i)
        {
            const Token& token = m_tokens[i];
            if (token.kind == Kind::Symbol && token.text == "(")
                ++depth;
            else if (token.kind == Kind::Symbol && token.text == ")" && --depth < 0)
                return false;
            else if (token.kind == Kind::Symbol && token.text == ";")
                return false;
            else if (token.kind == Kind::Symbol && token.text == "," && from && depth == 0)
                return true;
            else if (token.kind == Kind::Word)
            {
                // FROM counts at depth 0 alone, so a subquery in the column list isn't mistaken
                // for this SELECT's own tables. JOIN counts at any depth after it, because joins
                // may be nested in parentheses: FROM (a INNER JOIN b ON ...) INNER JOIN c.
                const std::string word = Upper(token.text);
                if (depth == 0 && word == "FROM")
                    from = true;
                else if (from && word == "JOIN")
                    return true;
                else if (from && depth == 0 &&
                         (word == "WHERE" || word == "GROUP" || word == "ORDER" || word == "HAVING" ||
                          word == "UNION"))
                    return false;
            }
        }
        return false;
    }

    // Stops on the last blank, and Run's loop then goes on with the token behind it. This keeps a
    // dropped word from leaving its blanks behind.
    void SkipSpace()
    {
        while (m_at + 1 < m_tokens.size() && m_tokens[m_at + 1].kind == Kind::Space)
            ++m_at;
    }

    // TOP n of the outer SELECT becomes FETCH FIRST n ROWS at the statement's end: WITH TIES
    // under an ORDER BY, as Access counts rows of equal sort values as one place.
    void Top()
    {
        size_t count = 0;
        const Token* number = Next(&count);
        // A Number token may hold a dot or an exponent, so the digits are checked as well: "TOP
        // 2.5" is refused.
        if (number == nullptr || number->kind != Kind::Number ||
            number->text.find_first_not_of("0123456789") != std::string::npos)
            throw Failure{"TOP without a row count"};
        if (!m_frames.empty())
            throw Failure{"TOP in a subquery"};
        // Next looks behind m_at, so m_at has to stand on the count before the word after it can
        // be tested for PERCENT.
        m_at = count;
        const Token* after = Next();
        if (after != nullptr && after->kind == Kind::Word && Upper(after->text) == "PERCENT")
            throw Failure{"TOP PERCENT"};
        m_top = number->text;
        SkipSpace();
    }

    // Without a parenthesis the word is an ordinary name, such as a field called Date. With an
    // empty pair the call and its parentheses are replaced together: Date() becomes CURRENT_DATE.
    // Anything between the parentheses is a failure.
    void NoArguments(const std::string& word, const char* replacement)
    {
        size_t open = 0, close = 0;
        const Token* first = Next(&open);
        if (first == nullptr || first->kind != Kind::Symbol || first->text != "(")
        {
            Name(word);
            return;
        }
        m_at = open;
        const Token* second = Next(&close);
        if (second == nullptr || second->kind != Kind::Symbol || second->text != ")")
            throw Failure{"function " + word + " with arguments"};
        m_at = close;
        m_out += replacement;
    }

    std::vector<Token> m_tokens;
    // A reference, so the caller's function has to live as long as the converter.
    const std::function<std::string(const std::string&)>& m_targetName;
    size_t m_at = 0;
    std::string m_out;
    std::vector<Frame> m_frames;
    std::set<std::string> m_names;
    // The digits of the row count, kept until Run has the whole statement. Empty means that there
    // is no TOP.
    std::string m_top;
    bool m_orderBy = false;
    bool m_afterDot = false;
    bool m_likeNext = false;
    bool m_viewName = false;
};

} // namespace

AccessViewConversion ConvertAccessView(const std::string& text,
                                       const std::function<std::string(const std::string&)>& targetName)
{
    try
    {
        return Converter(text, targetName).Run();
    }
    catch (const Failure& failure)
    {
        // A new result, so a failed statement hands out neither half-written text nor the names
        // found up to that point. Exceptions other than Failure pass through to the caller.
        AccessViewConversion result;
        result.reason = failure.reason;
        return result;
    }
}
