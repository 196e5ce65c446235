// A small PostgreSQL lexer: comments, string literals, dollar quotes, quoted and plain identifiers
// and numbers, enough to tell the schema part of a dotted name from the same letters elsewhere.
#include "SchemaRenames.h"

#include <cstring>

namespace
{

// A dollar-quoted text at the top is a routine's body, code; inside a body it is a literal.
const int kBodyDepth = 1;

// Each byte from 0x80 up counts as a letter, so a name with UTF-8 characters is read whole without
// being decoded.
bool IdentStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool IdentPart(unsigned char c)
{
    return IdentStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// Folds ASCII letters only, whatever the locale; the bytes of a multi-byte character keep their
// value.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

class Renamer
{
public:
    using Seen = std::function<void(const std::string& schema, const std::string& name, bool call)>;

    // Both arguments are kept by address, so the moves and the callback must outlive the Renamer.
    explicit Renamer(const SchemaMoves& moves, const Seen* seen = nullptr) : m_moves(moves), m_seen(seen) {}

    // Each round looks at the character at i, lets one branch append the piece that starts there,
    // and goes on from the position after it. depth is 0 for a whole statement and kBodyDepth for
    // code taken out of quotes; CopyDollarQuoted uses it to tell a routine's body from a literal.
    std::string Run(const std::string& text, int depth)
    {
        std::string out;
        out.reserve(text.size());
        const size_t n = text.size();
        size_t i = 0;
        while (i < n)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const char next = i + 1 < n ? text[i + 1] : '\0';
            if (c == '-' && next == '-')
            {
                // The newline is left for the next round, which copies it as a plain character;
                // without one the comment runs to the end of the text.
                const size_t end = text.find('\n', i);
                const size_t stop = end == std::string::npos ? n : end;
                out.append(text, i, stop - i);
                i = stop;
            }
            else if (c == '/' && next == '*')
                i = CopyBlockComment(text, i, out);
            else if (c == '\'')
                i = CopyLiteral(text, i, out, LiteralHasEscapes(text, i));
            else if (c == '$' && (i == 0 || !IdentPart(static_cast<unsigned char>(text[i - 1]))))
                i = CopyDollarQuoted(text, i, out, depth);
            else if (c == '"' || IdentStart(c))
            {
                std::string name;
                // name holds the form used for look-ups, while Emit copies the spelling between i
                // and end when nothing is moved.
                const size_t end = ReadName(text, i, name);
                i = Emit(text, i, end, name, out);
            }
            else if (c >= '0' && c <= '9')
            {
                // A number, its exponent and fraction included: "1e5" holds no name.
                size_t end = i;
                while (end < n && (IdentPart(static_cast<unsigned char>(text[end])) || text[end] == '.'))
                    ++end;
                out.append(text, i, end - i);
                i = end;
            }
            else
                out += text[i++];
        }
        return out;
    }

private:
    // The name at text[at] (its catalog form: folded to lower case, or the quoted text) and the
    // position after it; at itself when no name starts there.
    static size_t ReadName(const std::string& text, size_t at, std::string& name)
    {
        const size_t n = text.size();
        name.clear();
        if (at >= n)
            return at;
        if (text[at] != '"')
        {
            size_t end = at;
            if (IdentStart(static_cast<unsigned char>(text[at])))
                while (end < n && IdentPart(static_cast<unsigned char>(text[end])))
                    ++end;
            // Sales_1 gives sales_1. Where no identifier starts, end still equals at and the name
            // is empty, which is how Emit notices that a dot has no name behind it.
            name = Lower(text.substr(at, end - at));
            return end;
        }
        size_t end = at + 1;
        while (end < n)
        {
            if (text[end] == '"')
            {
                // A doubled quote stands for one quote inside the name: "a""b" is read as a"b.
                // Without this step the name would end at the first of the two.
                if (end + 1 < n && text[end + 1] == '"')
                {
                    name += '"';
                    end += 2;
                    continue;
                }
                return end + 1;
            }
            name += text[end++];
        }
        return n;
    }

    // The name text[begin, end) as written: the target of its object or schema when it is the
    // schema of a dotted name, else itself. The position after what was written.
    size_t Emit(const std::string& text, size_t begin, size_t end, const std::string& name, std::string& out)
    {
        // Only the first part of a dotted name can be a schema. In a.b.c the names b and c follow
        // a dot, so they are copied as written and not reported.
        const bool first = begin == 0 || text[begin - 1] != '.';
        if (m_seen != nullptr && first && !name.empty())
        {
            std::string object;
            // Reads ahead only to pair schema and object. For t.* no name follows the dot, object
            // stays empty and t is reported without a schema.
            const size_t after =
                end < text.size() && text[end] == '.' ? ReadName(text, end + 1, object) : end;
            size_t at = after;
            while (at < text.size() &&
                   (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
                ++at;
            const bool call = at < text.size() && text[at] == '(';
            if (object.empty())
                (*m_seen)(std::string(), name, call);
            else
                (*m_seen)(name, object, call);
        }
        if (first && !name.empty() && end < text.size() && text[end] == '.')
        {
            std::string object;
            const size_t after = ReadName(text, end + 1, object);
            if (after > end + 1 && !object.empty())
            {
                // The object's own target is asked for first because it replaces both parts:
                // sales.Orders is looked up as sales and orders, and a result such as app.orders_2
                // stands for the whole. Returning after skips the old object name.
                const std::string whole = m_moves.object ? m_moves.object(name, object) : std::string();
                if (!whole.empty())
                {
                    out += whole;
                    return after;
                }
                const std::string schema = m_moves.schema ? m_moves.schema(name) : std::string();
                if (!schema.empty())
                {
                    out += schema;
                    // Stopping at end leaves the dot and the object to Run, so sales.Orders with
                    // the target app becomes app.Orders, its later part spelt as before.
                    return end;
                }
            }
        }
        out.append(text, begin, end - begin);
        return end;
    }

    static size_t CopyBlockComment(const std::string& text, size_t i, std::string& out)
    {
        // Block comments nest.
        int level = 0;
        size_t at = i;
        while (at < text.size())
        {
            if (text.compare(at, 2, "/*") == 0)
            {
                ++level;
                at += 2;
            }
            else if (text.compare(at, 2, "*/") == 0)
            {
                at += 2;
                if (--level == 0)
                    break;
            }
            else
                ++at;
        }
        out.append(text, i, at - i);
        return at;
    }

    // The literal at quote is the first argument of nextval, currval or setval.
    static bool SequenceArgument(const std::string& text, size_t quote)
    {
        // Works backwards from the quote: over blanks to the "(", then over the word in front of
        // it.
        size_t at = quote;
        while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t' || text[at - 1] == '\n'))
            --at;
        if (at == 0 || text[at - 1] != '(')
            return false;
        size_t begin = --at;
        while (begin > 0 && IdentPart(static_cast<unsigned char>(text[begin - 1])))
            --begin;
        const std::string word = Lower(text.substr(begin, at - begin));
        // After a dot the word counts only behind "pg_catalog.", which is 11 characters long; the
        // literal in app.nextval('s.q') stays. For a begin below 11 the comparison starts at 0,
        // since begin - 11 would wrap round.
        return (word == "nextval" || word == "currval" || word == "setval") &&
               (begin == 0 || text[begin - 1] != '.' ||
                text.compare(begin >= 11 ? begin - 11 : 0, 11, "pg_catalog.") == 0);
    }

    // An E'...' literal: backslashes escape.
    static bool LiteralHasEscapes(const std::string& text, size_t quote)
    {
        if (quote == 0 || (text[quote - 1] != 'E' && text[quote - 1] != 'e'))
            return false;
        // The E must stand alone: in nameE'x' it is the tail of a longer word. A quote at position
        // 1 means the E opens the text, with no character before it to test.
        return quote == 1 || !IdentPart(static_cast<unsigned char>(text[quote - 2]));
    }

    size_t CopyLiteral(const std::string& text, size_t i, std::string& out, bool escapes)
    {
        const size_t n = text.size();
        size_t at = i + 1;
        bool plain = true; // no quote or backslash inside
        while (at < n)
        {
            if (escapes && text[at] == '\\' && at + 1 < n)
            {
                // Both characters are skipped together, so the quote in \' does not close the
                // literal.
                plain = false;
                at += 2;
                continue;
            }
            if (text[at] == '\'')
            {
                if (at + 1 < n && text[at + 1] == '\'')
                {
                    plain = false;
                    at += 2;
                    continue;
                }
                break;
            }
            ++at;
        }
        // Without a closing quote at equals n; end then stays within the text and the literal is
        // copied unchanged.
        const size_t end = at < n ? at + 1 : n;
        // A literal cast to a reg* type names an object, as does a sequence function's argument.
        const bool named =
            plain && at < n && (text.compare(end, 5, "::reg") == 0 || SequenceArgument(text, i));
        // Only a plain literal is run again, as its content can be read without undoing escapes.
        // With s moved to t, 's.seq'::regclass gets 't.seq' here, and the outer Run copies the
        // cast.
        if (named)
            out += "'" + Run(text.substr(i + 1, at - i - 1), kBodyDepth) + "'";
        else
            out.append(text, i, end - i);
        return end;
    }

    size_t CopyDollarQuoted(const std::string& text, size_t i, std::string& out, int depth)
    {
        const size_t n = text.size();
        size_t at = i + 1;
        if (at < n && IdentStart(static_cast<unsigned char>(text[at])))
            while (at < n && IdentPart(static_cast<unsigned char>(text[at])) && text[at] != '$')
                ++at;
        if (at >= n || text[at] != '$')
        {
            // A parameter ($1) or a lone dollar.
            out += text[i];
            return i + 1;
        }
        // The tag keeps both dollars, as in $fn$ or $$, so a body quoted with $fn$ may hold $$
        // without ending there.
        const std::string tag = text.substr(i, at - i + 1);
        const size_t bodyStart = at + 1;
        const size_t close = text.find(tag, bodyStart);
        const size_t bodyEnd = close == std::string::npos ? n : close;
        out += tag;
        const std::string body = text.substr(bodyStart, bodyEnd - bodyStart);
        // At depth 0 the body is code and is run at depth 1; a dollar quote met in there is copied
        // as it stands.
        out += depth < kBodyDepth ? Run(body, depth + 1) : body;
        if (close != std::string::npos)
            out += tag;
        return close == std::string::npos ? n : close + tag.size();
    }

    const SchemaMoves& m_moves;
    const Seen* m_seen;
};

} // namespace

std::string RenameSchemasInPgText(const std::string& text, const SchemaMoves& moves)
{
    // With neither function set no name could change, so the text is returned without being read.
    if (!moves.schema && !moves.object)
        return text;
    return Renamer(moves).Run(text, 0);
}

void VisitPgCodeNames(
    const std::string& body,
    const std::function<void(const std::string& schema, const std::string& name, bool call)>& seen)
{
    // Both functions stay unset, which Emit tests before calling them; the text Run returns is
    // dropped and only the reports count.
    const SchemaMoves none{};
    const Renamer::Seen told = seen;
    Renamer(none, &told).Run(body, kBodyDepth);
}
