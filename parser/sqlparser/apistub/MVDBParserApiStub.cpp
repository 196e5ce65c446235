// Stand-in for an outside parser API library: its factory answers that the product's API is not
// available here. MV_API_LIBRARY_NAME names the library.
#include "IMVDBError.h"
#include "MVDBMain.h"

extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char*, void** out, IMVDBErrorInfo** error)
{
    if (out != nullptr)
        *out = nullptr;
    if (error != nullptr && *error != nullptr)
    {
        IMVDBPtr<IMVDBError> target;
        if ((*error)->QueryInterface(IMVDBError::GetIDI(), target.GetVoidAddressOf()) == 0 && target)
            target->SetErrorMessage(MV_API_LIBRARY_NAME ": the product's API is not available");
    }
    return -1;
}
