// Column description and text binding: one descriptor per result column with the size and
// long-column rules of the source and target products, and the binding that leaves every
// ordinary value as text after a fetch.
#include "CODBCManager.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "DatabaseApi.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBObjectInfo.h"
#include "IdentifierRules.h"
#include "MVEUtils.h"

namespace
{

// These numbers are compared with DbmsType of the source and target, and ColumnBinding.cpp uses
// some of them as bare literals, such as 6 and 2. A changed value must be changed there as well.
enum : int
{
    DB_DB2 = 0,
    DB_ORACLE = 1,
    DB_MSSQL = 2,
    DB_SYBASE = 3,
    DB_MYSQL = 4,
    DB_PERVASIVE = 5,
    DB_INFORMIX = 6,
    DB_POSTGRESQL = 7,
    DB_ENTERPRISEDB = 8,
    DB_GREENPLUM = 9,
    DB_HIRDB = 10,
    DB_HANA = 30,
    DB_VPOSTGRES = 32,
    DB_INGRES = 35,
    DB_UNDEFINED = 36,
    DB_SQLBASE = 61
};

// A column whose size reaches this value is treated as long and read in pieces; 65499 is still an
// ordinary column if no other rule makes it long.
constexpr uint32_t kLongThreshold = 65500;
// The query-set query MVDB_QUERY_COLUMNLIST.
constexpr int kColumnListQuery = 35;

// Groups the products that share most size rules. Some tests in ApplySizeRules name DB_DB2 and
// DB_HIRDB alone, so this function cannot replace them.
bool IsDb2Like(int id)
{
    return id == DB_DB2 || id == DB_HIRDB || id == DB_HANA;
}

// A driver may report the ODBC 2 code or the ODBC 3 code for the same type, so both are accepted.
bool IsTimestamp(int type)
{
    return type == SQL_TIMESTAMP || type == SQL_TYPE_TIMESTAMP;
}

// The text must not be null. The lambda takes unsigned char because toupper is undefined for
// negative values, which plain char can give for bytes above 127.
std::string Upper(const char* text)
{
    std::string s = text;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Cuts text that does not fit and always terminates it. The size must be at least 1, since size -
// 1 would wrap at 0. As the text arrives as a std::string, a descriptor field can be rewritten
// from a changed copy of itself.
void CopyText(char* out, size_t size, const std::string& text)
{
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Asks for the length first and for the text second. A null column or a failed call gives an empty
// name, not an error.
std::string ColumnNameOf(IMVDBColumnInfo* column)
{
    std::string name;
    if (column == nullptr)
        return name;
    unsigned length = 0;
    if (column->get_ColumnName(nullptr, 0, &length) < 0)
        return name;
    std::string buffer(length + 1, '\0');
    if (column->get_ColumnName(&buffer[0], length + 1, &length) < 0)
        return name;
    buffer.resize(std::min<size_t>(length, buffer.size()));
    // Going through c_str ends the name at the first zero byte, so a length that counts the
    // terminator does no harm in later comparisons.
    name = buffer.c_str();
    return name;
}

void SetText(IMVDBObjectInfo* object, const char* option, const std::string& value)
{
    ::SetOption<std::string>(object, option, &value);
}

std::string GetText(IMVDBObjectInfo* object, const char* option)
{
    std::string value;
    ::GetOption<std::string>(object, option, &value);
    return value;
}

// The descriptor owns one reference to its ColumnInfo. AddRef comes before Release so that
// attaching the object already held cannot destroy it in between. A null info just drops the old
// reference.
void Attach(RSColumnDesc& column, IMVDBColumnInfo* info)
{
    if (info != nullptr)
        info->AddRef();
    if (column.ColumnInfo != nullptr)
        column.ColumnInfo->Release();
    column.ColumnInfo = info;
}

// A new column object of the session with this name; throws the session's failure text.
IMVDBPtr<IMVDBColumnInfo> NewColumnObject(IMVDBDatabaseSession* session, const std::string& name)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    IMVDBPtr<IMVDBColumnInfo> column;
    // The failure is thrown as std::string because that is the type CreateColumnDesc catches
    // around its calls; another type would pass through it.
    if (session == nullptr || session->create_new_object(object.GetAddressOf(), 17) != 0 || !object ||
        object->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()) != 0)
        throw std::string("DatabaseSession::create_new_object - error");
    SetText(column.Get(), "ColumnName", name);
    return column;
}

// The source table's columns as its object cache holds them, in table order.
std::vector<IMVDBPtr<IMVDBColumnInfo>> CachedColumns(IMVDBObjectInfo* table)
{
    std::vector<IMVDBPtr<IMVDBColumnInfo>> columns;
    IMVDBPtr<IMVDBTableInfo> tableInfo;
    // A missing table, or an object that is not a table, gives an empty list. CreateColumnDesc
    // then makes new column objects from the names the driver reports.
    if (table == nullptr ||
        table->QueryInterface(IMVDBTableInfo::GetIDI(), tableInfo.GetVoidAddressOf()) != 0)
        return columns;
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    if (tableInfo->get_ObjectsFromCash(17, list.GetAddressOf()) != 0 || !list)
        return columns;
    list->Reset();
    for (;;)
    {
        IMVDBPtr<IMVDBUnknown> item;
        if (list->get_Next(item.GetAddressOf()) != 0 || !item)
            break;
        IMVDBPtr<IMVDBColumnInfo> column;
        // Items that are not columns are left out, so an index into the result counts columns
        // only. CreateColumnDesc relies on this when it compares by position.
        if (item->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()) == 0 && column)
            columns.push_back(column);
    }
    return columns;
}

// True means only that a data type object exists. If its calls fail, length is 0 and name keeps
// what the caller passed in, so callers test name for empty before using it.
bool DataTypeOf(IMVDBColumnInfo* column, int32_t& type, std::string& name, int32_t& length)
{
    IMVDBPtr<IMVDBDataTypeInfo> dataType;
    if (column == nullptr || column->get_ExistingDataTypeInfo(dataType.GetAddressOf()) != 0 || !dataType)
        return false;
    type = 0;
    length = 0;
    dataType->get_DataType(&type);
    if (dataType->get_Length(&length) != 0)
        length = 0;
    unsigned size = 0;
    if (dataType->get_TypeName(nullptr, 0, &size) >= 0)
    {
        std::string buffer(size + 1, '\0');
        if (dataType->get_TypeName(&buffer[0], size + 1, &size) >= 0)
            name = buffer.c_str();
    }
    return true;
}

// A numeric column read without a declared precision (the catalog gives it none): the driver's
// size is only its default.
bool NumericWithoutPrecision(IMVDBColumnInfo* column)
{
    // A nonzero result from get_Precision is what counts as having no precision. A column without
    // a data type object gives false, and the driver's size is then used.
    IMVDBPtr<IMVDBDataTypeInfo> dataType;
    int32_t precision = 0;
    return column != nullptr && column->get_ExistingDataTypeInfo(dataType.GetAddressOf()) == 0 && dataType &&
           dataType->get_Precision(&precision) != 0;
}

// The digits a PostgreSQL numeric without a precision holds: 131072 before the point, 16383 after it.
constexpr int64_t kPgNumericDigits = 131072 + 16383;

} // namespace

// Finds the first result column with exactly this name, case included. For a spatial column
// selected as "GEOM.SDO_GTYPE" the suffix is cut before comparing, so it matches the table's
// "GEOM". A false result lets CreateColumnDesc try the column at the same position.
bool CODBCManager::BindColumnInfoToColumnDesc(IMVDBColumnInfo* columnInfo)
{
    const std::string name = ColumnNameOf(columnInfo);
    for (RSColumnDesc& column : Columns)
    {
        std::string resultName = column.Name;
        const size_t spatial = resultName.find(".SDO_GTYPE");
        if (spatial != std::string::npos && spatial > 0)
            resultName.resize(spatial);
        if (resultName != name)
            continue;
        Attach(column, columnInfo);
        // The object takes the full name of the result column, so after a spatial match it carries
        // the suffix as well.
        SetText(columnInfo, "ColumnName", column.Name);
        return true;
    }
    return false;
}

// Works in passes over the columns: describe them, attach column objects and driver attributes,
// then apply the size rules. The order matters, since each pass reads what the one before it
// stored. An early return can leave Columns partly filled.
SQLRETURN CODBCManager::CreateColumnDesc(IMVDBObjectInfo* table, int targetDbms, const char* tableName)
{
    if (!Columns.empty())
        DeleteColumnsBuffers();
    CDatabaseApi* api = Session ? Session->GetApi() : nullptr;
    if (api == nullptr || ResultStatement == nullptr)
    {
        SetErrorMessage("There is no open result set");
        return SQL_ERROR;
    }
    SQLSMALLINT count = 0;
    SQLRETURN rc = api->SQLNumResultCols(ResultStatement, &count);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        SetErrorMessage(3, ResultStatement);
        return rc;
    }
    // Some statements report no columns. The table's COLUMN_COUNT option then supplies the number,
    // and text that is not a number becomes 0 through atoi and ends in the error below.
    if (count == 0)
    {
        SetErrorMessage("There are no columns in the result set");
        const std::string option = table != nullptr ? GetText(table, "COLUMN_COUNT") : std::string();
        if (ILog* log = GetGlobalLog())
            log->TraceF("\nCOLUMN_COUNT = %s", option.c_str());
        count = static_cast<SQLSMALLINT>(std::atoi(option.c_str()));
        if (count <= 0)
        {
            SetErrorMessage("There are no columns in the result set and in COLUN_COUNT option");
            return -1;
        }
    }
    // ODBC numbers columns from 1. All descriptors are created before the first is described, so
    // the vector no longer grows while their fields are passed to the driver.
    for (int n = 1; n <= count; ++n)
        Columns.emplace_back(n);

    for (RSColumnDesc& column : Columns)
    {
        column.MaxDataLength = 0;
        SQLULEN size = 0;
        // An exception out of the driver is turned into an error return here, with the column's
        // number in the message.
        try
        {
            rc = api->SQLDescribeCol(ResultStatement, static_cast<SQLUSMALLINT>(column.ColumnNumber),
                                     reinterpret_cast<SQLCHAR*>(column.Name), 1023, &column.NameLength,
                                     &column.SqlType, &size, &column.DecimalDigits, &column.Nullable);
        }
        catch (...)
        {
            SetErrorMessageF("ODBC driver function SQLDescribeCol throw exception for column %d",
                             column.ColumnNumber);
            return -1;
        }
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        {
            SetErrorMessage(3, ResultStatement);
            if (ErrorMessage.empty())
                SetErrorMessageF("ODBC driver does not return information for column %d",
                                 column.ColumnNumber);
            return rc;
        }
        // Capped, not truncated: a size of 4294967296 cut to 32 bits would become 0, which the
        // rules below read as a column without a size limit.
        column.ColumnSize = static_cast<uint32_t>(std::min<SQLULEN>(size, UINT32_MAX));
    }

    try
    {
        std::vector<IMVDBPtr<IMVDBColumnInfo>> cached = CachedColumns(table);
        for (size_t i = 0; i < cached.size(); ++i)
        {
            // A match by name comes first, wherever the column stands in the result. Only then is
            // the result column at the same position considered, and a table with more columns
            // than the result simply runs out of positions.
            if (BindColumnInfoToColumnDesc(cached[i].Get()) || i >= Columns.size())
                continue;
            // The table's name for the result column at its place, only when it is that column
            // spelled in another case: a query's own column (an expression, another table's
            // column) keeps its own name.
            const std::string cachedName = ColumnNameOf(cached[i].Get());
            if (Upper(cachedName.c_str()) != Upper(Columns[i].Name))
                continue;
            // Attach takes its own reference, so the descriptor keeps the object when fresh goes
            // out of scope.
            IMVDBPtr<IMVDBColumnInfo> fresh = NewColumnObject(Session.Get(), cachedName);
            Attach(Columns[i], fresh.Get());
        }

        for (RSColumnDesc& column : Columns)
        {
            // From here on each descriptor has a column object, so the options below can be set
            // without a null test. The temporary pointer lives until Attach has added its
            // reference.
            if (column.ColumnInfo == nullptr)
                Attach(column, NewColumnObject(Session.Get(), column.Name).Get());
            const SQLUSMALLINT n = static_cast<SQLUSMALLINT>(column.ColumnNumber);
            SQLLEN numeric = 0;
            if (api->SQLColAttribute(ResultStatement, n, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr,
                                     &numeric) == SQL_SUCCESS &&
                numeric == 1)
            {
                const bool identity = true;
                ::SetOption<bool>(column.ColumnInfo, "IsIdentity", &identity);
                // Without a table name there is nothing to ask the maximum of.
                if (tableName != nullptr && *tableName != '\0')
                    ColumnIdentityGetCurrMax(tableName, column.ColumnInfo);
            }
            SQLSMALLINT length = 0;
            // Emptied first because the result of the call is not tested: a failure then leaves an
            // empty type name.
            column.TypeName[0] = '\0';
            api->SQLColAttribute(ResultStatement, n, SQL_DESC_TYPE_NAME, column.TypeName, 1023, &length,
                                 nullptr);
            // A type name already held by the column object wins over the driver's name.
            if (GetText(column.ColumnInfo, "TypeName").empty())
                SetText(column.ColumnInfo, "TypeName", column.TypeName);
            const DB_VERSION_INFO source = SourceVersion();
            // IsBinaryText makes ApplySizeRules treat the column as SQL_CHAR and never as long,
            // and makes BindOne fetch it as SQL_C_BINARY, so the bytes go through no character
            // conversion.
            if (IsDb2Like(source.primary.DbmsType) &&
                Upper(column.TypeName).find("FOR BIT DATA") != std::string::npos &&
                Target.primary.DbmsType != DB_MSSQL)
                column.IsBinaryText = true;
            numeric = 0;
            rc = api->SQLColAttribute(ResultStatement, n, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr,
                                      &numeric);
            column.BufferLength = static_cast<int32_t>(std::min<SQLLEN>(numeric, INT32_MAX));
            // The option keeps the driver's own display size. ApplySizeRules replaces BufferLength
            // afterwards with a length worked out from ColumnSize.
            const int displaySize = column.BufferLength;
            ::SetOption<int>(column.ColumnInfo, "DisplaySize", &displaySize);
        }
    }
    catch (const std::string& text)
    {
        SetErrorMessage(text.c_str());
        return -1;
    }

    const DB_VERSION_INFO source = SourceVersion();
    // Runs before the size rules because it can raise ColumnSize and replace TypeName and SqlType,
    // which those rules read.
    if (tableName != nullptr && *tableName != '\0' && source.primary.DbmsType == DB_INFORMIX)
        rc = SetColumnsInfo(tableName);
    // The columns must be visited from left to right. An ordinary column sets LobNotLast when
    // LobColumnCount is already above 0: a long column followed by an integer sets it, an integer
    // followed by a character long column does not.
    for (RSColumnDesc& column : Columns)
        ApplySizeRules(column, source, targetDbms);
    // Must follow the size rules, since it does nothing while LobColumnCount is 0.
    SetAdditionalColumnInfo(table);
    return rc;
}

// Settles the type name, decides whether the column is long, works out BufferLength from
// ColumnSize, and ends with corrections for single products. Some conditions read the targetDbms
// argument and others the Target member, so check which one a rule uses before changing it.
SQLRETURN CODBCManager::ApplySizeRules(RSColumnDesc& c, const DB_VERSION_INFO& source, int targetDbms)
{
    const int src = source.primary.DbmsType;
    const int target = Target.primary.DbmsType;
    int32_t dataType = 0;
    int32_t dataLength = 0;
    std::string dataName;
    const bool hasType = c.ColumnInfo != nullptr && DataTypeOf(c.ColumnInfo, dataType, dataName, dataLength);

    if (src == DB_SQLBASE && (c.SqlType == SQL_CHAR || c.SqlType == SQL_VARCHAR) && hasType &&
        dataLength > static_cast<int32_t>(c.ColumnSize))
        c.ColumnSize = static_cast<uint32_t>(c.BufferLength = dataLength);
    if (src == DB_INFORMIX)
    {
        // The Informix tests further down compare with names in capitals.
        CopyText(c.TypeName, sizeof(c.TypeName), Upper(c.TypeName));
        int extension = 0;
        if (c.ColumnInfo != nullptr && ::GetOption<int>(c.ColumnInfo, "TypeExtension", &extension) &&
            extension == 50)
        {
            // The return keeps these fixed values from being replaced by the general rules below.
            c.SourceKind = 50;
            c.LobKind = 2;
            c.ColumnSize = kLongThreshold;
            c.BufferLength = kLongThreshold;
            return SQL_SUCCESS;
        }
    }
    if ((src == DB_MYSQL || src == DB_INGRES) && hasType)
    {
        // The data type holds the catalog's internal type id, not an ODBC type: the driver's
        // SQL type stays (an internal id read as one made BLOB text and FLOAT a string).
        if (!dataName.empty())
            CopyText(c.TypeName, sizeof(c.TypeName), dataName);
        // A negative catalog length would turn into a huge unsigned size, so it is raised to 0
        // first. A driver size of 10 with a catalog length of 20 gives 20.
        c.ColumnSize = std::max<uint32_t>(c.ColumnSize, static_cast<uint32_t>(std::max(dataLength, 0)));
    }
    else if ((src == DB_POSTGRESQL || src == DB_VPOSTGRES || src == DB_GREENPLUM || src == DB_ENTERPRISEDB) &&
             hasType && !dataName.empty())
        CopyText(c.TypeName, sizeof(c.TypeName), dataName);

    const bool lobType = c.SqlType == -99 || c.SqlType == -98;
    // For these two types, going from a DB2-like source to SQL Server, the limit is 1048577
    // instead of 65500, so a value of 1048576 is still bound as an ordinary column.
    const uint32_t threshold = lobType && IsDb2Like(src) && target == DB_MSSQL ? 0x100001 : kLongThreshold;
    bool isLong = false;
    if (c.IsBinaryText)
        c.SqlType = SQL_CHAR;
    else
    {
        // Binary types are long at any size, even a VARBINARY of 8 bytes. For an Oracle target a
        // SQL_WVARCHAR of 2001 is long and one of 2000 is not, unless another condition holds.
        isLong = c.ColumnSize >= threshold ||
                 ((src == DB_DB2 || src == DB_HIRDB) && lobType && target != DB_MSSQL) ||
                 (src == DB_INFORMIX && (c.SqlType == -102 || c.SqlType == -103)) ||
                 (src == DB_MSSQL && c.SqlType == SQL_WVARCHAR && c.ColumnSize == 0) ||
                 (targetDbms == DB_ORACLE &&
                  (((c.SqlType == SQL_LONGVARCHAR || c.SqlType == SQL_WLONGVARCHAR) && c.ColumnSize > 4000) ||
                   (c.SqlType == SQL_WVARCHAR && c.ColumnSize > 2000))) ||
                 c.SqlType == SQL_BINARY || c.SqlType == SQL_VARBINARY || c.SqlType == SQL_LONGVARBINARY ||
                 (src == DB_MSSQL && (c.SqlType == SQL_VARCHAR || c.SqlType == -152) && c.ColumnSize == 0 &&
                  (targetDbms == DB_DB2 || targetDbms == DB_HANA));
        // A text column without a size limit (size 0, as "MAX" columns report, or a long
        // text type whose size is only the driver's default) can hold a value of any length:
        // it is read in pieces instead of cut at a fixed buffer.
        if ((c.ColumnSize == 0 && (c.SqlType == SQL_VARCHAR || c.SqlType == SQL_WVARCHAR)) ||
            c.SqlType == SQL_LONGVARCHAR || c.SqlType == SQL_WLONGVARCHAR)
            isLong = true;
    }
    if (isLong)
    {
        c.IsLob = true;
        // LobColumnCount goes up once here, and exactly one of BinaryLobCount and CharLobCount
        // goes up below. BindOne undoes both steps for a column on its skip list.
        ++LobColumnCount;
        if ((c.SqlType == -98 && IsDb2Like(src)) || c.SqlType == SQL_BINARY || c.SqlType == SQL_VARBINARY ||
            c.SqlType == SQL_LONGVARBINARY)
        {
            c.LobKind = 2;
            ++BinaryLobCount;
        }
        else if (src == DB_INFORMIX && (c.SqlType == -102 || c.SqlType == -103))
        {
            // The same 50 is stored in the column object, so a later description that attaches
            // this object takes the early return near the top.
            c.SourceKind = 50;
            const int extension = 50;
            if (c.ColumnInfo != nullptr)
                ::SetOption<int>(c.ColumnInfo, "TypeExtension", &extension);
            LobNotLast = true;
            ++BinaryLobCount;
        }
        else
            ++CharLobCount;
    }
    else if (LobColumnCount > 0)
        LobNotLast = true;

    // Counted in 64 bits because ColumnSize can be as large as UINT32_MAX, and the additions below
    // would wrap in 32.
    int64_t buffer = c.ColumnSize;
    switch (c.SqlType)
    {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        // Room for the sign: an INTEGER of size 10 gets 11, the length of "-2147483648". BindOne
        // adds the terminator.
        buffer += 1;
        break;
    case SQL_GUID:
        if (src == DB_MSSQL && target == DB_MYSQL)
            c.ColumnSize = 16, buffer = 16;
        break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        if (src == DB_ORACLE && c.ColumnSize == 0)
            c.ColumnSize = 38, buffer = 38;
        if ((src == DB_POSTGRESQL || src == DB_VPOSTGRES || src == DB_GREENPLUM || src == DB_ENTERPRISEDB) &&
            NumericWithoutPrecision(c.ColumnInfo))
            buffer = kPgNumericDigits + 1;
        // Room for the sign and the decimal point: NUMERIC(10,2) gets 12, the length of
        // "-12345678.90". With scale 0 there is no point, so the length drops to 11, except for
        // DB2-like sources, which keep 12.
        buffer += 2;
        if (c.DecimalDigits == 0 && !IsDb2Like(src))
            buffer -= 1;
        break;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        buffer += 10;
        break;
    default:
        break;
    }
    // Replaces whatever was worked out above, since BindOne gives a long column a buffer of fixed
    // size and does not use this length for it.
    if (c.IsLob)
        buffer = 512;
    // Text down to the second takes 19 characters. A point and three digits make 23, and a point
    // and six digits make 26, so a smaller size from the driver is raised.
    if (IsTimestamp(c.SqlType))
    {
        if (src == DB_MSSQL && buffer < 23)
            buffer = 23;
        if (src == DB_SYBASE && buffer < 26)
            buffer = 26;
        if ((targetDbms == DB_DB2 || targetDbms == DB_HANA || targetDbms == DB_HIRDB) && buffer < 26)
            buffer = 26;
    }
    // Stopping 16 below the maximum leaves room for the 8 added further down and the 1 that
    // BindOne adds for the terminator.
    c.BufferLength = static_cast<int32_t>(std::min<int64_t>(buffer, INT32_MAX - 16));

    if (src == DB_INFORMIX)
    {
        const std::string type = Upper(c.TypeName);
        if (type == "LVARCHAR")
            c.ColumnSize = 2048;
        if (type == "DECIMAL" && c.DecimalDigits == 255)
            c.DecimalDigits = 0, c.BufferLength += 8;
        // These two names change the SQL type, so BindOne handles the column as a date or a time
        // and can give it the matching mask.
        if (type == "DATETIME YEAR TO MONTH")
            c.SqlType = SQL_TYPE_DATE;
        if (type == "DATETIME HOUR TO MINUTE")
            c.SqlType = SQL_TYPE_TIME;
        if (type.find("DATETIME") != std::string::npos)
            c.BufferLength = std::max(c.BufferLength, 25);
    }
    if (src == DB_PERVASIVE && strcasecmp(c.TypeName, "TIMESTAMP") == 0)
        c.ColumnSize += 8, c.BufferLength += 8;
    // Changes only the name; the size and the decision on long columns stay as they are.
    if (src == DB_DB2 && source.primary.SubType == 1 && std::strcmp(c.TypeName, "LONG VARCHAR") == 0 &&
        c.ColumnSize < 32673)
        CopyText(c.TypeName, sizeof(c.TypeName), "VARCHAR");
    if (src == DB_DB2 && source.primary.SubType == 2)
    {
        std::string type = c.TypeName;
        // Strips parentheses from the end, so "CHAR()" becomes "CHAR". A name made of nothing but
        // parentheses becomes empty.
        const size_t end = type.find_last_not_of("()");
        type.resize(end == std::string::npos ? 0 : end + 1);
        CopyText(c.TypeName, sizeof(c.TypeName), type);
    }
    // BindOne has no default masks for this source, so the driver's text lands in the buffer
    // directly and needs these minimum lengths.
    if (src == DB_UNDEFINED)
    {
        if (strcasecmp(c.TypeName, "DATE") == 0)
            c.BufferLength = std::max(c.BufferLength, 25);
        if (IsTimestamp(c.SqlType))
            c.BufferLength = std::max(c.BufferLength, 30);
    }
    return SQL_SUCCESS;
}

// Reads the table's catalog rows and merges them into the descriptors by column name. Informix is
// asked through the session's own query first, and SQLColumns is the fallback if that query is
// missing or fails.
SQLRETURN CODBCManager::SetColumnsInfo(const char* tableName)
{
    CDatabaseApi* api = Session ? Session->GetApi() : nullptr;
    if (api == nullptr)
        return SQL_ERROR;
    AuxStatement = nullptr;
    SQLRETURN rc = api->SQLAllocStmt(Session->GetConnectionHandle(), &AuxStatement);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return rc;
    char owner[1024];
    char table[1024];
    SplitTableName(tableName, owner, table);
    std::string query;
    // Starts as an error so that SQLColumns also runs when the query is never executed.
    rc = SQL_ERROR;
    if (SourceVersion().primary.DbmsType == DB_INFORMIX &&
        Session->GetQuery(query, kColumnListQuery, owner, table, false) == 0 && !query.empty())
        rc = api->SQLExecDirect(AuxStatement, reinterpret_cast<SQLCHAR*>(&query[0]), SQL_NTS);
    // An empty owner is passed as null, which ODBC takes as no restriction on the schema.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        rc = api->SQLColumns(AuxStatement, nullptr, 0,
                             owner[0] != '\0' ? reinterpret_cast<SQLCHAR*>(owner) : nullptr, SQL_NTS,
                             reinterpret_cast<SQLCHAR*>(table), SQL_NTS, nullptr, 0);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        // The error text is read before the statement is dropped, because its diagnostics go with
        // it.
        SetErrorMessage(3, AuxStatement);
        api->SQLFreeStmt(AuxStatement, SQL_DROP);
        AuxStatement = nullptr;
        return rc;
    }
    char name[1024] = {0};
    char typeName[1024] = {0};
    SQLSMALLINT dataType = 0;
    SQLINTEGER size = 0;
    SQLLEN ind[4] = {0, 0, 0, 0};
    // Positions 4 to 7 are the name, type, type name and size columns of an SQLColumns result. The
    // session's query must return them at the same positions, as both share these bindings.
    api->SQLBindCol(AuxStatement, 4, SQL_C_CHAR, name, 1023, &ind[0]);
    api->SQLBindCol(AuxStatement, 5, SQL_C_SSHORT, &dataType, 0, &ind[1]);
    api->SQLBindCol(AuxStatement, 6, SQL_C_CHAR, typeName, 1023, &ind[2]);
    api->SQLBindCol(AuxStatement, 7, SQL_C_SLONG, &size, 0, &ind[3]);
    while ((rc = api->SQLFetch(AuxStatement)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
    {
        RSColumnDesc* column = GetColumn(name);
        if (column == nullptr)
            continue;
        // On a null the driver leaves the variable untouched, so size would still hold the value
        // of an earlier row. The larger size wins: 20 from the driver and 30 from the catalog give
        // 30.
        if (ind[3] != SQL_NULL_DATA && size > 0)
            column->ColumnSize = std::max<uint32_t>(column->ColumnSize, static_cast<uint32_t>(size));
        if (ind[2] != SQL_NULL_DATA)
            CopyText(column->TypeName, sizeof(column->TypeName), typeName);
        // The driver's type is replaced only when it is unknown; BindOne would otherwise skip the
        // column.
        if (column->SqlType == 0 && ind[1] != SQL_NULL_DATA)
            column->SqlType = dataType;
    }
    // Dropped before the method returns, because the statement is still bound to local variables.
    api->SQLFreeStmt(AuxStatement, SQL_DROP);
    AuxStatement = nullptr;
    return rc;
}

// For an Oracle source with at least one long column, marks which result columns are LONG, LONG
// RAW or RAW in the table, a difference the ODBC type alone does not settle. CreateColumnDesc has
// already tested Session, so it is used here without a check.
SQLRETURN CODBCManager::SetAdditionalColumnInfo(IMVDBObjectInfo* table)
{
    if (table == nullptr || LobColumnCount == 0 || SourceVersion().primary.DbmsType != DB_ORACLE)
        return SQL_SUCCESS;
    CDatabaseApi* api = Session->GetApi();
    AuxStatement = nullptr;
    SQLRETURN rc = api->SQLAllocStmt(Session->GetConnectionHandle(), &AuxStatement);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return rc;
    // Reads a name with the same two calls as ColumnNameOf, for whichever getter is passed in. A
    // failed length call gives an empty string, and the query then finds no rows.
    auto text = [table](int (IMVDBObjectInfo::*getter)(char*, unsigned, unsigned*))
    {
        unsigned length = 0;
        if ((table->*getter)(nullptr, 0, &length) < 0)
            return std::string();
        std::string buffer(length + 1, '\0');
        (table->*getter)(&buffer[0], length + 1, &length);
        return std::string(buffer.c_str());
    };
    // Names are literals: apostrophes doubled, so a name cannot end the literal early.
    const std::string literalName = DoubleCharInText(text(&IMVDBObjectInfo::get_Name).c_str(), '\'');
    const std::string literalOwner = DoubleCharInText(text(&IMVDBObjectInfo::get_Schema).c_str(), '\'');
    std::string query = "select column_name, data_type from all_tab_columns where data_type in ('LONG', "
                        "'LONG RAW', 'RAW') and table_name='" +
                        literalName + "' and owner='" + literalOwner + "'";
    rc = api->SQLExecDirect(AuxStatement, reinterpret_cast<SQLCHAR*>(&query[0]), SQL_NTS);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
    {
        char name[1024] = {0};
        char type[1024] = {0};
        SQLLEN ind[2] = {0, 0};
        api->SQLBindCol(AuxStatement, 1, SQL_C_CHAR, name, 1023, &ind[0]);
        api->SQLBindCol(AuxStatement, 2, SQL_C_CHAR, type, 1023, &ind[1]);
        while ((rc = api->SQLFetch(AuxStatement)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        {
            // The table can have such columns that the query did not select; those have no
            // descriptor and are passed over.
            RSColumnDesc* column = GetColumn(name);
            if (column == nullptr)
                continue;
            if (std::strcmp(type, "LONG") == 0)
                column->SourceKind = 2;
            else if (std::strcmp(type, "LONG RAW") == 0)
                column->SourceKind = 3;
            else if (std::strcmp(type, "RAW") == 0)
                column->SourceKind = 4;
        }
    }
    else
        SetErrorMessage(3, AuxStatement);
    // Reached after success and failure alike, once the error text has been taken from the
    // statement.
    api->SQLFreeStmt(AuxStatement, SQL_DROP);
    AuxStatement = nullptr;
    return rc;
}
