// The cached-script back-end: answers metadata queries from system tables copied into memory.
// A statement is a script run over those copies; its result is read through the ordinary bind,
// fetch and get-data calls. There is no server, and one statement at a time.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CachedSystemTable.h"
#include "DatabaseApi.h"

// A forward declaration is enough here because the class is held only through a std::unique_ptr.
// Code that destroys that pointer needs the full type, which is why the constructor and destructor
// are declared here without inline bodies.
class CScriptParser;

// Script, result, row position and column bindings are members of the object and not kept per
// statement handle, so two handles used on one object would share them all. The inline overrides
// ignore their arguments and answer a fixed code, which lets code written for a real ODBC driver
// run unchanged through the CDatabaseApi interface.
class CDatabaseApiOpt : public CDatabaseApi
{
public:
    CDatabaseApiOpt();
    ~CDatabaseApiOpt() override;

    SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLExecute(SQLHSTMT stmt) override;
    SQLRETURN SQLFetch(SQLHSTMT stmt) override;
    SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) override;
    SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) override;
    SQLRETURN SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                              SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* number) override;
    SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                         SQLLEN bufferLength, SQLLEN* indicator) override;
    // Reads a column (numbered from 1) of the row the last fetch delivered.
    SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                         SQLLEN bufferLength, SQLLEN* indicator) override;
    // Answers SQL_ERROR and not SQL_NO_DATA, so a loop over results has to stop on an error too.
    SQLRETURN SQLMoreResults(SQLHSTMT) override { return SQL_ERROR; }
    // Success here means only that the call is accepted: m_result and the row position stay as
    // they were, so there is no table list to fetch afterwards.
    SQLRETURN SQLTables(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                        SQLCHAR*, SQLSMALLINT) override
    {
        return SQL_SUCCESS;
    }
    SQLRETURN SQLProcedures(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                            SQLSMALLINT) override
    {
        return SQL_SUCCESS;
    }
    SQLRETURN SQLColumns(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                         SQLCHAR*, SQLSMALLINT) override
    {
        return SQL_SUCCESS;
    }
    SQLRETURN SQLGetTypeInfo(SQLHSTMT, SQLSMALLINT) override { return SQL_SUCCESS; }
    // Reports success without writing the state, native code or message. A caller must set its
    // buffers beforehand and must not loop until SQL_NO_DATA, which never comes.
    SQLRETURN SQLError(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                       SQLSMALLINT*) override
    {
        return SQL_SUCCESS;
    }
    SQLRETURN SQLAllocConnect(SQLHENV env, SQLHDBC* dbc) override;
    SQLRETURN SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) override { return SQL_SUCCESS; }
    SQLRETURN SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user,
                         SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength) override;
    SQLRETURN SQLDrivers(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* description,
                         SQLSMALLINT descriptionMax, SQLSMALLINT* descriptionLength, SQLCHAR* attributes,
                         SQLSMALLINT attributesMax, SQLSMALLINT* attributesLength) override;
    SQLRETURN SQLFreeConnect(SQLHDBC dbc) override;
    // The handle behind the pointer is not written, so the caller's variable keeps its earlier
    // value; initialise it before the call.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT*) override { return SQL_SUCCESS; }
    SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                               SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion) override;
    // The value buffer and the length stay untouched despite the success code, so a caller needs
    // its own defaults in place.
    SQLRETURN SQLGetInfo(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) override
    {
        return SQL_SUCCESS;
    }
    // The one data source: its name once, then the end of the list (100).
    SQLRETURN SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameMax,
                             SQLSMALLINT* nameLength, SQLCHAR* description, SQLSMALLINT descriptionMax,
                             SQLSMALLINT* descriptionLength) override;
    SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLDisconnect(SQLHDBC dbc) override;
    // Unlike SQLGetInfo this fails, which tells the caller that no attribute value was written.
    SQLRETURN SQLGetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) override
    {
        return SQL_ERROR;
    }
    SQLRETURN SQLAllocEnv(SQLHENV*) override { return SQL_SUCCESS; }
    SQLRETURN SQLFreeEnv(SQLHENV) override { return SQL_SUCCESS; }
    SQLRETURN SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                             SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                             SQLSMALLINT* nullable) override;
    // Releases nothing: the result, the bindings and the cached tables live on in the object.
    SQLRETURN SQLFreeHandle(SQLSMALLINT, SQLHANDLE) override { return SQL_SUCCESS; }
    SQLRETURN SQLStatistics(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                            SQLUSMALLINT, SQLUSMALLINT) override
    {
        return SQL_SUCCESS;
    }
    // Loads nothing from its two strings; the tables are filled through GetCachedTables.
    SQLRETURN LoadDataToLocalBackEnd(std::string, std::string) override { return SQL_SUCCESS; }
    SQLRETURN SQLAllocHandle(SQLSMALLINT, SQLHANDLE, SQLHANDLE*) override { return SQL_SUCCESS; }
    SQLRETURN SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) override { return SQL_SUCCESS; }
    // Lets code holding a CDatabaseApi pointer tell this back-end from the others.
    int GetApiType() override { return MVDB_API_OPT; }

    // The copied system tables by name; the system-table queries write whole tables here.
    CachedSystemTables& GetCachedTables() { return m_tables; }
    // The result of the last script run.
    const CachedSystemTable& GetResult() const { return m_result; }

private:
    // Where one column's value goes. Both pointers belong to the caller and are not freed here, so
    // they must stay valid for as long as the binding is in use.
    struct Binding
    {
        SQLPOINTER buffer = nullptr;
        SQLSMALLINT type = 0;
        SQLLEN length = 0;
        SQLLEN* indicator = nullptr;
        std::string name;
    };

    std::unique_ptr<CScriptParser> m_script;
    // Kept apart from m_result, so the copies and a script's output are separate tables.
    CachedSystemTables m_tables;
    std::string m_dataSourceName;
    CachedSystemTable m_result;
    // The next row to fetch, and the row the last fetch delivered (-1 before the first).
    int32_t m_rowCursor = 0;
    // Rows count from 0: once the first row is delivered this is 0 and m_rowCursor is 1.
    int32_t m_currentRow = -1;
    // Keyed by column number, so a column has at most one binding and unbound columns simply have
    // no entry.
    std::map<SQLUSMALLINT, Binding> m_bindings;
    // Belongs to the object and not to an environment handle, so callers listing data sources
    // through the same object share it.
    bool m_dataSourceListed = false;
};
