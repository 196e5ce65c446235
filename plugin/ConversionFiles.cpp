/*
 * Finds an already converted file, makes a fresh folder for a run and reads the class file name
 * out of a package description, each reporting failure as an empty string.
 */
#include "ConversionFiles.h"

#include "PkgInfo.h"
#include "PluginFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

QString findExistingTargetFile(const QString& nameWithExtensions)
{
    const int dot = nameWithExtensions.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString name = nameWithExtensions.left(dot);
    // Order decides: "orders.sql,txt" tries orders.sql before orders.txt, and empty entries are
    // skipped.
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

QString createUniqueFolder(const QString& base)
{
    QDir().mkpath(base);
    // The suffix is appended to base as it stands, so "/t/mv/" gives "/t/mv/run_" plus six
    // characters, which mkdtemp writes into this buffer.
    QByteArray pattern = QFile::encodeName(base) + "run_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return QString();
    return QFile::decodeName(pattern);
}

QString pkgInfoClassFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return pkgInfoClassName(file.readAll());
}
