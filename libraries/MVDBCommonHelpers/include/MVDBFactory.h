// The factory export that every shared library offers, and the common steps of its body.
#pragma once

#include <new>

#include "MVDBErrorInfo.h"
#include "MVDBUnknown.h"

// Gives an exported function default visibility in a library built with hidden visibility.
#define MVDB_EXPORT __attribute__((visibility("default")))

// Signature of the export "MVDBLIBCreateInstance".
typedef int (*MVDBLIBCreateInstanceFn)(const char* id, void** out, IMVDBErrorInfo** errorInfo);

// Creates one object of the library's main class C and asks it for id. The caller receives the
// one reference; on a negative result the object is deleted and *out stays null.
template <class C> int MVDBCreateInstanceT(const char* id, void** out, IMVDBErrorInfo** errorInfo)
{
    if (errorInfo != nullptr)
        *errorInfo = nullptr;
    if (out == nullptr)
        return -1;
    C* object = new (std::nothrow) C();
    if (object == nullptr)
    {
        *out = nullptr;
        return -1;
    }
    const int result = object->QueryInterface(id, out);
    if (result < 0)
    {
        object->Destroy();
        *out = nullptr;
    }
    return result;
}
