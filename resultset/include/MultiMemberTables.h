// The members of an AS/400 physical file: each member besides the first becomes a table object of
// its own that depends on the base table.
#pragma once

#include <string>

class IMVDBDatabaseSession;
class IMVDBObjectInfo;

// The catalog query for the members of a table; names go in as literals (apostrophes doubled) and
// are compared with "=".
std::string FormatMemberQuery(const std::string& name, const std::string& schema);

// Looks up the base table's members once ("NeedConvert" or "NeedCreateDDL" set: nothing to do).
// Each member row becomes a table ("NeedConvert" true, "NeedCreateDDL" false) in the session's
// cache that depends on the base table, and the tables that depended on the base table depend on
// it. The base table then has "NeedCreateDDL" true and "NeedConvert" true only without members.
// 0, the failing ODBC code, or -1 when a table object cannot be made.
int ConvertMultiMemberedTable(IMVDBDatabaseSession* session, IMVDBObjectInfo* base);
