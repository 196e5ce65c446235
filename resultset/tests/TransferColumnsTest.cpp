// Catalog types of result columns for the transfer, the DB2 "NOT LOGGED" suffix and the largest
// long value.
#include "TransferColumns.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Fills in only the product and its major version; the rest of the version info keeps its
// defaults.
DB_VERSION_INFO Product(int id, int major = 12)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = id;
    version.primary.MajorVersion = major;
    return version;
}

// The type name is copied unchecked, so it must fit the fixed TypeName buffer.
RSColumnDesc Column(const char* type, uint32_t size, int16_t sqlType)
{
    RSColumnDesc column(1);
    std::strcpy(column.TypeName, type);
    column.ColumnSize = size;
    column.SqlType = sqlType;
    return column;
}

TEST(TransferColumns, CatalogTypesAndLargeDb2LobsNotLogged)
{
    // PostgreSQL (7) text to DB2 (0): a CLOB of the column's length.
    const std::string big = GetCatalogColumnType(Product(7), Product(0, 9), Column("text", 2147483647u, -1));
    EXPECT_NE(big.find("CLOB"), std::string::npos) << big;
    // The suffix has 11 characters. Text no longer than that is compared whole, because substr
    // with a wrapped start position would throw instead of failing the check.
    EXPECT_EQ(big.size() > 11 ? big.substr(big.size() - 11) : big, " NOT LOGGED") << big;
    // 1073741824 is 2^30, one GiB, and gets no suffix, while 2147483647, which is 2^31 - 1, does.
    const std::string gib = GetCatalogColumnType(Product(7), Product(0, 9), Column("text", 1073741824u, -1));
    EXPECT_EQ(gib.find("NOT LOGGED"), std::string::npos) << gib;
    const std::string blob =
        GetCatalogColumnType(Product(7), Product(0, 9), Column("bytea", 2147483647u, -4));
    EXPECT_NE(blob.find(" NOT LOGGED"), std::string::npos) << blob;
    // Other targets never get it.
    const std::string oracle = GetCatalogColumnType(Product(7), Product(1), Column("text", 2147483647u, -1));
    EXPECT_EQ(oracle.find("NOT LOGGED"), std::string::npos) << oracle;
    EXPECT_EQ(GetCatalogColumnType(Product(7), Product(1), Column("varchar", 20, 12)), "VARCHAR2(20)");
}

TEST(TransferColumns, MaxLongDataSkipsSkippedColumns)
{
    DB_VERSION_INFO target;
    CODBCManager reader(nullptr, target, SQL_C_CHAR, false);
    // A reader without columns answers 0.
    EXPECT_EQ(GetMaxLongData(reader), 0u);
    reader.Columns.emplace_back(1);
    reader.Columns.emplace_back(2);
    reader.Columns[0].MaxDataLength = 100;
    reader.Columns[1].MaxDataLength = 5000;
    // The skipped column has the larger length, so an answer of 5000 would show that the flag was
    // ignored.
    reader.Columns[1].Skipped = true;
    EXPECT_EQ(GetMaxLongData(reader), 100u);
    // With every column skipped the answer falls back to 0, as for no columns.
    reader.Columns[0].Skipped = true;
    EXPECT_EQ(GetMaxLongData(reader), 0u);
}

} // namespace
