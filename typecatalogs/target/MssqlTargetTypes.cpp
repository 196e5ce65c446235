// Type texts of Microsoft SQL Server 8.0, 9.0 (as its differences from 8.0) and 10.0/11.0 (one row set).
// Rows of one internal type id stand together, rising in MaxSize; the last row of an id is its
// catch-all. The row order is part of the behaviour.
#include "DerivedRowTable.h"
#include "TargetTablesIPhoneToOracleSqlForms.h"

// SQL Server 8.0.
constexpr TargetTypeRecord Mssql8TargetTypeRows[69] = {
    {0, 8000, 0, 0, 0, "CHAR"},                  // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "TEXT"},          // CHAR
    {1, 8000, 0, 0, 0, "VARCHAR"},               // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "TEXT"},          // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "TEXT"},          // LONG VARCHAR
    {4, MV_UNLIMITED, 0, 0, 0, "NVARCHAR(MAX)"}, // LONG NVARCHAR
    {6, 4000, 0, 0, 0, "NCHAR"},                 // WCHAR
    {6, 1073741823, 0, 0, 0, "NTEXT"},           // WCHAR
    {7, 4000, 0, 0, 0, "NVARCHAR"},              // VARWCHAR
    {7, 1073741823, 0, 0, 0, "NTEXT"},           // VARWCHAR
    {8, 1073741823, 0, 0, 0, "NTEXT"},           // LONG VARWCHAR
    {14, 8000, 0, 0, 0, "BINARY"},               // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "IMAGE"},        // BINARY
    {15, 8000, 0, 0, 0, "VARBINARY"},            // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "IMAGE"},        // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "IMAGE"},        // LONG VARBINARY
    {20, MV_UNLIMITED, 0, 0, 0, "IMAGE"},        // BLOB
    {22, 38, 0, 0, 38, "DECIMAL"},               // DECIMAL
    {23, 38, 0, 0, 38, "NUMERIC"},               // NUMERIC
    {24, 1, 0, 0, 0, "BIT"},                     // BIT
    {25, 1, 0, 0, 0, "BIT"},                     // BOOLEAN
    {29, 3, 0, 0, 0, "SMALLINT"},                // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},                // SMALLINT
    {12, 9, 0, 0, 0, "INT"},                     // NUMBER
    {31, 10, 0, 0, 0, "INT"},                    // INTEGER
    {32, 19, 0, 0, 0, "BIGINT"},                 // BIGINT
    {33, 3, 0, 0, 0, "TINYINT"},                 // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},                // USMALLINT
    {35, 10, 0, 0, 0, "INT"},                    // UINTEGER
    {36, 19, 0, 0, 0, "BIGINT"},                 // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},                   // REAL
    {38, 53, 0, 0, 0, "FLOAT"},                  // FLOAT
    {40, 53, 0, 0, 0, "FLOAT"},                  // DOUBLE
    {41, 10, 0, 0, 0, "DATETIME"},               // DATE
    {42, 8, 0, 0, 0, "DATETIME"},                // TIME
    {45, 16, 0, 0, 0, "SMALLDATETIME"},          // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATETIME"},               // DATE_ORA
    {46, 23, 0, 3, 3, "DATETIME"},               // TIMESTAMP
    {48, 10, 0, 4, 4, "SMALLMONEY"},             // SMALLMONEY
    {49, 5, 0, 0, 4, "SMALLMONEY"},              // MONEY
    {49, 14, 0, 0, 4, "MONEY"},                  // MONEY
    {49, 32, 0, 5, 32, "DECIMAL"},               // MONEY
    {51, 9, 0, 0, 0, "INT"},                     // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "CHAR"},                   // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "INT"},                     // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "INT"},                     // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},                   // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},                   // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "CHAR"},                   // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "INT"},                     // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},                   // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},                   // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "INT"},                     // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},                   // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "INT"},                    // INTERVAL SECOND() TO SECOND
    {66, 10, 0, 0, 0, "DATETIME"},               // DATETIME YEAR TO DAY
    {68, 16, 0, 0, 0, "DATETIME"},               // DATETIME YEAR TO MINUTE
    {69, 19, 0, 0, 0, "DATETIME2"},              // DATETIME YEAR TO SECOND
    {76, 25, 0, 0, 0, "DATETIME"},               // DATETIME YEAR TO FRACTION()
    {73, 8, 0, 0, 0, "TIME"},                    // DATETIME HOUR TO SECOND
    {85, 14, 0, 0, 0, "TIME"},                   // DATETIME HOUR TO FRACTION()
    {65, 7, 0, 0, 0, "DATETIME"},                // DATETIME YEAR TO MONTH
    {89, 2, 0, 0, 0, "DATETIME"},                // DATETIME SECOND TO SECOND
    {72, 5, 0, 0, 0, "DATETIME"},                // DATETIME HOUR TO MINUTE
    {83, 11, 0, 0, 0, "DATETIME"},               // DATETIME DAY TO SECOND
    {64, 4, 0, 0, 0, "DATETIME"},                // DATETIME YEAR TO YEAR
    {91, 36, 0, 0, 0, "UNIQUEIDENTIFIER"},       // UUID
    {93, 8000, 0, 0, 0, "SQL_VARIANT"},          // VARIANT
    {99, 8, 0, 0, 0, "TIMESTAMP"},               // ROWVERSION
};

// SQL Server 10.0 and 11.0.
const TargetTypeRecord Mssql10TargetTypeRows[91] = {
    {0, 8000, 0, 0, 0, "CHAR"},                    // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "TEXT"},            // CHAR
    {1, 8000, 0, 0, 0, "VARCHAR"},                 // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "VARCHAR(MAX)"},    // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "VARCHAR(MAX)"},    // LONG VARCHAR
    {4, MV_UNLIMITED, 0, 0, 0, "NVARCHAR(MAX)"},   // LONG NVARCHAR
    {6, 4000, 0, 0, 0, "NCHAR"},                   // WCHAR
    {6, 1073741823, 0, 0, 0, "NTEXT"},             // WCHAR
    {7, 4000, 0, 0, 0, "NVARCHAR"},                // VARWCHAR
    {7, 1073741823, 0, 0, 0, "NVARCHAR(MAX)"},     // VARWCHAR
    {8, 1073741823, 0, 0, 0, "NVARCHAR(MAX)"},     // LONG VARWCHAR
    {14, 8000, 0, 0, 0, "BINARY"},                 // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "IMAGE"},          // BINARY
    {15, 8000, 0, 0, 0, "VARBINARY"},              // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "VARBINARY(MAX)"}, // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "VARBINARY(MAX)"}, // LONG VARBINARY
    {20, MV_UNLIMITED, 0, 0, 0, "VARBINARY(MAX)"}, // BLOB
    {22, 38, 0, 0, 38, "DECIMAL"},                 // DECIMAL
    {23, 38, 0, 0, 38, "NUMERIC"},                 // NUMERIC
    {24, 1, 0, 0, 0, "BIT"},                       // BIT
    {25, 1, 0, 0, 0, "BIT"},                       // BOOLEAN
    {29, 3, 0, 0, 0, "SMALLINT"},                  // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},                  // SMALLINT
    {12, 9, 0, 0, 0, "INT"},                       // NUMBER
    {31, 10, 0, 0, 0, "INT"},                      // INTEGER
    {32, 19, 0, 0, 0, "BIGINT"},                   // BIGINT
    {33, 3, 0, 0, 0, "TINYINT"},                   // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},                  // USMALLINT
    {35, 10, 0, 0, 0, "INT"},                      // UINTEGER
    {36, 19, 0, 0, 0, "BIGINT"},                   // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},                     // REAL
    {38, 53, 0, 0, 0, "FLOAT"},                    // FLOAT
    {40, 53, 0, 0, 0, "FLOAT"},                    // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                     // DATE
    {42, 8, 0, 0, 0, "TIME"},                      // TIME
    {45, 16, 0, 0, 0, "SMALLDATETIME"},            // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATETIME"},                 // DATE_ORA
    {46, 20, 0, 0, 0, "DATETIME2"},                // TIMESTAMP
    {48, 10, 0, 4, 4, "SMALLMONEY"},               // SMALLMONEY
    {49, 5, 0, 0, 4, "SMALLMONEY"},                // MONEY
    {49, 14, 0, 0, 4, "MONEY"},                    // MONEY
    {49, 32, 0, 5, 32, "DECIMAL"},                 // MONEY
    {51, 2, 0, 0, 0, "TINYINT"},                   // INTERVAL YEAR() TO YEAR
    {51, 4, 0, 0, 0, "SMALLINT"},                  // INTERVAL YEAR() TO YEAR
    {51, 9, 0, 0, 0, "INT"},                       // INTERVAL YEAR() TO YEAR
    {51, 18, 0, 0, 0, "BIGINT"},                   // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "CHAR"},                     // INTERVAL YEAR() TO MONTH
    {53, 2, 0, 0, 0, "TINYINT"},                   // INTERVAL MONTH() TO MONTH
    {53, 4, 0, 0, 0, "SMALLINT"},                  // INTERVAL MONTH() TO MONTH
    {53, 9, 0, 0, 0, "INT"},                       // INTERVAL MONTH() TO MONTH
    {53, 18, 0, 0, 0, "BIGINT"},                   // INTERVAL MONTH() TO MONTH
    {54, 2, 0, 0, 0, "TINYINT"},                   // INTERVAL DAY() TO DAY
    {54, 4, 0, 0, 0, "SMALLINT"},                  // INTERVAL DAY() TO DAY
    {54, 9, 0, 0, 0, "INT"},                       // INTERVAL DAY() TO DAY
    {54, 18, 0, 0, 0, "BIGINT"},                   // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},                     // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},                     // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "CHAR"},                     // INTERVAL DAY() TO SECOND
    {58, 2, 0, 0, 0, "TINYINT"},                   // INTERVAL HOUR() TO HOUR
    {58, 4, 0, 0, 0, "SMALLINT"},                  // INTERVAL HOUR() TO HOUR
    {58, 9, 0, 0, 0, "INT"},                       // INTERVAL HOUR() TO HOUR
    {58, 18, 0, 0, 0, "BIGINT"},                   // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},                     // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},                     // INTERVAL HOUR() TO SECOND
    {61, 2, 0, 0, 0, "TINYINT"},                   // INTERVAL MINUTE() TO MINUTE
    {61, 4, 0, 0, 0, "SMALLINT"},                  // INTERVAL MINUTE() TO MINUTE
    {61, 9, 0, 0, 0, "INT"},                       // INTERVAL MINUTE() TO MINUTE
    {61, 18, 0, 0, 0, "BIGINT"},                   // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},                     // INTERVAL MINUTE() TO SECOND
    {63, 2, 0, 0, 0, "TINYINT"},                   // INTERVAL SECOND() TO SECOND
    {63, 4, 0, 0, 0, "SMALLINT"},                  // INTERVAL SECOND() TO SECOND
    {63, 9, 0, 0, 0, "INT"},                       // INTERVAL SECOND() TO SECOND
    {63, 18, 0, 0, 0, "BIGINT"},                   // INTERVAL SECOND() TO SECOND
    {63, 18, 0, 0, 6, "NUMERIC"},                  // INTERVAL SECOND() TO SECOND
    {66, 10, 0, 0, 0, "DATE"},                     // DATETIME YEAR TO DAY
    {68, 16, 0, 0, 0, "DATETIME"},                 // DATETIME YEAR TO MINUTE
    {69, 19, 0, 0, 0, "DATETIME2"},                // DATETIME YEAR TO SECOND
    {76, 25, 0, 0, 0, "DATETIME"},                 // DATETIME YEAR TO FRACTION()
    {73, 8, 0, 0, 0, "TIME"},                      // DATETIME HOUR TO SECOND
    {85, 14, 0, 0, 0, "TIME"},                     // DATETIME HOUR TO FRACTION()
    {65, 7, 0, 0, 0, "DATETIME"},                  // DATETIME YEAR TO MONTH
    {89, 2, 0, 0, 0, "DATETIME"},                  // DATETIME SECOND TO SECOND
    {72, 5, 0, 0, 0, "DATETIME"},                  // DATETIME HOUR TO MINUTE
    {83, 11, 0, 0, 0, "DATETIME"},                 // DATETIME DAY TO SECOND
    {64, 4, 0, 0, 0, "DATETIME"},                  // DATETIME YEAR TO YEAR
    {91, 36, 0, 0, 0, "UNIQUEIDENTIFIER"},         // UUID
    {93, 8000, 0, 0, 0, "SQL_VARIANT"},            // VARIANT
    {99, 8, 0, 0, 0, "TIMESTAMP"},                 // ROWVERSION
    {95, 4000, 0, 0, 0, "GEOGRAPHY"},              // GEOGRAPHY
    {96, 892, 0, 0, 0, "HIERARCHYID"},             // HIERARCHYID
    {97, MV_UNLIMITED, 0, 0, 0, "XML"},            // XML
};

namespace
{
// SQL Server 9.0: the 8.0 rows with the (MAX) types for long values, DATE for DATETIME YEAR TO DAY,
// NUMBER between USMALLINT and UINTEGER, and rows for GEOGRAPHY, HIERARCHYID and XML.
constexpr RowArrayT<TargetTypeRecord, 72> Mssql9Rows = []
{
    RowEditT<TargetTypeRecord, 72> rows(Mssql8TargetTypeRows);
    rows[rows.Find(1, MV_UNLIMITED)].Name = "VARCHAR(MAX)";
    rows[rows.Find(3, MV_UNLIMITED)].Name = "VARCHAR(MAX)";
    rows[rows.Find(7, 1073741823)].Name = "NVARCHAR(MAX)";
    rows[rows.Find(8, 1073741823)].Name = "NVARCHAR(MAX)";
    rows[rows.Find(15, MV_UNLIMITED)].Name = "VARBINARY(MAX)";
    rows[rows.Find(18, MV_UNLIMITED)].Name = "VARBINARY(MAX)";
    rows[rows.Find(20, MV_UNLIMITED)].Name = "VARBINARY(MAX)";
    rows.MoveBefore(rows.Find(12, 9), rows.Find(35, 10));
    rows[rows.Find(66, 10)].Name = "DATE";
    rows.Append({95, 4000, 0, 0, 0, "GEOGRAPHY"});
    rows.Append({96, 892, 0, 0, 0, "HIERARCHYID"});
    rows.Append({97, MV_UNLIMITED, 0, 0, 0, "XML"});
    return rows.Finish<72>();
}();
} // namespace

const TargetTypeRecord (&Mssql9TargetTypeRows)[72] = Mssql9Rows.Rows;
