// Selections of objects and the converter's statement marker.
#pragma once

#include <string>

#include "DependencySort.h"
#include "IMVDBDatabaseInfo.h"
#include "IMVDBList.h"

// "--MigravaSD" for DB2 (0), SQL Server (2), Sybase ASE (3 with subtype 1) and Pervasive (5);
// ";--MigravaSD" for every other target.
std::string GetTargetInternalDelimeter(int targetId, int subType);
// True when the object's "ConvertStatus" is 0 (an object without one has failed).
bool ConvertStatusOkP(IMVDBObjectInfo* object);
// The objects of the list whose "XMLName" is exactly kindName, in list order.
MVDBObjectInfoList GetObjectList(const MVDBObjectInfoList& list, const std::string& kindName);
// The source's registered objects of a kind that need DDL or conversion, as an object list in
// registration order; an empty list when there is no source or it answers none.
IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> MarkedCachedObjects(IMVDBDatabaseInfo2* source, int kind);
