/*
 * Supplies two fixed strings, "id" and "name", through separate methods.
 */
#include "Edit.h"

QString Edit::id()
{
    return QStringLiteral("id");
}

QString Edit::name()
{
    return QStringLiteral("name");
}
