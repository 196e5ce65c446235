// The catalogs of the system as data: each catalog file appends its catalogs, in registration
// order, and the registry registers them all from one ordered function.
#pragma once

#include "DbmsDescriptor.h"
#include "TypeCatalogRecords.h"

#include <vector>

// A source catalog: (DbmsType, SubType) and its rows in append order.
struct SourceCatalogDef
{
    int32_t DbmsType;
    int32_t SubType;
    RowTable<SourceTypeRecord> Rows;
};

// A target catalog: its key, its rows in append order, and the builder's name for diagnostics.
struct TargetCatalogDef
{
    DB_VERSION_INFO Key;
    RowTable<TargetTypeRecord> Rows;
    const char* Builder;
};

// Builds a target catalog key: {type, subtype, major, minor, -1, -1 | undefined}.
inline DB_VERSION_INFO TargetCatalogKey(int32_t dbmsType, int32_t subType, int32_t major, int32_t minor)
{
    return DB_VERSION_INFO(dbmsType, subType, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}

template <typename R, size_t N> constexpr RowTable<R> Rows(const R (&rows)[N])
{
    return RowTable<R>{rows, N};
}

// Source catalogs of every product and language.
void AppendSourceCatalogs(std::vector<SourceCatalogDef>& out);

// Target catalogs, in three groups; within a product, catalogs come in ascending version.
void AppendTargetCatalogsInformix4glToIngres(std::vector<TargetCatalogDef>& out);
void AppendTargetCatalogsIPhoneToOracleSqlForms(std::vector<TargetCatalogDef>& out);
void AppendTargetCatalogsOracleToWindowsPhone(std::vector<TargetCatalogDef>& out);
