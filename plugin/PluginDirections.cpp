// The direction lists as the plug-in reads them.
#include "PluginDirections.h"

#include <QDebug>
#include <QFileInfo>

const char* const kPluginDBDirections = ":/directions/dbdirections.csv";
const char* const kPluginAppDirections = ":/directions/appdirections.csv";
const char* const kPluginDatabaseAPI = ":/directions/databaseapi.csv";

namespace
{

// Calls take(fields) for every line of the file with at least minFields fields; the others are
// logged and skipped.
template <typename Take> void ForEachLine(const QString& fileName, int minFields, Take take)
{
    // Registered before the read, since fileName may be one of the plug-in's own resource names.
    initPluginDirections();
    QStringList lines;
    if (!readDirectionLines(fileName, lines))
        return;
    for (const QString& line : lines)
    {
        // A plain split: a comma separates fields even inside quotes.
        const QStringList fields = line.split(',');
        if (fields.size() < minFields)
        {
            qCritical().noquote() << QString("Error parsing line %1 in file %2").arg(line, fileName);
            continue;
        }
        take(fields);
    }
}

} // namespace

void initPluginDirections()
{
    // The initialiser of a function-local static runs once, however many callers come, and C++
    // guards it between threads.
    static const bool registered = []
    {
        initDirectionResources();
        Q_INIT_RESOURCE(plugindirections);
        return true;
    }();
    (void)registered;
}

void parseDirectionInfo(const QString& fileName, QMap<QString, QString>& nameToCode)
{
    ForEachLine(fileName, 2,
                [&](const QStringList& fields)
                { nameToCode.insert(fields.at(1).trimmed(), fields.at(0).trimmed()); });
}

void parseDirectionList(const QString& fileName, QStringList& list, int column)
{
    ForEachLine(fileName, 3,
                [&](const QStringList& fields)
                {
                    // A column the line does not have adds nothing, so the list can be shorter
                    // than the file.
                    if (column >= 0 && column < fields.size())
                        list.append(fields.at(column));
                });
}

QStringList directionNames(int column)
{
    QStringList names;
    parseDirectionList(kPluginDBDirections, names, column);
    parseDirectionList(kPluginAppDirections, names, column);
    // Sorted after both lists are in, so database and application names are mixed.
    names.sort(Qt::CaseSensitive);
    return names;
}

const QStringList& cachedDirectionNames()
{
    static const QStringList names = directionNames(1);
    return names;
}

void parseDirectionExt(const QString& fileName, QMap<QString, QString>& extensions)
{
    ForEachLine(fileName, 3,
                [&](const QStringList& fields)
                {
                    // The fields from the third on are the extensions: "k,Name,sql, pks" gives
                    // "sql,pks" under "Name".
                    QStringList list;
                    for (int i = 2; i < fields.size(); ++i)
                        list.append(fields.at(i).trimmed());
                    // The name stays untrimmed as the key, matching the names parseDirectionList
                    // hands out.
                    extensions.insert(fields.at(1), list.join(','));
                });
}

QString directionExtensions(const QString& displayName)
{
    QMap<QString, QString> extensions;
    parseDirectionExt(kPluginDBDirections, extensions);
    // Read second, so an application entry replaces a database entry of the same name.
    parseDirectionExt(kPluginAppDirections, extensions);
    return extensions.value(displayName);
}

QString expectedOutputName(const QString& sourcePath, const QString& targetName)
{
    const QFileInfo source(sourcePath);
    QString extensions = directionExtensions(targetName);
    const QString suffix = source.suffix();
    if (extensions.isEmpty() || suffix == "c")
        extensions = suffix.isEmpty() ? QStringLiteral("sql") : suffix;
    // For a target with the extension java, /src/wsm/emp.v1.sql gives emp_wsm.java: baseName stops
    // at the first dot, and the folder brings in the wsm.
    QString base = source.baseName();
    if (sourcePath.contains("wsm") && !base.contains("wsm"))
        base += "_wsm";
    return base + '.' + extensions;
}
