// Type texts of the Pervasive target. Identity columns get SMALLIDENTITY/IDENTITY from the
// type mapping, not from these rows.
#include "TargetTablesOracleToWindowsPhone.h"

const TargetTypeRecord PervasiveTargetTypeRows[51] = {
    {0, 255, 0, 0, 0, "CHAR"},                    // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "LONGVARCHAR"},    // CHAR
    {1, 255, 0, 0, 0, "VARCHAR"},                 // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "LONGVARCHAR"},    // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "LONGVARCHAR"},    // LONG VARCHAR
    {6, 127, 0, 0, 0, "CHAR"},                    // WCHAR
    {6, MV_UNLIMITED, 0, 0, 0, "LONGVARCHAR"},    // WCHAR
    {7, 255, 0, 0, 0, "VARCHAR"},                 // VARWCHAR
    {7, MV_UNLIMITED, 0, 0, 0, "LONGVARCHAR"},    // VARWCHAR
    {8, MV_UNLIMITED, 0, 0, 0, "LONGVARCHAR"},    // LONG VARWCHAR
    {14, 255, 0, 0, 0, "BINARY"},                 // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "LONGVARBINARY"}, // BINARY
    {15, MV_UNLIMITED, 0, 0, 0, "LONGVARBINARY"}, // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "LONGVARBINARY"}, // LONG VARBINARY
    {22, 64, 0, 0, 64, "DECIMAL"},                // DECIMAL
    {23, 15, 0, 0, 15, "DECIMAL"},                // NUMERIC
    {24, 1, 0, 0, 0, "BIT"},                      // BIT
    {29, 3, 0, 0, 0, "TINYINT"},                  // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},                 // SMALLINT
    {31, 10, 0, 0, 0, "INTEGER"},                 // INTEGER
    {32, 20, 0, 0, 0, "BIGINT"},                  // BIGINT
    {33, 3, 0, 0, 0, "UTINYINT"},                 // UTINYINT
    {34, 5, 0, 0, 0, "USMALLINT"},                // USMALLINT
    {35, 10, 0, 0, 0, "UINTEGER"},                // UINTEGER
    {36, 20, 0, 0, 0, "UBIGINT"},                 // UBIGINT
    {37, 7, 0, 0, 0, "REAL"},                     // REAL
    {38, 15, 0, 0, 0, "BFLOAT8"},                 // FLOAT
    {40, 15, 0, 0, 0, "DOUBLE"},                  // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                    // DATE
    {42, 8, 0, 0, 0, "TIME"},                     // TIME
    {45, 19, 0, 0, 0, "TIMESTAMP"},               // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATETIME"},                // DATE_ORA
    {46, 19, 0, 0, 0, "TIMESTAMP"},               // TIMESTAMP
    {48, 19, 0, 0, 2, "CURRENCY"},                // SMALLMONEY
    {49, 19, 0, 0, 2, "CURRENCY"},                // MONEY
    {51, 9, 0, 0, 0, "CHAR"},                     // INTERVAL YEAR() TO YEAR
    {52, 9, 0, 0, 0, "CHAR"},                     // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},                     // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},                     // INTERVAL DAY() TO DAY
    {55, 9, 0, 0, 0, "CHAR"},                     // INTERVAL DAY() TO HOUR
    {56, 9, 0, 0, 0, "CHAR"},                     // INTERVAL DAY() TO MINUTE
    {57, 9, 0, 0, 0, "CHAR"},                     // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},                     // INTERVAL HOUR() TO HOUR
    {59, 9, 0, 0, 0, "CHAR"},                     // INTERVAL HOUR() TO MINUTE
    {60, 9, 0, 0, 0, "CHAR"},                     // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},                     // INTERVAL MINUTE() TO MINUTE
    {62, 9, 0, 0, 0, "CHAR"},                     // INTERVAL MINUTE() TO SECOND
    {63, 9, 0, 0, 0, "CHAR"},                     // INTERVAL SECOND() TO SECOND
    {91, 36, 0, 0, 0, "CHAR"},                    // GUID
    {93, 8000, 0, 0, 0, "LONGVARBINARY"},         // VARIANT
    {99, 8, 0, 0, 0, "BINARY"},                   // ROWVERSION
};
