// The one export of MVDataProcessor.so: hands out the data exporter.
#include "MVDBFactory.h"
#include "MVDataExporter.h"

extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char* id, void** out, IMVDBErrorInfo** errorInfo)
{
    return MVDBCreateInstanceT<MVDataExporter>(id, out, errorInfo);
}
