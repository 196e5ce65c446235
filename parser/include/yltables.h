// Entry types of the packed lexer and parser tables that the yl runtime interprets and the
// grammar keeper reads from the grammar folders.
#pragma once

#include <cstdint>

namespace yl
{

struct yytransition
{
    int32_t next;
    int32_t check;
};

struct yystate
{
    int32_t def;
    int32_t base;
    int32_t match;
};

struct yyreduction
{
    int32_t nonterm;
    int32_t length;
    int32_t action;
};

struct yytokenaction
{
    int32_t check;
    uint8_t type;
    int32_t action;
};

struct yystateaction
{
    int32_t base;
    uint8_t lookahead;
    uint8_t type;
    int32_t action;
};

struct yynontermgoto
{
    int32_t check;
    int32_t next;
};

struct yystategoto
{
    int32_t base;
    int32_t def;
};

// Parser action types.
enum : uint8_t
{
    YYAT_SHIFT = 0,
    YYAT_REDUCE = 1,
    YYAT_ERROR = 2,
    YYAT_ACCEPT = 3,
    YYAT_DEFAULT = 4
};

// Token numbers fixed by the runtime.
constexpr int YYEOF_TOKEN = 0;
constexpr int YYERROR_TOKEN = 256;

} // namespace yl
