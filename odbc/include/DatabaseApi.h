// The back-end interface of a database session: ODBC-shaped operations that the session, the
// lists and the query classes call, and the two back-ends that need no local store: the ODBC
// driver manager pass-through and the fixed back-end that answers without a database.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <map>
#include <set>
#include <string>

#include "DbmsDescriptor.h"

// Kinds of back-end, as GetApiType answers them.
enum MVDB_API_TYPE : int
{
    // The values are written out and skip 3, so they are fixed numbers rather than positions; a
    // new kind must take an unused number and leave the present ones as they are.
    MVDB_API_ODBC = 0,
    MVDB_API_FAKE = 1,
    MVDB_API_INFORMIX_CISAM = 2,
    MVDB_API_OPT = 4,
};

// A back-end must implement the pure virtual calls, while those with a body are optional and fall
// back to a fixed answer. The members carry the names of the global ODBC functions, so inside a
// derived class an unqualified call finds the member; reaching the driver manager takes a leading
// "::".
class CDatabaseApi
{
public:
    CDatabaseApi() = default;
    // Virtual because sessions hold a back-end through a pointer to this base, whichever kind it
    // is.
    virtual ~CDatabaseApi() = default;
    // Copying is ruled out because a back-end can keep per-handle records; a copy would hold a
    // second set that goes stale as soon as either one frees a handle.
    CDatabaseApi(const CDatabaseApi&) = delete;
    CDatabaseApi& operator=(const CDatabaseApi&) = delete;

    // Prepares the text for SQLExecute on the same statement; a length of SQL_NTS means the text
    // ends at its null character.
    virtual SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) = 0;
    virtual SQLRETURN SQLExecute(SQLHSTMT stmt) = 0;
    // SQL_NO_DATA marks the normal end of the rows. It does not pass SQL_SUCCEEDED, so a caller
    // has to tell it apart from SQL_ERROR before reporting a failure.
    virtual SQLRETURN SQLFetch(SQLHSTMT stmt) = 0;
    // The option decides what survives: SQL_CLOSE ends the cursor and SQL_UNBIND drops the column
    // buffers, both leaving the handle usable, whereas SQL_DROP gives up the handle itself.
    virtual SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) = 0;
    virtual SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) = 0;
    // The answer arrives in text or in number depending on the field asked for, so a caller reads
    // only the one that belongs to its field.
    virtual SQLRETURN SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                      SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* number) = 0;
    // The value and indicator addresses are kept and written again by later fetches, so both
    // buffers must outlive the binding. A null value comes back as SQL_NULL_DATA in the indicator,
    // with the value buffer not meaningful.
    virtual SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                                 SQLLEN bufferLength, SQLLEN* indicator) = 0;
    // Long values come in pieces over repeated calls. For ten single-byte characters and a 5-byte
    // buffer, the calls deliver 4, 4 and 2 characters plus a terminator, and the indicator reads
    // 10, 6 and 2 when the driver knows the length; the first two calls answer
    // SQL_SUCCESS_WITH_INFO.
    virtual SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                                 SQLLEN bufferLength, SQLLEN* indicator) = 0;
    // Moves the statement on to its next result set, discarding unread rows of the current one;
    // SQL_NO_DATA means there is none left.
    virtual SQLRETURN SQLMoreResults(SQLHSTMT stmt) = 0;
    // The catalog calls deliver their answer as a result set on the statement, read with the same
    // fetch and bind calls as a query. Schema and table are search patterns here, so "_" and "%"
    // in a real name match more than that name unless escaped.
    virtual SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                SQLCHAR* type, SQLSMALLINT typeLength) = 0;
    virtual SQLRETURN SQLProcedures(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                    SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* procedure,
                                    SQLSMALLINT procedureLength) = 0;
    virtual SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                 SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                 SQLCHAR* column, SQLSMALLINT columnLength) = 0;
    virtual SQLRETURN SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT type) = 0;
    // The older diagnostic call: it reports on the most specific handle that is not null,
    // statement before connection before environment, and uses up the record it returns. Repeating
    // it therefore walks through the records.
    virtual SQLRETURN SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state,
                               SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT bufferLength,
                               SQLSMALLINT* length) = 0;
    virtual SQLRETURN SQLAllocConnect(SQLHENV env, SQLHDBC* dbc) = 0;
    // The attribute decides how value is read: either an integer carried in the pointer itself or
    // the address of a text, and only the latter makes use of length.
    virtual SQLRETURN SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                        SQLINTEGER length) = 0;
    virtual SQLRETURN SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user,
                                 SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength) = 0;
    // An enumeration with its state in the environment: SQL_FETCH_FIRST starts it, SQL_FETCH_NEXT
    // continues it, and SQL_NO_DATA ends it.
    virtual SQLRETURN SQLDrivers(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* description,
                                 SQLSMALLINT descriptionMax, SQLSMALLINT* descriptionLength,
                                 SQLCHAR* attributes, SQLSMALLINT attributesMax,
                                 SQLSMALLINT* attributesLength) = 0;
    // The connection has to be closed with SQLDisconnect before its handle can be freed.
    virtual SQLRETURN SQLFreeConnect(SQLHDBC dbc) = 0;
    virtual SQLRETURN SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt) = 0;
    // Takes a connection string instead of separate name, user and password. The completed string
    // goes to out, and outLength tells its full length, so a value of outMax or more means that
    // the text was cut.
    virtual SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength,
                                       SQLCHAR* out, SQLSMALLINT outMax, SQLSMALLINT* outLength,
                                       SQLUSMALLINT completion) = 0;
    // The type decides what is written to value: a text, a 16-bit or a 32-bit number. The buffer
    // must match it, since a 32-bit answer written into a 16-bit variable overruns it.
    virtual SQLRETURN SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                                 SQLSMALLINT* length) = 0;
    virtual SQLRETURN SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameMax,
                                     SQLSMALLINT* nameLength, SQLCHAR* description,
                                     SQLSMALLINT descriptionMax, SQLSMALLINT* descriptionLength) = 0;
    virtual SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) = 0;
    virtual SQLRETURN SQLDisconnect(SQLHDBC dbc) = 0;
    virtual SQLRETURN SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                        SQLINTEGER bufferLength, SQLINTEGER* length) = 0;
    virtual SQLRETURN SQLAllocEnv(SQLHENV* env) = 0;
    virtual SQLRETURN SQLFreeEnv(SQLHENV env) = 0;
    // Gives name, type, size and nullability of one result column in one call; columns count from
    // 1.
    virtual SQLRETURN SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                                     SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size,
                                     SQLSMALLINT* digits, SQLSMALLINT* nullable) = 0;
    // The type must be the one the handle was allocated with, as the handle alone does not tell
    // what it is.
    virtual SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) = 0;
    // The result can hold a row about the table itself (SQL_TABLE_STAT) among the index rows; its
    // index name is null, so readers must check the row type before using it.
    virtual SQLRETURN SQLStatistics(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                    SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                    SQLSMALLINT tableLength, SQLUSMALLINT unique, SQLUSMALLINT reserved) = 0;
    // Makes sure the table's rows are in the local store before they are read; 0 when done.
    virtual SQLRETURN LoadDataToLocalBackEnd(std::string owner, std::string table);
    // The input is the parent of the new handle: SQL_NULL_HANDLE for an environment, an
    // environment for a connection, a connection for a statement.
    virtual SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) = 0;
    // The ODBC version has to be set here before a connection is allocated from an environment
    // made with SQLAllocHandle.
    virtual SQLRETURN SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value,
                                    SQLINTEGER length) = 0;
    // Stores the product the back-end serves; 0.
    virtual int SetDbmsVersion(DB_VERSION_INFO version);
    // The kind of back-end (MVDB_API_TYPE).
    virtual int GetApiType() = 0;
    // The key catalog calls; a back-end without them answers SQL_ERROR.
    virtual SQLRETURN SQLPrimaryKeys(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                     SQLSMALLINT)
    {
        // No argument is touched and no result set is opened, so a caller must take its key
        // information from elsewhere rather than go on to fetch.
        return SQL_ERROR;
    }
    virtual SQLRETURN SQLForeignKeys(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                     SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                     SQLSMALLINT)
    {
        // As with the primary keys, failure here means that the call is not supported, not that
        // the table has no foreign keys.
        return SQL_ERROR;
    }
    // Block cursors; a back-end without them answers SQL_ERROR.
    virtual SQLRETURN SQLSetStmtAttr(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_ERROR; }
    // Goes with the block cursor attributes above: a caller that was refused a row array has no
    // reason to position within one.
    virtual SQLRETURN SQLSetPos(SQLHSTMT, SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT) { return SQL_ERROR; }
    virtual SQLRETURN SQLGetDiagRec(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                                    SQLSMALLINT, SQLSMALLINT*)
    {
        // SQL_NO_DATA rather than SQL_ERROR, so that a loop asking for records 1, 2 and so on ends
        // at the first one, as if nothing had been reported. The state and message buffers stay
        // unwritten.
        return SQL_NO_DATA;
    }
    virtual SQLRETURN SQLGetDiagField(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER,
                                      SQLSMALLINT, SQLSMALLINT*)
    {
        // The value stays unwritten, so a caller has to set its own default before asking.
        return SQL_ERROR;
    }

    // A reference to the live member: it shows a later SetDbmsVersion, and it must not be kept
    // longer than the back-end.
    const DB_VERSION_INFO& GetDbmsVersion() const { return m_dbmsVersion; }

protected:
    // Protected so that a back-end can shape its answers by product, as the fixed back-end does
    // for identifier case. Until SetDbmsVersion is called it holds what DB_VERSION_INFO starts
    // with.
    DB_VERSION_INFO m_dbmsVersion;
};

// Passes every call to the ODBC driver manager and keeps the statement and environment handles
// it allocated, to warn at disconnect about those never freed.
class CDatabaseApiODBC : public CDatabaseApi
{
public:
    CDatabaseApiODBC() = default;
    // Frees no ODBC handle, because the sets below hold plain handle values; whoever allocated a
    // handle has to free it before the back-end goes.
    ~CDatabaseApiODBC() override = default;

    SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLExecute(SQLHSTMT stmt) override;
    // Bound indicators are filled during the fetch, so with a driver that writes 32-bit lengths
    // they can be trusted only once they have been widened after it.
    SQLRETURN SQLFetch(SQLHSTMT stmt) override;
    SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) override;
    SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) override;
    SQLRETURN SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                              SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* number) override;
    // The indicator address may be kept in m_boundIndicators, so it must stay valid until the
    // column is unbound or bound anew, not just for the duration of this call.
    SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                         SQLLEN bufferLength, SQLLEN* indicator) override;
    // The length comes back through this call's own indicator, which is not among the bound ones
    // and so needs its own widening.
    SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                         SQLLEN bufferLength, SQLLEN* indicator) override;
    SQLRETURN SQLMoreResults(SQLHSTMT stmt) override;
    SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                        SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* type,
                        SQLSMALLINT typeLength) override;
    SQLRETURN SQLProcedures(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                            SQLSMALLINT schemaLength, SQLCHAR* procedure,
                            SQLSMALLINT procedureLength) override;
    SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                         SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                         SQLSMALLINT columnLength) override;
    SQLRETURN SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT type) override;
    SQLRETURN SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLINTEGER* nativeError,
                       SQLCHAR* message, SQLSMALLINT bufferLength, SQLSMALLINT* length) override;
    SQLRETURN SQLAllocConnect(SQLHENV env, SQLHDBC* dbc) override;
    SQLRETURN SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length) override;
    // One of the two ways to open a connection, along with SQLDriverConnect; the driver's length
    // width can be learned only once a connection is open, as it depends on the driver behind it.
    SQLRETURN SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user,
                         SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength) override;
    SQLRETURN SQLDrivers(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* description,
                         SQLSMALLINT descriptionMax, SQLSMALLINT* descriptionLength, SQLCHAR* attributes,
                         SQLSMALLINT attributesMax, SQLSMALLINT* attributesLength) override;
    SQLRETURN SQLFreeConnect(SQLHDBC dbc) override;
    SQLRETURN SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt) override;
    SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                               SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion) override;
    SQLRETURN SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                         SQLSMALLINT* length) override;
    SQLRETURN SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameMax,
                             SQLSMALLINT* nameLength, SQLCHAR* description, SQLSMALLINT descriptionMax,
                             SQLSMALLINT* descriptionLength) override;
    SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) override;
    // Statements should be freed before this call, since those still in the open set are what the
    // warning is about.
    SQLRETURN SQLDisconnect(SQLHDBC dbc) override;
    SQLRETURN SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                SQLINTEGER* length) override;
    SQLRETURN SQLAllocEnv(SQLHENV* env) override;
    SQLRETURN SQLFreeEnv(SQLHENV env) override;
    SQLRETURN SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                             SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                             SQLSMALLINT* nullable) override;
    SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) override;
    SQLRETURN SQLStatistics(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                            SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                            SQLUSMALLINT unique, SQLUSMALLINT reserved) override;
    SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) override;
    SQLRETURN SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) override;
    int GetApiType() override { return MVDB_API_ODBC; }
    SQLRETURN SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                             SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength) override;
    SQLRETURN SQLForeignKeys(SQLHSTMT stmt, SQLCHAR* pkCatalog, SQLSMALLINT pkCatalogLength,
                             SQLCHAR* pkSchema, SQLSMALLINT pkSchemaLength, SQLCHAR* pkTable,
                             SQLSMALLINT pkTableLength, SQLCHAR* fkCatalog, SQLSMALLINT fkCatalogLength,
                             SQLCHAR* fkSchema, SQLSMALLINT fkSchemaLength, SQLCHAR* fkTable,
                             SQLSMALLINT fkTableLength) override;
    // Refuses a row array to a driver that writes 32-bit lengths: only one indicator a column is widened.
    SQLRETURN SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                             SQLINTEGER length) override;
    // Rows count from 1 within the current row array, not within the whole result, and 0 addresses
    // the whole array. SQL_POSITION makes SQLGetData read from the chosen row.
    SQLRETURN SQLSetPos(SQLHSTMT stmt, SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lock) override;
    // Unlike SQLError, reading a record does not use it up: records are asked for by number from
    // 1, and the same one can be read again until the next call on that handle.
    SQLRETURN SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                            SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT bufferLength,
                            SQLSMALLINT* length) override;
    SQLRETURN SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                              SQLPOINTER value, SQLSMALLINT bufferLength, SQLSMALLINT* length) override;

    // Whether a driver faulted inside a fetch of this process: no call reaches a driver after it.
    static bool DriverFaulted();

    // Statement handles from SQLAllocStmt not yet passed to SQLFreeStmt.
    const std::set<SQLHSTMT>& GetOpenStatements() const { return m_statements; }
    // Environment handles from SQLAllocEnv not yet passed to SQLFreeEnv.
    const std::set<SQLHENV>& GetOpenEnvironments() const { return m_environments; }

private:
    // Notes a driver that writes 32-bit lengths (connects only).
    void NoteDriver(SQLHDBC dbc);
    // A 32-bit length the driver wrote, as the SQLLEN it stands for.
    static void WidenLength(SQLLEN* length);

    // A set, so that a handle value the driver manager hands out again after a free is simply a
    // new entry; a value left behind after a free would be reported as still open.
    std::set<SQLHSTMT> m_statements;
    std::set<SQLHENV> m_environments;
    // One flag for the whole back-end, not one per connection. It matters because such a driver
    // fills only half of a 64-bit SQLLEN: SQL_NULL_DATA (-1) written into a zeroed one reads as
    // 4294967295 on a little-endian machine, so a null would look like a huge length.
    bool m_narrowLengths = false;
    // Bound indicators by statement and column, kept only for a driver that writes 32-bit lengths.
    std::map<SQLHSTMT, std::map<SQLUSMALLINT, SQLLEN*>> m_boundIndicators;
};

// Answers without a database: used for the data source name "FIXED".
class CDatabaseApiFake : public CDatabaseApi
{
public:
    // Statements are accepted without looking at the text or the handle, so success here says
    // nothing about whether the SQL is valid.
    SQLRETURN SQLPrepare(SQLHSTMT, SQLCHAR*, SQLINTEGER) override { return SQL_SUCCESS; }
    SQLRETURN SQLExecute(SQLHSTMT) override { return SQL_SUCCESS; }
    // Together with the successful execute this makes a query look like one that ran and found no
    // rows.
    SQLRETURN SQLFetch(SQLHSTMT) override { return SQL_NO_DATA; }
    SQLRETURN SQLFreeStmt(SQLHSTMT, SQLUSMALLINT) override { return SQL_SUCCESS; }
    // The count is left as it was, so callers must check the return value before using it.
    SQLRETURN SQLNumResultCols(SQLHSTMT, SQLSMALLINT*) override { return SQL_ERROR; }
    SQLRETURN SQLColAttribute(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*,
                              SQLLEN*) override
    {
        return SQL_ERROR;
    }
    SQLRETURN SQLBindCol(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override
    {
        // Nothing is remembered about the buffers; a reader that insists on binding stops here
        // rather than at the empty fetch.
        return SQL_ERROR;
    }
    SQLRETURN SQLGetData(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override
    {
        return SQL_NO_DATA;
    }
    // Answers SQL_ERROR and not SQL_NO_DATA, so a loop over result sets has to stop on anything
    // but success.
    SQLRETURN SQLMoreResults(SQLHSTMT) override { return SQL_ERROR; }
    SQLRETURN SQLTables(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                        SQLCHAR*, SQLSMALLINT) override
    {
        // Catalog requests fail instead of giving an empty list, which lets a caller tell "cannot
        // be asked" from "nothing there". Procedures, columns, types and statistics answer the
        // same way.
        return SQL_ERROR;
    }
    SQLRETURN SQLProcedures(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                            SQLSMALLINT) override
    {
        return SQL_ERROR;
    }
    SQLRETURN SQLColumns(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                         SQLCHAR*, SQLSMALLINT) override
    {
        return SQL_ERROR;
    }
    SQLRETURN SQLGetTypeInfo(SQLHSTMT, SQLSMALLINT) override { return SQL_ERROR; }
    SQLRETURN SQLError(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                       SQLSMALLINT*) override
    {
        // Ends a loop that reads diagnostics at once; there is never a record to report.
        return SQL_ERROR;
    }
    SQLRETURN SQLAllocConnect(SQLHENV, SQLHDBC* dbc) override
    {
        // Hands out a handle with all bits set, so that it differs from SQL_NULL_HDBC and passes
        // for an allocated connection. It is only a marker: it must not reach a real driver, and
        // as each call gives the same value it cannot tell two connections apart. A null dbc is
        // skipped and still succeeds.
        if (dbc != nullptr)
            *dbc = reinterpret_cast<SQLHDBC>(~static_cast<uintptr_t>(0));
        return SQL_SUCCESS;
    }
    // The attribute is dropped, not stored: asking for it afterwards through SQLGetConnectAttr
    // answers SQL_ERROR.
    SQLRETURN SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) override { return SQL_SUCCESS; }
    SQLRETURN SQLConnect(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                         SQLSMALLINT) override
    {
        // Any name, user and password are accepted, as nothing is opened.
        return SQL_SUCCESS;
    }
    SQLRETURN SQLDrivers(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT,
                         SQLSMALLINT*) override
    {
        return SQL_SUCCESS;
    }
    SQLRETURN SQLFreeConnect(SQLHDBC) override { return SQL_SUCCESS; }
    // The output handle is not written, so the caller's variable must be initialized before the
    // call and keeps that value.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT*) override { return SQL_SUCCESS; }
    SQLRETURN SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                               SQLUSMALLINT) override
    {
        // Neither the completed connection text nor its length is written; a caller has to start
        // with an empty buffer and a zero length.
        return SQL_SUCCESS;
    }
    // Answers the identifier case (28) and quoted-identifier case (93) of the stored product.
    SQLRETURN SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                         SQLSMALLINT* length) override;
    SQLRETURN SQLDataSources(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*,
                             SQLSMALLINT, SQLSMALLINT*) override
    {
        // An enumeration of data sources stops at its first step, with no name written.
        return SQL_ERROR;
    }
    SQLRETURN SQLExecDirect(SQLHSTMT, SQLCHAR*, SQLINTEGER) override { return SQL_SUCCESS; }
    SQLRETURN SQLDisconnect(SQLHDBC) override { return SQL_SUCCESS; }
    SQLRETURN SQLGetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) override
    {
        // The value and length stay as the caller set them.
        return SQL_ERROR;
    }
    // Like SQLAllocStmt, succeeds without writing a handle, so the environment stays what the
    // caller had.
    SQLRETURN SQLAllocEnv(SQLHENV*) override { return SQL_SUCCESS; }
    SQLRETURN SQLFreeEnv(SQLHENV) override { return SQL_SUCCESS; }
    SQLRETURN SQLDescribeCol(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                             SQLULEN*, SQLSMALLINT*, SQLSMALLINT*) override
    {
        return SQL_ERROR;
    }
    SQLRETURN SQLFreeHandle(SQLSMALLINT, SQLHANDLE) override { return SQL_SUCCESS; }
    SQLRETURN SQLStatistics(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                            SQLUSMALLINT, SQLUSMALLINT) override
    {
        return SQL_ERROR;
    }
    // Succeeds for any handle type but leaves the output alone; of the allocating calls here, only
    // SQLAllocConnect produces a value.
    SQLRETURN SQLAllocHandle(SQLSMALLINT, SQLHANDLE, SQLHANDLE*) override { return SQL_SUCCESS; }
    SQLRETURN SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) override { return SQL_SUCCESS; }
    // The key, block cursor and diagnostic-record calls are not overridden, so the base answers
    // apply: SQL_ERROR for keys, statement attributes, positioning and diagnostic fields,
    // SQL_NO_DATA for diagnostic records.
    int GetApiType() override { return MVDB_API_FAKE; }
};
