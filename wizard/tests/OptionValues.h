// Reading and writing wizard options through the option exchange in the page tests.
#pragma once

#include <initializer_list>
#include <string>

#include "DataExchangeManager.h"
#include "WzdPage.h"

// Only these pages own their option ranges; each is given its values from the store.
inline void HandOptionsTo(std::initializer_list<CWzdPage*> pages)
{
    CDataExchangeManager& exchange = CDataExchangeManager::Instance();
    exchange.ClearOptionHandlers();
    for (CWzdPage* page : pages)
    {
        for (const int id : page->OptionIds())
            exchange.SetOptionHandler(id, page);
        page->SetInitialOptionsValue();
    }
}

inline void SetOption(int id, int value)
{
    disp::Variant v = disp::Variant::FromInt32(value);
    GetOptionExchange()->SetOptionValue(id, &v);
}

inline void SetOption(int id, const std::string& text)
{
    disp::Variant v = disp::Variant::FromText(text);
    GetOptionExchange()->SetOptionValue(id, &v);
}

inline std::string GetOption(int id)
{
    disp::Variant v;
    GetOptionExchange()->GetOptionValue(id, &v);
    return VariantToText(v);
}

// How often what occurs in text (overlaps counted).
inline size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
