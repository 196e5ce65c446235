// The runner's options and names.
#include "MigravaCli.h"

#include "PluginDirections.h"

#include <QDebug>
#include <QDir>
#include <QThread>

class MigravaCliPrivate
{
public:
    QString program = QStringLiteral("migrava.exe");
    QMap<QString, QString> options;
    QString output;
    QMap<QString, QString> nameToCode;
};

MigravaCli::MigravaCli(QObject* parent) : QProcess(parent), d(std::make_unique<MigravaCliPrivate>())
{
    parseDirectionInfo(QString::fromLatin1(kPluginDBDirections), d->nameToCode);
    parseDirectionInfo(QString::fromLatin1(kPluginAppDirections), d->nameToCode);
    parseDirectionInfo(QString::fromLatin1(kPluginDatabaseAPI), d->nameToCode);
    qDebug() << "MigravaCli::MigravaCli" << this << QThread::currentThreadId();
    connect(this, &QProcess::readyReadStandardOutput, this, &MigravaCli::readStandardOutput);
}

MigravaCli::~MigravaCli() = default;

QPair<QString, QString> MigravaCli::conversion() const
{
    return {d->options.value(QStringLiteral("/SOURCE=")), d->options.value(QStringLiteral("/TARGET="))};
}

void MigravaCli::setConversion(const QPair<QString, QString>& conversion)
{
    const QString sourceKey = QStringLiteral("/SOURCE=");
    const QString targetKey = QStringLiteral("/TARGET=");
    if (d->options.value(sourceKey) != conversion.first || d->options.value(targetKey) != conversion.second)
    {
        d->options[sourceKey] = conversion.first;
        d->options[targetKey] = conversion.second;
        emit conversionChanged();
    }
    qDebug() << "MigravaCli::setConversion" << d->options.value(sourceKey) << d->options.value(targetKey);
}

void MigravaCli::setConversionOption(const QString& api, const QString& db, bool isSource)
{
    const QString side = isSource ? QStringLiteral("/SOURCE_") : QStringLiteral("/TARGET_");
    const QPair<QString, QString> entries[] = {{side + QStringLiteral("API="), api},
                                               {side + QStringLiteral("DB="), db}};
    for (const auto& entry : entries)
    {
        if (entry.second.isEmpty())
            d->options.remove(entry.first);
        else
            d->options[entry.first] = entry.second;
    }
}

void MigravaCli::setOption(const QString& key, const QString& value)
{
    d->options[key] = value;
}

QString MigravaCli::option(const QString& key) const
{
    return d->options.value(key);
}

bool MigravaCli::hasOption(const QString& key) const
{
    return d->options.contains(key);
}

void MigravaCli::setSourceFile(const QString& path)
{
    d->options[QStringLiteral("/F=")] = QDir::toNativeSeparators(path);
}

QString MigravaCli::standardOutput() const
{
    return d->output;
}

void MigravaCli::clearOutput()
{
    d->output.clear();
    emit standardOutputChanged();
}

QString MigravaCli::commandLineName(const QString& displayName) const
{
    if (displayName.contains(QLatin1Char('/')) || displayName.contains(QLatin1String("WSM")))
        return d->nameToCode.value(displayName);
    return displayName;
}

void MigravaCli::Terminate()
{
    kill();
}

void MigravaCli::readStandardOutput()
{
    d->output += QString::fromUtf8(readAllStandardOutput());
    emit standardOutputChanged();
}
