// The ordered lists of catalogs that the registry registers: the internal type rows, every source
// catalog and every target catalog, each in registration order.
#pragma once

#include "CatalogDefs.h"

#include <vector>

// The internal type catalog's rows (102 records for 101 ids).
RowTable<SourceTypeRecord> InternalTypeRows();
// Every source catalog, in registration order.
void AppendAllSourceCatalogs(std::vector<SourceCatalogDef>& out);
// The Common catalog and the generic SQL target catalogs.
void AppendCoreTargetCatalogs(std::vector<TargetCatalogDef>& out);
// Every target catalog, in registration order: the core catalogs, then the three groups.
void AppendAllTargetCatalogs(std::vector<TargetCatalogDef>& out);
