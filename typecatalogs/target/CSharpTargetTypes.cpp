// Target type rows of C#: type names for generated C# code.
#include "TargetTablesInformix4glToIngres.h"

const TargetTypeRecord CSharpTargetTypeRows[16] = {
    {0, 255, 0, 0, 0, "string"},          // CHAR
    {1, 254, 0, 0, 0, "string"},          // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "string"}, // LONG VARCHAR
    {29, 3, 0, 0, 0, "int"},              // TINYINT
    {30, 5, 0, 0, 0, "int"},              // SMALLINT
    {31, 10, 0, 0, 0, "int"},             // INTEGER
    {40, 15, 0, 0, 0, "double"},          // DOUBLE
    {22, 15, 0, 0, 0, "decimal"},         // DECIMAL: exact, as "double" is not
    {38, 15, 0, 0, 0, "float"},           // FLOAT
    {49, 32, 0, 0, 32, "decimal"},        // MONEY
    {24, 1, 0, 0, 0, "bool"},             // BIT
    {41, 10, 0, 0, 0, "System.DateTime"}, // DATE
    {42, 8, 0, 0, 0, "System.DateTime"},  // TIME
    {45, 16, 0, 0, 0, "System.DateTime"}, // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "System.DateTime"}, // DATE_ORA
    {46, 26, 0, 6, 6, "System.DateTime"}, // TIMESTAMP
};
