// Error info: the immutable record (code, description, native information) that goes with a
// failed result across modules, and the copy-out contract of text getters.
#pragma once

#include <string>
#include <vector>

#include "MVDBUnknown.h"

// Detail container of an error info; nothing fills it.
typedef std::vector<std::string> MVDBErrorDetailList;

class IMVDBErrorInfo : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBErrorInfo"; }

    // Address of the detail container (valid while the object lives).
    virtual int get_List(MVDBErrorDetailList** list) = 0;
    // The numeric code; -4 for a null out pointer.
    virtual int get_Code(int* code) = 0;
    // The description, copied out as CopyStringOut does.
    virtual int get_Description(char* buffer, unsigned size, unsigned* length) = 0;
    // The native (driver) information, copied out as CopyStringOut does.
    virtual int get_NativeInfo(char* buffer, unsigned size, unsigned* length) = 0;

protected:
    ~IMVDBErrorInfo() = default;
};

// Copies text into a buffer of size bytes: the length is always reported; size 0 asks for the
// length only; a longer text is cut to size - 1 bytes and terminated (length then size - 1).
// -1 for a null length pointer, or a null buffer with a non-zero size.
int CopyStringOut(const std::string& text, char* buffer, unsigned size, unsigned* length);

template <class I = IMVDBErrorInfo> class CMVDBErrorInfoT : public MVDBUnknownT<I>
{
public:
    CMVDBErrorInfoT(int code, const char* description, const char* nativeInfo)
        : m_code(code), m_description(description != nullptr ? description : ""),
          m_nativeInfo(nativeInfo != nullptr ? nativeInfo : "")
    {
    }

    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        if (MVDBIdEquals(id, IMVDBErrorInfo::GetIDI()))
        {
            *out = static_cast<IMVDBErrorInfo*>(static_cast<I*>(this));
            this->AddRef();
            return 0;
        }
        return MVDBUnknownT<I>::QueryInterface(id, out);
    }

    int get_List(MVDBErrorDetailList** list) override
    {
        if (list == nullptr)
            return -4;
        *list = &m_list;
        return 0;
    }

    int get_Code(int* code) override
    {
        if (code == nullptr)
            return -4;
        *code = m_code;
        return 0;
    }

    int get_Description(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_description, buffer, size, length);
    }

    int get_NativeInfo(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_nativeInfo, buffer, size, length);
    }

private:
    const int m_code;
    const std::string m_description;
    const std::string m_nativeInfo;
    MVDBErrorDetailList m_list;
};

typedef CMVDBErrorInfoT<IMVDBErrorInfo> CMVDBErrorInfo;
