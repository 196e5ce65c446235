// The cached-script back-end: scripts over the copied system tables, results read as texts.
#include "DatabaseApiOpt.h"

#include <cstdlib>
#include <cstring>

#include "MVDBModule.h"
#include "ScriptParser.h"

namespace
{
// Marks a null among cells kept as text. SQLGetData compares the whole cell with it, so a cell
// whose real text is NULL reads as a null as well.
const std::string kNull = "NULL";

void Trace(const char* operation)
{
    const std::string text =
        std::string("CDatabaseApiOpt::") + operation + " failed " + GetProfilerCallStack(10);
    LogTrace(text.c_str());
}

// Copies the text with its terminating zero when it fits; otherwise as much as fits. 1 when cut.
SQLRETURN CopyText(const std::string& text, SQLPOINTER buffer, SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    // The full length, even when the text is cut or there is no buffer, so a caller can compare it
    // with its buffer.
    if (length != nullptr)
        *length = static_cast<SQLSMALLINT>(text.size());
    if (buffer == nullptr || bufferLength <= 0)
        return text.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
    // One byte goes to the terminating zero: "CHAR" into a buffer of 3 leaves room for 2, stores
    // "CH" and the zero, reports length 4 and answers SQL_SUCCESS_WITH_INFO.
    const size_t room = static_cast<size_t>(bufferLength) - 1;
    const size_t copied = text.size() < room ? text.size() : room;
    std::memcpy(buffer, text.data(), copied);
    static_cast<char*>(buffer)[copied] = '\0';
    return copied < text.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}
} // namespace

CDatabaseApiOpt::CDatabaseApiOpt() = default;

CDatabaseApiOpt::~CDatabaseApiOpt() = default;

SQLRETURN CDatabaseApiOpt::SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLPrepare");
    // Drops the previous result together with the bindings, so columns must be bound after the
    // prepare. The statement handle is not looked at: an object holds one script and one result,
    // and preparing a second statement discards the rows of the first.
    SQLFreeStmt(stmt, SQL_CLOSE);
    m_script.reset(new CScriptParser());
    // The length argument is ignored, so the text must end in a zero. A null text is prepared as
    // an empty script.
    const std::string script = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    if (m_script->Prepare(script, &m_tables))
        return SQL_SUCCESS;
    // A script that did not parse is never run.
    m_script.reset();
    return SQL_ERROR;
}

SQLRETURN CDatabaseApiOpt::SQLExecute(SQLHSTMT)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLExecute");
    // Only a prepared script runs, once.
    if (!m_script)
        return SQL_ERROR;
    // The script is released whether it ran or failed, so each further run needs a new SQLPrepare.
    const bool ok = m_script->Execute(&m_result);
    m_script.reset();
    if (!ok)
        return SQL_ERROR;
    // m_rowCursor is the row the next fetch will read and m_currentRow the one SQLGetData reads.
    // The -1 makes SQLGetData fail until the first fetch.
    m_rowCursor = 0;
    m_currentRow = -1;
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiOpt::SQLFetch(SQLHSTMT stmt)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLFetch");
    if (m_result.rows.empty() || m_rowCursor < 0 || static_cast<size_t>(m_rowCursor) >= m_result.rows.size())
        return SQL_NO_DATA;
    // Must be set before the loop, since SQLGetData takes its cells from m_currentRow. After the
    // last row neither index moves, so SQLGetData still reads that row once SQL_NO_DATA was
    // answered.
    m_currentRow = m_rowCursor;
    for (auto& binding : m_bindings)
        SQLGetData(stmt, static_cast<SQLUSMALLINT>(binding.first + 1), binding.second.type,
                   binding.second.buffer, binding.second.length, binding.second.indicator);
    ++m_rowCursor;
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiOpt::SQLFreeStmt(SQLHSTMT, SQLUSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLFreeStmt");
    // The option is not looked at: SQL_CLOSE drops the bindings too, where a real driver would
    // keep them.
    m_result.Clear();
    m_bindings.clear();
    m_rowCursor = 0;
    m_currentRow = -1;
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiOpt::SQLNumResultCols(SQLHSTMT, SQLSMALLINT* count)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLNumResultCols");
    // The count is written even when it is 0, but a result without columns answers SQL_ERROR, as
    // is the case before a script has run.
    if (count != nullptr)
        *count = static_cast<SQLSMALLINT>(m_result.columnNames.size());
    return m_result.columnNames.empty() ? SQL_ERROR : SQL_SUCCESS;
}

SQLRETURN CDatabaseApiOpt::SQLColAttribute(SQLHSTMT, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                           SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* number)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLColAttribute");
    switch (field)
    {
    // Cells are kept as text whatever their column, so every column gives CHAR as its type.
    case SQL_DESC_TYPE_NAME:
        return CopyText("CHAR", text, bufferLength, length);
    case SQL_DESC_NAME:
        // The result column's own name; "CHAR" for a column the result does not have.
        if (column >= 1 && column <= m_result.columnNames.size())
            return CopyText(m_result.columnNames[column - 1], text, bufferLength, length);
        return CopyText("CHAR", text, bufferLength, length);
    case SQL_DESC_DISPLAY_SIZE:
        if (number != nullptr)
            *number = -1;
        return SQL_SUCCESS;
    case SQL_DESC_AUTO_UNIQUE_VALUE:
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
}

SQLRETURN CDatabaseApiOpt::SQLBindCol(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                                      SQLLEN bufferLength, SQLLEN* indicator)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLBindCol");
    // Columns count from 1; ODBC keeps number 0 for bookmarks, which are not offered here.
    if (column == 0)
        return SQL_ERROR;
    Binding binding;
    binding.buffer = value;
    binding.type = type;
    binding.length = bufferLength;
    binding.indicator = indicator;
    // Keyed from 0, while callers and SQLGetData count from 1; SQLFetch adds the 1 back. Binding
    // again replaces the entry. The buffer and the indicator are written at every fetch, so they
    // must stay valid until SQLFreeStmt or the next SQLPrepare.
    m_bindings[static_cast<SQLUSMALLINT>(column - 1)] = binding;
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiOpt::SQLGetData(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                                      SQLLEN bufferLength, SQLLEN* indicator)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLGetData");
    if (m_currentRow < 0 || static_cast<size_t>(m_currentRow) >= m_result.rows.size())
        return SQL_ERROR;
    auto setIndicator = [indicator](SQLLEN v)
    {
        if (indicator != nullptr)
            *indicator = v;
    };
    const CachedSystemTable::Row& row = m_result.rows[static_cast<size_t>(m_currentRow)];
    // A row may hold fewer cells than there are column names, so both are checked. A column that
    // is not there reads as null, not as an error.
    if (column == 0 || column > m_result.columnNames.size() || column > row.size())
    {
        setIndicator(SQL_NULL_DATA);
        return SQL_SUCCESS;
    }
    const std::string& cell = row[column - 1];
    // An empty cell is an empty text for SQL_C_CHAR, but for a number it is null, since there are
    // no digits to convert.
    if (cell == kNull || (cell.empty() && type != SQL_C_CHAR))
    {
        setIndicator(SQL_NULL_DATA);
        return SQL_SUCCESS;
    }
    switch (type)
    {
    case SQL_C_CHAR:
    {
        size_t copied = 0;
        if (value != nullptr && bufferLength > 0)
        {
            // "abcdef" into a buffer of 4 stores "abc" and the zero, and the indicator says 3: it
            // counts what was copied, not the whole cell. A cut shows in the log only, as the
            // result is SQL_SUCCESS either way.
            const size_t room = static_cast<size_t>(bufferLength) - 1;
            copied = cell.size() < room ? cell.size() : room;
            std::memcpy(value, cell.data(), copied);
            static_cast<char*>(value)[copied] = '\0';
        }
        setIndicator(static_cast<SQLLEN>(copied));
        if (copied < cell.size())
            LogPrint("Data was truncated\n");
        return SQL_SUCCESS;
    }
    case SQL_C_LONG:
    case SQL_C_SLONG:
        if (value != nullptr)
        {
            // Exactly 32 bits, as ODBC defines this type, whereas a C long may have 64. strtol
            // stops at the first character that is not a digit: "12abc" gives 12, and a text
            // without a leading number gives 0.
            const int32_t number = static_cast<int32_t>(std::strtol(cell.c_str(), nullptr, 10));
            std::memcpy(value, &number, sizeof(number));
        }
        setIndicator(4);
        return SQL_SUCCESS;
    case SQL_C_SSHORT:
        if (value != nullptr)
        {
            // Only the low 16 bits are kept: "70000" becomes 4464.
            const int16_t number = static_cast<int16_t>(std::strtol(cell.c_str(), nullptr, 10));
            std::memcpy(value, &number, sizeof(number));
        }
        setIndicator(2);
        return SQL_SUCCESS;
    case SQL_C_DOUBLE:
        if (value != nullptr)
        {
            const double number = std::strtod(cell.c_str(), nullptr);
            std::memcpy(value, &number, sizeof(number));
        }
        setIndicator(8);
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
}

SQLRETURN CDatabaseApiOpt::SQLAllocConnect(SQLHENV, SQLHDBC* dbc)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLAllocConnect");
    // A value that is not null, so that a caller's test for a missing handle passes. It points to
    // nothing and must not be handed to a real driver manager.
    if (dbc != nullptr)
        *dbc = reinterpret_cast<SQLHDBC>(static_cast<uintptr_t>(1));
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiOpt::SQLConnect(SQLHDBC, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR*, SQLSMALLINT,
                                      SQLCHAR*, SQLSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLConnect");
    // Connecting only keeps the name, for SQLDataSources to list; user and password are ignored.
    // Any negative length, SQL_NTS among them, means a text ending in a zero.
    if (dsn == nullptr)
        m_dataSourceName.clear();
    else if (dsnLength == SQL_NTS || dsnLength < 0)
        m_dataSourceName = reinterpret_cast<const char*>(dsn);
    else
        m_dataSourceName.assign(reinterpret_cast<const char*>(dsn), static_cast<size_t>(dsnLength));
    m_dataSourceListed = false;
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiOpt::SQLDrivers(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*,
                                      SQLSMALLINT, SQLSMALLINT*)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLDrivers");
    Trace("SQLDrivers");
    return SQL_ERROR;
}

SQLRETURN CDatabaseApiOpt::SQLFreeConnect(SQLHDBC dbc)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLFreeConnect");
    return SQLDisconnect(dbc);
}

SQLRETURN CDatabaseApiOpt::SQLDriverConnect(SQLHDBC dbc, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                            SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLDriverConnect");
    // The connection string is not read: the null name clears m_dataSourceName, and the call
    // succeeds.
    return SQLConnect(dbc, nullptr, 0, nullptr, 0, nullptr, 0);
}

SQLRETURN CDatabaseApiOpt::SQLDataSources(SQLHENV, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameMax,
                                          SQLSMALLINT* nameLength, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLDataSources");
    // The list has one entry, the name given to SQLConnect. SQL_FETCH_FIRST gives it each time,
    // and any other direction only while it has not been listed since the last connect, so the
    // usual loop ends on its second call.
    if (direction != SQL_FETCH_FIRST && m_dataSourceListed)
        return SQL_NO_DATA;
    m_dataSourceListed = true;
    CopyText(m_dataSourceName, name, nameMax, nameLength);
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiOpt::SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLExecDirect");
    // Preparing also clears the old result and the bindings, so columns for this result are bound
    // after the call, before the first fetch.
    if (SQLPrepare(stmt, text, length) != SQL_SUCCESS)
        return SQL_ERROR;
    return SQLExecute(stmt);
}

SQLRETURN CDatabaseApiOpt::SQLDisconnect(SQLHDBC)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLDisconnect");
    m_result.Clear();
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiOpt::SQLDescribeCol(SQLHSTMT, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                                          SQLSMALLINT* nameLength, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
                                          SQLSMALLINT*)
{
    MV_PROFILE_SCOPE("CDatabaseApiOpt::SQLDescribeCol");
    if (column == 0)
        return SQL_ERROR;
    const auto found = m_bindings.find(static_cast<SQLUSMALLINT>(column - 1));
    if (found == m_bindings.end())
        return SQL_ERROR;
    CopyText(found->second.name, name, nameMax, nameLength);
    return SQL_SUCCESS;
}
