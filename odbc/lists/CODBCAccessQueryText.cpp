// Access query texts for the view and procedure readers: the data-access library is loaded once
// per list, and each named query opens and closes the file behind the session's data source.
#include "CODBCAccessQueryText.h"

#include <mutex>
#include <odbcinst.h>
#include <sys/stat.h>

#include "CODBCListT.h"
#include "MVDBResources.h"
#include "NormalizeName.h"

namespace
{

// Guards g_libraryFile, which the getter and the setter may use from different threads. The getter
// returns a copy, so callers hold no reference to the guarded string.
std::mutex g_fileLock;
std::string g_libraryFile = "MVDBSQLDaoLibrary.dll";

bool IsFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Without a session, a normalizer or a name the text comes back unchanged, so the callers need no
// check of their own.
std::string Normalized(CODBCDatabaseSession* session, const std::string& name)
{
    CNormalizeName* normalizer = session != nullptr ? session->get_NormalizeName() : nullptr;
    if (normalizer == nullptr || name.empty())
        return name;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    session->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    return normalizer->PrepareSingleObjectName(name, -1, info.Get(), 0);
}

} // namespace

std::string GetDaoLibraryFile()
{
    std::lock_guard<std::mutex> lock(g_fileLock);
    return g_libraryFile;
}

// An empty name restores the default library file. A library that a caller already holds is not
// affected, since the name is read only when one is created.
void SetDaoLibraryFile(const std::string& file)
{
    std::lock_guard<std::mutex> lock(g_fileLock);
    g_libraryFile = file.empty() ? std::string("MVDBSQLDaoLibrary.dll") : file;
}

// Does nothing when the caller's pointer already holds a library, which is how a list loads it
// once and reuses it. Returns 0 or a negative code, with the message set on failure; a missing
// instance without an error code is reported as -1.
int CreateDaoLibrary(IMVDBPtr<IMVDBSQLDaoLibrary>& library, std::string& message)
{
    if (library)
        return 0;
    const std::string file = GetDaoLibraryFile();
    IMVDBErrorInfo* error = nullptr;
    IMVDBSQLDaoLibrary* created = nullptr;
    const int result = CreateLibraryInstance(file.c_str(), IMVDBSQLDaoLibrary::GetIDI(),
                                             reinterpret_cast<void**>(&created), &error);
    if (error != nullptr)
        error->Release();
    if (result < 0 || created == nullptr)
    {
        if (created != nullptr)
            created->Release();
        message = "Can't load library " + file + " (" + std::to_string(result < 0 ? result : -1) +
                  "): Access query texts cannot be read.";
        return result < 0 ? result : -1;
    }
    // The smart pointer keeps its own reference, so the one received at creation is given back.
    library = created;
    created->Release();
    return 0;
}

// Looks in odbc.ini under the data source name for Database, then DBQ, and takes the first that
// has a value. Otherwise the data source text itself is used if it names a regular file; an empty
// result means no file was found.
std::string AccessDatabaseFile(CODBCDatabaseSession* session)
{
    std::string source;
    if (session == nullptr)
        return source;
    session->GetDataSourceNameText(source);
    for (const char* key : {"Database", "DBQ"})
    {
        char value[4096] = {0};
        SQLGetPrivateProfileString(source.c_str(), key, "", value, sizeof value, "odbc.ini");
        if (value[0] != '\0')
            return value;
    }
    return IsFile(source) ? source : std::string();
}

bool IsMdbToolsDriver(CODBCDatabaseSession* session)
{
    std::string name;
    if (session == nullptr)
        return false;
    session->GetDbmsNameText(name);
    return MVDBTextEqualsNoCase(MVDBTrimRight(name), "MDBTOOLS");
}

// Creates a library instance of its own for each call, unlike ReadAccessQueryText, which works on
// the caller's. columns is emptied first, and message is set whenever the result is -1.
int ReadAccessTableColumns(CODBCDatabaseSession* session, const std::string& table,
                           std::vector<MVDBAccessColumn>& columns, std::string& message)
{
    columns.clear();
    IMVDBPtr<IMVDBSQLDaoLibrary> library;
    if (CreateDaoLibrary(library, message) != 0)
        return -1;
    const std::string file = AccessDatabaseFile(session);
    int result = 0;
    if (library->OpenDatabase(file.c_str()) != 0)
    {
        message = "Can't open the Access file '" + file + "' of the data source.";
        result = -1;
    }
    else if (library->GetTableColumns(table.c_str(), columns) != 0)
    {
        message = "The Access file '" + file + "' has no table '" + table + "'.";
        result = -1;
    }
    library->CloseDatabase();
    return result;
}

// Opens the file, reads one stored query and closes the file again before returning, so the caller
// can use the same library object for the next name. text stays empty on failure. A name that is
// too long is refused before the file is opened.
int ReadAccessQueryText(IMVDBSQLDaoLibrary* library, CODBCDatabaseSession* session, const std::string& name,
                        bool view, std::string& text, std::string& message)
{
    text.clear();
    if (name.size() > kAccessMaxNameBytes)
    {
        message = "The query name " + name.substr(0, 32) + "... is longer than " +
                  std::to_string(kAccessMaxNameBytes) + " bytes.";
        return -1;
    }
    const char* what = view ? "view" : "procedure";
    const std::string file = AccessDatabaseFile(session);
    LogTraceF("\n Connect to database using CDaoDatabase. The name databas: %s\n", file.c_str());
    if (library->OpenDatabase(file.c_str()) != 0)
    {
        LogTrace("\nConnect to database - failed");
        library->CloseDatabase();
        message = "Can't open the Access file '" + file + "' of the data source.";
        return -1;
    }
    LogTrace("\nConnect to database - success");
    int result = 0;
    if (library->OpenQueryDef(name.c_str()) != 0)
    {
        LogTraceF("\n Open %s - failed\n", what);
        message = "Can't open the stored query '" + name + "'.";
        result = -1;
    }
    else
    {
        LogTraceF("\n Open %s - success\n", what);
        std::string sql;
        library->GetSQL(sql);
        const std::string head =
            std::string(view ? "CREATE VIEW " : "CREATE PROCEDURE ") + Normalized(session, name) + " ";
        if (view)
        {
            // The view gets an explicit column list from the query's fields. If the count cannot
            // be read, the list is left out and the view is still written.
            int count = 0;
            std::string columns;
            if (library->GetFieldCount(&count) == 0)
                for (int i = 0; i < count; ++i)
                {
                    std::string field;
                    library->GetFieldName(i, field);
                    columns += (i == 0 ? "" : ", ") + Normalized(session, field);
                }
            text = head + (columns.empty() ? "" : " (" + columns + ") ") + " AS " + sql;
        }
        else
        {
            // A leading PARAMETERS clause becomes the parameter list.
            const size_t end = sql.compare(0, 10, "PARAMETERS") == 0 ? sql.find(';', 10) : std::string::npos;
            // For "PARAMETERS [a] Long; SELECT 1" the part between the keyword and the semicolon
            // goes into the parentheses, and the part after the semicolon follows AS. Without a
            // semicolon the SQL is kept whole.
            if (end != std::string::npos)
                text = head + " (" + sql.substr(10, end - 10) + ") " + " AS " + sql.substr(end + 1);
            else
                text = head + " AS " + sql;
        }
        // The limit applies to the finished text, head included. An oversized text is emptied, so
        // the caller does not receive a truncated statement.
        if (text.size() > kAccessMaxTextBytes)
        {
            message = "The text of the stored query '" + name + "' is longer than " +
                      std::to_string(kAccessMaxTextBytes) + " bytes.";
            text.clear();
            result = -1;
        }
    }
    // The query and the file are closed inside the arguments of these trace calls: removing a
    // trace would remove its close as well.
    LogTraceF("\nClose %s - %s", what, library->CloseQueryDef() == 0 ? "success" : "failed");
    LogTraceF("\nClose connect to database - %s", library->CloseDatabase() == 0 ? "success" : "failed");
    return result;
}
