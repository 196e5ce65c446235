// Type texts of MySQL 4.0, 4.1, 5.0 and 5.1. Unsigned ids keep UNSIGNED in every version and a BIT
// wider than one bit stays BIT, so that values beyond the signed or one-byte range are not lost.
// Rows of one internal type id stand together, rising in MaxSize; the last row of an id is its
// catch-all. The row order is part of the behaviour.
#include "DerivedRowTable.h"
#include "TargetTablesIPhoneToOracleSqlForms.h"

// MySQL 4.1.
constexpr TargetTypeRecord MySql41TargetTypeRows[84] = {
    {0, 255, 0, 0, 0, "CHAR"},               // CHAR
    {0, 65535, 0, 0, 0, "TEXT"},             // CHAR
    {0, 16777215, 0, 0, 0, "MEDIUMTEXT"},    // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "LONGTEXT"},  // CHAR
    {9, 255, 0, 0, 0, "NATIONAL CHAR"},      // UNICHAR
    {10, 255, 0, 0, 0, "NATIONAL VARCHAR"},  // UNIVARCHAR
    {1, 255, 0, 0, 0, "VARCHAR"},            // VARCHAR
    {1, 65535, 0, 0, 0, "TEXT"},             // VARCHAR
    {1, 16777215, 0, 0, 0, "MEDIUMTEXT"},    // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "LONGTEXT"},  // VARCHAR
    {3, 255, 0, 0, 0, "TINYTEXT"},           // LONG VARCHAR
    {3, 65535, 0, 0, 0, "TEXT"},             // LONG VARCHAR
    {3, 16777215, 0, 0, 0, "MEDIUMTEXT"},    // LONG VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "LONGTEXT"},  // LONG VARCHAR
    {6, 127, 0, 0, 0, "NATIONAL CHAR"},      // WCHAR
    {6, 32767, 0, 0, 0, "TEXT"},             // WCHAR
    {6, 8388607, 0, 0, 0, "MEDIUMTEXT"},     // WCHAR
    {6, 1073741823, 0, 0, 0, "LONGTEXT"},    // WCHAR
    {7, 127, 0, 0, 0, "NATIONAL VARCHAR"},   // VARWCHAR
    {7, 32767, 0, 0, 0, "TEXT"},             // VARWCHAR
    {7, 8388607, 0, 0, 0, "MEDIUMTEXT"},     // VARWCHAR
    {7, 1073741823, 0, 0, 0, "LONGTEXT"},    // VARWCHAR
    {8, 32767, 0, 0, 0, "TEXT"},             // LONG VARWCHAR
    {8, 8388607, 0, 0, 0, "MEDIUMTEXT"},     // LONG VARWCHAR
    {8, 1073741823, 0, 0, 0, "LONGTEXT"},    // LONG VARWCHAR
    {14, 255, 0, 0, 0, "BINARY"},            // BINARY
    {14, 65535, 0, 0, 0, "BLOB"},            // BINARY
    {14, 16777215, 0, 0, 0, "MEDIUMBLOB"},   // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "LONGBLOB"}, // BINARY
    {15, 255, 0, 0, 0, "VARBINARY"},         // VARBINARY
    {15, 65535, 0, 0, 0, "BLOB"},            // VARBINARY
    {15, 16777215, 0, 0, 0, "MEDIUMBLOB"},   // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "LONGBLOB"}, // VARBINARY
    {20, MV_UNLIMITED, 0, 0, 0, "LONGBLOB"}, // BLOB
    {18, 255, 0, 0, 0, "TINYBLOB"},          // LONG VARBINARY
    {18, 65535, 0, 0, 0, "BLOB"},            // LONG VARBINARY
    {18, 16777215, 0, 0, 0, "MEDIUMBLOB"},   // LONG VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "LONGBLOB"}, // LONG VARBINARY
    {22, 31, 0, 0, 31, "DECIMAL"},           // DECIMAL
    {23, 31, 0, 0, 31, "NUMERIC"},           // NUMERIC
    {24, 1, 0, 0, 0, "BIT"},                 // BIT
    {25, 1, 0, 0, 0, "BOOLEAN"},             // BOOLEAN
    {29, 3, 0, 0, 0, "TINYINT"},             // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},            // SMALLINT
    {31, 8, 0, 0, 0, "MEDIUMINT"},           // INTEGER
    {31, 10, 0, 0, 0, "INT"},                // INTEGER
    {12, 8, 0, 0, 0, "MEDIUMINT"},           // NUMBER
    {12, 9, 0, 0, 0, "INT"},                 // NUMBER
    {32, 20, 0, 0, 0, "BIGINT"},             // BIGINT
    {33, 3, 0, 0, 0, "TINYINT UNSIGNED"},    // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT UNSIGNED"},   // USMALLINT
    {35, 10, 0, 0, 0, "INT UNSIGNED"},       // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT UNSIGNED"},    // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},               // REAL
    {38, 53, 0, 0, 0, "FLOAT"},              // FLOAT
    {39, 53, 0, 0, 0, "FLOAT"},              // SMALLFLT
    {40, 53, 0, 0, 0, "DOUBLE"},             // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},               // DATE
    {42, 8, 0, 0, 0, "TIME"},                // TIME
    {45, 16, 0, 0, 0, "DATETIME"},           // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATETIME"},           // DATE_ORA
    {46, 26, 0, 6, 6, "DATETIME"},           // TIMESTAMP
    {48, 10, 0, 4, 4, "DECIMAL"},            // SMALLMONEY
    {49, 19, 0, 4, 4, "DECIMAL"},            // MONEY
    {69, 16, 0, 0, 0, "DATETIME"},           // DATETIME YEAR TO SECOND
    {68, 16, 0, 0, 0, "DATETIME"},           // DATETIME YEAR TO MINUTE
    {66, 16, 0, 0, 0, "DATE"},               // DATETIME YEAR TO DAY
    {51, 9, 0, 0, 0, "CHAR"},                // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "CHAR"},               // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},                // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},                // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},               // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},               // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "CHAR"},               // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},                // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},               // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},               // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},                // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},               // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "CHAR"},               // INTERVAL SECOND() TO SECOND
    {76, 12, 0, 0, 0, "DATETIME"},           // DATETIME YEAR TO FRACTION()
    {91, 36, 0, 0, 0, "CHAR"},               // UUID
    {93, 8000, 0, 0, 0, "BLOB"},             // VARIANT
    {99, 8, 0, 0, 0, "BINARY"},              // ROWVERSION
};

// MySQL 5.1.
constexpr TargetTypeRecord MySql51TargetTypeRows[86] = {
    {0, 255, 0, 0, 0, "CHAR"},               // CHAR
    {0, 65535, 0, 0, 0, "TEXT"},             // CHAR
    {0, 16777215, 0, 0, 0, "MEDIUMTEXT"},    // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "LONGTEXT"},  // CHAR
    {9, 255, 0, 0, 0, "NATIONAL CHAR"},      // UNICHAR
    {10, 255, 0, 0, 0, "NATIONAL VARCHAR"},  // UNIVARCHAR
    {1, 65535, 0, 0, 0, "VARCHAR"},          // VARCHAR
    {1, 16777215, 0, 0, 0, "MEDIUMTEXT"},    // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "LONGTEXT"},  // VARCHAR
    {3, 255, 0, 0, 0, "TINYTEXT"},           // LONG VARCHAR
    {3, 65535, 0, 0, 0, "TEXT"},             // LONG VARCHAR
    {3, 16777215, 0, 0, 0, "MEDIUMTEXT"},    // LONG VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "LONGTEXT"},  // LONG VARCHAR
    {98, MV_UNLIMITED, 0, 0, 0, "LONGTEXT"}, // XMLTYPE
    {6, 255, 0, 0, 0, "NATIONAL CHAR"},      // WCHAR
    {6, 32767, 0, 0, 0, "TEXT"},             // WCHAR
    {6, 8388607, 0, 0, 0, "MEDIUMTEXT"},     // WCHAR
    {6, 1073741823, 0, 0, 0, "LONGTEXT"},    // WCHAR
    {7, 65535, 0, 0, 0, "NATIONAL VARCHAR"}, // VARWCHAR
    {7, 8388607, 0, 0, 0, "MEDIUMTEXT"},     // VARWCHAR
    {7, 1073741823, 0, 0, 0, "LONGTEXT"},    // VARWCHAR
    {8, 32767, 0, 0, 0, "TEXT"},             // LONG VARWCHAR
    {8, 8388607, 0, 0, 0, "MEDIUMTEXT"},     // LONG VARWCHAR
    {8, 1073741823, 0, 0, 0, "LONGTEXT"},    // LONG VARWCHAR
    {14, 255, 0, 0, 0, "BINARY"},            // BINARY
    {14, 65535, 0, 0, 0, "BLOB"},            // BINARY
    {14, 16777215, 0, 0, 0, "MEDIUMBLOB"},   // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "LONGBLOB"}, // BINARY
    {15, 255, 0, 0, 0, "VARBINARY"},         // VARBINARY
    {15, 65535, 0, 0, 0, "BLOB"},            // VARBINARY
    {15, 16777215, 0, 0, 0, "MEDIUMBLOB"},   // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "LONGBLOB"}, // VARBINARY
    {18, 255, 0, 0, 0, "TINYBLOB"},          // LONG VARBINARY
    {18, 65535, 0, 0, 0, "BLOB"},            // LONG VARBINARY
    {18, 16777215, 0, 0, 0, "MEDIUMBLOB"},   // LONG VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "LONGBLOB"}, // LONG VARBINARY
    {20, MV_UNLIMITED, 0, 0, 0, "LONGBLOB"}, // BLOB
    {22, 65, 0, 0, 65, "DECIMAL"},           // DECIMAL
    {22, 66, 0, -84, 127, "DOUBLE"},         // DECIMAL
    {23, 65, 0, 0, 65, "NUMERIC"},           // NUMERIC
    {23, 66, 0, -84, 127, "DOUBLE"},         // NUMERIC
    {24, 1, 0, 0, 0, "BOOLEAN"},             // BIT
    {24, 1, 0, 0, 0, "BIT"},                 // BIT
    {25, 1, 0, 0, 0, "BOOLEAN"},             // BOOLEAN
    {29, 3, 0, 0, 0, "TINYINT"},             // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},            // SMALLINT
    {31, 8, 0, 0, 0, "MEDIUMINT"},           // INTEGER
    {31, 10, 0, 0, 0, "INT"},                // INTEGER
    {12, 8, 0, 0, 0, "MEDIUMINT"},           // NUMBER
    {12, 9, 0, 0, 0, "INT"},                 // NUMBER
    {32, 20, 0, 0, 0, "BIGINT"},             // BIGINT
    {33, 3, 0, 0, 0, "TINYINT UNSIGNED"},    // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT UNSIGNED"},   // USMALLINT
    {35, 10, 0, 0, 0, "INT UNSIGNED"},       // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT UNSIGNED"},    // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},               // REAL
    {38, 53, 0, 0, 0, "FLOAT"},              // FLOAT
    {39, 53, 0, 0, 0, "FLOAT"},              // SMALLFLT
    {40, 53, 0, 0, 0, "DOUBLE"},             // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},               // DATE
    {42, 8, 0, 0, 0, "TIME"},                // TIME
    {45, 16, 0, 0, 0, "DATETIME"},           // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATETIME"},           // DATE_ORA
    {46, 26, 0, 6, 6, "DATETIME"},           // TIMESTAMP
    {48, 10, 0, 4, 4, "DECIMAL"},            // SMALLMONEY
    {49, 19, 0, 4, 4, "DECIMAL"},            // MONEY
    {69, 16, 0, 0, 0, "DATETIME"},           // DATETIME YEAR TO SECOND
    {68, 16, 0, 0, 0, "DATETIME"},           // DATETIME YEAR TO MINUTE
    {66, 16, 0, 0, 0, "DATE"},               // DATETIME YEAR TO DAY
    {51, 9, 0, 0, 0, "CHAR"},                // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "CHAR"},               // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},                // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},                // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},               // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},               // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "CHAR"},               // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},                // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},               // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},               // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},                // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},               // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "CHAR"},               // INTERVAL SECOND() TO SECOND
    {76, 12, 0, 0, 0, "DATETIME"},           // DATETIME YEAR TO FRACTION()
    {91, 36, 0, 0, 0, "CHAR"},               // UUID
    {93, 8000, 0, 0, 0, "BLOB"},             // VARIANT
    {99, 8, 0, 0, 0, "BINARY"},              // ROWVERSION
};

namespace
{
// MySQL 4.0: the 4.1 rows, with the binary first rungs as "CHAR() BINARY" and "VARCHAR() BINARY" and
// BIT as "BOOLEAN".
constexpr RowArrayT<TargetTypeRecord, 84> MySql40Rows = []
{
    RowEditT<TargetTypeRecord, 84> rows(MySql41TargetTypeRows);
    rows[rows.Find(14, 255)].Name = "CHAR() BINARY";
    rows[rows.Find(15, 255)].Name = "VARCHAR() BINARY";
    rows[rows.Find(24, 1)].Name = "BOOLEAN";
    return rows.Finish<84>();
}();

// MySQL 5.0: the 5.1 rows, with BLOB before LONG VARBINARY and DECIMAL/NUMERIC kept up to 31.
constexpr RowArrayT<TargetTypeRecord, 86> MySql50Rows = []
{
    RowEditT<TargetTypeRecord, 86> rows(MySql51TargetTypeRows);
    rows.MoveBefore(rows.Find(20, MV_UNLIMITED), rows.Find(18, 255));
    rows[rows.Find(22, 65)] = {22, 31, 0, 0, 31, "DECIMAL"};
    rows[rows.Find(22, 66)].MaxSize = 38;
    rows[rows.Find(23, 65)] = {23, 31, 0, 0, 31, "NUMERIC"};
    rows[rows.Find(23, 66)].MaxSize = 38;
    return rows.Finish<86>();
}();
} // namespace

const TargetTypeRecord (&MySql40TargetTypeRows)[84] = MySql40Rows.Rows;
const TargetTypeRecord (&MySql50TargetTypeRows)[86] = MySql50Rows.Rows;
