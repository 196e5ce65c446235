// The converter's small error object ("IDIMVDBError"): one message of at most 511 characters,
// filled by a library loader or from the last system error.
#pragma once

#include <cstdint>

#include "IMVDBError.h"
#include "MVEUtils.h"

class MVDBError : public MVDBUnknownT<IMVDBError>
{
public:
    MVDBError();

    int QueryInterface(const char* id, void** out) override;
    // Copies at most size - 1 characters and a terminator; writes nothing when size < 2.
    void GetErrorMessage(char* buffer, uint16_t size, uint16_t* length) override;
    const char* GetErrorMessage() override;
    // Stores "<context>\nOS Error: <errno> - <system text>" for the calling thread's errno.
    void SetSystemError(const char* context) override;
    // Stores at most 511 characters of the text (null or empty: the empty message).
    void SetErrorMessage(const char* text) override;

private:
    CSystemError m_systemError;
    char m_message[512];
};
