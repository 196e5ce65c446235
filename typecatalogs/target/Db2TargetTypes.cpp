// Target type rows of DB2: the z/OS and OS/390 rows, and the rows of every other edition,
// which differ in three rows (BLOB kept on z/OS only, BIGINT text, XML on the others only).
#include "DerivedRowTable.h"
#include "TargetTablesInformix4glToIngres.h"

constexpr TargetTypeRecord Db2ZosTargetTypeRows[66] = {
    {0, 254, 0, 0, 0, "CHAR"},                      // CHAR
    {0, 32672, 0, 0, 0, "VARCHAR"},                 // CHAR
    {0, 32700, 0, 0, 0, "LONG VARCHAR"},            // CHAR
    {0, MV_UNLIMITED, 0, 0, 0, "CLOB"},             // CHAR
    {1, 32672, 0, 0, 0, "VARCHAR"},                 // VARCHAR
    {1, 32700, 0, 0, 0, "LONG VARCHAR"},            // VARCHAR
    {1, MV_UNLIMITED, 0, 0, 0, "CLOB"},             // VARCHAR
    {3, 32700, 0, 0, 0, "LONG VARCHAR"},            // LONG VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "CLOB"},             // LONG VARCHAR
    {6, 127, 0, 0, 0, "GRAPHIC"},                   // WCHAR
    {6, 16336, 0, 0, 0, "VARGRAPHIC"},              // WCHAR
    {6, 16350, 0, 0, 0, "LONG VARGRAPHIC"},         // WCHAR
    {6, 1073741823, 0, 0, 0, "DBCLOB"},             // WCHAR
    {7, 16336, 0, 0, 0, "VARGRAPHIC"},              // VARWCHAR
    {7, 16350, 0, 0, 0, "LONG VARGRAPHIC"},         // VARWCHAR
    {7, 1073741823, 0, 0, 0, "DBCLOB"},             // VARWCHAR
    {8, 16350, 0, 0, 0, "LONG VARGRAPHIC"},         // LONG VARWCHAR
    {8, 1073741823, 0, 0, 0, "DBCLOB"},             // LONG VARWCHAR
    {14, 254, 0, 0, 0, "CHAR() FOR BIT DATA"},      // BINARY
    {14, 32672, 0, 0, 0, "VARCHAR() FOR BIT DATA"}, // BINARY
    {14, MV_UNLIMITED, 0, 0, 0, "BLOB"},            // BINARY
    {15, 32672, 0, 0, 0, "VARCHAR() FOR BIT DATA"}, // VARBINARY
    {15, MV_UNLIMITED, 0, 0, 0, "BLOB"},            // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "BLOB"},            // LONG VARBINARY
    {20, MV_UNLIMITED, 0, 0, 0, "BLOB"},            // BLOB
    {22, 31, 0, 0, 31, "DECIMAL"},                  // DECIMAL
    {23, 31, 0, 0, 31, "NUMERIC"},                  // NUMERIC
    {24, 1, 0, 0, 0, "SMALLINT"},                   // BIT
    {29, 3, 0, 0, 0, "SMALLINT"},                   // TINYINT
    {30, 5, 0, 0, 0, "SMALLINT"},                   // SMALLINT
    {12, 9, 0, 0, 0, "INTEGER"},                    // NUMBER
    {31, 10, 0, 0, 0, "INTEGER"},                   // INTEGER
    {32, 20, 0, 0, 0, "NUMERIC"},                   // BIGINT
    {33, 3, 0, 0, 0, "SMALLINT"},                   // UTINYINT
    {34, 5, 0, 0, 0, "SMALLINT"},                   // USMALLINT
    {35, 10, 0, 0, 0, "INTEGER"},                   // UINTEGER
    {36, 20, 0, 0, 0, "BIGINT"},                    // UBIGINT
    {37, 24, 0, 0, 0, "REAL"},                      // REAL
    {38, 53, 0, 0, 0, "FLOAT"},                     // FLOAT
    {40, 53, 0, 0, 0, "DOUBLE"},                    // DOUBLE
    {41, 10, 0, 0, 0, "DATE"},                      // DATE
    {42, 8, 0, 0, 0, "TIME"},                       // TIME
    {43, 0, 0, 0, 0, "TIMESTAMP"},                  // BIGTIME
    {44, 0, 0, 0, 0, "TIMESTAMP"},                  // BIGDATETIME
    {45, 16, 0, 0, 0, "TIMESTAMP"},                 // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "TIMESTAMP"},                 // DATE_ORA
    {46, 26, 0, 6, 6, "TIMESTAMP"},                 // TIMESTAMP
    {48, 10, 0, 4, 4, "DECIMAL"},                   // SMALLMONEY
    {49, 19, 0, 4, 4, "DECIMAL"},                   // MONEY
    {69, 9, 0, 0, 0, "TIMESTAMP"},                  // DATETIME YEAR TO SECOND
    {51, 9, 0, 0, 0, "CHAR"},                       // INTERVAL YEAR() TO YEAR
    {52, 12, 0, 0, 0, "CHAR"},                      // INTERVAL YEAR() TO MONTH
    {53, 9, 0, 0, 0, "CHAR"},                       // INTERVAL MONTH() TO MONTH
    {54, 9, 0, 0, 0, "CHAR"},                       // INTERVAL DAY() TO DAY
    {55, 12, 0, 0, 0, "CHAR"},                      // INTERVAL DAY() TO HOUR
    {56, 15, 0, 0, 0, "CHAR"},                      // INTERVAL DAY() TO MINUTE
    {57, 28, 0, 0, 0, "CHAR"},                      // INTERVAL DAY() TO SECOND
    {58, 9, 0, 0, 0, "CHAR"},                       // INTERVAL HOUR() TO HOUR
    {59, 12, 0, 0, 0, "CHAR"},                      // INTERVAL HOUR() TO MINUTE
    {60, 25, 0, 0, 0, "CHAR"},                      // INTERVAL HOUR() TO SECOND
    {61, 9, 0, 0, 0, "CHAR"},                       // INTERVAL MINUTE() TO MINUTE
    {62, 22, 0, 0, 0, "CHAR"},                      // INTERVAL MINUTE() TO SECOND
    {63, 12, 0, 0, 0, "CHAR"},                      // INTERVAL SECOND() TO SECOND
    {91, 16, 0, 0, 0, "CHAR() FOR BIT DATA"},       // GUID / UUID
    {93, 8000, 0, 0, 0, "VARCHAR() FOR BIT DATA"},  // VARIANT
    {99, 18, 0, 0, 0, "CHAR"},                      // ROWVERSION
};

namespace
{
constexpr RowArrayT<TargetTypeRecord, 66> Db2OtherRows = []
{
    RowEditT<TargetTypeRecord, 66> rows(Db2ZosTargetTypeRows);
    rows.Remove(rows.Find(20, MV_UNLIMITED));        // BLOB has a row on z/OS only
    rows[rows.Find(32, 20)].Name = "BIGINT";         // BIGINT is "NUMERIC" on z/OS only
    rows.Append({97, MV_UNLIMITED, 0, 0, 0, "XML"}); // XML closes the other editions' rows
    return rows.Finish<66>();
}();
} // namespace

const TargetTypeRecord (&Db2OtherTargetTypeRows)[66] = Db2OtherRows.Rows;
