#include "ConversionFiles.h"

#include "PluginFiles.h"

#include <QDir>
#include <QFileInfo>

QString findExistingTargetFile(const QString& nameWithExtensions)
{
    const int dot = nameWithExtensions.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString name = nameWithExtensions.left(dot);
    for (const QString& extension : nameWithExtensions.mid(dot + 1).split(QLatin1Char(',')))
    {
        if (extension.isEmpty())
            continue;
        const QString candidate = defaultTargetFolder() + name + QLatin1Char('.') + extension;
        if (QFileInfo::exists(candidate))
            return QDir::toNativeSeparators(candidate);
    }
    return QString();
}
