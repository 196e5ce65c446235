// Source type names of every product resolved through the registry's look-ups: the internal type
// id chosen for a size and scale, the first and last row of a name, and the limits of a row.
#include "TypeMapping.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Checks how a source type name, size and scale become an internal type id, and the row positions
// and limits behind that choice. Three case tables drive the tests: kResolveCases goes through
// SourceDataType, kRunCases through the first and last position maps, and kLimitCases from the
// last position to the row in the type list. SourceKey builds the product key for these look-ups.
// The resolver upper-cases the name it is given while the maps compare exactly, so a row can be in
// a map and still not be resolved.
DB_VERSION_INFO SourceKey(int32_t dbmsType, int32_t subType = -1)
{
    // Only type and subtype vary. The other fields are the same for every key, so two cases cannot
    // differ through them.
    return DB_VERSION_INFO(dbmsType, subType, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
}

// One resolver call and the id it must give. The fields are filled by position and several
// neighbours are plain integers, so a swapped pair still compiles.
struct ResolveCase
{
    int32_t DbmsType;
    // -1 names no edition. A subtype without rows of its own gets those of its type: 3/2 resolves
    // TIMESTAMP to 46, as 3/0 does, while 3/1 has its own table and gives 99.
    int32_t SubType;
    const char* TypeName;
    // 0 is a case of its own and not just a small length: VARCHAR2 on product 1 gives 2 at size 0
    // and 1 at size 100. The value can also be negative: IMAGE on product 2 gives 18 at size 0 and
    // 20 at size -1.
    int32_t Size; // length or precision
    // A scale above 0 can change the type: NUMBER with precision 5 on product 1 is 12 with scale 0
    // and 22 with scale 2.
    int32_t Scale;
    // -1 when nothing matches. 0 is a real id, which BIT on product 19 resolves to, so it must not
    // be read as a failure.
    int32_t TypeId;
};

// Many cases sit on both sides of a limit, which shows where one row ends and the next begins. For
// NUMBER on product 1 with scale 0, precision 4 gives 30, 5 and 9 give 12, 10 gives 31, 11 and 20
// give 32, and 21 gives 22. A size far up still resolves: DECIMAL with precision 39 on product 28
// gives 22, as precision 21 does. CHAR on product 43 steps from 0 to 1 between sizes 255 and 256,
// and is 3 at 40000.
const ResolveCase kResolveCases[] = {
    // Oracle: VARCHAR2 by length, the NUMBER ladder by precision and scale.
    {1, -1, "VARCHAR2", 0, 0, 2},
    {1, -1, "VARCHAR2", 100, 0, 1},
    {1, -1, "VARCHAR2", 5000, 0, 1},
    {1, -1, "varchar2", 100, 0, 1},
    {1, -1, "NUMBER", 0, 0, 40},
    {1, -1, "NUMBER", 0, 3, 40},
    {1, -1, "NUMBER", 1, 0, 29},
    {1, -1, "NUMBER", 2, 0, 29},
    {1, -1, "NUMBER", 3, 0, 30},
    {1, -1, "NUMBER", 4, 0, 30},
    {1, -1, "NUMBER", 5, 0, 12},
    {1, -1, "NUMBER", 9, 0, 12},
    {1, -1, "NUMBER", 10, 0, 31},
    {1, -1, "NUMBER", 11, 0, 32},
    {1, -1, "NUMBER", 20, 0, 32},
    {1, -1, "NUMBER", 21, 0, 22},
    {1, -1, "NUMBER", 5, 2, 22},
    // A parameter after the name leaves "()" in the key, which no Oracle row carries.
    {1, -1, "NUMBER(5,2)", 5, 2, -1},
    {1, -1, "NUMERIC", 5, 0, 31},
    {1, -1, "NUMERIC", 10, 2, 23},
    {1, -1, "DECIMAL", 10, 2, 22},
    {1, -1, "FLOAT", 126, 0, 38},
    {1, -1, "DATE", 0, 0, 47},
    {1, -1, "TIMESTAMP", 0, 6, 46},
    {1, -1, "timestamp(6) with time zone", 19, 6, 46},
    {1, -1, "TIMESTAMP(6) WITH LOCAL TIME Z", 19, 6, 46},
    {1, -1, "INTERVAL YEAR(2) TO MONTH", 4, 0, 52},
    {1, -1, "NO SUCH TYPE", 0, 0, -1},
    // SQL Server and Sybase editions.
    {2, -1, "INT", 0, 0, 12},
    {2, -1, "INT", 9, 0, 12},
    {2, -1, "INT", 10, 0, 31},
    {2, -1, "IMAGE", 0, 0, 18},
    {2, -1, "IMAGE", 2147483647, 0, 18},
    {2, -1, "IMAGE", -1, 0, 20},
    {2, -1, "DATETIME", 23, 3, 46},
    {2, -1, "DATETIME", 23, 0, 46},
    {2, -1, "TIMESTAMP", 0, 0, 99},
    {31, -1, "INT", 5, 0, 12},
    {3, 1, "TIMESTAMP", 0, 0, 99},
    {3, 0, "TIMESTAMP", 0, 0, 46},
    {3, 2, "TIMESTAMP", 0, 0, 46},
    {3, 3, "TIMESTAMP", 0, 0, 46},
    {3, 1, "SMALLDATETIME", 16, 0, 45},
    {3, 0, "SMALLDATETIME", 16, 0, 46},
    {3, 0, "BTIMONEY", 11, 2, 22},
    {3, 1, "BTIMONEY", 11, 2, -1},
    {3, 1, "FLOAT", 10, 0, 38},
    {3, 1, "FLOAT", 40, 0, 38},
    // MySQL (and Ingres, which shares its rows) and Pervasive.
    {4, -1, "TEXT", 100000, 0, 3},
    {4, -1, "char(10) binary", 10, 0, 14},
    {4, -1, "BOOL", 1, 0, 24},
    {35, -1, "varchar(10) binary", 10, 0, 15},
    {4, -1, "TINYINT UNSIGNED", 3, 0, 33},
    {4, -1, "smallint unsigned", 5, 0, 34},
    {4, -1, "MEDIUMINT UNSIGNED", 8, 0, 35},
    {4, -1, "INT UNSIGNED", 10, 0, 35},
    {4, -1, "BIGINT UNSIGNED", 20, 0, 36},
    {4, -1, "TINYINT", 3, 0, 29},
    {5, -1, "CURRENCY", 15, 4, 49},
    {5, -1, "NUMERICSTS", 10, 2, 23},
    // Informix.
    {6, -1, "DECIMAL", 10, 0, 40},
    {6, -1, "DECIMAL", 10, 2, 22},
    {6, -1, "DECIMAL", 40, 0, 22},
    {6, -1, "DEC", 10, 0, 40},
    {6, -1, "DEC", 10, 2, 22},
    {6, -1, "BIGINT", 100, 5, 32},
    {6, -1, "INTERVAL DAY(3) TO FRACTION(4)", 3, 4, 57},
    // PostgreSQL and the products with its spellings.
    {7, -1, "TIMESTAMP", 14, 3, 46},
    {7, -1, "numeric(10,2)[]", 10, 2, 103},
    {7, -1, "INTERVAL()", 0, 0, 51},
    {7, -1, "interval(3)", 100, 9, 51},
    {7, -1, "XML", 0, 0, 97},
    {7, -1, "OID", 0, 0, 92},
    {7, -1, "INT4", 10, 0, 31},
    {8, -1, "INT4", 10, 0, 31},
    {8, 0, "INT8", 19, 0, 32},
    {8, 1, "SERIAL8", 19, 0, 32},
    {8, 5, "SERIAL", 10, 0, 31},
    {9, -1, "BIGSERIAL", 19, 0, 32},
    {9, -1, "BOOL", 1, 0, 24},
    {32, -1, "UUID", 36, 0, 91},
    {8, -1, "TIMESTAMP", 14, 3, 46},
    {8, -1, "XML", 0, 0, -1},
    {9, -1, "OID", 0, 0, -1},
    {23, -1, "TIME", 8, 0, -1},
    {23, -1, "TIME(3)", 6, 3, 42},
    {23, -1, "TIMETZ", 6, 6, 42},
    {23, -1, "TEXT", 100, 0, 1},
    {23, -1, "BYTEA", 100, 0, 18},
    {23, -1, "SERIAL4", 10, 0, 31},
    {23, -1, "SERIAL8", 19, 0, 32},
    {23, -1, "INTERVAL()", 0, 0, 51},
    {23, -1, "UUID", 36, 0, 91},
    {13, -1, "SERIAL", 10, 0, 31},
    {14, -1, "BIGSERIAL", 19, 0, 32},
    {48, -1, "interval(6)", 9, 0, 51},
    {48, -1, "TIME", 8, 0, -1},
    {48, -1, "UUID", 36, 0, -1},
    // HiRDB and DB2: the walk passes rows of other names between the first and last row of a name.
    {10, -1, "BINARY", 100, 0, 3},
    {10, -1, "BINARY", 2147483647, 0, 3},
    {10, -1, "TIMESTAMP", 26, 6, 46},
    {10, -1, "TIMESTAMP", 0, 0, 47},
    {10, -1, "TIMESTAMP", 10, 0, 41},
    {10, -1, "CHARACTER(10) FOR BIT DATA", 10, 0, 14},
    {10, -1, "XML", 0, 0, 97},
    {0, -1, "BLOB", 100, 0, 18},
    {0, -1, "BLOB", 2147483647, 0, 18},
    {0, -1, "CHARACTER(10) FOR BIT DATA", 10, 0, 14},
    {0, -1, "XML", 0, 0, 97},
    // Neoview.
    {19, -1, "INTEGER", 9, 0, 12},
    {19, -1, "INTEGER", 10, 0, 31},
    {19, -1, "INT", 5, 0, 31},
    {19, -1, "SMALLINT UNSIGNED", 5, 0, 34},
    {19, -1, "INT UNSIGNED", 10, 0, 35},
    {19, -1, "INTEGER UNSIGNED", 10, 0, 35},
    {19, -1, "SMALLINT SIGNED", 5, 0, 30},
    {19, -1, "INTEGER SIGNED", 10, 0, 31},
    {19, -1, "LARGEINT", 19, 0, 32},
    {19, -1, "BIGINT", 19, 0, -1},
    {19, -1, "BOOL", 1, 0, 24},
    {19, -1, "BIT", 10, 0, 0},
    {19, -1, "INTERVAL DAY(5) TO SECOND", 28, 6, 57},
    // Languages: the look-up upper-cases, so only upper-case rows are reached.
    {16, -1, "SHORT", 3, 0, 29},
    {16, -1, "CHARACTER", 10, 0, 0},
    {16, -1, "DOUBLE", 15, 0, 40},
    {16, -1, "DOUBLE", 20, 0, 38},
    {16, -1, "Integer", 10, 0, -1},
    {16, -1, "String", 10, 0, -1},
    {15, -1, "Integer", 10, 0, 31},
    {15, -1, "DOUBLE", 15, 0, 40},
    {15, -1, "DOUBLE", 15, 2, 38},
    {73, -1, "SHORT", 3, 0, 29},
    {17, -1, "CHAR", 10, 0, 0},
    {17, -1, "int", 10, 0, -1},
    {82, -1, "CHAR", 255, 0, 0},
    {43, -1, "CHAR", 255, 0, 0},
    {43, -1, "CHAR", 256, 0, 1},
    {43, -1, "CHAR", 32768, 0, 1},
    {43, -1, "CHAR", 40000, 0, 3},
    {79, -1, "int", 10, 0, 31},
    {80, -1, "SHORT", 3, 0, 29},
    {42, -1, "String", 100, 0, -1},
    {45, -1, "DECIMAL", 10, 0, 40},
    {45, -1, "DECIMAL", 10, 2, 22},
    // The common SQL rows of scripts, languages and tools.
    {62, 3, "CHARACTER", 10, 0, 0},
    {53, -1, "TIMESTAMP", 26, 3, 46},
    {60, -1, "DECIMAL", 30, 8, 22},
    {20, -1, "BIT", 10, 0, 0},
    {21, -1, "VARBIT", 10, 0, 1},
    {22, -1, "BIT VARYING", 10, 0, 1},
    {26, -1, "BOOLEAN", 1, 0, 24},
    {84, -1, "BOOL", 1, 0, 24},
    {63, -1, "INTEGER", 10, 0, 31},
    {64, -1, "LARGEINT", 19, 0, 32},
    {66, -1, "BIGINT", 19, 0, -1},
    {67, -1, "REAL", 7, 0, -1},
    {68, -1, "FLOAT", 15, 0, -1},
    {69, -1, "TIME(6)", 8, 6, 42},
    {70, -1, "TIMESTAMP(6)", 26, 6, -1},
    {76, -1, "timestamp(3) with time zone", 26, 3, 46},
    {24, -1, "NUMERIC", 128, 5, 23},
    {25, -1, "DECIMAL", 18, 31, 22},
    // Teradata and the Teradata spellings of SAS.
    {27, -1, "BYTE", 10, 0, 0},
    {27, -1, "VARBYTE", 10, 0, 1},
    {27, -1, "BYTEINT", 3, 0, 29},
    {27, -1, "CHAR(10) CHARACTER SET UNICODE", 10, 0, 6},
    {27, -1, "VARCHAR(10) CHARACTER SET UNICODE", 10, 0, 7},
    {27, -1, "CLOB CHARACTER SET UNICODE", 100, 0, 8},
    {27, -1, "LONG VARCHAR", 100, 0, 3},
    {27, -1, "LONG VARGRAPHIC", 100, 0, 8},
    {27, -1, "TIMESTAMPTZ", 26, 6, -1},
    {27, -1, "TIMETZ", 8, 0, -1},
    {54, -1, "BYTE", 10, 0, 0},
    {54, -1, "VARBYTE", 10, 0, 1},
    {54, -1, "NUMERIC", 18, 2, 22},
    // Interbase and Firebird: DECIMAL and NUMERIC choose an integer type by precision.
    {28, -1, "DECIMAL", 2, 0, 29},
    {28, -1, "DECIMAL", 3, 0, 30},
    {28, -1, "DECIMAL", 4, 0, 30},
    {28, -1, "DECIMAL", 5, 0, 31},
    {28, -1, "DECIMAL", 10, 0, 31},
    {28, -1, "DECIMAL", 11, 0, 32},
    {28, -1, "DECIMAL", 20, 0, 32},
    {28, -1, "DECIMAL", 21, 0, 22},
    {28, -1, "DECIMAL", 10, 2, 22},
    {28, -1, "DECIMAL", 39, 0, 22},
    {29, -1, "NUMERIC", 2, 0, 29},
    {29, -1, "NUMERIC", 11, 0, 32},
    {29, -1, "NUMERIC", 38, 0, 23},
    {29, -1, "NUMERIC", 10, 2, 23},
    {29, -1, "CLOB", 100, 0, 3},
    {29, -1, "BLOB", 100, 0, 18},
    {28, -1, "DOUBLE PRECISION", 38, 0, 40},
    {28, -1, "BOOLEAN", 1, 0, 24},
    // SAP HANA.
    {30, -1, "BLOB", 100, 0, 18},
    {30, -1, "BLOB", 2147483647, 0, 18},
    {30, -1, "DATALINK", 100, 0, 1},
    {30, -1, "DBCLOB", 100, 0, 8},
    {30, -1, "UNITEXT", 100, 0, 11},
    {30, -1, "CHAR(10) FOR BIT DATA", 10, 0, 14},
    {30, -1, "VARCHAR(10) FOR BIT DATA", 10, 0, 15},
    {30, -1, "VARBINARY", 10, 0, 18},
    {30, -1, "XML", 0, 0, 97},
    // ANSI SQL and Microsoft Access.
    {11, -1, "BYTE", 3, 0, 29},
    {11, -1, "COUNTER", 10, 0, 31},
    {11, -1, "INTEGER4", 10, 0, 31},
    {11, -1, "NUMBER", 10, 2, 40},
    {11, -1, "CURRENCY", 19, 4, 49},
    {11, -1, "GUID", 36, 0, 91},
    {11, -1, "IEESINGLE", 7, 0, 37},
    {11, -1, "IEEEDOUBLE", 15, 0, 40},
    {11, -1, "String", 10, 0, -1},
    {12, -1, "NUMBER", 10, 0, 22},
    {12, -1, "NUMBER", 10, 2, 40},
    {12, -1, "NUMBER", 60, 0, 40},
    {12, -1, "DECIMAL", 28, 10, 49},
    {12, -1, "BYTE", 3, 0, 30},
    // SQLBase, Progress, 4D and SQR.
    {61, -1, "NUMBER", 10, 0, 31},
    {61, -1, "LONGVAR", 100, 0, 3},
    {61, -1, "CHAR", 300, 0, 0},
    {61, -1, "TIME", 8, 0, 42},
    {61, -1, "DATETIME", 26, 6, 46},
    {75, -1, "LONGCHAR1", 100000, 0, 1},
    {75, -1, "LVARBINARY", 100, 0, 18},
    {47, -1, "LOGICAL", 1, 0, 24},
    {47, -1, "TIMESTAMP", 26, 3, 46},
    {72, -1, "LOGICAL", 1, 0, -1},
    {72, -1, "INT64", 19, 0, -1},
    {72, -1, "DATETIME", 26, 6, -1},
    {72, -1, "LONGCHAR1", 10, 0, -1},
    {33, -1, "LVARBINARY", 100, 0, 18},
    {46, -1, "TIMESTAMP", 26, 3, 46},
    // Ids without a catalog resolve nothing.
    {65, -1, "CHAR", 10, 0, -1},
    {74, -1, "CHAR", 10, 0, -1},
    {78, -1, "VARCHAR", 10, 0, -1},
};

// The span of one name in a product's rows. First and Last are the lowest and highest row with
// that name; their distance is not a count of its rows, since other names may lie between them.
struct RunCase
{
    int32_t DbmsType;
    const char* Name;
    // The maps count from 0, so the test subtracts 1: row 20 is position 19.
    size_t First; // row numbers from 1
    size_t Last;
};

// Spans may overlap. On product 42 String runs from 2 to 4 and StringBuffer from 3 to 5, so row 3
// is a StringBuffer row inside the span of String, and a walk over a span has to compare the name
// on each row. DECIMAL on product 28 spans five rows, 17 to 21, as many as the ids 29, 30, 31, 32
// and 22 its resolve cases give. Names stand in the rows' own spelling, so "int" on product 17 is
// found here although it resolves to -1.
const RunCase kRunCases[] = {
    {1, "NUMBER", 20, 45}, {10, "BINARY", 9, 18},      {10, "TIMESTAMP", 34, 39}, {10, "INT", 22, 24},
    {0, "BLOB", 15, 16},   {19, "INTEGER", 25, 26},    {28, "DECIMAL", 17, 21},   {29, "NUMERIC", 22, 26},
    {30, "BLOB", 21, 22},  {16, "String", 2, 3},       {17, "int", 4, 5},         {12, "NUMBER", 26, 52},
    {42, "String", 2, 4},  {42, "StringBuffer", 3, 5}, {43, "CHAR", 1, 3},        {2, "IMAGE", 13, 14},
};

// The values expected in one row. MaxSize to MaxScale are five integers side by side, set by
// position, so two exchanged values compile and show up only as failed checks.
struct LimitCase
{
    int32_t DbmsType;
    const char* Name; // the name's last row is checked
    int32_t TypeId;
    int32_t MaxSize;
    // Kind 1 does not imply a scale here, unlike in the internal catalog: TIME on product 5 has
    // kind 1 and no scale.
    int32_t SizeKind;
    // 0 is not the same as -1: it expects the leading precision flag to be set with a maximum of
    // 0, as for INTERVAL() on product 7.
    int32_t MaxLeadingPrecision; // -1: no leading precision
    int32_t MinScale;            // MinScale > MaxScale with HasScale only for the empty interval range
    // MaxSize does not bound it: NUMERIC on product 27 has size 32 and a scale of up to 64.
    int32_t MaxScale;
    // Can be true for a range of 0 to 0, as for INT4 on product 8, so it cannot be worked out from
    // the two limits.
    bool HasScale;
    // Equal scale limits do not make a row fixed: DATETIME on product 4 has 6 to 6 and is not,
    // while MONEY on product 2 has 4 to 4 and is.
    bool Fixed;
    const char* CreateParams;
    bool IsSynonym;
};

// INTERVAL DAY() TO FRACTION() on product 6, read field by field, expects id 57, size 24 of kind
// 1, a leading precision of up to 9, a scale from 1 to 5, and one parameter for each "()" in the
// name. INTERVAL() on products 7, 23 and 48 has the scale range 6 to 0, which holds no value, so
// code that uses both limits must not take their order for granted.
const LimitCase kLimitCases[] = {
    {1, "INTERVAL YEAR() TO MONTH", 52, 12, 1, 9, 0, 0, true, false, "LEADING PRECISION", false},
    {1, "TIMESTAMP() WITH LOCAL TIME Z", 46, 19, 1, -1, 0, 9, true, false, "SCALE", false},
    {1, "GUID", 91, 36, 0, -1, 0, 0, false, false, "", false},
    {2, "SYSNAME", 7, 128, 0, -1, 0, 0, false, false, "", false},
    {2, "SQL_VARIANT", 93, 8000, 1, -1, 0, 0, true, false, "", false},
    {2, "MONEY", 49, 19, 1, -1, 4, 4, true, true, "", false},
    {3, "BTIMONEY", 22, 11, 1, -1, 2, 2, true, true, "", false},
    {4, "DATETIME", 46, 26, 1, -1, 6, 6, true, false, "", false},
    {4, "TIMESTAMP", 46, 19, 1, -1, 0, 9, true, false, "SCALE", false},
    {5, "TIME", 42, 8, 1, -1, 0, 0, false, false, "", false},
    {6, "INTERVAL DAY() TO FRACTION()", 57, 24, 1, 9, 1, 5, true, false, "LEADING PRECISION;SCALE", false},
    {6, "BOOLEAN", 25, 1, 1, -1, 0, 0, true, false, "", false},
    {7, "INTERVAL()", 51, 9, 1, 0, 6, 0, true, false, "", false},
    {7, "MONEY", 49, 8, 1, -1, 2, 2, true, true, "", false},
    {7, "NUMERIC()[]", 103, 19, 1, -1, 0, 19, true, false, "PRECISION,SCALE", false},
    {8, "INT4", 31, 10, 1, -1, 0, 0, true, false, "", true},
    {23, "TEXT", 1, 32000, 0, -1, 0, 0, false, false, "", false},
    {23, "INTERVAL()", 51, 9, 1, 0, 6, 0, true, false, "", false},
    {10, "DEC", 32, 36, 0, -1, 0, 0, false, false, "LENGTH", false},
    {19, "INTERVAL DAY() TO SECOND", 57, 28, 1, 9, 0, 9, true, false, "LEADING PRECISION;SCALE", false},
    {19, "INTERVAL SECOND()", 63, 12, 1, -1, 0, 6, true, false, "PRECISION,SCALE", false},
    {20, "MONEY", 49, 8, 1, -1, 2, 2, true, true, "", false},
    {22, "INTERVAL SECOND()", 63, 12, 1, -1, 0, 6, true, false, "PRECISION,SCALE", false},
    {22, "NUMERIC", 23, 1000, 1, -1, 0, 1000, true, false, "PRECISION,SCALE", false},
    {24, "NUMERIC", 23, 128, 1, -1, 0, 5, true, false, "PRECISION,SCALE", false},
    {25, "NUMERIC", 23, 18, 1, -1, 0, 31, true, false, "PRECISION,SCALE", false},
    {27, "FLOAT", 38, 54, 1, -1, 0, 0, true, false, "", false},
    {27, "DOUBLE PRECISION", 40, 19, 1, -1, 0, 0, true, false, "", false},
    {27, "DECIMAL", 22, 28, 1, -1, 0, 9, true, false, "PRECISION,SCALE", false},
    {27, "NUMERIC", 23, 32, 1, -1, 0, 64, true, false, "PRECISION,SCALE", true},
    {27, "CHAR() CHARACTER SET UNICODE", 6, 64000, 0, -1, 0, 0, false, false, "LENGTH", false},
    {54, "INTEGER", 31, 19, 1, -1, 0, 0, true, false, "", false},
    {54, "NUMERIC", 22, 18, 1, -1, 0, 5, true, false, "PRECISION,SCALE", true},
    {30, "DBCLOB", 8, 1073741823, 0, -1, 0, 0, false, false, "LENGTH", false},
    {30, "CHARACTER VARYING", 1, 32672, 0, -1, 0, 0, false, false, "LENGTH", true},
    {30, "TINYINT", 29, 3, 1, -1, 0, 0, true, true, "", false},
    {75, "LONGCHAR1", 1, 2000000000, 0, -1, 0, 0, false, false, "LENGTH", false},
    {72, "CHAR", 0, 2000, 0, -1, 0, 0, false, false, "LENGTH", false},
    {12, "CURRENCY", 49, 15, 1, -1, 2, 2, true, true, "", false},
    {48, "INTERVAL()", 51, 9, 1, 0, 6, 0, true, false, "", false},
};
} // namespace

// A mismatch does not stop the loop, so one run reports every wrong case; the message therefore
// has to carry the whole case.
TEST(SourceCatalogResolution, TypeNamesResolveToInternalIds)
{
    for (const ResolveCase& c : kResolveCases)
    {
        // A case has one number for length or precision, so it goes into both size arguments.
        EXPECT_EQ(c.TypeId,
                  SourceDataType(SourceKey(c.DbmsType, c.SubType), c.TypeName, c.Size, c.Size, c.Scale))
            << c.DbmsType << "/" << c.SubType << " " << c.TypeName << " size " << c.Size << " scale "
            << c.Scale;
    }
}

// Checks both ends of a span, because a first position alone would not reveal a later row of the
// same name that the maps had missed.
TEST(SourceCatalogResolution, NamesWithSeveralRowsSpanTheirRun)
{
    for (const RunCase& c : kRunCases)
    {
        SCOPED_TRACE(std::to_string(c.DbmsType) + " " + c.Name);
        const TypeNamePositionMap& first = GetSourceTypeFirstByName(SourceKey(c.DbmsType));
        const TypeNamePositionMap& last = GetSourceTypeLastByName(SourceKey(c.DbmsType));
        // A missing name ends the test here, before at() would throw for it. The cases after it
        // are then not run.
        ASSERT_EQ(1u, first.count(c.Name));
        ASSERT_EQ(1u, last.count(c.Name));
        // NUMBER on product 12 has rows 26 and 52, so the two maps must hold 25 and 51.
        EXPECT_EQ(c.First - 1, first.at(c.Name));
        EXPECT_EQ(c.Last - 1, last.at(c.Name));
    }
}

// Keeps the maps free of case folding. The upper-casing is the resolver's work, which is why
// "varchar2" resolves to 1 on product 1 although this map does not have it.
TEST(SourceCatalogResolution, NameMapsCompareExactly)
{
    const TypeNamePositionMap& oracle = GetSourceTypeFirstByName(SourceKey(1));
    EXPECT_EQ(1u, oracle.count("VARCHAR2"));
    EXPECT_EQ(0u, oracle.count("varchar2"));
    const TypeNamePositionMap& java = GetSourceTypeFirstByName(SourceKey(42));
    EXPECT_EQ(1u, java.count("String"));
    // Without a STRING key, resolving "String" on product 42 gives -1, because the name is
    // upper-cased before the look-up.
    EXPECT_EQ(0u, java.count("STRING"));
    // A product without a catalog gives an empty list, and CHAR on the same product resolves to
    // -1.
    EXPECT_TRUE(GetSourceTypeList(SourceKey(65)).empty());
}

// Goes from the name to its last position and from there to the row, then checks the fields one by
// one so that a failure names the field that is wrong.
TEST(SourceCatalogResolution, RowsCarryTheirLimits)
{
    for (const LimitCase& c : kLimitCases)
    {
        SCOPED_TRACE(std::to_string(c.DbmsType) + " " + c.Name);
        // A position has a meaning only in the list of the same product, so one key serves both
        // look-ups.
        const DB_VERSION_INFO key = SourceKey(c.DbmsType);
        const TypeNamePositionMap& last = GetSourceTypeLastByName(key);
        ASSERT_EQ(1u, last.count(c.Name));
        const SourceTypeRecord& r = GetSourceTypeList(key).at(last.at(c.Name));
        EXPECT_EQ(c.TypeId, r.TypeId);
        EXPECT_EQ(c.MaxSize, r.MaxSize);
        EXPECT_EQ(c.SizeKind, r.SizeKind);
        // One number in the case stands for two fields of the row: 9 expects the flag and a
        // maximum of 9, 0 expects the flag and a maximum of 0, and -1 expects no flag and a stored
        // 0.
        EXPECT_EQ(c.MaxLeadingPrecision >= 0, r.HasLeadingPrecision);
        EXPECT_EQ(c.MaxLeadingPrecision >= 0 ? c.MaxLeadingPrecision : 0, r.MaxLeadingPrecision);
        EXPECT_EQ(c.HasScale, r.HasScale);
        EXPECT_EQ(c.MinScale, r.MinScale);
        EXPECT_EQ(c.MaxScale, r.MaxScale);
        EXPECT_EQ(c.Fixed, r.FixedPrecScale);
        // Compares the characters; EXPECT_EQ would compare the two pointers.
        EXPECT_STREQ(c.CreateParams, r.CreateParams);
        EXPECT_EQ(c.IsSynonym, r.IsSynonym);
    }
}
