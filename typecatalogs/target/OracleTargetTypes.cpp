// Type texts of the Oracle targets: the 10.2 table, and 9.2 and 8.3 as its differences. Rows of
// one internal type id stand together, rising in MaxSize; the last row of an id is its catch-all.
// The row order is part of the behaviour.
#include "DerivedRowTable.h"
#include "TargetTablesOracleToWindowsPhone.h"

// Oracle 10.2.
constexpr TargetTypeRecord Oracle102TargetTypeRows[90] = {
    {0, 2000, 0, 0, 0, "CHAR"},                        // CHAR
    {0, 4000, 0, 0, 0, "VARCHAR2"},                    // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "CLOB"},                // CHAR
    {1, 4000, 0, 0, 0, "VARCHAR2"},                    // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "CLOB"},                // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "CLOB"},                // LONG VARCHAR
    {6, 1000, 0, 0, 0, "NCHAR"},                       // WCHAR
    {6, 2000, 0, 0, 0, "NVARCHAR2"},                   // WCHAR
    {6, 1073741823, 0, 0, 0, "NCLOB"},                 // WCHAR
    {7, 2000, 0, 0, 0, "NVARCHAR2"},                   // VARWCHAR
    {7, 1073741823, 0, 0, 0, "NCLOB"},                 // VARWCHAR
    {8, 1073741823, 0, 0, 0, "NCLOB"},                 // LONG VARWCHAR
    {21, MV_UNLIMITED, 0, 0, 0, "BFILE"},              // BFILE
    {14, 2000, 0, 0, 0, "RAW"},                        // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "BLOB"},               // BINARY
    {15, 2000, 0, 0, 0, "RAW"},                        // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "BLOB"},               // VARBINARY
    {20, MV_UNLIMITED, 0, 0, 0, "BLOB"},               // BLOB
    {18, MV_UNLIMITED, 0, 0, 0, "BLOB"},               // LONG VARBINARY
    {22, 38, 0, -84, 127, "NUMBER"},                   // DECIMAL
    {23, 38, 0, -84, 127, "NUMBER"},                   // NUMERIC
    {24, 1, 0, 0, 0, "NUMBER"},                        // BIT
    {29, 3, 0, 0, 0, "NUMBER"},                        // TINYINT
    {30, 5, 0, 0, 0, "NUMBER"},                        // SMALLINT
    {31, 10, 0, 0, 0, "NUMBER"},                       // INTEGER
    {32, 20, 0, 0, 0, "NUMBER"},                       // BIGINT
    {33, 3, 0, 0, 0, "NUMBER"},                        // UTINYINT
    {34, 5, 0, 0, 0, "NUMBER"},                        // USMALLINT
    {12, 9, 0, 0, 0, "NUMBER"},                        // NUMBER
    {35, 10, 0, 0, 0, "NUMBER"},                       // UINTEGER
    {36, 20, 0, 0, 0, "NUMBER"},                       // UBIGINT
    {37, 24, 0, 0, 0, "BINARY_FLOAT"},                 // REAL
    {38, 15, 0, 0, 0, "BINARY_FLOAT"},                 // FLOAT
    {38, 53, 0, 0, 0, "BINARY_DOUBLE"},                // FLOAT
    {40, 53, 0, 0, 0, "BINARY_DOUBLE"},                // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                         // DATE
    {47, 10, 0, 0, 0, "DATE"},                         // DATE_ORA
    {42, 8, 0, 0, 0, "TIMESTAMP"},                     // TIME
    {45, 16, 0, 0, 0, "TIMESTAMP"},                    // SMALLTIMESTAMP
    {46, 19, 0, 0, 0, "TIMESTAMP"},                    // TIMESTAMP
    {48, 10, 0, 4, 4, "NUMBER"},                       // SMALLMONEY
    {49, 19, 0, 4, 4, "NUMBER"},                       // MONEY
    {51, 9, 0, 0, 0, "NUMBER"},                        // INTERVAL YEAR() TO YEAR
    {52, 12, 9, 0, 0, "INTERVAL YEAR() TO MONTH"},     // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "NUMBER"},                        // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "NUMBER"},                        // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "NUMBER"},                       // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "NUMBER"},                       // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "NUMBER"},                       // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "NUMBER"},                        // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "NUMBER"},                       // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "NUMBER"},                       // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "NUMBER"},                        // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "NUMBER"},                       // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "NUMBER"},                       // INTERVAL SECOND() TO SECOND
    {64, 9, 0, 0, 0, "DATE"},                          // DATETIME YEAR TO YEAR
    {65, 9, 0, 0, 0, "DATE"},                          // DATETIME YEAR TO MONTH
    {66, 9, 0, 0, 0, "DATE"},                          // DATETIME YEAR TO DAY
    {67, 9, 0, 0, 0, "DATE"},                          // DATETIME YEAR TO HOUR
    {68, 9, 0, 0, 0, "DATE"},                          // DATETIME YEAR TO MINUTE
    {69, 9, 0, 0, 0, "DATE"},                          // DATETIME YEAR TO SECOND
    {70, 9, 0, 0, 0, "DATE"},                          // DATETIME DAY TO DAY
    {71, 9, 0, 0, 0, "DATE"},                          // DATETIME HOUR TO HOUR
    {72, 9, 0, 0, 0, "DATE"},                          // DATETIME HOUR TO MINUTE
    {73, 9, 0, 0, 0, "DATE"},                          // DATETIME HOUR TO SECOND
    {76, 9, 0, 0, 0, "TIMESTAMP"},                     // DATETIME YEAR TO FRACTION()
    {80, 9, 0, 0, 0, "TIMESTAMP"},                     // DATETIME MONTH TO FRACTION()
    {84, 9, 0, 0, 0, "TIMESTAMP"},                     // DATETIME DAY TO FRACTION()
    {85, 9, 0, 0, 0, "TIMESTAMP"},                     // DATETIME HOUR TO FRACTION()
    {88, 9, 0, 0, 0, "TIMESTAMP"},                     // DATETIME MINUTE TO FRACTION()
    {90, 9, 0, 0, 0, "TIMESTAMP"},                     // DATETIME SECOND TO FRACTION()
    {74, 9, 0, 0, 0, "DATE"},                          // DATETIME MONTH TO MONTH
    {75, 9, 0, 0, 0, "DATE"},                          // DATETIME MONTH TO DAY
    {77, 9, 0, 0, 0, "DATE"},                          // DATETIME MONTH TO HOUR
    {78, 9, 0, 0, 0, "DATE"},                          // DATETIME MONTH TO MINUTE
    {79, 9, 0, 0, 0, "DATE"},                          // DATETIME MONTH TO SECOND
    {81, 9, 0, 0, 0, "DATE"},                          // DATETIME DAY TO HOUR
    {82, 9, 0, 0, 0, "DATE"},                          // DATETIME DAY TO MINUTE
    {83, 9, 0, 0, 0, "DATE"},                          // DATETIME DAY TO SECOND
    {86, 9, 0, 0, 0, "DATE"},                          // DATETIME MINUTE TO MINUTE
    {87, 9, 0, 0, 0, "DATE"},                          // DATETIME MINUTE TO SECOND
    {89, 9, 0, 0, 0, "DATE"},                          // DATETIME SECOND TO SECOND
    {91, 36, 0, 0, 0, "RAW"},                          // GUID
    {93, 8000, 0, 0, 0, "BLOB"},                       // VARIANT
    {92, 8000, 0, 0, 0, "BLOB"},                       // OID
    {26, 18, 0, 0, 0, "ROWID"},                        // ROWID
    {27, 18, 0, 0, 0, "UROWID"},                       // UROWID
    {94, MV_UNLIMITED, 0, 0, 0, "MDSYS.SDO_GEOMETRY"}, // SDO_GEOMETRY
    {99, 16, 0, 0, 0, "RAW"},                          // ROWVERSION
    {97, MV_UNLIMITED, 0, 0, 0, "XMLTYPE"},            // XML
};

namespace
{
// Oracle 9.2: no BINARY_FLOAT or BINARY_DOUBLE, and NUMBER stands between SMALLINT and INTEGER.
constexpr RowArrayT<TargetTypeRecord, 89> Oracle92Rows = []
{
    RowEditT<TargetTypeRecord, 90> rows(Oracle102TargetTypeRows);
    rows.MoveBefore(rows.Find(12, 9), rows.Find(31, 10));
    rows[rows.Find(37, 24)].Name = "NUMBER";
    rows.Remove(rows.Find(38, 15));
    rows[rows.Find(38, 53)].Name = "NUMBER";
    rows[rows.Find(40, 53)].Name = "NUMBER";
    return rows.Finish<89>();
}();

// Oracle 8.3: the 9.2 rows without XMLTYPE, and times become DATE.
constexpr RowArrayT<TargetTypeRecord, 88> Oracle83Rows = []
{
    RowEditT<TargetTypeRecord, 89> rows(Oracle92Rows.Rows);
    rows[rows.Find(42, 8)].Name = "DATE";
    rows[rows.Find(45, 16)].Name = "DATE";
    rows[rows.Find(46, 19)].Name = "DATE";
    rows.Remove(rows.Find(97, MV_UNLIMITED));
    return rows.Finish<88>();
}();
} // namespace

const TargetTypeRecord (&Oracle92TargetTypeRows)[89] = Oracle92Rows.Rows;
const TargetTypeRecord (&Oracle83TargetTypeRows)[88] = Oracle83Rows.Rows;
