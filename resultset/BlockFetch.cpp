// Block fetch of the result statement: the bound columns are bound again to arrays of rows and one
// driver fetch brings a block; SQLFetch hands the rows out one by one through the columns' own
// buffers, so that every caller still sees one current row.
#include "CODBCManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "DatabaseApi.h"
#include "DbmsCatalog.h"
#include "IMVDBDatabaseSession.h"
#include "MVEUtils.h"

namespace
{

// Bytes the arrays of one result may take; a wider row gets fewer rows a block.
constexpr SQLLEN kBlockBytes = 16 << 20;
// A status the driver never writes: the row's status is not known.
constexpr SQLUSMALLINT kNoStatus = 0xFFFF;

SQLLEN Terminator(SQLSMALLINT cType)
{
    return cType == SQL_C_BINARY ? 0 : (cType == SQL_C_WCHAR ? 2 : 1);
}

SQLPOINTER Attribute(SQLULEN value)
{
    return reinterpret_cast<SQLPOINTER>(value);
}

} // namespace

void CODBCManager::EndBlock(bool unbind)
{
    CDatabaseApi* api = Session ? Session->GetApi() : nullptr;
    if (Block == BLOCK_ON && unbind && api != nullptr && ResultStatement != nullptr &&
        ResultStatement == BlockStatement)
    {
        api->SQLFreeStmt(ResultStatement, SQL_UNBIND);
        api->SQLSetStmtAttr(ResultStatement, SQL_ATTR_ROW_ARRAY_SIZE, Attribute(1), 0);
        api->SQLSetStmtAttr(ResultStatement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        api->SQLSetStmtAttr(ResultStatement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    }
    Block = BLOCK_UNSET;
    BlockStatement = nullptr;
    BlockSize = BlockWanted = RowsInBlock = BlockRow = PositionedRow = BlockFetches = 0;
    BlockGetData = false;
    BlockResult = SQL_SUCCESS;
    BlockColumns.clear();
    RowStatus.clear();
    BlockDiagnostics.clear();
}

void CODBCManager::StartBlock(CDatabaseApi& api)
{
    EndBlock(false);
    Block = BLOCK_OFF;
    BlockStatement = ResultStatement;
    if (FetchBlockLimit < 2 || ResultStatement == nullptr || ResultStatement != BoundStatement ||
        !GeometryColumns.empty())
        return;
    std::vector<BlockColumn> columns;
    SQLLEN rowBytes = 0;
    bool longValues = false;
    bool pieceValues = false; // a long value the driver is asked for, or one bound only in part
    for (RSColumnDesc& c : Columns)
    {
        // Intervals and client files keep their one-row reading.
        if (c.Trait(RS_TRAIT_INTERVAL_BOUND) || c.SourceKind == 50)
            return;
        BlockColumn b;
        b.Column = &c;
        if (c.IsLob)
        {
            longValues = longValues || !c.Skipped;
            pieceValues = pieceValues || (!c.Skipped && c.LobBoundSize == 0);
            if (c.LobBoundCType == 0)
                continue;
            b.Kind = 3;
            b.CType = c.LobBoundCType;
            b.Size = c.LobBoundSize > 0 ? c.LobBoundSize : kLobPieceSize;
        }
        else if (c.Buffer == nullptr)
            continue;
        else if (c.DateTimeMask != nullptr)
        {
            if (c.CType != SQL_C_TIMESTAMP)
                return;
            b.Kind = 2;
            b.CType = SQL_C_TIMESTAMP;
            b.Size = sizeof(SQL_TIMESTAMP_STRUCT);
        }
        else if (c.CType == SQL_C_DOUBLE && c.FloatFormat[0] != '\0')
        {
            b.Kind = 1;
            b.CType = SQL_C_DOUBLE;
            b.Size = sizeof(double);
        }
        else
        {
            b.CType = static_cast<SQLSMALLINT>(c.CType);
            b.Size = static_cast<SQLLEN>(c.BufferSize);
        }
        rowBytes += b.Size + static_cast<SQLLEN>(sizeof(SQLLEN));
        columns.push_back(std::move(b));
    }
    // A long value read from the driver in a block needs SQL_GD_BLOCK and SQLSetPos. MariaDB's
    // driver takes both but SQLSetPos moves its cursor back and SQLGetData reads another row: its
    // blocks need every long value bound whole, and then nothing is read from the driver.
    if (longValues && SourceVersion().primary.DbmsType == MVDB_DB_MySQL)
    {
        if (pieceValues)
            return;
        longValues = false;
    }
    if (longValues)
    {
        SQLUINTEGER extensions = 0;
        if (!SQL_SUCCEEDED(api.SQLGetInfo(Session->GetConnectionHandle(), SQL_GETDATA_EXTENSIONS, &extensions,
                                          sizeof extensions, nullptr)) ||
            (extensions & SQL_GD_BLOCK) == 0)
            return;
    }
    SQLULEN rows = static_cast<SQLULEN>(std::min<SQLLEN>(
        FetchBlockLimit, rowBytes > 0 ? std::max<SQLLEN>(kBlockBytes / rowBytes, 1) : FetchBlockLimit));
    // A divisor of the limit: a driver that reads ahead a multiple of it (psqlODBC's Fetch) ends
    // its reads at block edges, so that a failing read fails the block of its own first row.
    while (rows > 1 && FetchBlockLimit % static_cast<int32_t>(rows) != 0)
        --rows;
    if (rows < 2)
        return;
    SQLHSTMT stmt = ResultStatement;
    // The driver must take the row array before anything is bound to it.
    if (api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, Attribute(rows), 0) != SQL_SUCCESS)
    {
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, Attribute(1), 0);
        return;
    }
    RowStatus.assign(rows, kNoStatus);
    const bool set =
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, Attribute(1), 0) == SQL_SUCCESS &&
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, Attribute(SQL_BIND_BY_COLUMN), 0) == SQL_SUCCESS &&
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, RowStatus.data(), 0) == SQL_SUCCESS &&
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &RowsInBlock, 0) == SQL_SUCCESS;
    if (!set)
    {
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, Attribute(1), 0);
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        RowStatus.clear();
        return;
    }
    for (BlockColumn& b : columns)
    {
        b.Values.reset(new (std::nothrow) unsigned char[static_cast<size_t>(b.Size) * rows]);
        if (b.Values == nullptr)
        {
            api.SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
            RowStatus.clear();
            return;
        }
        b.Indicators.assign(rows, SQL_NULL_DATA);
    }
    size_t bound = 0;
    for (; bound < columns.size(); ++bound)
    {
        BlockColumn& b = columns[bound];
        if (api.SQLBindCol(stmt, static_cast<SQLUSMALLINT>(b.Column->ColumnNumber), b.CType, b.Values.get(),
                           b.Size, b.Indicators.data()) != SQL_SUCCESS)
            break;
    }
    if (bound < columns.size())
    {
        // The columns get their own buffers back.
        for (size_t i = 0; i <= bound && i < columns.size(); ++i)
        {
            const BlockColumn& b = columns[i];
            RSColumnDesc& c = *b.Column;
            SQLPOINTER value = b.Kind == 1   ? static_cast<SQLPOINTER>(&c.FloatValue)
                               : b.Kind == 2 ? static_cast<SQLPOINTER>(&c.TimestampValue)
                               : b.Kind == 3 && !c.LobWhole.empty()
                                   ? static_cast<SQLPOINTER>(c.LobWhole.data())
                                   : static_cast<SQLPOINTER>(c.Buffer);
            SQLLEN* indicator = b.Kind == 3 ? &c.LobBoundIndicator : &c.Indicator;
            api.SQLBindCol(stmt, static_cast<SQLUSMALLINT>(c.ColumnNumber), b.CType, value, b.Size,
                           indicator);
        }
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        RowStatus.clear();
        return;
    }
    BlockColumns = std::move(columns);
    Block = BLOCK_ON;
    // The first fetch brings one row: a result of one row costs no block, and the driver's
    // positioning is tried on it before blocks are asked for.
    BlockSize = 1;
    BlockWanted = rows;
    BlockGetData = longValues;
    if (ILog* log = GetGlobalLog())
        log->TraceF("Fetching blocks of %lu rows\n", static_cast<unsigned long>(rows));
}

void CODBCManager::ReadBlockDiagnostics(CDatabaseApi& api)
{
    BlockDiagnostics.clear();
    for (SQLSMALLINT record = 1; record < 1000; ++record)
    {
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLCHAR text[512] = {0};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(api.SQLGetDiagRec(SQL_HANDLE_STMT, ResultStatement, record, state, &native, text,
                                             sizeof(text) - 1, &length)))
            break;
        SQLLEN row = 0;
        if (!SQL_SUCCEEDED(api.SQLGetDiagField(SQL_HANDLE_STMT, ResultStatement, record, SQL_DIAG_ROW_NUMBER,
                                               &row, SQL_IS_INTEGER, nullptr)) ||
            row < 1)
            row = 0;
        BlockDiagnostics.push_back(
            {row, reinterpret_cast<const char*>(state), reinterpret_cast<const char*>(text)});
    }
}

bool CODBCManager::RowWarnsByValue() const
{
    const size_t row = static_cast<size_t>(BlockRow);
    for (const BlockColumn& b : BlockColumns)
    {
        const SQLLEN n = b.Indicators[row];
        if (b.Kind == 3 && (n == SQL_NO_TOTAL || n > b.Size - Terminator(b.CType)))
            return true;
        if (b.Kind == 0 && (n == SQL_NO_TOTAL || n > b.Size - (b.CType == SQL_C_BINARY ? 0 : 1)))
            return true;
    }
    return false;
}

bool CODBCManager::RowWarns() const
{
    if (RowWarnsByValue())
        return true;
    // A record of this row; one that names no row and is no cut belongs to the block's first row.
    for (const BlockDiagnostic& d : BlockDiagnostics)
        if (d.Row == static_cast<SQLLEN>(BlockRow + 1) || (d.Row == 0 && d.State != "01004" && BlockRow == 0))
            return true;
    return false;
}

const CODBCManager::BlockDiagnostic* CODBCManager::RowDiagnostic(SQLULEN row) const
{
    // The record of the row, else the first cut that names no row, else the first naming none.
    for (const BlockDiagnostic& d : BlockDiagnostics)
        if (d.Row == static_cast<SQLLEN>(row))
            return &d;
    for (const BlockDiagnostic& d : BlockDiagnostics)
        if (d.Row == 0 && d.State == "01004" && (row != BlockRow + 1 || RowWarnsByValue()))
            return &d;
    for (const BlockDiagnostic& d : BlockDiagnostics)
        if (d.Row == 0)
            return &d;
    return nullptr;
}

SQLRETURN CODBCManager::NextBlockRow(CDatabaseApi& api, const BlockDiagnostic*& diagnostic)
{
    diagnostic = nullptr;
    SQLHSTMT stmt = ResultStatement;
    if (RowsInBlock > 0 && BlockRow + 1 < RowsInBlock)
        ++BlockRow;
    else if (BlockResult == SQL_ERROR)
    {
        // The result failed: the statement is never fetched again (a lost connection's driver
        // state may not survive it), every later call answers the first failure.
        RowsInBlock = 0;
        if (BlockDiagnostics.empty())
            BlockDiagnostics.assign(1, {0, "HY000", "The fetch of the result failed before"});
        diagnostic = &BlockDiagnostics[0];
        return SQL_ERROR;
    }
    else
    {
        if (BlockSize != BlockWanted && RowsInBlock > 0)
        {
            // After the first row: blocks, when the driver can position a row for SQLGetData. The
            // second fetch brings one row less, so that the blocks end at multiples of their size.
            const bool second = BlockFetches == 1;
            const SQLULEN size = second ? BlockWanted - 1 : BlockWanted;
            const bool positions = !second || !BlockGetData ||
                                   SQL_SUCCEEDED(api.SQLSetPos(stmt, 1, SQL_POSITION, SQL_LOCK_NO_CHANGE));
            if (positions &&
                api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, Attribute(size), 0) == SQL_SUCCESS)
                BlockSize = size;
            else
            {
                api.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, Attribute(1), 0);
                BlockWanted = BlockSize = 1;
            }
        }
        std::fill(RowStatus.begin(), RowStatus.begin() + static_cast<std::ptrdiff_t>(BlockSize), kNoStatus);
        RowsInBlock = 0;
        BlockRow = 0;
        PositionedRow = 0;
        BlockDiagnostics.clear();
        // A connection the driver already knows to be lost is not fetched from again: its driver
        // state may not survive a fetch (psqlODBC faulted inside SQLFetch so).
        SQLUINTEGER dead = SQL_CD_FALSE;
        if (BlockFetches > 0 && AsksConnectionDead && Session &&
            SQL_SUCCEEDED(api.SQLGetConnectAttr(Session->GetConnectionHandle(), SQL_ATTR_CONNECTION_DEAD,
                                                &dead, 0, nullptr)) &&
            dead == SQL_CD_TRUE)
        {
            BlockResult = SQL_ERROR;
            BlockDiagnostics.assign(1, {0, "08S01", "The connection to the source has been lost"});
            diagnostic = &BlockDiagnostics[0];
            return SQL_ERROR;
        }
        ++BlockFetches;
        BlockResult = api.SQLFetch(stmt);
        if (BlockResult == SQL_NO_DATA)
        {
            RowsInBlock = 0;
            return SQL_NO_DATA;
        }
        if (BlockResult == SQL_SUCCESS_WITH_INFO || BlockResult == SQL_ERROR)
            ReadBlockDiagnostics(api);
        // A connection that broke while the block came ends the result, whatever rows it brought.
        if (BlockResult == SQL_SUCCESS_WITH_INFO)
            for (const BlockDiagnostic& d : BlockDiagnostics)
                if (d.State.compare(0, 2, "08") == 0)
                {
                    BlockResult = SQL_ERROR;
                    RowsInBlock = 0;
                    BlockDiagnostics.assign(1, d);
                    diagnostic = &BlockDiagnostics[0];
                    return SQL_ERROR;
                }
        const bool counted = RowsInBlock > 0 && RowsInBlock <= BlockSize;
        if (BlockResult == SQL_ERROR)
        {
            // The rows before the failing one are still handed out when the driver says which.
            const auto failed = std::find(
                RowStatus.begin(), RowStatus.begin() + static_cast<std::ptrdiff_t>(counted ? RowsInBlock : 0),
                static_cast<SQLUSMALLINT>(SQL_ROW_ERROR));
            if (!counted || failed == RowStatus.begin() + static_cast<std::ptrdiff_t>(RowsInBlock))
            {
                RowsInBlock = 0;
                diagnostic = BlockDiagnostics.empty() ? nullptr : &BlockDiagnostics[0];
                return SQL_ERROR;
            }
        }
        else if (!SQL_SUCCEEDED(BlockResult))
        {
            RowsInBlock = 0;
            return BlockResult;
        }
        else if (RowsInBlock == 0 && BlockSize == 1)
            RowsInBlock = 1;
        else if (!counted)
        {
            RowsInBlock = 0;
            BlockDiagnostics.assign(1, {0, "HY000", "The driver did not say how many rows a fetch brought"});
            diagnostic = &BlockDiagnostics[0];
            return SQL_ERROR;
        }
    }
    SQLRETURN rc = SQL_SUCCESS;
    switch (RowStatus[BlockRow])
    {
    case SQL_ROW_SUCCESS_WITH_INFO:
        rc = SQL_SUCCESS_WITH_INFO;
        break;
    case SQL_ROW_ERROR:
        diagnostic = RowDiagnostic(BlockRow + 1);
        return SQL_ERROR;
    case SQL_ROW_NOROW:
        BlockDiagnostics.assign(1, {0, "HY000", "The driver gave no row inside a block"});
        diagnostic = &BlockDiagnostics[0];
        RowsInBlock = 0;
        return SQL_ERROR;
    default:
        // Drivers mark a row with a cut value a success: the row's own values tell.
        if (BlockResult == SQL_SUCCESS_WITH_INFO && RowWarns())
            rc = SQL_SUCCESS_WITH_INFO;
        break;
    }
    if (rc == SQL_SUCCESS_WITH_INFO)
        diagnostic = RowDiagnostic(BlockRow + 1);
    const size_t row = static_cast<size_t>(BlockRow);
    for (BlockColumn& b : BlockColumns)
    {
        RSColumnDesc& c = *b.Column;
        const SQLLEN indicator = b.Indicators[row];
        const unsigned char* value = b.Values.get() + row * static_cast<size_t>(b.Size);
        if (b.Kind == 3)
        {
            c.LobBoundIndicator = indicator;
            continue;
        }
        c.Indicator = indicator;
        if (indicator == SQL_NULL_DATA)
            continue;
        if (b.Kind == 1)
            std::memcpy(&c.FloatValue, value, sizeof c.FloatValue);
        else if (b.Kind == 2)
            std::memcpy(&c.TimestampValue, value, sizeof c.TimestampValue);
        else
        {
            // The value and the terminator the driver put after it; all of a cut value.
            const SQLLEN whole = indicator + Terminator(b.CType);
            const size_t n =
                indicator >= 0 && whole < b.Size ? static_cast<size_t>(whole) : static_cast<size_t>(b.Size);
            std::memcpy(c.Buffer, value, n);
        }
    }
    return rc;
}

SQLRETURN CODBCManager::PositionOnRow(CDatabaseApi& api)
{
    if (Block != BLOCK_ON || BlockSize < 2 || PositionedRow == BlockRow + 1)
        return SQL_SUCCESS;
    const SQLRETURN rc = api.SQLSetPos(ResultStatement, static_cast<SQLSETPOSIROW>(BlockRow + 1),
                                       SQL_POSITION, SQL_LOCK_NO_CHANGE);
    if (!SQL_SUCCEEDED(rc))
    {
        SetErrorMessage(3, ResultStatement);
        return rc;
    }
    PositionedRow = BlockRow + 1;
    return SQL_SUCCESS;
}

const unsigned char* CODBCManager::BoundLobValue(const RSColumnDesc& column) const
{
    if (Block == BLOCK_ON)
        for (const BlockColumn& b : BlockColumns)
            if (b.Column == &column && b.Kind == 3)
                return b.Values.get() + static_cast<size_t>(BlockRow) * static_cast<size_t>(b.Size);
    return column.LobWhole.empty() ? column.Buffer : column.LobWhole.data();
}
