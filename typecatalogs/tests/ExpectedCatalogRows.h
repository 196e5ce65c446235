// Expected row counts of registered catalogs, checked by the catalog sweep. A catalog listed here
// must be registered under its key with exactly this many rows; add a line per catalog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ExpectedSourceRows
{
    int32_t DbmsType;
    int32_t SubType;
    size_t Rows;
};

struct ExpectedTargetRows
{
    int32_t DbmsType;
    int32_t SubType;
    int32_t MajorVersion;
    int32_t MinorVersion;
    size_t Rows;
};

// {DbmsType, SubType, rows}
inline const std::vector<ExpectedSourceRows> ExpectedSourceCatalogRows = {
    {0, -1, 29},  // DB2
    {1, -1, 70},  // Oracle
    {2, -1, 38},  // Microsoft SQL Server
    {3, 1, 39},   // Sybase Adaptive Server Enterprise
    {3, -1, 39},  // Sybase, other editions
    {4, -1, 42},  // MySQL
    {5, -1, 30},  // Pervasive
    {6, -1, 76},  // Informix
    {7, -1, 52},  // PostgreSQL
    {8, -1, 41},  // EnterpriseDB, any edition
    {8, 0, 41},   // EnterpriseDB PPSS
    {8, 1, 41},   // EnterpriseDB PPAS
    {9, -1, 41},  // Greenplum
    {10, -1, 40}, // HiRDB
    {11, -1, 60}, // ANSI SQL
    {12, -1, 60}, // Microsoft Access
    {13, -1, 39}, // ANTS
    {14, -1, 39}, // Solid
    {15, -1, 8},  // Visual Basic
    {16, -1, 8},  // VB.NET
    {17, -1, 9},  // C#
    {19, -1, 57}, // Neoview
    {20, -1, 47}, // Perl
    {21, -1, 47}, // Python
    {22, -1, 47}, // KSH
    {23, -1, 40}, // Netezza
    {24, -1, 47}, // HP NonStop
    {25, -1, 47}, // Vertica
    {26, -1, 47}, // PHP
    {27, -1, 45}, // Teradata
    {28, -1, 29}, // Interbase
    {29, -1, 29}, // Firebird
    {30, -1, 36}, // SAP HANA
    {31, -1, 38}, // Cache
    {32, -1, 41}, // vPostgres
    {33, -1, 21}, // Adabas
    {34, -1, 21}, // 4D SQL Server
    {35, -1, 42}, // Ingres
    {42, -1, 17}, // Java
    {43, -1, 12}, // C++
    {45, -1, 75}, // Informix 4GL
    {46, -1, 21}, // Progress
    {47, -1, 25}, // Progress 4GL
    {48, -1, 39}, // Paradox
    {53, -1, 47}, // ASP
    {54, -1, 41}, // SAS
    {57, -1, 47}, // PowerBuilder scripts
    {58, -1, 47}, // Oracle control files
    {59, -1, 47}, // Oracle utility command lines
    {60, -1, 47}, // Progress DF
    {61, -1, 54}, // SQLBase
    {62, -1, 47}, // HTML
    {63, -1, 47}, // COBOL
    {64, -1, 47}, // Natural
    {66, -1, 47}, // ABAP4
    {67, -1, 47}, // JCL
    {68, -1, 47}, // WSDL
    {69, -1, 47}, // XML
    {70, -1, 47}, // Progress WSM
    {71, -1, 17}, // JPL
    {72, -1, 21}, // SQR
    {73, -1, 8},  // VB for Crystal
    {75, -1, 25}, // 4D
    {76, -1, 47}, // 4D web
    {77, -1, 47}, // Oracle Forms
    {79, -1, 12}, // Objective-C
    {80, -1, 12}, // iPhone
    {81, -1, 17}, // Android
    {82, -1, 9},  // Windows Phone XNA
    {83, -1, 9},  // Windows Phone Silverlight
    {84, -1, 47}, // Telon COBOL
};

// DBMS ids that have no source catalog: every name look-up fails.
inline const std::vector<int32_t> ExpectedWithoutSourceCatalog = {65, 74, 78};

// {DbmsType, SubType, MajorVersion, MinorVersion, rows}
inline const std::vector<ExpectedTargetRows> ExpectedTargetCatalogRows = {
    {40, -1, 0, 0, 1},  // Common
    {11, -1, 0, 0, 50}, // ANSI SQL
    {33, -1, 0, 0, 50}, // ADABAS
    {34, -1, 0, 0, 50}, // SQL4D
    {47, -1, 0, 0, 50}, // Progress 4GL
    {75, -1, 0, 0, 50}, // BL4D
    {53, -1, 0, 0, 50}, // ASP
    {76, -1, 0, 0, 50}, // WEB4D
    {63, -1, 0, 0, 50}, // COBOL
    {66, -1, 0, 0, 50}, // ABAP4
};
