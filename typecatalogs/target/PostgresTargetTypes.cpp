// Type texts of the PostgreSQL targets: the 8.2 table, and 8.4 as its differences. An interval
// keeps the fields of its qualifier (PostgreSQL takes no leading precision); INTERVAL YEAR TO
// YEAR, the id every PostgreSQL interval reads as, is the whole interval.
// Rows of one internal type id stand together, rising in MaxSize; the last row of an id is its
// catch-all. "()" marks a parameter slot.
#include "DerivedRowTable.h"
#include "TargetTablesOracleToWindowsPhone.h"

// PostgreSQL 8.2: UUID values go to CHAR.
constexpr TargetTypeRecord Postgres82TargetTypeRows[65] = {
    {0, 10485760, 0, 0, 0, "CHAR"},                    // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "TEXT"},                // CHAR
    {1, 10485760, 0, 0, 0, "VARCHAR"},                 // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "TEXT"},                // VARCHAR
    {3, 10485760, 0, 0, 0, "VARCHAR"},                 // LONG VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "TEXT"},                // LONG VARCHAR
    {6, 10485760, 0, 0, 0, "CHAR"},                    // WCHAR
    {6, 1073741823, 0, 0, 0, "TEXT"},                  // WCHAR
    {7, 10485760, 0, 0, 0, "VARCHAR"},                 // VARWCHAR
    {7, 1073741823, 0, 0, 0, "TEXT"},                  // VARWCHAR: TEXT, as VARCHAR stops at 10485760
    {8, 10485760, 0, 0, 0, "VARCHAR"},                 // LONG VARWCHAR
    {8, 1073741823, 0, 0, 0, "TEXT"},                  // LONG VARWCHAR
    {97, 1073741823, 0, 0, 0, "XML"},                  // XML
    {14, MV_UNLIMITED, 0, 0, 0, "BYTEA"},              // BINARY
    {15, MV_UNLIMITED, 0, 0, 0, "BYTEA"},              // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "BYTEA"},              // LONG VARBINARY
    {20, MV_UNLIMITED, 0, 0, 0, "BYTEA"},              // BLOB
    {22, 31, 0, 0, 31, "DECIMAL"},                     // DECIMAL
    {23, 31, 0, 0, 31, "NUMERIC"},                     // NUMERIC
    {24, 1, 0, 0, 0, "BOOLEAN"},                       // BIT
    {29, 3, 0, 0, 0, "SMALLINT"},                      // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},                      // SMALLINT
    {12, 9, 0, 0, 0, "INTEGER"},                       // NUMBER
    {31, 10, 0, 0, 0, "INTEGER"},                      // INTEGER
    {32, 20, 0, 0, 0, "BIGINT"},                       // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},                      // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},                      // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},                      // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT"},                       // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},                         // REAL
    {38, 53, 0, 0, 0, "DOUBLE PRECISION"},             // FLOAT
    {40, 53, 0, 0, 0, "DOUBLE PRECISION"},             // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                         // DATE
    {42, 8, 0, 0, 0, "TIME"},                          // TIME
    {45, 16, 0, 0, 0, "TIMESTAMP"},                    // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "TIMESTAMP"},                    // DATE_ORA
    {46, 26, 0, 6, 6, "TIMESTAMP"},                    // TIMESTAMP
    {48, 10, 0, 4, 4, "MONEY"},                        // SMALLMONEY
    {49, 19, 0, 4, 4, "NUMERIC"},                      // MONEY
    {51, 9, 0, 0, 0, "INTERVAL"},                      // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "INTERVAL YEAR TO MONTH"},       // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "INTERVAL MONTH"},                // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "INTERVAL DAY"},                  // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "INTERVAL DAY TO HOUR"},         // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "INTERVAL DAY TO MINUTE"},       // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "INTERVAL DAY TO SECOND"},       // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "INTERVAL HOUR"},                 // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "INTERVAL HOUR TO MINUTE"},      // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "INTERVAL HOUR TO SECOND"},      // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "INTERVAL MINUTE"},               // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "INTERVAL MINUTE TO SECOND"},    // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "INTERVAL SECOND"},              // INTERVAL SECOND() TO SECOND
    {76, 12, 0, 0, 0, "TIMESTAMP"},                    // DATETIME YEAR TO FRACTION()
    {91, 36, 0, 0, 0, "CHAR"},                         // GUID
    {93, 8000, 0, 0, 0, "CHAR"},                       // VARIANT
    {99, 8, 0, 0, 0, "BYTEA"},                         // ROWVERSION
    {92, 83886080, 0, 0, 0, "OID"},                    // OID
    {100, 10485760, 0, 0, 0, "INTEGER[]"},             // INTEGER[]
    {101, 10485760, 0, 0, 0, "CHARACTER()[]"},         // CHARACTER()[]
    {102, 10485760, 0, 0, 0, "CHARACTER VARYING()[]"}, // CHARACTER VARYING()[]
    {103, 19, 0, 0, 19, "NUMERIC()[]"},                // NUMERIC()[]
    {104, 10485760, 0, 0, 0, "BIT()[]"},               // BIT()[]
    {105, 10485760, 0, 0, 0, "BIT VARYING()[]"},       // BIT VARYING()[]
    {106, 10485760, 0, 0, 0, "TIMESTAMP() WITHOUT TIME ZONE[]"}, // TIMESTAMP() WITHOUT TIME ZONE[]
    {107, 10485760, 0, 0, 0, "TIME() WITHOUT TIME ZONE[]"},      // TIME() WITHOUT TIME ZONE[]
};

namespace
{
// PostgreSQL 8.4: the UUID type, and NUMBER stands between USMALLINT and UINTEGER.
constexpr RowArrayT<TargetTypeRecord, 65> Postgres84Rows = []
{
    RowEditT<TargetTypeRecord, 65> rows(Postgres82TargetTypeRows);
    rows.MoveBefore(rows.Find(12, 9), rows.Find(35, 10));
    rows[rows.Find(91, 36)].Name = "UUID";
    return rows.Finish<65>();
}();
} // namespace

const TargetTypeRecord (&Postgres84TargetTypeRows)[65] = Postgres84Rows.Rows;
