// The ODBC back-end: every operation is one call of the driver manager inside its profile scope;
// statement and environment handles are tracked only to warn about leaks at disconnect.
#include "DatabaseApi.h"

#include "MVDBModule.h"
#include "ObjectKinds.h"

#include "ExceptionReport.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
// Set once the driver faulted inside a call: from then on no call reaches the driver manager, the
// handles are left to the process's end, and each diagnostic read answers kDriverFault.
std::atomic<bool> g_driverFaulted{false};
const char kDriverFault[] = "The ODBC driver faulted while fetching rows (the connection to the database "
                            "was probably lost): the driver is not called again in this run";

// Stands in for the driver's own diagnostics after a fault. It follows the buffer and length rules
// of SQLGetDiagRec, so SQLGetDiagRec and SQLError can hand its result straight to their callers.
SQLRETURN DriverFaultRecord(SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* nativeError, SQLCHAR* message,
                            SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    // There is one record only: a caller counting up from 1 until SQL_NO_DATA stops at record 2.
    if (record != 1)
        return SQL_NO_DATA;
    // Six bytes are the five characters of the state and its terminating zero, so the caller's
    // buffer must hold at least six.
    if (state != nullptr)
        std::memcpy(state, "HY000", 6);
    if (nativeError != nullptr)
        *nativeError = 0;
    // sizeof counts the terminating zero, which an ODBC length leaves out. The full length is
    // reported even when the text is cut, so the caller can see how much room it needs.
    const size_t full = sizeof kDriverFault - 1;
    if (length != nullptr)
        *length = static_cast<SQLSMALLINT>(full);
    if (message == nullptr || bufferLength <= 0)
        return SQL_SUCCESS;
    // One byte is kept for the terminating zero: a buffer of 10 gets 9 characters and the zero,
    // and the answer is SQL_SUCCESS_WITH_INFO because the text is longer. The test above keeps
    // bufferLength at 1 or more, so the subtraction cannot wrap around.
    const size_t copied = std::min(full, static_cast<size_t>(bufferLength) - 1);
    std::memcpy(message, kDriverFault, copied);
    message[copied] = '\0';
    return copied < full ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}
} // namespace

// Lets a caller tell a dead driver from an ordinary failure, as the wrappers answer a plain
// SQL_ERROR in both cases. The flag belongs to the process, not to one object: a fault on one
// connection stops the calls of every CDatabaseApiODBC.
bool CDatabaseApiODBC::DriverFaulted()
{
    return g_driverFaulted.load();
}

// The base has nothing to load: both texts are ignored, and success does not mean that any data
// was copied.
SQLRETURN CDatabaseApi::LoadDataToLocalBackEnd(std::string, std::string)
{
    return SQL_SUCCESS;
}

int CDatabaseApi::SetDbmsVersion(DB_VERSION_INFO version)
{
    m_dbmsVersion = version;
    return 0;
}

// The MDB Tools driver (1.0) writes lengths and indicators as 32-bit values into the 64-bit
// SQLLEN it is given: the upper half keeps what was there (-1 for a null indicator set before).
void CDatabaseApiODBC::NoteDriver(SQLHDBC dbc)
{
    // Needs an open connection, because the name comes from the driver behind it; hence the calls
    // after a successful SQLConnect or SQLDriverConnect. Only the first 8 characters are compared,
    // so a name with something after MDBTOOLS matches too. A failed SQLGetInfo leaves
    // m_narrowLengths as it was.
    char name[256] = {0};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(::SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &length)) &&
        std::strncmp(name, "MDBTOOLS", 8) == 0)
        m_narrowLengths = true;
}

void CDatabaseApiODBC::WidenLength(SQLLEN* length)
{
    // Keeps the low 32 bits and extends their sign. With -1 left from before and a new length of
    // 5, the value reads 0xFFFFFFFF00000005 and becomes 5; 0x00000000FFFFFFFF becomes -1, which is
    // SQL_NULL_DATA. A value that already fits a signed 32-bit number is unchanged, so a second
    // pass does no harm.
    if (length != nullptr)
        *length = static_cast<SQLLEN>(static_cast<int32_t>(static_cast<uint32_t>(*length & 0xFFFFFFFF)));
}

// Expands to several statements and ends in a return, so it must be the last thing in a method's
// body and cannot stand under an if without braces. The :: before the call picks the driver
// manager's function; without it the method of the same name would call itself. Methods that have
// work to do after the call spell these steps out instead.
#define ODBC_CALL(name, call)                                                                                \
    MV_PROFILE_SCOPE("CDatabaseApiODBC::" name);                                                             \
    if (g_driverFaulted.load())                                                                              \
        return SQL_ERROR;                                                                                    \
    return ::call

SQLRETURN CDatabaseApiODBC::SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length)
{
    ODBC_CALL("SQLPrepare", SQLPrepare(stmt, text, length));
}

SQLRETURN CDatabaseApiODBC::SQLExecute(SQLHSTMT stmt)
{
    ODBC_CALL("SQLExecute", SQLExecute(stmt));
}

SQLRETURN CDatabaseApiODBC::SQLFetch(SQLHSTMT stmt)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLFetch");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    // A driver that faults inside the fetch (psqlODBC 13 reading a cursor's next rows from a lost
    // connection) fails this fetch and is never called again.
    struct Fetch
    {
        // The callback takes a single void pointer and captures nothing, so the handle goes in and
        // the result comes out through this struct. The result starts as SQL_ERROR and changes
        // only if the driver's call returns.
        SQLHSTMT stmt;
        SQLRETURN result;
    } fetch{stmt, SQL_ERROR};
    if (!CallCatchingFaults([](void* p)
                            { static_cast<Fetch*>(p)->result = ::SQLFetch(static_cast<Fetch*>(p)->stmt); },
                            &fetch))
    {
        // From here on the other wrappers refuse to call the driver manager, and SQLGetDiagRec and
        // SQLError describe the fault. The caller of this fetch sees an ordinary SQL_ERROR and
        // finds the reason there.
        g_driverFaulted = true;
        LogTrace("\nThe ODBC driver faulted inside SQLFetch: no call reaches a driver from now on");
        return SQL_ERROR;
    }
    const SQLRETURN result = fetch.result;
    // The driver writes the bound indicators anew at each fetch, so they are widened after each
    // one, before the caller reads them. Otherwise a length written over an earlier -1 would still
    // look negative.
    if (m_narrowLengths && SQL_SUCCEEDED(result))
    {
        // Looked up with find, not with the index operator, so that a statement without bound
        // columns gets no empty entry. Columns bound with a null indicator are in the map too;
        // WidenLength skips them.
        const auto bound = m_boundIndicators.find(stmt);
        if (bound != m_boundIndicators.end())
            for (const auto& [column, indicator] : bound->second)
                WidenLength(indicator);
    }
    return result;
}

SQLRETURN CDatabaseApiODBC::SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLFreeStmt");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    // Dropping the statement or unbinding its columns ends the use of the caller's indicators, so
    // they must be forgotten: a later fetch on the same handle value would otherwise write through
    // old pointers. SQL_CLOSE leaves the columns bound in ODBC, so their entries stay for the next
    // execution.
    if (option == SQL_DROP || option == SQL_UNBIND)
        m_boundIndicators.erase(stmt);
    m_statements.erase(stmt);
    return ::SQLFreeStmt(stmt, option);
}

SQLRETURN CDatabaseApiODBC::SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count)
{
    ODBC_CALL("SQLNumResultCols", SQLNumResultCols(stmt, count));
}

SQLRETURN CDatabaseApiODBC::SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                            SQLPOINTER text, SQLSMALLINT bufferLength, SQLSMALLINT* length,
                                            SQLLEN* number)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLColAttribute");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    // The numeric answer is an SQLLEN like the indicators, so it needs the same widening. Text
    // answers have their length in an SQLSMALLINT, which the driver's 32-bit writes do not
    // concern.
    const SQLRETURN result = ::SQLColAttribute(stmt, column, field, text, bufferLength, length, number);
    if (m_narrowLengths && SQL_SUCCEEDED(result))
        WidenLength(number);
    return result;
}

SQLRETURN CDatabaseApiODBC::SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                                       SQLLEN bufferLength, SQLLEN* indicator)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLBindCol");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    const SQLRETURN result = ::SQLBindCol(stmt, column, type, value, bufferLength, indicator);
    // Remembers where the driver will write this column's length, for SQLFetch to widen later; at
    // binding time there is nothing to widen yet. Binding a column again replaces its indicator,
    // and a null value buffer takes it out. The indicator must stay valid as long as the column is
    // bound, since SQLFetch reads and writes it.
    if (m_narrowLengths && SQL_SUCCEEDED(result))
    {
        if (value == nullptr)
            m_boundIndicators[stmt].erase(column);
        else
            m_boundIndicators[stmt][column] = indicator;
    }
    return result;
}

SQLRETURN CDatabaseApiODBC::SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                                       SQLLEN bufferLength, SQLLEN* indicator)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLGetData");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    const SQLRETURN result = ::SQLGetData(stmt, column, type, value, bufferLength, indicator);
    // Here the indicator is written during the call itself, so it is widened at once and needs no
    // entry in m_boundIndicators.
    if (m_narrowLengths && SQL_SUCCEEDED(result))
        WidenLength(indicator);
    return result;
}

SQLRETURN CDatabaseApiODBC::SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                                           SQLINTEGER length)
{
    // ODBC passes this attribute's number in the pointer itself, hence the cast. SQLFetch widens
    // one indicator per column, whereas a block of several rows would fill an array of them, so
    // any size but 1 is refused for such a driver. The driver manager is not asked and so records
    // no diagnostic for it: a caller should take the error as a sign to fetch row by row.
    if (m_narrowLengths && attribute == SQL_ATTR_ROW_ARRAY_SIZE && reinterpret_cast<SQLULEN>(value) != 1)
        return SQL_ERROR;
    ODBC_CALL("SQLSetStmtAttr", SQLSetStmtAttr(stmt, attribute, value, length));
}

SQLRETURN CDatabaseApiODBC::SQLSetPos(SQLHSTMT stmt, SQLSETPOSIROW row, SQLUSMALLINT operation,
                                      SQLUSMALLINT lock)
{
    ODBC_CALL("SQLSetPos", SQLSetPos(stmt, row, operation, lock));
}

SQLRETURN CDatabaseApiODBC::SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                          SQLCHAR* state, SQLINTEGER* nativeError, SQLCHAR* message,
                                          SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    // The handle no longer matters after a fault: each one gets the same single record.
    if (g_driverFaulted.load())
        return DriverFaultRecord(record, state, nativeError, message, bufferLength, length);
    return ::SQLGetDiagRec(type, handle, record, state, nativeError, message, bufferLength, length);
}

SQLRETURN CDatabaseApiODBC::SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                            SQLSMALLINT field, SQLPOINTER value, SQLSMALLINT bufferLength,
                                            SQLSMALLINT* length)
{
    // No single fields are offered after a fault; the text of it is to be had from SQLGetDiagRec
    // or SQLError.
    if (g_driverFaulted.load())
        return SQL_NO_DATA;
    return ::SQLGetDiagField(type, handle, record, field, value, bufferLength, length);
}

SQLRETURN CDatabaseApiODBC::SQLMoreResults(SQLHSTMT stmt)
{
    // SQL_ERROR, not SQL_NO_DATA: a loop over the results of a batch must stop on an error as
    // well, or it never ends after a fault.
    if (g_driverFaulted.load())
        return SQL_ERROR;
    return ::SQLMoreResults(stmt);
}

SQLRETURN CDatabaseApiODBC::SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                      SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                      SQLSMALLINT tableLength, SQLCHAR* type, SQLSMALLINT typeLength)
{
    // The list comes back as an ordinary result set on the statement. It is read with SQLBindCol
    // and SQLFetch or with SQLGetData, so the widening of lengths covers the catalog calls without
    // any code here.
    ODBC_CALL("SQLTables", SQLTables(stmt, catalog, catalogLength, schema, schemaLength, table, tableLength,
                                     type, typeLength));
}

SQLRETURN CDatabaseApiODBC::SQLProcedures(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                          SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* procedure,
                                          SQLSMALLINT procedureLength)
{
    ODBC_CALL("SQLProcedures",
              SQLProcedures(stmt, catalog, catalogLength, schema, schemaLength, procedure, procedureLength));
}

SQLRETURN CDatabaseApiODBC::SQLColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                       SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                       SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength)
{
    ODBC_CALL("SQLColumns", SQLColumns(stmt, catalog, catalogLength, schema, schemaLength, table, tableLength,
                                       column, columnLength));
}

SQLRETURN CDatabaseApiODBC::SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT type)
{
    ODBC_CALL("SQLGetTypeInfo", SQLGetTypeInfo(stmt, type));
}

// The first diagnostic record of the statement, else of the connection, else of the environment.
// Read with SQLGetDiagRec: the driver manager serves the ODBC 2 SQLError of a Unicode driver through
// the driver's wide function and keeps only the low byte of each character, while SQLGetDiagRec
// hands over the driver's own text (UTF-8 here). The wide functions are no better: they widen the
// text by the process's locale, which turns each UTF-8 byte into a character of its own under "C".
SQLRETURN CDatabaseApiODBC::SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state,
                                     SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT bufferLength,
                                     SQLSMALLINT* length)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLError");
    // The type and the handle below are chosen by the same order of tests and must stay in step:
    // with a null statement and a given connection they are SQL_HANDLE_DBC and dbc. A mismatch
    // would have the driver manager read one kind of handle as another.
    const SQLSMALLINT type = stmt != SQL_NULL_HSTMT ? SQL_HANDLE_STMT
                             : dbc != SQL_NULL_HDBC ? SQL_HANDLE_DBC
                                                    : SQL_HANDLE_ENV;
    const SQLHANDLE handle = stmt != SQL_NULL_HSTMT ? stmt : dbc != SQL_NULL_HDBC ? dbc : env;
    SQLSMALLINT full = 0;
    // Record 1 is asked for each time, and reading it does not remove it. Repeated calls therefore
    // give the same record, unlike the ODBC 2 function, and a caller must not loop here until
    // SQL_NO_DATA.
    const SQLRETURN rc =
        g_driverFaulted.load()
            ? DriverFaultRecord(1, state, nativeError, message, bufferLength, &full)
            : ::SQLGetDiagRec(type, handle, 1, state, nativeError, message, bufferLength, &full);
    if (length != nullptr)
        *length = full;
    // Without a message there is nothing to trim, and on a failure the buffer may hold no text at
    // all, so strlen must not run.
    if (!SQL_SUCCEEDED(rc) || message == nullptr || bufferLength <= 0)
        return rc;
    // A text cut to a buffer, ours or the driver's own, loses the rest of a character it cut.
    const size_t end = std::strlen(reinterpret_cast<const char*>(message));
    // Steps back over the continuation bytes (10xxxxxx) at the end, at most three, as a UTF-8
    // character has no more. Afterwards message[lead - 1] is the byte before them: the first byte
    // of the last character if that one is longer than a single byte.
    size_t lead = end;
    while (lead > 0 && end - lead < 3 && (message[lead - 1] & 0xC0) == 0x80)
        --lead;
    if (lead > 0 && message[lead - 1] >= 0xC0)
    {
        const unsigned char first = message[lead - 1];
        // The first byte tells the character's length: from 0xF0 four bytes, from 0xE0 three, else
        // two. For a text ending in 0xE2 0x82 after one letter, end is 3 and lead is 2; two bytes
        // are there and three are needed, so the text is cut back to the letter.
        const size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
        if (end - lead + 1 < need)
        {
            message[lead - 1] = 0;
            // The length follows the cut only if it counted the very bytes in the buffer: in the
            // example above it goes from 3 to 1. A larger length is that of the whole text, of
            // which the buffer holds a part, and stays as it is.
            if (length != nullptr && full == static_cast<SQLSMALLINT>(end))
                *length = static_cast<SQLSMALLINT>(lead - 1);
        }
    }
    return rc;
}

SQLRETURN CDatabaseApiODBC::SQLAllocConnect(SQLHENV env, SQLHDBC* dbc)
{
    ODBC_CALL("SQLAllocConnect", SQLAllocConnect(env, dbc));
}

SQLRETURN CDatabaseApiODBC::SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                              SQLINTEGER length)
{
    ODBC_CALL("SQLSetConnectAttr", SQLSetConnectAttr(dbc, attribute, value, length));
}

SQLRETURN CDatabaseApiODBC::SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user,
                                       SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLConnect");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    const SQLRETURN result = ::SQLConnect(dbc, dsn, dsnLength, user, userLength, password, passwordLength);
    // Must come before any column is bound: SQLBindCol records indicators only once
    // m_narrowLengths is set, and those bound earlier would never be widened.
    if (SQL_SUCCEEDED(result))
        NoteDriver(dbc);
    return result;
}

SQLRETURN CDatabaseApiODBC::SQLDrivers(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* description,
                                       SQLSMALLINT descriptionMax, SQLSMALLINT* descriptionLength,
                                       SQLCHAR* attributes, SQLSMALLINT attributesMax,
                                       SQLSMALLINT* attributesLength)
{
    // Meant to be called in a loop, one driver per call, until SQL_NO_DATA. After a fault it
    // answers SQL_ERROR, so the loop must end on any result that is not a success.
    ODBC_CALL("SQLDrivers", SQLDrivers(env, direction, description, descriptionMax, descriptionLength,
                                       attributes, attributesMax, attributesLength));
}

SQLRETURN CDatabaseApiODBC::SQLFreeConnect(SQLHDBC dbc)
{
    ODBC_CALL("SQLFreeConnect", SQLFreeConnect(dbc));
}

SQLRETURN CDatabaseApiODBC::SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLAllocStmt");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    const SQLRETURN result = ::SQLAllocStmt(dbc, stmt);
    // Only a handle really given out is tracked. SQLFreeStmt takes it out again, and SQLDisconnect
    // warns about what is left.
    if (result == SQL_SUCCESS && stmt != nullptr)
        m_statements.insert(*stmt);
    return result;
}

SQLRETURN CDatabaseApiODBC::SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength,
                                             SQLCHAR* out, SQLSMALLINT outMax, SQLSMALLINT* outLength,
                                             SQLUSMALLINT completion)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLDriverConnect");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    const SQLRETURN result =
        ::SQLDriverConnect(dbc, window, in, inLength, out, outMax, outLength, completion);
    // Same step as in SQLConnect, since either call can open the connection. A dialog cancelled by
    // the user answers SQL_NO_DATA, which is no success, so the driver is not asked for its name
    // then.
    if (SQL_SUCCEEDED(result))
        NoteDriver(dbc);
    return result;
}

SQLRETURN CDatabaseApiODBC::SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value,
                                       SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    // Lengths are SQLSMALLINT here, so there is nothing to widen.
    ODBC_CALL("SQLGetInfo", SQLGetInfo(dbc, type, value, bufferLength, length));
}

SQLRETURN CDatabaseApiODBC::SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name,
                                           SQLSMALLINT nameMax, SQLSMALLINT* nameLength, SQLCHAR* description,
                                           SQLSMALLINT descriptionMax, SQLSMALLINT* descriptionLength)
{
    ODBC_CALL("SQLDataSources", SQLDataSources(env, direction, name, nameMax, nameLength, description,
                                               descriptionMax, descriptionLength));
}

SQLRETURN CDatabaseApiODBC::SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length)
{
    ODBC_CALL("SQLExecDirect", SQLExecDirect(stmt, text, length));
}

SQLRETURN CDatabaseApiODBC::SQLDisconnect(SQLHDBC dbc)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLDisconnect");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    // Only logs; the disconnect goes ahead in any case. The sets belong to this object and not to
    // one connection, so open statements of another connection made through it count as well.
    if (!m_statements.empty())
        LogTrace("Not all SQLHSTMT were released");
    if (!m_environments.empty())
        LogTrace("Not all SQLHENV were released");
    return ::SQLDisconnect(dbc);
}

SQLRETURN CDatabaseApiODBC::SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                              SQLINTEGER bufferLength, SQLINTEGER* length)
{
    ODBC_CALL("SQLGetConnectAttr", SQLGetConnectAttr(dbc, attribute, value, bufferLength, length));
}

SQLRETURN CDatabaseApiODBC::SQLAllocEnv(SQLHENV* env)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLAllocEnv");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    const SQLRETURN result = ::SQLAllocEnv(env);
    if (result == SQL_SUCCESS && env != nullptr)
        m_environments.insert(*env);
    return result;
}

SQLRETURN CDatabaseApiODBC::SQLFreeEnv(SQLHENV env)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLFreeEnv");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    // Forgotten before the call, whatever the driver manager answers.
    m_environments.erase(env);
    return ::SQLFreeEnv(env);
}

SQLRETURN CDatabaseApiODBC::SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name,
                                           SQLSMALLINT nameMax, SQLSMALLINT* nameLength, SQLSMALLINT* type,
                                           SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable)
{
    MV_PROFILE_SCOPE("CDatabaseApiODBC::SQLDescribeCol");
    if (g_driverFaulted.load())
        return SQL_ERROR;
    // The Boolean correction below needs the type: a caller that passes a null type gets the
    // driver's size untouched, 0 included. Sizes of other types, and Boolean sizes other than 0,
    // are left alone.
    const SQLRETURN result =
        ::SQLDescribeCol(stmt, column, name, nameMax, nameLength, type, size, digits, nullable);
    // The same driver sizes a Boolean column 0: one character holds its value.
    if (m_narrowLengths && SQL_SUCCEEDED(result) && type != nullptr && *type == SQL_BIT && size != nullptr &&
        *size == 0)
        *size = 1;
    return result;
}

// Always handed to the driver manager: leaving a handle to its own clean-up leaks it under unixODBC.
SQLRETURN CDatabaseApiODBC::SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    ODBC_CALL("SQLFreeHandle", SQLFreeHandle(type, handle));
}

SQLRETURN CDatabaseApiODBC::SQLStatistics(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                          SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                          SQLSMALLINT tableLength, SQLUSMALLINT unique, SQLUSMALLINT reserved)
{
    ODBC_CALL("SQLStatistics", SQLStatistics(stmt, catalog, catalogLength, schema, schemaLength, table,
                                             tableLength, unique, reserved));
}

SQLRETURN CDatabaseApiODBC::SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                           SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                           SQLSMALLINT tableLength)
{
    ODBC_CALL("SQLPrimaryKeys",
              SQLPrimaryKeys(stmt, catalog, catalogLength, schema, schemaLength, table, tableLength));
}

SQLRETURN CDatabaseApiODBC::SQLForeignKeys(SQLHSTMT stmt, SQLCHAR* pkCatalog, SQLSMALLINT pkCatalogLength,
                                           SQLCHAR* pkSchema, SQLSMALLINT pkSchemaLength, SQLCHAR* pkTable,
                                           SQLSMALLINT pkTableLength, SQLCHAR* fkCatalog,
                                           SQLSMALLINT fkCatalogLength, SQLCHAR* fkSchema,
                                           SQLSMALLINT fkSchemaLength, SQLCHAR* fkTable,
                                           SQLSMALLINT fkTableLength)
{
    ODBC_CALL("SQLForeignKeys", SQLForeignKeys(stmt, pkCatalog, pkCatalogLength, pkSchema, pkSchemaLength,
                                               pkTable, pkTableLength, fkCatalog, fkCatalogLength, fkSchema,
                                               fkSchemaLength, fkTable, fkTableLength));
}

SQLRETURN CDatabaseApiODBC::SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output)
{
    // Adds nothing to the tracked sets, unlike SQLAllocStmt and SQLAllocEnv, so the warnings at
    // disconnect do not cover handles obtained here.
    ODBC_CALL("SQLAllocHandle", SQLAllocHandle(type, input, output));
}

SQLRETURN CDatabaseApiODBC::SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value,
                                          SQLINTEGER length)
{
    ODBC_CALL("SQLSetEnvAttr", SQLSetEnvAttr(env, attribute, value, length));
}

SQLRETURN CDatabaseApiFake::SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT,
                                       SQLSMALLINT*)
{
    // Answers without any connection, from the type and version held in m_dbmsVersion, which must
    // be set beforehand. Just the two questions about the case of identifiers are known; the rest
    // get SQL_ERROR.
    const DbmsDescriptor& d = m_dbmsVersion.primary;
    int code = 0;
    if (type == SQL_IDENTIFIER_CASE)
        code = GetDefaultIdentifierCase(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
    else if (type == SQL_QUOTED_IDENTIFIER_CASE)
        code = GetDefaultQuotedIdentifierCase(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
    else
        return SQL_ERROR;
    if (value != nullptr)
    {
        // ODBC defines both answers as 16-bit values, so the int is narrowed first; copying it
        // whole would write four bytes into a two-byte buffer. The buffer length is not looked at
        // and no length is reported.
        const SQLUSMALLINT answer = static_cast<SQLUSMALLINT>(code);
        std::memcpy(value, &answer, sizeof answer);
    }
    return SQL_SUCCESS;
}
