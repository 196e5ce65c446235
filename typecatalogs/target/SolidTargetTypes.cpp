// Type texts of the Solid target: one row per internal type id, character and binary
// types unbounded.
#include "TargetTablesOracleToWindowsPhone.h"

const TargetTypeRecord SolidTargetTypeRows[46] = {
    {0, MV_UNLIMITED, 0, 0, 0, "CHAR"},            // CHAR
    {1, MV_UNLIMITED, 0, 0, 0, "VARCHAR"},         // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "LONG VARCHAR"},    // LONG VARCHAR
    {6, MV_UNLIMITED, 0, 0, 0, "WCHAR"},           // WCHAR
    {7, MV_UNLIMITED, 0, 0, 0, "WVARCHAR"},        // VARWCHAR
    {8, MV_UNLIMITED, 0, 0, 0, "LONG WVARCHAR"},   // LONG VARWCHAR
    {14, MV_UNLIMITED, 0, 0, 0, "BINARY"},         // BINARY
    {15, MV_UNLIMITED, 0, 0, 0, "VARBINARY"},      // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "LONG VARBINARY"}, // LONG VARBINARY
    {22, 31, 0, 0, 31, "DECIMAL"},                 // DECIMAL
    {23, 31, 0, 0, 31, "NUMERIC"},                 // NUMERIC
    {24, 1, 0, 0, 0, "TINYINT"},                   // BIT
    {29, 3, 0, 0, 0, "TINYINT"},                   // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},                  // SMALLINT
    {31, 10, 0, 0, 0, "INTEGER"},                  // INTEGER
    {32, 20, 0, 0, 0, "BIGINT"},                   // BIGINT
    {33, 3, 0, 0, 0, "TINYINT"},                   // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},                  // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},                  // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT"},                   // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},                     // REAL
    {38, 53, 0, 0, 0, "FLOAT"},                    // FLOAT
    {40, 53, 0, 0, 0, "DOUBLE PRECISION"},         // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                     // DATE
    {42, 8, 0, 0, 0, "TIME"},                      // TIME
    {45, 16, 0, 0, 0, "TIMESTAMP"},                // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "TIMESTAMP"},                // DATE_ORA
    {46, 26, 0, 6, 6, "TIMESTAMP"},                // TIMESTAMP
    {48, 10, 0, 4, 4, "NUMERIC"},                  // SMALLMONEY
    {49, 19, 0, 4, 4, "NUMERIC"},                  // MONEY
    {51, 9, 0, 0, 0, "CHAR"},                      // INTERVAL YEAR() TO YEAR
    {52, 9, 0, 0, 0, "CHAR"},                      // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},                      // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},                      // INTERVAL DAY() TO DAY
    {55, 9, 0, 0, 0, "CHAR"},                      // INTERVAL DAY() TO HOUR
    {56, 9, 0, 0, 0, "CHAR"},                      // INTERVAL DAY() TO MINUTE
    {57, 9, 0, 0, 0, "CHAR"},                      // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},                      // INTERVAL HOUR() TO HOUR
    {59, 9, 0, 0, 0, "CHAR"},                      // INTERVAL HOUR() TO MINUTE
    {60, 9, 0, 0, 0, "CHAR"},                      // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},                      // INTERVAL MINUTE() TO MINUTE
    {62, 9, 0, 0, 0, "CHAR"},                      // INTERVAL MINUTE() TO SECOND
    {63, 9, 0, 0, 0, "CHAR"},                      // INTERVAL SECOND() TO SECOND
    {91, 36, 0, 0, 0, "CHAR"},                     // GUID
    {93, 8000, 0, 0, 0, "CHAR"},                   // VARIANT
    {99, 8, 0, 0, 0, "BINARY"},                    // ROWVERSION
};
