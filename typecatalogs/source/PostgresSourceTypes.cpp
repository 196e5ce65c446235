// Source type catalog rows: PostgreSQL type names and the PostgreSQL-spelled lists of related products
// (EnterpriseDB, Greenplum, Netezza, ANTS, Solid, Paradox).
// Rows stand in registration order; that order decides which row a sized lookup takes.
#include "DerivedRowTable.h"
#include "SourceTypeTables.h"

// Holds the PostgreSQL source type rows and derives two shorter tables from them while compiling,
// so a change to a row here also reaches those that keep it. The 52 rows are edited down to 41 for
// the EnterpriseDB group, and those 41 down to 40 for Netezza. The file-local results are
// published through array references, which SourceCatalogs.cpp registers under their DBMS ids. The
// last table is written out in full and takes no part in this chain, so a correction that concerns
// it too must be made twice. Adding or removing a row means adjusting the sizes here and in
// SourceTypeTables.h.
constexpr SourceTypeRecord PostgresSourceTypes[52] = {
    {0, "CHAR", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {0, "CHARACTER", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {1, "VARCHAR", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {1, "CHARACTER VARYING", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {3, "TEXT", MV_UNLIMITED, 0, 0, false, 0, 0, false, false, "", false},
    {18, "BYTEA", MV_UNLIMITED, 0, 0, false, 0, 0, false, false, "", false},
    {7, "NVARCHAR", 32767, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {97, "XML", MV_UNLIMITED, 0, 0, false, 0, 0, false, false, "", false},
    {22, "DECIMAL", 1000, 1, 0, false, 0, 1000, true, false, "PRECISION,SCALE", false},
    {23, "NUMERIC", 1000, 1, 0, false, 0, 1000, true, false, "PRECISION,SCALE", false},
    {24, "BOOLEAN", 1, 1, 0, false, 0, 0, true, false, "", false},
    {24, "BOOL", 1, 1, 0, false, 0, 0, true, false, "", true},
    {0, "BIT", 83886080, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {1, "VARBIT", 83886080, 0, 0, false, 0, 0, false, false, "", false},
    {1, "BIT VARYING", 83886080, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {30, "SMALLINT", 5, 1, 0, false, 0, 0, true, false, "", false},
    {30, "INT2", 5, 1, 0, false, 0, 0, true, false, "", true},
    {31, "INT", 10, 1, 0, false, 0, 0, true, false, "", false},
    {31, "INTEGER", 10, 1, 0, false, 0, 0, true, false, "", true},
    {31, "INT4", 10, 1, 0, false, 0, 0, true, false, "", true},
    {32, "BIGINT", 19, 1, 0, false, 0, 0, true, false, "", false},
    {32, "INT8", 19, 1, 0, false, 0, 0, true, false, "", true},
    {31, "SERIAL", 10, 1, 0, false, 0, 0, true, false, "", false},
    {31, "SERIAL4", 10, 1, 0, false, 0, 0, true, false, "", true},
    {32, "BIGSERIAL", 19, 1, 0, false, 0, 0, true, false, "", false},
    {32, "SERIAL8", 19, 1, 0, false, 0, 0, true, false, "", true},
    {37, "REAL", 6, 1, 0, false, 0, 0, true, false, "", false},
    {37, "FLOAT4", 6, 1, 0, false, 0, 0, true, false, "", true},
    {40, "DOUBLE PRECISION", 15, 1, 0, false, 0, 0, true, false, "", false},
    {40, "FLOAT8", 15, 1, 0, false, 0, 0, true, false, "", true},
    {49, "MONEY", 8, 1, 0, false, 2, 2, true, true, "", false},
    {41, "DATE", 10, 0, 0, false, 0, 0, false, false, "", false},
    {46, "TIMESTAMP()", 14, 1, 0, false, 0, 6, true, false, "", false},
    {46, "TIMESTAMPTZ", 14, 1, 0, false, 6, 6, true, false, "", false},
    {46, "TIMESTAMP", 14, 1, 0, false, 6, 6, true, false, "", false},
    {46, "TIMESTAMP WITH TIME ZONE", 14, 1, 0, false, 0, 6, true, false, "", false},
    {46, "TIMESTAMP() WITH TIME ZONE", 14, 1, 0, false, 0, 6, true, false, "", false},
    {42, "TIME()", 6, 1, 0, false, 0, 6, true, false, "", false},
    {42, "TIME() WITH TIME ZONE", 6, 1, 0, false, 0, 6, true, false, "", false},
    {42, "TIMETZ", 6, 1, 0, false, 6, 6, true, false, "", false},
    {42, "TIME", 8, 1, 0, false, 0, 6, true, false, "", false},
    {51, "INTERVAL()", 9, 1, 0, true, 6, 0, true, false, "", false},
    {91, "UUID", 36, 0, 0, false, 0, 0, false, false, "", false},
    {92, "OID", 83886080, 0, 0, false, 0, 0, false, false, "", false},
    {100, "INTEGER[]", 10485760, 0, 0, false, 0, 0, false, false, "", false},
    {101, "CHARACTER()[]", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {102, "CHARACTER VARYING()[]", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {103, "NUMERIC()[]", 19, 1, 0, false, 0, 19, true, false, "PRECISION,SCALE", false},
    {104, "BIT()[]", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {105, "BIT VARYING()[]", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {106, "TIMESTAMP() WITHOUT TIME ZONE[]", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {107, "TIME() WITHOUT TIME ZONE[]", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
};

namespace
{
// EnterpriseDB and Greenplum: the PostgreSQL rows without NVARCHAR, XML, OID and the array types.
constexpr RowArrayT<SourceTypeRecord, 41> PostgresFamilyRows = []
{
    // The edits go to a working copy, because PostgresSourceTypes is constexpr and stays as
    // registered for PostgreSQL itself. Starting size is 52 rows.
    RowEditT<SourceTypeRecord, 52> rows(PostgresSourceTypes);
    // Rows are located by name rather than by number, so inserting a row higher up in the source
    // table does not make this edit hit a neighbour.
    rows.Remove(rows.Find("NVARCHAR"));
    rows.Remove(rows.Find("XML"));
    // The position is looked up after the two removals. OID is row 43 counting from 0 in the full
    // table and row 41 here, so cutting at it keeps rows 0 to 40, with UUID as the last. A row
    // added after OID in the source table is dropped here as well; one meant for these products
    // has to stand before OID.
    rows.Truncate(rows.Find("OID")); // OID and the array types close the table
    // 52 rows less NVARCHAR and XML, less OID and the eight array types, gives 41. This number has
    // to agree with the type of PostgresFamilyRows and with the reference declared in the header.
    return rows.Finish<41>();
}();

// Netezza: the EnterpriseDB rows with TEXT as a bounded VARCHAR and without TIME.
constexpr RowArrayT<SourceTypeRecord, 40> NetezzaRows = []
{
    // Starts from the already shortened rows, so whatever is removed for EnterpriseDB is absent
    // for Netezza too.
    RowEditT<SourceTypeRecord, 41> rows(PostgresFamilyRows.Rows);
    // A reference to the row inside the working copy, so the two assignments below change the
    // table in place. They are made before TIME is removed, while no row has moved since the
    // lookup.
    SourceTypeRecord& text = rows[rows.Find("TEXT")];
    // Type id 1 is the one the VARCHAR rows carry. The row keeps its name and its place, so it is
    // now the third row with id 1, after VARCHAR and CHARACTER VARYING; that order matters to
    // sized lookups.
    text.TypeId = 1;
    // Replaces MV_UNLIMITED. Id and size belong together: changing only one would leave either a
    // bounded row under id 3 or an unlimited one under id 1.
    text.MaxSize = 32000;
    // Only the plain TIME row goes; TIME(), TIME() WITH TIME ZONE and TIMETZ remain.
    rows.Remove(rows.Find("TIME"));
    // 41 rows less TIME; changing a TEXT row does not alter the count.
    return rows.Finish<40>();
}();
} // namespace

// A reference to the array, not a pointer, so that the Catalog templates can still deduce the 41
// rows. The same table serves ids 8 (three registrations), 9 and 32, so an edit for one of them
// affects all.
const SourceTypeRecord (&PostgresFamilySourceTypes)[41] = PostgresFamilyRows.Rows;
const SourceTypeRecord (&NetezzaSourceTypes)[40] = NetezzaRows.Rows;

// Registered for ids 13, 14 and 48. Its 39 rows equal the 41 of PostgresFamilySourceTypes without
// TIME and UUID. The length comes from the initializer and must match the 39 in the header, or the
// file does not compile.
const SourceTypeRecord PostgresStyleSourceTypes[] = {
    {0, "CHAR", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {0, "CHARACTER", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {1, "VARCHAR", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {1, "CHARACTER VARYING", 10485760, 0, 0, false, 0, 0, false, false, "LENGTH", true},
    {3, "TEXT", MV_UNLIMITED, 0, 0, false, 0, 0, false, false, "", false},
    {18, "BYTEA", MV_UNLIMITED, 0, 0, false, 0, 0, false, false, "", false},
    {22, "DECIMAL", 1000, 1, 0, false, 0, 1000, true, false, "PRECISION,SCALE", false},
    {23, "NUMERIC", 1000, 1, 0, false, 0, 1000, true, false, "PRECISION,SCALE", false},
    {24, "BOOLEAN", 1, 1, 0, false, 0, 0, true, false, "", false},
    {24, "BOOL", 1, 1, 0, false, 0, 0, true, false, "", true},
    {0, "BIT", 83886080, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {1, "VARBIT", 83886080, 0, 0, false, 0, 0, false, false, "", false},
    {1, "BIT VARYING", 83886080, 0, 0, false, 0, 0, false, false, "LENGTH", false},
    {30, "SMALLINT", 5, 1, 0, false, 0, 0, true, false, "", false},
    {30, "INT2", 5, 1, 0, false, 0, 0, true, false, "", true},
    {31, "INT", 10, 1, 0, false, 0, 0, true, false, "", false},
    {31, "INTEGER", 10, 1, 0, false, 0, 0, true, false, "", true},
    {31, "INT4", 10, 1, 0, false, 0, 0, true, false, "", true},
    {32, "BIGINT", 19, 1, 0, false, 0, 0, true, false, "", false},
    {32, "INT8", 19, 1, 0, false, 0, 0, true, false, "", true},
    {31, "SERIAL", 10, 1, 0, false, 0, 0, true, false, "", false},
    {31, "SERIAL4", 10, 1, 0, false, 0, 0, true, false, "", true},
    {32, "BIGSERIAL", 19, 1, 0, false, 0, 0, true, false, "", false},
    {32, "SERIAL8", 19, 1, 0, false, 0, 0, true, false, "", true},
    {37, "REAL", 6, 1, 0, false, 0, 0, true, false, "", false},
    {37, "FLOAT4", 6, 1, 0, false, 0, 0, true, false, "", true},
    {40, "DOUBLE PRECISION", 15, 1, 0, false, 0, 0, true, false, "", false},
    {40, "FLOAT8", 15, 1, 0, false, 0, 0, true, false, "", true},
    {49, "MONEY", 8, 1, 0, false, 2, 2, true, true, "", false},
    {41, "DATE", 10, 0, 0, false, 0, 0, false, false, "", false},
    {46, "TIMESTAMP()", 14, 1, 0, false, 0, 6, true, false, "", false},
    {46, "TIMESTAMPTZ", 14, 1, 0, false, 6, 6, true, false, "", false},
    {46, "TIMESTAMP", 14, 1, 0, false, 6, 6, true, false, "", false},
    {46, "TIMESTAMP WITH TIME ZONE", 14, 1, 0, false, 0, 6, true, false, "", false},
    {46, "TIMESTAMP() WITH TIME ZONE", 14, 1, 0, false, 0, 6, true, false, "", false},
    {42, "TIME()", 6, 1, 0, false, 0, 6, true, false, "", false},
    {42, "TIME() WITH TIME ZONE", 6, 1, 0, false, 0, 6, true, false, "", false},
    {42, "TIMETZ", 6, 1, 0, false, 6, 6, true, false, "", false},
    {51, "INTERVAL()", 9, 1, 0, true, 6, 0, true, false, "", false},
};
