// Row forms of the data-type catalogs: a source row maps a type name to an internal type id,
// a target row maps an internal type id to the target's type text.
#pragma once

#include <cstddef>
#include <cstdint>

// One type name of a source catalog (also the record form of the internal type catalog).
struct SourceTypeRecord
{
    int32_t TypeId;
    const char* Name; // static text, never owned
    int32_t MaxSize;  // 2147483647: unlimited
    int32_t SizeKind; // 0 length, 1 precision
    int32_t MaxLeadingPrecision;
    bool HasLeadingPrecision;
    int32_t MinScale;
    int32_t MaxScale;
    bool HasScale;
    bool FixedPrecScale;
    const char* CreateParams; // "LENGTH", "PRECISION,SCALE", ... or ""
    bool IsSynonym;
};

// One type text of a target catalog; rows of one id are registered in ascending MaxSize.
struct TargetTypeRecord
{
    int32_t TypeId;
    int32_t MaxSize; // 2147483647: unlimited
    int32_t MaxLeadingPrecision;
    int32_t MinScale;
    int32_t MaxScale;
    const char* Name; // static text; "()" where parameters go
};

// A row table as the catalog files define it.
template <typename R> struct RowTable
{
    const R* rows;
    size_t count;
};

constexpr int32_t MV_UNLIMITED = 2147483647;
