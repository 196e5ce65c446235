// Column questions of the data transfer.
#include "TransferColumns.h"

#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"

// Moves identity rows from the reader into the option store of the matching column objects, and
// scans the same columns for the largest long value. The reader's columns must already be
// described and have their column objects attached, because rows are matched by column name. The
// record is a local bound by the reader, so the query is built and read to its end within one
// call.
int SetColumnIdentity(CODBCManager& reader, const std::string& tableName, bool ddlOnly)
{
    MV_PROFILE_SCOPE("Migrava::SetColumnIdentity");
    RSIdentityRecord record;
    SQLRETURN result = reader.ColumnIdentityBuild(tableName.c_str(), &record);
    if (result == 0)
    {
        // A row that comes with a warning is a row too.
        while ((result = reader.ColumnIdentityGet()) == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO)
        {
            // A NULL part leaves no usable text for this row, so none of its three options is
            // written.
            if (record.ColumnNameInd == SQL_NULL_DATA || record.StartInd == SQL_NULL_DATA ||
                record.IncrementInd == SQL_NULL_DATA)
                continue;
            RSColumnDesc* column = reader.GetColumn(record.ColumnName);
            if (column == nullptr || column->ColumnInfo == nullptr)
                continue;
            const bool on = true;
            const std::string start = record.Start, increment = record.Increment;
            ::SetOption<bool>(column->ColumnInfo, "IsIdentity", &on);
            ::SetOption<std::string>(column->ColumnInfo, "IdentityStart", &start);
            ::SetOption<std::string>(column->ColumnInfo, "IdentityInc", &increment);
        }
        // Reading to the end counts as success. A 100 from ColumnIdentityBuild skips this branch
        // and reaches the caller unchanged.
        if (result == SQL_NO_DATA)
            result = 0;
    }
    if (result < 0)
        LogTraceF("\nGetColumnIdentity - Error%s", reader.GetErrorMessage().c_str());
    RSColumnDesc* identity = reader.GetIdentityColumn(true);
    if (identity != nullptr && !ddlOnly)
        reader.ColumnIdentityGetCurrMax(tableName.c_str(), identity->ColumnInfo);
    return result;
}

int GetColumnExtendedInfo(CODBCManager& reader, const std::string& tableName, bool convertIdentity,
                          bool ddlOnly)
{
    MV_PROFILE_SCOPE("Migrava::GetColumnExtendedInfo");
    return convertIdentity ? SetColumnIdentity(reader, tableName, ddlOnly) : 0;
}

uint32_t GetMaxLongData(const CODBCManager& reader)
{
    MV_PROFILE_SCOPE("Migrava::GetMaxLongData");
    uint32_t largest = 0;
    // The sign is tested before the cast: -1 would otherwise become 4294967295 and win.
    for (const RSColumnDesc& column : reader.Columns)
        if (!column.Skipped && column.MaxDataLength > 0 &&
            static_cast<uint32_t>(column.MaxDataLength) > largest)
            largest = static_cast<uint32_t>(column.MaxDataLength);
    return largest;
}
