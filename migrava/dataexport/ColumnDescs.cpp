// The exported columns' descriptors.
#include "ColumnDescs.h"

#include <algorithm>

#include "MVDBModule.h"

// Maps an export index to the reader's descriptor and takes the largest data length over such
// descriptors, so an index that GetColumnDesc rejects also ends GetMaxLongData with the thrown -1.
RSColumnDesc& GetColumnDesc(CODBCManager& reader, const std::function<int(int)>& order, int i)
{
    MV_PROFILE_SCOPE("Migrava::GetColumnDesc");
    const int position = order ? order(i) : i;
    if (reader.Columns.empty() || position < 0 || static_cast<size_t>(position) >= reader.Columns.size())
        throw -1;
    return reader.Columns[static_cast<size_t>(position)];
}

unsigned GetMaxLongData(CODBCManager& reader, const std::function<int(int)>& order, int count)
{
    MV_PROFILE_SCOPE("Migrava::GetMaxLongData");
    unsigned largest = 0;
    for (int i = 0; i < count; ++i)
    {
        const RSColumnDesc& column = GetColumnDesc(reader, order, i);
        // Testing for a positive length first keeps a negative one from becoming a huge unsigned
        // value.
        if (!column.Skipped && column.MaxDataLength > 0)
            largest = std::max(largest, static_cast<unsigned>(column.MaxDataLength));
    }
    return largest;
}
