// dlopen, q_plugin_instance and the descriptor; a library that fails any of them is closed again.
#include "PluginLoader.h"

#include "QPlugin.h"
#include "qmdiPerspective.h"

#include <QFile>

#include <dlfcn.h>

namespace mvhost
{

QStringList LoadedPlugin::listing() const
{
    QStringList lines;
    for (const QString& type : plugin->types())
        for (const QString& key : plugin->keys(type))
            lines << QStringLiteral("%1 %2 \"%3\"").arg(type, key, descriptor.labelOf(type, key));
    return lines;
}

qmdiPerspective* LoadedPlugin::perspective() const
{
    const QString type = QStringLiteral("qmdiPerspective");
    if (!plugin->types().contains(type))
        return nullptr;
    for (const QString& key : plugin->keys(type))
        if (auto* p = dynamic_cast<qmdiPerspective*>(plugin->object(key, type)))
            return p;
    return nullptr;
}

namespace
{

// Asks the plug-in for its descriptor and reads it; every string the plug-in handed out is gone on return,
// so that a refused library can be closed.
bool readDescriptor(QPlugin* plugin, PluginDescriptor& out, QString& why)
{
    const QString path = plugin->descriptor();
    QFile descriptor(path);
    if (!descriptor.open(QIODevice::ReadOnly))
    {
        why = QStringLiteral("cannot read descriptor %1").arg(path);
        return false;
    }
    QString reason;
    if (!parsePluginDescriptor(descriptor.readAll(), out, reason))
    {
        why = QStringLiteral("malformed descriptor %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

} // namespace

bool loadPlugin(const QString& file, LoadedPlugin& out, QString& error)
{
    out = LoadedPlugin();
    out.file = file;
    void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        error = QStringLiteral("%1: cannot load: %2").arg(file, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    QString why;
    QPlugin* plugin = nullptr;
    if (auto entry = reinterpret_cast<MvPluginEntry>(dlsym(handle, "q_plugin_instance")); !entry)
        why = QStringLiteral("not a plug-in (no q_plugin_instance)");
    else if (!(plugin = entry()))
        why = QStringLiteral("q_plugin_instance gave no plug-in");
    else if (readDescriptor(plugin, out.descriptor, why))
    {
        out.handle = handle;
        out.plugin = plugin;
        return true;
    }
    error = QStringLiteral("%1: %2").arg(file, why);
    out.descriptor = PluginDescriptor();
    delete plugin; // its destructor lives in the library
    dlclose(handle);
    return false;
}

} // namespace mvhost
