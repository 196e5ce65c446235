// Type names of the Visual Basic targets: VB and VB for Crystal share one table, VB.NET
// differs only in "Integer". Ids without a row fall back to VARCHAR, so to "String".
#include "TargetTablesOracleToWindowsPhone.h"

// Visual Basic and Visual Basic for Crystal.
const TargetTypeRecord VisualBasicTargetTypeRows[8] = {
    {0, 255, 0, 0, 0, "String"},          // CHAR
    {1, 254, 0, 0, 0, "String"},          // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "String"}, // LONG VARCHAR
    {29, 3, 0, 0, 0, "INTEGER"},          // TINYINT
    {31, 10, 0, 0, 0, "INTEGER"},         // INTEGER
    {40, 15, 0, 0, 0, "DOUBLE"},          // DOUBLE
    {38, 15, 0, 0, 0, "DOUBLE"},          // FLOAT
    {24, 1, 0, 0, 0, "BOOLEAN"},          // BIT
};

// VB.NET.
const TargetTypeRecord VbNetTargetTypeRows[8] = {
    {0, 255, 0, 0, 0, "String"},          // CHAR
    {1, 254, 0, 0, 0, "String"},          // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "String"}, // LONG VARCHAR
    {29, 3, 0, 0, 0, "INTEGER"},          // TINYINT
    {31, 10, 0, 0, 0, "Integer"},         // INTEGER
    {40, 15, 0, 0, 0, "DOUBLE"},          // DOUBLE
    {38, 15, 0, 0, 0, "DOUBLE"},          // FLOAT
    {24, 1, 0, 0, 0, "BOOLEAN"},          // BIT
};
