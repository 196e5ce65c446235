// Target type rows of HiRDB.
#include "TargetTablesInformix4glToIngres.h"

const TargetTypeRecord HirdbTargetTypeRows[66] = {
    {0, MV_UNLIMITED, 0, 0, 0, "MCHAR"},            // CHAR
    {1, 32672, 0, 0, 0, "MVARCHAR"},                // VARCHAR
    {1, 32700, 0, 0, 0, "LONG VARCHAR"},            // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "BINARY"},           // VARCHAR
    {2, 0, 0, 0, 0, "MVARCHAR"},                    // VARCHAR2
    {2, 32672, 0, 0, 0, "MVARCHAR"},                // VARCHAR2
    {3, 32700, 0, 0, 0, "LONG VARCHAR"},            // LONG VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "BINARY"},           // LONG VARCHAR
    {6, 127, 0, 0, 0, "MCHAR"},                     // WCHAR
    {6, 16336, 0, 0, 0, "MCHAR"},                   // WCHAR
    {6, 16350, 0, 0, 0, "LONG VARGRAPHIC"},         // WCHAR
    {6, 1073741823, 0, 0, 0, "DBCLOB"},             // WCHAR
    {7, 16336, 0, 0, 0, "MVARCHAR"},                // VARWCHAR
    {7, 16350, 0, 0, 0, "LONG VARGRAPHIC"},         // VARWCHAR
    {7, 1073741823, 0, 0, 0, "DBCLOB"},             // VARWCHAR
    {8, MV_UNLIMITED, 0, 0, 0, "BINARY"},           // LONG VARWCHAR
    {14, 254, 0, 0, 0, "CHAR() FOR BIT DATA"},      // BINARY
    {14, 32672, 0, 0, 0, "VARCHAR() FOR BIT DATA"}, // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "BLOB"},            // BINARY
    {15, 32672, 0, 0, 0, "BINARY"},                 // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "BLOB"},            // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "BINARY"},          // LONG VARBINARY
    {20, MV_UNLIMITED, 0, 0, 0, "BLOB"},            // BLOB
    {21, MV_UNLIMITED, 0, 0, 0, "BINARY"},          // BFILE
    {22, 38, 0, -84, 127, "DEC"},                   // DECIMAL
    {23, 31, 0, 0, 31, "NUMERIC"},                  // NUMERIC
    {24, 1, 0, 0, 0, "SMALLINT"},                   // BIT
    {29, 9, 0, 0, 0, "INT"},                        // TINYINT
    {30, 9, 0, 0, 0, "INT"},                        // SMALLINT
    {31, 36, 0, 0, 0, "DEC"},                       // INTEGER
    {32, 31, 0, 0, 0, "DEC"},                       // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},                   // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},                   // USMALLINT
    {12, 9, 0, 0, 0, "INT"},                        // NUMBER
    {35, 10, 0, 0, 0, "INTEGER"},                   // UINTEGER
    {36, 20, 0, 0, 0, "DEC"},                       // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},                      // REAL
    {39, 53, 0, 0, 0, "SMALLFLT"},                  // SMALLFLT
    {38, 53, 0, 0, 0, "FLOAT"},                     // FLOAT
    {40, 53, 0, 0, 0, "FLOAT"},                     // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                      // DATE
    {42, 8, 0, 0, 0, "TIME"},                       // TIME
    {45, 16, 0, 0, 0, "TIMESTAMP"},                 // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "TIMESTAMP"},                 // DATE_ORA
    {46, 26, 0, 6, 6, "TIMESTAMP"},                 // TIMESTAMP
    {48, 10, 0, 4, 4, "DECIMAL"},                   // SMALLMONEY
    {49, 19, 0, 4, 4, "DECIMAL"},                   // MONEY
    {51, 9, 0, 0, 0, "CHAR"},                       // INTERVAL YEAR() TO YEAR
    {52, 0, 0, 0, 0, "INTERVAL YEAR TO DAY"},       // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},                       // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},                       // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},                      // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},                      // INTERVAL DAY() TO MINUTE
    {57, 0, 0, 0, 0, "INTERVAL HOUR TO SECOND"},    // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},                       // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},                      // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},                      // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},                       // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},                      // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "CHAR"},                      // INTERVAL SECOND() TO SECOND
    {26, 18, 0, 0, 0, "ROWID"},                     // ROWID
    {27, 18, 0, 0, 0, "UROWID"},                    // UROWID
    {91, 16, 0, 0, 0, "CHAR() FOR BIT DATA"},       // GUID / UUID
    {93, 8000, 0, 0, 0, "VARCHAR() FOR BIT DATA"},  // VARIANT
    {99, 18, 0, 0, 0, "CHAR"},                      // ROWVERSION
    {97, MV_UNLIMITED, 0, 0, 0, "XML"},             // XML
};
