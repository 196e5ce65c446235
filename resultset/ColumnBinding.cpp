// Binding of the described columns: text buffers sized for the value's text, dates, times and
// timestamps bound as structures with their masks, floats as doubles, long columns left for
// SQLGetData.
#include "CODBCManager.h"

#include <algorithm>
#include <cstring>

#include "DatabaseApi.h"
#include "IMVDBDatabaseSession.h"
#include "MVEUtils.h"
#include "DbmsCatalog.h"

namespace
{

// A floor for character columns whose declared size is not relied on. A BufferLength of 100 gives
// a buffer of 32768, one of 40000 gives 40001.
constexpr size_t kMinTextBuffer = 32768;

// Releases the previous buffer with free, so Buffer must come from the malloc family or be null.
// On failure Buffer is null and BufferSize 0, which the callers test instead of a return code.
unsigned char* AllocateBuffer(RSColumnDesc& column, size_t size)
{
    std::free(column.Buffer);
    column.Buffer = static_cast<unsigned char*>(std::calloc(size, 1));
    column.BufferSize = column.Buffer != nullptr ? size : 0;
    return column.Buffer;
}

// For these targets BindOne formats dates and times through a mask of its own when the caller
// passes none.
bool IsTargetMsOrSybase(const DB_VERSION_INFO& target)
{
    return target.primary.DbmsType == 2 || target.primary.DbmsType == 3;
}

// The long character types are left out on purpose of the size rules: columns of those types are
// marked IsLob and never reach the plain text sizing.
bool IsCharacterSqlType(SQLSMALLINT type)
{
    return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_WCHAR || type == SQL_WVARCHAR;
}

// Types whose text form is ASCII in every code page: fetched as SQL_C_CHAR, never converted.
bool HasAsciiText(SQLSMALLINT type)
{
    switch (type)
    {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return true;
    default:
        return false;
    }
}

// PostgreSQL drivers give an unbounded varchar a made-up size, and an unknown source may too:
// their character columns keep the large buffer.
bool DeclaredSizeHoldsValues(int src, const RSColumnDesc& c)
{
    return c.BufferLength > 0 && !IsPostgresFamilyDbms(src) && src != MVDB_DB_UNKNOWN;
}

} // namespace

SQLRETURN CODBCManager::BindColumnsToChar(const char* skipList, bool formatFloats, const char* timestampMask,
                                          const char* dateMask, const char* timeMask)
{
    const DB_VERSION_INFO source = SourceVersion();
    // Bound again: the block of an earlier binding is dropped.
    EndBlock(true);
    // Cleared first and set again only after the last column is bound, so a failure halfway leaves
    // no statement recorded as bound.
    BoundStatement = nullptr;
    for (RSColumnDesc& column : Columns)
    {
        const SQLRETURN rc =
            BindOne(column, source, skipList, formatFloats, timestampMask, dateMask, timeMask);
        if (rc != SQL_SUCCESS)
            return rc;
    }
    BoundStatement = ResultStatement;
    return SQL_SUCCESS;
}

SQLRETURN CODBCManager::BindOne(RSColumnDesc& c, const DB_VERSION_INFO& source, const char* skipList,
                                bool formatFloats, const char* timestampMask, const char* dateMask,
                                const char* timeMask)
{
    const int src = source.primary.DbmsType;
    const int target = Target.primary.DbmsType;
    // SQL type 0 is ODBC's unknown type. There is no C type to choose for it, so the column is
    // marked skipped and nothing is bound.
    if (c.SqlType == 0)
    {
        c.Skipped = true;
        return SQL_SUCCESS;
    }
    if (skipList != nullptr && *skipList != '\0' && IsWordInList(skipList, c.Name))
    {
        c.Skipped = true;
        // Takes back what ApplySizeRules counted for this column. The test on LobKind and
        // SourceKind mirrors the one that chose between the binary and character counters there,
        // so the two must change together.
        if (c.IsLob && LobColumnCount > 0)
        {
            --LobColumnCount;
            if (c.LobKind == 2 || c.SourceKind == 50)
                --BinaryLobCount;
            else
                --CharLobCount;
        }
        return SQL_SUCCESS;
    }
    if (c.IsLob)
    {
        // Clears what an earlier binding left. BindLongColumn sets the C type again only when its
        // binding succeeds; 0 means that the value still has to be read with SQLGetData.
        c.LobBoundCType = 0;
        c.LobBoundState = 0;
        AllocateBuffer(c, kLobBufferSize);
        if (c.Buffer == nullptr)
            return SQL_ERROR;
        BindLongColumn(c, src);
        return SQL_SUCCESS;
    }
    // GeometryColumns holds positions counted from 0, while ColumnNumber counts from 1 as ODBC
    // does.
    const int position = c.ColumnNumber - 1;
    if (std::find(GeometryColumns.begin(), GeometryColumns.end(), position) != GeometryColumns.end())
        c.BufferLength = 8;
    std::string upperType = c.TypeName;
    std::transform(upperType.begin(), upperType.end(), upperType.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    // Must come before the branches below: with the type changed to a time, the column takes the
    // time mask branch, as target 2 always gives a time a mask.
    if (src == 6 && target == 2 && upperType.find("DATETIME HOUR TO FRACTION") != std::string::npos)
        c.SqlType = SQL_TYPE_TIME;

    CDatabaseApi* api = Session->GetApi();
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLPOINTER value = nullptr;
    SQLLEN valueSize = 0;
    // Source 36 gets no default masks. Its dates and times are fetched as the driver's own text
    // unless the caller passes a mask or the column has the time-as-text trait.
    const bool definedSource = src != 36;
    const bool textTarget = definedSource && IsTargetMsOrSybase(Target);
    std::string mask;
    bool masked = false;

    if (c.SqlType >= SQL_INTERVAL_YEAR && c.SqlType <= SQL_INTERVAL_MINUTE_TO_SECOND && src == 6 &&
        source.primary.SubType < 9 && target == 2)
    {
        // The driver fills IntervalValue, not Buffer. Buffer is allocated apart from it as the
        // room for the text.
        AllocateBuffer(c, 1050);
        c.SetTrait(RS_TRAIT_INTERVAL_BOUND, true);
        cType = c.SqlType;
        value = &c.IntervalValue;
        valueSize = sizeof(c.IntervalValue);
    }
    // MariaDB's driver prints a single-precision value with six digits: it is always formatted here.
    else if ((formatFloats && (c.SqlType == SQL_FLOAT || c.SqlType == SQL_DOUBLE)) ||
             ((formatFloats || src == 4) && c.SqlType == SQL_REAL))
    {
        // The floor of 24 covers drivers that report a small or negative size: a BufferLength of
        // 10 gives 2 * 24 + 1 = 49 bytes, one of 63 gives 127.
        AllocateBuffer(c, 2 * static_cast<size_t>(std::max(c.BufferLength, 24)) + 1);
        // A real widened to double shows digits it never had: 0.1 becomes 0.10000000149, which
        // "%.15g" would print in part and "%.7g" prints as 0.1.
        std::strcpy(c.FloatFormat, c.SqlType == SQL_REAL ? "%.7g" : "%.15g");
        FormatFloats = true;
        cType = SQL_C_DOUBLE;
        value = &c.FloatValue;
        valueSize = sizeof(c.FloatValue);
    }
    else if ((c.SqlType == SQL_TIMESTAMP || c.SqlType == SQL_TYPE_TIMESTAMP) &&
             ((timestampMask != nullptr && *timestampMask != '\0') || textTarget))
    {
        masked = true;
        // The caller's mask wins. Without one, a column that wants its fraction gets six digits on
        // target 2 above major version 9 and three elsewhere; a column without that trait is cut
        // at whole seconds.
        if (timestampMask != nullptr && *timestampMask != '\0')
            mask = timestampMask;
        else if (c.Trait(RS_TRAIT_WANT_FRACTION) && target == 2 && Target.primary.MajorVersion > 9)
            mask = "YYYY-MM-DD HH24:MI:SS.FFFFFF";
        else if (c.Trait(RS_TRAIT_WANT_FRACTION))
            mask = "YYYY-MM-DD HH24:MI:SS.FFF";
        else
            mask = "YYYY-MM-DD HH24:MI:SS";
    }
    else if ((c.SqlType == SQL_DATE || c.SqlType == SQL_TYPE_DATE) &&
             ((dateMask != nullptr && *dateMask != '\0') || textTarget))
    {
        masked = true;
        mask = dateMask != nullptr && *dateMask != '\0' ? dateMask : "YYYY-MM-DD";
    }
    else if ((c.SqlType == SQL_TIME || c.SqlType == SQL_TYPE_TIME) &&
             ((timeMask != nullptr && *timeMask != '\0') || c.Trait(RS_TRAIT_TIME_AS_TEXT) || textTarget))
    {
        masked = true;
        if (timeMask != nullptr && *timeMask != '\0')
            mask = timeMask;
        else if (c.Trait(RS_TRAIT_WANT_FRACTION))
        {
            // Here the number of fraction digits follows the column: DecimalDigits 3 gives
            // "HH24:MI:SS.FFF", and 0 gives no fraction and no point.
            if (src == 6 && target == 2 && upperType.find("DATETIME") != std::string::npos)
            {
                mask = "HH24:MI:SS";
                if (c.DecimalDigits > 0)
                    mask += "." + std::string(static_cast<size_t>(c.DecimalDigits), 'F');
            }
            else
                mask = "HH24:MI:SS.FFF";
        }
        else
            mask = "HH24:MI:SS";
    }

    if (masked)
    {
        // DateTimeMask points into MaskText, because the local mask is gone when this method
        // returns. Changing MaskText or moving the descriptor afterwards leaves the pointer
        // dangling.
        c.MaskText = mask;
        c.DateTimeMask = c.MaskText.c_str();
        // A year above 9999 takes one character more than "YYYY" and a run of twelve F's
        // prints nine digits: room for both.
        AllocateBuffer(c, mask.size() + 8);
        FormatDateTimes = true;
        // Dates and times are fetched into the timestamp structure too, so one structure and one
        // kind of mask serve all three. The driver does the conversion.
        cType = SQL_C_TIMESTAMP;
        value = &c.TimestampValue;
        valueSize = sizeof(c.TimestampValue);
    }
    else if (value == nullptr)
    {
        // A negative BufferLength, as from a driver that cannot tell the size, counts as 0 here.
        // The added 1 is for the terminator.
        size_t size = static_cast<size_t>(std::max(c.BufferLength, 0)) + 1;
        if (c.Trait(RS_TRAIT_BIND_BINARY))
            cType = SQL_C_BINARY;
        else
        {
            if (src == 61 &&
                (c.SqlType == SQL_CHAR || c.SqlType == SQL_VARCHAR || c.SqlType == SQL_TYPE_TIMESTAMP))
                size *= 2;
            const size_t wide =
                std::max<size_t>(static_cast<size_t>(std::max(c.BufferLength, 0)) + 1, kMinTextBuffer);
            if (src == 1 && c.SqlType == SQL_TYPE_TIMESTAMP)
            {
                size += 3;
                if (c.Trait(RS_TRAIT_MIN_TEXT_BUFFER))
                    size = wide;
            }
            else if (c.SqlType == SQL_CHAR || c.SqlType == SQL_VARCHAR || c.SqlType == SQL_WCHAR ||
                     c.SqlType == SQL_WVARCHAR || c.Trait(RS_TRAIT_MIN_TEXT_BUFFER))
                size = wide;
            if (c.IsBinaryText)
                cType = SQL_C_BINARY;
            else
            {
                cType = static_cast<SQLSMALLINT>(c.Trait(RS_TRAIT_KEEP_CTYPE) ? c.CType : CharFetchType);
                // Numbers and dates go as SQL_C_CHAR to any target. For targets other than 7 and
                // 9, so do types that are neither SQL_CHAR nor SQL_VARCHAR, except SQL_WVARCHAR
                // from source 1. The remaining columns keep CharFetchType. The UTF-16 trait is
                // tested last and overrides this choice.
                if (!c.Trait(RS_TRAIT_KEEP_CTYPE) &&
                    ((target != 7 && target != 9 && c.SqlType != SQL_CHAR && c.SqlType != SQL_VARCHAR &&
                      !(c.SqlType == SQL_WVARCHAR && src == 1)) ||
                     HasAsciiText(c.SqlType)))
                    cType = SQL_C_CHAR;
                if (c.Trait(RS_TRAIT_KEEP_UTF16))
                    cType = SQL_C_WCHAR;
                // Text the source sends as UTF-8 is fetched so, in a buffer as large as the wide one.
                const bool wideSize = cType == SQL_C_WCHAR;
                // The size below depends on this final C type. A character column with a trusted
                // BufferLength of 10 gets 41 bytes as SQL_C_CHAR and 42 as SQL_C_WCHAR. From a
                // PostgreSQL source it starts at 32768 and, when wide was chosen, grows to 131072.
                if (wideSize && !c.Trait(RS_TRAIT_KEEP_CTYPE))
                    cType = static_cast<SQLSMALLINT>(TextFetchType(c));
                // Up to four bytes a character in UTF-8 and in UTF-16, plus the terminator.
                if (IsCharacterSqlType(c.SqlType) && (cType == SQL_C_CHAR || cType == SQL_C_WCHAR) &&
                    DeclaredSizeHoldsValues(src, c))
                    size = static_cast<size_t>(c.BufferLength) * 4 + (cType == SQL_C_WCHAR ? 2 : 1);
                else if (wideSize)
                    size *= 4;
                if (c.Trait(RS_TRAIT_GUID_TEXT) && (c.SqlType == SQL_INTEGER || c.SqlType == SQL_SMALLINT))
                    size = 37;
            }
        }
        // Drivers give the size of a time or timestamp without its fraction digits.
        if (c.SqlType == SQL_TIME || c.SqlType == SQL_TYPE_TIME || c.SqlType == SQL_TIMESTAMP ||
            c.SqlType == SQL_TYPE_TIMESTAMP || c.SqlType == SQL_DATE || c.SqlType == SQL_TYPE_DATE)
            size = std::max<size_t>(size, 40);
        // A character column's text can take up to four bytes a character in UTF-8.
        if (cType == SQL_C_CHAR && IsCharacterSqlType(c.SqlType))
            size = std::max(size, static_cast<size_t>(std::max(c.BufferLength, 0)) * 4 + 1);
        // The adjustments just above only raise the size. A PostgreSQL varchar with BufferLength
        // 10000 fetched as SQL_C_CHAR goes from 32768 to 40001.
        AllocateBuffer(c, size);
        value = c.Buffer;
        valueSize = static_cast<SQLLEN>(size);
    }
    // One check for all branches: columns bound to a structure also need Buffer for their text.
    if (c.Buffer == nullptr)
    {
        SetErrorMessageF("Not enough memory for column %d", c.ColumnNumber);
        return SQL_ERROR;
    }
    // Stored only now because the keep-C-type trait reads the earlier value of CType above.
    c.CType = cType;
    if (ILog* log = GetGlobalLog())
        log->TraceF("Binding Column: %d, %s, %d, %d\n", c.ColumnNumber, c.Name, static_cast<int>(cType),
                    static_cast<int>(valueSize));
    // The driver keeps these addresses and writes through them at each fetch. The value structures
    // and Indicator live inside the descriptor, so Columns must not grow, shrink or be reordered
    // while the binding stands.
    const SQLRETURN rc = api->SQLBindCol(ResultStatement, static_cast<SQLUSMALLINT>(c.ColumnNumber), cType,
                                         value, valueSize, &c.Indicator);
    if (rc != SQL_SUCCESS)
        SetErrorMessage(3, ResultStatement);
    return rc;
}

// Binding a long column is optional. Each early return, and a refused SQLBindCol, leaves
// LobBoundCType at 0 and reports no error, so the column falls back to SQLGetData.
void CODBCManager::BindLongColumn(RSColumnDesc& c, int src)
{
    if (src == MVDB_DB_MySQL)
    {
        BindWholeLongColumn(c);
        return;
    }
    // PostgreSQL drivers hand a whole text or bytea value to a bound buffer; one that does not fit
    // is read again from its start with SQLGetData, which needs SQL_GD_BOUND.
    if (!IsPostgresFamilyDbms(src) || c.SourceKind == 50 || c.Trait(RS_TRAIT_KEEP_UTF16) ||
        c.Trait(RS_TRAIT_FROM_EBCDIC))
        return;
    const SQLSMALLINT cType = static_cast<SQLSMALLINT>(c.LobKind == 2 ? SQL_C_BINARY : TextFetchType(c));
    if (cType != SQL_C_BINARY && cType != SQL_C_CHAR)
        return;
    CDatabaseApi* api = Session ? Session->GetApi() : nullptr;
    if (api == nullptr || ResultStatement == nullptr)
        return;
    // A driver that fails this query is treated as one without SQL_GD_BOUND.
    SQLUINTEGER extensions = 0;
    if (!SQL_SUCCEEDED(api->SQLGetInfo(Session->GetConnectionHandle(), SQL_GETDATA_EXTENSIONS, &extensions,
                                       sizeof extensions, nullptr)) ||
        (extensions & SQL_GD_BOUND) == 0)
        return;
    // The driver may write up to kLobPieceSize bytes into Buffer, which BindOne allocated with
    // kLobBufferSize, so the piece size must never exceed the buffer size.
    if (api->SQLBindCol(ResultStatement, static_cast<SQLUSMALLINT>(c.ColumnNumber), cType, c.Buffer,
                        kLobPieceSize, &c.LobBoundIndicator) == SQL_SUCCESS)
        c.LobBoundCType = cType;
}

void CODBCManager::BindWholeLongColumn(RSColumnDesc& c)
{
    if (c.SourceKind == 50 || c.Trait(RS_TRAIT_KEEP_UTF16) || c.Trait(RS_TRAIT_FROM_EBCDIC) ||
        c.ColumnSize == 0)
        return;
    const SQLSMALLINT cType = static_cast<SQLSMALLINT>(c.LobKind == 2 ? SQL_C_BINARY : TextFetchType(c));
    if (cType != SQL_C_BINARY && cType != SQL_C_CHAR)
        return;
    // A character column's size counts characters: up to four bytes each in UTF-8.
    const SQLLEN bytes =
        cType == SQL_C_BINARY ? static_cast<SQLLEN>(c.ColumnSize) : static_cast<SQLLEN>(c.ColumnSize) * 4 + 1;
    CDatabaseApi* api = Session ? Session->GetApi() : nullptr;
    // A text column of size 65535 needs 65535 * 4 + 1 = 262141 bytes. One that needs more than
    // kWholeLobBytes stays unbound, which bounds the memory spent on each column.
    if (bytes > kWholeLobBytes || api == nullptr || ResultStatement == nullptr)
        return;
    // Sized before the binding because the driver keeps the address of its data. The vector must
    // not be resized while the column is bound.
    c.LobWhole.assign(static_cast<size_t>(bytes), 0);
    if (api->SQLBindCol(ResultStatement, static_cast<SQLUSMALLINT>(c.ColumnNumber), cType, c.LobWhole.data(),
                        bytes, &c.LobBoundIndicator) != SQL_SUCCESS)
    {
        // Swapping with an empty vector gives the memory back; clear would keep the capacity.
        std::vector<unsigned char>().swap(c.LobWhole);
        return;
    }
    c.LobBoundCType = cType;
    c.LobBoundSize = bytes;
}
