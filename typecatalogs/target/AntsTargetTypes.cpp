// Target type rows of the ANTS database.
#include "TargetTablesInformix4glToIngres.h"

const TargetTypeRecord AntsTargetTypeRows[54] = {
    {0, 60000, 0, 0, 0, "CHAR"},         // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "CLOB"},  // CHAR
    {1, 60000, 0, 0, 0, "VARCHAR"},      // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "CLOB"},  // VARCHAR
    {3, 60000, 0, 0, 0, "VARCHAR"},      // LONG VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "CLOB"},  // LONG VARCHAR
    {6, 30000, 0, 0, 0, "NCHAR"},        // WCHAR
    {6, 1073741823, 0, 0, 0, "CLOB"},    // WCHAR
    {7, 30000, 0, 0, 0, "NVARCHAR"},     // VARWCHAR
    {7, 1073741823, 0, 0, 0, "CLOB"},    // VARWCHAR
    {8, 30000, 0, 0, 0, "NVARCHAR"},     // LONG VARWCHAR
    {8, 1073741823, 0, 0, 0, "CLOB"},    // LONG VARWCHAR
    {14, 60000, 0, 0, 0, "BINARY"},      // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "BLOB"}, // BINARY
    {15, 60000, 0, 0, 0, "VARBINARY"},   // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "BLOB"}, // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "BLOB"}, // LONG VARBINARY
    {22, 31, 0, 0, 31, "DECIMAL"},       // DECIMAL
    {23, 31, 0, 0, 31, "NUMERIC"},       // NUMERIC
    {24, 1, 0, 0, 0, "BOOLEAN"},         // BIT
    {29, 3, 0, 0, 0, "SMALLINT"},        // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},        // SMALLINT
    {31, 10, 0, 0, 0, "INTEGER"},        // INTEGER
    {32, 20, 0, 0, 0, "BIGINT"},         // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},        // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},        // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},        // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT"},         // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},           // REAL
    {38, 53, 0, 0, 0, "DOUBLE"},         // FLOAT
    {40, 53, 0, 0, 0, "DOUBLE"},         // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},           // DATE
    {42, 8, 0, 0, 0, "TIME"},            // TIME
    {45, 16, 0, 0, 0, "TIMESTAMP"},      // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATE"},           // DATE_ORA
    {46, 26, 0, 6, 6, "TIMESTAMP"},      // TIMESTAMP
    {48, 10, 0, 4, 4, "MONEY"},          // SMALLMONEY
    {49, 19, 0, 4, 4, "MONEY"},          // MONEY
    {51, 9, 0, 0, 0, "CHAR"},            // INTERVAL YEAR() TO YEAR
    {52, 9, 0, 0, 0, "CHAR"},            // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},            // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO DAY
    {55, 9, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO HOUR
    {56, 9, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO MINUTE
    {57, 9, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},            // INTERVAL HOUR() TO HOUR
    {59, 9, 0, 0, 0, "CHAR"},            // INTERVAL HOUR() TO MINUTE
    {60, 9, 0, 0, 0, "CHAR"},            // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},            // INTERVAL MINUTE() TO MINUTE
    {62, 9, 0, 0, 0, "CHAR"},            // INTERVAL MINUTE() TO SECOND
    {63, 9, 0, 0, 0, "CHAR"},            // INTERVAL SECOND() TO SECOND
    {91, 36, 0, 0, 0, "CHAR"},           // GUID / UUID
    {93, 8000, 0, 0, 0, "CHAR"},         // VARIANT
    {99, 8, 0, 0, 0, "BLOB"},            // ROWVERSION
};
