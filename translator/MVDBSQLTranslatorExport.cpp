// The library's factory export.
#include "CMVDBSQLTranslator.h"
#include "MVDBFactory.h"

// Binds the shared factory template to CMVDBSQLTranslator and returns its result code unchanged.
extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char* id, void** out, IMVDBErrorInfo** errorInfo)
{
    return MVDBCreateInstanceT<CMVDBSQLTranslator>(id, out, errorInfo);
}
