// The one export of MVDBSQLDaoLibrary.so: hands out the data-access query library.
#include "CMVDBSQLDaoLibrary.h"
#include "MVDBFactory.h"

extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char* id, void** out, IMVDBErrorInfo** errorInfo)
{
    return MVDBCreateInstanceT<CMVDBSQLDaoLibrary>(id, out, errorInfo);
}
