// Target type rows of the Access database.
#include "TargetTablesInformix4glToIngres.h"

const TargetTypeRecord AccessTargetTypeRows[51] = {
    {0, 255, 0, 0, 0, "CHAR"},                  // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "TEXT"},         // CHAR
    {1, 255, 0, 0, 0, "VARCHAR"},               // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "TEXT"},         // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "TEXT"},         // LONG VARCHAR
    {6, 255, 0, 0, 0, "CHAR"},                  // WCHAR
    {6, MV_UNLIMITED, 0, 0, 0, "TEXT"},         // WCHAR
    {7, 255, 0, 0, 0, "VARCHAR"},               // VARWCHAR
    {7, MV_UNLIMITED, 0, 0, 0, "TEXT"},         // VARWCHAR
    {8, MV_UNLIMITED, 0, 0, 0, "TEXT"},         // LONG VARWCHAR
    {14, MV_UNLIMITED, 0, 0, 0, "BINARY"},      // BINARY
    {15, MV_UNLIMITED, 0, 0, 0, "BIT VARYING"}, // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "IMAGE"},       // LONG VARBINARY
    {22, 28, 0, 0, 27, "NUMBER"},               // DECIMAL
    {23, 28, 0, 0, 27, "NUMBER"},               // NUMERIC
    {24, 1, 0, 0, 0, "BIT"},                    // BIT
    {29, 3, 0, 0, 0, "SMALLINT"},               // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},               // SMALLINT
    {12, 9, 0, 0, 0, "INTEGER"},                // NUMBER
    {31, 10, 0, 0, 0, "INTEGER"},               // INTEGER
    {32, 20, 0, 0, 0, "FLOAT"},                 // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},               // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},               // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},               // UINTEGER
    {36, 20, 0, 0, 0, "FLOAT"},                 // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},                  // REAL
    {38, 53, 0, 0, 0, "FLOAT"},                 // FLOAT
    {40, 53, 0, 0, 0, "FLOAT"},                 // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                  // DATE
    {42, 8, 0, 0, 0, "TIME"},                   // TIME
    {45, 16, 0, 0, 0, "TIMESTAMP"},             // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "TIMESTAMP"},             // DATE_ORA
    {46, 26, 0, 6, 6, "TIMESTAMP"},             // TIMESTAMP
    {48, 10, 0, 4, 4, "DECIMAL"},               // SMALLMONEY
    {49, 19, 0, 4, 4, "DECIMAL"},               // MONEY
    {51, 9, 0, 0, 0, "CHAR"},                   // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "CHAR"},                  // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},                   // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},                   // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},                  // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},                  // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "CHAR"},                  // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},                   // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},                  // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},                  // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},                   // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},                  // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "CHAR"},                  // INTERVAL SECOND() TO SECOND
    {91, 36, 0, 0, 0, "UNIQUEIDENTIFIER"},      // GUID / UUID
    {93, MV_UNLIMITED, 0, 0, 0, "BINARY"},      // VARIANT
    {99, 8, 0, 0, 0, "BINARY"},                 // ROWVERSION
};
