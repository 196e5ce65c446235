/*
 * Passes password calls on to one secret store object, built at the first call and shared by the
 * three functions.
 */
#include "PasswordStore.h"

#include "PluginSettings.h"
#include "SecretStore.h"

namespace
{

SecretStore& Store()
{
    static SecretStore store(QString::fromLatin1(kPluginApplication), QStringLiteral("Conversion//P"));
    return store;
}

} // namespace

QString readStoredPassword()
{
    return Store().read();
}

bool storePassword(const QString& password)
{
    return Store().store(password);
}

bool passwordStoreAvailable()
{
    return Store().available();
}
