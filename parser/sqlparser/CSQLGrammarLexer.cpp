// The grammar lexer: reads its text from memory, interprets the grammar's named lexer functions
// and turns each recognised token into a token number with its parse-tree element.
#include "CSQLGrammarLexer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "CSQLGrammarParser.h"
#include "MVDBModule.h"
#include "MVXsltResources.h"

namespace
{

// Accepts only the form std::to_string would write: "12" and "-3" pass, while "012" and "-0" fail
// the comparison at the end. Grammar arguments can also be state names, and those must not count
// as numbers.
bool IsPlainNumber(const std::string& text)
{
    if (text.empty() || text.size() > 10)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return std::to_string(std::atol(text.c_str())) == text;
}

// Text that does not start with a number gives 0, so a missing argument acts as 0 in the actions
// below.
int ToInt(const std::string& text)
{
    return std::atoi(text.c_str());
}

// Removes every occurrence of c at both ends.
std::string TrimChar(std::string text, char c)
{
    const size_t first = text.find_first_not_of(c);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(c);
    return text.substr(first, last - first + 1);
}

// substr throws for an index past the end; a token shorter than its expected prefix gives an empty
// text here.
std::string From(const std::string& text, size_t index)
{
    return index < text.size() ? text.substr(index) : std::string();
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// Strips the enclosing characters of an argument that begins with a double quote.
void Unquote(std::string& text)
{
    // The last character goes whatever it is, and a lone quote becomes an empty text.
    if (!text.empty() && text[0] == '"')
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
}

// Fills a format that holds literal text and exactly one "%d" ("%%" for a percent sign);
// false for any other format.
bool FormatOneNumber(const std::string& format, int value, std::string& out)
{
    // With the value 7, "%d of 9%%" gives "7 of 9%". A format without "%d", or with a second one,
    // returns false, and out may then hold a partial text.
    out.clear();
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
        {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%')
        {
            out += '%';
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == 'd' && !used)
        {
            out += std::to_string(value);
            used = true;
            ++i;
            continue;
        }
        return false;
    }
    return used;
}

// The initial symbols of every lexer.
const char* const kInitialSymbols[] = {
    "EAGL",   "EAGLSERVER", "EAGLSERVERISAPI", "EAGLSERVERHTTP", "EAGLSERVERAF", "AGL570D",
    "AGL580", "AGL590",     "ERADIO",          "GCGC",           "FOS5",         "SANSCOMPTA",
    "CHR",    "STK",        "DEBUG",           "MSWINDOWS"};

} // namespace

CSQLGrammarLexer::CSQLGrammarLexer(const std::string& grammarName, bool patternTool,
                                   const std::string& baseFolder)
{
    for (const char* symbol : kInitialSymbols)
        m_Extension.symbols.emplace_back(symbol);
    // A grammar the keeper can hand over is used first; loading is the fallback.
    if (!MVGrammarKeeper::TakeLexerGrammar(baseFolder, grammarName, patternTool, m_grammar))
        MVGrammarKeeper::LoadLexerGrammar(baseFolder, grammarName, patternTool, m_grammar);
    yytext_size = 100;
    yytext_max = 0;
    yyunput_size = 100;
    yyunput_max = 0;
    // The runtime gets bare pointers into m_grammar, so the tables must stay in place for as long
    // as the lexer scans.
    yymatch = m_grammar.match.get();
    yystatetab = m_grammar.state.get();
    yybackup = m_grammar.backup.get();
    yytransitiontab = m_grammar.transition.get();
    yytransitionmax = m_grammar.transitionCount;
    yystatecount = m_grammar.stateCount;
    yyin = nullptr;
    yyout = nullptr;
    yyerr = nullptr;
}

// The first call creates the runtime's buffers; later calls only change the parser. With a null
// parser, MakeTokenNode still writes the colouring but returns 0 as the token.
void CSQLGrammarLexer::BindParser(CSQLGrammarParser* parser)
{
    m_parser = parser;
    if (yytextbuf.empty())
    {
        if (!yycreate(parser))
            throw yl::yyexception("lexer buffers cannot be allocated");
    }
    else
        yyparserptr = parser;
}

// Copies the text, so the caller's string need not outlive the call. The start state is INITIAL
// unless the grammar has a native one for this database; the BEGIN and bracket actions return to
// the state chosen here.
void CSQLGrammarLexer::SetInput(const std::string& text, int dbmsId)
{
    yyresetlexer();
    m_Extension.m_nStartState = StartStateOf("INITIAL");
    const int native = ComputeNativeStartState(dbmsId);
    if (native != -1)
        m_Extension.m_nStartState = native;
    yystart = m_Extension.m_nStartState;
    m_Extension.input.clear();
    m_Extension.position = 0;
    m_Extension.brackets = 0;
    m_Extension.counter = 0;
    m_Extension.input = text;
}

// Returns -1 when the grammar does not define the state or belongs to another database. Grammars
// with the ids 12, 40 and 78 are accepted for every dbmsId.
int CSQLGrammarLexer::ComputeNativeStartState(int dbmsId)
{
    std::string state = "SS_GENERAL";
    if (m_grammar.name == "Progress4GL")
        state = m_Extension.windowsPlatform ? "SS_PROGRESS" : "SS_PROGRESS_UNIX";
    const auto it = m_grammar.defines.find(state);
    if (it == m_grammar.defines.end() || it->second == -1)
    {
        LogTraceF("\nCSQLGrammarLexer::ComputeNativeStartState: Unknown parser name: %s",
                  m_grammar.name.c_str());
        return -1;
    }
    const int grammarId = MVGrammarKeeper::GetGrammarDbmsId(m_grammar.name);
    if (grammarId != 12 && grammarId != 40 && grammarId != 78 && grammarId != dbmsId)
        return -1;
    return it->second;
}

// Only looks at the character; yyinput moves the position. The cast matters because a negative
// result means the end of input: a byte 0xFF in a signed char would read as -1 and end the scan
// early.
int CSQLGrammarLexer::yyreadchar()
{
    if (m_Extension.position < 0 || static_cast<size_t>(m_Extension.position) >= m_Extension.input.size())
        return -1;
    return static_cast<unsigned char>(m_Extension.input[static_cast<size_t>(m_Extension.position)]);
}

// Counts a character however the runtime got it, and yyunput takes one off again, so the position
// remains the offset of the next character to read. TokenStart users, colouring ranges and the
// direct searches in m_Extension.input rely on that.
int CSQLGrammarLexer::yyinput()
{
    const int c = yl::yyflexer::yyinput();
    if (c >= 0)
        ++m_Extension.position;
    return c;
}

void CSQLGrammarLexer::yyoutput(int) {}

void CSQLGrammarLexer::yyunput(int c)
{
    yl::yyflexer::yyunput(c);
    --m_Extension.position;
}

// Goes through yyinput instead of moving the position itself, so the runtime also sees the
// characters and its line starts stay right. The result is shorter than count at the end of the
// input.
std::string CSQLGrammarLexer::Consume(size_t count)
{
    std::string text;
    text.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const int c = yyinput();
        if (c < 0)
            break;
        text += static_cast<char>(c);
    }
    return text;
}

// Replaces only the token's text and length. The position in the input does not move, so
// characters taken from the input must have been consumed by the caller.
void CSQLGrammarLexer::SetTokenText(const std::string& text)
{
    while (text.size() > static_cast<size_t>(yytext_size))
        if (!yygrowtext())
            throw yl::yyexception("lexer text buffer overflow (" + std::to_string(yytext_size) + ")");
    std::copy(text.begin(), text.end(), yytext);
    yyleng = static_cast<int>(text.size());
    yytext[yyleng] = '\0';
}

// Writes colour, first offset and last offset, the last one included: six characters from offset 0
// in colour 4 give "4 0 5".
void CSQLGrammarLexer::ColoringFunc(int colorCode)
{
    Append(std::to_string(colorCode) + " " + std::to_string(TokenStart()) + " " +
           std::to_string(m_Extension.position - 1) + "\n");
}

namespace
{

// The colouring mode's colour of a token its rule gives none: a keyword (a token named after its
// own word) blue, a string constant dark red, others plain.
int DefaultTokenColour(const std::string& elementName, const std::string& text)
{
    if (elementName == "T__CONST_STRING" || elementName == "T__CHARSET_STRING")
        return 1;
    // "T__SELECT" matches "select" in any case: 6 + 3 is the length of the name, and each
    // upper-cased letter equals the one after the prefix. The length test also keeps the index
    // below in range.
    if (elementName.compare(0, 3, "T__") != 0 || text.size() + 3 != elementName.size())
        return 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != elementName[i + 3])
            return 0;
    return 4;
}

} // namespace

// Turns the current token into its XML element and stores it as the parser's token value. A
// colorCode of 0 means that the rule gave none. The line in the element counts from 0, while the
// value passed to MakeToken keeps yylineno; its length is that of the unescaped text, because the
// tree builder works out gaps from source offsets.
int CSQLGrammarLexer::MakeTokenNode(const std::string& elementName, int colorCode)
{
    const std::string text = TokenText();
    if (colorCode == 0)
        colorCode = DefaultTokenColour(elementName, text);
    const std::string escaped = MVXslt::EscapeTreeText(text);
    const int32_t start = TokenStart();
    const int line = yylineno - 1;
    // The runtime keeps the line starts as it consumes line feeds: no search back per token.
    const int column = start - yylinestartof(start);
    const std::string element = "<" + elementName + " type=\"TOKEN\" line=\"" + std::to_string(line) +
                                "\" pos=\"" + std::to_string(column) + "\">" + escaped + "</" + elementName +
                                ">";
    ColoringFunc(colorCode);
    if (m_parser == nullptr)
        return 0;
    m_parser->TokenValue() =
        m_parser->m_Extension.tree.MakeToken(element, start, static_cast<int32_t>(text.size()), yylineno);
    return m_parser->TokenNumber(elementName);
}

// Runs the functions of the matched rule in order until one yields a token; those after it are not
// run. Without a token yyreturnflg goes to false, and the runtime scans on.
int CSQLGrammarLexer::yyrunaction(int action)
{
    yyreturnflg = true;
    const auto it = m_grammar.actions.find(action);
    if (it == m_grammar.actions.end() || it->second.empty())
    {
        yyreturnflg = false;
        return 0;
    }
    for (auto& function : it->second)
    {
        if (function.first == "NULL_ACTION")
            continue;
        // "BEGIN#2" runs BEGIN; a name without '#' is taken whole.
        const std::string name = function.first.substr(0, function.first.find('#'));
        int token = 0;
        if (RunFunction(name, function.second, token))
        {
            yyreturnflg = true;
            return token;
        }
    }
    yyreturnflg = false;
    return 0;
}

// Returns true when token holds a result for the parser, false when the function only changed
// state or did not apply. The list a belongs to the grammar, so changes to it are still there at
// the next run.
bool CSQLGrammarLexer::RunFunction(const std::string& name, std::vector<std::string>& a, int& token)
{
    // Arguments the keeper could not read count as empty texts.
    while (a.size() < 3 && name != "strtmp.Format")
        a.emplace_back();
    // The grammar's names lack the first letter: "__SELECT" becomes the element T__SELECT.
    auto yield = [&](const std::string& tokenName, int color)
    {
        token = MakeTokenNode("T" + tokenName, color);
        return true;
    };
    const int32_t native = m_Extension.m_nStartState;
    if (name == "BEGIN")
    {
        // Three forms of state: the one SetInput chose, a plain number, or a name to look up.
        if (a[0] == "m_Extension.m_nStartState")
            yystart = native;
        else if (IsPlainNumber(a[0]))
            yystart = ToInt(a[0]);
        else
            yystart = StartStateOf(a[0]);
    }
    else if (name == "ColoringFunc")
        ColoringFunc(ToInt(a[0]));
    else if (name == "TOKEN_ACTION")
        return yield(a[0], 0);
    else if (name == "TOKEN_ACTIONE")
        return yield(a[0], ToInt(a[1]));
    else if (name == "CPY_TOKEN_ACTION")
    {
        if (!a[0].empty() && a[0][0] == '"')
            Unquote(a[0]);
        SetTokenText(a[0]);
        return yield(a[1], 0);
    }
    else if (name == "yytext")
    {
        const int index = ToInt(a[0]);
        // ToInt turns unreadable text into 0, a valid index, so the form of the argument is tested
        // too.
        if (!IsPlainNumber(a[0]) || index < 0 || index >= yyleng)
        {
            LogTraceF("\nCSQLGrammarLexer: yytext index out of range: %s", a[0].c_str());
            return false;
        }
        token = static_cast<signed char>(yytext[index]);
        return true;
    }
    else if (name == "strtmp.Format")
    {
        const std::string format = a.empty() ? std::string() : a[0];
        const std::string which = a.size() > 1 ? a[1] : std::string();
        // "yyleng" stands for the token's first offset; a number is taken off the position, so "1"
        // at position 20 gives 19, the last character read.
        const int value = which == "yyleng" ? TokenStart() : m_Extension.position - ToInt(which);
        std::string text;
        if (FormatOneNumber(format, value, text))
            Append(text);
        else
            LogTraceF("\nCSQLGrammarLexer: unsupported format: %s", format.c_str());
    }
    else if (name == "strcpy")
    {
        const std::string& text = a[1];
        SetTokenText(text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string());
    }
    else if (name == "CODE_ACTION")
    {
        const int kind = ToInt(a[0]);
        if (kind == 1)
            return yield(m_Extension.quotedIdentifiers ? a[1] : a[2], 0);
        if (kind == 2)
        {
            // True below version 7.50: 6.5 and 7.12 take a[1], while 7.50 and 8.0 take a[2]. A
            // negative major version counts as not below.
            const bool below =
                (m_majorVersion >= 0 && m_majorVersion <= 6) || (m_majorVersion == 7 && m_minorVersion < 50);
            return yield(below ? a[1] : a[2], 0);
        }
        // A bracket directly before SELECT is no quoted name: yyless(1) keeps "[" as the token and
        // gives the rest back to be scanned again.
        if (kind == 0 && yyleng >= 8 && TokenText().compare(0, 8, "[SELECT ") == 0)
        {
            yyless(1);
            return yield(a[1], 0);
        }
    }
    else if (name == "SelecTokenByAPISourceDBVal")
        return yield(EqualsNoCase(m_Extension.apiSource, std::to_string(ToInt(a[0]))) ? a[2] : a[1], 4);
    else if (name == "IFSTRCMP_ACTION")
    {
        if (!a[0].empty() && a[0][0] == '"')
            Unquote(a[0]);
        const bool equal = TokenText() == a[0];
        // With 0 in a[1] the token is yielded when the texts differ, with other numbers when they
        // are equal. Otherwise the rule's next function gets its turn.
        if (ToInt(a[1]) == 0 ? !equal : equal)
            return yield(a[2], 0);
    }
    else if (name == "GET_FIRST_IF_CPP_DIRECTIVE_PARSE_ON")
        yystart = StartStateOf(m_Extension.cDirectives ? a[0] : a[1]);
    else if (name == "BRACKETS_ACTION")
    {
        const int kind = ToInt(a[0]);
        if (kind == 1)
            m_Extension.brackets = 1;
        else if (kind == 2)
            ++m_Extension.brackets;
        else if (kind == 3)
            --m_Extension.brackets;
    }
    else if (name == "IF_BRACKETS_ACTION")
    {
        const int kind = ToInt(a[0]);
        const int depth = m_Extension.brackets;
        // Kind 1 also ends at depth 1, the others only at 0. Kind 2 writes the first half of a
        // range line and kind 3 the second half, so the two must come in pairs.
        if (kind == 1 ? (depth == 0 || depth == 1) : depth == 0)
        {
            if (kind == 2)
                Append(std::to_string(TokenStart()) + " ");
            else if (kind == 3)
                Append(std::to_string(m_Extension.position - 1) + "\n");
            yystart = native;
        }
    }
    else if (name == "STRING_ACTION")
    {
        const std::string text = TokenText();
        auto& symbols = m_Extension.symbols;
        auto has = [&symbols](const std::string& s)
        { return std::find(symbols.begin(), symbols.end(), s) != symbols.end(); };
        auto afterHereDoc = [&text]()
        {
            const size_t at = text.find("<<");
            return at == std::string::npos ? std::string() : text.substr(at + 2);
        };
        auto dashHereDoc = [&text]()
        {
            const size_t at = text.find("<<-");
            const size_t bar = text.find('|');
            if (bar != std::string::npos)
            {
                const size_t from = at == std::string::npos ? 0 : at + 3;
                return bar >= 3 ? From(text, from).substr(0, bar - 3) : std::string();
            }
            return at == std::string::npos ? std::string() : text.substr(at + 3);
        };
        auto skipping = [this]()
        {
            // Skipping starts at depth 1, as if one bracket were already open.
            yystart = StartStateOf("SS_DIR_COMMENT");
            m_Extension.brackets = 1;
        };
        switch (ToInt(a[0]))
        {
        case 1:
            symbols.push_back(TrimChar(From(text, 8), '}'));
            break;
        case 2:
        case 3:
        {
            // Case 2 skips when the symbol is missing, case 3 when it is present. The result is
            // pushed in both cases because case 9 needs it.
            const bool inList = has(TrimChar(From(text, ToInt(a[0]) == 2 ? 7 : 8), '}'));
            const bool skip = ToInt(a[0]) == 2 ? !inList : inList;
            if (skip)
                skipping();
            m_Extension.directives.push(skip);
            break;
        }
        case 4:
        {
            // Each character is trimmed once, in this order: "EOF " with a line feed behind it
            // loses the line feed first and then the space.
            const std::string name4 = TrimChar(TrimChar(TrimChar(TrimChar(text, '\n'), '\t'), '`'), ' ');
            if (has(name4))
            {
                // The closing tag was found: the whole list is emptied, not just this tag, and
                // scanning returns to the native state.
                symbols.clear();
                yystart = native;
            }
            break;
        }
        case 7:
            // Ends the range line begun earlier, then falls through to begin the next one: at
            // position 30 with a token from 25 it writes 29, a line feed and "25 ". Case 5 then
            // stores the tag.
            Append(std::to_string(m_Extension.position - 1) + "\n");
            [[fallthrough]];
        case 6:
            Append(std::to_string(TokenStart()) + " ");
            [[fallthrough]];
        case 5:
            symbols.push_back(TrimChar(afterHereDoc(), '\n'));
            break;
        case 8:
            symbols.push_back(TrimChar(dashHereDoc(), '\n'));
            break;
        case 9:
            // Switches to the other branch: if the first one was read, this one is skipped. If the
            // first was skipped, no new skip starts. The entry is then removed.
            if (m_Extension.directives.empty() || !m_Extension.directives.top())
                skipping();
            if (!m_Extension.directives.empty())
                m_Extension.directives.pop();
            break;
        case 10:
        {
            // A redirection behind the tag is cut off: "<<EOF>>log" stores EOF.
            std::string s = afterHereDoc();
            const size_t end = s.find(">>");
            if (end != std::string::npos)
                s.resize(end);
            symbols.push_back(TrimChar(s, '\n'));
            break;
        }
        case 11:
        {
            std::string s = TrimChar(dashHereDoc(), '\n');
            const size_t end = s.find(">>");
            if (end != std::string::npos)
                s.resize(end);
            symbols.push_back(s);
            break;
        }
        default:
            break;
        }
    }
    else if (name == "DOLLAR_QUOTE_ACTION")
    {
        // The token is an opening tag ("$$", "$name$"): the string runs to the same tag again.
        const std::string tag = TokenText();
        // For "$$ab$$" the position is 2 and the closing tag is at 4, so 4 + 2 - 2 = 4 characters
        // are consumed and the token text is the whole string. Without a closing tag the opening
        // tag alone is yielded as a[1].
        const size_t close = m_Extension.input.find(tag, static_cast<size_t>(m_Extension.position));
        if (close == std::string::npos)
            return yield(a[1], 0);
        SetTokenText(tag + Consume(close + tag.size() - static_cast<size_t>(m_Extension.position)));
        return yield(a[0], 0);
    }
    else if (name == "NESTED_COMMENT_ACTION")
    {
        // The token opens a block comment: skipped through its matching "*/" (comments nest), or
        // to the end of the text. The start state stays.
        const std::string& text = m_Extension.input;
        size_t at = static_cast<size_t>(m_Extension.position);
        int depth = 1;
        while (depth > 0 && at < text.size())
        {
            if (text.compare(at, 2, "/*") == 0)
                ++depth, at += 2;
            else if (text.compare(at, 2, "*/") == 0)
                --depth, at += 2;
            else
                ++at;
        }
        // The loop only looked ahead; consuming here moves the position and lets the runtime count
        // the lines of the comment. The text itself is dropped.
        Consume(std::min(at, text.size()) - static_cast<size_t>(m_Extension.position));
    }
    else if (name == "PATTERNS_ACTION")
    {
        // The pattern tool and the ordinary parser scan patterns in different states; only the
        // latter counts brackets, from 1.
        if (m_grammar.patternTool)
            yystart = StartStateOf(a[0]);
        else
        {
            yystart = StartStateOf(a[1]);
            m_Extension.brackets = 1;
        }
    }
    else if (name == "PATTERN_ACTION")
    {
        if (!m_grammar.patternTool)
            yystart = StartStateOf(a[1]);
    }
    else
        LogTraceF("\nUnknown action: %s", name.c_str());
    // Reached by functions that yielded no token, unknown names included, so yyrunaction goes on
    // to the next one.
    return false;
}
