// The column names of one view.
#include "CODBCViewColumnsList.h"

int CODBCViewColumnsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCViewColumnsList::PostFetch");
    // Trimmed before the empty test, so a blank name yields 100; CreateItem then hands out this
    // stored copy.
    m_strColumnName = MVDBTrimRight(Column(2));
    return m_strColumnName.empty() ? 100 : 0;
}

int CODBCViewColumnsList::CreateItem(IMVDBUnknown** item)
{
    MV_PROFILE_SCOPE("CODBCViewColumnsList::CreateItem");
    IMVDBPtr<CViewColumnInfo> info(new CViewColumnInfo());
    // Relies on RowResult having run for the current row.
    info->ColumnName = m_strColumnName;
    return info->QueryInterface(IMVDBViewColumnInfo::GetIDI(), reinterpret_cast<void**>(item));
}
