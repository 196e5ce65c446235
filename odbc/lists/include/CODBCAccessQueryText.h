// The Access path of the view and procedure readers: the stored query of one name read through
// the data-access library and turned into a CREATE VIEW or CREATE PROCEDURE text.
#pragma once

#include <string>
#include <vector>

#include "CODBCDatabaseSession.h"
#include "IMVDBSQLDaoLibrary.h"

// The library file the readers load ("MVDBSQLDaoLibrary.dll", found beside the module as .so).
std::string GetDaoLibraryFile();
// Points the readers at another library file (a full path); an empty text restores the default.
void SetDaoLibraryFile(const std::string& file);

// Loads the library into library unless it holds one: 0, or the loader's negative result with
// "Can't load library ..." in message.
int CreateDaoLibrary(IMVDBPtr<IMVDBSQLDaoLibrary>& library, std::string& message);

// The Access file behind the session's data source: its "Database" or "DBQ" setting, else the
// data source text itself when it names a file.
std::string AccessDatabaseFile(CODBCDatabaseSession* session);

// True when the session runs on the MDB Tools driver, whose key, index and procedure catalog
// functions fail or crash.
bool IsMdbToolsDriver(CODBCDatabaseSession* session);

// The columns of an Access table as the file holds them, read through the data-access library:
// 0, or -1 with the reason in message (the library, the file or the table missing).
int ReadAccessTableColumns(CODBCDatabaseSession* session, const std::string& table,
                           std::vector<MVDBAccessColumn>& columns, std::string& message);

// Builds the CREATE VIEW (view) or CREATE PROCEDURE text of the stored query name: 0, or -1 with
// the reason in message. Each step is traced; the database and query are closed on every way out.
int ReadAccessQueryText(IMVDBSQLDaoLibrary* library, CODBCDatabaseSession* session, const std::string& name,
                        bool view, std::string& text, std::string& message);

// The longest name and text an Access row holds (the name and body columns).
const size_t kAccessMaxNameBytes = 127;
const size_t kAccessMaxTextBytes = 65535;
