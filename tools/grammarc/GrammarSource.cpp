// Reading of grammar descriptions: directives, lexer rules with their patterns, productions,
// and the checks of action lines against the functions the grammar engine knows.
#include "Grammarc.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

#include "MVGrammarKeeper.h"
#include "MVParserTrace.h"

namespace grammarc
{

// Reporting does not stop the reading, so one run can list several mistakes. The count is what
// makes ReadGrammar return false in the end.
void Diagnostics::Error(const std::string& where, const std::string& text)
{
    ++errors;
    std::cerr << where << ": error: " << text << "\n";
}

// Counted apart from errors: a grammar with warnings alone is still accepted.
void Diagnostics::Warning(const std::string& where, const std::string& text)
{
    ++warnings;
    std::cerr << where << ": warning: " << text << "\n";
}

// A named terminal gives its name and an unnamed one its character. Codes 33 to 126 are shown as
// they are, others in decimal: a comma gives ',' while a space gives '\32'.
std::string Grammar::SymbolName(int id) const
{
    if (IsTerminal(id))
    {
        const Terminal& t = terminals[static_cast<size_t>(id)];
        if (!t.name.empty())
            return t.name;
        const int c = t.number;
        if (c >= 33 && c < 127)
            return std::string("'") + static_cast<char>(c) + "'";
        return "'\\" + std::to_string(c) + "'";
    }
    // Non-terminal ids start right after the last terminal, so with 10 terminals id 12 is
    // nonterminals[2]. An id computed before a terminal was added would name the wrong symbol.
    return nonterminals[static_cast<size_t>(id) - terminals.size()];
}

namespace
{

std::string Where(const std::string& file, int line)
{
    return file + ":" + std::to_string(line);
}

// The casts matter here and in the helpers below: the character functions are undefined for a
// negative char, which a byte above 127 can be. Text of blanks alone becomes empty.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

bool IsIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// A dot may follow the first character but not start a name, so "a.b" is one identifier.
bool IsIdent(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.';
}

// Pattern reader (flex-like syntax).
class PatternReader
{
public:
    // Keeps references to the text and the macros, so both must outlive the reader. depth counts
    // macro nesting and is 0 for the pattern of a rule itself.
    PatternReader(const std::string& text, const std::map<std::string, std::string>& macros, bool caseless,
                  int depth = 0)
        : m_text(text), m_macros(macros), m_caseless(caseless), m_depth(depth)
    {
    }

    // Builds a left-leaning tree: a|b|c becomes Alt(Alt(a, b), c). It stops without complaint at
    // the first character that cannot continue the pattern, so the caller must check error() and
    // what stands at pos().
    std::unique_ptr<Regex> ParseAlt()
    {
        auto left = ParseConcat();
        while (!m_error.empty() ? false : Peek() == '|')
        {
            ++m_pos;
            auto right = ParseConcat();
            auto alt = std::make_unique<Regex>();
            alt->kind = Regex::Alt;
            alt->items.push_back(std::move(left));
            alt->items.push_back(std::move(right));
            left = std::move(alt);
        }
        return left;
    }

    size_t pos() const { return m_pos; }
    // Lets ReadLexerRule step over a "/" or "$" and read on with the same reader.
    void setPos(size_t p) { m_pos = p; }
    const std::string& error() const { return m_error; }
    // A bare blank ends the pattern, since the action follows on the same line. Blanks inside
    // quotes or classes, or after a backslash, are consumed by their own readers and do not get
    // here.
    bool AtEnd() const
    {
        return m_pos >= m_text.size() || std::isspace(static_cast<unsigned char>(m_text[m_pos]));
    }
    int Peek() const { return m_pos < m_text.size() ? static_cast<unsigned char>(m_text[m_pos]) : -1; }

private:
    bool EndOfConcat() const
    {
        if (AtEnd())
            return true;
        const char c = m_text[m_pos];
        if (c == '|' || c == ')' || c == '/')
            return true;
        // "$" is an anchor just at the very end of a rule's pattern. In "a$b", inside parentheses
        // or in a macro it is an ordinary character.
        if (c == '$' && m_depth == 0 && m_parens == 0 &&
            (m_pos + 1 >= m_text.size() || std::isspace(static_cast<unsigned char>(m_text[m_pos + 1]))))
            return true;
        return false;
    }

    // A single item is returned without a wrapper, and no items give an Empty node, so "a|"
    // matches a or nothing.
    std::unique_ptr<Regex> ParseConcat()
    {
        auto cat = std::make_unique<Regex>();
        cat->kind = Regex::Concat;
        while (m_error.empty() && !EndOfConcat())
            cat->items.push_back(ParseRepeat());
        if (cat->items.size() == 1)
            return std::move(cat->items[0]);
        if (cat->items.empty())
            cat->kind = Regex::Empty;
        return cat;
    }

    // Postfix operators wrap what was read so far, so "a+?" becomes Opt(Plus(a)). A "{" counts as
    // a repeat only before a digit; otherwise it is left for the next atom, which lets "a{NAME}"
    // mean a followed by a macro.
    std::unique_ptr<Regex> ParseRepeat()
    {
        auto atom = ParseAtom();
        while (m_error.empty() && !AtEnd())
        {
            const char c = m_text[m_pos];
            Regex::Kind kind;
            if (c == '*')
                kind = Regex::Star;
            else if (c == '+')
                kind = Regex::Plus;
            else if (c == '?')
                kind = Regex::Opt;
            else if (c == '{' && m_pos + 1 < m_text.size() &&
                     std::isdigit(static_cast<unsigned char>(m_text[m_pos + 1])))
            {
                const size_t close = m_text.find('}', m_pos);
                if (close == std::string::npos)
                {
                    m_error = "unterminated repeat count";
                    return atom;
                }
                const std::string inner = m_text.substr(m_pos + 1, close - m_pos - 1);
                auto rep = std::make_unique<Regex>();
                rep->kind = Regex::Repeat;
                const size_t comma = inner.find(',');
                // atoi stops at the comma, so "{2,5}" gives 2 and 5. "{3}" gives 3 and 3, and
                // "{2,}" gives 2 and -1, where -1 means no upper limit.
                rep->min = std::atoi(inner.c_str());
                rep->max = comma == std::string::npos
                               ? rep->min
                               : (comma + 1 < inner.size() ? std::atoi(inner.c_str() + comma + 1) : -1);
                if (rep->max != -1 && rep->max < rep->min)
                {
                    m_error = "bad repeat count {" + inner + "}";
                    return atom;
                }
                rep->items.push_back(std::move(atom));
                atom = std::move(rep);
                m_pos = close + 1;
                // m_pos is already past the closing brace; falling through would skip one
                // character more.
                continue;
            }
            else
                break;
            ++m_pos;
            auto r = std::make_unique<Regex>();
            r->kind = kind;
            r->items.push_back(std::move(atom));
            atom = std::move(r);
        }
        return atom;
    }

    // Returns the character's code and leaves m_pos after the escape. On a failure it sets m_error
    // and returns 0, so the callers can go on to build a node and the parse loops then stop.
    int Escape()
    {
        // m_pos is after the backslash
        if (m_pos >= m_text.size())
        {
            m_error = "backslash at the end of the pattern";
            return 0;
        }
        const char c = m_text[m_pos++];
        switch (c)
        {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case 'f':
            return '\f';
        case 'v':
            return '\v';
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'x':
        {
            // At most two hex digits are taken: \x41 is 4 * 16 + 1 = 65, and in \x412 the final 2
            // is a character of its own.
            int v = 0, n = 0;
            while (n < 2 && m_pos < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_pos])))
            {
                v = v * 16 + (std::isdigit(static_cast<unsigned char>(m_text[m_pos]))
                                  ? m_text[m_pos] - '0'
                                  : (std::tolower(static_cast<unsigned char>(m_text[m_pos])) - 'a' + 10));
                ++m_pos;
                ++n;
            }
            if (n == 0)
                m_error = "\\x without hex digits";
            return v;
        }
        default:
            if (c >= '0' && c <= '7')
            {
                // Up to three octal digits: \101 goes 1, 8, 65. Three digits can reach 511, so the
                // mask brings the value back to the 0 to 255 a character set is indexed by; \777
                // becomes 255.
                int v = c - '0', n = 1;
                while (n < 3 && m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '7')
                {
                    v = v * 8 + (m_text[m_pos++] - '0');
                    ++n;
                }
                return v & 0xFF;
            }
            // A backslash before other characters takes away their special meaning: \* is a star,
            // and a backslash before a space puts the space into the pattern.
            return static_cast<unsigned char>(c);
        }
    }

    // Case folding happens here, while the set is filled, so the tree needs no case flag later. c
    // must be a byte value, as it is used as an index.
    void AddChar(CharSet& set, int c) const
    {
        set.set(static_cast<size_t>(c));
        if (m_caseless && std::isalpha(c))
        {
            set.set(static_cast<size_t>(std::tolower(c)));
            set.set(static_cast<size_t>(std::toupper(c)));
        }
    }

    std::unique_ptr<Regex> CharsNode(const CharSet& set)
    {
        auto r = std::make_unique<Regex>();
        r->kind = Regex::Chars;
        r->chars = set;
        return r;
    }

    // Expects m_pos to be inside the text, which ParseConcat has checked through EndOfConcat
    // before it calls ParseRepeat.
    std::unique_ptr<Regex> ParseAtom()
    {
        const char c = m_text[m_pos];
        if (c == '(')
        {
            ++m_pos;
            // The count tells EndOfConcat that a "$" in the group is a plain character. It is a
            // counter and not a flag because groups nest.
            ++m_parens;
            auto inner = ParseAlt();
            --m_parens;
            if (Peek() != ')')
            {
                // An error from inside the group explains more than the missing bracket, so it is
                // kept.
                if (m_error.empty())
                    m_error = "missing )";
                return inner;
            }
            ++m_pos;
            return inner;
        }
        // Between quotes operators and blanks stand for themselves, while escapes still work. One
        // node per character lets the caseless mode fold each letter: "ab" then matches aB too.
        if (c == '"')
        {
            ++m_pos;
            auto cat = std::make_unique<Regex>();
            cat->kind = Regex::Concat;
            while (m_pos < m_text.size() && m_text[m_pos] != '"')
            {
                int ch = static_cast<unsigned char>(m_text[m_pos++]);
                if (ch == '\\')
                    ch = Escape();
                CharSet set;
                AddChar(set, ch);
                cat->items.push_back(CharsNode(set));
            }
            if (m_pos >= m_text.size())
            {
                m_error = "unterminated string";
                return cat;
            }
            ++m_pos;
            if (cat->items.empty())
                cat->kind = Regex::Empty;
            return cat;
        }
        if (c == '~' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"')
        {
            // ~"X": the shortest text that ends with X (a closing delimiter the DFA must find
            // first, as in a quoted text whose opening tag is part of the rule). Exact bytes.
            m_pos += 2;
            // The bytes go into the text directly and not through AddChar, so the caseless mode
            // does not change them. A "~" without a quote after it is read as an ordinary
            // character further down.
            auto r = std::make_unique<Regex>();
            r->kind = Regex::Until;
            while (m_pos < m_text.size() && m_text[m_pos] != '"')
            {
                int ch = static_cast<unsigned char>(m_text[m_pos++]);
                if (ch == '\\')
                    ch = Escape();
                r->text += static_cast<char>(ch);
            }
            if (m_pos >= m_text.size())
                m_error = "unterminated string";
            else if (r->text.empty())
                m_error = "~ needs a text";
            else
                ++m_pos;
            return r;
        }
        if (c == '[')
            return ParseClass();
        if (c == '.')
        {
            ++m_pos;
            CharSet set;
            // Any byte except the newline, so a rule built on "." does not run over the end of a
            // line.
            set.set();
            set.reset('\n');
            return CharsNode(set);
        }
        if (c == '{')
        {
            const size_t close = m_text.find('}', m_pos);
            if (close == std::string::npos)
            {
                m_error = "unterminated {name}";
                return CharsNode(CharSet());
            }
            const std::string name = m_text.substr(m_pos + 1, close - m_pos - 1);
            // Macros are looked up when a rule uses them: a macro must be defined above the rule,
            // and one named inside another macro's text may be defined later than that macro.
            const auto it = m_macros.find(name);
            if (it == m_macros.end())
            {
                m_error = "unknown macro {" + name + "}";
                return CharsNode(CharSet());
            }
            // Ends the recursion of a macro that names itself, directly or through others.
            if (m_depth > 20)
            {
                m_error = "macros nest too deeply";
                return CharsNode(CharSet());
            }
            m_pos = close + 1;
            // A reader of its own makes the macro act as if it were in parentheses: with a macro M
            // of a|b, "{M}c" means (a|b)c, and "{M}*" repeats the whole macro.
            PatternReader sub(it->second, m_macros, m_caseless, m_depth + 1);
            auto r = sub.ParseAlt();
            // The macro text must be consumed to its last character. A bare blank or a "/" stops
            // the inner reader early and is reported here instead of cutting the macro short.
            if (!sub.error().empty() || sub.pos() != it->second.size())
                m_error = "bad macro {" + name + "}" + (sub.error().empty() ? "" : ": " + sub.error());
            return r;
        }
        if (c == '*' || c == '+' || c == '?' || c == '|' || c == ')')
        {
            // An operator with nothing before it to apply to, as in "*a".
            m_error = std::string("unexpected '") + c + "'";
            ++m_pos;
            return CharsNode(CharSet());
        }
        ++m_pos;
        int ch = static_cast<unsigned char>(c);
        if (ch == '\\')
            ch = Escape();
        CharSet set;
        AddChar(set, ch);
        return CharsNode(set);
    }

    // Reads a class such as [a-z_]. A "]" right after the opening or after "^" is a member, so
    // "[]a]" holds "]" and "a".
    std::unique_ptr<Regex> ParseClass()
    {
        ++m_pos; // '['
        bool negate = false;
        if (Peek() == '^')
        {
            negate = true;
            ++m_pos;
        }
        CharSet set;
        bool first = true;
        while (m_pos < m_text.size() && (m_text[m_pos] != ']' || first))
        {
            first = false;
            int lo = static_cast<unsigned char>(m_text[m_pos++]);
            if (lo == '\\')
                lo = Escape();
            int hi = lo;
            // A "-" makes a range only when a character other than "]" follows, so in "[a-]" it is
            // a member itself. Without a range hi stays equal to lo and the loop below adds one
            // character.
            if (m_pos + 1 < m_text.size() && m_text[m_pos] == '-' && m_text[m_pos + 1] != ']')
            {
                ++m_pos;
                hi = static_cast<unsigned char>(m_text[m_pos++]);
                if (hi == '\\')
                    hi = Escape();
                // A reversed range such as [z-a] is refused rather than read as an empty one.
                if (hi < lo)
                {
                    m_error = "bad range in a class";
                    return CharsNode(set);
                }
            }
            for (int ch = lo; ch <= hi; ++ch)
                AddChar(set, ch);
        }
        if (m_pos >= m_text.size())
        {
            m_error = "unterminated class";
            return CharsNode(set);
        }
        ++m_pos; // ']'
        // Inverting comes after case folding, so a caseless [^a] leaves out both a and A. The
        // newline is in a negated class unless it was listed, unlike with ".".
        if (negate)
            set.flip();
        return CharsNode(set);
    }

    const std::string& m_text;
    const std::map<std::string, std::string>& m_macros;
    bool m_caseless;
    int m_depth;
    // Open parentheses at the current position in this reader; a macro's reader starts again at 0.
    int m_parens = 0;
    size_t m_pos = 0;
    std::string m_error;
};

// Parser-section tokens.
struct PToken
{
    enum Kind
    {
        Ident,
        Char,
        Colon,
        Bar,
        Semi,
        Prec,
        Action,
        End
    } kind;
    // The token as written; for an Action the rest of its line after "=>", trimmed.
    std::string text;
    // The character's code for a Char token, 0 for the other kinds.
    int value = 0;
    int line = 0;
    std::string file;
};

// Holds what must survive from line to line and across included files while a grammar is read.
// Lexer rules go straight into g; the parser section is first gathered in ptokens and turned into
// productions after the last file. ReadGrammar fills the members by position, so their order
// counts.
struct Reader
{
    Grammar& g;
    Diagnostics& diag;
    std::map<std::string, std::string> macros;
    // Applies to the lexer rules read after the directive and carries over into and out of
    // included files.
    bool caseless = false;
    int precLevel = 0;
    std::vector<PToken> ptokens;
    // The files open at the moment, not those already finished, so one file may be included twice
    // in a row but not from within itself.
    std::set<std::string> including;

    // The id returned is the position in g.terminals, so entries must not be moved or removed.
    // Character literals pass an empty name and are found by number alone. The first terminal with
    // a number keeps it in terminalByNumber; callers check for repeated names.
    int AddTerminal(const std::string& name, int number, int line)
    {
        Grammar::Terminal t;
        t.name = name;
        t.number = number;
        t.line = line;
        const int id = static_cast<int>(g.terminals.size());
        g.terminals.push_back(t);
        if (!name.empty())
            g.terminalByName[name] = id;
        g.terminalByNumber.emplace(number, id);
        return id;
    }

    // Returns the existing terminal when the character is known, named or not, so 'x' has one id
    // wherever it appears.
    int CharTerminal(int c, int line)
    {
        const auto it = g.terminalByNumber.find(c);
        if (it != g.terminalByNumber.end())
            return it->second;
        return AddTerminal("", c, line);
    }

    // One above the highest number in use and at least 257, which keeps named tokens clear of the
    // character codes up to 255 and of 256, the number of "error".
    int NextTokenNumber() const
    {
        int n = 257;
        for (const auto& t : g.terminals)
            n = std::max(n, t.number + 1);
        return n;
    }

    // Reads one file line by line and calls itself for %include. Mistakes in a line are reported
    // and the next line is read; false means the file was not read at all.
    bool ReadFile(const std::string& path, int depth)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            diag.Error(path, "cannot read the file");
            return false;
        }
        // Paths are compared as they are spelled, so a cycle reached through another spelling is
        // missed by the set and stopped by the depth.
        if (depth > 10 || including.count(path))
        {
            diag.Error(path, "included recursively");
            return false;
        }
        including.insert(path);
        // The section belongs to one file: an included file starts with declarations and needs its
        // own %lexer or %parser, and the including file goes on in the section it was in.
        enum
        {
            Decl,
            Lexer,
            Parser
        } mode = Decl;
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line))
        {
            ++lineNo;
            // getline leaves the carriage return of a CRLF line in place.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string trimmed = Trim(line);
            const std::string where = Where(path, lineNo);
            if (trimmed.empty() || trimmed.rfind("//", 0) == 0)
                continue;
            // A line starting with "%" is a directive in each section. A pattern that begins with
            // that character must therefore quote or escape it, and %prec cannot be the first word
            // of a line.
            if (trimmed[0] == '%')
            {
                const std::vector<std::string> w = Words(trimmed);
                const std::string& d = w[0];
                if (d == "%lexer")
                    mode = Lexer;
                else if (d == "%parser")
                    mode = Parser;
                else if (d == "%include")
                {
                    if (w.size() != 2)
                    {
                        diag.Error(where, "%include takes one file name");
                        continue;
                    }
                    std::string name = w[1];
                    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                        name = name.substr(1, name.size() - 2);
                    const size_t slash = path.find_last_of('/');
                    // A relative name is taken from the folder of the including file, not the
                    // working folder: "lex.inc" named in "g/main.g" is opened as "g/lex.inc".
                    const std::string full = name[0] == '/' || slash == std::string::npos
                                                 ? name
                                                 : path.substr(0, slash + 1) + name;
                    ReadFile(full, depth + 1);
                }
                else if (d == "%states" || d == "%inclusive")
                {
                    for (size_t i = 1; i < w.size(); ++i)
                    {
                        if (std::find(g.startStates.begin(), g.startStates.end(), w[i]) !=
                            g.startStates.end())
                        {
                            diag.Error(where, "start state " + w[i] + " declared twice");
                            continue;
                        }
                        // startStates and exclusive share their index and must grow together. An
                        // exclusive state gets just the rules that name it or use <*>, an
                        // inclusive one also those without a state list.
                        g.startStates.push_back(w[i]);
                        g.exclusive.push_back(d == "%states");
                    }
                }
                else if (d == "%caseless")
                    caseless = true;
                else if (d == "%casesensitive")
                    caseless = false;
                else if (d == "%macro")
                {
                    // Searches the line itself and not its words, because a pattern may hold
                    // blanks inside quotes; 6 is the length of "%macro". With no blank after the
                    // name there is no pattern, and nameEnd is npos.
                    const size_t nameStart = trimmed.find_first_not_of(" \t", 6);
                    const size_t nameEnd =
                        nameStart == std::string::npos ? nameStart : trimmed.find_first_of(" \t", nameStart);
                    if (nameEnd == std::string::npos)
                    {
                        diag.Error(where, "%macro needs a name and a pattern");
                        continue;
                    }
                    macros[trimmed.substr(nameStart, nameEnd - nameStart)] = Trim(trimmed.substr(nameEnd));
                }
                else if (d == "%token")
                    DeclareTokens(w, where, lineNo);
                else if (d == "%left" || d == "%right" || d == "%nonassoc")
                {
                    // Symbols on one line share a level and the next such line gets a higher one,
                    // so the order of these lines in the grammar is significant.
                    ++precLevel;
                    const Assoc assoc = d == "%left"    ? Assoc::Left
                                        : d == "%right" ? Assoc::Right
                                                        : Assoc::NonAssoc;
                    for (size_t i = 1; i < w.size(); ++i)
                    {
                        int id = -1;
                        if (w[i].size() >= 3 && w[i].front() == '\'')
                            id = CharTerminal(CharLiteral(w[i], where), lineNo);
                        else if (g.terminalByName.count(w[i]))
                            id = g.terminalByName[w[i]];
                        else if (IsIdentStart(w[i][0]))
                        {
                            // A name known only to %prec.
                            id = AddTerminal(w[i], NextTokenNumber(), lineNo);
                            // The name is now a terminal, so a %token for it further down would be
                            // refused as declared twice; %token has to come first.
                            g.terminals[static_cast<size_t>(id)].used = true;
                        }
                        else
                        {
                            diag.Error(where, "bad precedence symbol " + w[i]);
                            continue;
                        }
                        g.terminals[static_cast<size_t>(id)].precLevel = precLevel;
                        g.terminals[static_cast<size_t>(id)].assoc = assoc;
                    }
                }
                else if (d == "%expect-rr" && w.size() == 2)
                    g.expectReduceConflicts = std::atoi(w[1].c_str());
                else if (d == "%expect" && w.size() == 2)
                    g.expectConflicts = std::atoi(w[1].c_str());
                else if (d == "%start" && w.size() == 2)
                {
                    // A later %start replaces this one; without any, ParseProductions takes the
                    // first rule.
                    g.startSymbol = w[1];
                    g.startLine = lineNo;
                }
                else
                    diag.Error(where, "unknown directive " + d);
                continue;
            }
            if (mode == Lexer)
                ReadLexerRule(line, path, lineNo);
            else if (mode == Parser)
                TokenizeParserLine(line, path, lineNo);
            else
                diag.Error(where, "text before %lexer or %parser");
        }
        // Out of the set again, so another file may include this one later.
        including.erase(path);
        return true;
    }

    // No character is dropped: one that no rule matches becomes the unmatched token, which the
    // parser refuses unless a production names it.
    void AddCatchAll()
    {
        // A grammar may declare this token itself in order to name it in a production; its
        // terminal is then reused.
        if (!g.terminalByName.count(kUnmatchedToken))
            AddTerminal(kUnmatchedToken, NextTokenNumber(), 0);
        g.terminals[static_cast<size_t>(g.terminalByName[kUnmatchedToken])].used = true;
        LexerRule rule;
        rule.file = "(catch-all)";
        rule.implicit = true;
        // Exclusive states are listed as well, since they would not get the rule by default. The
        // states must be complete by now, which is why this runs after reading.
        for (size_t i = 0; i < g.startStates.size(); ++i)
            rule.states.push_back(static_cast<int>(i));
        // Any byte, or a whole UTF-8 sequence (so the refused token is a character, not its first byte).
        auto chars = [](int from, int to)
        {
            auto r = std::make_unique<Regex>();
            r->kind = Regex::Chars;
            for (int c = from; c <= to; ++c)
                r->chars.set(static_cast<size_t>(c));
            return r;
        };
        // One to three bytes from 0x80 to 0xBF after the lead byte: E2 82 AC fits as one
        // character. The loose count does not join neighbours in valid UTF-8, where the next
        // character cannot begin with such a byte.
        auto trail = std::make_unique<Regex>();
        trail->kind = Regex::Repeat;
        trail->min = 1;
        trail->max = 3;
        trail->items.push_back(chars(0x80, 0xBF));
        auto sequence = std::make_unique<Regex>();
        sequence->kind = Regex::Concat;
        sequence->items.push_back(chars(0xC2, 0xF4));
        sequence->items.push_back(std::move(trail));
        rule.head = std::make_unique<Regex>();
        rule.head->kind = Regex::Alt;
        rule.head->items.push_back(chars(0, 255));
        rule.head->items.push_back(std::move(sequence));
        rule.action = std::string("TOKEN_ACTION ") + kUnmatchedToken;
        g.lexerRules.push_back(std::move(rule));
    }

    // Returns the code of a quoted character. A bad literal is reported and gives 1, so the caller
    // can read on while the grammar is already marked as failed.
    int CharLiteral(const std::string& lit, const std::string& where)
    {
        // 'c' or '\n' style
        if (lit.size() == 3)
            return static_cast<unsigned char>(lit[1]);
        if (lit.size() == 4 && lit[1] == '\\')
        {
            switch (lit[2])
            {
            case 'n':
                return '\n';
            case 't':
                return '\t';
            case '\\':
                return '\\';
            case '\'':
                return '\'';
            default:
                break;
            }
        }
        diag.Error(where, "bad character literal " + lit);
        return 1;
    }

    void DeclareTokens(const std::vector<std::string>& w, const std::string& where, int lineNo)
    {
        for (size_t i = 1; i < w.size(); ++i)
        {
            const std::string& name = w[i];
            if (!IsIdentStart(name[0]))
            {
                diag.Error(where, "bad token name " + name);
                continue;
            }
            if (g.terminalByName.count(name))
            {
                diag.Error(where, "token " + name + " declared twice");
                continue;
            }
            // A literal after the name ties the token to that character instead of a new number:
            // COMMA ',' gets 44.
            if (i + 1 < w.size() && w[i + 1].size() >= 3 && w[i + 1][0] == '\'')
            {
                const int c = CharLiteral(w[i + 1], where);
                const auto it = g.terminalByNumber.find(c);
                if (it != g.terminalByNumber.end() &&
                    g.terminals[static_cast<size_t>(it->second)].name.empty())
                {
                    // The character may already be a terminal, for instance from an earlier %left
                    // ','. Naming it in place keeps its id and its precedence.
                    g.terminals[static_cast<size_t>(it->second)].name = name;
                    g.terminalByName[name] = it->second;
                }
                else if (it != g.terminalByNumber.end())
                    diag.Error(where, "character " + w[i + 1] + " already named");
                else
                    AddTerminal(name, c, lineNo);
                // Steps over the literal, which would otherwise be taken for the next token's
                // name.
                ++i;
                continue;
            }
            AddTerminal(name, NextTokenNumber(), lineNo);
        }
    }

    // Reads states, "^", pattern, trailing context and action, in that order. The rule is stored
    // at the very end, so a line with an error leaves nothing behind. The line must hold more than
    // blanks, which ReadFile has checked.
    void ReadLexerRule(const std::string& line, const std::string& file, int lineNo)
    {
        const std::string where = Where(file, lineNo);
        LexerRule rule;
        rule.line = lineNo;
        rule.file = file;
        size_t pos = 0;
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
            ++pos;
        std::string text = line.substr(pos);
        pos = 0;
        // An end-of-file rule starts with "<" too and must not be taken for a state list. After a
        // real list, as in <A><<EOF>>, it is recognised further down.
        if (text[0] == '<' && text.rfind("<<EOF>>", 0) != 0)
        {
            const size_t close = text.find('>');
            if (close == std::string::npos)
            {
                diag.Error(where, "unterminated start-state list");
                return;
            }
            const std::string list = text.substr(1, close - 1);
            // The star covers the states declared above this line; one declared later is not
            // added.
            if (list == "*")
                for (size_t i = 0; i < g.startStates.size(); ++i)
                    rule.states.push_back(static_cast<int>(i));
            else
            {
                std::stringstream ss(list);
                std::string name;
                while (std::getline(ss, name, ','))
                {
                    name = Trim(name);
                    const auto it = std::find(g.startStates.begin(), g.startStates.end(), name);
                    if (it == g.startStates.end())
                    {
                        diag.Error(where, "undeclared start state " + name);
                        return;
                    }
                    rule.states.push_back(static_cast<int>(it - g.startStates.begin()));
                }
            }
            pos = close + 1;
        }
        else
        {
            for (size_t i = 0; i < g.startStates.size(); ++i)
                if (!g.exclusive[i])
                    rule.states.push_back(static_cast<int>(i));
        }
        if (text.compare(pos, 7, "<<EOF>>") == 0)
        {
            rule.eof = true;
            pos += 7;
        }
        else
        {
            if (pos < text.size() && text[pos] == '^')
            {
                rule.bol = true;
                ++pos;
            }
            // Holds the action as well; the reader stops at the first bare blank and its position
            // tells where the action begins.
            const std::string pattern = text.substr(pos);
            PatternReader reader(pattern, macros, caseless);
            rule.head = reader.ParseAlt();
            // In "ab/c" the head is ab and the trail is c, the text that must follow.
            if (reader.error().empty() && reader.Peek() == '/')
            {
                reader.setPos(reader.pos() + 1);
                rule.trail = reader.ParseAlt();
            }
            else if (reader.error().empty() && reader.Peek() == '$')
            {
                // "$" is stored as a trail of one newline, the same as writing /\n.
                reader.setPos(reader.pos() + 1);
                rule.trail = std::make_unique<Regex>();
                rule.trail->kind = Regex::Chars;
                rule.trail->chars.set('\n');
            }
            // Without an error something can still be left over, such as the ")" in "a)b" or a
            // second "/"; the rule is then dropped.
            if (!reader.error().empty() || !reader.AtEnd())
            {
                diag.Error(where, "bad pattern: " + (reader.error().empty() ? std::string("unexpected text")
                                                                            : reader.error()));
                return;
            }
            pos += reader.pos();
        }
        rule.action = Trim(text.substr(pos));
        // A lone "-" is the written form of no action.
        if (rule.action == "-")
            rule.action.clear();
        g.lexerRules.push_back(std::move(rule));
    }

    // Adds the tokens of one line to ptokens. Literals and actions end with their line, while a
    // rule may span as many lines as it needs.
    void TokenizeParserLine(const std::string& line, const std::string& file, int lineNo)
    {
        size_t pos = 0;
        auto push = [&](PToken::Kind kind, std::string text, int value = 0) {
            ptokens.push_back(PToken{kind, std::move(text), value, lineNo, file});
        };
        while (pos < line.size())
        {
            const char c = line[pos];
            if (std::isspace(static_cast<unsigned char>(c)))
            {
                ++pos;
                continue;
            }
            if (c == '/' && pos + 1 < line.size() && line[pos + 1] == '/')
                break;
            if (c == '=' && pos + 1 < line.size() && line[pos + 1] == '>')
            {
                // The action takes the whole rest of the line, with any "|", ";" or "//" in it.
                // The mark that ends the alternative must therefore stand on a later line.
                push(PToken::Action, Trim(line.substr(pos + 2)));
                return;
            }
            if (c == ':')
                push(PToken::Colon, ":");
            else if (c == '|')
                push(PToken::Bar, "|");
            else if (c == ';')
                push(PToken::Semi, ";");
            else if (c == '\'')
            {
                size_t end = line.find('\'', pos + 1);
                // In '\'' the first quote found is the escaped one, two places after the opening,
                // so the search goes on behind it.
                if (end == pos + 2 && line[pos + 1] == '\\')
                    end = line.find('\'', pos + 3);
                if (end == std::string::npos)
                {
                    diag.Error(Where(file, lineNo), "unterminated character literal");
                    return;
                }
                const std::string lit = line.substr(pos, end - pos + 1);
                push(PToken::Char, lit, CharLiteral(lit, Where(file, lineNo)));
                pos = end + 1;
                continue;
            }
            else if (c == '%' && line.compare(pos, 5, "%prec") == 0)
            {
                push(PToken::Prec, "%prec");
                pos += 5;
                continue;
            }
            else if (IsIdentStart(c))
            {
                size_t end = pos;
                while (end < line.size() && IsIdent(line[end]))
                    ++end;
                push(PToken::Ident, line.substr(pos, end - pos));
                pos = end;
                continue;
            }
            else
            {
                diag.Error(Where(file, lineNo), std::string("unexpected character '") + c + "'");
                return;
            }
            ++pos;
        }
    }

    // Finds or adds a name. Two rules with the same name share one index, so their alternatives
    // add up; the line kept is the first one's.
    int Nonterminal(const std::string& name, int line)
    {
        const auto it = g.nonterminalByName.find(name);
        if (it != g.nonterminalByName.end())
            return it->second;
        const int index = static_cast<int>(g.nonterminals.size());
        g.nonterminals.push_back(name);
        g.nonterminalByName[name] = index;
        g.nonterminalLine.push_back(line);
        return index;
    }

    // Works in two passes: the tokens become Raw alternatives with symbol names, then the names
    // become ids.
    void ParseProductions()
    {
        // Productions are collected with symbol names first; ids are fixed once all terminals exist.
        struct Raw
        {
            int line;
            std::string file;
            std::string lhs;
            std::vector<PToken> rhs;
            std::string prec;
            int precChar = -1;
            bool hasAction = false;
            std::string action;
        };
        std::vector<Raw> raws;
        size_t i = 0;
        const size_t n = ptokens.size();
        while (i < n)
        {
            const PToken& head = ptokens[i];
            if (head.kind != PToken::Ident || i + 1 >= n || ptokens[i + 1].kind != PToken::Colon)
            {
                diag.Error(Where(head.file, head.line),
                           "expected a rule name and ':' but found '" + head.text + "'");
                // Skips to the next ";", so one malformed rule gives one message and the rule
                // after it is read normally.
                while (i < n && ptokens[i].kind != PToken::Semi)
                    ++i;
                ++i;
                continue;
            }
            i += 2;
            for (;;)
            {
                // One Raw for each alternative: "a : b | c ;" gives two with the same lhs, and "a
                // : ;" gives one with an empty right side.
                Raw raw;
                raw.line = head.line;
                raw.file = head.file;
                raw.lhs = head.text;
                bool first = true;
                while (i < n && ptokens[i].kind != PToken::Bar && ptokens[i].kind != PToken::Semi)
                {
                    const PToken& t = ptokens[i];
                    if (first)
                        raw.line = t.line;
                    first = false;
                    if (t.kind == PToken::Ident || t.kind == PToken::Char)
                        raw.rhs.push_back(t);
                    else if (t.kind == PToken::Prec && i + 1 < n &&
                             (ptokens[i + 1].kind == PToken::Ident || ptokens[i + 1].kind == PToken::Char))
                    {
                        ++i;
                        if (ptokens[i].kind == PToken::Char)
                            raw.precChar = ptokens[i].value;
                        else
                            raw.prec = ptokens[i].text;
                    }
                    else if (t.kind == PToken::Action)
                    {
                        // A second action in the same alternative replaces the first.
                        raw.hasAction = true;
                        raw.action = t.text;
                    }
                    else
                        diag.Error(Where(t.file, t.line), "unexpected '" + t.text + "' in a rule");
                    ++i;
                }
                raws.push_back(std::move(raw));
                // This catches a missing ";" at the end of the grammar. In the middle, the next
                // rule's name is read as a symbol and its ":" is reported as unexpected.
                if (i >= n)
                {
                    diag.Error(Where(head.file, head.line), "rule " + head.text + " lacks its ';'");
                    break;
                }
                // Both marks are consumed; after a "|" the loop reads the next alternative of the
                // same rule.
                if (ptokens[i++].kind == PToken::Semi)
                    break;
            }
        }

        // Must be the first non-terminal added: the accept production below refers to it as index
        // 0.
        Nonterminal("$accept", 0);
        for (const Raw& r : raws)
        {
            if (g.terminalByName.count(r.lhs))
                diag.Error(Where(r.file, r.line), "token " + r.lhs + " used as a rule name");
            else
                Nonterminal(r.lhs, r.line);
        }
        if (raws.empty())
        {
            diag.Error("grammar", "no productions");
            return;
        }
        if (g.startSymbol.empty())
            g.startSymbol = raws[0].lhs;
        if (!g.nonterminalByName.count(g.startSymbol))
        {
            diag.Error("grammar", "start symbol " + g.startSymbol + " has no rules");
            return;
        }
        // Non-terminals are numbered after every terminal, so character literals are added first.
        for (const Raw& r : raws)
            for (const PToken& t : r.rhs)
                if (t.kind == PToken::Char)
                    CharTerminal(t.value, t.line);
        // A character named just by %prec needs a terminal too, and it has to exist before the ids
        // are computed.
        for (const Raw& r : raws)
            if (r.precChar >= 0)
                CharTerminal(r.precChar, r.line);

        Production accept;
        accept.lhs = 0;
        // From here on no terminal may be added, because NonterminalId would then give other ids
        // than those already stored.
        accept.rhs = {g.NonterminalId(g.nonterminalByName[g.startSymbol])};
        accept.hasAction = true;
        // Production 0 is $accept deriving the start symbol; the grammar's own productions follow
        // in the order they were written.
        g.productions.push_back(accept);
        for (const Raw& r : raws)
        {
            // The name clashed with a token and was reported above, so it has no index to use.
            if (!g.nonterminalByName.count(r.lhs))
                continue;
            Production p;
            p.line = r.line;
            p.file = r.file;
            p.lhs = g.nonterminalByName[r.lhs];
            p.hasAction = r.hasAction;
            p.action = r.action;
            bool ok = true;
            for (const PToken& t : r.rhs)
            {
                if (t.kind == PToken::Char)
                    p.rhs.push_back(g.terminalByNumber[t.value]);
                else if (g.terminalByName.count(t.text))
                    p.rhs.push_back(g.terminalByName[t.text]);
                else if (g.nonterminalByName.count(t.text))
                    p.rhs.push_back(g.NonterminalId(g.nonterminalByName[t.text]));
                else
                {
                    diag.Error(Where(t.file, t.line), "undefined symbol " + t.text);
                    // The rest of the alternative is still checked, so several undefined symbols
                    // show up in one run, but the production is not stored.
                    ok = false;
                }
            }
            if (!r.prec.empty())
            {
                if (g.terminalByName.count(r.prec))
                    p.prec = g.terminalByName[r.prec];
                else
                    diag.Error(Where(r.file, r.line), "%prec names no token: " + r.prec);
            }
            else if (r.precChar >= 0)
                p.prec = g.terminalByNumber[r.precChar];
            if (ok)
                g.productions.push_back(std::move(p));
        }
    }
};

} // namespace

bool ReadGrammar(const std::string& path, Grammar& g, Diagnostics& diag)
{
    Reader reader{g, diag, {}, false, 0, {}, {}};
    // The order of these calls fixes ids and contents. "$end" becomes terminal 0 and "error"
    // terminal 1. The catch-all needs the start states of the files and may add a terminal, so it
    // comes after reading and before ParseProductions numbers the non-terminals.
    reader.AddTerminal("$end", 0, 0);
    reader.AddTerminal("error", 256, 0);
    reader.ReadFile(path, 0);
    reader.AddCatchAll();
    reader.ParseProductions();
    return diag.errors == 0;
}

// Checks one action and fills functions with names and arguments in the order the keeper's map
// yields them. False means an error was reported; warnings still give true. An empty action is
// valid and has no functions.
bool CheckActionLine(const std::string& where, const std::string& action, bool lexer, Diagnostics& diag,
                     std::vector<std::pair<std::string, std::vector<std::string>>>& functions)
{
    functions.clear();
    if (action.empty())
        return true;
    if (action.find('\n') != std::string::npos)
    {
        diag.Error(where, "an action must stay on one line");
        return false;
    }
    // Read the line exactly as the grammar keeper will.
    std::string unknown;
    // The keeper reports a function it does not know through the trace, so any text caught here
    // means failure. The sink refers to a local string and has to be removed before this function
    // returns.
    MVParserTrace::SetSink([&](const std::string& t) { unknown += t; });
    MVGrammarKeeper::ActionsMap map;
    // The action is passed as line number 1, which is why the result is looked up under key 1.
    MVGrammarKeeper::CreateActionsMap("1 " + action + "\n", map);
    MVParserTrace::SetSink(nullptr);
    if (!unknown.empty() || map.count(1) == 0)
    {
        const size_t at = unknown.find(": ");
        diag.Error(where,
                   "unknown action function " + (at == std::string::npos ? action : unknown.substr(at + 2)));
        return false;
    }
    // The order the functions are written in.
    std::vector<std::string> written;
    {
        std::istringstream in(action);
        std::string name;
        std::map<std::string, int> seen;
        while (in >> name)
        {
            const int count = MVGrammarKeeper::GetActionArgumentCount(name);
            // Repeated functions are numbered in the form the map's keys have: a name written
            // twice becomes name#0 and name#1.
            written.push_back(name + "#" + std::to_string(seen[name]++));
            // A count of 8 ends the walk, so the words after such a function are not taken for
            // further function names.
            if (count == 8)
                break;
            std::string arg;
            for (int i = 0; i < count && in >> arg; ++i)
            {
            }
        }
    }
    for (const auto& kv : map[1])
        functions.emplace_back(kv.first.substr(0, kv.first.find('#')), kv.second);
    std::vector<std::string> sorted;
    for (const auto& kv : map[1])
        sorted.push_back(kv.first);
    // The map's order is the order of running, so a difference from the written order is worth a
    // warning.
    if (sorted != written)
    {
        std::string order;
        for (const auto& k : sorted)
            order += (order.empty() ? "" : ", ") + k.substr(0, k.find('#'));
        diag.Warning(where, "the functions of this action run in the order " + order + ", not as written");
    }
    if (lexer)
    {
        static const std::set<std::string> yields = {
            "TOKEN_ACTION",       "TOKEN_ACTIONE", "CPY_TOKEN_ACTION", "yytext", "SelecTokenByAPISourceDBVal",
            "DOLLAR_QUOTE_ACTION"};
        // Written as i + 1 < size because size() - 1 would wrap around for an empty list. The last
        // function is left out, as nothing follows it; after the first hit the loop stops.
        for (size_t i = 0; i + 1 < functions.size(); ++i)
            if (yields.count(functions[i].first))
            {
                diag.Warning(where, "function " + functions[i + 1].first +
                                        " never runs: " + functions[i].first + " returns a token before it");
                break;
            }
    }
    else
    {
        static const std::set<std::string> parserFunctions = {"CREATE_NODE", "CREATE_NODE_WITH_ERROR",
                                                              "EMPTY",       "yylexerptr->yybegin",
                                                              "SQL_REDUCED", "TEXT_ACTION"};
        // functions holds plain names here, since the "#" and number were cut off above, so they
        // can be compared with the set directly.
        for (const auto& f : functions)
            if (!parserFunctions.count(f.first))
                diag.Warning(where, "function " + f.first + " has no effect in a parser action");
    }
    return true;
}

} // namespace grammarc
