// Type texts of the C-like code targets: the iPhone and Objective-C catalogs share these rows.
// Rows of one internal type id stand together, rising in MaxSize; the last row of an id is its
// catch-all. The row order is part of the behaviour.
#include "TargetTablesIPhoneToOracleSqlForms.h"

// iPhone and Objective-C.
const TargetTypeRecord IPhoneTargetTypeRows[9] = {
    {0, 255, 0, 0, 0, "char"},          // CHAR
    {1, 254, 0, 0, 0, "char"},          // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "char"}, // LONG VARCHAR
    {29, 3, 0, 0, 0, "int"},            // TINYINT
    {31, 10, 0, 0, 0, "int"},           // INTEGER
    {32, 20, 0, 0, 0, "LONG"},          // BIGINT
    {40, 15, 0, 0, 0, "double"},        // DOUBLE
    {38, 15, 0, 0, 0, "float"},         // FLOAT
    {24, 1, 0, 0, 0, "bool"},           // BIT
};
