// The generic SQL target rows, in catalog order: the rows of one id stand together and
// ascend in MaxSize; ids without a row fall back to the VARCHAR rows (id 1).
#include "GenericTargetTypes.h"

const TargetTypeRecord GenericTargetTypeRows[GenericTargetTypeRowsCount] = {
    {0, 255, 0, 0, 0, "CHAR"},                  // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "CLOB"},         // CHAR
    {1, 255, 0, 0, 0, "VARCHAR"},               // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "CLOB"},         // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "CLOB"},         // LONG VARCHAR
    {6, 255, 0, 0, 0, "NCHAR"},                 // WCHAR
    {6, MV_UNLIMITED, 0, 0, 0, "NCLOB"},        // WCHAR
    {7, 255, 0, 0, 0, "NVARCHAR"},              // VARWCHAR
    {7, MV_UNLIMITED, 0, 0, 0, "NCLOB"},        // VARWCHAR
    {8, MV_UNLIMITED, 0, 0, 0, "NCLOB"},        // LONG VARWCHAR
    {14, MV_UNLIMITED, 0, 0, 0, "BIT"},         // BINARY
    {15, MV_UNLIMITED, 0, 0, 0, "BIT VARYING"}, // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "BLOB"},        // LONG VARBINARY
    {22, 28, 0, 0, 27, "DECIMAL"},              // DECIMAL
    {23, 28, 0, 0, 27, "NUMERIC"},              // NUMERIC
    {24, 1, 0, 0, 0, "BIT"},                    // BIT
    {29, 3, 0, 0, 0, "SMALLINT"},               // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},               // SMALLINT
    {31, 10, 0, 0, 0, "INTEGER"},               // INTEGER
    {32, 20, 0, 0, 0, "DOUBLE PRECISION"},      // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},               // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},               // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},               // UINTEGER
    {36, 20, 0, 0, 0, "DOUBLE PRECISION"},      // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},                  // REAL
    {38, 53, 0, 0, 0, "FLOAT"},                 // FLOAT
    {40, 53, 0, 0, 0, "DOUBLE PRECISION"},      // DOUBLE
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
    {91, 36, 0, 0, 0, "CHAR"},                  // GUID / UUID
    {93, MV_UNLIMITED, 0, 0, 0, "BIT VARYING"}, // VARIANT
    {99, 8, 0, 0, 0, "BIT"},                    // ROWVERSION
};
