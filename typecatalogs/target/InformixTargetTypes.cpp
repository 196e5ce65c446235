// Target type rows of the Informix database: every DATETIME and INTERVAL qualifier, with
// "()" slots filled when a type is completed.
#include "TargetTablesInformix4glToIngres.h"

const TargetTypeRecord InformixTargetTypeRows[84] = {
    {0, 32767, 0, 0, 0, "CHAR"},                       // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "CLOB"},                // CHAR
    {1, 255, 0, 0, 0, "VARCHAR"},                      // VARCHAR
    {1, 32739, 0, 0, 0, "LVARCHAR"},                   // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "CLOB"},                // VARCHAR
    {3, 32739, 0, 0, 0, "LVARCHAR"},                   // LONG VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "CLOB"},                // LONG VARCHAR
    {6, 32767, 0, 0, 0, "NCHAR"},                      // WCHAR
    {6, 1073741823, 0, 0, 0, "CLOB"},                  // WCHAR
    {7, 255, 0, 0, 0, "NVARCHAR"},                     // VARWCHAR
    {7, 16350, 0, 0, 0, "LVARCHAR"},                   // VARWCHAR
    {7, 1073741823, 0, 0, 0, "CLOB"},                  // VARWCHAR
    {8, 16350, 0, 0, 0, "LVARCHAR"},                   // LONG VARWCHAR
    {8, 1073741823, 0, 0, 0, "CLOB"},                  // LONG VARWCHAR
    {14, 254, 0, 0, 0, "BLOB"},                        // BINARY
    {15, 254, 0, 0, 0, "BLOB"},                        // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "BLOB"},               // LONG VARBINARY
    {22, 31, 0, 0, 31, "DECIMAL"},                     // DECIMAL
    {23, 31, 0, 0, 31, "NUMERIC"},                     // NUMERIC
    {24, 1, 0, 0, 0, "SMALLINT"},                      // BIT
    {25, 1, 0, 0, 0, "BOOLEAN"},                       // BOOLEAN
    {29, 3, 0, 0, 0, "SMALLINT"},                      // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},                      // SMALLINT
    {12, 9, 0, 0, 0, "INTEGER"},                       // NUMBER
    {31, 10, 0, 0, 0, "INTEGER"},                      // INTEGER
    {32, 20, 0, 0, 0, "INT8"},                         // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},                      // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},                      // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},                      // UINTEGER
    {36, 20, 0, 0, 0, "INT8"},                         // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},                         // REAL
    {38, 53, 0, 0, 0, "FLOAT"},                        // FLOAT
    {40, 53, 0, 0, 0, "DOUBLE PRECISION"},             // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                         // DATE
    {42, 8, 0, 0, 0, "DATETIME YEAR TO FRACTION()"},   // TIME
    {45, 16, 0, 0, 0, "DATETIME YEAR TO FRACTION()"},  // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATETIME YEAR TO SECOND"},      // DATE_ORA
    {46, 26, 0, 0, 0, "DATETIME YEAR TO SECOND"},      // TIMESTAMP
    {46, 26, 0, 6, 6, "DATETIME YEAR TO FRACTION()"},  // TIMESTAMP
    {48, 10, 0, 4, 4, "DECIMAL"},                      // SMALLMONEY
    {49, 19, 0, 4, 4, "MONEY"},                        // MONEY
    {51, 9, 0, 0, 0, "INTERVAL YEAR() TO YEAR"},       // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "INTERVAL YEAR() TO MONTH"},     // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "INTERVAL MONTH() TO MONTH"},     // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "INTERVAL DAY() TO DAY"},         // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "INTERVAL DAY() TO HOUR"},       // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "INTERVAL DAY() TO MINUTE"},     // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "INTERVAL DAY() TO FRACTION()"}, // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "INTERVAL HOUR() TO HOUR"},       // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "INTERVAL HOUR() TO MINUTE"},    // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "INTERVAL HOUR() TO SECOND"},    // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "INTERVAL MINUTE() TO MINUTE"},   // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "INTERVAL MINUTE() TO SECOND"},  // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "INTERVAL SECOND() TO SECOND"},  // INTERVAL SECOND() TO SECOND
    {64, 9, 0, 0, 0, "DATETIME YEAR TO YEAR"},         // DATETIME YEAR TO YEAR
    {65, 9, 0, 0, 0, "DATETIME YEAR TO MONTH"},        // DATETIME YEAR TO MONTH
    {66, 9, 0, 0, 0, "DATETIME YEAR TO DAY"},          // DATETIME YEAR TO DAY
    {67, 9, 0, 0, 0, "DATETIME YEAR TO HOUR"},         // DATETIME YEAR TO HOUR
    {68, 9, 0, 0, 0, "DATETIME YEAR TO MINUTE"},       // DATETIME YEAR TO MINUTE
    {69, 9, 0, 0, 0, "DATETIME YEAR TO SECOND"},       // DATETIME YEAR TO SECOND
    {70, 9, 0, 0, 0, "DATETIME DAY TO DAY"},           // DATETIME DAY TO DAY
    {71, 9, 0, 0, 0, "DATETIME HOUR TO HOUR"},         // DATETIME HOUR TO HOUR
    {72, 9, 0, 0, 0, "DATETIME HOUR TO MINUTE"},       // DATETIME HOUR TO MINUTE
    {73, 9, 0, 0, 0, "DATETIME HOUR TO SECOND"},       // DATETIME HOUR TO SECOND
    {74, 9, 0, 0, 0, "DATETIME MONTH TO MONTH"},       // DATETIME MONTH TO MONTH
    {75, 9, 0, 0, 0, "DATETIME MONTH TO DAY"},         // DATETIME MONTH TO DAY
    {76, 9, 0, 0, 0, "DATETIME YEAR TO FRACTION()"},   // DATETIME YEAR TO FRACTION()
    {77, 9, 0, 0, 0, "DATETIME MONTH TO HOUR"},        // DATETIME MONTH TO HOUR
    {78, 9, 0, 0, 0, "DATETIME MONTH TO MINUTE"},      // DATETIME MONTH TO MINUTE
    {79, 9, 0, 0, 0, "DATETIME MONTH TO SECOND"},      // DATETIME MONTH TO SECOND
    {80, 9, 0, 0, 0, "DATETIME MONTH TO FRACTION()"},  // DATETIME MONTH TO FRACTION()
    {81, 9, 0, 0, 0, "DATETIME DAY TO HOUR"},          // DATETIME DAY TO HOUR
    {82, 9, 0, 0, 0, "DATETIME DAY TO MINUTE"},        // DATETIME DAY TO MINUTE
    {83, 9, 0, 0, 0, "DATETIME DAY TO SECOND"},        // DATETIME DAY TO SECOND
    {84, 9, 0, 0, 0, "DATETIME DAY TO FRACTION()"},    // DATETIME DAY TO FRACTION()
    {85, 9, 0, 0, 0, "DATETIME HOUR TO FRACTION()"},   // DATETIME HOUR TO FRACTION()
    {86, 9, 0, 0, 0, "DATETIME MINUTE TO MINUTE"},     // DATETIME MINUTE TO MINUTE
    {87, 9, 0, 0, 0, "DATETIME MINUTE TO SECOND"},     // DATETIME MINUTE TO SECOND
    {88, 9, 0, 0, 0, "DATETIME MINUTE TO FRACTION()"}, // DATETIME MINUTE TO FRACTION()
    {89, 9, 0, 0, 0, "DATETIME SECOND TO SECOND"},     // DATETIME SECOND TO SECOND
    {90, 9, 0, 0, 0, "DATETIME SECOND TO FRACTION()"}, // DATETIME SECOND TO FRACTION()
    {91, 36, 0, 0, 0, "CHAR"},                         // GUID / UUID
    {93, 8000, 0, 0, 0, "BYTE"},                       // VARIANT
    {99, 8, 0, 0, 0, "BYTE"},                          // ROWVERSION
};
