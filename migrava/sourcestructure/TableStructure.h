// Reading one kind of table structure (columns, keys, indexes ...) for every table of a list.
#pragma once

#include <set>
#include <string>

#include "DependencySort.h"
#include "IMVDBList.h"

class IMVDBDatabaseInfo2;
class IMVDBTableInfo;

// True for the kinds that are read from a table's list of all its objects (kind 28): 21, 22,
// 24, 25, 26 and 32.
bool RealTableObject(int kind);
// "columns", "defaults", "identities", "keys", ... for the trace and status lines.
std::string TableObjectKindWord(int kind);

// The objects of one table: its lists of kinds 17 to 32, then its descendants.
MVDBObjectInfoList CreateTableObjectList(IMVDBTableInfo* table);
// Each object of the list, its descendants and, for a table, the table's objects. The list is
// reset and walked; null gives an empty result.
MVDBObjectInfoList CreateFlatObjectList(IMVDBListT<IMVDBUnknown>* list);

// What a structure read works with: the session (may be null), the products, the kinds found
// unsupported, and the names of tables for error lines.
struct TableStructureContext
{
    IMVDBDatabaseInfo2* session = nullptr;
    DB_VERSION_INFO source;
    DB_VERSION_INFO target;
    std::set<int>* notSupported = nullptr;
    std::string (*fullName)(void* owner, IMVDBObjectInfo* table) = nullptr;
    void* owner = nullptr;
};

// Reads kind for every table of the list with trace lines and one status text ("OK (n word, ms
// msec )", "Failed", "Not supported", or per-table error lines), appended to status when given,
// else written to the log. The list's last get_Next result (100 after the last table), 300 when
// the kind is not supported, -1 for a failure without error information.
int ReadTableObjectStructure(const TableStructureContext& context, IMVDBListT<IMVDBUnknown>* list,
                             bool unknownList, int kind, std::string* status);
