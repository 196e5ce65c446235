// The host's view of a document and of a perspective: file, name, modified state, its menu and
// tool-bar groups, and the server that saves it when it has no file name.
#pragma once

#include "qmdiActionGroup.h"

#include <QString>
#include <QWidget>

class QObject;

namespace mvhost
{

class qmdiClient;
class qmdiPerspective;

// What saves a client that has no file name yet.
class qmdiServer
{
public:
    virtual ~qmdiServer() = default;
    // Asks for a file name and saves the client there; false when the user declines.
    virtual bool saveClientAs(qmdiClient* client) = 0;
};

class qmdiClient
{
public:
    qmdiClient() = default;
    virtual ~qmdiClient();
    virtual void setFileName(const QString& name) { file = name; }
    virtual void setServer(qmdiServer* s) { owner = s; }
    virtual void setPerspective(qmdiPerspective* p) { persp = p; }
    // Saves to the file name, or through the server when there is none.
    virtual bool save();
    virtual void createNewPattern() {}
    virtual void openOptions() {}
    virtual void print() {}
    virtual void retranslate() {}
    virtual void setPrintable(bool on) { printable = on; }
    virtual void setContentModified(bool on) { modified = on; }
    // Writes the client to its file name (project-only: what save calls once a name is known).
    virtual bool saveToFile() { return true; }

    QString fileName() const { return file; }
    QString name() const;
    qmdiPerspective* perspective() const { return persp; }
    qmdiServer* server() const { return owner; }
    bool isContentModified() const { return modified; }
    bool isPrintable() const { return printable; }

    qmdiActionGroupList menus;
    qmdiActionGroupList toolbars;

private:
    QString file;
    qmdiServer* owner = nullptr;
    qmdiPerspective* persp = nullptr;
    bool modified = false;
    bool printable = false;
};

// A document window: a widget that is a client.
class qmdiWidget : public QWidget, public qmdiClient
{
    Q_OBJECT
public:
    explicit qmdiWidget(QWidget* parent = nullptr) : QWidget(parent) {}
};

} // namespace mvhost
