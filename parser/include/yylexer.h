// The yl lexer runtime: yylexer holds the token buffers and the overridable character services;
// yyflexer adds the scanner that walks packed DFA tables with backing up and trailing context.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "yltables.h"

namespace yl
{

class yyparser;

// Raised when a buffer of the runtime cannot grow; the caller reports the failed scan or parse.
class yyexception : public std::runtime_error
{
public:
    explicit yyexception(const std::string& text) : std::runtime_error(text) {}
};

class yylexer
{
public:
    yylexer();
    virtual ~yylexer();
    yylexer(const yylexer&) = delete;
    yylexer& operator=(const yylexer&) = delete;

    virtual int yylex() = 0;
    // Next character of the input, -1 at its end.
    virtual int yyreadchar();
    // The last pushed-back character, else yyreadchar; counts line feeds.
    virtual int yyinput();
    virtual void yyoutput(int c);
    // Pushes a character back (grows the push-back buffer; throws yyexception when it cannot).
    virtual void yyunput(int c);
    virtual int yywrap();
    virtual void yyontextoverflow();
    virtual void yyonunputoverflow();
    virtual void yymessage(const char* text);
    // Runs a lexer action; sets yyreturnflg when it answers a token.
    virtual int yyrunaction(int action) = 0;

    // Binds the parser and allocates the initial buffers; false when that fails.
    bool yycreate(yyparser* parser = nullptr);
    // Frees grown buffers and restores the initial ones.
    void yycleanup();
    void yyresetlexer();
    // Keeps the first n characters of the token and pushes the rest back.
    void yyless(int n);
    void yybegin(int state) { yystart = state; }

    int yystart = 0;
    bool yyeol = true;
    bool yyoldeol = true;
    std::vector<int32_t> yystatebuf;
    std::vector<char> yytextbuf;
    int yytext_size = 0;
    int yytext_initial = 0;
    int yytext_max = 0;
    std::vector<int32_t> yyunputbuf;
    int yyunput_size = 0;
    int yyunput_initial = 0;
    int yyunput_max = 0;
    int yyunputindex = 0;
    bool yymoreflg = false;
    bool yyrejectflg = false;
    bool yyreturnflg = false;
    yyparser* yyparserptr = nullptr;
    bool yytextgrow = true;
    bool yyunputgrow = true;
    std::istream* yyin;
    std::ostream* yyout;
    std::ostream* yyerr;
    char* yytext = nullptr;
    int yyleng = 0;
    int yylineno = 1;
    // Characters consumed (read minus pushed back) since the last reset.
    int yyoffset = 0;
    // Characters taken from yyreadchar since the last reset (what the scan cost).
    int64_t yyreadcount = 0;
    // Offset of the first character of each line after the first, as line feeds are consumed.
    std::vector<int32_t> yylinestarts;

    // Offset of the first character of the line that holds the character at offset.
    int yylinestartof(int offset) const;

protected:
    // Grows the text and state buffers; false when they cannot grow.
    bool yygrowtext();
    bool yygrowunput();
};

class yyflexer : public yylexer
{
public:
    int yylex() override;

    // Packed tables (owned elsewhere, see the grammar keeper).
    const int32_t* yymatch = nullptr;
    const yystate* yystatetab = nullptr;
    const uint8_t* yybackup = nullptr;
    const yytransition* yytransitiontab = nullptr;
    int yytransitionmax = 0;
    int yystatecount = 0; // entries of the state table; 0 leaves the start state unchecked

    // Empty tokens in a row after which the scan is taken to make no progress.
    static constexpr int kMaxEmptyTokens = 1000;

protected:
    // First action of a state's match (0 when it accepts nothing).
    int yyactionof(int state) const;
    // Whether a state's match list holds the trailing-context mark of an action.
    bool yyhasmark(int state, int action) const;

    friend class yylexer;
    // (state, offset) pairs from which an earlier scan found that no rule can match any more: a
    // scan that reaches one stops there, so a long text that fails to match (an unterminated
    // comment, say) is read once, not again from every later token start.
    std::unordered_set<uint64_t> yyfailed;
    int yyfailedmax = -1;
    int yyemptytokens = 0;
    void yyforgetfailures();
};

// New capacity for a full buffer: 100, else double, capped at the maximum (0 = none);
// 0 when the buffer cannot grow any more.
int yynextsize(int size, int maximum);

} // namespace yl
