// Source catalogs of every product and language, in registration order.
#include "CatalogDefs.h"

void AppendSourceCatalogs(std::vector<SourceCatalogDef>& /*out*/)
{
}
