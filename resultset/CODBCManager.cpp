// The result-set reader: statements, fetch with the per-row text forms, long values in pieces
// (from the driver or from a client file), column look-up and error texts.
#include "CODBCManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DatabaseApi.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBObjectInfo.h"
#include "DbmsCatalog.h"
#include "IdentifierRules.h"
#include "MVEUtils.h"

namespace
{

// One client file is read at a time, by whichever column asks.
struct ClientFile
{
    // A negative fd means that no file is open. ReadClientFile opens one only in that state, so an
    // open file carries its read position from one piece to the next.
    int fd = -1;
    std::string path;
    void Close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        path.clear();
    }
};
// This is one object for the whole process, shared by every reader. While it is open,
// ReadClientFile goes on with that file and doesn't look at the path in the column's buffer, so a
// value has to be read to its end or to an error before another one starts.
ClientFile g_clientFile;

CDatabaseApi* Api(IMVDBDatabaseSession* session)
{
    return session != nullptr ? session->GetApi() : nullptr;
}

// The size must be at least 1, because size - 1 is unsigned and would wrap at 0. Longer text is
// cut without notice: ten characters into a buffer of 8 leave seven and the terminator.
void CopyText(char* out, size_t size, const std::string& text)
{
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// A diagnostic of the statement in the connection-exception class (SQLSTATE 08...).
bool ConnectionBroke(CDatabaseApi& api, SQLHSTMT statement)
{
    // The eight-byte text buffer is enough because only the state is examined; a message cut to
    // fit returns SQL_SUCCESS_WITH_INFO, which still counts as success. The loop ends at the first
    // record the driver can't give.
    for (SQLSMALLINT record = 1; record < 100; ++record)
    {
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLCHAR text[8] = {0};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            api.SQLGetDiagRec(SQL_HANDLE_STMT, statement, record, state, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc))
            return false;
        if (state[0] == '0' && state[1] == '8')
            return true;
    }
    return false;
}

} // namespace

CODBCManager::CODBCManager(IMVDBDatabaseSession* session, const DB_VERSION_INFO& target,
                           int characterFetchType, bool /*withDatabase*/)
    : Target(target), CharFetchType(characterFetchType)
{
    DimName[0] = '\0';
    Session = session;
}

// The statement is dropped first, so that the driver holds no bindings into the column buffers
// when they are freed. Session is released last, because both steps before it reach the driver
// through it.
CODBCManager::~CODBCManager()
{
    CloseStatement();
    DeleteColumnsBuffers();
    Session.Clear();
}

SQLRETURN CODBCManager::SQLExecDirect(const char* query)
{
    return Open(query, true);
}

SQLRETURN CODBCManager::SQLPrepare(const char* query)
{
    return Open(query, false);
}

// Callers may pair this with SQLPrepare whatever that did. If Open already ran the statement at
// once, Prepared is false and there is nothing left to run, so the answer is success.
SQLRETURN CODBCManager::SQLExecute()
{
    if (!Prepared)
        return SQL_SUCCESS;
    Prepared = false;
    CDatabaseApi* api = Api(Session.Get());
    if (api == nullptr || ResultStatement == nullptr)
    {
        SetErrorMessage("There is no prepared statement");
        return SQL_ERROR;
    }
    const SQLRETURN rc = api->SQLExecute(ResultStatement);
    Session->StreamResults(false);
    return Opened(*api, rc);
}

SQLRETURN CODBCManager::Open(const char* query, bool execute)
{
    CDatabaseApi* api = Api(Session.Get());
    Prepared = false;
    if (api == nullptr || query == nullptr)
    {
        SetErrorMessage("No database session");
        return SQL_ERROR;
    }
    // This has to come while ResultStatement still holds the old handle. EndBlock compares it with
    // BlockStatement and only then takes the row arrays away from the driver, before it frees
    // them.
    EndBlock(true);
    BoundStatement = nullptr;
    ResultStatement = nullptr;
    const int source = SourceVersion().primary.DbmsType;
    // The probe inside ConnectionSendsUtf8 costs a round trip, so the cheap tests stand before it.
    // When the result is true, TextFetchType can ask for SQL_C_CHAR and the UTF-16 to UTF-8
    // conversion of each piece falls away.
    SourceSendsUtf8 = CharFetchType == SQL_C_WCHAR &&
                      (source == MVDB_DB_MySQL || IsPostgresFamilyDbms(source)) &&
                      ConnectionSendsUtf8(*api, source);
    // With this set, NextBlockRow asks the driver whether the connection is dead before each block
    // fetch after the first.
    AsksConnectionDead = IsPostgresFamilyDbms(source);
    // Bindings belong to the old statement.
    for (RSColumnDesc& column : Columns)
        column.LobBoundCType = 0, column.LobBoundState = 0, column.LobBoundSize = 0, column.LobWhole.clear();
    SQLRETURN rc = api->SQLAllocStmt(Session->GetConnectionHandle(), &ResultStatement);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        // No statement exists yet, so the diagnostic is read from the connection handle, which is
        // kind 2.
        SetErrorMessage(2, Session->GetConnectionHandle());
        ResultStatement = nullptr;
        return rc;
    }
    SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(query));
    // The data query streams, where the session's connection can (a large table is read in blocks);
    // the statements after it need not.
    Session->StreamResults(true);
    if (!execute)
    {
        // A statement the driver cannot describe before it runs is run at once.
        SQLSMALLINT columns = 0;
        // A statement without result columns fails this test too. It is then run below through the
        // same handle, and since Prepared stays false, a later SQLExecute returns success without
        // running it twice.
        if (SQL_SUCCEEDED(api->SQLPrepare(ResultStatement, text, SQL_NTS)) &&
            SQL_SUCCEEDED(api->SQLNumResultCols(ResultStatement, &columns)) && columns > 0)
        {
            ErrorMessage.clear();
            // Streaming is left switched on here, because the statement has yet to run; SQLExecute
            // switches it off after the run.
            StatementOpen = Prepared = true;
            return SQL_SUCCESS;
        }
    }
    rc = api->SQLExecDirect(ResultStatement, text, SQL_NTS);
    Session->StreamResults(false);
    return Opened(*api, rc);
}

// Both ways of running a statement end here. A warning is turned into plain SQL_SUCCESS with its
// text kept in ErrorMessage, so callers who care must look there. Any other code, SQL_NO_DATA
// included, drops the statement and is passed back as it came.
SQLRETURN CODBCManager::Opened(CDatabaseApi& api, SQLRETURN rc)
{
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
    {
        // A warning (a truncated value, a notice) still leaves a result to read.
        if (rc == SQL_SUCCESS_WITH_INFO)
            SetErrorMessage(3, ResultStatement);
        else
            ErrorMessage.clear();
        StatementOpen = true;
        return SQL_SUCCESS;
    }
    // The message is read before the drop, since the statement's diagnostics go away with its
    // handle.
    SetErrorMessage(3, ResultStatement);
    api.SQLFreeStmt(ResultStatement, SQL_DROP);
    ResultStatement = nullptr;
    return rc;
}

bool CODBCManager::ConnectionSendsUtf8(CDatabaseApi& api, int source)
{
    // MariaDB hands character values to SQL_C_CHAR in the connection's result set unchanged; a
    // PostgreSQL driver does so when a probe of two- and four-byte characters arrives as UTF-8.
    SQLHSTMT statement = nullptr;
    if (!SQL_SUCCEEDED(api.SQLAllocStmt(Session->GetConnectionHandle(), &statement)))
        return false;
    const bool mysql = source == MVDB_DB_MySQL;
    char mysqlQuery[] = "SELECT @@character_set_results";
    // Asked so that it cannot fail: a failed statement would end the caller's transaction.
    char pgQuery[] = "SELECT CASE WHEN getdatabaseencoding() = 'UTF8' AND pg_client_encoding() = 'UTF8' "
                     "THEN convert_from(decode('c3a9f09f9880', 'hex'), getdatabaseencoding()) END";
    char text[64] = {0};
    SQLLEN indicator = SQL_NULL_DATA;
    // The PostgreSQL query yields null when either encoding is not UTF8. That null counts as not
    // read, so the answer is false and text keeps the caller's fetch type.
    const bool read =
        SQL_SUCCEEDED(api.SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(mysql ? mysqlQuery : pgQuery),
                                        SQL_NTS)) &&
        SQL_SUCCEEDED(api.SQLBindCol(statement, 1, SQL_C_CHAR, text, sizeof text, &indicator)) &&
        SQL_SUCCEEDED(api.SQLFetch(statement)) && indicator != SQL_NULL_DATA;
    // The drop also ends the binding to the local text and indicator, which must not outlive this
    // call. It is done on success and failure alike.
    api.SQLFreeStmt(statement, SQL_DROP);
    if (!read)
        return false;
    if (!mysql)
        return std::strcmp(text, "\xC3\xA9\xF0\x9F\x98\x80") == 0;
    return strcasecmp(text, "utf8mb4") == 0 || strcasecmp(text, "utf8mb3") == 0 ||
           strcasecmp(text, "utf8") == 0;
}

// The order of the tests matters: a column that keeps UTF-16 is fetched wide even from a source
// that sends UTF-8. A column with a wide target skips the SQL_C_CHAR shortcut and gets the
// reader's general type.
int CODBCManager::TextFetchType(const RSColumnDesc& column) const
{
    if (column.Trait(RS_TRAIT_KEEP_UTF16))
        return SQL_C_WCHAR;
    if (SourceSendsUtf8 && !column.Trait(RS_TRAIT_WIDE_TARGET))
        return SQL_C_CHAR;
    return CharFetchType;
}

void CODBCManager::DeleteColumnsBuffers()
{
    // The block's columns hold pointers to elements of Columns, so the block must end before the
    // vector is cleared.
    EndBlock(true);
    Columns.clear();
}

// The handle is invalid after this call, but ResultStatement is not touched; a caller passing that
// handle has to reset the member itself, as the overload below does.
SQLRETURN CODBCManager::CloseStatement(SQLHSTMT handle)
{
    CDatabaseApi* api = Api(Session.Get());
    if (api == nullptr || handle == nullptr)
        return SQL_INVALID_HANDLE;
    return api->SQLFreeStmt(handle, SQL_DROP);
}

SQLRETURN CODBCManager::CloseStatement()
{
    Prepared = false;
    if (!StatementOpen || ResultStatement == nullptr)
        return SQL_SUCCESS;
    const SQLRETURN rc = CloseStatement(ResultStatement);
    ResultStatement = nullptr;
    // The statement is already gone, so nothing is unbound in the driver and only the block's own
    // state and arrays are released. Freeing them after the drop means that the driver never holds
    // a binding to freed memory.
    EndBlock(false);
    return rc;
}

// This doesn't drop the statement handle. Call CloseStatement first: once StatementOpen is false,
// it returns success without freeing anything. With keepColumns the descriptions and buffers stay,
// while the counts and format flags are reset either way.
SQLRETURN CODBCManager::FreeStatementResources(bool keepColumns)
{
    EndBlock(true);
    if (StatementOpen)
    {
        if (!keepColumns)
            DeleteColumnsBuffers();
        StatementOpen = false;
    }
    LobColumnCount = BinaryLobCount = CharLobCount = 0;
    LobNotLast = FormatFloats = FormatDateTimes = false;
    return SQL_SUCCESS;
}

void CODBCManager::FreeBufferBlock(void* first, void* last, void* /*unused*/)
{
    // Records of (pointer, size, capacity), the block itself allocated with malloc.
    struct BufferRecord
    {
        void* data;
        size_t size;
        size_t capacity;
    };
    if (first == nullptr)
        return;
    // The range is half open, so last points just past the final record. On a 64-bit build a
    // record takes 24 bytes, and a block of 72 bytes holds three.
    for (BufferRecord* r = static_cast<BufferRecord*>(first); r < static_cast<BufferRecord*>(last); ++r)
    {
        std::free(r->data);
        *r = BufferRecord{nullptr, 0, 0};
    }
    std::free(first);
}

SQLRETURN CODBCManager::SQLFetch()
{
    CDatabaseApi* api = Api(Session.Get());
    if (api == nullptr || ResultStatement == nullptr)
        return SQL_INVALID_HANDLE;
    // A result whose statement was closed or run again starts anew.
    if (Block != BLOCK_UNSET && BlockStatement != ResultStatement)
        EndBlock(false);
    // StartBlock leaves either BLOCK_ON or BLOCK_OFF, so blocks are tried once for a statement and
    // the choice then holds for all its rows.
    if (Block == BLOCK_UNSET)
        StartBlock(*api);
    const bool block = Block == BLOCK_ON;
    const BlockDiagnostic* diagnostic = nullptr;
    // After a failed fetch the statement is not called again: the first failure stands.
    if (!block && BlockResult == SQL_ERROR)
        return SQL_ERROR;
    SQLRETURN rc = block ? NextBlockRow(*api, diagnostic) : api->SQLFetch(ResultStatement);
    if (rc == SQL_NO_DATA)
        return rc;
    // A lost connection reported as a mere warning would pass for a good row, so it is raised to
    // an error. NextBlockRow makes the same test itself for blocks.
    if (!block && rc == SQL_SUCCESS_WITH_INFO && ConnectionBroke(*api, ResultStatement))
        rc = SQL_ERROR;
    // BlockResult remembers the failure for one-row reading as well; EndBlock resets it when a new
    // statement starts.
    if (!block && rc == SQL_ERROR)
        BlockResult = SQL_ERROR;
    // The answer 1 makes the row a plain success. With 0 the warning stays and ErrorMessage has
    // already been set, so it must not be read again; with -1 the message is taken from the row's
    // diagnostic or the statement.
    const int lobCuts = rc == SQL_SUCCESS_WITH_INFO ? OnlyBoundLobsCut(*api, block, diagnostic) : -1;
    if (lobCuts == 1)
        rc = SQL_SUCCESS;
    else if (rc != SQL_SUCCESS && lobCuts == -1)
    {
        if (block)
            ErrorMessage = diagnostic != nullptr ? diagnostic->Text : std::string();
        else
            SetErrorMessage(3, ResultStatement);
    }
    if (rc < 0)
        return rc;
    for (RSColumnDesc& column : Columns)
    {
        // Each row starts long values afresh: state 1 says that the bound buffer holds a value
        // nobody has examined yet. TakeBoundLob moves the state on from there.
        if (column.LobBoundCType != 0)
            column.LobBoundState = 1, column.LobBoundOffset = 0;
        column.CutLength = 0;
        if (column.Skipped || column.IsLob || column.Buffer == nullptr || column.Indicator == SQL_NULL_DATA)
            continue;
        // A driver reports the whole length of a value it had to cut: the length never points
        // past the buffer, and the warning stays in ErrorMessage.
        const SQLLEN room = static_cast<SQLLEN>(column.BufferSize) - (column.CType == SQL_C_BINARY ? 0 : 1);
        // For a character buffer of 11 bytes the room is 10. A value reported as 25 long leaves
        // CutLength at 25 and Indicator at 10, while a value that fits leaves CutLength at 0.
        if (column.Indicator > room || column.Indicator == SQL_NO_TOTAL)
        {
            column.CutLength = column.Indicator;
            column.Indicator = std::max<SQLLEN>(room, 0);
        }
        if (!FormatFloats && !FormatDateTimes)
            continue;
        if (FormatFloats && column.DateTimeMask == nullptr &&
            (column.SqlType == SQL_FLOAT || column.SqlType == SQL_REAL || column.SqlType == SQL_DOUBLE) &&
            column.FloatFormat[0] != '\0')
        {
            char* text = reinterpret_cast<char*>(column.Buffer);
            int n = std::snprintf(text, column.BufferSize, column.FloatFormat, column.FloatValue);
            // A bare "0" is rewritten as "0.0", which takes four bytes with its terminator; hence
            // the test for a buffer larger than 3.
            if (n == 1 && text[0] == '0' && column.BufferSize > 3)
                n = std::snprintf(text, column.BufferSize, "0.0");
            // The return value of snprintf is the length it wanted to write, not the one it wrote.
            // With a buffer of 8 and a wanted length of 12, the indicator becomes 7.
            column.Indicator = std::min<SQLLEN>(n, static_cast<SQLLEN>(column.BufferSize) - 1);
            continue;
        }
        if (column.DateTimeMask != nullptr && column.DateTimeMask[0] != '\0')
        {
            // The year is adjusted on a copy, so TimestampValue keeps what the driver delivered.
            // Where the rule below applies, year 1200 is formatted as 1753 with month and day
            // unchanged.
            SQL_TIMESTAMP_STRUCT value = column.TimestampValue;
            const int major = Target.primary.MajorVersion;
            if (Target.primary.DbmsType == 2 && major != 10 && major != 11 && value.year < 1753)
                value.year = 1753;
            // Cut at the buffer: many year tokens with a negative year grow past the mask.
            const std::string text = FormatDateTimeText(column.DateTimeMask, value);
            const size_t n = std::min(text.size(), column.BufferSize - 1);
            std::memcpy(column.Buffer, text.data(), n);
            column.Buffer[n] = '\0';
            column.Indicator = static_cast<SQLLEN>(n);
        }
    }
    return rc;
}

// Each call delivers one piece into the column's buffer. SQL_SUCCESS_WITH_INFO means that more
// follows and SQL_SUCCESS that this was the last piece. The source is chosen in order: a client
// file, then the value bound with the row, then the driver.
SQLRETURN CODBCManager::SQLGetData(RSColumnDesc* column, int cType, const char* fileName, bool utf8Header)
{
    if (column == nullptr || column->Buffer == nullptr)
        return SQL_ERROR;
    // Pieces go straight into the buffer: it must hold a whole one.
    if (column->BufferSize < static_cast<size_t>(kLobPieceSize))
    {
        SetErrorMessageF("The buffer of column %d cannot hold a piece of a long value", column->ColumnNumber);
        return SQL_ERROR;
    }
    // ReadClientFile takes its path from the column's buffer, so the name is placed there first;
    // the file's data then overwrites it.
    if (fileName != nullptr)
        CopyText(reinterpret_cast<char*>(column->Buffer), column->BufferSize, fileName);
    if (column->SourceKind == 50 || fileName != nullptr)
        return ReadClientFile(*column);

    CDatabaseApi* api = Api(Session.Get());
    if (api == nullptr || ResultStatement == nullptr)
        return SQL_INVALID_HANDLE;
    // The type -1 leaves the choice to the column. An explicit SQL_C_CHAR is mapped as well and
    // can turn into SQL_C_WCHAR, so the code below must test the mapped cType and not the caller's
    // wish.
    if (cType == -1)
        cType = column->LobKind == 2 ? SQL_C_BINARY : TextFetchType(*column);
    else if (cType == SQL_C_CHAR)
        cType = column->Trait(RS_TRAIT_KEEP_UTF16) ? CharFetchType : TextFetchType(*column);
    SQLRETURN bound = SQL_SUCCESS;
    if (column->LobBoundCType != 0 && TakeBoundLob(*column, cType, bound))
        return bound;
    if (Block == BLOCK_ON && !BlockGetData)
    {
        // Blocks without positioning: every long value is bound whole, and this one did not fit.
        SetErrorMessageF("The value of column %d is longer than the column's declared size",
                         column->ColumnNumber);
        return SQL_ERROR;
    }
    if (Block == BLOCK_ON)
    {
        // In a block SQLGetData reads the row the driver is positioned on. PositionOnRow moves
        // there once for a row and returns early afterwards, so further pieces continue the value
        // rather than start it again.
        const SQLRETURN positioned = PositionOnRow(*api);
        if (!SQL_SUCCEEDED(positioned))
            return positioned;
    }
    const SQLRETURN rc =
        api->SQLGetData(ResultStatement, static_cast<SQLUSMALLINT>(column->ColumnNumber),
                        static_cast<SQLSMALLINT>(cType), column->Buffer, kLobPieceSize, &column->Indicator);
    if (rc == SQL_SUCCESS_WITH_INFO)
    {
        // A full piece: the buffer less the terminator the C type puts after the data.
        const SQLLEN terminator = cType == SQL_C_BINARY ? 0 : (cType == SQL_C_WCHAR ? 2 : 1);
        // On a cut the driver reports the length that was still to come, or none, instead of the
        // bytes delivered. If a piece were 1000 bytes, this would give 1000 for binary, 999 for
        // char and 998 for wide text.
        column->Indicator = kLobPieceSize - terminator;
    }
    else if (rc != SQL_SUCCESS)
    {
        SetErrorMessage(3, ResultStatement);
        return rc;
    }
    if (column->Indicator == SQL_NULL_DATA)
        return rc;
    if (column->Indicator == SQL_NO_TOTAL || column->Indicator > kLobPieceSize)
        column->Indicator = kLobPieceSize - (cType == SQL_C_BINARY ? 0 : (cType == SQL_C_WCHAR ? 2 : 1));
    if (CharFetchType == SQL_C_WCHAR && cType == SQL_C_WCHAR)
    {
        if (!column->Trait(RS_TRAIT_WIDE_TARGET))
        {
            // The argument tells the converter whether this is the last piece of the value. The
            // header is inserted on every call that asks for it, so utf8Header belongs to the
            // first piece only.
            column->UpdateDataUTF16toUTF8(rc == SQL_SUCCESS);
            if (utf8Header)
                column->InsertUtf8Header();
        }
    }
    else if (SourceSendsUtf8 && cType == SQL_C_CHAR && utf8Header)
        column->InsertUtf8Header();
    else if (column->Trait(RS_TRAIT_FROM_EBCDIC))
        column->ConvertE2A();
    else if (column->Trait(RS_TRAIT_KEEP_UTF16) && cType == SQL_C_WCHAR)
        column->UpdateDataUTF16LEtoUTF16BE();
    return rc;
}

// Returns 1 when the warning is just a cut long value, 0 when a long value was cut but the warning
// is something else or unnamed, and -1 when an ordinary column was cut or no long value was. On 0
// this method has set or cleared ErrorMessage itself.
int CODBCManager::OnlyBoundLobsCut(CDatabaseApi& api, bool block, const BlockDiagnostic* diagnostic)
{
    // A long value cut in its bound buffer is read again whole, so its truncation is no warning;
    // any other cut or diagnostic keeps the row's warning.
    bool lobCut = false;
    for (const RSColumnDesc& column : Columns)
    {
        if (column.Skipped || column.Buffer == nullptr)
            continue;
        if (column.LobBoundCType != 0)
        {
            const SQLLEN size = column.LobBoundSize > 0 ? column.LobBoundSize : kLobPieceSize;
            const SQLLEN room = size - (column.LobBoundCType == SQL_C_BINARY ? 0 : 1);
            lobCut = lobCut || column.LobBoundIndicator == SQL_NO_TOTAL || column.LobBoundIndicator > room;
            continue;
        }
        if (column.IsLob || column.Indicator == SQL_NULL_DATA)
            continue;
        const SQLLEN room = static_cast<SQLLEN>(column.BufferSize) - (column.CType == SQL_C_BINARY ? 0 : 1);
        // This relies on the driver's raw indicators, so it must run before SQLFetch limits them
        // to the buffer.
        if (column.Indicator > room || column.Indicator == SQL_NO_TOTAL)
            return -1;
    }
    if (!lobCut)
        return -1;
    if (block)
    {
        if (diagnostic == nullptr)
        {
            ErrorMessage.clear();
            return 0;
        }
        if (diagnostic->State == "01004")
            return 1;
        ErrorMessage = diagnostic->Text;
        return 0;
    }
    // The first record names the warning (drivers repeat it rather than step through records).
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[512] = {0};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = api.SQLError(Session->GetEnvironmentHandle(), Session->GetConnectionHandle(),
                                      ResultStatement, state, &native, text, sizeof(text) - 1, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        ErrorMessage.clear();
        return 0;
    }
    if (std::strcmp(reinterpret_cast<const char*>(state), "01004") == 0)
        return 1;
    ErrorMessage = reinterpret_cast<const char*>(text);
    return 0;
}

// Returns true when rc is the final answer and false when the driver has to be asked.
// LobBoundState is 1 for a fresh value, 4 while its pieces are handed out, 2 when it is finished
// and 3 when the driver delivers it.
bool CODBCManager::TakeBoundLob(RSColumnDesc& column, int cType, SQLRETURN& rc)
{
    if (column.LobBoundState == 2)
    {
        rc = SQL_NO_DATA;
        return true;
    }
    if (column.LobBoundState == 4)
    {
        rc = HandBoundLobPiece(column);
        return true;
    }
    if (column.LobBoundState != 1)
        return false;
    // State 3 is set before the checks, so each refusal below leaves it in place. Later calls for
    // the same value then go straight to the driver and can't mix bound pieces with driver pieces.
    column.LobBoundState = 3;
    if (cType != column.LobBoundCType)
        return false;
    const SQLLEN n = column.LobBoundIndicator;
    const SQLLEN size = column.LobBoundSize > 0 ? column.LobBoundSize : kLobPieceSize;
    const SQLLEN room = size - (cType == SQL_C_BINARY ? 0 : 1);
    // SQL_NO_TOTAL is negative and is refused with the cut values. For text bound in 100 bytes, a
    // length of 99 is complete and 100 is not, because the terminator took a byte.
    if (n != SQL_NULL_DATA && (n < 0 || n > room))
        return false;
    if (n == SQL_NULL_DATA)
    {
        column.LobBoundState = 2;
        column.Indicator = n;
        rc = SQL_SUCCESS;
        return true;
    }
    column.LobBoundState = 4;
    column.LobBoundOffset = 0;
    rc = HandBoundLobPiece(column);
    return true;
}

// If a piece were 1000 bytes, a text of 2500 would come as 999, 999 and 502 bytes: two calls
// return SQL_SUCCESS_WITH_INFO and the third SQL_SUCCESS. An empty value gives one piece of length
// 0 and is finished at once.
SQLRETURN CODBCManager::HandBoundLobPiece(RSColumnDesc& column)
{
    const SQLLEN terminator = column.LobBoundCType == SQL_C_BINARY ? 0 : 1;
    const SQLLEN left = column.LobBoundIndicator - column.LobBoundOffset;
    const SQLLEN piece = std::min<SQLLEN>(left, kLobPieceSize - terminator);
    const unsigned char* from = BoundLobValue(column) + column.LobBoundOffset;
    // Outside a block and with LobWhole empty, the value was bound directly to Buffer, so its
    // first piece is already in place.
    if (from != column.Buffer)
        std::memmove(column.Buffer, from, static_cast<size_t>(piece));
    if (terminator != 0)
        column.Buffer[piece] = '\0';
    column.Indicator = piece;
    column.LobBoundOffset += piece;
    if (column.LobBoundOffset < column.LobBoundIndicator)
        return SQL_SUCCESS_WITH_INFO;
    column.LobBoundState = 2;
    return SQL_SUCCESS;
}

SQLRETURN CODBCManager::ReadClientFile(RSColumnDesc& column)
{
    if (column.Indicator == SQL_NULL_DATA)
        return SQL_SUCCESS;
    if (g_clientFile.fd < 0)
    {
        g_clientFile.path = reinterpret_cast<const char*>(column.Buffer);
        g_clientFile.fd = ::open(g_clientFile.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (g_clientFile.fd < 0)
        {
            // errno is saved at once, since the calls that build the message may change it.
            const int error = errno;
            SetErrorMessageF("%s: %s", g_clientFile.path.c_str(), std::strerror(error));
            g_clientFile.path.clear();
            return -1;
        }
    }
    size_t total = 0;
    // A read may return less than asked for. Filling the piece until read returns 0 makes a short
    // total a sure sign of the end of the file.
    while (total < static_cast<size_t>(kLobPieceSize))
    {
        const ssize_t n = ::read(g_clientFile.fd, column.Buffer + total, kLobPieceSize - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            // The handle is dropped so that the next value cannot read this file's rest.
            const int error = errno;
            SetErrorMessageF("%s: %s", g_clientFile.path.c_str(), std::strerror(error));
            g_clientFile.Close();
            return -1;
        }
        if (n == 0)
            break;
        total += static_cast<size_t>(n);
    }
    column.Indicator = static_cast<SQLLEN>(total);
    // A full piece is reported as unfinished even when the file ends exactly there; the next call
    // then reads 0 bytes and returns SQL_SUCCESS with Indicator 0.
    if (total == static_cast<size_t>(kLobPieceSize))
        return SQL_SUCCESS_WITH_INFO;
    // The path is copied because Close clears it. A file read to its end is deleted, so each one
    // can be read only once; after a read error it stays on disk.
    const std::string path = g_clientFile.path;
    g_clientFile.Close();
    ::unlink(path.c_str());
    return SQL_SUCCESS;
}

// The comparison is case-sensitive and the first match wins. The pointer refers into Columns and
// is good only until the columns are deleted.
RSColumnDesc* CODBCManager::GetColumn(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (RSColumnDesc& column : Columns)
    {
        if (std::strcmp(column.Name, name) == 0)
            return &column;
    }
    return nullptr;
}

// An unknown index or a missing buffer gives an empty string, not null. Check Indicator for a null
// value, because NextBlockRow then leaves the bytes of an earlier row in the buffer.
const char* CODBCManager::GetColumnData(size_t index)
{
    if (index >= Columns.size() || Columns[index].Buffer == nullptr)
        return "";
    return reinterpret_cast<const char*>(Columns[index].Buffer);
}

// The handle is an environment for kind 1, a connection for 2 and a statement for 3. ErrorMessage
// is emptied first, so it stays empty when the driver has no record or the kind is out of range.
void CODBCManager::SetErrorMessage(int kind, SQLHANDLE handle)
{
    ErrorMessage.clear();
    CDatabaseApi* api = Api(Session.Get());
    if (api == nullptr || kind < 1 || kind > 3)
        return;
    SQLHENV env = Session->GetEnvironmentHandle();
    SQLHDBC dbc = kind >= 2 ? (kind == 2 ? handle : Session->GetConnectionHandle()) : nullptr;
    SQLHSTMT stmt = kind == 3 ? handle : nullptr;
    if (kind == 1)
        env = handle;
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[512] = {0};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = api->SQLError(env, dbc, stmt, state, &native, text, sizeof(text) - 1, &length);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        ErrorMessage = reinterpret_cast<const char*>(text);
}

void CODBCManager::SetErrorMessage(const char* text)
{
    ErrorMessage = text != nullptr ? text : "";
}

void CODBCManager::SetErrorMessageF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SetErrorMessageFV(format, args);
    va_end(args);
}

void CODBCManager::SetErrorMessageFV(const char* format, va_list args)
{
    char text[10240];
    const int n = std::vsnprintf(text, sizeof(text), format, args);
    // A text too long is cut at the buffer, never dropped: the start names the failure.
    ErrorMessage = n < 0 ? std::string() : std::string(text);
}

std::string CODBCManager::GetErrorMessage(const char* context)
{
    // The context is added to the stored message itself, so a second call puts another line in
    // front: contexts "a" and then "b" give "b", "a" and the text on three lines.
    ErrorMessage = std::string(context != nullptr ? context : "") + "\n" + ErrorMessage;
    return ErrorMessage;
}

DB_VERSION_INFO CODBCManager::SourceVersion()
{
    DB_VERSION_INFO version;
    if (Session)
        Session->get_DbmsVersion(&version);
    return version;
}

// Both output buffers must hold 1024 bytes; a longer part is cut to 1023 characters. A null name
// is split like an empty one.
void CODBCManager::SplitTableName(const char* name, char* owner, char* table)
{
    std::string schemaPart;
    std::string tablePart;
    SplitQualifiedName(name != nullptr ? name : "", schemaPart, tablePart, SourceVersion());
    CopyText(owner, 1024, schemaPart);
    CopyText(table, 1024, tablePart);
}
