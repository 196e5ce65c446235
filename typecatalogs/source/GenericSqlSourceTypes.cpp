// Source type catalog rows: Common SQL type names of scripts, languages and tools, and the HP NonStop and
// Vertica variants that differ in their exact numeric limits.
// Rows stand in registration order; that order decides which row a sized lookup takes.
#include "DerivedRowTable.h"
#include "SourceTypeTables.h"

// Source type rows that map SQL type names to internal type ids, with two variants derived from
// them at compile time. The base table is copied into an editor, the limits of three exact numeric
// rows are overwritten by name, and the result is frozen as a constant array. Each variant starts
// from the untouched base, so a changed base row reaches both of them unless it is a limit they
// overwrite. The finished arrays are exported by reference, with the row count as part of the
// type.
constexpr SourceTypeRecord GenericSqlSourceTypes[47] = {
    {0, "CHAR", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {0, "CHARACTER", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {1, "VARCHAR", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {1, "CHARACTER VARYING", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {18, "BYTEA", MV_UNLIMITED, 0, 0, false, 0, 0, false, false, "", false},
    {6, "NCHAR", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {6, "NATIONAL CHARACTER", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {6, "NATIONAL CHAR", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {7, "NCHAR VARYING", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {7, "NATIONAL CHARACTER VARYING", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {7, "NATIONAL CHAR VARYING", 32708, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {22, "DECIMAL", 18, 1, 0, false, 0, 5, true, false, "PRECISION,SCALE", false},
    {22, "DEC", 18, 1, 0, false, 0, 5, true, false, "PRECISION,SCALE", true},
    {23, "NUMERIC", 1000, 1, 0, false, 0, 1000, true, false, "PRECISION,SCALE", false},
    {24, "BOOLEAN", 1, 1, 0, false, 0, 0, true, false, "", false},
    {24, "BOOL", 1, 1, 0, false, 0, 0, true, false, "", true},
    {0, "BIT", 83886080, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {1, "VARBIT", 83886080, 0, 0, false, 0, 0, false, false, "", false},
    {1, "BIT VARYING", 83886080, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {30, "SMALLINT", 5, 1, 0, false, 0, 0, true, false, "", false},
    {31, "INT", 10, 1, 0, false, 0, 0, true, false, "", false},
    {31, "INTEGER", 10, 1, 0, false, 0, 0, true, false, "", true},
    {32, "LARGEINT", 19, 1, 0, false, 0, 0, true, false, "", false},
    {40, "DOUBLE PRECISION", 15, 1, 0, false, 0, 0, true, false, "", false},
    {49, "MONEY", 8, 1, 0, false, 2, 2, true, true, "", false},
    {41, "DATE", 10, 0, 0, false, 0, 0, false, false, "", false},
    {46, "TIMESTAMPTZ", 26, 1, 0, false, 0, 6, true, false, "", false},
    {46, "TIMESTAMP", 26, 1, 0, false, 0, 6, true, false, "SCALE", false},
    {46, "TIMESTAMP WITH TIME ZONE", 26, 1, 0, false, 0, 6, true, false, "", false},
    {46, "TIMESTAMP() WITH TIME ZONE", 26, 1, 0, false, 0, 6, true, false, "", false},
    {42, "TIME()", 8, 1, 0, false, 0, 6, true, false, "", false},
    {42, "TIME() WITH TIME ZONE", 8, 1, 0, false, 0, 6, true, false, "", false},
    {42, "TIME", 8, 1, 0, false, 0, 6, true, false, "SCALE", false},
    {42, "TIMETZ", 8, 1, 0, false, 0, 6, true, false, "", false},
    {51, "INTERVAL YEAR()", 9, 1, 9, true, 0, 0, true, false, "LEADING PRECISION", false},
    {52, "INTERVAL YEAR() TO MONTH", 12, 1, 9, true, 0, 0, true, false, "LEADING PRECISION", false},
    {53, "INTERVAL MONTH()", 9, 1, 9, true, 0, 0, true, false, "LEADING PRECISION", false},
    {54, "INTERVAL DAY()", 9, 1, 9, true, 0, 0, true, false, "LEADING PRECISION", false},
    {55, "INTERVAL DAY() TO HOUR", 12, 1, 9, true, 0, 0, true, false, "LEADING PRECISION", false},
    {56, "INTERVAL DAY() TO MINUTE", 15, 1, 9, true, 0, 0, true, false, "LEADING PRECISION", false},
    {57, "INTERVAL DAY() TO SECOND", 28, 1, 9, true, 0, 9, true, false, "LEADING PRECISION;SCALE", false},
    {58, "INTERVAL HOUR()", 9, 1, 9, true, 0, 0, true, false, "LEADING PRECISION", false},
    {59, "INTERVAL HOUR() TO MINUTE", 12, 1, 9, true, 0, 0, true, false, "LEADING PRECISION", false},
    {60, "INTERVAL HOUR() TO SECOND", 25, 1, 9, true, 0, 9, true, false, "LEADING PRECISION;SCALE", false},
    {61, "INTERVAL MINUTE()", 9, 1, 9, true, 0, 0, true, false, "LEADING PRECISION", false},
    {62, "INTERVAL MINUTE() TO SECOND", 22, 1, 9, true, 0, 9, true, false, "LEADING PRECISION;SCALE", false},
    {63, "INTERVAL SECOND()", 12, 1, 0, false, 0, 6, true, false, "PRECISION,SCALE", false},
};

namespace
{
// The common rows with other limits on DECIMAL, DEC and NUMERIC, which keep their places.
constexpr RowArrayT<SourceTypeRecord, 47> WithExactNumericLimits(int32_t maxPrecision, int32_t maxScale)
{
    // The capacity equals the base row count, so rows can be changed in place but Insert or Append
    // would throw until it is raised.
    RowEditT<SourceTypeRecord, 47> rows(GenericSqlSourceTypes);
    const char* const names[] = {"DECIMAL", "DEC", "NUMERIC"};
    for (const char* name : names)
    {
        // Find compares whole names, case-sensitively: "DEC" passes over "DECIMAL" because the
        // texts differ at the fourth character. A name missing from the base throws, which stops
        // the build because the results initialise constexpr tables.
        SourceTypeRecord& row = rows[rows.Find(name)];
        // These rows have SizeKind 1, so the limit counts digits of precision, not a length.
        row.MaxSize = maxPrecision;
        // MinScale stays 0, so the accepted scales run from 0 to maxScale.
        row.MaxScale = maxScale;
    }
    // Returns the rows by value, since the editor is local. Finish throws unless exactly 47 rows
    // remain, so adding or removing a row means changing the count here, in the return type and in
    // the tables and references below.
    return rows.Finish<47>();
}

// DECIMAL and DEC go from 18 digits to 128 and keep scale 5; NUMERIC drops from 1000 digits and
// scale 1000 to 128 and 5.
constexpr RowArrayT<SourceTypeRecord, 47> HpNonStopRows = WithExactNumericLimits(128, 5);
// DECIMAL and DEC keep 18 digits while their scale limit rises from 5 to 31; NUMERIC drops from
// 1000 and 1000 to 18 and 31.
constexpr RowArrayT<SourceTypeRecord, 47> VerticaRows = WithExactNumericLimits(18, 31);
} // namespace

// Binds to the array inside the constant without copying it; the [47] lets the Rows template
// deduce the row count.
const SourceTypeRecord (&HpNonStopSourceTypes)[47] = HpNonStopRows.Rows;
const SourceTypeRecord (&VerticaSourceTypes)[47] = VerticaRows.Rows;
