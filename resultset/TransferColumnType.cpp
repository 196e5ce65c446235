// The catalog type of a result column for the transfer. Kept apart from the reader's code so
// that callers of the type alone do not pull the reader in.
#include "TransferColumns.h"

#include "ColumnTargetType.h"
#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"

namespace
{

constexpr int kDb2 = 0;
constexpr int kHana = 30;
constexpr uint32_t kOneGiB = 1073741824u;

} // namespace

std::string GetCatalogColumnType(const DB_VERSION_INFO& source, const DB_VERSION_INFO& target,
                                 const RSColumnDesc& column)
{
    MV_PROFILE_SCOPE("Migrava::GetColumnType");
    std::string typeName = column.TypeName;
    int32_t length = static_cast<int32_t>(column.ColumnSize);
    int32_t precision = 0;
    int32_t scale = column.DecimalDigits;
    bool lengthSet = true, precisionSet = true, scaleSet = true;
    bool identity = false;
    if (column.ColumnInfo != nullptr)
        ::GetOption<bool>(column.ColumnInfo, "IsIdentity", &identity);
    std::string text = GetColumnTargetType(source, target, typeName, length, lengthSet, precision,
                                           precisionSet, scale, scaleSet, identity, column.SqlType);
    const int targetId = target.primary.DbmsType;
    if ((targetId == kDb2 || targetId == kHana) && (typeName == "CLOB" || typeName == "BLOB") &&
        static_cast<uint32_t>(length) > kOneGiB)
        text += " NOT LOGGED";
    return text;
}
