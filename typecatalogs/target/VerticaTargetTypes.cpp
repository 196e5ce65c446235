// Type texts of the Vertica target. A single-field interval has a bare row (length 0, scale 0
// only) followed by its slotted row; "()" marks a parameter slot.
#include "TargetTablesOracleToWindowsPhone.h"

const TargetTypeRecord VerticaTargetTypeRows[53] = {
    {0, 32708, 0, 0, 0, "CHAR"},                      // CHAR
    {1, 32708, 0, 0, 0, "VARCHAR"},                   // VARCHAR
    {3, 32708, 0, 0, 0, "VARCHAR"},                   // LONG VARCHAR
    {6, 32708, 0, 0, 0, "NCHAR"},                     // WCHAR
    {6, 1073741823, 0, 0, 0, "TEXT"},                 // WCHAR
    {7, 32708, 0, 0, 0, "NCHAR VARYING"},             // VARWCHAR
    {7, 1073741823, 0, 0, 0, "TEXT"},                 // VARWCHAR
    {8, 32708, 0, 0, 0, "NCHAR VARYING"},             // LONG VARWCHAR
    {8, 1073741823, 0, 0, 0, "TEXT"},                 // LONG VARWCHAR
    {14, 32708, 0, 0, 0, "CHAR"},                     // BINARY
    {15, 32708, 0, 0, 0, "VARCHAR"},                  // VARBINARY
    {18, 32708, 0, 0, 0, "VARCHAR"},                  // LONG VARBINARY
    {22, 31, 0, 0, 31, "DECIMAL"},                    // DECIMAL
    {23, 31, 0, 0, 31, "NUMERIC"},                    // NUMERIC
    {24, 1, 0, 0, 0, "BOOLEAN"},                      // BIT
    {29, 3, 0, 0, 0, "SMALLINT"},                     // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},                     // SMALLINT
    {31, 10, 0, 0, 0, "INTEGER"},                     // INTEGER
    {32, 20, 0, 0, 0, "BIGINT"},                      // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},                     // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},                     // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},                     // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT"},                      // UBIGINT
    {37, 53, 0, 0, 0, "FLOAT"},                       // REAL
    {38, 53, 0, 0, 0, "FLOAT"},                       // FLOAT
    {40, 53, 0, 0, 0, "FLOAT"},                       // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                        // DATE
    {42, 8, 0, 0, 0, "TIME"},                         // TIME
    {45, 19, 0, 0, 0, "TIMESTAMP"},                   // SMALLTIMESTAMP
    {47, 19, 0, 0, 0, "TIMESTAMP"},                   // DATE_ORA
    {46, 26, 0, 0, 6, "TIMESTAMP"},                   // TIMESTAMP
    {48, 10, 0, 4, 4, "MONEY"},                       // SMALLMONEY
    {49, 18, 0, 4, 4, "NUMERIC"},                     // MONEY
    {51, 0, 0, 0, 0, "INTERVAL YEAR"},                // INTERVAL YEAR() TO YEAR
    {51, 9, 9, 0, 0, "INTERVAL YEAR()"},              // INTERVAL YEAR() TO YEAR
    {52, 12, 2, 0, 0, "INTERVAL YEAR() TO MONTH"},    // INTERVAL YEAR() TO MONTH
    {53, 0, 0, 0, 0, "INTERVAL MONTH"},               // INTERVAL MONTH() TO MONTH
    {53, 9, 2, 0, 0, "INTERVAL MONTH()"},             // INTERVAL MONTH() TO MONTH
    {54, 0, 0, 0, 0, "INTERVAL DAY"},                 // INTERVAL DAY() TO DAY
    {54, 9, 2, 0, 0, "INTERVAL DAY()"},               // INTERVAL DAY() TO DAY
    {55, 12, 2, 0, 0, "INTERVAL DAY() TO HOUR"},      // INTERVAL DAY() TO HOUR
    {56, 15, 2, 0, 0, "INTERVAL DAY() TO MINUTE"},    // INTERVAL DAY() TO MINUTE
    {57, 28, 2, 0, 6, "INTERVAL DAY() TO SECOND"},    // INTERVAL DAY() TO SECOND
    {58, 0, 0, 0, 0, "INTERVAL HOUR"},                // INTERVAL HOUR() TO HOUR
    {58, 9, 2, 0, 0, "INTERVAL HOUR()"},              // INTERVAL HOUR() TO HOUR
    {59, 12, 2, 0, 0, "INTERVAL HOUR() TO MINUTE"},   // INTERVAL HOUR() TO MINUTE
    {60, 25, 2, 0, 6, "INTERVAL HOUR() TO SECOND"},   // INTERVAL HOUR() TO SECOND
    {61, 0, 0, 0, 0, "INTERVAL MINUTE"},              // INTERVAL MINUTE() TO MINUTE
    {61, 9, 2, 0, 0, "INTERVAL MINUTE()"},            // INTERVAL MINUTE() TO MINUTE
    {62, 22, 2, 0, 6, "INTERVAL MINUTE() TO SECOND"}, // INTERVAL MINUTE() TO SECOND
    {63, 0, 0, 0, 0, "INTERVAL SECOND"},              // INTERVAL SECOND() TO SECOND
    {63, 12, 0, 0, 6, "INTERVAL SECOND()"},           // INTERVAL SECOND() TO SECOND
    {91, 36, 0, 0, 0, "VARCHAR"},                     // GUID
};
