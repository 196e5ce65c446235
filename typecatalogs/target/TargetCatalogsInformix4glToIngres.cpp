// Target catalogs of this group, in registration order.
#include "CatalogDefs.h"

void AppendTargetCatalogsInformix4glToIngres(std::vector<TargetCatalogDef>& /*out*/)
{
}
