// The reserved-word lists behind IsReservedWordOf: one entry per product id that has a list.
#pragma once

struct ReservedWordList
{
    int DbmsType;
    const char* const* Words;
    int Count;
};

extern const ReservedWordList g_ReservedWordLists[];
extern const int g_ReservedWordListCount;
