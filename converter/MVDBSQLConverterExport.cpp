// The library's factory export.
#include "CMVDBSQLConverter.h"
#include "MVDBFactory.h"

extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char* id, void** out, IMVDBErrorInfo** errorInfo)
{
    return MVDBCreateInstanceT<CMVDBSQLConverter>(id, out, errorInfo);
}

// Lets a host start, right after it connects, what the converter's set_SourceDatabaseInfo will
// need for a source of this version (the source grammar's tables), on a thread beside it.
extern "C" MVDB_EXPORT int MVDBSQLConverterPreload(const DB_VERSION_INFO* version)
{
    if (version == nullptr)
        return -1;
    try
    {
        return CMVDBSQLConverter::PreloadSourceParser(*version);
    }
    catch (...)
    {
        return -1;
    }
}
