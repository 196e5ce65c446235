// Target type rows shared by Firebird and Interbase.
#include "TargetTablesInformix4glToIngres.h"

const TargetTypeRecord FirebirdTargetTypeRows[55] = {
    {0, 2000, 0, 0, 0, "CHAR"},            // CHAR
    {0, 4000, 0, 0, 0, "VARCHAR"},         // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "CLOB"},    // CHAR
    {1, 4000, 0, 0, 0, "VARCHAR"},         // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "CLOB"},    // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "CLOB"},    // LONG VARCHAR
    {6, 1000, 0, 0, 0, "CHAR"},            // WCHAR
    {6, 2000, 0, 0, 0, "VARCHAR"},         // WCHAR
    {6, 1073741823, 0, 0, 0, "NCLOB"},     // WCHAR
    {7, 2000, 0, 0, 0, "VARCHAR"},         // VARWCHAR
    {7, 1073741823, 0, 0, 0, "CLOB"},      // VARWCHAR
    {8, 1073741823, 0, 0, 0, "CLOB"},      // LONG VARWCHAR
    {14, 2000, 0, 0, 0, "BLOB"},           // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "BLOB"},   // BINARY
    {15, 2000, 0, 0, 0, "BLOB"},           // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "BLOB"},   // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "BLOB"},   // LONG VARBINARY
    {22, 38, 0, -84, 127, "DECIMAL"},      // DECIMAL
    {23, 38, 0, -84, 127, "NUMERIC"},      // NUMERIC
    {24, 1, 0, 0, 0, "BOOLEAN"},           // BIT
    {29, 3, 0, 0, 0, "SMALLINT"},          // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},          // SMALLINT
    {31, 10, 0, 0, 0, "INTEGER"},          // INTEGER
    {32, 20, 0, 0, 0, "NUMERIC"},          // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},          // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},          // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},          // UINTEGER
    {36, 20, 0, 0, 0, "NUMERIC"},          // UBIGINT
    {37, 24, 0, 0, 0, "FLOAT"},            // REAL
    {38, 53, 0, 0, 0, "FLOAT"},            // FLOAT
    {40, 53, 0, 0, 0, "DOUBLE PRECISION"}, // DOUBLE: "NUMERIC" lost every fraction
    {41, 10, 0, 0, 0, "DATE"},             // DATE
    {47, 10, 0, 0, 0, "DATE"},             // DATE_ORA
    {42, 8, 0, 0, 0, "TIMESTAMP"},         // TIME
    {45, 16, 0, 0, 0, "TIMESTAMP"},        // SMALLTIMESTAMP
    {46, 19, 0, 0, 0, "TIMESTAMP"},        // TIMESTAMP
    {48, 10, 0, 4, 4, "NUMERIC"},          // SMALLMONEY
    {49, 19, 0, 4, 4, "NUMERIC"},          // MONEY
    {51, 9, 0, 0, 0, "CHAR"},              // INTERVAL YEAR() TO YEAR
    {52, 12, 9, 0, 0, "CHAR"},             // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},              // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},              // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},             // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},             // INTERVAL DAY() TO MINUTE
    {57, 28, 9, 0, 9, "CHAR"},             // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},              // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},             // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},             // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},              // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},             // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "CHAR"},             // INTERVAL SECOND() TO SECOND
    {91, 36, 0, 0, 0, "CHAR"},             // GUID / UUID
    {93, 8000, 0, 0, 0, "BLOB"},           // VARIANT
    {94, MV_UNLIMITED, 0, 0, 0, "BLOB"},   // SDO_GEOMETRY
    {99, 8, 0, 0, 0, "BLOB"},              // ROWVERSION
};
