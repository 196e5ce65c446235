// Loads a plug-in library: its q_plugin_instance, its descriptor and the components it offers.
#pragma once

#include "PluginDescriptor.h"

#include <QString>
#include <QStringList>

namespace mvhost
{

class QPlugin;
class qmdiPerspective;

struct LoadedPlugin
{
    QString file;
    void* handle = nullptr;
    QPlugin* plugin = nullptr;
    PluginDescriptor descriptor;

    // "type key label" lines of every component the plug-in offers.
    QStringList listing() const;
    // The first perspective the plug-in gives, or null.
    qmdiPerspective* perspective() const;
};

// Opens the library; false with a message naming it when it is not a plug-in.
bool loadPlugin(const QString& file, LoadedPlugin& out, QString& error);

} // namespace mvhost
