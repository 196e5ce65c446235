// Type texts of the Java-like code targets: the Java and JPL catalogs share these rows.
// Rows of one internal type id stand together, rising in MaxSize; the last row of an id is its
// catch-all. The row order is part of the behaviour.
#include "TargetTablesIPhoneToOracleSqlForms.h"

// Java and JPL: Java class names.
const TargetTypeRecord JavaTargetTypeRows[35] = {
    {0, 255, 0, 0, 0, "String"},           // CHAR
    {1, 254, 0, 0, 0, "String"},           // VARCHAR
    {3, MV_UNLIMITED, 0, 0, 0, "String"},  // LONG VARCHAR
    {6, 10485760, 0, 0, 0, "String"},      // WCHAR
    {6, 1073741823, 0, 0, 0, "String"},    // WCHAR
    {7, 10485760, 0, 0, 0, "String"},      // VARWCHAR
    {7, 1073741823, 0, 0, 0, "String"},    // VARWCHAR
    {8, 10485760, 0, 0, 0, "String"},      // LONG VARWCHAR
    {8, 1073741823, 0, 0, 0, "String"},    // LONG VARWCHAR
    {14, MV_UNLIMITED, 0, 0, 0, "byte[]"}, // BINARY
    {15, MV_UNLIMITED, 0, 0, 0, "byte[]"}, // VARBINARY
    {18, MV_UNLIMITED, 0, 0, 0, "byte[]"}, // LONG VARBINARY
    {29, 3, 0, 0, 0, "Byte"},              // TINYINT
    {30, 5, 0, 0, 0, "Short"},             // SMALLINT
    {31, 10, 0, 0, 0, "Integer"},          // INTEGER
    {32, 20, 0, 0, 0, "Long"},             // BIGINT
    {33, 3, 0, 0, 0, "Byte"},              // UTINYINT
    {34, 5, 0, 0, 0, "Short"},             // USMALLINT
    {35, 10, 0, 0, 0, "Integer"},          // UINTEGER
    {36, 20, 0, 0, 0, "Long"},             // UBIGINT
    {37, 24, 0, 0, 0, "Double"},           // REAL
    {40, 15, 0, 0, 0, "Double"},           // DOUBLE
    {38, 15, 0, 0, 0, "Float"},            // FLOAT
    {24, 1, 0, 0, 0, "Boolean"},           // BIT
    {91, 36, 0, 0, 0, "String"},           // UUID: a 36-character value
    {22, 31, 0, 0, 31, "BigDecimal"},      // DECIMAL
    {23, 31, 0, 0, 31, "BigDecimal"},      // NUMERIC
    {48, 10, 0, 4, 4, "BigDecimal"},       // SMALLMONEY: keeps the 4 decimals
    {49, 19, 0, 4, 4, "BigDecimal"},       // MONEY: keeps the 4 decimals
    {41, 10, 0, 0, 0, "Date"},             // DATE
    {42, 8, 0, 0, 0, "Time"},              // TIME
    {45, 16, 0, 0, 0, "Timestamp"},        // SMALLTIMESTAMP
    {47, 10, 0, 0, 0, "Timestamp"},        // DATE_ORA
    {46, 26, 0, 6, 6, "Timestamp"},        // TIMESTAMP
    {99, 8, 0, 0, 0, "Timestamp"},         // ROWVERSION
};
