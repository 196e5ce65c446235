// Target catalogs of this group, in registration order.
#include "CatalogDefs.h"

void AppendTargetCatalogsOracleToWindowsPhone(std::vector<TargetCatalogDef>& /*out*/)
{
}
