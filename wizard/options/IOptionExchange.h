// The protocol through which pages, dialogs and the option storage read and write wizard options by
// id (0..512) and ask whether an option is visible, enabled and valid.
#pragma once

#include "MVDispatch.h"

constexpr int kWzdFirstOptionId = 0;
constexpr int kWzdLastOptionId = 512;

// A non-text option travels as Int32 (its position in its valid-values table), a text option as Text.
class IOptionExchange
{
public:
    virtual ~IOptionExchange() = default;
    virtual bool SetOptionValue(int id, disp::Variant* value) = 0;
    // True when the value was answered.
    virtual bool GetOptionValue(int id, disp::Variant* value) = 0;
    virtual bool IsOptionVisible(int id) = 0;
    virtual bool IsOptionEnabled(int id) = 0;
    virtual bool IsOptionValid(int id) = 0;
};

// The process-wide exchange (never null, lives until exit).
IOptionExchange* GetOptionExchange();
