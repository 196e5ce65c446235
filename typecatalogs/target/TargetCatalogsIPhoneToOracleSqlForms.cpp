// Target catalogs of this group, in registration order.
#include "CatalogDefs.h"

void AppendTargetCatalogsIPhoneToOracleSqlForms(std::vector<TargetCatalogDef>& /*out*/)
{
}
