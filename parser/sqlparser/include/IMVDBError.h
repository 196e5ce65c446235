// The caller's error object that library factories fill with a load failure (id "IDIMVDBError"):
// one message of at most 511 characters.
#pragma once

#include <cstdint>

#include "MVDBUnknown.h"

class IMVDBError : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBError"; }

    virtual void GetErrorMessage(char* buffer, uint16_t size, uint16_t* length) = 0;
    virtual const char* GetErrorMessage() = 0;
    virtual void SetSystemError(const char* context) = 0;
    virtual void SetErrorMessage(const char* text) = 0;

protected:
    ~IMVDBError() = default;
};
