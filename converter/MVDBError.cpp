// The converter's error object.
#include "MVDBError.h"

#include "MVDBModule.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Keeps one message in a fixed buffer and hands it out as a bounded copy or as a pointer into that
// buffer. Each new message replaces the last, so such a pointer shows later changes.
MVDBError::MVDBError()
{
    MV_PROFILE_SCOPE("MVDBError::MVDBError");
    m_message[0] = '\0';
}

int MVDBError::QueryInterface(const char* id, void** out)
{
    MV_PROFILE_SCOPE("MVDBError::QueryInterface");
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (MVDBIdEquals(id, IMVDBError::GetIDI()))
    {
        *out = static_cast<IMVDBError*>(this);
        AddRef();
        return 0;
    }
    return MVDBUnknownT<IMVDBError>::QueryInterface(id, out);
}

void MVDBError::GetErrorMessage(char* buffer, uint16_t size, uint16_t* length)
{
    MV_PROFILE_SCOPE("MVDBError::GetErrorMessage");
    // With no room for text, neither buffer nor length is written.
    if (buffer == nullptr || size <= 1)
        return;
    // A size of 10 takes at most 9 characters plus the terminator.
    const size_t copied = std::min(std::strlen(m_message), static_cast<size_t>(size - 1));
    std::memcpy(buffer, m_message, copied);
    buffer[copied] = '\0';
    if (length != nullptr)
        *length = static_cast<uint16_t>(copied);
}

const char* MVDBError::GetErrorMessage()
{
    return m_message;
}

void MVDBError::SetSystemError(const char* context)
{
    MV_PROFILE_SCOPE("MVDBError::SetSystemError");
    // Saved first, since later calls may change errno.
    const int code = errno;
    SetErrorMessage(m_systemError.GetErrorMessage(context, code));
}

void MVDBError::SetErrorMessage(const char* text)
{
    MV_PROFILE_SCOPE("MVDBError::SetErrorMessage");
    // Cleared first, so null or empty text leaves no message.
    m_message[0] = '\0';
    if (text == nullptr || *text == '\0')
        return;
    const size_t copied = strnlen(text, sizeof m_message - 1);
    std::memcpy(m_message, text, copied);
    m_message[copied] = '\0';
}
