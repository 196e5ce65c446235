// A plug-in's descriptor: an XML document of type EdyukPlugin naming the plug-in and, per component
// type, its classes with their labels.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace mvhost
{

struct PluginDescriptor
{
    struct Class
    {
        QString type;
        QString name;
        QString label;
    };
    QString name;
    QString version;
    QString className;
    QList<Class> classes;

    QString labelOf(const QString& type, const QString& name) const;
};

// Reads a descriptor; false with a reason in error when it is not one.
bool parsePluginDescriptor(const QByteArray& xml, PluginDescriptor& out, QString& error);

} // namespace mvhost
