// The plug-in library migrava.so: q_plugin_instance gives the one plug-in object, which offers the
// Quick Conversion perspective and the descriptor ":/migrava.xml".
#include "QPlugin.h"
#include "QuickConversionPerspective.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>

#include <new>

namespace
{

// Keeps one plug-in object in instance, built on the first q_plugin_instance call and returned
// unchanged by later ones. A caller picks a type from types, asks keys for its names and passes
// both to object, which builds the perspective on first request and keeps it. The plug-in owns
// that perspective: deleting the plug-in deletes it and clears instance, so a later
// q_plugin_instance call builds a new object instead of returning a dangling pointer.
class MigravaPlugin;
MigravaPlugin* instance = nullptr;

class MigravaPlugin : public mvhost::QPlugin
{
public:
    ~MigravaPlugin() override
    {
        delete perspective;
        instance = nullptr;
    }

    void setup() override {}
    QString translate(const QString& text) override
    {
        // The -1 means there is no count, so no plural form is chosen.
        return QCoreApplication::translate("MigravaPlugin", text.toLocal8Bit().constData(), nullptr, -1);
    }
    QString descriptor() const override { return QStringLiteral(":/migrava.xml"); }
    void setConfigValue(const QString& key, const QVariant& value) override;
    QStringList types() const override { return {QStringLiteral("qmdiPerspective")}; }
    QStringList keys(const QString& type) const override;
    QObject* object(const QString& key, const QString& type) override;

private:
    QuickConversionPerspective* perspective = nullptr;
};

QHash<QString, QVariant>& configuration()
{
    // Built on first use and not tied to a plug-in object, so stored values outlast its deletion.
    static QHash<QString, QVariant> table;
    return table;
}

bool isPerspectiveType(const QString& type)
{
    if (type == QLatin1String("qmdiPerspective"))
        return true;
    qDebug("Unknow object type : %s", type.toLocal8Bit().constData());
    return false;
}

void MigravaPlugin::setConfigValue(const QString& key, const QVariant& value)
{
    configuration().insert(key, value);
}

QStringList MigravaPlugin::keys(const QString& type) const
{
    if (!isPerspectiveType(type))
        return {};
    return {QStringLiteral("QuickConversionPerspective")};
}

QObject* MigravaPlugin::object(const QString& key, const QString& type)
{
    if (!isPerspectiveType(type) || key != QLatin1String("QuickConversionPerspective"))
        return nullptr;
    // A failed allocation leaves the pointer null, so the caller gets null and the next call tries
    // again.
    if (!perspective)
        perspective = new (std::nothrow) QuickConversionPerspective;
    return perspective;
}

} // namespace

// Stays outside the unnamed namespace because Q_INIT_RESOURCE declares an external function that
// must resolve at global scope.
static void registerPluginResources()
{
    Q_INIT_RESOURCE(migrava);
}

extern "C" __attribute__((visibility("default"))) mvhost::QPlugin* q_plugin_instance()
{
    if (!instance)
    {
        instance = new (std::nothrow) MigravaPlugin;
        if (instance)
            registerPluginResources();
    }
    return instance;
}
