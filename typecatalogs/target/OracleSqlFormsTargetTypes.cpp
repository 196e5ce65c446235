// Type texts of the Oracle SQL Forms target: every value becomes VARCHAR.
// Rows of one internal type id stand together, rising in MaxSize; the last row of an id is its
// catch-all. The row order is part of the behaviour.
#include "TargetTablesIPhoneToOracleSqlForms.h"

// Oracle SQL Forms.
const TargetTypeRecord OracleSqlFormsTargetTypeRows[1] = {
    {1, 255, 0, 0, 0, "VARCHAR"}, // VARCHAR
};
