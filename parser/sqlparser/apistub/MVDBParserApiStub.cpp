// Stand-in for an outside parser API library: its factory answers that the product's API is not
// available here. MV_API_LIBRARY_NAME names the library.
#include <new>

#include "IMVDBError.h"
#include "MVDBMain.h"

namespace
{

// The component of an API that is not available: it hands out no interface at all.
class CParserApiStandIn : public MVDBUnknownT<IMVDBUnknown>
{
public:
    int QueryInterface(const char*, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        return -1;
    }
};

} // namespace

// The third argument is the caller's error object, as the parser library passes it on: it is read
// only when it holds an object, and never replaced.
extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char* id, void** out, IMVDBErrorInfo** error)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    CParserApiStandIn* component = new (std::nothrow) CParserApiStandIn();
    const int result = component != nullptr ? component->QueryInterface(id, out) : -1;
    if (result >= 0)
        return result;
    if (component != nullptr)
        component->Destroy();
    *out = nullptr;
    if (error != nullptr && *error != nullptr)
    {
        IMVDBPtr<IMVDBError> target;
        if ((*error)->QueryInterface(IMVDBError::GetIDI(), target.GetVoidAddressOf()) == 0 && target)
            target->SetErrorMessage(MV_API_LIBRARY_NAME ": the product's API is not available");
    }
    return -1;
}
