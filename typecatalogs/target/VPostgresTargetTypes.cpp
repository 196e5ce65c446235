// Type texts of the vPostgres target. An interval keeps the fields of its qualifier, as on
// PostgreSQL. Rows of one internal type id stand together, rising in MaxSize; the last row of an
// id is its catch-all. "()" marks a parameter slot.
#include "TargetTablesOracleToWindowsPhone.h"

const TargetTypeRecord VPostgresTargetTypeRows[55] = {
    {0, 10485760, 0, 0, 0, "CHAR"},        // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "TEXT"},    // CHAR
    {1, 10485760, 0, 0, 0, "VARCHAR"},     // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "TEXT"},    // VARCHAR
    {3, 10485760, 0, 0, 0, "VARCHAR"},     // LONG VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "TEXT"},    // LONG VARCHAR
    {6, 10485760, 0, 0, 0, "CHAR"},        // WCHAR
    {6, 1073741823, 0, 0, 0, "TEXT"},      // WCHAR
    {7, 10485760, 0, 0, 0, "VARCHAR"},     // VARWCHAR
    {7, 1073741823, 0, 0, 0, "TEXT"},      // VARWCHAR
    {8, 10485760, 0, 0, 0, "VARCHAR"},     // LONG VARWCHAR
    {8, 1073741823, 0, 0, 0, "TEXT"},      // LONG VARWCHAR
    {14, MV_UNLIMITED, 0, 0, 0, "BYTEA"},  // BINARY
    {15, MV_UNLIMITED, 0, 0, 0, "BYTEA"},  // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "BYTEA"},  // LONG VARBINARY
    {20, MV_UNLIMITED, 0, 0, 0, "BYTEA"},  // BLOB
    {22, 31, 0, 0, 31, "DECIMAL"},         // DECIMAL
    {23, 31, 0, 0, 31, "NUMERIC"},         // NUMERIC
    {24, 1, 0, 0, 0, "BOOLEAN"},           // BIT
    {29, 3, 0, 0, 0, "SMALLINT"},          // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},          // SMALLINT
    {31, 10, 0, 0, 0, "INTEGER"},          // INTEGER
    {32, 20, 0, 0, 0, "BIGINT"},           // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},          // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},          // USMALLINT
    {12, 9, 0, 0, 0, "INTEGER"},           // NUMBER
    {35, 10, 0, 0, 0, "INTEGER"},          // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT"},           // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},             // REAL
    {38, 53, 0, 0, 0, "DOUBLE PRECISION"}, // FLOAT
    {40, 53, 0, 0, 0, "DOUBLE PRECISION"}, // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},             // DATE
    {42, 8, 0, 0, 0, "TIME"},              // TIME
    {45, 16, 0, 0, 0, "TIMESTAMP"},        // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "TIMESTAMP"},        // DATE_ORA
    {46, 26, 0, 6, 6, "TIMESTAMP"},        // TIMESTAMP
    {48, 10, 0, 4, 4, "MONEY"},            // SMALLMONEY
    {49, 19, 0, 4, 4, "NUMERIC"},          // MONEY
    {51, 9, 0, 0, 0, "INTERVAL"},        // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "INTERVAL YEAR TO MONTH"},       // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "INTERVAL MONTH"},        // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "INTERVAL DAY"},        // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "INTERVAL DAY TO HOUR"},       // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "INTERVAL DAY TO MINUTE"},       // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "INTERVAL DAY TO SECOND"},       // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "INTERVAL HOUR"},        // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "INTERVAL HOUR TO MINUTE"},       // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "INTERVAL HOUR TO SECOND"},       // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "INTERVAL MINUTE"},        // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "INTERVAL MINUTE TO SECOND"},       // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "INTERVAL SECOND"},       // INTERVAL SECOND() TO SECOND
    {76, 12, 0, 0, 0, "TIMESTAMP"},        // DATETIME YEAR TO FRACTION()
    {91, 36, 0, 0, 0, "UUID"},             // GUID
    {93, 8000, 0, 0, 0, "CHAR"},           // VARIANT
    {99, 8, 0, 0, 0, "BYTEA"},             // ROWVERSION
};
