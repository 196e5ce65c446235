// A perspective: the component a plug-in gives the host, which opens documents as its clients.
#pragma once

#include "qmdiClient.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace mvhost
{

class qmdiMainWindow;
class qmdiClientFactory;

class qmdiPerspective : public QObject, public qmdiClient
{
    Q_OBJECT
public:
    explicit qmdiPerspective(QObject* parent = nullptr) : QObject(parent) {}

    virtual QIcon icon() const { return QIcon(); }
    virtual QString title() const { return QString(); }
    virtual int rating(const QString& file) const;
    virtual QStringList filters() const { return {QStringLiteral("All files (*)")}; }
    // Opens a file as a new client of the perspective; null when it cannot.
    virtual qmdiClient* open(const QString& file) = 0;
    virtual bool accepts(const QString& file) const;
    virtual qmdiClient* createEmptyClient(qmdiClientFactory* factory) = 0;
    virtual void setMainWindow(qmdiMainWindow* window);
    virtual void showEvent() {}
    virtual void hideEvent() {}

    // Null once the window is gone (a perspective may outlive it while it saves its settings).
    qmdiMainWindow* mainWindow() const;

private:
    QPointer<QObject> main;
};

} // namespace mvhost
