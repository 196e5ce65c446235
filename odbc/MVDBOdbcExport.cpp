// The one export of MVDBOdbc.so: hands out the manager.
#include "MVDBManager.h"

#include <new>

extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char* id, void** out, IMVDBErrorInfo** errorInfo)
{
    if (out == nullptr)
        return -1;
    if (errorInfo != nullptr)
        *errorInfo = nullptr;
    *out = nullptr;
    if (id == nullptr)
        id = IMVDBManager::GetIDI();
    if (!MVDBIdEquals(id, IMVDBManager::GetIDI()) && !MVDBIdEquals(id, IMVDBManager2::GetIDI()))
        return -1;
    MVDBOdbc* manager = new (std::nothrow) MVDBOdbc();
    if (manager == nullptr)
        return -1;
    const int result = manager->QueryInterface(id, out);
    if (result < 0)
        manager->Destroy();
    return result;
}
