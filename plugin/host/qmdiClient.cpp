// Clients: a save without a file name goes to the server.
#include "qmdiClient.h"

#include <QFileInfo>

namespace mvhost
{

qmdiClient::~qmdiClient() = default;

QString qmdiClient::name() const
{
    return file.isEmpty() ? QString() : QFileInfo(file).fileName();
}

bool qmdiClient::save()
{
    if (file.isEmpty())
        return owner && owner->saveClientAs(this);
    if (!saveToFile())
        return false;
    setContentModified(false);
    return true;
}

} // namespace mvhost
