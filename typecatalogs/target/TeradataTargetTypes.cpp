// Type texts of the Teradata target. "()" marks a parameter slot (Unicode lengths, interval
// precisions).
#include "TargetTablesOracleToWindowsPhone.h"

const TargetTypeRecord TeradataTargetTypeRows[38] = {
    {0, 65344, 0, 0, 0, "CHAR"},                              // CHAR
    {1, 65344, 0, 0, 0, "VARCHAR"},                           // VARCHAR
    {3, 65344, 0, 0, 0, "LONG VARCHAR"},                      // LONG VARCHAR
    {6, 64000, 0, 0, 0, "CHAR() CHARACTER SET UNICODE"},      // WCHAR
    {7, 64000, 0, 0, 0, "VARCHAR() CHARACTER SET UNICODE"},   // VARWCHAR
    {8, 64000, 0, 0, 0, "VARCHAR() CHARACTER SET UNICODE"},   // LONG VARWCHAR
    {8, MV_UNLIMITED, 0, 0, 0, "CLOB CHARACTER SET UNICODE"}, // LONG VARWCHAR
    {22, 18, 0, 0, 9, "DECIMAL"},                             // DECIMAL
    {23, 32, 0, 0, 64, "NUMERIC"},                            // NUMERIC
    {29, 3, 0, 0, 0, "BYTEINT"},                              // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},                             // SMALLINT
    {31, 10, 0, 0, 0, "INTEGER"},                             // INTEGER
    {32, 20, 0, 0, 0, "BIGINT"},                              // BIGINT
    {33, 3, 0, 0, 0, "BYTEINT"},                              // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},                             // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},                             // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT"},                              // UBIGINT
    {37, 6, 0, 0, 0, "REAL"},                                 // REAL
    {38, 15, 0, 0, 0, "FLOAT"},                               // FLOAT
    {40, 19, 0, 0, 0, "DOUBLE PRECISION"},                    // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                                // DATE
    {42, 8, 0, 0, 0, "TIME"},                                 // TIME
    {45, 19, 0, 0, 0, "TIMESTAMP"},                           // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATE"},                                // DATE_ORA
    {46, 26, 0, 0, 6, "TIMESTAMP"},                           // TIMESTAMP
    {51, 9, 9, 0, 0, "INTERVAL YEAR()"},                      // INTERVAL YEAR() TO YEAR
    {52, 12, 2, 0, 0, "INTERVAL YEAR() TO MONTH"},            // INTERVAL YEAR() TO MONTH
    {53, 9, 2, 0, 0, "INTERVAL MONTH()"},                     // INTERVAL MONTH() TO MONTH
    {54, 9, 2, 0, 0, "INTERVAL DAY()"},                       // INTERVAL DAY() TO DAY
    {55, 12, 2, 0, 0, "INTERVAL DAY() TO HOUR"},              // INTERVAL DAY() TO HOUR
    {56, 15, 2, 0, 0, "INTERVAL DAY() TO MINUTE"},            // INTERVAL DAY() TO MINUTE
    {57, 28, 2, 0, 6, "INTERVAL DAY() TO SECOND"},            // INTERVAL DAY() TO SECOND
    {58, 9, 2, 0, 0, "INTERVAL HOUR()"},                      // INTERVAL HOUR() TO HOUR
    {59, 12, 2, 0, 0, "INTERVAL HOUR() TO MINUTE"},           // INTERVAL HOUR() TO MINUTE
    {60, 25, 2, 0, 6, "INTERVAL HOUR() TO SECOND"},           // INTERVAL HOUR() TO SECOND
    {61, 9, 2, 0, 0, "INTERVAL MINUTE()"},                    // INTERVAL MINUTE() TO MINUTE
    {62, 22, 2, 0, 6, "INTERVAL MINUTE() TO SECOND"},         // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 6, "INTERVAL SECOND()"},                   // INTERVAL SECOND() TO SECOND
};
