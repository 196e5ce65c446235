// Target type rows of the CACHE database; single-field intervals become integer types
// chosen by their size.
#include "TargetTablesInformix4glToIngres.h"

const TargetTypeRecord CacheTargetTypeRows[77] = {
    {0, 8000, 0, 0, 0, "CHAR"},                    // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "TEXT"},            // CHAR
    {1, 8000, 0, 0, 0, "VARCHAR"},                 // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "VARCHAR(MAX)"},    // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "VARCHAR(MAX)"},    // LONG VARCHAR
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
    {49, 19, 0, 4, 4, "MONEY"},                    // MONEY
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
    {76, 12, 0, 0, 0, "DATETIME"},                 // DATETIME YEAR TO FRACTION()
    {91, 36, 0, 0, 0, "UNIQUEIDENTIFIER"},         // GUID / UUID
    {93, 8000, 0, 0, 0, "SQL_VARIANT"},            // VARIANT
    {99, 8, 0, 0, 0, "TIMESTAMP"},                 // ROWVERSION
    {95, 4000, 0, 0, 0, "GEOGRAPHY"},              // GEOGRAPHY
    {96, 892, 0, 0, 0, "HIERARCHYID"},             // HIERARCHYID
    {97, MV_UNLIMITED, 0, 0, 0, "XML"},            // XML
};
