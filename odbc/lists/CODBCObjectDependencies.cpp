// Dependency lists of views, procedures and functions, loaded for one object info.
#include "CODBCObjectDependenciesListT.h"

// Creates the dependency list that fits the kind, loads it for the schema and name of info and
// hands it out through QueryInterface. The result is -4 without a place for the list, -1 without
// an ODBC session or after an exception, and -3 for a kind other than 2, 6 and 7. In these early
// exits the caller's pointer is already null.
int GetObjectDependencies(IMVDBObjectInfo* info, int kind, IMVDBListT<IMVDBObjectInfo>** list)
{
    if (list == nullptr)
        return -4;
    *list = nullptr;
    try
    {
        CODBCDatabaseSession* session =
            info != nullptr ? dynamic_cast<CODBCDatabaseSession*>(info->get_DatabaseInfo()) : nullptr;
        if (session == nullptr)
            return -1;
        IMVDBPtr<CODBCObjectList> dependencies;
        switch (kind)
        {
        case 2:
            dependencies = new CODBCObjectDependenciesListT<2, CODBCViewInfo>(session);
            break;
        case 6:
            dependencies = new CODBCObjectDependenciesListT<6, CODBCStoredProcedureInfo>(session);
            break;
        case 7:
            dependencies = new CODBCObjectDependenciesListT<7, CODBCFunctionInfo>(session);
            break;
        default:
            return -3;
        }
        char schema[1024] = {0};
        char name[1024] = {0};
        unsigned length = 0;
        info->get_Schema(schema, sizeof(schema), &length);
        info->get_Name(name, sizeof(name), &length);
        const int loaded = dependencies->Load(schema, name);
        // A negative result and 300 go to the caller unchanged, with the list pointer still null.
        if (loaded < 0 || loaded == 300)
            return loaded;
        return dependencies->QueryInterface(MVDBListId<IMVDBObjectInfo>::Get(),
                                            reinterpret_cast<void**>(list));
    }
    catch (...)
    {
        return -1;
    }
}
