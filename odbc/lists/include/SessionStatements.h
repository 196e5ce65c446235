// The session operations that run lists: direct statements, queries with an XML result,
// procedure calls, row counts and objects by name pattern. The session's interface operations
// call these with itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "CODBCDatabaseSession.h"
#include "CODBCObjectList.h"

// Makes the object list of a kind (one reference for the caller), or null for a kind without one.
typedef std::function<CODBCObjectList*(CODBCDatabaseSession* session, int kind)> MVDBObjectListFactory;

// Runs one statement; its result, or a negative failure.
int SessionExecuteDirect(CODBCDatabaseSession* session, const char* sql);
// "<Result>" with one row element per row; "<Error/>" and -1 when the query fails.
int SessionExecuteDatabaseQuery(CODBCDatabaseSession* session, const char* query, std::string& result);
// The rows of a query's answer by the exact value of their column "mv_table" (as the answer writes
// it, escaped), each table's rows in their order without that column, framed as a whole answer;
// false when the answer is no row list.
bool SplitTableRows(const std::string& answer, std::map<std::string, std::string>& tables);
// Fills the call's parameter names; -1 when the procedure has none or cannot be read.
int SessionGetProcedureCallObject(CODBCDatabaseSession* session, MVDBProcedureCall* call);
// "<Params>...</Params><Result>...</Result>"; "<Error/>" and -1 when the call fails.
int SessionCallProcedure(CODBCDatabaseSession* session, const MVDBProcedureCall& call, std::string& result);
// 0 with the number of rows; -1 when the table cannot be counted.
int SessionGetTableRowCount(CODBCDatabaseSession* session, const char* table, int64_t* count);
// Objects of a kind by catalog, schema pattern and name pattern, from the cache when the same
// request was answered before (flags: 1 bodies, 8 template check, 16 bypass the cache, 32 exact names).
int SessionGetObjects(CODBCDatabaseSession* session, int32_t kind, const char* catalog, const char* schema,
                      const char* name, IMVDBListT<IMVDBObjectInfo>** list, int32_t flags,
                      const MVDBObjectListFactory& factory);
// The product's data types: its source catalog, else the driver's type information (read once per
// session and cached under kind 1).
int SessionGetDataTypes(CODBCDatabaseSession* session, IMVDBListT<IMVDBDataTypeInfo>** list);
