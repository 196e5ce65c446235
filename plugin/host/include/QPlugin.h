// The plug-in base the host loads: a library exports q_plugin_instance returning one of these.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;

namespace mvhost
{

class QPlugin
{
public:
    virtual ~QPlugin() = default;
    virtual void setup() = 0;
    virtual QString translate(const QString& text) = 0;
    // The resource path of the plug-in's descriptor.
    virtual QString descriptor() const = 0;
    virtual void setConfigValue(const QString& key, const QVariant& value) = 0;
    virtual QStringList types() const = 0;
    virtual QStringList keys(const QString& type) const = 0;
    virtual QObject* object(const QString& key, const QString& type) = 0;
};

} // namespace mvhost

// What a plug-in library exports.
using MvPluginEntry = mvhost::QPlugin* (*)();
