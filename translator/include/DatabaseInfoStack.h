// The database infos of nested conversions, innermost last; rules that create script objects
// act on the innermost one.
#pragma once

class IMVDBDatabaseInfo2;

namespace xml
{

// Pushes a database info (a reference is held until it is popped).
void PushDBInfo2(IMVDBDatabaseInfo2* info);
void PopDBInfo2();
// The innermost database info; fallback while none is pushed. No reference is added.
IMVDBDatabaseInfo2* GetDBInfo2(IMVDBDatabaseInfo2* fallback);

} // namespace xml
