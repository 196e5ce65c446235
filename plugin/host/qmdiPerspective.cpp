// The perspective's defaults.
#include "qmdiPerspective.h"

#include "qmdiMainWindow.h"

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

void qmdiPerspective::setMainWindow(qmdiMainWindow* window)
{
    main = window;
}

qmdiMainWindow* qmdiPerspective::mainWindow() const
{
    // Null too while the window is being destroyed (then it is no qmdiMainWindow any more).
    return qobject_cast<qmdiMainWindow*>(main.data());
}

} // namespace mvhost
