// The exports of MVDBOdbc.so: the manager, and the parser of the session's dependency
// stylesheet (this library keeps its own copy of the stylesheet functions' hooks).
#include "MVDBManager.h"

#include <new>

#include "DatabaseInfoTypeMapper.h"
#include "ParserLoader.h"

namespace
{

// The type-mapping functions answer from the library's load on.
const bool kTypeMapperInstalled = []
{
    InstallDatabaseInfoTypeMapper();
    return true;
}();

} // namespace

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

// Lets "ParseObject" of this library's stylesheets parse with the parser library of folder
// (null or empty: the folder of this library).
extern "C" MVDB_EXPORT void MVDBLIBInstallObjectParser(const char* folder)
{
    InstallDatabaseInfoObjectParser(folder != nullptr ? folder : "");
}
