// The exported columns' descriptors: positions through the exporter's order, the largest long
// value, and a reader without descriptors.
#include "ColumnDescs.h"

#include <gtest/gtest.h>

namespace
{

TEST(ColumnDescs, PositionsFollowTheOrderAndSkippedColumnsDoNotCount)
{
    CODBCManager reader(nullptr, DB_VERSION_INFO(), SQL_C_CHAR, false);
    const auto reversed = [](int i) { return 2 - i; };
    EXPECT_THROW(GetColumnDesc(reader, nullptr, 0), int);
    EXPECT_EQ(0u, GetMaxLongData(reader, nullptr, 0));
    for (const int size : {10, 70000, 300})
    {
        reader.Columns.emplace_back(static_cast<int>(reader.Columns.size()) + 1);
        reader.Columns.back().MaxDataLength = size;
    }
    EXPECT_EQ(&reader.Columns[1], &GetColumnDesc(reader, nullptr, 1));
    EXPECT_EQ(&reader.Columns[2], &GetColumnDesc(reader, reversed, 0));
    EXPECT_THROW(GetColumnDesc(reader, nullptr, 3), int);
    EXPECT_THROW(GetColumnDesc(reader, reversed, 3), int);
    EXPECT_EQ(70000u, GetMaxLongData(reader, nullptr, 3));
    // Only the columns the exporter counts are looked at.
    EXPECT_EQ(300u, GetMaxLongData(reader, reversed, 1));
    reader.Columns[1].Skipped = true;
    EXPECT_EQ(300u, GetMaxLongData(reader, nullptr, 3));
    reader.Columns[0].Skipped = reader.Columns[2].Skipped = true;
    EXPECT_EQ(0u, GetMaxLongData(reader, nullptr, 3));
}

} // namespace
