// The exports of MVDBOdbc.so: the manager, and the parser of the session's dependency
// stylesheet (this library keeps its own copy of the stylesheet functions' hooks).
#include "MVDBManager.h"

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
    return MVDBOdbcCreateInstance(id, out, errorInfo);
}

// Lets "ParseObject" of this library's stylesheets parse with the parser library of folder
// (null or empty: the folder of this library).
extern "C" MVDB_EXPORT void MVDBLIBInstallObjectParser(const char* folder)
{
    InstallDatabaseInfoObjectParser(folder != nullptr ? folder : "");
}
