// The yl parser runtime: stacks, value services and the LALR(1) automaton with recovery
// through the error token.
#include "yyparser.h"

#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "yylexer.h"

namespace yl
{

// Drives an LALR(1) automaton over two parallel stacks, one for states and one for semantic values
// of yyattribute_size bytes. yycreate allocates them from sizes set beforehand, yyparse resets the
// run and pushes state 0, and yywork loops: look up an action, then shift, reduce, recover or
// accept. A token's value arrives in yylvalptr and is copied to the stack on a shift; a reduction
// with an action builds its value in yyvalptr. The result is 0 on accept, 1 on failure, or
// yyexitcode when an action asks to stop.
yyparser::yyparser() : yyerr(&std::cerr) {}

yyparser::~yyparser()
{
    yydestroy();
}

void yyparser::yydestroy()
{
    // Derived classes free their values in their own destructors through yydeletevalues;
    // here only what the default services allocated is left.
    if (yyattributestack)
        yydeletevalues(yyattributestack);
    if (yyvalptr)
        yydeletevalues(yyvalptr);
    if (yylvalptr)
        yydeletevalues(yylvalptr);
    yyattributestack = yyvalptr = yylvalptr = nullptr;
    yystackbuf.clear();
    yystack_size = 0;
    yytop = -1;
}

void* yyparser::yyvalueat(int index) const
{
    return static_cast<char*>(yyattributestack) +
           static_cast<size_t>(index) * static_cast<size_t>(yyattribute_size);
}

void yyparser::yystacktovalue(int index)
{
    yycopyvalues(yyvalptr, yyvalueat(index), 1);
}

void yyparser::yyvaluetostack(int index)
{
    yycopyvalues(yyvalueat(index), yyvalptr, 1);
}

void yyparser::yytokentovalue()
{
    yycopyvalues(yyvalptr, yylvalptr, 1);
}

void yyparser::yyvaluetotoken()
{
    yycopyvalues(yylvalptr, yyvalptr, 1);
}

void yyparser::yytokentostack(int index)
{
    yycopyvalues(yyvalueat(index), yylvalptr, 1);
}

void* yyparser::yynewvalues(int count)
{
    // A count or size of zero gives a one-byte block, so that null still means failure; a count of
    // -1 with size 4 gives null.
    if (count <= 0 || yyattribute_size <= 0)
        return count == 0 || yyattribute_size == 0 ? ::operator new(1, std::nothrow) : nullptr;
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(yyattribute_size);
    // Dividing back detects a product that wrapped around.
    if (bytes / static_cast<size_t>(yyattribute_size) != static_cast<size_t>(count))
        return nullptr;
    char* values = new (std::nothrow) char[bytes];
    if (values)
        std::memset(values, 0, bytes);
    return values;
}

void yyparser::yydeletevalues(void* values)
{
    if (yyattribute_size <= 0)
        ::operator delete(values);
    else
        delete[] static_cast<char*>(values);
}

void yyparser::yycopyvalues(void* destination, const void* source, int count)
{
    if (count > 0 && yyattribute_size > 0)
        std::memmove(destination, source, static_cast<size_t>(count) * static_cast<size_t>(yyattribute_size));
}

void yyparser::yydiscardwithdestructor()
{
    // Clearing the flag makes the next lookup that needs a token fetch a new one.
    yylookahead = false;
}

int yyparser::yynexttoken()
{
    return yylexerptr ? yylexerptr->yylex() : 0;
}

void yyparser::yydiscard(int) {}

void yyparser::yysyntaxerror()
{
    yymessage("syntax error");
}

void yyparser::yyonstackoverflow()
{
    yymessage(("parser stack overflow (" + std::to_string(yystack_size) + ")").c_str());
}

void yyparser::yymessage(const char* text)
{
    if (yyerr)
        *yyerr << text << '\n';
}

bool yyparser::yycreate(yylexer* lexer)
{
    yylexerptr = lexer;
    if (yystack_size < 0)
        return false;
    try
    {
        yystackbuf.assign(static_cast<size_t>(yystack_size), 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    yyattributestack = yynewvalues(yystack_size);
    yyvalptr = yynewvalues(1);
    yylvalptr = yynewvalues(1);
    if (!yyattributestack || !yyvalptr || !yylvalptr)
    {
        yydestroy();
        return false;
    }
    yystack_initial = yystack_size;
    return true;
}

bool yyparser::yysetstacksize(int size)
{
    // New values are allocated before anything is changed, so a failure leaves the old stack
    // usable. The size must hold at least the yytop + 1 live entries copied below.
    void* values = yynewvalues(size);
    if (!values)
        return false;
    try
    {
        yystackbuf.resize(static_cast<size_t>(size), 0);
    }
    catch (const std::bad_alloc&)
    {
        yydeletevalues(values);
        return false;
    }
    if (yyattributestack)
    {
        yycopyvalues(values, yyattributestack, yytop + 1);
        yydeletevalues(yyattributestack);
    }
    yyattributestack = values;
    yystack_size = size;
    return true;
}

bool yyparser::yypush(int state)
{
    // The allowed depth grows with the input read: with yystack_per_token 10 and 4 tokens
    // consumed, it may reach kStackBase + 50. This stops tables that keep pushing without reading.
    if (yystack_per_token > 0 &&
        yytop + 1 >= kStackBase + static_cast<long long>(yystack_per_token) * (yyconsumed + 1LL))
    {
        yyonstackoverflow();
        return false;
    }
    if (yytop + 1 >= yystack_size)
    {
        const int next = yystackgrow ? yynextsize(yystack_size, yystack_max) : 0;
        if (next == 0 || !yysetstacksize(next))
        {
            yyonstackoverflow();
            return false;
        }
    }
    // Just the state is stored. A caller that has a value writes it after this call, because
    // growth may move the value stack.
    yystackbuf[static_cast<size_t>(++yytop)] = state;
    return true;
}

void yyparser::yycleanup()
{
    yytop = -1;
    if (yystack_size != yystack_initial)
    {
        // If the smaller block cannot be had, the grown stack stays in use.
        void* values = yynewvalues(yystack_initial);
        if (values)
        {
            yydeletevalues(yyattributestack);
            yyattributestack = values;
            yystackbuf.assign(static_cast<size_t>(yystack_initial), 0);
            yystack_size = yystack_initial;
        }
    }
}

int yyparser::yyparse()
{
    // The lexer is not reset here, so new input has to be set up before the call.
    yytop = -1;
    yylookahead = false;
    yyskip = 0;
    yyerrorcount = 0;
    yyconsumed = 0;
    yychar = -1;
    yypopflg = false;
    yyexitflg = false;
    yyretireflg = false;
    if (!yypush(0))
        return 1;
    return yywork();
}

void yyfparser::yyfindaction(int state, bool read, int token, uint8_t& type, int32_t& action)
{
    for (int steps = 0; steps <= yystate_count; ++steps)
    {
        const yystateaction& e = yystateactiontab[state];
        if (e.lookahead)
        {
            // A token is fetched just in states whose entry needs one, so a default reduction can
            // run before the lexer moves on. With read false the given token is tried and the
            // lookahead is left alone.
            if (read)
            {
                if (!yylookahead)
                {
                    yychar = yynexttoken();
                    if (yychar < 0)
                        yychar = 0;
                    yylookahead = true;
                }
                token = yychar;
            }
            const long i = static_cast<long>(token) + e.base;
            if (i >= 0 && i < yytokenaction_size && yytokenactiontab[i].check == state)
            {
                type = yytokenactiontab[i].type;
                action = yytokenactiontab[i].action;
                return;
            }
        }
        // No slot for this token: the state's own default applies, and YYAT_DEFAULT passes the
        // search to another state. The step limit ends a chain that goes in a circle.
        type = e.type;
        action = e.action;
        if (type != YYAT_DEFAULT)
            return;
        state = action;
    }
    type = YYAT_ERROR;
    action = 0;
}

int yyfparser::yyfindgoto(int state, int nonterm) const
{
    for (int steps = 0; state >= 0 && steps <= yystate_count; ++steps)
    {
        const long i = static_cast<long>(nonterm) + yystategototab[state].base;
        if (i >= 0 && i < yynontermgoto_size && yynontermgototab[i].check == state)
            return yynontermgototab[i].next;
        // A negative def ends the chain, and the caller takes -1 as the end of the parse.
        state = yystategototab[state].def;
    }
    return -1;
}

int yyfparser::yywork()
{
    int skip = 0;
    // Progress: a token consumed, or the stack lower than ever since the last one. Tables that
    // reduce or recover in a circle without either would run for ever; they end the parse.
    int lowest = yytop;
    long idle = 0;
    const long idleLimit = 1000 + 4L * yystate_count;
    for (;;)
    {
        if (yytop < lowest)
        {
            lowest = yytop;
            idle = 0;
        }
        else if (++idle > idleLimit)
        {
            yymessage("parser makes no progress");
            return 1;
        }
        uint8_t type = YYAT_ERROR;
        int32_t action = 0;
        yyfindaction(yystackbuf[static_cast<size_t>(yytop)], true, 0, type, action);
        bool recover = false;
        switch (type)
        {
        case YYAT_SHIFT:
        {
            // yyskip counts down from 3 after a recovery; until it reaches 0, further errors found
            // in the tables are not reported.
            if (yyskip > 0)
                --yyskip;
            // The end of input can be read again and again: shifting it is no progress.
            const bool token = yylookahead && yychar != 0;
            if (!yypush(action))
                return 1;
            yytokentostack(yytop);
            yylookahead = false;
            if (token)
            {
                ++yyconsumed;
                lowest = yytop;
                idle = 0;
            }
            continue;
        }
        case YYAT_REDUCE:
        {
            // A rule of length 3 needs a yytop of at least 3, which leaves state 0 at index 0.
            const yyreduction& r = yyreductiontab[action];
            // The bottom state stays: a reduction that would empty the stack means the tables
            // do not match it.
            if (r.length < 0 || r.length > yytop)
                return 1;
            if (r.action != -1)
            {
                // The value of the first right-hand symbol is the default result. The action runs
                // before the pop, so it can read its symbols relative to yytop.
                if (r.length > 0)
                    yystacktovalue(yytop - r.length + 1);
                yyerrorflg = false;
                yyrunaction(r.action);
                if (yyexitflg)
                    return yyexitcode;
                if (yyerrorflg)
                {
                    // The action rejected the input: yyerrorpop tells how many states that could
                    // shift the error token are to be passed over. The rule's symbols are still on
                    // the stack and are popped below.
                    skip = yyerrorpop;
                    ++yyerrorcount;
                    recover = true;
                    break;
                }
            }
            yypop(r.length);
            const int target = yyfindgoto(yystackbuf[static_cast<size_t>(yytop)], r.nonterm);
            if (target < 0 || !yypush(target))
                return 1;
            // Without an action nothing is copied: for a rule with symbols, the new state lands on
            // the index of the first one.
            if (r.action != -1)
                yyvaluetostack(yytop);
            continue;
        }
        case YYAT_ERROR:
            if (yyskip == 0)
            {
                yysyntaxerror();
                ++yyerrorcount;
            }
            recover = true;
            break;
        case YYAT_ACCEPT:
            return 0;
        default:
            return 1; // the load-time checks allow no other type here
        }
        if (!recover)
            continue;

        // Directly after a recovery yyskip is still 3, so an error then drops the token instead of
        // popping again; after one more shift it is 2 and the stack is unwound anew.
        if (yyskip < 3 || skip > 0)
        {
            yypopflg = true;
            bool shifted = false;
            while (yytop >= 0)
            {
                uint8_t etype = YYAT_ERROR;
                int32_t eaction = 0;
                yyfindaction(yystackbuf[static_cast<size_t>(yytop)], false, YYERROR_TOKEN, etype, eaction);
                if (etype == YYAT_SHIFT && skip == 0)
                {
                    yypopflg = false;
                    if (!yypush(eaction))
                        return 1;
                    yyskip = 3;
                    shifted = true;
                    break;
                }
                // With skip 1 the first state that can shift the error token is popped and the
                // second one is used.
                if (etype == YYAT_SHIFT)
                    --skip;
                yypop(1);
            }
            yypopflg = false;
            if (!shifted)
                return 1;
        }
        else
        {
            if (!yylookahead)
                continue;
            // The end of input cannot be dropped, so the parse fails.
            if (yychar == 0)
                return 1;
            yydiscard(yychar);
            yylookahead = false;
            // A dropped token counts as progress, and it also raises the per-token stack limit.
            ++yyconsumed;
            lowest = yytop;
            idle = 0;
        }
    }
}

} // namespace yl
