// Declared DECIMAL and NUMERIC types read from the SQLite driver's column rows.
#include <gtest/gtest.h>

#include "CODBCColumnLists.h"

namespace
{

// Hands declared type texts to MVDBReadSqliteDeclaredNumber and checks both its answer and its
// output. An accepted text gives SQL type, precision and scale; letter case and blanks do not
// matter, and a missing scale reads as 0. A refused text must leave the precision untouched.
TEST(SqliteDeclaredNumber, DecimalAndNumericKeepTheirDeclaredPrecisionAndScale)
{
    const struct
    {
        const char* declared;
        bool read;
        int sqlType;
        int precision;
        int scale;
    } cases[] = {
        {"DECIMAL(8, 2)", true, SQL_DECIMAL, 8, 2},
        {"DECIMAL(10,3)", true, SQL_DECIMAL, 10, 3},
        {"NUMERIC(8,2)", true, SQL_NUMERIC, 8, 2},
        {"numeric(12)", true, SQL_NUMERIC, 12, 0},
        {" dec ( 5 , 1 ) ", true, SQL_DECIMAL, 5, 1},
        // Not a number type, or a declaration no engine would take: the driver's answer stays.
        {"NUMERIC", false, 0, 0, 0},
        {"VARCHAR(20)", false, 0, 0, 0},
        {"DECIMALS(8,2)", false, 0, 0, 0},
        {"DOUBLE", false, 0, 0, 0},
        {"DECIMAL(2,8)", false, 0, 0, 0},
        {"DECIMAL(0)", false, 0, 0, 0},
        {"DECIMAL(8,2", false, 0, 0, 0},
        {"DECIMAL(8,)", false, 0, 0, 0},
        {"DECIMAL(8,2) x", false, 0, 0, 0},
        {"DECIMAL(99999999999999999999)", false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.declared);
        MVDBDeclaredNumber number;
        // No declared precision is -1, so a reader that stores a value before refusing is caught:
        // DECIMAL(2,8) holds two readable numbers, yet -1 must still stand here.
        number.precision = -1;
        ASSERT_EQ(MVDBReadSqliteDeclaredNumber(c.declared, number), c.read);
        if (!c.read)
        {
            EXPECT_EQ(number.precision, -1);
            continue;
        }
        EXPECT_EQ(number.sqlType, c.sqlType);
        EXPECT_EQ(number.precision, c.precision);
        EXPECT_EQ(number.scale, c.scale);
    }
}

} // namespace
