// The yl lexer runtime: buffers, character services and the packed-table DFA scanner.
#include "yylexer.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <new>
#include <string>

namespace yl
{

// Turns a character stream into tokens by running a packed DFA table and calling yyrunaction for
// the longest match. Characters come from the unput buffer first and from yyreadchar after that,
// and the line and offset counters move back and forth with them. yylex reads as far as the table
// allows, pushes back what goes beyond the match, then returns or scans on depending on
// yyreturnflg. yycreate must allocate the buffers before yylex is called; a buffer that is full
// and cannot grow ends the scan with yyexception.
int yynextsize(int size, int maximum)
{
    long long next = size == 0 ? 100 : 2LL * size;
    if (next > INT_MAX)
        next = INT_MAX;
    if (maximum > 0 && next > maximum)
        next = maximum;
    // Zero tells the caller that no growth is possible: 100 gives 200, with a maximum of 150 it
    // gives 150, and 150 then gives 0.
    return next > size ? static_cast<int>(next) : 0;
}

yylexer::yylexer() : yyin(&std::cin), yyout(&std::cout), yyerr(&std::cerr) {}

yylexer::~yylexer() = default;

int yylexer::yyreadchar()
{
    if (!yyin)
        return -1;
    const int c = yyin->get();
    return c == std::char_traits<char>::eof() ? -1 : (c & 0xFF);
}

int yylexer::yyinput()
{
    int c;
    if (yyunputindex > 0)
        c = yyunputbuf[static_cast<size_t>(--yyunputindex)];
    else
    {
        c = yyreadchar();
        ++yyreadcount;
    }
    if (c < 0)
        return c;
    if (c == '\n')
    {
        ++yylineno;
        // A newline at offset 2 records 3 as a line start. When it is pushed back and read again
        // the last entry is already 3, so nothing is added and the list stays sorted for the
        // binary search.
        if (yylinestarts.empty() || yylinestarts.back() <= yyoffset)
            yylinestarts.push_back(yyoffset + 1);
    }
    ++yyoffset;
    return c;
}

int yylexer::yylinestartof(int offset) const
{
    // With starts 3 and 7, offset 5 gives 3, offset 3 gives 3, and offset 2 comes before the first
    // entry, so it gives 0.
    const auto it = std::upper_bound(yylinestarts.begin(), yylinestarts.end(), offset);
    return it == yylinestarts.begin() ? 0 : *(it - 1);
}

void yylexer::yyoutput(int c)
{
    if (yyout)
        yyout->put(static_cast<char>(c));
}

void yylexer::yyunput(int c)
{
    if (yyunputindex == yyunput_size && !(yyunputgrow && yygrowunput()))
    {
        yyonunputoverflow();
        throw yyexception("lexer unput buffer overflow (" + std::to_string(yyunput_size) + ")");
    }
    yyunputbuf[static_cast<size_t>(yyunputindex++)] = c;
    if (c == '\n')
        --yylineno;
    --yyoffset;
}

int yylexer::yywrap()
{
    return 1;
}

void yylexer::yyontextoverflow()
{
    yymessage(("lexer text buffer overflow (" + std::to_string(yytext_size) + ")").c_str());
}

void yylexer::yyonunputoverflow()
{
    yymessage(("lexer unput buffer overflow (" + std::to_string(yyunput_size) + ")\n").c_str());
}

void yylexer::yymessage(const char* text)
{
    if (yyerr)
        *yyerr << text << '\n';
}

bool yylexer::yycreate(yyparser* parser)
{
    yyparserptr = parser;
    if (yytext_size == INT_MAX || yytext_size < 0 || yyunput_size < 0)
        return false;
    try
    {
        // One char more than yytext_size leaves room for the closing zero byte when the text fills
        // the buffer.
        yytextbuf.assign(static_cast<size_t>(yytext_size) + 1, '\0');
        yystatebuf.assign(static_cast<size_t>(yytext_size), 0);
        yyunputbuf.assign(static_cast<size_t>(yyunput_size), 0);
    }
    catch (const std::bad_alloc&)
    {
        yytextbuf.clear();
        yystatebuf.clear();
        yyunputbuf.clear();
        return false;
    }
    yytext_initial = yytext_size;
    yyunput_initial = yyunput_size;
    yytext = yytextbuf.data();
    yyresetlexer();
    return true;
}

void yylexer::yycleanup()
{
    // Swapping in fresh vectors gives the grown memory back, which shrinking with resize would not
    // do. Pointers into the old yytext are invalid afterwards.
    yytext_size = yytext_initial;
    yyunput_size = yyunput_initial;
    std::vector<char>(static_cast<size_t>(yytext_size) + 1, '\0').swap(yytextbuf);
    std::vector<int32_t>(static_cast<size_t>(yytext_size), 0).swap(yystatebuf);
    std::vector<int32_t>(static_cast<size_t>(yyunput_size), 0).swap(yyunputbuf);
    yytext = yytextbuf.data();
    yyleng = 0;
    yyunputindex = 0;
}

void yylexer::yyresetlexer()
{
    yyleng = 0;
    yylineno = 1;
    yyoffset = 0;
    yyreadcount = 0;
    yylinestarts.clear();
    // The remembered failures are tied to offsets of the old input, and offsets start again at 0,
    // so they must go too.
    if (auto* scanner = dynamic_cast<yyflexer*>(this))
    {
        scanner->yyforgetfailures();
        scanner->yyemptytokens = 0;
    }
    yyunputindex = 0;
    yymoreflg = false;
    yyrejectflg = false;
    yyeol = true;
    yyoldeol = true;
    yystart = 0;
    if (yytext)
        yytext[0] = '\0';
}

void yylexer::yyless(int n)
{
    if (n < 0 || n > yyleng)
        return;
    // What the scanner learnt about the text ahead assumed its characters stay as they were read.
    if (auto* scanner = dynamic_cast<yyflexer*>(this))
        scanner->yyforgetfailures();
    // Pushed back from the end so that the characters are read again in order: "abcde" with n 2
    // unputs e, d, c and the next read gives c.
    while (yyleng > n)
        yyunput(static_cast<unsigned char>(yytext[--yyleng]));
    yytext[yyleng] = '\0';
    yyeol = yyleng > 0 ? yytext[yyleng - 1] == '\n' : yyoldeol;
}

bool yylexer::yygrowtext()
{
    const int next = yynextsize(yytext_size, yytext_max);
    if (next == 0)
        return false;
    try
    {
        yytextbuf.resize(static_cast<size_t>(next) + 1, '\0');
        yystatebuf.resize(static_cast<size_t>(next), 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    yytext_size = next;
    yytext = yytextbuf.data();
    return true;
}

bool yylexer::yygrowunput()
{
    const int next = yynextsize(yyunput_size, yyunput_max);
    if (next == 0)
        return false;
    try
    {
        yyunputbuf.resize(static_cast<size_t>(next), 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    yyunput_size = next;
    return true;
}

int yyflexer::yyactionof(int state) const
{
    // A match of zero or more is the action itself; a negative one is the negated index of a list
    // in yymatch whose first entry is the action. A first entry of zero or less means the state
    // accepts nothing.
    const int32_t m = yystatetab[state].match;
    const int32_t a = m >= 0 ? m : yymatch[-m];
    return a > 0 ? a : 0;
}

bool yyflexer::yyhasmark(int state, int action) const
{
    const int32_t m = yystatetab[state].match;
    if (m >= 0)
        return false;
    // The list ends with 0 and holds marks as negated action numbers: in 5, -3, 0 action 3 has a
    // mark.
    for (const int32_t* p = yymatch - m; *p != 0; ++p)
        if (*p == -action)
            return true;
    return false;
}

void yyflexer::yyforgetfailures()
{
    if (yyfailed.empty())
        return;
    if (yyfailed.bucket_count() > 4096)
        std::unordered_set<uint64_t>().swap(yyfailed);
    else
        yyfailed.clear();
    yyfailedmax = -1;
}

namespace
{
inline uint64_t FailureKey(int state, int offset)
{
    // Offset in the high half, state in the low: offset 2 and state 5 give 0x200000005.
    return (static_cast<uint64_t>(static_cast<uint32_t>(offset)) << 32) | static_cast<uint32_t>(state);
}
} // namespace

int yyflexer::yylex()
{
    for (;;)
    {
        // A start condition uses two DFA states, the second for the start of a line: yystart 4
        // gives 5, or 6 after a newline.
        const int first = yystart + (yyeol ? 2 : 1);
        if (yystatecount > 0 && (first < 1 || first >= yystatecount))
            throw yyexception("lexer start state " + std::to_string(yystart) + " has no DFA state");
        if (!yymoreflg)
        {
            yyleng = 0;
            yyoldeol = yyeol;
        }
        yymoreflg = false;
        const int prefix = yyleng;
        // Offset of yytext[0]: the character at index i ends at textStart + i + 1.
        const int textStart = yyoffset - prefix;
        // The characters of this scan end beyond textStart, so no remembered offset can be met any
        // more.
        if (yyfailedmax >= 0 && textStart >= yyfailedmax)
            yyforgetfailures();
        int state = first;
        for (;;)
        {
            const int c = yyinput();
            if (c < 0)
                break;
            if (yyleng == yytext_size && !(yytextgrow && yygrowtext()))
            {
                yyontextoverflow();
                throw yyexception("lexer text buffer overflow (" + std::to_string(yytext_size) + ")");
            }
            int s = state;
            int next = 0;
            for (;;)
            {
                // Lookup in the packed table: the slot at base + c counts when its check names
                // this state. Otherwise a positive def tries another state, a negative one gives
                // the target for bytes with no slot, and 0 stops the scan.
                const yystate& e = yystatetab[s];
                const long i = static_cast<long>(c) + e.base;
                if (i >= 0 && i < yytransitionmax && yytransitiontab[i].check == s)
                {
                    next = yytransitiontab[i].next;
                    break;
                }
                if (e.def < 0)
                {
                    next = c <= 255 ? -e.def : 0;
                    break;
                }
                if (e.def == 0)
                {
                    next = 0;
                    break;
                }
                s = e.def;
            }
            yytext[yyleng] = static_cast<char>(c);
            yystatebuf[static_cast<size_t>(yyleng)] = next;
            ++yyleng;
            state = next;
            // A state with neither def nor base is taken to have no way out, so the scan stops
            // before it asks for another character.
            if (state == 0 || (yystatetab[state].def == 0 && yystatetab[state].base == 0))
                break;
            // An earlier scan went on from here without finding a match: neither will this one.
            if (yyoffset <= yyfailedmax && yyfailed.count(FailureKey(state, yyoffset)) != 0)
                break;
        }

        if (yyleng == prefix)
        {
            // End of input at a token start: the end-of-input action of the first state.
            const int action = yyactionof(first);
            if (action > 0)
            {
                if (++yyemptytokens > kMaxEmptyTokens)
                    throw yyexception("lexer makes no progress at offset " + std::to_string(yyoffset));
                yytext[yyleng] = '\0';
                yyreturnflg = false;
                const int token = yyrunaction(action);
                if (yyreturnflg)
                    return token;
            }
            if (yywrap() != 0)
            {
                yyeol = true;
                yyoldeol = true;
                yystart = 0;
                return 0;
            }
            continue;
        }

        const int scanned = yyleng;
        int action = 0;
        for (;;)
        {
            // Backs up to the longest accepted text but keeps at least one new character, so that
            // the scan moves on: "12." with no action after the dot shrinks to "12".
            action = yyactionof(yystatebuf[static_cast<size_t>(yyleng - 1)]);
            if (action > 0)
                break;
            if (yyleng <= prefix + 1)
                break;
            --yyleng;
            yyunput(static_cast<unsigned char>(yytext[yyleng]));
        }
        // The states after the longest match led to none: remember them for later scans.
        for (int i = action > 0 ? yyleng : prefix; i < scanned; ++i)
        {
            const int failedState = yystatebuf[static_cast<size_t>(i)];
            if (failedState == 0)
                continue;
            const int at = textStart + i + 1;
            yyfailed.insert(FailureKey(failedState, at));
            yyfailedmax = std::max(yyfailedmax, at);
        }
        if (action == 0)
        {
            // One unmatched character goes to yyout; those read after it were pushed back and are
            // scanned again.
            const int c = static_cast<unsigned char>(yytext[prefix]);
            yyeol = c == '\n';
            yyoutput(c);
            yyemptytokens = 0;
            continue;
        }

        if (yybackup[action] != 0)
        {
            // The match can include text that must merely follow the token: for "abcd" with the
            // mark after "ab", d and c are put back and the token is "ab". With no mark found the
            // token is empty.
            while (yyleng > prefix && !yyhasmark(yystatebuf[static_cast<size_t>(yyleng - 1)], action))
            {
                --yyleng;
                yyunput(static_cast<unsigned char>(yytext[yyleng]));
            }
        }
        // A token of no text leaves the scan where it was; a run of them would never end.
        if (yyleng == prefix)
        {
            if (++yyemptytokens > kMaxEmptyTokens)
                throw yyexception("lexer makes no progress at offset " + std::to_string(yyoffset));
        }
        else
            yyemptytokens = 0;

        yytext[yyleng] = '\0';
        yyeol = yyleng > 0 ? yytext[yyleng - 1] == '\n' : yyoldeol;
        yyreturnflg = false;
        const int token = yyrunaction(action);
        if (yyreturnflg)
            return token;
    }
}

} // namespace yl
