// Type texts of the Sybase targets: any edition (12.5 and 9.0), Adaptive Server Anywhere
// (12.0 and 9.0) and IQ 9.0. Rows of one internal type id stand together, rising in MaxSize;
// the last row of an id is its catch-all.
#include "DerivedRowTable.h"
#include "TargetTablesOracleToWindowsPhone.h"

// Any edition, 12.5.
constexpr TargetTypeRecord Sybase125TargetTypeRows[59] = {
    {0, 1960, 0, 0, 0, "CHAR"},           // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "TEXT"},   // CHAR
    {1, 4000, 0, 0, 0, "VARCHAR"},        // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "TEXT"},   // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "TEXT"},   // LONG VARCHAR
    {6, 4000, 0, 0, 0, "NCHAR"},          // WCHAR
    {6, 1073741823, 0, 0, 0, "NTEXT"},    // WCHAR
    {7, 4000, 0, 0, 0, "NVARCHAR"},       // VARWCHAR
    {7, 1073741823, 0, 0, 0, "NTEXT"},    // VARWCHAR
    {8, 1073741823, 0, 0, 0, "NTEXT"},    // LONG VARWCHAR
    {14, 1960, 0, 0, 0, "BINARY"},        // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "IMAGE"}, // BINARY
    {15, 1960, 0, 0, 0, "VARBINARY"},     // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "IMAGE"}, // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "IMAGE"}, // LONG VARBINARY
    {22, 38, 0, 0, 38, "DECIMAL"},        // DECIMAL
    {23, 38, 0, 0, 38, "NUMERIC"},        // NUMERIC
    {24, 1, 0, 0, 0, "BIT"},              // BIT
    {29, 3, 0, 0, 0, "TINYINT"},          // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},         // SMALLINT
    {31, 10, 0, 0, 0, "INT"},             // INTEGER
    {32, 20, 0, 0, 0, "NUMERIC"},         // BIGINT
    {33, 3, 0, 0, 0, "TINYINT"},          // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},         // USMALLINT
    {35, 10, 0, 0, 0, "INT"},             // UINTEGER
    {36, 20, 0, 0, 0, "NUMERIC"},         // UBIGINT
    {37, 7, 0, 0, 0, "REAL"},             // REAL
    {38, 15, 0, 0, 0, "FLOAT"},           // FLOAT
    {40, 53, 0, 0, 0, "FLOAT"},           // DOUBLE
    {41, 10, 0, 0, 0, "DATETIME"},        // DATE
    {42, 8, 0, 0, 0, "DATETIME"},         // TIME
    {45, 16, 0, 0, 0, "SMALLDATETIME"},   // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATETIME"},        // DATE_ORA
    {46, 23, 0, 0, 0, "DATETIME"},        // TIMESTAMP
    {48, 10, 0, 4, 4, "SMALLMONEY"},      // SMALLMONEY
    {49, 19, 0, 4, 4, "MONEY"},           // MONEY
    {72, 10, 0, 0, 0, "DATETIME"},        // DATETIME HOUR TO MINUTE
    {51, 9, 0, 0, 0, "CHAR"},             // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "CHAR"},            // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},             // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},             // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},             // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},            // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},            // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},             // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},            // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "CHAR"},            // INTERVAL SECOND() TO SECOND
    {76, 9, 0, 0, 0, "DATETIME"},         // DATETIME YEAR TO FRACTION()
    {80, 9, 0, 0, 0, "DATETIME"},         // DATETIME MONTH TO FRACTION()
    {84, 9, 0, 0, 0, "DATETIME"},         // DATETIME DAY TO FRACTION()
    {85, 9, 0, 0, 0, "DATETIME"},         // DATETIME HOUR TO FRACTION()
    {88, 9, 0, 0, 0, "DATETIME"},         // DATETIME MINUTE TO FRACTION()
    {90, 9, 0, 0, 0, "DATETIME"},         // DATETIME SECOND TO FRACTION()
    {91, 36, 0, 0, 0, "CHAR"},            // GUID
    {93, 8000, 0, 0, 0, "IMAGE"},         // VARIANT
    {99, 8, 0, 0, 0, "BINARY"},           // ROWVERSION
};

// Adaptive Server Anywhere 12.0.
constexpr TargetTypeRecord SybaseAsa12TargetTypeRows[51] = {
    {0, 32767, 0, 0, 0, "CHAR"},           // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "TEXT"},    // CHAR
    {1, 32767, 0, 0, 0, "VARCHAR"},        // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "TEXT"},    // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "TEXT"},    // LONG VARCHAR
    {6, 16382, 0, 0, 0, "CHAR"},           // WCHAR
    {6, 1073741823, 0, 0, 0, "TEXT"},      // WCHAR
    {7, 16382, 0, 0, 0, "NVARCHAR"},       // VARWCHAR
    {8, 1073741823, 0, 0, 0, "TEXT"},      // LONG VARWCHAR
    {14, 32767, 0, 0, 0, "BINARY"},        // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "IMAGE"},  // BINARY
    {15, 32767, 0, 0, 0, "VARBINARY"},     // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "IMAGE"},  // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "IMAGE"},  // LONG VARBINARY
    {22, 127, 0, 0, 127, "DECIMAL"},       // DECIMAL
    {23, 127, 0, 0, 127, "NUMERIC"},       // NUMERIC
    {24, 1, 0, 0, 0, "BIT"},               // BIT
    {29, 3, 0, 0, 0, "TINYINT"},           // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},          // SMALLINT
    {31, 10, 0, 0, 0, "INT"},              // INTEGER
    {32, 20, 0, 0, 0, "BIGINT"},           // BIGINT
    {33, 3, 0, 0, 0, "TINYINT"},           // UTINYINT
    {34, 5, 0, 0, 0, "UNSIGNED SMALLINT"}, // USMALLINT
    {35, 10, 0, 0, 0, "UNSIGNED INT"},     // UINTEGER
    {36, 20, 0, 0, 0, "UNSIGNED BIGINT"},  // UBIGINT
    {37, 7, 0, 0, 0, "REAL"},              // REAL
    {38, 15, 0, 0, 0, "FLOAT"},            // FLOAT
    {40, 15, 0, 0, 0, "DOUBLE"},           // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},             // DATE
    {42, 8, 0, 0, 0, "TIME"},              // TIME
    {45, 16, 0, 0, 0, "SMALLDATETIME"},    // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATETIME"},         // DATE_ORA
    {46, 23, 0, 0, 0, "TIMESTAMP"},        // TIMESTAMP
    {48, 10, 0, 4, 4, "SMALLMONEY"},       // SMALLMONEY
    {49, 19, 0, 4, 4, "MONEY"},            // MONEY
    {51, 9, 0, 0, 0, "CHAR"},              // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "CHAR"},             // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},              // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},              // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},             // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},             // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "CHAR"},             // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},              // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},             // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},             // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},              // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},             // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "CHAR"},             // INTERVAL SECOND() TO SECOND
    {91, 36, 0, 0, 0, "CHAR"},             // GUID
    {93, 8000, 0, 0, 0, "IMAGE"},          // VARIANT
    {99, 8, 0, 0, 0, "BINARY"},            // ROWVERSION
};

// IQ 9.0.
const TargetTypeRecord SybaseIq9TargetTypeRows[62] = {
    {0, 32767, 0, 0, 0, "CHAR"},          // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "TEXT"},   // CHAR
    {1, 32767, 0, 0, 0, "VARCHAR"},       // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "TEXT"},   // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "TEXT"},   // LONG VARCHAR
    {6, 16382, 0, 0, 0, "CHAR"},          // WCHAR
    {6, 1073741823, 0, 0, 0, "TEXT"},     // WCHAR
    {7, 16382, 0, 0, 0, "VARCHAR"},       // VARWCHAR
    {7, 1073741823, 0, 0, 0, "TEXT"},     // VARWCHAR
    {8, 1073741823, 0, 0, 0, "TEXT"},     // LONG VARWCHAR
    {14, 32767, 0, 0, 0, "BINARY"},       // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "IMAGE"}, // BINARY
    {15, 32767, 0, 0, 0, "VARBINARY"},    // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "IMAGE"}, // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "IMAGE"}, // LONG VARBINARY
    {22, 127, 0, 0, 127, "DECIMAL"},      // DECIMAL
    {23, 127, 0, 0, 127, "NUMERIC"},      // NUMERIC
    {24, 1, 0, 0, 0, "BIT"},              // BIT
    {29, 3, 0, 0, 0, "TINYINT"},          // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},         // SMALLINT
    {31, 9, 0, 0, 0, "INT"},              // INTEGER
    {31, 10, 0, 0, 0, "BIGINT"},          // INTEGER
    {12, 9, 0, 0, 0, "INT"},              // NUMBER
    {12, 10, 0, 0, 0, "BIGINT"},          // NUMBER
    {32, 18, 0, 0, 0, "BIGINT"},          // BIGINT
    {32, 38, 0, 0, 0, "DECIMAL"},         // BIGINT
    {33, 3, 0, 0, 0, "TINYINT"},          // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},         // USMALLINT
    {35, 10, 0, 0, 0, "INT"},             // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT"},          // UBIGINT
    {37, 7, 0, 0, 0, "REAL"},             // REAL
    {38, 15, 0, 0, 0, "FLOAT"},           // FLOAT
    {40, 15, 0, 0, 0, "DOUBLE"},          // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},            // DATE
    {42, 8, 0, 0, 0, "TIME"},             // TIME
    {45, 16, 0, 0, 0, "SMALLDATETIME"},   // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "DATETIME"},        // DATE_ORA
    {46, 23, 0, 0, 0, "TIMESTAMP"},       // TIMESTAMP
    {48, 10, 0, 4, 4, "SMALLMONEY"},      // SMALLMONEY
    {49, 19, 0, 4, 4, "MONEY"},           // MONEY
    {51, 9, 0, 0, 0, "CHAR"},             // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "CHAR"},            // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},             // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},             // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "CHAR"},            // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},             // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},            // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},            // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},             // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},            // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "CHAR"},            // INTERVAL SECOND() TO SECOND
    {76, 9, 0, 0, 0, "DATETIME"},         // DATETIME YEAR TO FRACTION()
    {80, 9, 0, 0, 0, "DATETIME"},         // DATETIME MONTH TO FRACTION()
    {84, 9, 0, 0, 0, "DATETIME"},         // DATETIME DAY TO FRACTION()
    {85, 9, 0, 0, 0, "DATETIME"},         // DATETIME HOUR TO FRACTION()
    {88, 9, 0, 0, 0, "DATETIME"},         // DATETIME MINUTE TO FRACTION()
    {90, 9, 0, 0, 0, "DATETIME"},         // DATETIME SECOND TO FRACTION()
    {91, 36, 0, 0, 0, "CHAR"},            // GUID
    {93, 8000, 0, 0, 0, "IMAGE"},         // VARIANT
    {99, 8, 0, 0, 0, "BINARY"},           // ROWVERSION
};

namespace
{
// Any edition, 9.0: the 12.5 rows with larger limits, plain character names for the wide types,
// and native BIGINT, DOUBLE and date/time names.
constexpr RowArrayT<TargetTypeRecord, 59> Sybase90Rows = []
{
    RowEditT<TargetTypeRecord, 59> rows(Sybase125TargetTypeRows);
    rows[rows.Find(0, 1960)] = {0, 32767, 0, 0, 0, "CHAR"};
    rows[rows.Find(1, 4000)] = {1, 32767, 0, 0, 0, "VARCHAR"};
    rows[rows.Find(6, 4000)] = {6, 16382, 0, 0, 0, "CHAR"};
    rows[rows.Find(6, 1073741823)].Name = "TEXT";
    rows[rows.Find(7, 4000)] = {7, 16382, 0, 0, 0, "VARCHAR"};
    rows[rows.Find(7, 1073741823)].Name = "TEXT";
    rows[rows.Find(8, 1073741823)].Name = "TEXT";
    rows[rows.Find(14, 1960)] = {14, 32767, 0, 0, 0, "BINARY"};
    rows[rows.Find(15, 1960)] = {15, 32767, 0, 0, 0, "VARBINARY"};
    rows[rows.Find(22, 38)] = {22, 127, 0, 0, 127, "DECIMAL"};
    rows[rows.Find(23, 38)] = {23, 127, 0, 0, 127, "NUMERIC"};
    rows[rows.Find(32, 20)].Name = "BIGINT";
    rows[rows.Find(36, 20)].Name = "BIGINT";
    rows[rows.Find(40, 53)].Name = "DOUBLE";
    rows[rows.Find(41, 10)].Name = "DATE";
    rows[rows.Find(42, 8)].Name = "TIME";
    rows[rows.Find(46, 23)].Name = "TIMESTAMP";
    return rows.Finish<59>();
}();

// Adaptive Server Anywhere 9.0: the 12.0 rows with VARWCHAR as VARCHAR, then TEXT.
constexpr RowArrayT<TargetTypeRecord, 52> SybaseAsa9Rows = []
{
    RowEditT<TargetTypeRecord, 52> rows(SybaseAsa12TargetTypeRows);
    const size_t varwchar = rows.Find(7, 16382);
    rows[varwchar].Name = "VARCHAR";
    rows.Insert(varwchar + 1, {7, 1073741823, 0, 0, 0, "TEXT"});
    return rows.Finish<52>();
}();
} // namespace

const TargetTypeRecord (&Sybase90TargetTypeRows)[59] = Sybase90Rows.Rows;
const TargetTypeRecord (&SybaseAsa9TargetTypeRows)[52] = SybaseAsa9Rows.Rows;
