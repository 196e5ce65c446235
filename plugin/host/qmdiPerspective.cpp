// The perspective's defaults.
#include "qmdiPerspective.h"

namespace mvhost
{

int qmdiPerspective::rating(const QString&) const
{
    return 0;
}

bool qmdiPerspective::accepts(const QString&) const
{
    return false;
}

} // namespace mvhost
