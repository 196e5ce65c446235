// The library's factory export.
#include "CMVDBSQLConverter.h"
#include "MVDBFactory.h"

// Creates the converter for callers outside the library, by way of the shared factory template.
extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char* id, void** out, IMVDBErrorInfo** errorInfo)
{
    return MVDBCreateInstanceT<CMVDBSQLConverter>(id, out, errorInfo);
}
