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
inline const std::vector<ExpectedSourceRows> ExpectedSourceCatalogRows = {};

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
